// The host event receivers: what they subscribe, and how events reach the
// command and its in-view windows.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "CommandFixture.h"
#include "platform/zrapi/Host.h"

using namespace zrapi;

namespace {

using Names = std::vector<std::string>;

class Receivers : public CommandTest
{
};

/// A document receiver that counts its calls.
struct TDocumentRecorder : TReceiverZelmarDocumentEvents {
  Names Calls;
  Boolean BeginCloseDocument() override { return Note("BeginCloseDocument"); }
  void CloseDocument() override { Note("CloseDocument"); }
  void SaveDocument() override { Note("SaveDocument"); }
  Boolean ActiveDocument() override { return Note("ActiveDocument"); }
  void DeactiveDocument() override { Note("DeactiveDocument"); }
  // The constant false lets the Boolean overrides return it directly, so each recorded call also
  // counts as unhandled.
  bool Note(const char* what)
  {
    Calls.push_back(what);
    return false;
  }
};

}  // namespace

// Each receiver drops what it holds before a different mask is tried, since the checks read the
// source's whole subscription list and leftovers would mix in.
TEST_F(Receivers, EachReceiverSubscribesTheEventsOfItsMaskInTableOrder)
{
  TRecordingCommand cmd;
  IDocumentFrameEventsPtr frame = cmd.Frame->GetDocumentFrameEvents();
  IPropertiesManagerEventsPtr panel = cmd.ProcessParam->GetPropertiesManagerEvents();
  IProcess3DEventsPtr process = cmd.Process3D->GetProcess3DEvents();
  IProcess3DManipulatorsEventsPtr manipulators = cmd.Manipulators->GetManipulatorsEvents();
  IApplicationEventsPtr application = app.GetApplicationEvents();

  TReceiverFrameEvent f(cmd);
  // 2052 is 2048 + 4: two bits, hence two subscriptions, compared in order.
  f.Advise(frame, 2052);
  EXPECT_EQ(Events(frame.Get()), (Names{"MouseDown", "MouseMove"}));
  EXPECT_EQ(ListSubscriptions(frame.Get())[0].Receiver, L"ReceiverFrameEvent");
  f.UnAdvie(frame);
  // -1 sets all bits of the mask and so asks for the receiver's whole table.
  f.Advise(frame, -1);
  EXPECT_EQ(Events(frame.Get()).size(), 14u);
  f.UnAdvie(frame);

  TReceiverPropertyManagerEvent p(cmd);
  p.Advise(panel, 2048);  // the context-menu event only: never subscribed
  EXPECT_TRUE(Events(panel.Get()).empty());
  // No UnAdvie is needed before this call: the mask above subscribed nothing, so all 16 come from
  // here.
  p.Advise(panel, -1);
  EXPECT_EQ(Events(panel.Get()).size(), 16u);
  p.UnAdvie(panel);

  TReceiverProcess3DEvent p3(cmd);
  p3.Advise(process, -1);
  EXPECT_EQ(Events(process.Get()),
            (Names{"PlacementChanged", "FilterObjects", "ExecuteCommand", "Run", "Stop", "Activate", "Deactivate",
                   "EndProcess", "CreateTakeObject", "ProcessingGroupObjects", "AbortProcess"}));
  p3.UnAdvie(process);

  TReceiverProcess3DManipulatorsEvent m(cmd);
  m.Advise(manipulators, -1);
  EXPECT_EQ(Events(manipulators.Get()).size(), 8u);
  m.UnAdvie(manipulators);

  TReceiverApplicationEvent a;
  // One bit can stand for a group here: mask 1 alone brings nine events, and the full mask below
  // brings nine more.
  a.Advise(application, 1);
  EXPECT_EQ(Events(application.Get()),
            (Names{"CreateDocument", "OpenDocument", "BeginDragOpenFiles", "ChangeActiveDocument",
                   "BeginCloseAllDocument", "KeyUp", "BeginChoiceMaterial", "IsNeedConvertToSavePrevious",
                   "EndConvertToSavePrevious"}));
  a.UnAdvie(application);
  a.Advise(application, -1);
  Names all = Events(application.Get());
  EXPECT_EQ(all.size(), 18u);
  // Even the full mask leaves BeginCreate out, so the 18 are not padded by it.
  EXPECT_EQ(std::count(all.begin(), all.end(), "BeginCreate"), 0);
  a.UnAdvie(application);
  EXPECT_TRUE(Events(application.Get()).empty());
}

TEST_F(Receivers, TheTwoDimensionalReceiverNeverSubscribesItsLastFourEvents)
{
  IZelmarDocumentPtr drawing = app.GetDocuments()->Add(zrDocumentDrawing, true);
  IProcess2DPtr process = IZelmarDocument2DPtr(drawing)->NewProcess2D(1);
  ASSERT_TRUE(process);
  TRecordingCommand cmd;
  IProcess2DEventsPtr source = process->GetProcess2DEvents();
  TReceiverProcess2DEvent r(cmd);
  // With all bits set only five events arrive; the rest of the table is skipped whatever the mask
  // says.
  r.Advise(source, -1);
  EXPECT_EQ(Events(source.Get()), (Names{"PlacementChanged", "ExecuteCommand", "Run", "Stop", "Activate"}));
  // The four bits above the first five (1 to 16), asked for on top of the live subscription: the
  // count stays at five.
  r.Advise(source, 32 | 64 | 128 | 256);
  EXPECT_EQ(Events(source.Get()).size(), 5u);
}

TEST_F(Receivers, ADocumentReceiverWithMaskTwoHearsOnlyTheClose)
{
  // The recorder overrides all five handlers, so an event subscribed beyond the mask would show up
  // in Calls.
  TDocumentRecorder r;
  r.Advise(doc->GetDocumentEvents(), TReceiverZelmarDocumentEvents::eCloseDocument);
  IZelmarDocumentPtr other = NewPart();  // the first document is deactivated
  doc->Close(false);
  // Compared before the direct call below, which itself appends BeginCloseDocument to Calls.
  EXPECT_EQ(r.Calls, Names{"CloseDocument"});
  EXPECT_FALSE(r.BeginCloseDocument());  // unhandled: false, while the application's close-all answers true
  TReceiverApplicationEvent a;
  EXPECT_TRUE(a.BeginCloseAllDocument());
}

TEST_F(Receivers, AdviseTwiceSubscribesOnceAndUnAdviseWithoutAdviseKeepsTheParameters)
{
  TRecordingCommand cmd;
  // Fetched up front, because UnAdvise after an Advise empties cmd.ProcessParam and the source
  // could no longer be reached through it.
  IPropertiesManagerEventsPtr panel = cmd.ProcessParam->GetPropertiesManagerEvents();
  cmd.UnAdvise();
  EXPECT_TRUE(cmd.ProcessParam);
  cmd.Advise();
  cmd.Advise();
  // The counts equal those of a single full mask; a second Advise that subscribed again would give
  // 32, 28 and 36.
  EXPECT_EQ(Events(panel.Get()).size(), 16u);
  EXPECT_EQ(Events(cmd.Frame->GetDocumentFrameEvents().Get()).size(), 14u);
  EXPECT_EQ(Events(app.GetApplicationEvents().Get()).size(), 18u);
  cmd.UnAdvise();
  EXPECT_FALSE(cmd.ProcessParam);
  for (IZrUnknown* s : {static_cast<IZrUnknown*>(panel.Get()), static_cast<IZrUnknown*>(app.GetApplicationEvents().Get()),
                        static_cast<IZrUnknown*>(cmd.Process3D->GetProcess3DEvents().Get()),
                        static_cast<IZrUnknown*>(cmd.Frame->GetDocumentFrameEvents().Get())})
    EXPECT_TRUE(Events(s).empty());
}

TEST_F(Receivers, ACommandDestroyedWhileSubscribedLeavesNoSubscriptionBehind)
{
  // The sources are held outside the block so that their lists can still be read once the command
  // is gone.
  IDocumentFrameEventsPtr frame = Frame()->GetDocumentFrameEvents();
  IApplicationEventsPtr application = app.GetApplicationEvents();
  IProcess3DEventsPtr process;
  {
    TRecordingCommand cmd;
    cmd.RedrawPhantom();  // subscribes everything
    process = cmd.Process3D->GetProcess3DEvents();
    cmd.IsAdvise = false;  // the owner's own removal does nothing now
  }
  // With IsAdvise cleared, UnAdvise has no part in this: the lists are emptied by the destruction
  // of the command alone.
  EXPECT_TRUE(Events(frame.Get()).empty());
  EXPECT_TRUE(Events(application.Get()).empty());
  EXPECT_TRUE(Events(process.Get()).empty());
}

TEST_F(Receivers, InactivePanelAnswersClicksTrueAndHandlesNothing)
{
  TRecordingCommand cmd;
  cmd.RedrawPhantom();
  // The steps are scripted before Run. Deactivation comes first, so neither click 5 nor Help
  // reaches a handler: Clicks stays empty and ShowHelp is not called. No Enter is scripted, hence
  // the forced end and the false from Run.
  user.Deactivate();
  user.Press(5);
  user.Press(pbHelp);
  // Cancel answered true while inactive: the host has to end the process itself.
  EXPECT_FALSE(cmd.Run(true, false));
  EXPECT_TRUE(cmd.Clicks.empty());
  EXPECT_EQ(user.ForcedEnds(), 1);
  EXPECT_EQ(Calls("IProceduresLibrary", "ShowHelp"), 0u);
}

TEST_F(Receivers, TheHelpButtonOpensTheCommandsHelpTopic)
{
  TRecordingCommand cmd;
  cmd.RedrawPhantom();
  user.Press(pbHelp);
  // Enter follows Help to end the process normally; it is also the only button that lands in
  // Clicks.
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.Run(true, false));
  EXPECT_EQ(cmd.Clicks, std::vector<int>{pbEnter});  // help is not a command's click
  auto help = J().Last("IProceduresLibrary", "ShowHelp");
  ASSERT_TRUE(help);
  EXPECT_EQ(help->Values[0], "77");
}

TEST_F(Receivers, TheFirstButtonUpdateAfterADeactivationTakesTheCommandBackUp)
{
  TRecordingCommand cmd;
  // A bound and selected field gives the reactivation something to restore: the field must end up
  // marked as current.
  IPropertyControlPtr field = cmd.PropertyControls->Add(zrControlEditStr);
  TPropertylVariable b;
  b.Control = field;
  cmd.APropertyVariable.Add(b);
  cmd.APropertyVariable.Selected = 0;
  cmd.RedrawPhantom();
  user.Deactivate();
  // user.Call places the check between two scripted steps, so it sees the state after the
  // deactivation and before the first button update.
  user.Call([&] { EXPECT_FALSE(cmd.Active); });
  user.UpdateButton(1);
  // The second update finds the command active again and must not activate it once more:
  // Activations stays at 1. The Enter after it is heard, unlike a click on an inactive panel.
  user.UpdateButton(1);
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.Run(true, false));
  EXPECT_EQ(cmd.Activations, 1);
  EXPECT_EQ(IPropertyEditPtr(field)->GetCheckState(), zrCheckCurrent);
  EXPECT_EQ(cmd.Clicks, std::vector<int>{pbEnter});
}

TEST_F(Receivers, AControlChangeRedrawsThePhantomOnlyWhenItsHandlerSaysSo)
{
  for (bool answer : {false, true}) {
    TRecordingCommand cmd;
    IPropertyControlPtr edit = cmd.PropertyControls->Add(zrControlEditReal);
    edit->SetCaption(L"Глубина");
    cmd.RedrawPhantom();
    cmd.ControlAnswer = answer;
    // Taken after RedrawPhantom, so that the opening redraw is not counted as an effect of the
    // control change.
    const int before = cmd.Redraws;
    user.SetValue(ControlRef::Named(L"Глубина"), 12.5);
    user.Press(pbEnter);
    EXPECT_TRUE(cmd.Run(true, false));
    EXPECT_EQ(cmd.Redraws - before, answer ? 1 : 0) << answer;
  }
}

TEST_F(Receivers, WindowsSeeTheMouseFirstAndOnlyAHandledMoveRefreshes)
{
  struct Case {
    bool window, command, refresh;
  };
  // The refresh follows if either side handles the move. The expected log is the same in all three
  // cases: a window that answers true does not keep the move from the command.
  for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
    TRecordingCommand cmd;
    // Window and command write into the same log, which makes the order between them visible: the
    // window's line comes first.
    auto* w = new TRecordingWindow(&cmd, nullptr, &cmd.Log);
    w->Answer = c.window;
    cmd.MouseAnswer = c.command;
    cmd.RedrawPhantom();
    FrameCounts before, after, afterUp;
    // The counts are read inside the script, right around each step, so a difference belongs to
    // that step alone and not to the opening redraw or the Enter.
    user.Call([&] { before = GetFrameCounts(Frame().Get()); });
    user.MouseMove(10, 30);
    user.Call([&] { after = GetFrameCounts(Frame().Get()); });
    user.MouseUp(10, 30);
    user.Call([&] { afterUp = GetFrameCounts(Frame().Get()); });
    user.DoubleClick(7, 9);
    user.Press(pbEnter);
    EXPECT_TRUE(cmd.Run(true, false));
    // Before any paint the view height is 0, so y arrives as 0 - 30.
    EXPECT_EQ(cmd.Log, (Names{"window move 10 -30", "command move", "command up", "command dblclick 7 9"}));
    EXPECT_EQ(after.Refresh - before.Refresh, c.refresh ? 1 : 0);
    EXPECT_EQ(afterUp.Refresh, after.Refresh);  // mouse up never refreshes
  }
}

TEST_F(Receivers, AnObjectAcceptedByTheFilterIsHeldOnlyUntilTheNextMoveOrPick)
{
  IBodyPtr body = host.AddBody(Top(doc).Get(), Box(10, 20, 30));
  IFacePtr face = body->GetFaces()[0];
  // The baseline is taken before the command exists. Later checks compare with it exactly, so a
  // reference left behind anywhere shows as one too many.
  const unsigned long count = UseCount(face.Get());
  TRecordingCommand cmd;
  cmd.RedrawPhantom();
  user.Hover(ObjectRef::Model("face:0:0"));
  user.Call([&] {
    EXPECT_TRUE(IsSameObject(cmd.LastFilterObj, face));
    EXPECT_EQ(UseCount(face.Get()), count + 1);  // LastFilterObj alone
  });
  // A move away from the face drops the remembered object along with its reference, even though
  // nothing was picked.
  user.MouseMove(5, 5);
  user.Call([&] {
    EXPECT_FALSE(cmd.LastFilterObj);
    EXPECT_EQ(UseCount(face.Get()), count);
  });
  // The pick uses up the object the filter accepted; the count is back at the baseline afterwards.
  user.Pick(ObjectRef::Model("face:0:0"));
  user.Call([&] {
    EXPECT_FALSE(cmd.LastFilterObj);
    EXPECT_EQ(UseCount(face.Get()), count);
  });
  user.Press(pbEnter);
  EXPECT_TRUE(cmd.Run(true, false));

  // A refused object is neither remembered nor referenced.
  cmd.Selectable = false;
  // Run has ended, so the filter is called directly through the receiver base.
  TReceiverProcess3DEvent& filter = cmd;
  EXPECT_FALSE(filter.FilterObjects(IZelmarAPIObjectPtr(face)));
  EXPECT_FALSE(cmd.LastFilterObj);
  EXPECT_EQ(UseCount(face.Get()), count);
}

TEST_F(Receivers, AddGabaritWidensOnlyTheDepthRangeWhileACanvasIsPublished)
{
  // A box living on the stack: AddRef and Release keep no count and delete nothing, so the smart
  // pointers made from it below cannot free it. Only kind 0 can be read, and Sets counts the
  // writes.
  struct TBox : IGabaritObject {
    double V[6] = {1, 2, 3, 4, 5, 6};
    bool Readable = true;
    int Sets = 0;
    unsigned long AddRef() override { return 1; }
    unsigned long Release() override { return 1; }
    void* QueryInterface(IID) override { return nullptr; }
    bool GetGabarit(int kind, double& a, double& b, double& c, double& d, double& e, double& f) override
    {
      if (!Readable || kind != 0)
        return false;
      a = V[0], b = V[1], c = V[2], d = V[3], e = V[4], f = V[5];
      return true;
    }
    bool SetGabarit(double a, double b, double c, double d, double e, double f) override
    {
      ++Sets;
      double n[6] = {a, b, c, d, e, f};
      std::copy(n, n + 6, V);
      return true;
    }
  } box;
  TRecordingCommand cmd;
  TReceiverFrameEvent& r = cmd;
  r._AddGabarit(IGabaritObjectPtr(&box));
  EXPECT_EQ(box.Sets, 0);  // nothing published
  TGImage canvas;
  PaintGI = &canvas;
  // The one call that may write: a canvas is published and the box is readable. The null pointer
  // and the unreadable box after it leave Sets at 1.
  r._AddGabarit(IGabaritObjectPtr(&box));
  r._AddGabarit(nullptr);
  box.Readable = false;
  r._AddGabarit(IGabaritObjectPtr(&box));
  // PaintGI outlives this test while the canvas does not, so it is cleared before the function
  // ends.
  PaintGI = nullptr;
  EXPECT_EQ(box.Sets, 1);
  // x and y stay as they were; z is widened by 100 on both sides: 3 - 100 = -97 and 6 + 100 = 106.
  const double expected[6] = {1, 2, -97, 4, 5, 106};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(box.V[i], expected[i]) << i;
}

TEST_F(Receivers, PublishedCanvasesAreReplayedAtTheStartAndTheEndOfGlPainting)
{
  TRecordingCommand cmd;
  cmd.RedrawPhantom();
  // A square of 20 mm about the origin: 40 pixels about the view's centre.
  auto square = [](TGImage& gi, Byte r, Byte g, Byte b, double z) {
    gi.drColor(r, g, b);
    gi.drBegin(GL_QUADS);
    gi.drVertex(-10, -10, z);
    gi.drVertex(10, -10, z);
    gi.drVertex(10, 10, z);
    gi.drVertex(-10, 10, z);
    gi.drEnd();
  };
  std::string error;
  ASSERT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
  EXPECT_EQ(FramePicture(Frame().Get()).At(320, 240), 0xFFFFFFu);  // nothing published: nothing drawn

  TGImage first, last;
  // Both squares lie in the same place at z = 0, so the colour at the centre tells which was drawn
  // last.
  square(first, 255, 0, 0, 0);
  square(last, 0, 0, 255, 0);
  PaintGI = &first;
  ASSERT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
  // The picture holds red in the high byte: drColor(255, 0, 0) reads back as 0xFF0000.
  EXPECT_EQ(FramePicture(Frame().Get()).At(320, 240), 0xFF0000u);
  UpdateGI = &last;  // drawn after the scene, over the first
  ASSERT_TRUE(PaintFrame(Frame().Get(), &error)) << error;
  // Both pointers refer to local images and must be cleared before these go out of scope; the
  // picture checked below is already painted.
  PaintGI = UpdateGI = nullptr;
  EXPECT_EQ(FramePicture(Frame().Get()).At(320, 240), 0x0000FFu);
  // The square reaches 20 pixels from the centre, to x = 340, so x = 360 keeps the white
  // background.
  EXPECT_EQ(FramePicture(Frame().Get()).At(360, 240), 0xFFFFFFu);
}
