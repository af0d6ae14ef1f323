// Sets of host model objects: filling from the host's selection and from
// operations, searches by identity and geometry, faces joined by shared
// edges, boundary edges, colours and user data.
#include "Service/Z3D/maZelmar.h"

#include "Service/Core/Messager.h"

namespace drApi {

using zrapi::o3d_body;
using zrapi::o3d_entity;
using zrapi::o3d_face;

namespace {

// A missing element reports o3d_unknown, so a test for a particular kind also rules out none.
zrObj3dTypeEnum Kind(const IModelObjectPtr& O)
{
  return O ? O->GetModelObjectType() : zrapi::o3d_unknown;
}

// Callers must look at Got: without a body, or when the body gives no box, the returned box is
// meaningless.
TCube3D BodyBox(const IBodyPtr& B, Boolean& Got)
{
  TCube3D C;
  Got = B && B->GetGabarit(C.Min.x, C.Min.y, C.Min.z, C.Max.x, C.Max.y, C.Max.z);
  return C;
}

}  // namespace

TAOfComEntity::~TAOfComEntity()
{
  TAOfComEntity::FreeMemory();
}

void TAOfComEntity::FreeMemory()
{
  TArrayOf<IModelObjectPtr>::FreeMemory();
}

TAOfComEntity& TAOfComEntity::operator=(const TAOfComEntity& S)
{
  if (this == &S)
    return *this;
  // Elements beyond the new length give up their references before Count drops. Assigning 3
  // elements to a set of 5 first clears slots 3 and 4.
  for (Integer i = S.Count; i < Count; ++i)
    (*this)[i] = nullptr;
  ReserveSize(S.Count);
  for (Integer i = 0; i < S.Count; ++i)
    if (!zrapi::IsSameObject(Item(i), S[i]))
      Item(i) = S[i];
  Count = S.Count;
  return *this;
}

void TAOfComEntity::from(const TVOfMO& V)
{
  Empty();
  ReserveSize(static_cast<Integer>(V.size()));
  for (const IModelObjectPtr& O : V)
    TArrayOf<IModelObjectPtr>::Add(O);
}

// Skipping none shifts positions: a set of a, none, b appends a and b, so indices in V need not
// match those in the set.
void TAOfComEntity::to(TVOfMO& V) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i])
      V.push_back((*this)[i]);
}

void TAOfComEntity::Empty()
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i] = nullptr;
  Clear();
}

// The index is not checked here, so callers keep it within 0..Count - 1.
zrObj3dTypeEnum TAOfComEntity::KindOf(Integer I) const
{
  return Kind((*this)[I]);
}

// Filling ------------------------------------------------------------------------------------

void TAOfComEntity::InitSelected(zrObj3dTypeEnum tTarget)
{
  // This returns before Empty, so the set keeps its earlier contents while the service is
  // inactive.
  if (!Selector.Selection7 || !Selector.Choose7)
    return;
  // The selection is taken as a list up front, and the host's own is cleared only after every
  // entry has been handled.
  const TVOfKAO selected = Selector.GetSelected();
  ReserveSize(static_cast<Integer>(selected.size()));
  Empty();
  for (const IZelmarAPIObjectPtr& S : selected) {
    const IModelObjectPtr O(S);
    if (!O)
      continue;
    const zrObj3dTypeEnum k = O->GetModelObjectType();
    if (tTarget == o3d_face && k == o3d_face) {
      TArrayOf<IModelObjectPtr>::Add(O);
    } else if (tTarget == o3d_face && k == o3d_body) {
      const IBodyPtr body(O);
      Add(IFeaturePtr(body), o3d_face, false);
    } else if (k == o3d_entity) {
      // With an o3d_face target, a picked entity stands for the feature that made it and brings in
      // that feature's faces, without those of its sub-features.
      if (tTarget == o3d_entity)
        TArrayOf<IModelObjectPtr>::Add(O);
      else if (tTarget == o3d_face)
        if (const IFeaturePtr F = O->GetParentFeature())
          Add(F, o3d_face, false);
    }
  }
  Selector.UnSelectAll();
}

// Faces picked directly are passed over; only bodies and entities contribute.
void TAOfComEntity::InitSelected()
{
  const Integer N = Selector.GetCount();
  ReserveSize(N);
  Empty();
  for (Integer I = 0; I < N; ++I) {
    const zrObj3dTypeEnum k = Selector.GetObjectType(I);
    if (k == o3d_body) {
      const IBodyPtr body(Selector.Get7(I));
      Add(IFeaturePtr(body), o3d_face, false);
    } else if (k == o3d_entity) {
      const IModelObjectPtr O = Selector.Get7(I);
      if (!O)
        continue;
      if (const IFeaturePtr F = O->GetParentFeature())
        Add(F, o3d_face, false);
    }
  }
}

// The feature's own objects go in before those of its sub-features. Nothing here filters
// duplicates, so an object reported at two levels is appended twice.
void TAOfComEntity::Add(const IFeaturePtr& F, zrObj3dTypeEnum T, Boolean IncludeSub)
{
  if (!F)
    return;
  const TVOfMO objects = F->GetSubObjects({T});
  ReserveSize(Count + static_cast<Integer>(objects.size()));
  for (const IModelObjectPtr& O : objects)
    TArrayOf<IModelObjectPtr>::Add(O);
  if (IncludeSub)
    for (const IFeaturePtr& Sub : F->GetSubFeatures(0, true, true))
      Add(Sub, T, true);
}

void TAOfComEntity::AddOperation(const IModelObjectPtr& Entity, zrObj3dTypeEnum T)
{
  if (!Entity)
    return;
  if (const IFeaturePtr F = Entity->GetParentFeature())
    Add(F, T, true);
}

void TAOfComEntity::InitOperation(const IModelObjectPtr& Entity, zrObj3dTypeEnum T)
{
  Empty();
  AddOperation(Entity, T);
}

void TAOfComEntity::GetFacesOperation(const IModelObjectPtr& E)
{
  Empty();
  AddFacesOperation(E);
}

void TAOfComEntity::AddFacesOperation(const IModelObjectPtr& E)
{
  // The limit is checked on entry only, so one call can overshoot it: at 2999 elements an
  // operation with 500 faces still brings the set to 3499, and the next call adds nothing. It also
  // bounds the climb through parents once faces pile up.
  if (Count > 3000)
    return;
  const Integer before = Count;
  AddOperation(E, o3d_face);
  // An unchanged Count means the operation gave no faces, and only then are the parents tried,
  // each by the same rule.
  if (Count == before && E)
    for (const IModelObjectPtr& Parent : E->GetParents(2))
      AddFacesOperation(Parent);
}

// Queries ------------------------------------------------------------------------------------

Boolean TAOfComEntity::IsPlanar() const
{
  if (Count == 0 || KindOf(0) != o3d_face)
    return false;
  // The first element is known to be a face, so the loop runs at least once and planar holds the
  // answer for the last face tested.
  Boolean planar = false;
  for (Integer i = 0; i < Count && KindOf(i) == o3d_face; ++i) {
    const IFacePtr F((*this)[i]);
    planar = F && F->IsPlanar();
    if (!planar)
      break;
  }
  return planar;
}

// Counting from one lets the result serve as a yes or no; subtract 1 before indexing, unlike with
// IndexOfByEqu.
Integer TAOfComEntity::PositionOf(const IFacePtr& F) const
{
  for (Integer i = 0; i < Count; ++i)
    if (KindOf(i) == o3d_face && zrapi::IsSameObject(IFacePtr((*this)[i]), F))
      return i + 1;
  return 0;
}

Integer TAOfComEntity::IndexOfByEqu(const IModelObjectPtr& E) const
{
  if (!E)
    return -1;
  const zrObj3dTypeEnum t = E->GetModelObjectType();
  const IFacePtr FE(E);
  // The first element to pass any test wins, so a geometrically equal face at index 2 is returned
  // even if E itself sits at index 5.
  for (Integer i = 0; i < Count; ++i) {
    const IModelObjectPtr& EI = (*this)[i];
    if (!EI || EI->GetModelObjectType() != t)
      continue;
    if (zrapi::IsSameObject(EI, E))
      return i;
    if (t == o3d_face) {
      const IFacePtr FI(EI);
      if (zrapi::IsSameObject(FI, FE) || EquFace(FI, FE, 0.001))
        return i;
    }
  }
  return -1;
}

Boolean TAOfComEntity::ExistByEqu(const IModelObjectPtr& E) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i] && zrapi::IsSameObject((*this)[i], E))
      return true;
  return false;
}

IFacePtr TAOfComEntity::GetFaces(Integer I) const
{
  // The range is tested before KindOf, which indexes the set directly.
  if (I < 0 || I >= Count || KindOf(I) != o3d_face)
    return nullptr;
  return IFacePtr((*this)[I]);
}

IBodyPtr TAOfComEntity::GetBody7(Integer I) const
{
  if (I < 0 || I >= Count || !(*this)[I])
    return nullptr;
  const IFacePtr F((*this)[I]);
  return F ? F->GetBody() : nullptr;
}

void TAOfComEntity::GetGabaryt(TCube3D& Gabaryt) const
{
  // The union of the boxes that exist: an element without one must not pull
  // the zero box (the origin) into the answer.
  Gabaryt = TCube3D(TPoint3D(), TPoint3D());
  Boolean any = false;
  for (Integer i = 0; i < Count; ++i) {
    if (KindOf(i) != o3d_face)
      continue;
    const IFacePtr F((*this)[i]);
    Boolean got = false;
    // The box is that of the whole body, so a single face brings in the full extent of its body.
    const TCube3D CI = BodyBox(F ? F->GetBody() : nullptr, got);
    if (!got)
      continue;
    if (any)
      Gabaryt.Add(CI);
    else
      Gabaryt = CI;
    any = true;
  }
}

// A face that is itself in the set normally counts as linked, because its edges equal themselves.
Boolean TAOfComEntity::IsLinked(const IFacePtr& F) const
{
  for (Integer i = 0; i < Count; ++i) {
    const IFacePtr FI((*this)[i]);
    if (FI && GetLinkEdge(FI, F, 0))
      return true;
  }
  return false;
}

void TAOfComEntity::GetLinked(Integer IndexFace, TArrayOf<bool>& Linked) const
{
  // Linked is brought to one false per element before the index is checked, so it runs parallel to
  // the set even when nothing gets marked.
  Linked.Clear();
  Linked.ReserveSize(Count);
  for (Integer i = 0; i < Count; ++i)
    Linked.Add(false);
  if (IndexFace < 0 || IndexFace >= Count)
    return;
  // These arrays are parallel to the set and filled once, so the recursion does not ask the host
  // again for faces and body boxes.
  TArrayOf<bool> Excluded(Count, Count);
  TArrayOf<IFacePtr> Faces(Count, Count);
  TArrayOf<TCube3D> AG(Count, Count);
  for (Integer i = 0; i < Count; ++i) {
    const IFacePtr F = KindOf(i) == o3d_face ? IFacePtr((*this)[i]) : nullptr;
    Boolean got = false;
    TCube3D box = BodyBox(F ? F->GetBody() : nullptr, got);
    box.Enlarge(1.0);
    // A face without a body has no box to filter by: it cannot be joined.
    Excluded.Add(!F || !got);
    Faces.Add(F);
    AG.Add(box);
  }
  // An excluded start element leaves every mark false, its own included.
  if (!Excluded[IndexFace])
    SelectLinked(IndexFace, Faces, AG, Linked, Excluded);
}

// A depth-first walk over neighbouring faces. If 0 touches 1, 1 touches 2 and 3 stands alone,
// starting at 0 marks 0, 1 and 2.
void TAOfComEntity::SelectLinked(Integer FI, const TArrayOf<IFacePtr>& Faces, const TArrayOf<TCube3D>& AG,
                                 TArrayOf<bool>& Linked, const TArrayOf<bool>& Excluded) const
{
  // Marking before the loop is what ends the recursion on rings of faces, since marked elements
  // are not entered again.
  Linked[FI] = true;
  for (Integer I = 0; I < Count; ++I) {
    if (Excluded[I] || I == FI || Linked[I])
      continue;
    // The box test is cheap and comes first; GetLinkEdge fetches and compares the edge lists of
    // both faces.
    if (AG[FI].IsCommon(AG[I], 0.1) && GetLinkEdge(Faces[FI], Faces[I], 0)) {
      Linked[I] = true;
      SelectLinked(I, Faces, AG, Linked, Excluded);
    }
  }
}

// Each edge toggles: the first sighting adds it and the next removes it. Two four-sided faces with
// one common edge give 8 sightings and leave 6 edges. AEdge is not emptied first, so edges already
// in it take part in the pairing.
void TAOfComEntity::GetBoundaryEdge(TArrayOf<IEdgePtr>& AEdge) const
{
  for (Integer i = 0; i < Count; ++i) {
    if (KindOf(i) != o3d_face)
      continue;
    for (const IModelObjectPtr& O : GetObjects((*this)[i], zrapi::o3d_edge)) {
      const IEdgePtr IE(O);
      Integer found = -1;
      // The comparison is by geometry, so the two faces need not hand out the same edge object for
      // their common edge.
      for (Integer P = 0; P < AEdge.Count && found < 0; ++P)
        if (EquEdge(AEdge[P], IE, 0.001))
          found = P;
      if (found >= 0) {
        AEdge[found] = nullptr;
        AEdge.Delete(found);
        AEdge[AEdge.Count] = nullptr;  // the slot the tail left behind
      } else {
        AEdge.Add(IE);
      }
    }
  }
}

// Actions on the host objects -------------------------------------------------------------------

void TAOfComEntity::SetColor(Integer Color) const
{
  for (Integer i = 0; i < Count; ++i)
    if (KindOf(i) == o3d_face)
      drApi::SetColor((*this)[i], Color, 1.0);
}

void TAOfComEntity::SetUserData(const Str& Name, const TVUI8& VD) const
{
  // The document is looked up once and used for every face; it is none when MA.R3 is not set.
  const IZelmarDocumentPtr document = MA.R3 ? MA.R3->IDoc : nullptr;
  for (Integer i = 0; i < Count; ++i)
    if (KindOf(i) == o3d_face)
      drSetUserData(document, Name, VD, false, IZelmarAPIObjectPtr((*this)[i]));
}

void TAOfComEntity::DebugView(const Str& S) const
{
  // The user's selection is replaced and not restored: the set's elements are still selected after
  // the question is answered.
  Selector.UnSelectAll();
  for (Integer i = 0; i < Count; ++i)
    Selector.Select(IZelmarAPIObjectPtr((*this)[i]));
  Messager.QuestionBox(S, true);
}

}  // namespace drApi
