// Input validators of the in-view edit fields: key-by-key character checks,
// whole-text number and range checks, and the hint shown on a failure.
#pragma once

#include <cstdint>

#include "Service/Core/DString.h"

/// The in-view window beside which a validator shows its messages. The
/// in-view windows of the property-manager layer implement it.
class IValidatorWindow
{
public:
  virtual ~IValidatorWindow() = default;
  /// Shows text as the single in-view hint of the window's editor at the
  /// window's 3D origin, offset by dx, dy pixels, removed after Delay ms.
  virtual void Hint(const TString& text, Integer dx, Integer dy, Integer Delay) = 0;
  /// Gives the keyboard focus back to the window.
  virtual void Focus() = 0;
};

/// Handed to Error by callers that want to follow the check; not used (callers pass null).
using MsgCheckValidProcess = void (*)(const TString&);

/// The base validator: accepts everything. Error turns the code of the last
/// failed test into a message shown beside the attached window.
class TValidator
{
public:
  enum TError : Integer { vOK = 0, vLengthError = 1, vRangeError = 2, vFilterError = 3, vSyntaxError = 4 };

  /// Placed on screen beside the edit field: 20, 20 pixels off its origin, for 2000 ms.
  static constexpr Integer HintOffset = 20;
  static constexpr Integer HintDelay = 2000;

  /// The standard message of a code ("" for vOK or an unknown code).
  static const TString& StandardMessage(TError e);

  TValidator() = default;
  /// Copies Options, Message and Name; the copy starts with vOK and no window.
  TValidator(const TValidator& v);
  TValidator& operator=(const TValidator& v);
  virtual ~TValidator() = default;

  /// IsValid(text); when that fails, Error(null). Returns IsValid's answer.
  Boolean Valid(const TChar* text);
  /// Shows Name followed by Message (or, when Message is empty, by the
  /// standard message of Result). Nothing is shown for vOK.
  virtual void Error(MsgCheckValidProcess process);
  /// Key-by-key test of a partly typed text (code-page bytes).
  virtual Boolean IsValidInput(const TChar* text, Boolean skipLeadingBlanks);
  /// Test of a whole text (code-page bytes; null is no text at all).
  virtual Boolean IsValid(const TChar* text);
  /// Shows a non-empty text as the hint of the attached window; nothing without a window.
  virtual void ShowMessage(const TString& text);

  Integer Options = 0;
  TError Result = vOK;
  TString Message;
  TString Name;
  IValidatorWindow* Wnd = nullptr;
};

/// A set of allowed characters, one byte each.
class TCharSet : public TString
{
public:
  TCharSet() = default;
  /// The bytes of chars as they are.
  explicit TCharSet(const char* chars) { Set(chars); }
  Boolean Has(TChar c) const;
  /// Takes the first occurrence of c out.
  void Remove(TChar c);
};

/// Accepts texts made of the allowed characters only.
class TFilterValidator : public TValidator
{
public:
  /// Takes a copy of the set. With repeatDots false a text holds at most one ',' or '.'.
  explicit TFilterValidator(const TCharSet& chars = TCharSet(), Boolean repeatDots = false);

  /// Sets Result to vFilterError, then shows as the base does.
  void Error(MsgCheckValidProcess process) override;
  /// Every character allowed and at most one decimal separator; Result is not changed.
  Boolean IsValidInput(const TChar* text, Boolean skipLeadingBlanks) override;
  /// An empty text, or every character allowed; Result is not changed.
  Boolean IsValid(const TChar* text) override;

  TCharSet validChars;
  Boolean m_repeatDots = false;
};

/// A number within an inclusive range. A range whose two bounds are both 0 is not checked.
class TLowRangeValidator : public TFilterValidator
{
public:
  enum RveType : Integer { vt_Integer = 0, vt_Long = 1, vt_Float = 2, vt_Real = 3, vt_Hex = 4, vt_String = 5 };

  /// Bounds in the representation of the kind (8 bytes each).
  union TBound {
    TChar charV;
    Integer intV;
    std::int64_t longV;
    float floatV;
    double doubleV;
  };

  /// Kind vt_Integer, vt_Long, vt_Float or vt_Real from the type of the bounds;
  /// name (UTF-8) is put in front of every message.
  TLowRangeValidator(Integer min, Integer max, const char* name = nullptr);
  TLowRangeValidator(std::int64_t min, std::int64_t max, const char* name = nullptr);
  TLowRangeValidator(float min, float max, const char* name = nullptr);
  TLowRangeValidator(double min, double max, const char* name = nullptr);

  /// Stores the kind and the bounds (converted to the kind's representation)
  /// and sets the allowed characters by kind; a minimum of 0 or more drops '-',
  /// a maximum of 0 or less drops '+' (vt_String keeps the set as it is).
  void SetRange(RveType kind, Integer min, Integer max);
  void SetRange(RveType kind, std::int64_t min, std::int64_t max);
  void SetRange(RveType kind, float min, float max);
  void SetRange(RveType kind, double min, double max);

  /// Shows the message of the code the last test left.
  void Error(MsgCheckValidProcess process) override;
  using TFilterValidator::IsValidInput;
  /// Allowed characters (vFilterError), a number (vSyntaxError), within the range (vRangeError).
  Boolean IsValid(const TChar* text) override;
  /// True when the range is not set or holds the number; otherwise vRangeError.
  virtual Boolean IsValid(std::int16_t n);
  virtual Boolean IsValid(Integer n);
  virtual Boolean IsValid(std::int64_t n);
  virtual Boolean IsValid(float n);
  virtual Boolean IsValid(double n);

  Integer intMin() const { return rangeMin.intV; }
  Integer intMax() const { return rangeMax.intV; }
  std::int64_t longMin() const { return rangeMin.longV; }
  std::int64_t longMax() const { return rangeMax.longV; }
  float floatMin() const { return rangeMin.floatV; }
  float floatMax() const { return rangeMax.floatV; }
  double doubleMin() const { return rangeMin.doubleV; }
  double doubleMax() const { return rangeMax.doubleV; }
  /// Both bounds are 0: nothing is checked.
  Boolean RangeUnset() const;

  RveType type = vt_Integer;
  TBound rangeMin{};
  TBound rangeMax{};
  Boolean ignoreEmptyRegime = false;

private:
  void SetBounds(RveType kind, long double min, long double max);
  /// The bounds as reals, whatever the kind.
  long double Min() const;
  long double Max() const;
  Boolean InRange(long double v);
};

/// A text of at most a given number of bytes.
class TLengthValidator : public TValidator
{
public:
  explicit TLengthValidator(Integer maxLength) : MaxLength(maxLength) {}
  Boolean IsValidInput(const TChar* text, Boolean skipLeadingBlanks) override;
  Boolean IsValid(const TChar* text) override;
  Integer MaxLength;
};
