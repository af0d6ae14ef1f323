// Auxiliary objects of a part (local coordinate systems, 3D points, 3D line
// segments, cylindrical spirals, 3D polylines), its 3D macros and billets,
// and the view projections of a 3D document (the part's model container,
// its user objects and user parameters are in Operations.h). The host
// records them and saves them with the part; only billets change bodies.
#pragma once

#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/InterfaceMacros.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Operations.h"
#include "platform/zrapi/Sheets.h"
#include "platform/zrapi/Topology.h"

namespace zrapi {

// ---------------------------------------------------------- view projections

/// What a 3D document answers to a query of its `IZelmarDocument3D`: the
/// projections its view can be turned to.
class IViewProjectionManager : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IViewProjectionManager)
  /// The projection of a standard type (`zrViewProjectionType`, -1 to 10);
  /// none for another.
  virtual IViewProjectionPtr GetProjection(int type) = 0;
  /// A new projection of the user's type (10), with the identity matrix.
  virtual IViewProjectionPtr NewProjection() = 0;
  /// The projection the view shows; none before one was made current.
  virtual IViewProjectionPtr GetCurrent() = 0;
};

class IViewProjection : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IViewProjection)
  virtual int GetType() = 0;
  /// The 16 values of the matrix, row by row (rows: X, Y, Z axes, origin);
  /// false for another count or a value that is not finite.
  virtual bool SetMatrix(const std::vector<double>& values) = 0;
  virtual std::vector<double> GetMatrix() = 0;
  /// Makes the projection the view's (`current` true); false when it is not.
  virtual bool SetCurrent(bool current) = 0;
};

// ------------------------------------------------------- containers of a part

/// Billets: the bodies of a part file copied into the part (mirrored in the
/// part's YOZ plane when asked) by the billet's update.
class IBilletsObsoletes : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IBilletsObsoletes)
  virtual int GetCount() = 0;
  virtual IModelObjectPtr GetItem(int index) = 0;
  /// A new billet of the part file `path` (relative paths inside the
  /// document's folder); none when no such file exists.
  virtual IModelObjectPtr Add(const std::wstring& path, bool mirror) = 0;
};

/// What a part answers to a query of `IAuxiliaryGeomContainer`; a 3D
/// document answers its top part's.
class IAuxiliaryGeomContainer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAuxiliaryGeomContainer)
  virtual ILocalCoordinateSystemsPtr GetLocalCoordinateSystems() = 0;
  virtual ILineSegments3DPtr GetLineSegments3D() = 0;
  virtual ISpirals3DPtr GetSpirals3D() = 0;
  virtual IConjunctivePointsPtr GetConjunctivePoints() = 0;
  /// Construction planes, axes and split lines (`Features3D.h`).
  virtual IPlanes3DPtr GetPlanes3D() = 0;
  virtual IAxes3DPtr GetAxes3D() = 0;
  virtual ISplitLinesPtr GetSplitLines() = 0;
  virtual ICurveOutLinesPtr GetCurveOutLines() = 0;
  virtual IContours3DPtr GetContours3D() = 0;
  virtual IPolyLinesPtr GetPolyLines() = 0;
};

#define ZRAPI_COLLECTION(Coll, Item, AddArgs) \
  class Coll : public IZrUnknown {             \
   public:                                     \
    ZRAPI_INTERFACE(Coll)                     \
    virtual int GetCount() = 0;                \
    virtual Item##Ptr GetItem(int index) = 0;  \
    virtual Item##Ptr Add AddArgs = 0;         \
  };
ZRAPI_COLLECTION(IPoints3D, IPoint3D, ())
ZRAPI_COLLECTION(ILocalCoordinateSystems, ILocalCoordinateSystem, ())
ZRAPI_COLLECTION(ILineSegments3D, ILineSegment3D, ())
/// `Add (type)`: only `o3d_cylindricSpiral`; none for another type.
ZRAPI_COLLECTION(ISpirals3D, ISpiral3D, (zrObj3dTypeEnum type))
ZRAPI_COLLECTION(IMacroObjects3D, IMacroObject3D, ())
ZRAPI_COLLECTION(IConjunctivePoints, IConjunctivePoint, ())
ZRAPI_COLLECTION(IPolyLines, IPolyLine, ())
#undef ZRAPI_COLLECTION

// ----------------------------------------------------------------- objects
// Every object below answers `IModelObject` (name, update, type).

/// A 3D point; it answers `IColorParam`.
class IPoint3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPoint3D)
  ZRAPI_INT(ConstructionKind)  ///< 1: by coordinates
  ZRAPI_REAL(X)
  ZRAPI_REAL(Y)
  ZRAPI_REAL(Z)
  ZRAPI_INT(Symbol)  ///< `zrAnnotationSymbolEnum`
  ZRAPI_BOOL(Hidden)
};

class ILocalCoordinateSystem : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILocalCoordinateSystem)
  /// 16 values row by row: X axis, 0, Y axis, 0, Z axis, 0, origin, 1.
  virtual bool SetPlacement(const std::vector<double>& values) = 0;
  virtual std::vector<double> GetPlacement() = 0;
};

class ILineSegment3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILineSegment3D)
  /// An end by coordinates (`first`: the start).
  virtual bool SetPoint(bool first, double x, double y, double z) = 0;
  /// An end at a model object (a vertex or point).
  virtual bool SetPointObject(bool first, IModelObject* object) = 0;
  virtual std::vector<double> GetPoint(bool first) = 0;
  virtual IModelObjectPtr GetPointObject(bool first) = 0;
};

/// A spiral; a cylindrical one answers `ICylindricSpiral3D`.
class ISpiral3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpiral3D)
  virtual void SetBasePlane(IModelObject* plane) = 0;
  virtual IModelObjectPtr GetBasePlane() = 0;
  ZRAPI_REAL(Turns)
  ZRAPI_BOOL(BuildDir)  ///< along the plane's normal
  ZRAPI_REAL(Height)
  ZRAPI_REAL(Step)
  /// The helix the spiral's update built (a kernel curve: it starts on the
  /// base plane's X axis and turns from X towards Y); none before a
  /// successful update. An update fails without a base plane (a standard
  /// plane or a construction plane) or with a step, height or diameter that
  /// is not positive.
  virtual IMathCurve3DPtr GetCurve() = 0;
};

class ICylindricSpiral3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ICylindricSpiral3D)
  ZRAPI_REAL(Diameter)
};

/// A 3D polyline (type `o3d_polyline3D`): its vertices in order, run back
/// to the first when it is closed. It answers `IModelCurve3D`, and serves
/// as the path of an evolution. An update fails with fewer than two
/// vertices (three when closed) or with two vertices in a row that
/// coincide (within 1e-6 mm).
class IPolyLine : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPolyLine)
  ZRAPI_BOOL(Closed)
  /// Appends a vertex (mm); false for a coordinate that is not finite.
  virtual bool AddVertex(double x, double y, double z) = 0;
  virtual int GetVertexCount() = 0;
  /// The vertex `index` as x, y, z; empty out of range.
  virtual std::vector<double> GetVertexAt(int index) = 0;
  virtual void ClearVertices() = 0;
};

/// A point at a vertex or 3D point of a curve (an edge): where the curve
/// runs through it, in the curve's direction or against it. An update
/// fails without both objects. A built spiral answers `IMathCurve3D` (its
/// helix), so that it can carry conjunctive points.
class IConjunctivePoint : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IConjunctivePoint)
  virtual void SetVertex(IModelObject* vertex) = 0;
  virtual IModelObjectPtr GetVertex() = 0;
  virtual void SetEdge(IModelObject* edge) = 0;
  virtual IModelObjectPtr GetEdge() = 0;
  ZRAPI_BOOL(Direction)  ///< along the curve
};

/// A macro of features: its contents are the objects it groups.
class IMacroObject3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IMacroObject3D)
  ZRAPI_BOOL(StaffVisible)
  virtual bool SetContents(const TVOfMO& objects) = 0;
  virtual TVOfMO GetContents() = 0;
};

/// An auxiliary curve of a part (a 3D segment, a spiral, a 3D polyline):
/// how it is drawn.
class IModelCurve3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IModelCurve3D)
  /// The line style of the curve in the model, kept as given.
  ZRAPI_INT(CurveStyle)
};

/// What a part answers to a query of `ISymbols3DContainer`: its 3D
/// annotations. The same object answers `IThreads`.
class ISymbols3DContainer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISymbols3DContainer)
  /// Asks for the generative dimensions of the objects (`mode` kept with the
  /// request); false for an empty list. The requests are recorded.
  virtual bool CreateGenerativeDimensions(const TVOfMO& objects, int mode) = 0;
  virtual int GetGenerativeRequestCount() = 0;
  /// The variable of a 3D dimension of the part: for a generative dimension
  /// of a 3D point, the point's coordinate it measures; none for another.
  virtual IVariablePtr GetDimensionVariable(IDimension3D* dimension) = 0;
};

class IThreads : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IThreads)
  virtual int GetCount() = 0;
  virtual IThreadPtr GetItem(int index) = 0;
  virtual IThreadPtr Add() = 0;
};

/// A cosmetic thread on a face (recorded); it answers `IModelObject`.
class IThread : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IThread)
  virtual void SetBaseObject(IModelObject* face) = 0;
  virtual IModelObjectPtr GetBaseObject() = 0;
  ZRAPI_BOOL(AllLength)      ///< along the whole face
  ZRAPI_BOOL(AutoDiameter)   ///< the diameter taken from the face
  ZRAPI_BOOL(FaceDirection)  ///< from the face's far end
  ZRAPI_REAL(NominalDiameter)  ///< mm
  ZRAPI_REAL(Pitch)            ///< mm
};

// -------------------------------------------------------------------- mates

/// What a 3D document answers to a query of `IZelmarDocument3D`: its mates.
/// Mates are recorded, not solved: components are placed by their
/// placements.
class IMateConstraints3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IMateConstraints3D)
  virtual int GetCount() = 0;
  virtual IModelObjectPtr GetItem(int index) = 0;
  /// A new mate of the kind (`MateConstraintType`, -1 to 14); none for another.
  virtual IMateConstraint3DPtr Add(int type) = 0;
};

/// A mate; it answers `IModelObject` and its feature answers the variable
/// "Расстояние" (the distance or angle).
class IMateConstraint3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IMateConstraint3D)
  virtual int GetConstraintType() = 0;
  /// The base object 1 or 2.
  virtual IModelObjectPtr GetBaseObject(int n) = 0;
  virtual bool SetBaseObject(int n, IModelObject* object) = 0;
  ZRAPI_INT(Fixed)
  ZRAPI_INT(Direction)
  ZRAPI_REAL(Value)
  /// Checks and keeps the mate: false without both base objects.
  virtual bool Update() = 0;
  virtual IFeaturePtr GetFeature() = 0;
};


}  // namespace zrapi
