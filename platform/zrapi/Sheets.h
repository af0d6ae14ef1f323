// Drawing sheets: the layout sheets of a 2D document with their format and
// title block, associative views (a model file projected by the host),
// annotation symbols (roughness signs, form-tolerance frames, datum
// designations, view pointers, the sheet's other-surfaces roughness sign),
// baseline 3D dimensions, and the application's property manager with the
// material and density of the current document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/InterfaceMacros.h"

namespace zrapi {

namespace iid {
enum : IID {
  ILayoutSheets = 550,
  ILayoutSheet,
  ISheetFormat,
  IStamp,
  IAssociationView,
  IAssociationViewElements,
  IRoughs,
  IRough,
  IRoughParams,
  ITolerances,
  ITolerance,
  IToleranceParam,
  ITable,
  ITableCell,
  IBases,
  IBase,
  IViewPointers,
  IViewPointer,
  ISpecRough,
  ILineDimensions3D,
  IPropertyMng,
  IPropertyKeeper,
  IProperty,
};
enum : IID {
  ITechnicalDemand = 750,
  IDimension3D,
  IDimension3DText,
  IDimension3DParams,
  IModelCurve3D,
};
}  // namespace iid

#define ZRAPI_FORWARD(Name) \
  class Name;               \
  using Name##Ptr = SmartPtr<Name, iid::Name>;
ZRAPI_FORWARD(ILayoutSheets)
ZRAPI_FORWARD(ILayoutSheet)
ZRAPI_FORWARD(ISheetFormat)
ZRAPI_FORWARD(IStamp)
ZRAPI_FORWARD(IAssociationView)
ZRAPI_FORWARD(IAssociationViewElements)
ZRAPI_FORWARD(IRoughs)
ZRAPI_FORWARD(IRough)
ZRAPI_FORWARD(IRoughParams)
ZRAPI_FORWARD(ITolerances)
ZRAPI_FORWARD(ITolerance)
ZRAPI_FORWARD(IToleranceParam)
ZRAPI_FORWARD(ITable)
ZRAPI_FORWARD(ITableCell)
ZRAPI_FORWARD(IBases)
ZRAPI_FORWARD(IBase)
ZRAPI_FORWARD(IViewPointers)
ZRAPI_FORWARD(IViewPointer)
ZRAPI_FORWARD(ISpecRough)
ZRAPI_FORWARD(ILineDimensions3D)
ZRAPI_FORWARD(IPropertyMng)
ZRAPI_FORWARD(IPropertyKeeper)
ZRAPI_FORWARD(IProperty)
ZRAPI_FORWARD(ITechnicalDemand)
ZRAPI_FORWARD(IDimension3D)
ZRAPI_FORWARD(IDimension3DText)
ZRAPI_FORWARD(IDimension3DParams)
ZRAPI_FORWARD(IModelCurve3D)
#undef ZRAPI_FORWARD

/// Kinds of views `IViews::Add` makes.
enum LtViewType : int {
  vtUnknown = -1,
  vt_System = 0,
  vt_Normal = 1,      ///< a plain view (`zrViewUser`)
  vt_Arbitrary = 2,   ///< associative, oriented by a matrix
  vt_Standart = 3,    ///< associative, in a named standard projection
  vt_Projected = 4,
  vt_Arrow = 5,
  vt_Remote = 6,
  vt_Section = 7,     ///< associative, a section taken along a cut line
  vt_Remote2D = 100,
};

/// Title-block cells by their standard column number.
enum zrStampEnum : int {
  zrStPartNumber = 1,
  zrStDescription = 2,
  zrStMaterial = 3,
  zrStMass = 5,
  zrStScale = 6,
  zrStSheetNumber = 7,
  zrStNumberOfSheets = 8,
  zrStFormat = 32,
  zrStAuthor = 110,
  zrStCheckedBy = 111,
  zrStMfgApprovedBy = 112,
  zrStRateOfInspection = 114,
  zrStApprovedBy = 115,
};

// ------------------------------------------------------------ layout sheets

/// The layout sheets of a 2D document (a drawing or fragment answers it to a
/// query of its `IZelmarDocument`). A drawing starts with one sheet, a
/// fragment with none.
class ILayoutSheets : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILayoutSheets)
  virtual int GetCount() = 0;
  virtual ILayoutSheetPtr GetItem(int index) = 0;
  /// A new sheet (A4 portrait, empty title block).
  virtual ILayoutSheetPtr Add() = 0;
};

class ILayoutSheet : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILayoutSheet)
  /// The sheet's layout style in the style library (0: the standard one).
  ZRAPI_INT(LayoutStyleNumber)
  /// The kind of the sheet's layout (1: the title block of a part drawing).
  virtual std::int64_t GetLayoutType() = 0;
  virtual void SetLayoutType(std::int64_t v) = 0;
  virtual ISheetFormatPtr GetFormat() = 0;
  virtual IStampPtr GetStamp() = 0;
  virtual bool Update() = 0;
};

/// The size of a sheet: a standard format and its orientation.
class ISheetFormat : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISheetFormat)
  /// 0 A0, 1 A1, 2 A2, 3 A3, 4 A4; other numbers are refused.
  ZRAPI_INT(Format)
  /// How many times the short side is taken (1: the standard sheet).
  ZRAPI_INT(FormatMultiplicity)
  /// True: the sheet lies with its long side horizontal.
  ZRAPI_BOOL(VerticalOrientation)
};

/// The title block of a sheet: a text per cell (`zrStampEnum`).
class IStamp : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IStamp)
  /// The text of the cell; made empty on first use.
  virtual ITextPtr GetText(int cell) = 0;
  /// Completes the editing: the cells written since become the block's.
  virtual bool Update() = 0;
};

// -------------------------------------------------------- associative views

/// A view whose curves the host projects from a model file (views of kinds
/// 2, 3 and 7 answer it to a query of their `IView`). Its curves are made
/// anew by `Update`.
class IAssociationView : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAssociationView)
  /// The model file: our part or assembly document, or STEP, IGES, BREP.
  ZRAPI_TEXT(SourceFileName)
  /// The standard projection: "#Спереди", "#Сзади", "#Сверху", "#Снизу",
  /// "#Слева", "#Справа", "#Изометрия".
  ZRAPI_TEXT(ProjectionName)
  /// The orientation of a view of kind 2: a 4x4 matrix, rows 0 and 1 the
  /// model directions shown as the view's x and y, row 2 towards the viewer.
  virtual void SetProjectionMatrix(const std::vector<double>& matrix) = 0;
  virtual std::vector<double> GetProjectionMatrix() = 0;
  /// The cut line a section view (kind 7) is taken along.
  virtual void SetCutLine(IDrawingObject* cutLine) = 0;
  virtual IDrawingObjectPtr GetCutLine() = 0;
  virtual IAssociationViewElementsPtr GetAssociationViewElements() = 0;
  /// Projects the model anew; false when the file cannot be read or the
  /// orientation is unknown (the view is then empty).
  virtual bool Update() = 0;
  /// The projected curves in the view's own coordinates: per curve a flat
  /// list x0, y0, x1, y1, ... and whether it is hidden.
  virtual int GetCurveCount() = 0;
  virtual std::vector<double> GetCurve(int index, bool& hidden) = 0;
};

/// What an associative view shows.
class IAssociationViewElements : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IAssociationViewElements)
  ZRAPI_BOOL(VisibleLines)
  ZRAPI_BOOL(HiddenLines)
  ZRAPI_BOOL(TangentEdges)
  ZRAPI_BOOL(SectionHatch)
  ZRAPI_BOOL(Threads)
  ZRAPI_BOOL(Designation)
};

// -------------------------------------------------------------- annotations

#define ZRAPI_SYMBOLS(Coll, Item)                 \
  class Coll : public IZrUnknown {                \
   public:                                        \
    ZRAPI_INTERFACE(Coll)                         \
    virtual int GetCount() = 0;                   \
    virtual Item##Ptr GetItem(int index) = 0;     \
    /** A new symbol; it is drawn once updated. */ \
    virtual Item##Ptr Add() = 0;                  \
  };
ZRAPI_SYMBOLS(IRoughs, IRough)
ZRAPI_SYMBOLS(ITolerances, ITolerance)
ZRAPI_SYMBOLS(IBases, IBase)
ZRAPI_SYMBOLS(IViewPointers, IViewPointer)
#undef ZRAPI_SYMBOLS

/// A surface-roughness sign; it answers `IRoughParams` and
/// `IDrawingObject`.
class IRough : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRough)
  ZRAPI_REAL(X)
  ZRAPI_REAL(Y)
  virtual bool Update() = 0;
};

class IRoughParams : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IRoughParams)
  /// `zrRoughSignEnum`: 0 no processing, 1 material removed, 2 not removed.
  ZRAPI_INT(SignType)
  /// The sign stands on an extension line.
  ZRAPI_BOOL(ArrowType)
  /// The sign is drawn with its shelf.
  ZRAPI_BOOL(ShelfShown)
  /// Length of the shelf.
  ZRAPI_REAL(LeaderLength)
  /// Angle of the sign, degrees.
  ZRAPI_REAL(Angle)
  /// Text 0 (the roughness), 1 (the processing), 2 (the base length).
  virtual ITextPtr GetRoughText(int index) = 0;
};

/// A form-tolerance frame; it answers `IToleranceParam`, `IBranchs` (its
/// base point and leaders) and `IDrawingObject`.
class ITolerance : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITolerance)
  /// The arrow at the end of branch `branch` (0: the base point's).
  virtual void SetArrowType(int branch, int type) = 0;
  /// Which side of the frame branch `branch` leaves from.
  virtual void SetBranchPosition(int branch, int position) = 0;
  virtual int GetArrowType(int branch) = 0;
  virtual int GetBranchPosition(int branch) = 0;
  virtual bool Update() = 0;
};

class IToleranceParam : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IToleranceParam)
  /// Where the base point sits on the frame.
  ZRAPI_INT(BasePointPos)
  virtual ITablePtr GetTable() = 0;
};

/// The cells of a frame: one row, one column to start with.
class ITable : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITable)
  virtual int GetRowsCount() = 0;
  virtual int GetColumnsCount() = 0;
  /// Adds `count` columns before `index` (-1: at the end); false for a
  /// count below 1.
  virtual bool AddColumn(int index, int count) = 0;
  /// The cell; none outside the table.
  virtual ITableCellPtr GetCell(int row, int column) = 0;
};

class ITableCell : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITableCell)
  virtual ITextPtr GetText() = 0;
};

/// A datum designation: a frame with its letter, joined to the surface.
/// It answers `IDrawingObject`.
class IBase : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IBase)
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  /// 1: the designation stands on the datum line.
  ZRAPI_INT(Style)
  virtual ITextPtr GetText() = 0;
  virtual bool Update() = 0;
};

/// A view pointer: an arrow and its letter. It answers `IDrawingObject`.
class IViewPointer : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IViewPointer)
  ZRAPI_REAL(X1)
  ZRAPI_REAL(Y1)
  ZRAPI_REAL(X2)
  ZRAPI_REAL(Y2)
  /// Where the letter stands.
  ZRAPI_REAL(Xt)
  ZRAPI_REAL(Yt)
  virtual ITextPtr GetText() = 0;
  virtual bool Update() = 0;
};

/// The sheet's roughness sign for the surfaces not marked otherwise, in the
/// corner of the sheet.
class ISpecRough : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ISpecRough)
  ZRAPI_INT(SignType)
  ZRAPI_TEXT(Text)
  ZRAPI_BOOL(Shown)
  /// The sign in brackets after it (the other surfaces).
  ZRAPI_BOOL(AddSign)
  virtual bool Update() = 0;
};

// ---------------------------------------------- technical requirements

/// The technical-requirements block of a drawing: its lines, numbered by
/// whoever writes them, in a rectangle of the sheet.
class ITechnicalDemand : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ITechnicalDemand)
  /// The block's place: two opposite corners x1, y1, x2, y2 in sheet
  /// millimetres, kept as given; anything but four finite numbers is
  /// refused (false).
  virtual bool SetBlocksGabarit(const std::vector<double>& corners) = 0;
  /// The corners set; empty before the first.
  virtual std::vector<double> GetBlocksGabarit() = 0;
  /// The block's text, a requirement per line.
  virtual ITextPtr GetText() = 0;
  /// Completes the editing of the block.
  virtual bool Update() = 0;
};

// ------------------------------------------------------- baseline dimensions

/// A 3D dimension as the part's annotations know it: its measured value.
/// Its variable comes from `ISymbols3DContainer::GetDimensionVariable`.
class IDimension3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDimension3D)
  virtual double GetValue() = 0;
};

/// The text of a 3D dimension: what follows the value, and how it stands.
class IDimension3DText : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDimension3DText)
  ZRAPI_TEXT(Suffix)
  ZRAPI_INT(Alignment)
};

/// The drawing settings of a 3D dimension, kept as given.
class IDimension3DParams : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IDimension3DParams)
  ZRAPI_INT(ArrowType)
  ZRAPI_INT(TextPosition)
  ZRAPI_REAL(ShelfLength)
  ZRAPI_REAL(ShelfAngle)
  ZRAPI_INT(ShelfDirection)
};

/// The baseline 3D dimensions of a part (its `ISymbols3DContainer` answers
/// it to a query). A dimension answers `IBaseLineDimension3D` and
/// `IModelObject`; the host records it.
class ILineDimensions3D : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(ILineDimensions3D)
  virtual int GetCount() = 0;
  /// A new dimension of the type (`o3d_baselineDimension3D` only).
  virtual IBaseLineDimension3DPtr Add(zrObj3dTypeEnum type) = 0;
  /// The two objects a dimension of this part measures between; false for
  /// another part's dimension or an object of another document.
  virtual bool SetObjects(IBaseLineDimension3D* dimension, IModelObject* first, IModelObject* second) = 0;
  /// The objects of the dimension `index`; none out of range.
  virtual TVOfKAO GetObjects(int index) = 0;
};

// ---------------------------------------------------------- property manager

/// The application's property manager: properties of the active document
/// by identifier (9 the material: names and the library reference; 10 the
/// density in kg/m3).
class IPropertyMng : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPropertyMng)
  /// The property of the identifier; none for an unknown one.
  virtual IPropertyPtr GetProperty(int id) = 0;
};

/// The properties a document keeps (part, assembly and drawing documents
/// answer it to a query).
class IPropertyKeeper : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IPropertyKeeper)
  /// The material and density the document keeps.
  virtual std::wstring GetMaterial() = 0;
  virtual std::wstring GetMaterialLocation() = 0;
  virtual double GetDensity() = 0;
};

class IProperty : public IZrUnknown {
 public:
  ZRAPI_INTERFACE(IProperty)
  virtual int GetId() = 0;
  virtual void SetTexts(const std::vector<std::wstring>& texts) = 0;
  virtual void SetText(const std::wstring& text) = 0;
  virtual void SetNumbers(const std::vector<double>& numbers) = 0;
  /// Applies the values set to the active document; false without one,
  /// without a keeper or without values.
  virtual bool Apply() = 0;
};

}  // namespace zrapi
