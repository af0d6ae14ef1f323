// The back ejector with its support and the retraction pusher: previews, the
// room the rods take, profiles and sheets on the recording modeler, bodies
// on the kernel modeler.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseDet/StdParts2/BackEjector.h"
#include "BaseDet/StdParts2/ReTraction.h"
#include "BaseDet/TDemStr.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/RecordedLines.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/BaseDet/StdParts2/KernelBody.h"
#include "tests/zoverorado/BaseDet/StdParts2/ProfileFigures.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

std::string Txt(const TString& S) { return S.toUtf8(); }

/// The circles a preview drew, after its colour element, as (x, y, R).
std::vector<std::vector<double>> Circles(const TGImage& GI)
{
  std::vector<std::vector<double>> r;
  for (Integer i = 0; i < GI.CountLElement; ++i)
    if (GI.LElements[i].TE == TGImage::eCircle)
      r.push_back({GI.LElements[i].xc, GI.LElements[i].yc, GI.LElements[i].R});
  return r;
}

/// The preview's first element sets the colour 0x123456 with a solid pen.
void ExpectSolidColour(const TGImage& GI)
{
  ASSERT_GT(GI.CountLElement, 0);
  const auto& e = GI.LElements[0];
  EXPECT_EQ(e.TE, TGImage::eColorStyle);
  EXPECT_EQ(e.St, TCanvas2D::psSolid);
  EXPECT_EQ(e.cR, 0x56);
  EXPECT_EQ(e.cB, 0x12);
}

/// The back ejector of the tests: rods of radius 5 at (-50, -30)-(50, 30),
/// collar 12 x 3, fit of 5.5 up to 20, 80 long; the support 25 long. The rod
/// is the detail 49, the support 50.
void Size(TBackEjector& E)
{
  E.LD = TPoint2D(-50, -30);
  E.RU = TPoint2D(50, 30);
  E.Radius = 5;
  E.CollarRadius = 12;
  E.CollarHeight = 3;
  E.FitRadius = 5.5;
  E.FitLen = 20;
  E.Len = 80;
  E.LenOpora = 25;
}

/// The retraction pusher of the tests: body radius 4 fitted up to 20, 40
/// long, collar 8 x 4; the detail 49.
void Size(TReTraction& R)
{
  R.Radius = 4;
  R.FitLen = 20;
  R.Fit2Len = 40;
  R.CollarHeight = 4;
  R.CollarRadius = 8;
}

class BackEjector : public StdPartsDie
{
protected:
  BackEjector() { Size(E); }
  TRecordModeler M;
  TBackEjector E{49, &M, TConstruktor::Empty(), 50};
};

}  // namespace

TEST_F(BackEjector, PreviewThroughTheDetailInterface)
{
  const TDetail& D = E;
  TGImage none;
  D.Show(none, 0x123456);
  EXPECT_EQ(none.CountLElement, 0) << "not in the design";

  E.Design = true;
  TGImage GI;
  D.Show(GI, 0x123456);
  ExpectSolidColour(GI);
  EXPECT_EQ(Circles(GI), (std::vector<std::vector<double>>{{-50, 30, 5}, {-50, -30, 5}, {50, 30, 5}, {50, -30, 5}}));
}

TEST_F(BackEjector, RoomOfTheRods)
{
  TRect2D G;
  E.AddGabIn(G, 10);
  EXPECT_EQ(G.LD.x, 0) << "not in the design";
  EXPECT_EQ(G.RU.y, 0);

  E.Design = true;
  E.AddGabIn(G, 10);
  EXPECT_EQ(std::vector<double>({G.LD.x, G.LD.y, G.RU.x, G.RU.y}), std::vector<double>({-65, -45, 65, 45}));
  // a rectangle that already holds them with the clearance stays
  G = TRect2D(TPoint2D(-70, -45), TPoint2D(65, 90));
  E.AddGabIn(G, 10);
  EXPECT_EQ(std::vector<double>({G.LD.x, G.LD.y, G.RU.x, G.RU.y}), std::vector<double>({-70, -45, 65, 90}));
}

TEST_F(BackEjector, RodProfileByFitRadius)
{
  const auto draw = [this] {
    M.Clear();
    E.dr2D_V1(0, 0, 0, 1, 1, true);
    ExpectBalancedPlacement(M);
  };
  // a fit of its own: the middle part 0.5 below the working radius, the
  // fit's and the middle part's diameters dimensioned
  draw();
  EXPECT_EQ(CountLine(M, 20, 4.5, 49, 4.5, 1), 1) << Dump(M);
  EXPECT_EQ(DimsAt(M, 8, -5.5, 8, 5.5).size(), 1u) << "item 4";
  EXPECT_EQ(DimsAt(M, 42, -4.5, 42, 4.5).size(), 1u) << "item 5";
  const int all = M.Count(TDrawCall::kDimL);

  E.FitRadius = 5;
  draw();
  EXPECT_EQ(CountLine(M, 20, 5, 49, 5, 1), 1) << "the middle part of full radius";
  EXPECT_EQ(M.Count(TDrawCall::kDimL), all - 2) << "items 4 and 5 left out";

  E.FitRadius = 5 + 1e-9;
  draw();
  EXPECT_EQ(CountLine(M, 20, 4.5, 49, 4.5, 1), 1) << "any difference relieves the middle part";

  TBackEjector Absent(55, &M, TConstruktor::Empty(), 50);
  Size(Absent);
  M.Clear();
  Absent.dr2D_V1(0, 0, 0, 1, 1, true);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(BackEjector, SupportProfile)
{
  const auto draw = [this](Integer tl, Boolean isSize) {
    M.Clear();
    E.dr2D_Opora_V1(0, 0, 0, 1, 12, 5, 3, 25, tl, isSize);
    ExpectBalancedPlacement(M);
  };
  draw(0, false);
  auto lines = Lines(M);
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(CountLine(M, -3, 0, 28, 0, 3), 1) << "the axis";
  EXPECT_EQ(LinesOn(M, 1, -1), 0);
  EXPECT_EQ(CountLine(M, 25, 0, 0, 0, 1), 1) << "closed back along the axis";
  EXPECT_EQ(CountLine(M, 25, 5, 25, 0, 1), 1) << "the end face";
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kCircle), 0);

  draw(1, true);
  EXPECT_EQ(LinesOn(M, 1, 1), LinesOn(M, 1, -1)) << "both halves";
  EXPECT_EQ(CountLine(M, 25, 0, 0, 0, 1), 0) << "the closing node draws nothing";
  // the items begin with the callout of the undercut
  const auto circles = M.Of(TDrawCall::kCircle);
  ASSERT_FALSE(circles.empty());
  EXPECT_EQ(circles[0].Args, (std::vector<Real>{4, 3, 4}));
  const auto shelf = M.Of(TDrawCall::kShelf);
  ASSERT_EQ(shelf.size(), 1u);
  EXPECT_EQ(Txt(shelf[0].Texts[0]), "A");
  size_t first = 0;
  while (M.Calls[first].Kind != TDrawCall::kCircle)
    ++first;
  for (size_t i = 0; i < first; ++i)
    EXPECT_NE(M.Calls[i].Kind, TDrawCall::kDimL);
  EXPECT_EQ(M.Count(TDrawCall::kDimL), 4);
  EXPECT_EQ(M.Count(TDrawCall::kRough), 3);
  const auto length = DimsAt(M, 25, -5, 0, -12);
  ASSERT_EQ(length.size(), 1u);
  EXPECT_EQ(length[0].Args[0], 25);
  EXPECT_EQ(Txt(length[0].Texts[2]), "h6");

  // a support absent from the control model: nothing
  TBackEjector Absent(49, &M, TConstruktor::Empty(), 55);
  M.Clear();
  Absent.dr2D_Opora_V1(0, 0, 0, 1, 12, 5, 3, 25, 1, true);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(BackEjector, Sheets)
{
  E.dr2D();
  auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{60, -12}));
  EXPECT_EQ(Txt(close[0].Texts[0]), Txt(TDemStr[35]));
  EXPECT_EQ(Txt(close[0].Texts[1]), Txt(TDemStr[3]));
  EXPECT_EQ(Txt(close[0].Texts[2]), Txt(TDemStr[39]));
  EXPECT_TRUE(close[0].Texts[3].Empty());

  M.Clear();
  E.dr2D_Opora();
  const auto sheet = M.Of(TDrawCall::kLeafStampView1);
  ASSERT_EQ(sheet.size(), 1u);
  EXPECT_EQ(sheet[0].Ints[0], 50) << "the support's detail";
  EXPECT_EQ(sheet[0].Args, (std::vector<Real>{0, -5.5}));
  close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(Txt(close[0].Texts[0]), " $*;$ Размеры для справок");
  for (int i = 1; i < 4; ++i)
    EXPECT_TRUE(close[0].Texts[i].Empty()) << "line 1 alone, without a number";
  bool caption = false;
  for (const TDrawCall& c : M.Of(TDrawCall::kText))
    caption |= Txt(c.Text) == "A(   4.00:1)";
  EXPECT_TRUE(caption) << "the undercut's view at scale 4";
}

// The rod: a collar of radius 12, 3 high, the fit of 5.5 to 19.5 and its
// step to 4.5 at 20, the middle part to 49, the cone to 5 at 65 and the end
// at 80. The support: the collar 12 x 3, the body of radius 5 to 25.
TEST_F(BackEjector, RodAndSupportBodies)
{
  {
    // the support's detail absent: the rod alone
    Model.SetExistDet(50, 0);
    p7ktest::TReleasingModeler K;
    TBackEjector R(49, &K, TConstruktor::Empty(), 50);
    Size(R);
    R.dr3D(0);
    PkCube box;
    PkSolid* rod = ValidBody(K, box);
    ASSERT_NE(rod, nullptr);
    EXPECT_NEAR(box.pmax.z - box.pmin.z, 80, 1e-6);
    EXPECT_NEAR(box.pmax.x - box.pmin.x, 24, 1e-6);
    Model.SetExistDet(50, 50);
  }
  // the rod's part cannot be made: the support all the same
  Model.SetExistDet(49, 0);
  p7ktest::TReleasingModeler K;
  TBackEjector S(49, &K, TConstruktor::Empty(), 50);
  Size(S);
  S.dr3D(0);
  PkCube box;
  PkSolid* support = ValidBody(K, box);
  ASSERT_NE(support, nullptr);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 25, 1e-6) << "LenOpora along the axis";
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 24, 1e-6) << "the collar the largest";
  EXPECT_NEAR(box.pmax.y - box.pmin.y, 24, 1e-6);
}

namespace {

class Retraction : public StdPartsDie
{
protected:
  Retraction() { Size(R); }
  void Draw(Integer tl, Boolean isSize)
  {
    M.Clear();
    R.dr2D_V1(0, 0, 0, 1, tl, isSize);
    ExpectBalancedPlacement(M);
  }
  TRecordModeler M;
  TReTraction R{49, &M, TConstruktor::Empty()};
};

}  // namespace

TEST_F(Retraction, PreviewSetsItsColour)
{
  TGImage none;
  R.Show(none, 0x123456);
  EXPECT_EQ(none.CountLElement, 0);
  R.Design = true;
  TGImage GI;
  R.Show(GI, 0x123456);
  ExpectSolidColour(GI);
  EXPECT_EQ(Circles(GI), (std::vector<std::vector<double>>{{0, 0, 4}, {0, 0, 8}}));
}

TEST_F(Retraction, ProfileAndEnlargedTip)
{
  Draw(1, false);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 1) << "one frame without the sizes";
  EXPECT_EQ(CountLine(M, -2, 0, 47.4, 0, 3), 1) << "the axis 2 beyond the nominal length";
  EXPECT_EQ(M.Count(TDrawCall::kDimL) + M.Count(TDrawCall::kText) + M.Count(TDrawCall::kDimR), 0);
  EXPECT_EQ(LinesOn(M, 1, -1), 0) << "the upper half";
  EXPECT_EQ(CountLine(M, 20, 4, 20, 0, -1), 1) << "the boundary of the tolerance zones";
  // the tip's end face is shorter than its corner's radius: plain lines
  EXPECT_EQ(CountLine(M, 43.5, 2, 45.5 - 0.414214, 0.414214, 1), 1) << Dump(M);
  EXPECT_EQ(CountLine(M, 45.5 - 0.414214, 0.414214, 45.5 - 0.414214, 0, 1), 1);

  Draw(1, true);
  EXPECT_EQ(M.Count(TDrawCall::kMtr), 2);
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[1].Args, (std::vector<Real>{40, -104, 0, 4}));
  const auto text = M.Of(TDrawCall::kText);
  ASSERT_EQ(text.size(), 1u);
  EXPECT_EQ(Txt(text[0].Text), "A(4:1)");
  EXPECT_EQ(text[0].Args[0], 0);
  EXPECT_EQ(text[0].Args[1], 7) << "Radius + 3";
  EXPECT_EQ(text[0].Args[3], 7) << "the height";
  const auto nominal = DimsAt(M, 0, -8, 45.4, 0);
  ASSERT_EQ(nominal.size(), 1u);
  EXPECT_NEAR(nominal[0].Args[0], 45.4, 1e-12);
  EXPECT_EQ(Txt(nominal[0].Texts[2]), "h12");
  EXPECT_EQ(M.Count(TDrawCall::kRough), 5);
  EXPECT_EQ(M.Count(TDrawCall::kDimA), 2);
  const auto radii = M.Of(TDrawCall::kDimR);
  ASSERT_EQ(radii.size(), 3u);
  EXPECT_EQ(Txt(radii[1].Texts[1]), "Сфера R");
  // the tip's end face in the view: from the radius to the radius below
  EXPECT_EQ(CountLine(M, 0, 4, 0, -4, 1), 1);

  TReTraction Absent(55, &M, TConstruktor::Empty());
  M.Clear();
  Absent.dr2D_V1(0, 0, 0, 1, 1, true);
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(Retraction, SheetAndBody)
{
  R.dr2D();
  const auto close = M.Of(TDrawCall::kCloseViewTDemCloseLeaf);
  ASSERT_EQ(close.size(), 1u);
  EXPECT_EQ(M.Of(TDrawCall::kLeafStampView1)[0].Args, (std::vector<Real>{0, -8}));
  EXPECT_EQ(Txt(close[0].Texts[0]), " $*;$ Размеры для справок");
  EXPECT_EQ(Txt(close[0].Texts[1]), " Покрытие поверхности шероховатостью  0,2 - X12тв.");

  // the body from the collar face to the tip's end face, 40 + 5.5 - cdr
  p7ktest::TReleasingModeler K;
  TReTraction B(49, &K, TConstruktor::Empty());
  Size(B);
  B.dr3D(0);
  PkCube box;
  PkSolid* body = ValidBody(K, box);
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 45.5 - 0.414214, 1e-6);
  EXPECT_NEAR(box.pmax.x - box.pmin.x, 16, 1e-6) << "the collar the largest";
}
