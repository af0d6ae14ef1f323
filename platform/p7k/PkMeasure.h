// Measures of kernel geometry: the radius of a surface of revolution and the
// least distance between two topology items.
#pragma once

class PkSurface;
class PkTopologyItem;

/// The radius of a cylinder, or of a cone where it crosses its placement's
/// XY plane; 0 for other surfaces.
double PkSurfaceRadius(const PkSurface& surface);

/// The least distance between two faces, edges or vertices (any two of
/// them); false for another item or when it cannot be found.
bool PkMinDistance(const PkTopologyItem& a, const PkTopologyItem& b, double& distance);
