// Faces, edges and bodies of the active part named by a stable
// description instead of an index: "planar normal +Z highest largest of body
// rightmost", "any bend 1".
#pragma once

#include <string>
#include <vector>

#include "platform/host/Stations.h"
#include "platform/zrapi/zrapi.h"

namespace zrhost {

/// What a description asks for.
struct Description {
  enum Object { Face, Faces, Edge, Body, Patch } What = Face;  ///< Patch: faces of one body picked as one surface patch
  std::string Kind = "any";  ///< planar, cylindrical, conical, toroidal, any (edges: linear, circular, any)
  int NormalAxis = -1;       ///< 0, 1, 2 for X, Y, Z; -1 for any normal
  int NormalSign = 1;
  bool HasRadius = false;
  double Radius = 0;
  /// largest, smallest, highest, lowest, leftmost, rightmost, and for faces
  /// inside, joined, filled and side, applied in the order given
  std::vector<std::string> Extremes;
  std::string OfBody;                 ///< "" any body, "rightmost", or a body's name
  int Bend = 0;                       ///< 0 no bend, K > 0 the K-th bend, -1 the current bend of a loop
  bool Hole = false;                  ///< `hole`: the current hole of a loop over holes
  std::string Text;                   ///< the description as written
};

/// Reads the words after `pick` ("face planar normal +Z largest"). False,
/// with `error` saying why, for words it does not know.
bool ParseDescription(const std::vector<std::string>& words, Description& d, std::string& error);

/// The bends of a body: groups of coaxial cylindrical faces (axes within
/// 1e-6 in direction and 1e-4 in position) holding two different radii on
/// a closed body, one or more on an open sheet (one side of the sheet);
/// on a closed body also a group of one radius with a straight edge of the
/// body along its axis (within 1 % of the radius): a bend with a sharp
/// inner edge, its outer face alone. Bends are
/// ordered by their axis point (the axis's point nearest the origin) by x,
/// then y, then z. Each bend is the list of its face indices.
std::vector<std::vector<int>> BodyBends(zrapi::IBody* body);
/// The bends of the active part's body number `body`; none without it.
std::vector<std::vector<int>> BodyBends(zrapi::IApplication& app, int body);

/// The body of the active part that a loop over bends works on: the one
/// `d.OfBody` names, else the first body that has bends, else the first body.
/// -1 when the active document has no part with bodies.
int BendBody(zrapi::IApplication& app, const Description& d);

/// Resolves a description on the top part of the active 3D document into
/// object paths. Of the words that narrow the faces found, `inside` keeps
/// the faces whose outer loop runs wholly along faces found so far (on a
/// strip's top, whose faces the blanks' outlines split, it drops the frame
/// round the blanks, and keeps a blank whose holes are cut through);
/// `filled` adds the faces of the same kind, normal and body that fill the
/// holes of those found (whose outer loop lies on a hole's rim), with the
/// pieces joined to them; `joined` adds the faces of the same kind, normal and
/// body joined to those found across edges that lie on the outer loop of
/// both faces, again and again (the pieces one outline was split into),
/// never across the rim of a hole; for `face` the one face it starts from
/// must be found; `side` adds the faces reached across smooth edges, each
/// after a face it meets (one side of a sheet).
/// Faces found with `joined` or `filled` come each after one they share an
/// edge with where they can (the first found leads).
/// Paths:
/// object paths ("face:I:J", "edge:I:J", "body:I"; a patch is one path,
/// "patch:I:J1,J2,...", of faces of one body). `currentBend` is the
/// face list of the loop's current bend or hole (for `bend` and `hole`
/// alone) and `currentBody` its body. False, with `error` saying why, when
/// nothing matches, or several match where one is asked for. `heights`,
/// when given, takes the z of each face's box centre beside its path.
bool Resolve(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentBend, int currentBody,
             std::vector<std::string>& paths, std::string& error, std::vector<double>* heights = nullptr);

/// The holes a loop over holes goes through: of the faces a description
/// finds (all of one body), those that fill a hole of another face found
/// (planar, of one normal, their outer loop on the rim of that face's hole)
/// that lies inside the faces found (its outer loop wholly along them, as
/// `inside` keeps: on a strip's top a blank, not the frame round the
/// blanks), each with the pieces joined to it, in the holes of the leftmost outline
/// that has any (the holed face furthest along -X with the pieces its
/// outline was split into: on a strip's top, the blank of the first step).
/// Holes are ordered by the x, then the y of their box centre. `body` takes
/// the faces' body. False, with `error` saying why, when nothing matches
/// or the faces are of several bodies; no holes is no failure.
/// `at`, when given, takes the plan centre (of the box) and, with `areas`,
/// the area of each hole, in the same order.
/// `outlines`, when given, takes the rim of each hole in the same order,
/// the outer outline of the holes' outline (the blank), the feed (the x
/// from that outline to the next like it to its right, at its y: 0 when
/// there is none), the number of such outlines in its row from it on (the
/// steps the strip shows) and the body's thickness (its box's extent in Z).
struct HoleAt {
  double X = 0, Y = 0, Area = 0;
};
struct HoleOutlines {
  std::vector<PlanOutline> Holes;
  PlanOutline Blank;
  double Step = 0;
  int Positions = 1;
  double Thickness = 0;
};
bool ResolveHoles(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop, int currentBody,
                  int& body, std::vector<std::vector<int>>& holes, std::string& error,
                  std::vector<HoleAt>* at = nullptr, HoleOutlines* outlines = nullptr, bool areas = true);

/// The order in which a die designer sets pilots in holes: the largest
/// first, holes within 5 % of the largest area left counting as one size;
/// of such holes the two furthest apart come first (the one of smaller x,
/// then y, before the other), and each next is the one furthest from those
/// taken before. Indices into `holes`.
std::vector<std::size_t> LargestApart(const std::vector<HoleAt>& holes);

/// The holes (inner loops) of the faces a description finds, as plan
/// outlines, and the thickness of their body (its box's extent in Z: a flat
/// sheet lying on XOY). False, with `error` saying why, when nothing
/// matches or the faces are of several bodies.
bool ResolveFaceHoles(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop,
                      int currentBody, std::vector<PlanOutline>& holes, double& thickness, std::string& error);

/// Whether a face the description finds has a hole (an inner loop).
bool ResolveHasHoles(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentLoop,
                     int currentBody, bool& holed, std::string& error);

/// The plane of the face a description finds, for the lines that type a
/// face's normal or its plane's place into controls: the face's outward
/// unit normal and the plane's distance from the origin along it (the
/// height at which the face lies once the part is turned so that the normal
/// is its Z axis). Where the description finds the two sides of a sheet
/// (planar faces with parallel normals, such as `planar largest` on a
/// plate), the side whose normal's largest component is positive is taken,
/// so a plate lying on XOY gives (0, 0, 1) and its upper side; of parallel
/// faces on several levels (the two flanges of a Z-shaped part) the one
/// furthest along the normal. False, with `error` saying why, when nothing
/// matches, a face found is not planar, or the faces found are not parallel.
bool ResolvePlane(zrapi::IApplication& app, const Description& d, const std::vector<int>* currentBend, int currentBody,
                  double normal[3], double& offset, std::string& error);

/// Whether the faces a description finds lie in the larger part of the
/// sheet across a bend (`bend`, face indices of body `body`): the side of
/// the sheet the first face lies on (the faces reached from it across
/// smooth edges) falls apart into parts once the bend's faces are taken out;
/// `larger` is true when the face's part has the greatest area of them (of
/// equal parts, true). False, with `error` saying why, when nothing matches,
/// a face found is not of that body or is one of the bend's, or the faces
/// found lie in different parts and so do not agree.
bool ResolveLargerSide(zrapi::IApplication& app, const Description& d, const std::vector<int>& bend, int body,
                       bool& larger, std::string& error);

}  // namespace zrhost
