// Private to the headless host: a document's selection and choice managers.
#pragma once

#include <map>
#include <memory>

#include "platform/zrapi/documents/DocumentsImpl.h"
#include "platform/zrapi/core/HostState.h"
#include "platform/zrapi/core/ObjectsImpl.h"
#include "platform/zrapi/Selection.h"

namespace zrapi::detail {

// Declares the two managers through which a document's objects are selected and chosen. Both hold
// a bare pointer to their document, which they do not own, and a list of counted references to the
// objects. The document is usable only while it is attached and not closed, which OwnerDocument
// tells the methods. Detach ends the tie for good, since nothing here sets the pointer again.
class SelectionObject final : public Object<ISelectionManager> {
 public:
  SelectionObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  bool Select(const TVOfKAO& objects) override;
  bool Unselect(const TVOfKAO& objects) override;
  bool UnselectAll() override;
  TVOfKAO GetSelectedObjects() override;
  zrManagerTypeEnum GetManagerType() override;
  int GetCount() override;
  IModelObjectPtr GetModelObject(int index) override;
  zrObj3dTypeEnum GetObjectType(int index) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  // Clears the list as well, so that the manager, which callers may still hold, keeps no objects
  // of the document alive.
  void Detach() {
    doc_ = nullptr;
    list_.clear();
  }
  /// Forgets objects that were deleted from the document.
  void Prune();

 private:
  DocumentObject* doc_;
  TVOfKAO list_;
};

class ChooseObject final : public Object<IChooseManager> {
 public:
  ChooseObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  bool Choose(const TVOfKAO& objects) override;
  bool Unchoose(const TVOfKAO& objects) override;
  bool UnchooseAll() override;
  TVOfKAO GetChosenObjects() override;
  zrManagerTypeEnum GetManagerType() override;
  void SetCurrentManagerType(int type) override;
  int GetCurrentManagerType() override;
  int GetChosenType(IZrUnknown* object) override;
  DocumentObject* OwnerDocument() override { return doc_ && !doc_->Closed() ? doc_ : nullptr; }
  void Detach() {
    doc_ = nullptr;
    list_.clear();
  }
  // Empties the list altogether once the document is closed or detached.
  void Prune();

 private:
  DocumentObject* doc_;
  TVOfKAO list_;
  // Given to objects as they are chosen; changing it leaves the levels already in types_ alone.
  int current_ = zrChMLevel1ColorBase;
  std::map<LivingObject*, int> types_;  ///< the level each chosen object was chosen under
};

}  // namespace zrapi::detail
