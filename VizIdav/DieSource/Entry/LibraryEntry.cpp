// The library's entry, command runner and registrator.
#include "VizIdav/DieSource/Entry/LibraryEntry.h"

#include <exception>
#include <string>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TextBase.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"

#include "platform/zrapi/Documents.h"

TString CaughtText()
{
  try {
    throw;
  } catch (const std::exception& e) {
    return TString(e.what());
  } catch (...) {
    return DC("неизвестная ошибка");
  }
}

namespace {

/// Writes "<Where>: <the exception being handled>" to the debug trace (call
/// only inside a handler).
void TraceCaught(const char* Where) noexcept
{
  try {
    TDebug().Output(TString(Where) + TString(": ") + CaughtText());
  } catch (...) {
  }
}

/// Writes Text to the debug trace and shows it whatever runs (toAlways).
void Report(const TString& Text) noexcept
{
  try {
    TDebug().Output(Text);
    Messager.LiftBox(Text, TMessager::toAlways);
  } catch (...) {
  }
}

}  // namespace

TCommandTable& CommandTable()
{
  static TCommandTable Table;
  return Table;
}

std::vector<TPluginClass>& PluginClasses()
{
  static std::vector<TPluginClass> Classes;
  return Classes;
}

TPluginsReg simpleReg;

// Entry ----------------------------------------------------------------------------------------

bool EnterLibrary(zrapi::IApplication& App, zrapi::IZelmarLibraryActions& Actions) noexcept
{
  try {
    InstallDieControlModel();
    BindDieToPunches();
    drApi::MA.Init(App, LibraryNames::Module, LibraryNames::Font);
    // Only where the catalogue lies: it is read on its first use.
    ABaseDetail.Set(drApi::MA.R3->Path, LibraryNames::Catalogue);
    // Each callable is made for the call; the host keeps its own copy.
    {
      const zrapi::RunCommandFn Run = &RunCommand;
      Actions.SetRunCommand(Run);
    }
    {
      const zrapi::CommandStateFn State = [](int Id, bool& Enabled, int& Checked, std::wstring& Reason) {
        LibCommandState(Id, Enabled, Checked, Reason);
      };
      Actions.SetCommandState(State);
    }
    {
      const zrapi::LibraryIdFn Identifier = [] { return static_cast<int>(LIBRARYID()); };
      Actions.SetLibraryId(Identifier);
    }
    drApi::MA.LoadResources(App);
    return true;
  } catch (...) {
    TraceCaught("LoadZelmarLibrary");
    // The host calls nothing more of a library whose entry failed.
    try {
      drApi::MA.Unbind();
    } catch (...) {
    }
    return false;
  }
}

// Commands -------------------------------------------------------------------------------------

void RunCommand(unsigned Id, zrapi::zrRunCommandModeEnum) noexcept
{
  drApi::TRegistryApi& r = *drApi::MA.R3;

  // The host's message-hiding mode, kept for the end; messages are shown
  // during the command.
  zrapi::zrHideMessageEnum Hide = zrapi::zrHideMessageNo;
  bool Kept = false;
  try {
    if (r.Zelmar7) {
      Hide = r.Zelmar7->GetHideMessage();
      Kept = true;
      r.Zelmar7->SetHideMessage(zrapi::zrHideMessageNo);
    }
  } catch (...) {
    TraceCaught("RunCommand: message-hiding mode");
  }

  // Another host version is only a warning: the command runs all the same.
  try {
    if (!Z3D::checkCurrentZelmarFileVersion())
      Report(DC("Версия ЗЕЛМАР отличается от версии библиотеки(плагина)"));
  } catch (...) {
    TraceCaught("RunCommand: host version");
  }

  bool Normal = false;
  try {
    const TCommandTable& Table = CommandTable();
    const auto it = Table.find(Id);
    if (it != Table.end() && it->second) {
      const TCommandFunction Command = it->second;  // the table may change while it runs
      Command();
    }
    Normal = true;
  } catch (...) {
    try {
      Report(DC("Команда ") + TString(std::to_string(Id).c_str()) + DC(" прервана: ") + CaughtText());
    } catch (...) {
    }
  }

  // The library's toolbar set again, after a command that ended normally.
  if (Normal) {
    try {
      if (r.Zelmar7)
        if (zrapi::IZelmarDocumentPtr Doc = r.Zelmar7->GetActiveDocument())
          Doc->SetToolbarSet(LibraryNames::ToolbarSet);
    } catch (...) {
      TraceCaught("RunCommand: toolbar set");
    }
  }

  // The host's state as before, on every way out.
  try {
    drApi::MA.drEndGetPart(false);
  } catch (...) {
    TraceCaught("RunCommand: part access");
  }
  try {
    if (r.ZelmarError)
      r.ZelmarError->ResetError();
  } catch (...) {
    TraceCaught("RunCommand: error state");
  }
  try {
    if (Kept && r.Zelmar7)
      r.Zelmar7->SetHideMessage(Hide);
  } catch (...) {
    TraceCaught("RunCommand: message-hiding mode");
  }
}

int LibCommandState(int Id, bool& Enabled, int&, std::wstring&) noexcept
{
  // An id the library has no command for is not offered: the host greys it
  // out, and a script that names it is stopped before it runs anything.
  Enabled = Id >= 0 && CommandTable().count(static_cast<unsigned>(Id)) > 0;
  return 1;
}

unsigned LIBRARYID() noexcept { return LibraryNames::Id; }

void OpenLibraryHelp() { drApi::MA.OpenHelp(ControlModel.HelpFile, LibraryNames::HelpType, 0); }

void VizIdavExit() noexcept
{
  try {
    drApi::MA.drEndGetPart(true);
  } catch (...) {
    TraceCaught("VizIdavExit");
  }
}

// Registration ---------------------------------------------------------------------------------

void TPluginsReg::RegPlugin(zrapi::IRegistry* Registry) const
{
  if (!Registry)
    return;
  try {
    for (const TPluginClass& Class : PluginClasses()) {
      const PkUuid* Type = nullptr;
      try {
        Type = Class.Type ? Class.Type() : nullptr;
      } catch (...) {
        // Left out this time; its instance is tried again on the next call.
        Report(DC("Тип операции ") + TString(Class.Name.c_str()) + DC(" не зарегистрирован: ") + CaughtText());
        continue;
      }
      try {
        Registry->RegisterPlugin(Type, Class.Factory);
      } catch (...) {
        TraceCaught("RegPlugin");
      }
    }
  } catch (...) {
    TraceCaught("RegPlugin");
  }
}
