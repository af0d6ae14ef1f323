// The host-API modeler's 2D primitives, composite objects, macros, groups
// and attributes on a drawing sheet of the headless host.
#include <cmath>
#include <numbers>

#include "Service/Geom2D/Elements.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

using namespace drApi;

namespace {

constexpr Real Pi = std::numbers::pi;

/// The modeler drawing on the system view of a new drawing sheet.
class ModelerApi2DTest : public ModelerApiTest
{
protected:
  // The base set-up has to run first: it binds MA to the host, and the lines after it write into
  // the registry that R() reads through MA.
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    doc = app.GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
    sheet = zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(doc));
    R().IDoc = doc;
    R().IDoc2D = zrapi::IZelmarDocument2DPtr(doc);
    SetView(sheet->GetViewsAndLayersManager()->GetViews()->GetView(0));
  }
  // MA and countCutPoint are globals that outlive the fixture, so whatever a test leaves behind
  // would reach the next one. An ASSERT that fails between a begin and its end returns from the
  // test body at once, but this still runs. The base part comes last because it unbinds the MA
  // cleaned up here.
  void TearDown() override
  {
    auto& R2 = *MA.R2;
    R2.APrevCommand.Clear();
    R2.AGroup.Clear();
    R2.AContour.Clear();
    // The matrix stack is emptied level by level, which also covers a test that stopped between
    // drMtr and drDeleteMtr.
    while (R2.Transf2D.Level() > 0)
      R2.Transf2D.drDeleteMtr();
    R2.CurDrawingObject = nullptr;
    R2.PrevDrawingObject = nullptr;
    MA.Constraint.Active = false;
    countCutPoint = 0;
    ModelerApiTest::TearDown();
  }
  // The view and its two container interfaces have to change together, or objects would be drawn
  // in one view and looked up in another. Calling it with the present R().View puts back a
  // container that a test has set to null.
  void SetView(const IViewPtr& V)
  {
    R().View = V;
    R().DrawingContainer = IDrawingContainerPtr(V);
    R().Symbols2DContainer = ISymbols2DContainerPtr(V);
  }
  // Asks the view itself rather than R().DrawingContainer, so the answer holds while a macro has
  // redirected the container or a test has cleared it. Only the view's direct objects are listed;
  // those inside a macro are found through the macro's own container.
  std::vector<IDrawingObjectPtr> Objects(zrapi::DrawingObjectTypeEnum T = zrapi::zrAllObj)
  {
    return IDrawingContainerPtr(R().View)->GetObjects(T);
  }

  IZelmarDocumentPtr doc;
  zrapi::IDrawingDocumentPtr sheet;
  // Receives the primitives between SetOutput(&captured) and SetOutput(nullptr). MA keeps the
  // pointer, so the tests that capture into it reset the output before their next assertion, which
  // could otherwise leave the test with the capture still on.
  TContour captured;
};

// Primitives ----------------------------------------------------------------------------------------

TEST_F(ModelerApi2DTest, DegenerateLinesAreDroppedAndStyleZeroIsOnlyCaptured)
{
  // The offsets 0.00005 and 0.00009 give a length of about 0.000103. A plain length limit of
  // 0.0001 would keep this line, yet it is dropped, while the next one, 0.0002 long, is drawn.
  MA.drLine(0, 0, 0.00005, 0.00009, 1);
  EXPECT_TRUE(Objects().empty());
  MA.drLine(0, 0, 0.0002, 0, 1);
  ASSERT_EQ(Objects(zrapi::zrDrLineSeg).size(), 1u);
  EXPECT_TRUE(zrapi::IsSameObject(MA.LastObjRef(), Objects()[0]));
  EXPECT_TRUE(zrapi::IsSameObject(R().LastObj, Objects()[0]));

  // Style 0 puts nothing on the sheet, so the count stays at 1. The same call under capture does
  // record a line, with 0 as its Atr.
  MA.drLine(0, 0, 10, 0, 0);
  EXPECT_EQ(Objects().size(), 1u);
  MA.SetOutput(&captured);
  MA.drLine(0, 0, 10, 0, 0);
  // The drop of degenerate lines applies under capture too, which is why one element is expected
  // from these two calls.
  MA.drLine(0, 0, 0.00005, 0.00009, 1);
  MA.SetOutput(nullptr);
  ASSERT_EQ(captured.Count, 1);
  EXPECT_EQ(captured[0]->IsType(), tLineSeg);
  EXPECT_EQ(captured[0]->Atr, 0);
  EXPECT_EQ(Objects().size(), 1u);
}

TEST_F(ModelerApi2DTest, ArcsAndCirclesUnderCapture)
{
  R().IDoc2D = nullptr;  // the modeler's own levels apply only without a 2D document
  MA.SetOutput(&captured);
  MA.drArc(0, 0, 5, 5, 0, 0, 5, 1, 1);
  // The same two ends as the quarter above, but run the other way round, which leaves the
  // remaining three quarters of the circle.
  MA.drArc(0, 0, 5, 5, 0, 0, 5, -1, 1);
  MA.drEllipse(0, 0, 5, 3, 0, 1);
  MA.drMtr(0, 0, 0, 2);
  MA.drCircle(1, 0, 3, 1);
  MA.drDeleteMtr();
  MA.SetOutput(nullptr);
  // Two arcs and the circle make three; the ellipse is not captured.
  ASSERT_EQ(captured.Count, 3);
  const auto* quarter = static_cast<const TArc*>(captured[0]);
  EXPECT_EQ(quarter->Radius, 5);
  EXPECT_EQ(quarter->sense, TArc::BackClockWise);
  EXPECT_NEAR(quarter->A1, 0, 1e-12);
  EXPECT_NEAR(quarter->A2, Pi / 2, 1e-12);
  const auto* threeQuarters = static_cast<const TArc*>(captured[1]);
  // A captured arc is stored with BackClockWise even when drawn with -1: the ends are swapped
  // instead. Clockwise from (5, 0) to (0, 5) becomes the arc from Pi / 2 to a full turn.
  EXPECT_EQ(threeQuarters->sense, TArc::BackClockWise);
  EXPECT_NEAR(threeQuarters->A1, Pi / 2, 1e-12);
  // The remainder accepts an end angle given as 0 as well as one given as 2 Pi.
  EXPECT_NEAR(std::fmod(threeQuarters->A2, 2 * Pi), 0, 1e-12);
  const auto* circle = static_cast<const TCircle*>(captured[2]);
  EXPECT_EQ(circle->IsType(), tCircle);
  // The matrix is applied before the capture stores the element: scale 2 takes radius 3 to 6 and
  // centre (1, 0) to (2, 0).
  EXPECT_EQ(circle->Radius, 6);
  EXPECT_EQ(circle->x, 2);
  EXPECT_EQ(circle->y, 0);
  EXPECT_TRUE(Objects().empty());
}

TEST_F(ModelerApi2DTest, WithADocumentOpenTheDocumentPlacesThePrimitives)
{
  MA.drMtr(10, 0, 90, 2);
  // With IDoc2D set the matrix goes onto the document's own stack, so the modeler reports none
  // while the depth there is 1. drDeleteMtr has to take it off the same stack.
  EXPECT_FALSE(MA.isMtr());
  EXPECT_EQ(R().IDoc2D->GetMatrixDepth(), 1);
  MA.drArc(0, 0, 5, 5, 0, 0, 5, 1, 1);
  MA.drCircle(0, 0, 2, 1);
  MA.drEllipse(0, 0, 4, 2, 30, 2);
  MA.drDeleteMtr();
  EXPECT_EQ(R().IDoc2D->GetMatrixDepth(), 0);

  zrapi::IArcPtr arc = zrapi::IArcPtr(Objects(zrapi::zrDrArc).at(0));
  EXPECT_EQ(arc->GetRadius(), 5);  // raw values go to the host unchanged
  EXPECT_EQ(arc->GetX1(), 5);
  EXPECT_FALSE(arc->GetDirection());
  // On the sheet the start point (5, 0) lies at (10, 10): scaled by 2, turned
  // by a quarter, shifted by (10, 0).
  std::vector<double> p = Objects(zrapi::zrDrArc)[0]->GetCurve2D()->GetPolyline(1.0);
  EXPECT_NEAR(p[0], 10, 1e-9);
  EXPECT_NEAR(p[1], 10, 1e-9);
  zrapi::IEllipsePtr e = zrapi::IEllipsePtr(Objects(zrapi::zrDrEllipse).at(0));
  EXPECT_EQ(e->GetAngle(), 30);
  EXPECT_EQ(e->GetStyle(), 2);
  EXPECT_EQ(Objects(zrapi::zrDrCircle).size(), 1u);
}

TEST_F(ModelerApi2DTest, LinesAndArcsGoToThePendingHatch)
{
  Real angle = 45, step = 2;
  MA.drHatch(3, angle, step);
  MA.drLine(0, 0, 10, 0, 1);
  // The half circle about (5, 0) from (10, 0) back to (0, 0) closes the outline begun by the line.
  MA.drArc(5, 0, 5, 10, 0, 0, 0, 1, 1);
  MA.drEllipse(0, 0, 2, 1, 0, 1);
  // Kept here because drEndObj empties R().Hatch, and the boundaries and parameters are read
  // afterwards.
  zrapi::IHatchPtr hatch = R().Hatch;
  MA.drEndObj();
  EXPECT_FALSE(R().Hatch);
  EXPECT_FALSE(R().BoundariesObject);
  ASSERT_EQ(Objects(zrapi::zrDrHatch).size(), 1u);
  EXPECT_EQ(IBoundariesObjectPtr(hatch)->GetBoundaries().size(), 2u);  // not the ellipse
  zrapi::IHatchParamPtr param = zrapi::IHatchParamPtr(hatch);
  EXPECT_EQ(param->GetStyle(), 3);
  EXPECT_EQ(param->GetAngle(), 45);
  EXPECT_EQ(param->GetStep(), 2);
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);

  // Without a container the command is still pushed and popped.
  R().DrawingContainer = nullptr;
  MA.drHatch(3, angle, step);
  EXPECT_EQ(MA.R2->APrevCommand.Count, 1);
  MA.drEndObj();
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
}

TEST_F(ModelerApi2DTest, LayerByNumber)
{
  MA.drLine(0, 0, 1, 0, 1);
  // The view has no layer numbered 7, so one is added and made current. The call also moves the
  // last object into the previous one, leaving the last reference empty.
  MA.drLayer(7);
  EXPECT_FALSE(MA.LastObjRef());
  EXPECT_TRUE(MA.PrevObjRef());
  zrapi::ILayersPtr layers = R().View->GetLayers();
  EXPECT_EQ(layers->GetCount(), 2);  // a new layer, its number not set
  EXPECT_TRUE(layers->GetItem(1)->GetCurrent());
  // Layer 0 exists, so it is made current again and the count stays at 2.
  MA.drLayer(0);
  EXPECT_EQ(layers->GetCount(), 2);
  EXPECT_TRUE(layers->GetLayer(0)->GetCurrent());
}

TEST_F(ModelerApi2DTest, ConstraintRecorder)
{
  MA.drLine(0, 0, 0, 10, 1);
  EXPECT_TRUE(Objects()[0]->GetConstraints().empty());  // inactive by default

  MA.Constraint.Active = true;
  // The first line drawn while the recorder is active gets a fixed point at its start, although
  // (0, 10) is also the end of the line before it, which was drawn while the recorder was off.
  // Having equal y at both ends, it is also recorded as horizontal.
  MA.drLine(0, 10, 10, 10, 1);
  // The arc starts at (10, 10), where the line ended, so its start is merged with point 1 of that
  // line.
  MA.drArc(10, 5, 5, 10, 10, 15, 5, 1, 1);
  MA.Constraint.ActiveConnest = true;
  // This arc starts at (15, 5), the end of the previous one, which counts as point 2 of an arc
  // where a line's end is point 1. With ActiveConnest on, a tangency is recorded besides the
  // merge.
  MA.drArc(10, 5, 5, 15, 5, 10, 0, 1, 1);
  MA.Constraint.ActiveConnest = false;
  auto line = Objects(zrapi::zrDrLineSeg)[1];
  auto arcs = Objects(zrapi::zrDrArc);
  auto onLine = line->GetConstraints();
  ASSERT_EQ(onLine.size(), 2u);
  EXPECT_EQ(onLine[0]->GetConstraintType(), zrCFixedPoint);
  EXPECT_EQ(onLine[0]->GetIndex(), 0);
  EXPECT_EQ(onLine[1]->GetConstraintType(), zrCHorizontal);
  EXPECT_EQ(onLine[1]->GetIndex(), 1);
  auto onArc = arcs[0]->GetConstraints();
  ASSERT_EQ(onArc.size(), 1u);
  EXPECT_EQ(onArc[0]->GetConstraintType(), zrCMergePoints);
  EXPECT_EQ(onArc[0]->GetPartnerIndex(), 1);
  EXPECT_TRUE(zrapi::IsSameObject(onArc[0]->GetPartner().at(0), line));
  auto onSecond = arcs[1]->GetConstraints();
  ASSERT_EQ(onSecond.size(), 2u);
  EXPECT_EQ(onSecond[0]->GetPartnerIndex(), 2);
  EXPECT_EQ(onSecond[1]->GetConstraintType(), zrCTangentTwoCurves);

  MA.drCircle(0, 0, 1, 1);
  // After a circle the previous-object reference is empty, although arcs were drawn before it.
  EXPECT_FALSE(MA.PrevObjRef());
}

TEST_F(ModelerApi2DTest, ParametricDataDrawsThroughTheGlobalModeler)
{
  TContour other;
  TContourAPI C;
  C.AddItem(new TLineSeg(0, 0, 10, 0, 2));
  C.AddItem(new TCircle(0, 0, 3, 1));
  C.AddItem(new TArc(0, 0, 5, 0, Pi / 2, TArc::BackClockWise, 1));
  // The contour holds items 0 to 2, so index 5 is out of range and is passed over without drawing.
  C.drItem(MA, 5, 0);  // outside: nothing
  for (Integer i = 0; i < C.Count; ++i)
    C.drItem(MA, i, i == 0 ? 0 : 2);
  ASSERT_EQ(Objects().size(), 3u);
  // A style of 0 given to drItem means the item's own style, here 2. Any other value replaces it:
  // the circle was made with style 1 and is drawn with 2.
  EXPECT_EQ(zrapi::ILineSegmentPtr(Objects()[0])->GetStyle(), 2);
  EXPECT_EQ(zrapi::ICirclePtr(Objects()[1])->GetStyle(), 2);
  zrapi::IArcPtr arc = zrapi::IArcPtr(Objects()[2]);
  // The angles are turned into end points for the host: 5 cos 0 gives x1 = 5 and 5 sin(Pi / 2)
  // gives y2 = 5.
  EXPECT_NEAR(arc->GetX1(), 5, 1e-12);
  EXPECT_NEAR(arc->GetY2(), 5, 1e-12);
}

// Composite objects --------------------------------------------------------------------------------

TEST_F(ModelerApi2DTest, TextsOnTheSheetAndUnderCapture)
{
  MA.drText(10, 20, 30, 0, 1, 0, "&02 20");
  zrapi::IDrawingTextPtr text = zrapi::IDrawingTextPtr(Objects(zrapi::zrDrText).at(0));
  EXPECT_EQ(text->GetX(), 10);
  EXPECT_EQ(text->GetAngle(), 30);  // the chains' texts stand upright
  ITextPtr lines = ITextPtr(text);
  EXPECT_EQ(lines->GetStr(), L"&02 20");  // host codes untouched
  EXPECT_EQ(lines->GetLine(0)->GetItem(0)->GetFont()->GetHeight(), 0);  // the host's default

  R().IDoc2D = nullptr;
  MA.drMtr(100, 0, 90, 2);
  MA.SetOutput(&captured);
  MA.drText(1, 0, 10, 5, 1, 0, "A");
  MA.SetOutput(nullptr);
  MA.drDeleteMtr();
  ASSERT_EQ(captured.Count, 1);
  const auto* t = static_cast<const TText*>(captured[0]);
  // Scaled by 2 and turned by 90 degrees, (1, 0) becomes (0, 2), and the shift makes it (100, 2).
  // The text's own angle adds up to 10 + 90 = 100 and its height doubles from 5 to 10.
  EXPECT_NEAR(t->x, 100, 1e-9);
  EXPECT_NEAR(t->y, 2, 1e-9);
  EXPECT_NEAR(t->Angle, 100, 1e-9);
  EXPECT_NEAR(t->Height, 10, 1e-9);
  EXPECT_EQ(*t->Text, "A");
}

TEST_F(ModelerApi2DTest, SectionLineFromTheCutPoints)
{
  MA.NewCut();
  MA.ACT(0, 0);
  // A false condition adds no point, so (99, 99) is missing from the six coordinates expected
  // below.
  MA.ACTIf(false, 99, 99);
  MA.ACT(10, 0);
  MA.ACT(10, 10);
  MA.DrawCut("\u0410", -1);
  auto cuts = ISymbols2DContainerPtr(R().View)->GetCutLines();
  ASSERT_EQ(cuts->GetCount(), 1);
  ICutLinePtr cut = cuts->GetItem(0);
  EXPECT_EQ(cut->GetPoints(), (std::vector<double>{0, 0, 10, 0, 10, 10}));
  // The direction -1 reads back as true from the host, and 1 as false.
  EXPECT_TRUE(cut->GetDirection());
  EXPECT_EQ(cut->GetText()->GetStr(), L"\u0410");
  EXPECT_EQ(cut->GetText()->GetLine(0)->GetItem(0)->GetFont()->GetHeight(), 7);
  EXPECT_TRUE(zrapi::IsSameObject(MA.LastObjRef(), cut));
  EXPECT_EQ(countCutPoint, 0);
  EXPECT_FALSE(R().CutLine);
  EXPECT_EQ(R().APoints.Count, 0);

  // Fewer than two points draw no section line; more than fifty are kept.
  MA.ACT(1, 1);
  // A cut that is not drawn still uses up its points. If (1, 1) stayed, the next line would hold
  // 61 points and not the 60 expected.
  MA.DrawCut("Б", 1);
  EXPECT_EQ(cuts->GetCount(), 1);
  EXPECT_EQ(countCutPoint, 0);
  for (int i = 0; i < 60; ++i)
    MA.ACT(i, 0);
  EXPECT_EQ(countCutPoint, 60);
  MA.DrawCut("В", 1);
  EXPECT_EQ(cuts->GetItem(1)->GetPoints().size(), 120u);
  EXPECT_FALSE(cuts->GetItem(1)->GetDirection());
}

TEST_F(ModelerApi2DTest, LeaderWithTwoBranches)
{
  MA.drShelf(zrLeaderSignEnum(0), 5, 5, zrLSRight, zrArrowEnum(0), 5, 1, 0, "S1", 5, 1, 0, "S2");
  // While a leader is open, drPoint adds a branch ending at the point instead of drawing a point
  // object.
  MA.drPoint(0, 0);
  MA.drPoint(10, 0);
  MA.drEndObj();
  auto leaders = ISymbols2DContainerPtr(R().View)->GetLeaders();
  ASSERT_EQ(leaders->GetCount(), 1);
  zrapi::IBranchsPtr branchs = zrapi::IBranchsPtr(leaders->GetItem(0));
  EXPECT_EQ(branchs->GetBranchCount(), 2);
  EXPECT_EQ(branchs->GetX0(), 5);
  EXPECT_EQ(ILeaderPtr(branchs)->GetText()->GetStr(), L"S1");
  EXPECT_EQ(ILeaderPtr(branchs)->GetShelfDirection(), zrLSRight);
  EXPECT_FALSE(R().Leader);
  EXPECT_TRUE(Objects(zrapi::zrDrPoint).empty());

  MA.drPoint(3, 4);  // outside a composite object: a point object
  ASSERT_EQ(Objects(zrapi::zrDrPoint).size(), 1u);
  EXPECT_EQ(zrapi::IPointPtr(Objects(zrapi::zrDrPoint)[0])->GetStyle(), 1);
}

TEST_F(ModelerApi2DTest, UnbalancedEndsChangeNothing)
{
  R().DrawingContainer = nullptr;
  // Without a container nothing can be made, but cmNull is pushed so that the matching drEndObj
  // takes off this entry and not that of an enclosing object.
  MA.drColouring(0xFF0000);
  ASSERT_EQ(MA.R2->APrevCommand.Count, 1);
  EXPECT_EQ(MA.R2->APrevCommand[0], cmNull);
  MA.drEndObj();
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
  MA.drEndObj();  // an empty stack counts as cmNull
  MA.drEndGroup();  // no group open
  EXPECT_EQ(MA.R2->AGroup.Count, 0);

  SetView(R().View);
  MA.drColouring(0xFF0000);
  zrapi::IColouringPtr colouring = R().Colouring;
  ASSERT_TRUE(colouring);
  EXPECT_EQ(colouring->GetColor(), 0xFF0000);
  MA.drEndObj();
  EXPECT_FALSE(R().Colouring);
  EXPECT_EQ(Objects(zrapi::zrDrColouring).size(), 1u);
}

TEST_F(ModelerApi2DTest, CaptureStopsCompositeObjects)
{
  MA.SetOutput(&captured);
  // Under capture the composite calls neither draw nor push a command, so the drEndObj below finds
  // an empty stack.
  MA.drShelf(zrLeaderSignEnum(0), 5, 5, zrLSRight, zrArrowEnum(0), 5, 1, 0, "S1", 5, 1, 0, "S2");
  MA.drCut(7, 1, 75, "A", 0, 0, -1, 1, 0, 1);
  MA.drColouring(1);
  MA.drEndObj();
  MA.SetOutput(nullptr);
  EXPECT_EQ(MA.R2->APrevCommand.Count, 0);
  EXPECT_TRUE(Objects().empty());

  // The interface's hatch only captures its outline.
  TModeler2D& M = MA;
  M.drHatch(1, 45, 2);
  MA.drLine(0, 0, 10, 0, 1);
  // Called through the interface, the hatch opens a capture of its own, and drEndObj has to close
  // it; otherwise later primitives would go on being captured instead of drawn.
  MA.drEndObj();
  EXPECT_FALSE(MA.isOutput());
  EXPECT_TRUE(Objects().empty());
}

// Macros and groups ---------------------------------------------------------------------------------

TEST_F(ModelerApi2DTest, NestedMacrosRedirectTheContainers)
{
  MA.drMacro2D(false);
  IMacroObjectPtr outer = R().MacroObj;
  MA.drMacro2D(false);
  IMacroObjectPtr inner = R().MacroObj;
  MA.drLine(0, 0, 1, 0, 1);
  TMemory::VUI8 bytes{4, 5};
  TMt place{};
  place[0] = 1;
  place[1] = 2;
  place[2] = 30;
  MA.drSetMacro2DParam(bytes, "frame.frw", "lib", 12, true, place);
  EXPECT_EQ(zrapi::IUserParametersPtr(inner)->GetLibraryFileName(), L"frame.frw");
  // The "lib" argument does not turn up as the module name, which stays empty.
  EXPECT_EQ(zrapi::IUserParametersPtr(inner)->GetModuleName(), L"");
  EXPECT_EQ(zrapi::IUserParametersPtr(inner)->GetCommandId(), 12);
  // The last three numbers are place[0] to place[2].
  EXPECT_EQ(inner->GetPlacement(), (std::vector<double>{0, 1, 1, 2, 30}));
  EXPECT_TRUE(inner->GetEditable());

  MA.drEndMacro();
  EXPECT_TRUE(zrapi::IsSameObject(R().DrawingContainer, IDrawingContainerPtr(outer)));
  EXPECT_TRUE(zrapi::IsSameObject(R().Entity2D, inner));
  EXPECT_EQ(IDrawingContainerPtr(inner)->GetObjects(zrapi::zrDrLineSeg).size(), 1u);
  MA.drEndMacro();
  EXPECT_TRUE(zrapi::IsSameObject(R().DrawingContainer, IDrawingContainerPtr(R().View)));
  EXPECT_TRUE(zrapi::IsSameObject(MA.LastObjRef(), outer));
  EXPECT_FALSE(outer->GetOpened());
  // The view lists the outer macro alone; the inner one belongs to the outer macro's container.
  EXPECT_EQ(Objects(zrapi::zrDrMacro).size(), 1u);
  EXPECT_EQ(IDrawingContainerPtr(outer)->GetObjects(zrapi::zrDrMacro).size(), 1u);

  MA.drEndMacro();  // none open
  // An end without an open macro still clears the last object, but it leaves the container on the
  // view.
  EXPECT_FALSE(MA.LastObjRef());
  EXPECT_TRUE(zrapi::IsSameObject(R().DrawingContainer, IDrawingContainerPtr(R().View)));
}

TEST_F(ModelerApi2DTest, GroupsOnTheSheet)
{
  MA.drGroup(true);
  IDrawingGroupPtr outer = IDrawingGroupPtr(R().Obj);
  ASSERT_TRUE(outer);
  EXPECT_TRUE(outer->GetTemporary());
  MA.drGroup(false);  // nested
  IDrawingGroupPtr inner = IDrawingGroupPtr(R().Obj);
  MA.drLine(0, 0, 1, 0, 1);
  MA.drEndGroup();
  EXPECT_TRUE(zrapi::IsSameObject(R().Entity2D, inner));
  EXPECT_FALSE(inner->GetOpened());
  EXPECT_TRUE(outer->GetOpened());
  MA.drEndGroup();
  MA.drClearRegion(0);
  EXPECT_FALSE(outer->GetOpened());
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj, inner));
  // Nesting does not hide a group: the sheet's collection counts both the outer and the inner one.
  EXPECT_EQ(sheet->GetDrawingGroups()->GetCount(), 2);
}

// Attributes and queries ----------------------------------------------------------------------------

TEST_F(ModelerApi2DTest, ObjectAttributes)
{
  // Type 0 asks for a new string attribute type and returns its number. A known number comes back
  // as it is, and another 0 makes a further type.
  Real type = MA.drCreateAttrStr(0);
  ASSERT_GT(type, 0);
  EXPECT_EQ(MA.drCreateAttrStr(type), type);
  EXPECT_NE(MA.drCreateAttrStr(0), type);

  MA.drLine(0, 0, 1, 0, 1);
  IZelmarAPIObjectPtr line = IZelmarAPIObjectPtr(MA.LastObjRef());
  Str text;
  EXPECT_FALSE(MA.drGetObjectAttr(line, type, text));
  EXPECT_TRUE(MA.drSetObjectAttr(line, type, "first"));
  EXPECT_TRUE(MA.drSetObjectAttr(line, type, "second"));
  // Setting the attribute a second time overwrites the first value instead of adding an attribute.
  EXPECT_EQ(zrapi::IDocumentAttributesPtr(doc)->GetAttributes(0, {}).size(), 1u);
  EXPECT_TRUE(MA.drGetObjectAttr(line, type, text));
  EXPECT_EQ(text, "second");
  EXPECT_FALSE(MA.drSetObjectAttr(nullptr, type, "x"));
  EXPECT_FALSE(MA.drSetObjectAttr(line, type + 12345, "x"));  // no such type: nothing stored

  // An attribute of another kind is not changed.
  zrapi::IAttributeTypePtr table = app.GetAttrTypeMng(L"")->AddAttributeType();
  table->SetKind(zrapi::zrATFixedTable);
  table->Create();
  zrapi::IAttributePtr cell = zrapi::IDocumentAttributesPtr(doc)->AddAttribute(table->GetId(), L"", {line});
  cell->SetValue(0, 0, zrapi::AttributeValue(zrapi::PropertyValue(L"kept")), L"");
  MA.drSetObjectAttr(line, static_cast<Real>(table->GetId()), "changed");
  EXPECT_EQ(cell->GetValue(0, 0).GetProperty().GetString(), L"kept");
}

TEST_F(ModelerApi2DTest, QueriesAndDeletion)
{
  // A view numbered 1 is needed here, because 0 is also the answer for a null object and for one
  // whose parent is not a view.
  IViewPtr view = sheet->GetViewsAndLayersManager()->GetViews()->Add(zrapi::zrViewUser);
  view->Update();
  SetView(view);
  MA.drCircle(0, 0, 5, 1);
  IDrawingObjectPtr circle = MA.LastObjRef();
  EXPECT_EQ(MA.GetType(circle), zrapi::zrDrCircle);
  EXPECT_EQ(MA.GetType(nullptr), zrapi::zrAllObj);
  EXPECT_EQ(MA.GetNumberView(circle), 1);
  EXPECT_EQ(MA.GetNumberView(nullptr), 0);
  MA.drMacro2D(false);
  MA.drLine(0, 0, 1, 0, 1);
  EXPECT_EQ(MA.GetNumberView(MA.LastObjRef()), 0);  // its parent is the macro
  MA.drEndMacro();
  Real nominal = 0, hi = 0, lo = 0;
  Str qual;
  EXPECT_FALSE(MA.GetDimParam(circle, nominal, qual, hi, lo, false));

  MA.drDeleteObj(circle);
  // drDeleteObj also empties the caller's pointer, so it cannot be used after the deletion.
  EXPECT_FALSE(circle);
  EXPECT_TRUE(Objects(zrapi::zrDrCircle).empty());

  // The counter may already have been advanced elsewhere, so only the step between two calls is
  // checked.
  const Integer first = NextInteger();
  EXPECT_EQ(NextInteger(), first + 1);
}

}  // namespace
