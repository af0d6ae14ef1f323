// Fuzz target: the document file reader. The header's length and checksum
// are set to match the bytes, so that the payload reader is what gets fuzzed.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/documents/DocumentsImpl.h"

using namespace zrapi::detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zrapi::Host host;
  std::vector<std::uint8_t> bytes(data, data + size);
  constexpr std::size_t header = 28;
  if (bytes.size() >= header) {
    std::uint64_t length = bytes.size() - header;
    std::uint32_t crc = Crc32(bytes.data() + header, length);
    std::memcpy(bytes.data() + 16, &length, 8);
    std::memcpy(bytes.data() + 24, &crc, 4);
  }
  try {
    zrapi::DocumentTypeEnum type = DocumentTypeOf(bytes, "fuzz");
    Ref<DocumentObject> doc = Make<DocumentObject>(host.State(), type, false);
    doc->ReadBytes(bytes);
    doc->WriteBytes();
    doc->Detach();
  } catch (const FormatError&) {
  }
  return 0;
}
