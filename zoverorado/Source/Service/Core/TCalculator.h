// TCalculator: evaluates short arithmetic expressions over named real
// variables (stroke expressions of moving die parts, linked sizes).
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"

/// The failure of a parse or an evaluation, with its message text.
class TCalculatorException : public std::exception
{
public:
  enum ExceptionType : Integer {
    et_Unknown = 0,
    et_DivisionByZero = 1,
    et_NoVariable = 2,
    et_NoValue = 3,
    et_SyntaxError = 4,
  };

  /// The message of the type (empty for a type outside 0..4), followed by
  /// " '<parameter>'" when the parameter is not empty.
  explicit TCalculatorException(ExceptionType type, const Str& parameter = Str());

  /// Copies ErrorMessage into text; true when it is not empty. Code is not used.
  Boolean GetErrorMessage(Str& text, Integer* code = nullptr) const;
  ExceptionType Type() const { return type; }
  /// The message as UTF-8.
  const char* what() const noexcept override { return utf8.c_str(); }

  Str ErrorMessage;

private:
  ExceptionType type;
  std::string utf8;
};

/// One named value of a calculator.
struct TVariable {
  Str Name;
  Real Value = 0;
};

/// The named values of a calculator.
class TVariables : public TArrayOf<TVariable>
{
public:
  TVariables() : TArrayOf<TVariable>(32, 32) {}
  /// The value of the first variable named exactly Name (byte for byte); 0 when there is none.
  Real Value(const Str& Name) const;
  /// The first variable named exactly Name, or null.
  TVariable* Find(const Str& Name);
  const TVariable* Find(const Str& Name) const;
};

/// Expression calculator: numbers, + - * /, comparisons (= < <= > >=), a unary
/// minus, parentheses and the functions RND, SQRT, Max, Min, Sin, Cos, Tan
/// (degrees) and If. The text is parsed into a postfix list once and can be
/// evaluated any number of times with other variable values.
///
/// Failures raise TCalculatorException; Calculate(text) turns them into 0.
class TCalculator
{
public:
  /// Operation codes; the code is also the operator's rank in the parse.
  enum TOperation : Integer {
    otUnknown = 0,
    otEqual = 1,
    otLeftBracket = 2,
    otRightBracket = 3,
    otParameter = 4,
    otLower = 5,
    otLowerOrEqual = 6,
    otBigger = 7,
    otBiggerOrEqual = 8,
    otPlus = 9,
    otMinus = 10,
    otMultiply = 11,
    otDivide = 12,
    otUnareMinus = 13,
    otFRnd = 14,
    otFSqrt = 15,
    otFMax = 16,
    otFMin = 17,
    otFSin = 18,
    otFCos = 19,
    otFTan = 20,
    otFIf = 21,
    otCount = 22,
  };

  enum TypeLexem : Integer { ltUnknown = 0, ltNumber = 1, ltVariable = 2, ltOperation = 3 };

  /// One item of the postfix list.
  struct Lexem {
    Lexem() = default;
    Lexem(TypeLexem t, TOperation op, const Str& name, Real value)
      : type(t), operation(op), Name(name), number(value)
    {
    }
    TypeLexem type = ltUnknown;
    TOperation operation = otUnknown;
    Str Name;
    Real number = 0;
  };

  /// The printable name of an operation code ("" outside otUnknown..otFIf).
  static const char* NameOperation(TOperation op);

  TCalculator() = default;
  /// SetEquation(text); raises on a bad text.
  explicit TCalculator(const Str& text);

  /// Replaces the expression and parses it; raises et_SyntaxError for an
  /// empty text (the previous expression then stays) or a bad one.
  void SetEquation(const Str& text);
  /// Parses Equation into the postfix list.
  void Parse();
  /// Evaluates the parsed expression; raises on failure.
  Real Calculate();
  /// Sets and evaluates text; 0 for an empty text and on any failure.
  Real Calculate(const Str& text);
  /// Sets and evaluates text. True on success; on failure value is 0 and,
  /// when error is given, it receives the failure with its message.
  Boolean Calculate(const Str& text, Real& value, TCalculatorException* error);

  /// Sets the variable named exactly Name, adding it when there is none.
  void SetVariable(const Str& Name, Real Value);
  /// Sets variables from a list "Name, value, Name, value"; a trailing name
  /// without a comma is ignored, an empty value reads as 0.
  void SetVariables(const Str& list);
  /// Forgets the parsed expression; the variables stay.
  void Clear();

  const Str& GetEquation() const { return Equation; }
  Boolean IsValid() const { return Valid; }
  const std::vector<Lexem>& GetLexems() const { return Lexems; }
  const TVariables& GetVariables() const { return Variables; }

private:
  Boolean ParseLexem(Integer& pos, Str& text, TypeLexem& type, TOperation& op) const;
  void PushOperationToStack(TOperation op);
  void AddNumber(Real value);
  void AddVariable(const Str& name);
  void AddOperation(TOperation op);

  Str Equation;
  Boolean Valid = false;
  std::vector<Lexem> Lexems;
  std::vector<TOperation> Operations;
  TVariables Variables;
  std::vector<Real> Calculations;
};
