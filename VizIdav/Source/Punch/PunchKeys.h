// What the keys of a punch's kept builds are made of, for the punch
// operation's strip cut as well as the punch body.
#pragma once

#include <string>

class TPuanson;

/// The ends and the middle of every edge of the punch's faces, each to
/// 1e-6 mm: a hole moved inside a face, or another outline within the same
/// box, changes it where the faces' boxes stay.
std::string PunchFaceOutlines(const TPuanson& P);
