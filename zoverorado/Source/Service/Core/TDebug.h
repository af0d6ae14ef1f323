// TDebug: the debug trace of every layer and the timing of long operations.
// In the delivered configuration the trace writes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"

/// The trace settings shared by every TDebug object; all zero, and nothing
/// raises them.
struct TDebugData {
  Integer MemoryLevel = 0;
  Integer Level = 0;
  Integer Size = 0;
};

/// The debug trace. Every TDebug object shares one TDebugData record, so a
/// temporary made at a call site behaves as TDebug::Instance(). Safe on
/// worker threads: it writes nothing and its data does not change.
class TDebug
{
public:
  /// System-clock time in microseconds since the clock's epoch.
  using TTime = std::int64_t;

  TDebug();
  virtual ~TDebug() = default;
  /// The process-wide trace object, made at first use.
  static TDebug& Instance();

  /// Writes one trace line: nothing in the delivered configuration (a
  /// TDebugCapture made by a test receives it).
  void Output(const TString& Text) const;
  /// Level > 0.
  Boolean Active() const { return Data->Level > 0; }
  /// Output when Active.
  void AOutput(const TString& Text) const
  {
    if (Active())
      Output(Text);
  }

  /// The present system-clock time.
  static TTime GetTime();
  /// (t2 - t1) in seconds.
  static Real GetDTime(TTime t1, TTime t2) { return static_cast<Real>(t2 - t1) / 1e6; }
  /// Appends the present time to Times; with Out, OutTime follows.
  void GetTime(TArrayOf<TTime>& Times, Boolean Out, const TString* Text = nullptr, Real Factor = 1) const;
  /// With two stamps or more, the line of the intervals between stamps and
  /// the whole span, in seconds times Factor, each "%7.2f" and a blank, then
  /// "  = " and the span, then a blank and Text when given. The line goes to
  /// Output and is returned; with fewer stamps it is empty.
  TString OutTime(const TArrayOf<TTime>& Times, const TString* Text = nullptr, Real Factor = 1) const;

  /// Builds the check message "QuvoD::CHeck:: In <file>, line <n>: ! In
  /// function `<function>' in : ( <expression> )" and returns false.
  static Boolean CheckOutput(const char* File, Integer Line, const char* Function, const char* Expression);
  /// The text CheckOutput builds.
  static TString CheckText(const char* File, Integer Line, const char* Function, const char* Expression);

  TDebugData* Data;
};

/// A list of time stamps of one timed operation.
class TATime : public TArrayOf<TDebug::TTime>
{
public:
  explicit TATime(Integer Size) : TArrayOf<TDebug::TTime>(Size, Size) {}
  ~TATime() override = default;
};

/// Catches the trace for tests: while one exists, every line given to
/// TDebug::Output is appended to Lines (UTF-8). One capture at a time.
class TDebugCapture
{
public:
  TDebugCapture();
  ~TDebugCapture();
  TDebugCapture(const TDebugCapture&) = delete;
  TDebugCapture& operator=(const TDebugCapture&) = delete;

  std::vector<std::string> Lines;
};
