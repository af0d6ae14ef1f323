// The 2D process command: its panel and process in a drawing, the phantom
// group, placements and the modal run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandFixture.h"
#include "Events/ProcessManager2D.h"

using namespace zrapi;

namespace {

/// Draws nothing but records the placements it is asked to draw and create.
class TPlaceCommand : public TProcessManager2D
{
public:
  TPlaceCommand()
    : TProcessManager2D(U("Размещение"), U("Укажите точку"), pnEnterEscHelp, 12, U("Параметры"),
                        zrProcess2DPlacement)
  {
  }
  using TProcessManager2D::RedrawPhantom;
  // Declaring this override hides the base overload without arguments, which the tests also call;
  // the using declaration above brings it back into view.
  void RedrawPhantom(double x, double y, double Angle) override
  {
    // Coordinates are cut to whole numbers to give short, stable text: 10.0, 20.0 and 30.0 are
    // logged as "draw 10 20 30".
    Log.push_back("draw " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)) + " " +
                  std::to_string(static_cast<int>(Angle)));
  }
  // The answer is taken from Created, so a test can play a creation that fails. Only x is logged,
  // which is enough to tell the placements apart.
  Boolean CreateObject(double x, double y, double Angle) override
  {
    Log.push_back("create " + std::to_string(static_cast<int>(x)));
    return Created;
  }
  // Enter ends the modal run with exit code 0, so a script needs a press of Enter to let Run
  // return normally.
  Boolean ButtonClick(std::int32_t Id) override
  {
    if (Id == pbEnter)
      Stop(0);
    return false;
  }
  std::vector<std::string> Log;
  bool Created = true;
};

class ProcessManager2D : public CommandTest
{
protected:
  // The drawing has to exist before a command is constructed, because the command makes its 2D
  // process in the constructor.
  void SetUp() override
  {
    CommandTest::SetUp();
    drawing = app.GetDocuments()->Add(zrDocumentDrawing, true);
  }
  // The document reference is released before the base fixture takes down what it set up.
  void TearDown() override
  {
    drawing = nullptr;
    CommandTest::TearDown();
  }
  /// The members called on the interface since the journal was cleared, with their first value.
  std::vector<std::string> Calls(const char* iface)
  {
    // Only the first value is kept, and a call without values gives the bare member name: hence
    // "Clear 1" but "Open".
    std::vector<std::string> r;
    for (const JournalEntry& e : J().Entries())
      if (e.Interface == iface)
        r.push_back(e.Member + (e.Values.empty() ? "" : " " + e.Values[0]));
    return r;
  }
  IZelmarDocumentPtr drawing;
};

}  // namespace

TEST_F(ProcessManager2D, ConstructionMakesTheProcessItsPanelAndOneSubscription)
{
  TPlaceCommand cmd;
  ASSERT_TRUE(cmd.Process2D && cmd.Phantom2D && cmd.Process);
  EXPECT_EQ(cmd.Process2D->GetProcess2DType(), zrProcess2DPlacement);
  // The phantom object exists from the start, but its group is not made until SetPhantom is
  // called.
  EXPECT_FALSE(cmd.PhantomGroup);
  EXPECT_EQ(TBaseManager::CurrentProcessManager, &cmd);
  EXPECT_TRUE(cmd.IsAdvise);
  EXPECT_EQ(cmd.HelpContext, 12);
  EXPECT_EQ(cmd.ProcessParam->GetCaption(), L"Размещение");
  EXPECT_EQ(cmd.ProcessParam->GetToolBarType(), pnEnterEscHelp);
  EXPECT_TRUE(cmd.ProcessParam->GetPropertyTabs()->GetDefaultTab()->GetVisible());
  // The default tab carries the caption of the command; the tab that the builders use has the
  // separate caption passed last but one to the constructor.
  EXPECT_EQ(cmd.ProcessParam->GetPropertyTabs()->GetDefaultTab()->GetCaption(), L"Размещение");
  EXPECT_EQ(cmd.PropertyTab->GetCaption(), L"Параметры");
  EXPECT_EQ(cmd.Process->GetPrompt(), L"Укажите точку");
  EXPECT_EQ(cmd.Process->GetPromptSetting(), 1);

  // Every redraw subscribes again; the 2D receiver stays subscribed once.
  cmd.RedrawPhantom();
  cmd.RedrawPhantom();
  cmd.RedrawPhantom();
  // The subscriptions are counted by event name, so a receiver added again by any of the three
  // redraws would raise the count above 1.
  const std::vector<std::string> events = Events(cmd.Process2D->GetProcess2DEvents().Get());
  EXPECT_EQ(std::count(events.begin(), events.end(), "PlacementChanged"), 1);
}

TEST_F(ProcessManager2D, ThePhantomGroupIsMadeOnceAndRedrawnAtEveryMove)
{
  TPlaceCommand cmd;
  // The last argument tells a move of the cursor (true) from the final placement (false).
  EXPECT_TRUE(cmd.PlacementChanged(1, 2, 0, true));  // no group yet: nothing drawn
  EXPECT_TRUE(cmd.Log.empty());

  cmd.SetPhantom(zrMoveGroupPhantom);
  ASSERT_TRUE(cmd.PhantomGroup);
  EXPECT_TRUE(cmd.PhantomGroup->GetTemporary());
  EXPECT_FALSE(cmd.PhantomGroup->GetOpened());
  EXPECT_EQ(cmd.Phantom2D->GetPhantomType(), zrMoveGroupPhantom);
  EXPECT_TRUE(IsSameObject(cmd.Phantom2D->GetGroup(), cmd.PhantomGroup));
  const int updates = cmd.Phantom2D->GetUpdateCount();
  EXPECT_EQ(updates, 1);
  IDrawingGroupPtr group = cmd.PhantomGroup;
  // A second call is ignored as a whole: the group, the phantom type of the first call and the
  // update count all stay as they were.
  cmd.SetPhantom(zrRectanglePhantom);
  EXPECT_TRUE(IsSameObject(cmd.PhantomGroup, group));
  EXPECT_EQ(cmd.Phantom2D->GetPhantomType(), zrMoveGroupPhantom);
  EXPECT_EQ(cmd.Phantom2D->GetUpdateCount(), updates);

  // Clearing the journal drops the calls made by SetPhantom, so the list below shows what a single
  // move does to the group.
  J().Clear();
  EXPECT_TRUE(cmd.PlacementChanged(10, 20, 30, true));
  EXPECT_EQ(cmd.Log, std::vector<std::string>{"draw 10 20 30"});
  EXPECT_EQ(Calls("IDrawingGroup"), (std::vector<std::string>{"Clear 1", "Open", "Close"}));
  EXPECT_EQ(cmd.Phantom2D->GetUpdateCount(), updates + 1);

  // A refused creation must reach the caller as false. The final placement also leaves the phantom
  // alone, so the update count does not move.
  cmd.Created = false;
  EXPECT_FALSE(cmd.PlacementChanged(40, 0, 0, false));  // the final placement answers CreateObject
  EXPECT_EQ(cmd.Log.back(), "create 40");
  EXPECT_EQ(cmd.Phantom2D->GetUpdateCount(), updates + 1);
}

TEST_F(ProcessManager2D, TheUsersFinalPlacementCreatesTheObjectOnceAndRunRestoresActive)
{
  TPlaceCommand cmd;
  cmd.SetPhantom(zrMoveGroupPhantom);
  // The redraws come before the run on purpose: if each of them added a receiver, one final
  // placement would log "create 7" several times.
  cmd.RedrawPhantom();
  cmd.RedrawPhantom();
  cmd.RedrawPhantom();
  // These calls only queue the user's steps; they are played once Run starts the process.
  user.Place(5, 6, 0, true);
  user.Place(7, 8, 0, false);
  user.Press(pbEnter);  // the handler stops the process and clears Active
  EXPECT_TRUE(cmd.Run(true, false));
  // A step that could not be played is reported here, so a broken script is not mistaken for a
  // fault of the command.
  for (const auto& e : user.ScriptErrors())
    ADD_FAILURE() << e;
  EXPECT_EQ(cmd.Log, (std::vector<std::string>{"draw 5 6 0", "create 7"}));
  EXPECT_TRUE(cmd.Active);
  EXPECT_EQ(cmd.ExitCode, 0);

  // A run that throws answers false and leaves Active on.
  TPlaceCommand second;
  // Active is switched off first, so that finding it on afterwards proves that Run restores it
  // even when the host throws.
  second.Active = false;
  user.Throw("host failure");
  EXPECT_FALSE(second.Run(true, false));
  EXPECT_TRUE(second.Active);
}

TEST_F(ProcessManager2D, WithoutADrawingThereIsNoProcess)
{
  // The fixture's drawing gives way to a part, so the command finds no 2D document to make its
  // process in.
  drawing = nullptr;
  app.GetDocuments()->Add(zrDocumentPart, true);
  {
    TPlaceCommand cmd;
    EXPECT_FALSE(cmd.Process2D);
    EXPECT_FALSE(cmd.Run(true, false));
    cmd.SetPhantom(zrMoveGroupPhantom);
    EXPECT_FALSE(cmd.PhantomGroup);
    // With no group the call answers true before it reaches CreateObject, even for a final
    // placement, and the log stays empty.
    EXPECT_TRUE(cmd.PlacementChanged(1, 1, 0, false));
    EXPECT_TRUE(cmd.Log.empty());
  }
  // The destructor clears the current command only when it is this one.
  TPlaceCommand* outer = nullptr;
  // Declared outside the block so that it outlives the inner command and can still be current when
  // that one is destroyed.
  TRecordingCommand running;
  {
    TPlaceCommand inner;
    outer = &inner;
    // The constructor of the inner command made itself current, so the other one has to be set
    // after it.
    TBaseManager::CurrentProcessManager = &running;
  }
  EXPECT_NE(outer, nullptr);
  EXPECT_EQ(TBaseManager::CurrentProcessManager, &running);
}
