// The die's features as one die operation reads another's: each operation
// reached through the plug-in base they share and defined in its own file, so
// that no die operation includes another's header. What they read lands in
// the die model (the package's configuration) or in the shared sheet-part
// analyser (the sheet, the strip layout).
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Z3D/drZ3D.h"

namespace DieFeatures {

/// The analysis operation (plDieAnalysis.cpp); its block holds the sheet's
/// thickness and material, which its Load puts into the shared analyser.
Z3D::TPlugin3D& Analysis();

/// The strip operation (plDieStrip.cpp); its Load puts the strip layout into
/// the shared analyser.
Z3D::TPlugin3D& Strip();
/// The strip body among the bodies of a part: the first whose solid carries
/// the step attribute -2, else the first having a face that does; null when
/// none.
Z3D::TSolidZ3D* StripSolid(TArrayOf<Z3D::TSolidZ3D>& Solids);

/// The punch operation (plDiePuanson.cpp).
Z3D::TPlugin3D& Punch();
/// The punch of a punch feature into the die model: the punch operation
/// loads the feature and adds its punch to the configuration's punch set
/// (DieCfg.Puansons), where the package operation reads it. False, the set
/// unchanged, when the feature's block does not load.
Boolean TakePunch(const zrapi::WrapSomething& Feature);

/// The package's configuration into the die model: the part's package
/// feature, read by the package operation (plDieSocket.cpp), or without one
/// the control model's working defaults.
void TakePackage(zrapi::IfComponent* Component);

}  // namespace DieFeatures
