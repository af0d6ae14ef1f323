// The punch body: the faces of the sheet part joined by ruled walls to an end
// face at the punch's height, the seating of its technological base, its
// place in the phantom or in the die frame, its colour and attributes; and
// the punch with its companion bound to the modeler.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "VizIdav/Source/Punch/TPuanson.h"
#include "VizIdav/Source/Punch/TPuansons.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {
constexpr Integer PhantomNumber = 200;
constexpr Integer PunchColor = 9474192;  // grey 144, 144, 144
constexpr Real Band = 2e-6;

/// The lead-in of a pilot: a rhombus of half height Height across the edge,
/// its flanks at Angle degrees to the edge's normal, the side corners
/// filleted by Radius into the horizontal through the edge; the small
/// rhombus when the fillet cannot be made.
void drPilotProfile(TModeler3D& M, const TClamp& K)
{
  const Real H = K.Height, R = K.Radius;
  const Real c = H * std::tan(K.Angle * std::numbers::pi / 180);
  TPoint2D A[2];
  TPoint2D Pc;
  Integer dir = 0;
  TContDrawing cd(M);
  if (ConnestLL(0, H, -c, 0, -c, 0, -100, 0, R, A, Pc, dir)) {
    const Real x1 = A[0].x, y1 = A[0].y, x2 = A[1].x, y2 = A[1].y, xc = Pc.x, yc = Pc.y;
    cd.drCont(0, H,
              dP(x1, y1,
                 dA(xc, yc, -R, x2, y2,
                    dA(xc, -yc, -R, x1, -y1,
                       dP(0, -H,
                          dP(-x1, -y1, dA(-xc, -yc, -R, -x2, -y2, dA(-xc, yc, -R, -x1, y1, dP(0, H, nullptr)))))))),
              1);
  } else {
    cd.drCont(0, 1, dP(-0.5, 0, dP(0, -1, dP(0.5, 0, dP(0, 1, nullptr)))), 1);
  }
}

/// The modeler's face naming: the main name and the two counters.
struct TNaming {
  SimpleName Main = 0, Additional = 0, Additional2 = 0;

  static TNaming Of(const TRegistryModeler2D& R) { return {R.MainName, R.AdditionalName, R.AdditionalName2}; }
  void Put(TRegistryModeler2D& R) const
  {
    R.MainName = Main;
    R.AdditionalName = Additional;
    R.AdditionalName2 = Additional2;
  }
  bool operator==(const TNaming&) const = default;
};

/// A punch body as built before it is placed, kept for the next build of
/// the same punch in whichever frame: its own feature builds it in the
/// phantom's, the package in the die's. The faces the build made are named
/// [main name, detail code, ...] from the naming the part started with;
/// the build may have moved the counters on.
struct TKeptShape {
  PkSolid* Body = nullptr;
  TNaming Start, End;
  std::uint64_t Used = 0;

  void Forget()
  {
    if (Body)
      PkRefItem::DropRef(Body);
    Body = nullptr;
  }
};

/// The kept bodies by what they were built from: a few more than a die has
/// punches, the least recently used let go first. They are let go when the
/// process ends normally, while the kernel is still there to release them.
constexpr std::size_t KeptShapesLimit = 64;

std::map<std::string, TKeptShape>& KeptShapes()
{
  static std::map<std::string, TKeptShape>* Kept = [] {
    auto* kept = new std::map<std::string, TKeptShape>();
    std::atexit([] { TPuanson::ForgetBodies(); });
    return kept;
  }();
  return *Kept;
}

/// Guards the kept bodies and their use count.
std::mutex KeptMutex;
std::uint64_t UseCount = 0;
std::atomic<Integer> Built{0}, Reused{0};

/// Names the faces a build named from the naming From as a build from To
/// names them. A face the build made has the main name first, and the
/// detail code the part's naming starts from (a number of 2^16 and more,
/// where the other simple names count pieces, contours and segments) after
/// it, or as the copy index of a copy; a face taken from an operand keeps
/// the operand's name. False, with nothing renamed, when a face already
/// carries To's main name first: a build from To would have told the two
/// apart.
bool Rename(PkSolid& S, const TNaming& From, const TNaming& To)
{
  constexpr SimpleName Codes = 1u << 16;
  if (From.Main == 0 || To.Main == 0 || From.Additional < Codes || To.Additional < Codes)
    return false;
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    const PkFace* f = S.GetFace(i);
    if (!f)
      continue;
    const std::vector<SimpleName>& Names = f->GetName().Names();
    if (To.Main != From.Main && f->GetMainName() == To.Main)
      return false;
    if (To.Additional != From.Additional &&
        (f->GetName().GetCopyIndex() == To.Additional ||
         std::find(Names.begin() + (Names.empty() ? 0 : 1), Names.end(), To.Additional) != Names.end()))
      return false;
  }
  for (std::size_t i = 0; i < S.GetFacesCount(); ++i) {
    PkFace* f = S.GetFace(i);
    if (!f || f->GetMainName() != From.Main)
      continue;
    const PkName& Was = f->GetName();
    std::vector<SimpleName> Names = Was.Names();
    Names[0] = To.Main;
    for (std::size_t n = 1; n < Names.size(); ++n)
      if (Names[n] == From.Additional)
        Names[n] = To.Additional;
    PkName Now;
    for (SimpleName n : Names)
      Now.Add(n);
    Now.SetCopyIndex(Was.GetCopyIndex() == From.Additional && From.Additional != 0 ? To.Additional
                                                                                  : Was.GetCopyIndex());
    f->SetName(Now);
  }
  return true;
}

/// The kept body for Key as M's current solid, named as M names it now, and
/// M's naming as that build left it; false when none fits.
bool TakeShape(const std::string& Key, P7K::TModelerP7K& M)
{
  const std::lock_guard<std::mutex> Lock(KeptMutex);
  auto& Kept = KeptShapes();
  const auto at = Kept.find(Key);
  if (at == Kept.end() || !at->second.Body)
    return false;
  TKeptShape& K = at->second;
  const TNaming Now = TNaming::Of(*M.R2);
  // Names other than the counters' first ones cannot be told apart from
  // names of the same values a build from Now would make otherwise.
  if (!(Now == K.Start) && !(K.End == K.Start))
    return false;
  PkSolid* Body = K.Body->Duplicate();
  if (!(Now == K.Start) && !Rename(*Body, K.Start, Now)) {
    delete Body;
    return false;
  }
  K.Used = ++UseCount;
  M.setSolid(Body);
  if (Now == K.Start)
    K.End.Put(*M.R2);
  return true;
}

void KeepShape(const std::string& Key, const PkSolid& S, const TNaming& Start, const TNaming& End)
{
  const std::lock_guard<std::mutex> Lock(KeptMutex);
  auto& Kept = KeptShapes();
  if (Kept.size() >= KeptShapesLimit && !Kept.count(Key)) {
    auto oldest = Kept.begin();
    for (auto it = Kept.begin(); it != Kept.end(); ++it)
      if (it->second.Used < oldest->second.Used)
        oldest = it;
    oldest->second.Forget();
    Kept.erase(oldest);
  }
  TKeptShape& K = Kept[Key];
  K.Forget();
  K.Body = S.Duplicate();
  K.Body->AddRef();
  K.Start = Start;
  K.End = End;
  K.Used = ++UseCount;
}

/// What the body before its placement depends on: the punch, its seating
/// and the modeler's version.
std::string ShapeKey(const TPuanson& P, P7K::TModelerP7K& M, Boolean Seating)
{
  char tail[60];
  std::snprintf(tail, sizeof tail, "|%d|%d", Seating ? 1 : 0, static_cast<int>(M.GetVersion()));
  std::string key = P.BodyKey(false) + tail;
  const TPuansons* set = PunchDie().Puansons();
  if (!set)
    return key;
  const Real step = PunchDie().Sizes().DieStep;
  // A pilot's collar is what its punch has room for; the pilots a punch
  // holds, with their collars, bore it.
  const auto collar = [&](const TPuanson& Pilot) {
    char buf[40];
    std::snprintf(buf, sizeof buf, " collar %.9g", set->PilotCollar(Pilot, step));
    return std::string(buf);
  };
  if (P.tP == tpClamp)
    key += collar(P);
  for (Integer i : set->PilotsWithin(P, step)) {
    const TPuanson& pilot = (*set)[i];
    key += "|pilot " + std::to_string(pilot.dStep) + " " + pilot.BodyKey(false) + collar(pilot);
  }
  return key;
}
}  // namespace

std::string TPuanson::FaceBoxes() const
{
  const TPuanson& P = *this;
  std::string k;
  for (Integer i = 0; i < P.AEntity.Count; ++i) {
    if (!P.AEntity[i])
      continue;
    PkCube b;
    P.AEntity[i]->GetGabarit(b);
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.6f,%.6f,%.6f,%.6f,%.6f,%.6f;", b.pmin.x, b.pmin.y, b.pmin.z, b.pmax.x, b.pmax.y,
                  b.pmax.z);
    k += buf;
  }
  return k;
}

std::string TPuanson::FaceOutlines() const
{
  const TPuanson& P = *this;
  std::string k;
  for (Integer i = 0; i < P.AEntity.Count; ++i) {
    if (!P.AEntity[i])
      continue;
    RPArray<PkCurveEdge> Edges;
    P.AEntity[i]->GetEdges(Edges);
    for (const PkCurveEdge* e : Edges) {
      const double t0 = e->GetTMin(), t1 = e->GetTMax();
      for (const double t : {t0, (t0 + t1) / 2, t1}) {
        PkCartPoint3D p;
        e->Point(t, p);
        char buf[120];
        std::snprintf(buf, sizeof buf, "%.6f,%.6f,%.6f;", p.x, p.y, p.z);
        k += buf;
      }
    }
    k += '|';
  }
  return k;
}

std::string TPuanson::BodyKey(Boolean Placed) const
{
  const TPuanson& P = *this;
  TKmfData S;
  P.Write(S, Placed);
  std::string k(reinterpret_cast<const char*>(S.Data()), static_cast<std::size_t>(S.CountDataBufer));
  k += '|';
  k += FaceBoxes();
  k += '|';
  k += FaceOutlines();
  k += '|';
  const TPunchDieSizes d = PunchDie().Sizes();
  for (Real v : {d.DetailThickness, d.StampPuansonUpThickness, d.StampPuansonDnThickness, d.StampAirStratumThickness,
                 d.BuferUpThickness, d.BuferDnThickness, d.SlabUpThickness, d.PlaneDirectThickness,
                 d.SlabPressThickness, d.PlateUpThickness, d.PlateDnThickness, d.BaseDnThickness, d.DieLenMove,
                 d.DieStep}) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g,", v);
    k += buf;
  }
  // The shift of the pressure centre only places the body.
  if (Placed) {
    for (Real v : {d.mdx, d.mdy}) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.9g,", v);
      k += buf;
    }
  }
  char tail[40];
  std::snprintf(tail, sizeof tail, "%d,%d", static_cast<int>(d.TypePressDetail), static_cast<int>(d.RecalculatePuansons));
  k += tail;
  return k;
}

Integer TPuanson::BodiesBuilt() { return Built.load(); }

Integer TPuanson::BodiesReused() { return Reused.load(); }

void TPuanson::ForgetBodies()
{
  const std::lock_guard<std::mutex> Lock(KeptMutex);
  for (auto& [Key, Body] : KeptShapes())
    Body.Forget();
  KeptShapes().clear();
}

void TPuanson::drPilotTip(P7K::TModelerP7K& M) const
{
  const TClamp* K = tP == tpClamp ? Clamp() : nullptr;
  if (!K || !M.getSolid())
    return;
  RPArray<PkCurveEdge> chain;
  AEdge.to(0, chain);
  std::vector<const PkCurveEdge*> edges;
  std::vector<const PkCurve3D*> paths;
  for (const PkCurveEdge* edge : chain)
    if (const PkCurve3D* path = edge ? edge->GetCurve() : nullptr) {
      edges.push_back(edge);
      paths.push_back(path);
    }
  // The lead-in along every edge of the outline, cut at once.
  M.drCutEvolutions(paths, [&](std::size_t k) {
    const PkCurveEdge* edge = edges[k];
    PkCartPoint3D q;
    PkVector3D t;
    edge->Point(edge->GetTMin(), q);
    edge->Tangent(edge->GetTMin(), t);
    // Across the edge: Z along it, X level and square to it (the profile
    // is symmetric, so either way across), whichever way the edge runs in
    // plan: the chords of a developed rim run at any angle.
    M.drPlaneEskis(PkPlacement3D(q, t, PkVector3D(t.y, -t.x, 0)), 0);
    drPilotProfile(M, *K);
  });
}

void TPuanson::drBody(P7K::TModelerP7K& M, Boolean Phantom, Boolean Seating, Real h) const
{
  drShape(M, Seating, h);
  Place(M, Phantom, h);
}

void TPuanson::drShape(P7K::TModelerP7K& M, Boolean Seating, Real h) const
{
  M.drPlaneEskis(zrapi::o3d_planeXOY, h, 0, TString());
  TTechnologicalBase::dr3D_Common(M, M.GetPlacement3D(), efLeastMinX);
  M.setSolid(M.getLastSolid());
  if (Seating) {
    // A pilot seated in a cutting punch takes the collar the punch has room for.
    const TPuansons* set = tP == tpClamp ? PunchDie().Puansons() : nullptr;
    drTB_3D(M, h, pP == ppUp ? dtReverse : dtNormal, set ? set->PilotCollar(*this, PunchDie().Sizes().DieStep) : -1);
  }
  drPilotTip(M);
  drPilotBores(M);
  drHoleDies(M);
}

void TPuanson::drPilotBores(P7K::TModelerP7K& M) const
{
  const PkSolid* s = M.getSolid();
  const TPuansons* set = PunchDie().Puansons();
  if (!s || !set)
    return;
  const Real step = PunchDie().Sizes().DieStep;
  const std::vector<Integer> pilots = set->PilotsWithin(*this, step);
  if (pilots.empty())
    return;
  PkCube box;
  s->GetGabarit(box);
  for (Integer i : pilots) {
    const TPuanson& pilot = (*set)[i];
    if (pilot.AEdge.Primitivs.Count < 1)
      continue;
    const TContour& outline = pilot.AEdge.Primitivs[0];
    const Real area = std::fabs(outline.Area2());
    // Outwards, whichever way the loop runs.
    std::unique_ptr<TCurve2D> a(outline.Offset(PilotFit)), b(outline.Offset(-PilotFit));
    const auto* ca = dynamic_cast<const TContour*>(a.get());
    const auto* cb = dynamic_cast<const TContour*>(b.get());
    const TContour* bore = ca && ca->Count > 0 && std::fabs(ca->Area2()) > area   ? ca
                           : cb && cb->Count > 0 && std::fabs(cb->Area2()) > area ? cb
                                                                                   : &outline;
    // Where the pilot stands along the strip, from this punch's step.
    const Real along = (pilot.dStep - dStep) * step;
    const auto cut = [&](auto&& Draw, Real Depth) {
      M.drPlaneEskis(zrapi::o3d_planeXOY, box.pmax.z + 1, 0, TString());
      M.drMtr(along, 0, 0, 1);
      Draw();
      M.drDeleteMtr();
      M.drCutExtrusion(dtReverse, etBlind, Depth, 0);
    };
    const Real through = box.pmax.z - box.pmin.z + 2;
    cut([&] { bore->drItems(M, 1); }, through);
    // The pilot's top in this body's frame: its face stands below this
    // punch's by the difference of their reaches. Its technological part
    // and its collar, wider than its outline, are bored from there down,
    // the same fit larger: the collar seated in a counterbore at this
    // punch's top.
    const Real top = pilot.W[5] - (pilot.dH2 - dH2);
    const auto down = [&](Real Height) { return std::clamp<Real>(box.pmax.z + 1 - (top - Height), 0, through); };
    if (pilot.IsWTech())
      cut([&] { pilot.drWOut(M, 1, PilotFit); }, down(pilot.HeightTechnology));
    const Real collar = set->PilotCollar(pilot, step);
    if (pilot.IsBurt() && collar > Band)
      cut([&] { pilot.drBurt(M, 1, collar + PilotFit); }, down(pilot.HeightCollar));
  }
}

void TPuanson::Place(P7K::TModelerP7K& M, Boolean Phantom, Real h) const
{
  PkSolid* s = M.getSolid();
  if (!s)
    return;
  const TPunchDieSizes die = PunchDie().Sizes();
  const Real along = dStep * die.DieStep;
  if (Phantom) {
    s->Move(PkVector3D(along, 0, -dH2));
  } else {
    const Boolean shifted = std::fabs(die.mdx) > Band || std::fabs(die.mdy) > Band;
    if (shifted)
      s->Move(PkVector3D(0, 0, -h));
    s->Move(PkVector3D(along, 0, 0));
    if (shifted) {
      s->Move(PkVector3D(die.mdx, die.mdy, 0));
      s->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), std::numbers::pi / 2);
    }
  }
}

PkSolid* TPuanson::dr3D_Common(P7K::TModelerP7K& M, Integer Index, Boolean Phantom, Boolean Seating) const
{
  const Real H = W[5];
  if (std::fabs(H) <= Band || AEntity.Count == 0)
    return nullptr;
  const Real h = pP == ppUp ? H : -H;
  PkSolid* body = nullptr;
  Boolean closing = false;
  try {
    M.drCreate3DNewPart(PunchDetail, Index, false);
    // A punch built before as it is now, by its feature or by the package,
    // takes the body made then, its faces named as this part names them.
    // Only a body with its seating is kept: the page's preview, built
    // anew at every face picked, has none.
    const Boolean Keeping = Seating && ControlModel.ExistDetail(PunchDetail);
    const std::string Key = Keeping ? ShapeKey(*this, M, Seating) : std::string();
    if (Keeping && TakeShape(Key, M)) {
      if (!Phantom)
        ++Reused;
    } else {
      const TNaming Start = TNaming::Of(*M.R2);
      const Integer Dimensions = ADimension3D.Count;
      const Integer Stored = P7K::ADP.StorageCount();
      drShape(M, Seating, h);
      if (!Phantom)
        ++Built;
      // A body whose build left sizes or bodies besides it is not kept:
      // taking it would leave them out.
      if (PkSolid* s = M.getSolid(); Keeping && s && ADimension3D.Count == Dimensions && P7K::ADP.StorageCount() == Stored)
        KeepShape(Key, *s, Start, TNaming::Of(*M.R2));
    }
    Place(M, Phantom, h);

    M.drColor3D(PunchColor, 0.8, 0.6, 1, 0.95, 1, 0.9);
    body = M.getSolid();
    closing = true;
    // Closing stores the body with the part; the stored body is the result.
    if (M.drClose3D(true, P7K::tDetail) && M.getLastSolid())
      body = M.getLastSolid();
    M.setSolid(body);
    if (body) {
      P7K::SetAttrDC(body, PunchDetail);
      P7K::SetAttrName(body, Name());
    }
    return body;
  } catch (...) {
    try {
      Messager.LiftBox(DC("Критичесая ошибка создания пуансона ") + TString(Index), TMessager::toAlways);
    } catch (...) {
    }
    return closing ? body : nullptr;
  }
}

void TPuanson::dr3D(P7K::TModelerP7K& M, Integer Index, Boolean Seating) const
{
  const Boolean phantom = ControlModel.NumberDet(PunchDetail) == PhantomNumber;
  PkSolid* body = tP == tpFixPin ? nullptr : dr3D_Common(M, Index, phantom, Seating);
  // A fixing pin has no punch body: its pin is its body.
  if (TFixPin* pin = tP == tpFixPin ? FixPin() : nullptr) {
    pin->M.Assign(M);
    pin->Evaluate();
    const PkSolid* before = M.getLastSolid();
    pin->dr3D(Index);
    if (M.getLastSolid() != before)
      body = M.getLastSolid();
  }
  if (PInfo) {
    switch (PInfo->Id()) {
      case tHolder:
        PInfo->M.Assign(M);
        static_cast<THolder*>(PInfo)->Evaluate();
        break;
      case tCrossArm:
        PInfo->M.Assign(M);
        static_cast<TCrossArm*>(PInfo)->Evaluate();
        break;
      case tSpringOust:
        PInfo->M.Assign(M);
        break;
      default: break;
    }
  }
  M.setSolid(body);
}
