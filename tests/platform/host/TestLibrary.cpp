// A small application library for the host program's tests. It logs what
// the host calls into the file named by ZRTESTLIB_LOG and answers these
// commands: 42 shows a message, 7 renames the active part ("Renamed") and
// commits it, 5 logs the kinds of the selected objects, 13 throws, 21 runs a
// modal process with a real edit "Depth" that OK ends (cancel is left to the
// host; with ZRTESTLIB_KEEP_CANCEL cancel is consumed), 9 adds a feature of
// its operation to the active part, 31 makes a sketch on the active part's
// XOY, opens it in the host's sketch editor, waits in a nested loop until
// the editor closes and logs what the sketch then holds ("sketch" and one
// word a point "(x,y)" or segment "(x1,y1)-(x2,y2)"; "no editor" when the
// editor did not open). Its registrator registers that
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
zrapi::IProceduresLibraryPtr Self;

void Log(const std::string& line) {
  if (const char* f = std::getenv("ZRTESTLIB_LOG")) std::ofstream(f, std::ios::app) << line << "\n";
}

std::string Number(double v) {
  std::string r = std::to_string(v);
  while (r.back() == '0') r.pop_back();
  if (r.back() == '.') r.pop_back();
  return r == "-0" ? "0" : r;
}

/// A sketch drawn by the user in the host's sketch editor.
void DrawSketch() {
  zrapi::IZelmarDocument3DPtr doc(App->GetActiveDocument());
  zrapi::IModelContainerPtr part(doc ? doc->GetTopPart() : nullptr);
  if (!part) throw std::runtime_error("no part is active");
  if (!Self) throw std::runtime_error("the host does not list this library");
  zrapi::ISketchPtr sketch(part->GetSketchs()->Add(zrapi::o3d_sketch));
  sketch->SetPlane(part->GetDefaultObject(zrapi::o3d_planeXOY).Get());
  zrapi::IModelObjectPtr(sketch)->Update();
  doc->GetSelectionManager()->UnselectAll();
  doc->GetSelectionManager()->Select({zrapi::IZelmarAPIObjectPtr(sketch)});
  if (!App->ExecuteCommand(10707)) {
    Log("no editor");
    return;
  }
  zrapi::IZelmarDocumentPtr edited = App->GetActiveDocument();
  zrapi::IZelmarDocumentEventsPtr events = edited->GetDocumentEvents();
  events->AdviseCloseDocument(L"Test", [] { Self->ExitLoop(0); });
  Self->ExecuteLoop();
  events->Unadvise(L"Test");
  zrapi::IDrawingDocumentPtr drawing{zrapi::IZelmarDocument2DPtr(edited)};
  zrapi::IDrawingContainerPtr view(drawing->GetViewsAndLayersManager()->GetViews()->GetActiveView());
  std::string line = "sketch";
  for (const zrapi::IDrawingObjectPtr& o : view->GetObjects(zrapi::zrAllObj)) {
    if (o->GetDrawingObjectType() == zrapi::zrDrPoint) {
      zrapi::IPointPtr p(o);
      line += " (" + Number(p->GetX()) + "," + Number(p->GetY()) + ")";
    } else if (o->GetDrawingObjectType() == zrapi::zrDrLineSeg) {
      zrapi::ILineSegmentPtr l(o);
      line += " (" + Number(l->GetX1()) + "," + Number(l->GetY1()) + ")-(" + Number(l->GetX2()) + "," +
              Number(l->GetY2()) + ")";
    }
  }
  Log(line);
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
  if (id == 31) DrawSketch();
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
  Self = app.GetLibraryManager()->GetProceduresLibraries()->GetItemByFile(self);
  bool listed = static_cast<bool>(Self);
  Log(std::string("load listed=") + (listed ? "yes" : "no"));
  if (std::getenv("ZRTESTLIB_REFUSE")) return false;
  actions.SetRunCommand(Run);
  // Its commands, and no other.
  actions.SetCommandState([](int id, bool& enabled, int&, std::wstring&) {
    for (int known : {5, 7, 9, 13, 21, 31, 42}) enabled = enabled || id == known;
  });
  actions.SetLibraryId([] { return 4242; });
  return true;
}

ZRAPI_LIBRARY_EXPORT void UnloadZelmarLibrary() {
  Self = nullptr;
  Log("unload");
}

#ifndef ZRTESTLIB_NO_REGISTRATOR
ZRAPI_LIBRARY_EXPORT zrapi::IRegistrator* getRegistrator() {
  static Registrator reg;
  return &reg;
}
#endif
