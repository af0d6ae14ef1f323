// TMessager: message output to the running command's status bar or to a host
// message box. The outlets live in higher layers and register themselves here.
#pragma once

#include "Service/Core/DString.h"

/// The status bar of the property-manager process that is running now.
class IMessageStatusBar
{
public:
  virtual ~IMessageStatusBar() = default;
  /// Adds a line that goes away after Delay milliseconds.
  virtual void LiftBox(const TString& Text, Integer Delay) = 0;
  /// Sets the bar's status line for Delay milliseconds.
  virtual void StatusBox(const TString& Text, Integer Delay) = 0;
};

/// The host's message boxes (shown through the host-API modeler).
class IMessageHost
{
public:
  virtual ~IMessageHost() = default;
  /// Shows the text in a message box; returns when the user closed it.
  virtual void LiftBox(const TString& Text) = 0;
  /// Asks a yes-or-no question; true for yes.
  virtual Boolean QuestionBox(const TString& Text, const TString& Title) = 0;
};

/// Tells which outlets exist at this moment. The property-manager layer and
/// the host-API modeler register theirs at start-up; tests register doubles.
class IMessageOutlets
{
public:
  virtual ~IMessageOutlets() = default;
  /// The running process's status bar, or null when no command runs.
  virtual IMessageStatusBar* CurrentStatusBar() = 0;
  /// The host-API modeler's boxes, or null when there is no modeler.
  virtual IMessageHost* Host() = 0;
};

/// The one way the system shows a message. Texts are shown unchanged
/// (callers translate with DC first).
class TMessager
{
public:
  enum TOut : Integer { toProcess = 1, toApi = 2, toAlways = 4 };
  static constexpr Integer LiftDelay = 12000;   ///< ms a lift line stays
  static constexpr Integer DebugDelay = 8000;   ///< ms a debug line or warning stays

  static TMessager& Instance();
  TMessager(const TMessager&) = delete;
  TMessager& operator=(const TMessager&) = delete;

  /// Registers the outlets (null: none). Returns the previous ones.
  static IMessageOutlets* SetOutlets(IMessageOutlets* outlets);

  void LiftBox(const TString& M, TOut Out = toAlways) const;
  void DLiftBox(const TString& M, TOut Out = toAlways) const { LiftBox(M, Out); }
  void DebugBox(const TString& M) const;
  void WarningBox(const TString& M) const;
  void StatusBox(const TString& Text, Integer Delay);
  void BreakLiftBox(const TString& M) const;
  /// False without asking when Question is false; true when there is no host.
  Boolean QuestionBox(const TString& Text, Boolean Question = true) const;

private:
  TMessager() = default;
};

#define Messager (TMessager::Instance())
