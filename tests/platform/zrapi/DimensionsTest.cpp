// Dimensions of 2D documents in the headless host: the collections of a
// symbols container, the values kept and shown, texts, the argument-less
// preparation before constraints, the file and the picture.
#include "HostFixture.h"

#include <cmath>
#include <numbers>

using namespace zrapi;

namespace {

class DimensionsTest : public HostTest {
 protected:
  void SetUp() override {
    sheet = app.GetDocuments()->Add(zrDocumentDrawing, true);
    IDrawingDocumentPtr d{IZelmarDocument2DPtr(sheet)};
    symbols = ISymbols2DContainerPtr(d->GetViewsAndLayersManager()->GetViews()->GetView(0));
  }
  IZelmarDocumentPtr sheet;
  ISymbols2DContainerPtr symbols;
};

/// A horizontal dimension from (0, 0) to (30, 0), its line 10 below them.
ILineDimensionPtr ThirtyAcross(const ISymbols2DContainerPtr& symbols) {
  ILineDimensionPtr l = symbols->GetLineDimensions()->Add();
  l->SetX1(0);
  l->SetY1(0);
  l->SetX2(30);
  l->SetY2(0);
  l->SetOrientation(zrLinDHorizontal);
  l->SetX3(0);
  l->SetY3(-10);
  return l;
}

}  // namespace

TEST_F(DimensionsTest, KindsValuesAndTexts) {
  ILineDimensionPtr l = symbols->GetLineDimensions()->Add();
  ASSERT_TRUE(l);
  l->SetX1(10);
  l->SetY1(5);
  l->SetX2(40);
  l->SetY2(25);
  IDimension2DPtr dim(l);
  ASSERT_TRUE(dim);
  struct Case {
    int orientation;
    double angle, value;  // the angle of the offset; NAN: none set
  };
  // Without an offset the names are the sheet's axes; with one, horizontal
  // and vertical dimensions measure across it, whatever their name; a
  // parallel one always measures the distance.
  const double pi = std::numbers::pi;
  for (Case c : {Case{zrLinDHorizontal, NAN, 30}, Case{zrLinDVertical, NAN, 20}, Case{zrLinDParallel, NAN, std::hypot(30, 20)},
                 Case{zrLinDVertical, pi / 2, 30}, Case{zrLinDHorizontal, 3 * pi / 2, 30}, Case{zrLinDHorizontal, 0, 20},
                 Case{zrLinDVertical, pi, 20}, Case{zrLinDVertical, pi / 4, 10 / std::sqrt(2.0)},
                 Case{zrLinDParallel, pi / 2, std::hypot(30, 20)}}) {
    l->SetOrientation(c.orientation);
    if (!std::isnan(c.angle)) l->SetAngle(c.angle);
    EXPECT_NEAR(dim->GetValue(), c.value, 1e-12) << c.orientation << " " << c.angle;
  }
  IDimensionTextPtr text(l);
  EXPECT_TRUE(text->GetAutoNominalValue());
  text->SetNominalValue(31);
  text->SetAutoNominalValue(false);
  EXPECT_EQ(dim->GetValue(), 31);
  text->GetPrefix()->SetStr(L"&02");
  text->GetSuffix()->SetStr(L" max");
  EXPECT_EQ(text->GetPrefix()->GetStr(), L"&02");
  EXPECT_EQ(text->GetSuffix()->GetCount(), 1);
  EXPECT_FALSE(text->GetPrefix()->Add());  // set as a whole
  EXPECT_FALSE(ICurve2DPtr(l));            // a dimension is no curve

  // circles: diametral dimensions, and radial ones through the same collection
  IDiametralDimensionsPtr circles = symbols->GetDiametralDimensions();
  IDiametralDimensionPtr dd = circles->Add();
  dd->SetRadius(10);
  EXPECT_EQ(IDimension2DPtr(dd)->GetValue(), 20);
  IRadialDimensionsPtr radial(circles);
  ASSERT_TRUE(radial);
  IRadialDimensionPtr rd = radial->AddRadial();
  rd->SetRadius(7.5);
  EXPECT_EQ(IDimension2DPtr(rd)->GetValue(), 7.5);
  EXPECT_EQ(circles->GetCount(), 1);
  EXPECT_EQ(radial->GetRadialCount(), 1);
  EXPECT_EQ(IDrawingObjectPtr(rd)->GetDrawingObjectType(), zrDrRDimension);

  IAngleDimensionsPtr angles = symbols->GetAngleDimensions();
  EXPECT_FALSE(angles->Add(zrDrLeader));
  IAngleDimensionPtr ad = angles->Add(zrDrADimension);
  ad->SetAngle1(30);
  ad->SetAngle2(-15);
  EXPECT_EQ(IDimension2DPtr(ad)->GetValue(), 45);
  EXPECT_FALSE(IDiametralDimensionPtr(ad));
}

TEST_F(DimensionsTest, SavedReadBackAndDrawn) {
  ILineDimensionPtr l = ThirtyAcross(symbols);
  IDimensionTextPtr(l)->GetPrefix()->SetStr(L"2x");
  IDimensionParamsPtr(l)->SetArrowType1(7);
  IDimension2DPtr(l)->PrepareConstraints();
  IParametricConstraintPtr c = IDrawingObjectPtr(l)->NewConstraint();
  c->SetConstraintType(zrCFixedDim);
  ASSERT_TRUE(c->Create());
  ASSERT_TRUE(l->Update());
  // Named vertical but offset downwards: it measures and is drawn across
  // its offset, 40 along x on a line 10 below the ends.
  ILineDimensionPtr across = symbols->GetLineDimensions()->Add();
  across->SetX1(0);
  across->SetY1(0);
  across->SetX2(40);
  across->SetY2(5);
  across->SetOrientation(zrLinDVertical);
  across->SetAngle(1.5 * std::numbers::pi);
  across->SetX3(0);
  across->SetY3(-10);
  IDiametralDimensionPtr d = symbols->GetDiametralDimensions()->Add();
  d->SetXc(50);
  d->SetRadius(5);
  d->Update();

  const std::string svg = DrawingSvg(sheet.Get());
  EXPECT_NE(svg.find(">2x30</text>"), std::string::npos) << svg;  // prefix, measured value
  EXPECT_NE(svg.find(">Ø10</text>"), std::string::npos);
  EXPECT_NE(svg.find("M0 10 L30 10"), std::string::npos) << "the dimension line 10 below the ends: " << svg;
  EXPECT_NE(svg.find(">40</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("M0 10 L40 10"), std::string::npos) << svg;

  ASSERT_TRUE(sheet->SaveAs(InProjects("dims.cdw")));
  sheet->Close(false);
  IZelmarDocumentPtr back = app.GetDocuments()->Open(InProjects("dims.cdw"), true, false);
  ASSERT_TRUE(back);
  IDrawingDocumentPtr bd{IZelmarDocument2DPtr(back)};
  ISymbols2DContainerPtr bs(bd->GetViewsAndLayersManager()->GetViews()->GetView(0));
  ASSERT_EQ(bs->GetLineDimensions()->GetCount(), 2);
  ILineDimensionPtr bl = bs->GetLineDimensions()->GetItem(0);
  EXPECT_EQ(bl->GetY3(), -10);
  EXPECT_EQ(IDimensionTextPtr(bl)->GetPrefix()->GetStr(), L"2x");
  EXPECT_EQ(IDimensionParamsPtr(bl)->GetArrowType1(), 7);
  EXPECT_TRUE(IDimension2DPtr(bl)->GetPrepared());
  ASSERT_EQ(IDrawingObjectPtr(bl)->GetConstraints().size(), 1u);
  EXPECT_EQ(IDimension2DPtr(bs->GetLineDimensions()->GetItem(1))->GetValue(), 40);  // its offset kept
  EXPECT_EQ(IDimension2DPtr(bs->GetDiametralDimensions()->GetItem(0))->GetValue(), 10);
}

TEST_F(DimensionsTest, AViewsExtentHoldsItsDimensionsAsDrawn) {
  // A dimension of 30 drawn 10 below its ends and a diameter of 10 round
  // (50, 0): the view reaches the arrowheads' half width (3.5 sin 0.15)
  // under the first one's line and the top of the second one's text, 1
  // above its line and 3.5 high.
  ILineDimensionPtr l = ThirtyAcross(symbols);
  ASSERT_TRUE(l->Update());
  IDiametralDimensionPtr d = symbols->GetDiametralDimensions()->Add();
  d->SetXc(50);
  d->SetRadius(5);
  ASSERT_TRUE(d->Update());
  IDrawingDocumentPtr drawing{IZelmarDocument2DPtr(sheet)};
  double x1, y1, x2, y2;
  IViewPtr view = drawing->GetViewsAndLayersManager()->GetViews()->GetView(0);
  ASSERT_TRUE(drawing->GetObjectsGabarit({IZelmarAPIObjectPtr(view)}, x1, y1, x2, y2));
  EXPECT_NEAR(x1, 0, 1e-9);
  EXPECT_NEAR(y1, -10 - 3.5 * std::sin(0.15), 1e-9);
  EXPECT_NEAR(x2, 55, 1e-9);
  EXPECT_NEAR(y2, 4.5, 1e-9);
}
