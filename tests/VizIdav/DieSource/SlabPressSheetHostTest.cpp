// The rigid stripper's sheet on the headless host: the sheet document with
// its plan view, the stepped section line A and the second view, drawn by
// hand or projected from the part file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/Modeler/drModelerDim.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "tests/VizIdav/DieSource/SheetTestKit.h"
#include "tests/VizIdav/DieSource/TestDie.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"
#include "platform/zrapi/Text.h"

using namespace drApi;

namespace {

/// The test die's stripper drawn through the host-API modeler into the
/// host's project folder.
class StripperSheetOnHost : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    testdie::SetTestDie();
    ArraysParameter::X[22] = 100;
    ArraysParameter::Y[53] = 40;
    ArraysParameter::Y[54] = -40;
    DieControlModel.prFileName = ToStr(zrapi::PathToWide(Projects() / "die-"));
    SlabPress.SetModeler(MA);
    ADimension3D.ASizePoint.Clear();
  }
  void TearDown() override
  {
    ResetHostDrawingState();
    DieControlModel.prFileName = Str();
    ADimension3D.ASizePoint.Clear();
    testdie::SetTestDie();
    ModelerApiTest::TearDown();
  }
  /// The one drawing document the host holds.
  zrapi::IDrawingDocumentPtr Sheet()
  {
    zrapi::IDrawingDocumentPtr found;
    zrapi::IDocumentsPtr docs = app.GetDocuments();
    for (int i = 0; i < docs->GetCount(); ++i)
      if (zrapi::IZelmarDocumentPtr d = docs->GetItem(i); d->GetDocumentType() == zrapi::zrDocumentDrawing) {
        EXPECT_FALSE(found) << "a second sheet";
        found = zrapi::IDrawingDocumentPtr(d);
      }
    return found;
  }
  /// The views of the sheet other than the sheet's own view 0.
  static std::vector<zrapi::IViewPtr> Views(const zrapi::IDrawingDocumentPtr& D)
  {
    std::vector<zrapi::IViewPtr> r;
    zrapi::IViewsPtr views = D->GetViewsAndLayersManager()->GetViews();
    for (int i = 0; i < views->GetCount(); ++i)
      if (zrapi::IViewPtr v = views->GetView(i); v->GetNumber() != 0)
        r.push_back(v);
    return r;
  }
};

const std::vector<double> LineA = {-120, 80, -97, 80, -97, 50, 78, 50, 78, 65, 93, 65, 93, -80, 120, -80};

}  // namespace

TEST_F(StripperSheetOnHost, DrawnByHandInTheDrawingPass)
{
  MA.SetOnlySizes2D(false);
  SlabPress.dr2D();
  zrapi::IDrawingDocumentPtr sheet = Sheet();
  ASSERT_TRUE(sheet);
  const auto views = Views(sheet);
  ASSERT_EQ(views.size(), 2u);
  // View 1 where the sheet fitted to its views moved it, inside the frame;
  // view 2 135 above it.
  EXPECT_EQ(views[0]->GetNumber(), 1);
  EXPECT_GT(views[0]->GetX(), 20);
  EXPECT_GT(views[0]->GetY(), 5);
  auto cuts = ISymbols2DContainerPtr(views[0])->GetCutLines();
  ASSERT_EQ(cuts->GetCount(), 1);
  ICutLinePtr cut = cuts->GetItem(0);
  EXPECT_EQ(cut->GetPoints(), LineA);
  EXPECT_EQ(cut->GetText()->GetStr(), L"\u0410");
  // The plan: two pin holes and four screw holes seen along their axes.
  EXPECT_GE(IDrawingContainerPtr(views[0])->GetObjects(zrapi::zrDrCircle).size(), 6u);
  EXPECT_EQ(views[1]->GetNumber(), 2);
  EXPECT_EQ(views[1]->GetName(), L"Вид 2");
  EXPECT_EQ(views[1]->GetX(), views[0]->GetX());
  EXPECT_EQ(views[1]->GetY(), views[0]->GetY() + 135);
  // The section profile's thickness dimension, 16 h6, in view 2.
  auto dims = ISymbols2DContainerPtr(views[1])->GetLineDimensions();
  ASSERT_EQ(dims->GetCount(), 1);
  EXPECT_EQ(J().Count("ICutLines", "Add"), 1u);
}

TEST_F(StripperSheetOnHost, ProjectedFromThePartFile)
{
  const Str FA = DieControlModel.sfDetail3D(6, 0);
  zrapi::IZelmarDocumentPtr part = NewPart();
  host.AddBody(Top(part).Get(), Box(200, 160, 16));
  ASSERT_TRUE(part->SaveAs(ToWide(FA)));
  ASSERT_TRUE(part->Close(false));

  MA.SetOnlySizes2D(true);
  SlabPress.dr2D();
  zrapi::IDrawingDocumentPtr sheet = Sheet();
  ASSERT_TRUE(sheet);
  const auto views = Views(sheet);
  ASSERT_EQ(views.size(), 2u);
  zrapi::IAssociationViewPtr front{views[0]};
  ASSERT_TRUE(front);
  EXPECT_EQ(front->GetSourceFileName(), ToWide(FA));
  EXPECT_GT(front->GetCurveCount(), 0);
  EXPECT_GT(views[0]->GetX(), 20);  // moved with the fitted sheet
  EXPECT_GT(views[0]->GetY(), 5);
  ASSERT_TRUE(J().Last("IAssociationView", "SetProjectionName"));
  EXPECT_EQ(J().Last("IAssociationView", "SetProjectionName")->Values, (std::vector<std::string>{"#Спереди"}));
  // The section view of line A stands 135 above. (The host-API modeler
  // keeps 2D output in the plain view, and a projected sheet has none: the
  // line itself is not drawn there.)
  zrapi::IAssociationViewPtr section{views[1]};
  ASSERT_TRUE(section);
  EXPECT_EQ(views[1]->GetX(), views[0]->GetX());
  EXPECT_EQ(views[1]->GetY(), views[0]->GetY() + 135);
  EXPECT_EQ(J().Count("IViews", "Add"), 2u);
}
