// A heavy standard element: an M8 socket-head cap screw of family 33, 30
// long, at 40 insertion points on the top face of a stack of three
// plates 200 x 200 x 20, each point cutting its holes into the plates its
// screw reaches (the top two). Evaluate (the hole search) and one
// rebuild are timed apart. Targets: the rebuild under 5 s on one core, to be
// tightened once measured; Evaluate under 0.5 s, since the command runs it
// on every change.
#include <benchmark/benchmark.h>

#include <memory>

#include "BaseDet/StdParts1/StdPartRoutines11.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/Plugin/plCommonSE.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"

#include "platform/zrapi/zrapi.h"
#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkShell.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Transfer.h"

namespace {

class TBenchSE : public TCommonSE, public Z3D::TOperationSingleton<TBenchSE>
{
public:
  using Z3D::TOperationSingleton<TBenchSE>::PInstance;
  TBenchSE() : TCommonSE("{1D7E5C2B-9A40-4F63-8E21-3B6C0F9A7D54}") {}
};

/// The plate [0, 200]^2 x [z0, z0 + 20].
PkSolid* Plate(double z0)
{
  auto* c = new PkContour;
  const PkCartPoint p[] = {{0, 0}, {200, 0}, {200, 200}, {0, 200}};
  for (int i = 0; i < 4; ++i)
    c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  PkPlacement3D place;
  PkSweptData data(place, cs, true);
  ExtrusionValues v;
  v.side1.scalarValue = 20;
  v.shellClosed = true;
  PkSNameMaker oper(1, i_SideNone, 7);
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(1, i_SideNone, 7));
  PkSolid* s = nullptr;
  ExtrusionSolid(data, place.GetAxisZ(), nullptr, nullptr, false, v, oper, names, s);
  s->Move(PkVector3D(0, 0, z0));
  return s;
}

/// The host session with the part, its plates and the feature.
struct TScene {
  zrapi::Host host;
  zrapi::IZelmarDocumentPtr doc;
  zrapi::IUserObject3DPtr u;
  zrapi::WrapSomething obj;
  TBenchSE& E = TBenchSE::Instance();

  TScene()
  {
    zrapi::IApplication& app = host.App();
    drApi::MA.Init(app, "QuvoVizIdav.rtw", "#Stamp");
    RegisterStdPartRoutines11();
    host.OperationRegistry()->RegisterPlugin(&E.Uuid(), &TBenchSE::PInstance);
    doc = app.GetDocuments()->Add(zrapi::zrDocumentPart, true);
    zrapi::IPartPtr part = zrapi::IZelmarDocument3DPtr(doc)->GetTopPart();
    for (double z : {40.0, 20.0, 0.0})
      host.AddBody(part.Get(), Plate(z));
    u = zrapi::IUserObject3DPtr(zrapi::IModelContainerPtr(part)->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
    const std::string t = E.UserObjectType.toUtf8();
    u->GetUserParameters()->SetIdentifier(std::wstring(t.begin(), t.end()));
    obj = zrapi::GetTransferService()->GetCoreObject(u.Get());

    E.ResetFields();
    E.IdDetail = 33;
    E.IndexDetail = 1;
    E.IdMake = 33;
    E.NameDet = TString("Винт М8х30");
    E.MarkingDet = TString("ГОСТ 11738-84");
    for (Real v : {0.0, 8.0, 30.0, 20.0, 1.25, 13.0, 8.0, 6.0, 6.86, 11.7, 4.0, 3.2, 0.4})
      E.Param.Add(v);
    E.SketchPlace = TPlacement3D(TPoint3D(0, 0, 60));
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 5; ++j)
        E.IA.Add(Z3D::TMatePoint3D(20 + 22.5 * i, 20 + 40 * j, 0));
  }
  ~TScene()
  {
    ReleaseOperation(E);
    E.ResetFields();
    P7K::ADP.Clear(true);
    drApi::MA.Unbind();
  }
};

void Evaluate(benchmark::State& state)
{
  TScene S;
  for (auto _ : state) {
    S.E.End();
    S.E.Evaluate(S.obj);
  }
  if (S.E.SH.Count != 80)
    state.SkipWithError("every point should cut the top two plates");
}
BENCHMARK(Evaluate)->Unit(benchmark::kMillisecond)->UseRealTime();

void Rebuild(benchmark::State& state)
{
  TScene S;
  S.E.Evaluate(S.obj);
  S.E.Store(S.obj);
  for (auto _ : state) {
    if (!S.u->Update())
      state.SkipWithError("the rebuild failed");
  }
}
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
