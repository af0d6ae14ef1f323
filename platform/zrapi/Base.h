// Root of the host's programming interface: interface ids, reference
// counting, the smart pointer every host object is held by, and identity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zrapi {

/// Number that names an interface of the host's programming interface.
using IID = std::uint32_t;

/// Base of every host interface. An object is reference-counted: a new
/// reference is taken by `AddRef` and given back by `Release`; the object is
/// destroyed when the last reference is given back. `QueryInterface` answers
/// the object's interface `iid` with one more reference taken, or null when
/// the object lacks it.
class IZrUnknown {
 public:
  virtual unsigned long AddRef() = 0;
  virtual unsigned long Release() = 0;
  virtual void* QueryInterface(IID iid) = 0;

 protected:
  ~IZrUnknown() = default;
};

/// A counted reference to the host interface `I` (`IXxxPtr`). Holds one
/// reference; null stands for "none". Made from a pointer of another
/// interface, it asks that object for `I` and is none when the object lacks
/// it.
template <class I, IID Id = I::Iid>
class SmartPtr {
 public:
  using Interface = I;
  static constexpr IID InterfaceId = Id;

  SmartPtr() = default;
  SmartPtr(std::nullptr_t) {}
  /// Takes a new reference to `p` (none for null).
  SmartPtr(I* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  SmartPtr(const SmartPtr& o) : SmartPtr(o.p_) {}
  SmartPtr(SmartPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  /// Asks the object that `o` holds for `I`.
  template <class J, IID JId>
  SmartPtr(const SmartPtr<J, JId>& o) {
    if (o) p_ = static_cast<I*>(o.Get()->QueryInterface(Id));
  }
  ~SmartPtr() { Reset(); }

  SmartPtr& operator=(const SmartPtr& o) {
    SmartPtr(o).Swap(*this);
    return *this;
  }
  SmartPtr& operator=(SmartPtr&& o) noexcept {
    SmartPtr(std::move(o)).Swap(*this);
    return *this;
  }
  SmartPtr& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }

  /// Wraps `p` without taking a reference (the caller hands its own over).
  static SmartPtr Attach(I* p) {
    SmartPtr r;
    r.p_ = p;
    return r;
  }
  /// The object asked for `I`; none for null or when the object lacks it.
  static SmartPtr Query(IZrUnknown* o) {
    return Attach(o ? static_cast<I*>(o->QueryInterface(Id)) : nullptr);
  }
  /// Gives the reference up to the caller.
  I* Detach() { return std::exchange(p_, nullptr); }
  /// Gives the reference back; the pointer becomes none.
  void Reset() {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  void Swap(SmartPtr& o) noexcept { std::swap(p_, o.p_); }

  I* Get() const { return p_; }
  I* operator->() const { return p_; }
  I& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }

  /// Pointer equality. Two pointers of different interfaces of one object
  /// are compared with `IsSameObject`.
  friend bool operator==(const SmartPtr& a, const SmartPtr& b) { return a.p_ == b.p_; }
  friend bool operator==(const SmartPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

 private:
  I* p_ = nullptr;
};

/// Interface ids of the host's programming interface.
namespace iid {
enum : IID {
  IAPIObject = 1,
  IZelmarAPIObject,
  // application
  IApplication = 10,
  IApplicationServices,
  ISystemSettings,
  IZelmarError,
  ILibraryManager,
  IProceduresLibraries,
  IProceduresLibrary,
  IResourcesModule,
  IProgressBar,
  IZelmarDictionary,
  IZelmarLibraryActions,
  ITransferService,
  // documents
  IDocuments = 30,
  IZelmarDocument,
  IZelmarDocument3D,
  IZelmarDocument2D,
  // model
  IModelObject = 50,
  IFeature,
  IPart,
  IParts,
  IBody,
  IVariable,
  IPlacement3D,
  IColorParam,
  IFace,
  IEdge,
  // topology and the geometry under it
  IVertex = 60,
  IMathCurve3D,
  IMathSurface3D,
  ISketch,
  IPlane3D,
  // storage
  IUserDataStoragesMng = 80,
  IUserDataStorages,
  IUserDataStorage,
  // selection
  ISelectionManager = 90,
  IChooseManager,
  // property manager
  IProcessParam = 200,
  IPropertyTabs,
  IPropertyTab,
  IPropertyControls,
  IPropertyControl,
  IPropertyEdit,
  IPropertySpinEdit,
  IPropertyCheckBox,
  IPropertyList,
  IPropertyEditList,
  IPropertyEditCheckBox,
  IPropertyPoint3D,
  IPropertyGrid,
  IPropertySlideBox,
  IPropertyFileName,
  IPropertyColor,
  IPropertySeparator,
  IPropertyMultiButton,
  IPropertyToolBar,
  // processes and manipulators
  IProcess = 230,
  IProcess3D,
  IProcess2D,
  IPhantom2D,
  IDrawingGroup,
  IManipulators,
  IBaseManipulator,
  IPlacement3DManipulator,
  IEditDoubleManipulator,
  // event sources and the objects events carry
  IDocumentFrameEvents = 250,
  IPropertiesManagerEvents,
  IProcess3DEvents,
  IProcess2DEvents,
  IProcess3DManipulatorsEvents,
  IApplicationEvents,
  IZelmarDocumentEvents,
  IPressedKeys,
  IPaintObject,
  IOpenGLObject,
  IGabaritObject,
  IProcessContextPanel,
  IProcessContextIconMenu,
  IMouseEnterLeaveParameters,
  ISaveToPreviousParam,
  // view
  IDocumentFrame = 280,
  IExternalTessellationManager,
  IExternalTessellationObject,
  IExternalTextObject,
  // model-tree operations
  IModelContainer = 300,
  IUserObjects3D,
  IUserObject3D,
  IUserParameters,
  IBaseLineDimension3D,
  // 2D documents: views, layers, drawing objects, groups, attributes
  IViewsAndLayersManager = 400,
  IViews,
  IView,
  ILayers,
  ILayer,
  IDrawingDocument,
  IDrawingContainer,
  ISymbols2DContainer,
  IDrawingObject,
  ICurve2D,
  IParametricConstraint,
  ILineSegments,
  ILineSegment,
  IArcs,
  IArc,
  ICircles,
  ICircle,
  IEllipses,
  IEllipse,
  IDrawingTexts,
  IDrawingText,
  IText,
  ITextLine,
  ITextItem,
  ITextFont,
  IHatches,
  IHatch,
  IHatchParam,
  IBoundariesObject,
  IPoints,
  IPoint,
  IMacroObjects,
  IMacroObject,
  IColourings,
  IColouring,
  ICutLines,
  ICutLine,
  ILeaders,
  ILeader,
  IBranchs,
  IBaseLeader,
  IDrawingGroups,
  IAttrTypeMng,
  IAttributeType,
  IAttribute,
  IDocumentAttributes,
  // 3D auxiliary objects, macros, user objects, view projections
  IViewProjectionManager = 460,
  IViewProjection,
  IAuxiliaryGeomContainer,
  IPoints3D,
  IPoint3D,
  ILocalCoordinateSystems,
  ILocalCoordinateSystem,
  ILineSegments3D,
  ILineSegment3D,
  ISpirals3D,
  ISpiral3D,
  ICylindricSpiral3D,
  IMacroObjects3D,
  IMacroObject3D,
  IMateConstraints3D,
  IMateConstraint3D,
  IBilletsObsoletes,
  ISymbols3DContainer,
  IThreads,
  IThread,
  // conjunctive points
  IConjunctivePoints = 480,
  IConjunctivePoint,
  // sketches, construction planes and the features a part replays
  ISketchs = 500,
  IPlanes3D,
  IPlane3DByOffset,
  IPlane3DByAngle,
  IPlane3DBy3Points,
  IPlane3DParallelByPoint,
  IPlane3DPerpendicularByEdge,
  IAxes3D,
  IAxis3DBy2Planes,
  ISurfaceContainer,
  IExtrusions,
  IExtrusion,
  IRotateds,
  IRotated,
  IEvolutions,
  IEvolution,
  IBooleans,
  IBoolean,
  ISplitLines,
  ISplitLine,
  IOpenDocumentParam,
  // features the host records without rebuilding them
  ISurfacePatches,
  ISurfacePatch,
  IRuledSurfaces,
  IRuledSurface,
  IRuledSurfaceParametersByCurves,
  ICopiesGeometry,
  ICopyGeometry,
  IEquidistantSurfaces,
  IEquidistantSurface,
  ITrimmedSurfaces,
  ITrimmedSurface,
  IFaceRemovers,
  IFaceRemover,
  ISurfaceSewers,
  ISurfaceSewer,
  ISurfaceThickenings,
  ISurfaceThickening,
  IThinParameters,
  ICurveOutLines,
  ICurveOutLine,
  IVector3DByCoefficientsParameters,
  IContours3D,
  IContour3D,
  IScalings3D,
  IScaling3D,
  // 3D polylines among a part's auxiliary objects
  IPolyLines = 780,
  IPolyLine,
  // a part's measurements
  IMeasurementContainer = 800,
  IDistanceAndAngleMeasurements,
  IDistanceAndAngleMeasurement,
  IEdgeLengthMeasurements,
  IEdgeLengthMeasurement,
};
}  // namespace iid

#define ZRAPI_FORWARD(Name) \
  class Name;               \
  using Name##Ptr = SmartPtr<Name, iid::Name>;
ZRAPI_FORWARD(IAPIObject)
ZRAPI_FORWARD(IZelmarAPIObject)
ZRAPI_FORWARD(IApplication)
ZRAPI_FORWARD(IApplicationServices)
ZRAPI_FORWARD(ISystemSettings)
ZRAPI_FORWARD(IZelmarError)
ZRAPI_FORWARD(ILibraryManager)
ZRAPI_FORWARD(IProceduresLibraries)
ZRAPI_FORWARD(IProceduresLibrary)
ZRAPI_FORWARD(IResourcesModule)
ZRAPI_FORWARD(IProgressBar)
ZRAPI_FORWARD(IZelmarDictionary)
ZRAPI_FORWARD(IZelmarLibraryActions)
ZRAPI_FORWARD(ITransferService)
ZRAPI_FORWARD(IDocuments)
ZRAPI_FORWARD(IZelmarDocument)
ZRAPI_FORWARD(IZelmarDocument3D)
ZRAPI_FORWARD(IZelmarDocument2D)
ZRAPI_FORWARD(IModelObject)
ZRAPI_FORWARD(IFeature)
ZRAPI_FORWARD(IPart)
ZRAPI_FORWARD(IParts)
ZRAPI_FORWARD(IBody)
ZRAPI_FORWARD(IVariable)
ZRAPI_FORWARD(IPlacement3D)
ZRAPI_FORWARD(IColorParam)
ZRAPI_FORWARD(IFace)
ZRAPI_FORWARD(IEdge)
ZRAPI_FORWARD(IVertex)
ZRAPI_FORWARD(IMathCurve3D)
ZRAPI_FORWARD(IMathSurface3D)
ZRAPI_FORWARD(ISketch)
ZRAPI_FORWARD(IPlane3D)
ZRAPI_FORWARD(IUserDataStoragesMng)
ZRAPI_FORWARD(IUserDataStorages)
ZRAPI_FORWARD(IUserDataStorage)
ZRAPI_FORWARD(ISelectionManager)
ZRAPI_FORWARD(IChooseManager)
ZRAPI_FORWARD(IProcessParam)
ZRAPI_FORWARD(IPropertyTabs)
ZRAPI_FORWARD(IPropertyTab)
ZRAPI_FORWARD(IPropertyControls)
ZRAPI_FORWARD(IPropertyControl)
ZRAPI_FORWARD(IPropertyEdit)
ZRAPI_FORWARD(IPropertySpinEdit)
ZRAPI_FORWARD(IPropertyCheckBox)
ZRAPI_FORWARD(IPropertyList)
ZRAPI_FORWARD(IPropertyEditList)
ZRAPI_FORWARD(IPropertyEditCheckBox)
ZRAPI_FORWARD(IPropertyPoint3D)
ZRAPI_FORWARD(IPropertyGrid)
ZRAPI_FORWARD(IPropertySlideBox)
ZRAPI_FORWARD(IPropertyFileName)
ZRAPI_FORWARD(IPropertyColor)
ZRAPI_FORWARD(IPropertySeparator)
ZRAPI_FORWARD(IPropertyMultiButton)
ZRAPI_FORWARD(IPropertyToolBar)
ZRAPI_FORWARD(IProcess)
ZRAPI_FORWARD(IProcess3D)
ZRAPI_FORWARD(IProcess2D)
ZRAPI_FORWARD(IPhantom2D)
ZRAPI_FORWARD(IDrawingGroup)
ZRAPI_FORWARD(IManipulators)
ZRAPI_FORWARD(IBaseManipulator)
ZRAPI_FORWARD(IPlacement3DManipulator)
ZRAPI_FORWARD(IEditDoubleManipulator)
ZRAPI_FORWARD(IDocumentFrameEvents)
ZRAPI_FORWARD(IPropertiesManagerEvents)
ZRAPI_FORWARD(IProcess3DEvents)
ZRAPI_FORWARD(IProcess2DEvents)
ZRAPI_FORWARD(IProcess3DManipulatorsEvents)
ZRAPI_FORWARD(IApplicationEvents)
ZRAPI_FORWARD(IZelmarDocumentEvents)
ZRAPI_FORWARD(IPressedKeys)
ZRAPI_FORWARD(IPaintObject)
ZRAPI_FORWARD(IOpenGLObject)
ZRAPI_FORWARD(IGabaritObject)
ZRAPI_FORWARD(IProcessContextPanel)
ZRAPI_FORWARD(IProcessContextIconMenu)
ZRAPI_FORWARD(IMouseEnterLeaveParameters)
ZRAPI_FORWARD(ISaveToPreviousParam)
ZRAPI_FORWARD(IDocumentFrame)
ZRAPI_FORWARD(IExternalTessellationManager)
ZRAPI_FORWARD(IExternalTessellationObject)
ZRAPI_FORWARD(IExternalTextObject)
ZRAPI_FORWARD(IModelContainer)
ZRAPI_FORWARD(IUserObjects3D)
ZRAPI_FORWARD(IUserObject3D)
ZRAPI_FORWARD(IUserParameters)
ZRAPI_FORWARD(IBaseLineDimension3D)
ZRAPI_FORWARD(IViewsAndLayersManager)
ZRAPI_FORWARD(IViews)
ZRAPI_FORWARD(IView)
ZRAPI_FORWARD(ILayers)
ZRAPI_FORWARD(ILayer)
ZRAPI_FORWARD(IDrawingDocument)
ZRAPI_FORWARD(IDrawingContainer)
ZRAPI_FORWARD(ISymbols2DContainer)
ZRAPI_FORWARD(IDrawingObject)
ZRAPI_FORWARD(ICurve2D)
ZRAPI_FORWARD(IParametricConstraint)
ZRAPI_FORWARD(ILineSegments)
ZRAPI_FORWARD(ILineSegment)
ZRAPI_FORWARD(IArcs)
ZRAPI_FORWARD(IArc)
ZRAPI_FORWARD(ICircles)
ZRAPI_FORWARD(ICircle)
ZRAPI_FORWARD(IEllipses)
ZRAPI_FORWARD(IEllipse)
ZRAPI_FORWARD(IDrawingTexts)
ZRAPI_FORWARD(IDrawingText)
ZRAPI_FORWARD(IText)
ZRAPI_FORWARD(ITextLine)
ZRAPI_FORWARD(ITextItem)
ZRAPI_FORWARD(ITextFont)
ZRAPI_FORWARD(IHatches)
ZRAPI_FORWARD(IHatch)
ZRAPI_FORWARD(IHatchParam)
ZRAPI_FORWARD(IBoundariesObject)
ZRAPI_FORWARD(IPoints)
ZRAPI_FORWARD(IPoint)
ZRAPI_FORWARD(IMacroObjects)
ZRAPI_FORWARD(IMacroObject)
ZRAPI_FORWARD(IColourings)
ZRAPI_FORWARD(IColouring)
ZRAPI_FORWARD(ICutLines)
ZRAPI_FORWARD(ICutLine)
ZRAPI_FORWARD(ILeaders)
ZRAPI_FORWARD(ILeader)
ZRAPI_FORWARD(IBranchs)
ZRAPI_FORWARD(IBaseLeader)
ZRAPI_FORWARD(IDrawingGroups)
ZRAPI_FORWARD(IAttrTypeMng)
ZRAPI_FORWARD(IAttributeType)
ZRAPI_FORWARD(IAttribute)
ZRAPI_FORWARD(IDocumentAttributes)
ZRAPI_FORWARD(IViewProjectionManager)
ZRAPI_FORWARD(IViewProjection)
ZRAPI_FORWARD(IAuxiliaryGeomContainer)
ZRAPI_FORWARD(IPoints3D)
ZRAPI_FORWARD(IPoint3D)
ZRAPI_FORWARD(ILocalCoordinateSystems)
ZRAPI_FORWARD(ILocalCoordinateSystem)
ZRAPI_FORWARD(ILineSegments3D)
ZRAPI_FORWARD(ILineSegment3D)
ZRAPI_FORWARD(ISpirals3D)
ZRAPI_FORWARD(ISpiral3D)
ZRAPI_FORWARD(ICylindricSpiral3D)
ZRAPI_FORWARD(IMacroObjects3D)
ZRAPI_FORWARD(IMacroObject3D)
ZRAPI_FORWARD(IMateConstraints3D)
ZRAPI_FORWARD(IMateConstraint3D)
ZRAPI_FORWARD(IBilletsObsoletes)
ZRAPI_FORWARD(ISymbols3DContainer)
ZRAPI_FORWARD(IThreads)
ZRAPI_FORWARD(IThread)
ZRAPI_FORWARD(IConjunctivePoints)
ZRAPI_FORWARD(IConjunctivePoint)
ZRAPI_FORWARD(ISketchs)
ZRAPI_FORWARD(IPlanes3D)
ZRAPI_FORWARD(IPlane3DByOffset)
ZRAPI_FORWARD(IPlane3DByAngle)
ZRAPI_FORWARD(IPlane3DBy3Points)
ZRAPI_FORWARD(IPlane3DParallelByPoint)
ZRAPI_FORWARD(IPlane3DPerpendicularByEdge)
ZRAPI_FORWARD(IAxes3D)
ZRAPI_FORWARD(IAxis3DBy2Planes)
ZRAPI_FORWARD(ISurfaceContainer)
ZRAPI_FORWARD(IExtrusions)
ZRAPI_FORWARD(IExtrusion)
ZRAPI_FORWARD(IRotateds)
ZRAPI_FORWARD(IRotated)
ZRAPI_FORWARD(IEvolutions)
ZRAPI_FORWARD(IEvolution)
ZRAPI_FORWARD(IBooleans)
ZRAPI_FORWARD(IBoolean)
ZRAPI_FORWARD(ISplitLines)
ZRAPI_FORWARD(ISplitLine)
ZRAPI_FORWARD(IOpenDocumentParam)
ZRAPI_FORWARD(ISurfacePatches)
ZRAPI_FORWARD(ISurfacePatch)
ZRAPI_FORWARD(IRuledSurfaces)
ZRAPI_FORWARD(IRuledSurface)
ZRAPI_FORWARD(IRuledSurfaceParametersByCurves)
ZRAPI_FORWARD(ICopiesGeometry)
ZRAPI_FORWARD(ICopyGeometry)
ZRAPI_FORWARD(IEquidistantSurfaces)
ZRAPI_FORWARD(IEquidistantSurface)
ZRAPI_FORWARD(ITrimmedSurfaces)
ZRAPI_FORWARD(ITrimmedSurface)
ZRAPI_FORWARD(IFaceRemovers)
ZRAPI_FORWARD(IFaceRemover)
ZRAPI_FORWARD(ISurfaceSewers)
ZRAPI_FORWARD(ISurfaceSewer)
ZRAPI_FORWARD(ISurfaceThickenings)
ZRAPI_FORWARD(ISurfaceThickening)
ZRAPI_FORWARD(IThinParameters)
ZRAPI_FORWARD(ICurveOutLines)
ZRAPI_FORWARD(ICurveOutLine)
ZRAPI_FORWARD(IVector3DByCoefficientsParameters)
ZRAPI_FORWARD(IContours3D)
ZRAPI_FORWARD(IContour3D)
ZRAPI_FORWARD(IScalings3D)
ZRAPI_FORWARD(IScaling3D)
ZRAPI_FORWARD(IPolyLines)
ZRAPI_FORWARD(IPolyLine)
ZRAPI_FORWARD(IMeasurementContainer)
ZRAPI_FORWARD(IDistanceAndAngleMeasurements)
ZRAPI_FORWARD(IDistanceAndAngleMeasurement)
ZRAPI_FORWARD(IEdgeLengthMeasurements)
ZRAPI_FORWARD(IEdgeLengthMeasurement)
#undef ZRAPI_FORWARD

/// The identity of every host object. Every object answers it, and each
/// object answers it with one pointer, so two pointers of any interfaces
/// denote the same object exactly when their `IAPIObject` pointers are equal.
class IAPIObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IAPIObject;
  static constexpr const char* Name = "IAPIObject";
  /// True when `other` is this object.
  virtual bool IsSame(IAPIObject* other) = 0;
  /// The object's reference number: unique among the objects of the host
  /// session, never 0.
  virtual std::int64_t GetReference() = 0;
};

/// A host object that belongs to the application and, most often, to a
/// document: documents, parts, bodies, variables, storages, managers.
class IZelmarAPIObject : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarAPIObject;
  static constexpr const char* Name = "IZelmarAPIObject";
  /// The application the object lives in.
  virtual IApplicationPtr GetApplication() = 0;
  /// The document the object belongs to (a document answers itself); none
  /// for the application's own objects and after the document was closed.
  virtual IZelmarDocumentPtr GetDocument() = 0;
  /// The name of the object's principal interface, e.g. "IPart".
  virtual std::string GetInterfaceName() = 0;
  /// The kind of host object (`ZelmarAPIObjectTypeEnum`): objects drawn
  /// through the external tessellation answer
  /// `zrObjectExternalTessellation`; the others `zrObjectUnknown`.
  virtual int GetAPIObjectType() = 0;
};

/// True when `a` and `b` denote the same host object (both none counts as
/// the same).
inline bool IsSameObject(IZrUnknown* a, IZrUnknown* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  IAPIObjectPtr ia = IAPIObjectPtr::Query(a), ib = IAPIObjectPtr::Query(b);
  return ia && ib && ia->IsSame(ib.Get());
}
template <class A, IID AI, class B, IID BI>
bool IsSameObject(const SmartPtr<A, AI>& a, const SmartPtr<B, BI>& b) {
  return IsSameObject(static_cast<IZrUnknown*>(a.Get()), static_cast<IZrUnknown*>(b.Get()));
}

/// A list of host API objects, as selection managers and storages hand
/// them; entries may be none.
using TVOfKAO = std::vector<IZelmarAPIObjectPtr>;

}  // namespace zrapi
