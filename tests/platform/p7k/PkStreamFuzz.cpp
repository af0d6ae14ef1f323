// Feeds arbitrary bytes to the kernel object-stream reader: objects and model
// items. Damaged data must end in PkStreamError, never in a crash.
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStream.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

void Drop(const std::vector<TapeBase*>& read) {
  // Objects read at the top level with no holder belong to the caller. Decide
  // before deleting anything: deleting one may free objects it holds.
  std::vector<PkRefItem*> owned;
  std::unordered_set<TapeBase*> seen;
  for (TapeBase* t : read) {
    auto* r = dynamic_cast<PkRefItem*>(t);
    if (r && seen.insert(t).second && r->GetUseCount() == 0) owned.push_back(r);
  }
  for (PkRefItem* r : owned) delete r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The stream header is given, so that the fuzzer spends its time on the
  // records; the first byte chooses objects or a model.
  if (size < 1) return 0;
  std::vector<std::uint8_t> bytes = {'P', '7', 'K', 'S', 1, 0, 2, 0};
  bytes.insert(bytes.end(), data + 1, data + size);
  membuf buf;
  buf.fromMemory(bytes.data(), bytes.size());
  auto r = reader::CreateMemReader(buf, 1);
  if (!r) return 0;
  if (data[0] & 1) {
    PkModel model;
    try {
      ReadModelItems(*r, model);
    } catch (const PkStreamError&) {
    }
    return 0;
  }
  std::vector<TapeBase*> read;
  try {
    for (int i = 0; i < 16 && r->Remaining() > 0; ++i) {
      TapeBase* o = r->readObjectPointer();
      if (o) read.push_back(o);
    }
  } catch (const PkStreamError&) {
  }
  Drop(read);
  return 0;
}
