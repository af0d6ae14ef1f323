// The features the host records without rebuilding them: surfaces made from
// edges, curves or surfaces, copies of geometry, removal, sewing and
// thickening of faces, face outlines, 3D contours and scalings, and the
// collections that make them.
#include "platform/zrapi/features/Features3DImpl.h"

#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/zrapi/model3d/Model3DAuxImpl.h"
#include "platform/zrapi/operations/OperationsImpl.h"

namespace zrapi::detail {

// Null once Detach has cleared the model, or when the model itself has no document. The rest of
// the class takes that null as the closed state, so it is asked anew on each call and not cached.
DocumentObject* RecordedFeatureObject::OwnerDocument() { return model_ ? model_->OwnerDocument() : nullptr; }

// The caller records its call first and passes the journal entry here. A call on a closed feature
// therefore still appears in the journal, marked "closed", and the caller must then leave its
// state unchanged.
bool RecordedFeatureObject::Live(std::size_t entry) {
  if (OwnerDocument()) return true;
  Result(entry, "closed");
  return false;
}

// The getters of parameter objects below query this same object for another interface, so each
// pairing of a kind with its parameter interface has to be listed here.
bool RecordedFeatureObject::Offers(IID id) {
  if (id == IModelObject::Iid || id == IFeature::Iid || id == IAPIObject::Iid || id == IZelmarAPIObject::Iid ||
      id == iid_)
    return true;
  // The parameter objects of a kind are the object itself.
  return (iid_ == iid::IRuledSurface && id == iid::IRuledSurfaceParametersByCurves) ||
         (iid_ == iid::ISurfaceThickening && id == iid::IThinParameters) ||
         (iid_ == iid::ICurveOutLine && id == iid::IVector3DByCoefficientsParameters);
}

void RecordedFeatureObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  if (Live(e)) name_ = name;
}

// No geometry is built: a live feature succeeds unless a failure is injected for this call. Only a
// face outline is put to a test, and its reason for failing goes into the journal.
bool RecordedFeatureObject::Update() {
  std::size_t e = Rec(IModelObject::Name, "Update");
  if (!Live(e) || Injected(e, IModelObject::Name, "Update") != FailMode::Pass) return false;
  if (iid_ == iid::ICurveOutLine) {
    // A face outline must be one that can be worked out from its faces.
    RPArray<PkCurve3D> curves;
    std::string why;
    const bool ok = OutlineCurves(*this, curves, why);
    // The curves served only as a test. They are released before the result is looked at, so the
    // failing path frees whatever was made as well.
    for (PkCurve3D* c : curves) PkRefItem::DropRef(c);
    if (!ok) {
      Result(e, "false (" + why + ")");
      return false;
    }
  }
  Result(e, "true");
  return true;
}

IPartPtr RecordedFeatureObject::GetParentPart() {
  PartObject* p = model_ && OwnerDocument() ? model_->Part() : nullptr;
  return IPartPtr(p ? static_cast<IPart*>(p) : nullptr);
}

void RecordedFeatureObject::SetExcluded(bool excluded) {
  std::size_t e = Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)});
  if (Live(e)) excluded_ = excluded;
}

// Finds the feature by identity in the model's list; false when it is closed or not listed.
bool RecordedFeatureObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  if (!Live(e)) return false;
  auto& list = model_->Recorded();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].Get() == this) {
      // Erasing the entry drops the list's reference, which may be the last one. This one keeps
      // the object alive until Detach has run.
      Ref<RecordedFeatureObject> keep(this);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      // From here on the feature has no document, so a second Delete returns false.
      Detach();
      return true;
    }
  return false;
}

// A value never set reads as 0. The lookup adds no entry, which matters because every entry of the
// map is written to the document file.
double RecordedFeatureObject::Num(const char* name) const {
  auto it = num_.find(name);
  return it == num_.end() ? 0.0 : it->second;
}

TVOfMO RecordedFeatureObject::Objects(const char* name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? TVOfMO() : it->second;
}

// The name serves twice: "Depth" is journaled as "SetDepth" and stored under "Depth". It must
// consist of Latin letters and digits, since ReadValueName refuses any other name when the file is
// read back.
void RecordedFeatureObject::SetNum(const char* name, double v) {
  std::size_t e = Rec(kind_, (std::string("Set") + name).c_str(), {JournalNumber(v)});
  if (Live(e)) num_[name] = v;
}

// Replaces the whole list. The journal gets only the count, so three objects are logged as 3.
bool RecordedFeatureObject::List(const char* name, const TVOfMO& objects) {
  std::size_t e = Rec(kind_, (std::string("Set") + name).c_str(), {JournalNumber(static_cast<int>(objects.size()))});
  if (!Live(e)) return false;
  lists_[name] = objects;
  return true;
}

// Null stores an empty list, not a list holding a null, so Objects gives either no entry or
// exactly one.
void RecordedFeatureObject::One(const char* name, IModelObject* object) {
  std::size_t e = Rec(kind_, (std::string("Set") + name).c_str(), {JournalObject(object)});
  if (Live(e)) lists_[name] = object ? TVOfMO{IModelObjectPtr(object)} : TVOfMO{};
}

// The source is kept in one of three forms: a flag for the part's own document, a held reference
// to another document, or a file path read by ReadSource.
bool RecordedFeatureObject::SetSource(IZelmarDocument3D* document, IModelObject* object, const TVOfMO& objects) {
  std::size_t e = Rec(kind_, "SetSource", {JournalObject(document), JournalObject(object),
                                           JournalNumber(static_cast<int>(objects.size()))});
  if (!Live(e)) return false;
  // The part's own document is not held: it holds the feature.
  sourceSelf_ = document && NativeAs<DocumentObject>(document) == OwnerDocument();
  source_ = sourceSelf_ ? nullptr : IZelmarDocument3DPtr(document);
  // A path left from loading would otherwise still be found by GetSource after the source was set
  // to null.
  sourceFile_.clear();
  lists_["SourceObject"] = object ? TVOfMO{IModelObjectPtr(object)} : TVOfMO{};
  lists_["Objects"] = objects;
  return true;
}

// Tries the own document, then the held one, then the open 3D documents by path. Nothing is opened
// here and a match is not stored, so a source known by path is found as soon as its document is
// open.
IZelmarDocument3DPtr RecordedFeatureObject::GetSource() {
  std::size_t e = Rec(kind_, "GetSource");
  DocumentObject* own = OwnerDocument();
  if (sourceSelf_) return own ? IZelmarDocument3DPtr(static_cast<IZelmarDocument3D*>(own)) : nullptr;
  if (source_) return source_;
  if (!sourceFile_.empty() && own && Host().App)
    for (const auto& d : Host().App->Documents())
      if (!d->Closed() && Is3D(d->Type()) && !d->Path().empty() && WidePath(d->Path()) == sourceFile_)
        return IZelmarDocument3DPtr(static_cast<IZelmarDocument3D*>(d.Get()));
  Result(e, "none");
  return nullptr;
}

std::wstring RecordedFeatureObject::GetSourceFile() {
  Rec(kind_, "GetSourceFile");
  DocumentObject* d = sourceSelf_ ? OwnerDocument() : NativeAs<DocumentObject>(source_.Get());
  // The path is taken from the document at the time of the call, so a held source saved elsewhere
  // gives its new path; one without a path gives an empty text.
  if (d) return d->Path().empty() ? std::wstring() : WidePath(d->Path());
  return sourceSelf_ ? std::wstring() : sourceFile_;
}

// Writes a kind byte: 1 for the own document, 2 followed by a path, 0 for none. A source document
// without a path is also written as 0.
void RecordedFeatureObject::WriteSource(Writer& w) {
  const std::wstring file = GetSourceFile();
  // Tested before the path, because the own document may have one too and would then be tied to
  // that file instead of to whichever document holds the feature.
  if (sourceSelf_) {
    w.U8(1);
  } else if (!file.empty()) {
    w.U8(2);
    DocumentObject* own = OwnerDocument();
    w.Text(StoredFile(file, own ? own->Folder() : std::filesystem::path()));
  } else {
    w.U8(0);
  }
}

// The counterpart of WriteSource, and the two must change together. Only the path is restored;
// GetSource looks for the document later.
void RecordedFeatureObject::ReadSource(Reader& r) {
  std::uint8_t kind = r.U8();
  if (kind > 2) r.Fail("the source of a copy of geometry is of kind " + std::to_string(kind));
  sourceSelf_ = kind == 1;
  source_ = nullptr;
  sourceFile_ = kind == 2 ? r.Text() : std::wstring();
  if (kind == 2 && sourceFile_.empty()) r.Fail("the source of a copy of geometry names no file");
  if (DocumentObject* own = OwnerDocument()) sourceFile_ = LoadedFile(sourceFile_, own->Folder());
}

// There is no separate parameter object: what is set through the returned interface lands in this
// feature's own values and lists.
IRuledSurfaceParametersByCurvesPtr RecordedFeatureObject::GetParametersByCurves() {
  Rec(kind_, "GetParametersByCurves");
  return IRuledSurfaceParametersByCurvesPtr::Query(static_cast<IModelObject*>(this));
}

IThinParametersPtr RecordedFeatureObject::GetThinParameters() {
  Rec(kind_, "GetThinParameters");
  return IThinParametersPtr::Query(static_cast<IModelObject*>(this));
}

IVector3DByCoefficientsParametersPtr RecordedFeatureObject::GetDirectionParameters() {
  Rec(kind_, "GetDirectionParameters");
  return IVector3DByCoefficientsParametersPtr::Query(static_cast<IModelObject*>(this));
}

// The three numbers are stored as given, without being scaled to unit length, and journaled under
// the parameter interface's name instead of the feature's kind.
void RecordedFeatureObject::SetCoefficients(double x, double y, double z) {
  std::size_t e = Rec(IVector3DByCoefficientsParameters::Name, "SetCoefficients",
                      {JournalNumber(x), JournalNumber(y), JournalNumber(z)});
  if (!Live(e)) return;
  num_["X"] = x, num_["Y"] = y, num_["Z"] = z;
}

// Clearing the model closes the feature, and clearing the lists and the source releases the
// objects it held. Name, numbers and a loaded source path stay.
void RecordedFeatureObject::Detach() {
  model_ = nullptr;
  lists_.clear();
  source_ = nullptr;
  sourceSelf_ = false;
}

// ------------------------------------------------------------ containers

namespace {
template <class I>
SmartPtr<I> RecordedOf(HostModel* m, IID kind, bool surface) {
  if (!m || !m->OwnerDocument()) return nullptr;
  return SmartPtr<I>(static_cast<I*>(m->Collection(kind, surface)));
}
}  // namespace

ISurfacePatchesPtr HostModel::GetSurfacePatches() {
  Rec(Kind, "GetSurfacePatches");
  return RecordedOf<ISurfacePatches>(this, iid::ISurfacePatches, true);
}
IRuledSurfacesPtr HostModel::GetRuledSurfaces() {
  Rec(Kind, "GetRuledSurfaces");
  return RecordedOf<IRuledSurfaces>(this, iid::IRuledSurfaces, true);
}
IEquidistantSurfacesPtr HostModel::GetEquidistantSurfaces() {
  Rec(Kind, "GetEquidistantSurfaces");
  return RecordedOf<IEquidistantSurfaces>(this, iid::IEquidistantSurfaces, true);
}
ITrimmedSurfacesPtr HostModel::GetTrimmedSurfaces() {
  Rec(Kind, "GetTrimmedSurfaces");
  return RecordedOf<ITrimmedSurfaces>(this, iid::ITrimmedSurfaces, true);
}
IFaceRemoversPtr HostModel::GetFaceRemovers() {
  Rec(Kind, "GetFaceRemovers");
  return RecordedOf<IFaceRemovers>(this, iid::IFaceRemovers, true);
}
ISurfaceSewersPtr HostModel::GetSurfaceSewers() {
  Rec(Kind, "GetSurfaceSewers");
  return RecordedOf<ISurfaceSewers>(this, iid::ISurfaceSewers, true);
}

// The document is checked before Tree().Model() is reached, because Model() creates the model on
// first use and a closed part should not gain one.
ICopiesGeometryPtr PartObject::GetCopiesGeometry() {
  Rec(IModelContainer::Name, "GetCopiesGeometry");
  return OwnerDocument() ? RecordedOf<ICopiesGeometry>(&Tree().Model(), iid::ICopiesGeometry, false) : nullptr;
}
ISurfaceThickeningsPtr PartObject::GetSurfaceThickenings() {
  Rec(IModelContainer::Name, "GetSurfaceThickenings");
  return OwnerDocument() ? RecordedOf<ISurfaceThickenings>(&Tree().Model(), iid::ISurfaceThickenings, false) : nullptr;
}
IScalings3DPtr PartObject::GetScalings3D() {
  Rec(IModelContainer::Name, "GetScalings3D");
  return OwnerDocument() ? RecordedOf<IScalings3D>(&Tree().Model(), iid::IScalings3D, false) : nullptr;
}
ICurveOutLinesPtr PartAuxObject::GetCurveOutLines() {
  Rec(IAuxiliaryGeomContainer::Name, "GetCurveOutLines");
  return part_ && OwnerDocument() ? RecordedOf<ICurveOutLines>(&part_->Tree().Model(), iid::ICurveOutLines, false)
                                  : nullptr;
}
IContours3DPtr PartAuxObject::GetContours3D() {
  Rec(IAuxiliaryGeomContainer::Name, "GetContours3D");
  return part_ && OwnerDocument() ? RecordedOf<IContours3D>(&part_->Tree().Model(), iid::IContours3D, false)
                                  : nullptr;
}

}  // namespace zrapi::detail
