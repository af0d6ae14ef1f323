// The kernel debug collector and its model files.
#include "Service/P7K/DebugSaveP7K.h"

#include "tests/platform/p7k/PkTestUtil.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"
#include "tests/zoverorado/Service/P7K/P7KTestUtil.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using p7ktest::TDebugLevelScope;
using p7ktest::TDumpDirectoryScope;
using pktest::Held;

namespace {

// Opened as binary so that the bytes come back unchanged. A file that cannot be opened gives an
// empty string.
std::string Contents(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dump directory need not exist yet, so it is made first. The stream is a temporary: it is
// flushed and closed when the statement ends, and the file is complete on return.
void Put(const std::filesystem::path& file, const std::string& text)
{
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::size_t Items() { return DebugP7K.GetModel()->ItemsCount(); }

// Gives null when the item is not a space instance or holds something other than a curve. The
// curve still belongs to the model, so the pointer must not be kept past a Clear or a read.
const PkCurve3D* CurveOf(std::size_t i)
{
  auto* instance = dynamic_cast<const PkSpaceInstance*>(DebugP7K.GetModel()->GetItem(i));
  return instance ? dynamic_cast<const PkCurve3D*>(instance->GetSpaceItem()) : nullptr;
}

/// Reads back the dump of that name into the collector.
void ReadDump(const TString& name)
{
  // ReadP7K is handed a full path, while the write calls take a bare name; DumpFile turns the name
  // into the path they wrote to.
  DebugP7K.ReadP7K(TString(DebugP7K.DumpFile(name).c_str()));
}

class DebugDumpFixture : public ::testing::Test
{
protected:
  TDumpDirectoryScope dumps;
};

}  // namespace

// Clear is also without effect at level zero, so the item count is compared with the one taken
// beforehand and not with 0: the collector is process-wide and may still hold items from earlier
// tests.
TEST_F(DebugDumpFixture, AtLevelZeroNothingIsWrittenRemovedCollectedOrShown)
{
  TDebugLevelScope level(0);
  const std::filesystem::path old = dumps.Directory / "X.p7k";
  Put(old, "older dump");
  const std::size_t before = Items();
  Held<PkSolid> box(pktest::Box(0, 0, 0, 1, 1, 1));
  TMessageLog log;

  DebugP7K.Clear();
  DebugP7K.AddSolid(box.get());
  DebugP7K.AddPoint(PkCartPoint3D(1, 2, 3));
  DebugP7K.WriteP7K("X");
  DebugP7K.SolidWriteP7K(box.get(), "Y");
  // The file holds plain text and not a model; had it been read, the items would have been lost.
  DebugP7K.ReadP7K(TString(old.c_str()));
  DebugP7K.LiftBox("trace");

  EXPECT_EQ(Items(), before);
  EXPECT_EQ(Contents(old), "older dump");
  EXPECT_FALSE(std::filesystem::exists(dumps.Directory / "Y.p7k"));
  EXPECT_TRUE(log.Texts.empty());
}

TEST_F(DebugDumpFixture, WritesReplaceTheDumpInsideTheDumpDirectory)
{
  TDebugLevelScope level(1);
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  DebugP7K.Clear();
  DebugP7K.AddSolid(box.get());

  // An empty name writes nothing, and not even the directory is created.
  DebugP7K.WriteP7K("");
  EXPECT_FALSE(std::filesystem::exists(dumps.Directory));

  const std::filesystem::path file = dumps.Directory / "drRotate.p7k";
  Put(file, "older dump");
  DebugP7K.WriteP7K("D:\\drRotate");
  // Drive and directories are dropped from the name, with either separator, and the last part goes
  // into the dump directory with the extension added.
  EXPECT_EQ(DebugP7K.DumpFile("D:\\drRotate"), file);
  EXPECT_EQ(DebugP7K.DumpFile("d:/sub/drRotate"), file);
  EXPECT_NE(Contents(file), "older dump");
  EXPECT_FALSE(std::filesystem::exists("D:\\drRotate.p7k"));
  EXPECT_EQ(Items(), 1u);  // writing leaves the model as it was

  ReadDump("D:\\drRotate");
  // Reading replaces the model: the box collected above plus the one read would make 2.
  ASSERT_EQ(Items(), 1u);
  auto* solid = dynamic_cast<PkSolid*>(DebugP7K.GetModel()->GetItem(0));
  ASSERT_NE(solid, nullptr);
  // 10 x 20 x 5 = 1000.
  EXPECT_NEAR(CalculateVolume(*solid), 1000, 1e-6);
  EXPECT_EQ(DebugP7K.GetModel()->GetItemName(0), c3d_NoName);
}

// The collector holds a point and a solid, but the file gets only the solid passed in.
TEST_F(DebugDumpFixture, SolidWriteHoldsExactlyOneSolid)
{
  TDebugLevelScope level(1);
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  DebugP7K.Clear();
  DebugP7K.AddPoint(PkCartPoint3D(1, 2, 3));
  DebugP7K.AddSolid(box.get());
  DebugP7K.SolidWriteP7K(box.get(), "One");
  DebugP7K.Clear();
  ReadDump("One");
  ASSERT_EQ(Items(), 1u);
  EXPECT_NE(dynamic_cast<PkSolid*>(DebugP7K.GetModel()->GetItem(0)), nullptr);
}

// The segment runs 50 each way from the axis origin along its direction, here from z = -50 to z =
// 50.
TEST_F(DebugDumpFixture, AxisIsTheSegmentOfLength100AroundTheOrigin)
{
  TDebugLevelScope level(1);
  DebugP7K.Clear();
  DebugP7K.AddAxis(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)));
  ASSERT_EQ(Items(), 1u);
  const PkCurve3D* segment = CurveOf(0);
  ASSERT_NE(segment, nullptr);
  const PkCartPoint3D a = segment->PointOn(segment->GetTMin());
  const PkCartPoint3D b = segment->PointOn(segment->GetTMax());
  EXPECT_TRUE(a.IsSame(PkCartPoint3D(0, 0, -50), 1e-9));
  EXPECT_TRUE(b.IsSame(PkCartPoint3D(0, 0, 50), 1e-9));
}

TEST_F(DebugDumpFixture, ContoursAddOneCurvePerSegmentOnTheirPlacement)
{
  TDebugLevelScope level(1);
  DebugP7K.Clear();
  Held<PkContour> triangle(pktest::Polygon({{0, 0}, {3, 0}, {0, 4}}));
  const PkPlacement3D place(PkCartPoint3D(0, 0, 10), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  DebugP7K.AddContour(place, triangle.get());
  // Null contours and curves add nothing, so the count below stays at the triangle's three sides.
  DebugP7K.AddContour(place, nullptr);
  DebugP7K.AddContour3D(nullptr);
  DebugP7K.AddCurve(nullptr);
  ASSERT_EQ(Items(), 3u);
  // In drawing order: (0,0)-(3,0) is 3 long, (3,0)-(0,4) is 5 and (0,4)-(0,0) is 4. Their z of 10
  // comes from the placement's origin.
  const Real lengths[3] = {3, 5, 4};
  for (std::size_t i = 0; i < 3; ++i) {
    const PkCurve3D* c = CurveOf(i);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->GetMetricLength(), lengths[i], 1e-9) << i;
    EXPECT_NEAR(c->PointOn(c->GetTMin()).z, 10, 1e-9) << i;
  }
}

// Items keep the order in which they were added, and the indices 0 to 6 below rely on it.
TEST_F(DebugDumpFixture, EveryKindOfObjectIsCollectedAsACopyAndWritten)
{
  TDebugLevelScope level(1);
  DebugP7K.Clear();
  const PkPlacement3D place(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  PkSolid* box = pktest::Box(0, 0, 0, 10, 20, 5);
  // The test takes a reference of its own instead of using Held, because it gives the solid up
  // halfway through.
  box->AddRef();
  DebugP7K.AddSolid(box);
  // A face is stored as a solid with that single face, which is why item 1 is cast to PkSolid
  // below.
  DebugP7K.AddFace(box->GetFace(0));
  Held<PkLineSegment3D> line(new PkLineSegment3D({0, 0, 0}, {1, 1, 1}));
  DebugP7K.AddCurve(line.get());
  Held<PkLineSegment> segment(new PkLineSegment({0, 0}, {2, 0}));
  DebugP7K.AddPlaneCurve(place, segment.get());
  DebugP7K.AddSketch(place, *segment);
  DebugP7K.AddPlane(place);
  DebugP7K.AddPoint(PkCartPoint3D(1, 2, 3));
  ASSERT_EQ(Items(), 7u);

  // The caller's solid changes and goes: the dump keeps its own copy.
  const Real faceArea = CalculateArea(*box->GetFace(0));
  // The area has to be measured before this, as the box and its faces may be gone after DropRef.
  box->Move(PkVector3D(100, 0, 0));
  PkRefItem::DropRef(box);
  auto* solid = dynamic_cast<PkSolid*>(DebugP7K.GetModel()->GetItem(0));
  ASSERT_NE(solid, nullptr);
  PkCube cube;
  solid->GetGabarit(cube);
  // The copy still ends at x = 10; had the collector shared the solid, the move would have put it
  // at 110.
  EXPECT_NEAR(cube.pmax.x, 10, 1e-6);
  auto* face = dynamic_cast<PkSolid*>(DebugP7K.GetModel()->GetItem(1));
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->GetFacesCount(), 1u);
  EXPECT_NEAR(CalculateArea(*face), faceArea, 1e-6);
  EXPECT_NE(CurveOf(2), line.get());
  EXPECT_NEAR(CurveOf(3)->GetMetricLength(), 2, 1e-9);
  EXPECT_NE(dynamic_cast<const PkPlaneInstance*>(DebugP7K.GetModel()->GetItem(4)), nullptr);
  EXPECT_NE(dynamic_cast<const PkSpaceInstance*>(DebugP7K.GetModel()->GetItem(5)), nullptr);
  EXPECT_NE(dynamic_cast<const PkPointFrame*>(DebugP7K.GetModel()->GetItem(6)), nullptr);

  DebugP7K.WriteP7K("All");
  ReadDump("All");
  EXPECT_EQ(Items(), 7u);
}

// The bad file must also clear what the collector held, so a point is in the model before each
// read.
TEST_F(DebugDumpFixture, DamagedOrMissingFilesReadAsAnEmptyModel)
{
  TDebugLevelScope level(1);
  DebugP7K.Clear();
  DebugP7K.AddPoint(PkCartPoint3D(1, 2, 3));
  DebugP7K.WriteP7K("Good");
  std::string bytes = Contents(DebugP7K.DumpFile("Good"));
  // Cutting off the last three bytes leaves a file that starts correctly but ends too early.
  bytes.resize(bytes.size() - 3);
  Put(dumps.Directory / "Cut.p7k", bytes);

  EXPECT_NO_THROW(ReadDump("Cut"));
  EXPECT_EQ(Items(), 0u);
  // Added again because the first read emptied the model; without it the last check would pass
  // even if a missing file changed nothing.
  DebugP7K.AddPoint(PkCartPoint3D(1, 2, 3));
  ReadDump("Missing");
  EXPECT_EQ(Items(), 0u);
}

// The log is set up before either call so that it catches both. The level goes back when the inner
// block ends, so only the first text is shown.
TEST(DebugCollector, LiftBoxShowsTextsOnlyWhileDebugging)
{
  TMessageLog log;
  {
    TDebugLevelScope level(1);
    DebugP7K.LiftBox("Шаг 1");
  }
  DebugP7K.LiftBox("Шаг 2");
  EXPECT_EQ(log.Texts, std::vector<std::string>{"Шаг 1"});
}
