// Input validators: character filters, number ranges, text length, and the
// in-view hint of a failed check.
#include "Service/Core/TValidator.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

/// The text of a code-page byte string (null gives the empty text).
TString Bytes(const TChar* text)
{
  TString s;
  if (text)
    s = text;
  // A null pointer leaves s as constructed, so callers can go on to query the result without a
  // null test of their own.
  return s;
}

/// v in the representation of T: integers saturate, reals beyond their range become infinities.
template <typename T>
T Clamped(long double v)
{
  using L = std::numeric_limits<T>;
  // NaN is caught first because every comparison with it is false, so it would fall through to the
  // final cast, which is undefined for integer types.
  if (std::isnan(v))
    return L::is_integer ? T(0) : static_cast<T>(v);
  if (v < static_cast<long double>(L::lowest()))
    return L::is_integer ? L::lowest() : -L::infinity();
  if (v > static_cast<long double>(L::max()))
    return L::is_integer ? L::max() : L::infinity();
  return static_cast<T>(v);
}

}  // namespace

// TValidator -------------------------------------------------------------

const TString& TValidator::StandardMessage(TError e)
{
  // The order follows the numbers of TError, since the code itself is the index; a new code needs
  // its text at the same position. The static array lets the function return a reference that
  // outlives the call.
  static const TString Texts[] = {
    TString(), TString("Ошибка длинны текста"), TString("Ошибка диапозона"), TString("Ошибка Недопустимые символы"),
    TString("Ошибка синтаксиса"),
  };
  return e >= vOK && e <= vSyntaxError ? Texts[e] : Texts[0];
}

TValidator::TValidator(const TValidator& v) : Options(v.Options), Message(v.Message), Name(v.Name) {}

TValidator& TValidator::operator=(const TValidator& v)
{
  // Wnd is left out, so the target stays attached to its own window, and a failure recorded before
  // the assignment is forgotten.
  Options = v.Options;
  Message = v.Message;
  Name = v.Name;
  Result = vOK;
  return *this;
}

Boolean TValidator::Valid(const TChar* text)
{
  const Boolean ok = IsValid(text);
  // The virtual IsValid leaves its reason in Result and Error reads it from there, so nothing may
  // change Result between the two calls.
  if (!ok)
    Error(nullptr);
  return ok;
}

void TValidator::Error(MsgCheckValidProcess)
{
  if (Result == vOK)
    return;
  // Works on a copy, so Name stays unchanged. Nothing is put between the two parts, so a
  // separating blank has to belong to Name or to the message.
  TString text(Name);
  text.Add(Message.Empty() ? StandardMessage(Result) : Message);
  ShowMessage(text);
}

Boolean TValidator::IsValidInput(const TChar*, Boolean) { return true; }

Boolean TValidator::IsValid(const TChar*) { return true; }

void TValidator::ShowMessage(const TString& text)
{
  if (!Wnd || text.Empty())
    return;
  Wnd->Hint(text, HintOffset, HintOffset, HintDelay);
  Wnd->Focus();
}

// TCharSet ---------------------------------------------------------------

Boolean TCharSet::Has(TChar c) const
{
  // The search is bytewise over the stored length, and the zero byte is ruled out explicitly, so a
  // text terminator never counts as allowed.
  return c != 0 && std::memchr(PChar(), c, static_cast<size_t>(Length())) != nullptr;
}

void TCharSet::Remove(TChar c)
{
  // Find counts from 1 and gives 0 for no match, while the base Remove takes a position from 0,
  // hence p - 1. The qualified name is needed because this method hides the base one.
  if (const Integer p = Find(c))
    TString::Remove(p - 1, 1);
}

// TFilterValidator -------------------------------------------------------

TFilterValidator::TFilterValidator(const TCharSet& chars, Boolean repeatDots) : validChars(chars), m_repeatDots(repeatDots)
{
}

void TFilterValidator::Error(MsgCheckValidProcess process)
{
  // The two tests of this class return false without touching Result, so the code is set here;
  // left at vOK, the base would show nothing.
  Result = vFilterError;
  TValidator::Error(process);
}

Boolean TFilterValidator::IsValidInput(const TChar* text, Boolean skipLeadingBlanks)
{
  if (!text)
    return true;
  // Only blanks at the front are passed over; a later one must be in validChars like any other
  // character.
  if (skipLeadingBlanks)
    while (*text == ' ')
      ++text;
  Integer separators = 0;
  for (; *text; ++text) {
    if (!validChars.Has(*text))
      return false;
    if (*text == ',' || *text == '.')
      ++separators;
  }
  // Comma and point share one counter: with both allowed, "1,5" passes, but "1,5.2" has two
  // separators and is refused unless m_repeatDots is set.
  return m_repeatDots || separators <= 1;
}

Boolean TFilterValidator::IsValid(const TChar* text)
{
  if (!text)
    return true;
  // Separators are not counted here, so "1.2.3" passes if digits and the point are allowed.
  for (; *text; ++text)
    if (!validChars.Has(*text))
      return false;
  return true;
}

// TLowRangeValidator -----------------------------------------------------

TLowRangeValidator::TLowRangeValidator(Integer min, Integer max, const char* name)
{
  SetRange(vt_Integer, min, max);
  if (name)
    Name = TString(name);
}

TLowRangeValidator::TLowRangeValidator(std::int64_t min, std::int64_t max, const char* name)
{
  SetRange(vt_Long, min, max);
  if (name)
    Name = TString(name);
}

TLowRangeValidator::TLowRangeValidator(float min, float max, const char* name)
{
  SetRange(vt_Float, min, max);
  if (name)
    Name = TString(name);
}

TLowRangeValidator::TLowRangeValidator(double min, double max, const char* name)
{
  SetRange(vt_Real, min, max);
  if (name)
    Name = TString(name);
}

void TLowRangeValidator::SetRange(RveType kind, Integer min, Integer max) { SetBounds(kind, min, max); }
void TLowRangeValidator::SetRange(RveType kind, std::int64_t min, std::int64_t max) { SetBounds(kind, min, max); }
void TLowRangeValidator::SetRange(RveType kind, float min, float max) { SetBounds(kind, min, max); }
void TLowRangeValidator::SetRange(RveType kind, double min, double max) { SetBounds(kind, min, max); }

// All SetRange overloads end here. The bounds travel as long double and are then narrowed to the
// one union member that belongs to kind; Min and Max pick the member by type, so type and both
// bounds must change together.
void TLowRangeValidator::SetBounds(RveType kind, long double min, long double max)
{
  type = kind;
  rangeMin = TBound{};
  rangeMax = TBound{};
  switch (kind) {
    case vt_Integer:
      // Bounds wider than the kind saturate: 0 to 1e10 given as doubles for vt_Integer is stored
      // as 0 to 2147483647.
      rangeMin.intV = Clamped<Integer>(min);
      rangeMax.intV = Clamped<Integer>(max);
      validChars = TCharSet("0123456789+-");
      break;
    case vt_Float:
      rangeMin.floatV = Clamped<float>(min);
      rangeMax.floatV = Clamped<float>(max);
      validChars = TCharSet("0123456789.,eE+-");
      break;
    case vt_Real:
      rangeMin.doubleV = Clamped<double>(min);
      rangeMax.doubleV = Clamped<double>(max);
      validChars = TCharSet("0123456789.,eE+-");
      break;
    case vt_Long:
    case vt_Hex:
    case vt_String:
    default:
      rangeMin.longV = Clamped<std::int64_t>(min);
      rangeMax.longV = Clamped<std::int64_t>(max);
      if (kind == vt_Long)
        validChars = TCharSet("0123456789+-");
      else if (kind == vt_Hex)
        validChars = TCharSet("0x123456789AaBbCcDdEeFf");
      break;
  }
  if (kind == vt_String)
    return;
  // Dropping a sign makes the character test refuse it before any number is read: with the range 1
  // to 100, "-5" fails with vFilterError, not vRangeError.
  if (Min() >= 0)
    validChars.Remove('-');
  if (Max() <= 0)
    validChars.Remove('+');
}

long double TLowRangeValidator::Min() const
{
  switch (type) {
    case vt_Integer: return rangeMin.intV;
    case vt_Float: return rangeMin.floatV;
    case vt_Real: return rangeMin.doubleV;
    default: return static_cast<long double>(rangeMin.longV);
  }
}

long double TLowRangeValidator::Max() const
{
  switch (type) {
    case vt_Integer: return rangeMax.intV;
    case vt_Float: return rangeMax.floatV;
    case vt_Real: return rangeMax.doubleV;
    default: return static_cast<long double>(rangeMax.longV);
  }
}

// Because 0 to 0 means no limit, a range that admits only zero cannot be expressed.
Boolean TLowRangeValidator::RangeUnset() const { return Min() == 0 && Max() == 0; }

Boolean TLowRangeValidator::InRange(long double v)
{
  // NaN fails both comparisons, so it is refused whenever a range is set.
  if (RangeUnset() || (v >= Min() && v <= Max()))
    return true;
  Result = vRangeError;
  return false;
}

// Goes past TFilterValidator::Error, which would overwrite the syntax or range code left by
// IsValid with vFilterError.
void TLowRangeValidator::Error(MsgCheckValidProcess process) { TValidator::Error(process); }

Boolean TLowRangeValidator::IsValid(const TChar* text)
{
  if (!text || *text == 0) {
    // An empty text passes only with ignoreEmptyRegime; null fails even then.
    if (text && ignoreEmptyRegime)
      return true;
    Result = vFilterError;
    return false;
  }
  // Set before the loop so that the early return already carries its code; it is cleared again
  // once every character has passed.
  Result = vFilterError;
  for (const TChar* p = text; *p; ++p)
    if (!validChars.Has(*p))
      return false;
  Result = vOK;
  const TString s = Bytes(text);
  if (!s.IsNumeric()) {
    Result = vSyntaxError;
    return false;
  }
  const double number = s.toReal();
  switch (type) {
    case vt_Integer:
    case vt_Long:
    case vt_Hex:
      return InRange(std::trunc(static_cast<long double>(number)));
    case vt_Float: {
      // The number is rounded to float like the bounds. With a minimum of 0.1f, stored as about
      // 0.1000000015, the text "0.1" read as a double would lie just below it and be refused.
      const float f = Clamped<float>(number);
      if (RangeUnset() || (f >= rangeMin.floatV && f <= rangeMax.floatV))
        return true;
      Result = vRangeError;
      return false;
    }
    case vt_Real:
      return InRange(number);
    // No numeric comparison exists for vt_String, so even a well-formed number ends as a range
    // error.
    default:
      Result = vRangeError;
      return false;
  }
}

Boolean TLowRangeValidator::IsValid(std::int16_t n) { return IsValid(static_cast<Integer>(n)); }
Boolean TLowRangeValidator::IsValid(Integer n) { return InRange(n); }
Boolean TLowRangeValidator::IsValid(std::int64_t n) { return InRange(static_cast<long double>(n)); }
Boolean TLowRangeValidator::IsValid(double n) { return InRange(n); }

Boolean TLowRangeValidator::IsValid(float n)
{
  // The bounds are narrowed to float before comparing. For a vt_Real maximum of 0.1, the argument
  // 0.1f would otherwise exceed it through rounding alone.
  if (RangeUnset() || (n >= Clamped<float>(Min()) && n <= Clamped<float>(Max())))
    return true;
  Result = vRangeError;
  return false;
}

// TLengthValidator -------------------------------------------------------

Boolean TLengthValidator::IsValidInput(const TChar* text, Boolean) { return IsValid(text); }

Boolean TLengthValidator::IsValid(const TChar* text)
{
  const size_t n = text ? std::strlen(text) : 0;
  // A negative MaxLength counts as 0, so only an empty or null text passes; cast directly to
  // size_t it would become a huge limit. The length is in bytes, not characters.
  return n <= static_cast<size_t>(MaxLength < 0 ? 0 : MaxLength);
}
