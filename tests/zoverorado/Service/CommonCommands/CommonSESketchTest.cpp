// The standard-element page's sketch pass: the page leaves its process, the
// points are drawn in the host's sketch editor, and the page comes back
// with them as insertion points.
#include <algorithm>
#include <cmath>

#include "CommonSEPageFixture.h"
#include "Service/CommonCommands/CommonCommands.h"

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/SketchScript.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkTopology.h"

namespace {

/// The drawing container of the active view of a sketch's document.
zrapi::IDrawingContainerPtr ViewOf(const zrapi::IZelmarDocument2DPtr& D)
{
  zrapi::IDrawingDocumentPtr d(D);
  return zrapi::IDrawingContainerPtr(d->GetViewsAndLayersManager()->GetViews()->GetActiveView());
}

}  // namespace

/// A plate 100 x 100 x 10 around the origin whose top face is the placement.
class CommonSESketchTest : public CommonSEPageTest
{
protected:
  void SetUp() override
  {
    CommonSEPageTest::SetUp();
    Block = Add(Plate(-50, -50, 0, 100, 100, 10));
    Top = FaceAt(Block, 2, 10);
    drApi::Selector.Select(zrapi::IZelmarAPIObjectPtr(Top));
  }
  /// The sketch button pressed on the running page.
  void PressSketchButton() { user.Command(zrapi::ControlRef::Named(L"Плоскость Эскиза"), TpmCommonSE::bEditEskis); }
  /// OK, then the end of the process the host makes after it.
  void PressOk()
  {
    user.Press(zrapi::pbEnter);
    user.Call([] {
      if (TBaseManager* c = TBaseManager::CurrentProcessManager) {
        c->Process->Stop();
        c->Process->End();
      }
    });
  }
  /// Index of the first journal entry of iface.member at or after From.
  std::size_t At(const char* Iface, const char* Member, std::size_t From = 0)
  {
    return J().IndexOf(Iface, Member, From);
  }

  static zrapi::IPointPtr AddPoint(const zrapi::IDrawingContainerPtr& C, double x, double y)
{
  zrapi::IPointPtr p = C->GetPoints()->Add();
  p->SetX(x);
  p->SetY(y);
  EXPECT_TRUE(p->Update());
  return p;
}

  static void AddLine(const zrapi::IDrawingContainerPtr& C, double x1, double y1, double x2, double y2)
{
  zrapi::ILineSegmentPtr l = C->GetLineSegments()->Add();
  l->SetX1(x1);
  l->SetY1(y1);
  l->SetX2(x2);
  l->SetY2(y2);
  EXPECT_TRUE(l->Update());
}

  zrapi::IBodyPtr Block;
  zrapi::IFacePtr Top;
};

TEST_F(CommonSESketchTest, TheSketchButtonWaitsForTheEditorAndReadsEveryPointBack)
{
  std::vector<TPlacement3D> Places;
  int Runs = 0;
  user.Call([&] { ++Runs; });
  PressSketchButton();
  // In the editor: four points and two lines, then the editor closed.
  user.QueueLoopAction([&] {
    zrapi::IZelmarDocument2DPtr D = host.SketchEditorDocument();
    ASSERT_TRUE(D);
    zrapi::IDrawingContainerPtr C = ViewOf(D);
    AddPoint(C, 10, 20);
    AddLine(C, 0, 0, 5, 5);
    AddPoint(C, -30, 5);
    AddPoint(C, 0, 0);
    AddLine(C, 5, 5, 9, 0);
    AddPoint(C, 40, -40);
  });
  user.QueueLoopAction([&] { EXPECT_TRUE(host.CloseSketchEditor()); });
  user.QueueLoopAction([&] { ADD_FAILURE() << "the loop went on after the editor closed"; });
  user.Call([&] {
    ++Runs;
    ASSERT_EQ(E.IA.Count, 4);
    auto* P = dynamic_cast<TpmCommonSE*>(TBaseManager::CurrentProcessManager);
    ASSERT_TRUE(P);
    EXPECT_EQ(Rows(P->cbPlaces), (std::vector<std::string>{"Вставка детали 1", "Вставка детали 2",
                                                            "Вставка детали 3", "Вставка детали 4"}));
    EXPECT_TRUE(P->Active);
    Places.push_back(E.SketchPlace);
  });
  PressOk();
  cmCommonSE(E, Folder(), 308);
  EXPECT_EQ(Runs, 2);
  ASSERT_EQ(Places.size(), 1u);

  // The journal: sketch, selection, 10707, the wait, 38965, the page again.
  const std::size_t Sketch = At("ISketch", "SetPlane");
  const std::size_t Select = At("ISelectionManager", "Select", Sketch);
  const std::size_t Edit = At("IApplication", "ExecuteCommand", Select);
  const std::size_t Advise = At("IZelmarDocumentEvents", "Advise", Edit);
  const std::size_t Loop = At("IProceduresLibrary", "ExecuteLoop", Advise);
  const std::size_t Exit = At("IProceduresLibrary", "ExitLoop", Loop);
  const std::size_t Unadvise = At("IZelmarDocumentEvents", "Unadvise", Exit);
  const std::size_t After = At("IApplication", "ExecuteCommand", Unadvise);
  const std::size_t Again = At("IProcess", "Run", After);
  for (std::size_t i : {Sketch, Select, Edit, Advise, Loop, Exit, Unadvise, After, Again})
    ASSERT_NE(i, zrapi::Journal::npos);
  EXPECT_EQ(J().At(Edit).Values, std::vector<std::string>{"10707"});
  EXPECT_EQ(J().At(Edit).Result, "true");
  EXPECT_EQ(J().At(Advise).Values, (std::vector<std::string>{"CloseDocument", "ReceiverZelmarDocumentEvents"}));
  EXPECT_EQ(J().At(Unadvise).Values, std::vector<std::string>{"ReceiverZelmarDocumentEvents"});
  EXPECT_EQ(J().At(After).Values, std::vector<std::string>{"38965"});
  EXPECT_EQ(J().Count("IApplication", "ExecuteCommand"), 2u);

  // The points, in the order drawn, at O + x AX + y AY of the sketch's placement.
  Z3D::TUserObject f(E);
  ASSERT_TRUE(f.Find(false));
  ASSERT_TRUE(E.Load(f.Obj));
  ASSERT_EQ(E.IA.Count, 4);
  const TPlacement3D& Pl = Places[0];
  EXPECT_NEAR(std::fabs(Pl.AZ.z), 1, 1e-12);
  EXPECT_NEAR(Pl.O.z, 10, 1e-9);
  const TPoint2D Drawn[] = {{10, 20}, {-30, 5}, {0, 0}, {40, -40}};
  for (Integer i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TPoint3D Q;
    Pl.PointOn(Drawn[i].x, Drawn[i].y, Q);
    Real u = 0, v = 0;
    E.SketchPlace.PointProjection(Q, u, v);
    EXPECT_NEAR(E.IA[i].x, u, 1e-9);
    EXPECT_NEAR(E.IA[i].y, v, 1e-9);
    EXPECT_NEAR(Q.z, 10, 1e-9);
  }
}

TEST_F(CommonSESketchTest, AnEditorClosedWithoutDrawingLeavesNoPointAndNoElement)
{
  PressSketchButton();
  // Nothing queued: the user walks away, the loop closes the editor.
  user.Call([&] { EXPECT_EQ(E.IA.Count, 0); });
  PressOk();
  cmCommonSE(E, Folder(), 308);
  EXPECT_EQ(J().Count("SketchEditor", "Close"), 1u);
  EXPECT_EQ(J().Last("SketchEditor", "Close")->Result, "forced");
  // A feature with no point produces nothing: OK drops it.
  Z3D::TUserObject f(E);
  EXPECT_FALSE(f.Find(false));
}

TEST_F(CommonSESketchTest, WithoutAPlacementTheButtonDoesNothing)
{
  drApi::Selector.UnSelectAll();
  int Runs = 0;
  PressSketchButton();
  user.Call([&] {
    ++Runs;
    auto* P = dynamic_cast<TpmCommonSE*>(TBaseManager::CurrentProcessManager);
    ASSERT_TRUE(P);
    EXPECT_TRUE(P->Active);
  });
  user.Press(zrapi::pbEsc);
  cmCommonSE(E, Folder(), 308);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(J().Count("IApplication", "ExecuteCommand"), 0u);
  EXPECT_EQ(J().Count("ISketch", "SetPlane"), 0u);
}

TEST_F(CommonSESketchTest, WithoutAnActive2DDocumentThereIsNoWaitAndTheSketchIsStillRead)
{
  // The host refuses 10707: the part stays the active document.
  host.GetFailures().Inject("IApplication", "ExecuteCommand", zrapi::FailMode::False, 1);
  int Runs = 0;
  PressSketchButton();
  user.Call([&] {
    ++Runs;
    EXPECT_EQ(E.IA.Count, 0);
  });
  PressOk();
  cmCommonSE(E, Folder(), 308);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(J().Count("IProceduresLibrary", "ExecuteLoop"), 0u);
  EXPECT_EQ(J().Count("SketchEditor", "Open"), 0u);
  // 38965 all the same (a document is active), then the sketch read.
  const std::size_t After = J().IndexOf("IApplication", "ExecuteCommand", J().IndexOf("IApplication", "ExecuteCommand") + 1);
  ASSERT_NE(After, zrapi::Journal::npos);
  EXPECT_EQ(J().At(After).Values, std::vector<std::string>{"38965"});
  EXPECT_NE(J().IndexOf("ISketch", "BeginEdit", After), zrapi::Journal::npos);
}

namespace {

/// The (x, y) of the axes of the cylindrical faces of a body, each once.
std::vector<TPoint2D> HoleAxes(const PkSolid* S)
{
  std::vector<TPoint2D> r;
  for (std::size_t i = 0; S && i < S->GetFacesCount(); ++i) {
    PkAxis3D A;
    if (!S->GetFace(i)->GetCylinderAxis(A))
      continue;
    const TPoint2D p{A.origin.x, A.origin.y};
    if (std::none_of(r.begin(), r.end(), [&](const TPoint2D& q) { return std::hypot(q.x - p.x, q.y - p.y) < 1e-6; }))
      r.push_back(p);
  }
  std::sort(r.begin(), r.end(), [](const TPoint2D& a, const TPoint2D& b) { return a.x < b.x; });
  return r;
}

/// The centre of a body's bounding box in x and y.
TPoint2D Centre(const PkSolid* S)
{
  PkCube b;
  S->GetGabarit(b);
  return {(b.pmin.x + b.pmax.x) / 2, (b.pmin.y + b.pmax.y) / 2};
}

}  // namespace

TEST_F(CommonSESketchTest, ABoundSketchPointMovedInTheSketchMovesItsElementAndHolesOnTheRebuild)
{
  std::vector<zrapi::IPointPtr> Drawn;
  PressSketchButton();
  user.QueueLoopAction([&] {
    zrapi::IDrawingContainerPtr C = ViewOf(host.SketchEditorDocument());
    Drawn.push_back(AddPoint(C, 10, 20));
    AddLine(C, 0, 0, 5, 5);
    Drawn.push_back(AddPoint(C, -30, 5));
    EXPECT_TRUE(host.CloseSketchEditor());
  });
  PressOk();
  cmCommonSE(E, Folder(), 308);
  ASSERT_EQ(Drawn.size(), 2u);

  Z3D::TUserObject f(E);
  ASSERT_TRUE(f.Find(false));
  ASSERT_TRUE(E.Load(f.Obj));
  ASSERT_EQ(E.IA.Count, 2);
  // The placement of the plate's top: O (0, 0, 10), AX +X, AY +Y.
  const TPlacement3D Pl = E.SketchPlace;
  EXPECT_NEAR(Pl.O.z, 10, 1e-9);
  EXPECT_NEAR(Pl.AX.x, 1, 1e-12);
  EXPECT_NEAR(Pl.AY.y, 1, 1e-12);
  // Each insertion point is bound to its sketch point, which lies where
  // the point was drawn.
  const TPoint2D At[] = {{10, 20}, {-30, 5}};
  for (Integer i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    zrapi::IfPtr<zrapi::IfPointObject, zrapi::IfPointObjectId> P(E.IA[i].wsMateObject.object);
    ASSERT_TRUE(P);
    double p[3];
    ASSERT_TRUE(P->GetPoint3D(p));
    EXPECT_NEAR(p[0], At[i].x, 1e-9);
    EXPECT_NEAR(p[1], At[i].y, 1e-9);
    EXPECT_NEAR(p[2], 10, 1e-9);
  }
  // Two elements (M4, head 7 across, 16 high) and the plate with a hole
  // under each.
  const zrapi::TAResult& Res = FeatureResults(f.Api7);
  ASSERT_EQ(Res.size(), 3u);
  const auto Expect = [&](const TPoint2D& First) {
    const TPoint2D c0 = Centre(Res[0].m_solid), c1 = Centre(Res[1].m_solid);
    EXPECT_NEAR(c0.x, First.x, 1e-6);
    EXPECT_NEAR(c0.y, First.y, 1e-6);
    EXPECT_NEAR(c1.x, -30, 1e-6);
    EXPECT_NEAR(c1.y, 5, 1e-6);
    PkCube b;
    Res[0].m_solid->GetGabarit(b);
    EXPECT_NEAR(b.pmax.x - b.pmin.x, 7, 1e-6);
    EXPECT_NEAR(b.pmax.z, 10, 1e-6);
    EXPECT_NEAR(b.pmin.z, -6, 1e-6);
    const std::vector<TPoint2D> Holes = HoleAxes(Res[2].m_solid);
    ASSERT_EQ(Holes.size(), 2u);
    EXPECT_NEAR(Holes[0].x, -30, 1e-6);
    EXPECT_NEAR(Holes[0].y, 5, 1e-6);
    EXPECT_NEAR(Holes[1].x, First.x, 1e-6);
    EXPECT_NEAR(Holes[1].y, First.y, 1e-6);
  };
  Expect({10, 20});
  const double Cut = CalculateVolume(*Res[2].m_solid);
  EXPECT_LT(Cut, 100.0 * 100 * 10);

  // The first point moved by 5 along the sketch's x (the stored x stays
  // 10); the host rebuilds and the element and its hole follow to (15, 20).
  Drawn[0]->SetX(15);
  ASSERT_TRUE(Drawn[0]->Update());
  ASSERT_TRUE(f.Api7->Update());
  ASSERT_EQ(Res.size(), 3u);
  Expect({15, 20});
  EXPECT_NEAR(CalculateVolume(*Res[2].m_solid), Cut, 1e-3);
}

TEST_F(CommonSESketchTest, TheEditorStepsGivenAsScriptTextDrawTheBoundPoints)
{
  std::string Error;
  // Refused texts queue nothing.
  const char* Bad[][2] = {
      {"point 1", "line 1: \"point\" takes 2 numbers"},
      {"point 1 2\nline 0 0 1 x", "line 2: not a number (or a point index) in \"line 0 0 1 x\""},
      {"\n# a note\nmove -1 0 0", "line 3: not a number (or a point index) in \"move -1 0 0\""},
      {"circle 0 0 5", "line 1: unknown step \"circle\""},
  };
  for (const auto& B : Bad) {
    SCOPED_TRACE(B[0]);
    EXPECT_FALSE(zrapi::QueueSketchSteps(host, B[0], Error));
    EXPECT_EQ(Error, B[1]);
  }
  PressSketchButton();
  ASSERT_TRUE(zrapi::QueueSketchSteps(host, "point 10 20\nline 0 0 5 5\n\npoint -30 5\nmove 0 12 20\nmove 2 1 1\nclose\n",
                                      Error))
      << Error;
  PressOk();
  cmCommonSE(E, Folder(), 308);
  EXPECT_EQ(J().Count("SketchEditor", "Close"), 1u);
  EXPECT_NE(J().Last("SketchEditor", "Close")->Result, "forced");
  EXPECT_EQ(J().Last("SketchEditor", "Move")->Result, "no such point");
  // The step the editor could not take is the user's script error.
  ASSERT_EQ(user.ScriptErrors().size(), 1u);
  EXPECT_EQ(user.ScriptErrors()[0], "sketch, line 6: move 2 1 1: the sketch has no point 2 (it has 2)");

  Z3D::TUserObject f(E);
  ASSERT_TRUE(f.Find(false));
  ASSERT_TRUE(E.Load(f.Obj));
  ASSERT_EQ(E.IA.Count, 2);
  const TPoint2D At[] = {{12, 20}, {-30, 5}};
  for (Integer i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(E.IA[i].x, At[i].x, 1e-9);
    EXPECT_NEAR(E.IA[i].y, At[i].y, 1e-9);
    EXPECT_TRUE((zrapi::IfPtr<zrapi::IfPointObject, zrapi::IfPointObjectId>(E.IA[i].wsMateObject.object)));
  }
  // With no sketch in the editor a step is not taken, and is an error.
  ASSERT_TRUE(zrapi::QueueSketchSteps(host, "point 1 1", Error));
  R().Library->ExecuteLoop();
  EXPECT_EQ(J().Last("SketchEditor", "Point")->Result, "not open");
  ASSERT_EQ(user.ScriptErrors().size(), 2u);
  EXPECT_EQ(user.ScriptErrors()[1], "sketch, line 1: point 1 1: no sketch is open in the editor");
}
