// Private to the kernel layer: the union of same-domain faces and the cut
// limited to the faces the tools reach, shared by its booleans.
#pragma once

#include "platform/p7k/PkBuildImpl.h"

#include <Bnd_Box.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>

/// Unites faces and edges of `shape` that lie on one surface or curve; the
/// origins in `rb` follow. Vertices and edges in `keep` are kept as they are
/// (edges meeting at a kept vertex are not united). When `accept` is given and
/// answers false for the united shape, or the union fails, the shape is
/// returned as it was and `rb` is left alone.
TopoDS_Shape PkMergeSameDomain(const TopoDS_Shape& shape, bool faces, bool edges, PkResultBuilder& rb,
                               const TopTools_ListOfShape& keep = {},
                               const std::function<bool(const TopoDS_Shape&)>& accept = nullptr);

/// The difference of `body` (one closed solid of one shell) less the solid
/// `tools`, worked out on the faces of `body` whose boxes meet the tools' box
/// only: the other faces are kept as they are. Gives the same faces as the
/// boolean over the whole body when the body's faces of one surface that
/// meet were already united. Answers a null shape, with `rb` left alone, when
/// the limited cut does not apply (a small body, tools reaching most of its
/// faces, a tool wholly inside the body, no intersection at all) or its
/// result cannot be trusted; the caller then cuts the whole body. Holes of a
/// plane face that lie clear of the tools stay out of the split (see
/// LimitedCutLoopsSetAside). On success the origins in `rb` (registered with
/// the body and the tools) follow the cut and the union of same-domain faces.
/// With `bySolid` a tool may be several solids apart, each with its own box.
/// `knownBox`, when given, tells the box of a face of the body that
/// BRepBndLib::Add gives without triangulation where the caller keeps it
/// (true, the box set; void for a face without one), or false.
using PkKnownFaceBox = std::function<bool(const TopoDS_Face&, Bnd_Box&)>;
TopoDS_Shape PkLocalCut(const TopoDS_Shape& body, const TopTools_ListOfShape& tools, double fuzzy, bool mergeFaces,
                        bool mergeEdges, PkResultBuilder& rb, bool bySolid = false,
                        const PkKnownFaceBox& knownBox = nullptr);
