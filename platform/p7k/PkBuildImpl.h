// Private to the kernel layer: how the operations give the faces of their
// results a fixed order, names and attributes.
//
// An operation registers every face of its working shape with an origin: an
// order key (a list of integers from the operation's own structure: operand,
// face, contour, segment, side...), the name to give and the kernel face
// whose attributes the new face inherits. When the working shape goes through
// an OpenCASCADE algorithm, the origins follow the algorithm's history; a
// face split into pieces hands its origin to every piece, the pieces ordered
// by their centroids and told apart by a last key entry. The result body then
// lists its faces sorted by key, so order and names never depend on the
// internal order of OpenCASCADE. Faces of the result that share one origin
// (pieces of one face) are numbered by centroid at the end, so a face split
// and merged again keeps its plain name.
#pragma once

#include "platform/p7k/PkTopoImpl.h"

#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopTools_ListOfShape.hxx>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

struct PkFaceOrigin {
  std::vector<std::int64_t> key;
  PkName name;
  const PkFace* source = nullptr;  ///< attributes come from this face
  bool piece = false;              ///< one of several pieces of a face in the result
};

class PkResultBuilder {
 public:
  /// Registers a face of the working shape.
  void Set(const TopoDS_Shape& face, const PkFaceOrigin& origin);
  /// Registers the faces of a kernel body, keyed [operand, face index], with
  /// their names and attributes.
  void SetBody(const PkSolid& body, std::int64_t operand);
  /// Follows the origins through an algorithm's history.
  void Update(BRepBuilderAPI_MakeShape& op);
  void Update(const std::function<bool(const TopoDS_Shape&)>& isDeleted,
              const std::function<TopTools_ListOfShape(const TopoDS_Shape&)>& modified);
  struct Ordered {
    TopoDS_Face face;
    PkFaceOrigin origin;
  };
  /// The faces of `result` in their final order with their origins; faces
  /// without an origin come last, named by `fallback` with [900, k], k by
  /// centroid.
  std::vector<Ordered> Order(const TopoDS_Shape& result, const PkNameMaker& fallback) const;
  /// The body of `result` with its faces ordered and named.
  PkSolid* Make(const TopoDS_Shape& result, const PkNameMaker& fallback) const;
  /// Makes `body` the body of `result` in place: faces kept by the operation
  /// stay the same objects.
  void Replace(PkSolid& body, const TopoDS_Shape& result, const PkNameMaker& fallback) const;
  /// The origin of a face of the working shape, or null.
  const PkFaceOrigin* Find(const TopoDS_Shape& face) const;

 private:
  std::vector<std::pair<TopoDS_Shape, PkFaceOrigin>> faces_;  ///< one entry a shape
  PkShapeMap<std::size_t> first_;  ///< each shape's entry in faces_
};

/// Orders shapes by their centroids (quantised to 1e-6 mm) for a fixed
/// order of pieces.
std::vector<TopoDS_Shape> PkSortByCentroid(const TopTools_ListOfShape& shapes);
/// Centroid of a face (its area centre).
gp_Pnt PkCentroid(const TopoDS_Shape& face);

/// Copies names and attributes from `origin` to the kernel face.
void PkApplyOrigin(PkFace& face, const PkFaceOrigin& origin);
