// Debug trace and timing.
#include "Service/Core/TDebug.h"

#include <cassert>
#include <chrono>
#include <mutex>
#include <cstdio>
#include <string>

namespace {

TDebugData& SharedData()
{
  // Made at first use, so a TDebug built during static initialisation elsewhere still gets a valid
  // record.
  static TDebugData data;
  return data;
}

// Guards both the Capture pointer and the appends to its Lines, since Output may run on several
// threads.
std::mutex CaptureLock;
TDebugCapture* Capture = nullptr;

}  // namespace

TDebugCapture::TDebugCapture()
{
  std::lock_guard<std::mutex> lock(CaptureLock);
  assert(!Capture && "TDebugCapture: one capture at a time");
  Capture = this;
}

TDebugCapture::~TDebugCapture()
{
  // Waits for an Output in progress; Lines is destroyed only after this body, when no thread can
  // reach it through Capture.
  std::lock_guard<std::mutex> lock(CaptureLock);
  Capture = nullptr;
}

TDebug::TDebug() : Data(&SharedData()) {}

TDebug& TDebug::Instance()
{
  static TDebug Debuger;
  return Debuger;
}

void TDebug::Output(const TString& Text) const
{
  std::lock_guard<std::mutex> lock(CaptureLock);
  if (Capture)
    Capture->Lines.push_back(Text.toUtf8());
}

TDebug::TTime TDebug::GetTime()
{
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

void TDebug::GetTime(TArrayOf<TTime>& Times, Boolean Out, const TString* Text, Real Factor) const
{
  Times.Add(GetTime());
  if (Out)
    OutTime(Times, Text, Factor);
}

TString TDebug::OutTime(const TArrayOf<TTime>& Times, const TString* Text, Real Factor) const
{
  TString line;
  if (Times.Count < 2)
    return line;
  // Stamps 0, 1500000 and 2000000 with Factor 1 print 1.50 and 0.50, then 2.00 after the equals
  // sign.
  for (Integer i = 1; i < Times.Count; ++i) {
    line.Add(TString(GetDTime(Times[i - 1], Times[i]) * Factor, 2, true, 7));
    line.Add(' ');
  }
  line.Add("  = ");
  // Taken from the first and last stamps, not summed from the printed intervals, so their rounding
  // does not add up here.
  line.Add(TString(GetDTime(Times[0], Times[Times.Count - 1]) * Factor, 2, true, 7));
  if (Text) {
    line.Add(' ');
    line.Add(*Text);
  }
  Output(line);
  return line;
}

TString TDebug::CheckText(const char* File, Integer Line, const char* Function, const char* Expression)
{
  std::string s = "QuvoD::CHeck:: In ";
  // Appending a null char pointer to a std::string is undefined, so each null argument becomes
  // empty text.
  s += File ? File : "";
  s += ", line " + std::to_string(Line) + ": ! In function `";
  s += Function ? Function : "";
  s += "' in : ( ";
  s += Expression ? Expression : "";
  s += " )\n";
  TString t;
  t.Set(s.c_str());
  return t;
}

Boolean TDebug::CheckOutput(const char* File, Integer Line, const char* Function, const char* Expression)
{
  CheckText(File, Line, Function, Expression);
  return false;
}
