// Private to the headless host: the document object, the reading and writing
// of document files, and the base's answers of its application and document.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/core/ApplicationImpl.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/Selection.h"
#include "platform/zrapi/Storage.h"

namespace zrapi::detail {

bool Is3D(DocumentTypeEnum type);
bool Is2D(DocumentTypeEnum type);

class DocumentObject final
    : public Object<IZelmarDocument, IZelmarDocument3D, IZelmarDocument2D> {
 public:
  DocumentObject(std::shared_ptr<HostState> host, DocumentTypeEnum type, bool visible);
  ~DocumentObject() override;

  // IZelmarDocument
  DocumentTypeEnum GetDocumentType() override;
  std::wstring GetPathName() override;
  bool GetVisible() override;
  bool GetModified() override;
  bool Activate() override;
  bool Save() override;
  bool SaveAs(const std::wstring& path) override;
  bool Close(bool save) override;
  IUserDataStoragesMngPtr GetUserDataStoragesMng() override;
  bool Delete(const TVOfKAO& objects) override;
  void SetToolbarSet(const std::wstring& name) override;
  IDocumentFramePtr GetDocumentFrame() override;
  IZelmarDocumentEventsPtr GetDocumentEvents() override;
  // IZelmarDocument3D
  IPartPtr GetTopPart() override;
  IFeaturePtr GetEditInPlaceObject() override;
  void SetAxesHidden(bool hidden) override;
  void SetPlanesHidden(bool hidden) override;
  void SetSketchesHidden(bool hidden) override;
  void SetDimensionsHidden(bool hidden) override;
  bool GetAxesHidden() override;
  bool GetPlanesHidden() override;
  bool GetSketchesHidden() override;
  bool GetDimensionsHidden() override;
  bool RebuildDocument(bool full) override;
  void ZoomToFit() override;
  ISelectionManagerPtr GetSelectionManager() override;
  IChooseManagerPtr GetChooseManager() override;
  IProcess3DPtr NewProcess3D(int type) override;
  bool GetLocalCSInPart() override;
  void SetLocalCSInPart(bool on) override;
  // IZelmarDocument2D
  void PushMatrix(double x, double y, double angle, double scaleX, double scaleY) override;
  bool PopMatrix() override;
  int GetMatrixDepth() override;
  void TransformPoint(double& x, double& y) override;
  IProcess2DPtr NewProcess2D(int type) override;
  IDrawingGroupPtr NewDrawingGroup(bool temporary) override;
  IDrawingObjectPtr FindObject(double x, double y, double radius) override;
  /// A 3D document also answers its external tessellation manager.
  void* QueryInterface(IID id) override;

  DocumentObject* OwnerDocument() override { return closed_ ? nullptr : this; }

  // Internal.
  DocumentTypeEnum Type() const { return type_; }
  bool Closed() const { return closed_; }
  const std::filesystem::path& Path() const { return path_; }
  void SetPath(std::filesystem::path path) { path_ = std::move(path); }
  /// The folder relative paths of this document are resolved against.
  std::filesystem::path Folder() const;
  PartObject* Top() const { return top_.Get(); }
  void SetTop(Ref<PartObject> top);
  /// Marks the document changed.
  void Touch() { modified_ = true; }
  void SetModified(bool m) { modified_ = m; }
  std::uint32_t NewLocal() { return nextLocal_++; }
  std::uint32_t NextLocal() const { return nextLocal_; }
  void SetNextLocal(std::uint32_t n) { nextLocal_ = n; }
  /// The model object with the document-local number `local`; null when
  /// there is none.
  LivingObject* ByLocal(std::uint32_t local) const;
  /// The document-local number of `o` when it is an object of this
  /// document (0 for the document itself and for others).
  std::uint32_t LocalOf(IZrUnknown* o) const;
  /// True when `o` is this document or one of its objects.
  bool Owns(IZrUnknown* o) const;
  /// The storages of the owner `local` (0: the document); made on demand.
  StoragesObject* Storages(std::uint32_t local, bool make);
  const std::map<std::uint32_t, Ref<StoragesObject>>& AllStorages() const { return storages_; }
  /// Writes the document into `path`, by way of a temporary file beside it.
  bool WriteFile(const std::filesystem::path& path);
  /// Fills this new document from the file contents `bytes`; throws
  /// `FormatError` for a damaged file.
  void ReadBytes(const std::vector<std::uint8_t>& bytes);
  std::vector<std::uint8_t> WriteBytes();
  /// A stamp of what the document's views would show: its bodies' shapes
  /// (their topology's counts and vertices) as they stand, components
  /// excluded left out; 0 for a document with no part. Two documents with
  /// the same bodies have the same stamp, whenever and however often they
  /// were saved.
  std::uint64_t ContentStamp() const;
  /// Cuts the document's objects off: they stay valid but do nothing.
  void Detach();
  void SetEditInPlace(IFeature* f) { editInPlace_ = IFeaturePtr(f); }
  bool IsEditInPlaceOf(IFeature* f) const { return editInPlace_ && IsSameObject(editInPlace_.Get(), f); }
  // Editing of features (Operations.cpp).
  bool GetEditMode() override;
  IModelObjectPtr GetEditObject() override;
  bool SetEditFeature(IFeature* feature) override;
  bool IsEditInPlace() override;

 protected:
  bool Offers(IID id) override;

 private:
  DocumentTypeEnum type_;
  bool visible_, modified_ = false, closed_ = false;
  std::filesystem::path path_;
  std::array<bool, 4> hidden_{};
  std::wstring toolbar_;
  std::vector<std::array<double, 6>> matrices_;  ///< affine maps x' = a x + b y + c, y' = d x + e y + f
  Ref<PartObject> top_;
  Ref<StorageMngObject> storageMng_;
  std::map<std::uint32_t, Ref<StoragesObject>> storages_;
  Ref<SelectionObject> selection_;
  Ref<ChooseObject> choose_;
  IFeaturePtr editInPlace_;
  IFeaturePtr editFeature_;
  std::uint32_t nextLocal_ = 1;

 public:
  // The view: made on first use; cut off with the document.
  FrameObject& Frame();
  TessellationMngObject& Tessellation();
  DocumentEventsObject& Events();
  void DetachView();

 private:
  Ref<FrameObject> frame_;
  Ref<TessellationMngObject> tessellation_;
  Ref<DocumentEventsObject> events_;

 public:
  // The contents of a 2D document and every document's attributes: made on
  // first use; cut off with the document.
  Contents2DObject& Contents2D();
  Contents2DObject* Contents2DIfAny() const { return contents2D_.Get(); }
  void* QueryContents2D(IID id);
  void DetachContents2D();
  /// The 2D placements on the stack, innermost last.
  const std::vector<std::array<double, 6>>& Matrices() const { return matrices_; }

 private:
  Ref<Contents2DObject> contents2D_;
  bool localCSInPart_ = true;

 public:
  // The specification of the document: made on first use; cut off with the
  // document; its own block of the document file (Specification.cpp).
  class SpcStoreObject& Specification();
  bool HasSpecification() const { return static_cast<bool>(specification_); }
  void* QuerySpecification(IID id);
  void DetachSpecification();
  void WriteSpecification(Writer& w);
  void ReadSpecification(Reader& r);

 private:
  Ref<class SpcStoreObject> specification_;

 public:
  /// The sketch whose contents this document is; null for any other
  /// document (not counted: the sketch clears it when it lets go).
  class SketchObject* OwnerSketch = nullptr;
};

/// Opens a document file (our own format or STEP) into a new document of
/// the session, not yet listed among the open documents. Null, with the
/// error object set, when the file cannot be read.
/// The type of a document file's bytes; throws `FormatError` when they are
/// not a document file this host reads.
DocumentTypeEnum DocumentTypeOf(const std::vector<std::uint8_t>& bytes, const std::string& what);
/// The content stamp a model file was saved with (`ContentStamp`), read
/// from the start of the file; false when the file cannot be read or holds
/// none (a 2D document, or one saved before files kept it).
bool FileContentStamp(const std::filesystem::path& path, std::uint64_t& stamp);

Ref<DocumentObject> LoadDocument(const std::shared_ptr<HostState>& host,
                                 const std::filesystem::path& path, bool visible);

template <class First, class... Is>
IApplicationPtr Object<First, Is...>::GetApplication() {
  return host_->App ? IApplicationPtr(static_cast<IApplication*>(host_->App)) : nullptr;
}

template <class First, class... Is>
IZelmarDocumentPtr Object<First, Is...>::GetDocument() {
  DocumentObject* d = OwnerDocument();
  return d ? IZelmarDocumentPtr(static_cast<IZelmarDocument*>(d)) : nullptr;
}

}  // namespace zrapi::detail
