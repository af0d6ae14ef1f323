// The standard-element page's sketch pass: the insertion points drawn as
// the points of a sketch in the host's own sketch editor, and read back
// bound to the sketch points.
#include "Service/CommonCommands/pmCommonSE.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3D/drZelmar.h"

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Documents.h"

namespace {

/// Host commands: edit the selected sketch in the host's sketch editor, and
/// what the host is told after the editor closed.
constexpr int EditSketchCommand = 10707;
constexpr int AfterSketchCommand = 38965;

}  // namespace

// CPauseThread ---------------------------------------------------------------------------------

CPauseThread::CPauseThread(const zrapi::IZelmarDocumentPtr& iDoc) : Doc(iDoc)
{
  Source = Doc ? Doc->GetDocumentEvents() : nullptr;
  if (Source)
    Advise(Source, eCloseDocument);
}

CPauseThread::~CPauseThread()
{
  UnAdvie(Source);
  Source = nullptr;
  Doc = nullptr;
}

void CPauseThread::Run()
{
  if (zrapi::IProceduresLibrary* Library = drApi::MA.R3->Library.Get())
    Library->ExecuteLoop();
}

void CPauseThread::CloseDocument()
{
  if (zrapi::IProceduresLibrary* Library = drApi::MA.R3->Library.Get())
    Library->ExitLoop(0);
}

// The sketch pass ------------------------------------------------------------------------------

Boolean TpmCommonSE::OnExitRun()
{
  if (ExitCode != -1)
    return true;
  Active = false;
  ExitCode = 0;
  drApi::TRegistryApi& R = *drApi::MA.R3;
  zrapi::IApplication* App = R.Zelmar7;

  // A sketch on the placement plane, made and closed again at once.
  R.Plane = FacePlacement ? zrapi::IModelObjectPtr(FacePlacement) : nullptr;
  Real Angle = 0;
  drApi::MA.drCreateEskis(Angle, Str());
  const zrapi::ISketchPtr Sketch = drApi::MA.GetSketch();
  drApi::MA.drEndEskis();
  TPlacement3D Place;
  if (Sketch && drApi::GetPlacement3D(Sketch, Place))
    CommonSE.SketchPlace = Place;

  // The user draws in the host's editor; the library waits until it closes.
  if (Sketch)
    drApi::Selector.Select(zrapi::IZelmarAPIObjectPtr(Sketch));
  if (App)
    App->ExecuteCommand(EditSketchCommand);
  R.IDoc2D = App ? zrapi::IZelmarDocument2DPtr(App->GetActiveDocument()) : nullptr;
  if (R.IDoc2D) {
    CPauseThread Pause{zrapi::IZelmarDocumentPtr(R.IDoc2D)};
    Pause.Run();
  }
  if (App && App->GetActiveDocument())
    App->ExecuteCommand(AfterSketchCommand);

  // The sketch's points become the insertion points.
  if (Sketch) {
    drApi::MA.drOpenEskis(Sketch);
    LoadEskis(R.IDoc2D, CommonSE.SketchPlace, CommonSE.IA);
    drApi::MA.drEndEskis();
  }
  R.IDoc2D = nullptr;

  Evaluate();
  CommonSE.MakeSolid(Object.Get(), true);
  if (CommonSE.SH.Count > 0)
    RefillBodies();
  Active = true;
  RedrawPhantom();
  return false;
}

void TpmCommonSE::LoadEskis(const zrapi::IZelmarDocument2DPtr& Doc, const TPlacement3D& Place,
                            TArrayOf<Z3D::TMatePoint3D>& Points)
{
  Points.Clear();
  Points.Current = 0;
  if (cbPlaces)
    cbPlaces->RemoveAllRows();
  zrapi::IDrawingDocumentPtr D(Doc);
  zrapi::IViewsAndLayersManagerPtr M = D ? D->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr Views = M ? M->GetViews() : nullptr;
  zrapi::IDrawingContainerPtr C(Views ? Views->GetActiveView() : nullptr);
  if (!C)
    return;
  for (const zrapi::IDrawingObjectPtr& O : C->GetObjects(zrapi::zrAllObj)) {
    if (!O || O->GetDrawingObjectType() != zrapi::zrDrPoint)
      continue;
    zrapi::IPointPtr P(O);
    if (!P)
      continue;
    TPoint3D Q;
    Place.PointOn(P->GetX(), P->GetY(), Q);
    AddIA(zrapi::IZelmarAPIObjectPtr(O), Q);
  }
}
