// The die application library loaded by the host: its three exports, the
// dispatch table of its commands and the list of its operation classes.
// Nothing else is visible outside the library (QuvoVizIdav.map).
#include "BaseDet/StdParts1/StdPartRoutines11.h"
#include "BaseDet/StdParts2/StdPartRoutines12.h"
#include "Service/CommonCommands/CommonCommands.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/Entry/LibraryEntry.h"
#include "VizIdav/DieSource/pmCommands/DieCommands.h"
#include "VizIdav/PluginSource/plCommon.h"
#include "VizIdav/PluginSource/plDieAnalysis.h"
#include "VizIdav/PluginSource/plDieCopyGeom.h"
#include "VizIdav/PluginSource/plDieMakeFlat.h"
#include "VizIdav/PluginSource/plDieMakeStep.h"
#include "VizIdav/PluginSource/plDiePuanson.h"
#include "VizIdav/PluginSource/plDieSocket.h"
#include "VizIdav/PluginSource/plDieStrip.h"
#include "VizIdav/PluginSource/plDieUnBend.h"

#include "platform/zrapi/Application.h"

namespace {

/// The routines of the standard parts the catalogue builder and the
/// technological insert draw with (TStdPartRoutines), registered before
/// anything can ask for them.
void RegisterStandardPartRoutines()
{
  RegisterStdPartRoutines11();
  RegisterStdPartRoutines12();
}

/// The commands by id.
void FillCommandTable()
{
  TCommandTable& T = CommandTable();
  T[201] = cmDieAnalysis;
  T[302] = cmDieMakeStep;
  T[303] = cmDieUnBend;
  T[304] = cmDieStrip;
  T[305] = cmDiePuanson;
  T[306] = cmDieCopyGeom;
  T[307] = cmDieSocket;
  T[308] = [] { cmCommonSE(TDieSE::Instance(), drApi::MA.R3->Path, 308); };
  T[309] = cmDieMakeFlat;
  T[401] = [] { cmCommonSocket_SetKLenMove(TDieSocket::Instance()); };
  T[501] = [] { cmCommonInsert(TDieInsert::Instance()); };
  T[993] = OpenLibraryHelp;
}

/// The operation types the host rebuilds, in registration order.
void FillPluginClasses()
{
  PluginClasses() = {
      PluginClass<TDieAnalysis>("TDieAnalysis"), PluginClass<TDieCopyGeom>("TDieCopyGeom"),
      PluginClass<TDieMakeStep>("TDieMakeStep"), PluginClass<TDieMakeFlat>("TDieMakeFlat"),
      PluginClass<TDiePuanson>("TDiePuanson"),   PluginClass<TDieUnBend>("TDieUnBend"),
      PluginClass<TDieStrip>("TDieStrip"),       PluginClass<TDieSocket>("TDieSocket"),
      PluginClass<TDieInsert>("TDieInsert"),     PluginClass<TDieSE>("TDieSE"),
  };
}

/// Filled while the library loads, before the host can call anything.
const bool Filled = [] {
  FillCommandTable();
  FillPluginClasses();
  return true;
}();

}  // namespace

/// The functions the host looks up in the loaded library, by their plain
/// (unmangled) names.
#define QUVO_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))

QUVO_LIBRARY_EXPORT bool LoadZelmarLibrary(zrapi::IApplication& App, zrapi::IZelmarLibraryActions& Actions)
{
  try {
    RegisterStandardPartRoutines();
  } catch (...) {
    return false;
  }
  return Filled && EnterLibrary(App, Actions);
}

/// Releases the kernel modelers of the last build of the die's parts; the
/// library's objects go when it is unloaded.
QUVO_LIBRARY_EXPORT void UnloadZelmarLibrary() { DieControlModel.ReleaseBuildModelers(); }

QUVO_LIBRARY_EXPORT zrapi::IRegistrator* getRegistrator() { return &simpleReg; }
