// TMemory: a byte block that owns its bytes or views somebody else's, with its
// stream form and whole-file transfer; TPseudoString: the zero-free text form
// of a byte block.
#pragma once

#include <vector>

#include "Service/Core/DString.h"

class TKmfData;

/// A byte block. It owns its bytes after New, operator= with another length,
/// fromStream, fromFile or TPseudoString::Get; it is a view (Attached) after
/// construction with a pointer, Attach or TKmfData::Attach. A view's bytes
/// must outlive it and are never freed by it.
class TMemory
{
public:
  using VUI8 = std::vector<Byte>;

  /// No bytes, a view of nothing.
  TMemory() = default;
  /// A view of n bytes at p.
  TMemory(Byte* p, Integer n);
  /// A copy owns a copy of the bytes.
  TMemory(const TMemory& M);
  TMemory& operator=(const TMemory& M);
  virtual ~TMemory();

  /// Allocates Size bytes (none when Size is 0 or less), owned; the bytes are zero.
  void New();
  /// Frees owned bytes, sets Size to iSize and allocates.
  void New(Integer iSize);
  /// Frees owned bytes; Pointer becomes null. Size is kept.
  void Free();
  /// The block becomes a view of n bytes at p (owned bytes are freed first).
  void Attach(Byte* p, Integer n);
  /// Forgets the bytes without freeing them: Size 0, no Pointer, not attached.
  void Detach();

  /// Equal sizes and equal bytes; two blocks of size 0 or less are equal.
  bool operator==(const TMemory& M) const;
  bool operator!=(const TMemory& M) const { return !(*this == M); }
  /// Copies V's bytes in; an empty V changes nothing. With the same size the
  /// bytes go into the existing area (also of a view); otherwise a new owned
  /// area of V's length is made.
  TMemory& operator=(const VUI8& V);
  /// V becomes a copy of the bytes.
  void to(VUI8& V) const;

  /// A signed 32-bit Size, then the bytes; a block without bytes is stored
  /// with size 0.
  void toStream(TKmfData& stream) const;
  /// Reads the stream form into bytes of its own. A negative size, or one
  /// beyond the bytes left in the stream, sets the stream's error flag and
  /// leaves the block empty.
  void fromStream(TKmfData& stream);

  /// Writes the bytes as the whole content of the file (no header). The bytes
  /// go to a new file in the same folder that then replaces the old one, so a
  /// failed write leaves any old file as it was. False when nothing was written.
  Boolean toFile(const TString& PathName) const;
  /// Takes the whole content of the file as owned bytes; false (and the block
  /// unchanged) when the file does not exist, cannot be read or is too large.
  Boolean fromFile(const TString& PathName);
  /// Writes the bytes as a C array text ("// Bytes N", " = {", "  001," ...,
  /// "   }; "), lines ending in CR LF. A block without bytes writes no file.
  Boolean toTextFile(const TString& PathName) const;

  Integer Size = 0;
  Byte* Pointer = nullptr;
  /// True when the block does not own Pointer.
  Boolean Attached = true;
};

TKmfData& operator<<(TKmfData& S, const TMemory& M);
TKmfData& operator>>(TKmfData& S, TMemory& M);

/// A byte block kept as a zero-terminated text: FF FF, then blocks 01 n (n zero
/// bytes) and 02 n + n non-zero bytes (n from 1 to 255), then 00. Kernel string
/// attributes hold streams in this form.
class TPseudoString : public TMemory
{
public:
  enum TTypeBlock : Byte { tEnd = 0, tZero = 1, tData = 2, tStart = 255 };
  struct TBlock {
    TTypeBlock Type;
    Byte Count;
  };

  TPseudoString() = default;

  /// This block becomes the text form of Memory's bytes (owned).
  void Get(const TMemory& Memory);
  /// Decodes this block's text form into Memory. A block that does not begin
  /// with FF FF leaves Memory unchanged; an unknown block type, or a block cut
  /// short by the end of the text, ends the decoding.
  void Set(TMemory& Memory) const;
  /// The text form as a zero-terminated text ("" when there is none).
  const char* GetPChar() const;
  using TMemory::Attach;
  /// This block becomes a view of the zero-terminated text s (its zero included).
  void Attach(const char* s);
};
