// TKmfData: text output and scanning of single-byte and UTF-32 text.
#include "Service/Core/KmfData.h"

#include <vector>

// The bytes go out with no count or terminator, so a reader must find the end of the text by other
// means.
void TKmfData::WriteText(const TString& V)
{
  BlockWrite(reinterpret_cast<const Byte*>(V.PChar()), static_cast<UInteger>(V.Length()));
}

void TKmfData::WriteText(const TString& V, Integer L)
{
  WriteText(V);
  // Pads with spaces up to L: a text of length 3 with L = 5 gets two, and a longer text is not
  // cut.
  for (Integer i = V.Length(); i < L; ++i)
    Write(TChar(' '));
}

void TKmfData::WriteTextLn(const TString& V)
{
  WriteText(V);
  Write(CharPS);
  Write(CharVK);
}

void TKmfData::WriteTextLn(const TString& V, Integer L)
{
  WriteText(V, L);
  Write(CharPS);
  Write(CharVK);
}

void TKmfData::WriteWide(const TWideChar* V)
{
  for (; V && *V; ++V)
    Write(static_cast<UInteger>(*V));
}

bool TKmfData::HaveByte()
{
  if (Overrun)
    return false;
  if (CurrentPos < CountDataBufer)
    return true;
  if (!DataFile)
    return false;  // the end of a memory stream ends a scan
  ReadFromFileToBufer();
  // Callers index Bufer[CurrentPos] straight after a true result, so the refill has to leave
  // CurrentPos on the first new byte.
  return CountDataBufer > 0;
}

int TKmfData::GetByte()
{
  // The -1 lets a scan tell the end of the data from a stored zero byte.
  if (!HaveByte())
    return -1;
  return Bufer[CurrentPos++];
}

TChar TKmfData::NextByte()
{
  // Looks without consuming; 0 means either a zero byte or the end.
  return HaveByte() ? static_cast<TChar>(Bufer[CurrentPos]) : 0;
}

TChar TKmfData::NextChar()
{
  if (!HaveByte())
    return 0;
  const TChar c = static_cast<TChar>(Bufer[CurrentPos]);
  // Only a zero byte is consumed here, so repeated calls do not stay on it.
  if (c == 0)
    ++CurrentPos;
  return c;
}

void TKmfData::PutLastByteInBufer()
{
  if (CurrentPos > 0)
    --CurrentPos;
}

namespace {

bool IsLineEnd(int c) { return c == TKmfData::CharPS || c == TKmfData::CharVK; }

}  // namespace

void TKmfData::SkipTo(TChar Target)
{
  for (int c; (c = GetByte()) >= 0;)
    if (static_cast<TChar>(c) == Target)
      return;
}

void TKmfData::SkipToVKPS()
{
  for (int c; (c = GetByte()) >= 0;)
    if (IsLineEnd(c)) {
      // A line end counts as two bytes: the one after the CR or LF is dropped without being looked
      // at.
      GetByte();
      return;
    }
}

void TKmfData::Skip(TChar Target)
{
  while (HaveByte()) {
    const TChar c = static_cast<TChar>(Bufer[CurrentPos]);
    // A zero byte stops the skipping but is itself consumed.
    if (c == 0) {
      ++CurrentPos;
      return;
    }
    if (c != Target)
      return;
    ++CurrentPos;
  }
}

void TKmfData::SkipAndVKPS(TChar Target)
{
  while (HaveByte()) {
    const TChar c = static_cast<TChar>(Bufer[CurrentPos]);
    if (c == 0) {
      ++CurrentPos;
      return;
    }
    if (IsLineEnd(static_cast<unsigned char>(c))) {
      ++CurrentPos;
      GetByte();
    } else if (c == Target) {
      ++CurrentPos;
    } else {
      return;
    }
  }
}

void TKmfData::StrTo(TChar Target, TString& Result)
{
  // Result is the parameter here and hides the stream's own Result field.
  Result.Clear();
  for (int c; (c = GetByte()) >= 0;) {
    if (static_cast<TChar>(c) == Target)
      return;
    Result.Add(static_cast<TChar>(c));
  }
}

void TKmfData::StrToOrVKPS(TChar Target, TString& Result)
{
  Result.Clear();
  for (int c; (c = GetByte()) >= 0;) {
    // Target is tested first, so a CR or LF passed as Target ends the text without dropping the
    // byte after it.
    if (static_cast<TChar>(c) == Target)
      return;
    if (IsLineEnd(c)) {
      GetByte();
      return;
    }
    Result.Add(static_cast<TChar>(c));
  }
}

bool TKmfData::ReadWide(TWideChar& c)
{
  UInteger v = 0;
  for (int k = 0; k < 4; ++k) {
    const int b = GetByte();
    if (b < 0)
      return false;
    // The lowest byte comes first: 10 04 00 00 (hex) gives 0x0410. If the data ends inside the
    // four bytes, c stays unchanged.
    v |= static_cast<UInteger>(b) << (8 * k);
  }
  c = v;
  return true;
}

void TKmfData::SkipTo(TWideChar Target)
{
  for (TWideChar c; ReadWide(c);)
    if (c == Target)
      return;
}

void TKmfData::StrTo(TWideChar Target, TString& Result)
{
  Result.Clear();
  for (TWideChar c; ReadWide(c);) {
    if (c == Target)
      return;
    Result.Add(TString::UniCodeToChar(c));
  }
}

void TKmfData::StrToOrVKPS(TWideChar Target, TString& Result)
{
  Result.Clear();
  for (TWideChar c; ReadWide(c);) {
    if (c == Target)
      return;
    if (c == TWideChar(CharPS) || c == TWideChar(CharVK)) {
      ReadWide(c);
      return;
    }
    Result.Add(TString::UniCodeToChar(c));
  }
}

Boolean TKmfData::FindStr(const TString& Target)
{
  const std::u32string t = Target.toU32();
  const size_t m = t.size();
  if (m == 0)
    return true;
  // Knuth-Morris-Pratt failure table, so that a match starting inside a
  // partial match is found too.
  std::vector<size_t> fail(m, 0);
  // fail[i] is the length of the longest proper prefix of t that also ends at i; "aab" gives 0, 1,
  // 0.
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && t[i] != t[k])
      k = fail[k - 1];
    if (t[i] == t[k])
      ++k;
    fail[i] = k;
  }
  size_t matched = 0;
  for (TWideChar c; ReadWide(c);) {
    // Falls back without rereading input: for "aab" in "aaab" the third a drops matched from 2 to
    // 1, then raises it to 2, and b completes the match.
    while (matched > 0 && c != t[matched])
      matched = fail[matched - 1];
    if (c == t[matched])
      ++matched;
    if (matched == m)
      return true;
  }
  return false;
}
