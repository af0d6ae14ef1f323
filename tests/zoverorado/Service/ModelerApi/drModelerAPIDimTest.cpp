// The host-API modeler's dimensions: geometry, texts and parameters of the
// four kinds, the tie to announced variables, the merge with the parametric
// contour, constraints, and the overall-size dimensions of the active sheet.
#include "Service/ModelerApi/drModelerAPI.h"

#include "ModelerApiFixture.h"

#include <cmath>
#include <numbers>

#include "Service/Core/TRegistrator.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Modeler/drModelerDim.h"

using namespace drApi;
using namespace zrapi;

namespace {

/// The modeler dimensioning the system view of a new drawing sheet.
class ModelerApiDimTest : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    doc = app.GetDocuments()->Add(zrDocumentDrawing, true);
    R().IDoc = doc;
    R().IDoc2D = IZelmarDocument2DPtr(doc);
    view = IDrawingDocumentPtr{R().IDoc2D}->GetViewsAndLayersManager()->GetViews()->GetView(0);
    R().Symbols2DContainer = ISymbols2DContainerPtr(view);
  }
  void TearDown() override
  {
    MA.R2->AContour.Clear();
    MA.R2->CurDrawingObject = nullptr;
    ParametricData.Clear();
    ADimension3D.IsParametric = false;
    AVariable.ClearVariable();
    ModelerApiTest::TearDown();
  }
  /// The current drawing object as a dimension of interface I.
  template <class P>
  P Current()
  {
    return P(MA.R2->CurDrawingObject);
  }
  /// The linear dimension drDimL makes between the points.
  void DimL(const Real& Val, Real Dx, Real Dy, Integer Pt, Real x1, Real y1, Real x2, Real y2)
  {
    MA.drDimL(Val, Str(), Dx, Dy, Pt, 1, 0, 0, x1, y1, 2, 1, x2, y2, 3, 0, Str("A"), Str("B"), Str("C"));
  }

  IZelmarDocumentPtr doc;
  IViewPtr view;
};

}  // namespace

TEST_F(ModelerApiDimTest, LinearDimensionGeometryTextsAndParameters)
{
  // The ends (0, 0) and (30, 20): the value is measured across the offset,
  // and the dimension line lies the offset beyond the end farther along it.
  struct Case {
    Real Dx, Dy;
    int Orientation;
    Real Angle, Value;
    bool Line;
    Real X3, Y3;
  };
  for (Case c : {Case{0, 0, zrLinDVertical, 0, 20, false, 0, 0},
                 Case{0, 5, zrLinDVertical, std::numbers::pi / 2, 30, true, 30, 25},
                 Case{0, -12, zrLinDVertical, 1.5 * std::numbers::pi, 30, true, 0, -12},
                 Case{5, 0, zrLinDHorizontal, 0, 20, true, 35, 20},
                 Case{-1, -1, zrLinDParallel, 1.25 * std::numbers::pi, std::hypot(30, 20), true, -1, -1}}) {
    DimL(30, c.Dx, c.Dy, 4, 0, 0, 30, 20);
    ILineDimensionPtr d = Current<ILineDimensionPtr>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetOrientation(), c.Orientation) << c.Dx << " " << c.Dy;
    EXPECT_NEAR(d->GetAngle(), c.Angle, 1e-12) << c.Dx << " " << c.Dy;
    EXPECT_EQ(d->GetX2(), 30);
    EXPECT_NEAR(Current<IDimension2DPtr>()->GetValue(), c.Value, 1e-9) << c.Dx << " " << c.Dy;
    if (c.Line) {
      EXPECT_EQ(d->GetX3(), c.X3) << c.Dx << " " << c.Dy;
      EXPECT_EQ(d->GetY3(), c.Y3) << c.Dx << " " << c.Dy;
    }
  }
  IDimensionTextPtr t = Current<IDimensionTextPtr>();
  EXPECT_EQ(t->GetPrefix()->GetStr(), L"A");
  EXPECT_EQ(t->GetSuffix()->GetStr(), L"B");
  IDimensionParamsPtr p = Current<IDimensionParamsPtr>();
  EXPECT_EQ(p->GetArrowType1(), 2);
  EXPECT_EQ(p->GetArrowType2(), 3);
  EXPECT_TRUE(p->GetExtensionLine1());
  EXPECT_FALSE(p->GetExtensionLine2());
  // the sign-coded pair of Pt
  for (auto [pt, kind] : {std::pair{4, 1}, std::pair{-4, 2}, std::pair{0, 0}}) {
    DimL(10, 1, 0, pt, 0, 0, 10, 0);
    EXPECT_EQ(Current<IDimensionParamsPtr>()->GetOffsetKind(), kind);
    EXPECT_EQ(Current<IDimensionParamsPtr>()->GetOffset(), -std::abs(pt));
  }
  // the argument-less call before constraints, even without a parametric contour
  EXPECT_TRUE(Current<IDimension2DPtr>()->GetPrepared());
  EXPECT_TRUE(MA.R2->CurDrawingObject->GetConstraints().empty());
}

TEST_F(ModelerApiDimTest, DiametralRadialAndAngularDimensions)
{
  MA.drDimD(20, Str(), 15, 3, 1, 5, 6, 0, Str("&02"), Str(), Str());
  IDiametralDimensionPtr d = Current<IDiametralDimensionPtr>();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetRadius(), 10);
  EXPECT_EQ(d->GetAngle(), 45);
  EXPECT_EQ(d->GetDimensionType(), 1);
  EXPECT_EQ(Current<IDimensionParamsPtr>()->GetShelfAngle(), 15);
  EXPECT_EQ(Current<IDimensionTextPtr>()->GetPrefix()->GetStr(), L"&02");
  // the diametral dimension is updated before its texts, and once more at the end
  EXPECT_EQ(J().Count("IDiametralDimension", "Update"), 2u);

  // the offset of a radial dimension: Drl rounded half away from zero
  for (auto [drl, offset] : {std::pair{-2.5, -3.0}, std::pair{2.5, 3.0}, std::pair{2.4, 2.0}, std::pair{1e-7, 0.0}}) {
    MA.drDimR(8, Str(), 0, drl, 0, 1, 0, 0, 0, 0, Str(), Str(), Str());
    ASSERT_TRUE(Current<IRadialDimensionPtr>());
    EXPECT_EQ(Current<IRadialDimensionPtr>()->GetRadius(), 8);
    EXPECT_EQ(Current<IDimensionParamsPtr>()->GetOffset(), offset) << drl;
  }
  // turned to its arc with its value outside (offset kind 1); no kind
  // before, and a later call after another dimension changes nothing
  const IRadialDimensionPtr radius = Current<IRadialDimensionPtr>();
  EXPECT_EQ(Current<IDimensionParamsPtr>()->GetOffsetKind(), 0);
  MA.drDimRBeyond(105);
  EXPECT_EQ(radius->GetAngle(), 105);
  EXPECT_EQ(Current<IDimensionParamsPtr>()->GetOffsetKind(), 1);
  MA.drDimD(20, Str(), 15, 3, 1, 5, 6, 0, Str("&02"), Str(), Str());
  MA.drDimRBeyond(30);
  EXPECT_EQ(Current<IDiametralDimensionPtr>()->GetAngle(), 45);
  EXPECT_EQ(radius->GetAngle(), 105);

  MA.drDimA(45, -1, 30, 12, 0, 1, 0, 7.5, 0, 0, 1, 1, 10, 0, 2, 0, Str("S"), 5, 5);
  IAngleDimensionPtr a = Current<IAngleDimensionPtr>();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetAngle1(), 30);
  EXPECT_EQ(a->GetAngle2(), -15);
  EXPECT_EQ(a->GetRadius(), 25);
  EXPECT_EQ(IDrawingObjectPtr(a)->GetDrawingObjectType(), zrDrADimension);
  EXPECT_EQ(Current<IDimensionParamsPtr>()->GetShelfLength(), 8);  // 7.5 rounded
  EXPECT_EQ(Current<IDimensionParamsPtr>()->GetOffset(), 23);      // 22.5 rounded
  EXPECT_EQ(Current<IDimensionTextPtr>()->GetPrefix()->GetStr(), L"S");
  EXPECT_EQ(Current<IDimensionTextPtr>()->GetSuffix()->GetStr(), L"");
}

TEST_F(ModelerApiDimTest, ParametricDimensionsAreTiedToVariables)
{
  ADimension3D.IsParametric = true;
  Real width = -40, radius = 6;
  AVariable.AddVar(Str("W"), &width, Str());
  AVariable.AddVar(Str("R"), &radius, Str());
  const Integer first = Counter;

  DimL(width, 1, 0, 0, 0, 0, 40, 0);
  auto cs = MA.R2->CurDrawingObject->GetConstraints();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0]->GetConstraintType(), zrCFixedDim);
  EXPECT_EQ(cs[1]->GetConstraintType(), zrCDimWithVariable);
  EXPECT_EQ(cs[1]->GetExpression(), L"-(W)");
  EXPECT_EQ(cs[1]->GetVariable(), L"II" + std::to_wstring(first));

  // a radial dimension is tied by the name itself
  MA.drDimR(radius, Str(), 0, 0, 0, 1, 0, 0, 0, 0, Str(), Str(), Str());
  cs = MA.R2->CurDrawingObject->GetConstraints();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[1]->GetExpression(), L"R");
  EXPECT_EQ(cs[1]->GetVariable(), L"II" + std::to_wstring(first + 1));

  // no bound variable: still fixed and named, without expression
  const Real free = 12;
  DimL(free, 1, 0, 0, 0, 0, 12, 0);
  cs = MA.R2->CurDrawingObject->GetConstraints();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[1]->GetExpression(), L"");
  EXPECT_EQ(cs[1]->GetVariable(), L"II" + std::to_wstring(first + 2));

  // without a 2D document nothing is tied
  R().IDoc2D = nullptr;
  MA.SetDimAssociateVariable(MA.R2->CurDrawingObject, Str("x"));
  EXPECT_EQ(MA.R2->CurDrawingObject->GetConstraints().size(), 2u);
}

TEST_F(ModelerApiDimTest, EndsAreMergedWithTheParametricContour)
{
  // host objects standing for the parametric copy: a segment ending at (0, 0)
  // and a circle centred at (40, 0)
  IDrawingContainerPtr box(view);
  ILineSegmentPtr seg = box->GetLineSegments()->Add();
  ICirclePtr circle = box->GetCircles()->Add();
  IDrawingObjectPtr segObj(seg), circleObj(circle);
  auto* s = new TLineSeg(-10, 0, 0, 0);
  s->Obj = segObj.Get();
  auto* c = new TCircle(40, 0, 5);
  c->Obj = circleObj.Get();
  ParametricData.AddItem(s);
  ParametricData.AddItem(c);
  ParametricData.AddItem(new TLineSeg(100, 100, 110, 100));  // touches neither end

  DimL(40, 1, 0, 0, 0, 0, 40, 0);
  auto cs = MA.R2->CurDrawingObject->GetConstraints();
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[0]->GetConstraintType(), zrCMergePoints);
  EXPECT_EQ(cs[0]->GetIndex(), 0);
  EXPECT_EQ(cs[0]->GetPartnerIndex(), 1);  // the segment's end
  ASSERT_EQ(cs[0]->GetPartner().size(), 1u);
  EXPECT_TRUE(IsSameObject(cs[0]->GetPartner()[0], seg));
  EXPECT_EQ(cs[1]->GetIndex(), 2);
  EXPECT_EQ(cs[1]->GetPartnerIndex(), 0);
  EXPECT_TRUE(IsSameObject(cs[1]->GetPartner()[0], circle));
}

TEST_F(ModelerApiDimTest, ConstraintOfTheKindAsked)
{
  IDrawingContainerPtr box(view);
  IDrawingObjectPtr a(box->GetLineSegments()->Add()), b(box->GetLineSegments()->Add());
  MA.drConstraint(zrCMergePoints, a, 1, b, 0);
  auto cs = a->GetConstraints();
  ASSERT_EQ(cs.size(), 1u);
  EXPECT_EQ(cs[0]->GetConstraintType(), zrCMergePoints);
  EXPECT_EQ(cs[0]->GetIndex(), 1);
  EXPECT_EQ(cs[0]->GetPartnerIndex(), 0);
  EXPECT_TRUE(IsSameObject(cs[0]->GetPartner()[0], b));
  // no partner: nothing
  MA.drConstraint(zrCMergePoints, a, 1, nullptr, 0);
  EXPECT_EQ(a->GetConstraints().size(), 1u);
}

TEST_F(ModelerApiDimTest, NothingWhileCapturingOrWithoutAContainer)
{
  TContour captured;
  MA.R2->AContour.Add(&captured);
  DimL(10, 1, 0, 0, 0, 0, 10, 0);
  MA.drDimD(20, Str(), 0, 0, 1, 0, 0, 0, Str(), Str(), Str());
  MA.R2->AContour.Clear();
  R().Symbols2DContainer = nullptr;
  MA.drDimA(45, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 10, 0, 1, 1, Str(), 0, 0);
  EXPECT_FALSE(MA.R2->CurDrawingObject);
  EXPECT_TRUE(IDrawingContainerPtr(view)->GetObjects(zrAllObj).empty());
}

TEST_F(ModelerApiDimTest, OverallSizeOfTheActiveSheet)
{
  // the active document is the sheet; the registry's container is not used
  R().Symbols2DContainer = nullptr;
  MA.drDimL7(0, Str(), 0, 12, 0, 0, 90, 0, 0, 0, 0, 0, 30, 20, 0, 0, Str(), Str(), Str());
  MA.drDimL7(0, Str(), 5, 0, 0, 0, 0, 8, 0, 0, 0, 0, 30, 20, 0, 0, Str(), Str(), Str());
  EXPECT_FALSE(MA.R2->CurDrawingObject);
  zrapi::ILineDimensionsPtr dims = GetSymbols2DContainer(IZelmarDocument2DPtr(doc))->GetLineDimensions();
  ASSERT_EQ(dims->GetCount(), 2);
  ILineDimensionPtr up = dims->GetItem(0), side = dims->GetItem(1);
  EXPECT_EQ(up->GetOrientation(), zrLinDHorizontal);  // Dx 0 is horizontal here
  EXPECT_EQ(up->GetX3(), 0);
  EXPECT_EQ(up->GetY3(), 32);  // max(y1, y2) + Dy
  EXPECT_EQ(IDimensionParamsPtr(up)->GetTextPosition(), 0);  // Dln 0
  EXPECT_EQ(side->GetOrientation(), zrLinDVertical);
  EXPECT_EQ(side->GetX3(), 35);  // max(x1, x2) + Dx
  EXPECT_EQ(side->GetY3(), 0);
  EXPECT_EQ(side->GetTextX(), 43);  // + Dln along Fn 0
  EXPECT_EQ(IDimensionParamsPtr(side)->GetTextPosition(), 1);
  EXPECT_EQ(IDimensionParamsPtr(side)->GetArrowType1(), 7);
  IDimensionTextPtr t(side);
  EXPECT_TRUE(t->GetDeviationOn());
  EXPECT_EQ(t->GetHighDeviation(), 0.02);
  EXPECT_EQ(t->GetLowDeviation(), -0.02);
  EXPECT_FALSE(GetSymbols2DContainer(nullptr));
}
