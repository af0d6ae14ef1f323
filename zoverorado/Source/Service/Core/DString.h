// TString: the one string type of the system. Text is held one byte per
// character in the Windows-1251 code page, always followed by a zero byte.
#pragma once

#include <string>

#include "Service/Core/Types.h"

class TKmfData;

/// The string type of the system (alias `Str`).
///
/// Search results count from 1 (0 = not found); index arguments count from 0.
/// Constructing from a character array converts from UTF-8; assigning a
/// character array copies its bytes unchanged.
class TString
{
public:
  static constexpr Integer CountLatineSymbol = 128;
  static constexpr Integer CountRusUnicode = 128;
  /// Code points of the bytes 0x80..0xFF (Windows-1251, 0x98 mapped to U+0098).
  static const TWideChar RusUnicode[CountRusUnicode];
  /// The characters kept when a text is read as a number.
  static const TChar DigitsChar[15];

  TString();
  TString(const TString& s);
  TString(TString&& s) noexcept;
  /// From a UTF-8 text (every literal of the program becomes a TString this way).
  TString(const char* utf8);
  TString(const char8_t* utf8);
  /// From a zero-terminated UTF-32 text.
  TString(const TWideChar* s);
  TString(const std::u32string& s);
  /// Decimal text of D ("%d").
  explicit TString(Integer D);
  /// D zero-padded after the sign to at least CountDigits characters ("%0*d").
  TString(Integer D, Integer CountDigits);
  TString(UInteger D, Integer CountDigits);
  /// D with `decimals` decimals right-aligned in `width` characters ("%*.*f");
  /// with Dot false the decimal mark is a comma. Independent of the process locale.
  TString(Real D, Integer decimals, Boolean Dot = true, Integer width = 7);
  /// "true" or "false".
  explicit TString(Boolean b);
  ~TString();

  TString& operator=(const TString& s);
  TString& operator=(TString&& s) noexcept;
  /// Copies the bytes as they are (no UTF-8 conversion).
  TString& operator=(const char* s);
  TString& operator=(TChar c);
  /// Converts from UTF-32 and keeps the text up to the first character outside the code page.
  TString& operator=(const std::u32string& s);

  void Set(const TString& s);
  /// The bytes of s as they are; a null s leaves the string unchanged.
  void Set(const char* s);
  /// Exactly count bytes, zero bytes included; a count of 0 changes nothing.
  void Set(const Byte* B, UInteger count);
  /// From UTF-32: every character becomes its code-page byte, 0 where the code page lacks it.
  void Set(const TWideChar* s);
  /// From UTF-8; a null or empty text leaves the string unchanged. Characters
  /// the code page lacks become '?'.
  void SetUtf8(const char* s);
  void Clear();
  /// Cuts the text at NL, or grows it to NL characters (the new ones are left to the caller).
  void SetLength(Integer NL);
  /// Len becomes the position of the first zero byte.
  void EvaluateLength();
  /// Makes room for newLen characters and the terminator (see the growth rule).
  void SetSize(Integer newLen);

  // Editing
  void Add(const TString& s);
  void Add(const char* s);
  void Add(TChar c);
  TString& operator+=(const TString& s) { Add(s); return *this; }
  TString& operator+=(const char* s) { Add(s); return *this; }
  TString& operator+=(TChar c) { Add(c); return *this; }
  void Insert(Integer pos, const char* s);
  void Insert(Integer pos, TChar ch);
  void Remove(Integer Position, Integer Count);
  TString SubStr(Integer fromIndex, Integer count) const;
  void Swap(TString& s);
  void RePlace(TChar Source, TChar Dest);
  void RePlaceSet(const char* Set, Integer SetCount, Boolean Include, TChar Dest);
  void DeleteBlankFromEnd();
  /// A new[] copy of the text and a terminating zero; the caller deletes it.
  TChar* Duplicate() const;

  // Access
  const TChar* PChar() const { return Bufer; }
  TChar* toPChar() { return Bufer; }
  Integer Length() const { return Len; }
  Boolean Empty() const { return Len == 0; }
  TChar& operator[](Integer i) { return Bufer[i]; }
  const TChar& operator[](Integer i) const { return Bufer[i]; }
  Integer GetSizeBufer() const { return SizeBufer; }
  /// The UTF-8 bytes last given to SetUtf8 (empty after growth).
  const char* Utf8Source() const { return BufUtf8; }

  // Search (1-based results, 0 when nothing is found)
  Integer Find(TChar c) const;
  Integer Find(TChar c, Integer FindFromPosition) const;
  Integer RFind(TChar c) const;
  Integer RFind(TChar c, Integer FindFromPosition) const;
  Integer Find(const TString& S2) const;
  Integer RFind(const TString& S2) const;
  Integer RFind(const TString& S1, const TString& S2) const;
  Integer Common(const TString& s, Integer FromPosition) const;

  // Comparison (bytes as unsigned values)
  bool operator==(const TString& s) const;
  bool operator!=(const TString& s) const { return !(*this == s); }
  bool operator<(const TString& s) const;

  // Code page
  static TWideChar CharToUniCode(TChar Ch);
  static char16_t CharToUniCode16(TChar Ch);
  /// The code-page byte of WC, 0 when the code page lacks it.
  static TChar UniCodeToChar(TWideChar WC);
  static TChar UniCode16ToChar(char16_t WC);
  /// The string's own UTF-32 copy, valid until the next growth or call.
  const TWideChar* toWideChar() const;
  /// Writes the UTF-32 text into Dest (at least Length() + 1 characters).
  void toWideChar(TWideChar* Dest) const;
  std::u32string toU32() const;
  static Integer Length(const TWideChar* P);
  /// Decodes zero-terminated UTF-8 into code-page bytes; returns the character
  /// count and writes the bytes and a terminator into output when given.
  static Integer fromUTF8(const char* input, TChar* output);
  /// Encodes zero-terminated code-page text as UTF-8; returns the bytes written.
  static Integer toUTF8(const TChar* Input, char* Output);
  /// The text as UTF-8.
  std::string toUtf8() const;

  // Numbers
  /// Reads a real: every character but blanks, signs, digits, '.' and ',' counts as a blank.
  Real toReal() const;
  Integer toInteger() const;
  Boolean IsNumeric() const;

  // Angles (degrees)
  /// Replaces the text by the degree-minute-second text of Angle ("@1~" as degree mark for the host).
  void DegreesAngle(Real Angle, Boolean forZelmar = false);
  /// Reads a degree-minute-second text; true when it held a degree, minute or second mark.
  Boolean toDegreesAngle(Real& Angle) const;

  // Stream form: a signed 32-bit length, then the bytes and the terminating zero.
  void toStream(TKmfData& S) const;
  /// Reads the stream form; a negative length, or one beyond the data left,
  /// sets the stream's error flag and leaves the text empty.
  void fromStream(TKmfData& S);

private:
  void Allocate(Integer size);
  void Append(const char* s, Integer n);
  static Integer CStrLen(const char* s, Integer limit);

  char* BufUtf8 = nullptr;
  TChar* Bufer = nullptr;
  Integer Len = 0;
  Integer SizeBufer = 0;
  Integer SizeBufUtf8 = 0;
  mutable TWideChar* WideStr = nullptr;
  mutable Integer SizeWideBufer = 0;
};

using Str = TString;

TString operator+(const TString& A, const TString& B);

/// A shared empty string.
const TString& GetEmptyStr();
#define EmptyStr (GetEmptyStr())
