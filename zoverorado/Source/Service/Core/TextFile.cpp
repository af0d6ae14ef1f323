// Text-file readers: the filter ring, the token operations and opening.
#include "Service/Core/TextFile.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/OsPath.h"
#include "Service/Core/TextFileOpen.h"

namespace TextFileDetail {

// Code 0 is left out because it marks the end of the text; were it a control, the loop in
// ReadInBufer that swallows a run would not stop at the end of the file.
template <typename Owner, typename C, typename R, Integer Size>
bool TScanner<Owner, C, R, Size>::IsControl(C c)
{
  const auto code = static_cast<std::make_unsigned_t<C>>(c);
  return code >= 1 && code <= 26;
}

template <typename Owner, typename C, typename R, Integer Size>
TChar TScanner<Owner, C, R, Size>::ToChar(C c)
{
  if constexpr (sizeof(C) == 1)
    return c;
  else
    return TString::UniCodeToChar(static_cast<TWideChar>(c));
}

// Equal positions mean an empty ring, so it can hold at most Size - 1 unread characters; one more
// would make it look empty.
template <typename Owner, typename C, typename R, Integer Size>
void TScanner<Owner, C, R, Size>::PutInBufer(C c)
{
  Bufer[CountBufer] = static_cast<R>(c);
  CountBufer = (CountBufer + 1) % Size;
}

// Adds one filtered piece of up to three characters, such as a blank, a slash and the character
// after it. It adds nothing when the source is at its end, which is how NextCh recognises the end.
template <typename Owner, typename C, typename R, Integer Size>
void TScanner<Owner, C, R, Size>::ReadInBufer()
{
  if (Self().SourceEnd())
    return;
  C c = Self().ReadUnit();
  for (;;) {
    if (c == '/') {
      // One slash decides nothing until the next character is known; if that is no slash, both go
      // into the ring.
      const C n = Self().ReadUnit();
      if (n != '/') {
        PutInBufer(c);
        PutInBufer(n);
        return;
      }
      // A comment: up to a 0, a line feed, or the character after a carriage return.
      C prev = 0, ch = 0;
      do {
        prev = ch;
        ch = Self().ReadUnit();
      } while (ch != 0 && ch != 10 && prev != 13);
      // The blank keeps the tokens on both sides of the comment apart.
      PutInBufer(BlankChar);
      return;
    }
    if (IsControl(c)) {
      PutInBufer(BlankChar);
      C d;
      do
        d = Self().ReadUnit();
      while (IsControl(d));
      // The character that ended the run is already read and cannot be put back in the file. A
      // slash may open a comment, so it goes round again; a tab, CR, LF and 5 simply become a
      // blank and 5.
      if (d == '/') {
        c = d;
        continue;
      }
      PutInBufer(d);
      return;
    }
    if (c == 0) {
      // The blank closes the last token, so the 0 is still there for the next operation to stop
      // at.
      PutInBufer(BlankChar);
      PutInBufer(0);
      return;
    }
    PutInBufer(c);
    return;
  }
}

// Looks at the next character without consuming it. The second test is needed because a refill at
// the end of the file leaves the ring empty.
template <typename Owner, typename C, typename R, Integer Size>
C TScanner<Owner, C, R, Size>::NextCh()
{
  if (EmptyBufer())
    ReadInBufer();
  if (EmptyBufer())
    return 0;
  return static_cast<C>(Bufer[PosBufer]);
}

template <typename Owner, typename C, typename R, Integer Size>
C TScanner<Owner, C, R, Size>::GetCh()
{
  const C c = NextCh();
  // At the end the read position must stay put: moving it past the write position would make the
  // empty ring seem full of old characters.
  if (!EmptyBufer())
    PosBufer = (PosBufer + 1) % Size;
  return c;
}

template <typename Owner, typename C, typename R, Integer Size>
void TScanner<Owner, C, R, Size>::Skip(C c)
{
  // At the end NextCh returns 0 on every call, so skipping zeros would never finish.
  if (c == 0)
    return;
  while (NextCh() == c)
    GetCh();
}

template <typename Owner, typename C, typename R, Integer Size>
void TScanner<Owner, C, R, Size>::SkipTo(C c)
{
  for (;;) {
    const C x = GetCh();
    if (x == c || x == 0)
      return;
  }
}

template <typename Owner, typename C, typename R, Integer Size>
TString TScanner<Owner, C, R, Size>::StrTo(C c, Integer MaxLength)
{
  std::string s;
  // The limit is tested before reading, so the character after the last one taken stays unread: a
  // limit of 2 on "abc" returns "ab" and leaves "c".
  while (MaxLength < 0 || static_cast<Integer>(s.size()) < MaxLength) {
    const C x = GetCh();
    if (x == c || x == 0)
      break;
    s += ToChar(x);
  }
  TString t;
  t.Set(s.c_str());  // a character outside the code page ends the text
  return t;
}

template <typename Owner, typename C, typename R, Integer Size>
void TScanner<Owner, C, R, Size>::SkipDelimiter()
{
  while (IsDelimiter(NextCh()))
    GetCh();
}

template <typename Owner, typename C, typename R, Integer Size>
void TScanner<Owner, C, R, Size>::SkipDelimiter(C Extra)
{
  for (;;) {
    const C n = NextCh();
    // The test for 0 prevents an endless loop at the end of the text when Extra is 0.
    if (!IsDelimiter(n) && (n != Extra || n == 0))
      return;
    GetCh();
  }
}

// The closing delimiter is consumed too: from " ab;cd" it returns "ab" and the next read starts at
// "c". At the end of the text the result is empty.
template <typename Owner, typename C, typename R, Integer Size>
TString TScanner<Owner, C, R, Size>::SkipDelimiterStrToDelimiter()
{
  SkipDelimiter();
  std::string s;
  for (;;) {
    const C x = GetCh();
    if (x == 0 || IsDelimiter(x))
      break;
    s += ToChar(x);
  }
  TString t;
  t.Set(s.c_str());
  return t;
}

template <typename Owner, typename C, typename R, Integer Size>
TString TScanner<Owner, C, R, Size>::GetStr()
{
  SkipDelimiter();
  GetCh();  // the opening quote, whatever it is
  return StrTo(StrChar, MaxStrLength);
}

// Only blanks separate numbers here, not commas or semicolons. That covers tabs and line ends,
// since the filter has already turned them into blanks.
template <typename Owner, typename C, typename R, Integer Size>
Integer TScanner<Owner, C, R, Size>::GetInt()
{
  Skip(BlankChar);
  return StrTo(BlankChar).toInteger();
}

template <typename Owner, typename C, typename R, Integer Size>
Real TScanner<Owner, C, R, Size>::GetReal()
{
  Skip(BlankChar);
  return StrTo(BlankChar).toReal();
}

// The member bodies exist only in this source, so each reader needs its instantiation here; a new
// one without it would fail to link.
template class TScanner<TWideTextFile, char16_t, TWideChar, 1000>;
template class TScanner<TCTextFile, TChar, TChar, 65536>;

void ReportBadFile(const TString& FullName)
{
  TString m(DC(TString("Плохой файл параметров")));
  m.Add(' ');
  m.Add(FullName);
  Messager.LiftBox(m, TMessager::toAlways);
}

}  // namespace TextFileDetail

namespace {

const char* const DefaultName = "QuvoCoupling.tb";

/// Reports a file that did not open: a bad one when it exists, else a missing one.
void ReportNotOpen(const TString& FullName)
{
  // The error code keeps the queries from throwing. A path that cannot be examined, or that names
  // a directory, is reported as missing.
  std::error_code ec;
  const std::filesystem::path p(ToOsPath(FullName));
  if (std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec)) {
    TextFileDetail::ReportBadFile(FullName);
  } else {
    TString m("Отсутствует файл ");
    m.Add(FullName);
    Messager.LiftBox(m, TMessager::toAlways);
  }
}

}  // namespace

// TWideTextFile -------------------------------------------------------------

TWideTextFile::TWideTextFile() : NameTextBase(DefaultName) {}

char16_t TWideTextFile::ReadUnit()
{
  // Without an open file the answer is the end mark, so token operations stop at once.
  if (!FB.IsFile())
    return 0;
  char16_t u = 0;
  FB.Read(u);
  return u;
}

// The lambda runs on the first call only. A failed opening is final as well: later calls return
// false without trying again or repeating the message.
Boolean TWideTextFile::Init(const TString& Path, const TString& Name)
{
  return TextFileDetail::InitOnce(*this, Path, Name, [this](const TString& full) {
    if (!FB.MakeForRead(full)) {
      ReportNotOpen(full);
      return false;
    }
    // Read straight from the file, the mark bypasses the ring; the filter would pass it on as part
    // of the first token.
    ReadUnit();  // the byte-order mark, not checked here
    return true;
  });
}

// TCTextFile ----------------------------------------------------------------

TCTextFile::TCTextFile() : NameTextBase(DefaultName) {}

TChar TCTextFile::ReadUnit()
{
  if (!IsFile())
    return 0;
  TChar c = 0;
  Read(c);
  return c;
}

// No unit is dropped after opening: the first byte already belongs to the text.
Boolean TCTextFile::Init(const TString& Path, const TString& Name)
{
  return TextFileDetail::InitOnce(*this, Path, Name, [this](const TString& full) {
    if (!MakeForRead(full)) {
      ReportNotOpen(full);
      return false;
    }
    return true;
  });
}
