// Private to the headless host: the specification descriptions of a
// document, their objects, and the objects that hand them out.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/drawing2d/Drawing2DImpl.h"
#include "platform/zrapi/Specification.h"

namespace zrapi::detail {

/// The sections of a specification in the order they are listed.
inline constexpr int kSpcSections[] = {zrSSectionDocumentation, zrSSectionAssembly, zrSSectionDetails,
                                       zrSSectionStandard};

/// One specification object (a line of the specification).
struct SpcObjectData {
  int Section = 0;
  std::uint64_t AttributeType = 0;
  /// The columns by (type, block, number).
  std::map<std::array<int, 3>, std::shared_ptr<TextData>> Columns;
  std::vector<std::pair<std::wstring, int>> Attached;
  /// The geometry as the document-local numbers of its objects.
  std::vector<std::uint32_t> Geometry;
  bool GeometryFlag = false;
  bool Committed = false;
  /// The object handed out for it while one lives (not owned), so that the
  /// line keeps one identity.
  class SpcBaseObject* Handle = nullptr;
  /// The whole text of a column; empty when it was never asked for.
  std::wstring Column(int type) const;
};

struct SpcDescriptionData {
  std::wstring Library, Name;
  int Style = 0;
  std::vector<std::shared_ptr<SpcObjectData>> Objects;
};

/// The specification of one document: its descriptions and the setting of a
/// specification document. Made on first use; cut off with the document.
class SpcStoreObject final : public Object<ISpecificationDescriptions, ISpecificationDocument> {
 public:
  SpcStoreObject(std::shared_ptr<HostState> host, DocumentObject* doc) : Object(std::move(host)), doc_(doc) {}
  int GetCount() override;
  ISpecificationDescriptionPtr GetItem(int index) override;
  ISpecificationDescriptionPtr Find(const std::wstring& library, int style) override;
  ISpecificationDescriptionPtr Add(const std::wstring& library, int style, const std::wstring& name) override;
  std::wstring GetComment() override;
  void SetComment(const std::wstring& v) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }

  /// Marks the document changed; false once it is closed.
  bool Touch();
  /// True when anything is worth saving.
  bool Any() const;
  void Write(Writer& w) const;
  void Read(Reader& r);
  void Cut() { doc_ = nullptr; }

  std::wstring comment_;
  std::vector<std::shared_ptr<SpcDescriptionData>> descriptions_;
  bool ReadDone = false;

 protected:
  bool Offers(IID id) override;

 private:
  ISpecificationDescriptionPtr Hand(const std::shared_ptr<SpcDescriptionData>& d);
  DocumentObject* doc_;
};

/// The objects below hold the store, so that a closed document's objects
/// stay valid and do nothing.
class SpcDescriptionObject final : public Object<ISpecificationDescription, ISpecificationBaseObjects> {
 public:
  SpcDescriptionObject(std::shared_ptr<HostState> host, Ref<SpcStoreObject> store,
                       std::shared_ptr<SpcDescriptionData> data)
      : Object(std::move(host)), store_(std::move(store)), data_(std::move(data)) {}
  std::wstring GetLibraryName() override;
  int GetStyle() override;
  std::wstring GetName() override;
  ISpecificationBaseObjectsPtr GetBaseObjects() override;
  int GetCount() override;
  ISpecificationBaseObjectPtr GetItem(int index) override;
  ISpecificationBaseObjectPtr Add(int section, std::uint64_t attributeType) override;
  DocumentObject* OwnerDocument() override { return store_->OwnerDocument(); }

 private:
  Ref<SpcStoreObject> store_;
  std::shared_ptr<SpcDescriptionData> data_;
};

class SpcBaseObject final : public Object<ISpecificationBaseObject, ISpecificationColumns, IAttachedDocuments> {
 public:
  SpcBaseObject(std::shared_ptr<HostState> host, Ref<SpcStoreObject> store, std::shared_ptr<SpcObjectData> data)
      : Object(std::move(host)), store_(std::move(store)), data_(std::move(data)) {
    data_->Handle = this;
  }
  ~SpcBaseObject() override {
    if (data_->Handle == this) data_->Handle = nullptr;
  }
  /// The object of the line: the living one, else a new one.
  static ISpecificationBaseObjectPtr Of(const std::shared_ptr<HostState>& host, const Ref<SpcStoreObject>& store,
                                        const std::shared_ptr<SpcObjectData>& data);
  int GetSection() override;
  std::uint64_t GetAttributeType() override;
  ISpecificationColumnsPtr GetColumns() override;
  IAttachedDocumentsPtr GetAttachedDocuments() override;
  bool SetGeometry(const TVOfKAO& objects, bool flag) override;
  TVOfKAO GetGeometry() override;
  bool Update() override;
  ISpecificationColumnPtr GetColumn(int type, int block, int number) override;
  int GetCount() override;
  std::wstring GetPath(int index) override;
  int GetFlag(int index) override;
  bool Add(const std::wstring& path, int flag) override;
  DocumentObject* OwnerDocument() override { return store_->OwnerDocument(); }

 private:
  Ref<SpcStoreObject> store_;
  std::shared_ptr<SpcObjectData> data_;
};

class SpcColumnObject final : public Object<ISpecificationColumn, IText> {
 public:
  SpcColumnObject(std::shared_ptr<HostState> host, Ref<SpcStoreObject> store, std::array<int, 3> key,
                  std::shared_ptr<TextData> text)
      : Object(std::move(host)), store_(std::move(store)), key_(key), text_(std::move(text)) {}
  int GetColumnType() override { return key_[0]; }
  int GetBlockNumber() override { return key_[1]; }
  int GetNumber() override { return key_[2]; }
  ITextPtr GetText() override;
  // IText: the column's text.
  int GetCount() override;
  ITextLinePtr GetLine(int index) override;
  ITextLinePtr Add() override;
  std::wstring GetStr() override;
  void SetStr(const std::wstring& v) override;
  DocumentObject* OwnerDocument() override { return store_->OwnerDocument(); }

 private:
  Ref<SpcStoreObject> store_;
  std::array<int, 3> key_;
  std::shared_ptr<TextData> text_;
};

}  // namespace zrapi::detail
