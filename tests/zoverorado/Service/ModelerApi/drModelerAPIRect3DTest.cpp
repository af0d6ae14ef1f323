// The host-API modeler's parametric rectangle of a plate and the host's
// part of the dimension list's drDimension: the generative dimensions of
// the rectangle's corner points moved, tied and styled.
#include <mutex>

#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drZelmar.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

using namespace drApi;

namespace {

class RectAngle3DTest : public ModelerApiPartTest
{
protected:
  void SetUp() override
  {
    ModelerApiPartTest::SetUp();
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    ADimension3D.Clear3D();
    ADimension3D.ASizePoint.Clear();
  }
  void TearDown() override
  {
    MA.drEndEskis();
    ADimension3D.IsParametric = false;
    MA.R2->OnlySizes2D = false;
    MA.R2->CurDrawingObject = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
      ADimension3D.Clear3D();
      ADimension3D.ASizePoint.Clear();
    }
    ModelerApiPartTest::TearDown();
  }
  std::size_t Objects(zrapi::DrawingObjectTypeEnum Type)
  {
    return R().DrawingContainer ? R().DrawingContainer->GetObjects(Type).size() : 0;
  }
  /// The variables of the current sketch.
  std::vector<IVariablePtr> SketchVariables()
  {
    std::vector<IVariablePtr> r;
    for (const IModelObjectPtr& o : GetObjects(IModelObjectPtr(R().Sketch), zrapi::o3d_variable))
      r.emplace_back(o);
    return r;
  }
  /// The sketch's variables are exactly those its two size dimensions are
  /// tied to, each exposed. Each dimension is tied twice (by drDimL in the
  /// parametric mode, then by the rectangle); its variable is its last tie's.
  void ExpectExposedSizeVariables()
  {
    std::vector<std::wstring> tied;
    std::vector<Real> shown;
    for (const IDrawingObjectPtr& d : R().DrawingContainer->GetObjects(zrapi::zrDrLDimension)) {
      shown.push_back(zrapi::IDimension2DPtr(d)->GetValue());
      std::vector<std::wstring> ties;
      for (const auto& c : d->GetConstraints())
        if (c->GetConstraintType() == zrapi::zrCDimWithVariable)
          ties.push_back(c->GetVariable());
      ASSERT_EQ(ties.size(), 2u);
      tied.push_back(ties.back());
    }
    const std::vector<IVariablePtr> variables = SketchVariables();
    ASSERT_EQ(tied.size(), 2u);
    ASSERT_EQ(variables.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(variables[i]);
      EXPECT_EQ(variables[i]->GetName(), tied[i]);
      EXPECT_EQ(variables[i]->GetName().substr(0, 2), L"II");
      EXPECT_TRUE(variables[i]->GetExposed());
      EXPECT_EQ(variables[i]->GetValue(), shown[i]);  // the width's, then the height's
    }
    EXPECT_EQ(J().Count("IVariable", "SetExposed"), 2u);
  }

  Real X1 = -50, Y1 = 100, X2 = 70, Y2 = 160;
};

}  // namespace

TEST_F(RectAngle3DTest, PlainModeDrawsTheCompositeIntoANewSketch)
{
  MA.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 20, X1, Y1, X2, Y2, 1, Str("h14"));
  ASSERT_TRUE(R().Sketch);
  EXPECT_EQ(J().Count("ISketch", "BeginEdit"), 1u);
  // The outline and the two axes through the origin; no dimension objects:
  // the sizes go to the dimension list.
  EXPECT_EQ(Objects(zrapi::zrDrLineSeg), 6u);
  EXPECT_EQ(Objects(zrapi::zrDrLDimension), 0u);
  EXPECT_EQ(ADimension3D.Count, 4);
  // The sketch restarts the size points at its zero; the corners follow.
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 3);
  EXPECT_EQ(ADimension3D.ASizePoint[1].O.x, X2);
  EXPECT_EQ(ADimension3D.ASizePoint[1].O.y, Y2);
  EXPECT_EQ(ADimension3D.ASizePoint[2].O.x, X1);
  EXPECT_EQ(ADimension3D.ASizePoint[2].O.y, Y1);
  const TRect2D outline = ADimension3D.GetRect2D(TDetailCode(MA.GetDetailCode()));
  EXPECT_EQ(outline.LD.x, X1);
  EXPECT_EQ(outline.RU.y, Y2);
  EXPECT_EQ(ADimension3D.APoint3D.Count, 0);
  // Nothing is tied to variables: the sketch has none to expose.
  EXPECT_TRUE(SketchVariables().empty());
  EXPECT_EQ(J().Count("IVariable", "SetExposed"), 0u);
}

TEST_F(RectAngle3DTest, EmptyRectangleMakesNothingInEitherMode)
{
  for (Boolean parametric : {false, true}) {
    ADimension3D.IsParametric = parametric;
    MA.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 0, X1, Y1, X1, Y2, 1, Str());
    MA.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 0, X1, Y1, X2, Y1, 1, Str());
  }
  EXPECT_FALSE(R().Sketch);
  EXPECT_EQ(ADimension3D.Count, 0);
  EXPECT_EQ(ADimension3D.APoint3D.Count, 0);
  EXPECT_EQ(J().Count("IPoints3D", "Add"), 0u);
}

TEST_F(RectAngle3DTest, OnlySizesMakesTheTwoDimensionsInTheCurrentSketch)
{
  MA.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  ISketchPtr sketch = R().Sketch;
  ADimension3D.IsParametric = true;
  MA.R2->OnlySizes2D = true;
  MA.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 20, X1, Y1, X2, Y2, 1, Str("h14"));
  EXPECT_TRUE(zrapi::IsSameObject(R().Sketch, sketch));
  EXPECT_EQ(Objects(zrapi::zrDrLDimension), 2u);
  EXPECT_EQ(Objects(zrapi::zrDrLineSeg), 0u);
  EXPECT_EQ(J().Count("IMacroObjects3D", "Add"), 0u);
  EXPECT_EQ(ADimension3D.APoint3D.Count, 0);
  ExpectExposedSizeVariables();
}

TEST_F(RectAngle3DTest, ParametricModeRecordsTheCornersAndDrDimensionPlacesTheirDimensions)
{
  ADimension3D.IsParametric = true;
  MA.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 20, X1, Y1, X2, Y2, 1, Str("h14"));
  // The macro with the axes and the corner points, then the sketch.
  EXPECT_EQ(J().Count("IMacroObjects3D", "Add"), 1u);
  // Its axes are drawn in style 3.
  const std::vector<zrapi::JournalEntry> styles = J().Find("ILineSegment3D", "SetCurveStyle");
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0].Values, std::vector<std::string>{"3"});
  ASSERT_EQ(ADimension3D.APoint3D.Count, 2);
  const TDimension3D& first = ADimension3D.APoint3D[0];
  EXPECT_EQ(first.Type, TDimension3D::tdPoint3D);
  EXPECT_EQ(first.Q, Str("h14"));
  EXPECT_EQ(first.O.x, X1);
  EXPECT_EQ(first.O.y, Y1);
  EXPECT_TRUE(first.ExpressionX.Empty());  // plain numbers: no parameter holds them
  ASSERT_TRUE(R().Sketch);
  EXPECT_EQ(Objects(zrapi::zrDrLineSeg), 6u);
  EXPECT_EQ(Objects(zrapi::zrDrLDimension), 2u);
  // The corners projected as points; the outline's corners are merged one
  // to the next, and its first and third lines' starts to the projections.
  const std::vector<IDrawingObjectPtr> points = R().DrawingContainer->GetObjects(zrapi::zrDrPoint);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(zrapi::IPointPtr(points[1])->GetX(), X2);
  EXPECT_EQ(zrapi::IPointPtr(points[1])->GetY(), Y2);
  std::size_t merges = 0, toPoints = 0;
  for (const IDrawingObjectPtr& o : R().DrawingContainer->GetObjects(zrapi::zrDrLineSeg))
    for (const auto& c : o->GetConstraints()) {
      merges += c->GetConstraintType() == zrapi::zrCMergePoints;
      const TVOfKAO partner = c->GetPartner();
      toPoints += partner.size() == 1 && (zrapi::IsSameObject(partner[0], points[0]) || zrapi::IsSameObject(partner[0], points[1]));
    }
  EXPECT_EQ(merges, 6u);
  EXPECT_EQ(toPoints, 2u);
  // Nothing passes within 1 of the middle; only 3D points are projected.
  EXPECT_FALSE(R().IDoc2D->FindObject(10, 130, 1.0));
  EXPECT_TRUE(zrapi::IsSameObject(R().IDoc2D->FindObject(10, 99.5, 1.0), R().DrawingContainer->GetObjects(zrapi::zrDrLineSeg)[0]));
  EXPECT_TRUE(R().Sketch->AddProjectionOf(IModelObjectPtr(R().Sketch).Get()).empty());
  ExpectExposedSizeVariables();
  MA.drEndEskis();

  // The first corner's generative dimensions: x and y, tied to its variables.
  IFeaturePtr feature = first.Point->GetParentFeature();
  ASSERT_TRUE(feature);
  const std::vector<IFeaturePtr> dims = feature->GetSubFeatures(0, true, true);
  ASSERT_EQ(dims.size(), 2u);
  zrapi::IBaseLineDimension3DPtr dx{dims[0]}, dy{dims[1]};
  dx->SetPosition(12);

  ADimension3D.drDimension(400, 300, nullptr);  // no modeler: nothing
  EXPECT_EQ(dx->GetPosition(), 12);
  ADimension3D.drDimension(400, 300, &MA);
  // x: LY - y - 30 = 300 - 100 - 30; y: LX - x - 30 = 400 + 50 - 30.
  EXPECT_EQ(dx->GetPosition(), 12 + 170);
  EXPECT_EQ(dy->GetPosition(), 420);
  EXPECT_TRUE(dx->GetHidden());
  EXPECT_TRUE(dy->GetHidden());
  zrapi::IDimension3DTextPtr text{dims[0]};
  EXPECT_EQ(text->GetSuffix(), L"h14");
  EXPECT_EQ(text->GetAlignment(), 1);
  zrapi::IDimension3DParamsPtr params{dims[1]};
  EXPECT_EQ(params->GetArrowType(), 3);
  EXPECT_EQ(params->GetTextPosition(), 1);
  EXPECT_EQ(params->GetShelfLength(), 5.0);
  EXPECT_EQ(params->GetShelfAngle(), 90.0);
  EXPECT_EQ(params->GetShelfDirection(), -1);
  // The second corner: x 70, y 160.
  zrapi::IBaseLineDimension3DPtr second{ADimension3D.APoint3D[1].Point->GetParentFeature()->GetSubFeatures(0, true, true)[1]};
  EXPECT_EQ(second->GetPosition(), 400 - 70 - 30);
}
