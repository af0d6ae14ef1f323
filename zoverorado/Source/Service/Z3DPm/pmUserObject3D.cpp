// The property-manager page of an operation's feature.
#include "Service/Z3DPm/pmUserObject3D.h"

#include <algorithm>

#include "Events/WindowOGL.h"
#include "Service/Core/TDebug.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7KMesh.h"

#include "platform/p7k/PkMesh.h"
#include "platform/p7k/PkSolid.h"

namespace Z3D {

namespace {
/// The help type of every property manager's help.
constexpr Integer HelpType = 1001;
/// The room of the phantom's mesh list.
constexpr Integer PhantomRoom = 1024;
/// The chordal deviation (mm) at which the view draws things of a size (the
/// largest side of their box): the size over ViewDeflectionParts, never finer
/// than ViewDeflectionLeast (a finer mesh shows nothing more on the screen).
constexpr double ViewDeflectionParts = 500;
constexpr double ViewDeflectionLeast = 0.01;

/// The step at which the view draws the solids of the feature's result list:
/// the view's chordal deviation for their box.
PkStepData ViewStep(const WrapSomething& Feature)
{
  PkCube Box;
  zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> Op(Feature.object);
  if (Op)
    for (const zrapi::SolidResult& r : Op->GetResult())
      if (r.m_solid)
        r.m_solid->AddYourGabaritTo(Box);
  const double Size = Box.IsEmpty() ? 0 : std::max({Box.GetLengthX(), Box.GetLengthY(), Box.GetLengthZ()});
  return PkStepData(ist_SpaceStep, std::max(Size / ViewDeflectionParts, ViewDeflectionLeast));
}
}  // namespace

TpmUserObject3D* TpmUserObject3D::Current = nullptr;

TpmUserObject3D::TpmUserObject3D(TUserObject& iObject, const Str& Name, const Str& Hint, eToolBar Stb, Integer HC,
                                 const Str& NameTab)
  : TBaseManager3D(Name, Hint, Stb, HC, NameTab, nullptr), Object(iObject), PhantomMeshes(new P7K::TMeshCache),
    PhantomList(new P7K::TAMeshObj(PhantomRoom, PhantomRoom))
{
  Current = this;
  TPlugin3D& op = *Object.Plugin;
  if (Object.EditMode) {
    Object.BeginEdit();
    op.Load(Object.Get());
  }
  op.Begin(Object.Get());
}

TpmUserObject3D::~TpmUserObject3D()
{
  Current = nullptr;
  Object.EndEdit();
}

void TpmUserObject3D::PreparePhantom()
{
  TPlugin3D& op = *Object.Plugin;
  TDebug trace;
  TATime times(4);
  trace.GetTime(times, false);
  op.MakeSolid(Object.Get(), true);
  trace.GetTime(times, false);

  P7K::TAMeshObj& meshes = *PhantomList;
  meshes.Clear();
  meshes.Shown = true;
  // As finely as the view draws bodies of the phantom's size, and no finer.
  op.GetResultMesh(Object.Get(), meshes, ViewStep(Object.Get()), PhantomMeshes.get());
  trace.GetTime(times, false);

  MeshDraw.Clear(false);
  for (Integer i = 0; i < meshes.Count; ++i) {
    TMeshApi api;
    api = static_cast<const TMeshData&>(meshes[i]);
    api.CF = MeshDraw.CF;
    api.CE = TAdvColor();
    api.CE.Color = TColor(0);
    api.NonPickable = false;
    api.DisableDepthTest = false;
    MeshDraw.Add(api, meshes[i].Type);
  }
  const TString text("TpmUserObject3D::PreparePhantom");
  trace.GetTime(times, true, &text);
}

Boolean TpmUserObject3D::ButtonClick(std::int32_t buttonId)
{
  TPlugin3D& op = *Object.Plugin;
  switch (buttonId) {
    case zrapi::pbEnter: {
      if (!Object.EditMode && op.Results.Empty()) {
        // A new feature that produced nothing.
        Object.Delete();
        Stop(0);
        return false;
      }
      // A block that could not be written whole is not stored, and the
      // feature would rebuild from the one stored before: the page stays
      // open (the writer has said why).
      op.StoreRefused = false;
      if (!op.Store(Object.Get()) && op.StoreRefused)
        return false;
      const Boolean updated = Object.Update();
      if (!OnStop())
        return false;
      Stop(0);
      return updated;
    }
    case zrapi::pbEsc:
      // The key belongs to the in-view window that has the focus.
      if (TWindowOGL::Focus().Focused)
        return true;
      if (Object.EditMode)
        Object.DeleteTmpObj();
      else if (ExitCode == 0) {
        Object.Delete();
        Stop(1);
      }
      return false;
    case zrapi::pbHelp:
      drApi::MA.OpenHelp(ControlModel.HelpFile, HelpType, HelpContext);
      return false;
    default:
      return false;
  }
}

}  // namespace Z3D
