// The keep-out zones of the die plan: everything that already occupies the
// plan when the distance bolts are placed (punch outlines, the lower die-set
// screws' heads and shanks, the lower die-set pins, the strip guide pins, the
// step knives and the shank), each one closed contour in die-plan
// millimetres.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/Protector.h"

/// The die's keep-out set, rebuilt from the die model by a bit mask. The
/// routines read the part objects and the punch set; each appends its zones,
/// every one complete when it returns. Host thread only; the placement
/// search may then read the set from its own threads.
class TDieProtector : public TProtector
{
public:
  // The bits of MakeProtect, in the order in which they are processed.
  static constexpr Integer pcSocketBolt = 1;      ///< shanks of the lower die-set screws
  static constexpr Integer pcSocketBoltHead = 2;  ///< heads of the lower die-set screws
  static constexpr Integer pcPin = 4;             ///< lower die-set pins
  static constexpr Integer pcDirectPin = 32;      ///< strip guide pins (their collars)
  static constexpr Integer pcWorkZone = 16;       ///< every punch outline, empty ones too
  static constexpr Integer pcPuansons = 8;        ///< the punch outlines that are not empty
  static constexpr Integer pcStepKnife = 64;      ///< the step knives present
  static constexpr Integer pcTail = 128;          ///< the shank
  /// The zones the upper distance bolts avoid: heads, pins, punches, knives
  /// and the shank.
  static constexpr Integer pcUpDistBolt = pcSocketBoltHead + pcPin + pcPuansons + pcStepKnife + pcTail;
  /// The zones the lower distance bolts avoid: heads, pins, punches, strip
  /// guide pins and knives.
  static constexpr Integer pcDnDistBolt = pcSocketBoltHead + pcPin + pcPuansons + pcDirectPin + pcStepKnife;

  TDieProtector(Integer Size, Integer Capacity) : TProtector(Size, Capacity) {}
  /// Deletes every zone and frees the entry storage.
  ~TDieProtector() override;

  /// Empties the set, then adds the zones the bits of PC select, in the
  /// order of the bits above (1, 2, 4, 32, 16, 8, 64, 128).
  void MakeProtect(Integer PC);

  /// Four circles of the lower die-set screw's shank radius at the rail
  /// lines (PlaneDirect.Xl, Xr) and the screw rows (the screw outline's low
  /// and high y): left-low, left-high, right-low, right-high. None while the
  /// shank radius is not above 0.
  void UpdateProtectSocketBolt();
  /// The same four places with the screw's head radius; none while the shank
  /// radius is not above 0.
  void UpdateProtectSocketBoltHead();
  /// Four circles of the lower die-set pin's radius at the rail lines and the
  /// pin rows; none while the radius is not above 0.
  void UpdateProtectPin();
  /// Four circles of the strip guide pins' collar radius at the corners of
  /// their outline (left-low, left-high, right-low, right-high); none while
  /// the pins' shank radius is not above 0.
  void UpdateProtectDirectPin();
  /// One zone per punch holding a copy of its plan outline; a punch without
  /// an outline gives an empty zone, which blocks nothing.
  void UpdateProtectWorkZone();
  /// As UpdateProtectWorkZone, skipping the punches without an outline.
  void UpdateProtectPuansons();
  /// The strip of the knife's width beside the knife rectangle, for the left
  /// knife (low-x side) and then the right one (high-x side), each when
  /// present. A knife of zero width gives an empty zone.
  void UpdateProtectStepKnife();
  /// When the shank is present, a circle of radius 2 max(Tail.Radius, 10)
  /// about the shank's axis (Tail.X, Tail.Y).
  void UpdateProtectTail();

private:
  // Four circle zones of radius R at (x1, y1), (x1, y2), (x2, y1), (x2, y2).
  void AddCircles(Real x1, Real x2, Real y1, Real y2, Real R);
  // One zone per punch of the die, skipping the empty outlines when asked.
  void AddPunchOutlines(Boolean SkipEmpty);
};

/// The die's keep-out set: 128 entries at first, growing by 128.
extern TDieProtector Protector;

/// Widens the rectangle (x0, y0)-(x1, y1) by cMinDist on every side.
void AddGabarit(Real& x0, Real& y0, Real& x1, Real& y1, Real cMinDist);
