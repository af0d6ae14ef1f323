// Selection and highlight of a command's drawn faces and edges: the looks
// the host's tessellation objects get and the lists kept.
#include "Service/Z3DPm/UserSelectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/zoverorado/Service/Z3DPm/PageFixture.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

using Z3D::TUserSelectManager;

/// The toy's phantom (one box: six faces, twelve edges) drawn by a page, and
/// a selection manager over it; A and B are two drawn faces that share the
/// edge S.
class SelectTest : public PageTest
{
protected:
  std::unique_ptr<Z3D::TUserObject> u;
  std::unique_ptr<TToyPage> page;
  std::unique_ptr<TUserSelectManager> sm;
  std::int32_t A = 0, B = 0, S = 0;

  void SetUp() override
  {
    PageTest::SetUp();
    u = std::make_unique<Z3D::TUserObject>(op);
    ASSERT_TRUE(u->Create(201));
    page = std::make_unique<TToyPage>(*u);
    page->RedrawPhantom();
    sm = std::make_unique<TUserSelectManager>(*page);
    TMeshDraw& d = page->MeshDraw;
    const TMeshDrawObjectParam* fa = nullptr;
    for (Integer i = 0; i < d.Count() && !fa; ++i)
      if (d[i].Type == TMeshID::otFace)
        fa = &d[i];
    ASSERT_TRUE(fa);
    A = std::int32_t(fa->Id);
    for (Integer i = 0; i < d.Count() && !S; ++i) {
      const auto* e = d[i].Type == TMeshID::otEdge ? static_cast<const PkCurveEdge*>(
                                                         static_cast<const PkTopologyItem*>(d[i].Object))
                                                   : nullptr;
      if (!e || (e->GetFacePlus() != fa->Object && e->GetFaceMinus() != fa->Object))
        continue;
      S = std::int32_t(d[i].Id);
      const PkFace* other = e->GetFacePlus() == fa->Object ? e->GetFaceMinus() : e->GetFacePlus();
      B = std::int32_t(d[d.IndexOf(const_cast<PkFace*>(other))].Id);
    }
    ASSERT_NE(S, 0);
  }
  void TearDown() override
  {
    sm.reset();
    page.reset();
    u.reset();
    PageTest::TearDown();
  }

  /// The edges of a drawn face, by id.
  std::vector<std::int32_t> EdgesOf(std::int32_t face)
  {
    TMeshDraw& d = page->MeshDraw;
    const void* f = d.Get(face)->Object;
    std::vector<std::int32_t> r;
    for (Integer i = 0; i < d.Count(); ++i) {
      if (d[i].Type != TMeshID::otEdge)
        continue;
      const auto* e = static_cast<const PkCurveEdge*>(static_cast<const PkTopologyItem*>(d[i].Object));
      if (e->GetFacePlus() == f || e->GetFaceMinus() == f)
        r.push_back(std::int32_t(d[i].Id));
    }
    return r;
  }
  /// The edge look: colour, width, depth test off.
  struct Look {
    unsigned color;
    int width;
    bool over;
    bool operator==(const Look&) const = default;
  };
  Look EdgeLook(std::int32_t id)
  {
    std::optional<zrapi::TessellationRecord> r = Record(id);
    if (!r || r->Colors.empty() || r->Widths.empty())
      return {999, 0, false};
    return {r->Colors[0], r->Widths[0], r->DisableDepthTest};
  }
  static constexpr Look Off{0, 1, false}, Marked{250, 2, true};
  std::vector<std::int32_t> Ids(const TUserSelectManager::TAIndex& L)
  {
    std::vector<std::int32_t> r;
    for (Integer i = 0; i < L.Count; ++i)
      r.push_back(L[i].Id);
    return r;
  }
  std::size_t Refreshes() { return J().Count("IDocumentFrame", "RefreshWindow"); }
};

TEST_F(SelectTest, SelectingAFaceRecoloursItAndMarksItsEdges)
{
  const std::vector<std::int32_t> edges = EdgesOf(A);
  ASSERT_EQ(edges.size(), 4u);
  sm->Select(A, true);
  std::optional<zrapi::TessellationRecord> f = Record(A);
  EXPECT_EQ(f->Color, 65280);
  EXPECT_EQ(f->Optical, (std::array<double, 6>{0.5, 0.6, 0.8, 0.8, 0.2, 0.5}));
  ASSERT_EQ(sm->Selected.Count, 5);
  EXPECT_EQ(sm->Selected[0].Id, A);
  EXPECT_EQ(sm->Selected[0].F, -1);
  for (Integer i = 1; i < 5; ++i) {
    EXPECT_EQ(sm->Selected[i].F, A);
    EXPECT_EQ(EdgeLook(sm->Selected[i].Id), Marked);
  }
  EXPECT_EQ((*sm)[0], page->MeshDraw.Get(A));
  EXPECT_EQ((*sm)[5], nullptr);
  EXPECT_EQ((*sm)[-1], nullptr);

  sm->UnSelect(A, true);
  EXPECT_EQ(Record(A)->Color, 0x3F0000);
  for (std::int32_t e : edges)
    EXPECT_EQ(EdgeLook(e), Off);
  EXPECT_TRUE(sm->Selected.Empty());

  // An edge selected itself takes its highlight entry out.
  sm->HighLight(S, false, false);
  EXPECT_EQ(Ids(sm->HighLighted), std::vector<std::int32_t>{S});
  sm->Select(S, false);
  EXPECT_TRUE(sm->HighLighted.Empty());
  EXPECT_EQ(EdgeLook(S), (Look{65280, 2, true}));
  // Highlighting a selected item changes nothing but refreshes.
  const std::size_t before = Refreshes();
  sm->HighLight(S, true, false);
  EXPECT_TRUE(sm->HighLighted.Empty());
  EXPECT_EQ(Refreshes(), before + 1);
  // Items not drawn: nothing, no refresh.
  sm->Select(123456, true);
  sm->HighLight(123456, true, true);
  EXPECT_EQ(Refreshes(), before + 1);
  // UnSelectAll: restores and refreshes; on an empty list, no refresh.
  sm->UnSelectAll(true);
  EXPECT_EQ(EdgeLook(S), Off);
  EXPECT_EQ(Refreshes(), before + 2);
  sm->UnSelectAll(true);
  EXPECT_EQ(Refreshes(), before + 2);
  sm->UnHighLightAll(true);
  EXPECT_EQ(Refreshes(), before + 3);
}

TEST_F(SelectTest, HighlightOfASecondFaceReplacesTheFirst)
{
  sm->HighLight(A, false, false);
  EXPECT_EQ(Ids(sm->HighLighted), EdgesOf(A));
  sm->HighLight(B, false, false);
  std::vector<std::int32_t> b = EdgesOf(B);
  std::vector<std::int32_t> listed = Ids(sm->HighLighted);
  std::sort(b.begin(), b.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, b);
  for (std::int32_t e : EdgesOf(A))
    EXPECT_EQ(EdgeLook(e), e == S ? Marked : Off) << e;
  for (std::int32_t e : EdgesOf(B))
    EXPECT_EQ(EdgeLook(e), Marked);
  // With Add the list grows by what it lacked.
  sm->HighLight(A, false, true);
  EXPECT_EQ(sm->HighLighted.Count, 7);
  // UnHighLight of an edge, then HighLight of it again.
  sm->UnHighLightAll(false);
  sm->HighLight(S, false, false);
  sm->UnHighLight(S, false);
  EXPECT_EQ(EdgeLook(S), Off);
  EXPECT_TRUE(sm->HighLighted.Empty());
  sm->HighLight(S, false, false);
  EXPECT_EQ(EdgeLook(S), Marked);
  sm->UnHighLight(B, false);  // the face's edges that are highlighted
  EXPECT_TRUE(sm->HighLighted.Empty());
  EXPECT_EQ(EdgeLook(S), Off);
}

TEST_F(SelectTest, UnselectingOneOfTwoFacesKeepsTheSharedEdge)
{
  sm->Select(A, false);
  sm->Select(B, false);
  EXPECT_EQ(sm->Selected.Count, 10);
  sm->UnSelect(A, false);
  EXPECT_EQ(EdgeLook(S), Marked);
  ASSERT_EQ(sm->Selected.Count, 5);
  bool listed = false;
  for (Integer i = 0; i < sm->Selected.Count; ++i) {
    EXPECT_NE(sm->Selected[i].F, A);
    listed = listed || (sm->Selected[i].Id == S && sm->Selected[i].F == B);
  }
  EXPECT_TRUE(listed);
  for (std::int32_t e : EdgesOf(A))
    if (e != S) {
      EXPECT_EQ(EdgeLook(e), Off);
    }
  sm->UnSelect(B, false);
  EXPECT_EQ(EdgeLook(S), Off);
  EXPECT_TRUE(sm->Selected.Empty());
}

TEST_F(SelectTest, UnselectingTheSecondOfTwoFacesTakesOnlyItsEntries)
{
  // The shared edge's first entry is the first face's: unselecting the
  // second face must leave it and take the second face's own.
  sm->Select(A, false);
  sm->Select(B, false);
  sm->UnSelect(B, false);
  EXPECT_EQ(EdgeLook(S), Marked);
  ASSERT_EQ(sm->Selected.Count, 5);
  bool listed = false;
  for (Integer i = 0; i < sm->Selected.Count; ++i) {
    EXPECT_NE(sm->Selected[i].Id, B);
    EXPECT_NE(sm->Selected[i].F, B);
    listed = listed || (sm->Selected[i].Id == S && sm->Selected[i].F == A);
  }
  EXPECT_TRUE(listed);
  for (std::int32_t e : EdgesOf(B))
    EXPECT_EQ(EdgeLook(e), e == S ? Marked : Off);
}

TEST_F(SelectTest, DrawnFacesByIdAndByKernelItem)
{
  TMeshDrawObjectParam* p = nullptr;
  PkFace* f = sm->Get(A, &p);
  ASSERT_TRUE(f);
  EXPECT_EQ(p, page->MeshDraw.Get(A));
  EXPECT_EQ(sm->Get(S), nullptr);  // an edge
  p = nullptr;
  EXPECT_EQ(sm->Get(f, &p), A);
  EXPECT_EQ(p, page->MeshDraw.Get(A));
  EXPECT_EQ(sm->Get(static_cast<const PkTopologyItem*>(nullptr)), 0);
  // A face of another body with the same kernel name.
  PkSolid* twin = BoxAt(0, 0, 10, 20, 10);
  twin->SetItemName(7);
  std::int32_t found = 0;
  for (std::size_t i = 0; i < twin->GetFacesCount() && !found; ++i)
    if (twin->GetFace(i)->GetName() == f->GetName())
      found = sm->Get(twin->GetFace(i));
  EXPECT_EQ(found, A);
  twin->Release();
}

}  // namespace
