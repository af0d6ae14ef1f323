// Private to the headless host: the binary writer and the bounded reader of
// its document files, and their checksum.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zrapi::detail {

/// A damaged or unreadable document file. The text names what is wrong and
/// where.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// CRC-32 (IEEE 802.3, reflected, as zlib computes it).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

/// Little-endian writer.
class Writer {
 public:
  void U8(std::uint8_t v) { buf_.push_back(v); }
  void U32(std::uint32_t v) { Raw(&v, 4); }
  void I32(std::int32_t v) { Raw(&v, 4); }
  void U64(std::uint64_t v) { Raw(&v, 8); }
  void F64(double v) { Raw(&v, 8); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  /// A text: its UTF-8 length, then the bytes.
  void Text(const std::wstring& w);
  void Bytes(const std::vector<std::uint8_t>& b) {
    U64(b.size());
    buf_.insert(buf_.end(), b.begin(), b.end());
  }
  /// Opens a block with a tag; `End` writes its length.
  std::size_t Begin(std::uint32_t tag) {
    U32(tag);
    std::size_t at = buf_.size();
    U64(0);
    return at;
  }
  void End(std::size_t at) {
    std::uint64_t len = buf_.size() - at - 8;
    std::memcpy(buf_.data() + at, &len, 8);
  }
  std::vector<std::uint8_t>& Data() { return buf_; }

 private:
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
  }
  std::vector<std::uint8_t> buf_;
};

/// Reader over a bounded byte range: every read checks what is left and
/// throws `FormatError` past the end, so a damaged file is never read
/// beyond its bytes and never makes the reader allocate more than the file
/// holds.
/// The largest coordinate a drawing holds, mm: a hundred times the largest
/// sheet's extent and far below where the plane's geometry loses its sense.
constexpr double kMaxCoordinate = 1e7;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size, std::string what)
      : p_(data), n_(size), what_(std::move(what)) {}
  std::uint8_t U8() { return Get<std::uint8_t>(); }
  std::uint32_t U32() { return Get<std::uint32_t>(); }
  std::int32_t I32() { return Get<std::int32_t>(); }
  std::uint64_t U64() { return Get<std::uint64_t>(); }
  double F64() { return Get<double>(); }
  /// A coordinate, size or angle of a drawing: finite and within
  /// ±`kMaxCoordinate`; a larger one is a damaged file, not a drawing.
  double Coordinate(const char* what);
  bool Bool();
  std::wstring Text();
  std::vector<std::uint8_t> Bytes();
  /// A count of items each at least `minSize` bytes long; fails when the
  /// rest cannot hold that many.
  std::uint32_t Count(std::size_t minSize, const char* of);
  /// A sub-reader over the next `size` bytes.
  Reader Sub(std::uint64_t size, const std::string& what);
  std::size_t Left() const { return n_ - at_; }
  /// Where the reader stands in the whole file (a sub-reader counts from
  /// the file's start too).
  std::size_t Offset() const { return base_ + at_; }
  /// What is read, as failures name it (the file's path).
  const std::string& What() const { return what_; }
  [[noreturn]] void Fail(const std::string& why) const;

 private:
  template <class T>
  T Get() {
    Need(sizeof(T));
    T v;
    std::memcpy(&v, p_ + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }
  void Need(std::uint64_t n) const {
    if (n > n_ - at_) Fail("ends early (" + std::to_string(n) + " bytes wanted, " + std::to_string(n_ - at_) + " left)");
  }
  const std::uint8_t* p_;
  std::size_t n_, at_ = 0, base_ = 0;
  std::string what_;
};

constexpr std::uint32_t Tag(const char (&t)[5]) {
  return std::uint32_t(std::uint8_t(t[0])) | std::uint32_t(std::uint8_t(t[1])) << 8 |
         std::uint32_t(std::uint8_t(t[2])) << 16 | std::uint32_t(std::uint8_t(t[3])) << 24;
}

}  // namespace zrapi::detail
