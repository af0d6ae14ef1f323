// Message routing between the running process's status bar and the host's
// boxes, with the queue that carries messages of worker threads to the host's
// thread.
#include "Service/Core/Messager.h"
#include "Service/Core/JobCapture.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

namespace {

std::atomic<IMessageOutlets*> Outlets{nullptr};
/// The host's thread; none until outlets are registered (then every thread counts as the host's).
std::atomic<std::thread::id> HostThread{};

/// A message raised away from the host's thread, waiting to be shown.
struct TPending {
  enum TKind { Lift, Debug, Warning, Status, Break } Kind;
  TString Text;
  Integer Arg;  // the output mode of a lift box, the delay of a status line
};

std::mutex QueueMutex;

/// The messages of the build job running on this thread (none outside one).
thread_local std::vector<TMessager::TQueued>* JobMessages = nullptr;

/// Made on first use, so that messages sent during the library's static initialisation find it.
std::deque<TPending>& Queue()
{
  static std::deque<TPending> queue;
  return queue;
}

bool OnHostThread()
{
  const std::thread::id host = HostThread.load();
  return host == std::thread::id() || host == std::this_thread::get_id();
}

void Enqueue(TPending::TKind kind, const TString& text, Integer arg)
{
  std::lock_guard<std::mutex> lock(QueueMutex);
  Queue().push_back({kind, text, arg});
}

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

/// Shows one message on the host's thread; the outlet is chosen now.
void Show(TPending::TKind kind, const TString& M, Integer arg)
{
  IMessageStatusBar* bar = kind == TPending::Break ? nullptr : StatusBar();
  switch (kind) {
    case TPending::Lift:
      if (arg == TMessager::toApi)
        HostBox(M);
      else if (bar)
        bar->LiftBox(M, TMessager::LiftDelay);
      else if (arg != TMessager::toProcess)
        HostBox(M);
      break;
    case TPending::Debug:
      if (bar)
        bar->LiftBox(M, TMessager::DebugDelay);
      else
        HostBox(M);
      break;
    case TPending::Warning:
      if (bar)
        bar->StatusBox(M, TMessager::DebugDelay);
      else
        HostBox(M);
      break;
    case TPending::Status:
      if (bar)
        bar->StatusBox(M, arg);
      break;
    case TPending::Break:
      HostBox(M);
      break;
  }
}

/// Shows the message now on the host's thread (after what is queued), or queues it.
void Send(TPending::TKind kind, const TString& M, Integer arg)
{
  if (JobMessages) {
    JobMessages->push_back({static_cast<Integer>(kind), M, arg});
    return;
  }
  if (!OnHostThread()) {
    Enqueue(kind, M, arg);
    return;
  }
  Messager.DeliverQueued();
  Show(kind, M, arg);
}

}  // namespace

void TMessageBoxHost::LiftBox(const TString& Text) { Box.MessageBox(Text.toU32(), LibraryName.toU32(), mbInformation, 0); }

Boolean TMessageBoxHost::QuestionBox(const TString& Text, const TString&)
{
  return Box.MessageBox(Text.toU32(), LibraryName.toU32(), mbQuestion | mbYesNo, QuestionOptions) == idYes;
}

TMessager& TMessager::Instance()
{
  static TMessager instance;
  return instance;
}

IMessageOutlets* TMessager::SetOutlets(IMessageOutlets* outlets)
{
  HostThread.store(std::this_thread::get_id());
  return Outlets.exchange(outlets);
}

void TMessager::DeliverQueued() const
{
  if (!OnHostThread())
    return;
  // One at a time: a message shown may itself raise messages, and a host box
  // keeps this thread until the user closes it.
  for (;;) {
    TPending next{TPending::Lift, TString(), 0};
    {
      std::lock_guard<std::mutex> lock(QueueMutex);
      if (Queue().empty())
        return;
      next = std::move(Queue().front());
      Queue().pop_front();
    }
    Show(next.Kind, next.Text, next.Arg);
  }
}

Integer TMessager::CountQueued() const
{
  std::lock_guard<std::mutex> lock(QueueMutex);
  return static_cast<Integer>(Queue().size());
}

void JobCapture::SetMessages(std::vector<TMessager::TQueued>* Sink) { JobMessages = Sink; }

void TMessager::Requeue(const std::vector<TQueued>& Messages) const
{
  for (const TQueued& m : Messages)
    if (m.Kind >= TPending::Lift && m.Kind <= TPending::Break)
      Enqueue(static_cast<TPending::TKind>(m.Kind), m.Text, m.Arg);
}

void TMessager::LiftBox(const TString& M, TOut Out) const { Send(TPending::Lift, M, Out); }

void TMessager::DebugBox(const TString& M) const { Send(TPending::Debug, M, 0); }

void TMessager::WarningBox(const TString& M) const { Send(TPending::Warning, M, 0); }

void TMessager::StatusBox(const TString& Text, Integer Delay) { Send(TPending::Status, Text, Delay); }

void TMessager::BreakLiftBox(const TString& M) const { Send(TPending::Break, M, 0); }

Boolean TMessager::QuestionBox(const TString& Text, Boolean Question) const
{
  if (!Question || !OnHostThread())
    return false;
  DeliverQueued();
  IMessageHost* h = Host();
  return h ? h->QuestionBox(Text, EmptyStr) : false;
}
