// TMessager: message output to the running command's status bar or to a host
// message box. The outlets live in higher layers and register themselves here.
#pragma once

#include <string>
#include <vector>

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

/// The host application's own message box, as the host-API layer offers it.
class IHostMessageBox
{
public:
  virtual ~IHostMessageBox() = default;
  /// Shows Text titled Title with the host's style flags and options and
  /// returns when the user closed it, with the host's answer code.
  virtual Integer MessageBox(const std::u32string& Text, const std::u32string& Title, Integer Flags,
                             Integer Options) = 0;
};

/// The message boxes of the host-API modeler over the host's message box:
/// information boxes with flag 64 and no options, questions with flags 32 | 4
/// (question, yes/no) and option 1; every box is titled with the library's
/// name. A question is true when the host answers 6 (yes).
class TMessageBoxHost : public IMessageHost
{
public:
  static constexpr Integer mbInformation = 64;
  static constexpr Integer mbQuestion = 32;
  static constexpr Integer mbYesNo = 4;
  static constexpr Integer QuestionOptions = 1;
  static constexpr Integer idYes = 6;

  TMessageBoxHost(IHostMessageBox& Box, const TString& LibraryName) : Box(Box), LibraryName(LibraryName) {}
  void LiftBox(const TString& Text) override;
  /// Title is not used: the box carries the library's name.
  Boolean QuestionBox(const TString& Text, const TString& Title) override;

private:
  IHostMessageBox& Box;
  TString LibraryName;
};

/// The one way the system shows a message. Texts are shown unchanged
/// (callers translate with DC first).
///
/// Messages are shown on the host's thread: the thread that registered the
/// outlets. A message raised on any other thread (a worker of the parallel
/// build) is queued and shown, in the order raised, by the next message sent
/// on the host's thread or by DeliverQueued, which the code that waits for
/// worker threads calls after joining them.
class TMessager
{
public:
  enum TOut : Integer { toProcess = 1, toApi = 2, toAlways = 4 };
  static constexpr Integer LiftDelay = 12000;   ///< ms a lift line stays
  static constexpr Integer DebugDelay = 8000;   ///< ms a debug line or warning stays

  static TMessager& Instance();
  TMessager(const TMessager&) = delete;
  TMessager& operator=(const TMessager&) = delete;

  /// Registers the outlets (null: none) and makes the calling thread the
  /// host's thread. Returns the previous outlets.
  static IMessageOutlets* SetOutlets(IMessageOutlets* outlets);
  /// Shows the messages queued by other threads, in the order they were
  /// raised. Does nothing unless called on the host's thread.
  void DeliverQueued() const;
  /// The number of messages waiting for the host's thread.
  Integer CountQueued() const;

  /// A message waiting for the host's thread: its kind (the order of the
  /// sending functions: lift, debug, warning, status, break), text and the
  /// lift box's output mode or the status line's delay.
  struct TQueued {
    Integer Kind = 0;
    TString Text;
    Integer Arg = 0;
  };
  /// Appends messages to the queue as if raised away from the host's
  /// thread (shown by the next delivery); a kind outside the five is
  /// dropped.
  void Requeue(const std::vector<TQueued>& Messages) const;

  void LiftBox(const TString& M, TOut Out = toAlways) const;
  void DLiftBox(const TString& M, TOut Out = toAlways) const { LiftBox(M, Out); }
  void DebugBox(const TString& M) const;
  void WarningBox(const TString& M) const;
  void StatusBox(const TString& Text, Integer Delay);
  void BreakLiftBox(const TString& M) const;
  /// Asks the host a yes-or-no question; true for yes. False without asking
  /// when Question is false, when there is no host, or when called on a
  /// thread other than the host's (a worker cannot wait for the user).
  Boolean QuestionBox(const TString& Text, Boolean Question = true) const;

private:
  TMessager() = default;
};

#define Messager (TMessager::Instance())
