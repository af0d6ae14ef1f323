// Placement of the current part, mates and the list of components of the
// host-API modeler in an assembly of the headless host.
#include <cmath>

#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"
#include "platform/zrapi/Text.h"

using namespace drApi;

namespace {

/// The modeler working in the top part of a new assembly.
class ModelerApiAssemblyTest : public ModelerApiTest
{
protected:
  // Runs after the base set-up and points the registry at a fresh assembly: the document, its 3D
  // interface and the top part as current part. The modeler calls below work through these
  // registry entries, so a test that replaces one of them changes what later calls act on.
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    doc = app.GetDocuments()->Add(zrapi::zrDocumentAssembly, true);
    R().IDoc = doc;
    R().IDoc3D = IZelmarDocument3DPtr(doc);
    R().Part = Top(doc);
  }
  void TearDown() override
  {
    // The list entries hold part pointers, so they are dropped before the base fixture is torn
    // down.
    ADP.Release();
    ModelerApiTest::TearDown();
  }
  // Asked anew from the registry on each call, so it follows R().IDoc3D and not the doc member.
  zrapi::IMateConstraints3DPtr Mates() { return zrapi::IMateConstraints3DPtr(R().IDoc3D); }
  IModelObjectPtr Default(const IPartPtr& Part, zrObj3dTypeEnum T)
  {
    return zrapi::IModelContainerPtr(Part)->GetDefaultObject(T);
  }
  /// A component: a part saved to a file and inserted.
  IPartPtr Component(const char* Name)
  {
    // The part has to be saved and closed before the insertion, which takes it from the file. It
    // goes into R().Part, so call this while the top part is still current. Reusing a name saves
    // to the same path again.
    IZelmarDocumentPtr part = NewPart();
    std::wstring path = InProjects(Name);
    part->SaveAs(path);
    part->Close(false);
    return R().Part->GetParts()->AddFromFile(path, true, false);
  }

  IZelmarDocumentPtr doc;
};

TEST_F(ModelerApiAssemblyTest, PlacementOfTheCurrentPart)
{
  R().Part = Component("a.m3d");
  MA.drPartSetPlacement(1, 2, 3, TVector3D(0, 1, 0), TVector3D(-1, 0, 0));
  EXPECT_EQ(R().Part->GetPlacement()->GetArray(), (std::vector<double>{1, 2, 3, 0, 1, 0, -1, 0, 0}));
  // The axes given have lengths 2 and 3 and come back as unit vectors. The array read back is the
  // origin, then the X axis, then the Y axis.
  MA.drPlacement(10, 0, 0, TVector3D(0, 0, 2), TVector3D(0, 3, 0));
  EXPECT_EQ(R().Part->GetPlacement()->GetArray(), (std::vector<double>{10, 0, 0, 0, 0, 1, 0, 1, 0}));
  zrapi::IPlacement3DPtr other = R().Part->GetPlacement();
  MA.drPartSetPlacement(5, 5, 5);
  MA.drPartSetPlacement(other);
  EXPECT_EQ(R().Part->GetPlacement()->GetArray(), other->GetArray());
  // One update for each of the four placement calls above, including the one with an origin only
  // and the one taking a ready placement.
  EXPECT_EQ(J().Count("IPart", "UpdatePlacement"), 4u);
}

TEST_F(ModelerApiAssemblyTest, ComponentsByFile)
{
  IZelmarDocumentPtr part = NewPart();
  std::wstring path = InProjects("b.m3d");
  part->SaveAs(path);
  part->Close(false);
  MA.AddDetail(0, 0, 5, ToStr(path), true, true);
  // X is (-1, 0, 0) and Y is (0, 1, 0), so their cross product gives a Z axis of (0, 0, -1): the
  // part lies turned over at height 5.
  EXPECT_EQ(R().Part->GetPlacement()->GetArray(), (std::vector<double>{0, 0, 5, -1, 0, 0, 0, 1, 0}));
  MA.AddDetail(0, 0, 5, Str("missing.m3d"), false, true);
  // Only the first call inserted something; the missing file leaves the count at 1.
  EXPECT_EQ(Top(doc)->GetParts()->GetCount(), 1);
  EXPECT_EQ(ADP.Count, 0);  // components by file are not listed
}

TEST_F(ModelerApiAssemblyTest, CopiesCountPerDetailAndSuffix)
{
  for (int i = 0; i < 3; ++i)
    ADP.Add(Component("c.m3d"), 12, 0);
  // Same file and detail but another suffix, so its copy number starts again at 0 instead of going
  // on to 3.
  ADP.Add(Component("c.m3d"), 12, 1);
  EXPECT_EQ(ADP[0].Copy, 0u);
  EXPECT_EQ(ADP[1].Copy, 1u);
  EXPECT_EQ(ADP[2].Copy, 2u);
  EXPECT_EQ(ADP[3].Copy, 0u);
  // The arguments are detail, suffix and copy. Copies 0 to 2 exist for suffix 0, so asking for
  // copy 3 yields null.
  EXPECT_TRUE(zrapi::IsSameObject(ADP.PfA(12, 0, 2), ADP[2].Part));
  EXPECT_FALSE(ADP.PfA(12, 0, 3));
  EXPECT_TRUE(ADP.DE(12, 1, zrapi::o3d_planeXOZ));
  EXPECT_FALSE(ADP.DE(13, 0, zrapi::o3d_planeXOZ));

  // A new assembly starts a new list.
  MA.drCreate3D(true, false, ToStr(InProjects("next.a3d")), "next", "");
  EXPECT_EQ(ADP.Count, 0);
}

TEST_F(ModelerApiAssemblyTest, SettingAndMakingMates)
{
  IPartPtr c = Component("d.m3d");
  IModelObjectPtr mine = Default(Top(doc), zrapi::o3d_planeXOY), its = Default(c, zrapi::o3d_planeXOY);
  zrapi::IMateConstraint3DPtr mate = Mates()->Add(mc_Distance);
  // The flag is reduced to two host values: 0 is stored as 1, and a nonzero flag of either sign as
  // 2.
  for (auto [fixed, expected] : {std::pair{0, 1}, {-1, 2}, {5, 2}}) {
    EXPECT_TRUE(MA.drSetMate(mate, mine, its, -1, fixed, 7.5));
    EXPECT_EQ(mate->GetFixed(), expected);
  }
  EXPECT_EQ(mate->GetDirection(), -1);
  EXPECT_FALSE(MA.drSetMate(nullptr, mine, its, 1, 0, 0));

  // The distance follows the expression; a failing update is the answer, the
  // mate stays and is bound all the same.
  Real v = 3;
  Top(doc)->AddVariable(L"h", L"", 10);
  Top(doc)->AddVariable(L"depth", L"", 4);
  // Makes just the next mate update fail, so the following drMate returns false. The mate made by
  // Add above has index 0, and the failed one is still found at index 1.
  host.GetFailures().Inject("IMateConstraint3D", "Update", zrapi::FailMode::False, 1);
  EXPECT_FALSE(MA.drMate(mc_Distance, mine, its, 1, 0, v, "h + 2"));
  ASSERT_EQ(Mates()->GetCount(), 2);
  zrapi::IFeaturePtr feature = zrapi::IMateConstraint3DPtr(Mates()->GetItem(1))->GetFeature();
  EXPECT_EQ(feature->GetVariables(false, false).at(0)->GetExpression(), L"h + 2");
  // 10 + 2 from the variable h; the value 3 passed in v is overridden by the expression.
  EXPECT_EQ(feature->GetVariables(false, false).at(0)->GetValue(), 12);
  // An empty expression takes the announced variable's text stored at V.
  Real& announced = AVariable.AddExp(4, "depth");
  EXPECT_TRUE(MA.drMate(mc_Distance, mine, its, 1, 0, announced, ""));
  zrapi::IFeaturePtr third = zrapi::IMateConstraint3DPtr(Mates()->GetItem(2))->GetFeature();
  EXPECT_EQ(third->GetVariables(false, false).at(0)->GetExpression(), L"depth");
  // TearDown of this fixture does not clear the announced variables, so the test does it itself.
  AVariable.ClearVariable();
  EXPECT_FALSE(MA.drMate(mc_Distance, nullptr, its, 1, 0, v, ""));

  // Given one partner of a mate, the search returns the other one. The distance mates above join
  // the same two planes, so the answer is the same whichever of them is met first. A kind with no
  // mate gives null.
  EXPECT_TRUE(zrapi::IsSameObject(MA.FindMate(Mates(), mc_Distance, its), mine));
  EXPECT_FALSE(MA.FindMate(Mates(), mc_Coincidence, its));
  MA.drClear(Mates());
  EXPECT_EQ(Mates()->GetCount(), 0);
  MA.drClear(Mates());  // empty: nothing
}

TEST_F(ModelerApiAssemblyTest, MatesAreSavedAndReopened)
{
  IPartPtr a = Component("ma.m3d"), b = Component("mb.m3d");
  Top(doc)->AddVariable(L"h", L"", 10);
  Real v = 3, angle = 30;
  ASSERT_TRUE(MA.drMate(mc_Distance, Default(Top(doc), zrapi::o3d_planeXOY), Default(a, zrapi::o3d_planeXOY), 1, 0,
                        v, "h + 2"));
  ASSERT_TRUE(MA.drMate(mc_Angle, Default(a, zrapi::o3d_planeXOZ), Default(b, zrapi::o3d_planeYOZ), -1, 1, angle,
                        ""));
  const std::wstring file = InProjects("mated.a3d");
  ASSERT_TRUE(doc->SaveAs(file));
  doc->Close(false);
  // The registry still refers to the document just closed. From here on Mates() has nothing to
  // work on, so the mates are taken from the reopened document directly.
  R().IDoc = nullptr;
  R().IDoc3D = nullptr;
  R().Part = nullptr;

  IZelmarDocumentPtr reopened = app.GetDocuments()->Open(file, false, false);
  ASSERT_TRUE(reopened) << zrapi::ToUtf8(app.GetZelmarError()->GetErrorText());
  zrapi::IMateConstraints3DPtr mates(reopened);
  ASSERT_EQ(mates->GetCount(), 2);
  IPartPtr top = Top(reopened), ra = top->GetParts()->GetItem(0), rb = top->GetParts()->GetItem(1);
  zrapi::IMateConstraint3DPtr distance = mates->GetItem(0), turn = mates->GetItem(1);
  EXPECT_EQ(distance->GetConstraintType(), mc_Distance);
  // The evaluated 10 + 2 survives the file, not the 3 passed as the value. The angle mate below
  // had no expression and keeps its 30.
  EXPECT_EQ(distance->GetValue(), 12);
  EXPECT_EQ(distance->GetDirection(), 1);
  EXPECT_EQ(distance->GetFeature()->GetVariables(false, false).at(0)->GetExpression(), L"h + 2");
  EXPECT_TRUE(zrapi::IsSameObject(distance->GetBaseObject(1), Default(top, zrapi::o3d_planeXOY)));
  EXPECT_TRUE(zrapi::IsSameObject(distance->GetBaseObject(2), Default(ra, zrapi::o3d_planeXOY)));
  EXPECT_EQ(turn->GetConstraintType(), mc_Angle);
  EXPECT_EQ(turn->GetValue(), 30);
  EXPECT_EQ(turn->GetDirection(), -1);
  // The flags passed as 1 and 0 come back in the host's coding, 2 for the angle and 1 for the
  // distance.
  EXPECT_EQ(turn->GetFixed(), 2);
  EXPECT_EQ(distance->GetFixed(), 1);
  EXPECT_TRUE(zrapi::IsSameObject(turn->GetBaseObject(1), Default(ra, zrapi::o3d_planeXOZ)));
  EXPECT_TRUE(zrapi::IsSameObject(turn->GetBaseObject(2), Default(rb, zrapi::o3d_planeYOZ)));
  EXPECT_TRUE(turn->Update());
}

TEST_F(ModelerApiAssemblyTest, MatesOfTheListedComponents)
{
  // The reference stays in use after drAllMates, so nothing may be added to the list in between.
  TDetailPart& e = ADP.Add(Component("e.m3d"), 12, 0);
  e.ActiveMate = true;
  e.Origin = TPoint3D(0, 0, 10);
  e.AX = TVector3D(1, 0, 0);
  e.AY = TVector3D(0, -1, 0);
  ADP.drAllMates();
  ASSERT_EQ(Mates()->GetCount(), 2);
  zrapi::IMateConstraint3DPtr yoz = zrapi::IMateConstraint3DPtr(Mates()->GetItem(0));
  zrapi::IMateConstraint3DPtr xoz = zrapi::IMateConstraint3DPtr(Mates()->GetItem(1));
  EXPECT_EQ(yoz->GetConstraintType(), mc_Coincidence);
  // The sign follows the component's axes: AX points along +X, giving 1 for the YOZ planes, while
  // AY points along -Y, giving -1 for the XOZ planes.
  EXPECT_EQ(yoz->GetDirection(), 1);
  EXPECT_TRUE(zrapi::IsSameObject(yoz->GetBaseObject(1), Default(Top(doc), zrapi::o3d_planeYOZ)));
  EXPECT_TRUE(zrapi::IsSameObject(yoz->GetBaseObject(2), Default(e.Part, zrapi::o3d_planeYOZ)));
  EXPECT_EQ(xoz->GetDirection(), -1);
  EXPECT_EQ(xoz->GetFixed(), 1);

  // The earlier mates must go first, or the count below would not show that no new ones were made.
  MA.drClear(Mates());
  ADP[0].Origin = TPoint3D(1e-6, 0, 10);  // the origin test is exact
  ADP.drAllMates();
  EXPECT_EQ(Mates()->GetCount(), 0);
}

TEST_F(ModelerApiAssemblyTest, ComponentsByDetailNumberAreInsertedPlacedAndListed)
{
  // A product whose detail 12 is present under number 7: its files are
  // die-7.m3d (a box 10 x 20 x 30) and die-7-1.m3d; detail 13 is absent.
  TControlModel::dcDetail table[14];
  TControlModel model{"state", "help"};
  model.SetDetails(table, 14);
  model.SetExistDet(12, 7);
  model.prFileName = ToStr(zrapi::PathToWide(Projects() / "die-"));
  // The global model now points to a local object, so it must be reset before the test returns.
  // Keep fatal ASSERT checks out of the stretch up to the reset, because they would leave the
  // function early.
  SetControlModel(&model);
  for (const char* name : {"die-7.m3d", "die-7-1.m3d"}) {
    IZelmarDocumentPtr part = NewPart();
    host.AddBody(Top(part).Get(), Box(10, 20, 30));
    part->SaveAs(InProjects(name));
    part->Close(false);
  }
  // Returns the smallest corner followed by the largest corner of the first body, rounded to six
  // decimals so that the results can be compared exactly.
  auto box = [](const IPartPtr& Part) {
    std::vector<double> b(6);
    zrapi::IFeaturePtr(Part)->GetBodies().at(0)->GetGabarit(b[0], b[1], b[2], b[3], b[4], b[5]);
    for (double& v : b)
      v = std::round(v * 1e6) / 1e6;
    return b;
  };

  // Upright at (100, 0, 5), then turned over (Z down) at (0, 50, 0) and
  // through the interface slot as AddDetailIf inserts it.
  MA.AddDetail(100, 0, 5, 12, 0, false);
  EXPECT_EQ(box(R().Part), (std::vector<double>{100, 0, 5, 110, 20, 35}));
  MA.AddDetail(0, 50, 0, 12, 0, true);
  // With X and Z reversed, the 10 and the 30 extend to the negative side of the origin, while the
  // 20 still runs from y = 50 to 70.
  EXPECT_EQ(box(R().Part), (std::vector<double>{-10, 50, -30, 0, 70, 0}));
  MA.AddDetailIf(0, 0, 0, 12, 0, false);  // not wanted: nothing
  MA.AddDetailIf(0, 0, -40, 12, 0, true);
  EXPECT_EQ(box(R().Part), (std::vector<double>{0, 0, -40, 10, 20, -10}));
  MA.AddDetail(0, 0, 0, 12, 1, false);
  // Along given axes: X along y, Y along -x.
  MA.AddDetailAxle(0, 0, 0, 12, 1, 0, 1, 0, -1, 0, 0);
  // The length 10 now lies along y and the 20 along -x. Y turned this way leaves Z upright, hence
  // 0 to 30.
  EXPECT_EQ(box(R().Part), (std::vector<double>{-20, 0, 0, 0, 10, 30}));
  MA.AddDetail(0, 0, 0, 13, 0, false);  // absent detail
  MA.AddDetail(0, 0, 0, 0, 0, false);   // the product: no die-0.a3d
  SetControlModel(nullptr);

  // Three insertions with suffix 0 and two with suffix 1. All are children of the top part,
  // although each insertion makes the new component current.
  EXPECT_EQ(Top(doc)->GetParts()->GetCount(), 5);
  EXPECT_EQ(J().Count("IParts", "AddFromFile"), 5u);
  for (const auto& call : J().Find("IParts", "AddFromFile"))
    EXPECT_EQ(call.Values.at(1), "true") << "inserted as external files";
  ASSERT_EQ(ADP.Count, 5);
  // Pairs of suffix and copy in order of insertion; the copy number restarts with suffix 1.
  const std::pair<unsigned, unsigned> listed[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  for (Integer i = 0; i < 5; ++i) {
    // The list keeps the number asked for, 12, and not the 7 used in the file name.
    EXPECT_EQ(ADP[i].Detail, 12);
    EXPECT_EQ(ADP[i].Suffics, listed[i].first) << i;
    EXPECT_EQ(ADP[i].Copy, listed[i].second) << i;
    EXPECT_FALSE(ADP[i].ActiveMate);
    EXPECT_TRUE(zrapi::IsSameObject(ADP[i].Part, Top(doc)->GetParts()->GetItem(i))) << i;
  }
  // The absent detail and the product left the current part alone, so it is still the last one
  // inserted, copy 1 of suffix 1.
  EXPECT_TRUE(zrapi::IsSameObject(ADP.PfA(12, 1, 1), R().Part));
  EXPECT_FALSE(ADP.PfA(12, 0, 3));
}

}  // namespace
