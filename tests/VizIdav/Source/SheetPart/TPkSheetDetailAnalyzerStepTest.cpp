// The analyser's forming steps: step numbers in the table and on bodies, the
// spacing of the steps, and the copy of chosen faces into a new body.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkSolid.h"

using namespace SheetPartTest;

namespace {

using FormingSteps = AnalyzerTest;
using p7ktest::TMessageLog;

/// A table of entries with the given classes and steps (no kernel faces).
void SetTable(TPkSheetDetailAnalyzer& A, const std::vector<std::pair<TSColor, Integer>>& Entries)
{
  A.aDSurface.SetSize(static_cast<Integer>(Entries.size()), true);
  A.aDSurface.Count = static_cast<Integer>(Entries.size());
  for (std::size_t i = 0; i < Entries.size(); ++i) {
    // Each entry is reset before its class and step are written, so a box set for an earlier table
    // of the same test cannot leak into the next one.
    A.aDSurface[static_cast<Integer>(i)] = DataSurface();
    A.aDSurface[static_cast<Integer>(i)].UTyp = Entries[i].first;
    A.aDSurface[static_cast<Integer>(i)].Step = Entries[i].second;
  }
}

// Builds the face choice that drCopy takes: one flag per face, true at the listed indices. Count
// must match the face count of the body to be accepted, and every index in Set must lie below
// Count, as nothing checks it here.
TArrayOf<bool> Flags(Integer Count, std::initializer_list<Integer> Set)
{
  TArrayOf<bool> a(Count, 8);
  a.Count = Count;
  for (Integer i = 0; i < Count; ++i)
    a[i] = false;
  for (Integer i : Set)
    a[i] = true;
  return a;
}

}  // namespace

TEST_F(FormingSteps, LastStepFillsTheMissingSteps)
{
  EXPECT_EQ(A.LastStep(), 0);  // an empty table

  // With no step known anywhere, only the UpColor entries are given step 0; the DnColor and
  // ZIColor ones stay at -1.
  SetTable(A, {{DnColor, -1}, {UpColor, -1}, {ZIColor, -1}, {UpColor, -1}});
  EXPECT_EQ(A.LastStep(), 0);
  const Integer firstSteps[] = {-1, 0, -1, 0};
  for (Integer i = 0; i < 4; ++i)
    EXPECT_EQ(A.aDSurface[i].Step, firstSteps[i]) << i;

  // LastStep changes the table as well as returning the highest step: here that is 1, and both
  // entries at -1 take it.
  SetTable(A, {{UpColor, 0}, {UpColor, 1}, {DnColor, -1}, {ZIColor, -1}});
  EXPECT_EQ(A.LastStep(), 1);
  const Integer laterSteps[] = {0, 1, 1, 1};
  for (Integer i = 0; i < 4; ++i)
    EXPECT_EQ(A.aDSurface[i].Step, laterSteps[i]) << i;
  // The array starts with room for one flag and must come back with one per table entry. Entries 2
  // and 3 are flagged only because LastStep has just given them step 1.
  TArrayOf<bool> a(1, 1);
  A.GetTStep(1, a);
  ASSERT_EQ(a.Count, 4);
  EXPECT_FALSE(a[0]);
  EXPECT_TRUE(a[1] && a[2] && a[3]);
}

TEST_F(FormingSteps, StepSpacingAndStripOffsetFromTheStepZeroBox)
{
  struct Case {
    Real X, Y, Z;
    Real Step, DeltaY;
  };
  // The expected spacing is the X extent rounded up to a multiple of 50: 125 gives 150 and 240
  // gives 250, while 100, 150 and 200 stay. The strip offset depends on X too: at the same Y and
  // Z, going from X 80 to 150 moves it from -150 to -200.
  const Case cases[] = {
    {80, 60, 20, 100, -150},  {150, 60, 20, 150, -200}, {125, 60, 20, 150, -200}, {100, 60, 20, 100, -150},
    {240, 130, 70, 250, -250}, {90, 240, 30, 100, -300}, {200, 300, 40, 200, -350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << " x " << c.Y << " x " << c.Z);
    // Step-0 faces spanning the extents between them; a later step far off
    // does not count.
    SetTable(A, {{UpColor, 0}, {DnColor, 0}, {UpColor, 1}});
    // Neither box spans the part alone; only their union has the full Y and Z. The corner at (10,
    // 5) tells an extent from a coordinate: for X = 100 the box ends at 110, which would round to
    // 150 instead of 100.
    A.aDSurface[0].Gabaryt = TCube3D(TPoint3D(10, 5, 0), TPoint3D(10 + c.X, 5 + c.Y / 2, 0));
    A.aDSurface[1].Gabaryt = TCube3D(TPoint3D(10, 5 + c.Y / 2, c.Z), TPoint3D(10 + c.X / 2, 5 + c.Y, c.Z));
    A.aDSurface[2].Gabaryt = TCube3D(TPoint3D(-900, 0, 0), TPoint3D(900, 900, 900));
    A.SetStepTransformation();
    EXPECT_EQ(A.StepTransformation, c.Step);
    EXPECT_EQ(A.PlaceDetails.DeltaY, c.DeltaY);
  }
  // No face with step 0 (steps 1 only): nothing to measure.
  SetTable(A, {{UpColor, 1}});
  A.aDSurface[0].Gabaryt = TCube3D(TPoint3D(0, 0, 0), TPoint3D(500, 500, 500));
  A.SetStepTransformation();
  // The last case left 200 and -350 behind, so 100 and -150 show that the values are set anew when
  // nothing can be measured.
  EXPECT_EQ(A.StepTransformation, 100);
  EXPECT_EQ(A.PlaceDetails.DeltaY, -150);
  // No step at all: every face is a reference face.
  SetTable(A, {{UpColor, -1}});
  A.aDSurface[0].Gabaryt = TCube3D(TPoint3D(0, 0, 0), TPoint3D(150, 60, 20));
  A.SetStepTransformation();
  EXPECT_EQ(A.StepTransformation, 150);
}

TEST_F(FormingSteps, StepAttributesOnBodiesAndFaces)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(m1.Solid);
  // A body without the attribute is not taken for one at step 0.
  EXPECT_FALSE(A.GetAttrStep(m1.Solid, 0));
  EXPECT_FALSE(A.GetAttrStep(nullptr, 0));
  A.SetAttrStep(m1.Solid, 3);
  EXPECT_TRUE(A.GetAttrStep(m1.Solid, 3));
  EXPECT_FALSE(A.GetAttrStep(m1.Solid, 2));
  Integer onBody = 0;
  EXPECT_TRUE(P7K::GetAttrInteger(m1.Solid, A.NameAttr_Step, onBody));
  EXPECT_EQ(onBody, 3);
  TArrayOf<bool> a(1, 1);
  A.GetFaceAttrStep(m1.Solid, 3, a);
  ASSERT_EQ(a.Count, 6);
  for (Integer i = 0; i < 6; ++i)
    EXPECT_TRUE(a[i]);
  // A step on the face itself goes before the body's: face 4 drops out of step 3 while face 5
  // stays in.
  P7K::SetAttrInteger(m1->GetFace(4), A.NameAttr_Step, 7);
  A.GetFaceAttrStep(m1.Solid, 3, a);
  EXPECT_FALSE(a[4]);
  EXPECT_TRUE(a[5]);
  // The table reads them back.
  ASSERT_TRUE(A.LoadGeometry(m1.Solid, false));
  EXPECT_EQ(A.aDSurface[4].Step, 7);
  EXPECT_EQ(A.LastStep(), 7);
}

TEST_F(FormingSteps, CopyOfTheTopFaceByDuplicate)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  const Integer top = FaceByBox(A, 0, 0, 2, 80, 60, 2);
  ASSERT_GE(top, 0);
  P7K::TModelerP7K modeler;
  modeler.SetVersion(97);
  // The name 77 is given to the modeler so that it can be recognised on the copied face below.
  modeler.SetMainName(77, 0);
  A.M.Assign(modeler);
  A.Version = 97;
  TMessageLog log;
  TBody copy(A.drCopy(Flags(6, {top}), true));
  ASSERT_TRUE(copy.Solid);
  EXPECT_TRUE(log.Texts.empty());
  ASSERT_EQ(copy->GetFacesCount(), 1u);
  const PkFace* face = copy->GetFace(0);
  EXPECT_NEAR(CalculateArea(*face), 80 * 60, 1e-6);
  // Starts at -1, a value the copy never writes here, since the flag is 1 for a face with the
  // surface's sense and 0 otherwise.
  Integer normal = -1;
  ASSERT_TRUE(P7K::GetAttrInteger(face, P7K::aFaceNormal, normal));
  EXPECT_EQ(normal, A.aDSurface[top].Face->IsSameSense() ? 1 : 0);
  EXPECT_EQ(face->GetMainName(), 77u);
  EXPECT_EQ(copy->GetCreatorsCount(), 0u);
  EXPECT_EQ(m1->GetFacesCount(), 6u);  // the source is untouched

  // Flags of another body give no copy, and the trace says why.
  TDebugCapture trace;
  // Both too few and too many flags are refused, each with one trace line.
  EXPECT_EQ(A.drCopy(Flags(5, {0}), true), nullptr);
  EXPECT_EQ(A.drCopy(Flags(7, {0}), true), nullptr);
  ASSERT_EQ(trace.Lines.size(), 2u);
  EXPECT_NE(trace.Lines[0].find("5 face flags where the body has 6 faces"), std::string::npos) << trace.Lines[0];
  // The count is right here, but an empty choice also yields no body.
  EXPECT_EQ(A.drCopy(Flags(6, {}), true), nullptr);  // nothing chosen
  // The analyser belongs to the fixture and outlives the local modeler, so it lets go of it before
  // the test ends.
  A.M.Free();
}

TEST_F(FormingSteps, OlderCopiesAreAssembledFromCopiedFacesInReverseOrder)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  A.Version = 72;
  // 5 is neither 0 nor 1, so a flag worked out from the face's sense could not pass for the one
  // carried over from the source.
  P7K::SetAttrInteger(A.aDSurface[0].Face, P7K::aFaceNormal, 5);
  TBody copy(A.drCopy(Flags(6, {0, 2}), false));
  ASSERT_TRUE(copy.Solid);
  ASSERT_EQ(copy->GetFacesCount(), 2u);
  // Faces 0 and 2 were chosen and come out reversed, so the copy's face 0 is compared with table
  // entry 2.
  PkCube box;
  copy->GetFace(0)->GetGabarit(box);
  EXPECT_TRUE(TCube3D(TPoint3D(box.pmin.x, box.pmin.y, box.pmin.z), TPoint3D(box.pmax.x, box.pmax.y, box.pmax.z))
                  .EquEps(A.aDSurface[2].Gabaryt, 1e-6));
  Integer first = -1, second = -1;
  ASSERT_TRUE(P7K::GetAttrInteger(copy->GetFace(0), P7K::aFaceNormal, first));
  ASSERT_TRUE(P7K::GetAttrInteger(copy->GetFace(1), P7K::aFaceNormal, second));
  EXPECT_EQ(first, A.aDSurface[2].Face->IsSameSense() ? 1 : 0);
  EXPECT_EQ(second, 5);  // the source's own flag travels
  EXPECT_NEAR(CalculateArea(*copy.Solid),
              CalculateArea(*A.aDSurface[0].Face) + CalculateArea(*A.aDSurface[2].Face), 1e-6);
}

TEST_F(FormingSteps, AnUnsetVersionIsReportedAndTheCopyStillMade)
{
  TBody m1(Sample("M1"));
  ASSERT_TRUE(A.Analysis(m1.Solid));
  // The log is opened after Analysis, so the single message counted below comes from drCopy,
  // called with Version left unset by this test.
  TMessageLog log;
  TBody copy(A.drCopy(Flags(6, {1}), false));
  ASSERT_TRUE(copy.Solid);
  EXPECT_EQ(copy->GetFacesCount(), 1u);
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], "Неинициализирована версия потока!");
}
