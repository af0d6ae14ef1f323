// Manipulators bound to a command's variables, and the phantom redraw with
// its hot-point markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "Events/HotPointData.h"
#include "platform/zrapi/Tessellation.h"

using namespace zrapi;

namespace {

/// Records its redraws, its phantom hooks and the axis hooks offered.
class TManipulatorCommand : public TBaseManager3D
{
public:
  TManipulatorCommand() : TBaseManager3D(U("Пробная"), U(""), pnEnterEscHelp, 0, U("Параметры"), nullptr) {}
  void RedrawPhantom() override
  {
    // Counted before the base call, so a redraw whose preview fails is counted as well.
    ++Redraws;
    TBaseManager3D::RedrawPhantom();
  }
  void BeginPhantom() override { Log.push_back("Begin"); }
  void PreparePhantom() override
  {
    // Logged before the throw, so the log shows that the hook was reached even when it fails.
    Log.push_back("Prepare");
    if (Throw)
      throw std::runtime_error("preview failed");
  }
  void EndPhantom() override { Log.push_back("End"); }
  // The three hooks answer whether the command takes the rotation over. False leaves it to the
  // base class, which then reads the manipulator's placement into the bound matrix.
  Boolean RotateManipulatorAxisX(long Id, const Real& A) override { return Axis("X", A); }
  Boolean RotateManipulatorAxisY(long Id, const Real& A) override { return Axis("Y", A); }
  Boolean RotateManipulatorAxisZ(long Id, const Real& A) override { return Axis("Z", A); }
  bool Axis(const char* a, Real angle)
  {
    // The angle is cut to a whole number, so 30 degrees give the entry "AxisY 30".
    Log.push_back(std::string("Axis") + a + " " + std::to_string(static_cast<int>(angle)));
    return TakeRotation;
  }

  std::vector<std::string> Log;
  int Redraws = 0;
  bool Throw = false;
  bool TakeRotation = false;
};

class Manipulators : public CommandTest
{
protected:
  // Turns a matrix into the flat list of numbers that a host placement takes and returns, so the
  // two can be compared directly.
  static std::vector<double> Numbers(const TMtr3D& M)
  {
    std::vector<double> v;
    M.to(v);
    return v;
  }
  static TMtr3D Moved(double x, double y, double z)
  {
    TMtr3D m;
    m.IdentityMove(x, y, z);
    return m;
  }
};

}  // namespace

TEST_F(Manipulators, PrimitiveListsEndAtTheFirstEntryOutsideOneToThirteen)
{
  TManipulatorCommand cmd;
  TMtr3D a = Moved(1, 2, 3), b, c;
  const zrManipulatorPrimitiveEnum first[] = {zrMPAxisX, zrMPPlaceXOY, zrMPNone};
  // The 14 lies outside the valid range and ends the list like zrMPNone does; the zrMPAxisZ after
  // it is never read.
  const zrManipulatorPrimitiveEnum second[] = {zrMPAxisY, static_cast<zrManipulatorPrimitiveEnum>(14), zrMPAxisZ,
                                               zrMPNone};
  IPlacement3DManipulatorPtr m1 = cmd.AddManipulator(true, a, first);
  IPlacement3DManipulatorPtr m2 = cmd.AddManipulator(false, b, second);
  // A null list is allowed and enables no primitive at all.
  IPlacement3DManipulatorPtr m3 = cmd.AddManipulator(true, c, nullptr);
  ASSERT_TRUE(m1 && m2 && m3);
  for (int k = 1; k <= 13; ++k) {
    // Only zrMPAxisX, number 1, and zrMPPlaceXOY, number 4, were listed for the first manipulator.
    EXPECT_EQ(m1->GetPrimitiveEnabled(k), k == 1 || k == 4) << k;
    EXPECT_EQ(m2->GetPrimitiveEnabled(k), k == 2) << k;
    EXPECT_FALSE(m3->GetPrimitiveEnabled(k)) << k;
    EXPECT_FALSE(m1->GetPrimitiveSetting(k));
  }
  IBaseManipulatorPtr base(m1);
  EXPECT_TRUE(base->GetActiveA() && base->GetActiveB() && base->GetVisible());
  EXPECT_FALSE(IBaseManipulatorPtr(m2)->GetVisible());
  EXPECT_EQ(base->GetPlacement()->GetArray(), Numbers(a));
  ASSERT_EQ(cmd.APropertyVariable.Count, 3);
  EXPECT_EQ(cmd.APropertyVariable[0].Type, TVariablePtr::pvMtr3D);
  // The binding holds the address of the caller's matrix, not a copy; that is how later moves
  // reach the variable.
  EXPECT_EQ(cmd.APropertyVariable[0].Ptr(), &a);
  EXPECT_EQ(IBaseManipulatorPtr(m3)->GetId(), 2);
}

TEST_F(Manipulators, TheIdIsTheIndexOfTheBindingAndValueManipulatorsSnapBack)
{
  TManipulatorCommand cmd;
  Real width = 40, height = 15;
  // The two edit fields take bindings 0 and 1, so the manipulator added after them gets id 2. The
  // second field and the manipulator share the variable height.
  cmd.AddEditValue(U("Ширина"), U(""), width, false);
  IPropertyEditPtr shown = cmd.AddEditValue(U("Высота"), U(""), height, false);
  const TMtr3D at = Moved(5, 0, 0);
  IEditDoubleManipulatorPtr e = cmd.AddManipulatorEdit(true, height, at);
  ASSERT_TRUE(e);
  IBaseManipulatorPtr base(e);
  EXPECT_EQ(base->GetId(), 2);
  EXPECT_EQ(cmd.APropertyVariable[2].IdControl, 2);
  EXPECT_EQ(cmd.APropertyVariable[2].Type, TVariablePtr::pvReal);
  EXPECT_DOUBLE_EQ(e->GetValue(), 15);
  EXPECT_TRUE(e->GetValueVisible());
  EXPECT_EQ(base->GetPlacement()->GetArray(), Numbers(at));

  // A drag moves the manipulator; it follows the variable back.
  e->SetValue(99);
  const int redraws = cmd.Redraws;
  EXPECT_TRUE(cmd.MoveManipulator(2, 1, 0, 0, 1, false));
  EXPECT_DOUBLE_EQ(e->GetValue(), 15);
  EXPECT_EQ(cmd.Redraws, redraws + 1);
  // No binding has index 7: the answer is false and nothing is redrawn, as the final count of only
  // two more redraws confirms.
  EXPECT_FALSE(cmd.MoveManipulator(7, 1, 0, 0, 1, false));

  // The value changes through the value event only.
  e->SetValue(22.5);
  // The new value is read from the manipulator itself, 22.5, and not from the 1000 passed along.
  // It goes into height, and the edit field bound to the same variable is brought up to date.
  EXPECT_TRUE(cmd.ChangeManipulatorValue(2, zrMPNone, 1000));
  EXPECT_DOUBLE_EQ(height, 22.5);
  EXPECT_DOUBLE_EQ(shown->GetRealValue(), 22.5);
  EXPECT_EQ(cmd.Redraws, redraws + 2);
}

TEST_F(Manipulators, PlacementsAreReadIntoTheMatrixAndRotationsOfferedToOneAxisHook)
{
  TManipulatorCommand cmd;
  TMtr3D place = Moved(0, 0, 0);
  IPlacement3DManipulatorPtr m = cmd.AddManipulator(true, place, nullptr);
  ASSERT_TRUE(m);
  IPlacement3DPtr p = IBaseManipulatorPtr(m)->GetPlacement();

  // The host changes the placement first and reports the move afterwards; the test keeps to that
  // order because the handler reads the placement.
  ASSERT_TRUE(p->SetArray(Numbers(Moved(4, 5, 6))));
  EXPECT_FALSE(cmd.MoveManipulator(0, 4, 5, 6, 8.8, false));
  EXPECT_DOUBLE_EQ(place.GetOrigin().x, 4);
  EXPECT_DOUBLE_EQ(place.GetOrigin().z, 6);

  // Not taken over: the placement is read.
  cmd.Log.clear();
  ASSERT_TRUE(p->SetArray(Numbers(Moved(7, 0, 0))));
  // The arguments after the id are a point, the axis (0, 1, 0) and the angle, so the Y hook is
  // asked. It declines, and the placement with x = 7 is read into the matrix.
  EXPECT_FALSE(cmd.RotateManipulator(0, 0, 0, 0, 0, 1, 0, 30, false));
  EXPECT_EQ(cmd.Log.front(), "AxisY 30");
  EXPECT_DOUBLE_EQ(place.GetOrigin().x, 7);

  // Taken over: the manipulator is put back on the bound matrix.
  cmd.Log.clear();
  cmd.TakeRotation = true;
  // The hook now accepts, so the 9, 9, 9 set here must be dropped: the placement is written back
  // from the matrix, whose x is still 7.
  ASSERT_TRUE(p->SetArray(Numbers(Moved(9, 9, 9))));
  EXPECT_FALSE(cmd.RotateManipulator(0, 0, 0, 0, 0, 1, 0, 45, false));
  EXPECT_EQ(p->GetArray(), Numbers(place));
  EXPECT_DOUBLE_EQ(place.GetOrigin().x, 7);
  // Only the Axis entries are counted, because the redraw logs its phantom hooks in the same list.
  EXPECT_EQ(std::count_if(cmd.Log.begin(), cmd.Log.end(), [](const std::string& s) { return s.rfind("Axis", 0) == 0; }),
            1);
  cmd.Log.clear();
  // With several components set X comes first, so a slanted axis is offered to the X hook.
  EXPECT_FALSE(cmd.RotateManipulator(0, 0, 0, 0, 1, 1, 1, 10, false));
  EXPECT_EQ(cmd.Log.front(), "AxisX 10");
}

TEST_F(Manipulators, ADragRedrawsOnlyWhenItEnds)
{
  TManipulatorCommand cmd;
  TMtr3D place;
  IPlacement3DManipulatorPtr m = cmd.AddManipulator(true, place, nullptr);
  IPlacement3DPtr p = IBaseManipulatorPtr(m)->GetPlacement();
  // Set by hand in place of the start of a drag. While it is on, events update the variable but do
  // not redraw the phantom.
  cmd.DragManipulator = true;
  const int redraws = cmd.Redraws;
  ASSERT_TRUE(p->SetArray(Numbers(Moved(1, 1, 1))));
  cmd.MoveManipulator(0, 1, 1, 1, 1.7, false);
  cmd.RotateManipulator(0, 0, 0, 0, 0, 0, 1, 5, false);
  EXPECT_DOUBLE_EQ(place.GetOrigin().y, 1);  // the variable follows all the same
  EXPECT_EQ(cmd.Redraws, redraws);
  // The end of the drag clears the flag and makes up for the move and the rotation with one
  // redraw.
  EXPECT_FALSE(cmd.EndDragManipulator(0, zrMPAxisX));
  EXPECT_FALSE(cmd.DragManipulator);
  EXPECT_EQ(cmd.Redraws, redraws + 1);
}

TEST_F(Manipulators, TheUserDragsThroughTheHost)
{
  TManipulatorCommand cmd;
  TMtr3D place;
  Real value = 3;
  cmd.AddManipulator(true, place, nullptr);
  cmd.AddManipulatorEdit(true, value, place);
  // The ids are binding indices in order of creation: 0 is the placement, 1 the value manipulator.
  user.MoveManipulator(0, 10, 0, 0);
  user.ChangeManipulatorValue(1, zrMPNone, 8);
  user.Press(pbEnter);
  // Needed before Run: the redraw subscribes the command to the host, and without that the
  // scripted events would not reach it.
  cmd.RedrawPhantom();
  cmd.Run(true, false);
  for (const auto& e : user.ScriptErrors())
    ADD_FAILURE() << e;
  EXPECT_DOUBLE_EQ(place.GetOrigin().x, 10);
  EXPECT_DOUBLE_EQ(value, 8);
}

TEST_F(Manipulators, RedrawRenewsOneMarkerPerHotPointAfterTheHooks)
{
  TManipulatorCommand cmd;
  Real v[6] = {1, 2, 3, 4, 5, 6};
  THotPointsData points;
  points.Add2D(v[0], v[1], 0);
  points.Add2D(v[2], v[3], 7);
  // Shares v[0] with the first point but is a separate entry, because the whole set of addresses
  // counts.
  points.Add2DV(v[4], v[5], 0, v[0]);
  cmd.AHotPoint = &points;
  // The first redraw draws the markers and leaves their ids in Id3, which the loop collects for
  // comparison with the second redraw.
  cmd.RedrawPhantom();
  std::vector<int> old;
  for (Integer i = 0; i < 3; ++i)
    old.push_back(points[i].Id3);

  cmd.Log.clear();
  const FrameCounts before = GetFrameCounts(Frame().Get());
  cmd.RedrawPhantom();
  EXPECT_EQ(cmd.Log, (std::vector<std::string>{"Begin", "Prepare", "End"}));
  EXPECT_GT(GetFrameCounts(Frame().Get()).Refresh, before.Refresh);
  std::vector<TessellationRecord> drawn = TessellationStore(doc.Get());
  // Markers are not reused: a redraw deletes the old ones and draws new ones under new ids.
  for (int id : old)
    EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [id](const TessellationRecord& r) { return r.Id == id; }));
  for (Integer i = 0; i < 3; ++i) {
    const THotPointData& hp = points[i];
    auto r = std::find_if(drawn.begin(), drawn.end(), [&](const TessellationRecord& t) { return t.Id == hp.Id3; });
    ASSERT_NE(r, drawn.end());
    EXPECT_EQ(cmd.MeshDraw.Get(hp.Id3)->Type, TMeshID::othotPoint);
    ASSERT_EQ(r->Matrix.size(), 16u);
    // Elements 12 to 14 of the matrix hold the translation, so the marker sits on the origin of
    // its hot point.
    EXPECT_DOUBLE_EQ(r->Matrix[12], hp.Origin.x);
    EXPECT_DOUBLE_EQ(r->Matrix[13], hp.Origin.y);
    EXPECT_DOUBLE_EQ(r->Matrix[14], hp.Origin.z);
    EXPECT_EQ(r->Color, 255);
    EXPECT_TRUE(r->NonScalable);
    EXPECT_TRUE(r->DisableDepthTest);
    // The range is taken over x, y and z together, which works because the cube spans the same
    // interval on each axis.
    const auto [lo, hi] = std::minmax_element(r->Points.begin(), r->Points.end());
    EXPECT_FLOAT_EQ(*hi - *lo, 2);  // a cube of edge 2
  }
  EXPECT_DOUBLE_EQ(points[1].Origin.z, 7);

  // A failing preview: subscribed, old markers gone, no new ones, no refresh.
  old.clear();
  for (Integer i = 0; i < 3; ++i)
    old.push_back(points[i].Id3);
  cmd.Throw = true;
  // Unsubscribed first, so that IsAdvise afterwards proves that the redraw subscribes before the
  // hook fails.
  cmd.UnAdvise();
  const FrameCounts failing = GetFrameCounts(Frame().Get());
  const std::size_t count = TessellationStore(doc.Get()).size();
  // The exception from PreparePhantom must not leave the redraw. By then the three old markers are
  // deleted, and the new ones and the refresh are left out.
  EXPECT_NO_THROW(cmd.RedrawPhantom());
  EXPECT_TRUE(cmd.IsAdvise);
  EXPECT_EQ(GetFrameCounts(Frame().Get()).Refresh, failing.Refresh);
  drawn = TessellationStore(doc.Get());
  EXPECT_EQ(drawn.size(), count - 3);
  for (int id : old)
    EXPECT_EQ(cmd.MeshDraw.IndexOf(id), -1);
  // points is declared after cmd and so destroyed before it; clearing the pointer keeps the
  // command from holding a dead address while it is destroyed.
  cmd.AHotPoint = nullptr;
}
