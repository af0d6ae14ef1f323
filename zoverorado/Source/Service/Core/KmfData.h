// TKmfData: the binary stream of all persistence (raw little-endian values
// without tags), over a file or over memory with a 256-byte header.
#pragma once

#include <cstdio>
#include <vector>

#include "Service/Core/DString.h"

class TMemory;

/// The binary stream. A stream starts in the memory form; MakeForWrite and
/// MakeForRead put it into the file form for one file until Close.
///
/// Reading beyond the data gives zeros: in the memory form it also sets
/// ErrorReadFromFileToBufer, in the file form EndOfFile becomes true. Stored
/// counts read back (strings, byte vectors, memory blocks, arrays) are checked
/// against the bytes left and against MaxStoredCount; a bad one sets the error
/// flag, after which every read of a memory-form stream gives zeros.
class TKmfData
{
public:
  static constexpr Integer HeadKmf = 25091805;  // 0x017EDEDD
  static constexpr UInteger SizeDataBufer = 16777216;
  static constexpr Integer StreamVersion = 98;
  static constexpr Integer SizeHeader = 256;
  /// The largest count or size a reader accepts from a stored stream.
  static constexpr Integer MaxStoredCount = 1 << 30;
  static constexpr TChar CharPS = 13;  ///< carriage return
  static constexpr TChar CharVK = 10;  ///< line feed

  union TFileHeader {
    struct {
      Integer Head;
      Integer Version;
      Integer Type;
    } None;
    Byte Reserved[256];
  };
  static_assert(sizeof(TFileHeader) == 256);

  TKmfData();
  ~TKmfData();
  TKmfData(const TKmfData&) = delete;
  TKmfData& operator=(const TKmfData&) = delete;

  // File form
  /// Creates or truncates the file (name in the code page); false when it does not open.
  Boolean MakeForWrite(const TString& Name, Boolean Binary = true);
  /// Opens the file for reading; a file that does not open is reported
  /// through Messager ("Ошибка открытия файла ...") and gives false.
  Boolean MakeForRead(const TString& Name, Boolean Binary = true);
  void Close();
  void Seek(Integer Pos);
  Boolean IOResult() const { return Result == 0; }
  /// Length of the open file in bytes (0 without a file).
  Integer Length();
  void WriteBuferToFile();
  void ReadFromFileToBufer();
  Boolean IsFile() const { return DataFile != nullptr; }

  // Memory form
  UInteger SizeData() const { return CountDataBufer + SizeHeader; }
  /// V becomes the 256 header bytes and the data.
  void to(std::vector<Byte>& V) const;
  void toMemory(Byte* A, UInteger SizeMemBuf) const;
  /// Takes a block made by `to`, or an older block without header.
  void from(const std::vector<Byte>& V);
  void fromMemory(const Byte* A, UInteger Count);
  /// M becomes a view (not owning) of the unread bytes of the buffer: for a
  /// written stream, every byte written. The view is valid until the stream
  /// is written to again or destroyed.
  void Attach(TMemory& M);
  /// The data bytes written so far (memory form).
  const Byte* Data() const { return Bufer.data(); }

  // Values
  void Write(Integer v) { Put(&v, 4); }
  void Write(UInteger v) { Put(&v, 4); }
  void Write(Real v) { Put(&v, 8); }
  void Write(Byte v) { Put(&v, 1); }
  void Write(TChar v) { Put(&v, 1); }
  void Write(char16_t v) { Put(&v, 2); }
  void Write(const TString& s) { s.toStream(*this); }
  void Write(const std::vector<Byte>& v);
  void Write(const Byte* V, UInteger Count) { BlockWrite(V, Count); }
  void BlockWrite(const Byte* V, UInteger count);

  void Read(Integer& v) { Get(&v, 4); }
  void Read(UInteger& v) { Get(&v, 4); }
  void Read(Real& v) { Get(&v, 8); }
  void Read(TChar& v) { Get(&v, 1); }
  void Read(char16_t& v) { Get(&v, 2); }
  void Read(TString& s) { s.fromStream(*this); }
  void Read(std::vector<Byte>& v);
  UInteger Read(Byte* V, UInteger Count) { return BlockRead(V, Count); }
  UInteger BlockRead(Byte* V, UInteger count);
  Integer ReadInteger();
  Real ReadReal();
  Boolean ReadBoolean();

  void SkipReal() { ReadReal(); }
  void SkipBoolean() { ReadBoolean(); }
  void SkipRealIf(Boolean b) { if (b) SkipReal(); }
  void SkipBooleanif(Boolean b) { if (b) SkipBoolean(); }

  /// Writes each pointed value in turn up to the first null pointer.
  template <typename T, typename... More>
  void AWrite(const T* first, const More*... more)
  {
    if (!first)
      return;
    Put(first, sizeof(T));
    if constexpr (sizeof...(more) > 0)
      AWrite(more...);
  }
  template <typename T, typename... More>
  void ARead(T* first, More*... more)
  {
    if (!first)
      return;
    Get(first, sizeof(T));
    if constexpr (sizeof...(more) > 0)
      ARead(more...);
  }

  // Version and end
  Integer Version() const { return FileHeader.None.Version; }
  void SetVersion(Integer v) { FileHeader.None.Version = v; }
  Boolean EndOfFile();
  /// Set when the stream was read beyond its data, a stored count was bad or a write failed.
  Boolean ErrorReadFromFileToBufer = false;
  /// Marks the stream damaged: the flag is set and nothing further is read
  /// (every value reads as zero, a file stream reports its end).
  void SetError()
  {
    ErrorReadFromFileToBufer = true;
    Overrun = true;
  }
  Boolean Error() const { return ErrorReadFromFileToBufer; }
  /// Bytes that can still be read: the buffered data left plus, in the file
  /// form, the rest of the file.
  std::int64_t BytesLeft();

  // Text output
  void WriteText(const TString& V);
  void WriteText(const TString& V, Integer L);
  void WriteTextLn(const TString& V);
  void WriteTextLn(const TString& V, Integer L);
  void WriteWide(const TWideChar* V);

  // Single-byte scanning (file form)
  TChar NextByte();
  TChar NextChar();
  void PutLastByteInBufer();
  void SkipTo(TChar Target);
  void SkipToVKPS();
  void Skip(TChar Target);
  void SkipAndVKPS(TChar Target);
  void StrTo(TChar Target, TString& Result);
  void StrToOrVKPS(TChar Target, TString& Result);

  // UTF-32 scanning (file form)
  void SkipTo(TWideChar Target);
  void StrTo(TWideChar Target, TString& Result);
  void StrToOrVKPS(TWideChar Target, TString& Result);
  /// Reads until the whole Target has been read in sequence (overlapping
  /// starts are found); false at the end of the data.
  Boolean FindStr(const TString& Target);

  TFileHeader FileHeader;
  UInteger CountDataBufer = 0;
  UInteger CurrentPos = 0;
  Integer Result = 0;

private:
  void Put(const void* p, UInteger n);
  void Get(void* p, UInteger n);
  /// Next byte or -1 at the end of the data (file form); memory form gives 0 past the end.
  int GetByte();
  /// True when a byte can be read without running past the data.
  bool HaveByte();
  bool ReadWide(TWideChar& c);
  std::int64_t FileRemaining();
  void ResetHeader();

  std::FILE* DataFile = nullptr;
  std::vector<Byte> Bufer;
  bool Overrun = false;  // memory form read past its data: every read gives zeros
};

TKmfData& operator<<(TKmfData& S, Integer v);
TKmfData& operator<<(TKmfData& S, Real v);
TKmfData& operator<<(TKmfData& S, Boolean v);
TKmfData& operator<<(TKmfData& S, TWideChar v);
TKmfData& operator<<(TKmfData& S, const TString& v);
TKmfData& operator<<(TKmfData& S, const std::vector<Byte>& v);
/// The wide characters up to the terminator, four bytes each, without count.
TKmfData& operator<<(TKmfData& S, const TWideChar* v);
TKmfData& operator>>(TKmfData& S, Integer& v);
TKmfData& operator>>(TKmfData& S, Real& v);
TKmfData& operator>>(TKmfData& S, Boolean& v);
TKmfData& operator>>(TKmfData& S, TWideChar& v);
TKmfData& operator>>(TKmfData& S, TString& v);
TKmfData& operator>>(TKmfData& S, std::vector<Byte>& v);

/// Enumerations go through the stream as 32-bit integers.
template <typename E>
  requires std::is_enum_v<E>
TKmfData& operator<<(TKmfData& S, const E* v)
{
  S.Write(static_cast<Integer>(*v));
  return S;
}
template <typename E>
  requires std::is_enum_v<E>
TKmfData& operator>>(TKmfData& S, E* v)
{
  *v = static_cast<E>(S.ReadInteger());
  return S;
}
