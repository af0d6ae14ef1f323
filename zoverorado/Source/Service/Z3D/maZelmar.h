// Sets of host model objects: the faces (and other objects) a selection
// field collects or an operation keeps, with the searches and tests the die
// operations make on them.
#pragma once

#include "Service/Core/TArray.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Z3D/drZelmar.h"

namespace drApi {

/// An ordered set of host model objects, mostly faces. Elements may be
/// none; each holds one reference. Kinds tested: o3d_face, o3d_edge,
/// o3d_entity, o3d_body.
class TAOfComEntity : public TArrayOf<IModelObjectPtr>
{
public:
  TAOfComEntity() = default;
  /// An empty set that allocates and grows by Size elements.
  explicit TAOfComEntity(Integer Size) : TArrayOf<IModelObjectPtr>(Size, Size) {}
  TAOfComEntity(const TAOfComEntity& S) : TArrayOf<IModelObjectPtr>() { *this = S; }
  ~TAOfComEntity() override;
  void FreeMemory() override;

  /// A copy of S element by element; an element that already denotes the
  /// same host object as its counterpart is left as it is.
  TAOfComEntity& operator=(const TAOfComEntity& S);
  /// The elements of V in order, none included.
  void from(const TVOfMO& V);
  /// Appends every element that is set to V (V is not emptied).
  void to(TVOfMO& V) const;
  /// Empties the set, giving every reference back.
  void Empty();

  // Filling -----------------------------------------------------------------------------------

  /// The host's selection filtered for tTarget (faces: picked faces, every
  /// face of a picked body or of a picked operation's results; entities:
  /// picked entities), then the host selection is cleared. Nothing at all
  /// while the selection service is inactive.
  void InitSelected(zrObj3dTypeEnum tTarget);
  /// The faces of the picked bodies and operations; the host selection is
  /// kept.
  void InitSelected();
  /// Appends the model objects of kind T of F, and with IncludeSub those of
  /// its sub-features, depth first.
  void Add(const IFeaturePtr& F, zrObj3dTypeEnum T, Boolean IncludeSub);
  using TArrayOf<IModelObjectPtr>::Add;
  /// Add of the feature that made Entity, with its sub-features.
  void AddOperation(const IModelObjectPtr& Entity, zrObj3dTypeEnum T);
  void InitOperation(const IModelObjectPtr& Entity, zrObj3dTypeEnum T);
  void GetFacesOperation(const IModelObjectPtr& E);
  /// Appends the faces of the operation E, or of its parent operations when
  /// it has none; nothing once the set holds more than 3000 elements.
  void AddFacesOperation(const IModelObjectPtr& E);

  // Queries -----------------------------------------------------------------------------------

  /// The leading faces (up to the first element that is not a face) are all
  /// planar; false for an empty set or one that does not start with a face.
  Boolean IsPlanar() const;
  /// One-based position of the face element that is F; 0 for none.
  Integer PositionOf(const IFacePtr& F) const;
  /// Index of the first element that is E or, for a face, equals it in
  /// geometry (EquFace, 0.001); -1 for none.
  Integer IndexOfByEqu(const IModelObjectPtr& E) const;
  /// Some element is E itself (no geometric test).
  Boolean ExistByEqu(const IModelObjectPtr& E) const;
  /// The face view of element I when it is a face; none otherwise.
  IFacePtr GetFaces(Integer I) const;
  /// The body of the face of element I; none otherwise.
  IBodyPtr GetBody7(Integer I) const;
  /// The union of the boxes of the bodies of the face elements; the zero box
  /// when no element gives one.
  void GetGabaryt(TCube3D& Gabaryt) const;
  /// Some face element shares an edge with F (GetLinkEdge).
  Boolean IsLinked(const IFacePtr& F) const;
  /// Marks every face element joined to element IndexFace through a chain of
  /// shared edges. An index outside the set marks nothing.
  void GetLinked(Integer IndexFace, TArrayOf<bool>& Linked) const;
  /// The recursive step of GetLinked.
  void SelectLinked(Integer FI, const TArrayOf<IFacePtr>& Faces, const TArrayOf<TCube3D>& AG, TArrayOf<bool>& Linked,
                    const TArrayOf<bool>& Excluded) const;
  /// Adds the edges of the faces to AEdge and removes those found twice:
  /// AEdge ends with the boundary edges of the face set.
  void GetBoundaryEdge(TArrayOf<IEdgePtr>& AEdge) const;

  // Actions on the host objects ---------------------------------------------------------------

  /// Colours every face element (MA.SetColor, optical parameter 1.0).
  void SetColor(Integer Color) const;
  /// Stores VD under Name tied to every face element in the modeler's
  /// current document, without saving it.
  void SetUserData(const Str& Name, const TVUI8& VD) const;
  /// Selects the elements in the host and asks the question S.
  void DebugView(const Str& S) const;

private:
  zrObj3dTypeEnum KindOf(Integer I) const;
};

}  // namespace drApi
