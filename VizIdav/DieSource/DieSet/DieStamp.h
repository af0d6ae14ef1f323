// The die assembly (detail 0): it inserts the bodies of the present details
// at their places, marks the moving ones with the stroke data and publishes
// the hot points of the die set's main sizes; and the named size variables
// of the die.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Modeler/drDetail.h"

class TPuanson;

class TAVariable;

/// The die assembly. It owns no geometry: its build places a copy of every
/// body the parallel part build made into one assembly, in a fixed order, on
/// the modeler it is given (a kernel modeler in the package operation).
class TDieStamp : public TDetail
{
public:
  TDieStamp(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  /// Builds the assembly; the sub-job number is not used. When it ends,
  /// normally or by an exception, the part's modeler reference and every
  /// reference it set on a punch companion are cleared (the modeler is the
  /// caller's and may go). On an exception the assembly is closed without
  /// saving and the mover is put back to its preset before the exception
  /// passes on.
  void dr3D(Integer NumberOfTread) const override;
  /// The assembly drawing: the plan view of the die's model with the pillar
  /// holes, punch outlines, knife openings, rails and clamps, the stepped
  /// section A-A with the layer dimensions, the position callouts of both
  /// views and the requirements. Nothing when the sheet cannot be made.
  void dr2D() const override;
  /// The die's specification sheet, under the assembly's file name.
  void dr2D_Spc() const;
  /// The assembly stores nothing.
  void toStream(TKmfData& stream) const override {}
  void fromStream(TKmfData& stream) override {}

  /// The displacement expression of the moving parts.
  static Str StrokeExpression();
  /// The variables of the parts that follow the whole stroke.
  static Str FullStrokeVariables();
  /// The variables of the parts that start at K = 0.2.
  static Str LateStartVariables();
  /// The variables of a lower spring ejector of travel fraction k.
  static Str SpringOustVariables(Real k);

  /// The largest punch index whose suffix fits the detail code's byte.
  static constexpr Integer MaxPunchSuffix = 255;
};

/// The running heights of the stacked die set above the lower base:
/// H[1] the backing plate's top, H[2] the punch holder's, H[3] the buffer's,
/// H[4] the die plate's, H[5] the rails' (the sheet's without the rigid
/// stripper), H[6] the stripper's, then the air gap, the upper die plate,
/// buffer, punch holder, backing plate and base (H[7] to H[12]).
struct TDieLevels {
  Real H[13] = {};
};
TDieLevels DieStackLevels();

/// The level the ejector over a lower cutting punch reaches down to when the
/// die is closed: the punch's top, as the assembly places the punch, and
/// the blank it has pushed into the die opening.
Real EjectorFloor(const TPuanson& LowerPunch);

/// Fills the list with the 81 named sizes of the die set, each bound to its
/// field, and names the document they link to (the technology detail's 3D
/// file). The old entries, expression entries included, are destroyed first.
/// While a build holds the list nothing changes (a debug trace says why).
void InitVariablesUSize3D(TAVariable& AV);
