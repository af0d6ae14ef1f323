// The measurement command: the kinds and their filters, the values of
// lengths, diameters, distances, angles and threads, the two-deep pick
// history, and the result handed back.
#include <cmath>
#include <stdexcept>

#include "CommonCommandsFixture.h"

using namespace zrapi;

namespace {

TpmMeasurer& Current()
{
  TpmMeasurer* c = Running<TpmMeasurer>();
  if (!c)
    throw std::runtime_error("the measurement command does not run");
  return *c;
}

std::wstring Shown() { return Current().EVal->GetText(); }

}  // namespace

/// A part with a 42.5 x 20 x 5 block, a cylinder of radius 7.5 apart from
/// it and an M6 x 1 thread.
class Measurer : public CommonCommandsTest
{
protected:
  void SetUp() override
  {
    CommonCommandsTest::SetUp();
    doc = app.GetDocuments()->Add(zrDocumentPart, true);
    part = Top(doc);
    block = host.AddBody(part.Get(), Box(42.5, 20, 5));
    cylinder = host.AddBody(part.Get(), Cylinder(7.5, 10, 100, 0));
    top = FaceByNormal(block, 0, 0, 1);
    side = FaceByNormal(block, 1, 0, 0);
    bottom = FaceByNormal(block, 0, 0, -1);
    longEdge = First(block->GetEdges(),
                     [](const IEdgePtr& e) { return e->IsStraight() && std::fabs(e->GetLength(1) - 42.5) < 1e-9; });
    circle = First(cylinder->GetEdges(), [](const IEdgePtr& e) { return e->IsCircle(); });
    round = First(cylinder->GetFaces(), [](const IFacePtr& f) { return f->IsCylinder(); });
    IThreadPtr t = IThreadsPtr(ISymbols3DContainerPtr(part))->Add();
    t->SetNominalDiameter(6);
    t->SetPitch(1);
    thread = IModelObjectPtr(t);
    ASSERT_TRUE(top && side && bottom && longEdge && circle && round && thread);
  }
  void Kind(int K) { user.Command(ControlRef::Named(L"Тип измерения"), K); }

  IZelmarDocumentPtr doc;
  IPartPtr part;
  IBodyPtr block, cylinder;
  IModelObjectPtr top, side, bottom, longEdge, circle, round, thread;
};

TEST_F(Measurer, TheStartingKindHoldsUntilAKindButtonIsPressed)
{
  user.Call([&] {
    TpmMeasurer& c = Current();
    EXPECT_EQ(c.ProcessParam->GetCaption(), L"Измерить");
    EXPECT_TRUE(c.RBtyp->GetButtonChecked(1));  // whatever the starting kind
    EXPECT_FALSE(c.RBtyp->GetButtonChecked(3));
    EXPECT_EQ(c.typMeasurer, 3);
    EXPECT_EQ(Shown(), L"");
    // Diameters: circular edges and cylindrical faces only.
    EXPECT_FALSE(c.ECanSelect(longEdge));
    EXPECT_FALSE(c.ECanSelect(top));
    EXPECT_FALSE(c.ECanSelect(nullptr));
    EXPECT_TRUE(PickIn(c, circle));
    EXPECT_EQ(Shown(), L"15");
    EXPECT_TRUE(PickIn(c, round));
    EXPECT_EQ(Shown(), L"15");
    // An edge that is no arc gives no value: the field keeps its text.
    c.ESelect(longEdge);
    EXPECT_EQ(Shown(), L"15");
  });
  Kind(1);
  user.Call([&] {
    TpmMeasurer& c = Current();
    EXPECT_EQ(c.typMeasurer, 1);
    EXPECT_FALSE(c.ECanSelect(top));
    EXPECT_TRUE(PickIn(c, longEdge));
    EXPECT_EQ(Shown(), L"42.5");
  });
  PressOk();
  EXPECT_EQ(cmMeasurer(3).toUtf8(), "42.5");
}

TEST_F(Measurer, AnglesAreTakenAgainstThePickBeforeAndAKindChangeDropsIt)
{
  user.Call([&] {
    TpmMeasurer& c = Current();
    EXPECT_FALSE(c.ECanSelect(round));
    EXPECT_FALSE(c.ECanSelect(circle));
    EXPECT_TRUE(PickIn(c, top));  // against nothing
    EXPECT_EQ(Shown(), L"0");
    EXPECT_TRUE(PickIn(c, side));
    EXPECT_EQ(Shown(), L"90");
    EXPECT_TRUE(PickIn(c, bottom));
    EXPECT_EQ(Shown(), L"90");
    EXPECT_TRUE(PickIn(c, top));
    EXPECT_EQ(Shown(), L"180");
    EXPECT_TRUE(c.ECanSelect(longEdge));
  });
  Kind(4);
  user.Call([&] {
    TpmMeasurer& c = Current();
    EXPECT_FALSE(c.cSelect);
    EXPECT_TRUE(IsSameObject(c.cSelect2, bottom));
    EXPECT_TRUE(PickIn(c, side));  // the newer pick was dropped: against nothing
    EXPECT_EQ(Shown(), L"0");
  });
  user.Press(pbEsc);
  EXPECT_EQ(cmMeasurer(4).toUtf8(), " ");
  // Every angle used the part's one measurement, which stays.
  EXPECT_EQ(IMeasurementContainerPtr(part)->GetDistanceAndAngleMeasurements()->GetCount(), 1);
}

TEST_F(Measurer, DistancesUseThePartsEdgeLengthMeasurement)
{
  user.Call([&] {
    TpmMeasurer& c = Current();
    EXPECT_FALSE(c.ECanSelect(thread));
    EXPECT_TRUE(PickIn(c, top));
    EXPECT_EQ(Shown(), L"125");  // the boundary of the 42.5 x 20 face
    EXPECT_TRUE(PickIn(c, longEdge));
    EXPECT_EQ(Shown(), L"42.5");
  });
  PressOk();
  EXPECT_EQ(cmMeasurer(2).toUtf8(), "42.5");
  IEdgeLengthMeasurementsPtr lengths = IMeasurementContainerPtr(part)->GetEdgeLengthMeasurements();
  ASSERT_EQ(lengths->GetCount(), 1);
  ASSERT_EQ(lengths->GetItem(0)->GetObjects().size(), 1u);
  EXPECT_TRUE(IsSameObject(lengths->GetItem(0)->GetObjects()[0], longEdge));
}

TEST_F(Measurer, AThreadShowsItsDesignation)
{
  user.Call([&] {
    TpmMeasurer& c = Current();
    EXPECT_FALSE(c.ECanSelect(top));
    EXPECT_TRUE(PickIn(c, thread));
    EXPECT_EQ(Shown(), L"M   6.00*   1.00");
    c.ESelect(top);  // no thread: the designation stays
    EXPECT_EQ(Shown(), L"M   6.00*   1.00");
  });
  PressOk();
  EXPECT_EQ(cmMeasurer(5).toUtf8(), "M   6.00*   1.00");
}

TEST_F(Measurer, OkWithoutAPickIsEmptyAndAnUnknownKindRefusesEverything)
{
  user.Call([&] {
    TpmMeasurer& c = Current();
    for (const IModelObjectPtr& o : {top, longEdge, circle, thread})
      EXPECT_FALSE(c.ECanSelect(o));
    EXPECT_FALSE(c.ButtonClick(5));
  });
  PressOk();
  EXPECT_EQ(cmMeasurer(9).toUtf8(), "");
}

TEST_F(Measurer, WithoutAPartOrAssemblyNothingRuns)
{
  doc->Close(false);
  user.ClearBoxes();
  EXPECT_EQ(cmMeasurer(1).toUtf8(), "");
  EXPECT_TRUE(user.Boxes().empty());
  EXPECT_EQ(J().Count("IProcess", "Run"), 0u);
}
