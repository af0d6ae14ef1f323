// Selection of a document: the objects the user selected, and the objects a
// library highlights as candidates (chosen).
#pragma once

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// The objects selected in a document. Lists may hold none entries, which
/// are skipped.
class ISelectionManager : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::ISelectionManager;
  static constexpr const char* Name = "ISelectionManager";
  /// Adds the objects to the selection; true when at least one was added.
  /// Objects of other documents are not taken.
  virtual bool Select(const TVOfKAO& objects) = 0;
  /// Removes the objects from the selection.
  virtual bool Unselect(const TVOfKAO& objects) = 0;
  virtual bool UnselectAll() = 0;
  /// The selected objects, in the order they were selected.
  virtual TVOfKAO GetSelectedObjects() = 0;
  virtual zrManagerTypeEnum GetManagerType() = 0;
  /// The number of selected objects.
  virtual int GetCount() = 0;
  /// The selected object `index` as a model object; none out of range or
  /// for an object that is no model object (a drawn object).
  virtual IModelObjectPtr GetModelObject(int index) = 0;
  /// The kind of `GetModelObject (index)`; `o3d_unknown` when there is none.
  virtual zrObj3dTypeEnum GetObjectType(int index) = 0;
};

/// The objects highlighted as candidates in a document.
class IChooseManager : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IChooseManager;
  static constexpr const char* Name = "IChooseManager";
  virtual bool Choose(const TVOfKAO& objects) = 0;
  virtual bool Unchoose(const TVOfKAO& objects) = 0;
  virtual bool UnchooseAll() = 0;
  virtual TVOfKAO GetChosenObjects() = 0;
  virtual zrManagerTypeEnum GetManagerType() = 0;
  /// The highlight level (`zrChooseManagerTypeEnum`) under which objects
  /// are chosen from now on.
  virtual void SetCurrentManagerType(int type) = 0;
  virtual int GetCurrentManagerType() = 0;
  /// The level an object was chosen under; -1 when it is not chosen.
  virtual int GetChosenType(IZrUnknown* object) = 0;
};

}  // namespace zrapi
