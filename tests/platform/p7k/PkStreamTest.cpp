// The kernel object stream and model files.
#include "PkTestUtil.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

using pktest::Held;

namespace {

PkWideString W(const std::string& s) { return PkWideString(s.begin(), s.end()); }

int IntAttr(const PkAttributeContainer& c, const char* key) {
  auto* a = dynamic_cast<PkIntAttribute*>(c.FindCommonAttribute(W(key), at_IntAttribute));
  return a ? a->GetValue() : -1;
}

membuf Write(const TapeBase* obj) {
  membuf buf;
  auto w = writer::CreateMemWriter(buf, 2);
  w->writeObjectPointer(obj);
  EXPECT_TRUE(w->good());
  return buf;
}

TapeBase* Read(membuf& buf) {
  auto r = reader::CreateMemReader(buf, 1);
  if (!r) return nullptr;
  return r->readObjectPointer();
}

class StreamFixture : public ::testing::Test {
 protected:
  StreamFixture() : box(pktest::Box(0, 0, 0, 10, 20, 5)) {
    box->AddAttribute(new PkIntAttribute(W("A"), true, 1));
    box->AddAttribute(new PkStringAttribute(W("ControlModel.cDetailNameDet"), true, W("\u041f\u043b\u0438\u0442\u0430")));
    box->GetFace(3)->AddAttribute(new PkIntAttribute(W("B"), true, 2));
    box->GetFace(1)->AddAttribute(new PkDoubleAttribute(W("P7K_Attr.Ambient"), true, 0.25));
  }
  Held<PkSolid> box;
};

TEST_F(StreamFixture, SolidRoundTripKeepsVolumeFacesAttributesAndNames) {
  membuf buf = Write(box.get());
  Held<PkSolid> back(dynamic_cast<PkSolid*>(Read(buf)));
  ASSERT_TRUE(back);
  EXPECT_NE(back.get(), box.get());
  EXPECT_NEAR(CalculateVolume(*back), 1000.0, 1e-6);
  ASSERT_EQ(back->GetFacesCount(), 6u);
  EXPECT_EQ(IntAttr(*back, "A"), 1);
  EXPECT_EQ(IntAttr(*back->GetFace(3), "B"), 2);
  auto* name = dynamic_cast<PkStringAttribute*>(back->FindCommonAttribute(W("ControlModel.cDetailNameDet")));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetValue(), W("\u041f\u043b\u0438\u0442\u0430"));
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(back->GetFace(i)->GetName(), box->GetFace(i)->GetName());
    EXPECT_EQ(back->GetFace(i)->IsSameSense(), box->GetFace(i)->IsSameSense());
    EXPECT_NEAR(CalculateArea(*back->GetFace(i)), CalculateArea(*box->GetFace(i)), 1e-9);
  }
  // The same bytes again: the layout is stable.
  membuf again = Write(back.get());
  EXPECT_EQ(again.getMemLen(), buf.getMemLen());
}

TEST_F(StreamFixture, TruncatedOrDamagedBlocksRaiseAnError) {
  membuf buf = Write(box.get());
  std::vector<std::uint8_t> bytes = buf.toMemory();
  for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t(12)}) {
    membuf part;
    part.fromMemory(bytes.data(), cut);
    auto r = reader::CreateMemReader(part, 1);
    ASSERT_TRUE(r);
    EXPECT_THROW(r->readObjectPointer(), PkStreamError) << "cut at " << cut;
  }
  // A flipped byte in the shape block fails its check sum.
  std::vector<std::uint8_t> damaged = bytes;
  damaged[bytes.size() / 2] ^= 0x40;
  membuf d;
  d.fromMemory(damaged.data(), damaged.size());
  auto r = reader::CreateMemReader(d, 1);
  ASSERT_TRUE(r);
  EXPECT_THROW(r->readObjectPointer(), PkStreamError);
  EXPECT_THROW(r->readObjectPointer(), PkStreamError) << "the reader stays failed";
  // Not a stream at all.
  membuf junk;
  junk.fromMemory("hello world", 11);
  EXPECT_EQ(reader::CreateMemReader(junk, 1), nullptr);
}

TEST_F(StreamFixture, EdgesWithCountAndSharedObjects) {
  RPArray<PkCurveEdge> edges;
  box->GetFace(0)->GetEdges(edges);
  membuf buf;
  {
    auto w = writer::CreateMemWriter(buf, 2);
    *w << static_cast<std::int32_t>(edges.Count() + 1);
    for (PkCurveEdge* e : edges) {
      e->SetRegistrable();
      w->writeObjectPointer(e);
    }
    w->writeObjectPointer(edges[0]);  // again: a reference
  }
  auto r = reader::CreateMemReader(buf, 1);
  ASSERT_TRUE(r);
  std::int32_t n = 0;
  *r >> n;
  ASSERT_EQ(n, 5);
  std::vector<PkCurveEdge*> read;
  for (int i = 0; i < n; ++i) read.push_back(dynamic_cast<PkCurveEdge*>(r->readObjectPointer()));
  EXPECT_EQ(read[4], read[0]);
  double len = 0;
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(read[i], nullptr);
    len += read[i]->GetMetricLength();
    EXPECT_NEAR(read[i]->GetMetricLength(), edges[i]->GetMetricLength(), 1e-12);
  }
  EXPECT_GT(len, 0);
  for (int i = 0; i < 4; ++i) delete read[i];
}

TEST_F(StreamFixture, NullAndCurvesRoundTrip) {
  membuf nul = Write(nullptr);
  EXPECT_EQ(Read(nul), nullptr);

  auto* arc = new PkArc(PkCartPoint(1, 2), 3, PkCartPoint(4, 2), PkCartPoint(1, 5), -1);
  Held<PkContour> c(new PkContour(RPArray<PkCurve>{arc, new PkLineSegment(PkCartPoint(1, 5), PkCartPoint(4, 2))}, true));
  membuf cb = Write(c.get());
  Held<PkContour> cr(dynamic_cast<PkContour*>(Read(cb)));
  ASSERT_TRUE(cr);
  EXPECT_NEAR(cr->GetMetricLength(), c->GetMetricLength(), 1e-9);
  EXPECT_EQ(static_cast<PkArc*>(cr->GetSegment(0))->GetSense(), -1);

  Held<PkCurve3D> spiral(PkConeSpiral::Create(PkPlacement3D(), 2, 2, 6, 2));
  membuf sb = Write(spiral.get());
  Held<PkCurve3D> sr(dynamic_cast<PkCurve3D*>(Read(sb)));
  ASSERT_TRUE(sr);
  EXPECT_NEAR(sr->GetMetricLength(), spiral->GetMetricLength(), 1e-9);
}

TEST_F(StreamFixture, ModelFileWithSeveralItems) {
  PkModel model;
  model.AddItem(*box, 11);
  auto* line = new PkLineSegment3D(PkCartPoint3D(0, 0, -50), PkCartPoint3D(0, 0, 50));
  model.AddItem(*new PkSpaceInstance(*line));
  model.AddItem(*new PkPointFrame(PkCartPoint3D(1, 2, 3)));
  model.AddItem(*new PkPlaneInstance(*pktest::Rectangle(0, 0, 1, 1), PkPlacement3D()));
  auto* wf = new PkWireFrame;
  wf->AddEdge(*line, false);
  model.AddItem(*wf);
  model.AddItem(*new PkSpaceInstance(*new PkPlane(PkPlacement3D(), 4.0)));

  const std::string path = (std::filesystem::temp_directory_path() / "p7kTests_model.p7k").string();
  membuf buf;
  {
    auto w = writer::CreateMemWriter(buf, 0);
    WriteModelItems(*w, model);
  }
  ASSERT_TRUE(writeiobuftodisk(buf, W(path).c_str()));
  std::unique_ptr<membuf> in = createiobuf(W(path).c_str());
  ASSERT_TRUE(in);
  auto r = reader::CreateReader(*in, 1);
  ASSERT_TRUE(r);
  PkModel back;
  ASSERT_TRUE(ReadModelItems(*r, back));
  ASSERT_EQ(back.ItemsCount(), 6u);
  EXPECT_EQ(back.GetItemName(0), 11u);
  EXPECT_EQ(back.GetItemName(1), c3d_NoName);
  auto* s = dynamic_cast<PkSolid*>(back.GetItem(0));
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(CalculateVolume(*s), 1000, 1e-6);
  auto* si = dynamic_cast<PkSpaceInstance*>(back.GetItem(1));
  ASSERT_NE(si, nullptr);
  EXPECT_NEAR(dynamic_cast<const PkCurve3D*>(si->GetSpaceItem())->GetMetricLength(), 100, 1e-9);
  EXPECT_EQ(dynamic_cast<PkPointFrame*>(back.GetItem(2))->GetPoint(0).z, 3);
  EXPECT_NEAR(dynamic_cast<PkPlaneInstance*>(back.GetItem(3))->GetCurve()->GetMetricLength(), 4, 1e-9);
  EXPECT_EQ(dynamic_cast<PkWireFrame*>(back.GetItem(4))->GetEdgesCount(), 1u);
  auto* plane = dynamic_cast<const PkSurface*>(dynamic_cast<PkSpaceInstance*>(back.GetItem(5))->GetSpaceItem());
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->IsA(), st_Plane);
  EXPECT_NEAR(plane->PointOn(0, 0).z, 4, 1e-12);
  std::remove(path.c_str());
  EXPECT_EQ(createiobuf(W(path).c_str()), nullptr);
}

// A plate with a pocket of two overlapping rectangles 3 deep in its top,
// (20..100) x (30..90) and (50..130) x (70..110): the pocket's outline holds
// 4800 + 3200 - 50 * 20 = 7000 mm2. The smaller rectangle has a point inside
// the larger, but is no hole of it.
TEST(StreamShapes, APlateCutByOverlappingPocketsReadsBack) {
  Held<PkSolid> plate(pktest::Box(0, 0, 0, 180, 225, 5));
  const PkPlacement3D at2(PkCartPoint3D(0, 0, 2), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0));
  Held<PkSolid> tool(
      pktest::Extrude(at2, {pktest::Rectangle(20, 30, 100, 90), pktest::Rectangle(50, 70, 130, 110)}, 4));
  ASSERT_TRUE(tool);
  EXPECT_NEAR(CalculateVolume(*tool), 7000 * 4, 1e-6);
  PkBooleanFlags flags;
  flags.SetMerging(true, true);
  PkSolid* raw = nullptr;
  ASSERT_EQ(BooleanResult(*plate, cm_Copy, *tool, cm_Copy, PkBooleanOperationParams(bo_Difference, flags, PkSNameMaker(9)),
                          raw),
            rt_Success);
  Held<PkSolid> cut(raw);
  membuf buf = Write(cut.get());
  Held<PkSolid> back(dynamic_cast<PkSolid*>(Read(buf)));
  ASSERT_TRUE(back);
  EXPECT_TRUE(IsSolidValid(*back));
  EXPECT_NEAR(CalculateVolume(*back), 180 * 225 * 5 - 7000 * 3, 1e-6);
  EXPECT_EQ(back->GetFacesCount(), cut->GetFacesCount());
}

// The stream's check sum of a block, as the writer stores it.
std::uint64_t StoredSum(const std::uint8_t* p, std::size_t n) {
  std::uint64_t z = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) z = (z ^ p[i]) * 1099511628211ull;
  z ^= z >> 30;
  z *= 0xbf58476d1ce4e5b9ull;
  z ^= z >> 27;
  z *= 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// A copy of the body grown twice about the origin: other geometry.
PkSolid* GrownTwice(const PkSolid& body) {
  PkSolid* grown = body.Duplicate();
  PkMatrix3D twice;
  twice.Scale(2);
  grown->Transform(twice);
  return grown;
}

// A body checked beside the work that follows its making (on the calling
// thread) is not checked again when it is first written.
TEST(StreamShapes, ABodyCheckedWhileWorkRunsIsNotCheckedAgainWhenWritten) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 19, 29, 3));
  const std::size_t before = PkStreamShapeChecks();
  double volume = 0;
  std::thread::id ran;
  PkCheckWhile(*box, [&] {
    volume = CalculateVolume(*box);
    ran = std::this_thread::get_id();
  });
  EXPECT_TRUE(ran == std::this_thread::get_id()) << "the work ran on another thread";
  EXPECT_NEAR(volume, 19 * 29 * 3, 1e-6);
  EXPECT_EQ(PkStreamShapeChecks(), before + 1);
  Write(box.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1);
}

// A sound shape is checked once in the process, when it is first written:
// writing it again, reading back those bytes and moving it rigidly keep its
// verdict. A shape whose bytes were never checked is checked (a copy grown
// by a scale, a block changed from outside with a good check sum), and one
// that fails is refused every time it comes.
TEST(StreamShapes, ASoundShapeIsCheckedOnceAndOtherBytesEveryTime) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 17, 23, 7));
  const std::size_t before = PkStreamShapeChecks();
  membuf buf = Write(box.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1);
  Write(box.get());
  Held<PkSolid> back(dynamic_cast<PkSolid*>(Read(buf)));
  ASSERT_TRUE(back);
  EXPECT_NEAR(CalculateVolume(*back), 17 * 23 * 7, 1e-6);
  Write(back.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1);
  back->Move(PkVector3D(0, 0, 1));
  back->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), 0.5);
  Write(back.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1) << "moved and turned, the same shape";
  Held<PkSolid> grown(GrownTwice(*back));
  EXPECT_NEAR(CalculateVolume(*grown), 8 * 17 * 23 * 7, 1e-6);
  Write(grown.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 2) << "grown, other distances";

  // The box's block with the first 17.0 in it (a corner or a face's place)
  // made 17.5: its vertices leave their edges.
  std::vector<std::uint8_t> bytes = buf.toMemory();
  const char head[] = "\nOpen CASCADE Topology";  // how a stored shape begins
  const auto at = std::search(bytes.begin(), bytes.end(), head, head + sizeof head - 1);
  ASSERT_NE(at, bytes.end());
  const std::size_t start = static_cast<std::size_t>(at - bytes.begin());
  std::uint32_t len = 0;
  std::memcpy(&len, &bytes[start - 12], 4);
  double was = 17.0, now = 17.5;
  std::uint8_t wasBytes[8];
  std::memcpy(wasBytes, &was, 8);
  const auto value = std::search(at, at + len, wasBytes, wasBytes + 8);
  ASSERT_NE(value, at + len);
  std::memcpy(&*value, &now, 8);
  const std::uint64_t sum = StoredSum(&bytes[start], len);
  std::memcpy(&bytes[start - 8], &sum, 8);
  for (int round = 0; round < 2; ++round) {
    membuf damaged;
    damaged.fromMemory(bytes.data(), bytes.size());
    auto r = reader::CreateMemReader(damaged, 1);
    ASSERT_TRUE(r);
    try {
      r->readObjectPointer();
      ADD_FAILURE() << "a changed block was read";
    } catch (const PkStreamError& e) {
      EXPECT_NE(std::string(e.what()).find("fails the checks"), std::string::npos) << e.what();
    }
    EXPECT_EQ(PkStreamShapeChecks(), before + 3 + round);
  }

  // A reader told its shapes were checked by the worker that wrote them
  // takes the block as it stands, and its bytes are known from then on.
  membuf trusted;
  trusted.fromMemory(bytes.data(), bytes.size());
  auto r = reader::CreateMemReader(trusted, 1);
  ASSERT_TRUE(r);
  r->TrustShapes();
  Held<PkSolid> taken(dynamic_cast<PkSolid*>(r->readObjectPointer()));
  ASSERT_TRUE(taken);
  Write(taken.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 4);
}

// A body read back, or copied from a body the checks passed, keeps the
// verdict. Reading makes the directions of a slanted prism's faces unit
// vectors again, so the body written anew need not have the bytes it was
// read from; a copy holds only the curves its faces use. A copy given other
// geometry (grown by a scale) is a new shape.
TEST(StreamShapes, ABodyReadBackOrCopiedKeepsItsVerdict) {
  const PkPlacement3D slanted(PkCartPoint3D(1, 1, 1), PkVector3D(1, 2, 3), PkVector3D(3, 0, -1));
  Held<PkSolid> prism(pktest::Extrude(slanted, {pktest::Rectangle(-1, -2, 1, 2)}, 5));
  ASSERT_TRUE(prism);
  EXPECT_NEAR(CalculateVolume(*prism), 2 * 4 * 5, 1e-9);
  const std::size_t before = PkStreamShapeChecks();
  membuf buf = Write(prism.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1);
  Held<PkSolid> back(dynamic_cast<PkSolid*>(Read(buf)));
  ASSERT_TRUE(back);
  Write(back.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1) << "read back, written again";

  // From a reader that trusts its shapes (a worker's record): the body as
  // this process stores it is known.
  membuf trusted;
  trusted.fromMemory(buf.toMemory().data(), buf.toMemory().size());
  auto r = reader::CreateMemReader(trusted, 1);
  ASSERT_TRUE(r);
  r->TrustShapes();
  Held<PkSolid> taken(dynamic_cast<PkSolid*>(r->readObjectPointer()));
  ASSERT_TRUE(taken);
  Held<PkSolid> placed(taken->Duplicate());
  placed->Move(PkVector3D(10, 0, 0));
  Write(taken.get());
  Write(placed.get());
  Held<PkSolid> again(placed->Duplicate());
  again->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), 1.0);
  Write(again.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1) << "copies, placed and turned";

  Held<PkSolid> grown(GrownTwice(*placed));
  EXPECT_NEAR(CalculateVolume(*grown), 8 * 2 * 4 * 5, 1e-6);
  Write(grown.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 2) << "grown, other geometry";
}

// A body checked where it is made keeps the verdict with it: checking it
// again, writing it, writing it moved rigidly, checking and writing a copy
// of it check nothing more; a body
// never checked is checked when it is first written; a checked body
// changed since (grown in place) is checked again.
TEST(StreamShapes, ABodyCheckedWhereItIsMadeIsWrittenWithoutAnotherCheck) {
  Held<PkSolid> plate(pktest::Box(0, 0, 0, 31, 17, 3));
  Held<PkSolid> drill(pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, -1), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                                      {pktest::Rectangle(10, 5, 14, 9)}, 5));
  PkSolid* made = nullptr;
  ASSERT_EQ(BooleanResult(*plate, cm_Copy, *drill, cm_Copy,
                          PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)), made),
            rt_Success);
  Held<PkSolid> cut(made);
  ASSERT_TRUE(cut && cut.get() != plate.get());
  EXPECT_NEAR(CalculateVolume(*cut), (31 * 17 - 4 * 4) * 3, 1e-6);

  const std::size_t before = PkStreamShapeChecks();
  EXPECT_TRUE(PkCheckBody(*cut));
  EXPECT_EQ(PkStreamShapeChecks(), before + 1);
  EXPECT_TRUE(PkCheckBody(*cut));
  Write(cut.get());
  cut->Move(PkVector3D(5, 0, 0));
  cut->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 0, 1)), 0.25);
  EXPECT_TRUE(PkCheckBody(*cut));
  Write(cut.get());
  Held<PkSolid> copy(cut->Duplicate());
  EXPECT_TRUE(PkCheckBody(*copy));
  Write(copy.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 1) << "checked where it was made, once";

  Held<PkSolid> other(pktest::Box(0, 0, 0, 29, 13, 3));
  Write(other.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 2) << "never checked: checked when written";

  PkMatrix3D twice;
  twice.Scale(2);
  cut->Transform(twice);
  EXPECT_NEAR(CalculateVolume(*cut), 8 * (31 * 17 - 4 * 4) * 3, 1e-5);
  Write(cut.get());
  EXPECT_EQ(PkStreamShapeChecks(), before + 3) << "grown since its check: other distances";
}

// A perforated plate checked where it is made, punched once more: only the
// faces the window made are checked (with the solid and shell that bind
// them all), not the plate again; so with a second window cut into that
// body in place, and with a window cut into it by a cut of its own (whose
// top and bottom, the first cut's with two windows added, are checked
// round those windows alone). A body cut from one never checked, or one
// the cut made mostly new, is checked whole. Each verdict is the full
// checks' own.
TEST(StreamShapes, APlateCutFromACheckedOneIsCheckedWhereTheCutChangedIt) {
  Held<PkSolid> plate(pktest::PerforatedPlate(6));  // 70 x 70 x 5, 36 holes r 2
  ASSERT_TRUE(plate);
  const auto window = [](double x0, double y0) {
    return pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, -1), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                           {pktest::Rectangle(x0, y0, x0 + 4, y0 + 4)}, 7);
  };
  const auto cut = [&](PkSolid& body, PkeCopyMode mode, double x0, double y0) {
    Held<PkSolid> tool(window(x0, y0));
    PkSolid* made = nullptr;
    EXPECT_EQ(BooleanResult(body, mode, *tool, cm_Copy,
                            PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)), made),
              rt_Success);
    return made;
  };
  const double whole = 70 * 70 * 5 - 36 * M_PI * 4 * 5;
  std::size_t full = PkStreamShapeChecks(), local = PkCutShapeChecks();
  const std::size_t closed = PkCutShellsSeenClosed();
  EXPECT_TRUE(PkCheckBody(*plate));
  EXPECT_EQ(PkStreamShapeChecks(), full + 1);

  Held<PkSolid> once(cut(*plate, cm_Copy, 63, 33));
  ASSERT_TRUE(once);
  EXPECT_NEAR(CalculateVolume(*once), whole - 16 * 5, 1e-4);
  EXPECT_TRUE(PkCheckBody(*once));
  EXPECT_EQ(PkStreamShapeChecks(), full + 1) << "the plate's faces kept are not checked again";
  EXPECT_EQ(PkCutShapeChecks(), local + 1);
  EXPECT_EQ(PkCutShellsSeenClosed(), closed + 1) << "the shell found closed by its edges";
  EXPECT_TRUE(IsSolidValid(*once));

  // Two windows, the second cut in place into the body the first made:
  // both are new against the checked plate.
  Held<PkSolid> twice(cut(*once, cm_Copy, 3, 33));
  ASSERT_TRUE(twice);
  ASSERT_EQ(cut(*twice, cm_Same, 33, 63), twice.get());
  EXPECT_NEAR(CalculateVolume(*twice), whole - 3 * 16 * 5, 1e-4);
  const std::size_t parts = PkFacePartChecks();
  EXPECT_TRUE(PkCheckBody(*twice));
  EXPECT_EQ(PkStreamShapeChecks(), full + 1);
  EXPECT_EQ(PkCutShapeChecks(), local + 2);
  EXPECT_EQ(PkFacePartChecks(), parts + 2) << "the top and bottom of the body cut once, round the new windows";
  EXPECT_EQ(PkCutShellsSeenClosed(), closed + 2);
  EXPECT_TRUE(IsSolidValid(*twice));
  Write(twice.get());
  EXPECT_EQ(PkStreamShapeChecks(), full + 1) << "written as checked";

  // Cut from a body never checked (the window elsewhere: a shape never
  // checked either): checked whole.
  Held<PkSolid> fresh(pktest::PerforatedPlate(6));
  Held<PkSolid> unchecked(cut(*fresh, cm_Copy, 63, 3));
  ASSERT_TRUE(unchecked);
  full = PkStreamShapeChecks();
  local = PkCutShapeChecks();
  EXPECT_TRUE(PkCheckBody(*unchecked));
  EXPECT_EQ(PkStreamShapeChecks(), full + 1);
  EXPECT_EQ(PkCutShapeChecks(), local);

  // A box notched at a corner is mostly new faces: checked whole.
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 10, 5));
  EXPECT_TRUE(PkCheckBody(*box));
  Held<PkSolid> notched(cut(*box, cm_Copy, 8, 8));
  ASSERT_TRUE(notched);
  EXPECT_NEAR(CalculateVolume(*notched), (100 - 4) * 5, 1e-6);
  full = PkStreamShapeChecks();
  EXPECT_TRUE(PkCheckBody(*notched));
  EXPECT_EQ(PkStreamShapeChecks(), full + 1);
  EXPECT_EQ(PkCutShapeChecks(), local);
}

// A body taken for one cut from a checked plate (36 holes) whose shell does
// not close round it, or is not one piece, is not found sound by its edges:
// the plate's faces in a new shell with the first face turned over, or
// left out, fail the checks; with a box's faces far off added, the plate
// and the box hang together through no edge, and the verdict is the full
// checks' own.
TEST(StreamShapes, ACutBodyWhoseShellIsOpenTurnedOrInPiecesIsLeftToTheFullChecks) {
  Held<PkSolid> plate(pktest::PerforatedPlate(6));
  ASSERT_TRUE(plate);
  ASSERT_TRUE(PkCheckBody(*plate));
  const struct {
    PkCutSpoil spoil;
    const char* name;
    bool sound;
  } cases[] = {
      {PkCutSpoil::FaceTurnedOver, "a face turned over", false},
      {PkCutSpoil::FaceLeftOut, "a face left out", false},
      {PkCutSpoil::BoxApart, "a box apart", true},
  };
  for (const auto& c : cases) {
    Held<PkSolid> spoiled(PkSpoiledCutForTests(*plate, c.spoil));
    ASSERT_TRUE(spoiled) << c.name;
    const std::size_t closed = PkCutShellsSeenClosed();
    const bool sound = PkCheckBody(*spoiled);
    EXPECT_EQ(PkCutShellsSeenClosed(), closed) << c.name;
    if (c.spoil == PkCutSpoil::BoxApart)
      EXPECT_EQ(sound, IsSolidValid(*spoiled)) << c.name;
    else
      EXPECT_EQ(sound, c.sound) << c.name;
  }
}

// A body cut from a checked one keeps its verdict by its content: its bytes
// are not worked out where it is checked nor where it is copied (its copy
// is known by its own content), only when it is written; neither its
// copies nor its writes nor a read of them check it again. Changed in
// place since its check (its tolerances raised, as a cut of another body
// that shares its edges would), it and a copy made of it since are checked
// again when they are written, and so is a copy changed in place.
TEST(StreamShapes, ABodyCutFromACheckedOneKeepsItsVerdictByItsContent) {
  Held<PkSolid> plate(pktest::PerforatedPlate(6));  // 70 x 70 x 5, 36 holes r 2
  ASSERT_TRUE(plate);
  EXPECT_TRUE(PkCheckBody(*plate));
  const auto cut = [&](double x0, double y0) {
    Held<PkSolid> tool(pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, -1), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                                       {pktest::Rectangle(x0, y0, x0 + 4, y0 + 4)}, 7));
    PkSolid* made = nullptr;
    EXPECT_EQ(BooleanResult(*plate, cm_Copy, *tool, cm_Copy,
                            PkBooleanOperationParams(bo_Difference, PkBooleanFlags(), PkSNameMaker(9)), made),
              rt_Success);
    return made;
  };
  const double windowed = 70 * 70 * 5 - 36 * M_PI * 4 * 5 - 16 * 5;
  Held<PkSolid> once(cut(63, 33)), other(cut(3, 33)), changed(cut(33, 63));
  ASSERT_TRUE(once && other && changed);
  const std::size_t full = PkStreamShapeChecks(), local = PkCutShapeChecks(), held = PkCheckedBytesHeld();
  EXPECT_TRUE(PkCheckBody(*once));
  EXPECT_TRUE(PkCheckBody(*other));
  EXPECT_TRUE(PkCheckBody(*changed));
  EXPECT_EQ(PkCutShapeChecks(), local + 3);
  EXPECT_EQ(PkCheckedBytesHeld(), held) << "no bytes worked out where it is checked";

  Held<PkSolid> copy(once->Duplicate());
  Held<PkSolid> copied(copy->Duplicate());
  EXPECT_EQ(PkCheckedBytesHeld(), held) << "no bytes worked out where it is copied";
  EXPECT_TRUE(PkCheckBody(*copy));
  EXPECT_TRUE(PkCheckBody(*copied));
  EXPECT_NEAR(CalculateVolume(*copied), windowed, 1e-4);
  Write(copied.get());
  Write(copy.get());
  Write(once.get());
  membuf buf = Write(other.get());
  Held<PkSolid> back(dynamic_cast<PkSolid*>(Read(buf)));
  ASSERT_TRUE(back);
  EXPECT_NEAR(CalculateVolume(*back), windowed, 1e-4);
  Write(back.get());
  EXPECT_EQ(PkStreamShapeChecks(), full) << "checked where they were made, once";

  EXPECT_GT(PkRaiseTolerancesInPlace(*changed, 1e-4), 0u);
  Held<PkSolid> copyOfChanged(changed->Duplicate());
  Write(copyOfChanged.get());
  EXPECT_EQ(PkStreamShapeChecks(), full + 1) << "a copy of a body changed in place since its check";
  Write(changed.get());
  EXPECT_EQ(PkStreamShapeChecks(), full + 2) << "changed in place since its check";
  EXPECT_NEAR(CalculateVolume(*changed), windowed, 1e-4);

  Held<PkSolid> late(other->Duplicate());
  EXPECT_GT(PkRaiseTolerancesInPlace(*late, 1e-4), 0u);
  Write(late.get());
  EXPECT_EQ(PkStreamShapeChecks(), full + 3) << "a copy changed in place since it was made";
}

// A bow tie's outline crosses itself; the body swept from it fails the
// shape checks, which the reader applies: it is written as null, the
// writer says why, and what was written before and after reads back.
TEST(StreamShapes, ABodyTheReaderWouldRefuseIsNotWritten) {
  Held<PkSolid> bad(pktest::Extrude(PkPlacement3D(), {pktest::Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})}, 2));
  ASSERT_TRUE(bad);
  ASSERT_FALSE(IsSolidValid(*bad));
  // Checked where it is made, it is found unsound: no verdict is kept, and
  // every write checks it again and refuses it.
  EXPECT_FALSE(PkCheckBody(*bad));
  bad->AddAttribute(new PkIntAttribute(W("A"), true, 1));
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5)), small(pktest::Box(0, 0, 0, 1, 2, 3));
  membuf buf;
  {
    auto w = writer::CreateMemWriter(buf, 2);
    w->writeObjectPointer(box.get());
    EXPECT_TRUE(w->good());
    w->writeObjectPointer(bad.get());
    EXPECT_FALSE(w->good());
    const std::size_t checks = PkStreamShapeChecks();
    w->writeObjectPointer(bad.get());
    EXPECT_EQ(PkStreamShapeChecks(), checks + 1) << "a refused shape is checked again";
    EXPECT_NE(w->fault().find("fails the checks"), std::string::npos) << w->fault();
    w->writeObjectPointer(box.get());
    w->writeObjectPointer(small.get());
  }
  auto r = reader::CreateMemReader(buf, 1);
  ASSERT_TRUE(r);
  Held<PkSolid> first(dynamic_cast<PkSolid*>(r->readObjectPointer()));
  ASSERT_TRUE(first);
  EXPECT_EQ(r->readObjectPointer(), nullptr);
  EXPECT_EQ(r->readObjectPointer(), nullptr);
  EXPECT_EQ(r->readObjectPointer(), first.get());
  Held<PkSolid> last(dynamic_cast<PkSolid*>(r->readObjectPointer()));
  ASSERT_TRUE(last);
  EXPECT_NEAR(CalculateVolume(*last), 6, 1e-9);
  EXPECT_EQ(r->Remaining(), 0u);

  // A worker hands such a body to its parent unchecked: the parent's
  // trusting reader takes it, and a later stream of the parent checks it.
  membuf handed;
  {
    auto w = writer::CreateMemWriter(handed, 2);
    w->SkipShapeChecks();
    w->writeObjectPointer(bad.get());
    EXPECT_TRUE(w->good());
  }
  auto t = reader::CreateMemReader(handed, 1);
  ASSERT_TRUE(t);
  t->TrustShapes(false);
  Held<PkSolid> taken(dynamic_cast<PkSolid*>(t->readObjectPointer()));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->GetFacesCount(), bad->GetFacesCount());
  membuf again;
  auto w = writer::CreateMemWriter(again, 2);
  w->writeObjectPointer(taken.get());
  EXPECT_FALSE(w->good());
}

}  // namespace
