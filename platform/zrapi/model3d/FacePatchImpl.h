// Faces of one body picked together as one surface patch: what a user picks
// when one click takes a whole region of a body (a triangulated body has
// thousands of faces and no single face of its own).
#pragma once

#include <vector>

#include "platform/zrapi/model3d/ModelImpl.h"

namespace zrapi::detail {

/// The type a surface patch answers as a model object.
constexpr zrObj3dTypeEnum o3d_pickedFacePatch = static_cast<zrObj3dTypeEnum>(94);

/// A patch of faces of one body. Its sub-objects are its faces, in the
/// order picked. It is no feature of the model tree: nothing can rename,
/// exclude or delete it.
class FacePatchObject final : public Object<IModelObject, FeatureDefaults> {
 public:
  FacePatchObject(std::shared_ptr<HostState> host, BodyObject* body, std::vector<Ref<FaceObject>> faces)
      : Object(std::move(host)), body_(body), faces_(std::move(faces)) {}
  // IModelObject
  zrObj3dTypeEnum GetModelObjectType() override;
  std::wstring GetName() override;
  void SetName(const std::wstring& name) override;
  bool Update() override;
  IPartPtr GetParentPart() override;
  // IFeature: its faces and their body; valid while its document is open;
  // excluding or deleting it is refused.
  TVOfMO GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) override;
  std::vector<IBodyPtr> GetBodies() override;
  void SetExcluded(bool excluded) override;
  int GetValid() override;
  bool Delete() override;
  DocumentObject* OwnerDocument() override { return body_ ? body_->OwnerDocument() : nullptr; }

 private:
  Ref<BodyObject> body_;
  std::vector<Ref<FaceObject>> faces_;
};

/// The patch of the faces `indices` of `body`; null when the list is empty
/// or names a face the body does not have.
Ref<FacePatchObject> MakeFacePatch(BodyObject* body, const std::vector<int>& indices);

}  // namespace zrapi::detail
