// The stream form of a kernel solid inside the binary stream: a byte count and
// the kernel's object stream of the solid.
#include "Service/P7K/drP7K.h"

#include "Service/P7K/DebugSaveP7K.h"

#include "Service/Core/Messager.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStream.h"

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

}  // namespace

void toStream(TKmfData& stream, const PkSolid* solid)
{
  membuf buf;
  if (auto out = writer::CreateMemWriter(buf, WriteMode)) {
    out->writeObjectPointer(solid);
    out.reset();
  }
  buf.closeBuff();
  const auto n = static_cast<Integer>(buf.getMemLen());
  stream.Write(n);
  stream.BlockWrite(buf.Data().data(), static_cast<UInteger>(n));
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
