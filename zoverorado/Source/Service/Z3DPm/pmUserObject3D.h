// TpmUserObject3D: the property-manager page of a model-tree operation's
// feature, the base of every command that creates or edits such a feature.
#pragma once

#include <cstdint>
#include <memory>

#include "Events/BaseManager.h"
#include "Service/Z3D/TUserObject.h"

namespace P7K {
class TMeshCache;
}  // namespace P7K

namespace Z3D {

/// A 3D command bound to a user object and through it to its operation: the
/// feature enters the host's edit mode (when edited) and the operation is
/// bound to it on construction; the operation's result is drawn as the
/// phantom; OK stores and updates the feature (a new feature that produced
/// nothing is deleted), cancel drops the edit or deletes the new feature.
class TpmUserObject3D : public TBaseManager3D
{
public:
  /// Name, Hint, Stb, HC, NameTab: those of the 3D process (no extra
  /// toolbar buttons).
  TpmUserObject3D(TUserObject& iObject, const Str& Name, const Str& Hint, eToolBar Stb, Integer HC,
                  const Str& NameTab);
  /// Leaves the host's edit mode.
  ~TpmUserObject3D() override;

  /// Builds the operation's result in phantom mode and draws its meshes (in
  /// the drawer's fill colour, black edges) in place of the previous ones.
  void PreparePhantom() override;
  /// 1 OK, 2 cancel, 8 help; false for any other id.
  Boolean ButtonClick(std::int32_t buttonId) override;

  TUserObject& Object;
  /// The meshes of the phantom's bodies, for the next phantom: a body the
  /// operation builds anew of the same shape is not meshed again.
  std::unique_ptr<P7K::TMeshCache> PhantomMeshes;
  /// The list the phantom's meshes are gathered in, emptied for each
  /// phantom and kept with its slots: making a list of that room anew at
  /// every face picked costs a large block's search through a heap that a
  /// strip of many holes has broken up, more than meshing the punch.
  std::unique_ptr<P7K::TAMeshObj> PhantomList;
  /// The page of the command that runs; null when none.
  static TpmUserObject3D* Current;
};

}  // namespace Z3D
