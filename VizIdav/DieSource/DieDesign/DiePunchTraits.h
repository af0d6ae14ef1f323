// What the die's control model asks of the punch set for its project flags
// and its specification: whether some punch cuts, bends, works from below or
// from above, and which ejector companions the punches carry. The punch set
// answers through a reader bound at start-up; the rules by which the answers
// follow from the punches' places, types and cross-arms are kept here, so a
// reader only has to list its punches.
#pragma once

#include <string>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

/// One punch as the queries see it.
struct TDiePunchInfo {
  /// Place: 0 undefined, 1 upper, 2 lower.
  enum TPlace : Integer { pUndefined = 0, pUp = 1, pDn = 2 };
  /// Type: the punch types the queries tell apart (the others are plain
  /// numbers above 6).
  enum TType : Integer {
    tUndefined = 0,
    tCut = 1,
    tBend = 2,
    tOust = 3,
    tBOust = 4,
    tInsert = 5,
    tSpringOust = 6,
    tGeometry = 7,  ///< a geometry insert: no body of its own
    tClamp = 8      ///< a pilot
  };
  /// Kind of the punch's cross-arm companion; none is -1.
  enum TCrossArm : Integer { caNone = -1, caRubber = 0, caTypicalCircle = 1, caTypicalRect = 2 };

  Integer Place = pUndefined;
  Integer Type = tUndefined;
  Integer CrossArm = caNone;
};

/// The punch set's answers.
struct TDiePunchTraits {
  Boolean Cut = false;              ///< some punch cuts
  Boolean Bend = false;             ///< some punch bends
  Boolean Dn = false;               ///< some lower punch cuts, bends or is an insert
  Boolean Up = false;               ///< some upper punch is neither an ejector nor an insert
  Boolean Holder = false;           ///< some lower punch is a buffer ejector
  Boolean SpringOust = false;       ///< some punch is a spring ejector
  Boolean RubberCrossArm = false;   ///< the first lower cutting punch with a cross-arm has a rubber one
  Boolean TypicalCrossArm = false;  ///< ... a circular or rectangular one
  std::vector<Integer> Types;       ///< each punch's type, in the set's order
  std::vector<Str> Names;           ///< the name each punch's body carries (translated), where the reader knows it
  std::vector<std::string> Shapes;  ///< each punch's outline up to a move in the plan, where the reader knows it
};

/// The answers for Count punches listed in order.
TDiePunchTraits DiePunchTraitsOf(const TDiePunchInfo* Punches, Integer Count);

/// Reads the answers of the die configuration's punch set.
using TDiePunchTraitsReader = TDiePunchTraits (*)();
/// Binds the reader the control model asks (null: the start-up reader, which
/// knows an empty punch set only and traces a set it cannot read). Returns the
/// previous one. Host thread only.
TDiePunchTraitsReader SetDiePunchTraitsReader(TDiePunchTraitsReader Reader);
/// The answers of the bound reader.
TDiePunchTraits ReadDiePunchTraits();
