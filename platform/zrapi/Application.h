// The application and its services: version, documents, settings and
// directories, the error object, libraries, resources, help, progress,
// translation, message boxes, and the actions a library hands the host.
#pragma once

#include <functional>
#include <string>

#include "platform/zrapi/Base.h"
#include "platform/zrapi/Sheets.h"
#include "platform/zrapi/Enums.h"

namespace zrapi {

/// The host application: the root of every other host object.
class IApplication : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IApplication;
  static constexpr const char* Name = "IApplication";

  /// The document the user works in; none when no document is open.
  virtual IZelmarDocumentPtr GetActiveDocument() = 0;
  /// The collection of open documents.
  virtual IDocumentsPtr GetDocuments() = 0;
  /// The application's progress bar.
  virtual IProgressBarPtr GetProgressBar() = 0;
  /// The host's version: major, minor, release and build numbers.
  virtual void GetSystemVersion(int& major, int& minor, int& release, int& build) = 0;
  virtual ISystemSettingsPtr GetSystemSettings() = 0;
  /// The error object: the last error of a host call.
  virtual IZelmarErrorPtr GetZelmarError() = 0;
  virtual ILibraryManagerPtr GetLibraryManager() = 0;
  virtual IApplicationServicesPtr GetApplicationServices() = 0;
  /// The translation service of the user's language.
  virtual IZelmarDictionaryPtr GetDictionary() = 0;

  /// Shows a message box and waits for the user. `style` is an icon code
  /// plus a button-set code (`zrMessageBoxCode`); `option` 1 makes the box
  /// modal to the whole application. Answers the code of the button pressed
  /// (`zrAnswerOk`, `zrAnswerYes` ...); while messages are hidden the box is
  /// not shown and answers as the hiding mode says.
  virtual int ShowMessageBox(const std::wstring& text, const std::wstring& caption, int style,
                             int option) = 0;
  /// The interface lock: how many modal processes hold the user interface.
  /// Message boxes are shown with the lock released.
  virtual int GetInterfaceLock() = 0;
  virtual void SetInterfaceLock(int lock) = 0;
  /// Whether message boxes are shown.
  virtual zrHideMessageEnum GetHideMessage() = 0;
  virtual void SetHideMessage(zrHideMessageEnum mode) = 0;

  /// New, empty process parameters (a panel) for a process.
  virtual IProcessParamPtr NewProcessParam() = 0;
  /// The application's event source.
  virtual IApplicationEventsPtr GetApplicationEvents() = 0;
  /// The final stop of a library process (`flag` 1): the application
  /// leaves the process mode; answers the active document.
  virtual IZelmarDocumentPtr StopProcess(int flag) = 0;
  /// Runs the host's own command `commandId` as if the user chose it.
  /// False when the host has no such command.
  virtual bool ExecuteCommand(int commandId) = 0;
  /// The manager of the application's attribute types (`library`: the
  /// library they are kept in; empty for the application's own).
  virtual IAttrTypeMngPtr GetAttrTypeMng(const std::wstring& library) = 0;
  /// The property manager (`kind` 1: the properties of the active
  /// document); none for another kind.
  virtual IPropertyMngPtr GetPropertyMng(int kind) = 0;
};

/// Services of the application that concern the running program.
class IApplicationServices : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IApplicationServices;
  static constexpr const char* Name = "IApplicationServices";
  /// Full path of the loaded module (program or shared library) that holds
  /// `address`; empty when no module does.
  virtual std::wstring GetModulePath(const void* address) = 0;
};

/// The host's settings.
class ISystemSettings : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::ISystemSettings;
  static constexpr const char* Name = "ISystemSettings";
  /// A directory of the host (`zrSystemPathEnum`), without a trailing
  /// separator; empty for an unknown kind.
  virtual std::wstring GetDirectory(int kind) = 0;
  /// New local coordinate systems become the current one (default false).
  virtual bool GetActivateNewLocalCS() = 0;
  virtual void SetActivateNewLocalCS(bool on) = 0;
};

/// The last error of a host call.
class IZelmarError : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarError;
  static constexpr const char* Name = "IZelmarError";
  /// 0 when the last failing call was reset; otherwise the error's code.
  virtual int GetErrorCode() = 0;
  /// The error's text: what failed, where, and why.
  virtual std::wstring GetErrorText() = 0;
  /// Forgets the error.
  virtual void ResetError() = 0;
};

/// Libraries loaded into the host.
class ILibraryManager : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::ILibraryManager;
  static constexpr const char* Name = "ILibraryManager";
  virtual IProceduresLibrariesPtr GetProceduresLibraries() = 0;
};

/// The procedure libraries (application libraries) the host has loaded.
class IProceduresLibraries : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProceduresLibraries;
  static constexpr const char* Name = "IProceduresLibraries";
  virtual int GetCount() = 0;
  /// The library at `index` (from 0); none out of range.
  virtual IProceduresLibraryPtr GetItem(int index) = 0;
  /// The library loaded from the file `path`; none when there is none.
  virtual IProceduresLibraryPtr GetItemByFile(const std::wstring& path) = 0;
};

/// One loaded application library, as the host knows it.
class IProceduresLibrary : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProceduresLibrary;
  static constexpr const char* Name = "IProceduresLibrary";
  /// Full path of the library file.
  virtual std::wstring GetFileName() = 0;
  /// Name of the icon font of the library's commands; may be empty.
  virtual std::wstring GetFontName() = 0;
  /// The library's title as the host shows it.
  virtual std::wstring GetTitle() = 0;
  /// The library's resources.
  virtual IResourcesModulePtr GetResourcesModule() = 0;
  /// Shows the help topic `topic` of the library's help of kind `helpType`.
  virtual void ShowHelp(int topic, int helpType) = 0;
  /// Runs a nested loop of the host on behalf of a modal library process:
  /// the host goes on handling the user until `ExitLoop` ends it. Answers
  /// the code given to `ExitLoop`.
  virtual int ExecuteLoop() = 0;
  /// Ends the innermost running `ExecuteLoop` with `code`.
  virtual void ExitLoop(int code) = 0;
};

/// The resources (texts) of a library.
class IResourcesModule : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IResourcesModule;
  static constexpr const char* Name = "IResourcesModule";
  /// The text `id` of the resources of `module` (this module's own when
  /// none); empty when there is no such text.
  virtual std::wstring LoadString(unsigned id, IResourcesModule* module = nullptr) = 0;
};

/// The application's progress bar.
class IProgressBar : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IProgressBar;
  static constexpr const char* Name = "IProgressBar";
  /// Shows the bar over the range [min, max] with a text; `reset` puts the
  /// position back to `min`.
  virtual void Start(int min, int max, const std::wstring& text, bool reset) = 0;
  virtual void SetPosition(int position) = 0;
  virtual void SetProgress(int position, const std::wstring& text, bool reset) = 0;
  /// Ends the bar at `position` with a last text.
  virtual void Stop(int position, const std::wstring& text, bool reset) = 0;
};

/// The host's translation of user texts into the user's language.
class IZelmarDictionary : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarDictionary;
  static constexpr const char* Name = "IZelmarDictionary";
  /// The text in the user's language; the text itself when it has no
  /// translation.
  virtual std::wstring Translate(const std::wstring& text) = 0;
};

/// The command runner a library hands the host: command id and run mode.
using RunCommandFn = std::function<void(unsigned, zrRunCommandModeEnum)>;
/// The command-state query: command id; out: enabled, checked state and a
/// reason text (the host passes its defaults in).
using CommandStateFn = std::function<void(int, bool&, int&, std::wstring&)>;
/// The library identifier.
using LibraryIdFn = std::function<int()>;

/// What a library gives the host in its entry function. The host keeps its
/// own copy of each callable.
class IZelmarLibraryActions : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IZelmarLibraryActions;
  static constexpr const char* Name = "IZelmarLibraryActions";
  virtual void SetRunCommand(const RunCommandFn& run) = 0;
  virtual void SetCommandState(const CommandStateFn& state) = 0;
  virtual void SetLibraryId(const LibraryIdFn& id) = 0;
};

}  // namespace zrapi
