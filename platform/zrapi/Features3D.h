// Sketches, construction planes and axes, and the features of a part that
// the host rebuilds (extrusions, rotations, evolutions, booleans of bodies,
// split lines). A part replays its features in the order they were made,
// through the kernel, whenever one of them is updated; the bodies they
// make are the part's bodies.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/InterfaceMacros.h"
#include "platform/zrapi/Model.h"

namespace zrapi {

/// Every collection below: its objects in the order made, and a new one of
/// a type (`o3d_unknown`: the collection's usual type; none for a type the
/// collection does not make). A new object takes part in the model once
/// updated.
#define ZRAPI_COLLECTION3D(Coll)                                          \
  class Coll : public IZrUnknown {                                        \
   public:                                                                \
    ZRAPI_INTERFACE(Coll)                                                 \
    virtual int GetCount() = 0;                                           \
    virtual IModelObjectPtr GetItem(int index) = 0;                       \
    virtual IModelObjectPtr Add(zrObj3dTypeEnum type = o3d_unknown) = 0;  \
  };
/// The sketches of a part (`o3d_sketch`).
ZRAPI_COLLECTION3D(ISketchs)
/// Planes: `o3d_planeOffset`, `o3d_planeAngle`, `o3d_plane3Points`,
/// `o3d_planeParallel`, `o3d_planePerpendicular`.
ZRAPI_COLLECTION3D(IPlanes3D)
/// Axes: `o3d_axis2Planes`.
ZRAPI_COLLECTION3D(IAxes3D)
/// Extrusions: 25, 26 in the model container, 60 in the surface container.
ZRAPI_COLLECTION3D(IExtrusions)
/// Rotations: 28, 29; 61 in the surface container.
ZRAPI_COLLECTION3D(IRotateds)
/// Evolutions: 46, 47; 59 in the surface container.
ZRAPI_COLLECTION3D(IEvolutions)
/// Booleans of two bodies (`o3d_booleanOperation`).
ZRAPI_COLLECTION3D(IBooleans)
/// Split lines of faces (`o3d_splitLine`).
ZRAPI_COLLECTION3D(ISplitLines)
// Features the host records without rebuilding them; their update
// answers success.
ZRAPI_COLLECTION3D(ISurfacePatches)
ZRAPI_COLLECTION3D(IRuledSurfaces)
ZRAPI_COLLECTION3D(ICopiesGeometry)
ZRAPI_COLLECTION3D(IEquidistantSurfaces)
ZRAPI_COLLECTION3D(ITrimmedSurfaces)
ZRAPI_COLLECTION3D(IFaceRemovers)
ZRAPI_COLLECTION3D(ISurfaceSewers)
ZRAPI_COLLECTION3D(ISurfaceThickenings)
ZRAPI_COLLECTION3D(ICurveOutLines)
ZRAPI_COLLECTION3D(IContours3D)
ZRAPI_COLLECTION3D(IScalings3D)
#undef ZRAPI_COLLECTION3D

/// What a part answers to a query of `ISurfaceContainer`: the features that
/// make surface bodies (kept apart from the solids).
class ISurfaceContainer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISurfaceContainer)
  virtual IExtrusionsPtr GetExtrusions() = 0;
  virtual IRotatedsPtr GetRotateds() = 0;
  virtual IEvolutionsPtr GetEvolutions() = 0;
  virtual ISurfacePatchesPtr GetSurfacePatches() = 0;
  virtual IRuledSurfacesPtr GetRuledSurfaces() = 0;
  virtual IEquidistantSurfacesPtr GetEquidistantSurfaces() = 0;
  virtual ITrimmedSurfacesPtr GetTrimmedSurfaces() = 0;
  virtual IFaceRemoversPtr GetFaceRemovers() = 0;
  virtual ISurfaceSewersPtr GetSurfaceSewers() = 0;
};

// ------------------------------------------------ construction planes, axes
// Every plane answers `IPlane3D` (its surface) and `IModelObject`; its
// placement follows its inputs whenever it is asked. A plane or axis with
// a missing or unusable input has no geometry (its surface is none).

class IPlane3DByOffset : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPlane3DByOffset)
  virtual void SetBasePlane(IModelObject* plane) = 0;
  virtual IModelObjectPtr GetBasePlane() = 0;
  ZRAPI_REAL(Offset)    ///< mm, not negative
  ZRAPI_BOOL(Direction)  ///< true: along the base plane's normal
  ZRAPI_BOOL(Hidden)
};

/// A plane through an axis at an angle to a base plane: the base plane
/// turned about the axis by the angle (positive sense about the axis with
/// `Direction` true).
class IPlane3DByAngle : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPlane3DByAngle)
  virtual void SetBasePlane(IModelObject* plane) = 0;
  virtual IModelObjectPtr GetBasePlane() = 0;
  virtual void SetAxis(IModelObject* axis) = 0;
  virtual IModelObjectPtr GetAxis() = 0;
  ZRAPI_BOOL(Direction)
  ZRAPI_REAL(Angle)  ///< degrees, not negative
  ZRAPI_BOOL(Hidden)
};

/// A plane through three points: origin at the first, X axis towards the
/// second, normal by the right hand from the second to the third.
class IPlane3DBy3Points : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPlane3DBy3Points)
  /// The point `n` (1 to 3); false for another number.
  virtual bool SetPoint(int n, IModelObject* point) = 0;
  virtual IModelObjectPtr GetPoint(int n) = 0;
  ZRAPI_BOOL(Hidden)
};

/// A plane parallel to a base plane through a point.
class IPlane3DParallelByPoint : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPlane3DParallelByPoint)
  virtual void SetBasePlane(IModelObject* plane) = 0;
  virtual IModelObjectPtr GetBasePlane() = 0;
  virtual void SetPointObject(IModelObject* point) = 0;
  virtual IModelObjectPtr GetPointObject() = 0;
  ZRAPI_BOOL(Hidden)
};

/// A plane perpendicular to an edge (its tangent at the point nearest to
/// the point) through a point.
class IPlane3DPerpendicularByEdge : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPlane3DPerpendicularByEdge)
  virtual void SetEdge(IModelObject* edge) = 0;
  virtual IModelObjectPtr GetEdge() = 0;
  virtual void SetPointObject(IModelObject* point) = 0;
  virtual IModelObjectPtr GetPointObject() = 0;
  ZRAPI_BOOL(Hidden)
};

/// The axis where two planes meet.
class IAxis3DBy2Planes : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAxis3DBy2Planes)
  /// The plane `n` (1 or 2); false for another number.
  virtual bool SetPlane(int n, IModelObject* plane) = 0;
  virtual IModelObjectPtr GetPlane(int n) = 0;
  ZRAPI_BOOL(Hidden)
  /// The axis: a point and its unit direction; false without geometry
  /// (parallel planes, a missing plane).
  virtual bool GetLine(double& x, double& y, double& z, double& dx, double& dy, double& dz) = 0;
};

// ------------------------------------------------------------------ features
// Every feature answers `IModelObject` (its update replays the part's
// features) and `IFeature` (exclusion, validity: 0 when its last replay
// failed, its variables).

/// An extrusion of a sketch's closed contours (lines of style 3 are axes
/// and take no part). Side `forward` true goes along the sketch's normal.
/// Its variables "Расстояние 1" and "Расстояние 2" hold the depths of the
/// forward and the reverse side.
class IExtrusion : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IExtrusion)
  virtual bool SetProfiles(const TVOfMO& sketches) = 0;
  virtual TVOfMO GetProfiles() = 0;
  /// The depth of a side, mm (the magnitude is used).
  virtual void SetDepth(bool forward, double depth) = 0;
  virtual double GetDepth(bool forward) = 0;
  /// `zrDirectionTypeEnum`: 0 forward, 1 reverse, 2 both, 3 half the
  /// forward depth to each side.
  ZRAPI_INT(DirectionType)
  /// A side's end type (`zrEndTypeEnum`: 0 blind, 1 through all, the others
  /// taken as blind), depth (mm, sign kept), taper angle (degrees), taper
  /// outwards, and the object bounding it (kept, not used).
  virtual void SetSideParam(bool forward, int endType, double depth, double taper, bool taperOut,
                            IModelObject* bound) = 0;
  virtual void GetSideParam(bool forward, int& endType, double& depth, double& taper, bool& taperOut) = 0;
};

/// A rotation of a sketch's closed contours about the sketch's line of
/// style 3.
class IRotated : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRotated)
  virtual void SetProfile(IModelObject* sketch) = 0;
  virtual IModelObjectPtr GetProfile() = 0;
  ZRAPI_INT(Direction)  ///< `zrDirectionTypeEnum`
  /// The angle of a side, degrees.
  virtual void SetSideAngle(bool forward, double angle) = 0;
  virtual double GetSideAngle(bool forward) = 0;
};

/// An evolution of a sketch (the section) along a path: a sketch, a 3D
/// segment, a polyline or a spiral.
class IEvolution : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IEvolution)
  virtual void SetSection(IModelObject* sketch) = 0;
  virtual IModelObjectPtr GetSection() = 0;
  ZRAPI_INT(SketchKind)       ///< kept as given
  ZRAPI_INT(OperationResult)  ///< kept as given
  ZRAPI_BOOL(KeepAngle)       ///< the section keeps its angle to the path
  virtual bool SetPath(const TVOfMO& path) = 0;
  virtual TVOfMO GetPath() = 0;
};

/// A boolean of two bodies (`zrBooleanType`: 1 common part, 2 the first
/// minus the second, 3 union); the first body takes the result, the second
/// is used up.
class IBoolean : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IBoolean)
  virtual bool SetBodies(const TVOfMO& bodies) = 0;
  virtual TVOfMO GetBodyList() = 0;
  ZRAPI_INT(BooleanType)
};

/// A split line: faces split by a sketch's curves (projected along the
/// sketch's normal: `zrDirectionTypeEnum`) or by cutting objects: planes
/// (construction and default planes, planar faces, sketches) cut along
/// their sections with the faces; face outlines, 3D segments, spirals,
/// edges of bodies and axes cut where they lie on the faces. Its replay
/// fails, naming the object, when a cutting object is none of these or has
/// no geometry.
class ISplitLine : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISplitLine)
  ZRAPI_INT(Direction)
  virtual void SetSketch(IModelObject* sketch) = 0;
  virtual IModelObjectPtr GetSketch() = 0;
  virtual bool SetCutObjects(const TVOfMO& objects) = 0;
  virtual TVOfMO GetCutObjects() = 0;
  virtual bool SetFaces(const TVOfMO& faces) = 0;
  virtual TVOfMO GetFaces() = 0;
};

// ------------------------------------------------------- recorded features
// Each answers `IModelObject` and `IFeature`; the values are kept as given.

/// A surface patch bounded by edges.
class ISurfacePatch : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISurfacePatch)
  virtual bool SetBoundaryEdges(const TVOfMO& edges) = 0;
};

/// A ruled surface; built by curves, its parameters are those by curves.
class IRuledSurface : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRuledSurface)
  ZRAPI_INT(ConstructionKind)
  virtual IRuledSurfaceParametersByCurvesPtr GetParametersByCurves() = 0;
};

class IRuledSurfaceParametersByCurves : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRuledSurfaceParametersByCurves)
  virtual bool SetFirstCurves(const TVOfMO& curves) = 0;
  virtual bool SetSecondCurves(const TVOfMO& curves) = 0;
  ZRAPI_BOOL(SameSense)
};

/// A copy of geometry from the part or from another document, placed by a
/// local coordinate system.
class ICopyGeometry : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ICopyGeometry)
  /// The objects of the document (and its object) to copy.
  virtual bool SetSource(IZelmarDocument3D* document, IModelObject* object, const TVOfMO& objects) = 0;
  /// The source document: the one given; for a part opened from its file,
  /// the part's own document, or the open document of the file the source
  /// was saved as (none while that is not open).
  virtual IZelmarDocument3DPtr GetSource() = 0;
  /// The file of the source document; empty for a document never saved.
  virtual std::wstring GetSourceFile() = 0;
  /// The objects of the part to copy.
  virtual bool SetObjects(const TVOfMO& objects) = 0;
  virtual void SetCoordinateSystem(IModelObject* lcs) = 0;
};

class IEquidistantSurface : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IEquidistantSurface)
  virtual bool SetBaseSurfaces(const TVOfMO& surfaces) = 0;
  ZRAPI_BOOL(Direction)
  ZRAPI_REAL(Distance)
};

class ITrimmedSurface : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITrimmedSurface)
  virtual bool SetSurfaces(const TVOfMO& surfaces) = 0;
  virtual bool SetCutObjects(const TVOfMO& objects) = 0;
  ZRAPI_BOOL(Sense)
};

class IFaceRemover : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IFaceRemover)
  virtual bool SetFaces(const TVOfMO& faces) = 0;
};

class ISurfaceSewer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISurfaceSewer)
  virtual bool SetFaces(const TVOfMO& faces) = 0;
  ZRAPI_BOOL(CreateBody)
};

/// A thickening of faces; its thin-wall parameters give the thicknesses.
class ISurfaceThickening : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISurfaceThickening)
  virtual bool SetFaces(const TVOfMO& faces) = 0;
  virtual IThinParametersPtr GetThinParameters() = 0;
};

class IThinParameters : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IThinParameters)
  ZRAPI_BOOL(Direction)
  ZRAPI_REAL(Thickness1)
  ZRAPI_REAL(Thickness2)
};

/// The outline curve of faces along a direction: the lines where each
/// face, seen along the direction, turns away (a flat face has none, a
/// cylinder the two lines where its surface is edge-on). It follows its
/// faces as they stand whenever it is asked; a split line cuts by it. Its
/// update fails, and its validity is 0, while a face is gone, a face is
/// neither flat nor cylindrical, or the direction is zero.
class ICurveOutLine : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ICurveOutLine)
  virtual bool SetFaces(const TVOfMO& faces) = 0;
  ZRAPI_INT(DirectionKind)
  virtual IVector3DByCoefficientsParametersPtr GetDirectionParameters() = 0;
  /// The curves of the outline as its faces stand now; none when it cannot
  /// be worked out.
  virtual std::vector<IMathCurve3DPtr> GetCurves() = 0;
};

class IVector3DByCoefficientsParameters : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IVector3DByCoefficientsParameters)
  virtual void SetCoefficients(double x, double y, double z) = 0;
};

class IContour3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IContour3D)
  virtual bool SetSegments(const TVOfMO& edges) = 0;
};

class IScaling3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IScaling3D)
  virtual void SetBody(IModelObject* body) = 0;
  ZRAPI_REAL(Scale)
  virtual void SetBasePoint(IModelObject* point) = 0;
};

/// How a part is opened for editing in place (kept as given).
class IOpenDocumentParam : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IOpenDocumentParam)
  ZRAPI_BOOL(Visible)
};

}  // namespace zrapi
