// The stream forms of the edge lists and face sets inside the binary stream:
// a byte count, then the kernel's object stream of the count and the items.
#include "Service/P7K/drP7Kmath.h"

#include "Service/Core/Messager.h"

#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopology.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace P7K {

namespace {

constexpr int WriteMode = 2;
constexpr int ReadMode = 1;

/// Writes the count and the items as one length-prefixed block. An item the
/// kernel writer refuses (it would not read back) goes in as a null: the
/// stream is then marked damaged, so that whoever stores it refuses it, and
/// Error (with the writer's reason) is shown.
template <typename T>
void WriteObjects(TKmfData& S, T* const* items, Integer count, bool registrable, const char* Error)
{
  membuf buf;
  bool written = false;
  std::string fault;
  if (auto out = writer::CreateMemWriter(buf, WriteMode)) {
    *out << static_cast<std::int32_t>(count);
    for (Integer i = 0; i < count; ++i) {
      if (registrable && items[i])
        const_cast<std::remove_const_t<T>*>(items[i])->SetRegistrable();
      out->writeObjectPointer(items[i]);
    }
    written = out->good();
    fault = out->fault();
  }
  buf.closeBuff();
  S.Write(static_cast<Integer>(buf.getMemLen()));
  S.BlockWrite(buf.Data().data(), static_cast<UInteger>(buf.getMemLen()));
  if (!written) {
    S.SetError();
    TString text(Error);
    if (!fault.empty()) {
      text.Add(": ");
      text.Add(fault.c_str());
    }
    Messager.LiftBox(text, TMessager::toAlways);
  }
}

/// Reads one block into Items. The objects read are kept by Kept. False for
/// a bad block (nothing kept, nothing listed); the stream is then marked
/// damaged. An empty block gives no items.
template <typename T>
bool ReadObjects(TKmfData& S, std::vector<T*>& Items, TKeptItems& Kept, Integer maxCount)
{
  Items.clear();
  const Integer n = S.ReadInteger();
  if (S.Error() || n < 0 || n > S.BytesLeft()) {
    S.SetError();
    return false;
  }
  if (n == 0)
    return true;
  membuf buf;
  buf.Data().resize(static_cast<std::size_t>(n));
  if (S.BlockRead(buf.Data().data(), static_cast<UInteger>(n)) != static_cast<UInteger>(n)) {
    S.SetError();
    return false;
  }
  auto in = reader::CreateMemReader(buf, ReadMode);
  if (!in) {
    S.SetError();
    return false;
  }
  std::vector<TapeBase*> read;  // every object read, each once
  std::unordered_set<TapeBase*> seen;
  auto dropRead = [&read] {
    for (auto it = read.rbegin(); it != read.rend(); ++it) {
      auto* item = static_cast<PkRefItem*>(*it);
      if (item->GetUseCount() <= 0)
        delete item;
    }
    read.clear();
  };
  try {
    std::int32_t count = 0;
    *in >> count;
    // Every object takes at least one byte of the block.
    if (count < 0 || count > maxCount || static_cast<std::size_t>(count) > in->Remaining())
      throw PkStreamError("count out of range");
    Items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      TapeBase* object = in->readObjectPointer();
      if (object && seen.insert(object).second)
        read.push_back(object);
      Items.push_back(dynamic_cast<T*>(object));
    }
  } catch (...) {  // the kernel refuses damaged data (PkStreamError)
    Items.clear();
    dropRead();
    S.SetError();
    return false;
  }
  for (TapeBase* object : read)
    Kept.Keep(static_cast<PkRefItem*>(object));  // objects of other kinds are freed with the list
  return true;
}

/// Into becomes a copy of From written into a memory stream and read back:
/// new kernel objects equal to From's. When From cannot be written whole,
/// Into becomes empty rather than a copy with gaps.
template <typename T>
void CopyThroughStream(const T& From, T& Into)
{
  if (&From == &Into)
    return;
  TKmfData stream;
  From.toStream(stream);
  if (stream.Error()) {
    const T empty;
    CopyThroughStream(empty, Into);
    return;
  }
  Into.fromStream(stream);
}

}  // namespace

// ---- TAOfEdge ---------------------------------------------------------------------------------

void TAOfEdge::toStream(TKmfData& S) const
{
  WriteObjects(S, FArray, FArray ? Count : 0, true, "Error write TAOfEdge");
}

void TAOfEdge::fromStream(TKmfData& S)
{
  Clear();
  Kept.Clear();
  std::vector<PkCurveEdge*> items;
  if (!ReadObjects(S, items, Kept, MaxStoredEdges)) {
    Messager.LiftBox(TString("Error read TAOfEdge"), TMessager::toAlways);
    return;
  }
  SetSize(static_cast<Integer>(items.size()), true);
  for (PkCurveEdge* e : items)
    Add(e);
}

TAOfEdge& TAOfEdge::operator=(const TAOfEdge& Other)
{
  CopyThroughStream(Other, *this);
  return *this;
}

// ---- TAOfBoundedEdge --------------------------------------------------------------------------

void TAOfBoundedEdge::toStream(TKmfData& S) const
{
  TAOfEdge::toStream(S);
  SplitLine.toStream2(S);
  Primitivs.toStream2(S);
}

void TAOfBoundedEdge::fromStream(TKmfData& S)
{
  ClearAll();
  TAOfEdge::fromStream(S);
  if (S.Error()) {
    ClearAll();
    return;
  }
  SplitLine.fromStream2(S);
  for (Integer i = 0; i < Primitivs.FSize; ++i)
    Primitivs[i].Clear();
  Primitivs.fromStream2(S);
  // Chain starts must lie in the edge list, in order.
  bool good = !S.Error();
  for (Integer i = 0; good && i < SplitLine.Count; ++i)
    good = SplitLine[i] >= 0 && SplitLine[i] <= Count && (i == 0 || SplitLine[i] >= SplitLine[i - 1]);
  if (!good) {
    S.SetError();
    ClearAll();
    Kept.Clear();
    Messager.LiftBox(TString("Error read TAOfEdge"), TMessager::toAlways);
  }
}

TAOfBoundedEdge& TAOfBoundedEdge::operator=(const TAOfBoundedEdge& Other)
{
  CopyThroughStream(Other, *this);
  return *this;
}

// ---- TAOfFace ---------------------------------------------------------------------------------

void TAOfFace::toStream(TKmfData& S) const
{
  WriteObjects(S, FArray, FArray ? Count : 0, false, "Error write TAOfFace");
}

void TAOfFace::fromStream(TKmfData& S)
{
  Clear();
  Kept.Clear();
  std::vector<const PkFace*> items;
  if (!ReadObjects(S, items, Kept, MaxStoredFaces)) {
    Messager.LiftBox(TString("Error read TAOfFace"), TMessager::toAlways);
    return;
  }
  SetSize(static_cast<Integer>(items.size()), true);
  for (const PkFace* f : items)
    Add(f);
}

}  // namespace P7K
