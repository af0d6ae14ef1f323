// The property-manager page of an operation's feature: construction, the
// phantom, OK, cancel and help, directly and through the host's modal run.
#include "Service/Z3DPm/pmUserObject3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Events/WindowOGL.h"
#include "Service/P7K/drP7KMesh.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/platform/p7k/PkTestUtil.h"
#include "tests/zoverorado/Service/Z3DPm/PageFixture.h"

namespace {

using zrapi::pbEnter;
using zrapi::pbEsc;
using zrapi::pbHelp;

TEST_F(PageTest, ConstructionLoadsAnEditedFeatureAndBindsTheOperation)
{
  zrapi::IUserObject3DPtr f = Built(12);
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Find(true));
  op.H = 0;
  {
    TToyPage page(u);
    EXPECT_EQ(Z3D::TpmUserObject3D::Current, &page);
    EXPECT_TRUE(u.IsTmpObj());                   // BeginEdit made the temporary object
    EXPECT_DOUBLE_EQ(op.H, 12);                   // and Load read it
    EXPECT_EQ(op.Object.object, u.TmpObj.object);  // bound to the temporary object
    EXPECT_TRUE(zrapi::IZelmarDocument3DPtr(doc)->GetEditMode());
  }
  EXPECT_EQ(Z3D::TpmUserObject3D::Current, nullptr);
  EXPECT_FALSE(u.EditMode);
  EXPECT_FALSE(zrapi::IZelmarDocument3DPtr(doc)->GetEditMode());

  // A new feature: nothing loaded, the operation bound to the feature.
  Z3D::TUserObject n(op);
  ASSERT_TRUE(n.Create(201));
  op.H = 7;
  TToyPage page(n);
  EXPECT_DOUBLE_EQ(op.H, 7);
  EXPECT_FALSE(n.IsTmpObj());
  EXPECT_EQ(op.Object.object, n.Obj.object);
}

TEST_F(PageTest, PhantomDrawsTheResultInTheFillColourWithBlackEdges)
{
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  op.Boxes = 3;
  TToyPage page(u);
  page.RedrawPhantom();
  ASSERT_EQ(op.Phantoms.size(), 1u);
  EXPECT_TRUE(op.Phantoms[0]);
  const std::size_t first = Store().size();
  page.RedrawPhantom();
  std::vector<zrapi::TessellationRecord> drawn = Store();
  EXPECT_EQ(drawn.size(), first);  // the previous phantom's objects were deleted
  ASSERT_GE(drawn.size(), 3u);
  int faces = 0, edges = 0;
  for (const zrapi::TessellationRecord& r : drawn) {
    if (!r.Triangles.empty()) {
      ++faces;
      EXPECT_EQ(r.Color, 0x3F0000);
      EXPECT_EQ(r.Optical, (std::array<double, 6>{0.5, 0.6, 0.8, 0.8, 0.2, 0.5}));
      EXPECT_FALSE(r.NonPickable);
      EXPECT_FALSE(r.DisableDepthTest);
    } else {
      ++edges;
      EXPECT_EQ(r.Colors, std::vector<unsigned>(r.Colors.size(), 0u));
    }
  }
  EXPECT_EQ(faces, 18);  // three boxes of six faces
  EXPECT_EQ(edges, 36);
  EXPECT_EQ(page.MeshDraw.Count(), static_cast<Integer>(drawn.size()));

  // A phantom of fewer bodies after it shows those alone: nothing of the
  // larger one before stays drawn.
  op.Boxes = 1;
  page.RedrawPhantom();
  drawn = Store();
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(),
                          [](const zrapi::TessellationRecord& r) { return !r.Triangles.empty(); }),
            6);
  EXPECT_EQ(drawn.size(), 18u);  // one box: six faces, twelve edges
  EXPECT_EQ(page.MeshDraw.Count(), 18);
}

TEST_F(PageTest, ThePhantomIsMeshedAsFinelyAsTheViewDrawsBodiesOfItsSize)
{
  // A disc of radius 100, 10 thick: the view draws a body of 200 at a chordal
  // deviation of 200 / 500 = 0.4 mm, so each segment of its rims' polylines
  // strays from the circle by 0.4 at most, and by more than a tenth (the
  // mesh is no finer than the view needs).
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  op.Make = [] {
    auto* rim = new PkContour;
    rim->AddSegment(new PkArc(PkCartPoint(0, 0), 100));
    return pktest::Extrude(PkPlacement3D(), {rim}, 10);
  };
  TToyPage page(u);
  page.RedrawPhantom();
  double most = 0;
  std::size_t rims = 0;
  for (const zrapi::TessellationRecord& r : Store()) {
    const std::vector<float>& p = r.LinePoints;
    if (!r.Triangles.empty() || p.size() < 9)
      continue;
    ++rims;
    for (std::size_t i = 0; i + 5 < p.size(); i += 3) {
      const double half = std::hypot(p[i + 3] - p[i], p[i + 4] - p[i + 1]) / 2;
      most = std::max(most, 100 - std::sqrt(100 * 100 - half * half));
    }
  }
  EXPECT_GE(rims, 2u);
  EXPECT_LE(most, 0.4 + 1e-4);
  EXPECT_GT(most, 0.1);
}

TEST_F(PageTest, APhantomOfBodiesAsTheyWereIsNotMeshedAgain)
{
  // Each preview builds new boxes: unchanged, they take the meshes of the
  // preview before; taller, they are meshed again and drawn at their height.
  // The boxes are alike: the first is meshed, the second takes its meshes.
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  op.Boxes = 2;
  TToyPage page(u);
  const auto Top = [this] {
    double z = -1;
    for (const zrapi::TessellationRecord& r : Store())
      for (std::size_t i = 2; i < r.Points.size(); i += 3)
        z = std::max(z, static_cast<double>(r.Points[i]));
    return z;
  };
  long meshings = P7K::TMeshCache::Meshings();
  page.RedrawPhantom();
  EXPECT_EQ(P7K::TMeshCache::Meshings(), meshings + 1);
  const std::vector<zrapi::TessellationRecord> first = Store();
  page.RedrawPhantom();
  EXPECT_EQ(P7K::TMeshCache::Meshings(), meshings + 1);
  const std::vector<zrapi::TessellationRecord> second = Store();
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(second[i].Points, first[i].Points) << i;
    EXPECT_EQ(second[i].LinePoints, first[i].LinePoints) << i;
  }
  EXPECT_DOUBLE_EQ(Top(), 10);
  op.H = 12;
  page.RedrawPhantom();
  EXPECT_EQ(P7K::TMeshCache::Meshings(), meshings + 2);
  EXPECT_DOUBLE_EQ(Top(), 12);
}

TEST_F(PageTest, BodiesLeftOutOfAPreviewAndShownAgainAsTheyWereAreNotMeshedAgain)
{
  // Three boxes 10 x 20 x 10 at x = 0, 20, 40: the view's step is that of
  // a body of 50. One box alone is drawn at the finer step of a body of 20,
  // and meshed at it; the three again, shifted down by 2 as a page's shift
  // moves what it shows, take the meshes of the first preview. The boxes are
  // alike: each preview meshes one and moves its meshes to the others.
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  TToyPage page(u);
  op.Boxes = 3;
  long meshings = P7K::TMeshCache::Meshings();
  page.RedrawPhantom();
  EXPECT_EQ(P7K::TMeshCache::Meshings(), meshings + 1);
  const std::vector<zrapi::TessellationRecord> first = Store();
  op.Boxes = 1;
  page.RedrawPhantom();
  EXPECT_EQ(P7K::TMeshCache::Meshings(), meshings + 2);
  op.Boxes = 3;
  op.Tag = [](PkSolid* b) { b->Move(PkVector3D(0, 0, -2)); };
  page.RedrawPhantom();
  EXPECT_EQ(P7K::TMeshCache::Meshings(), meshings + 2);
  const std::vector<zrapi::TessellationRecord> shifted = Store();
  ASSERT_EQ(shifted.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_EQ(shifted[i].Points.size(), first[i].Points.size()) << i;
    ASSERT_EQ(shifted[i].LinePoints.size(), first[i].LinePoints.size()) << i;
    for (std::size_t k = 0; k < first[i].Points.size(); ++k)
      EXPECT_NEAR(shifted[i].Points[k], first[i].Points[k] - (k % 3 == 2 ? 2 : 0), 1e-5) << i << " " << k;
    for (std::size_t k = 0; k < first[i].LinePoints.size(); ++k)
      EXPECT_NEAR(shifted[i].LinePoints[k], first[i].LinePoints[k] - (k % 3 == 2 ? 2 : 0), 1e-5) << i << " " << k;
  }
}

TEST_F(PageTest, OkOnANewFeature)
{
  // Nothing pushed: the feature is deleted and the command ends.
  {
    Z3D::TUserObject u(op);
    ASSERT_TRUE(u.Create(201));
    op.Boxes = 0;
    TToyPage page(u);
    page.RedrawPhantom();
    EXPECT_FALSE(page.ButtonClick(pbEnter));
    EXPECT_EQ(Objects()->GetCount(), 0);
    EXPECT_FALSE(page.Active);
    EXPECT_EQ(page.ExitCode, 0);
    EXPECT_EQ(page.Stops, 0);
  }
  // Results, OnStop false: stored and updated, the command goes on.
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  op.Boxes = 2;
  op.H = 15;
  TToyPage page(u);
  page.StopAnswer = false;
  page.RedrawPhantom();
  EXPECT_FALSE(page.ButtonClick(pbEnter));
  EXPECT_TRUE(page.Active);
  EXPECT_EQ(page.Stops, 1);
  EXPECT_EQ(Bodies().size(), 2u);  // the host rebuilt the feature
  EXPECT_DOUBLE_EQ(FirstVolume(u.Api7), 200 * 15);
  // OnStop true: the command ends; the bodies keep their thread ids.
  page.StopAnswer = true;
  op.H = 5;
  EXPECT_TRUE(page.ButtonClick(pbEnter));
  EXPECT_FALSE(page.Active);
  EXPECT_EQ(page.ExitCode, 0);
  zrapi::TAResult& r = ResultOf(u.Api7);
  ASSERT_EQ(r.size(), 2u);
  for (const zrapi::SolidResult& s : r) {
    EXPECT_NE(s.m_idThread, 0u);
    EXPECT_NE(s.m_idThread, Z3D::TOperationResult::ThreadAddResult);
  }
  EXPECT_NE(r.at(0).m_idThread, r.at(1).m_idThread);
  EXPECT_DOUBLE_EQ(FirstVolume(u.Api7), 200 * 5);
  EXPECT_EQ(Bodies().size(), 2u);
}

// OK when the parameters cannot be stored whole (the block would hold a body
// swept from a bow tie, which the kernel's writer refuses): nothing is
// stored or rebuilt, the writer says why and the page stays open; OK then
// succeeds once the block can be written.
TEST_F(PageTest, OkKeepsThePageOpenWhenTheBlockCannotBeStored)
{
  auto* c = new PkContour;
  const PkCartPoint p[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  for (int i = 0; i < 4; ++i)
    c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  std::unique_ptr<PkSolid> tie(Extruded(cs, 2));
  ASSERT_TRUE(tie);

  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  op.Boxes = 1;
  op.H = 15;
  op.StoreMore = [&tie](TKmfData& s) { P7K::toStream(s, tie.get()); };
  TToyPage page(u);
  page.RedrawPhantom();
  TMessageLog log;
  EXPECT_FALSE(page.ButtonClick(pbEnter));
  EXPECT_TRUE(page.Active);
  EXPECT_EQ(page.Stops, 0);
  EXPECT_TRUE(Bodies().empty());
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Error write PkTopologyItem*: its topology or geometry fails the checks");

  op.StoreMore = nullptr;
  EXPECT_TRUE(page.ButtonClick(pbEnter));
  EXPECT_FALSE(page.Active);
  EXPECT_EQ(Bodies().size(), 1u);
  EXPECT_DOUBLE_EQ(FirstVolume(u.Api7), 200 * 15);
}

TEST_F(PageTest, CancelAndHelp)
{
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Create(201));
  TToyPage page(u);
  // An in-view window with the focus takes the key.
  TWindowOGL* focused = reinterpret_cast<TWindowOGL*>(&page);
  TWindowOGL::Focus().Focused = focused;
  EXPECT_TRUE(page.ButtonClick(pbEsc));
  TWindowOGL::Focus().Focused = nullptr;
  EXPECT_EQ(Objects()->GetCount(), 1);
  EXPECT_TRUE(page.Active);
  // The command already ended: nothing deleted.
  page.ExitCode = 1;
  EXPECT_FALSE(page.ButtonClick(pbEsc));
  EXPECT_EQ(Objects()->GetCount(), 1);
  // A new feature: deleted, stopped with 1.
  page.ExitCode = 0;
  EXPECT_FALSE(page.ButtonClick(pbEsc));
  EXPECT_EQ(Objects()->GetCount(), 0);
  EXPECT_EQ(page.ExitCode, 1);
  EXPECT_FALSE(page.Active);

  J().Clear();
  EXPECT_FALSE(page.ButtonClick(pbHelp));
  std::optional<zrapi::JournalEntry> help = J().Last("IProceduresLibrary", "ShowHelp");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Values.at(0), "55");
  EXPECT_FALSE(page.ButtonClick(3));
}

TEST_F(PageTest, CancelWhileEditingThroughTheModalRun)
{
  zrapi::IUserObject3DPtr f = Built(10);
  const double before = FirstVolume(f);
  ASSERT_DOUBLE_EQ(before, 2000);
  const UInteger thread = ResultOf(f).at(0).m_idThread;
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Find(true));
  {
    TToyPage page(u);
    host.User().Call([&] {
      op.H = 40;  // the user edits the height; the phantom follows
      op.Store(u.Get());
      page.RedrawPhantom();
    });
    host.User().Press(pbEsc);
    EXPECT_TRUE(page.Run(true, false));  // the host ends the process after the cancel
    EXPECT_FALSE(u.IsTmpObj());  // only the temporary object was dropped
    EXPECT_EQ(Objects()->GetCount(), 1);
  }
  EXPECT_FALSE(u.EditMode);
  EXPECT_DOUBLE_EQ(FirstVolume(f), before);
  EXPECT_EQ(ResultOf(f).at(0).m_idThread, thread);
  op.H = 0;
  ASSERT_TRUE(op.Load(Core(f.Get())));
  EXPECT_DOUBLE_EQ(op.H, 10);
}

}  // namespace
