/*
 * Checks how expressions are parsed, evaluated with variables and rejected. Most cases go through
 * Eval, which calls SetEquation and then Calculate and turns a raised exception into a plain
 * result. The two steps are separate: the parsed form stays in the calculator, so Calculate can be
 * repeated after variables change. The overloads of Calculate that take a text report failure
 * through their result instead of raising.
 */
#include "Service/Core/TCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Ex = TCalculatorException;

/// Parses and evaluates text; the failure's type and UTF-8 message, or none.
struct Outcome {
  // Check this first: et_Unknown is both the default of type and a real failure type, so type
  // alone does not show that something failed.
  bool ok = false;
  Real value = 0;
  Ex::ExceptionType type = Ex::et_Unknown;
  std::string message;
};

// The calculator is passed by reference, so variables set by the test apply and the new expression
// stays in it afterwards. Exceptions of other types are not caught and fail the test.
Outcome Eval(TCalculator& c, const char* text)
{
  Outcome o;
  try {
    c.SetEquation(Str(text));
    o.value = c.Calculate();
    // Set only after both calls have returned, so a failure in parsing or in evaluation leaves ok
    // false and value 0.
    o.ok = true;
  } catch (const Ex& e) {
    o.type = e.Type();
    o.message = e.ErrorMessage.toUtf8();
  }
  return o;
}

// Uses a new calculator for each text, so no variable or expression carries over between table
// rows.
Outcome Eval(const char* text)
{
  TCalculator c;
  return Eval(c, text);
}

}  // namespace

TEST(TCalculator, ArithmeticAndPrecedence)
{
  // RND rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A function without
  // brackets takes just the next number: Sin 30*2 is 0.5 * 2. In 3<2<=1 the right comparison goes
  // first, giving 3<0 and so 0; from left to right it would be 0<=1, which is 1.
  struct Case {
    const char* text;
    Real value;
  } cases[] = {
    {"2+3*4", 14},      {"2*3+4", 10},    {"(2+3)*4", 20},  {"10-4-3", 3},     {"8/4/2", 1},
    {"8/4*2", 4},       {"-2*3", -6},     {"2*-3", -6},     {"-(1+2)", -3},    {"(-2)", -2},
    {"3>2", 1},         {"2=2", 1},       {"2<2", 0},       {"2<=2", 1},       {"1>=2", 0},
    {"5.", 5},          {"1.25*4", 5},    {" 7 ", 7},       {"Sin 30*2", 1},   {"RND(2.5)", 3},
    {"RND(-2.5)", -3},  {"RND(2.4)", 2},  {"RND(-2.4)", -2}, {"SQRT(16)", 4},  {"Max(2,3)", 3},
    {"Min(2,3)", 2},    {"Max(1+2,2*2)", 4},
    // Ranking by code: "-" above "+", "/" above "*", comparisons among themselves.
    {"1-2+3", 2},       {"1+2-3", 0},     {"2/4*2", 1},     {"3<2<=1", 0},
  };
  for (const Case& c : cases) {
    const Outcome o = Eval(c.text);
    EXPECT_TRUE(o.ok) << c.text << ": " << o.message;
    EXPECT_DOUBLE_EQ(o.value, c.value) << c.text;
  }
}

TEST(TCalculator, FunctionsInDegrees)
{
  // Degrees are converted with a rounded pi, so the results may differ from the exact ones in the
  // last bits and need a tolerance.
  EXPECT_NEAR(Eval("Sin(30)").value, 0.5, 1e-15);
  EXPECT_NEAR(Eval("Cos(60)").value, 0.5, 1e-15);
  EXPECT_NEAR(Eval("Tan(45)").value, 1.0, 1e-15);
  EXPECT_NEAR(Eval("Tan(30)").value, std::sqrt(3.0) / 3, 1e-15);
  EXPECT_NEAR(Eval("Sin(30)*2").value, 1.0, 1e-15);
}

TEST(TCalculator, VariablesAndIf)
{
  TCalculator c;
  c.SetVariable(Str("K"), 2);
  EXPECT_EQ(Eval(c, "K+K").value, 4);
  EXPECT_EQ(Eval(c, "Q+1").value, 1);  // never set: 0

  // The values lie above, on and below the limit; K = 0 must take the third argument because the
  // comparison is strict.
  for (Real k : {3.0, 0.0, -1.0}) {
    c.SetVariable(Str("K"), k);
    const Outcome o = Eval(c, "If(K>0, 1, 2)");
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.value, k > 0 ? 1 : 2) << k;
  }
  // The parsed expression is evaluated again with new values.
  c.SetEquation(Str("K*10"));
  // Variables are looked up during evaluation, so a value set after parsing still counts.
  c.SetVariable(Str("K"), 4);
  EXPECT_EQ(c.Calculate(), 40);
  c.SetVariable(Str("K"), 5);
  EXPECT_EQ(c.Calculate(), 50);
  // An identifier that ends the text is a variable, even when named as a function.
  c.SetVariable(Str("Sin"), 7);
  EXPECT_EQ(Eval(c, "Sin").value, 7);
}

TEST(TCalculator, StrokeExpressionOfTheMover)
{
  TCalculator c;
  c.SetVariables(Str("DieStep, 20"));
  c.SetVariable(Str("K"), 1.5);
  // With K = 1.5 the inner part is 0.5, below the cap of 1, and 0.5 * 20 = 10. With K = 0.5 it is
  // -0.5, which Max raises to 0.
  EXPECT_DOUBLE_EQ(c.Calculate(Str("Max(0,Min(K-1.0, 1.0))*DieStep")), 10);
  c.SetVariable(Str("K"), 0.5);
  EXPECT_DOUBLE_EQ(c.Calculate(Str("Max(0,Min(K-1.0, 1.0))*DieStep")), 0);

  TCalculator m;
  m.SetVariables(Str("MinK, 0, MaxK, 1, LenMove,25.5"));
  // Names and values alternate, and the space after a comma is optional, as in the last pair.
  m.SetVariable(Str("K"), 0.4);
  EXPECT_DOUBLE_EQ(m.Calculate(Str("Max(MinK,Min(MaxK,K))*LenMove")), 0.4 * 25.5);
  // K = 3 is cut to MaxK = 1, so the result is the full LenMove.
  m.SetVariable(Str("K"), 3);
  EXPECT_DOUBLE_EQ(m.Calculate(Str("Max(MinK,Min(MaxK,K))*LenMove")), 25.5);
}

TEST(TCalculator, SetVariablesList)
{
  // A name counts only when a comma follows it: a final "B" is dropped, while "K," sets K to 0.
  // Spaces before a name are skipped but those after it belong to it, so "A ,1" defines "A " with
  // the space.
  struct Case {
    const char* list;
    std::vector<std::pair<std::string, Real>> expected;
  } cases[] = {
    {"A, 1, B, 2", {{"A", 1}, {"B", 2}}},
    {"A, 1, B", {{"A", 1}}},
    {"A ,1", {{"A ", 1}}},
    {"K,", {{"K", 0}}},
    {"  X, -2.5 ,Y,3", {{"X", -2.5}, {"Y", 3}}},
    {", 5, Z, 6", {{"Z", 6}}},  // an empty name sets nothing
    {"", {}},
    {"lonely", {}},
  };
  for (const Case& k : cases) {
    TCalculator c;
    c.SetVariables(Str(k.list));
    const TVariables& v = c.GetVariables();
    // Must stop the test on a mismatch, because the loop below indexes the variables by the
    // expected count.
    ASSERT_EQ(v.Count, static_cast<Integer>(k.expected.size())) << k.list;
    for (size_t i = 0; i < k.expected.size(); ++i) {
      EXPECT_EQ(v[static_cast<Integer>(i)].Name.toUtf8(), k.expected[i].first) << k.list;
      EXPECT_EQ(v[static_cast<Integer>(i)].Value, k.expected[i].second) << k.list;
    }
  }
  TCalculator c;
  // A repeated name overwrites the earlier value instead of adding a second variable.
  c.SetVariables(Str("A, 1, A, 2"));
  EXPECT_EQ(c.GetVariables().Count, 1);
  EXPECT_EQ(c.GetVariables().Value(Str("A")), 2);
}

TEST(TCalculator, SyntaxErrors)
{
  // A character that cannot start a lexeme is reported by its signed byte code: the point is 46,
  // and the byte 0xC0 is 192 - 256 = -64. A minus sign directly after "+", "-", "," or "<" is
  // refused, although the arithmetic cases accept it at the start, after "(" and after "*". For
  // "1)" the message names the bracket that is missing, not the one present.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
    {"1+-2", "Синтаксическая ошибка в формуле '-'"},
    {"1--2", "Синтаксическая ошибка в формуле '-'"},
    {"Max(0,-1)", "Синтаксическая ошибка в формуле '-'"},
    {"a<-1", "Синтаксическая ошибка в формуле '-'"},
    {".5", "Синтаксическая ошибка в формуле '46'"},
    {"1#", "Синтаксическая ошибка в формуле '35'"},
    {"А", "Синтаксическая ошибка в формуле '-64'"},  // Cyrillic A, the byte 0xC0
    {"(2=2)", "Синтаксическая ошибка в формуле '('"},
    {"1e3", "Синтаксическая ошибка в формуле 'e3'"},
    {"+1", "Синтаксическая ошибка в формуле '+'"},
    {"2+", "Синтаксическая ошибка в формуле '+'"},
    {")", "Синтаксическая ошибка в формуле ')'"},
    {"1)", "Синтаксическая ошибка в формуле '('"},
    {"(1", "Синтаксическая ошибка в формуле '('"},
    {"1,2", "Синтаксическая ошибка в формуле ','"},
    {"Max(,1)", "Синтаксическая ошибка в формуле ','"},
    {"(1)2", "Синтаксическая ошибка в формуле '2'"},
    {"A B", "Синтаксическая ошибка в формуле 'B'"},
    {"2 A", "Синтаксическая ошибка в формуле 'A'"},
    {"SQRT 4", "Синтаксическая ошибка в формуле '4'"},
    {"-Sin(30)", "Синтаксическая ошибка в формуле 'Sin'"},
    {"Sin Sin(30)", "Синтаксическая ошибка в формуле 'Sin'"},
    {"2 Max(1,2)", "Синтаксическая ошибка в формуле 'Max'"},
    {"1<", "Синтаксическая ошибка в формуле '<'"},
    {"1>", "Синтаксическая ошибка в формуле '>'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Eval(c.text);
    EXPECT_FALSE(o.ok) << c.text;
    EXPECT_EQ(o.type, Ex::et_SyntaxError) << c.text;
    EXPECT_EQ(o.message, c.message) << c.text;
  }
  // "Rnd" is a variable followed by a group: the parse fails.
  EXPECT_FALSE(Eval("Rnd(2.5)").ok);
}

TEST(TCalculator, EvaluationFailures)
{
  // The product 0*-1 is negative zero, which must count as zero for the division too. "1 2" and
  // "2(3)" have two values and no operator to join them, and "Max(1)" has too few arguments. These
  // get the unknown type, not the syntax type.
  struct Case {
    const char* text;
    Ex::ExceptionType type;
    const char* message;
  } cases[] = {
    {"1/0", Ex::et_DivisionByZero, "Деление на ноль"},
    {"1/(0*-1)", Ex::et_DivisionByZero, "Деление на ноль"},
    {"SQRT(0-4)", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation - SQRT'"},
    {"1 2", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
    {"2(3)", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
    {"Max(1)", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
    {"Sin()", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
    {"If(1,2)", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
    {"   ", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
    {"=1", Ex::et_Unknown, "Неизвестная ошибка 'CalculateEquation'"},
  };
  for (const Case& c : cases) {
    const Outcome o = Eval(c.text);
    EXPECT_FALSE(o.ok) << c.text;
    EXPECT_EQ(o.type, c.type) << c.text;
    EXPECT_EQ(o.message, c.message) << c.text;
  }
}

TEST(TCalculator, CalculateTextReturnsZeroAndReportsFailure)
{
  // One calculator takes all the texts in turn, so a failure must not disturb the next call. The
  // returned 0 looks the same as a true result of 0; the overload with a value and an error tells
  // them apart.
  TCalculator c;
  for (const char* text : {"", "1/0", "1+-2", "Max(1)", "   ", "Высота"})
    EXPECT_EQ(c.Calculate(Str(text)), 0) << text;

  // Starts at -1 so that the 0 found after the failure proves the call wrote it.
  Real v = -1;
  Ex error(Ex::et_Unknown);
  EXPECT_FALSE(c.Calculate(Str("1/0"), v, &error));
  EXPECT_EQ(v, 0);
  EXPECT_EQ(error.Type(), Ex::et_DivisionByZero);
  Str message;
  EXPECT_TRUE(error.GetErrorMessage(message));
  EXPECT_EQ(message.toUtf8(), "Деление на ноль");

  // The same error object is used again, so its earlier division type must be replaced.
  EXPECT_FALSE(c.Calculate(Str(""), v, &error));
  EXPECT_EQ(error.Type(), Ex::et_SyntaxError);

  EXPECT_TRUE(c.Calculate(Str("6*7"), v, &error));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(c.Calculate(Str("1+1"), v, nullptr));
}

TEST(TCalculator, StateAcrossFailures)
{
  // This constructor parses its text at once, so the calculator is valid without a call to
  // SetEquation.
  TCalculator c(Str("1+2"));
  EXPECT_TRUE(c.IsValid());
  // An empty text raises and keeps the previous expression.
  EXPECT_THROW(c.SetEquation(Str("")), Ex);
  EXPECT_TRUE(c.IsValid());
  EXPECT_EQ(c.Calculate(), 3);

  c.SetVariable(Str("A"), 5);
  // Unlike an empty text, a text that fails to parse replaces the old one: GetEquation returns it,
  // but Calculate raises until a valid expression is set.
  EXPECT_THROW(c.SetEquation(Str("A+")), Ex);
  EXPECT_FALSE(c.IsValid());
  EXPECT_EQ(c.GetEquation().toUtf8(), "A+");
  EXPECT_THROW(c.Calculate(), Ex);
  EXPECT_EQ(c.GetVariables().Value(Str("A")), 5);  // variables survive

  c.SetEquation(Str("A*2"));
  EXPECT_EQ(c.Calculate(), 10);
  // Clear drops the expression and its lexemes but leaves the variables, so A is still counted
  // below.
  c.Clear();
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(c.GetLexems().empty());
  EXPECT_THROW(c.Calculate(), Ex);
  EXPECT_EQ(c.GetVariables().Count, 1);
}

TEST(TCalculator, PostfixOrder)
{
  // Operands come before their operator, which makes brackets and commas unnecessary. "K 1.0 -"
  // yields the first argument of Min, the next 1.0 its second, and Max then joins that result with
  // the leading 0.0.
  TCalculator c(Str("Max(0,Min(K-1.0, 1.0))*DieStep"));
  std::string postfix;
  for (const TCalculator::Lexem& l : c.GetLexems()) {
    if (!postfix.empty())
      postfix += ' ';
    // Numbers are written with one decimal, so the 0 in the text appears as 0.0.
    if (l.type == TCalculator::ltNumber)
      postfix += Str(l.number, 1, true, 0).toUtf8();
    else if (l.type == TCalculator::ltVariable)
      postfix += l.Name.toUtf8();
    else
      postfix += TCalculator::NameOperation(l.operation);
  }
  EXPECT_EQ(postfix, "0.0 K 1.0 - 1.0 Min Max DieStep *");
}

TEST(TCalculatorException, Messages)
{
  EXPECT_EQ(Ex(Ex::et_SyntaxError, Str("+")).ErrorMessage.toUtf8(), "Синтаксическая ошибка в формуле '+'");
  EXPECT_EQ(Ex(Ex::et_NoVariable).ErrorMessage.toUtf8(), "Несуществующая переменная");
  EXPECT_EQ(Ex(Ex::et_NoValue).ErrorMessage.toUtf8(), "Не установленно значение для переменной");
  EXPECT_STREQ(Ex(Ex::et_DivisionByZero).what(), "Деление на ноль");
  // The value 9 is no known type: no message is found, the call returns false, and the text passed
  // in is emptied rather than left as "x".
  const Ex outside(static_cast<Ex::ExceptionType>(9));
  Str text("x");
  EXPECT_FALSE(outside.GetErrorMessage(text));
  EXPECT_TRUE(text.Empty());
}
