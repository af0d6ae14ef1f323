// The geometry-copy operation: the failures of a build without the analysis,
// the strip or the strip body; copies of the plate's top face at strip
// steps stitched into the strip under its id, and the phantom showing the
// copies only; no copy; face placement without its target; the block with
// its older layouts and the references of older features; a new feature
// from the host's selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Service/Core/KmfData.h"
#include "Service/P7K/drP7K.h"
#include "tests/VizIdav/PluginSource/DieCopyGeomFixture.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

using zrapi::IModelObjectPtr;

/// The block's data bytes as the layout of stream version 74 and later.
std::vector<Byte> Block(Integer Step, Integer Count, Byte Cut, Integer Mate, Real Angle)
{
  TKmfData S;
  S.Write(Step);
  S.Write(Count);
  S.Write(Cut);
  S.Write(Mate);
  S.Write(Angle);
  std::vector<Byte> Bytes;
  S.to(Bytes);
  return std::vector<Byte>(Bytes.begin() + TKmfData::SizeHeader, Bytes.end());
}

/// The layout of version 73 and before: the step, three bytes (the middle
/// one asking for one step), cutting, placement, angle.
std::vector<Byte> OldBlock(Integer Step, Byte OneStep)
{
  TKmfData S;
  S.Write(Step);
  S.Write(Byte(9));
  S.Write(OneStep);
  S.Write(Byte(9));
  S.Write(Byte(0));
  S.Write(Integer(1));
  S.Write(Real(15));
  std::vector<Byte> Bytes;
  S.to(Bytes);
  return std::vector<Byte>(Bytes.begin() + TKmfData::SizeHeader, Bytes.end());
}

std::vector<std::string> CopyMessages(const TMessageLog& Log)
{
  std::vector<std::string> R;
  for (const std::string& T : Log.Texts)
    if (T.rfind("Невозможно выполнить копирование", 0) == 0)
      R.push_back(T);
  return R;
}

const std::string NoAnalysisText = "Невозможно выполнить копирование при отсутствии Анализа";
const std::string NoStripText = "Невозможно выполнить копирование при отсутствии Полосы";

class CopyMissingInputTest : public DieCopyGeomTest
{
protected:
  /// The copy of the top face built with or without the analysis feature
  /// and a strip feature (which, without references, builds no body): the
  /// feature's errors and the copy's messages, and no result.
  void Expect(bool Analysis, bool StripFeature, const std::vector<std::string>& ErrorTexts,
              const std::vector<std::string>& Messages)
  {
    if (Analysis)
      AddAnalysis();
    if (StripFeature) {
      zrapi::IUserObject3DPtr s = AddFeature(Strip());
      ASSERT_TRUE(Strip().Store(Core(s)));
    }
    Copy().wsBody = Core(Plate.Get());
    zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(Top())});
    TMessageLog Log;
    c->Update();
    EXPECT_EQ(Errors(c), ErrorTexts);
    EXPECT_EQ(CopyMessages(Log), Messages);
    EXPECT_TRUE(ResultOf(c).empty() || !ResultOf(c).front().m_solid);
  }
};

TEST_F(CopyMissingInputTest, NeitherAnalysisNorStrip)
{
  Expect(false, false, {"Отсутствует Анализ", "Потерян Полоса"}, {NoAnalysisText, NoStripText});
}

TEST_F(CopyMissingInputTest, NoStrip) { Expect(true, false, {"Потерян Полоса"}, {NoStripText}); }

TEST_F(CopyMissingInputTest, NoAnalysisAndNoStripBody)
{
  Expect(false, true, {"Отсутствует Анализ", "Потеряно тело Полоса"}, {NoAnalysisText});
}

TEST_F(CopyMissingInputTest, NoStripBody) { Expect(true, true, {"Потеряно тело Полоса"}, {}); }

TEST_F(DieCopyGeomTest, StepCopiesAreStitchedIntoTheStripUnderItsId)
{
  AddBuiltStrip();
  const auto [StripSolid, StripThread] = StripBody();
  ASSERT_NE(StripSolid, nullptr);
  // An attribute of the strip's own, which the stitched strip keeps.
  P7K::SetAttrInteger(const_cast<PkSolid*>(StripSolid), TString("CopyGeomTestMark"), 7);
  const Real StripArea = CalculateArea(*StripSolid);
  const std::size_t StripFaces = StripSolid->GetFacesCount();

  Copy().wsBody = Core(Plate.Get());
  Copy().Mate = TDieCopyGeom::mtStep;
  Copy().toStepOnStrip = 2;
  Copy().CountStep = 2;
  Copy().NeedCutOfftheStrip = false;
  zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(Top())});
  ASSERT_TRUE(c->Update());
  EXPECT_TRUE(Errors(c).empty());
  ASSERT_EQ(ResultOf(c).size(), 1u);
  const zrapi::SolidResult& R = ResultOf(c).front();
  ASSERT_TRUE(R.m_solid);
  EXPECT_EQ(R.m_idThread, StripThread);
  TString name, marking, note;
  ASSERT_TRUE(P7K::GetAttrName(R.m_solid, name, marking, note));
  EXPECT_EQ(name.toUtf8(), "Модель полосы");
  EXPECT_EQ(StepOf(R.m_solid), -2);
  Integer Mark = 0;
  EXPECT_TRUE(P7K::GetAttrInteger(R.m_solid, TString("CopyGeomTestMark"), Mark));
  EXPECT_EQ(Mark, 7);
  // The strip and two copies of the 80 x 60 top face.
  EXPECT_EQ(R.m_solid->GetFacesCount(), StripFaces + 2);
  EXPECT_NEAR(CalculateArea(*R.m_solid), StripArea + 2 * 80 * 60, 1e-3);
  for (std::size_t i = 0; i < R.m_solid->GetFacesCount(); ++i)
    EXPECT_EQ(StepOf(R.m_solid->GetFace(i)), -2) << i;
  EXPECT_EQ(ResultOption(c), 0);

  // The phantom of the same feature: the two copies, one die step apart,
  // without the strip.
  const std::vector<PkSolid*> P = PhantomOf(c);
  ASSERT_EQ(P.size(), 2u);
  for (const PkSolid* S : P) {
    EXPECT_NEAR(CalculateArea(*S), 80 * 60, 1e-6);
    EXPECT_EQ(S->GetFacesCount(), 1u);
  }
  EXPECT_NEAR(std::fabs(MidX(P[0]) - MidX(P[1])), PD().DieStep, 1e-6);
}

TEST_F(DieCopyGeomTest, NoCopyPutsTheStripAloneBackAndShowsNothing)
{
  AddBuiltStrip();
  const auto [StripSolid, StripThread] = StripBody();
  ASSERT_NE(StripSolid, nullptr);
  const Real StripArea = CalculateArea(*StripSolid);
  Copy().wsBody = Core(Plate.Get());
  Copy().Mate = TDieCopyGeom::mtStep;
  Copy().toStepOnStrip = 2;
  Copy().CountStep = 0;
  for (bool Cut : {false, true}) {
    SCOPED_TRACE(Cut);
    Copy().NeedCutOfftheStrip = Cut;
    zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(Top())});
    ASSERT_TRUE(c->Update());
    ASSERT_EQ(ResultOf(c).size(), 1u);
    ASSERT_TRUE(ResultOf(c).front().m_solid);
    EXPECT_EQ(ResultOf(c).front().m_idThread, StripThread);
    EXPECT_NEAR(CalculateArea(*ResultOf(c).front().m_solid), StripArea, 1e-3);
    EXPECT_TRUE(PhantomOf(c).empty());
  }
}

TEST_F(DieCopyGeomTest, FacePlacementWithoutItsTargetPlacesNothing)
{
  AddBuiltStrip();
  Copy().wsBody = Core(Plate.Get());
  Copy().Mate = TDieCopyGeom::mtFace;
  Copy().CountStep = 1;
  Copy().wsFaceSource = Core(FaceAtZ(Plate, 0).Get());
  zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(Top())});
  ASSERT_TRUE(c->Update());
  EXPECT_TRUE(Errors(c).empty());
  EXPECT_TRUE(ResultOf(c).empty() || !ResultOf(c).front().m_solid);
  EXPECT_TRUE(PhantomOf(c).empty());
}

TEST_F(DieCopyGeomTest, TheBlockIsStoredWholeAndReadBack)
{
  Copy().toStepOnStrip = 3;
  Copy().CountStep = 5;
  Copy().NeedCutOfftheStrip = false;
  Copy().Mate = TDieCopyGeom::mtFace;
  Copy().Angle = 22.5;
  Copy().wsFaceTarget = Core(Top().Get());
  zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(FaceAtZ(Plate, 0))});
  EXPECT_EQ(BlockData(c), Block(3, 5, 0, 1, 22.5));
  Copy().ResetFields();
  ASSERT_TRUE(Copy().Load(Core(c)));
  EXPECT_EQ(Copy().toStepOnStrip, 3);
  EXPECT_EQ(Copy().CountStep, 5);
  EXPECT_FALSE(Copy().NeedCutOfftheStrip);
  EXPECT_EQ(Copy().Mate, TDieCopyGeom::mtFace);
  EXPECT_EQ(Copy().Angle, 22.5);
  EXPECT_FALSE(Copy().wsBody.object);
  EXPECT_FALSE(Copy().wsFaceSource.object);
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(Copy().wsFaceTarget), Top()));
  EXPECT_EQ(Copy().RC.Count(), 6);

  // A block cut short is refused and changes nothing.
  std::vector<Byte> Short = Block(1, 2, 1, 0, 0);
  Short.pop_back();
  WriteBlock(c, 97, Short);
  EXPECT_FALSE(Copy().Load(Core(c)));
  EXPECT_EQ(Copy().toStepOnStrip, 3);
  EXPECT_EQ(Copy().CountStep, 5);
  EXPECT_EQ(Copy().Angle, 22.5);
}

TEST_F(DieCopyGeomTest, OlderBlocksAndReferences)
{
  // Version 73: the count from the step to the last step shown, or one.
  zrapi::IUserObject3DPtr c = AddCopy({});
  PD().CountViewStep = 6;
  WriteBlock(c, 73, OldBlock(1, 0));
  ASSERT_TRUE(Copy().Load(Core(c)));
  EXPECT_EQ(Copy().toStepOnStrip, 1);
  EXPECT_EQ(Copy().CountStep, 6);
  EXPECT_FALSE(Copy().NeedCutOfftheStrip);
  EXPECT_EQ(Copy().Mate, TDieCopyGeom::mtFace);
  EXPECT_EQ(Copy().Angle, 15);
  WriteBlock(c, 73, OldBlock(1, 7));
  ASSERT_TRUE(Copy().Load(Core(c)));
  EXPECT_EQ(Copy().CountStep, 1);

  // Version 74: the body, the first pair, then the faces to copy; the
  // second pair's empty entries go in before the faces, once.
  const zrapi::IFacePtr From = FaceAtZ(Plate, 0), To = Top();
  std::vector<IModelObjectPtr> Faces;
  for (const zrapi::IFacePtr& f : Plate->GetFaces())
    if (!zrapi::IsSameObject(f, From) && !zrapi::IsSameObject(f, To))
      Faces.emplace_back(f);
  ASSERT_EQ(Faces.size(), 4u);
  zrapi::IUserObject3DPtr old = AddFeature(Copy());
  {
    Z3D::TReferences R;
    const zrapi::WrapSomething obj = Core(old);
    R.Init(obj);
    R.Add(Core(Plate.Get()));
    R.Add(Core(From.Get()));
    R.Add(Core(To.Get()));
    R.Add(Core(Faces[0].Get()));
    R.Add(Core(Faces[1].Get()));
    R.Unbind();
  }
  WriteBlock(old, 74, Block(2, 3, 1, 1, 0));
  Copy().wsFaceSource2 = Core(Faces[2].Get());
  for (int Pass = 0; Pass < 2; ++Pass) {
    SCOPED_TRACE(Pass);
    ASSERT_TRUE(Copy().Load(Core(old)));
    EXPECT_EQ(Copy().CountStep, 3);
    ASSERT_EQ(Copy().RC.Count(), 7);
    EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(0), Plate));
    EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(1), From));
    EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(2), To));
    EXPECT_FALSE(Copy().RC.GetWS(3).object);
    EXPECT_FALSE(Copy().RC.GetWS(4).object);
    EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(5), Faces[0]));
    EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(6), Faces[1]));
    EXPECT_FALSE(Copy().wsFaceSource2.object);
    EXPECT_FALSE(Copy().wsFaceTarget2.object);
  }

  // Version 75: the five fixed entries as they stand.
  {
    Z3D::TReferences R;
    const zrapi::WrapSomething obj = Core(old);
    R.Init(obj);
    R.Set(3, Core(Faces[2].Get()));
    R.Set(4, Core(Faces[3].Get()));
    R.Unbind();
  }
  WriteBlock(old, 75, Block(2, 3, 1, 1, 0));
  ASSERT_TRUE(Copy().Load(Core(old)));
  EXPECT_EQ(Copy().RC.Count(), 7);
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(Copy().wsFaceSource2), Faces[2]));
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(Copy().wsFaceTarget2), Faces[3]));
}

TEST_F(DieCopyGeomTest, ANewFeatureTakesTheSelectedFaces)
{
  const zrapi::IFacePtr T = Top(), B = FaceAtZ(Plate, 0);
  drApi::Selector.Selection7->Select({zrapi::IZelmarAPIObjectPtr(T), zrapi::IZelmarAPIObjectPtr(B)});
  Copy().Mate = TDieCopyGeom::mtFace;
  Copy().toStepOnStrip = 1;
  Copy().CountStep = 3;
  Copy().NeedCutOfftheStrip = false;
  Copy().Angle = 30;
  Copy().wsFaceSource = Core(T.Get());
  Z3D::TUserObject u(Copy());
  ASSERT_TRUE(u.Create(306));
  EXPECT_EQ(Copy().Mate, TDieCopyGeom::mtFace);
  EXPECT_EQ(Copy().toStepOnStrip, 4);
  EXPECT_EQ(Copy().CountStep, 1);
  EXPECT_TRUE(Copy().NeedCutOfftheStrip);
  EXPECT_EQ(Copy().Angle, 0);
  EXPECT_FALSE(Copy().wsFaceSource.object);
  EXPECT_TRUE(zrapi::IsSameObject(Z3D::Transfer(Copy().wsBody), Plate));
  ASSERT_EQ(Copy().RC.Count(), 7);
  EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(0), Plate));
  for (Integer i = 1; i < 5; ++i)
    EXPECT_FALSE(Copy().RC.GetWS(i).object) << i;
  EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(5), T));
  EXPECT_TRUE(zrapi::IsSameObject(Copy().RC.GetApi7(6), B));

  // The step a face carries.
  zrapi::WrapSomething W = Core(T.Get());
  EXPECT_EQ(Copy().GetStepTransformation(W), 1);
  W = Core(B.Get());
  EXPECT_EQ(Copy().GetStepTransformation(W), 0);
  W = zrapi::WrapSomething();
  EXPECT_EQ(Copy().GetStepTransformation(W), -1);
}

}  // namespace

namespace {

TEST_F(DieCopyGeomTest, FacePlacementCarriesTheCopiesAndTurnsThem)
{
  AddBuiltStrip();
  const zrapi::IFacePtr T = Top();
  Copy().wsBody = Core(Plate.Get());
  Copy().Mate = TDieCopyGeom::mtFace;
  Copy().CountStep = 2;
  // The top face carried onto itself: the copies stand on it, the second
  // one die step further along X; a turn of 90 degrees about its normal
  // through its middle (40, 30) stands the 80 x 60 face across.
  Copy().wsFaceSource = Core(T.Get());
  Copy().wsFaceTarget = Core(T.Get());
  struct Case {
    Real Angle;
    Real X0, X1, Y0, Y1;
  };
  for (const Case& C : {Case{0, 0, 80, 0, 60}, Case{90, 10, 70, -10, 70}}) {
    SCOPED_TRACE(C.Angle);
    Copy().Angle = C.Angle;
    zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(T)});
    std::vector<PkSolid*> P = PhantomOf(c);
    ASSERT_EQ(P.size(), 2u);
    // The copies come last first.
    std::sort(P.begin(), P.end(), [](const PkSolid* a, const PkSolid* b) { return MidX(a) < MidX(b); });
    for (std::size_t k = 0; k < 2; ++k) {
      PkCube b;
      P[k]->GetGabarit(b);
      const Real Shift = k * PD().DieStep;
      EXPECT_NEAR(b.pmin.x, C.X0 + Shift, 1e-6) << k;
      EXPECT_NEAR(b.pmax.x, C.X1 + Shift, 1e-6) << k;
      EXPECT_NEAR(b.pmin.y, C.Y0, 1e-6) << k;
      EXPECT_NEAR(b.pmax.y, C.Y1, 1e-6) << k;
      EXPECT_NEAR(b.pmin.z, 2, 1e-6) << k;
      EXPECT_NEAR(b.pmax.z, 2, 1e-6) << k;
    }
  }
}

}  // namespace

namespace {

TEST_F(DieCopyGeomTest, CuttingTakesTheStripsOwnPartsOutUnderTheCopies)
{
  AddBuiltStrip();
  const auto [StripSolid, StripThread] = StripBody();
  ASSERT_NE(StripSolid, nullptr);
  const Real StripArea = CalculateArea(*StripSolid);
  const std::size_t StripFaces = StripSolid->GetFacesCount();
  // The strip's solid belongs to its body, which the copy's rebuild changes:
  // its box is taken now.
  PkCube s;
  StripSolid->GetGabarit(s);
  Copy().wsBody = Core(Plate.Get());
  Copy().Mate = TDieCopyGeom::mtStep;
  Copy().toStepOnStrip = 2;
  Copy().CountStep = 2;
  Copy().NeedCutOfftheStrip = true;
  zrapi::IUserObject3DPtr c = AddCopy({IModelObjectPtr(Top())});
  ASSERT_TRUE(c->Update());
  ASSERT_EQ(ResultOf(c).size(), 1u);
  const PkSolid* R = ResultOf(c).front().m_solid;
  ASSERT_TRUE(R);
  EXPECT_EQ(ResultOf(c).front().m_idThread, StripThread);
  // The strip's top is split by the part's outline at every step: the two
  // 80 x 60 parts under the copies go, the copies take their place.
  EXPECT_EQ(R->GetFacesCount(), StripFaces);
  EXPECT_NEAR(CalculateArea(*R), StripArea, 1e-3);
  PkCube b;
  R->GetGabarit(b);
  EXPECT_NEAR(b.GetLengthX(), s.GetLengthX(), 1e-6);
  EXPECT_NEAR(b.GetLengthY(), s.GetLengthY(), 1e-6);
  // Built again, the copy cuts the same strip (the strip's own build kept
  // or made anew alike).
  ASSERT_TRUE(c->Update());
  ASSERT_EQ(ResultOf(c).size(), 1u);
  EXPECT_EQ(ResultOf(c).front().m_solid->GetFacesCount(), StripFaces);
  EXPECT_NEAR(CalculateArea(*ResultOf(c).front().m_solid), StripArea, 1e-3);
}

}  // namespace
