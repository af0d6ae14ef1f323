#include "Service/Core/TextFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageLog.h"
#include "TextFileHelpers.h"

namespace {

class TextFileTest : public TTempTextFiles
{
protected:
  /// Opens a file of 16-bit characters with Text after its byte-order mark.
  TWideTextFile& Open(const std::u16string& Text)
  {
    WriteUtf16("t.tb", Text);
    EXPECT_TRUE(File.Init(Path(), TString("t.tb")));
    return File;
  }
  /// Every filtered character up to the end of the text.
  std::u16string All(TWideTextFile& f)
  {
    std::u16string s;
    for (char16_t c; (c = f.GetWChar()) != 0;)
      s += c;
    return s;
  }
  TWideTextFile File;
};

}  // namespace

TEST_F(TextFileTest, CommentsAndControlCharacters)
{
  struct Case {
    std::u16string in, out;
  };
  const std::vector<Case> cases = {
    {u"a //c\r\nb", u"a  b"},             // the comment and its line end are one blank
    {u"//\r\n/x", u" /x"},                // a line of two slashes; a single slash stays
    {u"a/b", u"a/b"},                     // a slash between letters
    {u"ab/", u"ab/"},                     // a slash as the last character
    {u"a\t\r\nb", u"a b"},                // a run of control characters
    {u"a\r\n//x\r\nb", u"a  b"},          // a control run followed by a comment
    {u"a//x\rbc", u"a c"},                // a comment ends with CR and the character after it
    {u"x// no line end", u"x "},          // a comment up to the end of the file
    {u"\u0436\u0451", u"\u0436\u0451"},   // ordinary letters
  };
  for (const Case& c : cases) {
    TWideTextFile f;
    WriteUtf16("c.tb", c.in);
    ASSERT_TRUE(f.Init(Path(), TString("c.tb")));
    EXPECT_EQ(All(f), c.out) << std::string(c.in.begin(), c.in.end());
    EXPECT_TRUE(f.EndOfText());
  }
}

TEST_F(TextFileTest, Tokens)
{
  TWideTextFile& f = Open(u"  \"Имя детали\" ,; \"x\"  12,13 7 1,5 2.5e3 ; -4 abc,def");
  EXPECT_EQ(f.GetStr().toUtf8(), "Имя детали");
  EXPECT_EQ(f.GetStr().toUtf8(), "x");
  EXPECT_EQ(f.GetInt(), 12);  // "12,13": both numbers are one token
  EXPECT_EQ(f.GetInt(), 7);
  EXPECT_DOUBLE_EQ(f.GetReal(), 1.5);
  EXPECT_DOUBLE_EQ(f.GetReal(), 2.5);  // no exponents
  EXPECT_EQ(f.GetInt(), 0);            // a lone semicolon reads as 0
  EXPECT_EQ(f.GetInt(), -4);
  EXPECT_EQ(f.SkipDelimiterStrToDelimiter().toUtf8(), "abc");
  EXPECT_EQ(f.SkipDelimiterStrToDelimiter().toUtf8(), "def");
  EXPECT_EQ(f.GetWChar(), 0);
  f.Skip(' ');  // at the end: returns at once
  EXPECT_EQ(f.GetReal(), 0.0);
}

TEST_F(TextFileTest, SkipAndStrTo)
{
  TWideTextFile& f = Open(u"xx#name#  ;;,:rest");
  f.Skip('x');
  EXPECT_EQ(f.NextWChar(), u'#');
  f.SkipTo('#');
  EXPECT_EQ(f.StrTo('#').toUtf8(), "name");
  f.SkipDelimiter(':');
  EXPECT_EQ(f.StrTo('!').toUtf8(), "rest");  // up to the end
  EXPECT_TRUE(f.EndOfText());
}

// A character the code page lacks ends a string; a string without its
// closing quote ends after 1024 characters instead of taking the whole file.
TEST_F(TextFileTest, StringLimits)
{
  std::u16string text = u"\"ab\u4E2Dcd\" \"";
  text += std::u16string(3000, u'z');
  TWideTextFile& f = Open(text);
  EXPECT_EQ(f.GetStr().toUtf8(), "ab");
  const TString open = f.GetStr();
  EXPECT_EQ(open.Length(), 1024);
  EXPECT_NE(f.NextWChar(), 0);  // the rest of the file is still there
}

TEST_F(TextFileTest, OpeningFailures)
{
  TMessageLog log;
  TBracketTranslator translator;
  TWideTextFile missing;
  EXPECT_FALSE(missing.Init(Path(), TString("none.tb")));
  ASSERT_EQ(log.Texts.size(), 2u);  // the stream's message, then the reader's
  EXPECT_EQ(log.Texts[1], "Отсутствует файл " + Dir.string() + "/none.tb");
  EXPECT_FALSE(missing.Init(Path(), TString("t.tb")));  // one attempt per object
  EXPECT_EQ(missing.NameTextBase.toUtf8(), "t.tb");
  EXPECT_EQ(log.Texts.size(), 2u);
  EXPECT_EQ(missing.GetWChar(), 0);

  TWideTextFile fresh;
  EXPECT_EQ(fresh.NameTextBase.toUtf8(), "QuvoCoupling.tb");
  EXPECT_FALSE(fresh.IsActive());
}

TEST_F(TextFileTest, ByteReader)
{
  // Bytes 128..255 are letters of the code page; no byte-order mark.
  WriteBytes("b.txt", "\"\xC8\xEC\xFF\" //x\n 3,5\t\r\n12 ab/");
  TCTextFile f;
  ASSERT_TRUE(f.Init(Path(), TString("b.txt")));
  EXPECT_EQ(f.GetStr().toUtf8(), "Имя");
  EXPECT_DOUBLE_EQ(f.GetReal(), 3.5);
  EXPECT_EQ(f.GetInt(), 12);
  EXPECT_EQ(f.SkipDelimiterStrToDelimiter().toUtf8(), "ab/");
  EXPECT_EQ(f.GetChar(), 0);
  f.PutCharInBufer('q');
  EXPECT_EQ(f.NextChar(), 'q');

  TMessageLog log;
  TCTextFile missing;
  EXPECT_FALSE(missing.Init(Path(), TString("none.txt")));
  EXPECT_EQ(log.Texts.back(), "Отсутствует файл " + Dir.string() + "/none.txt");
}
