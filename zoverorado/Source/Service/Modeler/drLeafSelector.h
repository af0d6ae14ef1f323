// The sheet format selector: the standard sheet (A0 to A4) and its
// orientation for the extent of a drawing, and the upper-left corner of the
// drawing field on such a sheet. Beside it, the built-in table of the
// materials the die's details are made of.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"

/// Chooses a sheet format for a drawing. Formats: 0 A0, 1 A1, 2 A2, 3 A3,
/// 4 A4; orientation 1 landscape (long side horizontal), 0 portrait.
class TLeafSelector
{
public:
  TLeafSelector();
  virtual ~TLeafSelector() = default;

  /// The process's shared selector: the one installed, else a plain
  /// TLeafSelector made on first use.
  static TLeafSelector& Instance();
  /// Makes Selector (not owned; none: the plain one) the shared selector;
  /// the one installed before.
  static TLeafSelector* Install(TLeafSelector* Selector);

  /// The format and orientation for a drawing dX wide and dY high, by the
  /// fixed rules of the first sheets: a 40 x 30 allowance for the frame and
  /// the title block's height where the drawing runs over it. The fitting of
  /// a finished sheet (FitFormat) does not use it: those rules see neither
  /// the binding strip and the title block's width nor the technical
  /// requirements, so a drawing they pass could run into either.
  void ChoiceFormat(const Real& dX, const Real& dY, Integer& oFormat, Integer& oOrientation) const;
  /// The upper-left corner of the drawing field of the format.
  void GetLeafLeftUp(Integer iFormat, Integer iOrientation, Real& x, Real& y) const;
  /// The distance the views of a fitted sheet keep from the frame, the
  /// title block and the technical requirements.
  static constexpr Real FitMargin = 10;
  /// The distance a position callout of an assembly keeps from the frame.
  static constexpr Real CalloutMargin = 20;
  /// The smallest sheet of ASize that holds a drawing dX wide and dY high
  /// inside its frame (TSheetLayout: the 20 mm binding strip on the left,
  /// 5 mm on the other sides) with FitMargin all round, clear of the title
  /// block (185 x 55 at the lower right) and of the technical requirements
  /// above it: a block Requirements high standing 5 above the title block (0: the
  /// sheet has none); the drawing's upper-left corner on it in (x, y).
  /// False, with the largest landscape sheet, when none holds it.
  Boolean FitFormat(const Real& dX, const Real& dY, const Real& Requirements, Integer& oFormat, Integer& oOrientation,
                    Real& x, Real& y) const;
  /// The height of a block of technical requirements of Lines lines, from
  /// 5 above the title block to the top of its first line.
  static Real RequirementsHeight(Integer Lines) { return Lines > 0 ? 6.0 * Lines + 4 : 0; }
  /// Fits the current sheet's format and views to the drawing; nothing here.
  virtual void drUpdateLeafFormat() {}

  /// Sheet sizes (width, height): portrait and landscape of A0 to A4.
  TArrayOf<TPoint2D> ASize;
  Integer Format = 0;
  Integer Orientation = 0;
};

/// One material of the table.
struct TMaterial {
  Str Name;      ///< padded with spaces to 31 characters
  Str Location;  ///< "Material:V" and 32 hex digits, or 42 spaces without a reference
  Real Density = 7800;  ///< kg/m3
};

/// The materials of the die's details (13 rows).
extern TArrayOf<TMaterial> AMaterial;
