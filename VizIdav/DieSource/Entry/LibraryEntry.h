// The library's surface towards the host: the entry's steps, the command
// runner with its dispatch table, the command-state query, the library
// identifier and the registrator of the model-tree operation types. Nothing
// here names a command or an operation of its own: the application library
// fills the dispatch table and the list of operation classes at load.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Service/Core/DString.h"
#include "Service/Z3D/drZ3D.h"

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Operations.h"

/// What the entry hands the modeler and the catalogue.
namespace LibraryNames {
inline constexpr const char* Module = "QuvoVizIdav.rtw";      ///< the library's file name
inline constexpr const char* Font = "#Stamp";                 ///< icon font of the commands
inline constexpr const char* Catalogue = "Details.tb";        ///< standard-part catalogue file
inline constexpr const wchar_t* ToolbarSet = L"Revirev_uzorAvoVazI3Z";  ///< shown after every command
inline constexpr int HelpType = 1001;                         ///< help type of the library's help
inline constexpr unsigned Id = 1000;                          ///< the library identifier
}  // namespace LibraryNames

/// A library command: runs to the end, and may throw.
using TCommandFunction = std::function<void()>;
/// The dispatch table: command id to its function. An id not in it runs
/// nothing.
using TCommandTable = std::map<unsigned, TCommandFunction>;
/// The process's dispatch table (empty until the library fills it).
TCommandTable& CommandTable();

/// The entry's steps: binds the host-API modeler to the application (the
/// die's control model installed first), points the standard-part
/// catalogue at its file in the library's directory (nothing is read yet),
/// hands the command runner, the command-state query and the library
/// identifier to the host, and loads the resources. False, with a trace
/// line, when any of it failed; nothing escapes.
bool EnterLibrary(zrapi::IApplication& App, zrapi::IZelmarLibraryActions& Actions) noexcept;

/// The command runner: runs command Id between a fixed save and restore of
/// the host's state (its message-hiding mode is 2, messages shown, during
/// the command; the host-API modeler's part access is ended and the host's
/// error state reset afterwards). A host version other than the one the
/// library was built for is shown and the command runs all the same. A
/// command that throws is shown as "Команда <id> прервана: <why>"; after a
/// command that ends normally the library's toolbar set is activated on
/// the active document. The run mode is not used. Nothing escapes.
void RunCommand(unsigned Id, zrapi::zrRunCommandModeEnum Mode) noexcept;

/// The command-state query: every command is enabled; the checked state and
/// the reason are left as the host passed them. Answers 1.
int LibCommandState(int Id, bool& Enabled, int& Checked, std::wstring& Reason) noexcept;

/// The library identifier, 1000.
unsigned LIBRARYID() noexcept;

/// Opens the library's help (the control model's help file, help type 1001,
/// topic 0).
void OpenLibraryHelp();

/// Ends the host-API modeler's part access by forgetting the cached host
/// objects without releasing them (the host is going away).
void VizIdavExit() noexcept;

/// One model-tree operation class the registrator registers: its name for
/// messages, the query of its single instance's type GUID (which constructs
/// the instance on first use, and may throw), and its factory for the host.
struct TPluginClass {
  std::string Name;
  std::function<const PkUuid*()> Type;
  zrapi::PluginFactory Factory = nullptr;
};

/// The entry of an operation class T derived from Z3D::TPlugin3D that has a
/// static Instance and a static PInstance.
template <class T>
TPluginClass PluginClass(std::string Name)
{
  return {std::move(Name), [] { return &T::Instance().typeUuid; }, &T::PInstance};
}

/// The operation classes, in registration order (empty until the library
/// fills it).
std::vector<TPluginClass>& PluginClasses();

/// The registrator the host asks to register the library's operation types.
class TPluginsReg : public zrapi::IRegistrator
{
public:
  /// Registers every class of PluginClasses, in order, with the registry:
  /// its instance's type GUID and its factory. A class whose instance
  /// cannot be made is reported and left out (the next call tries it
  /// again); the others are registered. Nothing for a null registry;
  /// nothing escapes.
  void RegPlugin(zrapi::IRegistry* Registry) const override;
};

/// The one registrator of the library.
extern TPluginsReg simpleReg;

/// The text of the exception being handled (call only inside a handler):
/// its what() for a standard exception, else "неизвестная ошибка"
/// (translated).
TString CaughtText();
