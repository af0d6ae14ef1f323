// The stream form of a kernel solid inside the binary stream: a byte count and
// the kernel's object stream of the solid.
#include "Service/P7K/drP7K.h"

#include "Service/P7K/DebugSaveP7K.h"

#include "Service/Core/Messager.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStream.h"

#include <string>
#include <vector>

namespace P7K {

namespace {

constexpr int WriteMode = 2;
constexpr int ReadMode = 1;

void RefuseBlock(TKmfData& stream)
{
  stream.SetError();
  Messager.LiftBox(TString("Error read PkTopologyItem*"), TMessager::toAlways);
}

/// The kernel writer refused the solid (it would not read back) and wrote a
/// null in its place: the stream is marked damaged, so that whoever stores
/// it refuses it, and the reason is shown.
void RefuseWrite(TKmfData& stream, const std::string& fault)
{
  stream.SetError();
  TString text("Error write PkTopologyItem*");
  if (!fault.empty()) {
    text.Add(": ");
    text.Add(fault.c_str());
  }
  Messager.LiftBox(text, TMessager::toAlways);
}

}  // namespace

void toStream(TKmfData& stream, const PkSolid* solid)
{
  membuf buf;
  bool written = false;
  std::string fault;
  if (auto out = writer::CreateMemWriter(buf, WriteMode)) {
    out->writeObjectPointer(solid);
    written = out->good();
    fault = out->fault();
    out.reset();
  }
  buf.closeBuff();
  const auto n = static_cast<Integer>(buf.getMemLen());
  stream.Write(n);
  stream.BlockWrite(buf.Data().data(), static_cast<UInteger>(n));
  if (!written)
    RefuseWrite(stream, fault);
  if (DebugP7K.Active()) {
    DebugP7K.Clear();
    DebugP7K.AddSolid(solid);
    DebugP7K.WriteP7K(TString("D:\\toStream"));
  }
}

void fromStream(TKmfData& stream, PkSolid*& solid)
{
  const Integer n = stream.ReadInteger();
  if (stream.Error() || n < 0 || n > stream.BytesLeft()) {
    RefuseBlock(stream);
    return;
  }
  std::vector<Byte> bytes(static_cast<std::size_t>(n));
  const UInteger got = n > 0 ? stream.BlockRead(bytes.data(), static_cast<UInteger>(n)) : 0;
  if (got == 0) {
    solid = nullptr;
    return;
  }
  membuf buf;
  buf.fromMemory(bytes.data(), got);
  auto in = reader::CreateMemReader(buf, ReadMode);
  if (!in) {
    RefuseBlock(stream);
    return;
  }
  try {
    TapeBase* object = in->readObjectPointer();
    auto* read = dynamic_cast<PkSolid*>(object);
    if (object && !read)
      delete object;  // something else than a solid: nobody holds it
    solid = read;
  } catch (...) {  // the kernel refuses damaged data (PkStreamError)
    RefuseBlock(stream);
  }
}

}  // namespace P7K
