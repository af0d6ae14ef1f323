// The technological-insert command's page.
#include "Service/CommonCommands/pmCommonInsert.h"

#include <exception>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Transfer.h"

namespace {

// Runs the property page of the technological insert, where a plane and a set of faces are picked
// and the result is shown as a phantom. Picks and buttons first change the page's own members;
// SendDataInPlugin then carries them into the operation and the feature's reference list. That
// list has a fixed order, the plane at 0, the bodies from 1 and the faces behind them, so the body
// count has to be settled before the list is written or read. OK on a new insert with results
// stops the run with -1, and OnExitRun then sets up the next feature on the same page.
Str Text(const char* Utf8) { return DC(TString(Utf8)); }

const char* const FaceText = "Поверхность 1";

Boolean IsFace(const zrapi::IModelObjectPtr& O) { return O && O->GetModelObjectType() == zrapi::o3d_face; }

/// The wrapper of a host object; empty for none.
zrapi::WrapSomething Wrap(const zrapi::IZelmarAPIObjectPtr& O) { return O ? Z3D::Transfer(O) : zrapi::WrapSomething(); }

/// The host's thread number of a body; NoThread without one.
UInteger ThreadOf(const zrapi::IBodyPtr& Body)
{
  if (!Body)
    return Z3D::TSolidZ3D::NoThread;
  UInteger Thread = Z3D::TSolidZ3D::NoThread;
  const zrapi::WrapSomething W = Wrap(zrapi::IZelmarAPIObjectPtr(Body));
  // The thread number comes back as a side result of fetching the solid. When that fails NoThread
  // is returned, not whatever the call may have left in Thread.
  if (!W.object || !Z3D::GetSolidFrom(W, &Thread))
    return Z3D::TSolidZ3D::NoThread;
  return Thread;
}

/// The two bodies share material (a common part of some volume).
Boolean Intersect(PkSolid& A, PkSolid& B)
{
  PkBooleanFlags Flags;
  Flags.InitBoolean(true, false);
  PkSolid* Common = nullptr;
  // Both operands are passed as copies, so the test leaves the two bodies as they were. Only the
  // existence of a common solid matters.
  const PkResultType R =
      BooleanResult(A, cm_Copy, B, cm_Copy, PkBooleanOperationParams(bo_Intersect, Flags, PkSNameMaker()), Common);
  const Boolean Result = R == rt_Success && Common;
  // A use count of 0 means that nobody else holds the common solid, so it is deleted here; a
  // counted one is left to its holders.
  if (Common && Common->GetUseCount() == 0)
    delete Common;
  return Result;
}

}  // namespace

// The operation behind iObject must be a TCommonInsert, as the cast does not check it.
// CommonInsert is declared before VisibleBodys and TI because both are built from its fields. TI
// edits the stored type in place through an int pointer.
TpmCommonInsert::TpmCommonInsert(Z3D::TUserObject& iObject)
  : TpmUserObject3D(iObject, Text("Вставка"), Text("Вставка стандартного єлемента"), zrapi::pnEnterEscHelp, 38,
                    Text("Параметры")),
    CommonInsert(static_cast<TCommonInsert&>(*iObject.Plugin)),
    VisibleBodys(*this, CommonInsert.Solids),
    TI(Str(""), reinterpret_cast<int*>(&CommonInsert.Insert.tTB), false, &eTypeTechnologicalBase, false),
    EditPage(*this)
{
  TCommonInsert& Op = CommonInsert;
  TInsert& I = Op.Insert;
  // An edited feature is read back first, and the page's picks are then restored from it. A new
  // feature skips this and starts with empty picks.
  if (Object.EditMode) {
    Op.toModelData(Object.Get());
    if (Op.ABody.Count > 0)
      Body1 = zrapi::IBodyPtr(Z3D::Transfer(Op.ABody[0].Obj));
    if (Op.ABody.Count > 1)
      Body2 = zrapi::IBodyPtr(Z3D::Transfer(Op.ABody[1].Obj));
    if (Op.FacePlacement.object)
      FacePlacement = zrapi::IModelObjectPtr(Z3D::Transfer(Op.FacePlacement));
    // The faces follow the plane and every stored body.
    Z3D::TReferences R;
    R.Init(Object.Get());
    // With two stored bodies the faces start at index 3, the same place OnExitRun uses for a new
    // feature.
    R.GetFrom(Op.ABody.Count + 1, Faces);
    // EvaluateABody recognises listed bodies by this number, so it is taken again from the body
    // just transferred.
    if (Op.ABody.Count > 0)
      Op.ABody[0].Tread = ThreadOf(Body1);
  }
  drApi::Selector.UnChooseAll();

  eFacePlacement = AddEditCheckBox(Text("Плоскость"), Text("Поверхность плоскости вставки"), true);
  if (eFacePlacement) {
    eFacePlacement->SetPrompt(drApi::ToWide(Text("Укажите плоскость")));
    if (FacePlacement)
      zrapi::IPropertyEditPtr(eFacePlacement)->SetText(drApi::ToWide(Text(FaceText)));
  }
  // The plane is chosen at its own colour level, and the base level is set again for the picks
  // that follow.
  UseChooseManager(zrapi::zrChMLevel1Color1);
  drApi::Selector.Choose(zrapi::IZelmarAPIObjectPtr(FacePlacement));
  UseChooseManager(zrapi::zrChMLevel1ColorBase);

  // The builder of the faces list translates its caption itself.
  AddEditValue(Str("Поверхности"), Text("Поверхности вставки"), Faces, false, true, zrapi::zrChMLevel1ColorBase);
  // The current row is set from the stored type before the list control is made from TI.
  eTypeTechnologicalBase.Current = I.tTB;
  cbTypeInsert = AddEditValue(Text("Тип"), Text("Тип"), TI);
  struct TRow {
    const char* Name;
    const char* Hint;
    // A reference to the field of Insert, so the control made from a row is bound to that field
    // and not to a copy in the table.
    Real& Value;
  };
  const TRow Main[] = {{"Выступ бурта", "Выступ бурта", I.Collar},
                       {"Высота бурта", "Высота бурта", I.HeightCollar},
                       {"Угол лыски", "Угол лыски", I.AngleFlattenting},
                       {"Выступ лыски 1", "Выступ лыски 1", I.dRFlattenting},
                       {"Выступ лыски 2", "Выступ лыски 2", I.dRFlattenting2},
                       {"Высота техн. части", "Высота технологической части", I.HeightTechnology},
                       {"Высота уклона", "Высота уклона", I.HeightIncline},
                       {"Угол уклона", "Угол уклона", I.AngleIncline}};
  for (const TRow& r : Main)
    AddEditValue(Text(r.Name), Text(r.Hint), r.Value, false);
  tTech = AddTab(Text("Техн.часть"), true);
  const TRow Tech[] = {{"xc ", "xc ", I.Pxc}, {"yc ", "yc ", I.Pyc}, {"r  ", "r  ", I.Pr},   {"x  ", "x  ", I.Px},
                       {"y  ", "y  ", I.Py},  {"ax ", "ax ", I.Pax}, {"ay ", "ay ", I.Pay}, {"j  ", "j  ", I.Pj}};
  for (const TRow& r : Tech)
    AddEditValue(Text(r.Name), Text(r.Hint), r.Value, false);
  VisibleBodys.InitControls(HideMode, true);
  VisibleBodys.StoreVisible();

  // Comes after both groups of size controls, since it can only act on controls that have already
  // been added.
  I.SetVisibleControls(EditPage);
  RedrawPhantom();
}

TpmCommonInsert::~TpmCommonInsert()
{
  eFacePlacement = nullptr;
  tTech = nullptr;
  cbTypeInsert = nullptr;
  FacePlacement = nullptr;
  Body1 = nullptr;
  Body2 = nullptr;
  Faces.Empty();
}

void TpmCommonInsert::SetBody(Integer I, const zrapi::IBodyPtr& Body)
{
  TCommonInsert& Op = CommonInsert;
  if (Op.ABody.Count <= I) {
    Op.ABody.SetSize(I + 1, false);
    Op.ABody.Count = I + 1;
  }
  Z3D::TSolidZ3D& B = Op.ABody[I];
  B.Obj = Wrap(zrapi::IZelmarAPIObjectPtr(Body));
  B.Api7 = Body;
  B.Tread = ThreadOf(Body);
  zrapi::ITransferServicePtr T = zrapi::GetTransferService();
  // Stays null without a body or a transfer service; EvaluateABody tests for that before it uses
  // the solids.
  B.Solid = Body && T ? T->GetSolid(Body.Get()) : nullptr;
}

// The start of the faces moves with the body count. With N = 3 the plane is at 0, the bodies are
// at 1 to 3 and the faces start at 4, so this must run again whenever ABody has grown or shrunk.
void TpmCommonInsert::WriteReferences()
{
  TCommonInsert& Op = CommonInsert;
  Z3D::TReferences R;
  R.Init(Object.Get());
  const Integer N = Op.ABody.Count;
  R.Set(0, Op.FacePlacement);
  for (Integer d = 1; d <= N; ++d)
    R.Set(d, Op.ABody[d - 1].Obj);
  R.SetFrom(N + 1, Faces);
}

// The mode decides what may be picked: any face while bodies are being hidden, a face that fits
// the set while the faces list is active, otherwise a planar face.
Boolean TpmCommonInsert::ECanSelect(zrapi::IModelObjectPtr O)
{
  if (!IsFace(O))
    return false;
  if (HideMode)
    return true;
  if (ActiveFaces) {
    // The first face is free. Later a face already listed remains selectable, so that it can be
    // picked again.
    if (Faces.Count == 0 || Faces.ExistByEqu(O))
      return true;
    // Compares by the host's identity as well, as two different pointers can stand for the same
    // face.
    for (Integer i = 0; i < Faces.Count; ++i)
      if (Faces[i] && zrapi::IsSameObject(Faces[i], O))
        return true;
    // A face not yet in the list must be linked to the set.
    return Faces.IsLinked(zrapi::IFacePtr(O));
  }
  zrapi::IFacePtr F(O);
  return F && F->IsPlanar();
}

Boolean TpmCommonInsert::ESelect(zrapi::IModelObjectPtr O)
{
  if (!O)
    return false;
  if (!IsFace(O))
    return true;
  if (HideMode) {
    VisibleBodys.HideFace(O);
    return true;
  }
  if (ActiveFaces) {
    UseChooseManager(zrapi::zrChMLevel1ColorBase);
    APropertyVariable.Select(Faces, O);
    // The first face settles Body1 and faces added later leave it alone. SetBody has to come
    // before SendDataInPlugin, which writes the body into the references.
    if (Faces.Count == 1 && !Body1) {
      Body1 = Faces.GetBody7(0);
      SetBody(0, Body1);
    } else if (Faces.Count == 0 && !FacePlacement) {
      Body1 = nullptr;
    }
    SendDataInPlugin();
    return true;
  }
  if (eFacePlacement)
    zrapi::IPropertyEditPtr(eFacePlacement)->SetText(drApi::ToWide(Text(FaceText)));
  // Picking the present plane again keeps it: it is unchosen here and chosen again below. A
  // different face takes its place.
  if (FacePlacement) {
    drApi::Selector.UnChoose(zrapi::IZelmarAPIObjectPtr(FacePlacement));
    if (!zrapi::IsSameObject(FacePlacement, O))
      FacePlacement = O;
  } else {
    FacePlacement = O;
  }
  UseChooseManager(zrapi::zrChMLevel1Color1);
  drApi::Selector.Choose(zrapi::IZelmarAPIObjectPtr(FacePlacement));
  zrapi::IFacePtr F(O);
  // The second body is the one that owns the picked plane; it fills slot 1, as the body of the
  // faces fills slot 0.
  Body2 = F ? F->GetBody() : nullptr;
  SetBody(1, Body2);
  SendDataInPlugin();
  return true;
}

Boolean TpmCommonInsert::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Id)
{
  const Integer iFaces = APropertyVariable.IndexOf(&Faces);
  const Boolean IsPlane = eFacePlacement && zrapi::IsSameObject(zrapi::IZelmarAPIObjectPtr(Control), eFacePlacement);
  const Boolean IsFaces = APropertyVariable.ControlIs(zrapi::IZelmarAPIObjectPtr(Control), &Faces);
  // Id 0 means that the box itself was activated. Just one of the two boxes is marked current, in
  // step with ActiveFaces, which ECanSelect and ESelect read.
  if (IsPlane && Id == 0) {
    ActiveFaces = false;
    APropertyVariable.SetCheckState(iFaces, false, zrapi::zrCheckVariable);
    zrapi::IPropertyEditPtr(eFacePlacement)->SetCheckState(zrapi::zrCheckCurrent);
    return false;
  }
  if (IsFaces && Id == 0) {
    ActiveFaces = true;
    if (eFacePlacement)
      zrapi::IPropertyEditPtr(eFacePlacement)->SetCheckState(zrapi::zrCheckVariable);
    APropertyVariable.SetCheckState(iFaces, true, zrapi::zrCheckCurrent);
    return false;
  }
  // Here the list's own buttons have changed Faces, so the operation and the phantom must follow.
  if (APropertyVariable.ControlCommand(Control, Id)) {
    if (Faces.Count == 0 && !FacePlacement)
      Body1 = nullptr;
    SendDataInPlugin();
    RedrawPhantom();
    return false;
  }
  if (IsPlane && Id == 2) {
    zrapi::IPropertyEditPtr(eFacePlacement)->SetText(std::wstring());
    UseChooseManager(zrapi::zrChMLevel1Color1);
    drApi::Selector.UnChoose(zrapi::IZelmarAPIObjectPtr(FacePlacement));
    FacePlacement = nullptr;
    Body2 = nullptr;
    SendDataInPlugin();
    return true;
  }
  VisibleBodys.ControlCommand(zrapi::IZelmarAPIObjectPtr(Control), Id);
  return false;
}

Boolean TpmCommonInsert::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  const Boolean Result = APropertyVariable.ChangeControlValue(Control);
  // The binding has already written the new type at this point, so SetVisibleControls works from
  // the new value. This comparison must stay behind the call above.
  if (Result && cbTypeInsert && zrapi::IsSameObject(zrapi::IZelmarAPIObjectPtr(Control), cbTypeInsert))
    CommonInsert.Insert.SetVisibleControls(EditPage);
  return Result;
}

Boolean TpmCommonInsert::ButtonUpdate(std::int32_t, bool&, int&) { return true; }

// The order matters: the picks are written to the references, read back into the operation, used
// to measure the height and to find further bodies, and written once more because ABody may have
// grown.
void TpmCommonInsert::SendDataInPlugin()
{
  TCommonInsert& Op = CommonInsert;
  Op.FacePlacement = Wrap(zrapi::IZelmarAPIObjectPtr(FacePlacement));
  WriteReferences();
  // The references are read back (the insert faces, the bodies' solids)
  // before the further bodies are looked for.
  Op.toModelData(Object.Get());
  // The distance is measured only when the plane lies on another body than the faces, or when no
  // face body is known.
  if (Body2 && (!Body1 || !zrapi::IsSameObject(Body1, Body2))) {
    const Real d = Op.EvaluateDistance(Object.Get());
    // A distance of zero or less leaves the present height as it is. Otherwise the bound control
    // is told to show the new one.
    if (d > 0) {
      Op.Insert.HeightTechnology = d;
      APropertyVariable.ChangeValue(&Op.Insert.HeightTechnology, -1);
    }
  }
  // The stored body count and the references stay in step: the further
  // bodies found are written between the plane and the faces.
  EvaluateABody();
  WriteReferences();
  RedrawPhantom();
}

Boolean TpmCommonInsert::EvaluateABody()
{
  TCommonInsert& Op = CommonInsert;
  // Cuts the list back to the two picked bodies, so further bodies found by an earlier call do not
  // pile up.
  Op.ABody.SetSize(2, false);
  Op.ABody.Count = 2;
  PkSolid* S0 = Op.ABody[0].Solid;
  PkSolid* S1 = Op.ABody[1].Solid;
  // The search needs two different kernel solids and at least one candidate.
  if (Op.Solids.Count == 0 || !S0 || !S1 || S0 == S1)
    return false;
  // Builds the insert from the first body's solid as a probe; the candidates that share volume
  // with it are the further bodies.
  PkSolid* Body = Op.Insert.dr3D(S0);
  if (!Body)
    return true;
  for (Integer i = 0; i < Op.Solids.Count; ++i) {
    const Z3D::TSolidZ3D& S = Op.Solids[i];
    Boolean Listed = false;
    // Count is read again for each candidate, so a body added earlier in this loop also counts as
    // listed and is not added twice.
    for (Integer j = 0; j < Op.ABody.Count && !Listed; ++j)
      Listed = Op.ABody[j].Tread == S.Tread;
    if (Listed || !S.Solid)
      continue;
    if (Intersect(*S.Solid, *Body))
      Op.ABody.Add(S);
  }
  // The insert was only the probe.
  Op.Insert.M.setSolid(nullptr);
  // The probe is deleted only when the insert no longer returns it as its last solid and its use
  // count is 0.
  if (Body != Op.Insert.M.getLastSolid() && Body->GetUseCount() == 0)
    delete Body;
  return true;
}

Boolean TpmCommonInsert::ButtonClick(std::int32_t Id)
{
  // A negative exit code means that a further insert is already being set up, so clicks are
  // ignored until OnExitRun resets it.
  if (ExitCode < 0)
    return false;
  TCommonInsert& Op = CommonInsert;
  switch (Id) {
    case zrapi::pbEnter: {
      // Results decide between going on and ending: a new insert with results is stored and
      // followed by another one, a new insert without results is deleted and the run ends with 0.
      const Boolean Further = !Object.EditMode && !Op.Results.Empty();
      Boolean Result = false;
      if (Object.EditMode || Further) {
        // A block that could not be written whole is not stored: the page
        // stays open (the writer has said why).
        Op.StoreRefused = false;
        // Only a refused store keeps the page open. A store that fails for another reason still
        // goes on to the update.
        if (!Op.Store(Object.Get()) && Op.StoreRefused)
          return false;
        Result = Object.Update();
      } else {
        Object.Delete();
      }
      Stop(Further ? -1 : 0);
      return Result;
    }
    case zrapi::pbEsc: {
      // Cancelling an edit drops just the temporary object and keeps the feature, while a new
      // feature is removed altogether.
      if (Object.EditMode)
        Object.DeleteTmpObj();
      else
        Object.Delete();
      VisibleBodys.ExitEsc();
      Stop(0);
      return false;
    }
    default:
      return false;
  }
}

void TpmCommonInsert::RefreshControls()
{
  // Entries without a bound variable are skipped, as they have no value to show.
  for (Integer i = 0; i < APropertyVariable.Count; ++i)
    if (void* P = APropertyVariable[i].Ptr())
      APropertyVariable.ChangeValue(P, -1);
  CommonInsert.Insert.SetVisibleControls(EditPage);
}

Boolean TpmCommonInsert::OnExitRun()
{
  if (ExitCode != -1)
    return true;
  // Must be reset before the run goes on, since ButtonClick ignores clicks while the code is
  // negative.
  ExitCode = 0;
  TCommonInsert& Op = CommonInsert;
  // When no further feature can be created, true ends the run.
  if (!Object.Create(Command))
    return true;
  // The next process runs on the new feature.
  Active = true;
  Op.RC.Init(Object.Obj);
  // Faces and edges belong to the insert just finished. The plane and both bodies are kept and
  // handed to the new feature below.
  Faces.Empty();
  Op.Insert.AEntity.Clear();
  Op.Insert.AEntity.Kept.Clear();
  Op.Insert.AEdge = P7K::TAOfBoundedEdge();
  Z3D::TReferences R;
  R.Init(Object.Get());
  // Index 3 follows the plane and the two bodies; the empty list is written there.
  R.SetFrom(3, Faces);
  UseChooseManager(zrapi::zrChMLevel1Color1);
  drApi::Selector.Choose(zrapi::IZelmarAPIObjectPtr(FacePlacement));
  // The new feature's bodies are the page's: Init left none.
  SetBody(0, Body1);
  SetBody(1, Body2);
  Op.FacePlacement = Wrap(zrapi::IZelmarAPIObjectPtr(FacePlacement));
  if (FacePlacement) {
    // The plane at 0, the bodies at 1 and 2, as every reader expects.
    R.Set(0, FacePlacement);
    R.Set(1, Op.ABody[0].Obj);
    R.Set(2, Op.ABody[1].Obj);
  }
  // The new feature starts from its defaults: every control shows them.
  RefreshControls();
  Op.Store(Object.Get());
  ExitCode = 0;
  return false;
}

void TpmCommonInsert::ProcessActivate()
{
  if (VisibleBodys.tHide)
    VisibleBodys.tHide->SetTabSetting(0);
}

void RunCommonInsert(TCommonInsert& Operation)
{
  (void)drApi::MA.drGetPart(drApi::pTop_Part, zrapi::zrDocumentPart);
  Z3D::TUserObject u(Operation);
  // A feature the host is editing comes first. A new one is created only when there is none.
  if (!u.GetEditObject())
    u.Create(TpmCommonInsert::Command);
  if (!u.Valid())
    return;
  // Exceptions end here and do not reach the host. The page lives inside the block, so it is
  // already destroyed when the message is shown.
  try {
    TpmCommonInsert Page(u);
    Page.Run(true, false);
  } catch (const std::exception& e) {
    const TString Message = TString("cmCommonInsert: ") + TString(e.what());
    TDebug().Output(Message);
    Messager.LiftBox(Message, TMessager::toAlways);
  }
}
