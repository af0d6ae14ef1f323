// The rules the stored numbers of a parameter block keep for the block to
// be taken: a number's field name as its page shows it and the range it
// lies in (a Real also finite), and the check of a record's values after its
// own reader has read them, which names the first field that breaks its
// rule.
#pragma once

#include <cmath>
#include <cstdio>
#include <limits>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

namespace ValueRule {

/// What a stored number must be: the field's name and the range it lies in
/// (a Real also finite). A length or a move stays within the host's model
/// extent.
struct TRule {
  const char* Name;
  Real Lo, Hi;
  Boolean AboveLo = false;  ///< Lo itself is refused

  Boolean Allows(Real V) const { return std::isfinite(V) && (AboveLo ? V > Lo : V >= Lo) && V <= Hi; }
};

/// The host's model extent, mm.
constexpr Real MaxLength = 1e7;

/// A coordinate, a move, an offset or a size.
inline TRule Length(const char* Name) { return {Name, -MaxLength, MaxLength}; }
/// A length that must be more than 0 (a sheet's thickness, a step).
inline TRule PositiveLength(const char* Name) { return {Name, 0, MaxLength, true}; }
/// A length from 0 on (a clearance, a plate that may be absent).
inline TRule NonNegativeLength(const char* Name) { return {Name, 0, MaxLength}; }
/// Any number but an infinity or a NaN (a numbered size of the design,
/// whose meaning the block does not say).
inline TRule Finite(const char* Name) { return {Name, -std::numeric_limits<Real>::max(), std::numeric_limits<Real>::max()}; }
/// An angle in degrees, at most a full turn either way.
inline TRule Angle(const char* Name) { return {Name, -360, 360}; }
/// A share of a whole, 0 to 1.
inline TRule Share(const char* Name) { return {Name, 0, 1}; }
/// A count or an index from Lo to Hi.
inline TRule Whole(const char* Name, Integer Lo, Integer Hi) { return {Name, Real(Lo), Real(Hi)}; }

/// The value as a refusal shows it: a Real to nine digits, an Integer
/// whole.
inline TString Shown(Real V)
{
  char Text[40];
  std::snprintf(Text, sizeof Text, "%.9g", V);
  return TString(Text);
}
inline TString Shown(Integer V) { return TString(V); }

/// The values a record's own reader took, each given with its rule in the
/// record's order: the first one its rule does not allow is kept as the
/// refusal, "недопустимое значение поля "<name>": <value>".
class TCheck
{
public:
  TCheck& operator()(const TRule& Rule, Real Value)
  {
    if (Bad.Empty() && !Rule.Allows(Value))
      Refuse(Rule, Shown(Value));
    return *this;
  }
  TCheck& operator()(const TRule& Rule, Integer Value)
  {
    if (Bad.Empty() && !Rule.Allows(Value))
      Refuse(Rule, Shown(Value));
    return *this;
  }
  /// Empty while every value was allowed.
  const TString& Refusal() const { return Bad; }

private:
  void Refuse(const TRule& Rule, const TString& Value)
  {
    Bad = TString("недопустимое значение поля \"") + TString(Rule.Name) + TString("\": ") + Value;
  }

  TString Bad;
};

}  // namespace ValueRule
