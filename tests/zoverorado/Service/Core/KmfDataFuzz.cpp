// Fuzz target: random bytes as a stored stream block, read back by the typed
// readers the block itself chooses, and as the zero-free text form of a block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TMemory.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    __builtin_trap();
}

/// Reads the block as a stream: each step reads one byte that picks the next
/// typed reader. Readers must stay inside the data and keep their results sane.
void ReadTyped(const uint8_t* data, size_t size)
{
  TKmfData k;
  k.fromMemory(data, static_cast<UInteger>(size));
  Check(k.CountDataBufer <= size);
  for (int step = 0; step < 256 && !k.Error(); ++step) {
    Byte op = 0;
    k.Read(&op, 1);
    switch (op % 10) {
      case 0: k.ReadInteger(); break;
      case 1: k.ReadReal(); break;
      case 2: k.ReadBoolean(); break;
      case 3: {
        TWideChar w = 0;
        k >> w;
        break;
      }
      case 4: {
        TString s("old");
        k >> s;
        Check(s.Length() >= 0 && s.Length() <= static_cast<Integer>(size));
        Check(s.PChar()[s.Length()] == 0);
        break;
      }
      case 5: {
        std::vector<Byte> v{1, 2};
        k >> v;
        Check(v.size() <= size);
        break;
      }
      case 6: {
        TMemory m;
        k >> m;
        Check(m.Size >= 0 && m.Size <= static_cast<Integer>(size));
        Check(m.Size == 0 || m.Pointer != nullptr);
        break;
      }
      case 7: {
        Byte buf[300];
        const UInteger want = static_cast<UInteger>(k.ReadInteger()) % sizeof buf;
        Check(k.BlockRead(buf, want) <= want);
        break;
      }
      case 8: k.EndOfFile(); break;
      case 9: {
        TMemory view;
        k.Attach(view);
        Check(view.Attached && view.Size >= 0 && view.Size <= static_cast<Integer>(size));
        if (view.Size > 0)
          Check(std::memcmp(view.Pointer, k.Data() + k.CurrentPos, static_cast<size_t>(view.Size)) == 0);
        break;
      }
    }
  }
  std::vector<Byte> again;
  k.to(again);
  Check(again.size() == k.SizeData());
}

/// The bytes as a text form to decode, and as a block to encode and decode.
void PseudoString(const uint8_t* data, size_t size)
{
  std::vector<char> text(data, data + size);
  text.push_back(0);
  TPseudoString p;
  p.Attach(text.data());
  TMemory decoded;
  p.Set(decoded);

  TMemory raw;
  raw = std::vector<Byte>(data, data + size);
  TPseudoString form;
  form.Get(raw);
  Check(std::strlen(form.GetPChar()) + 1 == static_cast<size_t>(form.Size));
  TMemory back;
  form.Set(back);
  Check(back == raw);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ReadTyped(data, size);
  PseudoString(data, size);
  return 0;
}
