// Message routing between the running process's status bar and the host's boxes.
#include "Service/Core/Messager.h"

#include <atomic>

namespace {

std::atomic<IMessageOutlets*> Outlets{nullptr};

IMessageStatusBar* StatusBar()
{
  IMessageOutlets* o = Outlets.load();
  return o ? o->CurrentStatusBar() : nullptr;
}

IMessageHost* Host()
{
  IMessageOutlets* o = Outlets.load();
  return o ? o->Host() : nullptr;
}

void HostBox(const TString& M)
{
  if (IMessageHost* h = Host())
    h->LiftBox(M);
}

}  // namespace

TMessager& TMessager::Instance()
{
  static TMessager instance;
  return instance;
}

IMessageOutlets* TMessager::SetOutlets(IMessageOutlets* outlets) { return Outlets.exchange(outlets); }

void TMessager::LiftBox(const TString& M, TOut Out) const
{
  if (Out == toApi) {
    HostBox(M);
    return;
  }
  if (IMessageStatusBar* bar = StatusBar())
    bar->LiftBox(M, LiftDelay);
  else if (Out != toProcess)
    HostBox(M);
}

void TMessager::DebugBox(const TString& M) const
{
  if (IMessageStatusBar* bar = StatusBar())
    bar->LiftBox(M, DebugDelay);
  else
    HostBox(M);
}

void TMessager::WarningBox(const TString& M) const
{
  if (IMessageStatusBar* bar = StatusBar())
    bar->StatusBox(M, DebugDelay);
  else
    HostBox(M);
}

void TMessager::StatusBox(const TString& Text, Integer Delay)
{
  if (IMessageStatusBar* bar = StatusBar())
    bar->StatusBox(Text, Delay);
}

void TMessager::BreakLiftBox(const TString& M) const { HostBox(M); }

Boolean TMessager::QuestionBox(const TString& Text, Boolean Question) const
{
  if (!Question)
    return false;
  IMessageHost* h = Host();
  if (!h)
    return true;
  return h->QuestionBox(Text, EmptyStr);
}
