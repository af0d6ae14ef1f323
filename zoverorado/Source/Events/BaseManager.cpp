/*
 * Carries an interactive command inside the host CAD application, from its property panel and
 * manipulators to the preview it redraws. The base constructor takes hold of the host's documents
 * and frame, and TBaseManager3D adds the panel, the 3D process and the manipulators. Host events
 * reach the handlers, which update bound variables through APropertyVariable and, where the
 * preview is affected, call RedrawPhantom. The modeler and the bound values find the command
 * through the static CurrentProcessManager, so it must not outlive the object it names.
 * Subscriptions are opened and closed under the flag IsAdvise, and Run stays in the host's loop
 * until OnExitRun agrees to leave.
 */
#include "Events/BaseManager.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include "Events/HotPoint.h"
#include "Events/HotPointData.h"
#include "Events/TPopUpEdit.h"

#include "Service/Core/BoundProcess.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "platform/zrapi/Tessellation.h"

// Set by the constructor and again by Run, cleared by LeaveCurrent. It is null while no command
// exists, which the locators below test.
TBaseManager* TBaseManager::CurrentProcessManager = nullptr;

namespace {

/// The running command as the host-API modeler and the message output reach
/// it: prompt, progress and the in-view status bar of CurrentProcessManager.
class TCurrentCommand final : public drApi::TRunningProcess
{
public:
  // These forwards use the pointer without a test: Locate hands out the object only while a
  // command exists, so callers must ask Locate each time and not keep the result.
  void SetPrompt(const Str& Prompt) override { TBaseManager::CurrentProcessManager->SetPrompt(Prompt); }
  void NextProgress(const Str& Message) override { TBaseManager::CurrentProcessManager->NextProgress(Message); }
  void UpdateProgress(const Str& Message) override { TBaseManager::CurrentProcessManager->UpdateProgress(Message); }
  IMessageStatusBar* StatusBar() override { return &TBaseManager::CurrentProcessManager->StatusBar; }

  static drApi::TRunningProcess* Locate()
  {
    static TCurrentCommand command;
    return TBaseManager::CurrentProcessManager ? &command : nullptr;
  }
};

// The registry must already be set in drApi::MA, since the pointer is followed unchecked, even in
// the constructor's initialiser list.
drApi::TRegistryApi& R() { return *drApi::MA.R3; }

/// The running command as the core's bound values reach it: its binding
/// table rewrites the controls of a changed variable.
class TBoundCommand final : public IBoundProcess, public IBoundProcessSource
{
public:
  Boolean ChangeValue(const void* address, Integer sender) override
  {
    // The interface passes the address as const because it only identifies the variable; the table
    // wants a plain pointer, hence the cast.
    return Command().APropertyVariable.ChangeValue(const_cast<void*>(address), sender);
  }
  void ChangeValue(const void* address, Boolean visible, Boolean readOnly, void* newAddress, Integer sender) override
  {
    Command().APropertyVariable.ChangeValue(const_cast<void*>(address), visible, readOnly, newAddress, sender);
  }
  void RedrawPhantom() override { Command().RedrawPhantom(); }
  // The object itself is static and lives on between commands, so the presence of a command is
  // decided at each call.
  IBoundProcess* CurrentProcess() override { return TBaseManager::CurrentProcessManager ? this : nullptr; }

  static void Register()
  {
    static TBoundCommand command;
    SetBoundProcessSource(&command);
  }

private:
  static TBaseManager& Command() { return *TBaseManager::CurrentProcessManager; }
};

}  // namespace

// Construction ---------------------------------------------------------------------------------

TBaseManager::TBaseManager()
  : TReceiverFrameEvent(*this),
    TReceiverProcess3DManipulatorsEvent(*this),
    TReceiverProcess3DEvent(*this),
    TReceiverProcess2DEvent(*this),
    TReceiverPropertyManagerEvent(*this),
    TReceiverApplicationEvent(),
    APropertyVariable(*this, 64, 64),
    DispatcherWnd3D(*new TDispatcherWnd3D(*this)),
    StatusBar(*new TStatusBarOGL(this, 20, 20)),
    MeshDraw(R().ITessellationMng, 2)
{
  ProcessHint.SetSize(127);
  ProgressMessage.SetSize(127);
  ProgressMessageCurrent.SetSize(127);
  ProcessHint.Set("");
  ProgressMessage.Set("");
  ProgressMessageCurrent.Set("");
  // Both registrations hand over static objects, so repeating them for every new command merely
  // sets the same ones again.
  drApi::SetProcessLocator(&TCurrentCommand::Locate);
  TBoundCommand::Register();
  drApi::TRegistryApi& r = R();
  if (zrapi::IApplication* app = r.Zelmar7) {
    ProcessParam = app->NewProcessParam();
    r.IDoc = app->GetActiveDocument();
  } else {
    r.IDoc = nullptr;
  }
  // The registry is shared between commands, so its document pointers are taken anew from the
  // active document. The conversions ask for an interface, and one that the document does not
  // offer comes out null.
  r.ITessellationMng = zrapi::IExternalTessellationManagerPtr(r.IDoc);
  r.IDoc3D = zrapi::IZelmarDocument3DPtr(r.IDoc);
  r.IDoc2D = zrapi::IZelmarDocument2DPtr(r.IDoc);
  if (r.IDoc)
    Frame = r.IDoc->GetDocumentFrame();
  CurrentProcessManager = this;
}

TBaseManager::~TBaseManager()
{
  // In a destructor the call reaches this class's version anyway, and the qualified name says so.
  // After a derived destructor has unsubscribed, IsAdvise is false and nothing happens here.
  TBaseManager::UnAdvise();
  LeaveCurrent();
  // The member is a reference to an object the constructor created with new, so it has to be
  // deleted by hand.
  delete &DispatcherWnd3D;
  PropertyControl = nullptr;
  PropertyControls = nullptr;
  PropertyTab = nullptr;
  PropertyTabs = nullptr;
  Manipulators = nullptr;
  Process = nullptr;
  ProcessParam = nullptr;
  Frame = nullptr;
  LastFilterObj = nullptr;
}

void TBaseManager::LeaveCurrent()
{
  // A later command may already have taken the pointer; clearing it only when it names this object
  // leaves that one reachable.
  if (CurrentProcessManager == this)
    CurrentProcessManager = nullptr;
}

// Subscriptions --------------------------------------------------------------------------------

zrapi::IApplicationEventsPtr TBaseManager::ApplicationEvents() const
{
  return R().Zelmar7 ? R().Zelmar7->GetApplicationEvents() : nullptr;
}

zrapi::IPropertiesManagerEventsPtr TBaseManager::PanelEvents() const
{
  return ProcessParam ? ProcessParam->GetPropertiesManagerEvents() : nullptr;
}

void TBaseManager::Advise()
{
  // RedrawPhantom calls this on every redraw, so the flag keeps the receivers from being
  // subscribed a second time.
  if (IsAdvise)
    return;
  IsAdvise = true;
  if (auto pm = PanelEvents())
    TReceiverPropertyManagerEvent::Advise(pm, -1);
  if (auto app = ApplicationEvents())
    TReceiverApplicationEvent::Advise(app, -1);
}

void TBaseManager::UnAdvise()
{
  if (!IsAdvise)
    return;
  IsAdvise = false;
  if (Frame)
    TReceiverFrameEvent::UnAdvie(Frame->GetDocumentFrameEvents());
  if (Manipulators)
    TReceiverProcess3DManipulatorsEvent::UnAdvie(Manipulators->GetManipulatorsEvents());
  // This has to precede the release of ProcessParam below, because PanelEvents gets the event
  // source from it and would return null afterwards.
  if (auto pm = PanelEvents())
    TReceiverPropertyManagerEvent::UnAdvie(pm);
  if (auto app = ApplicationEvents())
    TReceiverApplicationEvent::UnAdvie(app);
  if (PropertyTab)
    PropertyTab->SetVisible(false);
  drApi::Selector.UnSelectAll();
  ProcessParam = nullptr;
}

// Stop and progress ----------------------------------------------------------------------------

Boolean TBaseManager::OnStop()
{
  MeshDraw.HideAll();
  return true;
}

void TBaseManager::Stop(const Integer iExitCode)
{
  // The sign of the exit code chooses between two endings. A negative code hides the meshes and
  // stops the process but keeps the subscriptions; zero or more clears the meshes, unsubscribes,
  // closes the progress bar and tells the host to stop its process.
  if (iExitCode < 0)
    MeshDraw.HideAll();
  else
    MeshDraw.Clear(0);
  drApi::Selector.UnSelectAll();
  if (Active) {
    // Cleared before the process is stopped, so a Stop that arrives during these calls does not
    // stop the process again.
    Active = false;
    if (Process) {
      Process->Stop();
      Process->End();
    }
  }
  ExitCode = iExitCode;
  if (iExitCode >= 0) {
    UnAdvise();
    StopProgress();
    if (zrapi::IApplication* app = R().Zelmar7)
      app->StopProcess(1);
  }
  if (UpdateGI)
    UpdateGI->drClear();
  RefreshWindow();
}

void TBaseManager::StartProgress(const Str& CommonMessage, const Integer MaxCount)
{
  // Without a host progress bar ProgressActive is not set here, and the other progress methods
  // return at once if it was not set before.
  if (!R().ProgressBar)
    return;
  ProgressActive = true;
  ProgressMessage = CommonMessage;
  ProgressMaxCount = MaxCount;
  ProgressCount = 0;
  R().ProgressBar->Start(0, MaxCount, std::wstring(), true);
}

void TBaseManager::NextProgress(const Str& Message)
{
  if (!ProgressActive || !R().ProgressBar)
    return;
  ProgressMessageCurrent = ProgressMessage + Str(" ") + Message;
  // The count is not held to ProgressMaxCount, so the number of steps must match the one given at
  // the start: with 3 as the maximum, three calls set positions 1, 2 and 3.
  ++ProgressCount;
  R().ProgressBar->SetPosition(ProgressCount);
}

void TBaseManager::UpdateProgress(const Str& Message)
{
  if (!ProgressActive || !R().ProgressBar)
    return;
  // Shares its counter with NextProgress, so calls to both add up, while the stored message stays
  // as it was.
  ++ProgressCount;
  R().ProgressBar->SetPosition(ProgressCount);
}

void TBaseManager::StopProgress()
{
  if (!ProgressActive || !R().ProgressBar)
    return;
  R().ProgressBar->Stop(ProgressCount, std::wstring(), false);
  ProgressActive = false;
}

void TBaseManager::SetPrompt(const Str& Prompt)
{
  if (Process)
    Process->SetPrompt(drApi::ToWide(Prompt));
}

void TBaseManager::RefreshWindow()
{
  if (!Frame)
    return;
  Frame->RefreshWindow();
  Frame->UpdateWindow();
}

// Events ---------------------------------------------------------------------------------------

Boolean TBaseManager::MouseDown(const Keys& K, std::int32_t x, std::int32_t y)
{
  // Until the mouse moves again CanSelect refuses every object.
  Pick.Moved = false;
  return false;
}

Boolean TBaseManager::MouseUp(const Keys& K, std::int32_t x, std::int32_t y)
{
  Pick.Valid = false;
  return false;
}

Boolean TBaseManager::MouseMove(const Keys& K, std::int32_t x, std::int32_t y)
{
  Pick.Moved = true;
  // The filter's object is held by LastFilterObj alone: letting it go gives
  // its reference back.
  LastFilterObj = nullptr;
  return false;
}

bool TBaseManager::KeyDown(std::int32_t& KeyCode, std::int32_t KeyFlags, const Keys& K)
{
  TWindowOGL* focused = TWindowOGL::Focus().Focused;
  // A key code of 0 counts as already used, and without a focused in-view window the key is left
  // to the host.
  if (KeyCode == 0 || !focused)
    return true;
  const bool answer = focused->OnKeyDown(KeyCode, KeyFlags, K);
  // The code is passed by reference, so zeroing it takes the key away from whoever handles it
  // next.
  KeyCode = 0;
  return answer;
}

Boolean TBaseManager::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  return APropertyVariable.ChangeControlValue(Control);
}

void TBaseManager::RedrawPhantom()
{
  // The first redraw also opens the subscriptions; later ones pass straight through the guard.
  Advise();
  try {
    // A hot point whose marker was never drawn has id 0, which would name
    // an empty reserved entry of the table.
    if (AHotPoint)
      for (Integer i = 0; i < AHotPoint->Count; ++i)
        if ((*AHotPoint)[i].Id3 != 0)
          MeshDraw.Remove((*AHotPoint)[i].Id3);
    // The derived command draws its preview in PreparePhantom between these two calls. The old
    // markers are gone by now, and the new ones follow after EndPhantom.
    BeginPhantom();
    PreparePhantom();
    EndPhantom();
    if (AHotPoint)
      for (Integer i = 0; i < AHotPoint->Count; ++i) {
        THotPointData& hp = (*AHotPoint)[i];
        MeshDraw.V.SetOrigin(hp.Origin);
        MeshDraw.V.NonScaleble = true;
        zrapi::IExternalTessellationObjectPtr t{MeshDraw.Add(TMeshID::othotPoint)};
        if (t)
          MeshDraw.Set(MeshDraw.Count() - 1, MeshDraw.V, TMeshID::othotPoint);
        hp.Obj = zrapi::IAPIObjectPtr(t);
        if (hp.Obj)
          hp.Id3 = t->GetId();
      }
    RefreshWindow();
  } catch (...) {
    // The preview is left as far as it got; the command goes on.
  }
}

// Selection routing ----------------------------------------------------------------------------

TMeshDrawObjectParam* TBaseManager::DrawnObject(const Obj& O)
{
  zrapi::IExternalTessellationObjectPtr t{O};
  // An object without the tessellation interface is not a drawn mesh, and a mesh that MeshDraw
  // does not know also gives null. The pointer leads into a table that RedrawPhantom changes, so
  // it should be used at once and not stored.
  if (!t)
    return nullptr;
  const Integer i = MeshDraw.IndexOf(static_cast<std::int32_t>(t->GetId()));
  return i >= 0 ? &MeshDraw[i] : nullptr;
}

Boolean TBaseManager::RouteDrawn(const Obj& O, Boolean IsPick)
{
  TMeshDrawObjectParam* mo = DrawnObject(O);
  if (!mo)
    return false;
  // Hot-point markers go to the HP handlers and other meshes to the MO handlers, each with one
  // version for hovering and one for picking. A marker whose id is no longer in AHotPoint answers
  // false.
  if (mo->Type != TMeshID::othotPoint)
    return IsPick ? MOSelect(*mo) : MOCanSelect(*mo);
  THotPointData* hp = AHotPoint ? AHotPoint->GetId(static_cast<Integer>(mo->Id)) : nullptr;
  return hp && (IsPick ? HPSelect(*hp) : HPCanSelect(*hp));
}

Boolean TBaseManager::CanSelect(const Obj& iEntity)
{
  // One mouse movement allows one positive answer: a yes clears Moved below, and further questions
  // get no until MouseMove sets it again. A refusal leaves the flag, so the next object under the
  // cursor can still be tried.
  if (!Pick.Moved || !iEntity)
    return false;
  Boolean answer = false;
  if (iEntity->GetAPIObjectType() == zrapi::zrObjectExternalTessellation) {
    answer = RouteDrawn(iEntity, false);
  } else if (zrapi::IModelObjectPtr m{iEntity}) {
    answer = ECanSelect(m);
  }
  if (answer)
    Pick.Moved = false;
  return answer;
}

Boolean TBaseManager::Select(const Obj& iEntity)
{
  Boolean result = false;
  // An object supplied by the host is treated only as a model object. Drawn meshes are picked by
  // the other branch, where the host passes nothing and the object last seen by the filter stands
  // in.
  if (iEntity) {
    if (zrapi::IModelObjectPtr m{iEntity})
      result = ESelect(m);
  } else if (LastFilterObj) {
    // The local copy holds its own reference, so the object survives even if a handler lets
    // LastFilterObj go.
    const Obj last = LastFilterObj;
    if (zrapi::IExternalTessellationObjectPtr{last}) {
      result = RouteDrawn(last, true);
    } else if (zrapi::IModelObjectPtr m{last}) {
      result = ESelect(m);
    }
  }
  if (result)
    RedrawPhantom();
  return result;
}

Boolean TBaseManager::HPCanSelect(THotPointData& HP)
{
  // A window already standing at this origin is enough, so hovering over the same point does not
  // rebuild the edit.
  if (DispatcherWnd3D.Exist(HP.Origin))
    return true;
  // The dispatcher is asked whether it still lists the window, because the stored pointer alone
  // does not show that the window exists; only a listed one is deleted.
  if (HotPointEdit && DispatcherWnd3D.Exist(static_cast<const TWindowOGL*>(HotPointEdit)))
    delete HotPointEdit;
  HotPointEdit = new THotPointEdit(this, HP, 20000);
  HotPointEdit->Dt = {50, 20};
  RefreshWindow();
  return true;
}

// Manipulators ---------------------------------------------------------------------------------

zrapi::IPlacement3DManipulatorPtr TBaseManager::AddManipulator(const Boolean Visible, TMtr3D& Value,
                                                               const zrapi::zrManipulatorPrimitiveEnum* P)
{
  if (!Manipulators)
    return nullptr;
  zrapi::IBaseManipulatorPtr m = Manipulators->Add(zrapi::zrPlacement3DManipulator);
  if (!m)
    return nullptr;
  // The id equals the index the new table entry will get: with 5 entries present, the manipulator
  // gets id 5 and Append creates entry 5. Nothing may be appended between this line and that call.
  const Integer id = APropertyVariable.Count;
  m->SetId(id);
  m->SetActiveA(true);
  m->SetVisible(Visible);
  if (zrapi::IPlacement3DPtr p = m->GetPlacement()) {
    std::vector<Real> numbers;
    Value.to(numbers);
    p->SetArray(numbers);
  }
  zrapi::IPlacement3DManipulatorPtr result{m};
  if (!result)
    return nullptr;
  // The list in P ends at the first value outside 1..13, so it needs a terminator: 1, 4, 0 enables
  // primitives 1 and 4. A null P enables none. Slot 0 is unused, which lets the primitive's number
  // serve as the index.
  bool on[14] = {};
  for (const zrapi::zrManipulatorPrimitiveEnum* e = P; e && *e >= 1 && *e <= 13; ++e)
    on[*e] = true;
  for (int k = 1; k <= 13; ++k) {
    result->SetPrimitiveEnabled(k, on[k]);
    result->SetPrimitiveSetting(k, false);
  }
  m->SetActiveB(true);
  // The table works on the caller's matrix itself, which the move and rotate handlers later write
  // through Ptr, so Value must live as long as its entry.
  APropertyVariable.Append().Set(zrapi::IAPIObjectPtr(m), id, Value);
  return result;
}

zrapi::IEditDoubleManipulatorPtr TBaseManager::AddManipulatorEdit(const Boolean Visible, Real& Value,
                                                                  const TMtr3D& M)
{
  if (!Manipulators)
    return nullptr;
  zrapi::IEditDoubleManipulatorPtr result{Manipulators->Add(zrapi::zrEditDoubleManipulator)};
  if (!result)
    return nullptr;
  zrapi::IBaseManipulatorPtr m{result};
  if (!m)
    return result;
  // Uses the same numbering as AddManipulator, so ids from both methods share one sequence and do
  // not collide. Value is again bound as the caller's own variable, while M only supplies the
  // starting placement.
  const Integer id = APropertyVariable.Count;
  m->SetId(id);
  if (zrapi::IPlacement3DPtr p = m->GetPlacement()) {
    std::vector<Real> numbers;
    M.to(numbers);
    p->SetArray(numbers);
    m->SetActiveB(true);
  }
  m->Apply();
  result->SetValue(Value);
  result->SetValueVisible(Visible);
  APropertyVariable.Append().Set(zrapi::IAPIObjectPtr(m), id, Value);
  return result;
}

void TBaseManager::RefreshMatrix(TMtr3D& M, Integer Sender)
{
  // Each of the 16 numbers may be bound to a control of its own, so every address is reported
  // separately. Sender is the index of the entry that caused the change.
  for (int k = 0; k < 16; ++k)
    APropertyVariable.ChangeValue(&M.V[k], true, false, nullptr, Sender);
}

namespace {
/// The placement of a manipulator; none when the control has none.
zrapi::IPlacement3DPtr PlacementOf(const zrapi::IAPIObjectPtr& Control)
{
  zrapi::IBaseManipulatorPtr m{Control};
  return m ? m->GetPlacement() : nullptr;
}
}  // namespace

Boolean TBaseManager::MoveManipulator(std::int32_t Id, double, double, double, double, bool)
{
  Boolean answer = false;
  for (Integer i = 0; i < APropertyVariable.Count; ++i) {
    TPropertylVariable& V = APropertyVariable[i];
    if (V.IdControl != Id)
      continue;
    // A number is not altered by moving its manipulator: the bound value is written back to the
    // control and the answer becomes true. For a matrix the host's new placement is read into the
    // variable instead, and the answer stays false.
    if (V.Type == TVariablePtr::pvReal) {
      zrapi::IEditDoubleManipulatorPtr e{V.Control};
      if (!e)
        continue;
      e->SetValue(*V.PDataReal());
      APropertyVariable.ChangeValue(V.Ptr(), true, false, nullptr, i);
      // While a drag is running only the values follow; the redraw waits for EndDragManipulator.
      if (!DragManipulator)
        RedrawPhantom();
      answer = true;
    } else if (V.Type == TVariablePtr::pvMtr3D) {
      zrapi::IPlacement3DPtr p = PlacementOf(V.Control);
      if (!p)
        continue;
      TMtr3D& M = *static_cast<TMtr3D*>(V.Ptr());
      M.from(p->GetArray());
      RefreshMatrix(M, i);
      if (!DragManipulator)
        RedrawPhantom();
    }
  }
  return answer;
}

Boolean TBaseManager::RotateManipulator(std::int32_t Id, double, double, double, double AxisX, double AxisY,
                                        double AxisZ, double Angle, bool)
{
  for (Integer i = 0; i < APropertyVariable.Count; ++i) {
    TPropertylVariable& V = APropertyVariable[i];
    if (V.Type != TVariablePtr::pvMtr3D || V.IdControl != Id)
      continue;
    zrapi::IPlacement3DPtr p = PlacementOf(V.Control);
    if (!p)
      continue;
    TMtr3D& M = *static_cast<TMtr3D*>(V.Ptr());
    const Real angle = Angle;
    Boolean taken = false;
    // The first axis component that is not zero, in the order X, Y, Z, picks the handler, so a
    // slanted axis such as (1, 0, 1) counts as X.
    if (AxisX != 0)
      taken = RotateManipulatorAxisX(Id, angle);
    else if (AxisY != 0)
      taken = RotateManipulatorAxisY(Id, angle);
    else if (AxisZ != 0)
      taken = RotateManipulatorAxisZ(Id, angle);
    // A handler that answers true has set the matrix itself, so the manipulator is moved to match
    // it. Otherwise the host's rotation stands, and the matrix and its bound controls take it
    // over.
    if (taken) {
      std::vector<Real> numbers;
      M.to(numbers);
      p->SetArray(numbers);
    } else {
      M.from(p->GetArray());
      RefreshMatrix(M, i);
    }
    if (!DragManipulator)
      RedrawPhantom();
  }
  return false;
}

Boolean TBaseManager::EndDragManipulator(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive)
{
  // Cleared before the redraw, so later moves redraw at once again. The call below makes up for
  // the redraws held back during the drag.
  DragManipulator = false;
  RedrawPhantom();
  return false;
}

Boolean TBaseManager::ChangeManipulatorValue(std::int32_t Id, zrapi::zrManipulatorPrimitiveEnum Primitive,
                                             double Value)
{
  Boolean answer = false;
  for (Integer i = 0; i < APropertyVariable.Count; ++i) {
    TPropertylVariable& V = APropertyVariable[i];
    if (V.Type != TVariablePtr::pvReal || V.IdControl != Id)
      continue;
    // A matching id already counts as handled, even if the control turns out not to be a number
    // field.
    answer = true;
    zrapi::IEditDoubleManipulatorPtr e{V.Control};
    if (!e)
      continue;
    *V.PDataReal() = e->GetValue();
    // Other controls bound to the same variable are brought up to date before the preview is
    // rebuilt from it.
    APropertyVariable.ChangeValue(V.Ptr(), true, false, nullptr, i);
    RedrawPhantom();
  }
  return answer;
}

// 3D process -----------------------------------------------------------------------------------

TBaseManager3D::TBaseManager3D(const Str& Name, const Str& Hint, eToolBar Stb, Integer HC, const Str& NameTab,
                               const TIAOf<TButtonData>* pAB)
{
  ExitCode = 0;
  HelpContext = HC;
  ProcessHint = Hint;
  drApi::TRegistryApi& r = R();
  // ProcessParam is null when the host application was not available; the panel is then left out,
  // and PropertyTabs stays empty for the block below.
  if (ProcessParam) {
    ProcessParam->SetCaption(drApi::ToWide(Name));
    ProcessParam->SetPinned(false);
    if (Stb <= zrapi::pnEnterEscSearchPrevNextHelp)
      ProcessParam->SetToolBarType(Stb);
    if (pAB)
      for (const TButtonData& b : *pAB)
        ProcessParam->AddToolBarButton(b.Id, std::abs(b.Icon), drApi::ToWide(b.Tips), drApi::ToWide(r.LibFont));
    PropertyTabs = ProcessParam->GetPropertyTabs();
  }
  if (PropertyTabs) {
    if (zrapi::IPropertyTabPtr first = PropertyTabs->GetDefaultTab())
      first->SetCaption(drApi::ToWide(Name));
    PropertyTab = PropertyTabs->Add(drApi::ToWide(NameTab));
    if (PropertyTab) {
      PropertyTab->SetVisible(true);
      PropertyControls = PropertyTab->GetPropertyControls();
    }
  }
  r.IDoc = r.Zelmar7 ? r.Zelmar7->GetActiveDocument() : nullptr;
  zrapi::IZelmarDocument3DPtr doc3D(r.IDoc);
  // In a document that is not a 3D one no process is created, so Process stays null and Run
  // returns false.
  if (!doc3D)
    return;
  // When a part is edited within an assembly the phantom belongs to that part, otherwise to the
  // document's top part.
  if (doc3D->IsEditInPlace())
    Phantom = zrapi::IPartPtr(doc3D->GetEditInPlaceObject());
  else
    Phantom = r.IDoc3D ? r.IDoc3D->GetTopPart() : nullptr;
  Process3D = doc3D->NewProcess3D(Process3DType);
  // The base class stops, prompts and runs the process through this general interface, while
  // Process3D serves the phantom and the 3D events.
  Process = zrapi::IProcessPtr(Process3D);
  if (Process3D)
    Manipulators = Process3D->GetManipulators();
}

TBaseManager3D::~TBaseManager3D()
{
  // Must happen here, while Process3D and Manipulators are still held: the base destructor runs
  // later and can only call its own version, which knows nothing of the 3D process events.
  TBaseManager3D::UnAdvise();
  PropertyControls = nullptr;
  PropertyTabs = nullptr;
  PropertyTab = nullptr;
  ProcessParam = nullptr;
  MeshDraw.Clear(0);
  drApi::Selector.UnChooseAll();
  LeaveCurrent();
  Phantom = nullptr;
  Process3D = nullptr;
}

void TBaseManager3D::Advise()
{
  // Tested before the base call, which sets the flag; a test after it would skip the three
  // subscriptions below.
  if (IsAdvise)
    return;
  TBaseManager::Advise();
  if (Frame)
    TReceiverFrameEvent::Advise(Frame->GetDocumentFrameEvents(), -1);
  if (Process3D)
    TReceiverProcess3DEvent::Advise(Process3D->GetProcess3DEvents(), -1);
  if (Manipulators)
    TReceiverProcess3DManipulatorsEvent::Advise(Manipulators->GetManipulatorsEvents(), -1);
}

void TBaseManager3D::UnAdvise()
{
  // The base version clears IsAdvise, so the flag must be read before that call.
  if (!IsAdvise)
    return;
  TBaseManager::UnAdvise();
  if (Frame)
    TReceiverFrameEvent::UnAdvie(Frame->GetDocumentFrameEvents());
  if (Process3D)
    TReceiverProcess3DEvent::UnAdvie(Process3D->GetProcess3DEvents());
  if (Manipulators)
    TReceiverProcess3DManipulatorsEvent::UnAdvie(Manipulators->GetManipulatorsEvents());
}

Boolean TBaseManager3D::SetPhantom(const Str& FileName)
{
  drApi::TRegistryApi& r = R();
  if (!r.IDoc3D || !Process3D)
    return false;
  // In place, the part being edited becomes the phantom and FileName is not used; otherwise the
  // phantom is loaded from the file. Success is judged by whether the process then has a phantom
  // object.
  if (r.IDoc3D->IsEditInPlace()) {
    drApi::Assign(Phantom, zrapi::IPartPtr(r.IDoc3D->GetEditInPlaceObject()));
    zrapi::IModelObjectPtr object(Phantom);
    Process3D->SetPhantomObject(object.Get());
  } else {
    Process3D->LoadPhantom(drApi::ToWide(FileName));
  }
  return static_cast<bool>(Process3D->GetPhantomObject());
}

Boolean TBaseManager3D::Run(Boolean Modal, Boolean iPostMessage)
{
  if (!Process || !Active)
    return false;
  Process->SetPrompt(drApi::ToWide(ProcessHint));
  ExitCode = 0;
  Process->SetProcessParam(ProcessParam.Get());
  UpdateRun();
  // Another command may have been constructed since this one, so the pointer is taken back before
  // the host loop starts.
  CurrentProcessManager = this;
  Boolean result = false;
  for (;;) {
    try {
      result = Process->Run(Modal, iPostMessage);
    } catch (...) {
      // An exception from the host loop is handled as a panel button click with id 2, and the
      // result becomes false. The reference selects the panel receiver's ButtonClick among the
      // several event bases.
      TReceiverPropertyManagerEvent& panel = *this;
      panel.ButtonClick(2);
      result = false;
    }
    // OnExitRun has the last word, also after an exception: while it answers false the process is
    // run again with the same arguments.
    if (OnExitRun())
      return result;
  }
}
