// The position callouts of the die's assembly drawing and the marking as it
// is written into the drawing's requirements.
#pragma once

#include <vector>

#include "Service/Core/DString.h"
#include "Service/Detail/TPositionDetails.h"
#include "Service/P7K/drP7KAssembly.h"

namespace diestampdrawing {

/// Empties the list and enters the callouts of the plan view, in order:
/// the assembly itself and the punches only as specification lines, then
/// the strip parts, the rail screws and the fixator and clamp screws. A
/// part the die does not have gets none.
void PlanCallouts(TPositionDetails& P);

/// Empties the list and enters the callouts of the section A-A: the plates
/// of the stack at the middle of their own layer, the pillars, bushes,
/// distance screws, the die set's screws and pins, and the shank with its
/// screws. Heights from the lower base's bottom face.
void SectionCallouts(TPositionDetails& P);

/// The lines of the die's specification sheet: the parts of both callout
/// lists, one line per section, position and suffix (the pillars share
/// one), by section, then position. A line's quantity is the number of
/// bodies of its part that the last noted build of the die placed; a part
/// that build placed no body of (or every part, without a noted build)
/// keeps the sum of its callouts' quantities.
std::vector<TPositionDetail> SpecificationLines(TModeler2D& M);

/// Notes how many bodies of each part (detail and suffix) the die's
/// assembly has placed, from the kernel's list of placed parts; called at
/// the end of the assembly's build. An empty list forgets the last note
/// (the assembly was not built on the kernel modeler).
void NoteDieBodies(const TArrayOf<P7K::TPart>& Placed);

/// The bodies of the detail and suffix in the last note: -1 without a
/// note, 0 when the die placed none.
Integer DieBodies(Integer Detail, Integer Suffics);

/// The marking as the requirement line carries it: the host reads "&" and
/// "$" in that line as markup, so they are left out.
Str MarkingText(const Str& Marking);

}  // namespace diestampdrawing
