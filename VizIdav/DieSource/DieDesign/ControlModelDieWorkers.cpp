// The die's details built in worker processes: the worker kind, the job
// record a worker writes after each job (what the job changed in the shared
// lists, its bodies in the kernel's stream form), the fork and the wait, and
// the parent's application of the records in the order of the deal.
#include "VizIdav/DieSource/DieDesign/ControlModelDieWorkers.h"
#include "VizIdav/DieSource/DieDesign/ControlModelDieBytes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <sys/mman.h>

#include "Service/Core/Messager.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/TProgressBar.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieDesign/LibraryEntry.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopology.h"
#include "platform/p7k/PkWorkers.h"

namespace ControlModelDie {

namespace {

std::mutex KindLock;
std::optional<TWorkerKind> KindSet;  // under KindLock

constexpr int BodyWriteMode = 2;
constexpr int BodyReadMode = 1;

// Dimension records ------------------------------------------------------------------------------

bool Same(const TPoint3D& a, const TPoint3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool Same(const TDimension3D& a, const TDimension3D& b)
{
  return a.Type == b.Type && a.Detail2 == b.Detail2 && a.VId == b.VId && a.V == b.V && a.Q == b.Q &&
         Same(a.T, b.T) && Same(a.O, b.O) && Same(a.AX, b.AX) && Same(a.AY, b.AY) && Same(a.P11, b.P11) &&
         Same(a.P12, b.P12) && a.ExpressionX == b.ExpressionX && a.ExpressionY == b.ExpressionY &&
         a.Exclude == b.Exclude && a.Body == b.Body;
}

void PutDim(TBytesOut& o, const TDimension3D& d)
{
  o.Put(static_cast<Integer>(d.Type));
  o.Put(d.Detail2.Int());
  o.Put(d.VId);
  o.Put(d.V);
  o.PutText(d.Q);
  for (const TPoint3D* p : {&d.T, static_cast<const TPoint3D*>(&d.O), static_cast<const TPoint3D*>(&d.AX),
                            static_cast<const TPoint3D*>(&d.AY), &d.P11, &d.P12})
    o.PutPoint(*p);
  o.PutText(d.ExpressionX);
  o.PutText(d.ExpressionY);
  o.Put(static_cast<std::uint8_t>(d.Exclude ? 1 : 0));
}

TDimension3D GetDim(TBytesIn& in)
{
  TDimension3D d;
  d.Type = static_cast<TDimension3D::TType>(in.Get<Integer>());
  d.Detail2 = TDetailCode(in.Get<Integer>());
  d.VId = in.Get<Integer>();
  d.V = in.Get<Real>();
  d.Q = in.GetText();
  d.T = in.GetPoint();
  d.O = in.GetPoint();
  d.AX = in.GetPoint();
  d.AY = in.GetPoint();
  d.P11 = in.GetPoint();
  d.P12 = in.GetPoint();
  d.ExpressionX = in.GetText();
  d.ExpressionY = in.GetText();
  d.Exclude = in.Get<std::uint8_t>() != 0;
  return d;
}

// What a job may change besides its bodies -------------------------------------------------------

/// The shared lists as a job found them.
struct TShared {
  Integer Storage = 0, Placed = 0, Dims = 0, Variables = 0, Progress = 0;
  std::vector<TDimension3D> Sizes;
  std::map<Integer, TRect2D> Outlines;
  TPoint3D Origin;
  TDetailCode Det2;
  std::map<Integer, Real> Volumes;

  static TShared Take()
  {
    TShared s;
    s.Storage = P7K::ADP.StorageCount();
    s.Placed = P7K::ADP.AssemblyCount();
    s.Variables = AVariable.Count();
    s.Progress = P7K::ProgressBar.Count.load();
    s.Volumes = TControlModel::SavedVolumeList();
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    TADimension3D& dims = ADimension3D;
    s.Dims = dims.Count;
    s.Sizes.assign(dims.ASizePoint.Array(), dims.ASizePoint.Array() + dims.ASizePoint.Count);
    s.Outlines = dims.Gabaryt;
    s.Origin = dims.Origin;
    s.Det2 = dims.Det2;
    return s;
  }
};

/// The size points a job changed: the codes whose points it rewrote (their
/// earlier points go) and the points it appended, in the list's order.
struct TSizeChange {
  std::vector<Integer> Rewritten;
  std::vector<TDimension3D> Appended;
};

TSizeChange SizeChange(const std::vector<TDimension3D>& Before, const std::vector<TDimension3D>& After)
{
  std::map<Integer, std::vector<const TDimension3D*>> before, after;
  for (const TDimension3D& d : Before)
    before[d.Detail2.Int()].push_back(&d);
  for (const TDimension3D& d : After)
    after[d.Detail2.Int()].push_back(&d);
  // A code keeps its points when they begin its points after the job.
  std::map<Integer, std::size_t> kept;
  TSizeChange change;
  for (const auto& [code, was] : before) {
    const auto now = after.find(code);
    bool prefix = now != after.end() && now->second.size() >= was.size();
    for (std::size_t i = 0; prefix && i < was.size(); ++i)
      prefix = Same(*was[i], *now->second[i]);
    if (prefix) {
      kept[code] = was.size();
    } else {
      change.Rewritten.push_back(code);
      kept[code] = 0;
    }
  }
  std::map<Integer, std::size_t> seen;
  for (const TDimension3D& d : After) {
    const Integer code = d.Detail2.Int();
    const std::size_t j = seen[code]++;
    const auto k = kept.find(code);
    if (k == kept.end() || j >= k->second)
      change.Appended.push_back(d);
  }
  return change;
}

/// The records of the body list from From on, and the number of bodies of
/// each one's detail and suffix before From (the base of its copy index).
void PutParts(TBytesOut& o, const TArrayOf<P7K::TPart>& List, Integer From, Integer To,
              const std::unordered_map<const PkSolid*, std::uint32_t>& Index, bool WithBase)
{
  o.Put(static_cast<std::uint32_t>(To - From));
  for (Integer i = From; i < To; ++i) {
    const P7K::TPart& p = List[i];
    o.Put(p.Id.Int());
    for (Real v : p.Mt.V)
      o.Put(v);
    o.Put(p.Pearent.Int());
    o.Put(p.Body ? static_cast<std::int32_t>(Index.at(p.Body)) : std::int32_t(-1));
    if (WithBase) {
      Integer base = 0;
      for (Integer j = 0; j < From; ++j)
        if (List[j].Body && List[j].IsDC(p.Id.DC(), p.Id.Suffics()))
          ++base;
      o.Put(base);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> BodyStream(const PkSolid* Body)
{
  for (const bool checked : {true, false}) {
    membuf buf;
    auto out = writer::CreateMemWriter(buf, BodyWriteMode);
    if (!out)
      throw std::runtime_error("the kernel stream cannot be written");
    if (!checked)
      out->SkipShapeChecks();
    out->writeObjectPointer(Body);
    if (!out->good() && checked)
      continue;
    if (!out->good())
      throw std::runtime_error("a body cannot be streamed: " + out->fault());
    out.reset();
    std::vector<std::uint8_t> bytes(1, checked ? 1 : 0);
    bytes.insert(bytes.end(), buf.Data().begin(), buf.Data().end());
    return bytes;
  }
  return {};
}

PkSolid* ReadBody(const std::vector<std::uint8_t>& Bytes)
{
  if (Bytes.empty())
    throw std::runtime_error("no body");
  membuf buf;
  buf.fromMemory(Bytes.data() + 1, Bytes.size() - 1);
  auto in = reader::CreateMemReader(buf, BodyReadMode);
  if (!in)
    throw std::runtime_error("no kernel stream");
  in->TrustShapes(Bytes[0] == 1);
  TapeBase* o = in->readObjectPointer();
  auto* s = dynamic_cast<PkSolid*>(o);
  if (!s) {
    delete o;
    throw std::runtime_error("a body expected");
  }
  return s;
}

namespace {

/// A body a worker handed over: the job, its number among the worker's
/// bodies, and its stream as sent. A later job of the worker may change a
/// body in place (cut it, mark its faces); the worker sends it again at its
/// end.
struct TSentBody {
  Integer Order, Number;
  const PkSolid* Body;
  std::vector<std::uint8_t> Bytes;
};
std::vector<TSentBody> Sent;  // in a worker process only

/// The order of the record of the bodies changed after their jobs.
constexpr Integer ChangedBodiesOrder = -1;

/// The order of the record of side task K.
std::int64_t SideOrder(std::size_t K) { return -2 - static_cast<std::int64_t>(K); }

/// The record of one job: what it changed between Before and now.
std::string MakeRecord(Integer Order, Real Seconds, const TShared& Before, const TBuildFailure* Failure,
                       const std::vector<TMessager::TQueued>& Messages)
{
  TBytesOut o;
  o.Put(Order);
  o.Put(Seconds);
  o.Put(static_cast<std::uint8_t>(Failure ? 1 : 0));
  if (Failure)
    o.PutText(Failure->Text);

  // The bodies, each once, in the kernel's stream form.
  P7K::TADetailPart& adp = P7K::ADP;
  const Integer storage = adp.StorageCount(), placed = adp.AssemblyCount();
  std::vector<const PkSolid*> bodies;
  std::unordered_map<const PkSolid*, std::uint32_t> index;
  const auto collect = [&](const TArrayOf<P7K::TPart>& list, Integer from, Integer to) {
    for (Integer i = from; i < to; ++i)
      if (list[i].Body && index.emplace(list[i].Body, static_cast<std::uint32_t>(bodies.size())).second)
        bodies.push_back(list[i].Body);
  };
  collect(adp.Storage, Before.Storage, storage);
  collect(adp.Assembly, Before.Placed, placed);
  o.Put(static_cast<std::uint32_t>(bodies.size()));
  for (const PkSolid* b : bodies) {
    Sent.push_back({Order, static_cast<Integer>(Sent.size()), b, BodyStream(b)});
    o.PutBytes(Sent.back().Bytes);
  }
  PutParts(o, adp.Storage, Before.Storage, storage, index, true);
  PutParts(o, adp.Assembly, Before.Placed, placed, index, false);

  {
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    TADimension3D& dims = ADimension3D;
    o.Put(Before.Dims);
    o.Put(static_cast<std::uint32_t>(dims.Count - Before.Dims));
    for (Integer i = Before.Dims; i < dims.Count; ++i)
      PutDim(o, dims[i]);
    const TSizeChange sizes =
      SizeChange(Before.Sizes, std::vector<TDimension3D>(dims.ASizePoint.Array(),
                                                         dims.ASizePoint.Array() + dims.ASizePoint.Count));
    o.Put(static_cast<std::uint32_t>(sizes.Rewritten.size()));
    for (Integer c : sizes.Rewritten)
      o.Put(c);
    o.Put(static_cast<std::uint32_t>(sizes.Appended.size()));
    for (const TDimension3D& d : sizes.Appended)
      PutDim(o, d);
    std::vector<std::pair<Integer, TRect2D>> set;
    std::vector<Integer> dropped;
    for (const auto& [code, rect] : dims.Gabaryt) {
      const auto was = Before.Outlines.find(code);
      if (was == Before.Outlines.end() || !(was->second.LD == rect.LD && was->second.RU == rect.RU))
        set.emplace_back(code, rect);
    }
    for (const auto& [code, rect] : Before.Outlines)
      if (!dims.Gabaryt.count(code))
        dropped.push_back(code);
    o.Put(static_cast<std::uint32_t>(dropped.size()));
    for (Integer c : dropped)
      o.Put(c);
    o.Put(static_cast<std::uint32_t>(set.size()));
    for (const auto& [code, rect] : set) {
      o.Put(code);
      o.Put(rect.LD.x);
      o.Put(rect.LD.y);
      o.Put(rect.RU.x);
      o.Put(rect.RU.y);
    }
    const bool origin = !Same(dims.Origin, Before.Origin);
    o.Put(static_cast<std::uint8_t>(origin ? 1 : 0));
    if (origin)
      o.PutPoint(dims.Origin);
    const bool det2 = dims.Det2 != Before.Det2;
    o.Put(static_cast<std::uint8_t>(det2 ? 1 : 0));
    if (det2)
      o.Put(dims.Det2.Int());
  }

  // Expressions and variables; a variable's value lives in the part objects
  // the parent shares with the worker, at the same address.
  const Integer variables = AVariable.Count();
  o.Put(static_cast<std::uint32_t>(variables - Before.Variables));
  for (Integer i = Before.Variables; i < variables; ++i) {
    const TIdVariable& v = AVariable.Item(i);
    const bool expression = v.Id == -1;
    o.Put(static_cast<std::uint8_t>(expression ? 1 : 0));
    o.Put(v.Value);
    o.PutText(v.Comment);
    o.PutText(v.Hint);
    o.Put(reinterpret_cast<std::uintptr_t>(expression ? nullptr : v.PData));
  }

  std::vector<std::pair<Integer, Real>> volumes;
  for (const auto& [code, volume] : TControlModel::SavedVolumeList()) {
    const auto was = Before.Volumes.find(code);
    if (was == Before.Volumes.end() || was->second != volume)
      volumes.emplace_back(code, volume);
  }
  o.Put(static_cast<std::uint32_t>(volumes.size()));
  for (const auto& [code, volume] : volumes) {
    o.Put(code);
    o.Put(volume);
  }
  o.Put(P7K::ProgressBar.Count.load() - Before.Progress);
  o.Put(static_cast<std::uint32_t>(Messages.size()));
  for (const TMessager::TQueued& m : Messages) {
    o.Put(m.Kind);
    o.PutText(m.Text);
    o.Put(m.Arg);
  }
  return std::move(o.Data);
}

// Applying a record in the parent -----------------------------------------------------------------

/// The dimension records a worker appended, as index ranges of its list and
/// where the parent put them.
struct TDimRange {
  Integer From, To, At;
};

Integer MapDim(Integer I, const std::vector<TDimRange>& Ranges)
{
  for (const TDimRange& r : Ranges)
    if (I >= r.From && I < r.To)
      return I - r.From + r.At;
  return I;
}

/// Faces carry the indices of their dimension records: the worker's become
/// the parent's.
void RemapFaces(PkSolid* Body, const std::vector<TDimRange>& Ranges)
{
  if (!Body || Ranges.empty())
    return;
  for (std::size_t f = 0; f < Body->GetFacesCount(); ++f) {
    PkFace* face = Body->GetFace(f);
    P7K::TAttrArrayOf<int> list(P7K::aNameAttrDim, 4, 4);
    if (!list.Read(face) || list.Count == 0)
      continue;
    bool changed = false;
    for (Integer k = 0; k < list.Count; ++k) {
      const Integer mapped = MapDim(list[k], Ranges);
      changed = changed || mapped != list[k];
      list[k] = mapped;
    }
    if (changed)
      list.Write(face);
  }
}

struct TPartIn {
  TDetailCode Id;
  TMtr3D Mt;
  TDetailCode Pearent;
  std::int32_t Body = -1;
  Integer Base = 0;
};

std::vector<TPartIn> GetParts(TBytesIn& in, bool WithBase)
{
  std::vector<TPartIn> parts(static_cast<std::size_t>(in.Count()));
  for (TPartIn& p : parts) {
    p.Id = TDetailCode(in.Get<Integer>());
    for (Real& v : p.Mt.V)
      v = in.Get<Real>();
    p.Pearent = TDetailCode(in.Get<Integer>());
    p.Body = in.Get<std::int32_t>();
    if (WithBase)
      p.Base = in.Get<Integer>();
  }
  return parts;
}

/// A job record's head: the job's processor time and, when it threw, the
/// text; the record is read on to its bodies.
struct TRecordHead {
  Real Seconds = 0;
  bool Threw = false;
  Str Failure;
};

TRecordHead ReadHead(TBytesIn& in)
{
  TRecordHead h;
  in.Get<Integer>();  // the order, known already
  h.Seconds = in.Get<Real>();
  h.Threw = in.Get<std::uint8_t>() != 0;
  if (h.Threw)
    h.Failure = in.GetText();
  return h;
}

/// The bodies of a job's record, read ahead of its turn while the workers
/// still build; none when the record cannot be read (its turn tells why).
std::vector<PkSolid*> ReadRecordBodies(const std::string& Record)
{
  std::vector<PkSolid*> bodies;
  try {
    TBytesIn in(Record.data(), Record.size());
    ReadHead(in);
    const Integer n = in.Count();
    for (Integer i = 0; i < n; ++i)
      bodies.push_back(ReadBody(in.GetBytes()));
  } catch (const std::exception&) {
    for (PkSolid* b : bodies)
      delete b;
    bodies.clear();
  }
  return bodies;
}

/// Applies one job's record, whose bodies Read holds when they were read
/// ahead (taken over: those not applied are deleted); false when the
/// record cannot be read (nothing of it is applied then, and Text says
/// why).
bool ApplyRecord(const std::string& Record, std::vector<TDimRange>& Ranges, std::vector<PkSolid*>& Received,
                 TArrayOf<TBuildFailure>& Failures, TMakeObj& Job, std::string& Text,
                 std::vector<PkSolid*>&& Read = {})
{
  TBytesIn in(Record.data(), Record.size());
  std::vector<PkSolid*> bodies;
  std::vector<PkSolid*> ahead = std::move(Read);
  const auto dropAhead = [&] {
    for (PkSolid* b : ahead)
      delete b;
    ahead.clear();
  };
  try {
    const auto [seconds, threw, failure] = ReadHead(in);
    const Integer nBodies = in.Count();
    if (!ahead.empty() && ahead.size() != static_cast<std::size_t>(nBodies))
      dropAhead();
    for (Integer i = 0; i < nBodies; ++i) {
      std::vector<std::uint8_t> bytes = in.GetBytes();
      if (ahead.empty()) {
        bodies.push_back(ReadBody(bytes));
      } else {
        bodies.push_back(ahead[static_cast<std::size_t>(i)]);
        ahead[static_cast<std::size_t>(i)] = nullptr;
      }
    }
    dropAhead();
    const std::vector<TPartIn> stored = GetParts(in, true);
    const std::vector<TPartIn> placed = GetParts(in, false);
    for (const std::vector<TPartIn>* list : {&stored, &placed})
      for (const TPartIn& p : *list)
        if (p.Body >= nBodies)
          throw std::runtime_error("a body out of range");
    const Integer dimFrom = in.Get<Integer>();
    std::vector<TDimension3D> dims(static_cast<std::size_t>(in.Count()));
    for (TDimension3D& d : dims)
      d = GetDim(in);
    std::vector<Integer> rewritten(static_cast<std::size_t>(in.Count()));
    for (Integer& c : rewritten)
      c = in.Get<Integer>();
    std::vector<TDimension3D> sizes(static_cast<std::size_t>(in.Count()));
    for (TDimension3D& d : sizes)
      d = GetDim(in);
    std::vector<Integer> dropped(static_cast<std::size_t>(in.Count()));
    for (Integer& c : dropped)
      c = in.Get<Integer>();
    std::vector<std::pair<Integer, TRect2D>> outlines(static_cast<std::size_t>(in.Count()));
    for (auto& [code, rect] : outlines) {
      code = in.Get<Integer>();
      rect.LD.x = in.Get<Real>();
      rect.LD.y = in.Get<Real>();
      rect.RU.x = in.Get<Real>();
      rect.RU.y = in.Get<Real>();
    }
    const bool origin = in.Get<std::uint8_t>() != 0;
    const TPoint3D originAt = origin ? in.GetPoint() : TPoint3D();
    const bool det2 = in.Get<std::uint8_t>() != 0;
    const TDetailCode det2Is = det2 ? TDetailCode(in.Get<Integer>()) : TDetailCode();
    struct TVar {
      bool Expression;
      Real Value;
      Str Comment, Hint;
      std::uintptr_t Data;
    };
    std::vector<TVar> variables(static_cast<std::size_t>(in.Count()));
    for (TVar& v : variables) {
      v.Expression = in.Get<std::uint8_t>() != 0;
      v.Value = in.Get<Real>();
      v.Comment = in.GetText();
      v.Hint = in.GetText();
      v.Data = in.Get<std::uintptr_t>();
    }
    std::vector<std::pair<Integer, Real>> volumes(static_cast<std::size_t>(in.Count()));
    for (auto& [code, volume] : volumes) {
      code = in.Get<Integer>();
      volume = in.Get<Real>();
    }
    const Integer progress = in.Get<Integer>();
    std::vector<TMessager::TQueued> messages(static_cast<std::size_t>(in.Count()));
    for (TMessager::TQueued& m : messages) {
      m.Kind = in.Get<Integer>();
      m.Text = in.GetText();
      m.Arg = in.Get<Integer>();
    }

    // Everything read: apply.
    {
      std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
      TADimension3D& list = ADimension3D;
      if (!dims.empty())
        Ranges.push_back({dimFrom, dimFrom + static_cast<Integer>(dims.size()), list.Count});
      for (const TDimension3D& d : dims)
        list.Add(d);
      for (Integer c : rewritten)
        list.ASizePoint.ClearDetail(TDetailCode(c));
      for (const TDimension3D& d : sizes)
        list.ASizePoint.Add(d);
      for (Integer c : dropped)
        list.Gabaryt.erase(c);
      for (const auto& [code, rect] : outlines)
        list.Gabaryt[code] = rect;
      if (origin)
        list.Origin = originAt;
      if (det2)
        list.Det2 = det2Is;
    }
    for (PkSolid* b : bodies)
      RemapFaces(b, Ranges);
    P7K::TADetailPart& adp = P7K::ADP;
    std::map<Integer, Integer> base;  // bodies of a detail and suffix in the parent's list before the job
    for (const TPartIn& p : stored) {
      const Integer key = TDetailCode(p.Id.DC(), p.Id.Suffics()).Int();
      if (!base.count(key)) {
        Integer n = 0;
        for (Integer i = 0, count = adp.StorageCount(); i < count; ++i) {
          const P7K::TPart r = adp.StorageItem(i);
          n += r.Body && r.IsDC(p.Id.DC(), p.Id.Suffics()) ? 1 : 0;
        }
        base[key] = n;
      }
    }
    for (const TPartIn& p : stored) {
      TDetailCode id = p.Id;
      id.SetCopy((p.Id.Copy() - p.Base + base[TDetailCode(p.Id.DC(), p.Id.Suffics()).Int()]) & 0xFF);
      adp.AddStored(p.Body >= 0 ? bodies[static_cast<std::size_t>(p.Body)] : nullptr, id, p.Mt, p.Pearent);
    }
    for (const TPartIn& p : placed)
      adp.AddPlaced(p.Body >= 0 ? bodies[static_cast<std::size_t>(p.Body)] : nullptr, p.Id, p.Mt, p.Pearent);
    Received.insert(Received.end(), bodies.begin(), bodies.end());
    bodies.clear();
    for (const TVar& v : variables) {
      if (v.Expression)
        AVariable.AddExp(v.Value, v.Comment);
      else
        AVariable.AddVar(v.Comment, reinterpret_cast<Real*>(v.Data), v.Hint);
    }
    for (const auto& [code, volume] : volumes) {
      const TDetailCode c(code);
      TControlModel::BodySaved(c.DC(), c.Suffics(), volume);
    }
    P7K::ProgressBar.Count.fetch_add(progress);
    Messager.Requeue(messages);
    if (threw)
      Failures.Add({Job.PD->Id, Job.SubTread, failure});
    Job.Seconds = seconds;
    return true;
  } catch (const std::exception& e) {
    for (PkSolid* b : bodies)
      if (b && b->GetUseCount() == 0)
        delete b;
    dropAhead();
    Text = e.what();
    return false;
  }
}

/// Applies the record of the bodies a worker changed after their jobs:
/// each replaces the body received for it.
void ApplyChangedBodies(const std::string& Record, const std::vector<TDimRange>& Ranges,
                        std::vector<PkSolid*>& Received)
{
  TBytesIn in(Record.data(), Record.size());
  try {
    in.Get<Integer>();
    const Integer n = in.Count();
    for (Integer k = 0; k < n; ++k) {
      const auto number = static_cast<std::size_t>(in.Get<Integer>());
      PkSolid* now = ReadBody(in.GetBytes());
      if (number >= Received.size() || !Received[number]) {
        delete now;
        continue;
      }
      RemapFaces(now, Ranges);
      if (P7K::ADP.ReplaceBody(Received[number], now) == 0) {
        delete now;
        continue;
      }
      Received[number] = now;
    }
  } catch (const std::exception&) {
    // A damaged record: the bodies stay as their jobs left them.
  }
}

// The worker process -----------------------------------------------------------------------------

/// A list the workers of a build take their items from one by one, in the
/// list's order, as each is free: the number of the next item and, for each
/// item, the worker that took it. Memory mapped shared before they are
/// forked.
class TSharedTakes
{
public:
  explicit TSharedTakes(std::size_t Items) : Items(Items), Bytes(sizeof(Counter) * (Items + 1))
  {
    void* p = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
      return;
    Next = new (p) Counter(0);
    By = Next + 1;
    for (std::size_t k = 0; k < Items; ++k)
      new (By + k) Counter(Nobody);
  }
  ~TSharedTakes()
  {
    if (Next)
      munmap(Next, Bytes);
  }
  TSharedTakes(const TSharedTakes&) = delete;
  TSharedTakes& operator=(const TSharedTakes&) = delete;
  /// Whether the list could be mapped: without it nothing is taken.
  bool Shared() const { return Next != nullptr; }
  /// The next item's number, now worker W's; none when every item is taken
  /// or nothing could be mapped.
  std::optional<std::size_t> Take(int W)
  {
    if (!Next)
      return std::nullopt;
    const std::uint32_t k = Next->fetch_add(1);
    if (k >= Items)
      return std::nullopt;
    By[k].store(static_cast<std::uint32_t>(W));
    return k;
  }
  /// The worker that took item K, or -1.
  int TakenBy(std::size_t K) const
  {
    if (!By || K >= Items)
      return -1;
    const std::uint32_t w = By[K].load();
    return w == Nobody ? -1 : static_cast<int>(w);
  }

private:
  using Counter = std::atomic<std::uint32_t>;
  static_assert(Counter::is_always_lock_free);
  static constexpr std::uint32_t Nobody = ~std::uint32_t(0);
  std::size_t Items, Bytes;
  Counter* Next = nullptr;
  Counter* By = nullptr;
};

/// A build's jobs in their build order, each as its slot and its place
/// there.
using TJobOrder = std::vector<std::pair<Integer, Integer>>;

/// The bytes side task Task gives, run in a process forked from this
/// worker, so that nothing it leaves changes what the worker's later jobs
/// build; none when it threw or its process stopped.
std::optional<std::string> RunSideApart(const TSideTask& Task)
{
  if (!Task.Run)
    return std::nullopt;
  std::vector<PkWorkerEnd> ends = PkRunWorkerProcesses(
    1, [](int) { return true; }, [&](int, PkWorkerOut& Out) { return Out.Put(0, Task.Run()) ? 0 : 3; });
  if (ends.size() != 1 || !ends[0].started || ends[0].status != 0 || !ends[0].records.count(0))
    return std::nullopt;
  return std::move(ends[0].records[0]);
}

/// What the workers of a build take, one by one: the jobs in their build
/// order and the side tasks. With several workers the side tasks come
/// first, each run apart from the jobs its worker takes after it (the
/// longest of them would otherwise begin when most jobs are done); with one
/// they come after the jobs and run in the worker, which builds nothing
/// after them.
struct TBuildItems {
  const TJobOrder& Jobs;
  const std::vector<TSideTask>& Side;
  bool SidesFirst;

  std::size_t Count() const { return Jobs.size() + Side.size(); }
  /// The side task that item K is; none for a job.
  std::optional<std::size_t> SideAt(std::size_t K) const
  {
    if (SidesFirst)
      return K < Side.size() ? std::optional(K) : std::nullopt;
    return K >= Jobs.size() ? std::optional(K - Jobs.size()) : std::nullopt;
  }
  /// The item of the job at place J of the build order.
  std::size_t OfJob(std::size_t J) const { return SidesFirst ? Side.size() + J : J; }
  /// The place in the build order of the job that item K is.
  std::size_t JobAt(std::size_t K) const { return SidesFirst ? K - Side.size() : K; }
};

/// The bytes side task Task gives when run in this process; none when it
/// threw.
std::optional<std::string> RunSideHere(const TSideTask& Task)
{
  if (!Task.Run)
    return std::nullopt;
  try {
    return Task.Run();
  } catch (...) {
    return std::nullopt;
  }
}

/// The worker W: takes the build's items as it is free, in their order,
/// while any are left (without a shared list, its own slot's jobs in order
/// and no side task): writes each job's record after running it and each
/// side task's bytes, and once its jobs are done the bodies its later jobs
/// changed. 3 when a record could not be written.
int WorkerMain(int W, TArrayOf<TThreadData>& Slots, const TBuildItems& Items, TSharedTakes& Taken, PkWorkerOut& Out)
{
  Messager.QueueEverything();
  (void)Messager.TakeQueued();  // the parent's, shown by the parent
  const P7K::TWorkerKernelLoops loops;
  TThreadData& own = Slots[W];
  bool changedPut = false;
  const auto putChanged = [&] {
    if (changedPut)
      return true;
    changedPut = true;
    TBytesOut o;
    o.Put(ChangedBodiesOrder);
    std::vector<std::pair<Integer, std::vector<std::uint8_t>>> changed;
    for (const TSentBody& b : Sent) {
      std::vector<std::uint8_t> now = BodyStream(b.Body);
      if (now != b.Bytes)
        changed.emplace_back(b.Number, std::move(now));
    }
    o.Put(static_cast<std::uint32_t>(changed.size()));
    for (const auto& [number, bytes] : changed) {
      o.Put(number);
      o.PutBytes(bytes);
    }
    return Out.Put(ChangedBodiesOrder, o.Data);
  };
  for (Integer i = 0;;) {
    TMakeObj* taken = nullptr;
    if (Taken.Shared()) {
      const std::optional<std::size_t> k = Taken.Take(W);
      if (!k)
        break;
      if (const std::optional<std::size_t> side = Items.SideAt(*k)) {
        // After the jobs, what a side task changes is no longer sent.
        if (!Items.SidesFirst && !putChanged())
          return 3;
        const std::optional<std::string> bytes =
          Items.SidesFirst ? RunSideApart(Items.Side[*side]) : RunSideHere(Items.Side[*side]);
        if (bytes && !Out.Put(SideOrder(*side), *bytes))
          return 3;
        continue;
      }
      const auto [s, at] = Items.Jobs[Items.JobAt(*k)];
      taken = &Slots[s].AObj[at];
    } else {
      if (i >= own.AObj.Count)
        break;
      taken = &own.AObj[i++];
    }
    TMakeObj& job = *taken;
    if (!job.PD)
      continue;
    const TShared before = TShared::Take();
    const Integer failed = own.AFailure.Count;
    RunJob(job, own);
    const TBuildFailure* failure = own.AFailure.Count > failed ? &own.AFailure[failed] : nullptr;
    if (!Out.Put(job.Order, MakeRecord(job.Order, job.Seconds, before, failure, Messager.TakeQueued())))
      return 3;
  }
  return putChanged() ? 0 : 3;
}

}  // namespace

TWorkerKind WorkerKind()
{
  {
    std::lock_guard<std::mutex> lock(KindLock);
    if (KindSet)
      return *KindSet;
  }
  if (const char* text = std::getenv("ZV_WORKERS")) {
    std::string t(text);
    t.erase(0, t.find_first_not_of(" \t"));
    t.erase(t.find_last_not_of(" \t") + 1);
    if (t == "threads")
      return TWorkerKind::Threads;
  }
  return PkCanForkWorkers() ? TWorkerKind::Processes : TWorkerKind::Threads;
}

std::optional<TWorkerKind> SetWorkerKind(std::optional<TWorkerKind> Kind)
{
  std::lock_guard<std::mutex> lock(KindLock);
  const std::optional<TWorkerKind> was = KindSet;
  KindSet = Kind;
  return was;
}

Str StoppedWorkerText(int Status) { return Str(("built no body: " + PkWorkerStoppedText(Status)).c_str()); }

Integer LiveWorkerProcesses() { return PkLiveWorkerProcesses(); }

TViewWorkers::TViewWorkers()
  : Was(PkSetProjectionWorkers(
      WorkerKind() == TWorkerKind::Processes ? static_cast<int>(std::max<Integer>(P7K::HardwareThreads(), 1)) : 0))
{
}

TViewWorkers::~TViewWorkers() { PkSetProjectionWorkers(Was); }

int TViewWorkers::Count() const { return PkProjectionWorkers(); }

void StreamBodiesBack(Integer FirstStored, Integer FirstPlaced)
{
  P7K::TADetailPart& adp = P7K::ADP;
  std::vector<PkSolid*> bodies;
  for (Integer i = std::max<Integer>(FirstStored, 0); i < adp.StorageCount(); ++i)
    bodies.push_back(adp.StorageItem(i).Body);
  for (Integer i = std::max<Integer>(FirstPlaced, 0); i < adp.AssemblyCount(); ++i)
    bodies.push_back(adp.AssemblyItem(i));
  std::sort(bodies.begin(), bodies.end());
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  for (PkSolid* b : bodies) {
    if (!b)
      continue;
    try {
      PkSolid* back = ReadBody(BodyStream(b));
      if (adp.ReplaceBody(b, back) == 0)
        delete back;
    } catch (const std::exception&) {
    }
  }
}

namespace {

/// What the workers of the last kept build handed back, and what that build
/// was made from (its inputs and its jobs).
struct TKeptBuild {
  std::string Inputs;
  std::vector<PkWorkerEnd> Workers;
  /// The size points, as the build found them, of each detail code whose
  /// points it changed: a job's record of them is a change from there.
  std::map<Integer, std::vector<TDimension3D>> SizesBefore;
};
TKeptBuild Kept;  // used on the building thread only

/// The jobs as text, in their build order (Order lists them by slot and
/// place): each by its order, part and sub-job. Not the slots they were
/// dealt to: a kept build applies alike whatever the deal.
std::string JobsOf(const TArrayOf<TThreadData>& Slots, const std::vector<std::pair<Integer, Integer>>& Order)
{
  TBytesOut o;
  o.Put(static_cast<std::uint32_t>(Order.size()));
  for (const auto& [s, i] : Order) {
    const TMakeObj& job = Slots[s].AObj[i];
    o.Put(job.Order);
    o.Put(reinterpret_cast<std::uintptr_t>(job.PD));
    o.Put(job.PD ? job.PD->Id : Integer(-1));
    o.Put(job.SubTread);
  }
  return std::move(o.Data);
}

/// Whether every worker ran to its end and handed over all it had.
bool AllEnded(const std::vector<PkWorkerEnd>& Workers)
{
  for (const PkWorkerEnd& w : Workers)
    if (!w.error.empty() || (w.started && w.status != 0))  // a status of 0: exit code 0
      return false;
  return true;
}

/// The size points of each code, in the list's order.
std::map<Integer, std::vector<TDimension3D>> SizesByCode(const std::vector<TDimension3D>& Sizes)
{
  std::map<Integer, std::vector<TDimension3D>> by;
  for (const TDimension3D& d : Sizes)
    by[d.Detail2.Int()].push_back(d);
  return by;
}

/// The points before, by code, of the codes whose points differ now.
std::map<Integer, std::vector<TDimension3D>> ChangedSizes(const std::vector<TDimension3D>& Before)
{
  const std::map<Integer, std::vector<TDimension3D>> was = SizesByCode(Before), now = SizesByCode(TShared::Take().Sizes);
  const auto same = [](const std::vector<TDimension3D>& a, const std::vector<TDimension3D>& b) {
    if (a.size() != b.size())
      return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!Same(a[i], b[i]))
        return false;
    return true;
  };
  std::map<Integer, std::vector<TDimension3D>> changed;
  for (const auto& [code, points] : now) {
    const auto w = was.find(code);
    if (w == was.end())
      changed[code];
    else if (!same(w->second, points))
      changed[code] = w->second;
  }
  for (const auto& [code, points] : was)
    if (!now.count(code))
      changed[code] = points;
  return changed;
}

/// Puts the size points of the codes a kept build changed back as that
/// build found them, so that its records apply as they did then.
void PutSizesBack(const std::map<Integer, std::vector<TDimension3D>>& Sizes)
{
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  TADimension3D& dims = ADimension3D;
  for (const auto& [code, points] : Sizes) {
    dims.ASizePoint.ClearDetail(TDetailCode(code));
    for (const TDimension3D& d : points)
      dims.ASizePoint.Add(d);
  }
}

}  // namespace

void DropKeptBuild() { Kept = TKeptBuild(); }

bool RunInProcesses(TArrayOf<TThreadData>& Slots, const std::string& Inputs, bool Keep,
                    const std::vector<TSideTask>& Side)
{
  const Integer n = Slots.Count;
  // The build's order over all slots; each slot's jobs are in that order.
  TJobOrder order;
  for (Integer s = 0; s < n; ++s)
    for (Integer i = 0; i < Slots[s].AObj.Count; ++i)
      if (Slots[s].AObj[i].PD)
        order.emplace_back(s, i);
  std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    return Slots[a.first].AObj[a.second].Order < Slots[b.first].AObj[b.second].Order;
  });
  const std::string made = Inputs.empty() ? std::string() : JobsOf(Slots, order) + Inputs;
  const bool reuse = !made.empty() && made == Kept.Inputs;
  const std::size_t workersCount = reuse ? Kept.Workers.size() : static_cast<std::size_t>(n);
  std::vector<std::vector<TDimRange>> ranges(workersCount);
  std::vector<std::vector<PkSolid*>> received(workersCount);
  std::vector<std::map<std::int64_t, std::string>> arrived(workersCount);
  // The bodies of the job records read as they arrive, ahead of their turn.
  std::vector<std::map<std::int64_t, std::vector<PkSolid*>>> readAhead(workersCount);
  // The worker whose record of a job has arrived, or workersCount. Each
  // worker takes its jobs in their build order, so applied in that order
  // a worker's records come as it wrote them, through its own index
  // ranges and bodies received.
  const auto madeBy = [&](const TMakeObj& Job) {
    for (std::size_t w = 0; w < workersCount; ++w)
      if (arrived[w].count(Job.Order))
        return w;
    return workersCount;
  };
  // Applies the records in the build's order as far as they have arrived:
  // the bodies are added while the workers still build the later jobs.
  std::size_t next = 0;
  const auto applyArrived = [&] {
    for (; next < order.size(); ++next) {
      const auto [s, i] = order[next];
      TThreadData& slot = Slots[s];
      TMakeObj& job = slot.AObj[i];
      const std::size_t w = madeBy(job);
      if (w == workersCount)
        return;
      std::string why;
      std::vector<PkSolid*> read;
      if (const auto r = readAhead[w].find(job.Order); r != readAhead[w].end()) {
        read = std::move(r->second);
        readAhead[w].erase(r);
      }
      if (!ApplyRecord(arrived[w][job.Order], ranges[w], received[w], slot.AFailure, job, why, std::move(read)))
        slot.AFailure.Add(
          {job.PD->Id, job.SubTread, Str(("built no body: the worker's record is damaged (" + why + ")").c_str())});
    }
  };
  std::vector<PkWorkerEnd> workers;
  std::vector<TDimension3D> sizesBefore;
  // The side tasks and the jobs are taken by the workers as each is free:
  // a build's first deal knows no job's cost, and a worker given two long
  // jobs, or side tasks after its jobs, would keep the others waiting.
  const TBuildItems items{order, Side, n > 1};
  std::optional<TSharedTakes> taken;
  if (reuse) {
    workers = Kept.Workers;
    PutSizesBack(Kept.SizesBefore);
    for (std::size_t w = 0; w < workersCount; ++w)
      arrived[w] = workers[w].records;
    applyArrived();
  } else {
    if (Keep && !made.empty())
      sizesBefore = TShared::Take().Sizes;
    taken.emplace(items.Count());
    workers = PkRunWorkerProcesses(
      static_cast<int>(n), [&](int s) { return Slots[s].AObj.Count > 0 || !Side.empty(); },
      [&](int s, PkWorkerOut& out) { return WorkerMain(s, Slots, items, *taken, out); },
      [&](int s, std::int64_t at, std::string&& bytes) {
        const auto w = static_cast<std::size_t>(s);
        std::string& record = arrived[w][at] = std::move(bytes);
        if (at >= 0)
          readAhead[w][at] = ReadRecordBodies(record);
        applyArrived();
      });
  }
  // Every worker has ended: a job whose record never came failed with the
  // worker that took it (with its slot's when the list was not shared),
  // one no worker took with the first that stopped or could not start.
  const auto whyNot = [&](std::size_t W) {
    return workers[W].started ? StoppedWorkerText(workers[W].status)
                              : Str(("built no body: no worker process (" + workers[W].error + ")").c_str());
  };
  while (next < order.size()) {
    applyArrived();
    if (next == order.size())
      break;
    const auto [s, i] = order[next];
    TThreadData& slot = Slots[s];
    const TMakeObj& job = slot.AObj[i];
    int w = taken && taken->Shared() ? taken->TakenBy(items.OfJob(next)) : s;
    for (std::size_t k = 0; w < 0 && k < workers.size(); ++k)
      if (!workers[k].started || workers[k].status != 0)
        w = static_cast<int>(k);
    slot.AFailure.Add({job.PD->Id, job.SubTread,
                       w >= 0 && static_cast<std::size_t>(w) < workers.size() ? whyNot(static_cast<std::size_t>(w))
                                                                              : StoppedWorkerText(0)});
    ++next;
  }
  for (auto& byOrder : readAhead)  // none is left but of a record no job took
    for (auto& [at, bodies] : byOrder)
      for (PkSolid* b : bodies)
        delete b;
  for (std::size_t w = 0; w < workersCount; ++w) {
    const auto changed = arrived[w].find(ChangedBodiesOrder);
    if (changed != arrived[w].end())
      ApplyChangedBodies(changed->second, ranges[w], received[w]);
  }
  if (!reuse)
    for (std::size_t k = 0; k < Side.size(); ++k)
      for (std::size_t w = 0; w < workersCount; ++w) {
        const auto found = arrived[w].find(SideOrder(k));
        if (found == arrived[w].end())
          continue;
        try {
          if (Side[k].Apply)
            Side[k].Apply(found->second);
        } catch (...) {
          // Not applied: what it would have given is made again when asked for.
        }
        arrived[w].erase(found);
        break;
      }
  const bool kept = Keep && !made.empty() && (reuse || AllEnded(workers));
  if (!kept) {
    DropKeptBuild();
  } else if (!reuse) {
    for (std::size_t w = 0; w < workersCount; ++w)
      workers[w].records = std::move(arrived[w]);
    Kept = TKeptBuild{made, std::move(workers), ChangedSizes(sizesBefore)};
  }
  Messager.DeliverQueued();
  return reuse;
}

}  // namespace ControlModelDie
