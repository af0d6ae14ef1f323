// Profiles that several plates of the die set draw into their own sketches.
#pragma once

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
