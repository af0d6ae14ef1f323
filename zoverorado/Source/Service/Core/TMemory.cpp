// TMemory and TPseudoString: byte blocks, their stream form, file transfer,
// text dump and zero-free text form.
#include "Service/Core/TMemory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <stdexcept>

#include "Service/Core/KmfData.h"
#include "Service/Core/OsPath.h"
#include "Service/Core/TDebug.h"

// TMemory ------------------------------------------------------------------

TMemory::TMemory(Byte* p, Integer n) : Size(n), Pointer(p), Attached(true) {}

// The default constructor runs first and leaves Pointer null, so the Free inside the assignment
// has nothing to delete.
TMemory::TMemory(const TMemory& M) : TMemory() { *this = M; }

TMemory& TMemory::operator=(const TMemory& M)
{
  // Without this check Free would delete the very bytes about to be copied.
  if (this == &M)
    return *this;
  Free();
  Size = M.Size;
  Attached = false;
  if (Size > 0 && M.Pointer) {
    Pointer = new Byte[static_cast<size_t>(Size)];
    std::memcpy(Pointer, M.Pointer, static_cast<size_t>(Size));
  } else {
    Size = 0;
  }
  return *this;
}

TMemory::~TMemory() { Free(); }

void TMemory::New()
{
  if (!Attached)
    delete[] Pointer;
  Pointer = nullptr;
  Attached = false;
  if (Size > 0)
    Pointer = new Byte[static_cast<size_t>(Size)]();
}

void TMemory::New(Integer iSize)
{
  Free();
  Size = iSize;
  New();
}

// Attached stays as it was, so whoever allocates next must clear it, as New does. The null Pointer
// makes a second Free harmless.
void TMemory::Free()
{
  if (!Attached)
    delete[] Pointer;
  Pointer = nullptr;
}

// p must not lie in bytes this block owns, because they are freed before p is taken.
void TMemory::Attach(Byte* p, Integer n)
{
  Free();
  Pointer = p;
  Size = n;
  Attached = true;
}

void TMemory::Detach()
{
  Pointer = nullptr;
  Size = 0;
  Attached = false;
}

bool TMemory::operator==(const TMemory& M) const
{
  if (Size <= 0 && M.Size <= 0)
    return true;
  if (Size != M.Size)
    return false;
  // Blocks of equal positive size can still lack bytes, because Free keeps Size; memcmp must not
  // be given a null pointer.
  if (!Pointer || !M.Pointer)
    return Pointer == M.Pointer;
  return std::memcmp(Pointer, M.Pointer, static_cast<size_t>(Size)) == 0;
}

TMemory& TMemory::operator=(const VUI8& V)
{
  if (V.empty())
    return *this;
  const auto n = static_cast<Integer>(V.size());
  if (n != Size || !Pointer)
    New(n);
  std::memcpy(Pointer, V.data(), V.size());
  return *this;
}

void TMemory::to(VUI8& V) const
{
  if (Size > 0 && Pointer)
    V.assign(Pointer, Pointer + Size);
  else
    V.clear();
}

void TMemory::toStream(TKmfData& stream) const
{
  // A block without bytes (freed, or never allocated) is stored as an empty
  // one: a size with no bytes after it would take the next field as its bytes.
  const Integer n = Size > 0 && Pointer ? Size : 0;
  stream.Write(n);
  if (n > 0)
    stream.BlockWrite(Pointer, static_cast<UInteger>(n));
}

void TMemory::fromStream(TKmfData& stream)
{
  const Integer n = stream.ReadInteger();
  // Free must come before Attached is cleared, or a view would delete bytes it does not own.
  Free();
  Attached = false;
  Size = 0;
  // The size is checked before allocating, so a damaged one can neither ask for a huge area nor
  // read past the stream's end.
  if (n < 0 || n > TKmfData::MaxStoredCount || n > stream.BytesLeft()) {
    stream.SetError();
    return;
  }
  New(n);
  if (n > 0)
    stream.BlockRead(Pointer, static_cast<UInteger>(n));
}

TKmfData& operator<<(TKmfData& S, const TMemory& M)
{
  M.toStream(S);
  return S;
}

TKmfData& operator>>(TKmfData& S, TMemory& M)
{
  M.fromStream(S);
  return S;
}

namespace {

/// Writes all n bytes to fd; false on any failure. The library's own loop:
/// the platform's whole write is not among the host's and kernel's names the
/// library is written for.
bool WriteAll(int fd, const Byte* p, size_t n)
{
  while (n > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    const ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

/// A new file beside target, opened for writing under a name of its own; -1
/// when none can be made.
int OpenTempBeside(const std::string& target, std::string& tempName)
{
  static std::atomic<unsigned> counter{0};
  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The process id and the shared counter keep names apart between processes and threads: for
    // target d/a.bin, process 42 may try d/.a.bin.42.0.tmp. Staying in the target's folder lets
    // the final rename replace the target within one file system.
    tempName = dir + "." + leaf + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) + ".tmp";
    // O_EXCL refuses a name already taken, so no existing file is overwritten; only that failure
    // leads to another attempt.
    const int fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

}  // namespace

Boolean TMemory::toFile(const TString& PathName) const
{
  const std::string target = ToOsPath(PathName);
  std::string temp;
  const int fd = OpenTempBeside(target, temp);
  if (fd < 0)
    return false;
  // A file that already exists keeps its permissions.
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::fchmod(fd, st.st_mode & 07777);
  bool ok = Size <= 0 || !Pointer || WriteAll(fd, Pointer, static_cast<size_t>(Size));
  // The call stands before ok here and in the next line, so that syncing and closing happen even
  // after a failed write. Syncing before the rename keeps the target's name from pointing at bytes
  // not yet on disk.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok && std::rename(temp.c_str(), target.c_str()) == 0)
    return true;
  ::unlink(temp.c_str());
  return false;
}

Boolean TMemory::fromFile(const TString& PathName)
{
  const std::string name = ToOsPath(PathName);
  struct stat st;
  if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > TKmfData::MaxStoredCount)
    return false;
  TKmfData k;
  if (!k.MakeForRead(PathName, true))
    return false;
  const Integer length = k.Length();
  VUI8 bytes(static_cast<size_t>(std::max(length, 0)));
  const UInteger got = k.BlockRead(bytes.data(), static_cast<UInteger>(bytes.size()));
  k.Close();
  bytes.resize(got);
  // The block is touched only from here on, after the file has been read, so the earlier failures
  // leave it unchanged.
  New(static_cast<Integer>(got));
  if (got)
    std::memcpy(Pointer, bytes.data(), got);
  return true;
}

Boolean TMemory::toTextFile(const TString& PathName) const
{
  if (Size <= 0 || !Pointer)
    return false;
  TKmfData k;
  if (!k.MakeForWrite(PathName, true))
    return false;
  TString line("// Bytes ");
  line.Add(TString(Size));
  k.WriteTextLn(line);
  k.WriteTextLn(TString(" = {"));
  char item[8];
  for (Integer i = 0; i < Size; ++i) {
    // Each item is six characters whatever the value, since a byte needs at most three digits: 7
    // becomes two spaces, 007 and a comma.
    std::snprintf(item, sizeof item, "  %03u,", static_cast<unsigned>(Pointer[i]));
    k.BlockWrite(reinterpret_cast<const Byte*>(item), 6);
    if ((i + 1) % 16 == 0) {
      k.Write(TKmfData::CharPS);
      k.Write(TKmfData::CharVK);
    }
  }
  k.WriteTextLn(TString("   }; "));
  k.Close();
  return true;
}

// TPseudoString ------------------------------------------------------------

void TPseudoString::Get(const TMemory& Memory)
{
  const Byte* src = Memory.Size > 0 ? Memory.Pointer : nullptr;
  const size_t n = src ? static_cast<size_t>(Memory.Size) : 0;
  // Measure the runs first, so that the area is made once at its final length.
  std::vector<TBlock> blocks;
  size_t length = 3;
  for (size_t i = 0; i < n;) {
    const bool zero = src[i] == 0;
    Byte count = 0;
    // A run stops at 255, the most one count byte holds, so 300 zeros become blocks of 255 and 45.
    // Counts are at least 1, which keeps zero bytes out of the text before its end.
    while (i < n && (src[i] == 0) == zero && count < 255) {
      ++count;
      ++i;
    }
    blocks.push_back({zero ? tZero : tData, count});
    length += 2 + (zero ? 0 : count);
  }
  if (length > static_cast<size_t>(INT32_MAX))
    throw std::length_error("TPseudoString: block too long");
  // An attached area is never reused, since it belongs to someone else.
  if (static_cast<size_t>(Size) != length || !Pointer || Attached)
    New(static_cast<Integer>(length));
  // Bytes 05 00 00 07 give FF FF 02 01 05 01 02 02 01 07 00, which is 3 + 3 + 2 + 3 = 11 bytes.
  Byte* out = Pointer;
  *out++ = tStart;
  *out++ = tStart;
  size_t from = 0;
  for (const TBlock& b : blocks) {
    *out++ = b.Type;
    *out++ = b.Count;
    if (b.Type == tData) {
      std::memcpy(out, src + from, b.Count);
      out += b.Count;
    }
    from += b.Count;
  }
  *out = tEnd;
}

void TPseudoString::Set(TMemory& Memory) const
{
  if (Size < 2 || !Pointer || Pointer[0] != tStart || Pointer[1] != tStart)
    return;
  // First walk: the decoded length. A block runs no further than this block's bytes.
  const size_t end = static_cast<size_t>(Size);
  size_t decoded = 0;
  // Ends up just past the last whole block, which lets the second walk go without bounds checks.
  size_t stop = 2;
  const TDebug& debug = TDebug::Instance();
  const bool trace = debug.Active();
  for (size_t i = 2; i + 1 < end;) {
    const Byte type = Pointer[i];
    const Byte count = Pointer[i + 1];
    if (type == tZero) {
      i += 2;
    } else if (type == tData && i + 2 + count <= end) {
      i += 2 + count;
    } else {
      break;
    }
    decoded += count;
    stop = i;
    if (trace) {
      TString line(static_cast<Integer>(i));
      line.Add(' ');
      line.Add(TString(static_cast<Integer>(decoded)));
      line.Add(' ');
      line.Add(TString(static_cast<Integer>(count)));
      debug.Output(line);
    }
  }
  // Two bytes can stand for 255 zeros, so a short text may decode to far more than its own length.
  if (decoded > static_cast<size_t>(TKmfData::MaxStoredCount))
    return;
  if (static_cast<size_t>(Memory.Size) != decoded || (decoded && !Memory.Pointer))
    Memory.New(static_cast<Integer>(decoded));
  Byte* out = Memory.Pointer;
  for (size_t i = 2; i < stop;) {
    const Byte type = Pointer[i];
    const Byte count = Pointer[i + 1];
    // out may be null when nothing was decoded, so blocks with count 0 must not reach memset or
    // memcpy.
    if (count > 0 && type == tZero)
      std::memset(out, 0, count);
    else if (count > 0)
      std::memcpy(out, Pointer + i + 2, count);
    if (type == tData)
      i += count;
    i += 2;
    out += count;
  }
}

const char* TPseudoString::GetPChar() const
{
  return Pointer && Size > 0 ? reinterpret_cast<const char*>(Pointer) : "";
}

void TPseudoString::Attach(const char* s)
{
  if (!s) {
    TMemory::Attach(nullptr, 0);
    return;
  }
  // The cast drops const, so nothing may write through this view.
  TMemory::Attach(reinterpret_cast<Byte*>(const_cast<char*>(s)), static_cast<Integer>(std::strlen(s) + 1));
}
