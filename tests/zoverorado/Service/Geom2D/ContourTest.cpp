/*
 * Checks the working core of TContour: the parameter that runs through its chain of items,
 * ordering and reversal, boxes, areas and lengths, storing and loading, drawing and text output.
 * Items join the chain through AddItem, each taking its own parameter span after the one before,
 * and most queries turn a chain parameter into an item and a local parameter. Several cases read a
 * value, change the contour and read again, since box, length and parameter range must follow the
 * items. Streams are written to one TKmfData and passed through Reload to another before reading.
 */
#include "Service/Geom2D/Contour.h"

#include "Service/GImage/GImage.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Modeler/drModelerRecord.h"
#include "tests/zoverorado/Service/Geom2D/Geom2DTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

namespace {
// Records the messages shown.
class TMessageLog : public IMessageOutlets, public IMessageHost
{
public:
  std::vector<TString> Texts;
  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  // One object plays both interfaces, so whoever asks the installed outlet for its host comes back
  // to the same Texts.
  IMessageHost* Host() override { return this; }
  void LiftBox(const TString& Text) override { Texts.push_back(Text); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }
};
}  // namespace

TEST(Contour, ChainParameterAndEvaluation)
{
  TContour C;
  C.AddItem(new TLineSeg(0, 0, 10, 0));
  C.AddItem(new TLineSeg(10, 0, 10, 10));
  C.AddItem(new TLineSeg(10, 10, 20, 10));
  EXPECT_EQ(C.GetTMin(), 0);
  EXPECT_EQ(C.GetTMax(), 3);
  EXPECT_EQ(C[1]->startParam, 1);
  EXPECT_EQ(C[2]->Index, 2);
  EXPECT_EQ(C[2]->Owner, &C);
  Real t = 1, tSeg = -1;
  EXPECT_EQ(C.FindSegment(t, tSeg), 1);  // a boundary belongs to the later item
  EXPECT_EQ(tSeg, 0);
  // At the very end there is no later item, so the last one answers with its own end parameter.
  t = 3;
  EXPECT_EQ(C.FindSegment(t, tSeg), 2);
  EXPECT_EQ(tSeg, 1);
  TPoint2D P;
  C.PointOn(1.5, P);
  ExpectPoint(P, 10, 5);
  // PointOn stops at the ends of the chain, while _PointOn runs on along the end item: half a
  // segment past (20, 10) is (25, 10).
  C.PointOn(3.5, P);
  ExpectPoint(P, 20, 10);
  C._PointOn(3.5, P);
  ExpectPoint(P, 25, 10);
  C._PointOn(-0.5, P);
  ExpectPoint(P, -5, 0);
  EXPECT_DOUBLE_EQ(C.GetMetricLength(), 30);
  EXPECT_DOUBLE_EQ(C.GetMetricLengthPart(0.5, 2.5), 5 + 10 + 5);

  TContour Q;  // a segment followed by a counter-clockwise quarter arc
  Q.AddItem(new TLineSeg(0, 0, 1, 0));
  Q.AddItem(new TArc(1, 1, 1, -kPi / 2, 0));
  EXPECT_NEAR(Q.GetMetricLength(), 1 + kPi / 2, 1e-15);
  // A segment spans 1 whatever its length, an arc its angle in radians. Length and parameter agree
  // here because both the segment and the radius measure 1.
  EXPECT_NEAR(Q.GetTMax(), 1 + kPi / 2, 1e-15);
  TVector2D V;
  Q.FirstDer(1.5, V);
  ExpectPoint(V, std::cos(0.5), std::sin(0.5), 1e-15);  // the arc's derivative at its own 0.5

  TContour Z;  // an item of no length in the middle is skipped but counted
  Z.AddItem(new TLineSeg(0, 0, 1, 0));
  Z.AddItem(new TBasePoint(1, 0));
  Z.AddItem(new TLineSeg(1, 0, 1, 1));
  t = 1;
  EXPECT_EQ(Z.FindSegment(t, tSeg), 2);
}

TEST(Contour, ClosureOrderAndReversal)
{
  TContour one;
  one.AddItem(new TCircle(0, 0, 3));
  EXPECT_TRUE(one.IsClosed());
  TContour full;
  // Equal start and end angles do not make a closed contour; a TCircle does.
  full.AddItem(new TArc(0, 0, 3, 1, 1));
  EXPECT_FALSE(full.IsClosed());

  // Shuffled segments in mixed directions become a chain.
  TContour M;
  M.AddItem(new TLineSeg(0, 0, 10, 0));
  M.AddItem(new TLineSeg(0, 10, 10, 10));  // reversed
  M.AddItem(new TLineSeg(0, 10, 0, 0));
  M.AddItem(new TLineSeg(10, 0, 10, 10));
  EXPECT_FALSE(M.IsDirect());
  ASSERT_TRUE(M.MakeDirect(1e-6, true));
  EXPECT_TRUE(M.IsDirect());
  EXPECT_TRUE(M.IsClosed());
  // The sides now stand in the order 0, 3, 1, 2 of their adding, and the one given from (0, 10) to
  // (10, 10) has been turned round to fit.
  ExpectPoint(M.LItem(1)->End(), 10, 10);
  ExpectPoint(M.LItem(2)->End(), 0, 10);
  TContour gap;
  gap.AddItem(new TLineSeg(0, 0, 10, 0));
  gap.AddItem(new TLineSeg(10.001, 0, 20, 0));
  // The gap is 0.001 wide, more than the first tolerance and less than the second.
  EXPECT_FALSE(gap.MakeDirect(1e-4, true));
  EXPECT_TRUE(gap.MakeDirect(1e-2, true));

  // A closed square keeps its first side first; the cycle runs backwards.
  TContour S;
  Polygon(S, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  TCurve2D* items[4] = {S[0], S[1], S[2], S[3]};
  S.Inverse();
  // The same objects are kept and turned in place, so pointers to items stay valid while their
  // indices change.
  EXPECT_EQ(S[0], items[0]);
  EXPECT_EQ(S[1], items[3]);
  EXPECT_EQ(S[2], items[2]);
  EXPECT_EQ(S[3], items[1]);
  ExpectPoint(S.LItem(0)->Start(), 10, 0);
  EXPECT_TRUE(S.IsClosed());

  // An open chain runs backwards from its end.
  TContour O;
  O.AddItem(new TLineSeg(0, 0, 1, 0));
  O.AddItem(new TLineSeg(1, 0, 1, 1));
  O.AddItem(new TLineSeg(1, 1, 2, 1));
  O.Inverse();
  EXPECT_TRUE(O.IsDirect());
  ExpectPoint(O.PointTMin(), 2, 1);
  ExpectPoint(O.PointTMax(), 0, 0);
}

TEST(Contour, CachesFollowEveryChange)
{
  TContour C;
  Polygon(C, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_DOUBLE_EQ(C.GetGabaryt().RU.x, 10);
  EXPECT_DOUBLE_EQ(C.GetMetricLength(), 40);
  // Box and length were read just before, so a remembered value would show up now. The move turns
  // by 90 degrees, doubles and shifts by 100: (x, y) goes to (100 - 2y, 2x), giving x from 80 to
  // 100 and y from 0 to 20.
  C.Mtr(100, 0, 90, 2);
  EXPECT_DOUBLE_EQ(C.GetGabaryt().LD.x, 80);
  EXPECT_DOUBLE_EQ(C.GetGabaryt().RU.y, 20);
  Real xc, yc, len;
  C.CenterXYLenCut(xc, yc, len);
  EXPECT_NEAR(xc, 90, 1e-9);
  EXPECT_NEAR(yc, 10, 1e-9);

  TContour D;
  D.AddItem(new TLineSeg(0, 0, 1, 0));
  EXPECT_EQ(D.GetTMax(), 1);
  D = C;
  EXPECT_EQ(D.GetTMax(), 4);
  EXPECT_DOUBLE_EQ(D.GetGabaryt().RU.x, 100);

  TKmfData W;
  TContour small;
  small.AddItem(new TLineSeg(0, 0, 1, 0));
  small.Store(W);
  TKmfData R;
  Reload(W, R);
  D.Load(R);
  // Load replaces the four sides instead of adding to them, and the parameter range and box
  // follow.
  EXPECT_EQ(D.GetTMax(), 1);
  EXPECT_DOUBLE_EQ(D.GetGabaryt().RU.x, 1);
}

TEST(Contour, BoxesByAttribute)
{
  TContour C;
  // The last argument is the attribute by which RangeAtIn, CountAt and DuplicateAt select items.
  C.AddItem(new TLineSeg(0, 0, 4, 0, 1));
  C.AddItem(new TCircle(10, 10, 2, 2));
  C.AddItem(new TLineSeg(-5, 3, -1, 3, 3));
  TRect2D G;
  C.Rect(G);
  ExpectPoint(G.LD, -5, 0);
  ExpectPoint(G.RU, 12, 12);
  C.RangeAtIn(2, G);
  ExpectPoint(G.LD, 8, 8);
  // With no item of attribute 7 this form leaves the caller's box as it was, whereas the form with
  // four numbers sets them to zero. A caller of the first must fill the box beforehand.
  TRect2D untouched(TPoint2D(1, 2), TPoint2D(3, 4));
  C.RangeAtIn(7, untouched);
  ExpectPoint(untouched.RU, 3, 4);
  Real a, b, c, d;
  C.RangeAtIn(7, a, b, c, d);
  EXPECT_EQ(a + b + c + d, 0);
  // The two numbers are two attributes, not a span from 1 to 3: with the circle of attribute 2
  // included, d would be 12 instead of 3.
  C.RangeAtIn(1, 3, a, b, c, d);
  EXPECT_EQ(a, -5);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(C.CountAt(1), 1);
  TContour empty;
  empty.Rect(G);
  // Unlike a selection that finds nothing, an empty contour does reset the box, which held the
  // circle's extent until now.
  ExpectPoint(G.RU, 0, 0);
  EXPECT_EQ(empty.Duplicate(), nullptr);

  TContour part;
  ASSERT_EQ(C.DuplicateAt(2, &part), &part);
  ASSERT_EQ(part.Count, 1);
  EXPECT_EQ(part[0]->IsType(), tCircle);
}

TEST(Contour, StreamRoundTrip)
{
  TContour C;
  C.AddItem(new TBasePoint(1, 2, 5));
  C.AddItem(new TLineSeg(0.1, 0.2, 3.3, 4.4, 1));
  C.AddItem(new TCircle(5, 6, 7, 2));
  // The negative radius makes the arc run clockwise; the sense is checked again after loading.
  C.AddItem(new TArc(1, 1, -2, 0.5, 2.5, 3));
  C.AddItem(new TText(9, 8, 45, 3.5, "Пуансон"));
  TPolyLine* L = new TPolyLine;
  L->AddVertex(0, 0);
  L->AddVertex(3, 1);
  L->Closed = true;
  C.AddItem(L);
  // The knots number points plus degree, 2 + 2 = 4. With equal weights, parameter 0.5 falls midway
  // between (0, 0) and (2, 2), which is the point checked on the loaded curve.
  TNurbs* N = new TNurbs;
  N->degree = 2;
  N->AddVertex(0, 0);
  N->AddVertex(2, 2);
  N->knots.Add(0);
  N->knots.Add(0);
  N->knots.Add(1);
  N->knots.Add(1);
  N->uppKnotsIndex = 3;
  N->weights.Add(1);
  N->weights.Add(1);
  C.AddItem(N);
  C[1]->Name2 = 42;

  TKmfData W;
  W << C;
  TKmfData R;
  Reload(W, R);
  TContour B;
  R >> B;
  EXPECT_FALSE(R.Error());
  ASSERT_EQ(B.Count, C.Count);
  for (Integer i = 0; i < C.Count; ++i) {
    EXPECT_EQ(B[i]->IsType(), C[i]->IsType()) << i;
    EXPECT_EQ(B[i]->Atr, C[i]->Atr) << i;
    EXPECT_EQ(B[i]->Name2, C[i]->Name2) << i;
  }
  EXPECT_EQ(B.LItem(1)->yk, 4.4);
  EXPECT_EQ(B.CItem(2)->Radius, 7);
  EXPECT_EQ(B.AItem(3)->sense, TArc::ByClockWise);
  EXPECT_EQ(B.AItem(3)->A1, C.AItem(3)->A1);
  EXPECT_EQ(B.AItem(3)->A2, C.AItem(3)->A2);
  EXPECT_EQ(*B.TItem(4)->Text, TString("Пуансон"));
  auto* BL = dynamic_cast<TPolyLine*>(B[5]);
  ASSERT_NE(BL, nullptr);
  EXPECT_EQ(BL->Points.Count, 2);
  EXPECT_TRUE(BL->Closed);
  auto* BN = dynamic_cast<TNurbs*>(B[6]);
  ASSERT_NE(BN, nullptr);
  TPoint2D P;
  BN->PointOn(0.5, P);
  ExpectPoint(P, 1, 1);
  // Stored again, the contour read back gives the same bytes: nothing was lost.
  TKmfData W1;
  W1 << B;
  std::vector<Byte> first, second;
  W.to(first);
  W1.to(second);
  EXPECT_EQ(first, second);

  // An infinite line cannot be read back, so it is not written.
  TContour withLine;
  withLine.AddItem(new TLineSeg(0, 0, 1, 0));
  withLine.AddItem(new TLine(0, 0, 1, 1));
  TKmfData W2;
  withLine.Store(W2);
  TKmfData R2;
  Reload(W2, R2);
  TContour B2;
  B2.Load(R2);
  EXPECT_FALSE(R2.Error());
  // The stored count must leave the line out as well, or the reader would look for a second item
  // and fail.
  EXPECT_EQ(B2.Count, 1);
}

TEST(Contour, UnknownKindFailsTheStream)
{
  TMessageLog log;
  IMessageOutlets* old = TMessager::SetOutlets(&log);
  TKmfData W;
  // Built by hand in the stored layout: the number of items, then for each its kind followed by
  // its own data.
  W.Write(Integer(3));
  W.Write(Integer(tLineSeg));
  TLineSeg(0, 0, 1, 0).Store(W);
  // The reader refuses this kind. It cannot tell where such an item ends, so the valid point
  // behind it is not reached, while the segment read before it stays.
  W.Write(Integer(6));
  TLine(0, 0, 1, 1).Store(W);
  W.Write(Integer(tPoint));
  TBasePoint(5, 5).Store(W);
  TKmfData R;
  Reload(W, R);
  TContour C;
  C.Load(R);
  // Must come before the checks: a failing ASSERT leaves the test at once, and the messager would
  // keep a pointer to the dead local log.
  TMessager::SetOutlets(old);
  EXPECT_EQ(C.Count, 1);
  EXPECT_TRUE(R.Error());
  ASSERT_EQ(log.Texts.size(), 1u);
  EXPECT_EQ(log.Texts[0], TString("Критическая ошибка чтения контура с потока"));

  // A damaged polyline count stops the reading without taking memory for it.
  TKmfData W3;
  W3.Write(Integer(1));
  W3.Write(Integer(tPolyLine));
  W3.Write(Integer(0));
  TBasePoint(0, 0).Store(W3);
  W3.Write(Integer(1));
  W3.Write(Integer(0));
  // Announces a hundred million points with no data behind them.
  W3.Write(Integer(100000000));
  TKmfData R3;
  Reload(W3, R3);
  TContour D;
  D.Load(R3);
  EXPECT_TRUE(R3.Error());
  // The polyline was begun but not read whole, so it is not kept.
  EXPECT_EQ(D.Count, 0);
}

TEST(Contour, ApproximationHullAndSizes)
{
  // An L of six segments: its own area 20, its hull's 28.
  TContour L;
  Polygon(L, {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}});
  EXPECT_NEAR(L.Area2(), 20, 1e-12);
  // The hull closes the notch with the triangle (6, 2), (2, 2), (2, 6), adding 4 * 4 / 2 = 8. Area
  // and Len measure the hull, Area2 the contour itself.
  EXPECT_NEAR(L.Area(), 28, 1e-12);
  EXPECT_NEAR(L.Len(), 6 + 2 + std::hypot(4, 4) + 2 + 6, 1e-12);
  Real xc, yc, len;
  L.CenterXYLenCut(xc, yc, len);
  EXPECT_DOUBLE_EQ(len, 24);  // the cut runs along the contour, notch included

  TContour S;
  Polygon(S, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_DOUBLE_EQ(S.Area2(), 100);
  EXPECT_EQ(S.GetSense(), 1);
  EXPECT_DOUBLE_EQ(S.Area(), 100);
  S.Inverse();
  // Area2 carries the direction as its sign; Area stays positive either way.
  EXPECT_DOUBLE_EQ(S.Area2(), -100);
  EXPECT_EQ(S.GetSense(), -1);
  EXPECT_DOUBLE_EQ(S.Area(), 100);

  TContour C;
  C.AddItem(new TCircle(3, 4, 2));
  EXPECT_NEAR(C.Area2(), 4 * kPi, 1e-12);
  // A circle counts wherever it stands, in the sense of the rest.
  TContour T;
  Polygon(T, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});  // clockwise
  T.AddItem(new TCircle(50, 50, 2));
  EXPECT_NEAR(T.Area2(), -100 - 4 * kPi, 1e-12);
  TContour T2;
  // With the circle first, the sense still has to come from the square that follows.
  T2.AddItem(new TCircle(50, 50, 2));
  Polygon(T2, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  EXPECT_NEAR(T2.Area2(), 100 + 4 * kPi, 1e-12);

  // Two half circles of radius 1: pi by quadrature, signed by their sense.
  TContour H;
  H.AddItem(new TArc(5, 5, 1, 0, kPi));
  H.AddItem(new TArc(5, 5, 1, kPi, 2 * kPi));
  EXPECT_NEAR(H.Area2(), kPi, 1e-9);
  H.Inverse();
  EXPECT_NEAR(H.Area2(), -kPi, 1e-9);

  TPolyLine A;
  TContour Q;
  Q.AddItem(new TLineSeg(0, 0, 3, 0));
  Q.AddItem(new TArc(3, 1, 1, -kPi / 2, 0));
  Q.Aproximate(A);
  ExpectPoint(A.Points[0], 0, 0);
  // The next item supplies the joint, so no point is doubled; the end of the last item closes the
  // list.
  ExpectPoint(A.Points[1], 3, 0);  // a segment gives its start only
  ExpectPoint(A.Points[A.Points.Count - 1], 4, 1);
  EXPECT_EQ(TContour().GetLS(), nullptr);
}

TEST(Contour, IntegrationNodes)
{
  // Nine places, one more than the highest order supported, because the refused order 9 below also
  // writes its entries.
  Real t[9], w[9];
  ASSERT_TRUE(TContour::FillIntegrationValues(t, w, 3));
  EXPECT_DOUBLE_EQ(t[0], -0.7745966692414834);
  EXPECT_EQ(t[1], 0);
  EXPECT_DOUBLE_EQ(t[2], 0.7745966692414834);
  EXPECT_DOUBLE_EQ(w[0], 5.0 / 9);
  EXPECT_DOUBLE_EQ(w[1], 8.0 / 9);
  EXPECT_DOUBLE_EQ(w[2], 5.0 / 9);
  ASSERT_TRUE(TContour::FillIntegrationValues(t, w, 1));
  EXPECT_EQ(w[0], 2);
  // Each rule of order n integrates x^(2n-1) and x^(2n-2) exactly.
  for (Integer n = 2; n <= 8; ++n) {
    ASSERT_TRUE(TContour::FillIntegrationValues(t, w, n));
    Real sw = 0, even = 0, odd = 0;
    for (Integer k = 0; k < n; ++k) {
      sw += w[k];
      // The exact integral of x^(2n-2) over -1 to 1 is 2 / (2n - 1). For n = 2 the nodes are
      // ±0.57735 with weight 1, and their squares add up to 2/3.
      even += w[k] * std::pow(t[k], 2 * n - 2);
      odd += w[k] * std::pow(t[k], 2 * n - 1);
      if (k > 0) {
        EXPECT_LT(t[k - 1], t[k]);
      }
    }
    EXPECT_NEAR(sw, 2, 1e-14) << n;
    EXPECT_NEAR(even, 2.0 / (2 * n - 1), 1e-13) << n;
    EXPECT_NEAR(odd, 0, 1e-15) << n;
  }
  // A refused order returns false and zeroes the n entries of both arrays, so nothing of the order
  // 8 rule is left behind.
  EXPECT_FALSE(TContour::FillIntegrationValues(t, w, 9));
  for (Integer k = 0; k < 9; ++k)
    EXPECT_EQ(t[k] + w[k], 0);
  EXPECT_FALSE(TContour::FillIntegrationValues(nullptr, w, 3));
}

TEST(Contour, DrawingAndDumps)
{
  TContour C;
  C.AddItem(new TLineSeg(0, 0, 4, 0, 1));
  C.AddItem(new TArc(4, 1, 1, -kPi / 2, kPi / 2, 2));
  C.AddItem(new TCircle(0, 0, 9, 3));
  C.AddItem(new TText(1, 1, 0, 5, "A"));
  TRecordModeler M;
  C.drItems(M, 0);
  // The text gives no drawing call here, so four items make three calls. The 0 passed as attribute
  // lets the items' own attributes through.
  ASSERT_EQ(M.Calls.size(), 3u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kLine);
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kArcAngles);
  EXPECT_EQ(M.Calls[1].Attr, 2);
  EXPECT_EQ(M.Calls[1].Napr, TArc::BackClockWise);
  EXPECT_EQ(M.Calls[2].Attr, 3);
  M.Clear();
  // Picks the items of attribute 2 and draws them with attribute 7.
  C.drItemsAt(M, 2, 7);
  ASSERT_EQ(M.Calls.size(), 1u);
  EXPECT_EQ(M.Calls[0].Attr, 7);
  M.Clear();
  // An index past the last item draws nothing.
  C.drItem(M, 9, 0);
  EXPECT_TRUE(M.Calls.empty());

  TGImage GI;
  C.GIdrItems(GI, 0);
  // Line, arc and circle take two elements each, a style and the shape; the text takes three, with
  // a colour between: 3 * 2 + 3 = 9.
  ASSERT_EQ(GI.CountLElement, 9);
  const TGImage::TGElement* E = GI.LElements.Array();
  const TGImage::TypesGIElements kinds[] = {TGImage::eSetStyle, TGImage::eLine,     TGImage::eSetStyle,
                                            TGImage::eArc,      TGImage::eSetStyle, TGImage::eCircle,
                                            TGImage::eSetStyle, TGImage::eColor,    TGImage::eTextOut};
  for (Integer i = 0; i < 9; ++i)
    EXPECT_EQ(E[i].TE, kinds[i]) << i;
  // The style follows the item's attribute: 1 is solid, 2 thin solid, 3 dash-dot.
  EXPECT_EQ(E[0].St, TGImage::psSolid);
  EXPECT_EQ(E[2].St, TGImage::psThinSolid);
  EXPECT_DOUBLE_EQ(E[3].Sa, 270);  // the arc keeps its angles as normalised
  EXPECT_DOUBLE_EQ(E[3].Ea, 450);
  EXPECT_EQ(E[4].St, TGImage::psDashDot);
  EXPECT_DOUBLE_EQ(E[5].R, 9);
  EXPECT_EQ(*E[8].S, TString("A"));

  TArrayOf<TString> T(4, 4);
  C.toText(T);
  ASSERT_EQ(T.Count, 4);
  EXPECT_EQ(T[0], TString("Line(    0.00 ,    0.00 ,    4.00 ,    0.00"));
  // Angles are printed in degrees, already normalised: -90 to 90 appears as 270 to 450.
  EXPECT_EQ(T[1], TString("Arc(    4.00 ,    1.00 ,    1.00 ,  270.00 ,  450.00 , 01"));
  EXPECT_EQ(T[2], TString("Circle(    0.00 ,    0.00 ,    9.00"));

  std::vector<double> V;
  std::vector<int> I;
  TContour one;
  one.AddItem(new TLineSeg(0, 0, 1, 0));
  one.GetEdges(V, I);
  // Even a straight segment is sampled at 12 points. The indices run from 0 to 11 after the count,
  // and three coordinates per point make 36 values.
  ASSERT_EQ(I.size(), 13u);  // the count, then 12 points
  EXPECT_EQ(I[0], 12);
  EXPECT_EQ(I[12], 11);
  EXPECT_EQ(V.size(), 36u);
}
