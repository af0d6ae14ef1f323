// The die-package operation: the punch set from the punch features, a new
// package's references, layout and marking, and the rebuild: the strip on
// the lower die half with its opening marks, the die parts as bodies, the
// removal of the other input bodies and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "Service/Core/TDependence.h"
#include "Service/Core/TRegistrator.h"
#include "Service/P7K/drP7KThreads.h"
#include "VizIdav/DieSource/DieSet/DieStamp.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieStepFixStrip.h"
#include "tests/VizIdav/DieSource/ParallelBuildParts.h"
#include "tests/VizIdav/PluginSource/DieSocketFixture.h"
#include "platform/zrapi/Text.h"

namespace {

using zrapi::IUserObject3DPtr;

std::vector<Real> PunchHeights()
{
  std::vector<Real> R;
  for (Integer i = 0; i < DieCfg.Puansons.Count; ++i)
    R.push_back(DieCfg.Puansons[i].dH);
  return R;
}

std::string Text(PkSolid* S, const char* Key)
{
  TString T;
  P7K::GetAttrStr(S, TString(Key), T);
  return T.toUtf8();
}

void ExpectBox(const PkCube& B, Real x0, Real y0, Real z0, Real x1, Real y1, Real z1)
{
  EXPECT_NEAR(B.pmin.x, x0, 1e-9);
  EXPECT_NEAR(B.pmin.y, y0, 1e-9);
  EXPECT_NEAR(B.pmin.z, z0, 1e-9);
  EXPECT_NEAR(B.pmax.x, x1, 1e-9);
  EXPECT_NEAR(B.pmax.y, y1, 1e-9);
  EXPECT_NEAR(B.pmax.z, z1, 1e-9);
}

}  // namespace

// ---- The punch set ----------------------------------------------------------------------------

TEST_F(DieSocketTest, GetPuansonsKeepsTreeOrderWithoutExcludedAndRolledBackPunches)
{
  const IUserObject3DPtr P1 = NewPunch(1), P2 = NewPunch(2), P3 = NewPunch(3), P4 = NewPunch(4);
  zrapi::IFeaturePtr(P2)->SetExcluded(true);
  ASSERT_TRUE(host.SetFeatureRolledBack(P3.Get(), true));
  zrapi::IfComponent* Component = Core(part.Get()).component;

  EXPECT_TRUE(Pkg.GetPuansons(Component));
  EXPECT_EQ(PunchHeights(), (std::vector<Real>{1, 4}));
  // A host that reports the type without braces.
  host.SetGuidWithoutBraces(true);
  EXPECT_TRUE(Pkg.GetPuansons(Component));
  host.SetGuidWithoutBraces(false);
  EXPECT_EQ(PunchHeights(), (std::vector<Real>{1, 4}));

  // No component, or no punch left: the set is emptied.
  EXPECT_FALSE(Pkg.GetPuansons(nullptr));
  EXPECT_EQ(DieCfg.Puansons.Count, 0);
  for (const IUserObject3DPtr& f : {P1, P4})
    zrapi::IFeaturePtr(f)->SetExcluded(true);
  EXPECT_FALSE(Pkg.GetPuansons(Component));
  EXPECT_EQ(DieCfg.Puansons.Count, 0);
}

// ---- A new package ----------------------------------------------------------------------------

TEST_F(DieSocketTest, InitTakesTheLayoutTheStepFixingAndTheBuffer)
{
  AnalysisFeature();
  StripBody();
  const struct {
    Integer Gaps, StepFix;
  } Cases[] = {{TPlaceDetails::mStepKnifeRight, 1},
               {TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft, 2},
               {0, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Gaps);
    const IUserObject3DPtr s = StripFeature(47, C.Gaps);
    StepFix.Type = 5;
    TypeBufer = 0;
    const IUserObject3DPtr k = AddFeature(Pkg);
    ASSERT_TRUE(Pkg.Init(Core(k)));
    EXPECT_EQ(StepFix.Type.Value(), C.StepFix);
    EXPECT_EQ(TypeBufer.Value(), 1);
    EXPECT_EQ(DieCfg.PlaceDetails.DieStep, 47);
    EXPECT_EQ(DieCfg.PlaceDetails.UnionGaps, C.Gaps);
    ASSERT_EQ(Pkg.RC.Count(), 2);
    EXPECT_TRUE(zrapi::IsSameObject(Pkg.RC.GetApi7(1), zrapi::IModelObjectPtr(s)));
    Pkg.End();
    zrapi::IFeaturePtr(s)->Delete();
    zrapi::IFeaturePtr(k)->Delete();
  }
}

TEST_F(DieSocketTest, InitWithoutAStripBodyLeavesTheFeatureWithoutReferences)
{
  StripFeature();
  const IUserObject3DPtr k = AddFeature(Pkg);
  ASSERT_TRUE(Pkg.Init(Core(k)));
  EXPECT_EQ(Pkg.RC.Count(), 0);
  ASSERT_TRUE(Pkg.Store(Core(k)));
  Pkg.End();
  // Its rebuild reports the lost strip.
  ASSERT_TRUE(k->Update());
  EXPECT_EQ(Errors(k), std::vector<std::string>{"Потерян объект Полоса"});
}

TEST_F(DieSocketTest, TheMarkingComesFromATechnologyCopysName)
{
  const struct {
    const char* Name;
    bool Taken;
    const char* Marking;
  } Cases[] = {
    {"D:\\Dies\\Bracket-99.a3d", true, "Bracket"},
    {"die/dies/Washer-99.a3d", true, "Washer"},
    {"die\\x/Washer-99.a3d", true, "Washer"},
    {"die/dies/Washer.a3d", false, "Kept"},
    {"Washer-99.a3d", false, "Kept"},
  };
  for (const auto& C : Cases) {
    Str M("Kept");
    EXPECT_EQ(DieSocket::MarkingFromDocumentName(Str(C.Name), M), C.Taken) << C.Name;
    EXPECT_EQ(M.toUtf8(), C.Marking) << C.Name;
  }

  // Init reads the active document's name.
  const std::filesystem::path Dir =
    std::filesystem::temp_directory_path() / ("zv-socket-" + std::to_string(getpid())) / "dies";
  std::filesystem::create_directories(Dir);
  StripBody();
  ControlModel.NameMarking = Str("Old");
  for (const auto& [File, Marking] : {std::pair{"Washer.a3d", "Old"}, std::pair{"Washer-99.a3d", "Washer"}}) {
    ASSERT_TRUE(doc->SaveAs(zrapi::PathToWide(Dir / File)));
    const IUserObject3DPtr k = AddFeature(Pkg);
    ASSERT_TRUE(Pkg.Init(Core(k)));
    Pkg.End();
    EXPECT_EQ(ControlModel.NameMarking.toUtf8(), Marking) << File;
  }
  std::filesystem::remove_all(Dir.parent_path());
}

// ---- The rebuild ------------------------------------------------------------------------------

TEST_F(DieSocketTest, TheStripLiesOnTheLowerDieHalfWithItsOpeningMarks)
{
  const IUserObject3DPtr k = Chain();
  Design(k);
  // The punch is the plate's 40 x 30 top face: its centre comes to the origin.
  EXPECT_DOUBLE_EQ(DieCfg.mdx, -20);
  EXPECT_DOUBLE_EQ(DieCfg.mdy, -15);
  DieLenMove = 12.5;
  ASSERT_TRUE(Pkg.Store(Core(k)));

  // Strip [-5, 195] x [-5, 35] x [0, 2]: moved by (-20, -15, h), turned a
  // quarter about Z, lifted by the sheet's 2 mm at K 0.
  const struct {
    Real K, dY, dZ;
  } Cases[] = {{0.5, 0, 0.5 * 12.5 + 2}, {1.25, 0.25 * 61, 12.5 + 2}};
  Real h = 0;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.K);
    K_DieLenMove = C.K;
    ASSERT_TRUE(Pkg.Store(Core(k)));
    ASSERT_TRUE(k->Update());
    EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
    h = Slab.DnThickness + Bufer.DnThickness + PlateDnThickness + StampPuansonDnThickness;
    EXPECT_GT(h, 0);
    PkSolid* S = StripResult(k);
    ASSERT_NE(S, nullptr);
    ExpectBox(BoxOf(S), -20, -25 + C.dY, h + C.dZ, 20, 175 + C.dY, h + 2 + C.dZ);
    EXPECT_EQ(Text(S, "TAttr_FV"), "LenMove,  12.50,DieStep,  61.00");
    EXPECT_EQ(Text(S, "TAttr_FdX"), "");
    EXPECT_EQ(Text(S, "TAttr_FdY"), "Max(0,Min(K-1.0, 1.0))*DieStep");
    EXPECT_EQ(Text(S, "TAttr_FdZ"), "Min(K, 1.0)*LenMove");
    Real K = -1;
    EXPECT_TRUE(P7K::GetAttrReal(S, TString("TAttr_K"), K));
    EXPECT_EQ(K, C.K);
  }

  // Built at K 1.25, then moved to K 0: where a build at K 0 puts it, the
  // sheet's thickness above its place.
  Real Zero = 0;
  Pkg.PChangeKLenMove = &Zero;
  ASSERT_TRUE(k->Update());
  ExpectBox(BoxOf(StripResult(k)), -20, -25, h + 2, 20, 175, h + 4);
}

TEST_F(DieSocketTest, ARebuildTakesThePunchBodiesOfTheOneBeforeForThePunchesAsTheyWere)
{
  AnalysisFeature();
  StripFeature();
  StripBody();
  NewPunch(0);
  const IUserObject3DPtr Second = NewPunch(1);
  const IUserObject3DPtr k = AddFeature(Pkg);
  ASSERT_TRUE(Pkg.Init(Core(k)));
  Pkg.End();
  Design(k);
  // Built anew, not taken from what the phantom's workers built.
  TPuanson::ForgetBodies();
  const auto Punches = [&k] { return PunchBodies(k); };
  Integer Built = TPuanson::BodiesBuilt(), Reused = TPuanson::BodiesReused();
  ASSERT_TRUE(k->Update());
  EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
  EXPECT_EQ(TPuanson::BodiesBuilt(), Built + 2);
  EXPECT_EQ(TPuanson::BodiesReused(), Reused);
  const std::vector<TPunchBody> First = Punches();
  ASSERT_EQ(First.size(), 2u);
  EXPECT_GT(std::get<0>(First[0]).size(), 5u);

  // Nothing changed: both taken, named and placed as built.
  ASSERT_TRUE(k->Update());
  EXPECT_EQ(TPuanson::BodiesBuilt(), Built + 2);
  EXPECT_EQ(TPuanson::BodiesReused(), Reused + 2);
  const std::vector<TPunchBody> Again = Punches();
  ASSERT_EQ(Again.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ExpectSamePunch(Again[i], First[i]);
  }

  // Another height offset of the second punch: built anew, the first taken.
  ASSERT_TRUE(P.Load(Core(Second)));
  P.Puanson.dH = 3;
  ASSERT_TRUE(P.Store(Core(Second)));
  P.End();
  Built = TPuanson::BodiesBuilt();
  Reused = TPuanson::BodiesReused();
  ASSERT_TRUE(k->Update());
  EXPECT_EQ(TPuanson::BodiesBuilt(), Built + 1);
  EXPECT_EQ(TPuanson::BodiesReused(), Reused + 1);
  const std::vector<TPunchBody> Changed = Punches();
  ASSERT_EQ(Changed.size(), 2u);
  ExpectSamePunch(Changed[0], First[0]);
  EXPECT_NE(std::get<2>(Changed[1]).pmin.z, std::get<2>(First[1]).pmin.z);
}

TEST_F(DieSocketTest, ThePackageTakesThePunchBodiesItsPunchFeaturesBuilt)
{
  std::vector<IUserObject3DPtr> Punch;
  const IUserObject3DPtr k = Chain({0, 1}, &Punch);
  const IUserObject3DPtr &First = Punch.at(0), &Second = Punch.at(1);
  Design(k);

  // The punch features rebuilt under the package's die stack, as the OK of
  // a new package rebuilds them: each builds its body at its step in the
  // strip's frame.
  TDiePuanson::ForgetKept();
  for (const IUserObject3DPtr& f : {First, Second}) {
    ASSERT_TRUE(f->Update());
    EXPECT_TRUE(Errors(f).empty()) << Errors(f).at(0);
  }
  const auto Taken = [&] {
    const Integer Built = TPuanson::BodiesBuilt(), Reused = TPuanson::BodiesReused();
    EXPECT_TRUE(k->Update());
    EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
    return std::pair{TPuanson::BodiesBuilt() - Built, TPuanson::BodiesReused() - Reused};
  };
  EXPECT_EQ(Taken(), std::pair(Integer(0), Integer(2)));
  const std::vector<TPunchBody> FromFeatures = PunchBodies(k);

  // Built anew in the die's frame: the same bodies, their faces named alike.
  TPuanson::ForgetBodies();
  EXPECT_EQ(Taken(), std::pair(Integer(2), Integer(0)));
  const std::vector<TPunchBody> Anew = PunchBodies(k);
  ASSERT_EQ(Anew.size(), 2u);
  ASSERT_EQ(FromFeatures.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ExpectSamePunch(FromFeatures[i], Anew[i]);
  }
  // The plate's top face, its centre at the die's origin, turned a quarter:
  // its seat wider along Y than across; the second punch 1 mm further down.
  const PkCube& b = std::get<2>(Anew[0]);
  EXPECT_NEAR(b.pmin.x, -b.pmax.x, 1e-6);
  EXPECT_NEAR(b.pmin.y, -b.pmax.y, 1e-6);
  EXPECT_NEAR((b.pmax.y - b.pmin.y) - (b.pmax.x - b.pmin.x), 10, 1e-6);
  EXPECT_NEAR(std::get<2>(Anew[1]).pmin.z - b.pmin.z, -1, 1e-6);

  // The first punch's faces carry the package's main name where its
  // feature's body carries the feature's, and are named alike after it.
  const std::vector<TPunchBody> Own = PunchBodies(First);
  ASSERT_EQ(Own.size(), 1u);
  const std::vector<std::string>&Feature = std::get<0>(Own[0]), &Package = std::get<0>(Anew[0]);
  ASSERT_EQ(Feature.size(), Package.size());
  const auto Main = [](const std::string& Name) { return Name.substr(0, Name.find('.')); };
  for (std::size_t i = 0; i < Package.size(); ++i) {
    EXPECT_NE(Main(Feature[i]), Main(Package[i])) << i;
    EXPECT_EQ(Feature[i].substr(Main(Feature[i]).size()), Package[i].substr(Main(Package[i]).size())) << i;
  }
}

TEST_F(DieSocketTest, ThePhantomsWorkersBuildThePunchesTheRebuildAfterOKTakes)
{
  P7K::SetHardwareThreadsSource([] { return Integer(2); });
  std::vector<IUserObject3DPtr> Punch;
  const IUserObject3DPtr k = Chain({0, 1}, &Punch);

  // The punches as the package builds them anew in the die's frame.
  Design(k);
  TPuanson::ForgetBodies();
  TDiePuanson::ForgetKept();
  ASSERT_TRUE(k->Update());
  EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
  const std::vector<TPunchBody> Anew = PunchBodies(k);
  ASSERT_EQ(Anew.size(), 2u);

  // The page's phantom has its worker threads build the two punches once
  // its details are built; OK rebuilds the punch features under the
  // package's die stack and then the package, and builds none: they take
  // what the phantom's workers built.
  TPuanson::ForgetBodies();
  TDiePuanson::ForgetKept();
  const Integer Reused = TPuanson::BodiesReused();
  Design(k);
  const Integer Built = TPuanson::BodiesBuilt();
  for (const IUserObject3DPtr& f : Punch) {
    ASSERT_TRUE(f->Update());
    EXPECT_TRUE(Errors(f).empty()) << Errors(f).at(0);
  }
  ASSERT_TRUE(k->Update());
  EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
  EXPECT_EQ(TPuanson::BodiesBuilt(), Built);
  EXPECT_GE(TPuanson::BodiesReused(), Reused + 4);
  const std::vector<TPunchBody> Taken = PunchBodies(k);
  ASSERT_EQ(Taken.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ExpectSamePunch(Taken[i], Anew[i]);
  }
  P7K::SetHardwareThreadsSource(nullptr);
}

TEST_F(DieSocketTest, TheResultReplacesTheInputBodiesByTheDie)
{
  PkSolid* Marked = BoxAt(0, 0, 10, 10, 1);
  SDA.SetAttrStep(Marked, -3);
  const IUserObject3DPtr k = Chain({0, 1});
  Add(Marked);
  // The phantom designs the die and shows no punch bodies.
  P7K::ADP.Clear(true);
  Pkg.MakeSolid(Core(k), true);
  Pkg.End();
  ASSERT_GT(P7K::ADP.AssemblyCount(), 10);
  for (Integer i = 0; i < P7K::ADP.StorageCount(); ++i)
    EXPECT_NE(P7K::ADP.StorageItem(i).Id.DC(), dsPuanson) << i;
  P7K::ADP.Clear(true);
  ASSERT_TRUE(Pkg.Store(Core(k)));

  static Integer Workers;
  Workers = 1;
  P7K::SetHardwareThreadsSource([] { return Workers; });
  ASSERT_TRUE(k->Update());
  EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
  const zrapi::TAResult& R = ResultOf(k);
  EXPECT_EQ(CountDetail(R, dsPuanson), 2);
  // The sheet and the plate are removed; the strip stays under its id and
  // the marked body is placed under its own.
  std::map<unsigned, PkSolid*> ById;
  for (const zrapi::SolidResult& r : R)
    ById[r.m_idThread] = r.m_solid;
  for (int Body : {0, 1}) {
    ASSERT_EQ(ById.count(ThreadOfBody(Body)), 1u) << Body;
    PkSolid* Removed = ById[ThreadOfBody(Body)];
    EXPECT_TRUE(!Removed || Removed->GetFacesCount() == 0) << Body;
  }
  EXPECT_EQ(ById[ThreadOfBody(2)], StripResult(k));
  unsigned MarkedId = 0;
  for (Integer i = 0; i < Pkg.Solids.Count; ++i)
    if (Pkg.Solids[i].Solid && SDA.GetAttrStep(Pkg.Solids[i].Solid, -3))
      MarkedId = Pkg.Solids[i].Tread;
  PkSolid* Placed = StripResult(k, -3);
  ASSERT_NE(Placed, nullptr);
  EXPECT_EQ(ById[MarkedId], Placed);
  // [0, 10]² moved by (-20, -15, h) and turned: no opening move.
  const Real h = Slab.DnThickness + Bufer.DnThickness + PlateDnThickness + StampPuansonDnThickness;
  ExpectBox(BoxOf(Placed), 5, -20, h, 15, -10, h + 1);

  // The die's bodies keep their ids over a second rebuild, and do not depend
  // on the number of workers.
  const auto Seen = [&] {
    std::vector<std::tuple<unsigned, std::string, PkCube>> S;
    for (const zrapi::SolidResult& r : ResultOf(k)) {
      TString Name;
      if (r.m_solid)
        P7K::GetAttrName(r.m_solid, Name);
      S.emplace_back(r.m_idThread, Name.toUtf8(), r.m_solid ? BoxOf(r.m_solid) : PkCube());
    }
    return S;
  };
  const auto First = Seen();
  EXPECT_GT(First.size(), 10u);
  Workers = 4;
  ASSERT_TRUE(k->Update());
  const auto Again = Seen();
  ASSERT_EQ(Again.size(), First.size());
  for (size_t i = 0; i < First.size(); ++i) {
    EXPECT_EQ(std::get<0>(Again[i]), std::get<0>(First[i])) << i;
    EXPECT_EQ(std::get<1>(Again[i]), std::get<1>(First[i])) << i;
    const PkCube &a = std::get<2>(Again[i]), &b = std::get<2>(First[i]);
    ExpectBox(a, b.pmin.x, b.pmin.y, b.pmin.z, b.pmax.x, b.pmax.y, b.pmax.z);
  }
}

TEST_F(DieSocketTest, ThePhantomAndEveryRebuildBuildTheSameDetailsOnAnyNumberOfWorkers)
{
  static Integer Workers;
  Workers = 2;
  P7K::SetHardwareThreadsSource([] { return Workers; });
  // Two punches holding their force, as the punch command stores them.
  AnalysisFeature();
  StripFeature();
  StripBody();
  for (Real dH : {0, 1}) {
    const IUserObject3DPtr f = NewPunch(dH);
    ASSERT_TRUE(P.Load(Core(f)));
    P.Puanson.ForceEvaluate();
    ASSERT_GT(P.Puanson.Force, 0);
    ASSERT_TRUE(P.Store(Core(f)));
    P.End();
  }
  const IUserObject3DPtr k = AddFeature(Pkg);
  ASSERT_TRUE(Pkg.Init(Core(k)));
  Pkg.End();
  TControlModelDie& CM = DieControlModel;
  // The result bodies: name, volume and box, by id or in the order of
  // their names and volumes (ids of bodies of one name and size may trade
  // places on another number of workers).
  using TBody = std::tuple<std::string, double, PkCube>;
  const auto Seen = [&] {
    std::map<unsigned, TBody> S;
    for (const zrapi::SolidResult& r : ResultOf(k)) {
      TString Name;
      if (r.m_solid && r.m_solid->GetFacesCount() > 0) {
        P7K::GetAttrName(r.m_solid, Name);
        S[r.m_idThread] = {Name.toUtf8(), CalculateVolume(*r.m_solid), BoxOf(r.m_solid)};
      }
    }
    return S;
  };
  const auto ExpectSame = [](const std::map<unsigned, TBody>& A, const std::map<unsigned, TBody>& B, bool ById) {
    ASSERT_EQ(A.size(), B.size());
    std::vector<std::pair<unsigned, TBody>> a(A.begin(), A.end()), b(B.begin(), B.end());
    if (!ById)
      for (auto* L : {&a, &b})
        std::sort(L->begin(), L->end(), [](const auto& x, const auto& y) {
          return std::tie(std::get<0>(x.second), std::get<1>(x.second), std::get<2>(x.second).pmin.x,
                          std::get<2>(x.second).pmin.y) < std::tie(std::get<0>(y.second), std::get<1>(y.second),
                                                                  std::get<2>(y.second).pmin.x,
                                                                  std::get<2>(y.second).pmin.y);
        });
    for (std::size_t i = 0; i < a.size(); ++i) {
      const auto& [Name, Volume, Box] = a[i].second;
      SCOPED_TRACE(Name);
      if (ById) {
        EXPECT_EQ(b[i].first, a[i].first);
      }
      EXPECT_EQ(std::get<0>(b[i].second), Name);
      EXPECT_NEAR(std::get<1>(b[i].second), Volume, 1e-9 * Volume);
      const PkCube& o = std::get<2>(b[i].second);
      ExpectBox(Box, o.pmin.x, o.pmin.y, o.pmin.z, o.pmax.x, o.pmax.y, o.pmax.z);
    }
  };

  // The page's phantom, then OK with nothing changed: the details are built
  // once, by the phantom.
  const Integer Made = CM.BuildsMade(), Reused = CM.BuildsReused();
  ADimension3D.Clear();  // the records the suite's earlier builds left
  Design(k);
  ASSERT_TRUE(k->Update());
  EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
  EXPECT_EQ(CM.BuildsMade(), Made + 1);
  EXPECT_EQ(CM.BuildsReused(), Reused + 1);
  const auto Taken = Seen();
  EXPECT_GT(Taken.size(), 10u);
  // Each body names the variables of its dimensions once: the phantom's
  // records are not read again as the rebuild's.
  for (const zrapi::SolidResult& r : ResultOf(k)) {
    P7K::TAttrArrayOf<int> Ids(TString("VarDimensionsId"), 64, 64);
    if (!r.m_solid || !Ids.Read(r.m_solid))
      continue;
    std::vector<int> Sorted(Ids.Array(), Ids.Array() + Ids.Count);
    std::sort(Sorted.begin(), Sorted.end());
    EXPECT_TRUE(std::adjacent_find(Sorted.begin(), Sorted.end()) == Sorted.end()) << r.m_idThread;
  }

  // A rebuild of its own builds them again, and the same; so does one after
  // a phantom whose page was closed without OK.
  ASSERT_TRUE(k->Update());
  EXPECT_EQ(CM.BuildsMade(), Made + 2);
  EXPECT_EQ(CM.BuildsReused(), Reused + 1);
  ExpectSame(Seen(), Taken, true);
  Design(k);
  CM.DropKeptBuild();
  ASSERT_TRUE(k->Update());
  EXPECT_EQ(CM.BuildsMade(), Made + 4);
  EXPECT_EQ(CM.BuildsReused(), Reused + 1);
  ExpectSame(Seen(), Taken, false);

  // Built on another number of workers: the phantom's details serve
  // whatever the deal, and are the same. Changed between the phantom and
  // OK: built anew, and the change shows.
  const struct {
    const char* What;
    void (*Change)();
    Real LowerPlate;
    bool Taken;
  } Cases[] = {
    {"more workers", [] { Workers = 3; }, 0, true},
    {"a thicker lower plate", [] { PlateDnThickness += 4; }, 4, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    Design(k);
    const Integer Before = CM.BuildsMade(), ReusedBefore = CM.BuildsReused();
    const Real Plate = PlateDnThickness;
    C.Change();
    ASSERT_TRUE(Pkg.Store(Core(k)));
    ASSERT_TRUE(k->Update());
    EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
    EXPECT_EQ(CM.BuildsMade(), Before + (C.Taken ? 0 : 1));
    EXPECT_EQ(CM.BuildsReused(), ReusedBefore + (C.Taken ? 1 : 0));
    EXPECT_DOUBLE_EQ(PlateDnThickness, Plate + C.LowerPlate);
    if (C.LowerPlate == 0) {
      ExpectSame(Seen(), Taken, false);
      continue;
    }
    // The strip lies on the thicker plate: raised by as much.
    bool Raised = false;
    for (const auto& [Id, Body] : Seen()) {
      const auto t = Taken.find(Id);
      if (t != Taken.end() && std::get<0>(t->second) == std::get<0>(Body))
        Raised |= std::abs(std::get<2>(Body).pmin.z - std::get<2>(t->second).pmin.z - C.LowerPlate) < 1e-6;
    }
    EXPECT_TRUE(Raised);
  }
  P7K::SetHardwareThreadsSource(nullptr);
}

TEST_F(DieSocketTest, WithoutPunchesTheResultIsEmptyWithoutError)
{
  const IUserObject3DPtr k = Chain({});
  ASSERT_TRUE(Pkg.Store(Core(k)));
  ASSERT_TRUE(k->Update());
  EXPECT_TRUE(Errors(k).empty()) << Errors(k).at(0);
  for (const zrapi::SolidResult& r : ResultOf(k))
    EXPECT_EQ(r.m_solid, nullptr);
}

TEST_F(DieSocketTest, WithoutAnalysisTheThicknessStaysAndTheBuildGoesOn)
{
  StripFeature();
  StripBody();
  NewPunch();
  const IUserObject3DPtr k = AddFeature(Pkg);
  ASSERT_TRUE(Pkg.Init(Core(k)));
  Pkg.End();
  DetailThickness = 1.5;
  P7K::ADP.Clear(true);
  Pkg.MakeSolid(Core(k), true);
  Pkg.End();
  EXPECT_EQ(DetailThickness, 1.5);
  EXPECT_GT(P7K::ADP.AssemblyCount(), 10);
  P7K::ADP.Clear(true);
}

TEST_F(DieSocketTest, ADiePartThatFailsIsAnErrorAndTheOthersAreBuilt)
{
  const IUserObject3DPtr k = Chain();
  Design(k);

  // The lower die plate's build throws: the failure is an error text and the
  // other parts are built.
  TControlModelDie& CM = DieControlModel;
  ASSERT_TRUE(CM.VisitsEntry(5));
  parbuild::TPlatePart Broken(5, 1, 1, 0);
  TDetail* Was = CM.DataDetail[5].PD;
  CM.DataDetail[5].PD = &Broken;
  const bool Built = k->Update();
  CM.ReleaseBuildModelers();
  CM.DataDetail[5].PD = Was;
  ASSERT_TRUE(Built);
  EXPECT_EQ(Errors(k), std::vector<std::string>{CM.NameDet(5, 0).toUtf8() + ": sub-job 0 broke"});
  EXPECT_NE(StripResult(k), nullptr);
  EXPECT_EQ(CountDetail(ResultOf(k), dsPuanson), 1);
}

namespace {

/// The die model the punches read, failing once armed: every read of the
/// sizes then throws, as a broken die model does in the middle of a design.
class TFailingDie : public TPunchDieModel
{
public:
  explicit TFailingDie(TPunchDieModel& Real) : Real(Real) {}
  TPunchDieSizes Sizes() const override
  {
    if (Armed())
      throw std::runtime_error("die sizes unreadable");
    return Real.Sizes();
  }
  TPuansons* Puansons() const override { return Real.Puansons(); }
  /// Armed by the package's build once it has linked the die's sizes, just
  /// before it designs the die.
  static bool Armed() { return Dependences.Count > 0; }

private:
  TPunchDieModel& Real;
};

}  // namespace

TEST_F(DieSocketTest, AFailedDesignInThePhantomIsItsErrorText)
{
  const IUserObject3DPtr k = Chain();
  TPunchDieModel* Real = BindPunchDie(nullptr);
  BindPunchDie(Real);
  ASSERT_NE(Real, nullptr);
  Dependences.Clear();
  TFailingDie Failing(*Real);
  {
    TPunchDieBinding Bound(Failing);
    P7K::ADP.Clear(true);
    EXPECT_NO_THROW(Pkg.MakeSolid(Core(k), true));
    Pkg.End();
  }
  ASSERT_TRUE(TFailingDie::Armed()) << "the design was reached";
  EXPECT_EQ(Errors(k), std::vector<std::string>{"die sizes unreadable"});
  EXPECT_EQ(P7K::ADP.StorageCount(), 0) << "no die part built from an undesigned die";
  P7K::ADP.Clear(true);
}
