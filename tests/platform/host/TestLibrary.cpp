// A small application library for the host program's tests. It logs what
// the host calls into the file named by ZRTESTLIB_LOG and answers these
// commands: 42 shows a message, 7 renames the active part ("Renamed") and
// commits it, 5 logs the kinds of the selected objects, 13 throws, 21 runs a
// modal process with a real edit "Depth" that OK ends (cancel is left to the
// host; with ZRTESTLIB_KEEP_CANCEL cancel is consumed), 9 adds a feature of
// its operation to the active part. Its registrator registers that
// operation, which logs each rebuild. With ZRTESTLIB_REFUSE set its entry
// answers false. Built with ZRTESTLIB_NO_REGISTRATOR it exports no registrator.
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/p7k/PkAttribute.h"
#include "platform/zrapi/zrapi.h"

namespace {

zrapi::IApplication* App = nullptr;

void Log(const std::string& line) {
  if (const char* f = std::getenv("ZRTESTLIB_LOG")) std::ofstream(f, std::ios::app) << line << "\n";
}

void Run(unsigned id, zrapi::zrRunCommandModeEnum mode) {
  Log("run " + std::to_string(id) + " mode " + std::to_string(mode));
  if (id == 42) App->ShowMessageBox(L"command 42", L"TestLibrary", zrapi::zrMBIconInformation, 0);
  if (id == 7) {
    zrapi::IZelmarDocument3DPtr doc(App->GetActiveDocument());
    zrapi::IPartPtr part = doc ? doc->GetTopPart() : nullptr;
    if (!part) throw std::runtime_error("no part is active");
    part->SetName(L"Renamed");
    part->Update();
  }
  if (id == 5) {
    zrapi::IZelmarDocument3DPtr doc(App->GetActiveDocument());
    zrapi::TVOfKAO selected = doc ? doc->GetSelectionManager()->GetSelectedObjects() : zrapi::TVOfKAO{};
    std::string line = "selection";
    for (const auto& o : selected) {
      line += ' ';
      line += std::to_string(zrapi::IModelObjectPtr(o)->GetModelObjectType());
    }
    Log(line);
  }
  if (id == 13) throw std::runtime_error("command 13 is unlucky");
  if (id == 21) {
    zrapi::IZelmarDocument3DPtr doc(App->GetActiveDocument());
    if (!doc) throw std::runtime_error("no part is active");
    zrapi::IProcessParamPtr param = App->NewProcessParam();
    zrapi::IPropertyControlPtr edit = param->GetPropertyTabs()->GetDefaultTab()->GetPropertyControls()->Add(
        zrapi::zrControlEditReal);
    edit->SetCaption(L"Depth");
    zrapi::IProcessPtr process(doc->NewProcess3D(zrapi::zrProcess3DPlacementAndEntity));
    process->SetProcessParam(param.Get());
    zrapi::IPropertiesManagerEventsPtr events = param->GetPropertiesManagerEvents();
    events->AdviseChangeControlValue(L"Test", [](const zrapi::IPropertyControlPtr& c) {
      Log("value " + std::to_string(static_cast<int>(zrapi::IPropertyEditPtr(c)->GetRealValue())));
    });
    events->AdviseButtonClick(L"Test", [&process](int button) {
      Log("click " + std::to_string(button));
      if (button == zrapi::pbEnter) {
        process->Stop();
        process->End();
      }
      return button == zrapi::pbEsc && std::getenv("ZRTESTLIB_KEEP_CANCEL");
    });
    Log(std::string("run ") + (process->Run(true, false) ? "true" : "false"));
    events->Unadvise(L"Test");
  }
  if (id == 9) {
    zrapi::IZelmarDocument3DPtr doc(App->GetActiveDocument());
    zrapi::IModelContainerPtr part(doc ? doc->GetTopPart() : nullptr);
    if (!part) throw std::runtime_error("no part is active");
    zrapi::IUserObject3DPtr u(part->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
    u->GetUserParameters()->SetIdentifier(L"{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}");
    u->Update();
  }
}

/// An operation that logs its rebuilds.
struct LoggingOperation : zrapi::BaseOperation3DPlugin {
  bool RebuildOperation(zrapi::WrapSomething) override {
    Log("rebuild");
    return true;
  }
};

zrapi::BaseOperation3DPlugin* Instance() {
  static LoggingOperation op;
  return &op;
}

struct Registrator : zrapi::IRegistrator {
  void RegPlugin(zrapi::IRegistry* registry) const override {
    static PkUuid type;
    type.FromString("{4A244B5C-A118-4DDD-AAFC-2EC2123B3811}");
    if (registry) Log(std::string("registered ") + (registry->RegisterPlugin(&type, &Instance) ? "yes" : "no"));
  }
};

}  // namespace

ZRAPI_LIBRARY_EXPORT bool LoadZelmarLibrary(zrapi::IApplication& app, zrapi::IZelmarLibraryActions& actions) {
  App = &app;
  // the host knows this library by the file it was loaded from
  zrapi::IApplicationServicesPtr services = app.GetApplicationServices();
  std::wstring self = services->GetModulePath(reinterpret_cast<const void*>(&Run));
  bool listed = static_cast<bool>(app.GetLibraryManager()->GetProceduresLibraries()->GetItemByFile(self));
  Log(std::string("load listed=") + (listed ? "yes" : "no"));
  if (std::getenv("ZRTESTLIB_REFUSE")) return false;
  actions.SetRunCommand(Run);
  actions.SetCommandState([](int, bool& enabled, int&, std::wstring&) { enabled = true; });
  actions.SetLibraryId([] { return 4242; });
  return true;
}

ZRAPI_LIBRARY_EXPORT void UnloadZelmarLibrary() { Log("unload"); }

#ifndef ZRTESTLIB_NO_REGISTRATOR
ZRAPI_LIBRARY_EXPORT zrapi::IRegistrator* getRegistrator() {
  static Registrator reg;
  return &reg;
}
#endif
