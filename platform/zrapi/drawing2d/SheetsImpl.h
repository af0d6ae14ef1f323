// Private to the headless host: layout sheets with their format and title
// block, the other-surfaces roughness sign, the elements of an associative
// view, the cells of a tolerance frame, and the property manager.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/Sheets.h"

namespace zrapi::detail {

// Declares the objects through which callers read and change what a drawing or part holds. Some
// keep their own values in public fields, such as the sheet, the roughness sign and the
// requirements block; others are thin handles that point at the contents, view, frame or part they
// act on. The SVG writer reads the public fields directly, not through the interface methods, so a
// change to what a field means also changes the picture. Links held as Ref keep their target
// alive, while raw pointers to contents, views and parts do not, so those owners must outlive the
// use made of them.
class LayoutSheetObject;

/// What a sheet keeps.
struct SheetData {
  int Style = 0;
  std::int64_t Type = 0;
  // Picks the sheet's sides in the picture: 0 to 4 stand for 841 x 1189 down to 210 x 297 mm, and
  // a number outside that range is clamped to the nearest end.
  int Format = 4;  ///< A4
  // Stretches the short side only. Format 3 (297 x 420) with 2 here and Vertical false is drawn
  // 594 wide and 420 high.
  int Multiplicity = 1;
  // False puts the short side across and the long side up, so the defaults give 210 wide by 297
  // high. True swaps them, and Multiplicity then stretches the height.
  bool Vertical = false;
  int StampUpdates = 0;
  // Keyed by title block cell number. The picture skips a number that is absent or has a null
  // text, and draws only the numbers in its own table of cells.
  std::map<int, std::shared_ptr<TextData>> Cells;
};

/// The format and the title block of a sheet hold their sheet; the sheet
/// lets them go when its document is cut off.
class SheetFormatObject final : public Object<ISheetFormat> {
 public:
  SheetFormatObject(std::shared_ptr<HostState> host, LayoutSheetObject* sheet);
  int GetFormat() override;
  void SetFormat(int v) override;
  int GetFormatMultiplicity() override;
  void SetFormatMultiplicity(int v) override;
  bool GetVerticalOrientation() override;
  void SetVerticalOrientation(bool v) override;
  DocumentObject* OwnerDocument() override;
  // Points back at the sheet that holds this object in format_, so each keeps the other alive
  // until one link is dropped.
  Ref<LayoutSheetObject> sheet_;
};

class StampObject final : public Object<IStamp> {
 public:
  StampObject(std::shared_ptr<HostState> host, LayoutSheetObject* sheet);
  ITextPtr GetText(int cell) override;
  bool Update() override;
  DocumentObject* OwnerDocument() override;
  Ref<LayoutSheetObject> sheet_;
  std::map<int, Ref<Text2DObject>> texts_;
};

class LayoutSheetObject final : public Object<ILayoutSheet> {
 public:
  LayoutSheetObject(std::shared_ptr<HostState> host, Contents2DObject* contents);
  int GetLayoutStyleNumber() override;
  void SetLayoutStyleNumber(int v) override;
  std::int64_t GetLayoutType() override;
  void SetLayoutType(std::int64_t v) override;
  ISheetFormatPtr GetFormat() override;
  IStampPtr GetStamp() override;
  bool Update() override;
  DocumentObject* OwnerDocument() override;
  bool Live(std::size_t entry);
  // Breaks the ownership rings with format_ and stamp_; without that step the sheet and its two
  // helpers would keep one another alive.
  void Cut();

  Contents2DObject* contents_;
  // The picture takes the first sheet's values straight from here, so setters have to leave this
  // current and not rely on a later getter call.
  SheetData data_;
  Ref<SheetFormatObject> format_;
  Ref<StampObject> stamp_;
};

class LayoutSheetsObject final : public Object<ILayoutSheets> {
 public:
  LayoutSheetsObject(std::shared_ptr<HostState> host, Contents2DObject* contents)
      : Object(std::move(host)), contents_(contents) {}
  int GetCount() override;
  ILayoutSheetPtr GetItem(int index) override;
  ILayoutSheetPtr Add() override;
  DocumentObject* OwnerDocument() override;
  Contents2DObject* contents_;
};

class SpecRoughObject final : public Object<ISpecRough> {
 public:
  SpecRoughObject(std::shared_ptr<HostState> host, Contents2DObject* contents)
      : Object(std::move(host)), contents_(contents) {}
  int GetSignType() override;
  void SetSignType(int v) override;
  std::wstring GetText() override;
  void SetText(const std::wstring& v) override;
  bool GetShown() override;
  void SetShown(bool v) override;
  bool GetAddSign() override;
  void SetAddSign(bool v) override;
  bool Update() override;
  DocumentObject* OwnerDocument() override;

  Contents2DObject* contents_;
  int signType_ = 0;
  // An empty text draws no sign at all. Otherwise the picture puts a root sign before it, and
  // addSign_ appends a second one in brackets: "Rz 20" becomes "√Rz 20 (√)".
  std::wstring text_;
  bool shown_ = false, addSign_ = false;
  int updates_ = 0;
};

/// The technical-requirements block of a drawing.
class TechnicalDemandObject final : public Object<ITechnicalDemand> {
 public:
  TechnicalDemandObject(std::shared_ptr<HostState> host, Contents2DObject* contents);
  bool SetBlocksGabarit(const std::vector<double>& corners) override;
  std::vector<double> GetBlocksGabarit() override;
  ITextPtr GetText() override;
  bool Update() override;
  DocumentObject* OwnerDocument() override;
  void Cut();

  Contents2DObject* contents_;
  // Two opposite corners as x, y, x, y, in either order, since the picture takes the smaller x as
  // the left and the larger y as the top. With any other count of numbers nothing is drawn. For
  // 20, 40, 205, 100 the lines start at x 20, with base lines at y 94, 88 and so on; the lower
  // edge does not stop them.
  std::vector<double> gabarit_;
  // Must be set once gabarit_ has four numbers, because the picture then reads its lines without a
  // null check.
  std::shared_ptr<TextData> text_;
  Ref<Text2DObject> textObj_;
  int updates_ = 0;
};

class ViewElementsObject final : public Object<IAssociationViewElements> {
 public:
  ViewElementsObject(std::shared_ptr<HostState> host, ViewObject* view) : Object(std::move(host)), view_(view) {}
// Builds a getter and setter pair from one name and index. The getter passes on the bare name and
// the setter the name with "Set" in front, so each call identifies the member that was used.
#define Z2_ELEMENT(P, I)              \
  bool Get##P() override { return Get(I, #P); } \
  void Set##P(bool v) override { Set(I, "Set" #P, v); }
  // These indexes match the view's elements_ array as the picture reads it: 1 lets hidden curves
  // through, 2 tangent edges, 3 the section hatch and 5 the section caption. Renumbering them here
  // alone would make a switch act on the wrong element.
  Z2_ELEMENT(VisibleLines, 0)
  Z2_ELEMENT(HiddenLines, 1)
  Z2_ELEMENT(TangentEdges, 2)
  Z2_ELEMENT(SectionHatch, 3)
  Z2_ELEMENT(Threads, 4)
  Z2_ELEMENT(Designation, 5)
#undef Z2_ELEMENT
  DocumentObject* OwnerDocument() override;
  ViewObject* view_;

 private:
  bool Get(int i, const char* name);
  void Set(int i, const char* member, bool v);
};

class TableObject final : public Object<ITable> {
 public:
  TableObject(std::shared_ptr<HostState> host, Object2D* frame) : Object(std::move(host)), frame_(frame) {}
  int GetRowsCount() override;
  int GetColumnsCount() override;
  bool AddColumn(int index, int count) override;
  ITableCellPtr GetCell(int row, int column) override;
  DocumentObject* OwnerDocument() override;
  // Counted, unlike the raw owner pointers above, so the frame object stays in memory while a
  // caller holds the table.
  Ref<Object2D> frame_;
};

class TableCellObject final : public Object<ITableCell> {
 public:
  TableCellObject(std::shared_ptr<HostState> host, Object2D* frame, int column)
      : Object(std::move(host)), frame_(frame), column_(column) {}
  ITextPtr GetText() override;
  DocumentObject* OwnerDocument() override;
  Ref<Object2D> frame_;
  // A cell keeps a column but no row. The picture likewise draws a tolerance frame's texts_ as one
  // row from left to right, each box 8 high and 3 plus its text's width wide: two characters give
  // 3 + 2 x 0.7 x 3.5 = 7.9.
  int column_;
};

/// The property manager: its properties act on the active document.
class PropertyMngObject final : public Object<IPropertyMng> {
 public:
  using Object::Object;
  IPropertyPtr GetProperty(int id) override;
};

class PropertyObject final : public Object<IProperty> {
 public:
  PropertyObject(std::shared_ptr<HostState> host, int id) : Object(std::move(host)), id_(id) {}
  int GetId() override { return id_; }
  void SetTexts(const std::vector<std::wstring>& texts) override;
  void SetText(const std::wstring& text) override;
  void SetNumbers(const std::vector<double>& numbers) override;
  // Takes no arguments, so the values have to be set first; they wait in the fields below.
  bool Apply() override;

  int id_;
  std::vector<std::wstring> texts_;
  std::wstring text_;
  std::vector<double> numbers_;
};

/// What a document keeps of the properties (its `IPropertyKeeper`).
class KeeperObject final : public Object<IPropertyKeeper> {
 public:
  KeeperObject(std::shared_ptr<HostState> host, Contents2DObject* contents)
      : Object(std::move(host)), contents_(contents) {}
  std::wstring GetMaterial() override;
  std::wstring GetMaterialLocation() override;
  double GetDensity() override;
  DocumentObject* OwnerDocument() override;
  // The keeper has no copy of the material or density, only this link to the contents it answers
  // for.
  Contents2DObject* contents_;
};

/// A baseline 3D dimension between two model objects of a part: recorded,
/// kept while the session lasts (not saved with the document).
class BaseLineDimObject final : public Object<IBaseLineDimension3D, IModelObject> {
 public:
  BaseLineDimObject(std::shared_ptr<HostState> host, PartObject* part) : Object(std::move(host)), part_(part) {}
  bool GetHidden() override;
  void SetHidden(bool hidden) override;
  double GetPosition() override;
  void SetPosition(double position) override;
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  DocumentObject* OwnerDocument() override;

  PartObject* part_;  ///< not counted; none once the document is closed
  std::wstring name_;
  bool hidden_ = false;
  double position_ = 0;
  int updates_ = 0;
  TVOfKAO objects_;
};

class LineDimensionsObject final : public Object<ILineDimensions3D> {
 public:
  LineDimensionsObject(std::shared_ptr<HostState> host, PartObject* part) : Object(std::move(host)), part_(part) {}
  int GetCount() override;
  IBaseLineDimension3DPtr Add(zrObj3dTypeEnum type) override;
  bool SetObjects(IBaseLineDimension3D* dimension, IModelObject* first, IModelObject* second) override;
  TVOfKAO GetObjects(int index) override;
  DocumentObject* OwnerDocument() override;
  // Gives access to a list stored outside this class, which has only part_ as its own field. The
  // dimensions therefore do not depend on this collection object staying alive.
  std::vector<Ref<BaseLineDimObject>>* List();

  PartObject* part_;
};

/// True when the document type keeps properties (parts, assemblies, drawings).
bool KeepsProperties(DocumentTypeEnum type);

}  // namespace zrapi::detail
