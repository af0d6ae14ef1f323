// The die-package opening analyser.
#include "Service/CommonCommands/pmSetKLenMove.h"

#include <cmath>
#include <exception>

#include "Events/TPopUpEdit.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KMesh.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Operations.h"

using namespace zrapi;

namespace {

/// A K differs from another when they are further apart than this.
constexpr Real KPrecision = 2e-6;
/// Bounding boxes are widened by this before they are compared.
constexpr double BoxTolerance = 1e-6;

Str T(const char* Utf8) { return DC(TString(Utf8)); }

void ShowAlways(const TString& Text) { Messager.LiftBox(Text, TMessager::toAlways); }

/// The text of the exception being handled.
TString CurrentExceptionText()
{
  // Rethrows the current exception to sort it by type, so it may be called only from inside a
  // catch handler; with no exception in flight the bare throw would end the program.
  try {
    throw;
  } catch (const std::exception& e) {
    return TString(e.what());
  } catch (...) {
    return DC(TString("неизвестная ошибка"));
  }
}

/// Whether two boxes widened by the tolerance overlap.
bool BoxesOverlap(const PkCube& a, const PkCube& b)
{
  // The boxes must overlap on all three axes. Both are widened, so a gap of 1.5e-6 still counts as
  // contact while one of 3e-6 does not.
  return a.pmin.x - BoxTolerance <= b.pmax.x + BoxTolerance && b.pmin.x - BoxTolerance <= a.pmax.x + BoxTolerance &&
         a.pmin.y - BoxTolerance <= b.pmax.y + BoxTolerance && b.pmin.y - BoxTolerance <= a.pmax.y + BoxTolerance &&
         a.pmin.z - BoxTolerance <= b.pmax.z + BoxTolerance && b.pmin.z - BoxTolerance <= a.pmax.z + BoxTolerance;
}

/// The placement a body carries as its "Mtr" attribute: a 4x4 matrix of
/// reals, exactly 128 bytes; the identity for none or a block of another
/// size.
TMtr3D Placement(const PkSolid* Body)
{
  TMtr3D M;
  TString text;
  if (!Body || !P7K::GetAttrStr(Body, TString(P7K::TPart::NameAttrMtr), text))
    return M;
  TPseudoString stored;
  stored.Attach(text.PChar());
  TMemory block;
  stored.Set(block);
  // The size is checked before the raw copy, since the copy writes block.Size bytes into M.V. A
  // block of any other length would overrun the matrix or fill it in part.
  if (block.Size != static_cast<Integer>(sizeof M.V) || !block.Pointer)
    return M;
  std::copy(block.Pointer, block.Pointer + block.Size, reinterpret_cast<Byte*>(M.V));
  return M;
}

/// The kernel body that owns the face.
const PkSolid* OwnerSolid(const IModelObjectPtr& O)
{
  // Goes from the face to its body and on to the kernel solid. Null means no owner, which
  // Placement accepts and answers with the identity.
  IFacePtr face(O);
  IBodyPtr body = face ? face->GetBody() : nullptr;
  if (!body)
    return nullptr;
  return Z3D::GetSolidFrom(Z3D::Transfer(IZelmarAPIObjectPtr(body)));
}

}  // namespace

// The initialisers rely on the declaration order in the class. Plugin and StartVisible come before
// Loaded, so LoadBodies can use both, and VisibleBodys comes after it, so it is built on a list
// that is already filled. Moving these members would break the construction.
Tpm_SetKLenMove::Tpm_SetKLenMove(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, T("Пакет"), T("Анализатор пакета "), pnEnterEscHelp, 38, T("Тип ")),
    Plugin(*obj.Plugin),
    Loaded(LoadBodies()),
    VisibleBodys(*this, Plugin.Solids),
    DInterSect(16, 16, true)
{
  eKLenMove = AddEditReal(T("K"), T("Коэффициент раскрывания пакета"), K(), false);
  AddButtonTo(IPropertyControlPtr(eKLenMove), bAnimation, 59200, T("Анимация"), true);
  tInterSect = AddTab(T("Пересечение"), true);
  cbInterSect = AddEditList(T(""), T("Пересекаются"), false);
  AddButtonTo(IPropertyControlPtr(cbInterSect), bInterSect, 57364, T("Насчитать"), true);
  VisibleBodys.InitControls(HideMode, true);
  drApi::Selector.UnChooseAll();
  Advise();
}

Tpm_SetKLenMove::~Tpm_SetKLenMove() { CloseEdits(); }

// Records the visibility before the command changes any, keyed by Tread so that it can be matched
// to bodies collected again later. It always returns true; the value exists so that the call can
// stand in the initialiser list.
Boolean Tpm_SetKLenMove::LoadBodies()
{
  Plugin.Load(Object.Get());
  Plugin.Solids.Init(Object.Obj.component, false);
  for (Z3D::TSolidZ3D& b : Plugin.Solids) {
    StartVisible[b.Tread] = b.Visible;
    b.prVisible = b.Visible;
  }
  return true;
}

void Tpm_SetKLenMove::CollectBodies()
{
  Plugin.Solids.Init(Object.Obj.component, false);
  for (Z3D::TSolidZ3D& b : Plugin.Solids) {
    // The starting visibility is looked up because the body's present one may already be the
    // result of hiding in this command. A body whose key was unknown at the start falls back to
    // its present state.
    const auto found = StartVisible.find(b.Tread);
    b.prVisible = found != StartVisible.end() ? found->second : b.Visible;
  }
}

// The order matters: K is written, stored with the feature, marked as a pending move through
// PChangeKLenMove, and only then is the object updated. The body list is not collected again here;
// callers do that afterwards, the animation once after its last step.
void Tpm_SetKLenMove::MoveTo(Real k)
{
  if (!Plugin.KLenMove)
    return;
  *Plugin.KLenMove = k;
  Plugin.Store(Object.Get());
  Plugin.PChangeKLenMove = Plugin.KLenMove;
  Object.Update();
}

Boolean Tpm_SetKLenMove::ChangeControlValue(IPropertyControlPtr Control)
{
  // The property variables get the change first; one they handle goes no further.
  if (APropertyVariable.ChangeControlValue(Control))
    return true;
  if (eKLenMove && Control && IsSameObject(Control, eKLenMove) && Plugin.KLenMove) {
    MoveTo(eKLenMove->GetRealValue());
    RefreshWindow();
    CollectBodies();
  }
  return false;
}

Boolean Tpm_SetKLenMove::ControlCommand(IPropertyControlPtr Control, std::int32_t ButtonID)
{
  // The visibility controls get the command first, and what they handle is not looked at again
  // below.
  if (VisibleBodys.ControlCommand(IZelmarAPIObjectPtr(Control), ButtonID))
    return false;
  if (!Control)
    return false;
  if (ButtonID == bAnimation && IsSameObject(Control, eKLenMove) && Plugin.KLenMove) {
    IApplication* app = drApi::MA.R3 ? drApi::MA.R3->Zelmar7 : nullptr;
    // Each step is a real move: K is stored and the feature updated. The package is therefore left
    // at the last K shown, not at the one it had before.
    for (Real k = 0; k <= AnimationEnd; k += AnimationStep) {
      eKLenMove->SetRealValue(k);
      MoveTo(k);
      // The frame is shown; a document closed meanwhile ends the animation.
      if (app && !app->GetActiveDocument())
        break;
    }
    CollectBodies();
  } else if (ButtonID == bInterSect && IsSameObject(Control, cbInterSect)) {
    // The rows and both arrays are emptied together, because they are matched by position: row i
    // owns entries 2i and 2i+1 of AInterSect and entry i of ATInterSect.
    cbInterSect->RemoveAllRows();
    AInterSect.Clear();
    ATInterSect.Clear();
    CheckInterSect();
    if (AInterSect.Count == 0)
      ShowAlways(T("Пересечений не обнаружено"));
  } else if (ButtonID == 0 && IsSameObject(Control, cbInterSect)) {
    ShowSelectedPairs();
  }
  return false;
}

// Shows each selected row at the K where its pair was found. Row 3, for example, reads body
// indexes from entries 6 and 7 and its K from entry 3. With several rows selected their bodies
// stay visible together, while K and the drawn intersection end up those of the last row handled.
void Tpm_SetKLenMove::ShowSelectedPairs()
{
  drApi::Selector.UnSelectAll();
  Z3D::TASolidZ3D& bodies = Plugin.Solids;
  Boolean first = true;
  for (int i = cbInterSect->GetRowCount() - 1; i >= 0; --i) {
    if (!cbInterSect->GetRowSelected(i) || 2 * i + 1 >= AInterSect.Count || i >= ATInterSect.Count)
      continue;
    // All bodies are hidden once, at the first usable row, so later rows add their pairs to the
    // view. With nothing selected the visibility is left alone.
    if (first) {
      for (Integer b = 0; b < bodies.Count; ++b)
        VisibleBodys.VisibleObj(b, false);
      first = false;
    }
    // The move rebuilds the object, so it is skipped when the package already stands at that K
    // within the tolerance. After a move the bodies are collected again before their indexes are
    // used.
    if (Plugin.KLenMove && std::fabs(ATInterSect[i] - K()) > KPrecision) {
      eKLenMove->SetRealValue(ATInterSect[i]);
      MoveTo(ATInterSect[i]);
      CollectBodies();
    }
    const Integer I = AInterSect[2 * i], J = AInterSect[2 * i + 1];
    VisibleBodys.VisibleObj(I, true);
    VisibleBodys.VisibleObj(J, true);
    // Drops the previous pair's data, so that the phantom shows the common part of this pair
    // alone.
    DInterSect.Flush();
    // The indexes date from the time the list was filled, so they are checked against the present
    // list, as is the presence of both solids.
    if (I < 0 || J < 0 || I >= bodies.Count || J >= bodies.Count || !bodies[I].Solid || !bodies[J].Solid)
      continue;
    if (IsSolidsIntersection(*bodies[I].Solid, PkMatrix3D(), *bodies[J].Solid, PkMatrix3D(), false, false, false,
                             DInterSect))
      RedrawPhantom();
  }
}

// Appends to the row list and arrays without clearing them; ControlCommand empties them before the
// call. With fewer than two bodies there is nothing to compare.
void Tpm_SetKLenMove::CheckInterSect()
{
  DInterSect.Flush();
  Z3D::TASolidZ3D& bodies = Plugin.Solids;
  if (bodies.Count <= 1)
    return;
  // Null solids are kept in the vector so that its positions equal those in the body list, and the
  // returned pairs can index bodies directly.
  std::vector<const PkSolid*> solids;
  for (const Z3D::TSolidZ3D& b : bodies)
    solids.push_back(b.Solid);
  const Real k = K();
  for (const auto& [I, J] : IntersectingPairs(solids, DInterSect)) {
    // Two indexes and one K are added per pair, in step with the row added below;
    // ShowSelectedPairs depends on this layout.
    AInterSect.Add(I);
    AInterSect.Add(J);
    ATInterSect.Add(k);
    const TString text = TString(k, 2, true, 7) + TString(" ") + bodies[I].Name + TString(" ") + bodies[J].Name;
    if (cbInterSect)
      cbInterSect->AddRow(drApi::ToWide(text));
  }
}

std::vector<std::pair<Integer, Integer>> IntersectingPairs(const std::vector<const PkSolid*>& Bodies,
                                                           PArray<PkShellsIntersectionData>& Data, Boolean Prefilter,
                                                           Integer* Tested)
{
  std::vector<std::pair<Integer, Integer>> pairs;
  const Integer n = static_cast<Integer>(Bodies.size());
  // The boxes of the closed bodies; open bodies are never tested.
  std::vector<PkCube> boxes(Bodies.size());
  // A null or open body keeps false here and is skipped in both loops, so its unset box is never
  // read.
  std::vector<bool> closed(Bodies.size(), false);
  for (std::size_t i = 0; i < Bodies.size(); ++i) {
    if (!Bodies[i] || !Bodies[i]->IsClosed())
      continue;
    closed[i] = true;
    Bodies[i]->GetGabarit(boxes[i]);
  }
  // J starts after I, so a pair is visited once and no body meets itself: four closed bodies give
  // at most 6 tests instead of 16. The count is a signed number, so for an empty input n - 1 is -1
  // and the loop does not start.
  for (Integer I = 0; I < n - 1; ++I) {
    if (!closed[I])
      continue;
    for (Integer J = I + 1; J < n; ++J) {
      if (!closed[J] || (Prefilter && !BoxesOverlap(boxes[I], boxes[J])))
        continue;
      // Counted after the box comparison, so the number shows how many pairs really reached the
      // kernel.
      if (Tested)
        ++*Tested;
      // A kernel failure counts as no intersection.
      if (IsSolidsIntersection(*Bodies[I], PkMatrix3D(), *Bodies[J], PkMatrix3D(), false, false, false, Data))
        pairs.emplace_back(I, J);
    }
  }
  return pairs;
}

// Turns the intersection data into one mesh used twice, in slot 0 for faces and in slot 1 for
// edges. With the depth test off, the bodies around the intersection do not cover it.
void Tpm_SetKLenMove::PreparePhantom()
{
  P7K::TAMeshObj meshes;
  meshes.AddMesh(DInterSect);
  TMeshApi mesh;
  meshes.Get(mesh);
  mesh.DisableDepthTest = true;
  mesh.CE = TAdvColor{TColor(200), 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  MeshDraw.ReserveCount(2);
  MeshDraw.Set(0, mesh, TMeshID::otFace);
  MeshDraw.Set(1, mesh, TMeshID::otEdge);
  // A slot is shown only when the mesh has indexes for it, so empty intersection data draws
  // nothing.
  MeshDraw.Visible(0, !mesh.IP.empty());
  MeshDraw.Visible(1, !mesh.IE.empty());
}

Boolean Tpm_SetKLenMove::ButtonClick(std::int32_t ButtonID)
{
  switch (ButtonID) {
    case pbEnter:
      try {
        // A block that could not be written whole is not stored: the
        // command stays open (the writer has said why).
        Plugin.StoreRefused = false;
        // StoreRefused is cleared just before, so a refusal seen here belongs to this call. A
        // false result without that flag does not stop the command. On refusal the pending move is
        // withdrawn, so that no later update acts on a K that was not stored.
        if (!Plugin.Store(Object.Get()) && Plugin.StoreRefused) {
          Plugin.PChangeKLenMove = nullptr;
          return false;
        }
        Plugin.PChangeKLenMove = Plugin.KLenMove;
        Object.Update();
      } catch (...) {
        // Nothing was stored for sure: the command stays open.
        Plugin.PChangeKLenMove = nullptr;
        ShowAlways(CurrentExceptionText());
        return false;
      }
      Stop(0);
      return false;
    // Esc drops the temporary object in edit mode and lets VisibleBodys finish before closing. The
    // two steps have separate handlers, so a failure in the first neither skips the second nor
    // keeps the command open.
    case pbEsc: {
      // The key belongs to the in-view window that has the focus.
      if (TWindowOGL::Focus().Focused)
        return true;
      try {
        if (Object.EditMode)
          Object.DeleteTmpObj();
      } catch (...) {
        ShowAlways(CurrentExceptionText());
      }
      try {
        VisibleBodys.ExitEsc();
      } catch (...) {
        ShowAlways(CurrentExceptionText());
      }
      Stop(0);
      return false;
    }
    default:
      return false;
  }
}

void Tpm_SetKLenMove::ProcessActivate()
{
  if (VisibleBodys.tHide)
    VisibleBodys.tHide->SetVisible(true);
}

// Reads the numbers the kernel face carries as an attribute; they are positions in ADimension3D.
// Callers check them against its Count before indexing.
TArrayOf<int> Tpm_SetKLenMove::DimPositions(const IModelObjectPtr& O)
{
  P7K::TAttrArrayOf<int> positions(TADimension3D::NameAttrDim(), 16, 16);
  const Z3D::WrapSomething w = Z3D::Transfer(IZelmarAPIObjectPtr(O));
  if (!w.object)
    return positions;
  if (const PkFace* face = Z3D::GetPkFace(w))
    positions.Read(face);
  return positions;
}

// SelectDim owns the edits, so they are deleted before the list is cleared; clearing alone would
// leak them. The destructor calls this too.
void Tpm_SetKLenMove::CloseEdits()
{
  for (TPair<int, TValidateEdit*>& e : SelectDim)
    delete e.V2;
  SelectDim.Clear();
}

// More than a filter: outside the hide mode, asking about a face with dimensions selects those
// dimensions and opens their edits. The answer is true only if at least one edit was opened. In
// the hide mode any face will do.
Boolean Tpm_SetKLenMove::ECanSelect(IModelObjectPtr O)
{
  if (!O || O->GetModelObjectType() != o3d_face)
    return false;
  if (HideMode)
    return true;
  const TArrayOf<int> positions = DimPositions(O);
  if (positions.Count == 0)
    return false;
  drApi::Selector.UnSelectAll();
  // The dimensions are evaluated with the matrix stored on the face's own body, so that the edits
  // follow the placement that body carries.
  const TMtr3D M = Placement(OwnerSolid(O));
  Boolean opened = false;
  for (const int p : positions) {
    if (p < 0 || p >= ADimension3D.Count)
      continue;
    TDimension3D D = ADimension3D[p];
    const Z3D::WrapSomething w = Plugin.GetDimWrapSomething(D.VId);
    if (w.object)
      if (IZelmarAPIObjectPtr dim = Z3D::Transfer(w))
        drApi::Selector.Select(dim);
    TIdVariable* parameter = Registrator.Get(D.VId);
    if (!parameter)
      continue;
    D.Evaluate(M);
    // The former edits are closed just before the first new one is made. A face whose dimensions
    // have no registered parameter therefore leaves them open, and later dimensions of the same
    // face do not close the earlier ones.
    if (!opened)
      CloseEdits();
    TPair<int, TValidateEdit*> e;
    e.Set(-1, new TValidateEdit(this, D.T, *parameter, 0));
    SelectDim.Add(e);
    opened = true;
    RefreshWindow();
  }
  return opened;
}

// In the hide mode the picked face goes to VisibleBodys. Otherwise the switch of each of its
// dimensions found in the model is flipped, so a second pick of the same face flips it back.
Boolean Tpm_SetKLenMove::ESelect(IModelObjectPtr O)
{
  if (!O || Plugin.Solids.Count == 0)
    return false;
  if (O->GetModelObjectType() != o3d_face)
    return true;
  if (HideMode) {
    VisibleBodys.HideFace(O);
    return true;
  }
  const TArrayOf<int> positions = DimPositions(O);
  for (const int p : positions) {
    if (p < 0 || p >= ADimension3D.Count)
      continue;
    const Z3D::WrapSomething w = Plugin.GetDimWrapSomething(ADimension3D[p].VId);
    if (!w.object)
      continue;
    IBaseLineDimension3DPtr dim{IModelObjectPtr(Z3D::Transfer(w))};
    if (!dim)
      continue;
    dim->SetSwitch(!dim->GetSwitch());
    dim->Update();
  }
  // The general refresh runs once after the loop instead of once per dimension, and is skipped for
  // a face without dimensions.
  if (positions.Count > 0)
    Plugin.UpdateGnrDimensions();
  return true;
}

void SetKLenMove(Z3D::TPlugin3D& Socket)
{
  (void)drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentPart);
  Z3D::TUserObject u(Socket);
  if (!u.Find(false)) {
    ShowAlways(T("Нет созданного пакета!"));
    return;
  }
  // The page lives inside the try block, so its destructor has released the edits before the
  // handler runs. The error goes to the debug output and to the user and does not reach the
  // caller.
  try {
    Tpm_SetKLenMove page(u);
    page.Run(true, false);
  } catch (...) {
    const TString text = TString("cmCommonSocket_SetKLenMove: ") + CurrentExceptionText();
    TDebug().Output(text);
    ShowAlways(text);
  }
}
