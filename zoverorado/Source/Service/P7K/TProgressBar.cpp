// The progress bar over the host's progress indicator.
#include "Service/P7K/TProgressBar.h"

#include <string>

namespace P7K {

namespace {

// The static is built on the first call, so code that runs while other files' globals initialise
// still finds a constructed pointer.
zrapi::IApplicationPtr& BoundApplication()
{
  static zrapi::IApplicationPtr application;
  return application;
}

std::wstring Wide(const TString& text)
{
  const std::u32string s = text.toU32();
  return std::wstring(s.begin(), s.end());
}

}  // namespace

// Constant initialisation skips TakeIndicator in the constructor, so this bar starts without an
// indicator and asks for one at SetActive (true), once an application is bound.
constinit TProgressBar ProgressBar;

zrapi::IApplicationPtr HostApplication() { return BoundApplication(); }

void SetHostApplication(const zrapi::IApplicationPtr& application) { BoundApplication() = application; }

void TProgressBar::TakeIndicator()
{
  if (zrapi::IApplicationPtr application = HostApplication())
    ProgressIndicator = application->GetProgressBar();
}

void TProgressBar::SetActive(Boolean active)
{
  Active = active;
  if (Active && !ProgressIndicator)
    TakeIndicator();
}

void TProgressBar::Set(Integer, const TString& text, Boolean)
{
  std::lock_guard<std::mutex> lock(TextLock);
  if (!Text)
    Text = std::make_unique<std::u32string>();
  *Text = text.toU32();
}

TString TProgressBar::LastText() const
{
  std::lock_guard<std::mutex> lock(TextLock);
  return Text ? TString(*Text) : TString();
}

void TProgressBar::Start(Integer minimum, Integer maximum, const TString& text, Boolean reset)
{
  if (!ProgressIndicator || !Active)
    return;
  ProgressIndicator->Start(minimum, maximum, Wide(text), reset);
  Count = 0;
}

void TProgressBar::Stop(Integer value, const TString& text, Boolean reset)
{
  if (!ProgressIndicator || !Active)
    return;
  ProgressIndicator->Stop(value, Wide(text), reset);
  // Only Active drops; the indicator is kept. A second Stop therefore returns at the guard above,
  // and the next SetActive (true) need not ask the host again.
  Active = false;
}

}  // namespace P7K
