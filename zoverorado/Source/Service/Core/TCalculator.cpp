// Expression calculator: lexer, operator-stack parse into postfix order and
// evaluation on a value stack.
#include "Service/Core/TCalculator.h"

#include <cmath>
#include <cstring>

namespace {

// Indexed by ExceptionType in the TCalculatorException constructor, so the order has to follow the
// enum from et_Unknown to et_SyntaxError.
const char* const ExceptionText[] = {
  "Неизвестная ошибка",
  "Деление на ноль",
  "Несуществующая переменная",
  "Не установленно значение для переменной",
  "Синтаксическая ошибка в формуле",
};

// Indexed by TOperation, so a new operation needs its name at the same position. The "-" stands
// here twice, once for the binary minus and once for otUnareMinus.
const char* const OperationName[TCalculator::otCount] = {
  "",  "=",  "(",   ")",    ",",   "<",   "<=",  ">",   ">=",  "+",   "-",
  "*", "/",  "-",   "RND",  "SQRT", "Max", "Min", "Sin", "Cos", "Tan", "If",
};

/// Function names as they must be written (case-sensitive).
struct TFunctionName {
  const char* Text;
  TCalculator::TOperation Op;
};
// ParseLexem scans this table with strcmp. A name it lacks, such as sqrt in lower case, is no
// error there: it stays a variable.
const TFunctionName Functions[] = {
  {"RND", TCalculator::otFRnd}, {"SQRT", TCalculator::otFSqrt}, {"Min", TCalculator::otFMin},
  {"Max", TCalculator::otFMax}, {"Cos", TCalculator::otFCos},   {"Sin", TCalculator::otFSin},
  {"Tan", TCalculator::otFTan}, {"If", TCalculator::otFIf},
};

// Pi / 180. Sin, Cos and Tan take degrees: Sin(30) computes std::sin(0.5236), which is about 0.5.
constexpr Real DegToRad = 0.017453292519943295;

bool IsDigit(TChar c) { return c >= '0' && c <= '9'; }
// ASCII ranges only, whatever the locale: a Cyrillic letter cannot start a name and ends in the
// syntax error of ParseLexem.
bool IsLetter(TChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

/// Number of operands an operation takes; 0 for codes that are not evaluated.
int Operands(TCalculator::TOperation op)
{
  // Calculate takes this many values off its stack, so each count must agree with the operands its
  // own switch reads. A zero makes Calculate raise, which keeps a code that is not evaluated away
  // from the stack.
  switch (op) {
    case TCalculator::otEqual:
    case TCalculator::otLower:
    case TCalculator::otLowerOrEqual:
    case TCalculator::otBigger:
    case TCalculator::otBiggerOrEqual:
    case TCalculator::otPlus:
    case TCalculator::otMinus:
    case TCalculator::otMultiply:
    case TCalculator::otDivide:
    case TCalculator::otFMax:
    case TCalculator::otFMin:
      return 2;
    case TCalculator::otUnareMinus:
    case TCalculator::otFRnd:
    case TCalculator::otFSqrt:
    case TCalculator::otFSin:
    case TCalculator::otFCos:
    case TCalculator::otFTan:
      return 1;
    case TCalculator::otFIf:
      return 3;
    default:
      return 0;
  }
}

/// Rounds halves away from zero.
Real Round(Real a)
{
  // fmod keeps the sign of a, hence the two mirrored branches: 2.5 leaves 0.5 and gives 2.5 - 0.5
  // + 1 = 3, while -2.5 leaves -0.5 and gives -2.5 + 0.5 - 1 = -3.
  const Real f = std::fmod(a, 1.0);
  if (a >= 0)
    return f >= 0.5 ? a - f + 1 : a - f;
  return f <= -0.5 ? a - f - 1 : a - f;
}

[[noreturn]] void Raise(TCalculatorException::ExceptionType type, const char* parameter = "")
{
  throw TCalculatorException(type, Str(parameter));
}

[[noreturn]] void Raise(TCalculatorException::ExceptionType type, const Str& parameter)
{
  throw TCalculatorException(type, parameter);
}

}  // namespace

// Exception ---------------------------------------------------------------

TCalculatorException::TCalculatorException(ExceptionType t, const Str& parameter) : type(t)
{
  // The type is used as an array index, so a value outside the table adds no text instead of
  // reading past its end.
  if (t >= et_Unknown && t <= et_SyntaxError)
    ErrorMessage = Str(ExceptionText[t]);
  if (!parameter.Empty()) {
    ErrorMessage.Add(" '");
    ErrorMessage.Add(parameter);
    ErrorMessage.Add('\'');
  }
  // Converted last, from the finished text including the quoted parameter; a later change to
  // ErrorMessage would not show up in utf8.
  utf8 = ErrorMessage.toUtf8();
}

Boolean TCalculatorException::GetErrorMessage(Str& text, Integer*) const
{
  // The text is overwritten even when there is no message; the result tells the two cases apart.
  // The unnamed second argument is ignored.
  text = ErrorMessage;
  return !ErrorMessage.Empty();
}

// Variables ---------------------------------------------------------------

const TVariable* TVariables::Find(const Str& Name) const
{
  // A linear search for the first match. The pointer returned goes straight into the array's
  // block, so it must not be kept across an Add, which may move the block.
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Name == Name)
      return &(*this)[i];
  return nullptr;
}

TVariable* TVariables::Find(const Str& Name)
{
  // Casting the const away is sound because this overload runs only on a non-const object.
  return const_cast<TVariable*>(static_cast<const TVariables*>(this)->Find(Name));
}

Real TVariables::Value(const Str& Name) const
{
  // A name that was not set reads as 0 rather than raising, so A+2 gives 2 while A is unknown.
  const TVariable* v = Find(Name);
  return v ? v->Value : 0.0;
}

// Calculator --------------------------------------------------------------

const char* TCalculator::NameOperation(TOperation op)
{
  return op >= otUnknown && op < otCount ? OperationName[op] : "";
}

TCalculator::TCalculator(const Str& text) { SetEquation(text); }

void TCalculator::SetEquation(const Str& text)
{
  // Checked before anything is cleared: an empty text raises and leaves the previous formula ready
  // to calculate.
  if (text.Empty())
    Raise(TCalculatorException::et_SyntaxError);
  // Stays false until Parse reaches its end. If Parse raises halfway, Calculate refuses the
  // partial postfix list.
  Valid = false;
  Lexems.clear();
  Operations.clear();
  Equation = text;
  Parse();
}

void TCalculator::Clear()
{
  // Equation and the variables keep their values; Calculate raises until SetEquation has parsed a
  // formula again.
  Valid = false;
  Lexems.clear();
  Operations.clear();
}

void TCalculator::SetVariable(const Str& Name, Real Value)
{
  // Looking the name up first keeps names unique in the list, so Find has one candidate at most
  // among those added here.
  if (TVariable* v = Variables.Find(Name))
    v->Value = Value;
  else
    Variables.Add(TVariable{Name, Value});
}

void TCalculator::SetVariables(const Str& list)
{
  // The list alternates names and values, all separated by commas: "A,1,B,2" sets A to 1, moves
  // pos past the second comma and sets B to 2. Blanks before a name are skipped, those between a
  // name and its comma become part of the name.
  const Integer len = list.Length();
  Integer pos = 0;
  while (pos < len) {
    while (pos < len && list[pos] == ' ')
      ++pos;
    Integer comma = pos;
    while (comma < len && list[comma] != ',')
      ++comma;
    // A last name without a comma after it has no value and is dropped.
    if (comma >= len)
      break;
    Integer valueEnd = comma + 1;
    while (valueEnd < len && list[valueEnd] != ',')
      ++valueEnd;
    const Str name = list.SubStr(pos, comma - pos);
    const Real value = list.SubStr(comma + 1, valueEnd - comma - 1).toReal();
    // An empty name is skipped together with its value, so the pairs after it stay aligned.
    if (!name.Empty())
      SetVariable(name, value);
    pos = valueEnd + 1;
  }
}

// Reads one lexem from pos and moves pos behind it. The result says whether characters are left,
// not whether a lexem was found; for that the caller tests type against ltUnknown.
Boolean TCalculator::ParseLexem(Integer& pos, Str& text, TypeLexem& type, TOperation& op) const
{
  const Integer len = Equation.Length();
  type = ltUnknown;
  op = otUnknown;
  text.Clear();
  while (pos < len && Equation[pos] == ' ')
    ++pos;
  if (pos >= len)
    return false;  // the text ended in blanks
  const TChar c = Equation[pos];
  text.Add(c);
  switch (c) {
    case '(': op = otLeftBracket; break;
    case ')': op = otRightBracket; break;
    case '*': op = otMultiply; break;
    case '+': op = otPlus; break;
    case ',': op = otParameter; break;
    case '-': op = otMinus; break;
    case '/': op = otDivide; break;
    case '=': op = otEqual; break;
    default: break;
  }
  if (op != otUnknown) {
    type = ltOperation;
    ++pos;
  } else if (c == '<' || c == '>') {
    // Guards the look at the next character below; a comparison that ends the text could have no
    // right operand anyway.
    if (pos + 1 >= len)
      Raise(TCalculatorException::et_SyntaxError, text);
    type = ltOperation;
    if (Equation[pos + 1] == '=') {
      op = c == '<' ? otLowerOrEqual : otBiggerOrEqual;
      text.Add('=');
      pos += 2;
    } else {
      op = c == '<' ? otLower : otBigger;
      ++pos;
    }
  } else if (IsDigit(c)) {
    type = ltNumber;
    Integer end = pos + 1;
    while (end < len && IsDigit(Equation[end]))
      ++end;
    // The fraction may be empty, so "5." is a number, but a number has to start with a digit. A
    // sign is not part of it: Parse handles the minus as an operation.
    if (end < len && Equation[end] == '.') {
      ++end;
      while (end < len && IsDigit(Equation[end]))
        ++end;
    }
    text = Equation.SubStr(pos, end - pos);
    pos = end;
  } else if (IsLetter(c) || c == '$' || c == ':' || c == '@' || c == '_') {
    type = ltVariable;
    Integer end = pos + 1;
    while (end < len && (IsLetter(Equation[end]) || IsDigit(Equation[end]) || Equation[end] == '_'))
      ++end;
    text = Equation.SubStr(pos, end - pos);
    pos = end;
    // An identifier that ends the text is always a variable.
    if (pos < len)
      for (const TFunctionName& f : Functions)
        if (std::strcmp(text.PChar(), f.Text) == 0) {
          type = ltOperation;
          op = f.Op;
          break;
        }
  } else {
    Raise(TCalculatorException::et_SyntaxError, Str(static_cast<Integer>(static_cast<signed char>(c))));
  }
  // Also true when only blanks are left; the next call then yields ltUnknown and Parse leaves its
  // loop.
  return pos < len;
}

void TCalculator::Parse()
{
  if (Equation.Empty())
    Raise(TCalculatorException::et_SyntaxError, "Не указано выражение");

  // The lexem before the current one: none at the start.
  bool atStart = true;
  // Each lexem is checked against its predecessor only. Errors that need a wider view, such as
  // unpaired brackets or missing operands, surface in PushOperationToStack, in the final loop or
  // in Calculate.
  TypeLexem prevType = ltUnknown;
  TOperation prevOp = otUnknown;

  Integer pos = 0;
  Str text;
  TypeLexem type;
  TOperation op;
  bool more = true;
  while (more) {
    more = ParseLexem(pos, text, type, op);
    if (type == ltUnknown)
      break;
    const bool afterOp = !atStart && prevType == ltOperation;
    // A closing bracket is an operation by type but ends a value, so binary operators may follow
    // it and operands may not.
    const bool afterClose = afterOp && prevOp == otRightBracket;
    const bool afterValue = !atStart && (prevType == ltNumber || prevType == ltVariable);
    bool rejected = false;
    switch (type) {
      case ltNumber:
        // RND and SQRT need a bracket before their argument: SQRT(4) passes, SQRT 4 is rejected.
        rejected = (!atStart && prevType == ltVariable) || afterClose ||
                   (afterOp && (prevOp == otFRnd || prevOp == otFSqrt));
        break;
      case ltVariable:
        rejected = afterValue || afterClose || (afterOp && (prevOp == otFRnd || prevOp == otFSqrt));
        break;
      case ltOperation:
        switch (op) {
          case otEqual:
          case otLower:
          case otLowerOrEqual:
          case otBigger:
          case otBiggerOrEqual:
            rejected = afterOp && !afterClose;
            break;
          case otLeftBracket:
            rejected = afterClose;
            break;
          case otRightBracket:
            rejected = atStart;
            break;
          case otParameter:
            rejected = afterOp && prevOp == otLeftBracket;
            break;
          case otPlus:
          case otMultiply:
          case otDivide:
            rejected = atStart || (afterOp && !afterClose);
            break;
          case otMinus:
            // A minus is unary at the start and after "(", "*" or "/", as in 2*-3. After other
            // operators it is rejected, so 2+-3 has to be written 2+(-3).
            if (atStart || (afterOp && (prevOp == otLeftBracket || prevOp == otMultiply || prevOp == otDivide)))
              op = otUnareMinus;
            else
              rejected = afterOp && !afterClose;
            break;
          default:  // functions
            // A function directly after a unary minus is rejected; -(Sin(30)) parses because the
            // bracket stands between them.
            rejected = afterValue || afterClose || (afterOp && (prevOp == otUnareMinus || prevOp == op));
            break;
        }
        break;
      default:
        break;
    }
    if (rejected)
      Raise(TCalculatorException::et_SyntaxError, text);

    if (type == ltNumber) {
      AddNumber(text.toReal());
    } else if (type == ltVariable) {
      AddVariable(text);
    } else {
      PushOperationToStack(op);
      // Only a closing bracket may end the formula, so "2+" raises here with "+" as the parameter.
      if (op != otRightBracket && !more)
        Raise(TCalculatorException::et_SyntaxError, text);
    }
    atStart = false;
    prevType = type;
    prevOp = op;
  }

  // Operators still waiting go to the output from the top down, the tighter binding first. A
  // bracket or comma found here was never matched by a closing bracket.
  while (!Operations.empty()) {
    const TOperation top = Operations.back();
    Operations.pop_back();
    if (top == otEqual || (top >= otLower && top <= otFIf))
      AddOperation(top);
    else if (top == otLeftBracket)
      Raise(TCalculatorException::et_SyntaxError, "(");
    else if (top == otRightBracket)
      Raise(TCalculatorException::et_SyntaxError, ")");
    else if (top == otParameter)
      Raise(TCalculatorException::et_SyntaxError, ",");
    else
      Raise(TCalculatorException::et_Unknown, "Pop operation from stack");
  }
  Valid = true;
}

// Operands go straight to Lexems while operators wait on the Operations stack until one of no
// higher precedence, a closing bracket or the end releases them. For 2+3*4 the "*" goes on top of
// "+", and the end releases both, giving 2 3 4 * +.
void TCalculator::PushOperationToStack(TOperation op)
{
  if (op == otLeftBracket) {
    Operations.push_back(op);
    return;
  }
  if (op == otRightBracket) {
    // Releases what was pushed since the matching "(" and drops the bracket itself. Commas only
    // separate arguments and are dropped too; a function before the bracket stays on the stack and
    // is released later, after its arguments.
    for (;;) {
      if (Operations.empty())
        Raise(TCalculatorException::et_SyntaxError, "(");
      const TOperation top = Operations.back();
      Operations.pop_back();
      if (top == otLeftBracket)
        return;
      if (top != otParameter)
        AddOperation(top);
    }
  }
  // The numeric order of TOperation serves as precedence, so reordering the enum changes how
  // formulas parse. Equal codes are released as well, which makes 8-3-2 group as (8-3)-2 = 3.
  while (!Operations.empty() && Operations.back() >= op) {
    const TOperation top = Operations.back();
    Operations.pop_back();
    if (top != otParameter)
      AddOperation(top);
  }
  Operations.push_back(op);
}

void TCalculator::AddNumber(Real value) { Lexems.emplace_back(ltNumber, otUnknown, Str(), value); }

void TCalculator::AddVariable(const Str& name)
{
  if (name.Empty())
    Raise(TCalculatorException::et_Unknown, "AddVariable");
  // Only the name is stored; Calculate looks up the value. Variables can therefore change between
  // calculations without parsing the formula again.
  Lexems.emplace_back(ltVariable, otUnknown, name, 0.0);
}

void TCalculator::AddOperation(TOperation op)
{
  if (op == otUnknown)
    Raise(TCalculatorException::et_Unknown, "AddOperation");
  Lexems.emplace_back(ltOperation, op, Str(), 0.0);
}

Real TCalculator::Calculate()
{
  static const char* const Failure = "CalculateEquation";
  if (!Valid || Lexems.empty())
    Raise(TCalculatorException::et_Unknown, Failure);
  // The stack is a member, so its memory is reused from call to call; two threads must not
  // calculate on one object at the same time.
  std::vector<Real>& stack = Calculations;
  stack.clear();
  for (const Lexem& l : Lexems) {
    if (l.type == ltNumber) {
      stack.push_back(l.number);
      continue;
    }
    if (l.type == ltVariable) {
      stack.push_back(Variables.Value(l.Name));
      continue;
    }
    const int n = l.type == ltOperation ? Operands(l.operation) : 0;
    // Catches missing arguments, which Parse does not count: Max(1) arrives here with one value
    // where two are needed.
    if (n == 0 || stack.size() < static_cast<size_t>(n))
      Raise(TCalculatorException::et_Unknown, Failure);
    // The operands lie in the order written, the leftmost first: for 8-3 a is 8 and b is 3. They
    // are read in place and removed only after the result is known, since otFIf still needs
    // arg[2].
    Real* arg = stack.data() + (stack.size() - static_cast<size_t>(n));
    const Real a = arg[0];
    const Real b = n > 1 ? arg[1] : 0.0;
    Real r = 0;
    switch (l.operation) {
      case otEqual: r = a == b ? 1.0 : 0.0; break;
      case otLower: r = a < b ? 1.0 : 0.0; break;
      case otLowerOrEqual: r = a <= b ? 1.0 : 0.0; break;
      case otBigger: r = a > b ? 1.0 : 0.0; break;
      case otBiggerOrEqual: r = a >= b ? 1.0 : 0.0; break;
      case otPlus: r = a + b; break;
      case otMinus: r = a - b; break;
      case otMultiply: r = a * b; break;
      case otDivide:
        if (b == 0)
          Raise(TCalculatorException::et_DivisionByZero);
        r = a / b;
        break;
      case otUnareMinus: r = -a; break;
      case otFRnd: r = Round(a); break;
      case otFSqrt:
        // Written as a negation so that NaN, for which every comparison is false, is refused along
        // with negative values.
        if (!(a >= 0))
          Raise(TCalculatorException::et_Unknown, "CalculateEquation - SQRT");
        r = std::sqrt(a);
        break;
      case otFMax: r = b > a ? b : a; break;
      case otFMin: r = b < a ? b : a; break;
      case otFSin: r = std::sin(a * DegToRad); break;
      case otFCos: r = std::cos(a * DegToRad); break;
      case otFTan: r = std::tan(a * DegToRad); break;
      // Any condition above 0 counts as true. Both branches were already evaluated by this point,
      // so If(A,1/A,0) still raises the division by zero when A is 0.
      case otFIf: r = a > 0 ? b : arg[2]; break;
      default: Raise(TCalculatorException::et_Unknown, Failure);
    }
    stack.resize(stack.size() - static_cast<size_t>(n));
    stack.push_back(r);
  }
  // A proper formula leaves exactly one value. Operands with no operator between them, as in "2
  // 3", pass Parse and are caught here.
  if (stack.size() != 1)
    Raise(TCalculatorException::et_Unknown, Failure);
  return stack.front();
}

Real TCalculator::Calculate(const Str& text)
{
  // Errors are swallowed and come back as 0, the same as a true result of 0; the overload with an
  // error argument tells them apart.
  Real value = 0;
  Calculate(text, value, nullptr);
  return value;
}

Boolean TCalculator::Calculate(const Str& text, Real& value, TCalculatorException* error)
{
  value = 0;
  // Returns before SetEquation, so the formula held so far survives an empty text.
  if (text.Empty()) {
    if (error)
      *error = TCalculatorException(TCalculatorException::et_SyntaxError, Str("Не указано выражение"));
    return false;
  }
  try {
    // The text replaces this object's own formula and stays set afterwards; variables already set
    // take part in it.
    SetEquation(text);
    value = Calculate();
    return true;
  } catch (const TCalculatorException& e) {
    if (error)
      *error = e;
  } catch (...) {
    // Exceptions of other types, such as a failed allocation, are reported as et_Unknown too.
    if (error)
      *error = TCalculatorException(TCalculatorException::et_Unknown, Str("CalculateEquation"));
  }
  value = 0;
  return false;
}
