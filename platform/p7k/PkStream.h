// The kernel object stream: kernel objects written into and read from a
// memory buffer or a file, and the model files built on it.
//
// Layout (version 1, little-endian, frozen): a header "P7KS", the format
// version (16 bits) and the writer's mode (16 bits); then the records in the
// order they were written. An object record is a tag byte (0 null, 1 object,
// 2 reference by its 32-bit number to an object met earlier in the stream:
// at the top level any earlier object, inside an object only one of the
// same top-level record), then for a new object its class number (16 bits), the byte count
// of its body (32 bits) and the body. Shapes inside a body are OpenCASCADE
// binary shapes with a length and a 64-bit check sum. A model file is an
// object stream holding "P7KM", the item count and (name, item) pairs.
//
// A damaged or truncated stream makes the reader throw `PkStreamError`; it
// never reads beyond the buffer and allocates no more than the buffer's size
// allows.
#pragma once

#include "platform/p7k/PkBase.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

class PkModel;
class PkSolid;

/// Error raised by the stream reader on damaged data.
class PkStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A growable memory buffer.
class membuf {
 public:
  membuf() = default;
  /// Bytes held.
  std::size_t getMemLen() const { return data_.size(); }
  /// Copies the bytes held to `dst` (room for `getMemLen` bytes).
  void toMemory(void* dst) const;
  std::vector<std::uint8_t> toMemory() const { return data_; }
  /// Replaces the contents by a copy of `len` bytes.
  void fromMemory(const void* src, std::size_t len);
  /// Ends writing; the contents stay.
  void closeBuff() {}
  const std::vector<std::uint8_t>& Data() const { return data_; }
  std::vector<std::uint8_t>& Data() { return data_; }

 private:
  std::vector<std::uint8_t> data_;
};

/// Writes kernel objects and values into a buffer. Every object is written
/// once; a second write of the same object writes a reference to it.
class writer {
 public:
  /// A writer appending to `buf` (the header first). `mode` is recorded.
  static std::unique_ptr<writer> CreateMemWriter(membuf& buf, int mode);
  ~writer();
  writer(const writer&) = delete;
  writer& operator=(const writer&) = delete;

  /// Writes an object (or null) with everything it holds. An object of a
  /// kind the stream does not know, or holding a shape the reader would
  /// refuse (one failing the shape checks), is written as null and the
  /// writer is no longer good.
  void writeObjectPointer(const TapeBase* obj);
  writer& operator<<(std::int32_t v);
  writer& operator<<(std::uint32_t v);
  writer& operator<<(std::int64_t v);
  writer& operator<<(double v);
  writer& operator<<(bool v);
  void writeBytes(const void* data, std::size_t len);
  /// From now on shapes are written as they stand, checked or not: for a
  /// worker process that hands a body the checks refuse to the process it
  /// was forked from, which uses it as it would a body built on a thread.
  void SkipShapeChecks() { unchecked_ = true; }
  /// False once an object could not be written (it was written as null).
  bool good() const { return good_; }
  /// Why the first object that could not be written was refused; empty when
  /// none was, or when its kind is unknown to the stream.
  const std::string& fault() const { return fault_; }

 private:
  friend class PkStreamWriterAccess;
  writer(membuf& buf, int mode);
  membuf& buf_;
  std::unordered_map<const TapeBase*, std::uint32_t> written_;
  std::uint32_t next_ = 0;       // number of the next new object
  std::uint32_t callStart_ = 0;  // first number of the current top-level write
  int depth_ = 0;
  bool good_ = true;
  bool unchecked_ = false;
  std::string fault_;
};

/// Reads what a writer wrote.
class reader {
 public:
  /// A reader over `buf`; null when the buffer does not start with a stream
  /// header of a version this reader knows.
  static std::unique_ptr<reader> CreateMemReader(membuf& buf, int mode);
  /// The same over a file buffer made by `createiobuf`.
  static std::unique_ptr<reader> CreateReader(membuf& buf, int mode) { return CreateMemReader(buf, mode); }
  ~reader();
  reader(const reader&) = delete;
  reader& operator=(const reader&) = delete;

  /// The next object: a new object owned by the caller (use count 0), an
  /// object met earlier in this stream, or null. Throws `PkStreamError` on
  /// damaged data (objects read before stay valid).
  TapeBase* readObjectPointer();
  reader& operator>>(std::int32_t& v);
  reader& operator>>(std::uint32_t& v);
  reader& operator>>(std::int64_t& v);
  reader& operator>>(double& v);
  reader& operator>>(bool& v);
  void readBytes(void* data, std::size_t len);
  /// Bytes left.
  std::size_t Remaining() const;
  int GetVersion() const { return version_; }
  int GetMode() const { return mode_; }
  /// The shapes read from now on come from a worker process forked from
  /// this one, through this process's own file, and are not checked again:
  /// with Checked (the worker's writer checked them) they are known as
  /// checked to later streams; without (written with SkipShapeChecks) they
  /// are checked when a stream writes them.
  void TrustShapes(bool Checked = true)
  {
    trusted_ = true;
    trustedChecked_ = Checked;
  }

 private:
  friend class PkStreamReaderAccess;
  reader(const std::vector<std::uint8_t>& data, std::size_t pos, int version, int mode);
  std::vector<std::uint8_t> data_;
  std::size_t pos_;
  std::vector<std::size_t> limits_;  // ends of the object bodies being read
  std::vector<TapeBase*> objects_;   // by number; null while being read
  std::vector<TapeBase*> created_;   // made by the current top-level read
  std::size_t callStart_ = 0;        // first number of the current top-level read
  int version_;
  int mode_;
  int depth_ = 0;
  bool broken_ = false;
  bool trusted_ = false;
  bool trustedChecked_ = false;
};

/// The full checks of a shape's topology and geometry the streams have run
/// in this process. A shape is checked when it is first written or read; one
/// written again, read back from the bytes a checked shape was stored as, or
/// moved rigidly as a whole (no scale, no mirror), keeps its verdict.
std::size_t PkStreamShapeChecks();

/// The checks of bodies cut from checked ones (PkCheckBody) that looked at
/// the new faces alone, with the solids and shells that bind all faces.
std::size_t PkCutShapeChecks();

/// The new faces of such checks that were looked at only round the holes
/// they gained, being a checked face with holes added.
std::size_t PkFacePartChecks();

/// The checks of bodies cut from checked ones that found the shell binding
/// all faces closed and turned outwards by its edges alone, without the
/// kernel library's checks of shells and solids.
std::size_t PkCutShellsSeenClosed();

/// For the layer's tests: how PkSpoiledCutForTests spoils a body.
enum class PkCutSpoil { FaceTurnedOver, FaceLeftOut, BoxApart };

/// For the layer's tests: a new body of the faces of `solid`'s shape in one
/// new shell, its first face turned over or left out, or with the faces of
/// a box far off added, kept as cut from that shape (PkCheckBody then
/// checks it where it differs from that shape). Null for a body whose shape
/// is not a solid.
PkSolid* PkSpoiledCutForTests(const PkSolid& solid, PkCutSpoil spoil);

/// Checks the shape of `solid` as a stream checks a shape it first writes,
/// where the body is made, and keeps the verdict of a sound shape with the
/// body: its later writes, while it is that shape (moved rigidly at most)
/// and stores as it did then, do not check it again, nor does a further
/// call. Answers whether the shape is sound (false for a body without one);
/// a fault is not reported here: the write that meets it says why.
bool PkCheckBody(const PkSolid& solid);

/// For the layer's tests: raises the tolerance of each edge and vertex of
/// `solid`'s shape that is below `tolerance` to it, in place, as an
/// operation on another body that shares them would, without the body
/// knowing; answers how many it raised.
std::size_t PkRaiseTolerancesInPlace(const PkSolid& solid, double tolerance);

/// The bytes of the sound shapes whose verdicts the checks keep, so that a
/// shape written or made again as it was is not checked again (the newest
/// kept, 256 MB at most, for the process's life).
std::size_t PkCheckedBytesHeld();

/// Runs `work` on the calling thread while a thread of its own checks the
/// shape of `solid` as a stream checks a shape it first writes, keeping the
/// verdict of a sound shape: the later write of the same shape does not
/// check it again. A fault is not reported here; that write finds it. Meant
/// for work that follows a body's making, so that its check need not wait
/// for the body's first write.
void PkCheckWhile(const PkSolid& solid, const std::function<void()>& work);

/// The whole contents of a file as a buffer; null when it cannot be read.
std::unique_ptr<membuf> createiobuf(const PkWideChar* fileName);
/// Writes a buffer to a file (replacing it); false on failure.
bool writeiobuftodisk(const membuf& buf, const PkWideChar* fileName);

/// Writes the items of a model with their names.
void WriteModelItems(writer& out, const PkModel& model);
/// Reads model items into `model`; false (and nothing added) for a stream that
/// holds no model. Throws `PkStreamError` on damaged data.
bool ReadModelItems(reader& in, PkModel& model);

/// Converts a wide file name to the bytes the file system takes (UTF-8;
/// U+DC80 ... U+DCFF stand for the bytes 80 ... FF of a name that is not
/// UTF-8).
std::string PkPathBytes(const PkWideChar* fileName);
