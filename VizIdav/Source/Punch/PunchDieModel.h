// The die model as the punches and their companions read it: the die-set
// thicknesses, the press layout, the die step, the pressure-centre shift and
// the die's punch set. The die application binds its own
// model at start-up; the punches include nothing of the die application.
#pragma once

#include "Service/Core/Types.h"

class TPuansons;

/// The sizes of the die the punches read, mm unless said.
struct TPunchDieSizes {
  Real DetailThickness = 0;           ///< sheet thickness s
  Real StampPuansonUpThickness = 0;   ///< upper punch holder
  Real StampPuansonDnThickness = 0;   ///< lower punch holder
  Real StampAirStratumThickness = 0;  ///< air gap
  Real BuferUpThickness = 0;          ///< upper buffer plate
  Real BuferDnThickness = 0;          ///< lower buffer plate
  Real SlabUpThickness = 0;           ///< die plate
  Real PlaneDirectThickness = 0;      ///< strip guide
  Real SlabPressThickness = 0;        ///< rigid stripper
  Real PlateUpThickness = 0;          ///< upper backing plate
  Real PlateDnThickness = 0;          ///< lower backing plate
  Real BaseDnThickness = 0;           ///< lower base plate
  Real DieLenMove = 0;                ///< spring travel of the die
  /// Press layout: 0 rigid stripper, 1 upper, 2 lower, 3 both, 4 bending.
  Integer TypePressDetail = 0;
  /// 0: moving the punch set leaves the companions; 1: recomputes them.
  Integer RecalculatePuansons = 1;
  Real DieStep = 0;     ///< the strip step of the die's layout
  Real mdx = 0, mdy = 0;  ///< pressure-centre shift of the punches in the die
};

/// The die model seen from the punches.
class TPunchDieModel
{
public:
  virtual ~TPunchDieModel() = default;
  /// The present sizes (read anew by every evaluation).
  virtual TPunchDieSizes Sizes() const = 0;
  /// The die's punch set; null when the die has none.
  virtual TPuansons* Puansons() const = 0;
};

/// A die model of fixed values: the model read while none is bound, and the
/// model tests bind with their own die stack.
class TPunchDieValues : public TPunchDieModel
{
public:
  TPunchDieSizes Values;
  TPuansons* Set = nullptr;

  TPunchDieSizes Sizes() const override { return Values; }
  TPuansons* Puansons() const override { return Set; }
};

/// The bound die model; an empty die (all sizes 0 but the recalculation
/// flag 1, no punch set) while none is bound.
TPunchDieModel& PunchDie();
/// Binds the model (not owned; it must outlive its binding); null unbinds.
/// Returns the model bound before, null when none was.
TPunchDieModel* BindPunchDie(TPunchDieModel* Model);

/// Binds a model for the life of the guard and restores the one before.
class TPunchDieBinding
{
public:
  explicit TPunchDieBinding(TPunchDieModel& Model) : Before(BindPunchDie(&Model)) {}
  ~TPunchDieBinding() { BindPunchDie(Before); }
  TPunchDieBinding(const TPunchDieBinding&) = delete;
  TPunchDieBinding& operator=(const TPunchDieBinding&) = delete;

private:
  TPunchDieModel* Before;
};
