// Projections of bodies onto a drawing plane with hidden-line removal, and
// sections of bodies by a plane: the curves of a drawing view.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "platform/p7k/PkDefs.h"
#include "platform/p7k/PkMath.h"

class PkSolid;

/// A body of a projection, moved by its placement (local -> global).
struct PkProjectionBody {
  const PkSolid* solid = nullptr;
  PkMatrix3D place;
};

/// A plane curve of a projection as a polyline in the view's coordinates.
struct PkProjectedLine {
  std::vector<PkCartPoint> points;
  bool hidden = false;   ///< behind a face of a body
  bool section = false;  ///< the outline of a section
  bool smooth = false;   ///< a tangent (smooth) edge: the line of transition
};

/// The plane a section is taken by: the bodies keep what lies on the side
/// `normal` points to. A plane of a stepped section keeps only what lies
/// between `from` and `to` along `along` (a unit vector in the plane); an
/// end that is not finite leaves that side open.
struct PkSectionPlane {
  PkCartPoint3D origin;
  PkVector3D normal;
  PkVector3D along{};
  double from = -std::numeric_limits<double>::infinity();
  double to = std::numeric_limits<double>::infinity();
};

/// Projects the bodies seen along the view whose x and y are the model
/// directions `xDir` and `yDir` (xDir x yDir points at the viewer): the
/// visible sharp edges, outlines and smooth edges (tangent-continuous edges
/// between faces, flagged `smooth`), and the hidden ones, as polylines whose
/// chords stray from the curves by at most `deflection`. With `section`,
/// each body is first cut by the plane and the outline of the cut is added.
/// rt_ParameterError for directions that are not perpendicular unit-able
/// vectors; rt_Empty when no body gives a curve. A projection asked again
/// with the same bodies as they stand (no body changed since), placements,
/// directions, planes and deflection gives the lines made then, without
/// removing hidden lines again (the latest 16 are kept).
PkResultType ProjectBodies(const std::vector<PkProjectionBody>& bodies, const PkVector3D& xDir, const PkVector3D& yDir,
                           const PkSectionPlane* section, double deflection, std::vector<PkProjectedLine>& out);
/// The same with a stepped section: each plane keeps the part of the bodies
/// on its side within its extent, and the pieces of all planes are
/// projected together, with the outline of each plane's cut face. No plane
/// is a plain projection. rt_ParameterError also for a bounded plane whose
/// `along` is no unit vector in it, or whose extent is empty. With
/// `threads` above 1, the outlines of the curved faces of several bodies
/// are found on up to that many threads side by side (the caller's among
/// them); the lines are the same.
PkResultType ProjectBodies(const std::vector<PkProjectionBody>& bodies, const PkVector3D& xDir, const PkVector3D& yDir,
                           const std::vector<PkSectionPlane>& sections, double deflection,
                           std::vector<PkProjectedLine>& out, int threads = 1);

/// A projection as ProjectBodies is asked for it.
struct PkProjectionRequest {
  std::vector<PkProjectionBody> bodies;
  PkVector3D xDir, yDir;
  std::vector<PkSectionPlane> planes;
  double deflection = 0;
};

/// While a recorder is set, ProjectBodies makes no projection that is not
/// kept: it hands the request, once checked, to the recorder and gives no
/// lines (rt_Empty). For a rehearsal of drawings, run to learn which
/// projections they ask for. Answers the recorder set before.
std::function<void(const PkProjectionRequest&)> PkSetProjectionRecorder(
    std::function<void(const PkProjectionRequest&)> recorder);

/// Forgets the projections kept for asking again (and the shapes they hold).
void PkForgetProjections();

/// How many projections ProjectBodies has made in this process: each time
/// it removed hidden lines, not the times it gave kept lines again.
long PkProjectionsMade();
