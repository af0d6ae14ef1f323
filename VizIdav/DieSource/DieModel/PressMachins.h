// The built-in table of presses with the die's chosen press, and the press
// information sheet in the canvas.
#pragma once

#include "Events/WindowOGL.h"
#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"

class TGImage;

/// One row of the built-in press table; lengths in mm.
struct TPressData {
  const Str Name;  ///< model designation
  Real F, A, B, HMin, HMax, DHv, LOust, DPrOT, Dt, Dpr, Pp, Ph, HLmin, HLmax, Hm;
};

/// Number of built-in presses.
constexpr Integer CountPresses = 17;
/// The built-in rows, in their stored order.
extern const TPressData APressData[CountPresses];

/// One press, modifiable.
class TPressMachine
{
public:
  TPressMachine() = default;
  TPressMachine(const TPressMachine&) = default;
  TPressMachine& operator=(const TPressMachine&) = default;
  /// Name and the fifteen numbers of a table row.
  TPressMachine& operator=(const TPressData& D);

  /// Clears the canvas and records the press sheet: the chosen press's shut
  /// heights as two crosses 400 long on the die axis (the origin lowered by
  /// the lower base's thickness) and its buffer opening around the shank,
  /// the die's place as the bound reader answers it (PressScenePlace), then
  /// this press's name and fifteen values at the right of the view rectangle
  /// View (pixels).
  void Show(TGImage& GI, const TRect2DOf<int>& View) const;

  /// How a die of closed height H stands between this press's least and
  /// greatest shut heights (HMin, HMax, taken as fitting within 1e-6 mm).
  enum TShutFit : Integer { sfFits = 0, sfTooLow = 1, sfTooHigh = 2 };
  TShutFit ShutFit(Real H) const;
  /// What the user is told of a die of closed height H that this press
  /// cannot take; empty when it fits. Higher than HMax: the die does not
  /// go into the press. Lower than HMin: the press does not close it
  /// without a parallel plate of at least HMin - H under it.
  Str ShutHeightFault(Real H) const;

  Str Name;
  Real F = 0;      ///< nominal force
  Real A = 0;      ///< bolster plate, first overall size
  Real B = 0;      ///< bolster plate, second overall size
  Real HMin = 0;   ///< least shut height
  Real HMax = 0;   ///< greatest shut height
  Real DHv = 0;    ///< shank diameter
  Real LOust = 0;  ///< knock-out rod length to the upper plate
  Real DPrOT = 0;  ///< buffer plate's fall-through opening
  Real Dt = 0;     ///< buffer plate diameter
  Real Dpr = 0;    ///< press's fall-through opening
  Real Pp = 0;     ///< slot in the bolster plate
  Real Ph = 0;     ///< shank slot
  Real HLmin = 0;  ///< least stroke
  Real HLmax = 0;  ///< greatest stroke
  Real Hm = 0;     ///< feed height of the material
};

/// The press table (`PressMachins`) with the chosen press.
class TPressMachins
{
public:
  /// Copies the built-in rows and their names; Current 0.
  TPressMachins();

  Integer Count() const { return APressMachins.Count; }
  TPressMachine& operator[](Integer i) { return APressMachins[i]; }
  const TPressMachine& operator[](Integer i) const { return APressMachins[i]; }
  /// The press names, the items of the press choice list.
  TAStr& GetLS() { return AName; }
  /// The first press whose name equals Name byte for byte; 0 when none does.
  Integer Index(const TString& Name) const;
  /// The press at Current; outside the table, press 0 with one trace line.
  operator const TPressMachine&() const;

  TArrayOf<TPressMachine> APressMachins;
  TAStr AName;
  Integer Current = 0;
};

/// The die's press table, built at start-up.
extern TPressMachins PressMachins;

/// Where the die stands in the press sheet's scene, mm: the thickness of the
/// lower base under the die axis and the shank's axis in the plan.
struct TPressScenePlace {
  Real BaseDnThickness = 0;
  Real ShankX = 0;
  Real ShankY = 0;
};
using TPressScenePlaceReader = TPressScenePlace (*)();
/// Binds the reader of the die's place (the die's part objects bind theirs
/// at start-up); nullptr binds the one that answers all 0. Answers the
/// reader bound before.
TPressScenePlaceReader SetPressScenePlaceReader(TPressScenePlaceReader Reader);
/// The die's place as the bound reader answers it.
TPressScenePlace PressScenePlace();
