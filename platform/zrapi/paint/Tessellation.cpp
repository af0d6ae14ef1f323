// External tessellation: the manager of a 3D document's drawn objects, the
// triangle and polyline objects, and the text objects.
#include "platform/zrapi/paint/ViewImpl.h"

#include <algorithm>
#include <cmath>

#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/Model3DAux.h"
#include "platform/zrapi/model3d/ModelImpl.h"

namespace zrapi {
namespace detail {

namespace {

// Holds what is drawn into a 3D document from outside its model. The document makes one manager on
// first request, and the manager creates triangle, polyline and text objects, keeps them in two
// lists and finds or drops them by id. Each setter of a drawn object journals the call and then
// writes to that object's record, some after testing the input first. TessellationStore copies
// those records out for callers elsewhere. Detaching cuts the link to the document, so an object
// that someone still holds no longer names an owner.
template <class T>
std::string Count(const std::vector<T>& v, const char* what) {
  return std::to_string(v.size()) + " " + what;
}

// `points` counts whole points, not floats: nine floats make three points, so 0 to 2 pass and 3
// fails. The sign is tested before the cast, because a negative int would turn into a huge size_t.
// An empty index list passes.
bool IndicesInside(const std::vector<int>& indices, std::size_t points) {
  return std::all_of(indices.begin(), indices.end(),
                     [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < points; });
}

}  // namespace

// ---------------------------------------------------------------- the manager

TessellationMngObject& DocumentObject::Tessellation() {
  // Made on first use and then kept, so later queries reach the same manager and the same lists.
  if (!tessellation_) tessellation_ = Make<TessellationMngObject>(HostPtr(), this);
  return *tessellation_;
}

// The order matters: the document's other parts answer first, and only the manager's own id gets
// past the base class fallback to the tests for a closed or non-3D document.
void* DocumentObject::QueryInterface(IID id) {
  if (void* r = QueryContents2D(id)) return r;
  // A 3D document's auxiliary geometry is its top part's.
  if (id == iid::IAuxiliaryGeomContainer) return !closed_ && Top() ? Top()->QueryInterface(id) : nullptr;
  if (void* r = QuerySpecification(id)) return r;
  if (id != IExternalTessellationManager::Iid) return Object::QueryInterface(id);
  if (closed_ || !Is3D(type_)) return nullptr;
  // An injected failure can show in two ways here: Throw raises HostFailure, and every other mode
  // except Pass looks to the caller like an unsupported interface.
  FailMode m = Host().Fail.Check(IExternalTessellationManager::Name, "QueryInterface");
  if (m == FailMode::Throw) throw HostFailure("IExternalTessellationManager query failed (injected)");
  if (m != FailMode::Pass) return nullptr;
  return Tessellation().QueryInterface(id);
}

// A closed document counts as none, which is what makes the New methods return null and Delete
// return 0 after closing.
DocumentObject* TessellationMngObject::OwnerDocument() { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

IExternalTessellationObjectPtr TessellationMngObject::NewTessellationObject() {
  std::size_t e = Rec(Kind, "NewTessellationObject");
  // Without a live document the injected failure is not even asked for. The id is taken only after
  // both tests, so a refused call uses none up.
  if (!OwnerDocument() || Injected(e, Kind, "NewTessellationObject") != FailMode::Pass) return nullptr;
  Ref<TessellationObject> t = Make<TessellationObject>(HostPtr(), doc_, Host().NextDrawnId++);
  objects_.push_back(t);
  IExternalTessellationObjectPtr r(t.Get());
  Result(e, JournalObject(r.Get()) + " id " + std::to_string(t->Record().Id));
  return r;
}

IExternalTextObjectPtr TessellationMngObject::NewTextObject() {
  std::size_t e = Rec(Kind, "NewTextObject");
  if (!OwnerDocument() || Injected(e, Kind, "NewTextObject") != FailMode::Pass) return nullptr;
  // Ids come from the same host counter as those of tessellation objects, so one number never
  // names an object in both lists and Find and Delete can search them one after the other.
  Ref<TextObject> t = Make<TextObject>(HostPtr(), doc_, Host().NextDrawnId++);
  texts_.push_back(t);
  IExternalTextObjectPtr r(t.Get());
  Result(e, JournalObject(r.Get()) + " id " + std::to_string(t->Record().Id));
  return r;
}

// Returns how many objects were really dropped. Unknown ids and repeats add nothing: with only 3
// alive, {3, 3, 9} returns 1.
int TessellationMngObject::Delete(const std::vector<int>& ids) {
  std::string list = "[";
  for (int id : ids) {
    // Anything longer than the opening bracket already holds an id, so the journal reads "[3 5]".
    if (list.size() > 1) list += ' ';
    list += std::to_string(id);
  }
  std::size_t e = Rec(Kind, "Delete", {list + "]"});
  if (!OwnerDocument() || Injected(e, Kind, "Delete") != FailMode::Pass) return 0;
  int n = 0;
  for (int id : ids) {
    if (id == 0) continue;
    // Generic because the two lists hold different types. The object is detached before it is
    // erased, since a caller may still hold a reference to it and must not reach the document
    // through it.
    auto drop = [&](auto& list) {
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o->Record().Id == id; });
      if (it == list.end()) return false;
      (*it)->Detach();
      list.erase(it);
      return true;
    };
    if (drop(objects_) || drop(texts_)) ++n;
  }
  Result(e, std::to_string(n) + " deleted");
  return n;
}

// Hidden objects count too, as hiding leaves them in the lists.
int TessellationMngObject::GetCount() {
  Rec(Kind, "GetCount");
  return static_cast<int>(objects_.size() + texts_.size());
}

// Hands out a plain pointer without adding a reference, so it must not be kept past the object's
// deletion.
LivingObject* TessellationMngObject::Find(int id) const {
  for (const auto& o : objects_)
    if (o->Record().Id == id) return o.Get();
  for (const auto& o : texts_)
    if (o->Record().Id == id) return o.Get();
  return nullptr;
}

// Objects are detached before the lists let go of them, because references held elsewhere can
// outlive the manager's. A null doc_ then makes OwnerDocument return null.
void TessellationMngObject::Detach() {
  for (auto& o : objects_) o->Detach();
  for (auto& o : texts_) o->Detach();
  objects_.clear();
  texts_.clear();
  doc_ = nullptr;
}

// ------------------------------------------------------ tessellation objects

bool TessellationObject::SetTriangles(const std::vector<float>& points, const std::vector<int>& indices,
                                      const std::vector<float>& normals, const std::vector<unsigned>& colors) {
  std::size_t e = Rec(Kind, "SetTriangles", {Count(points, "floats"), Count(indices, "indices"),
                                             Count(normals, "normals"), Count(colors, "colours")});
  if (Injected(e, Kind, "SetTriangles") != FailMode::Pass) return false;
  // Both lists must come in threes and every index must name a given point. Normals and colours
  // are stored without a test of their counts, so a true answer says nothing about them.
  if (points.size() % 3 || indices.size() % 3 || !IndicesInside(indices, points.size() / 3)) {
    Result(e, "false (an index lies outside the points)");
    return false;
  }
  // Copying starts only after all tests, so a refused call leaves the former triangles and the
  // revision as they were.
  r_.Points = points;
  r_.Triangles = indices;
  r_.Normals = normals;
  r_.PointColors = colors;
  // A frame reuses what it built while this number stands still; without the step it would go on
  // drawing the old triangles.
  ++revision_;
  return true;
}

void TessellationObject::SetTrianglesSetting(int a, int b) {
  Rec(Kind, "SetTrianglesSetting", {JournalNumber(a), JournalNumber(b)});
  r_.TrianglesSetting = {a, b};
}

bool TessellationObject::SetPolyline(const std::vector<float>& points, const std::vector<int>& indices,
                                     const std::vector<unsigned>& colors) {
  std::size_t e = Rec(Kind, "SetPolyline", {Count(points, "floats"), Count(indices, "indices"), Count(colors, "colours")});
  if (Injected(e, Kind, "SetPolyline") != FailMode::Pass) return false;
  // Here indices go in pairs, one pair per segment: six floats with {0, 1} make one line, while
  // {0, 1, 1} is refused as odd.
  if (points.size() % 3 || indices.size() % 2 || !IndicesInside(indices, points.size() / 3)) {
    Result(e, "false (an index lies outside the points)");
    return false;
  }
  // Lines have their own points, apart from those of the triangles, so one object can carry both
  // and setting one keeps the other.
  r_.LinePoints = points;
  r_.Segments = indices;
  r_.Colors = colors;
  ++revision_;
  return true;
}

void TessellationObject::SetColors(const std::vector<unsigned>& colors) {
  Rec(Kind, "SetColors", {Count(colors, "colours")});
  // SetPolyline fills this same list, so the later of the two calls wins.
  r_.Colors = colors;
}

void TessellationObject::SetLineWidths(const std::vector<int>& widths) {
  Rec(Kind, "SetLineWidths", {Count(widths, "widths")});
  r_.Widths = widths;
}

void TessellationObject::SetColor(int color, double ambient, double diffuse, double specularity, double shininess,
                                  double transparency, double emission) {
  Rec(Kind, "SetColor", {JournalNumber(color), JournalNumber(ambient), JournalNumber(diffuse), JournalNumber(specularity),
                         JournalNumber(shininess), JournalNumber(transparency), JournalNumber(emission)});
  r_.Color = color;
  // Stored by position, so readers depend on this order, which is that of the parameters.
  r_.Optical = {ambient, diffuse, specularity, shininess, transparency, emission};
}

bool TessellationObject::SetMatrix(const std::vector<double>& matrix) {
  std::size_t e = Rec(Kind, "SetMatrix", {Count(matrix, "numbers")});
  // NaN and infinity are refused along with a wrong count. An empty list fails as well, so it
  // cannot be used to take a matrix away.
  if (matrix.size() != 16 || !std::all_of(matrix.begin(), matrix.end(), [](double d) { return std::isfinite(d); })) {
    Result(e, "false (16 numbers expected)");
    return false;
  }
  r_.Matrix = matrix;
  return true;
}

// `Prop` names the setter, the journal entry and the record's field at once, so a new flag needs a
// field of exactly that name and a declaration in the class.
#define ZR_TESSELLATION_FLAG(Prop)                            \
  void TessellationObject::Set##Prop(bool on) {               \
    Rec(Kind, "Set" #Prop, {JournalBool(on)});                \
    r_.Prop = on;                                             \
  }
ZR_TESSELLATION_FLAG(NonScalable)
ZR_TESSELLATION_FLAG(NonScalableWidth)
ZR_TESSELLATION_FLAG(NonScalablePoints)
ZR_TESSELLATION_FLAG(DisableDepthTest)
ZR_TESSELLATION_FLAG(NonPickable)
#undef ZR_TESSELLATION_FLAG

void TessellationObject::Clear() {
  // Only hides the object: its geometry, its id and its place in the manager stay, and
  // SetVisible(true) shows it again.
  Rec(Kind, "Clear");
  r_.Visible = false;
}

// -------------------------------------------------------------- text objects

bool TextObject::SetTexts(const std::vector<std::wstring>& texts, const std::vector<double>& points,
                          const std::vector<std::wstring>& fonts, int mode) {
  std::size_t e = Rec(Kind, "SetTexts", {Count(texts, "texts"), Count(points, "numbers"), Count(fonts, "fonts"),
                                         JournalNumber(mode)});
  if (Injected(e, Kind, "SetTexts") != FailMode::Pass) return false;
  // Each text needs three coordinates, so two texts take six numbers. Fonts are either left out or
  // given one per text. Empty lists throughout pass and leave the object without texts.
  if (points.size() != 3 * texts.size() || (!fonts.empty() && fonts.size() != texts.size())) {
    Result(e, "false (the counts disagree)");
    return false;
  }
  r_.Texts = texts;
  r_.TextPoints = points;
  r_.Fonts = fonts;
  r_.TextMode = mode;
  return true;
}

// `index` is the setting's slot in TextSettings, so readers of the record must use the same
// numbers.
#define ZR_TEXT_SETTING(Prop, index)                            \
  void TextObject::Set##Prop(int value) {                       \
    Rec(Kind, "Set" #Prop, {JournalNumber(value)});             \
    r_.TextSettings[index] = value;                             \
  }
ZR_TEXT_SETTING(HorizontalAlign, 0)
ZR_TEXT_SETTING(VerticalAlign, 1)
ZR_TEXT_SETTING(TextStyle, 2)
#undef ZR_TEXT_SETTING

}  // namespace detail

// Gives an empty list for anything but an open 3D document. The records are copies that outlive
// their objects; tessellation objects come before texts, each in the order made, hidden ones
// included.
std::vector<TessellationRecord> TessellationStore(IZrUnknown* document) {
  auto* d = detail::NativeAs<detail::DocumentObject>(document);
  std::vector<TessellationRecord> r;
  if (!d || d->Closed() || !detail::Is3D(d->Type())) return r;
  for (const auto& o : d->Tessellation().Objects()) r.push_back(o->Record());
  for (const auto& o : d->Tessellation().Texts()) r.push_back(o->Record());
  return r;
}

}  // namespace zrapi
