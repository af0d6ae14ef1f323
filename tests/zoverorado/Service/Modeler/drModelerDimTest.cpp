// Dimension records (stream form, recording, text placement, copies) and the
// ordinate chains of a drawing view, drawn into the recording modeler.
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"

#include "Service/Core/KmfData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

/// A host point that counts its references.
class TCountedPoint : public zrapi::IModelObject
{
public:
  unsigned long AddRef() override { return ++Refs; }
  unsigned long Release() override { return --Refs; }
  void* QueryInterface(zrapi::IID) override { return nullptr; }
  zrapi::zrObj3dTypeEnum GetModelObjectType() override { return zrapi::zrObj3dTypeEnum{}; }
  std::wstring GetName() override { return {}; }
  void SetName(const std::wstring&) override {}
  bool Update() override { return true; }
  zrapi::IPartPtr GetParentPart() override { return nullptr; }
  unsigned long Refs = 1;
};

template <typename T>
T At(const TKmfData& S, Integer Offset)
{
  T v;
  std::memcpy(&v, S.Data() + Offset, sizeof v);
  return v;
}

/// A size point as (x, y).
std::vector<Real> XY(const TDimension3D& D) { return {D.O.x, D.O.y}; }

}  // namespace

// Records ------------------------------------------------------------------------------------

TEST(Dimension3D, StreamsAs140BytesAndReadsBack)
{
  TDimension3D D;
  D.Detail2 = TDetailCode(7, 2);
  D.VId = 9;
  D.V = 12.5;
  D.Type = TDimension3D::tdRadial;
  D.O.Set(1, 2, 3);
  D.AX.Set(0, 0, 1);
  D.AY.Set(1, 0, 0);
  D.P11.Set(4, 5, 6);
  D.P12.Set(7, 8, 9);
  D.Q = "h14";  // not part of the stream form

  TKmfData S;
  D.toStream(S);
  ASSERT_EQ(S.CountDataBufer, 140u);
  EXPECT_EQ(At<Integer>(S, 0), 0x00070002);
  EXPECT_EQ(At<Integer>(S, 4), 9);
  EXPECT_EQ(At<Real>(S, 8), 12.5);
  EXPECT_EQ(At<Integer>(S, 16), TDimension3D::tdRadial);
  EXPECT_EQ(At<Real>(S, 20), 1);
  EXPECT_EQ(At<Real>(S, 60), 1);   // AX.z
  EXPECT_EQ(At<Real>(S, 68), 1);   // AY.x
  EXPECT_EQ(At<Real>(S, 92), 4);   // P11.x
  EXPECT_EQ(At<Real>(S, 132), 9);  // P12.z

  TDimension3D R;
  R.fromStream(S);
  EXPECT_FALSE(S.Error());
  EXPECT_EQ(R.Detail2, D.Detail2);
  EXPECT_EQ(R.VId, 9);
  EXPECT_EQ(R.V, 12.5);
  EXPECT_EQ(R.Type, TDimension3D::tdRadial);
  EXPECT_EQ(R.O, D.O);
  EXPECT_EQ(R.AX, D.AX);
  EXPECT_EQ(R.AY, D.AY);
  EXPECT_EQ(R.P11, D.P11);
  EXPECT_EQ(R.P12, D.P12);
  EXPECT_TRUE(R.Q.Empty());
}

TEST(Dimension3D, OldDecimalDetailCodeIsConvertedUpToVersion90)
{
  struct Case {
    Integer version, stored, read;
  };
  const Case cases[] = {
      {90, 70209, 0x00070002},              // detail 7, suffix 2, rest 9
      {90, 120305, (12 << 16) | 3},         // detail 12, suffix 3, rest 5
      {91, 70209, 70209},                   // the new form, read as it stands
  };
  for (const Case& c : cases) {
    TKmfData S;
    S.SetVersion(c.version);
    TDimension3D D;
    D.Detail2 = c.stored;
    D.V = 3;
    D.toStream(S);
    TDimension3D R;
    R.fromStream(S);
    EXPECT_EQ(R.Detail2.Int(), c.read) << c.version << " " << c.stored;
    EXPECT_EQ(R.V, 3);
  }
}

TEST(Dimension3D, ListStreamRefusesMoreRecordsThanBytes)
{
  TArrayOf<TDimension3D> list(4, 4);
  TDimension3D D;
  D.V = 1;
  list.Add(D);
  list.Add(D);
  TKmfData S;
  list.toStream(S);
  std::vector<Byte> bytes;
  S.to(bytes);
  bytes.resize(bytes.size() - 10);  // the second record cut short
  TKmfData T;
  T.from(bytes);
  TArrayOf<TDimension3D> read(4, 4);
  read.fromStream(T);
  EXPECT_EQ(read.Count, 0);
}

class Dimensions : public ::testing::Test
{
protected:
  TRecordModeler M;
  TADimension3D A{Registrator, &M, AVariable};
};

TEST_F(Dimensions, RecordsKnowTheirParameterAndEnds)
{
  static Real width = 30, radius = 5;
  Real plain = 10;
  Registrator.Announcement(9390, width, "width", "");
  Registrator.Announcement(9391, radius, "radius", "");
  const TDetailCode code(7, 2);
  TDetailCode copy1 = code;
  copy1.SetCopy(1);

  A.AddLDim(width, TPoint3D(1, 2, 0), TVector3D(0, 1, 0), TVector3D(1, 0, 0), code);
  A.AddLDim(plain, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), code);
  A.AddRDim(radius, TPoint3D(3, 3, 3), TVector3D(1, 0, 0), TVector3D(0, 1, 0), copy1);
  A.AddADim(width, TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 1, 0), code);
  A.AddDDim(width, TPoint3D(), TVector3D(1, 0, 0), TVector3D(0, 1, 0), code);
  ASSERT_EQ(A.Count, 3);

  const TDimension3D& l = A[0];
  EXPECT_EQ(l.Type, TDimension3D::tdLinear);
  EXPECT_EQ(l.VId, 9390);
  EXPECT_EQ(l.V, 30);
  EXPECT_EQ(l.P11, TPoint3D(1, 2, 0));
  EXPECT_EQ(l.P12, TPoint3D(1, 32, 0));
  EXPECT_EQ(l.Detail2, code);
  EXPECT_EQ(A[1].VId, 0);
  EXPECT_EQ(A[1].P12, TPoint3D(10, 0, 0));
  EXPECT_EQ(A[2].Type, TDimension3D::tdRadial);
  EXPECT_EQ(A[2].VId, 9391);
  EXPECT_EQ(A[2].P12, TPoint3D(8, 3, 3));

  EXPECT_EQ(A.GetDim(9391), &A[2]);
  EXPECT_EQ(A.GetDim(4242), nullptr);

  TArrayOf<int> vars(8, 8);
  vars.Add(77);
  A.GetLinkVars(code, vars);
  ASSERT_EQ(vars.Count, 1);  // the plain value has no id, the copy 1 is another body
  EXPECT_EQ(vars[0], 9390);
  A.GetLinkVars(copy1, vars);
  ASSERT_EQ(vars.Count, 1);
  EXPECT_EQ(vars[0], 9391);

  A.Clear();
  EXPECT_EQ(A.Count, 0);
}

TEST_F(Dimensions, EvaluatePlacesTheTextsOfLinearAndRadialRecords)
{
  TDimension3D lin;
  lin.Type = TDimension3D::tdLinear;
  lin.P11.Set(0, 0, 0);
  lin.P12.Set(40, 0, 0);
  lin.AX.Set(1, 0, 0);
  lin.AY.Set(0, 1, 0);
  TDimension3D rad = lin;
  rad.Type = TDimension3D::tdRadial;
  rad.V = 5;
  rad.P11.Set(1, 1, 0);
  TDimension3D other = lin;
  other.Type = TDimension3D::tdAngleL;
  other.T.Set(-1, -1, -1);

  const TMtr3D identity;
  lin.Evaluate(identity);
  rad.Evaluate(identity);
  other.Evaluate(identity);
  EXPECT_EQ(lin.T, TPoint3D(20, 25, 0));
  EXPECT_EQ(rad.T, TPoint3D(8, 1, 0));  // 5 + 2 beyond the centre
  EXPECT_EQ(other.T, TPoint3D(-1, -1, -1));

  TMtr3D moved;
  moved.IdentityMove(10, 0, 5);
  lin.Evaluate(moved);
  EXPECT_EQ(lin.T, TPoint3D(30, 25, 5));
  EXPECT_EQ(lin.AY, TVector3D(0, 1, 0));  // axes stay
}

TEST_F(Dimensions, HostPointsSurviveGrowthAndAreGivenBackWhenCleared)
{
  TCountedPoint point;
  const unsigned long start = point.Refs;
  const Integer n = 65;  // one more than the list holds at first
  ASSERT_EQ(A.APoint3D.FSize, 64);
  for (Integer i = 0; i < n; ++i) {
    TDimension3D D;
    D.Type = TDimension3D::tdPoint3D;
    D.O.Set(i, 2 * i, 0);
    D.Point = zrapi::IModelObjectPtr(&point);
    D.ExpressionX = Str("x") + Str(i);
    D.ExpressionY = Str("y") + Str(i);
    A.APoint3D.Add(D);
  }
  ASSERT_GT(A.APoint3D.FSize, 64);
  EXPECT_EQ(point.Refs, start + n);
  for (Integer i = 0; i < n; ++i) {
    const TDimension3D& D = A.APoint3D[i];
    EXPECT_EQ(D.Point.Get(), &point) << i;
    EXPECT_EQ(D.ExpressionX, Str("x") + Str(i));
    EXPECT_EQ(D.ExpressionY, Str("y") + Str(i));
    EXPECT_EQ(D.O.y, 2 * i);
  }
  A.Clear3D();
  EXPECT_EQ(A.APoint3D.Count, 0);
  EXPECT_EQ(point.Refs, start);
}

TEST_F(Dimensions, CornerPointsKnowTheParametersThatHoldThem)
{
  TCountedPoint point;
  Real width = 120, height = 80;
  TAVariable variables;
  variables.AddVar(Str("Width"), &width, Str());
  TADimension3D B{Registrator, &M, variables};
  const Real plain = 7;
  B.Add3D(width, height, zrapi::IModelObjectPtr(&point), &width, &height, Str("h14"));
  B.Add3D(plain, plain, nullptr, &plain, nullptr, Str());
  ASSERT_EQ(B.APoint3D.Count, 2);
  const TDimension3D& D = B.APoint3D[0];
  EXPECT_EQ(D.Type, TDimension3D::tdPoint3D);
  EXPECT_EQ(D.Q, Str("h14"));
  EXPECT_EQ(XY(D), (std::vector<Real>{120, 80}));
  EXPECT_EQ(D.Point.Get(), &point);
  EXPECT_EQ(D.ExpressionX, Str("Width"));
  EXPECT_TRUE(D.ExpressionY.Empty());  // height is announced nowhere
  EXPECT_TRUE(B.APoint3D[1].ExpressionX.Empty());
  B.Clear3D();
}

// Sorting the size points ------------------------------------------------------------------------

TEST_F(Dimensions, SortOrdersLevelPointsByTheOtherCoordinateAndMarksThem)
{
  struct Case {
    Boolean vertical;
    std::vector<std::vector<Real>> in, out;
    std::vector<Boolean> exclude;
  };
  const Case cases[] = {
      {true, {{5, 10}, {8, 10.03}, {1, 20}}, {{1, 20}, {8, 10.03}, {5, 10}}, {false, false, true}},
      {false, {{10, 1}, {-5, 2}, {10.03, 5}}, {{-5, 2}, {10.03, 5}, {10, 1}}, {false, false, true}},
      {true, {{0, -3}, {4, 7}, {4, 7}}, {{4, 7}, {4, 7}, {0, -3}}, {false, true, false}},
  };
  for (const Case& c : cases) {
    A.ASizePoint.Clear();
    for (std::size_t i = 0; i < c.in.size(); ++i)
      A.Add2D(c.in[i][0], c.in[i][1], 0, Str(static_cast<Integer>(i)));
    if (c.vertical)
      A.SortY(0);
    else
      A.SortX(0);
    ASSERT_EQ(A.ASizePoint.Count, static_cast<Integer>(c.out.size()));
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_EQ(XY(A.ASizePoint[i]), c.out[i]) << c.vertical << " " << i;
      EXPECT_EQ(A.ASizePoint[i].Exclude, c.exclude[i]) << c.vertical << " " << i;
    }
  }
  // equal points keep their order, and each keeps its text
  EXPECT_EQ(A.ASizePoint[0].Q, Str("1"));
  EXPECT_EQ(A.ASizePoint[1].Q, Str("2"));
}

// Chains -----------------------------------------------------------------------------------------

namespace {
/// x, y, angle of a recorded text.
std::vector<Real> TextAt(const TDrawCall& c) { return {c.Args[0], c.Args[1], c.Args[2]}; }
}  // namespace

TEST_F(Dimensions, ColumnOfYCoordinates)
{
  M.R2->DI.cDetail = 12;
  M.R2->DI.cSuffics = 3;
  const TDetailCode code(12, 3);
  A.Add2D(10, 8.25, code, "h7");
  A.Add2D(20, 30, code, "");
  A.Add2D(15, 27, code, "");
  A.drDimY(1, 100, 5);

  // the zero point stays in the list
  ASSERT_EQ(A.ASizePoint.Count, 4);
  EXPECT_EQ(XY(A.ASizePoint[3]), (std::vector<Real>{100, 0}));
  EXPECT_EQ(A.ASizePoint[3].Detail2, TDetailCode(12, 3));

  ASSERT_EQ(M.Count(TDrawCall::kCircle), 1);
  const TDrawCall mark = M.Calls[0];
  EXPECT_EQ(mark.Kind, TDrawCall::kCircle);
  EXPECT_EQ(mark.Args, (std::vector<Real>{107, 0, 1}));
  EXPECT_EQ(mark.Attr, 2);
  EXPECT_EQ(M.Count(TDrawCall::kMacro2D), 4);
  EXPECT_EQ(M.Count(TDrawCall::kEndMacro), 4);

  // a dimension per point off the zero line, from the point to (XBorder, 0);
  // none for 27, whose value would stand on 30's (13.5 and 15 along the
  // line): its value is in the list
  const auto dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(dims[0].Args, (std::vector<Real>{30, 7, 0, 3, 3, 20, 30, 100, 0}));
  EXPECT_EQ(dims[0].Texts[0], Str("NoSize"));
  EXPECT_EQ(dims[0].Ints, (std::vector<Integer>{0, 0, 3, 1, 0, 1}));  // 27 lies within 6: terminator 3
  EXPECT_EQ(dims[1].Args[0], 8.25);
  EXPECT_EQ(dims[1].Ints[2], 1);

  const auto lines = M.Of(TDrawCall::kLine);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Args, (std::vector<Real>{107, 30, 114, 30}));
  EXPECT_EQ(lines[1].Args, (std::vector<Real>{107, 27, 114, 24}));  // stacked below the text above
  EXPECT_EQ(lines[3].Args, (std::vector<Real>{107, 0, 114, 0}));    // the zero keeps its leader
  EXPECT_EQ(lines[3].Attr, 2);

  const auto texts = M.Of(TDrawCall::kText);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].Text, Str("     30"));
  EXPECT_EQ(TextAt(texts[0]), (std::vector<Real>{114, 27.5, 0}));
  EXPECT_EQ(TextAt(texts[1]), (std::vector<Real>{114, 21.5, 0}));  // 6 below
  EXPECT_EQ(texts[2].Text, Str("   8,25h7"));
  EXPECT_EQ(TextAt(texts[2]), (std::vector<Real>{114, 5.75, 0}));  // room: at its own height
  EXPECT_EQ(texts[3].Text, Str(""));
  EXPECT_EQ((std::vector<Real>{texts[0].Args[3], texts[0].Args[4]}), (std::vector<Real>{3.5, 1.0}));
  EXPECT_EQ(texts[0].Attr, 75);
}

TEST_F(Dimensions, PointsLevelWithEachOtherShareOneDimension)
{
  // Four holes on two rows and a toleranced size on the upper row: a text
  // per row, the upper with its tolerance, and the zero's leader.
  A.Add2D(-51, 30, 0, "");
  A.Add2D(51, 30, 0, "");
  A.Add2D(20, 30, 0, "h14");
  A.Add2D(-51, -30, 0, "");
  A.Add2D(51, -30, 0, "");
  A.drDimY(1, 100, 5);
  const auto dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 2u);
  const auto texts = M.Of(TDrawCall::kText);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, Str("     30h14"));
  EXPECT_EQ(texts[1].Text, Str(""));
  EXPECT_EQ(texts[2].Text, Str("     30"));
}

TEST_F(Dimensions, ValuesThatWouldMeetOnTheLineLeaveTheirSizeToTheList)
{
  // A chute's rows: 24,5 and 10,5 above the zero, 9,5 and 24,5 below, their
  // values half way along the one line at 12.25, 5.25, -4.75 and -12.25,
  // 4.9 and 3.675 long on either side. 10,5 would stand on 24,5 and the
  // lower 24,5 on 9,5: both are left to the list, which keeps every value.
  for (Real y : {24.5, 10.5, -9.5, -24.5})
    A.Add2D(10, y, 0, "");
  A.drDimY(1, 100, 5);
  std::vector<Real> sized;
  for (const TDrawCall& d : M.Of(TDrawCall::kDimL))
    sized.push_back(d.Args[0]);
  EXPECT_EQ(sized, (std::vector<Real>{24.5, 9.5}));
  std::vector<Str> listed;
  for (const TDrawCall& t : M.Of(TDrawCall::kText))
    listed.push_back(t.Text);
  EXPECT_EQ(listed, (std::vector<Str>{Str("   24,5"), Str("   10,5"), Str(""), Str("    9,5"), Str("   24,5")}));
}

TEST_F(Dimensions, ColumnOnTheLeftUnderAScaleEndsItsTextsBeforeTheLeader)
{
  M.drMtr(0, 0, 0, 2);
  A.Add2D(10, 8.25, 0, "h7");
  M.Clear();
  A.drDimY(-1, 0, 5);
  // lines 7 / 2 from the border, to the left
  EXPECT_EQ(M.Of(TDrawCall::kCircle)[0].Args, (std::vector<Real>{-3.5, 0, 1}));
  const auto texts = M.Of(TDrawCall::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].Args[0], -7 - (9 * 2.5 + 5));  // "   8,25h7" ends 5 before the leader

  // On a sheet reduced twice the line and the leaders keep their distances
  // on paper (the line 7 from the border on the reduced sheet, the leaders'
  // ends 14), and the text keeps its length on paper: twice as long along
  // the view, it starts that much further out, still ending 5 before the
  // leader.
  M.Clear();
  A.Reduction = 2;
  A.drDimY(-1, 0, 5);
  A.Reduction = 1;
  EXPECT_EQ(M.Of(TDrawCall::kCircle)[0].Args, (std::vector<Real>{-7, 0, 1}));
  const auto reduced = M.Of(TDrawCall::kText);
  ASSERT_EQ(reduced.size(), 2u);
  EXPECT_EQ(reduced[0].Text, Str("   8,25h7"));
  EXPECT_EQ(reduced[0].Args[0], -14 - (9 * 2.5 * 2 + 5));
}

TEST_F(Dimensions, EmptyListDrawsNoChain)
{
  A.drDimY(1, 100, 5);
  A.drDimX(1, 100, 5);
  EXPECT_TRUE(M.Calls.empty());
  EXPECT_EQ(A.ASizePoint.Count, 0);
  TADimension3D unbound(Registrator, nullptr, AVariable);
  unbound.Add2D(1, 1, 0, "");
  unbound.drDim(5);
  EXPECT_EQ(unbound.ASizePoint.Count, 1);
}

TEST_F(Dimensions, RowOfXCoordinates)
{
  A.Add2D(-20, 5, 0, "");
  A.Add2D(3, 5, 0, "");
  A.Add2D(5, 6, 0, "");
  A.drDimX(1, 50, 5);
  EXPECT_EQ(M.Of(TDrawCall::kCircle)[0].Args, (std::vector<Real>{0, 57, 1}));

  // -20 and 3; none for the zero (0, 50), nor for 5, whose value would
  // stand on 3's (2.5 and 1.5 along the line)
  const auto dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 2u);
  EXPECT_EQ(dims[0].Args, (std::vector<Real>{20, 0, 7, 3, 3, -20, 5, 0, 50}));
  // terminators: 3 where the next point towards the zero lies within 6
  EXPECT_EQ(dims[0].Ints[2], 1);
  EXPECT_EQ(dims[1].Args[0], 3);
  EXPECT_EQ(dims[1].Ints[2], 3);

  const auto lines = M.Of(TDrawCall::kLine);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].Args, (std::vector<Real>{-20, 57, -20, 64}));
  EXPECT_EQ(lines[2].Args, (std::vector<Real>{3, 57, 6, 64}));  // stacked right of the zero's text
  EXPECT_EQ(lines[3].Args, (std::vector<Real>{5, 57, 12, 64}));
  const auto texts = M.Of(TDrawCall::kText);
  EXPECT_EQ(TextAt(texts[0]), (std::vector<Real>{-17.5, 69, 90}));
  EXPECT_EQ(TextAt(texts[3]), (std::vector<Real>{14.5, 69, 90}));
}

TEST_F(Dimensions, AValueOnALineMovesAlongItsLineOrLeavesItsSizeToTheList)
{
  // Rows above (values above the line, where the leaders run) and columns
  // on the left (values left of the line, where the leaders run) or on the
  // right (values between the view and the line, where the other points'
  // extension lines run), at 1:1, 1:2 and 2:1: every value drawn stands
  // between its arrows, clear of the other values, of every leader where
  // it crosses the values' band (1 to 4.5 from the line on paper) and of
  // the other points' extension lines; every point keeps its text in the
  // list.
  struct Case {
    const char* Name;
    Boolean Vertical;
    Real Direct, Scale;
    std::vector<Real> At;
    std::size_t Moved;  ///< values off their middle
  };
  const Case cases[] = {
      {"a plate's holes in a row", false, 1, 1, {51, 98, 120}, 1},
      {"stacked texts", false, 1, 1, {4, 12, 13, 30, 31, 33, 60}, 3},
      {"under a reduction", false, 1, 0.5, {20, 45, 47, 96, 140, 300}, 2},
      {"a rail's column", true, -1, 1, {-5, -7, 40, 44, 81}, 1},
      {"either side of the zero", true, -1, 2, {-60, -20, 10, 11, 12, 50}, 1},
      {"a plate's holes in a column", true, 1, 1, {31, 51, 98, 120}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    A.ASizePoint.Clear();
    M.drMtr(0, 0, 0, k.Scale);
    for (Real v : k.At)
      A.Add2D(k.Vertical ? 10 : v, k.Vertical ? v : 10, 0, "");
    M.Clear();
    if (k.Vertical)
      A.drDimY(k.Direct, 0, 5);
    else
      A.drDimX(k.Direct, 50, 5);
    const Real paper = 1 / k.Scale, line = (k.Vertical ? 0 : 50) + 7 * k.Direct * paper;
    const Boolean listSide = (k.Vertical ? -1 : 1) == k.Direct;
    // The values: where each stands along the line, its half length and
    // its point.
    struct Value {
      Real At, Half, Point;
    };
    std::vector<Value> values;
    std::size_t moved = 0;
    for (std::size_t i = 0; i < M.Calls.size(); ++i) {
      const TDrawCall& c = M.Calls[i];
      if (c.Kind != TDrawCall::kDimL)
        continue;
      const Real v = c.Args[0], end = k.Vertical ? c.Args[6] : c.Args[5];
      Real at = end / 2;
      if (i + 1 < M.Calls.size() && M.Calls[i + 1].Kind == TDrawCall::kDimLTextAt) {
        ++moved;
        const TDrawCall& t = M.Calls[i + 1];
        EXPECT_NEAR(k.Vertical ? t.Args[0] : t.Args[1], line + (k.Vertical ? -paper : paper), 1e-9);
        at = k.Vertical ? t.Args[1] : t.Args[0];
      }
      const Real half = (std::floor(std::log10(v)) + 1) * 2.45 / 2 * paper;
      EXPECT_GE(at - half, std::min<Real>(0, end) - 1e-9) << v;
      EXPECT_LE(at + half, std::max<Real>(0, end) + 1e-9) << v;
      values.push_back({at, half, end});
    }
    EXPECT_GE(values.size(), 3u);
    EXPECT_EQ(moved, k.Moved);
    for (std::size_t i = 0; i < values.size(); ++i)
      for (std::size_t j = i + 1; j < values.size(); ++j)
        EXPECT_GE(std::fabs(values[i].At - values[j].At), values[i].Half + values[j].Half) << i << " " << j;
    // The lines across the values' band, each by its two ends there.
    std::vector<std::pair<Real, Real>> across;
    const auto leaders = M.Of(TDrawCall::kLine);
    ASSERT_EQ(leaders.size(), k.At.size() + 1);  // the zero's too
    if (listSide)
      for (const TDrawCall& l : leaders) {
        const Real from = k.Vertical ? l.Args[1] : l.Args[0], to = k.Vertical ? l.Args[3] : l.Args[2];
        across.push_back({from + (to - from) / 7, from + (to - from) * 4.5 / 7});
      }
    for (const Value& v : values) {
      std::vector<std::pair<Real, Real>> lines = across;
      if (!listSide)
        for (const Value& other : values)
          if (&other != &v)
            lines.push_back({other.Point, other.Point});
      for (const auto& [a, b] : lines)
        EXPECT_TRUE(std::max(a, b) <= v.At - v.Half || std::min(a, b) >= v.At + v.Half)
            << "a line from " << a << " to " << b << " over the value at " << v.At;
    }
    EXPECT_EQ(M.Count(TDrawCall::kText), static_cast<Integer>(k.At.size() + 1));
    if (std::string(k.Name) == "a plate's holes in a row") {
      // 98's value would stand on 51's leader (46.55 to 51.45): it moves
      // to end a quarter before it; 51's and 120's stay half way.
      ASSERT_EQ(values.size(), 3u);
      EXPECT_NEAR(values[1].At, 51 - 0.25 - 2.45, 1e-9);
    }
    M.drDeleteMtr();
  }
}

TEST_F(Dimensions, ViewFrameDrawsSizesAxesAndBothChains)
{
  A.Clear2D(0);
  A.SetRect2D(0, -20, -10, 30, 40);
  A.drDim(5);

  ASSERT_GE(M.Calls.size(), 5u);
  const TDrawCall& width = M.Calls[0];
  ASSERT_EQ(width.Kind, TDrawCall::kDimL);
  EXPECT_EQ(width.Args, (std::vector<Real>{50, 0, -12, 0, 0, -20, -10, 30, -10}));
  EXPECT_EQ(width.Texts, (std::vector<TString>{"", "", "h7", ""}));
  EXPECT_EQ(width.Ints[2], 1);
  EXPECT_EQ(width.Ints[4], 1);
  const TDrawCall& height = M.Calls[1];
  ASSERT_EQ(height.Kind, TDrawCall::kDimL);
  EXPECT_EQ(height.Args, (std::vector<Real>{50, -12, 0, 0, 0, -20, -10, -20, 40}));
  EXPECT_EQ(height.Texts, width.Texts);
  EXPECT_EQ(M.Calls[2].Args, (std::vector<Real>{-23, 0, 33, 0}));
  EXPECT_EQ(M.Calls[2].Attr, 3);
  EXPECT_EQ(M.Calls[3].Args, (std::vector<Real>{0, -13, 0, 43}));
  EXPECT_EQ(M.Calls[3].Attr, 3);

  // the X row above (border 40), then the Y column beside (border 30)
  const auto marks = M.Of(TDrawCall::kCircle);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].Args, (std::vector<Real>{0, 47, 1}));
  EXPECT_EQ(marks[1].Args, (std::vector<Real>{37, 0, 1}));
  EXPECT_EQ(M.Calls[4].Kind, TDrawCall::kCircle);
  // the column dimensions the point (0, 40) the row left in the list
  const auto dims = M.Of(TDrawCall::kDimL);
  ASSERT_EQ(dims.size(), 3u);
  EXPECT_EQ(dims[2].Args[0], 40);
  EXPECT_EQ(dims[2].Args[6], 40);
  EXPECT_EQ(A.ASizePoint.Count, 3);
}

TEST_F(Dimensions, EachDetailKeepsItsOwnOutlineAndSizePoints)
{
  const TDetailCode plate(7, 0), other(5, 0), suffixed(7, 1);
  A.SetRect2D(plate, -125, -100, 125, 100);
  A.SetRect2D(other, -100, -80, 100, 80);  // registered last: must not reach plate 7
  A.SetRect2D(suffixed, -1, -1, 1, 1);
  A.Add2D(60, 70, plate, "");
  A.Add2D(-30, -40, other, "");
  A.Add2D(11, 12, suffixed, "");
  EXPECT_EQ(A.GetRect2D(plate).RU.x, 125);
  EXPECT_EQ(A.GetRect2D(TDetailCode(9, 0)).RU.x, 0);  // none registered: the zero outline
  A.SetRect2D(plate, -50, -50, 50, 50);
  A.SetRect2D(plate, -125, -100, 125, 100);  // the last one registered holds
  EXPECT_EQ(A.GetRect2D(plate).LD.y, -100);

  M.R2->DI.cDetail = 7;
  M.R2->DI.cSuffics = 0;
  A.drDim(5);
  const auto dims = M.Of(TDrawCall::kDimL);
  ASSERT_GE(dims.size(), 2u);
  EXPECT_EQ(dims[0].Args[0], 250);
  EXPECT_EQ(dims[1].Args[0], 200);
  // The chains: the point (60, 70) and the zeros, never another code's point.
  for (std::size_t i = 2; i < dims.size(); ++i)
    for (Real v : {30.0, 40.0, 11.0, 12.0})
      EXPECT_NE(dims[i].Args[0], v) << i;
  EXPECT_EQ(dims.size(), 2u + 1u + 2u);  // row: 60; column: 70 and the row's zero at 100

  // A detail with no outline draws a zero frame, not the last one registered.
  M.Clear();
  M.R2->DI.cDetail = 9;
  A.drDim(5);
  ASSERT_GE(M.Calls.size(), 2u);
  EXPECT_EQ(M.Calls[0].Args[0], 0);
  EXPECT_EQ(M.Calls[1].Args[0], 0);

  // A view that opens restarts only its own detail's points; the start of a
  // part drops its points and its outline.
  const Integer before = A.ASizePoint.Count;
  A.Clear2D(other);
  Integer ofOther = 0;
  for (Integer i = 0; i < A.ASizePoint.Count; ++i)
    ofOther += A.ASizePoint[i].Detail2 == other;
  EXPECT_EQ(ofOther, 1);  // its zero
  EXPECT_EQ(A.ASizePoint.Count, before);
  A.ClearDetail2D(plate);
  EXPECT_EQ(A.GetRect2D(plate).RU.x, 0);
  EXPECT_EQ(A.GetRect2D(suffixed).RU.x, 1);
  for (Integer i = 0; i < A.ASizePoint.Count; ++i)
    EXPECT_NE(A.ASizePoint[i].Detail2, plate);
}

TEST(Dimension3D, ProcessWideListStartsUnbound)
{
  EXPECT_EQ(ADimension3D.defQuality, Str("h14"));
  EXPECT_EQ(&ADimension3D.Registry, &Registrator);
  EXPECT_EQ(&ADimension3D.Variables, &AVariable);
  EXPECT_EQ(ADimension3D.FCapacity, 256);
  EXPECT_EQ(ADimension3D.ASizePoint.FCapacity, 128);
}

TEST_F(Dimensions, AValueLongerThanItsDimensionStandsBeyondAnArrow)
{
  // A point 0.19 from the zero (a die plate's "0,19"): its value, 4
  // characters (9.8 on paper), does not fit between its extension lines. It
  // stands beyond one of its arrows on the line's prolongation, a quarter
  // past its ends at least and at most 10 on paper, clear of the other
  // values and of the lines across the values' band; every point keeps its
  // text in the list.
  struct Case {
    const char* Name;
    Boolean Vertical;
    Real Direct, Scale;
    std::vector<Real> At;
    Real Small;   ///< the point whose value stands beyond
    Real Beyond;  ///< where that value stands along the line; NaN: only that it is clear
  };
  const Case cases[] = {
      // Beyond the point's own end, 0.19 + 0.25 + 4.9.
      {"a plate's column, its extension lines across the values", true, 1, 1, {0.19, 36, 55}, 0.19, 5.34},
      // Beyond its end its own leader crosses the values' band (1.02 to
      // 3.88): beyond the zero's arrow, -0.25 - 4.9.
      {"a row, its leaders across the values", false, 1, 1, {0.19, 15, 40}, 0.19, -5.15},
      {"a column on the left at 2:1", true, -1, 2, {-30, -0.19, 12, 30}, -0.19, std::nan("")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    A.ASizePoint.Clear();
    M.drMtr(0, 0, 0, k.Scale);
    for (Real v : k.At)
      A.Add2D(k.Vertical ? 10 : v, k.Vertical ? v : 10, 0, "");
    M.Clear();
    if (k.Vertical)
      A.drDimY(k.Direct, 0, 5);
    else
      A.drDimX(k.Direct, 50, 5);
    const Real paper = 1 / k.Scale;
    struct Value {
      Real At, Half, Point;
    };
    std::vector<Value> values;
    Real small = std::nan("");
    for (std::size_t i = 0; i < M.Calls.size(); ++i) {
      const TDrawCall& c = M.Calls[i];
      if (c.Kind != TDrawCall::kDimL)
        continue;
      const Real end = k.Vertical ? c.Args[6] : c.Args[5], v = std::fabs(end);
      Real at = end / 2;
      if (i + 1 < M.Calls.size() && M.Calls[i + 1].Kind == TDrawCall::kDimLTextAt)
        at = k.Vertical ? M.Calls[i + 1].Args[1] : M.Calls[i + 1].Args[0];
      const Real letters = v < 1 ? 4 : std::floor(std::log10(v)) + 1;
      const Real half = letters * 2.45 / 2 * paper;
      values.push_back({at, half, end});
      if (std::fabs(end - k.Small) < 1e-9) {
        small = at;
        const Real past = std::max(at - half - std::max<Real>(0, end), std::min<Real>(0, end) - at - half);
        EXPECT_GE(past, 0.25 * paper - 1e-9);
        EXPECT_LE(past, 10 * paper + 1e-9);
      } else {
        EXPECT_GE(at - half, std::min<Real>(0, end) - 1e-9) << v;
        EXPECT_LE(at + half, std::max<Real>(0, end) + 1e-9) << v;
      }
    }
    ASSERT_FALSE(std::isnan(small)) << "the small value is drawn";
    if (!std::isnan(k.Beyond)) {
      EXPECT_NEAR(small, k.Beyond, 1e-9);
    }
    EXPECT_EQ(values.size(), k.At.size());
    for (std::size_t i = 0; i < values.size(); ++i)
      for (std::size_t j = i + 1; j < values.size(); ++j)
        EXPECT_GE(std::fabs(values[i].At - values[j].At), values[i].Half + values[j].Half + 0.5 * paper - 1e-9)
            << i << " " << j;
    // The lines across the values' band: the leaders on the list's side,
    // else every point's extension line, the zero's too.
    const Boolean listSide = (k.Vertical ? -1 : 1) == k.Direct;
    std::vector<std::pair<Real, Real>> across;
    if (listSide)
      for (const TDrawCall& l : M.Of(TDrawCall::kLine)) {
        const Real from = k.Vertical ? l.Args[1] : l.Args[0], to = k.Vertical ? l.Args[3] : l.Args[2];
        across.push_back({from + (to - from) / 7, from + (to - from) * 4.5 / 7});
      }
    else {
      across.push_back({0, 0});
      for (const Value& v : values)
        across.push_back({v.Point, v.Point});
    }
    for (const Value& v : values)
      for (const auto& [a, b] : across) {
        EXPECT_TRUE(std::max(a, b) <= v.At - v.Half || std::min(a, b) >= v.At + v.Half)
            << "a line from " << a << " to " << b << " over the value at " << v.At;
      }
    EXPECT_EQ(M.Count(TDrawCall::kText), static_cast<Integer>(k.At.size() + 1));
    M.drDeleteMtr();
  }
}
