// The contents of 2D documents (drawing sheets and fragments): views and
// layers, the drawing and symbol containers with their collections, the
// drawing objects, parametric constraints, drawing groups, attribute types
// and document attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Dimensions2D.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/InterfaceMacros.h"
#include "platform/zrapi/Process.h"
#include "platform/zrapi/Sheets.h"

namespace zrapi {

namespace iid {
enum : IID {
  IPolylines = 770,
  IPolyline,
};
}  // namespace iid

class IPolylines;
class IPolyline;
using IPolylinesPtr = SmartPtr<IPolylines, iid::IPolylines>;
using IPolylinePtr = SmartPtr<IPolyline, iid::IPolyline>;

/// The kind of drawing object of a polyline.
inline constexpr DrawingObjectTypeEnum zrDrPolyline = static_cast<DrawingObjectTypeEnum>(770);

// ---------------------------------------------------------------- document

/// What a 2D document (drawing sheet or fragment) answers to a query of its
/// `IZelmarDocument2D`: its views and layers and its drawing groups.
class IDrawingDocument : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDrawingDocument)
  virtual IViewsAndLayersManagerPtr GetViewsAndLayersManager() = 0;
  virtual IDrawingGroupsPtr GetDrawingGroups() = 0;
  /// The innermost open drawing group; none when no group is open.
  virtual IDrawingGroupPtr GetDrawingGroup() = 0;
  /// The rectangle on the sheet that holds the objects (drawing objects or
  /// views); false when they have no extent.
  virtual bool GetObjectsGabarit(const TVOfKAO& objects, double& x1, double& y1, double& x2, double& y2) = 0;
  /// The roughness sign of the sheet's other surfaces (drawings only).
  virtual ISpecRoughPtr GetSpecRough() = 0;
  /// The block of technical requirements (drawings only).
  virtual ITechnicalDemandPtr GetTechnicalDemand() = 0;
};

class IViewsAndLayersManager : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IViewsAndLayersManager)
  virtual IViewsPtr GetViews() = 0;
};

/// The views of a sheet; the system view (number 0) is there from the start.
class IViews : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IViews)
  virtual int GetCount() = 0;
  virtual IViewPtr GetItem(int index) = 0;
  /// The view of the number; none when there is none.
  virtual IViewPtr GetView(int number) = 0;
  /// A new view of the kind (`LtViewType`: `vt_Normal` (`zrViewUser`),
  /// `vt_Arbitrary`, `vt_Standart`, `vt_Section`), numbered after the
  /// highest number; it exists once updated.
  virtual IViewPtr Add(int type) = 0;
  virtual IViewPtr GetActiveView() = 0;
};

/// A view: a placement of its objects on the sheet. It answers
/// `IDrawingContainer` and `ISymbols2DContainer` to a query.
class IView : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IView)
  ZRAPI_REAL(X)
  ZRAPI_REAL(Y)
  ZRAPI_REAL(Scale)
  ZRAPI_REAL(Angle)
  ZRAPI_TEXT(Name)
  ZRAPI_INT(Number)
  /// The view's display settings, kept as given.
  ZRAPI_INT(Settings)
  virtual int GetType() = 0;
  virtual bool GetCurrent() = 0;
  /// Becomes the active view with the next update.
  virtual void MakeCurrent() = 0;
  virtual bool Update() = 0;
  virtual ILayersPtr GetLayers() = 0;
  /// An associative view whose model file changed (size or modification
  /// time) or vanished since it was projected; `Update` projects it anew.
  virtual bool GetOutdated() = 0;
};

class ILayers : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILayers)
  virtual int GetCount() = 0;
  virtual ILayerPtr GetItem(int index) = 0;
  /// The layer of the number; none when there is none.
  virtual ILayerPtr GetLayer(int number) = 0;
  /// A new layer, numbered after the highest number.
  virtual ILayerPtr Add() = 0;
};

class ILayer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILayer)
  ZRAPI_INT(Number)
  virtual bool GetCurrent() = 0;
  /// Becomes the view's current layer with the next update.
  virtual void MakeCurrent() = 0;
  virtual bool Update() = 0;
};

// --------------------------------------------------------------- containers

/// Where drawing objects are created: a view or a macro object.
class IDrawingContainer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDrawingContainer)
  virtual ILineSegmentsPtr GetLineSegments() = 0;
  virtual IArcsPtr GetArcs() = 0;
  virtual ICirclesPtr GetCircles() = 0;
  virtual IEllipsesPtr GetEllipses() = 0;
  virtual IDrawingTextsPtr GetDrawingTexts() = 0;
  virtual IHatchesPtr GetHatches() = 0;
  virtual IPointsPtr GetPoints() = 0;
  virtual IMacroObjectsPtr GetMacroObjects() = 0;
  virtual IColouringsPtr GetColourings() = 0;
  virtual IPolylinesPtr GetPolylines() = 0;
  /// The objects of the container of the type (`zrAllObj`: all), in the
  /// order made; those of its macros are not listed.
  virtual std::vector<IDrawingObjectPtr> GetObjects(DrawingObjectTypeEnum type) = 0;
};

/// Where annotations are created: a view or a macro object.
class ISymbols2DContainer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISymbols2DContainer)
  virtual ICutLinesPtr GetCutLines() = 0;
  virtual ILeadersPtr GetLeaders() = 0;
  virtual IRoughsPtr GetRoughs() = 0;
  virtual ITolerancesPtr GetTolerances() = 0;
  virtual IBasesPtr GetBases() = 0;
  virtual IViewPointersPtr GetViewPointers() = 0;
  // Dimensions (Dimensions2D.h).
  virtual ILineDimensionsPtr GetLineDimensions() = 0;
  virtual IDiametralDimensionsPtr GetDiametralDimensions() = 0;
  virtual IAngleDimensionsPtr GetAngleDimensions() = 0;
};

#define ZRAPI_COLLECTION(Coll, Item)              \
  class Coll : public IZrUnknown {                \
   public:                                        \
    ZRAPI_INTERFACE(Coll)                         \
    virtual int GetCount() = 0;                   \
    virtual Item##Ptr GetItem(int index) = 0;     \
    /** A new object; it is drawn once updated. */ \
    virtual Item##Ptr Add() = 0;                  \
  };
ZRAPI_COLLECTION(ILineSegments, ILineSegment)
ZRAPI_COLLECTION(IArcs, IArc)
ZRAPI_COLLECTION(ICircles, ICircle)
ZRAPI_COLLECTION(IEllipses, IEllipse)
ZRAPI_COLLECTION(IDrawingTexts, IDrawingText)
ZRAPI_COLLECTION(IHatches, IHatch)
ZRAPI_COLLECTION(IPoints, IPoint)
ZRAPI_COLLECTION(IColourings, IColouring)
ZRAPI_COLLECTION(ICutLines, ICutLine)
ZRAPI_COLLECTION(IPolylines, IPolyline)
#undef ZRAPI_COLLECTION

class IMacroObjects : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IMacroObjects)
  virtual int GetCount() = 0;
  virtual IMacroObjectPtr GetItem(int index) = 0;
  /// A new, open macro object; `mode` is kept with it.
  virtual IMacroObjectPtr Add(int mode) = 0;
};

class ILeaders : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILeaders)
  virtual int GetCount() = 0;
  virtual IDrawingObjectPtr GetItem(int index) = 0;
  /// A new leader of the type (`zrDrLeader` only; none for another).
  virtual IDrawingObjectPtr Add(DrawingObjectTypeEnum type) = 0;
};

// ---------------------------------------------------------- drawing objects

/// What every drawing object has.
class IDrawingObject : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDrawingObject)
  virtual DrawingObjectTypeEnum GetDrawingObjectType() = 0;
  /// The number of the layer the object was made on.
  virtual int GetLayer() = 0;
  virtual bool IsCurve() = 0;
  /// The object as a curve; none for objects that are not curves.
  virtual ICurve2DPtr GetCurve2D() = 0;
  /// The view or macro object holding the object.
  virtual IZelmarAPIObjectPtr GetParent() = 0;
  /// Removes the object from the document; false when it was removed before.
  virtual bool Delete() = 0;
  /// A new constraint on this object; it is kept once created.
  virtual IParametricConstraintPtr NewConstraint() = 0;
  virtual std::vector<IParametricConstraintPtr> GetConstraints() = 0;
};

/// A curve in sheet coordinates.
class ICurve2D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ICurve2D)
  /// The polyline through the curve with chords no longer than `step`: a
  /// flat list x0, y0, x1, y1, ...
  virtual std::vector<double> GetPolyline(double step) = 0;
  virtual double GetLength() = 0;
};

/// A parametric constraint; the host records it and does not solve it.
class IParametricConstraint : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IParametricConstraint)
  ZRAPI_INT(ConstraintType)  ///< `zrConstraintTypeEnum`
  ZRAPI_INT(Index)           ///< point of the constrained object
  ZRAPI_INT(PartnerIndex)    ///< point of the partner
  ZRAPI_TEXT(Expression)
  ZRAPI_TEXT(Variable)
  virtual void SetPartner(const TVOfKAO& partners) = 0;
  virtual TVOfKAO GetPartner() = 0;
  /// Adds the constraint to its object; false for a type 0 or a second call.
  virtual bool Create() = 0;
};

class ILineSegment : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILineSegment)
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  ZRAPI_INT(Style)
  virtual bool Update() = 0;
};

class IArc : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IArc)
  ZRAPI_REAL(Xc)
  ZRAPI_REAL(Yc)
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  ZRAPI_REAL(Radius)
  ZRAPI_BOOL(Direction)  ///< true: clockwise from the first point to the second
  ZRAPI_INT(Style)
  virtual bool Update() = 0;
};

class ICircle : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ICircle)
  ZRAPI_REAL(Xc)
  ZRAPI_REAL(Yc)
  ZRAPI_REAL(Radius)
  ZRAPI_INT(Style)
  virtual bool Update() = 0;
};

class IEllipse : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IEllipse)
  ZRAPI_REAL(Xc)
  ZRAPI_REAL(Yc)
  ZRAPI_REAL(SemiAxisA)
  ZRAPI_REAL(SemiAxisB)
  ZRAPI_REAL(Angle)
  ZRAPI_INT(Style)
  virtual bool Update() = 0;
};

/// A text on the sheet; it answers `IText` to a query.
class IDrawingText : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDrawingText)
  ZRAPI_REAL(X)
  ZRAPI_REAL(Y)
  ZRAPI_REAL(Height)
  ZRAPI_REAL(Angle)  ///< of its base line, degrees counterclockwise
  virtual bool Update() = 0;
};

/// Lines of items. Host text codes ("&02", "&03~0,2" ...) are kept as given.
class IText : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IText)
  virtual int GetCount() = 0;
  virtual ITextLinePtr GetLine(int index) = 0;
  virtual ITextLinePtr Add() = 0;
  /// The whole text, lines joined by "\n"; setting it replaces every line.
  ZRAPI_TEXT(Str)
};

class ITextLine : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITextLine)
  virtual int GetCount() = 0;
  virtual ITextItemPtr GetItem(int index) = 0;
  virtual ITextItemPtr Add() = 0;
};

/// One run of a text line; it answers `ITextFont` to a query.
class ITextItem : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITextItem)
  ZRAPI_TEXT(Str)
  virtual ITextFontPtr GetFont() = 0;
  virtual bool Update() = 0;
};

class ITextFont : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITextFont)
  /// Font height; 0 stands for the document's default (5 mm).
  ZRAPI_REAL(Height)
};

/// A hatch; it answers `IHatchParam` and `IBoundariesObject` to a query.
class IHatch : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IHatch)
  /// The boundaries are kept as objects of the sheet besides the hatch.
  ZRAPI_BOOL(KeepBoundaries)
  virtual bool Update() = 0;
};

class IHatchParam : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IHatchParam)
  ZRAPI_INT(Style)
  ZRAPI_REAL(Angle)
  ZRAPI_REAL(Step)
};

/// The boundary of a hatch or colouring, given as drawing objects.
class IBoundariesObject : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IBoundariesObject)
  /// Adds the objects (`mode` kept with them); false for an empty list.
  virtual bool AddBoundaries(const TVOfKAO& objects, int mode) = 0;
  virtual TVOfKAO GetBoundaries() = 0;
};

/// A polyline: straight pieces through its points in order (a closed one
/// ends at its first point). It is a curve (`ICurve2D`) and stands for the
/// curves a segment, an arc, a circle or an ellipse cannot draw.
class IPolyline : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPolyline)
  /// The points, x0, y0, x1, y1, ...; an odd count or a value that is not
  /// a number is refused.
  virtual void SetPoints(const std::vector<double>& coordinates) = 0;
  virtual std::vector<double> GetPoints() = 0;
  ZRAPI_INT(Style)
  /// False for fewer than two points.
  virtual bool Update() = 0;
};

class IPoint : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPoint)
  ZRAPI_REAL(X)
  ZRAPI_REAL(Y)
  ZRAPI_INT(Style)
  virtual bool Update() = 0;
};

/// A macro object: a container of drawing objects selected as one. It
/// answers `IDrawingContainer`, `ISymbols2DContainer` and `IUserParameters`.
class IMacroObject : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IMacroObject)
  ZRAPI_INT(Kind)
  ZRAPI_BOOL(Editable)
  /// Places the macro: `mode`, `scale`, origin and angle (degrees).
  virtual void SetPlacement(int mode, int scale, double x, double y, double angle) = 0;
  virtual std::vector<double> GetPlacement() = 0;
  /// Closes the macro; false for a closed one.
  virtual bool Update() = 0;
  virtual bool GetOpened() = 0;
};

/// A colouring; it answers `IBoundariesObject`.
class IColouring : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IColouring)
  virtual std::int64_t GetColor() = 0;
  virtual void SetColor(std::int64_t color) = 0;
  virtual bool Update() = 0;
};

/// A section line with its designation.
class ICutLine : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ICutLine)
  ZRAPI_BOOL(Direction)  ///< the arrows point to the left of the line
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  ZRAPI_BOOL(DesignationShown)
  /// The points of the line, x0, y0, x1, y1, ...; they replace the two ends.
  virtual void SetPoints(const std::vector<double>& coordinates) = 0;
  virtual std::vector<double> GetPoints() = 0;
  virtual ITextPtr GetText() = 0;
  virtual bool Update() = 0;
};

/// A leader with a shelf; it answers `IBranchs` and `IBaseLeader`.
class ILeader : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILeader)
  ZRAPI_INT(ShelfDirection)  ///< `zrShelfDirectionEnum`
  /// The text on the shelf.
  virtual ITextPtr GetText() = 0;
};

class IBranchs : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IBranchs)
  ZRAPI_REAL(X0)
  ZRAPI_REAL(Y0)
  virtual int GetBranchCount() = 0;
  /// A branch ending at (x, y), inserted before `index` (-1: appended).
  virtual bool AddBranchByPoint(int index, double x, double y) = 0;
  virtual std::vector<double> GetBranch(int index) = 0;
};

class IBaseLeader : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IBaseLeader)
  virtual bool Update() = 0;
};

/// The drawing groups of a 2D document.
class IDrawingGroups : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDrawingGroups)
  virtual int GetCount() = 0;
  virtual IDrawingGroupPtr GetItem(int index) = 0;
  /// A new, closed group (it answers `IDrawingObject`); a temporary one is
  /// not saved.
  virtual IDrawingGroupPtr Add(bool temporary, const std::wstring& name) = 0;
};

// -------------------------------------------------------------- attributes

/// A value of a host property.
class PropertyValue {
 public:
  PropertyValue() = default;
  explicit PropertyValue(std::wstring s) : s_(std::move(s)) {}
  const std::wstring& GetString() const { return s_; }

 private:
  std::wstring s_;
};

/// A value of an attribute cell.
class AttributeValue {
 public:
  AttributeValue() = default;
  explicit AttributeValue(PropertyValue p) : p_(std::move(p)) {}
  const PropertyValue& GetProperty() const { return p_; }

 private:
  PropertyValue p_;
};

/// The attribute types of the application.
class IAttrTypeMng : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAttrTypeMng)
  /// The type of the identifier; none when there is none.
  virtual IAttributeTypePtr GetAttributeType(std::uint64_t id) = 0;
  /// A new type of texts; it gets its identifier once created.
  virtual IAttributeTypePtr AddAttributeType() = 0;
};

class IAttributeType : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAttributeType)
  ZRAPI_INT(Key)
  ZRAPI_TEXT(Name)
  ZRAPI_TEXT(LibraryName)
  virtual zrAttributeTypeEnum GetKind() = 0;
  virtual void SetKind(zrAttributeTypeEnum kind) = 0;
  /// The type's identifier; 0 before it was created.
  virtual std::uint64_t GetId() = 0;
  /// Creates the type; false when made before.
  virtual bool Create() = 0;
};

/// An attribute: a table of cells attached to objects of a document.
class IAttribute : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAttribute)
  virtual IAttributeTypePtr GetAttributeType() = 0;
  virtual TVOfKAO GetObjects() = 0;
  virtual AttributeValue GetValue(int row, int column) = 0;
  /// False for a negative cell.
  virtual bool SetValue(int row, int column, const AttributeValue& value, const std::wstring& note) = 0;
};

/// What every document answers to a query of its `IZelmarDocument`: its
/// attributes.
class IDocumentAttributes : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDocumentAttributes)
  /// The attributes of the type (0: all) attached to any of the objects (an
  /// empty list: all), in the order made.
  virtual std::vector<IAttributePtr> GetAttributes(std::uint64_t type, const TVOfKAO& objects) = 0;
  /// A new attribute of the type attached to the objects; none for an
  /// unknown type or an object of another document.
  virtual IAttributePtr AddAttribute(std::uint64_t type, const std::wstring& note, const TVOfKAO& objects) = 0;
};


// ------------------------------------------------- what tests and people use

/// The SVG picture of a 2D document (`view` -1) or of one of its views (by
/// number): sheet coordinates in millimetres, y up. The title block's texts
/// that do not fit their cells at letters of 2.5 mm are cut with an
/// ellipsis; `cut`, when given, receives them whole.
std::string DrawingSvg(IZrUnknown* document, int view = -1, std::vector<std::wstring>* cut = nullptr);

/// The PNG picture of an SVG drawing at `dpi` pixels an inch (a sheet's
/// millimetres scale by dpi / 25.4), rendered by librsvg's converter
/// `rsvg-convert`; empty, with `error` saying why, when it cannot be made.
std::string SvgToPng(const std::string& svg, double dpi, std::string& error);

/// One line for each associative view of the 2D document whose model file
/// changed or vanished since it was projected ("view 2 (Спереди): the model
/// part.m3d changed; out of date"); empty when every view is current.
std::string OutdatedViewsReport(IZrUnknown* document);

/// Projects anew every out-of-date view of the 2D document; a view whose
/// model is missing keeps its curves. One line for each view: updated, or
/// a warning that says why not. `ok` becomes false when a view failed.
std::string UpdateOutdatedViews(IZrUnknown* document, bool& ok);

}  // namespace zrapi
