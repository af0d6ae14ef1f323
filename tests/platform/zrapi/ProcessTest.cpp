// Processes, their panels and the scripted modal run.
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "HostFixture.h"

using namespace zrapi;

namespace {

/// A toy command: a panel with a real edit "Глубина", a 3D process, and
/// handlers that record what the host raises. OK stops the process (stop,
/// then end); cancel answers `cancelAnswer` without stopping.
struct ToyCommand {
  IProcessParamPtr param;
  IProcess3DPtr process3D;
  IProcessPtr process;
  IPropertyEditPtr edit;
  IPropertyListPtr list;
  IPropertyEditListPtr rows;
  double value = 0;
  std::vector<int> clicks;
  std::vector<std::string> events;
  bool cancelAnswer = false;
  std::function<void(int)> onClick;  ///< what the panel does with a button first

  // The tests rely on the order in which controls are added: the edit is control 0 of the tab, the
  // string list 1 and the row list 2, so ControlRef::At(1, 2) reaches `rows`. The handlers capture
  // `this`, so the object must stay at its address for as long as the host can raise these events.
  ToyCommand(IApplication& app, const IZelmarDocumentPtr& doc) {
    param = app.NewProcessParam();
    IPropertyTabPtr tab = param->GetPropertyTabs()->Add(L"Параметры");
    IPropertyControlsPtr controls = tab->GetPropertyControls();
    IPropertyControlPtr e = controls->Add(zrControlEditReal);
    e->SetCaption(L"Глубина");
    edit = e;
    IPropertyControlPtr l = controls->Add(zrControlListStr);
    l->SetCaption(L"Материал");
    list = l;
    list->SetItems({L"Ст3", L"08кп", L"12Х18Н10Т"});
    rows = controls->Add(zrControlEditList);
    for (auto text : {L"Поверхность 1", L"Поверхность 2", L"Поверхность 3"}) rows->AddRow(text);
    process3D = IZelmarDocument3DPtr(doc)->NewProcess3D(zrProcess3DPlacementAndEntity);
    process = process3D;
    process->SetProcessParam(param.Get());
    IPropertiesManagerEventsPtr ev = param->GetPropertiesManagerEvents();
    // Every change is logged, but `value` follows only a control that converts to IPropertyEdit;
    // when the conversion gives null, the old number stays.
    ev->AdviseChangeControlValue(L"Toy", [this](const IPropertyControlPtr& c) {
      events.push_back("change");
      if (IPropertyEditPtr x = c) value = x->GetRealValue();
    });
    ev->AdviseButtonClick(L"Toy", [this](int id) {
      clicks.push_back(id);
      // Runs before the Stop and End below, so what a test does here happens while the process is
      // still running.
      if (onClick) onClick(id);
      if (id == pbEnter) {
        // Stop has to come before End: an End alone does not finish the run, as
        // EndWithoutStopDoesNotEndTheRun shows.
        process->Stop();
        process->End();
        return false;
      }
      // False on cancel leaves the closing to the host, true claims the press as handled. Buttons
      // other than OK and cancel are recorded and answered false.
      return id == pbEsc ? cancelAnswer : false;
    });
    ev->AdviseSelectItem(L"Toy", [this](const IPropertyControlPtr&, int i, bool on) {
      events.push_back("select " + std::to_string(i) + (on ? " on" : " off"));
    });
  }
};

class ProcessTest : public HostTest {
 protected:
  IZelmarDocumentPtr doc = NewPart();
  // Members are initialised in declaration order, so `doc` must stay above `cmd`, whose
  // constructor creates its process from it.
  ToyCommand cmd{app, doc};
  ScriptedUser& user = host.User();

  /// Indices of the process's Stop and End entries and their first values.
  std::vector<std::string> StopsAndEnds() {
    // Entries are returned as text in journal order, the member name followed by its first value
    // if it has one. The command's own call reads "Stop", while one made by the host reads "Stop
    // host", which lets a test tell who closed the process.
    std::vector<std::string> r;
    for (const JournalEntry& e : host.GetJournal().Entries())
      if (e.Interface == "IProcess" && (e.Member == "Stop" || e.Member == "End"))
        r.push_back(e.Member + (e.Values.empty() ? "" : " " + e.Values[0]));
    return r;
  }
};

TEST_F(ProcessTest, SetTheEditAndPressOkRunsToTheCommandsStop) {
  // The step is merely queued here. Run plays the queue later, so the edit and `value` change
  // during the run and not at this call.
  user.SetValue(ControlRef::Named(L"Глубина"), 3);
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.process->Run(true, false));
  EXPECT_EQ(cmd.edit->GetRealValue(), 3);
  EXPECT_EQ(cmd.value, 3);
  EXPECT_EQ(cmd.events, std::vector<std::string>{"change"});
  EXPECT_EQ(cmd.clicks, std::vector<int>{pbEnter});
  EXPECT_EQ(StopsAndEnds(), (std::vector<std::string>{"Stop", "End"}));
  EXPECT_EQ(user.ForcedEnds(), 0);
  EXPECT_TRUE(user.ScriptErrors().empty());
  EXPECT_FALSE(cmd.process->GetRunning());
}

TEST_F(ProcessTest, AnEmptyScriptCancelsOnceAndTheHostEndsWhatCancelLeavesRunning) {
  // Cancel answered false: the host closes the process, as cancel does.
  EXPECT_TRUE(cmd.process->Run(true, false));
  // With no steps queued, the run presses cancel by itself, and does so once even though the
  // handler does not stop the process.
  EXPECT_EQ(cmd.clicks, std::vector<int>{pbEsc});
  EXPECT_EQ(StopsAndEnds(), (std::vector<std::string>{"Stop host", "End host"}));
  EXPECT_EQ(user.ForcedEnds(), 0);

  // Cancel answered true (consumed): the host must force the end.
  cmd.cancelAnswer = true;
  // The same process and handlers serve both runs, so the first run's press must be cleared or the
  // list would hold pbEsc twice.
  cmd.clicks.clear();
  EXPECT_FALSE(cmd.process->Run(true, false));
  EXPECT_EQ(cmd.clicks, std::vector<int>{pbEsc});
  EXPECT_EQ(user.ForcedEnds(), 1);
}

TEST_F(ProcessTest, EndWithoutStopDoesNotEndTheRun) {
  // A Call step runs its lambda at its place in the script, so End is raised inside the run, with
  // no Stop before it.
  user.Call([&] { cmd.process->End(); });
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.process->Run(true, false));
  EXPECT_EQ(cmd.clicks, std::vector<int>{pbEnter});  // the run went on to the OK press
}

TEST_F(ProcessTest, TheScriptGoesOnWhereASuspendedRunStopped) {
  user.Press(pbEnter);
  user.SetValue(ControlRef::At(1, 0), 7.5);  // tab 1 (after the default tab), first control
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.process->Run(true, false));
  // The first run took just the first OK press. The value step behind it is still queued, so
  // `value` keeps its initial 0 until the second run plays it.
  EXPECT_EQ(cmd.value, 0);
  EXPECT_TRUE(cmd.process->Run(true, false));
  EXPECT_EQ(cmd.value, 7.5);
  EXPECT_EQ(user.StepsLeft(), 0u);
}

TEST_F(ProcessTest, AThrowStepThrowsOutOfRun) {
  user.Throw("broken");
  EXPECT_THROW(cmd.process->Run(true, false), HostFailure);
  // The exception must not leave the process marked as running.
  EXPECT_FALSE(cmd.process->GetRunning());
}

TEST_F(ProcessTest, ListsAndEditListRowsTakeTheUsersChoice) {
  user.SetValue(ControlRef::Named(L"Материал"), L"08кп");
  user.SelectRows(ControlRef::At(1, 2), {0, 2});
  user.SetValue(ControlRef::Named(L"Материал"), L"сталь 45");  // not an item
  user.SetValue(ControlRef::Named(L"Нет такого"), L"1");
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.process->Run(true, false));
  // The text picked item 1 of Ст3, 08кп, 12Х18Н10Т. The later refused text "сталь 45" has to leave
  // that choice in place.
  EXPECT_EQ(cmd.list->GetCurrentItem(), 1);
  EXPECT_EQ(cmd.list->GetCurrentText(), L"08кп");
  EXPECT_TRUE(cmd.rows->GetRowSelected(0));
  EXPECT_FALSE(cmd.rows->GetRowSelected(1));
  EXPECT_TRUE(cmd.rows->GetRowSelected(2));
  // Setting the list by its text raises a change alone, and each selected row raises its own
  // select event. Row 1 was not named and raises nothing.
  EXPECT_EQ(cmd.events, (std::vector<std::string>{"change", "select 0 on", "select 2 on"}));
  ASSERT_EQ(user.ScriptErrors().size(), 2u);  // both bad steps skipped, named
  EXPECT_NE(user.ScriptErrors()[0].find("does not take"), std::string::npos);
  EXPECT_NE(user.ScriptErrors()[1].find("no such control"), std::string::npos);
}

TEST_F(ProcessTest, AListTakesItsItemsAsItShowsThemAndChoosingOneChangesItsValue) {
  // Items whose texts end in blanks (names padded to a width) are chosen by
  // the text the list shows; choosing by place changes the value, choosing
  // the item already chosen does not.
  cmd.list->SetItems({L"ст0            ", L"ст5            ", L"08кп           "});
  // The step gives the text without its padding and still finds item 1, whose stored text ends in
  // blanks.
  user.SetValue(ControlRef::Named(L"Материал"), L"ст5");
  user.SelectItem(ControlRef::Named(L"Материал"), 2);
  user.SelectItem(ControlRef::Named(L"Материал"), 2);
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.process->Run(true, false));
  EXPECT_TRUE(user.ScriptErrors().empty());
  EXPECT_EQ(cmd.list->GetCurrentItem(), 2);
  // The text step gives the first "change". The first choice of item 2 gives "select 2 on" and
  // then "change", as the item goes from 1 to 2. The repeated choice gives just the last "select 2
  // on".
  EXPECT_EQ(cmd.events, (std::vector<std::string>{"change", "select 2 on", "change", "select 2 on"}));
}

// A panel's new feature that OK removes: the OK made no feature, and the
// user saw it with the feature's errors (each once). Cancel removing it, OK
// keeping it, or OK removing a feature already in the model is no such OK.
TEST_F(ProcessTest, AnOkThatRemovesThePanelsNewFeatureMadeNoFeature) {
  // The panel's caption is what a dropped feature is reported under, as the Name check below
  // expects.
  cmd.param->SetCaption(L"Пакет штампа");
  IModelContainerPtr container(Top(doc));
  struct Case {
    const char* What;
    int Button;
    bool Remove, Committed;
    std::size_t Dropped;
  };
  const Case cases[] = {
      {"OK removes the new feature", pbEnter, true, false, 1},
      {"OK keeps it", pbEnter, false, false, 0},
      {"cancel removes it", pbEsc, true, false, 0},
      {"OK removes a feature in the model", pbEnter, true, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Dropped features add up over the cases because the host is shared, so each case counts its
    // own by difference: the first goes from 0 to 1, the second starts at 1 and stays there.
    const std::size_t before = user.DroppedFeatures().size();
    IUserObject3DPtr feature(container->GetUserObjects3D()->Add(o3d_UserObjectOperation));
    ASSERT_TRUE(feature);
    if (c.Committed) {
      // Update puts the feature into the model before the run, so removing it is no longer the
      // loss of a new feature.
      ASSERT_TRUE(feature->Update());
    }
    // Errors are added on the core object behind the API feature, which the transfer service hands
    // out.
    IfPtr<IfUserObject3D, IfUserObject3DId> core(GetTransferService()->GetCoreObject(feature.Get()).object);
    ASSERT_TRUE(core);
    for (int i = 0; i < 2; ++i) core->AddError("\xCD\xE5\xF2 \xEC\xE0\xF2\xF0\xE8\xF6\xFB", 1);  // "Нет матрицы", twice
    // Set anew in each pass because it captures that pass's case and feature by reference. The
    // deletion happens inside the button handler, before the process stops.
    cmd.onClick = [&](int id) {
      if (c.Remove && id == c.Button) doc->Delete({IZelmarAPIObjectPtr(feature)});
    };
    user.Press(c.Button);
    EXPECT_TRUE(cmd.process->Run(true, false));
    const std::vector<DroppedFeature> dropped = user.DroppedFeatures();
    ASSERT_EQ(dropped.size() - before, c.Dropped);
    // Without a drop in this case, back() would return the entry left by the first case, and the
    // checks below would test the wrong feature.
    if (c.Dropped == 0) continue;
    EXPECT_EQ(dropped.back().Name, "Пакет штампа");
    EXPECT_EQ(dropped.back().Errors, std::vector<std::string>{"Нет матрицы"});
    EXPECT_EQ(dropped.back().ToString(), "OK made no feature \"Пакет штампа\": \"Нет матрицы\"");
    auto logged = host.GetJournal().Last("Host", "(OK made no feature)");
    ASSERT_TRUE(logged);
    EXPECT_EQ(logged->Values[0], dropped.back().ToString());
  }
}

TEST_F(ProcessTest, EscapeLeftByTheLibraryCancelsAndAConsumedKeyDoesNot) {
  IApplicationEventsPtr appEvents = app.GetApplicationEvents();
  std::vector<int> seen;
  appEvents->AdviseKeyDown(L"Toy", [&](int& code, int, const IPressedKeysPtr& keys) {
    seen.push_back(code);
    EXPECT_TRUE(keys && keys->GetShift());
    // The key code is passed by reference, and setting it to 0 is how the library consumes the
    // key. Code 27 is left as it is and goes on to the host.
    if (code == 13) code = 0;  // consumed by the library
    return true;
  });
  user.KeyDown(13, 0, keyShift);
  // Checked between the two keys: the consumed 13 must not have pressed a button by now, which the
  // final list of clicks alone would not place in time.
  user.Call([&] { EXPECT_TRUE(cmd.clicks.empty()); });
  user.KeyDown(27, 0, keyShift);
  EXPECT_TRUE(cmd.process->Run(true, false));
  EXPECT_EQ(seen, (std::vector<int>{13, 27}));
  EXPECT_EQ(cmd.clicks, std::vector<int>{pbEsc});
  EXPECT_EQ(StopsAndEnds(), (std::vector<std::string>{"Stop host", "End host"}));
}

TEST_F(ProcessTest, ButtonUpdateAnswersAreAppliedToTheToolbarButton) {
  cmd.param->AddToolBarButton(305, 12, L"Пуансоны", L"icons.dat");
  // The answer goes back through the references: for 305 `enable` becomes false and `check` 1, so
  // the button must end up disabled and checked.
  cmd.param->GetPropertiesManagerEvents()->AdviseButtonUpdate(L"Toy", [](int id, bool& enable, int& check) {
    enable = id != 305;
    check = id == 305 ? 1 : 0;
    return true;
  });
  user.UpdateButton(305);
  user.Press(pbEnter);
  cmd.process->Run(true, false);
  std::vector<PropertyButton> buttons = cmd.param->GetToolBarButtons();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0].Id, 305);
  EXPECT_EQ(buttons[0].IconFile, L"icons.dat");
  EXPECT_FALSE(buttons[0].Enabled);
  EXPECT_TRUE(buttons[0].Checked);
}

TEST_F(ProcessTest, APickAsksTheFilterAndReportsOnlyAcceptedObjects) {
  IBodyPtr body = host.AddBody(Top(doc).Get(), Box(10, 20, 5), L"Плита");
  IProcess3DEventsPtr ev = cmd.process3D->GetProcess3DEvents();
  std::vector<std::string> seen;
  // Captured by reference and switched by a Call step in the middle of the script. Setting it
  // before Run would let the first pick through as well.
  bool accept = false;
  ev->AdviseFilterObjects(L"Toy", [&](const IZelmarAPIObjectPtr& o) {
    seen.push_back("filter " + ToUtf8(IModelObjectPtr(o)->GetName()));
    return accept;
  });
  ev->AdvisePlacementChanged(L"Toy", [&](const IZelmarAPIObjectPtr& o) {
    seen.push_back("pick " + std::to_string(IModelObjectPtr(o)->GetModelObjectType()));
    return true;
  });
  user.Pick(ObjectRef::Model("body:0"));  // refused by the filter
  user.Call([&] { accept = true; });
  user.Hover(ObjectRef::Model("body:0"));  // filter only
  user.Pick(ObjectRef::Model("face:0:2"));
  user.Pick(ObjectRef::Model("body:3"));  // no such body
  user.Press(pbEnter);
  cmd.process->Run(true, false);
  // The refused pick and the hover give one filter entry each, and the accepted face gives a
  // filter and a pick. The missing body never reaches the filter and leaves a script error
  // instead.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "filter " + ToUtf8(L"Плита"));
  EXPECT_EQ(seen[1], "filter " + ToUtf8(L"Плита"));
  EXPECT_EQ(seen[2], "filter " + ToUtf8(IModelObjectPtr(body->GetFaces()[2])->GetName()));
  EXPECT_EQ(seen[3], "pick " + std::to_string(o3d_face));
  EXPECT_EQ(user.ScriptErrors().size(), 1u);
}

TEST_F(ProcessTest, ManipulatorStepsMoveTheManipulatorAndCarryItsId) {
  IManipulatorsPtr manipulators = cmd.process3D->GetManipulators();
  IBaseManipulatorPtr placement = manipulators->Add(zrPlacement3DManipulator);
  IBaseManipulatorPtr edit = manipulators->Add(zrEditDoubleManipulator);
  ASSERT_TRUE(placement && edit);
  // An unknown manipulator type gives null rather than a default manipulator.
  EXPECT_FALSE(manipulators->Add(3));
  // Script steps find their manipulator by this id: the move and the rotation go to 4, the value
  // change to 5.
  placement->SetId(4);
  edit->SetId(5);
  EXPECT_TRUE(IPlacement3DManipulatorPtr(placement));
  EXPECT_FALSE(IEditDoubleManipulatorPtr(placement));
  IPlacement3DManipulatorPtr(placement)->SetPrimitiveEnabled(zrMPAxisX, true);
  EXPECT_FALSE(IPlacement3DManipulatorPtr(placement)->SetPrimitiveEnabled(14, true));
  std::vector<std::string> seen;
  IProcess3DManipulatorsEventsPtr ev = manipulators->GetManipulatorsEvents();
  ev->AdviseMoveManipulator(L"Toy", [&](int id, double x, double y, double z, double, bool) {
    seen.push_back("move " + std::to_string(id) + " " + JournalNumber(x) + " " + JournalNumber(y) + " " + JournalNumber(z));
    // The handler answers false, yet the manipulator still moves, as the matrix checks at the end
    // show.
    return false;
  });
  ev->AdviseRotateManipulator(L"Toy", [&](int id, double, double, double, double, double, double az, double angle, bool) {
    seen.push_back("rotate " + std::to_string(id) + " " + JournalNumber(az) + " " + JournalNumber(angle));
    return false;
  });
  ev->AdviseChangeManipulatorValue(L"Toy", [&](int id, int, double v) {
    // Reads the value from the manipulator instead of from `v`, which proves that it already holds
    // 12.5 when the event is raised.
    seen.push_back("value " + std::to_string(id) + " " + JournalNumber(IEditDoubleManipulatorPtr(edit)->GetValue()));
    return true;
  });
  user.MoveManipulator(4, 10, 0, 5);
  user.RotateManipulator(4, 0, 0, 1, 90);
  user.ChangeManipulatorValue(5, 0, 12.5);
  user.MoveManipulator(9, 1, 1, 1);  // no manipulator has id 9
  user.Press(pbEnter);
  cmd.process->Run(true, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"move 4 10 0 5", "rotate 4 1 90", "value 5 12.5"}));
  std::vector<double> m = placement->GetPlacement()->GetArray();
  ASSERT_EQ(m.size(), 16u);
  // After 90 degrees about z the X axis points along y; the origin moved by (10, 0, 5).
  EXPECT_NEAR(m[0], 0, 1e-12);
  EXPECT_NEAR(m[1], 1, 1e-12);
  EXPECT_NEAR(m[4], -1, 1e-12);
  // The rotation after the move turns the manipulator about its own origin; a turn about the
  // model's origin would have carried (10, 0, 5) to (0, 10, 5).
  EXPECT_EQ(m[12], 10);
  EXPECT_EQ(m[14], 5);
  EXPECT_EQ(user.ScriptErrors().size(), 1u);
}

TEST_F(ProcessTest, MouseHandlersFindTheViewsMatricesCurrent) {
  std::vector<std::string> seen;
  doc->GetDocumentFrame()->GetDocumentFrameEvents()->AdviseMouseDown(
      L"Toy", [&](const IPressedKeysPtr& keys, int x, int y) {
        GLint viewport[4];
        GLdouble model[16], projection[16], p[3];
        // These calls read the current GL context, so the host must have made the view's context
        // current and loaded its matrices before raising the event.
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        // OpenGL counts window y from the bottom and the mouse event from the top, hence
        // viewport[3] - y.
        gluUnProject(x, viewport[3] - y, 0, model, projection, viewport, &p[0], &p[1], &p[2]);
        seen.push_back(JournalNumber(std::round(p[0])) + " " + JournalNumber(std::round(p[1])) +
                       (keys->GetLeftButton() ? " left" : ""));
        return true;
      });
  user.MouseDown(340, 200);  // window pixels, y downwards: the model point (10, 20)
  user.Press(pbEnter);
  cmd.process->Run(true, false);
  EXPECT_EQ(seen, std::vector<std::string>{"10 20 left"});
}

TEST_F(ProcessTest, APhantomPartFileOpensAsAPartOfItsOwn) {
  {
    IZelmarDocumentPtr tool = NewPart();
    host.AddBody(Top(tool).Get(), Box(4, 5, 6), L"Пуансон");
    ASSERT_TRUE(tool->SaveAs(InProjects("punch.m3d")));
    tool->Close(false);
  }
  // Counted after the tool document is closed, so that a document opened by LoadPhantom would show
  // as a difference.
  int open = app.GetDocuments()->GetCount();
  // The name is taken relative to the projects folder, where the part was saved. A path that
  // climbs out of it with ".." is refused below.
  IPartPtr phantom = cmd.process3D->LoadPhantom(L"punch.m3d");
  ASSERT_TRUE(phantom);
  EXPECT_EQ(IFeaturePtr(phantom)->GetBodies().size(), 1u);
  EXPECT_TRUE(IsSameObject(cmd.process3D->GetPhantomObject(), phantom));
  EXPECT_EQ(app.GetDocuments()->GetCount(), open);  // not one of the open documents
  EXPECT_FALSE(cmd.process3D->LoadPhantom(L"../punch.m3d"));
  EXPECT_FALSE(cmd.process3D->LoadPhantom(L"none.m3d"));
  // Failed loads leave the earlier phantom in place; it goes away when null is set.
  EXPECT_TRUE(IsSameObject(cmd.process3D->GetPhantomObject(), phantom));
  cmd.process3D->SetPhantomObject(nullptr);
  EXPECT_FALSE(cmd.process3D->GetPhantomObject());
}

TEST(Process2DTest, PlacementsReachThe2DProcessAndItsPhantomGroup) {
  Host host;
  IZelmarDocumentPtr drawing = host.App().GetDocuments()->Add(zrDocumentDrawing, true);
  IZelmarDocument2DPtr d2(drawing);
  EXPECT_FALSE(d2->NewProcess2D(3));
  IProcess2DPtr p2 = d2->NewProcess2D(zrProcess2DPlacement);
  ASSERT_TRUE(p2);
  EXPECT_FALSE(IProcess3DPtr(p2));
  IPhantom2DPtr phantom = p2->GetPhantom();
  EXPECT_FALSE(phantom->SetPhantomType(8));
  EXPECT_TRUE(phantom->SetPhantomType(zrMoveGroupPhantom));
  IDrawingGroupPtr group = d2->NewDrawingGroup(true);
  EXPECT_TRUE(group->GetOpened());
  EXPECT_TRUE(group->Close());
  phantom->SetGroup(group.Get());
  IProcessPtr process(p2);
  std::vector<std::string> seen;
  p2->GetProcess2DEvents()->AdvisePlacementChanged(L"Toy", [&](double x, double y, double a, bool dynamic) {
    seen.push_back(JournalNumber(x) + " " + JournalNumber(y) + " " + JournalNumber(a) + (dynamic ? " dynamic" : " final"));
    // Ending on the final placement alone lets the dynamic one pass and the script go on. Stopping
    // at the first event would leave the second Place step unplayed.
    if (!dynamic) {
      process->Stop();
      process->End();
    }
    return true;
  });
  host.User().Place(10, 20, 0, true);
  host.User().Place(15, 25, 90, false);
  // No button press is queued: the run ends through the Stop and End in the placement handler.
  EXPECT_TRUE(process->Run(true, false));
  EXPECT_EQ(seen, (std::vector<std::string>{"10 20 0 dynamic", "15 25 90 final"}));
  EXPECT_TRUE(IsSameObject(phantom->GetGroup(), group));
}

}  // namespace
