// The stop pin: its profile and drawing on the recording modeler, its part
// file on the kernel modeler, its preview and its stream record.
#include "BaseDet/StdParts1/StopPin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// A die whose strip pin (14) is present.
class StopPins : public StdPartsDie
{
protected:
  StopPins() { Model.SetExistDet(14, 1); }

  /// Collar 16 across and 5 high, shank 8 across, 20 long.
  static void Size(TStopPin& P)
  {
    P.CollarRadius = 8;
    P.Radius = 4;
    P.CollarHeight = 5;
    P.Len = 20;
  }
};

}  // namespace

// The sketch contour, placed as the part file places it: turned by 180 with
// the collar's underside on the origin.
TEST_F(StopPins, SketchContourAndItsPlacement)
{
  TRecordModeler M;
  const TStopPin pin(14, &M, nullptr);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 180, 1, 8, 4, 5, 20, 2, 0, false);
  ASSERT_EQ(M.Count(TDrawCall::kMtr), 1);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{5, 0, 180, 1}));
  ExpectBalancedPlacement(M);
  EXPECT_EQ(CountLine(M, -2, 0, 20, 0, 3), 1);
  // the collar's top face, its chamfer and cylinder, the shank, the end and
  // the closing line along the axis; no edge lines in a sketch
  for (const auto& l : std::vector<std::vector<double>>{
           {0, 0, 0, 6}, {0, 6, 2, 8}, {2, 8, 5, 8}, {8, 4, 18, 4}, {18, 4, 20, 2}, {20, 2, 20, 0}, {20, 0, 0, 0}})
    EXPECT_EQ(CountLine(M, l[0], l[1], l[2], l[3], 1), 1) << l[0] << " " << l[1] << "\n" << Dump(M);
  for (const TDrawCall& c : Lines(M))
    EXPECT_TRUE(c.Attr == 1 || c.Attr == 3) << Dump(M);
  // the groove goes 0.3 below the shank under the collar
  double lowest = 4;
  for (const TDrawCall& c : Lines(M))
    if (c.Attr == 1 && c.Args[0] > 4.9 && c.Args[0] < 8.1)
      lowest = std::min({lowest, c.Args[1], c.Args[3]});
  EXPECT_NEAR(lowest, 3.7, 1e-9) << Dump(M);
}

TEST_F(StopPins, AnnotationsAndTheGrooveMarkerOnlyInAView)
{
  TRecordModeler M;
  const TStopPin pin(14, &M, nullptr);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 8, 4, 5, 20, 2, 0, true);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 5);
  std::vector<Real> values;
  for (const TDrawCall& d : M.Of(TDrawCall::kDimL))
    values.push_back(d.Args[0]);
  EXPECT_EQ(values, (std::vector<Real>{20, 2, 5, 16, 8}));
  const std::vector<TDrawCall> signs = M.Of(TDrawCall::kRough);
  ASSERT_EQ(signs.size(), 3u);
  EXPECT_EQ(signs[0].Args, (std::vector<Real>{0, 10, 180}));
  EXPECT_EQ(signs[1].Args, (std::vector<Real>{20, 4, 90}));
  EXPECT_EQ(signs[2].Args, (std::vector<Real>{5, 33, 0}));
  EXPECT_EQ(signs[2].Texts[0], Str("0,8"));
  EXPECT_EQ(M.Count(TDrawCall::kShelf), 0) << "no groove marker in a sketch";
  EXPECT_EQ(M.Count(TDrawCall::kCircle), 0);

  M.Clear();
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 8, 4, 5, 20, 2, 1, true);
  ASSERT_EQ(M.Count(TDrawCall::kShelf), 1);
  EXPECT_EQ(M.Of(TDrawCall::kShelf)[0].Texts[0], Str("A"));
  EXPECT_EQ(M.Of(TDrawCall::kCircle)[0].Args, (std::vector<Real>{6.5, 4, 3}));
  // both halves with their edge lines; no closing line along the axis
  EXPECT_EQ(CountLine(M, 8, 4, 18, 4, 1), 1);
  EXPECT_EQ(CountLine(M, 8, -4, 18, -4, 1), 1);
  EXPECT_EQ(CountLine(M, 18, -4, 18, 0, -1), 1);
  EXPECT_EQ(CountLine(M, 20, 0, 0, 0, 1), 0);
}

// A chamfer as long as the collar: the collar's line has no length (the
// modelers skip it), its edge line is still drawn in a view, and the part
// is a sound solid.
TEST_F(StopPins, ChamferAsLongAsTheCollar)
{
  TRecordModeler M;
  const TStopPin pin(14, &M, nullptr);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 8, 4, 2, 20, 2, 1, false);
  EXPECT_EQ(CountLine(M, 0, 6, 2, 8, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 2, 8, 2, 0, -1), 2) << "the chamfer's and the collar's end";

  p7ktest::TReleasingModeler K;
  TStopPin part(14, &K, nullptr);
  part.CollarRadius = 8;
  part.Radius = 4;
  part.CollarHeight = 2;
  part.Len = 20;
  part.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(14, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  // the collar a frustum from radius 6 to 8, 2 high; the shank 18 long with
  // its end chamfer; the groove takes under pi (16 - 3.7^2) 3
  const double collar = M_PI * 2 / 3 * (36 + 48 + 64);
  const double shank = M_PI * 16 * 18 - M_PI * (32 - 2.0 / 3 * (16 + 8 + 4));
  const double volume = CalculateVolume(*body);
  EXPECT_LT(volume, collar + shank);
  EXPECT_GT(volume, collar + shank - M_PI * (16 - 3.7 * 3.7) * 3);
}

TEST_F(StopPins, PresenceOfTheDetail)
{
  TRecordModeler M;
  const TStopPin pin(14, &M, nullptr);
  Model.SetExistDet(14, 0);
  pin.dr2D_GrybkovaOpora_V1(14, 0, 0, 0, 1, 8, 4, 5, 20, 2, 1, true);
  EXPECT_TRUE(M.Calls.empty());
  pin.dr2D_GrybkovaOpora_V1(0, 0, 0, 0, 1, 8, 4, 5, 20, 2, 1, false);
  EXPECT_EQ(CountLine(M, 8, 4, 18, 4, 1), 1) << "detail 0 draws always";
}

TEST_F(StopPins, Drawing)
{
  TRecordModeler M;
  TStopPin pin(14, &M, nullptr);
  Size(pin);
  pin.dr2D();
  ASSERT_EQ(M.Count(TDrawCall::kLeafStampView1), 1);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{0, -8}));
  const std::vector<TDrawCall> placed = M.Of(TDrawCall::kMtr);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].Args, (std::vector<Real>{5, 0, 0, 1}));
  EXPECT_EQ(placed[1].Args, (std::vector<Real>{20, 12 - 60, 0, 2}));
  ASSERT_EQ(M.Count(TDrawCall::kText), 1);
  EXPECT_EQ(M.Of(TDrawCall::kText)[0].Text, Str("A(   2.00:1)"));
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 5 + 2);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kCloseViewTDemCloseLeaf);
}

// The part file: 20 along the profile's axis, which the kernel's sketch on
// the YOZ plane lays along -z: the collar from -5 up to its underside at 0,
// the shank from 0 to 15; 16 across.
TEST_F(StopPins, PartOnTheKernel)
{
  p7ktest::TReleasingModeler K;
  TStopPin pin(14, &K, nullptr);
  Size(pin);
  pin.dr3D(0);
  const PkSolid* body = P7K::ADP.PfA(14, 0, 0);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmin.z, -5, 1e-6);
  EXPECT_NEAR(box.pmax.z, 15, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 16, 1e-6);
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 16, 1e-6);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(7, 0, -2.5)), pl_Inside) << "the collar";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(7, 0, 2.5)), pl_Outside);
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(3.9, 0, 10)), pl_Inside) << "the shank";
  EXPECT_EQ(ClassifyPoint(*body, PkCartPoint3D(3.85, 0, 1.5)), pl_Outside) << "the groove";
  // Collar pi 64 5 less its 2 x 45 chamfer ring, shank pi 16 15 less its
  // end chamfer ring; the groove takes a little under pi (16 - 3.7^2) 3.
  const double collarChamfer = M_PI * (64 * 2 - 2.0 / 3 * (64 + 8 * 6 + 36));
  const double endChamfer = M_PI * (16 * 2 - 2.0 / 3 * (16 + 4 * 2 + 4));
  const double whole = M_PI * 64 * 5 - collarChamfer + M_PI * 16 * 15 - endChamfer;
  const double volume = CalculateVolume(*body);
  EXPECT_LT(volume, whole);
  EXPECT_GT(volume, whole - M_PI * (16 - 3.7 * 3.7) * 3);
}

TEST(StopPinParts, PreviewOnlyWhenDesigned)
{
  TStopPin pin(14, nullptr, nullptr);
  pin.Radius = 3;
  pin.CollarRadius = 6;
  pin.LD.Set(-30, -20);
  pin.RU.Set(30, 20);
  TGImage canvas;
  pin.Show(canvas, 0x0000FF);
  EXPECT_EQ(canvas.CountLElement, 0);
  pin.Design = true;
  pin.Show(canvas, 0x0000FF);
  ASSERT_EQ(canvas.CountLElement, 5);
  EXPECT_EQ(canvas.LElements[4].TE, TGImage::eCircle);
  EXPECT_EQ(canvas.LElements[4].xc, -30);
  EXPECT_EQ(canvas.LElements[4].R, 6) << "the collar's radius";
}

TEST(StopPinParts, RecordAndItsRectangleGate)
{
  TStopPin pin(14, nullptr, nullptr);
  pin.Design = true;
  pin.Code = 23001;
  pin.LD.Set(-30, -20);
  pin.RU.Set(30, 20);
  pin.Radius = 4;
  pin.CollarRadius = 8;
  pin.CollarHeight = 5;
  pin.Len = 20;
  TKmfData out;
  pin.toStream(out);
  std::vector<Byte> bytes;
  out.to(bytes);
  ASSERT_EQ(bytes.size(), 256u + 1 + 4 + 8 * 8);
  double rect[4];
  std::memcpy(rect, bytes.data() + 256 + 5, sizeof rect);
  EXPECT_EQ((std::vector<double>(rect, rect + 4)), (std::vector<double>{30, -30, 20, -20}))
      << "RU.x, LD.x, RU.y, LD.y";

  for (Integer version : {44, 45}) {
    SCOPED_TRACE(version);
    TKmfData s;
    s.Write(static_cast<Byte>(1));
    s.Write(static_cast<Integer>(23002));
    if (version > 44)
      for (Real v : {10.0, -10.0, 5.0, -5.0})
        s.Write(v);
    for (Real v : {3.0, 6.0, 4.0, 16.0, 1234.5})
      s.Write(v);
    std::vector<Byte> b;
    s.to(b);
    TKmfData in;
    in.from(b);
    in.SetVersion(version);
    TStopPin read(14, nullptr, nullptr);
    read.LD.Set(-1, -2);
    read.RU.Set(1, 2);
    read.fromStream(in);
    EXPECT_TRUE(read.Design);
    EXPECT_EQ(read.Code, 23002);
    EXPECT_EQ(read.RU.x, version > 44 ? 10 : 1);
    EXPECT_EQ(read.LD.x, version > 44 ? -10 : -1);
    EXPECT_EQ(read.RU.y, version > 44 ? 5 : 2);
    EXPECT_EQ(read.LD.y, version > 44 ? -5 : -2);
    EXPECT_EQ((std::vector<Real>{read.Radius, read.CollarRadius, read.CollarHeight, read.Len}),
              (std::vector<Real>{3, 6, 4, 16}));
    EXPECT_EQ(in.ReadReal(), 1234.5);
  }
}
