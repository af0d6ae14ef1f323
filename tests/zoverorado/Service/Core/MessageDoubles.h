// Recording doubles of the outlets that the property-manager layer and the
// host-API modeler register with the core at start-up.
#pragma once

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Service/Core/Messager.h"

/// A clock the test moves by hand, in milliseconds.
struct TFakeClock {
  Integer Now = 0;
};

/// The running process's status bar: it keeps its lines, each with the timer
/// that removes it (a delay of at least 26 ms registers one), and fires the
/// timers when the fake clock passes their time.
class TRecordingStatusBar : public IMessageStatusBar
{
public:
  explicit TRecordingStatusBar(TFakeClock& clock) : Clock(clock) {}

  void LiftBox(const TString& t, Integer Delay) override
  {
    Lines.push_back({0, t.toUtf8(), 0});
    StartTimer(Lines.back(), Delay);
    Calls.push_back("Lift " + t.toUtf8() + " " + std::to_string(Delay));
  }
  void StatusBox(const TString& t, Integer Delay) override
  {
    if (Lines.empty())
      Lines.push_back({});
    Lines.front().Text = t.toUtf8();
    StartTimer(Lines.front(), Delay);
    Calls.push_back("Status " + t.toUtf8() + " " + std::to_string(Delay));
  }
  /// Moves the clock on and removes the lines whose timers ran out.
  void Advance(Integer ms)
  {
    Clock.Now += ms;
    std::erase_if(Lines, [&](const TLine& l) { return l.Id != 0 && l.Due <= Clock.Now; });
  }
  std::vector<std::string> Texts() const
  {
    std::vector<std::string> r;
    for (const TLine& l : Lines)
      r.push_back(l.Text);
    return r;
  }

  std::vector<std::string> Calls;
  std::vector<std::thread::id> Threads;

private:
  struct TLine {
    Integer Id = 0;
    std::string Text;
    Integer Due = 0;
  };
  void StartTimer(TLine& l, Integer Delay)
  {
    Threads.push_back(std::this_thread::get_id());
    l.Id = Delay >= 26 ? ++LastTimer : 0;
    l.Due = Clock.Now + Delay;
  }
  TFakeClock& Clock;
  std::vector<TLine> Lines;
  Integer LastTimer = 0;
};

/// The host's message boxes and the outlets' registry in one: records every
/// box, answers questions with Answer, and reports a process only while one runs.
class TRecordingOutlets : public IMessageOutlets, public IMessageHost
{
public:
  explicit TRecordingOutlets(IMessageStatusBar& bar) : Bar(bar) {}
  void LiftBox(const TString& t) override
  {
    Boxes.push_back(t.toUtf8());
    Threads.push_back(std::this_thread::get_id());
  }
  Boolean QuestionBox(const TString& t, const TString&) override
  {
    Boxes.push_back("? " + t.toUtf8());
    return Answer;
  }
  IMessageStatusBar* CurrentStatusBar() override { return ProcessRunning ? &Bar : nullptr; }
  IMessageHost* Host() override { return HostPresent ? this : nullptr; }

  bool ProcessRunning = false;
  bool HostPresent = true;
  bool Answer = true;
  std::vector<std::string> Boxes;
  std::vector<std::thread::id> Threads;

private:
  IMessageStatusBar& Bar;
};

/// Registers outlets for one test and puts the previous ones back.
class TOutletsScope
{
public:
  explicit TOutletsScope(IMessageOutlets* outlets) : Before(TMessager::SetOutlets(outlets)) {}
  ~TOutletsScope()
  {
    Messager.DeliverQueued();
    TMessager::SetOutlets(Before);
  }

private:
  IMessageOutlets* Before;
};

/// Recording outlets registered for as long as it exists, with no process
/// running: the boxes shown land in Out.Boxes.
struct TRecordedMessages {
  TFakeClock Clock;
  TRecordingStatusBar Bar{Clock};
  TRecordingOutlets Out{Bar};
  TOutletsScope Scope{&Out};
};
