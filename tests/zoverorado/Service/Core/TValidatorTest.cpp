/*
 * Checks validators for number ranges, text length and allowed characters. IsValidInput judges
 * text that may still be unfinished, while IsValid judges a whole value and can leave an error
 * code in Result. Error turns that code into a hint at the attached window and then asks for
 * focus; Valid does the test and the report in one call. A recording window stands behind the
 * validators, so the tests compare exact hint texts and the order of calls.
 */
#include "Service/Core/TValidator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Records the hints and focus requests a validator sends to its window.
struct RecordingWindow : IValidatorWindow {
  std::vector<std::string> log;
  void Hint(const TString& text, Integer dx, Integer dy, Integer delay) override
  {
    log.push_back("Hint " + text.toUtf8() + " " + std::to_string(dx) + "," + std::to_string(dy) + " " +
                  std::to_string(delay));
  }
  void Focus() override { log.push_back("Focus"); }
};

using V = TValidator;

}  // namespace

TEST(TLowRangeValidator, RealFromMinus2000To2000)
{
  TLowRangeValidator r(-2000.0, 2000.0);
  // The type of the limits picks the type of the validator: doubles give vt_Real, integers
  // vt_Integer, floats vt_Float.
  EXPECT_EQ(r.type, TLowRangeValidator::vt_Real);
  // Point and comma both count as the decimal separator, so "1,2.3" has two and is refused. "1e5"
  // passes here but fails below as a whole value.
  struct Case {
    const char* text;
    bool input;  // IsValidInput with leading blanks skipped
  } inputs[] = {
    {"12,5", true}, {"1.2.3", false}, {"12a", false}, {"  -1", true}, {"1,2.3", false}, {"", true}, {"1e5", true},
  };
  for (const Case& c : inputs)
    EXPECT_EQ(r.IsValidInput(c.text, true), c.input) << c.text;
  EXPECT_FALSE(r.IsValidInput("  -1", false));

  // The codes show the order of the checks: characters first, then syntax, then range. "12a" stops
  // at the filter, "--5" has allowed characters but is no number, and "2000.5" is a number beyond
  // the limit.
  struct Whole {
    const char* text;
    bool valid;
    V::TError result;
  } wholes[] = {
    {"-12,5", true, V::vOK},           {"2000", true, V::vOK},         {"-2000", true, V::vOK},
    {"2000.5", false, V::vRangeError}, {"1e5", false, V::vSyntaxError}, {"1.2.3", false, V::vSyntaxError},
    {"-", false, V::vSyntaxError},     {"--5", false, V::vSyntaxError}, {"12a", false, V::vFilterError},
    {"", false, V::vFilterError},
    {"99999999999999999999999999999999", false, V::vRangeError},
  };
  for (const Whole& w : wholes) {
    // Reset on each round, so that a code left by the previous text cannot pass for this one's.
    r.Result = V::vOK;
    EXPECT_EQ(r.IsValid(w.text), w.valid) << w.text;
    EXPECT_EQ(r.Result, w.result) << w.text;
  }
  // The cast selects the text overload; a null text is reported like an empty one.
  EXPECT_FALSE(r.IsValid(static_cast<const TChar*>(nullptr)));
  EXPECT_EQ(r.Result, V::vFilterError);
}

TEST(TLowRangeValidator, IntegerFrom0To2000)
{
  TLowRangeValidator v(0, 2000);
  EXPECT_EQ(v.type, TLowRangeValidator::vt_Integer);
  // The signs follow the range: from 0 to 2000 there is no minus, from -10 to 0 no plus. That is
  // why "-5" below is a filter error rather than a range error.
  EXPECT_EQ(v.validChars.toUtf8(), "0123456789+");
  EXPECT_FALSE(v.IsValidInput("-5", true));

  struct Whole {
    const char* text;
    bool valid;
    V::TError result;
  } wholes[] = {
    {"-5", false, V::vFilterError}, {"2001", false, V::vRangeError}, {"12.5", false, V::vFilterError},
    {"+12", true, V::vOK},          {"0", true, V::vOK},             {"2000", true, V::vOK},
    {"9999999999", false, V::vRangeError},
  };
  for (const Whole& w : wholes) {
    v.Result = V::vOK;
    EXPECT_EQ(v.IsValid(w.text), w.valid) << w.text;
    EXPECT_EQ(v.Result, w.result) << w.text;
  }

  // Typed tests.
  EXPECT_TRUE(v.IsValid(Integer(0)));
  EXPECT_TRUE(v.IsValid(Integer(2000)));
  v.Result = V::vOK;
  EXPECT_FALSE(v.IsValid(Integer(-1)));
  EXPECT_EQ(v.Result, V::vRangeError);
  EXPECT_FALSE(v.IsValid(Integer(2001)));
  EXPECT_TRUE(v.IsValid(std::int16_t(7)));
  // The low 32 bits of this number are all zero, so narrowing it before the comparison would turn
  // it into a valid 0.
  EXPECT_FALSE(v.IsValid(std::int64_t(1) << 40));
  // A real is compared with the limits as it is; having a fraction does not rule it out for an
  // integer range.
  EXPECT_TRUE(v.IsValid(1999.5));
  EXPECT_FALSE(v.IsValid(2000.5f));

  TLowRangeValidator neg(-10, 0);
  EXPECT_EQ(neg.validChars.toUtf8(), "0123456789-");
}

TEST(TLowRangeValidator, UnsetRangeAndEmptyText)
{
  // Two zero limits mean that no range is set, not that only 0 is allowed.
  TLowRangeValidator any(0, 0);
  EXPECT_TRUE(any.RangeUnset());
  for (Integer n : {-5, 0, 7, 2147483647})
    EXPECT_TRUE(any.IsValid(n)) << n;
  EXPECT_TRUE(any.IsValid("123456789"));

  TLowRangeValidator r(-1.0, 1.0);
  EXPECT_FALSE(r.IsValid(""));
  EXPECT_EQ(r.Result, V::vFilterError);
  r.ignoreEmptyRegime = true;
  // Planted beforehand to show that an ignored empty text returns before Result is touched.
  r.Result = V::vRangeError;
  EXPECT_TRUE(r.IsValid(""));
  EXPECT_EQ(r.Result, V::vRangeError);  // unchanged

  TLowRangeValidator f(-1.5f, 1.5f);
  EXPECT_EQ(f.type, TLowRangeValidator::vt_Float);
  EXPECT_TRUE(f.IsValid("1,5"));
  EXPECT_FALSE(f.IsValid("1.6"));
  EXPECT_FALSE(f.IsValid(std::string(60, '9').c_str()));  // beyond a 32-bit real

  TLowRangeValidator s(0, 10);
  // A string type has no numeric range, so "5" fails although it lies between 0 and 10.
  s.SetRange(TLowRangeValidator::vt_String, 0, 10);
  EXPECT_FALSE(s.IsValid("5"));
  EXPECT_EQ(s.Result, V::vRangeError);
}

TEST(TValidator, ErrorShowsNameAndMessageBesideTheWindow)
{
  RecordingWindow w;
  TLowRangeValidator v(0, 2000, "Высота");
  // Leaves vRangeError in Result, which the calls to Error below report.
  v.IsValid("2001");
  v.Error(nullptr);  // no window: nothing shown
  v.Wnd = &w;
  v.Error(nullptr);
  // Name and message are joined with no separator. The final 2000 is the hint's delay, not the
  // upper limit.
  EXPECT_EQ(w.log, (std::vector<std::string>{"Hint ВысотаОшибка диапозона 20,20 2000", "Focus"}));

  w.log.clear();
  // A message of one's own replaces the standard text, whatever the error code; its leading blank
  // separates it from the name.
  v.Message = TString(" вне пределов");
  EXPECT_FALSE(v.Valid("-3"));  // filter error, shown through Valid
  EXPECT_EQ(w.log, (std::vector<std::string>{"Hint Высота вне пределов 20,20 2000", "Focus"}));

  w.log.clear();
  v.Result = V::vOK;
  v.Error(nullptr);
  EXPECT_TRUE(v.Valid("12"));
  EXPECT_TRUE(w.log.empty());

  // A filter validator always reports its own code.
  TFilterValidator f(TCharSet("ab"));
  f.Wnd = &w;
  EXPECT_TRUE(f.IsValidInput("ab", false));
  EXPECT_FALSE(f.IsValid("abc"));
  // The failure is not stored in Result, yet Error still shows the filter message.
  EXPECT_EQ(f.Result, V::vOK);
  f.Error(nullptr);
  EXPECT_EQ(w.log, (std::vector<std::string>{"Hint Ошибка Недопустимые символы 20,20 2000", "Focus"}));

  // Every standard message.
  const char* texts[] = {"", "Ошибка длинны текста", "Ошибка диапозона", "Ошибка Недопустимые символы",
                         "Ошибка синтаксиса"};
  // The texts are indexed by code, so their order must match the enumeration from vOK to
  // vSyntaxError.
  for (Integer e = V::vOK; e <= V::vSyntaxError; ++e)
    EXPECT_EQ(V::StandardMessage(static_cast<V::TError>(e)).toUtf8(), texts[e]);
}

TEST(TValidator, CopyKeepsSettingsButNotResultOrWindow)
{
  RecordingWindow w;
  TLowRangeValidator v(-5.0, 5.0, "A");
  v.Options = 3;
  v.Message = TString("m");
  v.ignoreEmptyRegime = true;
  v.Wnd = &w;
  // Gives the source both a result and a window, so the copy's vOK and null cannot be mere
  // leftovers of a fresh source.
  v.IsValid("9");
  ASSERT_EQ(v.Result, V::vRangeError);

  const TLowRangeValidator c(v);
  EXPECT_EQ(c.Result, V::vOK);
  EXPECT_EQ(c.Wnd, nullptr);
  EXPECT_EQ(c.Options, 3);
  EXPECT_EQ(c.Message.toUtf8(), "m");
  EXPECT_EQ(c.Name.toUtf8(), "A");
  EXPECT_TRUE(c.ignoreEmptyRegime);
  EXPECT_EQ(c.doubleMax(), 5.0);
  EXPECT_EQ(c.validChars, v.validChars);
}

TEST(TLengthValidator, Length)
{
  TLengthValidator l(3);
  EXPECT_TRUE(l.IsValid("abc"));
  EXPECT_FALSE(l.IsValid("abcd"));
  EXPECT_FALSE(l.IsValidInput("abcd", true));
  // Neither refusal above sets an error code: the length validator answers only through its return
  // value.
  EXPECT_EQ(l.Result, V::vOK);
}
