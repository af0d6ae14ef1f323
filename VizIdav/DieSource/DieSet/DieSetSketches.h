// Profiles that several plates of the die set draw into their own sketches.
#pragma once

#include <functional>

#include "Service/Modeler/drDetail.h"

namespace P7K {
class TModelerP7K;
}

/// The relief windows under the present step knives (right, then left), each
/// a rectangle in a frame moved to the knife, drawn through D's modeler into
/// the open sketch. False when neither knife is present (nothing drawn).
Boolean drKnifeReliefWindows(const TDetail& D);

/// The ejector holes of the punch set's standard cross-arm, drawn through D's
/// modeler into the open sketch in the frame moved to the cross-arm centre:
/// one at the ejector's offset and, for an offset ejector, the second
/// mirrored about the centre. False when the set has no standard cross-arm.
Boolean drCrossArmEjectorHoles(const TDetail& D);

/// The openings of both step knives (each drawn only when its knife is
/// there), placed by the knife rectangle, through D's modeler into the open
/// sketch; with isSize their sizes are dimensioned.
void drKnifeOpenings(const TDetail& D, Boolean isSize);

/// D's modeler when it is the kernel modeler the punch windows are cut
/// with; null on any other.
P7K::TModelerP7K* KernelOf(const TDetail& D);

/// The holes and windows a plate's builder cuts from the making of the
/// object to End (or its end) go into the plate in one boolean, when D's
/// modeler is the kernel modeler (see P7K::TModelerP7K::BeginCuts); on any
/// other modeler each cut goes as it comes.
class TPlateCuts
{
public:
  explicit TPlateCuts(const TDetail& D);
  ~TPlateCuts();
  TPlateCuts(const TPlateCuts&) = delete;
  TPlateCuts& operator=(const TPlateCuts&) = delete;
  /// Cuts what was kept; later cuts go as they come.
  void End();

private:
  P7K::TModelerP7K* Kernel;
};

/// Runs Build with a kernel modeler made for the call, its registry copied
/// from Shared (which is only read), so that a build sub-job running beside
/// the part's others writes no modeler they share. The bodies Build closed
/// went to the body list; what the modeler still holds at the end (a last
/// cutting tool, an unclosed solid) is released with it.
void BuildOnOwnModeler(const TModeler3D& Shared, const std::function<void(TModeler3D&)>& Build);
