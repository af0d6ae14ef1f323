// Event sources, controls, drawn objects, the frame with its camera and the
// offscreen paint cycle, and what the selection grew.
#include <GL/gl.h>

#include <cmath>

#include "HostFixture.h"
#include "platform/p7k/PkMesh.h"

using namespace zrapi;

namespace {

class ViewTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = NewPart();
  IDocumentFramePtr frame = doc->GetDocumentFrame();
  IExternalTessellationManagerPtr manager{doc};
};

TEST_F(ViewTest, SubscriptionsAreKeptAsMadeAndDroppedByName) {
  IDocumentFrameEventsPtr ev = frame->GetDocumentFrameEvents();
  int begins = 0, closes = 0, moves = 0;
  ev->AdviseBeginPaint(L"Toy", [&](const IPaintObjectPtr&) { return ++begins, true; });
  ev->AdviseClosePaint(L"Toy", [&](const IPaintObjectPtr&) { ++closes; });
  ev->AdviseMouseMove(L"Toy", [&](const IPressedKeysPtr&, int, int) { return ++moves, true; });
  ev->AdviseClosePaint(L"Other", [&](const IPaintObjectPtr&) { ++closes; });
  EXPECT_EQ(ListSubscriptions(ev.Get()),
            (std::vector<Subscription>{{"BeginPaint", L"Toy"}, {"ClosePaint", L"Toy"}, {"MouseMove", L"Toy"},
                                       {"ClosePaint", L"Other"}}));
  EXPECT_EQ(ev->Unadvise(L"Toy"), 3);
  EXPECT_EQ(ListSubscriptions(ev.Get()), (std::vector<Subscription>{{"ClosePaint", L"Other"}}));
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(begins, 0);
  EXPECT_EQ(closes, 1);

  // One event subscribed twice under one name is delivered twice.
  ev->AdviseBeginPaint(L"Twice", [&](const IPaintObjectPtr&) { return ++begins, true; });
  ev->AdviseBeginPaint(L"Twice", [&](const IPaintObjectPtr&) { return ++begins, true; });
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(begins, 2);
  EXPECT_EQ(ev->Unadvise(L"Nobody"), 0);
}

TEST_F(ViewTest, ACallbackThatDropsSubscriptionsStopsTheRestOfTheRaise) {
  IDocumentFrameEventsPtr ev = frame->GetDocumentFrameEvents();
  int later = 0;
  ev->AdviseBeginPaint(L"A", [&](const IPaintObjectPtr&) { return ev->Unadvise(L"B"), true; });
  ev->AdviseBeginPaint(L"B", [&](const IPaintObjectPtr&) { return ++later, true; });
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(later, 0);
}

TEST_F(ViewTest, ControlsAnswerTheInterfacesOfTheirKind) {
  IProcessParamPtr param = app.NewProcessParam();
  EXPECT_FALSE(param->SetToolBarType(14));
  EXPECT_TRUE(param->SetToolBarType(pnEnterEscCreateHelp));
  IPropertyTabsPtr tabs = param->GetPropertyTabs();
  EXPECT_EQ(tabs->GetCount(), 1);  // the default tab
  EXPECT_TRUE(IsSameObject(tabs->GetDefaultTab(), tabs->GetItem(0)));
  IPropertyControlsPtr controls = tabs->Add(L"Вкладка")->GetPropertyControls();
  EXPECT_FALSE(controls->Add(12));
  struct Case {
    int Kind;
    IID Answers;
  };
  const Case cases[] = {{zrControlEditReal, IPropertyEdit::Iid},      {zrControlSpinInt, IPropertySpinEdit::Iid},
                        {zrControlCheckBox, IPropertyCheckBox::Iid},  {zrControlListStr, IPropertyList::Iid},
                        {zrControlEditList, IPropertyEditList::Iid},  {zrControlEditCheckBox, IPropertyEditCheckBox::Iid},
                        {zrControlEditCheckBox, IPropertyEdit::Iid},  {zrControlPoint3D, IPropertyPoint3D::Iid},
                        {zrControlGrid, IPropertyGrid::Iid},          {zrControlSlideBox, IPropertySlideBox::Iid},
                        {zrControlFileName, IPropertyFileName::Iid},  {zrControlColor, IPropertyColor::Iid},
                        {zrControlSeparator, IPropertySeparator::Iid}, {zrControlMultiButton, IPropertyMultiButton::Iid}};
  for (const Case& c : cases) {
    IPropertyControlPtr control = controls->Add(c.Kind);
    ASSERT_TRUE(control) << c.Kind;
    EXPECT_EQ(control->GetControlType(), c.Kind);
    void* p = control->QueryInterface(c.Answers);
    EXPECT_TRUE(p) << c.Kind << " " << c.Answers;
    if (p) control->Release();
    if (c.Kind != zrControlListStr) {
      EXPECT_FALSE(IPropertyListPtr(control)) << c.Kind;
    }
  }
  EXPECT_EQ(controls->GetCount(), 14);

  // A point's coordinate fields are edits owned by the point control.
  IPropertyPoint3DPtr point = controls->GetItem(7);
  IPropertyEditPtr y = point->GetCoordinate(1);
  ASSERT_TRUE(y);
  EXPECT_FALSE(point->GetCoordinate(3));
  EXPECT_TRUE(IsSameObject(IPropertyControlPtr(y)->GetOwnerControl(), point));
  EXPECT_TRUE(point->SetCoordinateCheckState(2, zrCheckFixed));
  EXPECT_EQ(IPropertyEditPtr(point->GetCoordinate(2))->GetCheckState(), zrCheckFixed);

  // Lists, grids and button groups hold what they are told.
  IPropertyListPtr list = controls->Add(zrControlListInt);
  list->SetIntItems({3, 5, 8});
  EXPECT_FALSE(list->SetCurrentItem(3));
  EXPECT_TRUE(list->SetCurrentItem(2));
  EXPECT_EQ(list->GetCurrentText(), L"8");
  EXPECT_EQ(list->IndexOf(L"5"), 1);
  EXPECT_EQ(list->IndexOf(L"6"), -1);
  IPropertyGridPtr grid = controls->GetItem(8);
  grid->SetRowCount(4);
  EXPECT_EQ(grid->GetRowCount(), 4);
  IPropertyMultiButtonPtr group = controls->GetItem(13);
  EXPECT_TRUE(group->SetButtonType(zrRadioButton));
  EXPECT_TRUE(group->AddButton(1, 7, -1));
  EXPECT_FALSE(group->AddButton(1, 8, -1));
  EXPECT_TRUE(group->SetButtonChecked(1, true));
  EXPECT_FALSE(group->SetButtonChecked(2, true));
  EXPECT_TRUE(group->GetButtonChecked(1));
  IPropertyToolBarPtr bar = IPropertyControlPtr(y)->GetButtons();
  EXPECT_TRUE(bar->AddCheckButton(5, -3, 4));
  EXPECT_EQ(bar->GetButtonList().at(0).IconUnchecked, 4);
}

TEST_F(ViewTest, DrawnObjectsAreStoredAndDeletedByIdList) {
  IExternalTessellationObjectPtr t = manager->NewTessellationObject();
  IExternalTextObjectPtr text = manager->NewTextObject();
  ASSERT_TRUE(t && text);
  int id = t->GetId();
  EXPECT_NE(id, 0);
  EXPECT_NE(text->GetId(), id);
  EXPECT_EQ(IZelmarAPIObjectPtr(t)->GetAPIObjectType(), zrObjectExternalTessellation);
  std::vector<float> points = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 1};
  std::vector<int> triangles = {0, 1, 2, 1, 3, 2, 0, 1, 4};
  EXPECT_FALSE(t->SetTriangles(points, {0, 1, 5}, {}, {}));  // point 5 does not exist
  EXPECT_TRUE(t->SetTriangles(points, triangles, {}, {}));
  std::vector<double> matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  EXPECT_FALSE(t->SetMatrix({1, 2, 3}));
  EXPECT_TRUE(t->SetMatrix(matrix));
  t->SetColor(0x0000FF, 0.5, 0.6, 0.8, 0.8, 0.2, 0.5);

  std::vector<TessellationRecord> store = TessellationStore(doc.Get());
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store[0].Id, id);
  EXPECT_EQ(store[0].Triangles.size() / 3, 3u);
  EXPECT_EQ(store[0].Points, points);
  EXPECT_EQ(store[0].Matrix, matrix);
  EXPECT_EQ(store[0].Color, 0x0000FF);
  EXPECT_EQ(store[0].Optical[4], 0.2);
  EXPECT_TRUE(store[1].Text);

  int nobody = text->GetId() + 1000;
  EXPECT_EQ(manager->Delete({0, id, nobody}), 1);
  store = TessellationStore(doc.Get());
  ASSERT_EQ(store.size(), 1u);
  EXPECT_TRUE(store[0].Text);
  EXPECT_EQ(host.GetFailures().Hits(), 0);
  t->SetVisible(false);  // a deleted object stays callable
  EXPECT_FALSE(t->GetVisible());
}

TEST_F(ViewTest, TheDefaultCameraProjectsAndReportsTheClientRectangle) {
  int px = 0, py = 0;
  ASSERT_TRUE(frame->ProjectPoint(1, 10, 20, 0, px, py));
  EXPECT_EQ(px, 340);
  EXPECT_EQ(py, 280);
  EXPECT_FALSE(frame->ProjectPoint(2, 10, 20, 0, px, py));
  int a = -1, b = -1, c = -1, d = -1;
  ASSERT_TRUE(frame->GetClientRect(a, b, c, d));
  EXPECT_EQ(std::vector<int>({a, b, c, d}), std::vector<int>({0, 0, 640, 480}));

  // Looking along -x with z up and 2 mm a pixel: the model's y runs to the right.
  FrameCamera camera;
  camera.Width = 200;
  camera.Height = 100;
  camera.Direction = {-1, 0, 0};
  camera.Up = {0, 0, 1};
  camera.UnitsPerPixel = 2;
  SetFrameCamera(frame.Get(), camera);
  ASSERT_TRUE(frame->ProjectPoint(1, 50, -40, 30, px, py));
  EXPECT_EQ(px, 80);  // 100 + (-40) / 2
  EXPECT_EQ(py, 65);  // 50 + 30 / 2
}

TEST_F(ViewTest, ThePaintCycleDrawsTheLibrarysPictureAndTheDrawnObjects) {
  IDocumentFrameEventsPtr ev = frame->GetDocumentFrameEvents();
  std::vector<std::string> order;
  ev->AdviseAddGabarit(L"Toy", [&](const IGabaritObjectPtr& g) {
    double b[6];
    order.push_back(g->GetGabarit(0, b[0], b[1], b[2], b[3], b[4], b[5]) ? "gabarit" : "no gabarit");
  });
  ev->AdviseBeginPaint(L"Toy", [&](const IPaintObjectPtr& p) { return order.push_back("begin"), true; });
  ev->AdviseBeginPaintGl(L"Toy", [&](unsigned mode, const IOpenGLObjectPtr&) {
    order.push_back("begin gl " + std::to_string(mode));
    return true;
  });
  ev->AdviseClosePaintGl(L"Toy", [&](unsigned, const IOpenGLObjectPtr& gl) {
    order.push_back("close gl");
    int vp[4];
    gl->GetViewport(vp[0], vp[1], vp[2], vp[3]);
    EXPECT_EQ(vp[2], 640);
    glDisable(GL_DEPTH_TEST);  // a red quad over everything, 20 mm about (100, 100)
    glColor3ub(255, 0, 0);
    glBegin(GL_QUADS);
    glVertex3d(90, 90, 0);
    glVertex3d(110, 90, 0);
    glVertex3d(110, 110, 0);
    glVertex3d(90, 110, 0);
    glEnd();
  });
  ev->AdviseClosePaint(L"Toy", [&](const IPaintObjectPtr&) { order.push_back("close"); });

  IExternalTessellationObjectPtr t = manager->NewTessellationObject();
  t->SetTriangles({-100, -100, 0, -60, -100, 0, -100, -60, 0}, {0, 1, 2}, {}, {});
  t->SetColor(0x00FF00, 0.5, 0.6, 0.8, 0.8, 0, 0.5);
  IExternalTessellationObjectPtr hidden = manager->NewTessellationObject();
  hidden->SetTriangles({-150, 50, 0, -100, 50, 0, -150, 100, 0}, {0, 1, 2}, {}, {});
  hidden->SetColor(0x0000FF, 0.5, 0.6, 0.8, 0.8, 0, 0.5);
  hidden->SetVisible(false);
  IExternalTessellationObjectPtr line = manager->NewTessellationObject();
  line->SetPolyline({-100, 100, 0, 0, 100, 0}, {0, 1}, {0xFF0000});  // blue, 5 pixels wide
  line->SetLineWidths({5});

  std::string error;
  ASSERT_TRUE(PaintFrame(frame.Get(), &error)) << error;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(order, (std::vector<std::string>{"gabarit", "begin", "begin gl 0", "close gl", "close"}));
  FrameImage picture = FramePicture(frame.Get());
  EXPECT_EQ(picture.Width, 640);
  EXPECT_EQ(picture.At(500, 420), 0xFF0000u);  // the quad's centre: 320 + 100 / 0.5, 240 + 100 / 0.5
  EXPECT_EQ(picture.At(147, 67), 0x00FF00u);   // inside the triangle, near its centroid
  EXPECT_EQ(picture.At(40, 360), 0xFFFFFFu);  // (-140, 60) lies in the hidden one, which is not drawn
  EXPECT_EQ(picture.At(10, 470), 0xFFFFFFu);
  int lineRows = 0;  // the line at y 440 covers 5 rows of the column x 260
  for (int y = 430; y < 450; ++y) lineRows += picture.At(260, y) == 0x0000FFu;
  EXPECT_EQ(lineRows, 5);

  // Redraw calls are counted; with painting on redraw switched on, they paint.
  frame->RefreshWindow();
  frame->UpdateWindow();
  SetPaintOnRedraw(frame.Get(), true);
  frame->UpdateWindow();
  FrameCounts counts = GetFrameCounts(frame.Get());
  EXPECT_EQ(counts.Refresh, 1);
  EXPECT_EQ(counts.Update, 2);
  EXPECT_EQ(counts.Paint, 2);
  std::filesystem::path ppm = Projects() / "view.ppm";
  ASSERT_TRUE(picture.WritePpm(ppm));
  EXPECT_EQ(std::filesystem::file_size(ppm), std::string("P6\n640 480\n255\n").size() + 640u * 480 * 3);
}

TEST_F(ViewTest, TheGabaritHoldsTheBodiesAndTheLibraryMayWidenIt) {
  host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  std::array<double, 6> seen{};
  IDocumentFrameEventsPtr ev = frame->GetDocumentFrameEvents();
  ev->AdviseAddGabarit(L"Toy", [&](const IGabaritObjectPtr& g) {
    ASSERT_TRUE(g->GetGabarit(0, seen[0], seen[1], seen[2], seen[3], seen[4], seen[5]));
    double ignored[6];
    EXPECT_FALSE(g->GetGabarit(1, ignored[0], ignored[1], ignored[2], ignored[3], ignored[4], ignored[5]));
    g->SetGabarit(seen[0], seen[1], seen[2] - 100, seen[3], seen[4], seen[5] + 100);
  });
  // A drawn triangle 50 mm above the body.
  IExternalTessellationObjectPtr t = manager->NewTessellationObject();
  t->SetTriangles({0, 0, 0, 40, 0, 0, 0, 40, 0}, {0, 1, 2}, {}, {});
  t->SetMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 20, 20, 50, 1});
  t->SetColor(0xFF0000, 0.5, 0.6, 0.8, 0.8, 0, 0.5);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  // The box holds the body and the drawn triangle.
  EXPECT_NEAR(seen[0], 0, 1e-6);
  EXPECT_NEAR(seen[3], 60, 1e-6);
  EXPECT_NEAR(seen[4], 60, 1e-6);
  EXPECT_NEAR(seen[5], 50, 1e-6);
  EXPECT_EQ(FramePicture(frame.Get()).At(320 + 2 * 25, 240 + 2 * 25), 0x0000FFu);
}

TEST_F(ViewTest, TheSelectionAnswersModelObjectsAndCanBeSwitchedOff) {
  IBodyPtr body = host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  IZelmarDocument3DPtr d3(doc);
  ISelectionManagerPtr selection = d3->GetSelectionManager();
  IExternalTessellationObjectPtr drawn = manager->NewTessellationObject();
  ASSERT_TRUE(selection->Select({IZelmarAPIObjectPtr(body->GetFaces()[1]), IZelmarAPIObjectPtr(drawn), IZelmarAPIObjectPtr(body)}));
  EXPECT_EQ(selection->GetCount(), 3);
  EXPECT_EQ(selection->GetObjectType(0), o3d_face);
  EXPECT_FALSE(selection->GetModelObject(1));  // a drawn object has no model-object view
  EXPECT_EQ(selection->GetObjectType(1), o3d_unknown);
  EXPECT_EQ(selection->GetObjectType(2), o3d_body);
  EXPECT_EQ(selection->GetObjectType(3), o3d_unknown);

  IChooseManagerPtr choose = d3->GetChooseManager();
  choose->SetCurrentManagerType(zrChMLevel1Color2);
  choose->Choose({IZelmarAPIObjectPtr(body)});
  EXPECT_EQ(choose->GetChosenType(body.Get()), zrChMLevel1Color2);
  EXPECT_EQ(choose->GetChosenType(drawn.Get()), -1);

  host.SetSelectionAvailable(false);
  EXPECT_FALSE(d3->GetSelectionManager());
  EXPECT_FALSE(d3->GetChooseManager());
  host.SetSelectionAvailable(true);
  host.GetFailures().Inject("IZelmarDocument3D", "GetChooseManager", FailMode::None, 1);
  EXPECT_FALSE(d3->GetChooseManager());
  EXPECT_TRUE(d3->GetChooseManager());
}

TEST_F(ViewTest, ClosingADocumentTellsItsSubscribers) {
  IZelmarDocumentEventsPtr ev = doc->GetDocumentEvents();
  std::vector<std::string> seen;
  ev->AdviseBeginCloseDocument(L"Pause", [&] { return seen.push_back("begin"), false; });
  ev->AdviseCloseDocument(L"Pause", [&] { seen.push_back(doc->GetDocumentFrame() ? "open" : "closed"); });
  ASSERT_TRUE(doc->Close(false));
  EXPECT_EQ(seen, (std::vector<std::string>{"begin", "closed"}));
}

TEST(ScriptTextTest, StepsReadBackAsTheyWereWritten) {
  ScriptedUser user;
  std::string error;
  const std::string text =
      "# a toy run\n"
      "set 1:0 3.5\n"
      "set \"Глубина\".2 \"1 2\"\n"
      "select-item 0:3 2 off\n"
      "rows 1:2 0 2\n"
      "mouse-down 10 20 shift+left\n"
      "key-down 27\n"
      "key-down 13 4 ctrl\n"
      "pick face:0:3\n"
      "hover drawn:12\n"
      "manipulator-rotate 4 0 0 1 90\n"
      "place 1 2 45 dynamic\n"
      "press ok\n";
  ASSERT_TRUE(user.ParseScript(text, error)) << error;
  std::vector<std::string> back;
  ScriptStep s;
  while (user.TakeStep(s)) back.push_back(s.ToString());
  EXPECT_EQ(back, (std::vector<std::string>{"set 1:0 \"3.5\"", "set \"Глубина\".2 \"1 2\"", "select-item 0:3 2 off",
                                            "rows 1:2 0 2", "mouse-down 10 20 shift+left", "key-down 27 0",
                                            "key-down 13 4 ctrl", "pick face:0:3", "hover drawn:12",
                                            "manipulator-rotate 4 0 0 1 90", "place 1 2 45 dynamic", "press 1"}));

  const std::pair<std::string, std::string> bad[] = {
      {"press ok\nfly 1 2\n", "line 2: unknown step \"fly\""},
      {"set 1:x 3\n", "line 1: set: \"1:x\" is not a control"},
      {"set \"open 3\n", "line 1: a quoted text is not closed"},
      {"mouse-move 1 2 shift+hyper\n", "line 1: mouse-move: \"shift+hyper\" is not keys"},
      {"pick face:0\n", "line 1: pick: \"face:0\" is not body:I"},
      {"place 1 2 3 later\n", "line 1: place: \"later\" is not dynamic or final"},
  };
  for (const auto& [script, why] : bad) {
    EXPECT_FALSE(user.ParseScript(script, error)) << script;
    EXPECT_EQ(error.rfind(why, 0), 0u) << error;
    EXPECT_EQ(user.StepsLeft(), 0u);  // nothing of a bad script is taken
  }
}

}  // namespace

TEST_F(ViewTest, BodiesAndDrawnObjectsPaintAtTheirPlaces) {
  // A 60 x 40 box at the origin, seen from above: 120 x 80 pixels of
  // (320, 240) up; a tilted cube, shaded face by face; a drawn fan with a
  // normal and a colour at each point; lines of two colours and widths.
  host.AddBody(Top(doc).Get(), Box(60, 40, 10));
  PkSolid* cube = Box(40, 40, 40);
  cube->Rotate(PkAxis3D(PkCartPoint3D(20, 20, 20), PkVector3D(1, 1, 0)), 0.6);
  cube->Move(PkVector3D(-150, 20, -20));
  host.AddBody(Top(doc).Get(), cube);
  IExternalTessellationObjectPtr fan = manager->NewTessellationObject();
  fan->SetTriangles({-100, -100, 0, -40, -100, 0, -40, -40, 0, -100, -40, 0}, {0, 1, 2, 0, 2, 3},
                    {0, 0, 1, 0.6f, 0, 0.8f, 0, 0.6f, 0.8f, -0.6f, 0, 0.8f}, {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF});
  IExternalTessellationObjectPtr lines = manager->NewTessellationObject();
  lines->SetPolyline({100, -100, 0, 150, -100, 0, 150, -50, 0}, {0, 1, 1, 2}, {0xFF0000, 0x00FF00});
  lines->SetLineWidths({3, 1});
  ASSERT_TRUE(PaintFrame(frame.Get()));
  FrameImage picture = FramePicture(frame.Get());
  int x0 = 640, x1 = -1, y0 = 480, y1 = -1;
  for (int y = 200; y < 360; ++y)
    for (int x = 300; x < 470; ++x)
      if (picture.At(x, y) != 0xFFFFFFu) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  EXPECT_NEAR(x0, 320, 1);
  EXPECT_NEAR(x1, 439, 1);
  EXPECT_NEAR(y0, 240, 1);
  EXPECT_NEAR(y1, 319, 1);
  EXPECT_NE(picture.At(380, 280), 0xFFFFFFu);  // the box's top face
  EXPECT_NE(picture.At(140, 60), 0xFFFFFFu);  // the fan, coloured point by point
  EXPECT_NE(picture.At(140, 60), picture.At(185, 110));
}

namespace {

/// The box of the pixels that are not white; x0 > x1 for none.
std::array<int, 4> InkBox(const FrameImage& picture) {
  std::array<int, 4> b{picture.Width, picture.Height, -1, -1};
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      if (picture.At(x, y) != 0xFFFFFFu) b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
  return b;
}

}  // namespace

TEST_F(ViewTest, WhatAPaintKeepsNeverShowsAnObjectAsItWasBeforeItChanged) {
  // A drawn triangle and a line, painted, then given new points of the same
  // counts; a box body painted, then moved in place (two lines out of view
  // keep the model's box, and so the deflection of the body's mesh); a
  // drawn object moved 500 mm towards the viewer by its matrix (a box kept
  // from before would clip it).
  PkSolid* box = Box(60, 40, 10);
  host.AddBody(Top(doc).Get(), box);
  IExternalTessellationObjectPtr bounds = manager->NewTessellationObject();
  bounds->SetPolyline({-300, -300, -50, -290, -300, -50, 300, 300, 50, 290, 300, 50}, {0, 1, 2, 3}, {});
  IExternalTessellationObjectPtr t = manager->NewTessellationObject();
  t->SetTriangles({-100, -100, 0, -60, -100, 0, -100, -60, 0}, {0, 1, 2}, {}, {});
  t->SetColor(0x00FF00, 0.5, 0.6, 0.8, 0.8, 0, 0.5);
  IExternalTessellationObjectPtr line = manager->NewTessellationObject();
  line->SetPolyline({-100, 100.25f, 0, 0, 100.25f, 0}, {0, 1}, {0xFF0000});  // blue, across the row 440
  ASSERT_TRUE(PaintFrame(frame.Get()));
  FrameImage before = FramePicture(frame.Get());
  EXPECT_EQ(before.At(147, 67), 0x00FF00u);  // the triangle near its centroid
  EXPECT_EQ(before.At(260, 440), 0x0000FFu);
  EXPECT_NE(before.At(380, 280), 0xFFFFFFu);  // the box's top
  EXPECT_EQ(before.At(220, 120), 0xFFFFFFu);

  t->SetTriangles({100, -100, 0, 140, -100, 0, 100, -60, 0}, {0, 1, 2}, {}, {});
  line->SetPolyline({-100, 50.25f, 0, 0, 50.25f, 0}, {0, 1}, {0xFF0000});
  box->Move(PkVector3D(-100, -80, 0));
  ASSERT_TRUE(PaintFrame(frame.Get()));
  FrameImage after = FramePicture(frame.Get());
  EXPECT_EQ(after.At(147, 67), 0xFFFFFFu);
  EXPECT_EQ(after.At(547, 67), 0x00FF00u);
  EXPECT_EQ(after.At(260, 440), 0xFFFFFFu);
  EXPECT_EQ(after.At(260, 340), 0x0000FFu);
  EXPECT_EQ(after.At(380, 280), 0xFFFFFFu);
  EXPECT_NE(after.At(180, 120), 0xFFFFFFu);  // the box's top: 120 ... 240 x 80 ... 160
  const std::array<int, 4> ink = InkBox(after);
  EXPECT_NEAR(ink[0], 120, 1);

  ASSERT_TRUE(t->SetMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 500, 1}));
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(FramePicture(frame.Get()).At(547, 67), 0x00FF00u);
}

TEST_F(ViewTest, ABodyMovedInPlaceIsDrawnFromItsMeshBeforeWhereItStandsNow) {
  // A cylinder r 30, 20 high, turned a quarter about X and shifted: its
  // mesh from before is drawn where it stands, pixel for pixel as a copy
  // meshed there anew; a body changed otherwise is meshed again.
  PkSolid* drum = Cylinder(30, 20);
  host.AddBody(Top(doc).Get(), drum);
  IExternalTessellationObjectPtr bounds = manager->NewTessellationObject();  // the model's box stays
  bounds->SetPolyline({-300, -300, -50, -290, -300, -50, 300, 300, 50, 290, 300, 50}, {0, 1, 2, 3}, {});
  ASSERT_TRUE(PaintFrame(frame.Get()));
  const std::size_t meshes = PkMeshesMade();
  const auto place = [](PkSolid* s) {
    s->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(1, 0, 0)), 3.14159265358979323846 / 2);
    s->Move(PkVector3D(-100, 80, 0));
  };
  place(drum);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(PkMeshesMade(), meshes);
  const FrameImage moved = FramePicture(frame.Get());
  // Seen from above: x from -130 to -70, y from 60 to 80 (the axis along
  // -y from y = 80), at 2 pixels a millimetre from (320, 240).
  const std::array<int, 4> ink = InkBox(moved);
  EXPECT_NEAR(ink[0], 320 - 2 * 130, 1);
  EXPECT_NEAR(ink[2], 320 - 2 * 70 - 1, 1);
  EXPECT_NEAR(ink[1], 240 + 2 * 60, 1);
  EXPECT_NEAR(ink[3], 240 + 2 * 80 - 1, 1);

  IZelmarDocumentPtr other = NewPart();
  PkSolid* fresh = Cylinder(30, 20);
  place(fresh);
  host.AddBody(Top(other).Get(), fresh);
  IExternalTessellationManagerPtr(other)->NewTessellationObject()->SetPolyline(
      {-300, -300, -50, -290, -300, -50, 300, 300, 50, 290, 300, 50}, {0, 1, 2, 3}, {});
  ASSERT_TRUE(PaintFrame(other->GetDocumentFrame().Get()));
  EXPECT_EQ(PkMeshesMade(), meshes + 1);
  const FrameImage meshedThere = FramePicture(other->GetDocumentFrame().Get());
  ASSERT_EQ(meshedThere.Rgba.size(), moved.Rgba.size());
  EXPECT_TRUE(meshedThere.Rgba == moved.Rgba);

  // A wider model box, drawn coarser: meshed again where it stands.
  bounds->SetPolyline({-400, -400, -50, -390, -400, -50, 400, 400, 50, 390, 400, 50}, {0, 1, 2, 3}, {});
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(PkMeshesMade(), meshes + 2);
  EXPECT_EQ(InkBox(FramePicture(frame.Get())), ink);

  // Scaled is not moved: meshed again.
  PkMatrix3D twice;
  for (int i = 0; i < 3; ++i) twice.el[i][i] = 2;
  drum->Transform(twice);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(PkMeshesMade(), meshes + 3);
}

TEST_F(ViewTest, TheBuffersOfADeletedObjectOrAHiddenBodyAreReleased) {
  // Where the context has buffer objects: a drawn object with triangles
  // holds one (its points, normals and triangles' indices), one with lines
  // one (the segments' ends), a body two (its triangles' corners, its
  // edges' ends).
  IBodyPtr body = host.AddBody(Top(doc).Get(), Box(60, 40, 10));
  IExternalTessellationObjectPtr t = manager->NewTessellationObject();
  t->SetTriangles({-100, -100, 0, -60, -100, 0, -100, -60, 0}, {0, 1, 2}, {0, 0, 1, 0, 0, 1, 0, 0, 1}, {});
  IExternalTessellationObjectPtr line = manager->NewTessellationObject();
  line->SetPolyline({-100, 100, 0, 0, 100, 0}, {0, 1}, {0xFF0000});
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 0);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 4);
  // Kept while hidden, and made anew (not added) when changed.
  t->SetVisible(false);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 4);
  t->SetVisible(true);
  t->SetTriangles({-100, -100, 0, -60, -100, 0, -100, -60, 0}, {0, 1, 2}, {}, {});
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 4);

  EXPECT_EQ(manager->Delete({line->GetId()}), 1);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 3);
  body->SetHidden(true);  // a body no longer shown keeps no mesh
  ASSERT_TRUE(body->Update());
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 1);
  EXPECT_EQ(manager->Delete({t->GetId()}), 1);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 0);
  EXPECT_EQ(InkBox(FramePicture(frame.Get()))[2], -1);  // nothing left to paint
}

TEST_F(ViewTest, TrianglesCoveringNoPixelCentreAreLeftOutAndThePictureStaysTheSame) {
  // A wavy sheet of 2 x 160 x 160 triangles over 200 x 200 mm around
  // `at`, a normal and a colour at each point.
  auto sheet = [&](double at) {
    constexpr int k = 160;
    std::vector<float> points, normals;
    std::vector<unsigned> colors;
    std::vector<int> triangles;
    for (int j = 0; j <= k; ++j)
      for (int i = 0; i <= k; ++i) {
        const double x = -100 + 200.0 * i / k, y = -100 + 200.0 * j / k;
        points.insert(points.end(), {float(at + x), float(at + y), float(at + 5 * std::sin(x / 15) * std::cos(y / 20))});
        normals.insert(normals.end(), {float(0.3 * std::cos(x / 15)), float(0.2 * std::sin(y / 20)), 1.0f});
        colors.push_back(static_cast<unsigned>((i * 37) & 0xFF) | static_cast<unsigned>((j * 91) & 0xFF) << 8 | 0x400000u);
      }
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < k; ++i) {
        const int a = j * (k + 1) + i, b = a + 1, c = a + k + 1, d = c + 1;
        triangles.insert(triangles.end(), {a, b, d, a, d, c});
      }
    IExternalTessellationObjectPtr t = manager->NewTessellationObject();
    EXPECT_TRUE(t->SetTriangles(points, triangles, normals, colors));
    return t;
  };
  // Off the origin by 0, 100 m and 20 km (there a float's step is 2 mm,
  // and the renderer's rounding of a corner reaches pixels).
  const double offsets[] = {0, 1e5, 2e7};
  std::vector<IExternalTessellationObjectPtr> sheets;
  for (double at : offsets) sheets.push_back(sheet(at));
  // Painted with the triangles left out and with all: the same bytes.
  auto same = [&](const std::string& what) {
    SkipTrianglesBetweenPixels(frame.Get(), true);
    EXPECT_TRUE(PaintFrame(frame.Get())) << what;
    const FrameImage skipped = FramePicture(frame.Get());
    const std::size_t count = GetFrameCounts(frame.Get()).Skipped;
    SkipTrianglesBetweenPixels(frame.Get(), false);
    EXPECT_TRUE(PaintFrame(frame.Get())) << what;
    EXPECT_EQ(GetFrameCounts(frame.Get()).Skipped, 0u) << what;
    EXPECT_TRUE(FramePicture(frame.Get()).Rgba == skipped.Rgba) << what;
    EXPECT_LT(InkBox(skipped)[0], InkBox(skipped)[2]) << what;
    return count;
  };
  struct Case {
    std::string What;
    int Sheet;  ///< of `offsets`
    std::array<double, 3> Direction, Up;
    double MmPerPixel;
    std::vector<double> Matrix;
    bool Skips;  ///< triangles are left out
  };
  const std::vector<double> turn = {0.8, 0.6, 0, 0, -0.6, 0.8, 0, 0, 0, 0, 1, 0, 7.3, -2.1, 0, 1};
  const std::vector<double> shift = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.7, -1.3, 0.4, 1};
  const double s3 = std::sqrt(1.0 / 3.0);
  const Case cases[] = {
      // 6 pixels a triangle: all drawn, nothing looked for.
      {"top, 0.5 mm a pixel", 0, {0, 0, -1}, {0, 1, 0}, 0.5, {}, false},
      {"top, 4 mm a pixel", 0, {0, 0, -1}, {0, 1, 0}, 4, {}, true},
      {"top, 2.3 mm a pixel, turned and moved", 0, {0, 0, -1}, {0, 1, 0}, 2.3, turn, true},
      {"iso, 3 mm a pixel", 0, {-s3, s3, -s3}, {0, 0, 1}, 3, {}, true},
      {"along the sheet, 0.7 mm a pixel", 0, {1, 0, -0.05}, {0, 0, 1}, 0.7, {}, true},
      {"100 m off, top, 3.1 mm a pixel", 1, {0, 0, -1}, {0, 1, 0}, 3.1, {}, true},
      {"100 m off, iso, 2.7 mm a pixel, moved", 1, {-s3, s3, -s3}, {0, 0, 1}, 2.7, shift, true},
      // The rounding the renderer may do takes in every pixel centre.
      {"20 km off, top, 3.1 mm a pixel", 2, {0, 0, -1}, {0, 1, 0}, 3.1, {}, false},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < sheets.size(); ++i) sheets[i]->SetVisible(static_cast<int>(i) == c.Sheet);
    IExternalTessellationObjectPtr shown = sheets[static_cast<std::size_t>(c.Sheet)];
    ASSERT_TRUE(shown->SetMatrix(c.Matrix.empty() ? std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
                                                  : c.Matrix));
    FrameCamera camera;
    camera.Width = 300, camera.Height = 200;
    const double at = offsets[c.Sheet];
    camera.Center = {at, at, at};
    camera.Direction = c.Direction, camera.Up = c.Up, camera.UnitsPerPixel = c.MmPerPixel;
    SetFrameCamera(frame.Get(), camera);
    const std::size_t skipped = same(c.What);
    if (c.Skips) {
      EXPECT_GT(skipped, 5000u) << c.What;  // of 51200
    } else {
      EXPECT_EQ(skipped, 0u) << c.What;
    }
  }
  // Lines instead of filled triangles, left on by a library: all drawn.
  IDocumentFrameEventsPtr ev = frame->GetDocumentFrameEvents();
  ev->AdviseBeginPaintGl(L"Lines", [](unsigned, const IOpenGLObjectPtr&) {
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    return true;
  });
  EXPECT_EQ(same("as lines"), 0u);
}

TEST_F(ViewTest, BuffersAndClientArraysPaintTheSamePixels) {
  // Bodies with and without curved faces, a drawn fan with a normal and a
  // colour at each point, a triangle without normals after it (lit with the
  // fan's last normal), lines of two colours and widths.
  host.AddBody(Top(doc).Get(), Box(60, 40, 10));
  PkSolid* cube = Box(40, 40, 40);
  cube->Rotate(PkAxis3D(PkCartPoint3D(20, 20, 20), PkVector3D(1, 1, 0)), 0.6);
  cube->Move(PkVector3D(-150, 20, -20));
  host.AddBody(Top(doc).Get(), cube);
  host.AddBody(Top(doc).Get(), Cylinder(25, 30, 120, 120));
  IExternalTessellationObjectPtr fan = manager->NewTessellationObject();
  fan->SetTriangles({-100, -100, 0, -40, -100, 0, -40, -40, 0, -100, -40, 0}, {0, 1, 2, 0, 2, 3},
                    {0, 0, 1, 0.6f, 0, 0.8f, 0, 0.6f, 0.8f, -0.6f, 0, 0.8f}, {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF});
  IExternalTessellationObjectPtr flat = manager->NewTessellationObject();
  flat->SetTriangles({0, -150, 5, 60, -150, 5, 0, -110, 5}, {0, 1, 2}, {}, {});
  flat->SetColor(0x808080, 0.5, 0.6, 0.8, 0.8, 0, 0.5);
  IExternalTessellationObjectPtr lines = manager->NewTessellationObject();
  lines->SetPolyline({100, -100, 0, 150, -100, 0, 150, -50, 0}, {0, 1, 1, 2}, {0xFF0000, 0x00FF00});
  lines->SetLineWidths({3, 1});
  ASSERT_TRUE(FitFrameCamera(frame.Get(), "iso", 400, 300));
  ASSERT_TRUE(PaintFrame(frame.Get()));
  const FrameImage buffers = FramePicture(frame.Get());
  EXPECT_GT(GetFrameCounts(frame.Get()).Buffers, 0);
  ASSERT_TRUE(PaintFrame(frame.Get()));  // from what the first paint kept
  EXPECT_TRUE(FramePicture(frame.Get()).Rgba == buffers.Rgba);
  UseBufferObjects(frame.Get(), false);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_EQ(GetFrameCounts(frame.Get()).Buffers, 0);
  const FrameImage arrays = FramePicture(frame.Get());
  EXPECT_TRUE(arrays.Rgba == buffers.Rgba);
  std::array<int, 4> ink = InkBox(arrays);
  EXPECT_LT(ink[0], ink[2]);
  UseBufferObjects(frame.Get(), true);
  ASSERT_TRUE(PaintFrame(frame.Get()));
  EXPECT_TRUE(FramePicture(frame.Get()).Rgba == buffers.Rgba);
}
