/*
 * Runs a 2D drawing process: the constructor sets up process, panel and phantom and subscribes,
 * SetPhantom supplies the group to draw in, and Run hands control to the host. The host then
 * reports placements to PlacementChanged, which redraws the group while the cursor moves and calls
 * CreateObject for the final position. SetPhantom has to come first, because without a group
 * placements are not acted on.
 */
#include "Events/ProcessManager2D.h"

#include "Service/ModelerApi/drModelerAPI.h"

TProcessManager2D::TProcessManager2D(const Str& Name, const Str& Hint, eToolBar Stb, Integer HC, const Str& NameTab,
                                     zrapi::zrProcess2DTypeEnum Type)
{
  drApi::TRegistryApi& r = *drApi::MA.R3;
  // Without a 2D document the manager stays unsubscribed and Run returns false.
  if (!r.IDoc2D)
    return;
  Process2D = r.IDoc2D->NewProcess2D(Type);
  Process = zrapi::IProcessPtr(Process2D);
  Phantom2D = Process2D ? Process2D->GetPhantom() : nullptr;
  ExitCode = 0;
  HelpContext = HC;
  if (ProcessParam) {
    ProcessParam->SetCaption(drApi::ToWide(Name));
    ProcessParam->SetToolBarType(Stb);
    ProcessParam->SetPinned(false);
    PropertyTabs = ProcessParam->GetPropertyTabs();
  }
  if (PropertyTabs) {
    if (zrapi::IPropertyTabPtr first = PropertyTabs->GetDefaultTab()) {
      first->SetVisible(true);
      first->SetCaption(drApi::ToWide(Name));
    }
    PropertyTab = PropertyTabs->Add(drApi::ToWide(NameTab));
    if (PropertyTab) {
      PropertyTab->SetVisible(true);
      PropertyControls = PropertyTab->GetPropertyControls();
    }
  }
  if (Process) {
    Process->SetProcessParam(ProcessParam.Get());
    Process->SetPrompt(drApi::ToWide(Hint));
    Process->SetPromptSetting(1);
  }
  CurrentProcessManager = this;
  // During construction this virtual call reaches this class's Advise, not an override in a
  // derived class.
  Advise();
}

TProcessManager2D::~TProcessManager2D()
{
  // Must precede the release of Process2D, through which the event source is found.
  TProcessManager2D::UnAdvise();
  LeaveCurrent();
  PhantomGroup = nullptr;
  Phantom2D = nullptr;
  Process2D = nullptr;
}

void TProcessManager2D::Advise()
{
  TBaseManager::Advise();
  // One subscription only: a second one would report the final placement
  // twice and create the object twice.
  if (IsAdvise2D || !Process2D)
    return;
  if (zrapi::IProcess2DEventsPtr events = Process2D->GetProcess2DEvents()) {
    TReceiverProcess2DEvent::Advise(events, -1);
    IsAdvise2D = true;
  }
}

void TProcessManager2D::UnAdvise()
{
  if (Process2D)
    if (zrapi::IProcess2DEventsPtr events = Process2D->GetProcess2DEvents())
      TReceiverProcess2DEvent::UnAdvie(events);
  IsAdvise2D = false;
  TBaseManager::UnAdvise();
}

void TProcessManager2D::SetPhantom(zrapi::zrPhantomTypeEnum Type)
{
  if (!Phantom2D || PhantomGroup)
    return;
  Phantom2D->SetPhantomType(Type);
  // Opening and closing the group at once yields an empty one, which LastObjRef then returns.
  drApi::MA.drGroup(true);
  drApi::MA.drEndGroup();
  PhantomGroup = zrapi::IDrawingGroupPtr(drApi::MA.LastObjRef());
  Phantom2D->SetGroup(PhantomGroup.Get());
  UpdateProcess();
}

Boolean TProcessManager2D::PlacementChanged(double x, double y, double Angle, bool Dynamic)
{
  const Boolean answer = TReceiverProcess2DEvent::ReturnValue;
  if (!PhantomGroup)
    return answer;
  if (!Dynamic)
    return CreateObject(x, y, Angle);
  // The old picture is erased and the group left open for RedrawPhantom to draw into.
  PhantomGroup->Clear(1);
  PhantomGroup->Open();
  RedrawPhantom(x, y, Angle);
  PhantomGroup->Close();
  UpdateProcess();
  return answer;
}

void TProcessManager2D::UpdateProcess()
{
  if (Phantom2D)
    Phantom2D->Update();
}

Boolean TProcessManager2D::Run(Boolean Modal, Boolean PostMessage)
{
  if (!Process)
    return false;
  ExitCode = 0;
  const Boolean wasActive = Active;
  Active = true;
  try {
    Process->Run(Modal, PostMessage);
  } catch (...) {
    return false;
  }
  Active = wasActive;
  return true;
}
