// The check of a face that is a checked face with holes added, tried on
// plane faces given as loops: what the checks of a body cut from a checked
// one make of such a face (PkStream.h), for the layer's tests.
#pragma once

#include <utility>
#include <vector>

/// A closed loop in the plane z = 0: the circle of `Radius` round (X, Y),
/// run counter-clockwise seen from +Z, when Radius > 0, else the polygon
/// through `Points` in their order; either reversed when `Hole`.
struct PkPlaneLoop {
  double X = 0, Y = 0, Radius = 0;
  std::vector<std::pair<double, double>> Points;
  bool Hole = true;
};

/// How the face tried is made from `before`.
enum class PkFaceTrialFrom {
  Before,    ///< on its surface, with the wires it keeps, then the loops added
  OwnPlane,  ///< afresh on a plane of its own, from its outline and the loops added
  Same,      ///< `before` itself
};

/// What the checks make of `before` and of the face tried, and of the
/// smaller face they look at in the tried face's place.
struct PkFacePartTrial {
  bool BeforeSound = false;  ///< the full checks pass `before`
  int BeforeWires = 0;
  bool FaceSound = false;  ///< the full checks pass the face tried
  int FaceWires = 0;
  int PartWires = -1;      ///< the smaller face's wires; -1: none, the face is checked whole
  bool PartSound = false;  ///< the full checks pass the smaller face
};

/// Tries the check on `before`, the face of the loops `before` (the first
/// its outline), and a face made from it as `from` says, with the loops
/// `added`, without `before`'s wire number `dropped` (-1: none) and with
/// its wires numbered in `again` added once more.
PkFacePartTrial PkTryFacePart(const std::vector<PkPlaneLoop>& before, const std::vector<PkPlaneLoop>& added,
                              int dropped = -1, const std::vector<int>& again = {},
                              PkFaceTrialFrom from = PkFaceTrialFrom::Before);
