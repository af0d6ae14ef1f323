// The punch operation: a new punch from the host's selection, its faces
// re-read from the references, its stored record with the older layouts,
// and its rebuild: the punch body, the cut on the strip body and the errors
// of a punch that lost its strip or its faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/PluginSource/plRebuildCache.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"
#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"

#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "platform/p7k/PkSolid.h"

namespace {

using zrapi::IUserObject3DPtr;

class DiePuansonTest : public DieFeatureTest
{
protected:
  TDiePuanson& P = TDiePuanson::Instance();
  TPkSheetDetailAnalyzer& SDA = SheetDetailAnalyzer;
  zrapi::IBodyPtr Plate;  ///< the analysed part: 80 x 60 x 2

  void SetUp() override
  {
    DieFeatureTest::SetUp();
    TDiePuanson::ForgetKept();
    InstallDieControlModel();
    BindDieToPunches();
    ResetDieModel();
    P7K::ADP.Clear(true);
    SDA.PlaceDetails = TPlaceDetails();
    SDA.DetailThickness = 2;
    SDA.IMaterial = 3;
    Plate = Add(BoxAt(0, 0, 80, 60, 2));
  }
  void TearDown() override
  {
    TDiePuanson::BeforeBody = nullptr;
    P.ResetFields();
    SDA.PlaceDetails = TPlaceDetails();
    SDA.DetailThickness = 0;
    SDA.IMaterial = 0;
    SDA.M.Free();
    P7K::ADP.Clear(true);
    ResetDieModel();
    BindPunchDie(nullptr);
    SetControlModel(nullptr);
    Plate = nullptr;
    DieFeatureTest::TearDown();
  }

  void Select(const std::vector<zrapi::IFacePtr>& Faces)
  {
    std::vector<zrapi::IZelmarAPIObjectPtr> Objects;
    for (const zrapi::IFacePtr& F : Faces)
      Objects.emplace_back(F);
    drApi::Selector.Selection7->Select(Objects);
  }
  /// The punch bodies built from now on (the count restarts at 0).
  static const int& CountBuilds()
  {
    static int Builds;
    Builds = 0;
    TDiePuanson::BeforeBody = [] { ++Builds; };
    return Builds;
  }
  /// The punch body among the feature's results (detail 32); null for none.
  static const PkSolid* PunchBody(const IUserObject3DPtr& f)
  {
    for (const zrapi::SolidResult& r : ResultOf(f)) {
      Integer detail = 0;
      if (r.m_solid && P7K::GetAttrDC(r.m_solid, detail) && detail == 32)
        return r.m_solid;
    }
    return nullptr;
  }
  /// A new punch feature made by Init from the faces picked, stored, and
  /// let go as the host lets go of a feature it has created.
  IUserObject3DPtr NewPunch(const std::vector<zrapi::IFacePtr>& Faces)
  {
    Select(Faces);
    IUserObject3DPtr f = AddFeature(P);
    EXPECT_TRUE(P.Init(Core(f)));
    EXPECT_TRUE(P.Store(Core(f)));
    P.End();
    return f;
  }
  /// The strip of five shown steps 90 apart, with its feature and the
  /// feature of the analysis before it.
  IUserObject3DPtr StripFeature()
  {
    SDA.PlaceDetails.CountViewStep = 5;
    SDA.PlaceDetails.DieStep = 90;
    IUserObject3DPtr a = AddFeature(TDieAnalysis::Instance());
    TDieAnalysis::Instance().Store(Core(a));
    IUserObject3DPtr s = AddFeature(TDieStrip::Instance());
    WriteLayout(s);
    return s;
  }
  /// The analyser's layout as the strip feature's block.
  void WriteLayout(const IUserObject3DPtr& s)
  {
    TKmfData S;
    SDA.PlaceDetails.Store(S);
    S << Boolean(true);
    WriteBlock(s, 97, std::vector<Byte>(S.Data(), S.Data() + S.CountDataBufer));
  }
  /// The strip body: 460 x 70 x 2 from (-5, -5), marked as the strip; the
  /// five windows of the plate's top face lie inside it.
  PkSolid* StripBody()
  {
    PkSolid* s = BoxAt(-5, -5, 460, 70, 2);
    P7K::SetAttrInteger(s, SDA.NameAttr_Step, -2);
    P7K::SetAttrInteger(s, TString("Probe"), 7);
    Add(s);
    return s;
  }
  unsigned ThreadOfBody(int Index) const
  {
    return Core(part.Get()).component->GetDetailSolid(1)->GetShellThread(Index)->GetId();
  }
  static zrapi::TAResult& ResultOf(const IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u).object);
    return r->GetResult();
  }
  static std::string FeatureName(const IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfFeature, zrapi::IfFeatureId> f(Core(u).object);
    return drApi::ToStr(f->GetName()).toUtf8();
  }
  /// The punch's record in the stream layout of a version.
  static std::vector<Byte> Record(const TPuanson& Punch)
  {
    TKmfData S;
    Punch.toStream(S);
    return std::vector<Byte>(S.Data(), S.Data() + S.CountDataBufer);
  }
};

// ---- A new punch -----------------------------------------------------------------------------

TEST_F(DiePuansonTest, InitTakesTheSelectionTheSheetAndTheClearance)
{
  zrapi::IFacePtr Top = FaceAt(Plate, 2, 2), Side = FaceAt(Plate, 0, 80);
  ASSERT_TRUE(Top && Side);
  P.Puanson.dH = 1.5;  // left by the punch edited before
  P.Puanson.Force = 12;
  IUserObject3DPtr f = NewPunch({Top, Side});

  EXPECT_EQ(P.Puanson.tP, tpBend);
  EXPECT_EQ(P.Puanson.pP, ppUp);
  EXPECT_EQ(P.Puanson.Force, 0);
  EXPECT_EQ(P.Puanson.dH, 1.5);
  EXPECT_EQ(P.Puanson.AEntity.Count, 2);
  ASSERT_EQ(P.RC.Count(), 3);
  EXPECT_TRUE(zrapi::IsSameObject(P.RC.GetApi7(0), zrapi::IModelObjectPtr(Sheet)));
  EXPECT_TRUE(zrapi::IsSameObject(P.RC.GetApi7(1), zrapi::IModelObjectPtr(Top)));
  EXPECT_TRUE(zrapi::IsSameObject(P.RC.GetApi7(2), zrapi::IModelObjectPtr(Side)));
  EXPECT_EQ(DetailThickness, 2);
  EXPECT_EQ(Materials.Current, 3);
  EXPECT_EQ(Materials.AName[3].toUtf8().substr(0, 5), "ст3");
  // Class 3 ("ст3" resists 40 kgf/mm²) gives 0.14 at 2 mm, half on each side.
  EXPECT_NEAR(ZPuansonMatrytsya, 0.07, 1e-12);
  EXPECT_NEAR(P.Puanson.ZSlab, 0.07, 1e-12);
  EXPECT_NEAR(P.Puanson.ZSlab2, 0.07, 1e-12);

  // Exactly one planar face makes a cutting punch; nothing picked a bending one.
  struct Case {
    std::vector<zrapi::IFacePtr> Faces;
    TTypePuanson Type;
  };
  const Case Cases[] = {{{Top}, tpCut}, {{}, tpBend}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Faces.size());
    NewPunch(C.Faces);
    EXPECT_EQ(P.Puanson.tP, C.Type);
    EXPECT_EQ(P.RC.Count(), 1 + static_cast<Integer>(C.Faces.size()));
  }
}

TEST_F(DiePuansonTest, ANewPunchDropsACompanionThatDoesNotFitIt)
{
  // The instance holds a lower cutting punch with its cross-arm.
  P.Puanson.tP = tpCut;
  P.Puanson.pP = ppDn;
  P.Puanson.AllocateMemory();
  ASSERT_NE(P.Puanson.CrossArm(), nullptr);
  for (Integer i = 0; i < TPuanson::CountW; ++i)
    P.Puanson.W[i] = 0.5 * i;

  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2), FaceAt(Plate, 0, 80)});
  EXPECT_EQ(P.Puanson.tP, tpBend);
  EXPECT_EQ(P.Puanson.PInfo, nullptr);

  P.ResetFields();
  ASSERT_TRUE(P.Load(Core(f)));
  EXPECT_EQ(P.Puanson.tP, tpBend);
  EXPECT_EQ(P.Puanson.PInfo, nullptr);
  for (Integer i = 0; i < TPuanson::CountW; ++i)
    EXPECT_EQ(P.Puanson.W[i], 0.5 * i) << i;
  EXPECT_NEAR(P.Puanson.ZSlab, 0.07, 1e-12);
  EXPECT_EQ(P.Puanson.MainName, Z3D::TUserObjectIf(Core(f).object)->GetMainName());
}

// ---- The faces of the references -------------------------------------------------------------

TEST_F(DiePuansonTest, UpdateMathFacesReportsLostAndWrongReferences)
{
  zrapi::IFacePtr Top = FaceAt(Plate, 2, 2);
  IUserObject3DPtr f = NewPunch({Top});
  ASSERT_TRUE(P.Begin(Core(f)));

  // Only the body: false, the face set empty.
  P.RC.Clear();
  P.RC.Add(static_cast<zrapi::WrapSomething>(P.Solids[0]));
  zrapi::WrapSomething obj = Core(f);
  EXPECT_FALSE(P.UpdateMathFaces(obj, true));
  EXPECT_EQ(P.Puanson.AEntity.Count, 0);
  EXPECT_TRUE(Errors(f).empty());

  // A reference to an edge has no kernel face; the face beside it counts.
  P.RC.Set(1, zrapi::IModelObjectPtr(Plate->GetEdges()[0]));
  P.RC.Set(2, zrapi::IModelObjectPtr(Top));
  EXPECT_TRUE(P.UpdateMathFaces(obj, true));
  EXPECT_EQ(P.Puanson.AEntity.Count, 1);
  EXPECT_EQ(Errors(f), std::vector<std::string>{"Ошибочная поверхность "});
  // The outline of the 80 x 60 face.
  EXPECT_NEAR(P.Puanson.Gabaryt.Max.x - P.Puanson.Gabaryt.Min.x, 80, 1e-9);
  EXPECT_NEAR(P.Puanson.Gabaryt.Max.y - P.Puanson.Gabaryt.Min.y, 60, 1e-9);
  P.End();
}

TEST_F(DiePuansonTest, AFaceOfABodyThatLeftThePartIsLost)
{
  // The end face of a first punch's body is picked for a second punch; then
  // the first punch is deleted.
  IUserObject3DPtr First = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_TRUE(First->Update());
  const std::vector<zrapi::IBodyPtr> Made = zrapi::IFeaturePtr(First)->GetBodies();
  ASSERT_FALSE(Made.empty());
  IUserObject3DPtr Second = NewPunch({FaceAt(Plate, 2, 2), Made[0]->GetFaces().at(0)});
  ASSERT_EQ(P.RC.Count(), 3);
  ASSERT_TRUE(zrapi::IFeaturePtr(First)->Delete());
  ASSERT_TRUE(Second->Update());
  const std::vector<std::string> E = Errors(Second);
  EXPECT_NE(std::find(E.begin(), E.end(), "Потеряна поверхность"), E.end());
  EXPECT_EQ(P.Puanson.AEntity.Count, 1);
}

TEST_F(DiePuansonTest, AMushroomStopKeepsItsOneEdge)
{
  zrapi::IEdgePtr Edge = EdgeBetween(Plate, TPoint3D(0, 0, 2), TPoint3D(80, 0, 2));
  ASSERT_TRUE(Edge);
  IUserObject3DPtr f = AddFeature(P);
  ASSERT_TRUE(P.Init(Core(f)));
  P.Puanson.tP = tpFixPin;
  P.Puanson.AllocateMemory();
  P.RC.Set(1, zrapi::IModelObjectPtr(Edge));
  ASSERT_TRUE(P.Store(Core(f)));
  P.End();
  ASSERT_TRUE(f->Update());

  EXPECT_EQ(P.Puanson.AEntity.Count, 0);
  ASSERT_EQ(P.Puanson.AEdge.Count, 1);
  EXPECT_EQ(P.Puanson.AEdge[0], Z3D::GetPkCurveEdge(Core(Edge.Get())));
  const std::vector<std::string> E = Errors(f);
  EXPECT_EQ(std::find(E.begin(), E.end(), "Отсутвствуют поверхности "), E.end()) << E.size();
  EXPECT_EQ(FeatureName(f), "Грибковый упор");
}

// ---- The stored record -----------------------------------------------------------------------

TEST_F(DiePuansonTest, TheBoxOfTheRecordFollowsTheVersion)
{
  TPuanson Punch;
  Punch.tP = tpBend;
  Punch.pP = ppUp;
  Punch.W[3] = 33;
  Punch.Gabaryt.Min = TPoint3D(1, 2, 3);
  Punch.Gabaryt.Max = TPoint3D(4, 5, 6);
  const std::vector<Byte> Full = Record(Punch);  // the box inside the base
  // The base ends with its box of 6 reals: the part before it, the rest after.
  TKmfData B;
  static_cast<const TTechnologicalBase&>(Punch).toStream(B);
  const std::size_t Base = B.CountDataBufer, Box = 6 * 8;
  std::vector<Byte> Head(Full.begin(), Full.begin() + Base - Box);
  std::vector<Byte> BoxBytes(Full.begin() + Base - Box, Full.begin() + Base);
  std::vector<Byte> Tail(Full.begin() + Base, Full.end());

  std::vector<Byte> V75 = Head;
  V75.insert(V75.end(), Tail.begin(), Tail.end());
  V75.insert(V75.end(), BoxBytes.begin(), BoxBytes.end());  // after W
  std::vector<Byte> V19 = Head;
  V19.insert(V19.end(), Tail.begin(), Tail.end());
  // Below version 31 an array's form has no current index: drop it from
  // the two empty arrays of the outline (its chain starts and contours),
  // which close the head.
  V19.erase(V19.end() - Tail.size() - 4, V19.end() - Tail.size());
  V19.erase(V19.end() - Tail.size() - 16, V19.end() - Tail.size() - 12);

  struct Case {
    Integer Version;
    const std::vector<Byte>* Data;
    bool Box;
  };
  const Case Cases[] = {{75, &V75, true}, {76, &Full, true}, {19, &V19, false}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Version);
    IUserObject3DPtr f = AddFeature(P);
    WriteBlock(f, C.Version, *C.Data);
    P.ResetFields();
    P.Puanson.Gabaryt.Min = TPoint3D(-9, -9, -9);
    ASSERT_TRUE(P.Load(Core(f)));
    EXPECT_EQ(P.GetVersion(), C.Version);
    EXPECT_EQ(P.Puanson.tP, tpBend);
    EXPECT_EQ(P.Puanson.W[3], 33);
    EXPECT_EQ(P.Puanson.Gabaryt.Min.x, C.Box ? 1 : -9);
    EXPECT_EQ(P.Puanson.Gabaryt.Max.z, C.Box ? 6 : 0);
  }
}

TEST_F(DiePuansonTest, ACutShortRecordLeavesThePunch)
{
  TPuanson Punch;
  Punch.tP = tpCut;
  Punch.dH = 4;
  std::vector<Byte> Data = Record(Punch);
  Data.resize(Data.size() - 100);
  IUserObject3DPtr f = AddFeature(P);
  WriteBlock(f, 97, Data);
  P.Puanson.dH = 7;
  P.Version = 55;
  EXPECT_FALSE(P.Load(Core(f)));
  EXPECT_EQ(P.Puanson.dH, 7);
  EXPECT_EQ(P.GetVersion(), 55);
  // A rebuild does not write the punch in memory over the block.
  ASSERT_TRUE(f->Update());
  EXPECT_EQ(BlockData(f), Data);
}

TEST_F(DiePuansonTest, TheRecordIsReadBackAfterThePunchsBodiesWereFreed)
{
  // A cutting punch on the plate's top face (80 x 60), stored.
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_EQ(P.Puanson.AEdge.Count, 4);

  // The punch in memory then outlines the top face (30 x 20) of a body that
  // a rebuild has since replaced: the body and its edges are freed.
  PkSolid* Gone = BoxAt(100, 0, 30, 20, 2);
  {
    const P7K::TAOfFace All(Gone);
    P.Puanson.AEntity.Clear();
    for (Integer i = 0; i < All.Count; ++i) {
      P7K::TAOfFace One;
      One.Add(All[i]);
      TCube3D Box;
      One.GetGabaryt(Box);
      if (std::fabs(Box.Min.z - 2) < 1e-9 && std::fabs(Box.Max.z - 2) < 1e-9)
        P.Puanson.AEntity.Add(All[i]);
    }
  }
  ASSERT_EQ(P.Puanson.AEntity.Count, 1);
  P.Puanson.EvaluatePrimitivs(true);
  ASSERT_EQ(P.Puanson.AEdge.Count, 4);
  delete Gone;

  // The stored punch comes back whole, touching nothing of the freed body:
  // the plate's outline, its four edges read as objects of their own.
  ASSERT_TRUE(P.Load(Core(f)));
  EXPECT_EQ(P.Puanson.tP, tpCut);
  ASSERT_EQ(P.Puanson.AEdge.Count, 4);
  Real Perimeter = 0;
  for (Integer i = 0; i < P.Puanson.AEdge.Count; ++i) {
    P7K::TEdge E(P.Puanson.AEdge[i]);
    E.EvaluateCurve();
    Perimeter += E.Length;
  }
  EXPECT_NEAR(Perimeter, 2 * (80 + 60), 1e-6);
  EXPECT_EQ(P.Puanson.AEntity.Count, 1);
}

// ---- The rebuild -----------------------------------------------------------------------------

TEST_F(DiePuansonTest, ACuttingPunchCutsTheStripAtEveryShownStep)
{
  StripFeature();
  PkSolid* Strip = StripBody();
  P7K::TKeptItems Held;
  PkSolid* Original = Strip->Duplicate();  // the host may let the body go
  Held.Keep(Original);
  const unsigned StripId = ThreadOfBody(2);
  const double StripVolume = 460.0 * 70 * 2;
  ASSERT_NEAR(CalculateVolume(*Strip), StripVolume, 1e-6);
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_EQ(P.Puanson.tP, tpCut);
  ASSERT_EQ(P.Puanson.dStep, 0);

  ASSERT_TRUE(f->Update());
  EXPECT_TRUE(Errors(f).empty()) << Errors(f).at(0);
  EXPECT_EQ(FeatureName(f), "Вырубной пуансон");
  EXPECT_EQ(ResultOption(f), 0);

  // The strip body, under its own id: five windows of 80 x 60 cut through.
  const zrapi::TAResult& R = ResultOf(f);
  const zrapi::SolidResult* Cut = nullptr;
  const zrapi::SolidResult* Punch = nullptr;
  for (const zrapi::SolidResult& r : R) {
    Integer step = 0;
    if (r.m_solid && P7K::GetAttrInteger(r.m_solid, SDA.NameAttr_Step, step) && step == -2)
      Cut = &r;
    Integer detail = 0;
    if (r.m_solid && P7K::GetAttrDC(r.m_solid, detail) && detail == 32)
      Punch = &r;
  }
  ASSERT_TRUE(Cut && Punch);
  EXPECT_EQ(Cut->m_idThread, StripId);
  const double Expected = StripVolume - 5 * 80.0 * 60 * 2;
  EXPECT_NEAR(CalculateVolume(*Cut->m_solid), Expected, Expected * 1e-9);
  TString Name, Marking, Note;
  ASSERT_TRUE(P7K::GetAttrName(Cut->m_solid, Name, Marking, Note));
  EXPECT_EQ(Name.toUtf8(), "Модель полосы");
  Integer Probe = 0;
  EXPECT_TRUE(P7K::GetAttrInteger(Cut->m_solid, TString("Probe"), Probe));
  EXPECT_EQ(Probe, 7);
  // The same cut as the layout makes of the strip directly.
  PkSolid* Direct = SDA.PlaceDetails.ViewCutPuanson(P, Original, P.Puanson.AEdge, 0);
  ASSERT_NE(Direct, nullptr);
  EXPECT_NEAR(CalculateVolume(*Cut->m_solid), CalculateVolume(*Direct), Expected * 1e-9);
  P.setSolid(nullptr);
  delete Direct;

  // The punch body keeps its id through a second rebuild.
  const unsigned PunchId = Punch->m_idThread;
  EXPECT_NE(PunchId, StripId);
  ASSERT_TRUE(f->Update());
  bool Again = false;
  for (const zrapi::SolidResult& r : ResultOf(f)) {
    Integer detail = 0;
    if (r.m_solid && P7K::GetAttrDC(r.m_solid, detail) && detail == 32)
      Again = r.m_idThread == PunchId;
  }
  EXPECT_TRUE(Again);
}

TEST_F(DiePuansonTest, APilotRebuiltAsItWasTakesTheBodyItMadeThen)
{
  StripFeature();
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  P.Puanson.tP = tpClamp;
  P.Puanson.AllocateMemory();
  ASSERT_NE(P.Puanson.Clamp(), nullptr);
  ASSERT_TRUE(P.Store(Core(f)));
  P.End();
  const int& Builds = CountBuilds();
  const auto PilotBody = [&f] { return PunchBody(f); };

  ASSERT_TRUE(f->Update());
  ASSERT_NE(PilotBody(), nullptr);
  EXPECT_EQ(FeatureName(f), "Ловитель");
  const double Volume = CalculateVolume(*PilotBody());
  EXPECT_EQ(Builds, 1);
  // Rebuilt as it was: the body kept, with its volume and its detail.
  ASSERT_TRUE(f->Update());
  ASSERT_NE(PilotBody(), nullptr);
  EXPECT_EQ(Builds, 1);
  EXPECT_NEAR(CalculateVolume(*PilotBody()), Volume, 1e-9 * Volume);
  // A taller lead-in is built anew: the punch grows by the lead-in's 3
  // more, less what the longer taper takes off.
  P.Load(Core(f));
  P.Puanson.Clamp()->Height = 8;
  ASSERT_TRUE(P.Store(Core(f)));
  P.End();
  ASSERT_TRUE(f->Update());
  ASSERT_NE(PilotBody(), nullptr);
  EXPECT_EQ(Builds, 2);
  EXPECT_GT(CalculateVolume(*PilotBody()), Volume + 1);
}

TEST_F(DiePuansonTest, ACuttingPunchRebuiltAsItWasTakesTheBodyItMadeThen)
{
  StripFeature();
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_EQ(P.Puanson.tP, tpCut);
  const int& Builds = CountBuilds();
  const auto Punch = [&f] { return PunchBody(f); };
  const auto BoxOf = [](const PkSolid* S) {
    PkCube B;
    S->GetGabarit(B);
    return B;
  };

  ASSERT_TRUE(f->Update());
  ASSERT_NE(Punch(), nullptr);
  const std::size_t Results = ResultOf(f).size();
  const PkCube Box = BoxOf(Punch());
  // The punch stands over the 80 x 60 face, centred on it.
  EXPECT_NEAR((Box.pmax.x + Box.pmin.x) / 2, 40, 1e-6);
  EXPECT_NEAR((Box.pmax.y + Box.pmin.y) / 2, 30, 1e-6);
  EXPECT_GE(Box.pmax.x - Box.pmin.x, 80);
  EXPECT_GE(Box.pmax.y - Box.pmin.y, 60);
  const double Volume = CalculateVolume(*Punch());
  EXPECT_EQ(Builds, 1);
  // A rebuild of the tree with nothing changed: the body kept where it was.
  ASSERT_TRUE(f->Update());
  ASSERT_NE(Punch(), nullptr);
  EXPECT_EQ(Builds, 1);
  EXPECT_EQ(ResultOf(f).size(), Results);
  EXPECT_NEAR(CalculateVolume(*Punch()), Volume, 1e-9 * Volume);
  EXPECT_TRUE(BoxOf(Punch()).pmin.IsSame(Box.pmin, 1e-9));
  // Another step of the strip is another record: built anew, one step on.
  P.Load(Core(f));
  P.Puanson.dStep = 1;
  ASSERT_TRUE(P.Store(Core(f)));
  P.End();
  ASSERT_TRUE(f->Update());
  ASSERT_NE(Punch(), nullptr);
  EXPECT_EQ(Builds, 2);
  EXPECT_NEAR(CalculateVolume(*Punch()), Volume, 1e-9 * Volume);
  EXPECT_GT(BoxOf(Punch()).pmin.x, Box.pmin.x + 1);
}

// A punch that works a step on stands one strip step along the feed: a new
// step of the strip, with the punch's record as it was, builds it anew, 5
// further on.
TEST_F(DiePuansonTest, ACuttingPunchAStepOnFollowsTheStripsStep)
{
  IUserObject3DPtr s = StripFeature();
  SDA.PlaceDetails.DieStep = 85;
  WriteLayout(s);
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  P.Load(Core(f));
  P.Puanson.dStep = 1;
  ASSERT_TRUE(P.Store(Core(f)));
  P.End();
  const std::vector<Byte> Record = BlockData(f);
  const int& Builds = CountBuilds();
  const auto Left = [&f] {
    PkCube B;
    PunchBody(f)->GetGabarit(B);
    return B.pmin.x;
  };

  ASSERT_TRUE(f->Update());
  ASSERT_NE(PunchBody(f), nullptr);
  const double At85 = Left();
  EXPECT_EQ(Builds, 1);
  SDA.PlaceDetails.DieStep = 90;
  WriteLayout(s);
  ASSERT_TRUE(f->Update());
  ASSERT_NE(PunchBody(f), nullptr);
  EXPECT_EQ(Builds, 2);
  EXPECT_NEAR(Left() - At85, 5, 1e-6);
  EXPECT_EQ(BlockData(f), Record);
}

// The windows through the strip follow the punch's outline: the punch's face
// replaced by a face of the same box, exactly, and as many edges, a right
// trapezoid 80 wide at y 0 and 40 at y 60 (3600 mm2), the strip is cut anew
// with five trapezoidal windows.
TEST_F(DiePuansonTest, TheStripsWindowsFollowAPunchsNewOutline)
{
  StripFeature();
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_EQ(P.Puanson.tP, tpCut);
  const auto StripCut = [&]() -> const PkSolid* {
    for (const zrapi::SolidResult& r : ResultOf(f)) {
      Integer step = 0;
      if (r.m_solid && P7K::GetAttrInteger(r.m_solid, SDA.NameAttr_Step, step) && step == -2)
        return r.m_solid;
    }
    return nullptr;
  };
  const double Strip = 460.0 * 70 * 2;

  ASSERT_TRUE(f->Update());
  ASSERT_NE(StripCut(), nullptr);
  EXPECT_NEAR(CalculateVolume(*StripCut()), Strip - 5 * 80.0 * 60 * 2, 1e-6);

  auto* c = new PkContour;
  const PkCartPoint T[] = {{0, 0}, {80, 0}, {80, 60}, {40, 60}};
  for (int i = 0; i < 4; ++i)
    c->AddSegment(new PkLineSegment(T[i], T[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(c);
  zrapi::IBodyPtr Trapezoid = Add(Extruded(cs, 2));
  zrapi::IFacePtr Top = FaceAt(Trapezoid, 2, 2);
  ASSERT_TRUE(Top);
  ASSERT_TRUE(P.Begin(Core(f)));
  P.RC.Set(1, zrapi::IModelObjectPtr(Top));
  ASSERT_TRUE(P.Store(Core(f)));
  P.End();
  ASSERT_TRUE(f->Update());
  EXPECT_TRUE(Errors(f).empty()) << Errors(f).at(0);
  ASSERT_NE(StripCut(), nullptr);
  EXPECT_NEAR(CalculateVolume(*StripCut()), Strip - 5 * (80.0 + 40) / 2 * 60 * 2, 1e-6);
}

TEST_F(DiePuansonTest, RebuildErrorsOfAPunchWithoutStripOrFaces)
{
  zrapi::IFacePtr Top = FaceAt(Plate, 2, 2);
  auto PunchBuilt = [&](const IUserObject3DPtr& f) {
    for (const zrapi::SolidResult& r : ResultOf(f)) {
      Integer detail = 0;
      if (r.m_solid && P7K::GetAttrDC(r.m_solid, detail) && detail == 32)
        return true;
    }
    return false;
  };

  // No strip feature before a cutting punch: reported (and so its body, which
  // it has not either), the punch still built.
  IUserObject3DPtr Cut = NewPunch({Top});
  ASSERT_TRUE(Cut->Update());
  EXPECT_EQ(Errors(Cut), (std::vector<std::string>{"Потерян обєкт Полоса", "Потеряно тело Полоса"}));
  EXPECT_TRUE(PunchBuilt(Cut));

  // A bending punch needs no strip, even rebuilt after a cutting one.
  IUserObject3DPtr Bend = NewPunch({Top, FaceAt(Plate, 0, 80)});
  ASSERT_TRUE(Bend->Update());
  EXPECT_TRUE(Errors(Bend).empty()) << Errors(Bend).at(0);

  // A strip feature, but no strip body.
  StripFeature();
  IUserObject3DPtr NoBody = NewPunch({Top});
  ASSERT_TRUE(NoBody->Update());
  EXPECT_EQ(Errors(NoBody), std::vector<std::string>{"Потеряно тело Полоса"});

  // Only the body reference: no faces.
  StripBody();
  IUserObject3DPtr Bare = NewPunch({});
  ASSERT_TRUE(Bare->Update());
  EXPECT_EQ(Errors(Bare), std::vector<std::string>{"Отсутвствуют поверхности "});
}

TEST_F(DiePuansonTest, ANegativeStepSkipsTheReloadAndThePhantomStoresNothing)
{
  IUserObject3DPtr Strip = StripFeature();
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  const std::vector<Byte> Block = BlockData(f);

  // The phantom works on the punch in memory and leaves the block.
  P.Puanson.dH = 3;
  P.MakeSolid(Core(f), true);
  P.End();
  EXPECT_EQ(BlockData(f), Block);
  EXPECT_EQ(P.Puanson.dH, 3);
  EXPECT_EQ(FeatureName(f), "Вырубной пуансон");

  // A negative layout step: no reload, no name, no strip action.
  IUserObject3DPtr g = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_TRUE(g->Update());
  const std::wstring Own = L"Свой пуансон";
  zrapi::IfPtr<zrapi::IfFeature, zrapi::IfFeatureId>(Core(g).object)->SetName(Own.c_str(), static_cast<int>(Own.size()));
  SDA.PlaceDetails.DieStep = -1;
  WriteLayout(Strip);
  P.Puanson.dH = 5;
  P.MakeSolid(Core(g), false);
  P.End();
  EXPECT_EQ(P.Puanson.dH, 5);
  EXPECT_EQ(FeatureName(g), "Свой пуансон");
  for (const zrapi::SolidResult& r : ResultOf(g)) {
    Integer step = 0;
    EXPECT_FALSE(r.m_solid && P7K::GetAttrInteger(r.m_solid, SDA.NameAttr_Step, step) && step == -2);
  }
}

TEST_F(DiePuansonTest, AFailingBuildIsReportedAndKeepsTheStripCut)
{
  StripFeature();
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  TDiePuanson::BeforeBody = [] { throw std::runtime_error("нет тела"); };
  ASSERT_TRUE(f->Update());
  EXPECT_EQ(Errors(f), std::vector<std::string>{"Ошибка построения пуансона: нет тела"});
  const zrapi::TAResult& R = ResultOf(f);
  ASSERT_EQ(R.size(), 1u);
  Integer step = 0;
  ASSERT_TRUE(R[0].m_solid);
  EXPECT_TRUE(P7K::GetAttrInteger(R[0].m_solid, SDA.NameAttr_Step, step));
  EXPECT_EQ(step, -2);
}

TEST_F(DiePuansonTest, ThePreviewLeavesTheStripWholeAndTheSeatingOff)
{
  StripFeature();
  StripBody();
  IUserObject3DPtr f = NewPunch({FaceAt(Plate, 2, 2)});
  ASSERT_EQ(P.Puanson.tP, tpCut);
  const auto StripCut = [this, &f] {
    for (const zrapi::SolidResult& r : ResultOf(f)) {
      Integer step = 0;
      if (r.m_solid && P7K::GetAttrInteger(r.m_solid, SDA.NameAttr_Step, step) && step == -2)
        return r.m_solid;
    }
    return static_cast<PkSolid*>(nullptr);
  };

  // The preview: the punch alone, the prism over its 80 x 60 face (the
  // plate's top, 2 up) to its height, without the collar of its base.
  P.Load(Core(f));
  ASSERT_TRUE(P.Puanson.IsBurt());
  P.MakeSolid(Core(f), true);
  const double Height = P.Puanson.W[5];  // evaluated by the build
  EXPECT_EQ(StripCut(), nullptr);
  ASSERT_NE(PunchBody(f), nullptr);
  const double Prism = 80.0 * 60 * (Height - 2);
  EXPECT_NEAR(CalculateVolume(*PunchBody(f)), Prism, Prism * 1e-9);
  P.End();

  // The rebuild cuts the five windows through the strip and adds the collar.
  ASSERT_TRUE(f->Update());
  ASSERT_NE(StripCut(), nullptr);
  const double Cut = 460.0 * 70 * 2 - 5 * 80.0 * 60 * 2;
  EXPECT_NEAR(CalculateVolume(*StripCut()), Cut, Cut * 1e-9);
  ASSERT_NE(PunchBody(f), nullptr);
  EXPECT_GT(CalculateVolume(*PunchBody(f)), Prism + 100);
}

// A box 20 x 10 x 2 from (-5, -5, 0): six faces, each told by its box in
// millionths of a millimetre, the bottom and the top among them; moved by
// a millionth along X, every face's box tells it.
TEST(RebuildCacheTest, AFingerprintIsTheFacesBoxesInMillionthsOfAMillimetre)
{
  PkSolid* Body = BoxAt(-5, -5, 20, 10, 2);
  Body->AddRef();
  const std::string F = SolidFingerprint(*Body);
  EXPECT_EQ(F.rfind("6;", 0), 0u) << F;
  EXPECT_EQ(std::count(F.begin(), F.end(), ';'), 6) << F;
  EXPECT_EQ(std::count(F.begin(), F.end(), ','), 6 * 5) << F;
  EXPECT_NE(F.find(";-5000000,-5000000,0,15000000,5000000,0"), std::string::npos) << F;
  EXPECT_NE(F.find(";-5000000,-5000000,2000000,15000000,5000000,2000000"), std::string::npos) << F;
  EXPECT_NE(F.find(";-5000000,-5000000,0,-5000000,5000000,2000000"), std::string::npos) << F;
  Body->Move(PkVector3D(1e-6, 0, 0));
  const std::string Moved = SolidFingerprint(*Body);
  EXPECT_NE(Moved, F);
  EXPECT_NE(Moved.find(";-4999999,-5000000,0,15000001,5000000,0"), std::string::npos) << Moved;
  PkRefItem::DropRef(Body);
}

TEST(RebuildCacheTest, AHandedBodyIsKeptWithoutACopyAndGivenBackWhileItsFacesStandWhereTheyStood)
{
  TRebuildCache Cache;
  const int Feature = 0;
  PkSolid* Body = BoxAt(0, 0, 40, 20, 2);
  Body->AddRef();
  const auto BoxOf = [](const PkSolid& S) {
    PkCube B;
    S.GetGabarit(B);
    return B;
  };
  Cache.KeepHanded(&Feature, "k", *Body);
  EXPECT_EQ(Cache.Copies(), 0u);
  // The host names its faces: still the body kept, and a copy comes back.
  Body->GetFace(0)->SetName(PkName({7, 1}));
  PkSolid* Copy = Cache.Find(&Feature, "k");
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(Copy, Body);
  EXPECT_NEAR(CalculateVolume(*Copy), 1600, 1e-6);
  EXPECT_NEAR(BoxOf(*Copy).pmax.x, 40, 1e-6);
  Copy->Release();
  EXPECT_EQ(Cache.Find(&Feature, "other"), nullptr);
  // Moved in place, it is no longer the body kept.
  Body->Move(PkVector3D(0, 0, 5));
  EXPECT_EQ(Cache.Find(&Feature, "k"), nullptr);
  // A body kept by copy stays as it was kept, however its source moves.
  Cache.Keep(&Feature, "k", *Body);
  EXPECT_EQ(Cache.Copies(), 1u);
  Body->Move(PkVector3D(0, 0, 5));
  Copy = Cache.Find(&Feature, "k");
  ASSERT_NE(Copy, nullptr);
  EXPECT_NEAR(BoxOf(*Copy).pmin.z, 5, 1e-6);
  EXPECT_NEAR(BoxOf(*Copy).pmax.z, 7, 1e-6);
  Copy->Release();
  Cache.Clear();
  PkRefItem::DropRef(Body);
}

}  // namespace
