// The sheets of the six plates between the bases and of the two bases, on
// the headless host, of the test die with 200 upper cutting punches
// (alternately round and rectangular, so that the plates they pass carry
// 200 holes and windows besides their fasteners' holes). The die's bodies
// are the results of one model-tree operation in the die's model file, and
// that operation's page is current, as the die package's is when it makes
// its drawings: each sheet's views then show their own part's body alone.
// Against: the hidden-line projections of the same bodies alone through the
// kernel layer, each body's plan and its section along the stepped line its
// sheet drew. Target: the sheets at most 1.2 x the projections alone (the
// sheet routines, the dimension collector and the section lines add at most
// a fifth). Counters: both times, their ratio, the target, the sheets made,
// the least face count of a drawn body and each body's face count by its
// detail code (which plates the punches pass). The case 0 is the die
// without punches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/Z3D/TUserObject.h"
#include "Service/Z3D/drZ3D.h"
#include "Service/Z3DPm/pmUserObject3D.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/P7K/P7KMathTestUtil.h"

#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Transfer.h"
#include "platform/zrapi/zrapi.h"
#include "platform/zrapi/Text.h"

namespace {

using Clock = std::chrono::steady_clock;
using p7kmath::Held;

double Seconds(Clock::time_point From) { return std::chrono::duration<double>(Clock::now() - From).count(); }

constexpr double Pitch = 7;  ///< the punches' grid, mm
constexpr double Round = 2;  ///< radius of a round seating
constexpr double Side = 3;   ///< side of a rectangular punch

/// The die's bodies as the results of one operation, each body keeping its
/// detail code, so that a view can be handed the body of one detail.
class TDieBodies : public Z3D::TPlugin3D
{
public:
  TDieBodies() : TPlugin3D("{9B7E4C21-5D3A-4F60-8E1B-2A6C9D0F3E47}", "Тела штампа", 12, "#Stamp", zrapi::Strong) {}
  std::vector<PkSolid*> Bodies;  ///< not owned; copies are handed on

  void MakeSolid(zrapi::WrapSomething, Boolean) override
  {
    Results.Clear();
    for (PkSolid* b : Bodies)
      Results.Add(b->Duplicate());
  }
};

TDieBodies* Operation = nullptr;
zrapi::BaseOperation3DPlugin* OperationInstance() { return Operation ? Operation->PInstance() : nullptr; }

/// The upper cutting punches on a square grid about the die's centre; their
/// faces live as long as the object.
class TPunchGrid
{
public:
  explicit TPunchGrid(int Punches)
  {
    DieCfg.Puansons.Clear();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(Punches))));
    for (int i = 0; i < Punches; ++i) {
      const double sx = (i % side - (side - 1) / 2.0) * Pitch, sy = (i / side - (side - 1) / 2.0) * Pitch;
      const bool round = i % 2 == 0;
      Held<PkSolid> body(round ? p7kmath::Cylinder(sx, sy, Round - 0.5, 0, 1)
                               : p7kmath::Prism(pktest::Rectangle(sx - Side / 2, sy - Side / 2, sx + Side / 2,
                                                                  sy + Side / 2),
                                                0, 1));
      TPuanson q;
      q.pP = ppUp;
      q.tP = tpCut;
      q.AEntity.Add(p7kmath::FaceAtZ(*body, 1));
      q.EvaluatePrimitivs(true);
      if (round) {
        q.tTB = TTechnologicalBase::tiCircle;
        q.W[21] = Round;
      }
      DieCfg.Puansons.Add(q);
      Faces.push_back(std::move(body));
    }
  }
  ~TPunchGrid() { DieCfg.Puansons.Clear(); }
  TPunchGrid(const TPunchGrid&) = delete;
  TPunchGrid& operator=(const TPunchGrid&) = delete;

private:
  std::vector<Held<PkSolid>> Faces;
};

/// The drawing documents the host holds.
std::vector<zrapi::IDrawingDocumentPtr> Drawings(zrapi::IApplication& App)
{
  std::vector<zrapi::IDrawingDocumentPtr> r;
  zrapi::IDocumentsPtr Docs = App.GetDocuments();
  for (int i = 0; i < Docs->GetCount(); ++i)
    if (zrapi::IZelmarDocumentPtr d = Docs->GetItem(i); d->GetDocumentType() == zrapi::zrDocumentDrawing)
      r.push_back(zrapi::IDrawingDocumentPtr(d));
  return r;
}

/// The cutting planes of a stepped line drawn in the plan (whose x and y
/// are the model's): a plane through each segment parallel to the first,
/// each keeping its own stretch, as the host's section view makes them.
std::vector<PkSectionPlane> SteppedPlanes(const std::vector<double>& p, bool Left)
{
  double dx = p[2] - p[0], dy = p[3] - p[1];
  const double len = std::hypot(dx, dy);
  if (len < 1e-9)
    return {};
  dx /= len, dy /= len;
  const double nx = Left ? -dy : dy, ny = Left ? dx : -dx;
  struct TCut {
    double x, y, from, to;
  };
  std::vector<TCut> cuts;
  for (std::size_t i = 0; i + 3 < p.size(); i += 2) {
    const double sx = p[i + 2] - p[i], sy = p[i + 3] - p[i + 1], l = std::hypot(sx, sy);
    if (l < 1e-9 || std::fabs(sx * dy - sy * dx) > 1e-6 * l)
      continue;
    const double a = p[i] * dx + p[i + 1] * dy, b = p[i + 2] * dx + p[i + 3] * dy;
    cuts.push_back({p[i], p[i + 1], std::min(a, b), std::max(a, b)});
  }
  std::sort(cuts.begin(), cuts.end(), [](const TCut& a, const TCut& b) { return a.from < b.from; });
  std::vector<PkSectionPlane> r;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    PkSectionPlane s{PkCartPoint3D(cuts[i].x, cuts[i].y, 0), PkVector3D(nx, ny, 0), PkVector3D(dx, dy, 0)};
    if (cuts.size() > 1 && i > 0)
      s.from = (cuts[i - 1].to + cuts[i].from) / 2;
    if (cuts.size() > 1 && i + 1 < cuts.size())
      s.to = (cuts[i].to + cuts[i + 1].from) / 2;
    r.push_back(s);
  }
  return r;
}

/// What one sheet drew: the points and the side of its cut line.
struct TDrawnSheet {
  std::vector<double> Line;
  bool Left = true;
  int Shown = 0;  ///< the associative views that show a body
};

/// The host session: the die's bodies built by the die set's builders, the
/// model file holding them as one operation's results, and that
/// operation's page current.
class TScene
{
public:
  explicit TScene(int Punches)
  {
    zrapi::IApplication& App = Host.App();
    Host.AddLibrary(App.GetApplicationServices()->GetModulePath(&drApi::MA), L"ZvFont", L"Die");
    drApi::MA.Init(App, "QuvoVizIdav.rtw", "#Stamp");
    testdie::SetTestDie();
    // The sizes the sheets' section lines take besides the die's outlines.
    ArraysParameter::X[14] = 50;
    ArraysParameter::R[1] = 12;
    ArraysParameter::R[4] = 10;
    PlaneDirect.R35 = 20;
    Tail.X = -30;
    Tail.Y = 10;
    BindDieToPunches();
    Grid = std::make_unique<TPunchGrid>(Punches);

    // The plates and the bases, registering their sizes as they are built.
    ADimension3D.ASizePoint.Clear();
    ADimension3D.Gabaryt.clear();
    P7K::ADP.Clear(true);
    Slab.SetModeler(Plates);
    Base.SetModeler(Bases);
    std::vector<testdie::TBuildJob> Jobs{{&Base, 0}};
    for (const testdie::TBuildJob& j : testdie::SubJobs(Slab))
      Jobs.push_back(j);
    Built = testdie::Dispatch(Jobs, 3) == 0;
    for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
      if (const P7K::TPart p = P7K::ADP.StorageItem(i); p.Body)
        Bodies[p.Id.DC()] = p.Body->Duplicate();
    P7K::ADP.Clear(true);
    for (const auto& [code, body] : Bodies)
      Op.Bodies.push_back(body);

    // The model file: a part whose one feature gives the bodies.
    Operation = &Op;
    Host.OperationRegistry()->RegisterPlugin(&Op.Uuid(), &OperationInstance);
    Doc = App.GetDocuments()->Add(zrapi::zrDocumentPart, true);
    zrapi::IPartPtr Top = zrapi::IZelmarDocument3DPtr(Doc)->GetTopPart();
    drApi::MA.R3->IDoc = Doc;
    drApi::MA.R3->IDoc3D = zrapi::IZelmarDocument3DPtr(Doc);
    drApi::MA.R3->Part = Top;
    zrapi::IUserObject3DPtr Feature(zrapi::IModelContainerPtr(Top)->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
    const std::string Type = Op.UserObjectType.toUtf8();
    Feature->GetUserParameters()->SetIdentifier(std::wstring(Type.begin(), Type.end()));
    const std::filesystem::path Projects = Host.Options().ProjectsDir;
    Ok = Feature->Update() && Doc->SaveAs(drApi::ToWide(drApi::ToStr(zrapi::PathToWide(Projects / "die-99.a3d"))));
    DieControlModel.prFileName = drApi::ToStr(zrapi::PathToWide(Projects / "die-"));
    DieControlModel.D99 = DieControlModel.prFileName + Str("99.a3d");
    Object = std::make_unique<Z3D::TUserObject>(Op);
    Ok = Ok && Object->Find(false);
    Page = std::make_unique<Z3D::TpmUserObject3D>(*Object, Str("Тела штампа"), Str(), zrapi::pnEnterEscHelp, 0, Str());
  }
  ~TScene()
  {
    Page.reset();
    Object.reset();
    Op.End();
    Slab.DropModeler();
    Base.DropModeler();
    PkSolid* tool = Bases.getCutSolid();
    Bases.R3->ICutSolid = nullptr;
    if (tool && tool != Bases.getSolid() && tool != Bases.getLastSolid() && tool->GetUseCount() == 0)
      delete tool;
    Host.CloseAllDocuments();
    Doc = nullptr;
    Operation = nullptr;
    for (auto& [code, body] : Bodies)
      body->Release();
    Grid.reset();
    ADimension3D.ASizePoint.Clear();
    ADimension3D.Gabaryt.clear();
    DieControlModel.prFileName = DieControlModel.D99 = Str();
    testdie::SetTestDie();
    drApi::MA.Unbind();
  }
  TScene(const TScene&) = delete;
  TScene& operator=(const TScene&) = delete;

  /// The eight sheets through the host-API modeler; what each drew.
  std::vector<TDrawnSheet> DrawSheets()
  {
    drApi::MA.SetOnlySizes2D(false);
    Slab.SetModeler(drApi::MA);
    Base.SetModeler(drApi::MA);
    Slab.dr2D();
    Base.dr2D_BaseDn();
    Base.dr2D_BaseUp();
    Slab.SetModeler(Plates);
    Base.SetModeler(Bases);
    std::vector<TDrawnSheet> r;
    for (const zrapi::IDrawingDocumentPtr& D : Drawings(Host.App())) {
      zrapi::IViewsPtr Views = D->GetViewsAndLayersManager()->GetViews();
      TDrawnSheet s;
      for (int i = 0; i < Views->GetCount(); ++i) {
        zrapi::IViewPtr v = Views->GetItem(i);
        zrapi::IAssociationViewPtr a(v);
        if (!a || a->GetCurveCount() == 0)
          continue;
        ++s.Shown;
        if (zrapi::ICutLinePtr line{a->GetCutLine()}) {
          s.Line = line->GetPoints();
          s.Left = line->GetDirection();
        }
      }
      r.push_back(s);
    }
    return r;
  }

  zrapi::Host Host;
  zrapi::IZelmarDocumentPtr Doc;
  std::map<Integer, PkSolid*> Bodies;  ///< by detail code
  bool Ok = false;
  bool Built = false;  ///< every part's build job ended without an error

private:
  P7K::TModelerP7K Plates, Bases;
  TDieBodies Op;
  std::unique_ptr<TPunchGrid> Grid;
  std::unique_ptr<Z3D::TUserObject> Object;
  std::unique_ptr<Z3D::TpmUserObject3D> Page;
};

/// The plan and the stepped section of one body through the kernel layer.
bool ProjectAlone(PkSolid* Body, const std::vector<double>& Line, bool Left)
{
  std::vector<PkProjectedLine> lines;
  const std::vector<PkProjectionBody> bodies{{Body, PkMatrix3D()}};
  if (ProjectBodies(bodies, PkVector3D(1, 0, 0), PkVector3D(0, 1, 0), nullptr, 0.05, lines) != rt_Success)
    return false;
  if (Line.size() < 4)
    return true;
  const std::vector<PkSectionPlane> planes = SteppedPlanes(Line, Left);
  if (planes.empty())
    return false;
  const PkVector3D n = planes.front().normal, up(0, 0, 1);
  const PkVector3D x(n.y * up.z - n.z * up.y, n.z * up.x - n.x * up.z, n.x * up.y - n.y * up.x);
  lines.clear();
  return ProjectBodies(bodies, x, up, planes, 0.05, lines) == rt_Success;
}

void PlateSheets(benchmark::State& state)
{
  TScene S(static_cast<int>(state.range(0)));
  if (!S.Ok || !S.Built || S.Bodies.size() < 8) {
    state.SkipWithError("the die's model file could not be made");
    return;
  }
  double Sheets = 0, Alone = 0;
  std::size_t Made = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    const std::vector<TDrawnSheet> Drawn = S.DrawSheets();
    Sheets = Seconds(t);
    state.SetIterationTime(Sheets);
    Made = Drawn.size();
    // The same bodies, plan and section, in the sheets' order.
    const std::vector<Integer> Order = {7, 5, 9, 3, 2, 10, 1, 11};
    if (Made != Order.size()) {
      state.SkipWithError("not every sheet was made");
      break;
    }
    const auto a = Clock::now();
    std::string Blind;
    for (std::size_t i = 0; i < Drawn.size(); ++i)
      if (Drawn[i].Shown < 2)
        Blind.append(" ").append(std::to_string(Order[i])).append(" (").append(std::to_string(Drawn[i].Shown)).append(")");
    if (!Blind.empty()) {
      Blind.insert(0, "views without a body on the sheets of");
      state.SkipWithError(Blind.c_str());
      break;
    }
    for (std::size_t i = 0; i < Order.size(); ++i)
      if (!S.Bodies.count(Order[i]) || !ProjectAlone(S.Bodies[Order[i]], Drawn[i].Line, Drawn[i].Left)) {
        state.SkipWithError("a projection failed");
        break;
      }
    Alone = Seconds(a);
    zrapi::IDocumentsPtr Docs = S.Host.App().GetDocuments();
    for (int i = Docs->GetCount() - 1; i >= 0; --i)
      if (zrapi::IZelmarDocumentPtr d = Docs->GetItem(i); d->GetDocumentType() == zrapi::zrDocumentDrawing)
        d->Close(false);
  }
  std::size_t Faces = 0;
  for (const auto& [code, body] : S.Bodies) {
    Faces = Faces == 0 ? body->GetFacesCount() : std::min(Faces, body->GetFacesCount());
    state.counters["faces_" + std::to_string(code)] = static_cast<double>(body->GetFacesCount());
  }
  state.counters["sheets_s"] = Sheets;
  state.counters["projections_s"] = Alone;
  state.counters["ratio"] = Alone > 0 ? Sheets / Alone : 0;
  state.counters["target_ratio"] = 1.2;
  state.counters["sheets"] = static_cast<double>(Made);
  state.counters["least_faces"] = static_cast<double>(Faces);
}
BENCHMARK(PlateSheets)->Arg(0)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
