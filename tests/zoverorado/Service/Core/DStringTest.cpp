/*
 * Checks TString through what callers can observe: how its buffer grows, what searching and
 * editing return, how UTF-8 and wide text become single code page bytes, and how numbers, angles
 * and stream data are written and read back. Two helpers turn a string or a stored stream into a
 * list of byte values, so expectations can be written as plain numbers. Each test builds its own
 * strings and streams, so the tests need no particular order. Positions follow two conventions
 * here: searches return one-based results with 0 for no match, while editing takes zero-based
 * positions.
 */
#include "Service/Core/DString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

#include "Service/Core/KmfData.h"

namespace {

std::vector<unsigned> Bytes(const TString& s)
{
  std::vector<unsigned> r;
  // Runs to Length() rather than to the first zero, so zero bytes inside the text show up in the
  // result. The unsigned char cast keeps a byte such as 0xE0 from turning into a huge unsigned
  // value where char is signed.
  for (Integer i = 0; i < s.Length(); ++i)
    r.push_back(static_cast<unsigned char>(s[i]));
  return r;
}

std::vector<unsigned> StreamBytes(const TKmfData& k)
{
  std::vector<Byte> v;
  k.to(v);
  // Drops the block header so tests compare only the payload. The block must hold at least
  // SizeHeader bytes, or the start iterator would pass the end.
  return std::vector<unsigned>(v.begin() + TKmfData::SizeHeader, v.end());
}

}  // namespace

TEST(DString, GrowthRule)
{
  TString s;
  EXPECT_EQ(s.Length(), 0);
  EXPECT_EQ(s.GetSizeBufer(), 128);
  // Sizes are multiples of 128 and include the terminating zero: 127 + 1 fits in 128, 128 + 1
  // needs 256, and 300 + 1 needs 384.
  const std::pair<Integer, Integer> cases[] = {{127, 128}, {128, 256}, {255, 256}, {300, 384}};
  for (auto [len, size] : cases) {
    TString t;
    t.SetSize(len);
    EXPECT_EQ(t.GetSizeBufer(), size) << len;
  }
  TString big;
  big.SetSize(300);
  big.SetSize(10);
  EXPECT_EQ(big.GetSizeBufer(), 384) << "the buffer never shrinks";
  std::string longText(1000, 'x');
  TString l(longText.c_str());
  EXPECT_EQ(l.Length(), 1000);
  EXPECT_EQ(l.GetSizeBufer(), 1024);
  EXPECT_EQ(l.PChar()[1000], 0);
}

TEST(DString, Search)
{
  TString s("abcb");
  EXPECT_EQ(s.Find('b'), 2);
  EXPECT_EQ(s.RFind('b'), 4);
  // The start is a zero-based index, so passing the last one-based result continues just after
  // that match: 2 resumes at index 2 and finds 4, and 4 finds nothing more.
  EXPECT_EQ(s.Find('b', 2), 4);
  EXPECT_EQ(s.Find('x'), 0);
  EXPECT_EQ(s.Find('b', 4), 0);
  EXPECT_EQ(s.RFind('b', 2), 2);
  EXPECT_EQ(TString().Find('a'), 0);
  TString x("xabab");
  EXPECT_EQ(x.Find(TString("ab")), 2);
  EXPECT_EQ(x.RFind(TString("ab")), 4);
  EXPECT_EQ(x.Find(TString("xababx")), 0);
  // With two strings the later match wins: "x" last occurs at 1 and "ab" at 4.
  EXPECT_EQ(x.RFind(TString("x"), TString("ab")), 4);
  EXPECT_EQ(TString("aaaa").RFind(TString("aa")), 3);
  // Counts equal characters from the given index up to the first difference, so the matching "d"
  // after "x" does not count.
  EXPECT_EQ(TString("abcd").Common(TString("abxd"), 0), 2);
  EXPECT_EQ(TString("abcd").Common(TString("abcd"), 4), 0);
}

TEST(DString, Editing)
{
  struct Case {
    Integer pos, count;
    const char* result;
  };
  // A count past the end is cut to what is there, while a position equal to the length or below
  // zero leaves the text alone.
  for (const Case& c : {Case{1, 2, "ade"}, Case{3, 10, "abc"}, Case{5, 1, "abcde"}, Case{-1, 1, "abcde"}, Case{0, 0, "abcde"}}) {
    TString s("abcde");
    s.Remove(c.pos, c.count);
    EXPECT_EQ(s, TString(c.result)) << c.pos << "," << c.count;
    EXPECT_EQ(s.Length(), static_cast<Integer>(std::strlen(c.result)));
  }
  TString s("abcde");
  EXPECT_EQ(s.SubStr(1, 3), TString("bcd"));
  EXPECT_EQ(s.SubStr(3, 10), TString("de"));
  EXPECT_TRUE(s.SubStr(5, 1).Empty());
  EXPECT_TRUE(s.SubStr(0, 0).Empty());

  TString b("ab  ");
  b.DeleteBlankFromEnd();
  EXPECT_EQ(b, TString("ab"));
  TString blanks("   ");
  blanks.DeleteBlankFromEnd();
  EXPECT_TRUE(blanks.Empty());
  // Only spaces are trimmed; a tab at the end stays.
  TString tab("ab\t");
  tab.DeleteBlankFromEnd();
  EXPECT_EQ(tab.Length(), 3);

  TString ins("ace");
  ins.Insert(1, 'b');
  ins.Insert(3, "d");
  // A position past the end appends.
  ins.Insert(99, 'f');
  EXPECT_EQ(ins, TString("abcdef"));

  TString self("abc");
  self.Add(self);
  EXPECT_EQ(self, TString("abcabc"));
  // The source is the very buffer being enlarged: 100 characters fit in 128 bytes but 200 do not,
  // so the old contents must survive the growth until they are copied.
  TString longSelf(std::string(100, 'q').c_str());
  longSelf.Add(longSelf);
  EXPECT_EQ(longSelf.Length(), 200);

  TString z("a");
  z.Add(TChar(0));
  EXPECT_EQ(z.Length(), 2);
  TString copy(z);
  EXPECT_EQ(copy.Length(), 1) << "copies stop at the first zero byte";

  TString r("a-b-c");
  r.RePlace('-', '+');
  EXPECT_EQ(r, TString("a+b+c"));
  r.RePlaceSet("+", 1, false, 'x');
  EXPECT_EQ(r, TString("x+x+x"));

  TString raw;
  const Byte bytes[] = {'a', 0, 'b'};
  // An explicit count keeps the inner zero byte; EvaluateLength then measures again up to the
  // first zero, giving 1.
  raw.Set(bytes, 3);
  EXPECT_EQ(raw.Length(), 3);
  raw.EvaluateLength();
  EXPECT_EQ(raw.Length(), 1);

  TString cut("abcdef");
  cut.SetLength(2);
  EXPECT_EQ(cut, TString("ab"));
  // A negative length is ignored and the text stays as it was.
  cut.SetLength(-1);
  EXPECT_EQ(cut.Length(), 2);
}

TEST(DString, Comparison)
{
  EXPECT_TRUE(TString("ab") < TString("abc"));
  EXPECT_FALSE(TString("abc") < TString("ab"));
  // Bytes must compare as unsigned: the Cyrillic letter is 0xE0, which as a signed char would be
  // negative and sort before "z" (0x7A).
  EXPECT_TRUE(TString("z") < TString("а"));
  EXPECT_TRUE(TString("abc") == TString("abc"));
  EXPECT_TRUE(TString("abc") != TString("abd"));
}

TEST(DString, AssignKeepsBytesConstructConverts)
{
  TString constructed("Ёлка");
  EXPECT_EQ(Bytes(constructed), (std::vector<unsigned>{0xA8, 0xEB, 0xEA, 0xE0}));
  const TWideChar* w = constructed.toWideChar();
  EXPECT_EQ(std::u32string(w), U"\u0401\u043B\u043A\u0430");
  TString assigned;
  assigned = "Ёлка";
  EXPECT_EQ(assigned.Length(), 8) << "assignment keeps the UTF-8 bytes";
  TString a;
  a = "abc";
  EXPECT_EQ(a, TString("abc"));
  EXPECT_EQ(constructed.toUtf8(), "Ёлка");
}

TEST(DString, CodePage)
{
  EXPECT_EQ(Bytes(TString("°")), (std::vector<unsigned>{0xB0}));
  EXPECT_EQ(Bytes(TString("єлемент"))[0], 0xBAu);
  // Three-byte sequences are decoded where the code page has the character.
  EXPECT_EQ(Bytes(TString("№ — “x” €")), (std::vector<unsigned>{0xB9, ' ', 0x97, ' ', 0x93, 'x', 0x94, ' ', 0x88}));
  // A character with no place in the code page becomes a single question mark, however many UTF-8
  // bytes it took.
  EXPECT_EQ(Bytes(TString("中")), (std::vector<unsigned>{'?'}));
  EXPECT_EQ(Bytes(TString("a😀b")), (std::vector<unsigned>{'a', '?', 'b'}));
  // Broken UTF-8 also gives question marks: a lead byte with nothing after it, or a stray
  // continuation byte, after which reading resumes at "z".
  EXPECT_EQ(Bytes(TString("\xC3")), (std::vector<unsigned>{'?'}));
  EXPECT_EQ(Bytes(TString("\x80z")), (std::vector<unsigned>{'?', 'z'}));

  const TWideChar wide[] = {0x41, 0x4E2D, 0x42, 0};
  TString fromWide(wide);
  EXPECT_EQ(fromWide.Length(), 3);
  // Wide text differs from UTF-8 here: a character outside the code page becomes a zero byte, and
  // the text after it is kept.
  EXPECT_EQ(Bytes(fromWide), (std::vector<unsigned>{0x41, 0x00, 0x42}));
  TString assigned;
  assigned = std::u32string(wide);
  EXPECT_EQ(assigned, TString("A"));

  EXPECT_EQ(static_cast<unsigned char>(TString::UniCodeToChar(0x20AC)), 0x88);
  EXPECT_EQ(static_cast<unsigned char>(TString::UniCodeToChar(0x0098)), 0x98);
  EXPECT_EQ(TString::UniCodeToChar(0x0100), 0);
  // Each of the 256 byte values must survive the trip to Unicode and back, including 0x98, which
  // pairs with U+0098.
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(static_cast<unsigned char>(TString::UniCodeToChar(TString::CharToUniCode(static_cast<TChar>(b)))), b);
  EXPECT_EQ(TString::CharToUniCode16(static_cast<TChar>(0xE0)), u'\u0430');
}

TEST(DString, NumberTexts)
{
  const char* localeBefore = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the returned text. The last check of the
  // test compares against it to show that formatting leaves the process locale unchanged.
  const std::string before = localeBefore ? localeBefore : "";
  EXPECT_EQ(TString(5, 3), TString("005"));
  // The width counts the sign, so -12 in five places gets two zeros.
  EXPECT_EQ(TString(-12, 5), TString("-0012"));
  EXPECT_EQ(TString(Integer(-7)), TString("-7"));
  EXPECT_EQ(TString(UInteger(7), 2), TString("07"));
  EXPECT_EQ(TString(3.14159, 2, true, 7), TString("   3.14"));
  EXPECT_EQ(TString(3.14159, 2), TString("   3.14"));
  // The flag picks the decimal sign: true writes a point, false a comma.
  EXPECT_EQ(TString(2.5, 1, false, 7), TString("    2,5"));
  EXPECT_EQ(TString(-0.004, 2, true, 0), TString("-0.00"));
  // The width is only a minimum; a longer number is written whole.
  EXPECT_EQ(TString(123456.0, 1, true, 3), TString("123456.0"));
  EXPECT_EQ(TString(true), TString("true"));
  EXPECT_EQ(TString(false), TString("false"));
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), before);
}

TEST(DString, ReadingNumbers)
{
  EXPECT_DOUBLE_EQ(TString("12,5 мм").toReal(), 12.5);
  EXPECT_DOUBLE_EQ(TString("abc").toReal(), 0);
  // Exponents are not read, so parsing stops at "e" and gives 1.
  EXPECT_DOUBLE_EQ(TString("1e3").toReal(), 1);
  EXPECT_DOUBLE_EQ(TString("  -0.25").toReal(), -0.25);
  EXPECT_DOUBLE_EQ(TString(".5").toReal(), 0.5);
  // One sign only, as strtod reads it.
  for (const char* twoSigns : {"--5", "+-5", "-+5"})
    EXPECT_EQ(TString(twoSigns).toReal(), 0.0) << twoSigns;
  EXPECT_EQ(TString("1 234").toInteger(), 1);
  EXPECT_EQ(TString("-42x").toInteger(), -42);
  // A value too large for Integer stops at the maximum instead of wrapping round.
  EXPECT_EQ(TString("99999999999").toInteger(), INT32_MAX);
  struct Case {
    const char* text;
    bool numeric;
  };
  // This check is looser than reading a number: empty text and a leading letter pass, but a
  // trailing letter, a second point or a sign without digits fails.
  for (const Case& c : {Case{"", true}, Case{"12 ", true}, Case{"1,5", true}, Case{"a12", true}, Case{"12a", false},
                        Case{"1.2.3", false}, Case{"-", false}, Case{"+12", true}, Case{"--5", false},
                        Case{"+-5", false}})
    EXPECT_EQ(TString(c.text).IsNumeric(), c.numeric) << c.text;
}

TEST(DString, DegreeTexts)
{
  struct Case {
    double angle;
    bool zelmar;
    const char* text;
  };
  // Whole degrees are left out when they are zero and minutes follow: 0.125 degrees is 7.5
  // minutes, written as 7 minutes 30.0 seconds. Plain zero still shows its degree sign.
  for (const Case& c : {Case{12.75, false, "12°45'"}, Case{-1.5, false, "-1°30'"}, Case{0, false, "0°"},
                        Case{90, false, "90°"}, Case{12.75, true, "12@1~45'"}, Case{0.125, false, "7'   30.0\""}}) {
    TString s;
    s.DegreesAngle(c.angle, c.zelmar);
    EXPECT_EQ(s, TString(c.text)) << c.angle;
  }
  struct Read {
    const char* text;
    double angle;
    bool marked;
  };
  // The result tells whether the text carried angle marks; a bare "12.5" is still read but returns
  // false. In "-0°15'" the sign has to come from the text, since a whole part of zero cannot carry
  // it.
  for (const Read& r : {Read{"30°15'", 30.25, true}, Read{"-30°15'", -30.25, true}, Read{"-0°15'", -0.25, true},
                        Read{"10@1~30'", 10.5, true}, Read{"12.5", 12.5, false}, Read{"15'30\"", 15.5 / 60, true},
                        Read{"12,5°", 12.5, true}}) {
    // Starts at a value no case expects, so an output left unset would fail the comparison below.
    double a = 99;
    EXPECT_EQ(TString(r.text).toDegreesAngle(a), r.marked) << r.text;
    EXPECT_NEAR(a, r.angle, 1e-12) << r.text;
  }
  TString s;
  s.DegreesAngle(0.125);
  double a = 0;
  s.toDegreesAngle(a);
  EXPECT_NEAR(a, 0.125, 1e-12);
}

TEST(DString, StreamForm)
{
  TKmfData k;
  k << TString() << TString("ab");
  // Each string is a four-byte length, low byte first, then its bytes and a closing zero. The
  // empty string therefore takes five bytes and "ab" seven.
  EXPECT_EQ(StreamBytes(k), (std::vector<unsigned>{0, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0}));
  std::vector<Byte> block;
  k.to(block);
  TKmfData r;
  r.from(block);
  // Starts non-empty to prove that reading an empty string clears the target.
  TString a("x"), b;
  r >> a >> b;
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(b, TString("ab"));
  EXPECT_FALSE(r.ErrorReadFromFileToBufer);
}

TEST(DString, StreamRejectsBadLengths)
{
  // A stored length of -1, or one beyond the data left, is refused.
  for (Integer stored : {-1, 5, 1 << 30, INT32_MAX}) {
    TKmfData k;
    k << stored;
    const Byte tail[] = {'a', 'b', 0};
    // Only three bytes follow the length, so 5 already reaches too far. INT32_MAX also covers the
    // case where adding one for the closing zero would overflow.
    k.BlockWrite(tail, 3);
    std::vector<Byte> block;
    k.to(block);
    TKmfData r;
    r.from(block);
    TString s("old");
    r >> s;
    EXPECT_TRUE(r.ErrorReadFromFileToBufer) << stored;
    // A refused read must not leave the old text behind.
    EXPECT_TRUE(s.Empty()) << stored;
  }
}
