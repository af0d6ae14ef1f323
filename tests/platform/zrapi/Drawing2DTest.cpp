// The contents of 2D documents: views and layers, drawing objects resolved
// to sheet coordinates, macros, groups, attributes, and their file block.
#include <cmath>

#include "tests/platform/zrapi/HostFixture.h"

using namespace zrapi;

namespace {

// Exercises a 2D document through its host interfaces, from the views down to the objects they
// hold, and checks what each call returns or leaves behind. The fixture gives a test a fresh
// drawing document, reached as `doc` for file and matrix calls and as `drawing` for views and
// groups. Objects are made by asking a view or macro for a container, adding to one of its
// collections, setting values and calling Update. Geometry is then read twice, as the raw values
// given and as a curve on the sheet. Two tests also save, close and reopen the document and
// compare what comes back.
class Drawing2DTest : public HostTest {
 protected:
  // Members are initialised in this order, so `drawing` can be queried from `doc`; swapping the
  // two would query an empty pointer.
  IZelmarDocumentPtr doc = app.GetDocuments()->Add(zrDocumentDrawing, true);
  IDrawingDocumentPtr drawing = IDrawingDocumentPtr(IZelmarDocument2DPtr(doc));
  IViewsPtr Views() { return drawing->GetViewsAndLayersManager()->GetViews(); }
  IViewPtr System() { return Views()->GetView(0); }

  ILineSegmentPtr Line(IDrawingContainerPtr box, double x1, double y1, double x2, double y2, int style = 1) {
    return AddLine(box, x1, y1, x2, y2, style);
  }
  // Adds a user view, placed, scaled and turned by `angle` in degrees, and makes it current.
  // Update comes last because a view gives no container before it, so callers can draw in the
  // result at once.
  IViewPtr UserView(double x, double y, double scale, double angle) {
    IViewPtr v = Views()->Add(zrViewUser);
    v->SetX(x);
    v->SetY(y);
    v->SetScale(scale);
    v->SetAngle(angle);
    v->SetName(L"A-A");
    v->MakeCurrent();
    v->Update();
    return v;
  }
};

TEST_F(Drawing2DTest, ViewsAndLayers) {
  ASSERT_TRUE(drawing);
  // An interface the object lacks comes back as an empty pointer, so the chained conversions end
  // in false rather than in a failure.
  EXPECT_FALSE(IDrawingDocumentPtr(IZelmarDocument2DPtr(NewPart())));  // 3D documents have no sheet
  ASSERT_EQ(Views()->GetCount(), 1);
  EXPECT_TRUE(System()->GetCurrent());
  EXPECT_FALSE(Views()->Add(zrViewSystem));

  // Until its Update the new view is a mere proposal: it has no container and the count stays at
  // 1, the system view alone.
  IViewPtr v = Views()->Add(zrViewUser);
  EXPECT_FALSE(IDrawingContainerPtr(v));  // not made before its update
  EXPECT_EQ(Views()->GetCount(), 1);
  v->SetScale(-2);  // refused
  v->MakeCurrent();
  ASSERT_TRUE(v->Update());
  // The system view holds number 0, so the first user view gets 1. The scale is still 1 because
  // the refused -2 left it untouched.
  EXPECT_EQ(v->GetNumber(), 1);
  EXPECT_EQ(v->GetScale(), 1);
  EXPECT_TRUE(IsSameObject(Views()->GetActiveView(), v));
  EXPECT_TRUE(IDrawingContainerPtr(v));

  ILayersPtr layers = v->GetLayers();
  EXPECT_FALSE(layers->GetLayer(5));
  ILayerPtr l = layers->Add();
  EXPECT_EQ(l->GetNumber(), 1);
  // Renumbers the layer from 1 to 5. The line drawn below, once the layer is current, must report
  // 5, which shows that new objects take the current layer's number.
  l->SetNumber(5);
  EXPECT_FALSE(l->GetCurrent());
  l->MakeCurrent();
  l->Update();
  EXPECT_TRUE(l->GetCurrent());
  ILineSegmentPtr line = Line(IDrawingContainerPtr(v), 0, 0, 1, 0);
  EXPECT_EQ(IDrawingObjectPtr(line)->GetLayer(), 5);
}

TEST_F(Drawing2DTest, GeometryIsResolvedThroughTheDocumentAndTheView) {
  IViewPtr v = UserView(100, 50, 0.5, 90);
  IZelmarDocument2DPtr(doc)->PushMatrix(10, 0, 0, 2, 2);
  ILineSegmentPtr line = Line(IDrawingContainerPtr(v), 0, 0, 1, 0);
  // Popped before the curve is read: the expected points come out only if the line kept the matrix
  // it was made under.
  IZelmarDocument2DPtr(doc)->PopMatrix();
  EXPECT_EQ(line->GetX2(), 1);  // raw values as given
  // Document: (0, 0) -> (10, 0), (1, 0) -> (12, 0); view: half scale, a
  // quarter turn, shifted by (100, 50).
  std::vector<double> p = IDrawingObjectPtr(line)->GetCurve2D()->GetPolyline(1.0);
  // Stops the test here on a wrong size, since the lines below index four values.
  ASSERT_EQ(p.size(), 4u);
  // (0, 0) goes to (10, 0) by the matrix, (5, 0) by the scale, (0, 5) by the turn and (100, 55) by
  // the shift. The other end goes (12, 0), (6, 0), (0, 6), (100, 56).
  EXPECT_NEAR(p[0], 100, 1e-9);
  EXPECT_NEAR(p[1], 55, 1e-9);
  EXPECT_NEAR(p[2], 100, 1e-9);
  EXPECT_NEAR(p[3], 56, 1e-9);

  ICirclePtr c = IDrawingContainerPtr(System())->GetCircles()->Add();
  c->SetRadius(5);
  c->Update();
  ICurve2DPtr curve = IDrawingObjectPtr(c)->GetCurve2D();
  std::vector<double> q = curve->GetPolyline(1.0);
  // A chord of n equal ones on radius 5 is 10 sin(pi / n) long: 1.012 for 31, too long, and 0.980
  // for 32.
  EXPECT_GE(q.size() / 2, 32u);  // chords of at most 1 on a length of 31.4
  // Values alternate x and y, so i - 2 and i - 1 are the previous point; starting at 2 skips the
  // first, which has none.
  for (std::size_t i = 2; i + 1 < q.size(); i += 2) EXPECT_LE(std::hypot(q[i] - q[i - 2], q[i + 1] - q[i - 1]), 1.0);
  // The 32 chords would add up to 31.365, about 0.05 short, so this tolerance asks for more than
  // the sum of a coarse polyline.
  EXPECT_NEAR(curve->GetLength(), 10 * 3.14159265358979, 1e-3);
  // A point has no curve, so callers must expect an empty pointer here.
  EXPECT_FALSE(IDrawingObjectPtr(IDrawingContainerPtr(System())->GetPoints()->Add())->GetCurve2D());
}

// A polyline's points are raw values; as a curve it runs through them on
// the sheet, and it is saved with the document.
TEST_F(Drawing2DTest, PolylinesAreCurvesThroughTheirPoints) {
  IViewPtr v = UserView(100, 50, 0.5, 90);
  IPolylinePtr line = IDrawingContainerPtr(v)->GetPolylines()->Add();
  line->SetPoints({0, 0});
  EXPECT_FALSE(line->Update());  // one point is no line
  line->SetPoints({0, 0, 10, 0, 10, 10});
  // A refused list must leave the previous six values in place, as the comparison after Update
  // checks.
  line->SetPoints({1, 2, 3});  // refused: an odd count
  line->SetStyle(2);
  ASSERT_TRUE(line->Update());
  EXPECT_EQ(line->GetPoints(), (std::vector<double>{0, 0, 10, 0, 10, 10}));
  // Half scale, a quarter turn, shifted by (100, 50).
  ICurve2DPtr curve = IDrawingObjectPtr(line)->GetCurve2D();
  std::vector<double> p = curve->GetPolyline(1.0);
  // The raw corner (10, 10) becomes (5, 5) by the scale, (-5, 5) by the turn and (95, 55) by the
  // shift.
  const double sheet[] = {100, 50, 100, 55, 95, 55};
  ASSERT_EQ(p.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(p[i], sheet[i], 1e-9) << i;
  // Measured on the sheet: the raw length of 20 is halved by the view's scale.
  EXPECT_NEAR(curve->GetLength(), 10, 1e-9);
  EXPECT_NE(DrawingSvg(doc.Get()).find("<path"), std::string::npos);

  std::wstring path = InProjects("polyline.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  // Closed before reopening, so that the values compared below come from the file and not from the
  // open document.
  ASSERT_TRUE(doc->Close(false));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  IDrawingContainerPtr box(
      IDrawingDocumentPtr(IZelmarDocument2DPtr(again))->GetViewsAndLayersManager()->GetViews()->GetView(1));
  IPolylinesPtr lines = box->GetPolylines();
  ASSERT_EQ(lines->GetCount(), 1);
  EXPECT_EQ(lines->GetItem(0)->GetPoints(), (std::vector<double>{0, 0, 10, 0, 10, 10}));
  EXPECT_EQ(lines->GetItem(0)->GetStyle(), 2);
  EXPECT_EQ(IDrawingObjectPtr(lines->GetItem(0))->GetDrawingObjectType(), zrDrPolyline);
}

TEST_F(Drawing2DTest, ObjectsKeepTheirRawTextsAndListByType) {
  IDrawingContainerPtr box(System());
  IDrawingTextPtr t = box->GetDrawingTexts()->Add();
  ITextPtr text(t);
  // A text holds lines and a line holds items: the first Add makes the line, the second the item
  // that carries string and font.
  ITextItemPtr item = text->Add()->Add();
  item->SetStr(L"&02~0,2 20");
  item->GetFont()->SetHeight(3.5);
  EXPECT_EQ(text->GetStr(), L"&02~0,2 20");
  EXPECT_EQ(text->GetLine(0)->GetItem(0)->GetFont()->GetHeight(), 3.5);

  Line(box, 0, 0, 1, 1);
  IMacroObjectPtr macro = box->GetMacroObjects()->Add(1);
  Line(IDrawingContainerPtr(macro), 0, 0, 2, 2);
  // The text, the outer line and the macro make 3; the line inside the macro is listed by the
  // macro's own container.
  EXPECT_EQ(box->GetObjects(zrAllObj).size(), 3u);  // not those inside the macro
  EXPECT_EQ(box->GetObjects(zrDrLineSeg).size(), 1u);
  EXPECT_EQ(IDrawingContainerPtr(macro)->GetObjects(zrDrLineSeg).size(), 1u);
  EXPECT_TRUE(IsSameObject(IDrawingContainerPtr(macro)->GetObjects(zrAllObj)[0]->GetParent(), macro));
  EXPECT_EQ(IViewPtr(box->GetObjects(zrDrLineSeg)[0]->GetParent())->GetNumber(), 0);
  // A new macro starts open. The first Update closes it and succeeds, the second finds it closed
  // and returns false.
  EXPECT_TRUE(macro->GetOpened());
  EXPECT_TRUE(macro->Update());
  EXPECT_FALSE(macro->Update());  // closed once

  // The leaders' Add takes an object type and must refuse one that is no leader.
  EXPECT_FALSE(ISymbols2DContainerPtr(System())->GetLeaders()->Add(zrDrLineSeg));
  IDrawingObjectPtr first = box->GetObjects(zrDrLineSeg)[0];
  EXPECT_TRUE(first->Delete());
  EXPECT_FALSE(first->Delete());
  EXPECT_EQ(box->GetObjects(zrDrLineSeg).size(), 0u);

  host.GetFailures().Inject("ILineSegments", "Add", FailMode::None, 1);
  EXPECT_FALSE(box->GetLineSegments()->Add());
  // Two calls came from the lines drawn above, one in the view and one in the macro; the third is
  // the injected failure.
  EXPECT_EQ(host.GetJournal().Count("ILineSegments", "Add"), 3u);  // the failed one journalled too
}

TEST_F(Drawing2DTest, GroupsCollectWhatIsMadeWhileOpen) {
  IDrawingGroupsPtr groups = drawing->GetDrawingGroups();
  IDrawingGroupPtr outer = groups->Add(false, L"outer");
  // Adding a group does not open it, so the document has no current group until Open.
  EXPECT_FALSE(outer->GetOpened());
  EXPECT_FALSE(drawing->GetDrawingGroup());
  outer->Open();
  IDrawingGroupPtr inner = groups->Add(true, L"");
  inner->Open();
  EXPECT_TRUE(IsSameObject(drawing->GetDrawingGroup(), inner));
  Line(IDrawingContainerPtr(System()), 0, 0, 1, 0);
  // Open groups nest like a stack: closing the inner one makes the outer one current again.
  inner->Close();
  EXPECT_TRUE(IsSameObject(drawing->GetDrawingGroup(), outer));
  EXPECT_EQ(IDrawingObjectPtr(inner)->GetDrawingObjectType(), zrDrGroup);
  EXPECT_TRUE(inner->Clear(1));  // deletes its objects
  // The view is empty although the line was drawn in the view's container: Clear(1) removed the
  // object itself, not just its membership.
  EXPECT_EQ(IDrawingContainerPtr(System())->GetObjects(zrAllObj).size(), 0u);
}

TEST_F(Drawing2DTest, AttributesOfObjects) {
  IAttrTypeMngPtr types = app.GetAttrTypeMng(L"");
  IAttributeTypePtr type = types->AddAttributeType();
  // The identifier is 0 until Create assigns one, and a second Create is refused. Code that needs
  // the identifier must read it after Create.
  EXPECT_EQ(type->GetId(), 0u);
  type->SetName(L"Reference Object");
  ASSERT_TRUE(type->Create());
  EXPECT_FALSE(type->Create());
  std::uint64_t id = type->GetId();
  EXPECT_GT(id, std::uint64_t(1) << 32);  // a 64-bit identifier
  EXPECT_TRUE(IsSameObject(types->GetAttributeType(id), type));
  EXPECT_FALSE(types->GetAttributeType(id + 1000));

  IDocumentAttributesPtr attrs(doc);
  ILineSegmentPtr a = Line(IDrawingContainerPtr(System()), 0, 0, 1, 0);
  ILineSegmentPtr b = Line(IDrawingContainerPtr(System()), 0, 0, 2, 0);
  EXPECT_FALSE(attrs->AddAttribute(id + 1000, L"", {IZelmarAPIObjectPtr(a)}));  // unknown type
  EXPECT_FALSE(attrs->AddAttribute(id, L"", {IZelmarAPIObjectPtr(NewPart())}));  // another document
  IAttributePtr attr = attrs->AddAttribute(id, L"", {IZelmarAPIObjectPtr(a)});
  ASSERT_TRUE(attr);
  EXPECT_TRUE(attr->SetValue(0, 0, AttributeValue(PropertyValue(L"ref 7")), L""));
  EXPECT_FALSE(attr->SetValue(-1, 0, AttributeValue(PropertyValue(L"x")), L""));
  EXPECT_EQ(attr->GetValue(0, 0).GetProperty().GetString(), L"ref 7");
  EXPECT_EQ(attrs->GetAttributes(id, {IZelmarAPIObjectPtr(a)}).size(), 1u);
  EXPECT_EQ(attrs->GetAttributes(id, {IZelmarAPIObjectPtr(b)}).size(), 0u);
  // Type 0 with an empty object list acts as no filter and finds the single attribute of the
  // document.
  EXPECT_EQ(attrs->GetAttributes(0, {}).size(), 1u);
}

TEST_F(Drawing2DTest, ContentsAreSavedWithTheDocument) {
  IViewPtr v = UserView(100, 50, 2, 0);
  IDrawingContainerPtr box(v);
  IZelmarDocument2DPtr(doc)->PushMatrix(1, 2, 0, 1, 1);
  IMacroObjectPtr macro = box->GetMacroObjects()->Add(1);
  ILineSegmentPtr line = Line(IDrawingContainerPtr(macro), 0, 0, 3, 4, 2);
  IZelmarDocument2DPtr(doc)->PopMatrix();
  IUserParametersPtr params(macro);
  params->SetUserArray({1, 2, 3});
  params->SetLibraryFileName(L"frame.frw");
  params->SetCommandId(12);
  // Closes the macro, so it must come back closed after loading.
  macro->Update();
  ICutLinePtr cut = ISymbols2DContainerPtr(v)->GetCutLines()->Add();
  cut->SetPoints({0, 0, 5, 0, 5, 5});
  cut->GetText()->Add()->Add()->SetStr(L"\u0410");
  IBranchsPtr leader(ISymbols2DContainerPtr(v)->GetLeaders()->Add(zrDrLeader));
  leader->AddBranchByPoint(-1, 7, 8);
  IHatchPtr hatch = box->GetHatches()->Add();
  IBoundariesObjectPtr(hatch)->AddBoundaries({IZelmarAPIObjectPtr(line)}, 0);
  IParametricConstraintPtr c = IDrawingObjectPtr(cut)->NewConstraint();
  c->SetConstraintType(zrCMergePoints);
  // The constraint on the cut line, the hatch boundary and the attribute all refer to the line
  // inside the macro, so loading has to restore links across containers.
  c->SetPartner({IZelmarAPIObjectPtr(line)});
  c->SetPartnerIndex(2);
  ASSERT_TRUE(c->Create());
  drawing->GetDrawingGroups()->Add(false, L"kept")->Open();
  Line(box, 0, 0, 1, 0);
  drawing->GetDrawingGroup()->Close();
  drawing->GetDrawingGroups()->Add(true, L"temporary");
  // The type belongs to the application rather than to the document, so its identifier can still
  // be used for the query after the reopening.
  IAttributeTypePtr type = app.GetAttrTypeMng(L"")->AddAttributeType();
  type->Create();
  IDocumentAttributesPtr(doc)
      ->AddAttribute(type->GetId(), L"", {IZelmarAPIObjectPtr(line)})
      ->SetValue(0, 0, AttributeValue(PropertyValue(L"tag")), L"");

  std::wstring path = InProjects("sheet.cdw");
  ASSERT_TRUE(doc->SaveAs(path));
  ASSERT_TRUE(doc->Close(false));
  IZelmarDocumentPtr again = app.GetDocuments()->Open(path, true, false);
  ASSERT_TRUE(again) << ToUtf8(app.GetZelmarError()->GetErrorText());
  IDrawingDocumentPtr d = IDrawingDocumentPtr(IZelmarDocument2DPtr(again));
  IViewsPtr views = d->GetViewsAndLayersManager()->GetViews();
  ASSERT_EQ(views->GetCount(), 2);
  IViewPtr v2 = views->GetView(1);
  EXPECT_TRUE(v2->GetCurrent());
  EXPECT_EQ(v2->GetName(), L"A-A");
  EXPECT_EQ(v2->GetScale(), 2);
  IMacroObjectPtr m2(IDrawingContainerPtr(v2)->GetMacroObjects()->GetItem(0));
  EXPECT_FALSE(m2->GetOpened());
  IUserParametersPtr params2(m2);
  EXPECT_EQ(params2->GetUserArray(), Bytes({1, 2, 3}));
  EXPECT_EQ(params2->GetLibraryFileName(), L"frame.frw");
  EXPECT_EQ(params2->GetCommandId(), 12);
  EXPECT_FALSE(IUserParametersPtr(ILineSegmentPtr(line)));  // only a macro has parameters
  IDrawingObjectPtr l2 = IDrawingContainerPtr(m2)->GetObjects(zrDrLineSeg).at(0);
  EXPECT_EQ(ILineSegmentPtr(l2)->GetStyle(), 2);
  // (3, 4) + (1, 2), doubled, + (100, 50).
  std::vector<double> p = l2->GetCurve2D()->GetPolyline(1.0);
  // Both the macro and its line were made under the matrix, yet its shift counts once: (4, 6),
  // doubled (8, 12), then (108, 62).
  EXPECT_NEAR(p[2], 108, 1e-9);
  EXPECT_NEAR(p[3], 62, 1e-9);
  ICutLinePtr cut2 = ISymbols2DContainerPtr(v2)->GetCutLines()->GetItem(0);
  EXPECT_EQ(cut2->GetPoints(), (std::vector<double>{0, 0, 5, 0, 5, 5}));
  EXPECT_EQ(cut2->GetText()->GetStr(), L"\u0410");
  auto cons = IDrawingObjectPtr(cut2)->GetConstraints();
  ASSERT_EQ(cons.size(), 1u);
  EXPECT_EQ(cons[0]->GetPartnerIndex(), 2);
  // Identity, not equal values: the loaded constraint must point to the very line that the loaded
  // macro lists.
  EXPECT_TRUE(IsSameObject(cons[0]->GetPartner().at(0), l2));
  EXPECT_EQ(IBranchsPtr(ISymbols2DContainerPtr(v2)->GetLeaders()->GetItem(0))->GetBranch(0),
            (std::vector<double>{7, 8}));
  EXPECT_TRUE(IsSameObject(
      IBoundariesObjectPtr(IDrawingContainerPtr(v2)->GetHatches()->GetItem(0))->GetBoundaries().at(0), l2));
  ASSERT_EQ(d->GetDrawingGroups()->GetCount(), 1);  // the temporary group is not kept
  auto attrs = IDocumentAttributesPtr(again)->GetAttributes(type->GetId(), {IZelmarAPIObjectPtr(l2)});
  ASSERT_EQ(attrs.size(), 1u);
  EXPECT_EQ(attrs[0]->GetValue(0, 0).GetProperty().GetString(), L"tag");
}

TEST_F(Drawing2DTest, ClosedDocumentsObjectsDoNothing) {
  ILineSegmentPtr line = Line(IDrawingContainerPtr(System()), 0, 0, 1, 0);
  // Fetched while the document is open, so that the test holds a container that outlives it.
  IDrawingContainerPtr box(System());
  doc->Close(false);
  line->SetX1(5);
  // The setter was ignored after closing: the getter still gives the old 0, while Update fails and
  // the container hands out no collection.
  EXPECT_EQ(line->GetX1(), 0);
  EXPECT_FALSE(line->Update());
  EXPECT_FALSE(box->GetLineSegments());
}

TEST_F(Drawing2DTest, PictureOfTheSheet) {
  Line(IDrawingContainerPtr(System()), 0, 0, 10, 0);
  std::string svg = DrawingSvg(doc.Get());
  // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_EQ(DrawingSvg(NewPart().Get()).find("<path"), std::string::npos);
}

}  // namespace
