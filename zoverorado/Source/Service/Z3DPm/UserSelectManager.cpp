// Selection and highlight of a command's drawn faces and edges.
#include "Service/Z3DPm/UserSelectManager.h"

#include "platform/p7k/PkName.h"
#include "platform/p7k/PkTopology.h"

namespace Z3D {

namespace {

/// The kernel item a table entry shows.
const PkTopologyItem* ItemOf(const TMeshDrawObjectParam& E) { return static_cast<const PkTopologyItem*>(E.Object); }

/// Kernel names are equal when they have as many elements and the same hash
/// (two empty names are equal).
bool SameName(const PkName& A, const PkName& B)
{
  return A.Count() == B.Count() && (A.Count() == 0 || A.Hash() == B.Hash());
}

}  // namespace

// Lists ---------------------------------------------------------------------------------------

Boolean TUserSelectManager::TAIndex::Exist(std::int32_t Id) const
{
  // An Id can be listed more than once, as an edge is marked once for each selected face it
  // bounds. This test therefore answers whether any entry is left, whatever its F.
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Id == Id)
      return true;
  return false;
}

void TUserSelectManager::TAIndex::Remove(std::int32_t Id)
{
  // The loop ends with the deletion, so it never goes on over a list that has just changed.
  // Further entries of the same Id stay.
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Id == Id) {
      Delete(i);
      return;
    }
}

void TUserSelectManager::TAIndex::Remove(std::int32_t Id, std::int32_t F)
{
  // Matching F as well lets UnSelect drop an edge's mark for one face and keep its mark for
  // another: with {12, 7} and {12, 8} listed, Remove(12, 7) leaves {12, 8}.
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Id == Id && (*this)[i].F == F) {
      Delete(i);
      return;
    }
}

// Manager -------------------------------------------------------------------------------------

TUserSelectManager::TUserSelectManager(TBaseManager& iProcess)
  : TReceiverFrameEvent(iProcess), Process(iProcess), MeshDraw(iProcess.MeshDraw)
{
}

TUserSelectManager::~TUserSelectManager() = default;

void TUserSelectManager::Refresh(Boolean iRefresh)
{
  if (iRefresh)
    Process.RefreshWindow();
}

zrapi::IExternalTessellationObjectPtr TUserSelectManager::Tessellation(Integer I)
{
  // The range check lets the recolouring methods take a stored index or -1 as it is: outside the
  // table they get no object and do nothing.
  if (I < 0 || I >= MeshDraw.Count())
    return nullptr;
  const TMeshDrawObjectParam& e = MeshDraw.Item(I);
  return e.AO ? zrapi::IExternalTessellationObjectPtr(e.AO) : nullptr;
}

void TUserSelectManager::EdgeColorWidthDepthTest(Integer I, Integer Color, Integer Width, Boolean DepthTest)
{
  zrapi::IExternalTessellationObjectPtr t = Tessellation(I);
  if (!t)
    return;
  t->SetColors({static_cast<unsigned>(Color)});
  t->SetLineWidths({Width});
  // The flag goes straight to SetDisableDepthTest, so true switches the test off and the edge
  // shows through faces in front of it.
  t->SetDisableDepthTest(DepthTest);
}

void TUserSelectManager::FSelect(Integer I)
{
  zrapi::IExternalTessellationObjectPtr t = Tessellation(I);
  if (!t)
    return;
  // Only the colour is replaced; the rest of the material comes from the table entry. The entry
  // keeps its own colour, which is how FUnSelect can restore the face without any saved state.
  const TAdvColor& c = MeshDraw.Item(I).AC;
  t->SetColor(SelectColor, c.Ambient, c.Diffuse, c.Specularity, c.Shininess, c.Transparency, c.Emission);
}

void TUserSelectManager::FUnSelect(Integer I)
{
  zrapi::IExternalTessellationObjectPtr t = Tessellation(I);
  if (!t)
    return;
  const TAdvColor& c = MeshDraw.Item(I).AC;
  t->SetColor(static_cast<int>(c.Color.Color), c.Ambient, c.Diffuse, c.Specularity, c.Shininess, c.Transparency,
              c.Emission);
}

// Scans the whole table for edges that have the kernel face on their plus or minus side. For a
// face with Id 7 and its edge with Id 12 at table index 3 the entry is {12, 7, 3}. An edge between
// two drawn faces is found for either of them.
void TUserSelectManager::GetFaceEdges(Integer IFace, TAIndex& Edges)
{
  // Cleared before the checks, so a bad index or an item that is no face gives an empty list and
  // not the edges of the last call.
  Edges.Clear();
  if (IFace < 0 || IFace >= MeshDraw.Count())
    return;
  const TMeshDrawObjectParam& face = MeshDraw.Item(IFace);
  if (face.Type != TMeshID::otFace)
    return;
  const auto* kernelFace = static_cast<const PkFace*>(ItemOf(face));
  for (Integer k = 0; k < MeshDraw.Count(); ++k) {
    const TMeshDrawObjectParam& e = MeshDraw.Item(k);
    if (e.Type != TMeshID::otEdge || !e.Object)
      continue;
    // An edge item of another kernel class gives null here and is passed over.
    const auto* edge = dynamic_cast<const PkCurveEdge*>(ItemOf(e));
    if (edge && kernelFace && (edge->GetFacePlus() == kernelFace || edge->GetFaceMinus() == kernelFace))
      Edges.Add(TIndex{static_cast<std::int32_t>(e.Id), static_cast<std::int32_t>(face.Id), k});
  }
}

void TUserSelectManager::Select(std::int32_t Id, Boolean iRefresh)
{
  const Integer J = MeshDraw.IndexOf(Id);
  // An edge already marked for a selected face counts as selected too, so it gets no entry of its
  // own.
  if (J < 0 || Selected.Exist(Id))
    return;
  HighLighted.Remove(Id);
  const TMeshID::TType type = MeshDraw.Item(J).Type;
  if (type == TMeshID::otEdge) {
    ESelect(J);
    Selected.Add(TIndex{Id, -1, J});
  } else if (type == TMeshID::otFace) {
    FSelect(J);
    Selected.Add(TIndex{Id, -1, J});
    // Tmp is a scratch list shared by Select, UnSelect, HighLight and UnHighLight; each
    // GetFaceEdges call overwrites it, so its entries serve only until the next one.
    GetFaceEdges(J, Tmp);
    for (Integer i = 0; i < Tmp.Count; ++i) {
      EHighLight(Tmp[i].I);
      Selected.Add(Tmp[i]);
    }
  }
  Refresh(iRefresh);
}

void TUserSelectManager::UnSelect(std::int32_t Id, Boolean iRefresh)
{
  const Integer J = MeshDraw.IndexOf(Id);
  if (J < 0 || !Selected.Exist(Id))
    return;
  const TMeshID::TType type = MeshDraw.Item(J).Type;
  if (type == TMeshID::otEdge) {
    EUnHighLight(J);
    Selected.Remove(Id);
  } else if (type == TMeshID::otFace) {
    FUnSelect(J);
    // F = -1 names the face's own entry; the entries of its edges carry the face's Id in F and are
    // removed one by one below.
    Selected.Remove(Id, -1);
    GetFaceEdges(J, Tmp);
    for (Integer i = 0; i < Tmp.Count; ++i) {
      // Only this face's entry goes; an edge another selected face still
      // lists keeps its look.
      Selected.Remove(Tmp[i].Id, Id);
      // With faces 7 and 8 selected and edge 12 between them, unselecting 7 removes {12, 7}; {12,
      // 8} is still found and the edge stays marked.
      if (!Selected.Exist(Tmp[i].Id))
        EUnHighLight(Tmp[i].I);
    }
  }
  Refresh(iRefresh);
}

void TUserSelectManager::UnSelectAll(Boolean iRefresh)
{
  if (Selected.Empty())
    return;
  for (Integer i = 0; i < Selected.Count; ++i) {
    const Integer I = Selected[i].I;
    // The range is tested before the table is read. An index outside it falls to EUnHighLight,
    // which does nothing there.
    if (I >= 0 && I < MeshDraw.Count() && MeshDraw.Item(I).Type == TMeshID::otFace)
      FUnSelect(I);
    else
      EUnHighLight(I);
  }
  Selected.Clear();
  Refresh(iRefresh);
}

void TUserSelectManager::HighLight(std::int32_t Id, Boolean iRefresh, Boolean Add)
{
  const Integer J = MeshDraw.IndexOf(Id);
  if (J < 0)
    return;
  // A highlighted face is listed only through its edges, so its own Id is not found here and it
  // passes through the face branch again.
  if (HighLighted.Exist(Id) || Selected.Exist(Id)) {
    Refresh(iRefresh);
    return;
  }
  const TMeshID::TType type = MeshDraw.Item(J).Type;
  if (type == TMeshID::otEdge) {
    if (!Add)
      for (Integer i = 0; i < HighLighted.Count; ++i)
        EUnHighLight(HighLighted[i].I);
    EHighLight(J);
    if (!Add)
      HighLighted.Clear();
    HighLighted.Add(TIndex{Id, 0, J});
  } else if (type == TMeshID::otFace) {
    // Replacing changes only the edges that differ. With 12 and 13 highlighted and a face bounded
    // by 13 and 14, edge 12 is reset, 13 is left alone, 14 is marked, and the list becomes 13 and
    // 14.
    GetFaceEdges(J, Tmp);
    if (!Add)
      for (Integer i = 0; i < HighLighted.Count; ++i)
        if (!Tmp.Exist(HighLighted[i].Id))
          EUnHighLight(HighLighted[i].I);
    for (Integer i = 0; i < Tmp.Count; ++i)
      if (!HighLighted.Exist(Tmp[i].Id))
        EHighLight(Tmp[i].I);
    // The old list may go only now, as both loops above compare against it.
    if (!Add)
      HighLighted.Clear();
    // With Add the old entries are still there, and this test keeps an edge shared with an earlier
    // face from being listed twice.
    for (Integer i = 0; i < Tmp.Count; ++i)
      if (!HighLighted.Exist(Tmp[i].Id))
        HighLighted.Add(Tmp[i]);
  }
  Refresh(iRefresh);
}

void TUserSelectManager::UnHighLight(std::int32_t Id, Boolean iRefresh)
{
  const Integer J = MeshDraw.IndexOf(Id);
  if (J < 0)
    return;
  // A selected item keeps its look until it is unselected; only the refresh asked for is done.
  if (Selected.Exist(Id)) {
    Refresh(iRefresh);
    return;
  }
  const TMeshID::TType type = MeshDraw.Item(J).Type;
  if (type == TMeshID::otEdge) {
    if (HighLighted.Exist(Id)) {
      EUnHighLight(J);
      HighLighted.Remove(Id);
    }
  } else if (type == TMeshID::otFace) {
    GetFaceEdges(J, Tmp);
    for (Integer i = 0; i < Tmp.Count; ++i)
      if (HighLighted.Exist(Tmp[i].Id)) {
        EUnHighLight(Tmp[i].I);
        HighLighted.Remove(Tmp[i].Id);
      }
  }
  Refresh(iRefresh);
}

void TUserSelectManager::UnHighLightAll(Boolean iRefresh)
{
  for (Integer i = 0; i < HighLighted.Count; ++i) {
    const std::int32_t id = HighLighted[i].Id;
    // The index is looked up anew from the Id, so an entry whose item has left the table is
    // skipped. Edges that are also selected keep their marks.
    const Integer J = MeshDraw.IndexOf(id);
    if (J >= 0 && !Selected.Exist(id))
      EUnHighLight(J);
  }
  HighLighted.Clear();
  Refresh(iRefresh);
}

TMeshDrawObjectParam* TUserSelectManager::operator[](Integer Position)
{
  if (Position < 0 || Position >= Selected.Count)
    return nullptr;
  const Integer I = Selected[Position].I;
  return I >= 0 ? &MeshDraw.Item(I) : nullptr;
}

PkFace* TUserSelectManager::Get(std::int32_t Id, TMeshDrawObjectParam** Param)
{
  const Integer J = MeshDraw.IndexOf(Id);
  if (J < 0)
    return nullptr;
  TMeshDrawObjectParam& e = MeshDraw.Item(J);
  if (e.Type != TMeshID::otFace)
    return nullptr;
  // Param is written only on success; a caller has to check the result before using it.
  if (Param)
    *Param = &e;
  return static_cast<PkFace*>(const_cast<PkTopologyItem*>(ItemOf(e)));
}

std::int32_t TUserSelectManager::Get(const PkTopologyItem* Item, TMeshDrawObjectParam** Param)
{
  if (!Item)
    return 0;
  // The item itself is looked for first; the slower search by name runs only when the table does
  // not hold it. The loop condition tests J, so the first match ends the search.
  Integer J = MeshDraw.IndexOf(const_cast<PkTopologyItem*>(Item));
  if (J < 0)
    for (Integer k = 0; k < MeshDraw.Count() && J < 0; ++k) {
      const TMeshDrawObjectParam& e = MeshDraw.Item(k);
      if (e.Type == TMeshID::otFace && e.Object && SameName(ItemOf(e)->GetName(), Item->GetName()))
        J = k;
    }
  if (J < 0)
    return 0;
  TMeshDrawObjectParam& e = MeshDraw.Item(J);
  if (Param)
    *Param = &e;
  return static_cast<std::int32_t>(e.Id);
}

}  // namespace Z3D
