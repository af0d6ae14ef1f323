// Private to the headless host: the objects of the contents of 2D documents
// and of the attributes.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/Operations.h"
#include "platform/zrapi/Sheets.h"

namespace zrapi::detail {

class Reader;
class Writer;
class Object2D;
class ViewObject;
class ViewsObject;
class ContainerObject;
class CoreFace;

/// An affine map of the plane: x' = a x + b y + c, y' = d x + e y + f.
struct Affine {
  std::array<double, 6> m{1, 0, 0, 0, 1, 0};
  void Apply(double& x, double& y) const;
  /// `this` after `inner`: first `inner`, then this.
  Affine After(const Affine& inner) const;
  double Scale() const;
  double AngleDeg() const;
  static Affine Place(double x, double y, double angleDeg, double scaleX, double scaleY);
};

/// Lines of items of a text.
struct TextData {
  struct Item {
    std::wstring Str;
    double Height = 0;
  };
  std::vector<std::vector<Item>> Lines;
  std::wstring Whole() const;
};

class Text2DObject final : public Object<IText> {
 public:
  Text2DObject(std::shared_ptr<HostState> host, std::shared_ptr<TextData> data, LivingObject* owner)
      : Object(std::move(host)), data_(std::move(data)), owner_(owner) {}
  int GetCount() override;
  ITextLinePtr GetLine(int index) override;
  ITextLinePtr Add() override;
  std::wstring GetStr() override;
  void SetStr(const std::wstring& v) override;
  DocumentObject* OwnerDocument() override;
  /// The owner is going: the text stays valid and does nothing.
  void Detach() { owner_ = nullptr; }

 private:
  std::shared_ptr<TextData> data_;
  LivingObject* owner_;  ///< not counted: the owner holds this text
};

class TextLine2DObject final : public Object<ITextLine> {
 public:
  TextLine2DObject(std::shared_ptr<HostState> host, std::shared_ptr<TextData> data, int line)
      : Object(std::move(host)), data_(std::move(data)), line_(line) {}
  int GetCount() override;
  ITextItemPtr GetItem(int index) override;
  ITextItemPtr Add() override;

 private:
  std::shared_ptr<TextData> data_;
  int line_;
};

class TextItem2DObject final : public Object<ITextItem, ITextFont> {
 public:
  TextItem2DObject(std::shared_ptr<HostState> host, std::shared_ptr<TextData> data, int line, int item)
      : Object(std::move(host)), data_(std::move(data)), line_(line), item_(item) {}
  std::wstring GetStr() override;
  void SetStr(const std::wstring& v) override;
  ITextFontPtr GetFont() override;
  bool Update() override;
  double GetHeight() override;
  void SetHeight(double v) override;

 private:
  TextData::Item* It();
  std::shared_ptr<TextData> data_;
  int line_, item_;
};

class ConstraintObject final : public Object<IParametricConstraint> {
 public:
  ConstraintObject(std::shared_ptr<HostState> host, Object2D* owner) : Object(std::move(host)), owner_(owner) {}
  int GetConstraintType() override { return type_; }
  void SetConstraintType(int v) override;
  int GetIndex() override { return index_; }
  void SetIndex(int v) override;
  int GetPartnerIndex() override { return partnerIndex_; }
  void SetPartnerIndex(int v) override;
  std::wstring GetExpression() override { return expression_; }
  void SetExpression(const std::wstring& v) override;
  std::wstring GetVariable() override { return variable_; }
  void SetVariable(const std::wstring& v) override;
  void SetPartner(const TVOfKAO& partners) override;
  TVOfKAO GetPartner() override { return partners_; }
  bool Create() override;

  int type_ = 0, index_ = 0, partnerIndex_ = 0;
  std::wstring expression_, variable_;
  TVOfKAO partners_;
  bool created_ = false;
  /// The exposed setting of the variable a dimension is tied to.
  bool exposed_ = false;
  Object2D* owner_;
};

class Object2D;

/// The user parameters of a macro object: the library command that edits
/// it, kept in the macro's own record.
class MacroParamsObject final : public Object<IUserParameters> {
 public:
  MacroParamsObject(std::shared_ptr<HostState> host, Object2D* owner) : Object(std::move(host)), owner_(owner) {}
  std::wstring GetIdentifier() override { return Get("TypeGuid"); }
  void SetIdentifier(const std::wstring& v) override { Set("TypeGuid", "SetIdentifier", v); }
  std::wstring GetLibraryFileName() override { return Get("FileName"); }
  void SetLibraryFileName(const std::wstring& v) override { Set("FileName", "SetLibraryFileName", v); }
  std::wstring GetModuleName() override { return Get("LibraryName"); }
  void SetModuleName(const std::wstring& v) override { Set("LibraryName", "SetModuleName", v); }
  std::wstring GetText() override { return Get("Text"); }
  void SetText(const std::wstring& v) override { Set("Text", "SetText", v); }
  int GetCommandId() override;
  void SetCommandId(int id) override;
  void SetUserArray(const std::vector<std::uint8_t>& bytes) override;
  std::vector<std::uint8_t> GetUserArray() override;
  DocumentObject* OwnerDocument() override;
  void Detach() { owner_ = nullptr; }

 private:
  std::wstring Get(const char* key);
  void Set(const char* key, const char* member, const std::wstring& v);
  Object2D* owner_;  ///< not counted: the macro holds this object
};

/// Every drawing object: its kind says which of its interfaces it offers.
/// Its raw values are kept by name as given; its geometry is resolved to
/// sheet coordinates through the document's placement at its making and its
/// view's placement.
class Object2D final : public Object<IDrawingObject, ILineSegment, IArc, ICircle, IEllipse, IPolyline, IDrawingText, IHatch,
                                     IHatchParam, IBoundariesObject, IPoint, IMacroObject, IColouring,
                                     ICutLine, ILeader, IBranchs, IBaseLeader, IDrawingGroup, ICurve2D,
                                     IRough, IRoughParams, ITolerance, IToleranceParam, IBase, IViewPointer,
                                     ILineDimension, IDiametralDimension, IRadialDimension, IAngleDimension,
                                     IDimensionText, IDimensionParams, IDimension2D> {
 public:
  Object2D(std::shared_ptr<HostState> host, DrawingObjectTypeEnum type, ContainerObject* box);
  ~Object2D() override;

  // IDrawingObject
  DrawingObjectTypeEnum GetDrawingObjectType() override;
  int GetLayer() override;
  bool IsCurve() override;
  ICurve2DPtr GetCurve2D() override;
  IZelmarAPIObjectPtr GetParent() override;
  bool Delete() override;
  IParametricConstraintPtr NewConstraint() override;
  std::vector<IParametricConstraintPtr> GetConstraints() override;

  ZRAPI_KEEP_REAL(X1)
  ZRAPI_KEEP_REAL(Y1)
  ZRAPI_KEEP_REAL(X2)
  ZRAPI_KEEP_REAL(Y2)
  ZRAPI_KEEP_REAL(Xc)
  ZRAPI_KEEP_REAL(Yc)
  ZRAPI_KEEP_REAL(Radius)
  ZRAPI_KEEP_REAL(SemiAxisA)
  ZRAPI_KEEP_REAL(SemiAxisB)
  ZRAPI_KEEP_REAL(Angle)
  ZRAPI_KEEP_REAL(X)
  ZRAPI_KEEP_REAL(Y)
  ZRAPI_KEEP_REAL(X0)
  ZRAPI_KEEP_REAL(Y0)
  ZRAPI_KEEP_REAL(Height)
  ZRAPI_KEEP_REAL(Step)
  ZRAPI_KEEP_INT(Style)
  ZRAPI_KEEP_INT(Kind)
  ZRAPI_KEEP_INT(ShelfDirection)
  ZRAPI_KEEP_INT(SignType)
  ZRAPI_KEEP_INT(BasePointPos)
  ZRAPI_KEEP_REAL(LeaderLength)
  ZRAPI_KEEP_REAL(Xt)
  ZRAPI_KEEP_REAL(Yt)
  ZRAPI_KEEP_BOOL(ArrowType)
  ZRAPI_KEEP_BOOL(ShelfShown)
  ZRAPI_KEEP_BOOL(Direction)
  ZRAPI_KEEP_BOOL(KeepBoundaries)
  ZRAPI_KEEP_BOOL(Editable)
  ZRAPI_KEEP_BOOL(DesignationShown)
  // Dimensions (Dimensions2D.cpp).
  ZRAPI_KEEP_INT(Orientation)
  ZRAPI_KEEP_REAL(X3)
  ZRAPI_KEEP_REAL(Y3)
  ZRAPI_KEEP_REAL(TextX)
  ZRAPI_KEEP_REAL(TextY)
  ZRAPI_KEEP_INT(DimensionType)
  ZRAPI_KEEP_REAL(Angle1)
  ZRAPI_KEEP_REAL(Angle2)
  ZRAPI_KEEP_REAL(NominalValue)
  ZRAPI_KEEP_TEXT(Tolerance)
  ZRAPI_KEEP_BOOL(DeviationOn)
  ZRAPI_KEEP_REAL(HighDeviation)
  ZRAPI_KEEP_REAL(LowDeviation)
  ZRAPI_KEEP_INT(ArrowType1)
  ZRAPI_KEEP_INT(ArrowType2)
  ZRAPI_KEEP_INT(TextPosition)
  ZRAPI_KEEP_REAL(ShelfLength)
  ZRAPI_KEEP_REAL(ShelfAngle)
  ZRAPI_KEEP_BOOL(ExtensionLine1)
  ZRAPI_KEEP_BOOL(ExtensionLine2)
  ZRAPI_KEEP_INT(OffsetKind)
  ZRAPI_KEEP_REAL(Offset)
  bool GetAutoNominalValue() override;
  void SetAutoNominalValue(bool v) override;
  ITextPtr GetPrefix() override;
  ITextPtr GetSuffix() override;
  bool PrepareConstraints() override;
  bool GetPrepared() override;
  double GetValue() override;
  /// The value a dimension shows (0 for other objects).
  double DimensionValue() const;

  bool Update() override;
  // IBoundariesObject
  bool AddBoundaries(const TVOfKAO& objects, int mode) override;
  TVOfKAO GetBoundaries() override;
  // IMacroObject
  void SetPlacement(int mode, int scale, double x, double y, double angle) override;
  std::vector<double> GetPlacement() override;
  bool GetOpened() override;
  // IColouring
  std::int64_t GetColor() override;
  void SetColor(std::int64_t color) override;
  // ICutLine
  void SetPoints(const std::vector<double>& coordinates) override;
  std::vector<double> GetPoints() override;
  ITextPtr GetText() override;
  // IBranchs
  int GetBranchCount() override;
  bool AddBranchByPoint(int index, double x, double y) override;
  std::vector<double> GetBranch(int index) override;
  // IDrawingGroup
  bool Clear(int mode) override;
  bool Open() override;
  bool Close() override;
  bool GetTemporary() override;
  // ICurve2D
  std::vector<double> GetPolyline(double step) override;
  double GetLength() override;
  // IRoughParams, ITolerance, IToleranceParam (Sheets.cpp)
  ITextPtr GetRoughText(int index) override;
  void SetArrowType(int branch, int type) override;
  void SetBranchPosition(int branch, int position) override;
  int GetArrowType(int branch) override;
  int GetBranchPosition(int branch) override;
  ITablePtr GetTable() override;

  void* QueryInterface(IID id) override;
  DocumentObject* OwnerDocument() override;

  // Internal.
  const char* KindName() const;
  DrawingObjectTypeEnum Type() const { return type_; }
  double Num(const char* name) const;
  std::wstring Txt(const char* name) const;
  /// (x, y) on the sheet.
  void Sheet(double& x, double& y) const;
  /// The scale from the object's own coordinates to the sheet's.
  double SheetScale() const;
  double SheetAngle() const;
  /// The curve in sheet coordinates (empty for non-curves).
  std::vector<double> Polyline(double step) const;
  ContainerObject* Box() const { return box_; }
  ContainerObject* Inner() const { return inner_.Get(); }
  const TextData* Text() const { return text_.get(); }
  bool Deleted() const { return deleted_; }
  bool Live(std::size_t entry);
  void Cut();

  std::map<std::string, double> num_;
  std::map<std::string, std::wstring> txt_;
  std::vector<double> points_, branches_, placement_;
  TVOfKAO boundaries_;
  std::vector<std::uint8_t> user_;
  std::vector<Ref<ConstraintObject>> constraints_;
  std::vector<Object2D*> members_;  ///< of a group
  /// The further texts of a symbol: a roughness sign's three, a frame's
  /// cells (row 0, by column).
  std::vector<std::shared_ptr<TextData>> texts_;
  std::vector<Ref<Text2DObject>> textObjs_;
  /// The further text `i`, made on demand.
  Text2DObject* ExtraText(std::size_t i);
  std::int64_t color_ = 0;
  int layer_ = 0, updates_ = 0;
  bool opened_ = false, temporary_ = false;
  Affine docPlace_;  ///< the document's placement when the object was made

 private:
  void SetNum(const char* name, double v);
  void SetTxt(const char* name, const std::wstring& v);
  DrawingObjectTypeEnum type_;
  ContainerObject* box_;  ///< null for groups
  Ref<ContainerObject> inner_;  ///< of a macro
  std::shared_ptr<TextData> text_;
  Ref<Text2DObject> textObj_;
  Ref<MacroParamsObject> params_;  ///< of a macro, made on first query
  bool deleted_ = false;

 public:
  class Contents2DObject* contents_ = nullptr;  ///< of a group

  /// The host-core face of a point of a sketch (made on first use,
  /// SketchPoints.cpp); null for any other object and once it is deleted.
  CoreFace* PointCore();

 private:
  std::shared_ptr<CoreFace> pointCore_;
};

template <class C, class Item, DrawingObjectTypeEnum T>
class CollectionObject;

/// What a view or macro object holds.
class ContainerObject final : public Object<IDrawingContainer, ISymbols2DContainer> {
 public:
  ContainerObject(std::shared_ptr<HostState> host, Contents2DObject* contents, ViewObject* view, Object2D* macro)
      : Object(std::move(host)), contents_(contents), view_(view), macro_(macro) {}
  ILineSegmentsPtr GetLineSegments() override;
  IArcsPtr GetArcs() override;
  ICirclesPtr GetCircles() override;
  IEllipsesPtr GetEllipses() override;
  IDrawingTextsPtr GetDrawingTexts() override;
  IHatchesPtr GetHatches() override;
  IPointsPtr GetPoints() override;
  IMacroObjectsPtr GetMacroObjects() override;
  IColouringsPtr GetColourings() override;
  IPolylinesPtr GetPolylines() override;
  std::vector<IDrawingObjectPtr> GetObjects(DrawingObjectTypeEnum type) override;
  ICutLinesPtr GetCutLines() override;
  ILeadersPtr GetLeaders() override;
  IRoughsPtr GetRoughs() override;
  ITolerancesPtr GetTolerances() override;
  IBasesPtr GetBases() override;
  IViewPointersPtr GetViewPointers() override;
  ILineDimensionsPtr GetLineDimensions() override;
  IDiametralDimensionsPtr GetDiametralDimensions() override;
  IAngleDimensionsPtr GetAngleDimensions() override;
  DocumentObject* OwnerDocument() override;

  /// A new object of the type made here; none when the document is gone or
  /// the call fails (journalled on `coll`).
  Ref<Object2D> Make2D(DrawingObjectTypeEnum type, const char* coll, std::size_t entry);
  std::vector<Object2D*> Of(DrawingObjectTypeEnum type) const;
  void Remove(Object2D* o);
  void Cut();

  Contents2DObject* contents_;
  ViewObject* view_;
  Object2D* macro_;  ///< null for a view's own container
  std::vector<Ref<Object2D>> items_;
};

class LayerObject final : public Object<ILayer> {
 public:
  LayerObject(std::shared_ptr<HostState> host, ViewObject* view, int number)
      : Object(std::move(host)), view_(view), number_(number) {}
  int GetNumber() override;
  void SetNumber(int v) override;
  bool GetCurrent() override;
  void MakeCurrent() override;
  bool Update() override;
  DocumentObject* OwnerDocument() override;

  ViewObject* view_;
  int number_;
  bool makeCurrent_ = false;
};

class LayersObject final : public Object<ILayers> {
 public:
  LayersObject(std::shared_ptr<HostState> host, ViewObject* view) : Object(std::move(host)), view_(view) {}
  int GetCount() override;
  ILayerPtr GetItem(int index) override;
  ILayerPtr GetLayer(int number) override;
  ILayerPtr Add() override;
  DocumentObject* OwnerDocument() override;
  ViewObject* view_;
};

/// One projected curve of an associative view, in the view's coordinates.
struct ProjectedCurve {
  std::vector<double> Points;
  bool Hidden = false;
  bool Section = false;  ///< the outline of the cut faces of a section
  bool Smooth = false;   ///< a tangent edge: drawn as a thin line
};

/// A view; views of kinds 2, 3 and 7 are associative (`IAssociationView`).
/// A view of a 2D document. An associative one is also an API-core base
/// object answering its self interface (121), which limits the bodies it
/// shows.
class ViewObject final : public Object<IView, IAssociationView, IDrawingObject>,
                         public api_core::IBaseObject,
                         public api_core::ISelfAssociationView {
 public:
  ViewObject(std::shared_ptr<HostState> host, Contents2DObject* contents, int type, int number);
  ~ViewObject() override;
  double GetX() override { return x_; }
  void SetX(double v) override;
  double GetY() override { return y_; }
  void SetY(double v) override;
  double GetScale() override { return scale_; }
  void SetScale(double v) override;
  double GetAngle() override { return angle_; }
  void SetAngle(double v) override;
  std::wstring GetName() override { return name_; }
  void SetName(const std::wstring& v) override;
  int GetNumber() override { return number_; }
  void SetNumber(int v) override;
  int GetType() override { return type_; }
  int GetSettings() override { return settings_; }
  void SetSettings(int v) override;
  bool GetCurrent() override;
  void MakeCurrent() override;
  bool Update() override;
  ILayersPtr GetLayers() override;
  bool GetOutdated() override;
  void* QueryInterface(IID id) override;
  DocumentObject* OwnerDocument() override;
  // IAssociationView (Sheets.cpp)
  std::wstring GetSourceFileName() override { return source_; }
  void SetSourceFileName(const std::wstring& v) override;
  std::wstring GetProjectionName() override { return projection_; }
  void SetProjectionName(const std::wstring& v) override;
  void SetProjectionMatrix(const std::vector<double>& matrix) override;
  std::vector<double> GetProjectionMatrix() override;
  void SetCutLine(IDrawingObject* cutLine) override;
  IDrawingObjectPtr GetCutLine() override;
  IAssociationViewElementsPtr GetAssociationViewElements() override;
  int GetCurveCount() override;
  std::vector<double> GetCurve(int index, bool& hidden) override;
  // IDrawingObject: a view on its sheet (Sheets.cpp)
  DrawingObjectTypeEnum GetDrawingObjectType() override;
  int GetLayer() override;
  bool IsCurve() override;
  ICurve2DPtr GetCurve2D() override;
  IZelmarAPIObjectPtr GetParent() override;
  bool Delete() override;
  IParametricConstraintPtr NewConstraint() override;
  std::vector<IParametricConstraintPtr> GetConstraints() override;
  // API-core self interface (Sheets.cpp)
  /// The view as a base object: an associative view of an open document;
  /// null otherwise.
  api_core::IBaseObject* BaseObject();
  void* QueryCore(int kind) override;
  void SetThreads(const api_core::ThreadIdSet_t& threads, const ComponentPath& path) override;
  api_core::ThreadIdSet_t GetThreads() override;
  ComponentPath GetPath() override;

  bool Associative() const { return type_ == vt_Arbitrary || type_ == vt_Standart || type_ == vt_Section; }
  /// Projects the source model into curves_; false when it cannot.
  bool Project(std::size_t entry);
  /// Journals the update `entry` as false for `why` and notes the failure
  /// in the session's list; answers false.
  bool Failed(std::size_t entry, const std::string& why, bool refused);
  Affine Place() const { return Affine::Place(x_, y_, angle_, scale_, scale_); }
  LayerObject* Layer(int number) const;
  LayerObject* AddLayer(int number);
  bool Live(std::size_t entry);

  Contents2DObject* contents_;
  int type_, number_;
  double x_ = 0, y_ = 0, scale_ = 1, angle_ = 0;
  std::wstring name_;
  int currentLayer_ = 0;
  bool made_ = false, makeCurrent_ = false;
  int settings_ = 0;
  std::wstring source_, projection_;
  std::vector<double> matrix_;
  IDrawingObjectPtr cutLine_;
  /// Visible lines, hidden lines, tangent edges, section hatching,
  /// threads, designation: a new view shows all but hidden lines and threads.
  std::array<bool, 6> elements_{true, false, true, true, false, true};
  std::vector<ProjectedCurve> curves_;
  /// The model file the curves were projected from, as it was then (its
  /// size and modification time); checked when the drawing is opened.
  struct ModelStamp {
    std::wstring File;
    std::uint64_t Size = 0;
    std::int64_t Time = 0;
    /// The model's content stamp as projected (0: unknown, the size and
    /// time decide).
    std::uint64_t Content = 0;
  } stamp_;
  /// The model changed since the projection; `missing_`: it is gone.
  bool outdated_ = false, missing_ = false;
  /// Compares the model file with the stamp and sets outdated_, missing_.
  void CheckModel();
  /// The bodies shown (none: all) and the component they belong to.
  api_core::ThreadIdSet_t threads_;
  ComponentPath path_;
  Ref<class ViewElementsObject> elementsObj_;
  std::vector<Ref<LayerObject>> layers_;
  Ref<LayersObject> layersObj_;
  Ref<ContainerObject> box_;
};

class ViewsObject final : public Object<IViews, IViewsAndLayersManager> {
 public:
  ViewsObject(std::shared_ptr<HostState> host, Contents2DObject* contents)
      : Object(std::move(host)), contents_(contents) {}
  int GetCount() override;
  IViewPtr GetItem(int index) override;
  IViewPtr GetView(int number) override;
  IViewPtr Add(int type) override;
  IViewPtr GetActiveView() override;
  IViewsPtr GetViews() override;
  DocumentObject* OwnerDocument() override;
  Contents2DObject* contents_;
};

class AttrTypeObject final : public Object<IAttributeType> {
 public:
  using Object::Object;
  int GetKey() override { return key_; }
  void SetKey(int v) override;
  std::wstring GetName() override { return name_; }
  void SetName(const std::wstring& v) override;
  std::wstring GetLibraryName() override { return library_; }
  void SetLibraryName(const std::wstring& v) override;
  zrAttributeTypeEnum GetKind() override;
  void SetKind(zrAttributeTypeEnum kind) override;
  std::uint64_t GetId() override;
  bool Create() override;

  int key_ = 0;
  std::wstring name_, library_;
  zrAttributeTypeEnum kind_ = zrATString;
  std::uint64_t id_ = 0;
};

class AttrTypeMngObject final : public Object<IAttrTypeMng> {
 public:
  using Object::Object;
  IAttributeTypePtr GetAttributeType(std::uint64_t id) override;
  IAttributeTypePtr AddAttributeType() override;
  AttrTypeObject* Find(std::uint64_t id) const;

  std::vector<Ref<AttrTypeObject>> types_;
  std::uint64_t nextId_ = 100000000001ull;
};

class AttributeObject final : public Object<IAttribute> {
 public:
  AttributeObject(std::shared_ptr<HostState> host, Contents2DObject* contents, std::uint64_t type)
      : Object(std::move(host)), contents_(contents), type_(type) {}
  IAttributeTypePtr GetAttributeType() override;
  TVOfKAO GetObjects() override;
  AttributeValue GetValue(int row, int column) override;
  bool SetValue(int row, int column, const AttributeValue& value, const std::wstring& note) override;
  DocumentObject* OwnerDocument() override;

  Contents2DObject* contents_;
  std::uint64_t type_;
  std::wstring note_;
  TVOfKAO objects_;
  std::map<std::pair<int, int>, std::wstring> cells_;
};

/// Dimensions: the name of their kind, the interfaces they offer besides
/// `IDrawingObject` (Dimensions2D.cpp).
bool IsDimensionType(int type);
const char* DimensionKindName(DrawingObjectTypeEnum type);
bool DimensionOffers(DrawingObjectTypeEnum type, IID id);

/// The contents of one document: views, groups (2D documents) and
/// attributes (every document).
class Contents2DObject final : public Object<IDrawingDocument, IDocumentAttributes, IDrawingGroups> {
 public:
  Contents2DObject(std::shared_ptr<HostState> host, DocumentObject* doc);
  ~Contents2DObject() override;
  IViewsAndLayersManagerPtr GetViewsAndLayersManager() override;
  IDrawingGroupsPtr GetDrawingGroups() override;
  IDrawingGroupPtr GetDrawingGroup() override;
  bool GetObjectsGabarit(const TVOfKAO& objects, double& x1, double& y1, double& x2, double& y2) override;
  ISpecRoughPtr GetSpecRough() override;
  ITechnicalDemandPtr GetTechnicalDemand() override;
  std::vector<IAttributePtr> GetAttributes(std::uint64_t type, const TVOfKAO& objects) override;
  IAttributePtr AddAttribute(std::uint64_t type, const std::wstring& note, const TVOfKAO& objects) override;
  int GetCount() override;
  IDrawingGroupPtr GetItem(int index) override;
  IDrawingGroupPtr Add(bool temporary, const std::wstring& name) override;
  DocumentObject* OwnerDocument() override;

  DocumentObject* Doc() const { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  ViewObject* ActiveView() const;
  ViewObject* View(int number) const;
  ViewObject* NewView(int type, int number);
  /// The innermost open group; null for none.
  Object2D* OpenGroup() const;
  /// Every object of the document, containers before their contents.
  std::vector<Object2D*> AllObjects() const;
  void Cut();
  void Write(Writer& w) const;
  void Read(Reader& r);

  DocumentObject* doc_;
  std::vector<Ref<ViewObject>> views_;
  ViewObject* active_ = nullptr;
  Ref<ViewsObject> viewsObj_;
  std::vector<Ref<Object2D>> groups_;
  std::vector<Ref<AttributeObject>> attributes_;
  bool Read2DDone = false;

  // Sheets, the other-surfaces roughness sign and the properties the
  // document keeps (Sheets.cpp).
  std::vector<Ref<class LayoutSheetObject>> sheets_;
  Ref<class LayoutSheetsObject> sheetsObj_;
  Ref<class SpecRoughObject> specRough_;
  Ref<class TechnicalDemandObject> techDemand_;
  Ref<class KeeperObject> keeper_;
  std::wstring material_, materialLocation_;
  double density_ = 7800;
  /// The baseline 3D dimensions of the document's parts, by part.
  std::map<const void*, std::vector<Ref<class BaseLineDimObject>>> lineDims_;
  /// The document's layout sheets, property keeper: answers to queries.
  void* QuerySheets(IID id);
  void MakeSheets();
  void CutSheets();
  void WriteSheets(Writer& w, const std::vector<ViewObject*>& views,
                   const std::map<const void*, std::uint32_t>& index) const;
  void ReadSheets(Reader& r, const std::vector<ViewObject*>& views, const std::vector<Object2D*>& all);

  /// The view projections of a 3D document.
  class ProjectionMngObject& Projections();
  Ref<class ProjectionMngObject> projections_;
  /// The mates of a 3D document.
  class MatesObject& Mates();
  Ref<class MatesObject> mates_;
};

/// A box on the sheet: x1, y1, x2, y2; empty while x1 > x2.
using DrawnBox = std::array<double, 4>;
DrawnBox EmptyBox();
/// Unites into `box` what the drawing's picture draws of the object: its
/// lines, arrowheads and texts as they stand on the sheet, and those of a
/// macro's inner objects.
void AddDrawn(Object2D* ob, DrawnBox& box);
/// Unites into `box` what the picture draws of the view: its projected
/// curves with their hatching and the section's caption, and every object
/// inside it.
void AddDrawn(const ViewObject& v, DrawnBox& box);

}  // namespace zrapi::detail
