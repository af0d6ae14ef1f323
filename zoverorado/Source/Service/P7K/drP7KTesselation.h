// TMakerTesselation: simple kernel bodies to be meshed and shown (sphere,
// cylinder, cone, cube, square plate), and the print of a body's mesh as
// array initialisers of source code.
#pragma once

#include <memory>

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

class PkPlacement3D;
class PkSolid;
struct PkStepData;

namespace P7K {

class TModelerP7K;

/// The toolbox. The cube and the plate are built through a kernel modeler of
/// its own, whose current solid they answer (a later cube or plate is united
/// with it); the other members use only their arguments.
class TMakerTesselation
{
public:
  TMakerTesselation();
  ~TMakerTesselation();
  TMakerTesselation(const TMakerTesselation&) = delete;
  TMakerTesselation& operator=(const TMakerTesselation&) = delete;

  /// Writes the body's mesh into the file (raw, lines ending in CR LF): the
  /// blocks "// Points", "// Normals" and "// TriAngles", each " = {", one
  /// line per element and "   }; ". Nothing is written when the file does
  /// not open.
  void Print(const PkSolid& solid, const PkStepData& StepData, const Str& FileName) const;
  /// The sphere of radius rad about the placement's origin; none when the
  /// kernel fails.
  PkSolid* drSphere(const PkPlacement3D& place, Real rad) const;
  /// The cylinder of radius rad on the placement's plane, height along its Z axis.
  PkSolid* drCylinder(const PkPlacement3D& place, Real rad, Real height) const;
  /// The cone of base radius rad on the placement's plane, its apex height
  /// along the Z axis.
  PkSolid* drCone(const PkPlacement3D& place, Real rad, Real height) const;
  /// The cube of side height centred on the origin.
  PkSolid* drCube(Real height) const;
  /// The square sheet of side L on the XOY plane, centred on the origin.
  PkSolid* drPlane(Real L) const;

  /// The owned modeler (its kernel operations can be replaced).
  TModelerP7K& Modeler() const { return *Owned; }

private:
  std::unique_ptr<TModelerP7K> Owned;
};

}  // namespace P7K
