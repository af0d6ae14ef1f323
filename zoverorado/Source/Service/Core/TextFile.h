// Tokenising readers of text files: TWideTextFile over 16-bit characters
// (the base of the text base) and TCTextFile over single-byte characters.
// Both deliver the text with comments and control characters filtered out.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/KmfData.h"

namespace TextFileDetail {

/// The filter ring and the token operations shared by both readers. Owner
/// supplies ReadUnit (the next character of the file, 0 at its end) and
/// SourceEnd (nothing more to read).
///
/// Filtering: "//" starts a comment that runs to its line end and becomes one
/// blank; a run of characters with codes 1 to 26 (tab, CR, LF ...) becomes one
/// blank. A character 0 ends the text as the end of the file does; every
/// operation stops there.
template <typename Owner, typename C, typename R, Integer Size>
class TScanner
{
public:
  static constexpr Integer SizeBufer = Size;
  static constexpr C NameChar = '#';
  static constexpr C BlankChar = ' ';
  static constexpr C StrChar = '"';
  static constexpr C Comma = ',';
  static constexpr C DotComma = ';';
  /// Longest text GetStr returns: a string without its closing quote ends there.
  static constexpr Integer MaxStrLength = 1024;

  /// Discards the filtered characters not yet read.
  void SetEmptyBufer() { PosBufer = CountBufer; }
  Boolean EmptyBufer() const { return PosBufer == CountBufer; }
  /// Appends the next filtered characters of the file to the ring.
  void ReadInBufer();
  /// The ring is empty and the file has nothing more.
  Boolean EndOfText() { return EmptyBufer() && Self().SourceEnd(); }

  /// Consumes characters while they equal c.
  void Skip(C c);
  /// Consumes characters up to and including the first c (or a 0, or the end).
  void SkipTo(C c);
  /// Consumes characters up to and including the first c, a 0 or the end,
  /// and returns those before it in the code page.
  TString StrTo(C c) { return StrTo(c, -1); }
  /// As StrTo, but stops after MaxLength characters (-1: no limit).
  TString StrTo(C c, Integer MaxLength);
  /// Blank, comma or semicolon.
  static Boolean IsDelimiter(C c) { return c == BlankChar || c == Comma || c == DotComma; }
  void SkipDelimiter();
  /// Consumes delimiters and occurrences of Extra.
  void SkipDelimiter(C Extra);
  /// Skips delimiters, then consumes up to and including the next delimiter
  /// (or 0, or the end) and returns the characters before it.
  TString SkipDelimiterStrToDelimiter();
  /// A quoted string: skips delimiters, takes one character as the opening
  /// quote, and returns the text up to the closing quote (consumed). Without
  /// a closing quote the text ends after MaxStrLength characters.
  TString GetStr();
  /// An integer token: skips blanks, reads up to the next blank (consumed)
  /// and reads the token as TString::toInteger does ("12,13" gives 12).
  Integer GetInt();
  /// A real token: as GetInt, read as TString::toReal does ("1,5" gives 1.5).
  Real GetReal();

  R Bufer[Size];         ///< ring of filtered characters
  Integer CountBufer = 0;  ///< write position
  Integer PosBufer = 0;    ///< read position

protected:
  C NextCh();
  C GetCh();
  void PutInBufer(C c);

private:
  Owner& Self() { return static_cast<Owner&>(*this); }
  static TChar ToChar(C c);
  static bool IsControl(C c);
};

}  // namespace TextFileDetail

/// The reader of a file of 16-bit little-endian characters (one unit is one
/// character; surrogates are not paired).
class TWideTextFile : public TextFileDetail::TScanner<TWideTextFile, char16_t, TWideChar, 1000>
{
  using Scanner = TextFileDetail::TScanner<TWideTextFile, char16_t, TWideChar, 1000>;
  friend Scanner;

public:
  TWideTextFile();
  TWideTextFile(const TWideTextFile&) = delete;
  TWideTextFile& operator=(const TWideTextFile&) = delete;

  /// Opens Path + Name once (the first call decides; later calls only store
  /// the names) and takes its first unit as the byte-order mark, unchecked.
  /// A file that exists but does not open is reported as
  /// DC("Плохой файл параметров") + " " + full name, a missing one as
  /// "Отсутствует файл " + full name, both always. Returns IsActive.
  Boolean Init(const TString& Path, const TString& Name);
  Boolean IsActive() const { return Active; }

  char16_t NextWChar() { return NextCh(); }
  char16_t GetWChar() { return GetCh(); }

  TString NameTextBase;  ///< file name, "QuvoCoupling.tb" until Init
  TString ExecutePath;   ///< directory of the file, with its separator
  TKmfData FB;           ///< the open file (raw)
  Boolean Active = false;
  Boolean Activate = false;

protected:
  TString FullName() const { return ExecutePath + NameTextBase; }

private:
  char16_t ReadUnit();
  Boolean SourceEnd() { return !FB.IsFile() || FB.EndOfFile(); }
};

/// The reader of a file of single-byte characters in the code page (bytes
/// 128..255 are ordinary characters). It is the file stream itself.
class TCTextFile : public TKmfData, public TextFileDetail::TScanner<TCTextFile, TChar, TChar, 65536>
{
  using Scanner = TextFileDetail::TScanner<TCTextFile, TChar, TChar, 65536>;
  friend Scanner;

public:
  TCTextFile();

  /// As TWideTextFile::Init, without a byte-order mark.
  Boolean Init(const TString& Path, const TString& Name);
  Boolean IsActive() const { return Active; }

  TChar NextChar() { return NextCh(); }
  TChar GetChar() { return GetCh(); }
  void PutCharInBufer(TChar c) { PutInBufer(c); }
  using Scanner::Skip;
  using Scanner::SkipTo;
  using Scanner::StrTo;

  TString NameTextBase;
  TString ExecutePath;
  Boolean Active = false;
  Boolean Activate = false;

private:
  TChar ReadUnit();
  Boolean SourceEnd() { return !IsFile() || EndOfFile(); }
};
