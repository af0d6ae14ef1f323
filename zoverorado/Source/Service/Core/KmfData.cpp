// TKmfData: values, blocks, file and memory forms.
#include "Service/Core/KmfData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Service/Core/Messager.h"
#include "Service/Core/OsPath.h"
#include "Service/Core/TMemory.h"

// Stores values as raw bytes in one buffer that serves two forms. With DataFile open, Bufer is a
// window on the file, flushed or refilled as it fills up or runs out; without a file it holds the
// whole content, and FileHeader is kept apart from it. Put appends at CountDataBufer and Get
// advances CurrentPos, and the typed reads and writes shown here rest on these two or on the block
// calls. Reading beyond the data yields zeros, and Overrun records this for the memory form.
TKmfData::TKmfData() { ResetHeader(); }

// Only closes the handle; bytes still waiting in Bufer reach the file through Close, so a writer
// must call that first.
TKmfData::~TKmfData()
{
  if (DataFile)
    std::fclose(DataFile);
}

void TKmfData::ResetHeader()
{
  std::memset(&FileHeader, 0, sizeof FileHeader);
  FileHeader.None.Head = HeadKmf;
  FileHeader.None.Version = StreamVersion;
}

// File form ---------------------------------------------------------------

namespace {
// The size of the open file f in bytes; the position is kept.
long FileSize(std::FILE* f)
{
  const long here = std::ftell(f);
  std::fseek(f, 0, SEEK_END);
  const long end = std::ftell(f);
  std::fseek(f, here, SEEK_SET);
  return end;
}
}  // namespace

Boolean TKmfData::MakeForWrite(const TString& Name, Boolean Binary)
{
  Close();
  CountDataBufer = CurrentPos = 0;
  Overrun = false;
  DataFile = std::fopen(ToOsPath(Name).c_str(), "wb");
  // DataFile stays null after a failure, and later writes would then collect in memory, so the
  // caller has to check the result.
  if (!DataFile)
    return false;
  if (!Binary) {
    TFileHeader h;
    std::memset(&h, 0, sizeof h);
    h.None.Head = HeadKmf;
    h.None.Version = StreamVersion;
    std::fwrite(&h, sizeof h, 1, DataFile);
  }
  return true;
}

Boolean TKmfData::MakeForRead(const TString& Name, Boolean Binary)
{
  Close();
  DataFile = std::fopen(ToOsPath(Name).c_str(), "rb");
  if (!DataFile) {
    // Saved at once, because building the message may change errno.
    const int err = errno;
    TString m("Ошибка открытия файла ");
    m.Add(Name);
    m.Add(' ');
    m.Add(TString(static_cast<Integer>(err)));
    m.Add(' ');
    m.Add(std::strerror(err));
    Messager.LiftBox(m, TMessager::toAlways);
    return false;
  }
  CountDataBufer = CurrentPos = 0;
  Overrun = false;
  ErrorReadFromFileToBufer = false;
  if (Binary) {
    ResetHeader();
    return true;
  }
  TFileHeader h;
  std::memset(&h, 0, sizeof h);
  // A file that is too short for the header or starts with another Head is closed again and
  // reported by false alone, without a message.
  if (std::fread(&h, 1, sizeof h, DataFile) == sizeof h && h.None.Head == HeadKmf) {
    FileHeader = h;
    return true;
  }
  std::fclose(DataFile);
  DataFile = nullptr;
  return false;
}

void TKmfData::Close()
{
  if (!DataFile)
    return;
  // Put leaves CurrentPos at 0, so pending output is written here; once bytes of the buffer have
  // been read the position is above 0 and the buffer is not written back.
  if (CurrentPos == 0)
    WriteBuferToFile();
  std::fclose(DataFile);
  DataFile = nullptr;
  CountDataBufer = CurrentPos = 0;
}

void TKmfData::Seek(Integer Pos)
{
  Result = DataFile ? std::fseek(DataFile, Pos, SEEK_SET) : -1;
  // Emptying the buffer makes the next Get read at the new file position instead of going on with
  // the old bytes.
  CountDataBufer = CurrentPos = 0;
}

Integer TKmfData::Length()
{
  if (!DataFile)
    return 0;
  return static_cast<Integer>(std::min<long>(FileSize(DataFile), INT32_MAX));
}

void TKmfData::WriteBuferToFile()
{
  if (DataFile && CountDataBufer > 0)
    std::fwrite(Bufer.data(), 1, CountDataBufer, DataFile);
  CountDataBufer = 0;
}

// Overwrites the buffer, so it may be called only when CurrentPos has reached CountDataBufer. With
// 40 MiB left in a file, successive calls load 16, 16 and 8 MiB, and the next leaves
// CountDataBufer at 0, which readers take as the end of the file.
void TKmfData::ReadFromFileToBufer()
{
  CurrentPos = 0;
  if (DataFile) {
    // The buffer holds at most 16 MiB of the file, and no more than the file has left.
    const size_t want = static_cast<size_t>(std::min<std::int64_t>(FileRemaining(), SizeDataBufer));
    if (Bufer.size() < want)
      Bufer.resize(want);
    CountDataBufer = want ? static_cast<UInteger>(std::fread(Bufer.data(), 1, want, DataFile)) : 0;
    return;
  }
  // Memory form: the data is exhausted; what follows reads as zeros.
  Overrun = true;
  ErrorReadFromFileToBufer = true;
  CountDataBufer = 0;
}

std::int64_t TKmfData::FileRemaining()
{
  if (!DataFile)
    return 0;
  const long here = std::ftell(DataFile);
  return std::max<long>(FileSize(DataFile) - here, 0);
}

std::int64_t TKmfData::BytesLeft()
{
  if (Overrun)
    return 0;
  // The file position already lies behind the buffered bytes, so adding both parts counts nothing
  // twice.
  std::int64_t left = CountDataBufer > CurrentPos ? CountDataBufer - CurrentPos : 0;
  return left + FileRemaining();
}

// Memory form -------------------------------------------------------------

void TKmfData::to(std::vector<Byte>& V) const
{
  V.resize(SizeData());
  std::memcpy(V.data(), &FileHeader, SizeHeader);
  if (CountDataBufer)
    std::memcpy(V.data() + SizeHeader, Bufer.data(), CountDataBufer);
}

void TKmfData::toMemory(Byte* A, UInteger SizeMemBuf) const
{
  if (!A)
    return;
  std::memcpy(A, &FileHeader, std::min<UInteger>(SizeMemBuf, SizeHeader));
  // The size test comes before the subtraction, which would otherwise wrap around in unsigned
  // arithmetic; a block that is too small receives a truncated copy.
  if (SizeMemBuf > static_cast<UInteger>(SizeHeader) && CountDataBufer)
    std::memcpy(A + SizeHeader, Bufer.data(), std::min<UInteger>(CountDataBufer, SizeMemBuf - SizeHeader));
}

void TKmfData::from(const std::vector<Byte>& V) { fromMemory(V.data(), static_cast<UInteger>(V.size())); }

void TKmfData::fromMemory(const Byte* A, UInteger Count)
{
  if (!A || Count == 0)
    return;
  // A block shorter than the header is taken as header bytes and zeros.
  TFileHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h, A, std::min<UInteger>(Count, SizeHeader));
  FileHeader = h;
  const Byte* data = A;
  UInteger size = Count;
  // Only a complete header with the right Head and a version above 3 is split off: a block of
  // SizeHeader + 10 bytes then leaves 10 bytes of data. Otherwise the whole block, its first bytes
  // included, becomes data; the version is then 0, or the stored one if Head matches and it is at
  // most 3.
  if (h.None.Head == HeadKmf && h.None.Version > 3 && Count >= static_cast<UInteger>(SizeHeader)) {
    data = A + SizeHeader;
    size = Count - SizeHeader;
  } else {
    if (h.None.Head != HeadKmf) {
      FileHeader.None.Head = HeadKmf;
      FileHeader.None.Version = 0;
    } else if (h.None.Version > 3) {
      FileHeader.None.Version = 0;  // a header cut short: no valid header
    }
    FileHeader.None.Type = 0;
  }
  Bufer.assign(data, data + size);
  CountDataBufer = size;
  Overrun = false;
}

void TKmfData::Attach(TMemory& M)
{
  // Hands over the unread rest without advancing CurrentPos; the cap is there because the length
  // is passed as a signed Integer.
  const UInteger n = std::min<UInteger>(CountDataBufer > CurrentPos ? CountDataBufer - CurrentPos : 0, INT32_MAX);
  M.Attach(n ? Bufer.data() + CurrentPos : nullptr, static_cast<Integer>(n));
}

// Values ------------------------------------------------------------------

void TKmfData::Put(const void* p, UInteger n)
{
  const auto* b = static_cast<const Byte*>(p);
  while (n > 0) {
    if (DataFile && CountDataBufer >= SizeDataBufer)
      WriteBuferToFile();
    // In file form a value may be split at the buffer's end: with 4 bytes of room, 10 bytes go in
    // as 4, then a flush, then 6. In memory form room stays n, so one pass stores the whole value,
    // or nothing if the limit is passed.
    UInteger room = n;
    if (DataFile)
      room = std::min<UInteger>(n, SizeDataBufer - CountDataBufer);
    else if (static_cast<std::uint64_t>(CountDataBufer) + n > UINT32_MAX - SizeHeader) {
      SetError();  // a memory stream never grows past what its 32-bit size can tell
      return;
    }
    if (Bufer.size() < static_cast<size_t>(CountDataBufer) + room) {
      // Doubling keeps many small writes from reallocating each time: with 4090 of 4096 bytes
      // used, 10 more bytes raise the size to 8192. The second max covers a value larger than the
      // doubled buffer.
      size_t cap = std::max<size_t>(Bufer.size() * 2, 4096);
      cap = std::max<size_t>(cap, static_cast<size_t>(CountDataBufer) + room);
      if (DataFile)
        cap = std::min<size_t>(cap, SizeDataBufer);
      Bufer.resize(cap);
    }
    std::memcpy(Bufer.data() + CountDataBufer, b, room);
    CountDataBufer += room;
    b += room;
    n -= room;
  }
}

// Fills p completely whatever is left, so callers get no sign of a short read: an Integer with 2
// bytes remaining takes those and two zero bytes. In memory form the refill sets Overrun, and the
// next pass writes the zeros.
void TKmfData::Get(void* p, UInteger n)
{
  auto* b = static_cast<Byte*>(p);
  while (n > 0) {
    if (Overrun) {
      std::memset(b, 0, n);
      return;
    }
    if (CurrentPos >= CountDataBufer) {
      ReadFromFileToBufer();
      if (DataFile && CountDataBufer == 0) {
        std::memset(b, 0, n);  // end of file
        return;
      }
      continue;
    }
    const UInteger k = std::min(n, CountDataBufer - CurrentPos);
    std::memcpy(b, Bufer.data() + CurrentPos, k);
    CurrentPos += k;
    b += k;
    n -= k;
  }
}

void TKmfData::BlockWrite(const Byte* V, UInteger count)
{
  if (V && count)
    Put(V, count);
}

// Unlike Get it returns how many bytes were really there; the rest of V is zeroed.
UInteger TKmfData::BlockRead(Byte* V, UInteger count)
{
  if (!V || count == 0)
    return 0;
  UInteger taken = 0;
  while (taken < count) {
    if (Overrun)
      break;
    if (CurrentPos >= CountDataBufer) {
      ReadFromFileToBufer();
      if (Overrun || (DataFile && CountDataBufer == 0))
        break;
      if (!DataFile && CountDataBufer == 0)
        break;
      continue;
    }
    const UInteger k = std::min(count - taken, CountDataBufer - CurrentPos);
    std::memcpy(V + taken, Bufer.data() + CurrentPos, k);
    CurrentPos += k;
    taken += k;
  }
  if (taken < count)
    std::memset(V + taken, 0, count - taken);
  return taken;
}

void TKmfData::Write(const std::vector<Byte>& v)
{
  Write(static_cast<Integer>(v.size()));
  BlockWrite(v.data(), static_cast<UInteger>(v.size()));
}

void TKmfData::Read(std::vector<Byte>& v)
{
  const Integer n = ReadInteger();
  // The count is checked against the bytes left before the resize, so a damaged count cannot cause
  // a huge allocation; v then comes back empty with the error set.
  if (n < 0 || n > MaxStoredCount || n > BytesLeft()) {
    SetError();
    v.clear();
    return;
  }
  v.resize(static_cast<size_t>(n));
  BlockRead(v.data(), static_cast<UInteger>(n));
}

Integer TKmfData::ReadInteger()
{
  Integer v = 0;
  Get(&v, 4);
  return v;
}

Real TKmfData::ReadReal()
{
  Real v = 0;
  Get(&v, 8);
  return v;
}

Boolean TKmfData::ReadBoolean()
{
  Byte b = 0;
  Get(&b, 1);
  return b != 0;
}

// May refill the buffer, but only when its bytes are used up, so nothing unread is lost. The
// memory form answers false even when exhausted, and asking there sets Overrun, so a loop over a
// memory stream needs another test, such as BytesLeft.
Boolean TKmfData::EndOfFile()
{
  if (Overrun)
    return DataFile != nullptr;
  if (CurrentPos < CountDataBufer)
    return false;
  ReadFromFileToBufer();
  if (DataFile)
    return CountDataBufer == 0;
  return false;
}

// Operators ---------------------------------------------------------------

TKmfData& operator<<(TKmfData& S, Integer v) { S.Write(v); return S; }
TKmfData& operator<<(TKmfData& S, Real v) { S.Write(v); return S; }
// Stored as one byte, 0 or 1, which is the size ReadBoolean takes; both sides must change
// together.
TKmfData& operator<<(TKmfData& S, Boolean v) { S.Write(static_cast<Byte>(v ? 1 : 0)); return S; }
TKmfData& operator<<(TKmfData& S, TWideChar v) { S.Write(static_cast<UInteger>(v)); return S; }
TKmfData& operator<<(TKmfData& S, const TString& v) { S.Write(v); return S; }
TKmfData& operator<<(TKmfData& S, const std::vector<Byte>& v) { S.Write(v); return S; }
TKmfData& operator<<(TKmfData& S, const TWideChar* v) { S.WriteWide(v); return S; }
TKmfData& operator>>(TKmfData& S, Integer& v) { S.Read(v); return S; }
TKmfData& operator>>(TKmfData& S, Real& v) { S.Read(v); return S; }
TKmfData& operator>>(TKmfData& S, Boolean& v) { v = S.ReadBoolean(); return S; }
// Reads back the UInteger that the matching operator<< stores for a character.
TKmfData& operator>>(TKmfData& S, TWideChar& v)
{
  UInteger u = 0;
  S.Read(u);
  v = u;
  return S;
}
TKmfData& operator>>(TKmfData& S, TString& v) { S.Read(v); return S; }
TKmfData& operator>>(TKmfData& S, std::vector<Byte>& v) { S.Read(v); return S; }
