// Sweeps: extrusion, revolution and evolution of plane contours, and the
// thin solid of a face.
//
// Names of the new faces (see PkName.h): an extrusion names its start cap of
// region r [.., 1, r], its end cap [.., 2, r] (operation maker) and the side
// face swept from segment s of contour c [.., 3, c, s, side] (the contour's
// maker: contour c takes maker c of the list, the last one when the list is
// shorter, the operation maker when it is empty); side is 0 for a one-piece
// side face, 1 and 2 for the forward and reverse halves of a tapered
// two-sided extrusion. A revolution names them the same way. Faces come in
// that order: caps of each region, then the side faces by contour, segment
// and side.
#pragma once

#include "platform/p7k/PkSolid.h"

/// How a side of a sweep is bounded.
enum PkeSweptWay : int {
  sw_scalarValue = -2,  ///< by a depth (extrusion) or an angle (revolution)
  sw_shell = -1,
  sw_surface = 0,
};

/// One side of a sweep: its way, its depth (mm) or angle (radians), and its
/// taper angle (radians).
struct PkSweptSide {
  PkeSweptWay way = sw_scalarValue;
  double scalarValue = 0.0;
  /// Taper of an extrusion side, radians. Positive narrows the body away
  /// from the sketch plane (outer contours shrink, holes widen); negative
  /// widens it. A cut removes the extruded body, so a cut's opening that is
  /// to widen away from the sketch plane (a die's relief) takes a negative
  /// taper.
  double rake = 0.0;
};

/// Settings common to the sweeps.
struct SweptValues {
  double thickness1 = 0.0;  ///< wall thickness of thin sweeps (only 0 is supported)
  double thickness2 = 0.0;
  bool shellClosed = true;  ///< closed body with caps; false: the side faces only
  bool mergeFaces = true;
  bool mergeEdges = true;
  bool checkSelfInt = true;
  void SetFlags(bool closed, bool faces, bool edges, bool selfInt) {
    shellClosed = closed, mergeFaces = faces, mergeEdges = edges, checkSelfInt = selfInt;
  }
};

/// Extrusion along a direction: side 1 forward, side 2 backward.
struct ExtrusionValues : SweptValues {
  PkSweptSide side1;
  PkSweptSide side2;
};

/// Revolution about an axis: side 1 by its angle in the positive sense about
/// the axis (right-handed), side 2 by its angle in the other sense.
struct RevolutionValues : SweptValues {
  PkSweptSide side1;
  PkSweptSide side2;
  int shape = 0;  ///< form setting; kept for the callers, the result is the same
};

/// Evolution (a profile swept along a path).
struct EvolutionValues : SweptValues {
  bool keepAngle = true;  ///< the profile keeps its angle to the path
  bool parallel = false;  ///< the profile moves parallel to itself
  bool mitre = false;     ///< sharp corners of the path are mitred (else the sections are carried round them)
};

/// What is swept: closed or open plane contours on a plane, or one space
/// curve.
class PkSweptData {
 public:
  PkSweptData();
  /// Contours on the plane of `surface` (its placement); with `same` the
  /// contours are shared, otherwise copied.
  PkSweptData(const PkSurface& surface, const RPArray<PkContour>& contours, bool same = false);
  PkSweptData(const PkPlacement3D& place, const RPArray<PkContour>& contours, bool same = false);
  /// A space curve (shared with `same`).
  explicit PkSweptData(const PkCurve3D& curve, bool same = false);
  PkSweptData(const PkSweptData& other);
  PkSweptData& operator=(const PkSweptData&) = delete;
  ~PkSweptData();

  const PkPlacement3D& GetPlacement() const { return place_; }
  std::size_t GetContoursCount() const { return contours_.size(); }
  PkContour* GetContour(std::size_t i) const { return i < contours_.size() ? contours_[i] : nullptr; }
  /// The space curve of a curve sweep, or null.
  const PkCurve3D* GetSpaceCurve() const { return curve_; }
  /// The contours as space curves on the plane (new objects), or the space
  /// curve itself (a copy).
  void GetSpaceCurves(RPArray<PkCurve3D>& curves) const;

 private:
  PkPlacement3D place_;
  std::vector<PkContour*> contours_;  // one reference each
  PkCurve3D* curve_ = nullptr;        // one reference
};

/// Extrudes the contours along `direction`: side 1 by its depth forward,
/// side 2 backward, each with its taper. Nested closed contours become holes;
/// separate regions are united. `solid1`, `solid2` (bounding bodies) and
/// `checkIntersection` are accepted and not used. On success `result` is a
/// new body: a solid, or with `shellClosed` false an open sheet of the side
/// faces (open contours give open sheets as well). Returns `rt_Success`,
/// `rt_ContourError` for no usable contour, an open contour in a closed
/// extrusion or a degenerate region, `rt_ParameterError` for a zero total
/// depth or a taper across a direction that is not the plane's normal, or
/// `rt_Error`. `result` is null on failure.
PkResultType ExtrusionSolid(const PkSweptData& data, const PkVector3D& direction, const PkSolid* solid1,
                            const PkSolid* solid2, bool checkIntersection, const ExtrusionValues& values,
                            const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                            PkSolid*& result);
/// The same, giving the face shell of the result.
PkResultType ExtrusionShell(const PkSweptData& data, const PkVector3D& direction, const ExtrusionValues& values,
                            const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                            PkFaceShell*& result);

/// Revolves the contours about `axis` (which lies in their plane): side 1 by
/// its angle in the positive sense, side 2 by its angle in the other sense
/// (the profile is first turned back by that angle). A total of 2π or more
/// makes a full revolution. Profiles may touch the axis. A closed revolution
/// (`shellClosed`) closes an open profile by the segment from its end back to
/// its start: a half circle about its diameter makes a sphere. Returns as
/// `ExtrusionSolid`; `rt_ParameterError` for a zero total angle.
PkResultType RevolutionSolid(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                             const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                             PkSolid*& result);
PkResultType RevolutionShell(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                             const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                             PkFaceShell*& result);

/// Everything an evolution needs: the profile (contours on a plane), the
/// path, the values and the name makers (copied).
struct PkEvolutionShellParams {
  PkEvolutionShellParams(const PkSweptData& data, const PkCurve3D& path, const EvolutionValues& values,
                         const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                         const PkSNameMaker& pathNames, void* progress = nullptr);
  PkEvolutionShellParams(const PkEvolutionShellParams& other);
  PkEvolutionShellParams& operator=(const PkEvolutionShellParams&) = delete;
  ~PkEvolutionShellParams();

  PkSweptData data;
  PkCurve3D* path = nullptr;  ///< one reference
  EvolutionValues values;
  PkSNameMaker operNames;
  std::vector<PkSNameMaker> contourNames;
  PkSNameMaker pathNames;
  void* progress = nullptr;
};

/// Sweeps the profile along the path (the profile keeps its angle to the
/// path; with `parallel` it moves parallel to itself). Nested contours make
/// hollow sweeps. With `shellClosed` a closed profile gives a solid with caps,
/// otherwise the side faces only. Names as the extrusion's. Returns
/// `rt_Success`, `rt_ContourError` for a missing or broken profile or path, or
/// `rt_Error`.
PkResultType EvolutionShell(const PkEvolutionShellParams& params, PkSolid*& result);

/// The slab of a face: the face (the surface's own face, or its whole range)
/// thickened by `values.thickness1` along the surface normal (`sense` true)
/// or against it. A planar face gives a prism, another face its offset
/// solid. Faces are named [.., 1] (the face), [.., 2] (its offset) and
/// [.., 3, k] (the sides); `mainName`, when not 0, replaces the maker's main
/// name. Returns `rt_Success`, `rt_ParameterError` for a thickness that is
/// not positive, or `rt_Error`.
PkResultType ThinSolid(const PkSurface& surface, bool sense, const SweptValues& values, const PkSNameMaker& names,
                       SimpleName mainName, PkSolid*& result);
