// Names the host gives the faces and edges of its bodies: unique in a body,
// the same again when a feature's body is rebuilt, so that a face or edge
// found once is found by its name after the rebuild.
#include "tests/TestPaths.h"
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "HostFixture.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStream.h"
#include "platform/p7k/PkTopology.h"
#include "tests/platform/p7k/PkTestUtil.h"

using namespace zrapi;

namespace {

constexpr const char* kMoverGuid = "{5E2D0C41-7A8B-4F1E-9C36-2B7D1A0E4F58}";

/// An operation that pushes one body through `Build`, or the bodies
/// `BuildMany` makes.
struct MoverOp : BaseOperation3DPlugin {
  std::function<PkSolid*()> Build;
  std::function<std::vector<PkSolid*>()> BuildMany;
  bool RebuildOperation(WrapSomething w) override {
    IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> op(w.object);
    if (op && BuildMany) {
      TAResult& r = op->GetResult();
      std::vector<unsigned> ids;
      for (const SolidResult& was : r) ids.push_back(was.m_idThread);
      r.clear();
      const std::vector<PkSolid*> made = BuildMany();
      for (std::size_t i = 0; i < made.size(); ++i)
        r.emplace_back(made[i], std::vector<unsigned>{}, i < ids.size() ? ids[i] : NewThreadId);
      return true;
    }
    if (!op || !Build) return true;
    TAResult& r = op->GetResult();
    const unsigned id = r.empty() ? NewThreadId : r.front().m_idThread;
    r.clear();
    r.emplace_back(Build(), std::vector<unsigned>{}, id);
    return true;
  }
};

MoverOp* mover = nullptr;
BaseOperation3DPlugin* MoverInstance() { return mover; }

std::vector<PkName> FaceNames(const PkSolid& s) {
  std::vector<PkName> r;
  for (std::size_t i = 0; i < s.GetFacesCount(); ++i) r.push_back(s.GetFace(i)->GetName());
  return r;
}

std::vector<PkCurveEdge*> Edges(const PkSolid& s) {
  RPArray<PkCurveEdge> edges;
  s.GetShell()->GetEdges(edges);
  return edges.Items();
}

std::vector<PkName> EdgeNames(const PkSolid& s) {
  std::vector<PkName> r;
  for (const PkCurveEdge* e : Edges(s)) r.push_back(e->GetName());
  return r;
}

/// Every name set and no two alike.
void ExpectUnique(const std::vector<PkName>& names, const char* what) {
  std::set<PkName> seen;
  for (const PkName& n : names) {
    EXPECT_FALSE(n.IsEmpty()) << what;
    EXPECT_TRUE(seen.insert(n).second) << what << " " << n.ToAsciiString() << " twice";
  }
}

PkCartPoint3D Middle(const PkCurveEdge& e) {
  PkCartPoint3D p;
  e.Point((e.GetTMin() + e.GetTMax()) / 2, p);
  return p;
}

double Length(const PkCurveEdge& e) { return e.GetSpaceCurve()->GetMetricLength(); }

class BodyNamesTest : public HostTest {
 protected:
  MoverOp op;
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);

  void SetUp() override {
    mover = &op;
    PkUuid u;
    ASSERT_TRUE(u.FromString(kMoverGuid));
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&u, &MoverInstance));
  }
  void TearDown() override { mover = nullptr; }

  static WrapSomething Core(IZrUnknown* o) { return GetTransferService()->GetCoreObject(o); }
  IfComponent* PartComponent() { return Core(part.Get()).component; }
  static PkSolid* SolidOf(const IBodyPtr& b) { return GetTransferService()->GetSolid(b.Get()); }
  PkSolid* FeatureSolid() {
    std::vector<IBodyPtr> bodies = IFeaturePtr(part)->GetBodies();
    return bodies.empty() ? nullptr : SolidOf(bodies.back());
  }
  /// The edge the part's component finds by `name`, or null.
  PkCurveEdge* EdgeByName(const PkName& name) {
    IfSomething* found = PartComponent()->FindObject(ot_Edge, name);
    if (!found) return nullptr;
    IfPtr<IfPartEdge, IfPartEdgeId> e(found);
    found->Release();
    std::vector<PkCurveEdge*> edges = e ? e->GetPkEdges() : std::vector<PkCurveEdge*>{};
    return edges.empty() ? nullptr : edges.front();
  }
};

/// A box [0, 10] x [0, 20] x [z, z + 5] whose faces carry no names.
PkSolid* UnnamedBox(double z) {
  PkSolid* s = Box(10, 20, 5);
  s->Move(PkVector3D(0, 0, z));
  for (std::size_t i = 0; i < s->GetFacesCount(); ++i) s->GetFace(i)->SetName(PkName());
  return s;
}

}  // namespace

TEST_F(BodyNamesTest, FacesAndEdgesOfABodyHaveUniqueNames) {
  // A STEP part's faces carry the reader's names, its edges none; a body
  // made by an operation that named every face alike has one name on all of
  // them.
  RPArray<PkSolid> read;
  ASSERT_EQ(PkReadStepFile((std::string(ZV_SAMPLE_PARTS) + "/M2.step").c_str(), read), rt_Success);
  ASSERT_EQ(read.Count(), 1u);
  PkSolid* alike = Box(10, 20, 5);
  for (std::size_t i = 0; i < alike->GetFacesCount(); ++i) alike->GetFace(i)->SetName(PkName({9}));
  struct Case {
    const char* What;
    PkSolid* Solid;
    std::size_t Faces, Renamed, Edges;
  } cases[] = {{"M2", read[0], 19, 0, 51}, {"named alike", alike, 6, 5, 12}};
  for (const Case& c : cases) {
    const std::size_t before = host.GetJournal().Count("Host", "NameItems");
    IBodyPtr body = host.AddBody(part.Get(), c.Solid);
    const PkSolid& s = *SolidOf(body);
    const std::vector<PkName> faces = FaceNames(s), edges = EdgeNames(s);
    ASSERT_EQ(faces.size(), c.Faces) << c.What;
    ASSERT_EQ(edges.size(), c.Edges) << c.What;
    ExpectUnique(faces, c.What);
    ExpectUnique(edges, c.What);
    // The host says what it named where its other calls are.
    ASSERT_EQ(host.GetJournal().Count("Host", "NameItems"), before + 1) << c.What;
    const JournalEntry e = *host.GetJournal().Last("Host", "NameItems");
    EXPECT_EQ(e.Values,
              (std::vector<std::string>{std::to_string(c.Faces), std::to_string(c.Renamed), std::to_string(c.Edges)}))
        << c.What;
  }
  // The first of the faces named alike keeps its name.
  EXPECT_EQ(alike->GetFace(0)->GetName(), PkName({9}));
}

TEST_F(BodyNamesTest, AFeaturesBodyKeepsItsNamesOverARebuildAndItsEdgeIsFoundByName) {
  double z = 0;
  op.Build = [&z] { return UnnamedBox(z); };
  IUserObject3DPtr feature(IModelContainerPtr(part)->GetUserObjects3D()->Add(o3d_UserObjectOperation));
  feature->GetUserParameters()->SetIdentifier(L"{5E2D0C41-7A8B-4F1E-9C36-2B7D1A0E4F58}");
  ASSERT_TRUE(feature->Update());
  PkSolid* first = FeatureSolid();
  ASSERT_TRUE(first);
  const std::vector<PkName> faces = FaceNames(*first), edges = EdgeNames(*first);
  ExpectUnique(faces, "faces");
  ExpectUnique(edges, "edges");

  // The edge of length 20 along the top face's side x = 0: found by its
  // name, it is that edge.
  const PkCurveEdge* side = nullptr;
  for (const PkCurveEdge* e : Edges(*first)) {
    const PkCartPoint3D m = Middle(*e);
    if (std::abs(Length(*e) - 20) < 1e-9 && std::abs(m.x) < 1e-9 && std::abs(m.z - 5) < 1e-9) side = e;
  }
  ASSERT_TRUE(side);
  const PkName name = side->GetName();
  EXPECT_EQ(EdgeByName(name), side);

  // The rebuild makes a new solid 7 higher: every face and edge has the
  // name it had, and the name finds the same side, moved.
  z = 7;
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  PkSolid* second = FeatureSolid();
  ASSERT_TRUE(second);
  ASSERT_NE(second, first);
  EXPECT_EQ(FaceNames(*second), faces);
  EXPECT_EQ(EdgeNames(*second), edges);
  const PkCurveEdge* found = EdgeByName(name);
  ASSERT_TRUE(found);
  EXPECT_NEAR(Length(*found), 20, 1e-9);
  const PkCartPoint3D m = Middle(*found);
  EXPECT_NEAR(m.x, 0, 1e-9);
  EXPECT_NEAR(m.y, 10, 1e-9);
  EXPECT_NEAR(m.z, 12, 1e-9);
}

TEST_F(BodyNamesTest, APartReadBackGivesItsEdgesTheNamesTheyHadAndCountsThemAlike) {
  // M2 as the host named it, saved and opened again: the file keeps the
  // faces' names, not the edges'; the read body's edges get the names the
  // written body's had, and the journal counts what it counted for it.
  RPArray<PkSolid> read;
  ASSERT_EQ(PkReadStepFile((std::string(ZV_SAMPLE_PARTS) + "/M2.step").c_str(), read), rt_Success);
  ASSERT_EQ(read.Count(), 1u);
  IBodyPtr written = host.AddBody(part.Get(), read[0]);
  const JournalEntry counted = *host.GetJournal().Last("Host", "NameItems");
  const std::vector<PkName> faces = FaceNames(*SolidOf(written)), edges = EdgeNames(*SolidOf(written));
  ASSERT_EQ(edges.size(), 51u);
  ASSERT_TRUE(doc->SaveAs(InProjects("m2.m3d")));
  ASSERT_TRUE(doc->Close(false));

  const std::size_t before = host.GetJournal().Count("Host", "NameItems");
  IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("m2.m3d"), true, false);
  ASSERT_TRUE(again);
  ASSERT_EQ(host.GetJournal().Count("Host", "NameItems"), before + 1);
  EXPECT_EQ(host.GetJournal().Last("Host", "NameItems")->Values, counted.Values);
  // An edge is found by the name it had, before anything else asked for
  // the body's solid.
  IfSomething* found = Core(Top(again).Get()).component->FindObject(ot_Edge, edges[7]);
  ASSERT_TRUE(found);
  IfPtr<IfPartEdge, IfPartEdgeId> e(found);
  found->Release();
  ASSERT_TRUE(e);
  std::vector<IBodyPtr> bodies = IFeaturePtr(Top(again))->GetBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(FaceNames(*SolidOf(bodies[0])), faces);
  EXPECT_EQ(EdgeNames(*SolidOf(bodies[0])), edges);
  ASSERT_EQ(e->GetPkEdges().size(), 1u);
  EXPECT_EQ(e->GetPkEdges().front(), Edges(*SolidOf(bodies[0]))[7]);
}

TEST_F(BodyNamesTest, ASolidTakenBackUnchangedKeepsItsNamesAndOneChangedSinceIsNamedAgain) {
  // The feature's body takes two boxes in turn. The first one, taken back
  // as it was named, has the names and the counts it had; renamed in
  // between (a face given its neighbour's name, an edge's name gone with
  // the face taken away and put back), it is named again as a new one.
  const auto held = [](PkSolid* s) {
    s->AddRef();
    return std::shared_ptr<PkSolid>(s, [](PkSolid* p) { PkRefItem::DropRef(p); });
  };
  const std::shared_ptr<PkSolid> boxes[] = {held(UnnamedBox(0)), held(UnnamedBox(7))};
  int turn = 0;
  op.Build = [&] { return boxes[turn++ % 2].get(); };
  IUserObject3DPtr feature(IModelContainerPtr(part)->GetUserObjects3D()->Add(o3d_UserObjectOperation));
  feature->GetUserParameters()->SetIdentifier(L"{5E2D0C41-7A8B-4F1E-9C36-2B7D1A0E4F58}");
  ASSERT_TRUE(feature->Update());
  ASSERT_EQ(FeatureSolid(), boxes[0].get());
  const std::vector<PkName> faces = FaceNames(*boxes[0]), edges = EdgeNames(*boxes[0]);
  ExpectUnique(faces, "faces");
  ExpectUnique(edges, "edges");
  const auto rebuild = [&](PkSolid* expected) {
    ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
    ASSERT_EQ(FeatureSolid(), expected);
  };
  const auto counted = [&] { return host.GetJournal().Last("Host", "NameItems")->Values; };
  rebuild(boxes[1].get());
  rebuild(boxes[0].get());
  EXPECT_EQ(counted(), (std::vector<std::string>{"6", "0", "12"}));
  EXPECT_EQ(FaceNames(*boxes[0]), faces);
  EXPECT_EQ(EdgeNames(*boxes[0]), edges);

  rebuild(boxes[1].get());
  boxes[0]->GetFace(4)->SetName(faces[3]);
  PkFace* top = boxes[0]->GetFace(5);
  top->AddRef();
  ASSERT_TRUE(boxes[0]->GetShell()->DeleteFace(5));
  boxes[0]->GetShell()->AddFace(*top);
  PkRefItem::DropRef(top);
  Edges(*boxes[0]).back()->SetName(PkName());
  rebuild(boxes[0].get());
  EXPECT_EQ(counted(), (std::vector<std::string>{"6", "1", "12"}));  // face 4 given a name of its own
  ExpectUnique(FaceNames(*boxes[0]), "faces named again");
  ExpectUnique(EdgeNames(*boxes[0]), "edges named again");
  EXPECT_EQ(FaceNames(*boxes[0])[3], faces[3]);
}

TEST_F(BodyNamesTest, EachBodyOfAFeatureOfManyIsNamedAsItWouldBeAlone) {
  // Twelve copies of M2 from one feature (228 faces: their edges are listed
  // side by side before they are named) each get the names M2 gets as a
  // body of its own, and the journal counts each.
  RPArray<PkSolid> read;
  ASSERT_EQ(PkReadStepFile((std::string(ZV_SAMPLE_PARTS) + "/M2.step").c_str(), read), rt_Success);
  ASSERT_EQ(read.Count(), 1u);
  // The read body stays unnamed (each copy is named from it) and goes at the end.
  read[0]->AddRef();
  const std::shared_ptr<PkSolid> m2(read[0], [](PkSolid* p) { PkRefItem::DropRef(p); });
  IBodyPtr alone = host.AddBody(part.Get(), m2->Duplicate());
  const std::vector<PkName> faces = FaceNames(*SolidOf(alone)), edges = EdgeNames(*SolidOf(alone));
  ASSERT_EQ(edges.size(), 51u);
  const JournalEntry counted = *host.GetJournal().Last("Host", "NameItems");

  constexpr int kCopies = 12;
  op.BuildMany = [m2] {
    std::vector<PkSolid*> copies;
    for (int i = 0; i < kCopies; ++i) {
      PkSolid* c = m2->Duplicate();
      c->Move(PkVector3D(0, 0, 40.0 * (i + 1)));
      copies.push_back(c);
    }
    return copies;
  };
  const std::size_t before = host.GetJournal().Count("Host", "NameItems");
  IUserObject3DPtr feature(IModelContainerPtr(part)->GetUserObjects3D()->Add(o3d_UserObjectOperation));
  feature->GetUserParameters()->SetIdentifier(L"{5E2D0C41-7A8B-4F1E-9C36-2B7D1A0E4F58}");
  ASSERT_TRUE(feature->Update());
  EXPECT_EQ(host.GetJournal().Count("Host", "NameItems"), before + kCopies);
  EXPECT_EQ(host.GetJournal().Last("Host", "NameItems")->Values, counted.Values);
  const std::vector<IBodyPtr> bodies = IFeaturePtr(part)->GetBodies();
  ASSERT_EQ(bodies.size(), 1u + kCopies);
  for (std::size_t i = 1; i < bodies.size(); ++i) {
    const PkSolid& s = *SolidOf(bodies[i]);
    EXPECT_EQ(FaceNames(s), faces) << "copy " << i;
    EXPECT_EQ(EdgeNames(s), edges) << "copy " << i;
  }
}

// A feature's body is checked where the feature makes it, once: rebuilding
// the feature as it was and saving the part check nothing again. A body
// the checks refuse keeps no verdict: the save checks it again and fails,
// saying why, and writes no file.
TEST_F(BodyNamesTest, AFeaturesBodyIsCheckedWhereItIsMadeAndTheSaveChecksItNoMore) {
  bool crossed = false;
  op.Build = [&crossed]() -> PkSolid* {
    if (crossed)
      return pktest::Extrude(PkPlacement3D(), {pktest::Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 2);
    return Box(13.25, 21.5, 4.75);  // a size no other test makes: a shape new to the process
  };
  const std::size_t before = PkStreamShapeChecks();
  IUserObject3DPtr feature(IModelContainerPtr(part)->GetUserObjects3D()->Add(o3d_UserObjectOperation));
  feature->GetUserParameters()->SetIdentifier(L"{5E2D0C41-7A8B-4F1E-9C36-2B7D1A0E4F58}");
  ASSERT_TRUE(feature->Update());
  ASSERT_TRUE(FeatureSolid());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1) << "checked where the feature made it";
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  ASSERT_TRUE(doc->SaveAs(InProjects("checked.m3d")));
  EXPECT_EQ(PkStreamShapeChecks(), before + 1) << "the rebuild and the save check nothing again";

  crossed = true;
  ASSERT_TRUE(IZelmarDocument3DPtr(doc)->RebuildDocument(true));
  EXPECT_EQ(PkStreamShapeChecks(), before + 2);
  EXPECT_FALSE(doc->SaveAs(InProjects("crossed.m3d")));
  EXPECT_EQ(PkStreamShapeChecks(), before + 3) << "refused where it was made, checked again at the save";
  EXPECT_FALSE(std::filesystem::exists(InProjects("crossed.m3d")));
}
