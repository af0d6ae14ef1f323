// The standard-part catalogue builder: a catalogue make id and its sizes
// turned into the part's 3D model file, and the mounting hole a make id
// needs.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"

class TModeler3D;
class THoleData;

/// The detail code under which standard parts are built.
inline constexpr Integer BaseDetailCode = 95;

/// Builds the part of make id MakeId with the sizes P (P[n] is size n; a
/// size beyond the list counts as 0) into the file Path/Name.m3d on M: the
/// half profile of the standard part revolved, the cuts and extrusions the
/// part needs, the body tagged with name, marking, note, make id and type,
/// and saved. IsSize asks the profiles for their sizes; ResultIndex is not
/// used.
///
/// False, with nothing created: for a Name holding a separator ('/', '\\')
/// or "..", and for a make id that has no build (a trace line names it),
/// which includes the ids whose profile routines are not registered.
Boolean drBaseDetail(TModeler3D& M, const Str& Path, const Str& Name, const Str& Marking, Integer MakeId,
                     Integer ResultIndex, const TArrayOf<Real>& P, Boolean IsSize);

/// 1 when the make id carries a mounting hole (22, 23, 25, 26, 31 to 35),
/// else 0. With sizes and a record, the record takes the hole of the hole
/// type it holds (its configuration), its DH and its Depth.
Integer drBaseGetHole(Integer MakeId, const TArrayOf<Real>* P, THoleData* HD);
