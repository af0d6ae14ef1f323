// The part-analysis command: the property-manager page that edits the
// analysis feature (axis, turn, reversal, shift, tilts, marked faces) while
// the host shows its result, and the technology copy of the sheet part in
// which every die design is made.
#pragma once

#include <cstdint>

#include "Service/Core/TAdapter.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/PluginSource/plDieAnalysis.h"

/// The page of command 201.
class TpmDieAnalysis : public Z3D::TpmUserObject3D
{
public:
  /// Builds the page of the feature the user object is bound to and draws
  /// its phantom.
  explicit TpmDieAnalysis(Z3D::TUserObject& UserObject);
  /// Releases the controls and the face list; the base ends the edit.
  ~TpmDieAnalysis() override;

  /// An edit of the axis or of the reversal re-runs the analysis at once;
  /// the turn's spin edit writes ARZ.
  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  /// "Рассчитать": the part analysed again, the marked faces reset to the
  /// faces of the last transformation step.
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Command) override;
  /// Nothing while a canvas picture is painted; planar faces only for the
  /// plane field; otherwise the active field decides.
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  /// A plane face gives the axis; another pick goes into the face list.
  Boolean ESelect(zrapi::IModelObjectPtr O) override;

  TDieAnalysis& DieAnalysis;
  drApi::TAOfComEntity AEntity;  ///< the marked faces: references 1 and up
  zrapi::IModelObjectPtr PlaneFace;
  Integer IPlaneFace = 0;        ///< binding of the plane field
  zrapi::IPropertySpinEditPtr eAngle;
  zrapi::IPropertyMultiButtonPtr eReset;
  TEnum Material;

private:
  /// Evaluate on the feature (its temporary object while edited).
  void Evaluate();
  /// AEntity from references 1 and up, its control refreshed.
  void RefillFaces();
};

/// Makes sure the die design happens in the technology copy of the active
/// part: recognises a copy by its record, or opens the existing copy beside
/// the part, or creates it (an assembly when IsDetail is false) with the
/// part inserted as a billet, marks and saves it. Sets the control model's
/// project name, path and the copy's file name. False, with a message, when
/// the design cannot go on.
Boolean CreateTechnologyDetail(Boolean IsDetail);

/// The name of the document record that marks a technology copy.
extern const char* const TechnologyDetailRecord;
