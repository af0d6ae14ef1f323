// The die-package opening analyser: one coefficient K opens the built package
// along the displacements its moving bodies carry; the page moves the package
// to a typed K or animates the opening, lists the pairs of bodies that
// intersect, shows a pair with its intersection drawn, hides and shows
// bodies, and opens in-view edits of the dimensions of a picked face.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Service/CommonPmCommands/VisibleObj.h"
#include "Service/Core/TArray.h"
#include "Service/Z3DPm/pmUserObject3D.h"

#include "platform/p7k/PkBoolean.h"

class TValidateEdit;

/// The analyser's page on the package feature's user object. The package is
/// never rebuilt here: a new K is stored with the feature and a pending move
/// lets the host's rebuild move the result bodies by their marks.
class Tpm_SetKLenMove : public Z3D::TpmUserObject3D
{
public:
  /// Button ids.
  enum : Integer { bAnimation = 102, bInterSect = 302 };
  /// The animation's step and last value of K.
  static constexpr Real AnimationStep = 0.1;
  static constexpr Real AnimationEnd = 2;

  explicit Tpm_SetKLenMove(Z3D::TUserObject& obj);
  ~Tpm_SetKLenMove() override;

  Boolean ChangeControlValue(zrapi::IPropertyControlPtr Control) override;
  void PreparePhantom() override;
  Boolean ButtonClick(std::int32_t ButtonID) override;
  Boolean ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID) override;
  void ProcessActivate() override;
  Boolean ECanSelect(zrapi::IModelObjectPtr O) override;
  Boolean ESelect(zrapi::IModelObjectPtr O) override;
  Boolean MOCanSelect(TMeshDrawObjectParam&) override { return true; }

  /// Fills the list with the pairs of closed bodies that intersect at the
  /// current K.
  void CheckInterSect();
  /// Stores k as the package's K and lets the host move the bodies to it;
  /// nothing without a coefficient.
  void MoveTo(Real k);
  /// The package's K; 0 without a coefficient.
  Real K() const { return Plugin.KLenMove ? *Plugin.KLenMove : 0; }

  Z3D::TPlugin3D& Plugin;
  Boolean HideMode = false;

private:
  /// Loads the feature's block and collects the component's bodies, before
  /// the panel reads them.
  Boolean LoadBodies();
  /// The visibility of every body, by its thread, when the command started.
  std::map<UInteger, Boolean> StartVisible;
  Boolean Loaded;

public:
  TVisibleBodys VisibleBodys;
  PArray<PkShellsIntersectionData> DInterSect;
  zrapi::IPropertyEditPtr eKLenMove;
  zrapi::IPropertyTabPtr tInterSect;
  zrapi::IPropertyEditListPtr cbInterSect;
  /// The body indexes of each listed pair, two entries per row.
  TArrayOf<int> AInterSect{64, 64};
  /// The K at which each listed pair was found.
  TAReal ATInterSect{64, 64};
  /// The in-view edits opened by the last face pick.
  TArrayOf<TPair<int, TValidateEdit*>> SelectDim{16, 16};

private:
  /// Re-collects the component's bodies, each keeping the visibility it had
  /// when the command started as its former one.
  void CollectBodies();
  /// Shows the listed pairs the user selected, from the last to the first.
  void ShowSelectedPairs();
  /// The positions of the face's dimensions; empty for no kernel face.
  static TArrayOf<int> DimPositions(const zrapi::IModelObjectPtr& O);
  void CloseEdits();
};

/// The pairs I < J of closed bodies that share volume, in the order I, then
/// J; what each pair has in common is appended to Data. A pair whose boxes
/// (widened by 1e-6) do not meet is not given to the kernel unless Prefilter
/// is off; Tested, when given, counts the kernel's tests.
std::vector<std::pair<Integer, Integer>> IntersectingPairs(const std::vector<const PkSolid*>& Bodies,
                                                           PArray<PkShellsIntersectionData>& Data,
                                                           Boolean Prefilter = true, Integer* Tested = nullptr);

/// Command 401 on the package operation: the analyser of the active part's
/// package feature; without one the user is told and nothing runs.
void SetKLenMove(Z3D::TPlugin3D& Socket);
