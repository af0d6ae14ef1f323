// Hot points of a model (bound by address, rebuilt by marking and adding
// again) and the view-side hot points with their markers.
#include <gtest/gtest.h>

#include <algorithm>

#include "CommandFixture.h"
#include "Events/HotPoint.h"
#include "Service/Core/TRegistrator.h"
#include "platform/zrapi/Tessellation.h"

using namespace zrapi;

TEST(HotPointsData, AddingTheSameReferencesAgainKeepsTheEntry)
{
  // The second pair repeats the numbers of the first at other addresses; entries are told apart by
  // address, not by value.
  Real x = 1, y = 2, x2 = 1, y2 = 2, v = 9;
  THotPointsData list;
  // Only x and y are bound, so the entry counts two values; the 3 just goes into the origin.
  list.Add2D(x, y, 3);
  ASSERT_EQ(list.Count, 1);
  EXPECT_EQ(list[0].State, THotPointData::stActive);
  EXPECT_TRUE(list[0].Origin.Equ(TPoint3D(1, 2, 3)));
  ASSERT_EQ(list[0].Count, 2);
  EXPECT_EQ(list[0][0].Ptr(), &x);
  EXPECT_EQ(list[0][1].Ptr(), &y);
  list[0].Id3 = 77;
  // Rebuilding is mark, then add again. The entry is found by the addresses of x and y and made
  // active again, and neither the new x of 5 nor the new z of 0 touches its origin (1, 2, 3).
  list.MarkRemoved();
  x = 5;
  list.Add2D(x, y, 0);
  ASSERT_EQ(list.Count, 1);
  EXPECT_EQ(list[0].State, THotPointData::stActive);
  EXPECT_EQ(list[0].Id3, 77);               // the entry keeps its marker
  EXPECT_DOUBLE_EQ(list[0].Origin.x, 1);    // and its origin
  list.Add2D(x2, y2, 0);                    // the same numbers elsewhere
  EXPECT_EQ(list.Count, 2);

  // Both entries are marked but only the second is added again. The first stays in the list as
  // removed, so its index and marker id can still be reached.
  list.MarkRemoved();
  list.Add2D(x2, y2, 0);
  EXPECT_EQ(list[0].State, THotPointData::stRemoved);
  EXPECT_EQ(list[1].State, THotPointData::stActive);

  // The extra address v makes a different set of references, so this is a new entry although x and
  // y are already bound together.
  list.Add2DV(x, y, 0, v);
  EXPECT_EQ(list.Count, 3);
  EXPECT_EQ(list[2].Count, 3);
  THotPointData two;
  two.SetData(&x, &y);
  EXPECT_EQ(list.IndexData(two), 0);        // never the three-value entry
  EXPECT_EQ(list.GetId(77), &list[0]);
  EXPECT_EQ(list.GetId(0), &list[1]);       // markers never drawn: id 0
  EXPECT_EQ(list.GetId(5), nullptr);
  // An entry without values matches nothing, so it gets -1.
  THotPointData none;
  EXPECT_EQ(list.IndexData(none), -1);
}

TEST(HotPointsData, CaptionsAndCommentsComeFromTheRegistry)
{
  // Static, so that the addresses handed to the registrator stay valid after the test ends.
  static Real x = 0, y = 0, v = 0;
  TRegistrator& r = GetRegistrator();
  r.Announcement(940001, x, U("X базы"), U("Положение X"));
  r.Announcement(940002, y, U("Y базы"), U("Положение Y"));
  r.Announcement(940003, v, U("Угол"), U("Поворот"));
  THotPointsData list;
  list.Add2D(x, y, 0);
  list.Add2DV(x, y, 0, v);
  // The caption is the long text of the last bound value: y for Add2D, v for Add2DV. The single
  // values take the short text as their comment.
  EXPECT_EQ(list[0].Caption, U("Положение Y"));
  EXPECT_EQ(list[0][0].Comment, U("X базы"));
  EXPECT_EQ(list[1].Caption, U("Поворот"));

  THotPointData h;
  h.Set(TPoint3D(1, 2, 3), x, U("a"), v, U("b"));
  EXPECT_EQ(h.Count, 2);
  EXPECT_EQ(h[1].Comment, U("b"));
  // Set replaces the earlier values instead of adding to them, so the count falls from 2 to 1; a
  // null comment becomes an empty string.
  h.Set(0, 0, 0, y, nullptr);
  EXPECT_EQ(h.Count, 1);
  EXPECT_TRUE(h[0].Comment.Empty());
  h.Color = TColor(5);
  THotPointData copy;
  copy = list[1];
  EXPECT_TRUE(copy.ItSameData(list[1]));
  EXPECT_EQ(copy.Caption, list[1].Caption);
  h = copy;
  EXPECT_EQ(h.Color, TColor(5));  // the colour is not copied
}

TEST(HotPoint, SnappingToAGrid)
{
  struct Case {
    Real old, par, step, result;
    // True when the snapped value differs from the old one. With step 2, 4.9 is nearest to 4 and
    // counts as no move, while 5.1 goes to 6. Halves go away from zero: 3 gives 4, and -2.5 with
    // step 1 gives -3. A step of zero or below switches snapping off and keeps the value.
    bool answer;
  } cases[] = {
    {4, 4.9, 2, 4, false}, {4, 5.1, 2, 6, true}, {0, 3, 2, 4, true},     {10, 10.4, 1, 10, false},
    {10, 10.6, 1, 11, true}, {0, -2.5, 1, -3, true}, {4, 4.9, -1, 4.9, true}, {4, 7.3, 0, 7.3, true},
  };
  for (const Case& c : cases) {
    // Copied because the call writes the snapped value back into its argument.
    Real par = c.par;
    EXPECT_EQ(THotPoint::AllowDiskrete2(c.old, par, c.step), c.answer) << c.old << " " << c.par << " " << c.step;
    EXPECT_DOUBLE_EQ(par, c.result) << c.old << " " << c.par << " " << c.step;
  }
}

TEST(HotPoint, PickingByARayAndTheDragTest)
{
  THotPoint p;
  p.Origin.Set(10, 0, 0);
  // The pick distance shrinks as the last argument grows: at 1 the ray may pass up to about 2 from
  // the origin, at 2 only about 1.
  EXPECT_TRUE(p.Pick2(TPoint3D(10, 1.9, -50), TVector3D(0, 0, 1), 1));
  EXPECT_FALSE(p.Pick2(TPoint3D(10, 2.1, -50), TVector3D(0, 0, 1), 1));
  EXPECT_TRUE(p.Pick2(TPoint3D(10, 0.9, -50), TVector3D(0, 0, 1), 2));
  EXPECT_FALSE(p.Pick2(TPoint3D(10, 1.1, -50), TVector3D(0, 0, 1), 2));

  // Start values that no result below has in both places, so an untouched R can be recognised.
  TPoint2D R(-1, -1);
  // The direction lies in the plane z = 0 and never meets it: the answer is false and R is left
  // alone.
  EXPECT_FALSE(THotPoint::DirectPointProjection2(TPoint3D(1, 2, 3), TVector3D(1, 0, 0), TMtr3D(), R));
  EXPECT_DOUBLE_EQ(R.x, -1);
  // From z = 4 with a z step of 2 the plane is met at parameter -2, behind the start: x = 1 - 2 =
  // -1, y = 2.
  EXPECT_TRUE(THotPoint::DirectPointProjection2(TPoint3D(1, 2, 4), TVector3D(1, 0, 2), TMtr3D(), R));
  EXPECT_DOUBLE_EQ(R.x, -1);
  EXPECT_DOUBLE_EQ(R.y, 2);

  // Looking down -z at the xy plane, x along the drag direction (4, 0, 0):
  // the point at 10 met from 11 has moved by a quarter, from 13 by three quarters.
  p.Direction = TVector3D(4, 0, 0);
  // A shift of 1 along a Direction of length 4 is too little for a step; a shift of 3 is enough.
  EXPECT_FALSE(p.Move2(TPoint3D(11, 0, 5), TVector3D(0, 0, -1), TVector3D(1, 0, 0), 1));
  EXPECT_TRUE(p.Move2(TPoint3D(13, 0, 5), TVector3D(0, 0, -1), TVector3D(1, 0, 0), 1));
  EXPECT_FALSE(p.Move2(TPoint3D(13, 0, 5), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 1));  // along the plane
}

class HotPoints : public CommandTest
{
};

TEST_F(HotPoints, MarkersFollowTheActiveHotPointAndGoWithTheList)
{
  TRecordingCommand cmd;
  Real x = 1, y = 2, a = 3, b = 4;
  THotPointsData model;
  model.Add2D(x, y, 0);
  model.Add2D(a, b, 0);
  model.Add(THotPointData());  // an entry without values
  THotPoints view;
  // Editor, V and the colours have to be set before fromModelData, which draws the markers at
  // once.
  view.Editor = &cmd;
  view.V = cmd.MeshDraw.V;
  view.ColorPassive = TColor(0x00FF00);
  view.ColorActive = TColor(0x0000FF);
  // The entry without values gets no view point, so three model entries give two, and the first of
  // them becomes active.
  view.fromModelData(model);
  ASSERT_EQ(view.Count, 2);
  EXPECT_EQ(view.Active, 0);
  std::vector<TessellationRecord> drawn = TessellationStore(doc.Get());
  // Looks in the snapshot drawn, captured by reference, so the snapshot must be fetched again
  // after each change. The marker has to be in it, since the search result is dereferenced
  // directly.
  auto record = [&](const THotPoint& p) {
    return *std::find_if(drawn.begin(), drawn.end(), [&](const TessellationRecord& r) { return r.Id == p.Obj->GetId(); });
  };
  ASSERT_TRUE(view[0].Obj && view[1].Obj);
  EXPECT_EQ(record(view[0]).Color, 0x0000FF);
  EXPECT_EQ(record(view[1]).Color, 0x00FF00);
  EXPECT_TRUE(record(view[1]).NonPickable);
  EXPECT_DOUBLE_EQ(record(view[1]).Matrix[12], 3);

  // The ray runs straight down through (3, 4), the origin of the second point. Making that point
  // active swaps the two marker colours.
  EXPECT_TRUE(view.FindActive(TPoint3D(3, 4, 100), TVector3D(0, 0, -1), 1));
  EXPECT_EQ(view.Active, 1);
  drawn = TessellationStore(doc.Get());
  EXPECT_EQ(record(view[0]).Color, 0x00FF00);
  EXPECT_EQ(record(view[1]).Color, 0x0000FF);
  EXPECT_FALSE(view.FindActive(TPoint3D(30, 4, 100), TVector3D(0, 0, -1), 1));
  // An index outside the list is ignored, and a ray that misses leaves the active point as it was
  // too.
  view.SetActive(5);
  EXPECT_EQ(view.Active, 1);

  view[1].Origin.Set(8, 8, 0);
  // Origins go back to the model entries they came from; the entry without values stays in the
  // model.
  view.toModelData(model);
  EXPECT_TRUE(model[1].Origin.Equ(TPoint3D(8, 8, 0)));
  EXPECT_EQ(model.Count, 3);

  view.Make(0, TPoint3D(1, 1, 1));
  EXPECT_EQ(view.Count, 3);
  // Counted after Make, so it includes the marker of the third point, and RemoveAll must take away
  // all three.
  const std::size_t before = TessellationStore(doc.Get()).size();
  view.RemoveAll();
  EXPECT_EQ(view.Count, 0);
  EXPECT_EQ(TessellationStore(doc.Get()).size(), before - 3);
}

TEST_F(HotPoints, ACopyTakesTheMarkerOverAndTheLastOwnerHidesIt)
{
  TRecordingCommand cmd;
  THotPoints view;
  view.Editor = &cmd;
  view.V = cmd.MeshDraw.V;
  view.Make(0, TPoint3D(0, 0, 0));
  const int id = view[0].Obj->GetId();
  {
    THotPoint copy;
    // Assignment moves the marker: the source loses its Obj, so there is one owner at a time. When
    // copy goes out of scope the marker is hidden, but its record stays in the store.
    copy = view[0];
    EXPECT_FALSE(view[0].Obj);
    ASSERT_TRUE(copy.Obj);
    EXPECT_EQ(copy.Obj->GetId(), id);
    EXPECT_DOUBLE_EQ(copy.Transparency, 1.0);
  }
  const std::vector<TessellationRecord> drawn = TessellationStore(doc.Get());
  auto r = std::find_if(drawn.begin(), drawn.end(), [&](const TessellationRecord& t) { return t.Id == id; });
  ASSERT_NE(r, drawn.end());
  EXPECT_FALSE(r->Visible);
  // The point in the list no longer has a marker, so there is nothing to update.
  EXPECT_FALSE(view[0].Update2());
}
