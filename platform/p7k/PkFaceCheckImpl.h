// Private to the kernel layer: the part of a face the shape checks must
// still look at when the face is a checked one with holes added.
#pragma once

#include <TopoDS_Face.hxx>

/// When `face` is `before` (a face the full shape checks passed, on a
/// surface that is not closed in either direction) with wires added and
/// holes taken away, its outer wire and the holes it keeps as they were
/// (the same edges in the same order): the face the checks must still look
/// at so that `face` passes them exactly when the full checks pass it, a
/// face on the same surface with the outer wire of `before`, the added
/// wires and the kept holes whose boxes on the surface meet theirs (one at
/// least, when `before` keeps a hole). A null face when `face` is no such
/// face: it is to be checked whole.
///
/// Why this holds: the checks of a wire, its edges and vertices on a face
/// depend on that wire and the face's surface alone, and those of the wires
/// taken over passed on `before`. Of the checks between wires, two wires
/// whose boxes are apart are neither crossed nor nested (the checks compare
/// boxes first too); the holes of `before` lie in its outer wire and in no
/// other; so the added wires pass if they lie in the outer wire, cross
/// nothing and neither hold nor lie in a hole near them, which the checks
/// of the smaller face find as those of `face` would.
TopoDS_Face PkFacePartToCheck(const TopoDS_Face& face, const TopoDS_Face& before);
