// Measures of kernel geometry: the radius of a surface of revolution and the
// least distance between two topology items, or from a point to an item.
#pragma once

struct PkCartPoint3D;
class PkSurface;
class PkTopologyItem;

/// The radius of a cylinder, or of a cone where it crosses its placement's
/// XY plane; 0 for other surfaces.
double PkSurfaceRadius(const PkSurface& surface);

/// The least distance between two faces, edges or vertices (any two of
/// them); false for another item or when it cannot be found.
bool PkMinDistance(const PkTopologyItem& a, const PkTopologyItem& b, double& distance);

/// The least distance from a point to a face, an edge or a vertex (0 on a
/// face, its boundary included); false for another item or when it cannot
/// be found.
bool PkMinDistance(const PkTopologyItem& item, const PkCartPoint3D& point, double& distance);
