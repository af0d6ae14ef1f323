// The host-API modeler's drawing sheets: sheets of details with their title
// block, material and mass, views (plain, associative, section, under
// capture), annotations, and the sheet format fitted to the views.
#include "Service/ModelerApi/drModelerAPI.h"

#include "ModelerApiFixture.h"

#include <filesystem>
#include <tuple>
#include <vector>

#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "platform/zrapi/Text.h"

using namespace drApi;

namespace {

/// A product with detail 5 present (material row 1) and detail 3 absent.
class SheetTest : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    for (Integer i = 0; i < 6; ++i)
      Table[i].Number = i;
    Table[5].Name = Str("Плита");
    Table[5].Material = 1;
    Model.SetDetails(Table, 6);
    Model.SetExistDet(5, 5);
    Model.prFileName = drApi::ToStr(zrapi::PathToWide(Projects() / "die-"));
    Model.NameMarking = "DIE.01";
    Model.SP.sDesign = Str("Петров");
    SetControlModel(&Model);
  }
  void TearDown() override
  {
    auto& R2 = *MA.R2;
    R2.APrevCommand.Clear();
    R2.AContour.Clear();
    while (R2.Transf2D.Level() > 0)
      R2.Transf2D.drDeleteMtr();
    R2.CurDrawingObject = nullptr;
    R2.DI = TDetailInfo();
    SetControlModel(nullptr);
    ModelerApiTest::TearDown();
  }
  zrapi::IViewsPtr Views()
  {
    zrapi::IDrawingDocumentPtr d{R().IDoc2D};
    return d->GetViewsAndLayersManager()->GetViews();
  }
  std::wstring Cell(const zrapi::IZelmarDocumentPtr& Doc, int N)
  {
    zrapi::ILayoutSheetPtr sheet = zrapi::ILayoutSheetsPtr(Doc)->GetItem(0);
    return sheet->GetStamp()->GetText(N)->GetStr();
  }
  /// A part file with one box; the documents opened to make it are closed.
  std::wstring BoxFile(const std::string& Name, double dx, double dy, double dz)
  {
    zrapi::IZelmarDocumentPtr part = NewPart();
    host.AddBody(Top(part).Get(), Box(dx, dy, dz));
    const std::wstring path = InProjects(Name);
    EXPECT_TRUE(part->SaveAs(path));
    EXPECT_TRUE(part->Close(false));
    return path;
  }

  TControlModel::dcDetail Table[6];
  TControlModel Model{"state", "help"};
};

}  // namespace

// Sheets and the title block ----------------------------------------------------------------------

TEST_F(SheetTest, SheetOfAnAbsentDetailIsNotMade)
{
  MA.R2->DI.Left = 7;
  EXPECT_FALSE(MA.drLeafStamp(3, 0, 10, 10, false));
  EXPECT_FALSE(MA.drLeafStampView1(3, 0, 10, 10, false));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_EQ(MA.R2->DI.Left, 7);
}

TEST_F(SheetTest, SheetOfADetailCarriesItsTitleBlockAndMaterial)
{
  const Integer count = R().CountDrawing;
  ASSERT_TRUE(MA.drLeafStamp(5, 0, false));
  EXPECT_EQ(R().CountDrawing, count + 1);
  const std::filesystem::path file = Projects() / "die-5.cdw";
  EXPECT_TRUE(std::filesystem::exists(file));
  zrapi::IZelmarDocumentPtr doc = R().IDoc;
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->GetDocumentType(), zrapi::zrDocumentDrawing);
  zrapi::ILayoutSheetPtr sheet = zrapi::ILayoutSheetsPtr(doc)->GetItem(0);
  EXPECT_EQ(sheet->GetLayoutType(), 1);
  EXPECT_EQ(sheet->GetFormat()->GetFormat(), 0);
  EXPECT_TRUE(sheet->GetFormat()->GetVerticalOrientation());

  EXPECT_EQ(Cell(doc, zrapi::zrStPartNumber), L"Плита");
  EXPECT_EQ(Cell(doc, zrapi::zrStDescription), L"DIE.01-5");
  EXPECT_EQ(Cell(doc, zrapi::zrStMaterial), ToWide(AMaterial[1].Name));
  EXPECT_EQ(Cell(doc, zrapi::zrStScale), L"1:1");
  EXPECT_EQ(Cell(doc, zrapi::zrStNumberOfSheets), L"1");
  EXPECT_EQ(Cell(doc, zrapi::zrStAuthor), L"Петров");
  EXPECT_EQ(Cell(doc, zrapi::zrStMass), L"");  // no model file: no mass
  EXPECT_FALSE(R().Stamp);
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
  // The title block's completing call was made once.
  EXPECT_EQ(J().Find("IStamp", "Update").size(), 1u);

  zrapi::IPropertyKeeperPtr keeper{doc};
  EXPECT_EQ(keeper->GetMaterial(), ToWide(AMaterial[1].Name));
  EXPECT_EQ(keeper->GetMaterialLocation(), L"Material:V2841BAA5D9BA498CABDE810A39861298");
  EXPECT_EQ(keeper->GetDensity(), 7800);
  // No roughness text: the sheet's sign is left alone.
  EXPECT_EQ(zrapi::IDrawingDocumentPtr(R().IDoc2D)->GetSpecRough()->GetText(), L"");

  MA.drCloseLeaf();
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().IDoc2D);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);  // still open in the host
}

TEST_F(SheetTest, MassAndRoughnessOfTheSheet)
{
  const std::wstring model = BoxFile("die-5.m3d", 10, 10, 10);
  Model.DataDetail[5].Shoroh = 0;
  ASSERT_TRUE(MA.drLeafStamp(5, 0, false));
  // 1000 mm3 of steel at 7800 kg/m3: 0.0078 kg.
  EXPECT_NEAR(MA.R2->DI.Weight, 0.0078, 1e-12);
  EXPECT_EQ(Cell(R().IDoc, zrapi::zrStMass), L"  0.008");
  // The file was opened to weigh it and closed again.
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);

  MA.drSRough(1, true, Str(""));
  MA.drSRough(1, true, Str("Ra 6.3"));
  zrapi::ISpecRoughPtr rough = zrapi::IDrawingDocumentPtr(R().IDoc2D)->GetSpecRough();
  EXPECT_EQ(rough->GetText(), L"Ra 6.3");
  EXPECT_TRUE(rough->GetAddSign());
  EXPECT_EQ(J().Find("ISpecRough", "Update").size(), 1u);
}

TEST_F(SheetTest, ScaleCellWritesTheRatioWithItsFraction)
{
  const std::tuple<Real, const char*> cases[] = {
    {0.4, "1:2.5"}, {2.5, "2.5:1"}, {1.5, "1.5:1"}, {2, "2:1"}, {0.5, "1:2"}, {1, "1:1"}, {0.3, "1:3.33"}, {10, "10:1"},
  };
  for (const auto& [scale, text] : cases)
    EXPECT_EQ(TModelerApi::ScaleText(scale), Str(text)) << scale;
}

TEST_F(SheetTest, FragmentsAndTheBackupOfAnOpenSheet)
{
  Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "spec")), comment("c");
  MA.drCreateLeaf(name, zrapi::zrDocumentSpecification, 4, 0, 0, 1, comment, true);
  EXPECT_TRUE(std::filesystem::exists(Projects() / "spec.frw"));
  EXPECT_EQ(R().IDoc->GetDocumentType(), zrapi::zrDocumentFragment);
  EXPECT_EQ(zrapi::ILayoutSheetsPtr(R().IDoc)->GetCount(), 1);  // added to the empty fragment

  // The user edits the generated drawing; making it again keeps the edit in the backup.
  ASSERT_TRUE(MA.drLeafStamp(5, 0, false));
  zrapi::IZelmarDocumentPtr first = R().IDoc;
  Cell(first, zrapi::zrStPartNumber);
  zrapi::ILayoutSheetsPtr(first)->GetItem(0)->GetStamp()->GetText(zrapi::zrStPartNumber)->SetStr(L"Правка");
  ASSERT_TRUE(MA.drLeafStamp(5, 0, false));
  EXPECT_FALSE(zrapi::IsSameObject(R().IDoc, first));
  EXPECT_TRUE(std::filesystem::exists(Projects() / "die-5.bak.cdw"));
  zrapi::IZelmarDocumentPtr backup =
    app.GetDocuments()->Open(zrapi::PathToWide(Projects() / "die-5.bak.cdw"), false, false);
  ASSERT_TRUE(backup);
  EXPECT_EQ(Cell(backup, zrapi::zrStPartNumber), L"Правка");
}

TEST_F(SheetTest, CaptureLeavesSheetsAlone)
{
  TContour captured;
  MA.R2->AContour.Add(&captured);
  const Integer count = R().CountDrawing;
  Str name("x"), comment("c");
  MA.drCreateLeaf(name, zrapi::zrDocumentDrawing, 0, 1, 1, 1, comment, true);
  MA.drShtamp();
  MA.drCloseLeaf();
  EXPECT_FALSE(MA.drOpenLeaf(name, zrapi::zrDocumentDrawing, true));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_EQ(R().CountDrawing, count);

  // A view is its placement: the line comes out moved by (100, 50), doubled.
  MA.drView(1, 100, 50, 0, 2, Str("A"));
  MA.drLine(1, 2, 3, 4, 1);
  MA.drCloseView();
  EXPECT_EQ(MA.R2->Transf2D.Level(), 0);
  ASSERT_EQ(captured.Count, 1);
  const TLineSeg* line = captured.LItem(0);
  EXPECT_DOUBLE_EQ(line->x, 102);
  EXPECT_DOUBLE_EQ(line->y, 54);
  EXPECT_DOUBLE_EQ(line->xk, 106);
  EXPECT_DOUBLE_EQ(line->yk, 58);
  MA.R2->AContour.Clear();
}

// Views ---------------------------------------------------------------------------------------------

TEST_F(SheetTest, FirstAndNextViewsOfADetail)
{
  ASSERT_TRUE(MA.drLeafStampView1(5, 0, 10, -20, false));
  IViewPtr first = R().View;
  ASSERT_TRUE(first);
  // The corner (105, 740) of making the detail current, plus the offsets.
  EXPECT_EQ(first->GetX(), 115);
  EXPECT_EQ(first->GetY(), 720);
  EXPECT_EQ(first->GetNumber(), 1);
  EXPECT_EQ(first->GetSettings(), 660490);
  EXPECT_EQ(first->GetName(), L"Вид 1 Плита");
  EXPECT_TRUE(zrapi::IsSameObject(MA.R2->CurDrawingObject, first));
  MA.drLine(0, 0, 10, 0, 1);
  EXPECT_EQ(IDrawingContainerPtr(first)->GetObjects(zrapi::zrDrLineSeg).size(), 1u);

  const Real left = MA.R2->DI.Left, top = MA.R2->DI.Top;
  EXPECT_TRUE(MA.drView(2, 10, 0));
  EXPECT_EQ(R().View->GetX(), left + 10);
  EXPECT_EQ(R().View->GetY(), top);
  EXPECT_TRUE(MA.drView(3, 0, -20));
  EXPECT_EQ(R().View->GetX(), left + 10);
  EXPECT_EQ(R().View->GetY(), top - 20);
  MA.drCloseView();
  EXPECT_FALSE(R().View);
  EXPECT_FALSE(R().DrawingContainer);
  EXPECT_EQ(Views()->GetCount(), 4);
}

TEST_F(SheetTest, AssociativeViewsProjectTheModelAndLeaveThePlainViewOpen)
{
  const std::wstring model = BoxFile("box.m3d", 10, 20, 30);
  ASSERT_TRUE(MA.drLeafStampView1(5, 0, 0, 0, false));
  IViewPtr plain = R().View;

  // A missing file: no view and no object is current; the detail's size
  // points (the plain view's zero and one its build registered) stay.
  ADimension3D.Add2D(5, 5, TDetailCode(5, 0), Str("x"));
  MA.drAStView7(1, 50, 60, 0, 1, Str("Спереди"), Str((Projects() / "none.m3d").string().c_str()), Str("#Спереди"));
  EXPECT_EQ(Views()->GetCount(), 2);
  EXPECT_FALSE(MA.R2->CurDrawingObject);
  EXPECT_EQ(ADimension3D.ASizePoint.Count, 2);

  MA.drAStView7(1, 50, 60, 0, 2, Str("Спереди"), ToStr(model), Str("#Спереди"));
  ASSERT_EQ(Views()->GetCount(), 3);
  zrapi::IAssociationViewPtr front{MA.LastObjRef()};
  ASSERT_TRUE(front);
  EXPECT_EQ(front->GetSourceFileName(), model);
  EXPECT_GT(front->GetCurveCount(), 0);
  EXPECT_TRUE(front->GetAssociationViewElements()->GetHiddenLines());
  EXPECT_FALSE(front->GetAssociationViewElements()->GetThreads());
  // Its extent on the sheet: (50, 60) and the box's 10 x 30 doubled.
  double x1, y1, x2, y2;
  zrapi::IDrawingDocumentPtr drawing{R().IDoc2D};
  ASSERT_TRUE(drawing->GetObjectsGabarit({zrapi::IZelmarAPIObjectPtr(front)}, x1, y1, x2, y2));
  EXPECT_NEAR(x2 - x1, 20, 1e-6);
  EXPECT_NEAR(y2 - y1, 60, 1e-6);
  // Lines still go into the plain view.
  EXPECT_TRUE(zrapi::IsSameObject(R().View, plain));
  MA.drLine(0, 0, 5, 5, 1);
  EXPECT_EQ(IDrawingContainerPtr(plain)->GetObjects(zrapi::zrDrLineSeg).size(), 1u);

  // An oriented view: the matrix's rows, no update until asked.
  TMtr3D top;
  MA.drAStView7(0, 0, 0, 1, Str("Сверху"), ToStr(model), top);
  zrapi::IAssociationViewPtr oriented{MA.LastObjRef()};
  ASSERT_TRUE(oriented);
  EXPECT_EQ(oriented->GetProjectionMatrix(), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(oriented->GetCurveCount(), 0);
  EXPECT_TRUE(oriented->GetAssociationViewElements()->GetThreads());

  // A section along a cut line drawn in the front view.
  ICutLinePtr cut = ISymbols2DContainerPtr(front)->GetCutLines()->Add();
  cut->SetPoints({4, -5, 4, 35});
  cut->Update();
  MA.drACutView7(200, 60, 0, 1, Str("А-А"), IDrawingObjectPtr(cut));
  zrapi::IAssociationViewPtr section{MA.LastObjRef()};
  ASSERT_TRUE(section);
  EXPECT_GT(section->GetCurveCount(), 0);
  EXPECT_EQ(IViewPtr(section)->GetName(), L"А-А");
}

// Annotations and mass --------------------------------------------------------------------------

TEST_F(SheetTest, AnnotationsOfASheet)
{
  ASSERT_TRUE(MA.drLeafStampView1(5, 0, 0, 0, false));
  MA.drSupportForm(1, 1, 0, 0);  // no frame pending: nothing
  MA.drForm(10, 20, 0, 7, Str("0.05"), Str("А"));
  ASSERT_TRUE(R().Tolerance);
  MA.drSupportForm(30, 40, 0, 0);
  MA.drSupportForm(50, 40, 0, 0);
  ITolerancePtr frame = R().Tolerance;
  MA.drEndObj();
  EXPECT_FALSE(R().Tolerance);
  EXPECT_TRUE(zrapi::IsSameObject(R().Entity2D, frame));
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
  zrapi::ITablePtr table = zrapi::IToleranceParamPtr(frame)->GetTable();
  ASSERT_EQ(table->GetColumnsCount(), 3);
  EXPECT_EQ(table->GetCell(0, 0)->GetText()->GetStr(), L"7");
  EXPECT_EQ(table->GetCell(0, 1)->GetText()->GetStr(), L"0.05");
  EXPECT_EQ(table->GetCell(0, 2)->GetText()->GetStr(), L"А");
  EXPECT_EQ(zrapi::IBranchsPtr(frame)->GetBranchCount(), 2);
  EXPECT_EQ(zrapi::IBranchsPtr(frame)->GetX0(), 10);
  EXPECT_EQ(frame->GetBranchPosition(0), 8);

  MA.drBase(5, 6, 0, 10, Str("Б"));
  zrapi::IBasePtr base{MA.LastObjRef()};
  ASSERT_TRUE(base);
  EXPECT_EQ(base->GetX2(), 5);
  EXPECT_EQ(base->GetY2(), 16);
  EXPECT_EQ(base->GetText()->GetStr(), L"Б");

  MA.drRough(1, 2, 45, zrDeleteMaterial, Str("Ra 3.2"), Str(""), Str(""));
  zrapi::IRoughParamsPtr rough{MA.LastObjRef()};
  ASSERT_TRUE(rough);
  EXPECT_EQ(rough->GetSignType(), 1);
  EXPECT_EQ(rough->GetAngle(), 45);
  EXPECT_EQ(rough->GetLeaderLength(), 20);
  EXPECT_EQ(rough->GetRoughText(0)->GetStr(), L"Ra 3.2");

  MA.drWPointer(0, 0, 10, 0, 12, 3, 7, 0, 0, Str("В"));
  zrapi::IViewPointerPtr pointer{MA.LastObjRef()};
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->GetXt(), 12);
  EXPECT_EQ(pointer->GetText()->GetStr(), L"В");
}

TEST_F(SheetTest, MassOfAPartFile)
{
  EXPECT_EQ(MA.GetMassFile(Str((Projects() / "none.m3d").string().c_str())), 0);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_TRUE(J().Find("IDocuments", "Open").empty());

  const std::wstring model = BoxFile("box.m3d", 10, 20, 30);
  // The modeler's current sheet and the active document stay as they were.
  ASSERT_TRUE(MA.drLeafStamp(5, 0, false));
  zrapi::IZelmarDocumentPtr sheet = R().IDoc;
  EXPECT_NEAR(MA.GetMassFile(ToStr(model)), 6000 * 7800e-9, 1e-12);
  EXPECT_TRUE(zrapi::IsSameObject(R().IDoc, sheet));
  EXPECT_FALSE(R().Part);
  EXPECT_TRUE(zrapi::IsSameObject(app.GetActiveDocument(), sheet));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);

  // A file open in the host is read there and left open.
  zrapi::IZelmarDocumentPtr open = app.GetDocuments()->Open(model, true, false);
  Top(open)->SetDensity(1000);
  Top(open)->Update();
  EXPECT_NEAR(MA.GetMassFile(ToStr(model)), 6000 * 1000e-9, 1e-12);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 2);

  // A fragment keeps no material: nothing is written.
  Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "frag")), comment;
  MA.drCreateLeaf(name, zrapi::zrDocumentFragment, 4, 0, 0, 1, comment, true);
  J().Clear();
  MA.drSetMaterial(0, Str("Сталь"), Str(""), 7800);
  EXPECT_TRUE(J().Find("IProperty", "Apply").empty());
}

// The sheet format fitted to the views --------------------------------------------------------------

TEST_F(SheetTest, FormatFittedToTheViewsOneByOne)
{
  Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "fit")), comment;
  MA.drCreateLeaf(name, zrapi::zrDocumentDrawing, 0, 1, 1, 1, comment, true);
  // A view spanning (-50, -20) to (100, 80), and four more inside it.
  MA.drView(1, 0, 0, 0, 1, Str("1"));
  MA.drLine(-50, -20, 100, 80, 1);
  for (Integer n = 2; n <= 5; ++n) {
    MA.drView(n, 0, 0, 0, 1, Str("n"));
    MA.drLine(0, 0, n, n, 1);
  }
  MA.drCloseView();
  TLeafSelectorMApi fit;
  fit.drUpdateLeafFormat();
  zrapi::ISheetFormatPtr format = zrapi::ILayoutSheetsPtr(R().IDoc)->GetItem(0)->GetFormat();
  EXPECT_EQ(format->GetFormat(), 4);
  EXPECT_FALSE(format->GetVerticalOrientation());
  // A4 portrait: the drawing's upper left corner 10 inside the frame at
  // (30, 282), moved by (80, 202); 150 x 100 clears the title block.
  IViewPtr first = Views()->GetView(1);
  EXPECT_EQ(first->GetX(), 80);
  EXPECT_EQ(first->GetY(), 202);
  EXPECT_EQ(Views()->GetView(5)->GetX(), 80);
}

TEST_F(SheetTest, ViewsTooLargeForA0TakeAReducedScaleThatTheTitleBlockStates)
{
  Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "large")), comment;
  MA.drCreateLeaf(name, zrapi::zrDocumentDrawing, 0, 1, 1, 1, comment, true);
  // A view 1500 x 900 from its origin: no sheet holds it at 1:1; at 1:2 it
  // is 750 x 450, which A1 landscape holds (840 x 594).
  MA.drView(1, 0, 0, 0, 1, Str("1"));
  MA.drLine(0, 0, 1500, 900, 1);
  MA.drCloseView();
  TLeafSelectorMApi fit;
  fit.drUpdateLeafFormat();
  zrapi::ISheetFormatPtr format = zrapi::ILayoutSheetsPtr(R().IDoc)->GetItem(0)->GetFormat();
  EXPECT_EQ(format->GetFormat(), 1);
  IViewPtr view = Views()->GetView(1);
  EXPECT_NEAR(view->GetScale(), 0.5, 1e-12);
  // Its upper left corner 10 inside the frame: (30, 594 - 15).
  double x1, y1, x2, y2;
  zrapi::IDrawingDocumentPtr drawing{R().IDoc2D};
  ASSERT_TRUE(drawing->GetObjectsGabarit({zrapi::IZelmarAPIObjectPtr(view)}, x1, y1, x2, y2));
  EXPECT_NEAR(x1, 30, 1e-9);
  EXPECT_NEAR(x2, 780, 1e-9);
  EXPECT_NEAR(y2, 579, 1e-9);
  EXPECT_NEAR(y1, 129, 1e-9);
  EXPECT_EQ(Cell(zrapi::IZelmarDocumentPtr(R().IDoc), zrapi::zrStScale), L"1:2");
}

TEST_F(SheetTest, FittedSheetKeepsPositionCalloutsFartherFromTheFrame)
{
  Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "callouts")), comment;
  MA.drCreateLeaf(name, zrapi::zrDocumentDrawing, 0, 1, 1, 1, comment, true);
  // A part 100 x 50 with the callout of position 7 on a shelf 30 left of it.
  MA.drView(1, 0, 0, 0, 1, Str("1"));
  MA.drLine(0, 0, 100, 50, 1);
  MA.drShelf(zrLeaderSignEnum(0), -30, 25, zrShelfDirectionEnum(1), zrArrowEnum(0), 5.0, 1.0, 75.0, Str("7"), 5.0,
             1.0, 75.0, Str());
  MA.drPoint(0, 25);
  MA.drEndObj();
  MA.drCloseView();
  TLeafSelectorMApi fit;
  fit.drUpdateLeafFormat();
  zrapi::ISheetFormatPtr format = zrapi::ILayoutSheetsPtr(R().IDoc)->GetItem(0)->GetFormat();
  EXPECT_EQ(format->GetFormat(), 4);
  // The callout 20 inside the frame (x = 40 on A4), the part's top 10
  // inside it (y = 282).
  IViewPtr view = Views()->GetView(1);
  EXPECT_NEAR(view->GetX() - 30, 40, 1e-9);
  EXPECT_NEAR(view->GetY() + 50, 282, 1e-9);
}

TEST_F(SheetTest, BaselineDimensionBetweenTwoObjectsOfThePart)
{
  MA.drDimL3D(nullptr, nullptr);  // no part: nothing
  zrapi::IZelmarDocumentPtr doc = NewPart();
  zrapi::IModelContainerPtr part{Top(doc)};
  IModelObjectPtr xy = part->GetDefaultObject(zrapi::o3d_planeXOY), xz = part->GetDefaultObject(zrapi::o3d_planeXOZ);
  R().Part = Top(doc);
  MA.drDimL3D(xy, xz);
  zrapi::ILineDimensions3DPtr dims{zrapi::ISymbols3DContainerPtr(Top(doc))};
  ASSERT_TRUE(dims);
  ASSERT_EQ(dims->GetCount(), 1);
  EXPECT_EQ(R().Obj3D->GetModelObjectType(), zrapi::o3d_baselineDimension3D);
  const zrapi::TVOfKAO objects = dims->GetObjects(0);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_TRUE(zrapi::IsSameObject(objects[0], xy));
  EXPECT_TRUE(zrapi::IsSameObject(objects[1], xz));
  EXPECT_EQ(J().Find("IBaseLineDimension3D", "Update").size(), 1u);
  R().Part = nullptr;
  R().Obj3D = nullptr;
}
