// The geometry under the topology of a body: vertices, the curves of edges
// and the surfaces of faces, and the plane a sketch lies on. Lengths are in
// millimetres; curve and surface parameters are the kernel's own (a line by
// length, a circle by angle in radians).
#pragma once

#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// A vertex of a body, where its edges meet.
class IVertex : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IVertex;
  static constexpr const char* Name = "IVertex";
  /// The vertex's point.
  virtual void GetPoint(double& x, double& y, double& z) = 0;
};

/// A space curve, as the curve of an edge.
class IMathCurve3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IMathCurve3D;
  static constexpr const char* Name = "IMathCurve3D";
  /// The parameter range of the curve in its own parameterisation.
  virtual double GetParamMin() = 0;
  virtual double GetParamMax() = 0;
  /// The point at the parameter `t` (clamped to the range).
  virtual void GetPoint(double t, double& x, double& y, double& z) = 0;
  /// The unit tangent at `t`, in the curve's direction.
  virtual void GetTangent(double t, double& x, double& y, double& z) = 0;
  /// The bounding box: minimum x, y, z, then maximum x, y, z.
  virtual void GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) = 0;
  /// Length in the units `measure` names: 1 mm, 2 cm, 3 m; 0 for another
  /// code.
  virtual double GetLength(int measure) = 0;
  /// The form of the curve: exactly one of the five answers true.
  virtual bool IsLineSeg() = 0;
  virtual bool IsCircleOrArc() = 0;
  virtual bool IsEllipse() = 0;
  virtual bool IsNurbs() = 0;
  virtual bool IsOther() = 0;
  /// The parameter `t` of the point (x, y, z) on the curve (with `ext` on its
  /// extension beyond the ends as well); false when the point lies on no
  /// parameter of it (farther than 1e-6 mm).
  virtual bool GetParamByPoint(double x, double y, double z, double& t, bool ext) = 0;
  /// The curve's type (`zrMathCurve3DTypeEnum`).
  virtual int GetCurveType() = 0;
  /// The radius of a circle or an arc of one; 0 for other curves.
  virtual double GetRadius() = 0;
};

/// A surface, as the surface of a face.
class IMathSurface3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IMathSurface3D;
  static constexpr const char* Name = "IMathSurface3D";
  /// The bounding box over the surface's range: minimum x, y, z, then
  /// maximum x, y, z.
  virtual void GetGabarit(double& x1, double& y1, double& z1, double& x2, double& y2, double& z2) = 0;
  /// The parameters (u, v) of the surface point nearest to (x, y, z).
  /// `mode` 0 searches the surface beyond its range too, 1 within it only.
  /// False when there is no nearest point.
  virtual bool GetParamUV(double x, double y, double z, double& u, double& v, int mode) = 0;
  /// The unit normal of the surface at (u, v).
  virtual void GetNormal(double u, double v, double& x, double& y, double& z) = 0;
  virtual bool IsPlanar() = 0;
  /// The surface's own placement (origin and axes; for a plane Z is its
  /// normal); none for a surface without one (splines).
  virtual IPlacement3DPtr GetPlacement() = 0;
  /// The radius of a cylinder, or of a cone at its placement's origin; 0
  /// for other surfaces.
  virtual double GetRadius() = 0;
};

/// A construction plane.
class IPlane3D : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IPlane3D;
  static constexpr const char* Name = "IPlane3D";
  /// The plane as a surface.
  virtual IMathSurface3DPtr GetSurface() = 0;
};

/// A sketch of a part.
class ISketch : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::ISketch;
  static constexpr const char* Name = "ISketch";
  /// The object the sketch lies on: a construction plane or a planar face.
  virtual IModelObjectPtr GetPlaneObject() = 0;
  /// Lays the sketch on a plane or planar face (none: no plane yet).
  virtual void SetPlane(IModelObject* plane) = 0;
  /// The turn of the sketch's axes about its plane's normal, degrees.
  virtual double GetAngle() = 0;
  virtual void SetAngle(double angle) = 0;
  /// Opens the sketch for editing: its own 2D document (one view, the
  /// active one), whose curves are the sketch's profile. None for a closed
  /// document. `flag` is kept as given.
  virtual IZelmarDocument2DPtr BeginEdit(bool flag) = 0;
  /// Ends editing; false when the sketch was not being edited.
  virtual bool EndEdit() = 0;
  virtual bool IsEditing() = 0;
  /// The point (x, y, z) of the part in the sketch's own coordinates; false
  /// when the sketch lies on nothing usable.
  virtual bool GetLocalPoint(double x, double y, double z, double& u, double& v) = 0;
  /// Projects an object of the sketch's part square onto the sketch's
  /// plane and draws it in the sketch's document (its active view) in the
  /// sketch's own coordinates (those of `GetLocalPoint`). A 3D point or a
  /// vertex gives a point object; an edge, a 3D segment or a built spiral
  /// gives one object; a face gives one for each edge of its boundary
  /// (seams and poles left out). A curve seen straight gives a segment, one
  /// seen end-on a point object; a circle or an arc seen square-on a circle
  /// or an arc (its direction flag true when it turns clockwise in the
  /// sketch); a whole circle seen at a slant an ellipse; anything else
  /// (an elliptical arc, a spline, a spiral) a polyline no farther than
  /// 0.01 mm from the projected curve. Curves are drawn with style 1.
  /// The objects made, in that order. None, and nothing drawn, for a body
  /// (its edges drawn flat are no outline), an object of another part or
  /// of another kind, a closed document, a sketch that lies on nothing
  /// usable, or when the host refuses a drawing object.
  virtual TVOfKAO AddProjectionOf(IModelObject* object) = 0;
};

}  // namespace zrapi
