// The built-in table of sheet materials with the die's current choice, the
// punch-to-die clearance of a material and sheet thickness, and the
// material's information sheet in the canvas.
#pragma once

#include "Events/WindowOGL.h"
#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"

class TGImage;

/// One sheet material. Strengths in kgf/mm².
class TSheetMaterial
{
public:
  TSheetMaterial() = default;
  /// The name (UTF-8) is held padded with blanks to 15 characters.
  TSheetMaterial(const char* iName, Real iSV, Real iSSR, Real iUv, Real iPt, Real iKou, Real iUvz);

  /// The double-sided punch-to-die clearance (mm) for a sheet of the
  /// thickness (mm): the class of the shear resistance SSR (above 52: 4,
  /// above 36: 3, above 20: 2, else 1) in the first table row at least as
  /// thick as the sheet; a sheet thicker than 19 mm takes the 20 mm row.
  Real GetZPuansonMatrytsya(Real DetailThickness) const;

  Str Name;      ///< grade, padded to 15 characters
  Real SV = 0;   ///< ultimate shear strength
  Real SSR = 0;  ///< shear resistance (selects the clearance class)
  Real Uv = 0;   ///< specific weight
  Real Pt = 0;   ///< yield point (0: not given)
  Real Kou = 0;  ///< elongation, %
  Real Uvz = 0;  ///< impact toughness, kgf·m/cm² (0: not given)
};

/// Number of built-in materials.
constexpr Integer CountMaterials = 66;
/// The built-in rows, in their stored order.
extern const TSheetMaterial AMaterialsData[CountMaterials];

/// Clearance class thresholds of the shear resistance, kgf/mm²: classes 4, 3, 2, 1.
extern const Real aIZPuansonMatrytsya[4];
/// Clearances by sheet thickness: thickness, then per class 1..4 the
/// clearance and a second value no operation reads (kept 0).
extern const Real aZPuansonMatrytsya[37][9];

/// The sheet-material table (`Materials`) with the current material.
class TSheetMaterials
{
public:
  /// Copies the built-in rows and their names; Current 0.
  TSheetMaterials();

  /// The row at Current; outside the table, row 0 with one trace line.
  operator const TSheetMaterial&() const;
  /// The first row whose name equals Name byte for byte (the stored names
  /// carry their blanks); 0 when none does.
  Integer Index(const TString& Name) const;
  /// Records the current material's information sheet into the canvas:
  /// the texts at the right of the view rectangle View (pixels), under the
  /// press sheet.
  void Show(TGImage& GI, const TRect2DOf<int>& View) const;

  TArrayOf<TSheetMaterial> AMaterials;
  TAStr AName;
  Integer Current = 0;
};

/// The die's material table, built at start-up.
extern TSheetMaterials Materials;
