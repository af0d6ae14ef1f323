// Faces of one body picked together as one surface patch.
#include "platform/zrapi/model3d/FacePatchImpl.h"

#include <algorithm>

namespace zrapi::detail {

// Answers the model-object and feature calls of a picked group of faces, and builds such a group
// from face indices. MakeFacePatch turns the indices into faces of one body and hands body and
// faces to the new object. From then on the part, body and face queries depend on the body still
// having a document and come back null or empty without one, while renaming, excluding and
// deleting only journal a refusal.
zrObj3dTypeEnum FacePatchObject::GetModelObjectType() {
  Rec(IModelObject::Name, "GetModelObjectType");
  return o3d_pickedFacePatch;
}

std::wstring FacePatchObject::GetName() {
  Rec(IModelObject::Name, "GetName");
  return {};
}

void FacePatchObject::SetName(const std::wstring& name) {
  std::size_t e = Rec(IModelObject::Name, "SetName", {JournalText(name)});
  Result(e, "refused: a picked patch has no name");
}

bool FacePatchObject::Update() {
  Rec(IModelObject::Name, "Update");
  return OwnerDocument() != nullptr;
}

IPartPtr FacePatchObject::GetParentPart() {
  Rec(IModelObject::Name, "GetParentPart");
  return IPartPtr(body_ && OwnerDocument() ? static_cast<IPart*>(body_->Part()) : nullptr);
}

TVOfMO FacePatchObject::GetSubObjects(const std::vector<zrObj3dTypeEnum>& types) {
  std::size_t e = Rec(IFeature::Name, "GetSubObjects", {std::to_string(types.size()) + " types"});
  TVOfMO r;
  // o3d_unknown asks for everything, so it brings the faces too. An empty type list matches
  // nothing and gives no objects.
  const bool faces = std::any_of(types.begin(), types.end(), [](zrObj3dTypeEnum t) { return t == o3d_face || t == o3d_unknown; });
  if (!OwnerDocument() || !faces || Injected(e, IFeature::Name, "GetSubObjects") != FailMode::Pass) return r;
  for (const Ref<FaceObject>& f : faces_) r.push_back(IModelObjectPtr(static_cast<IModelObject*>(f.Get())));
  Result(e, std::to_string(r.size()) + " objects");
  return r;
}

std::vector<IBodyPtr> FacePatchObject::GetBodies() {
  Rec(IFeature::Name, "GetBodies");
  if (!body_ || !OwnerDocument()) return {};
  return {IBodyPtr(static_cast<IBody*>(body_.Get()))};
}

void FacePatchObject::SetExcluded(bool excluded) {
  std::size_t e = Rec(IFeature::Name, "SetExcluded", {JournalBool(excluded)});
  Result(e, "refused: a picked patch is no feature");
}

int FacePatchObject::GetValid() { return OwnerDocument() ? 1 : 0; }

bool FacePatchObject::Delete() {
  std::size_t e = Rec(IFeature::Name, "Delete");
  Result(e, "refused: a picked patch is no feature");
  return false;
}

Ref<FacePatchObject> MakeFacePatch(BodyObject* body, const std::vector<int>& indices) {
  if (!body || indices.empty()) return nullptr;
  std::vector<Ref<FaceObject>> faces;
  faces.reserve(indices.size());
  for (int i : indices) {
    // The sign is tested before the cast, because -1 as a std::size_t would turn into a huge
    // index.
    FaceObject* f = i >= 0 ? body->Face(static_cast<std::size_t>(i)) : nullptr;
    if (!f) return nullptr;
    // Repeated indices are not filtered: {3, 3} gives a patch with two entries for face 3.
    faces.emplace_back(f);
  }
  return Make<FacePatchObject>(body->HostPtr(), body, std::move(faces));
}

}  // namespace zrapi::detail
