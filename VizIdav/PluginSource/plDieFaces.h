// The choices of bodies and faces that several die operations make: the
// body reaching furthest along +X, the kernel names of picked faces, the
// analysed faces flagged by those names, and the references rebuilt from
// flagged faces.
#pragma once

#include <vector>

#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Z3D/drZ3D.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "platform/p7k/PkName.h"

namespace DieFaces {

/// Index of the body whose host extents reach furthest in +X (the first of
/// equals). A body without a host body object does not compete; the first
/// body counts with 0 when it has none. -1 for an empty list.
Integer RightmostBody(const TArrayOf<Z3D::TSolidZ3D>& Solids);

/// The kernel name of a face reference; false when it resolves to no kernel
/// face. A face handed over as a copy (from another component) is let go.
Boolean FaceName(const zrapi::WrapSomething& Face, PkName& Name);

/// One flag per face of the analyser's table: its kernel face carries one of
/// the names.
void FlagFacesByName(const TPkSheetDetailAnalyzer& SDA, const std::vector<PkName>& Names, TArrayOf<bool>& Flags);

/// Keeps reference 0 and puts after it, for every face of the analyser's
/// table flagged in Flags, the host face of that kernel name in Component
/// when there is one.
void ReferFlaggedFaces(Z3D::TReferences& RC, zrapi::IfComponent* Component, const TPkSheetDetailAnalyzer& SDA,
                       const TArrayOf<bool>& Flags);

}  // namespace DieFaces
