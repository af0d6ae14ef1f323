// Drawing sheets: layout sheets with their format and title block,
// associative and section views projected from model files, annotation
// symbols, the extent of views, the property manager, and what the
// document file keeps of them.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>


#include "platform/p7k/PkProjection.h"
#include "platform/p7k/PkStream.h"
#include "platform/zrapi/WholeFile.h"
#include "tests/platform/zrapi/HostFixture.h"

using namespace zrapi;

namespace {

class SheetsTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = app.GetDocuments()->Add(zrDocumentDrawing, true);
  IDrawingDocumentPtr drawing = IDrawingDocumentPtr(IZelmarDocument2DPtr(doc));
  IViewsPtr Views() { return drawing->GetViewsAndLayersManager()->GetViews(); }

  /// A part file holding the bodies; the drawing is made active again.
  std::wstring PartFile(const std::string& name, std::initializer_list<PkSolid*> solids) {
    return SavedPart(name, solids, doc);
  }
  IViewPtr Associative(int type, double x, double y, double scale, const std::wstring& file,
                       const std::wstring& projection) {
    IViewPtr v = Views()->Add(type);
    v->SetX(x);
    v->SetY(y);
    v->SetScale(scale);
    IAssociationViewPtr a(v);
    a->SetSourceFileName(file);
    a->SetProjectionName(projection);
    a->GetAssociationViewElements()->SetHiddenLines(true);
    return v;
  }
  /// The extent of the view's curves in its own coordinates: x1, y1, x2, y2.
  static std::array<double, 4> CurveExtent(const IAssociationViewPtr& a, bool hidden) {
    std::array<double, 4> r{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < a->GetCurveCount(); ++i) {
      bool h = false;
      std::vector<double> p = a->GetCurve(i, h);
      if (h != hidden) continue;
      for (std::size_t k = 0; k + 1 < p.size(); k += 2) {
        r[0] = std::min(r[0], p[k]), r[1] = std::min(r[1], p[k + 1]);
        r[2] = std::max(r[2], p[k]), r[3] = std::max(r[3], p[k + 1]);
      }
    }
    return r;
  }
  static void ExpectExtent(const std::array<double, 4>& got, const std::array<double, 4>& want) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "corner value " << i;
  }
};

TEST_F(SheetsTest, SheetFormatAndTitleBlockAreKeptWithTheDrawing) {
  ILayoutSheetsPtr sheets(doc);
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->GetCount(), 1);
  EXPECT_EQ(ILayoutSheetsPtr(app.GetDocuments()->Add(zrDocumentFragment, true))->GetCount(), 0);
  EXPECT_FALSE(ILayoutSheetsPtr(NewPart()));
  doc->Activate();

  ILayoutSheetPtr sheet = sheets->GetItem(0);
  sheet->SetLayoutStyleNumber(0);
  sheet->SetLayoutType(1);
  ISheetFormatPtr format = sheet->GetFormat();
  format->SetFormat(7);  // refused
  EXPECT_EQ(format->GetFormat(), 4);
  format->SetFormat(0);
  format->SetFormatMultiplicity(1);
  format->SetVerticalOrientation(true);
  IStampPtr stamp = sheet->GetStamp();
  EXPECT_FALSE(stamp->GetText(0));
  stamp->GetText(zrStPartNumber)->SetStr(L"Плита");
  stamp->GetText(zrStScale)->SetStr(L"1:2.5");
  EXPECT_TRUE(stamp->Update());
  ISpecRoughPtr rough = drawing->GetSpecRough();
  rough->SetText(L"Ra 6.3");
  rough->SetAddSign(true);
  rough->Update();

  IAssociationViewElementsPtr elements = IAssociationViewPtr(Views()->Add(vt_Standart))->GetAssociationViewElements();
  ITextPtr cell = stamp->GetText(zrStPartNumber);

  std::wstring path = InProjects("sheet.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  ASSERT_TRUE(doc->Close(false));
  // Held past their document, they answer and do nothing.
  format->SetFormat(2);
  cell->SetStr(L"поздно");
  elements->SetHiddenLines(true);
  EXPECT_FALSE(stamp->Update());
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  ILayoutSheetPtr s2 = ILayoutSheetsPtr(again)->GetItem(0);
  EXPECT_EQ(s2->GetLayoutType(), 1);
  EXPECT_EQ(s2->GetFormat()->GetFormat(), 0);
  EXPECT_TRUE(s2->GetFormat()->GetVerticalOrientation());
  EXPECT_EQ(s2->GetStamp()->GetText(zrStPartNumber)->GetStr(), L"Плита");
  EXPECT_EQ(s2->GetStamp()->GetText(zrStScale)->GetStr(), L"1:2.5");
  ISpecRoughPtr r2 = IDrawingDocumentPtr(IZelmarDocument2DPtr(again))->GetSpecRough();
  EXPECT_EQ(r2->GetText(), L"Ra 6.3");
  EXPECT_TRUE(r2->GetAddSign());
  // The picture: an A0 sheet lying on its long side, with the cells' texts.
  std::string svg = DrawingSvg(again.Get());
  EXPECT_NE(svg.find("width=\"1189mm\" height=\"841mm\""), std::string::npos);
  EXPECT_NE(svg.find("Плита"), std::string::npos);
  EXPECT_NE(svg.find("1:2.5"), std::string::npos);
}

TEST_F(SheetsTest, TechnicalDemandTakesFourCornersAndKeepsItsLines) {
  EXPECT_FALSE(IDrawingDocumentPtr(IZelmarDocument2DPtr(app.GetDocuments()->Add(zrDocumentFragment, true)))
                   ->GetTechnicalDemand());
  ITechnicalDemandPtr block = drawing->GetTechnicalDemand();
  ASSERT_TRUE(block);
  EXPECT_FALSE(block->SetBlocksGabarit({1, 2, 3}));
  EXPECT_FALSE(block->SetBlocksGabarit({1, 2, 3, std::nan("")}));
  EXPECT_TRUE(block->GetBlocksGabarit().empty());
  EXPECT_TRUE(block->SetBlocksGabarit({400, 65, 225, 165}));
  ITextPtr text = block->GetText();
  text->SetStr(L"1.Один\n2.Два");
  EXPECT_TRUE(block->Update());
  std::wstring path = InProjects("td.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  ASSERT_TRUE(doc->Close(false));
  EXPECT_FALSE(block->Update());
  EXPECT_FALSE(block->SetBlocksGabarit({0, 0, 1, 1}));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  ITechnicalDemandPtr b2 = IDrawingDocumentPtr(IZelmarDocument2DPtr(again))->GetTechnicalDemand();
  EXPECT_EQ(b2->GetBlocksGabarit(), (std::vector<double>{400, 65, 225, 165}));
  EXPECT_EQ(b2->GetText()->GetStr(), L"1.Один\n2.Два");
  // Drawn from the block's top left, a line under the other.
  std::string svg = DrawingSvg(again.Get());
  std::size_t one = svg.find("<text x=\"225\" y=\"-159\""), two = svg.find("<text x=\"225\" y=\"-153\"");
  EXPECT_NE(one, std::string::npos);
  EXPECT_NE(two, std::string::npos);
  EXPECT_NE(svg.find("2.Два", two), std::string::npos);
}

TEST_F(SheetsTest, StandardViewsProjectTheModelAlongTheirDirections) {
  std::wstring file = PartFile("box.m3d", {Box(10, 20, 30)});
  // Front: x along X, y along Z. Back: x along -X.
  IViewPtr front = Associative(vt_Standart, 100, 50, 2, file, L"#Спереди");
  ASSERT_TRUE(front->Update());
  IAssociationViewPtr a(front);
  ExpectExtent(CurveExtent(a, false), {0, 0, 10, 30});
  IViewPtr back = Associative(vt_Standart, 0, 0, 1, file, L"#Сзади");
  ASSERT_TRUE(back->Update());
  ExpectExtent(CurveExtent(IAssociationViewPtr(back), false), {-10, 0, 0, 30});

  // The view's extent on the sheet: its curves placed by (100, 50) at scale 2.
  double x1, y1, x2, y2;
  ASSERT_TRUE(drawing->GetObjectsGabarit({IZelmarAPIObjectPtr(front)}, x1, y1, x2, y2));
  EXPECT_NEAR(x1, 100, 1e-6);
  EXPECT_NEAR(y1, 50, 1e-6);
  EXPECT_NEAR(x2, 120, 1e-6);
  EXPECT_NEAR(y2, 110, 1e-6);

  // An unknown projection and a missing file leave the view empty.
  IViewPtr odd = Associative(vt_Standart, 0, 0, 1, file, L"#Наискось");
  EXPECT_FALSE(odd->Update());
  EXPECT_EQ(IAssociationViewPtr(odd)->GetCurveCount(), 0);
  IViewPtr missing = Associative(vt_Standart, 0, 0, 1, InProjects("none.m3d"), L"#Спереди");
  EXPECT_FALSE(missing->Update());
  EXPECT_FALSE(drawing->GetObjectsGabarit({IZelmarAPIObjectPtr(missing)}, x1, y1, x2, y2));
  EXPECT_FALSE(IAssociationViewPtr(Views()->Add(vt_Normal)));  // a plain view is not associative
}

TEST_F(SheetsTest, ProjectedCirclesReachTheirExactSize) {
  // A Ø80 cylinder turned by 10° about z: its circles seen from the top and
  // the side keep the points of their extremes, so a diameter measured on
  // the curves is 80 (not 79.97 as on chords).
  PkSolid* c = Cylinder(40, 10);
  c->Rotate(PkAxis3D(), 10 * 3.14159265358979323846 / 180);
  std::wstring file = PartFile("round.m3d", {c});
  ASSERT_TRUE(Associative(vt_Standart, 0, 0, 1, file, L"#Сверху")->Update());
  ExpectExtent(CurveExtent(IAssociationViewPtr(Views()->GetView(1)), false), {-40, -40, 40, 40});
}

TEST_F(SheetsTest, HiddenEdgesAndMatrixOrientation) {
  // A low box behind a tall narrow one, seen from the front: the part of
  // the low box behind the tall one is hidden.
  PkSolid* rear = Box(20, 5, 5);
  rear->Move(PkVector3D(0, 10, 0));
  std::wstring file = PartFile("two.m3d", {Box(10, 5, 10), rear});
  IViewPtr front = Associative(vt_Standart, 0, 0, 1, file, L"#Спереди");
  ASSERT_TRUE(front->Update());
  // The low box's top edge (z = 5) is hidden from x 0 to 10 and seen from
  // 10 to 20.
  IAssociationViewPtr fa(front);
  double seenFrom = 1e300, hiddenFrom = 1e300;
  for (int i = 0; i < fa->GetCurveCount(); ++i) {
    bool h = false;
    std::vector<double> p = fa->GetCurve(i, h);
    bool onTop = true;
    double x = 1e300;
    for (std::size_t k = 0; k + 1 < p.size(); k += 2) onTop = onTop && std::fabs(p[k + 1] - 5) < 1e-6, x = std::min(x, p[k]);
    if (onTop) (h ? hiddenFrom : seenFrom) = std::min(h ? hiddenFrom : seenFrom, x);
  }
  EXPECT_NEAR(seenFrom, 10, 1e-6);
  EXPECT_NEAR(hiddenFrom, 0, 1e-6);

  // The picture draws every hidden curve dashed and every visible one solid
  // (the view stands at the origin at scale 1: the curves as they are, y up).
  const std::string svg = DrawingSvg(doc.Get());
  std::vector<std::pair<std::string, std::string>> paths;  // d, then the pen
  for (std::size_t at = svg.find("<path "); at != std::string::npos; at = svg.find("<path ", at + 1)) {
    const std::size_t d = svg.find(" d=\"", at), end = svg.find('"', d + 4);
    paths.emplace_back(svg.substr(d + 4, end - d - 4), svg.substr(at, d - at));
  }
  int dashed = 0, solid = 0;
  for (int i = 0; i < fa->GetCurveCount(); ++i) {
    bool h = false;
    std::vector<double> p = fa->GetCurve(i, h);
    std::ostringstream d;
    for (std::size_t k = 0; k + 1 < p.size(); k += 2) d << (k ? " L" : "M") << p[k] << ' ' << -p[k + 1];
    const std::string pen = h ? "stroke-dasharray=\"5 1.5\"" : "stroke-width=\"0.5\" fill=";
    auto drawn = std::find_if(paths.begin(), paths.end(), [&](const auto& q) {
      return q.first == d.str() && q.second.find(pen) != std::string::npos;
    });
    ASSERT_NE(drawn, paths.end()) << d.str() << (h ? " dashed" : " solid");
    paths.erase(drawn);
    ++(h ? dashed : solid);
  }
  for (const auto& [d, pen] : paths)  // the sheet's frame and the like are solid
    EXPECT_EQ(pen.find("stroke-dasharray"), std::string::npos) << "a dashed path of no hidden curve: " << d;
  EXPECT_GT(dashed, 0);
  EXPECT_GT(solid, 0);

  // A matrix: rows 0 and 1 the model directions shown as x and y (top view).
  IViewPtr top = Views()->Add(vt_Arbitrary);
  IAssociationViewPtr a(top);
  a->SetSourceFileName(file);
  a->SetProjectionMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  ASSERT_TRUE(top->Update());
  ExpectExtent(CurveExtent(a, false), {0, 0, 20, 15});
}

// A view reads its part file, which is not open; the bodies this process
// wrote there were checked when they were written and are not checked again
// (a body that could not have been written is covered by the stream's tests).
TEST_F(SheetsTest, AViewOfAPartSavedHereChecksNoShapeAgain) {
  std::wstring file = PartFile("checked.m3d", {Box(10, 20, 30), Box(5, 5, 5)});
  IViewPtr top = Associative(vt_Standart, 0, 0, 1, file, L"#Сверху");
  const std::size_t checks = PkStreamShapeChecks();
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(top->Update());
    ExpectExtent(CurveExtent(IAssociationViewPtr(top), false), {0, 0, 10, 20});
  }
  EXPECT_EQ(PkStreamShapeChecks(), checks);
}

TEST_F(SheetsTest, SectionViewCutsTheModelOfTheViewItsLineLiesIn) {
  std::wstring file = PartFile("box.m3d", {Box(10, 20, 30)});
  IViewPtr front = Associative(vt_Standart, 0, 0, 1, file, L"#Спереди");
  ASSERT_TRUE(front->Update());
  // A cut line up the front view at x = 4; the arrows point to +x.
  ICutLinePtr line = ISymbols2DContainerPtr(front)->GetCutLines()->Add();
  line->SetPoints({4, -5, 4, 35});
  line->Update();
  IViewPtr section = Views()->Add(vt_Section);
  IAssociationViewPtr a(section);
  a->SetCutLine(IDrawingObjectPtr(line).Get());
  ASSERT_TRUE(section->Update());
  // Seen towards +x as a side view: up along Z, x along -Y; the kept part
  // is x 4 to 10.
  ExpectExtent(CurveExtent(a, false), {-20, 0, 0, 30});

  // A cut line in a plain view gives a section without geometry.
  IViewPtr plain = Views()->Add(vt_Normal);
  plain->Update();
  ICutLinePtr other = ISymbols2DContainerPtr(plain)->GetCutLines()->Add();
  other->SetPoints({0, 0, 10, 0});
  other->Update();
  IViewPtr empty = Views()->Add(vt_Section);
  IAssociationViewPtr(empty)->SetCutLine(IDrawingObjectPtr(other).Get());
  EXPECT_TRUE(empty->Update());
  EXPECT_EQ(IAssociationViewPtr(empty)->GetCurveCount(), 0);

  std::wstring path = InProjects("views.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  ASSERT_TRUE(doc->Close(false));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  IViewsPtr views = IDrawingDocumentPtr(IZelmarDocument2DPtr(again))->GetViewsAndLayersManager()->GetViews();
  IAssociationViewPtr f2(views->GetView(1)), s2(views->GetView(2));
  EXPECT_EQ(f2->GetProjectionName(), L"#Спереди");
  EXPECT_EQ(f2->GetSourceFileName(), file);
  EXPECT_TRUE(f2->GetAssociationViewElements()->GetHiddenLines());
  EXPECT_EQ(s2->GetCurveCount(), a->GetCurveCount());
  EXPECT_TRUE(ICutLinePtr(s2->GetCutLine()));
}

// A drawing kept in a folder below its part's names the part by its whole
// path: reopened, from whatever working folder, the view finds its model.
TEST_F(SheetsTest, ADrawingBelowItsPartsFolderFindsThePartWhenReopened) {
  std::wstring file = PartFile("box.m3d", {Box(10, 20, 30)});
  ASSERT_TRUE(Associative(vt_Standart, 0, 0, 1, file, L"#Сверху")->Update());
  std::filesystem::create_directories(Projects() / "drawings");
  const std::wstring path = InProjects("drawings/views.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  ASSERT_TRUE(doc->Close(false));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  IViewsPtr views = IDrawingDocumentPtr(IZelmarDocument2DPtr(again))->GetViewsAndLayersManager()->GetViews();
  ASSERT_EQ(views->GetCount(), 2);
  IViewPtr view = views->GetView(1);
  IAssociationViewPtr a(view);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetSourceFileName(), file);
  ASSERT_TRUE(view->Update());
  ExpectExtent(CurveExtent(a, false), {0, 0, 10, 20});
}

TEST_F(SheetsTest, AnnotationSymbolsKeepTheirTextsAndCells) {
  IViewPtr v = Views()->Add(vt_Normal);
  v->Update();
  ISymbols2DContainerPtr symbols(v);
  IRoughPtr rough = symbols->GetRoughs()->Add();
  rough->SetX(5);
  IRoughParamsPtr params(rough);
  params->SetSignType(1);
  params->SetLeaderLength(20);
  params->GetRoughText(0)->SetStr(L"Ra 3.2");
  EXPECT_FALSE(params->GetRoughText(3));
  rough->Update();

  ITolerancePtr frame = symbols->GetTolerances()->Add();
  IToleranceParamPtr tp(frame);
  ITablePtr table = tp->GetTable();
  EXPECT_EQ(table->GetColumnsCount(), 1);
  EXPECT_TRUE(table->AddColumn(-1, 1));
  EXPECT_TRUE(table->AddColumn(-1, 1));
  EXPECT_FALSE(table->AddColumn(-1, 0));
  table->GetCell(0, 0)->GetText()->SetStr(L"7");
  table->GetCell(0, 2)->GetText()->SetStr(L"А");
  EXPECT_FALSE(table->GetCell(1, 0));
  IBranchsPtr branches(frame);
  branches->AddBranchByPoint(-1, 10, 10);
  frame->SetArrowType(0, 2);
  frame->Update();

  IBasePtr base = symbols->GetBases()->Add();
  base->SetX2(3);
  base->GetText()->SetStr(L"Б");
  base->Update();
  IViewPointerPtr pointer = symbols->GetViewPointers()->Add();
  pointer->GetText()->SetStr(L"В");
  pointer->Update();

  std::wstring path = InProjects("symbols.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  ASSERT_TRUE(doc->Close(false));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  ISymbols2DContainerPtr s2(IDrawingDocumentPtr(IZelmarDocument2DPtr(again))
                                ->GetViewsAndLayersManager()->GetViews()->GetView(1));
  IRoughParamsPtr p2(s2->GetRoughs()->GetItem(0));
  EXPECT_EQ(p2->GetSignType(), 1);
  EXPECT_EQ(p2->GetRoughText(0)->GetStr(), L"Ra 3.2");
  ITolerancePtr f2 = s2->GetTolerances()->GetItem(0);
  ITablePtr t2 = IToleranceParamPtr(f2)->GetTable();
  EXPECT_EQ(t2->GetColumnsCount(), 3);
  EXPECT_EQ(t2->GetCell(0, 0)->GetText()->GetStr(), L"7");
  EXPECT_EQ(t2->GetCell(0, 2)->GetText()->GetStr(), L"А");
  EXPECT_EQ(f2->GetArrowType(0), 2);
  EXPECT_EQ(IBranchsPtr(f2)->GetBranchCount(), 1);
  EXPECT_EQ(s2->GetBases()->GetItem(0)->GetText()->GetStr(), L"Б");
  EXPECT_EQ(s2->GetViewPointers()->GetItem(0)->GetText()->GetStr(), L"В");
}

TEST_F(SheetsTest, MaterialAndDensityGoToTheActiveDocument) {
  IPropertyMngPtr mng = app.GetPropertyMng(1);
  ASSERT_TRUE(mng);
  EXPECT_FALSE(app.GetPropertyMng(2));
  EXPECT_FALSE(mng->GetProperty(11));

  IZelmarDocumentPtr part = NewPart();
  host.AddBody(Top(part).Get(), Box(10, 10, 10));
  IPropertyPtr material = mng->GetProperty(9);
  material->SetTexts({L"Сталь 45"});
  material->SetText(L"Material:V1");
  EXPECT_TRUE(material->Apply());
  IPropertyPtr density = mng->GetProperty(10);
  density->SetNumbers({2000});
  EXPECT_TRUE(density->Apply());
  // 1000 mm3 at 2000 kg/m3.
  EXPECT_NEAR(Top(part)->GetMass(), 0.002, 1e-12);
  IPropertyKeeperPtr keeper(part);
  EXPECT_EQ(keeper->GetMaterial(), L"Сталь 45");
  EXPECT_EQ(keeper->GetMaterialLocation(), L"Material:V1");

  // A fragment keeps no properties.
  IZelmarDocumentPtr fragment = app.GetDocuments()->Add(zrDocumentFragment, true);
  EXPECT_FALSE(IPropertyKeeperPtr(fragment));
  EXPECT_FALSE(density->Apply());
}

}  // namespace

// Stepped sections -------------------------------------------------------------------------------

namespace {

/// A plate 200 x 160 x 30 about the origin (z 0 to 30) with through holes
/// of radius 5 at (-85, 50), 3 at (85, 65) and 4 at (85, 50).
PkSolid* SteppedPlate() {
  auto* outer = new PkContour;
  const PkCartPoint p[] = {{-100, -80}, {100, -80}, {100, 80}, {-100, 80}};
  for (int i = 0; i < 4; ++i) outer->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
  RPArray<PkContour> cs;
  cs.Add(outer);
  for (const auto& [x, y, r] : std::vector<std::array<double, 3>>{{-85, 50, 5}, {85, 65, 3}, {85, 50, 4}}) {
    auto* hole = new PkContour;
    hole->AddSegment(new PkArc(PkCartPoint(x, y), r));
    cs.Add(hole);
  }
  return Extruded(cs, 30);
}

/// The closed loops the pieces make, end to end within tol; each a flat x, y list.
std::vector<std::vector<double>> Loops(std::vector<std::vector<double>> pieces, double tol) {
  std::vector<std::vector<double>> loops;
  auto near = [&](double ax, double ay, double bx, double by) { return std::hypot(ax - bx, ay - by) < tol; };
  while (!pieces.empty()) {
    std::vector<double> loop = pieces.back();
    pieces.pop_back();
    for (bool grown = true; grown && !near(loop[0], loop[1], loop[loop.size() - 2], loop.back());) {
      grown = false;
      for (std::size_t i = 0; i < pieces.size() && !grown; ++i) {
        std::vector<double>& q = pieces[i];
        const double ex = loop[loop.size() - 2], ey = loop.back();
        if (near(ex, ey, q[q.size() - 2], q.back())) {
          std::vector<double> r;
          for (std::size_t k = q.size(); k >= 2; k -= 2) r.insert(r.end(), {q[k - 2], q[k - 1]});
          q = r;
        }
        if (near(ex, ey, q[0], q[1])) {
          loop.insert(loop.end(), q.begin() + 2, q.end());
          pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
          grown = true;
        }
      }
    }
    loops.push_back(loop);
  }
  return loops;
}

double Area(const std::vector<double>& l) {
  double a = 0;
  for (std::size_t i = 0; i + 3 < l.size(); i += 2) a += l[i] * l[i + 3] - l[i + 2] * l[i + 1];
  return std::fabs(a) / 2;
}

}  // namespace

TEST(SteppedSection, EachPlaneKeepsItsOwnStretchOfTheLine) {
  // The line (-120, 50), (77, 50), (77, 65), (120, 65) seen from above,
  // arrows towards -y: the plane y = 50 up to x 77, the plane y = 65 beyond.
  PkSolid* plate = SteppedPlate();
  PkSectionPlane first{PkCartPoint3D(-120, 50, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  first.to = 77;
  PkSectionPlane second{PkCartPoint3D(77, 65, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)};
  second.from = 77;
  std::vector<PkProjectedLine> lines;
  // Seen towards -y: x along -x, y along z.
  ASSERT_EQ(ProjectBodies({{plate, PkMatrix3D()}}, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), {first, second}, 0.05,
                          lines),
            rt_Success);
  std::vector<std::vector<double>> cuts;
  for (const PkProjectedLine& l : lines) {
    if (!l.section) continue;
    std::vector<double> p;
    for (const PkCartPoint& q : l.points) p.insert(p.end(), {q.x, q.y});
    cuts.push_back(p);
  }
  // The cut faces by hand: y = 50 over x -100..77 less the screw hole's 10,
  // y = 65 over x 77..100 less the pin hole's 6; 30 thick.
  double area = 0;
  for (const auto& l : Loops(cuts, 1e-6)) area += Area(l);
  EXPECT_NEAR(area, (177 - 10) * 30.0 + (23 - 6) * 30.0, 0.01);
  // The gaps: the screw hole from x -90 to -80 on the first plane, the pin
  // hole from 82 to 88 on the second; the hole at (85, 50) lies beyond the
  // first segment and is cut by neither.
  std::vector<double> edges;  // x of the cut faces' vertical edges (view x is -x)
  for (const auto& c : cuts)
    if (c.size() == 4 && std::fabs(c[0] - c[2]) < 1e-9) edges.push_back(-c[0]);
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end(), [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
              edges.end());
  const std::vector<double> want = {-100, -90, -80, 77, 82, 88, 100};  // 77: where both faces end
  ASSERT_EQ(edges.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(edges[i], want[i], 1e-6);
  plate->Release();

  // Bad planes are refused.
  PkSectionPlane empty = first;
  empty.from = 80;
  PkSolid* again = SteppedPlate();
  EXPECT_EQ(ProjectBodies({{again, PkMatrix3D()}}, PkVector3D(-1, 0, 0), PkVector3D(0, 0, 1), {empty, second}, 0.05,
                          lines),
            rt_ParameterError);
  again->Release();
}

TEST_F(SheetsTest, ASteppedCutLineCutsEachHoleByItsOwnPlane) {
  std::wstring file = PartFile("plate.m3d", {SteppedPlate()});
  IViewPtr top = Associative(vt_Standart, 0, 0, 1, file, L"#Сверху");
  ASSERT_TRUE(top->Update());
  ICutLinePtr line = ISymbols2DContainerPtr(top)->GetCutLines()->Add();
  line->SetPoints({-120, 50, 77, 50, 77, 65, 120, 65});
  line->Update();
  IViewPtr section = Views()->Add(vt_Section);
  IAssociationViewPtr a(section);
  a->GetAssociationViewElements()->SetHiddenLines(false);
  a->SetCutLine(IDrawingObjectPtr(line).Get());
  ASSERT_TRUE(section->Update());
  // The visible vertical lines of the holes: the screw hole at -85 and the
  // pin hole at 85 cut through their axes; none of the hole at (85, 50).
  std::vector<double> xs;
  for (int i = 0; i < a->GetCurveCount(); ++i) {
    bool hidden = false;
    const std::vector<double> p = a->GetCurve(i, hidden);
    if (!hidden && p.size() == 4 && std::fabs(p[0] - p[2]) < 1e-9 && std::fabs(p[1] - p[3]) > 1) xs.push_back(std::fabs(p[0]));
  }
  auto has = [&](double x) {
    return std::any_of(xs.begin(), xs.end(), [&](double v) { return std::fabs(v - x) < 1e-6; });
  };
  EXPECT_TRUE(has(90) && has(80)) << "the screw hole's bore";
  EXPECT_TRUE(has(82) && has(88)) << "the pin hole's bore";
  EXPECT_FALSE(has(81) || has(89)) << "the hole beyond the first segment";
}

TEST_F(SheetsTest, TheSessionKeepsTheViewUpdatesThatFailedUntilTheViewIsProjected) {
  std::wstring file = PartFile("plate.m3d", {SteppedPlate()});
  ASSERT_TRUE(doc->SaveAs(InProjects("views.cdw")));
  IViewPtr top = Associative(vt_Standart, 0, 0, 1, file, L"#Сверху");
  top->SetName(L"plan");
  host.GetFailures().Inject("IView", "Project", FailMode::False, 1);
  EXPECT_FALSE(top->Update());
  // A stepped cut line that runs back over its own stretch (from x 0 back to
  // -5.5 along y 0) leaves two planes claiming one stretch.
  ICutLinePtr line = ISymbols2DContainerPtr(top)->GetCutLines()->Add();
  line->SetPoints({-120, 0, -85, 0, -85, 31, 0, 31, 0, 0, -5.5, 0, -5.5, -15, 14.5, -15, 14.5, 0, 120, 0});
  line->Update();
  IViewPtr section = Views()->Add(vt_Section);
  IAssociationViewPtr(section)->SetCutLine(IDrawingObjectPtr(line).Get());
  EXPECT_FALSE(section->Update());
  IViewPtr missing = Associative(vt_Standart, 0, 0, 1, InProjects("none.m3d"), L"#Спереди");
  EXPECT_FALSE(missing->Update());

  struct Want {
    int view;
    std::wstring name;
    std::string reason;
    bool refused;
  } want[] = {
      {1, L"plan", "the projection failed: injected", false},
      {2, L"", "the cut line runs back over itself: its stretches overlap along it", true},
      {3, L"", "the model cannot be read: ", false},
  };
  std::vector<ViewUpdateFailure> failed = host.ViewUpdateFailures();
  ASSERT_EQ(failed.size(), std::size(want));
  for (std::size_t i = 0; i < failed.size(); ++i) {
    EXPECT_EQ(failed[i].Drawing, Projects() / "views.cdw");
    EXPECT_EQ(failed[i].View, want[i].view);
    EXPECT_EQ(failed[i].Name, want[i].name);
    EXPECT_EQ(failed[i].Reason.rfind(want[i].reason, 0), 0u) << failed[i].Reason;
    EXPECT_EQ(failed[i].Refused, want[i].refused);
    EXPECT_FALSE(failed[i].Mended);
  }
  // Projected at last: the view's failure is mended, the others stay.
  ASSERT_TRUE(top->Update());
  failed = host.ViewUpdateFailures();
  ASSERT_EQ(failed.size(), std::size(want));
  EXPECT_TRUE(failed[0].Mended);
  EXPECT_FALSE(failed[1].Mended || failed[2].Mended);
}

// A view updated again with nothing changed takes the lines of its last
// projection; any change of what it shows is projected anew and its lines
// follow the change. The model: an open assembly of a 10 x 20 x 30 box of
// its own and two instances of a 10 x 20 x 5 plate, the second 50 up y.
TEST_F(SheetsTest, AViewIsProjectedOncePerChangeOfWhatItShows) {
  const std::wstring plate = PartFile("plate.m3d", {Box(10, 20, 5)});
  IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr top = Top(assembly);
  PkSolid* own = Box(10, 20, 30);
  host.AddBody(top.Get(), own);
  std::vector<IPartPtr> parts;
  for (int i = 0; i < 2; ++i) {
    IPartPtr c = top->GetParts()->AddFromFile(plate, false, false);
    ASSERT_TRUE(c);
    IPlacement3DPtr p = c->GetPlacement();
    p->SetOrigin(0, 50 * i, 0);
    ASSERT_TRUE(c->SetPlacement(p.Get()));
    ASSERT_TRUE(c->UpdatePlacement(false));
    parts.push_back(c);
  }
  const std::wstring file = InProjects("pair.a3d");
  ASSERT_TRUE(assembly->SaveAs(file));  // stays open: the view takes its bodies as they stand
  doc->Activate();
  IViewPtr view = Associative(vt_Standart, 0, 0, 1, file, L"#Сверху");
  IAssociationViewPtr a(view);

  // Each step changes what the view shows (or nothing), then updates it
  // twice: the first update makes `made` projections, the second none, and
  // the visible lines span `extent` (x1, y1, x2, y2).
  struct Step {
    const char* what;
    std::function<void()> change;
    long made;
    std::array<double, 4> extent;
  };
  const auto movePlate = [&](double y) {
    IPlacement3DPtr p = parts[1]->GetPlacement();
    p->SetOrigin(0, y, 0);
    ASSERT_TRUE(parts[1]->SetPlacement(p.Get()));
    ASSERT_TRUE(parts[1]->UpdatePlacement(false));
  };
  const std::vector<Step> steps = {
      {"first", [] {}, 1, {0, 0, 10, 70}},
      {"nothing", [] {}, 0, {0, 0, 10, 70}},
      {"a component moved", [&] { movePlate(60); }, 1, {0, 0, 10, 80}},
      {"a component excluded", [&] { IFeaturePtr(parts[1])->SetExcluded(true); }, 1, {0, 0, 10, 20}},
      {"a body of its own moved in place", [&] { own->Move(PkVector3D(-5, 0, 0)); }, 1, {-5, 0, 10, 20}},
      {"a body added", [&] { host.AddBody(top.Get(), Cylinder(5, 5, 30, 0)); }, 1, {-5, -5, 35, 20}},
      {"another direction", [&] { a->SetProjectionName(L"#Спереди"); }, 1, {-5, 0, 35, 30}},
  };
  for (const Step& s : steps) {
    s.change();
    const long before = PkProjectionsMade();
    ASSERT_TRUE(view->Update()) << s.what;
    EXPECT_EQ(PkProjectionsMade() - before, s.made) << s.what;
    ExpectExtent(CurveExtent(a, false), s.extent);
    ASSERT_TRUE(view->Update()) << s.what;
    EXPECT_EQ(PkProjectionsMade() - before, s.made) << s.what << ": updated again";
    ExpectExtent(CurveExtent(a, false), s.extent);
  }

  // A section by a cut line up the front view, kept x 4 onwards (seen as a
  // side view: x along -Y, up along Z): the line moved to x 20 cuts anew,
  // and only the cylinder (x 25 to 35, y -5 to 5, z 0 to 5) is left.
  ICutLinePtr line = ISymbols2DContainerPtr(view)->GetCutLines()->Add();
  line->SetPoints({4, -5, 4, 35});
  line->Update();
  IViewPtr section = Views()->Add(vt_Section);
  IAssociationViewPtr s(section);
  s->SetCutLine(IDrawingObjectPtr(line).Get());
  for (const auto& [x, extent] : {std::pair{4.0, std::array<double, 4>{-20, 0, 5, 30}},
                                  std::pair{20.0, std::array<double, 4>{-5, 0, 5, 5}}}) {
    line->SetPoints({x, -5, x, 35});
    line->Update();
    const long before = PkProjectionsMade();
    ASSERT_TRUE(section->Update()) << x;
    ASSERT_TRUE(section->Update()) << x;
    EXPECT_EQ(PkProjectionsMade() - before, 1) << "the cut at " << x;
    ExpectExtent(CurveExtent(s, false), extent);
  }
}

// A view of a model that is not open reads its file; updated again while
// the file holds the same bytes it is not projected again, and once the
// file is written with the body moved its lines follow the body.
TEST_F(SheetsTest, AViewOfAClosedModelIsProjectedAgainWhenItsFileChanges) {
  const std::wstring file = PartFile("box.m3d", {Box(10, 20, 30)});
  IViewPtr view = Associative(vt_Standart, 0, 0, 1, file, L"#Сверху");
  IAssociationViewPtr a(view);
  for (const double x : {0.0, 5.0}) {
    if (x != 0) {
      PkSolid* moved = Box(10, 20, 30);
      moved->Move(PkVector3D(x, 0, 0));
      ASSERT_EQ(PartFile("box.m3d", {moved}), file);
    }
    const long before = PkProjectionsMade();
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(view->Update()) << x;
      EXPECT_EQ(PkProjectionsMade() - before, 1) << x << ", update " << i;
      ExpectExtent(CurveExtent(a, false), {x, 0, x + 10, 20});
    }
  }
  // A file that is gone leaves the view as it was and fails.
  std::filesystem::remove(std::filesystem::path(file));
  EXPECT_FALSE(view->Update());
  ExpectExtent(CurveExtent(a, false), {5, 0, 15, 20});
}
