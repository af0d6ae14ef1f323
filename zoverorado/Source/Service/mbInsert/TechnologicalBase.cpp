// Technological bases: recognition and measuring of the outline, its 2D
// outlines, the body of the base, its edits and its stream form.
#include "Service/mbInsert/TechnologicalBase.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Geom2D/Elements.h"
#include "Service/Geom2D/SolverInterSect.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drModelerP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <cmath>
#include <memory>

namespace {

// Sizes within 0.000002 of zero on either side count as zero: 0.000001 does, 0.00001 does not. The
// tests for a collar, a technological part and an offset rest on this.
constexpr Real ZeroBand = 2e-6;
// The angle fields are kept in degrees; these factors convert where a measured angle comes in or a
// sine or cosine is taken.
constexpr Real DegPerRad = 57.29577951308232;
constexpr Real RadPerDeg = 1 / DegPerRad;

Boolean IsZero(Real v) { return std::fabs(v) <= ZeroBand; }

TArrayOf<TString> MakeTypeTexts()
{
  TArrayOf<TString> texts(16, 16);
  // The order follows the type numbers that the edit rows test: the texts at 4 and 5 are those
  // with one and two flats, as in FlatShown. The number also goes into the stream, so inserting a
  // type in the middle would change the meaning of stored data.
  for (const char* t : {"По контуру", "По контуру с буртом", "Круглый", "Круглый с буртом", "Круглый буртом с лыской",
                        "Круглый буртом с 2 лысками", "Прямоугольный", "Прямоугольный с буртом",
                        "Прямоугольный с буртом короткой", "Прямоугольный с буртом длинной",
                        "Круглый с буртом Штифтованый"})
    texts.Add(TString(t));
  return texts;
}

}  // namespace

TArrayOf<TString> eTypeTechnologicalBase = MakeTypeTexts();

TTechnologicalBase::TTechnologicalBase(const TTechnologicalBase& Other) { CopyFrom(Other); }

TTechnologicalBase& TTechnologicalBase::operator=(const TTechnologicalBase& Other)
{
  if (this != &Other)
    CopyFrom(Other);
  return *this;
}

// The copy constructor and the assignment both rely on this list, so a field added to the class
// has to be added here by hand, and to toStream and fromStream if it is to be stored.
void TTechnologicalBase::CopyFrom(const TTechnologicalBase& Other)
{
  AEntity = Other.AEntity;
  AEdge = Other.AEdge;
  Gabaryt = Other.Gabaryt;
  tTB = Other.tTB;
  Pxc = Other.Pxc, Pyc = Other.Pyc, Pr = Other.Pr;
  Px = Other.Px, Py = Other.Py, Pax = Other.Pax, Pay = Other.Pay, Pj = Other.Pj;
  Px0 = Other.Px0, Py0 = Other.Py0, Px1 = Other.Px1, Py1 = Other.Py1;
  HeightCollar = Other.HeightCollar;
  Collar = Other.Collar;
  AngleFlattenting = Other.AngleFlattenting;
  dRFlattenting = Other.dRFlattenting;
  dRFlattenting2 = Other.dRFlattenting2;
  HeightTechnology = Other.HeightTechnology;
  HeightIncline = Other.HeightIncline;
  AngleIncline = Other.AngleIncline;
}

// The contour types, 0 and 1, have no technological part whatever the height says: a height of 5
// gives false for type 1 and true for type 2.
Boolean TTechnologicalBase::IsWTech() const { return !IsZero(HeightTechnology) && tTB > 1; }

// Needs both a type with a collar and a collar height that is not zero; the collar's width is not
// looked at.
Boolean TTechnologicalBase::IsBurt() const
{
  if (tTB == tiByContour || tTB == tiCircle || tTB == tiRectAngle)
    return false;
  return !IsZero(HeightCollar);
}

// The first primitive is the outer outline. The pointer leads into AEdge, so it must not be kept
// over a new recognition.
const TContour* TTechnologicalBase::OuterContour() const
{
  return AEdge.Primitivs.Count > 0 ? &AEdge.Primitivs[0] : nullptr;
}

// ---- 2D outlines ------------------------------------------------------------------------------

void TTechnologicalBase::drWTech(TModeler3D& M, Integer tl, Boolean AlwaysIsWTech) const
{
  const TContour* outer = OuterContour();
  // Without a technological part the recognised outline stands in for the shape. AlwaysIsWTech
  // skips this and draws the shape of the type even at zero height.
  if (!IsWTech() && !AlwaysIsWTech) {
    if (outer)
      outer->drItems(M, tl);
    return;
  }
  if (tTB > 10)
    return;
  if (IsCircleType(tTB)) {
    M.drCircle(Pxc, Pyc, Pr, tl);
  } else if (IsRectType(tTB)) {
    // The rectangle is drawn about the origin of a local system placed at Px, Py and turned by Pj:
    // Pax 40 and Pay 20 run from (-20, -10) to (20, 10). Each drMtr needs its drDeleteMtr, or what
    // is drawn next would still be placed in this system.
    M.drMtr(Px, Py, Pj, 1);
    M.drRectAngle(-Pax / 2, -Pay / 2, Pax / 2, Pay / 2, tl);
    M.drDeleteMtr();
  } else if (outer) {
    outer->drItems(M, tl);
  }
}

void TTechnologicalBase::drEPrim(TModeler3D& M, Real r, Integer tl) const
{
  const TContour* outer = OuterContour();
  if (!outer)
    return;
  if (IsZero(r)) {
    outer->drItems(M, tl);
    return;
  }
  // The offset curve is owned here and freed on return. If there is none, or it is no contour,
  // nothing is drawn, unlike drWOut, which falls back to the outline.
  std::unique_ptr<TCurve2D> offset(outer->Offset(r));
  if (auto* c = dynamic_cast<TContour*>(offset.get()))
    c->drItems(M, tl);
}

void TTechnologicalBase::drWOut(TModeler3D& M, Integer tl, Real Clearance) const
{
  if (IsCircleType(tTB)) {
    M.drCircle(Pxc, Pyc, Pr + Clearance, tl);
  } else if (IsRectType(tTB)) {
    M.drMtr(Px, Py, Pj, 1);
    // The clearance goes on every side, so 0.1 makes a side of 40 into 40.2.
    M.drRectAngle(-Pax / 2 - Clearance, -Pay / 2 - Clearance, Pax / 2 + Clearance, Pay / 2 + Clearance, tl);
    M.drDeleteMtr();
  } else if (const TContour* outer = OuterContour()) {
    // The contour types take the outline offset outwards; a kind not known
    // here, or an offset the outline does not allow, the outline itself.
    std::unique_ptr<TCurve2D> offset;
    if ((tTB == tiByContour || tTB == tiByContourCollar) && !IsZero(Clearance))
      offset.reset(outer->Offset(Clearance));
    // The cast of a null pointer gives null, so an offset not asked for, one that failed and an
    // empty one all end in the fallback.
    if (auto* c = dynamic_cast<TContour*>(offset.get()); c && c->Count > 0)
      c->drItems(M, tl);
    else
      outer->drItems(M, tl);
  }
}

// R is the full collar radius, already with the base radius Pr in it; the flats are still measured
// from Pr. Notch matters for the pin type only.
void TTechnologicalBase::drCircleCollar(TModeler3D& M, Real R, Boolean Notch) const
{
  switch (tTB) {
    case tiCircleCollar:
      M.drCircle(Pxc, Pyc, R, 1);
      break;
    case tiCircleCollarFlattenting: {
      // One flat at f from the centre across the direction AngleFlattenting.
      const Real f = Pr + dRFlattenting, d = std::sqrt(std::fabs(R * R - f * f));
      M.drMtr(Pxc, Pyc, AngleFlattenting, 1);
      TContDrawing cd(M);
      // The line runs up the flat and the arc about the centre closes the outline. With Pr 10,
      // dRFlattenting 2 and R 13, f is 12 and d is 5, so the flat goes from (12, -5) to (12, 5).
      // Its ends lie on the circle as long as f does not exceed R.
      cd.drCont(f, -d, dP(f, d, dA(0, 0, R, f, -d, nullptr)), 1);
      M.drDeleteMtr();
      break;
    }
    case tiCircleCollarTwoFlattenting: {
      const Real f1 = Pr + dRFlattenting, d1 = std::sqrt(std::fabs(R * R - f1 * f1));
      const Real f2 = Pr + dRFlattenting2, d2 = std::sqrt(std::fabs(R * R - f2 * f2));
      M.drMtr(Pxc, Pyc, AngleFlattenting, 1);
      TContDrawing cd(M);
      // The second flat lies on the opposite side, at -f2. The outline goes along the first flat,
      // by an arc to (-f2, d2), along the second flat and by an arc back to the start. With Pr 10,
      // R 13 and dRFlattenting2 = -5, f2 is 5 and d2 is 12.
      cd.drCont(f1, -d1, dP(f1, d1, dA(0, 0, R, -f2, d2, dP(-f2, -d2, dA(0, 0, R, f1, -d1, nullptr)))), 1);
      M.drDeleteMtr();
      break;
    }
    case tiCircleCollarPin: {
      if (!Notch) {
        M.drCircle(Pxc, Pyc, R, 1);
        break;
      }
      // The collar circle with a notch of radius Collar about the pin centre P.
      const Real a = AngleFlattenting * RadPerDeg, a1 = (AngleFlattenting + 1) * RadPerDeg;
      const TPoint2D P(Pxc + R * std::cos(a), Pyc + R * std::sin(a));
      // Q lies on the collar one degree beyond the pin centre and serves only to tell the two
      // crossing points apart: the nearer one, N, is on the side of growing angle. For a centre at
      // the origin and angle 0 that is the crossing with positive y.
      const TPoint2D Q(Pxc + R * std::cos(a1), Pyc + R * std::sin(a1));
      TCircle collar(Pxc, Pyc, R), notch(P.x, P.y, Collar);
      TInterSector IS;
      IS.eps = 1e-8;
      IS.Eps.Set(1e-8, 1e-8);
      if (IS.InterSect(collar, notch) == 2) {
        const TPoint2D p1 = IS.ACrossPoint[IS.Count() - 2].p, p2 = IS.ACrossPoint[IS.Count() - 1].p;
        const Boolean firstNearer = p1.DistanceTo(Q) < p2.DistanceTo(Q);
        const TPoint2D N = firstNearer ? p1 : p2, F = firstNearer ? p2 : p1;
        // Both arcs join F to N, so together they close the outline. Taken clockwise, the one
        // about P cuts into the collar and the one about the centre goes the long way round.
        M.drArc(P.x, P.y, Collar, F.x, F.y, N.x, N.y, -1, 1);
        M.drArc(Pxc, Pyc, R, F.x, F.y, N.x, N.y, -1, 1);
      } else {
        // Without two crossings, as when Collar is zero or larger than the collar's diameter,
        // there is no notch to cut.
        M.drCircle(Pxc, Pyc, R, 1);
      }
      break;
    }
    default:
      break;
  }
}

void TTechnologicalBase::drRectCollar(TModeler3D& M) const { drRectCollar(M, Collar); }

void TTechnologicalBase::drRectCollar(TModeler3D& M, Real Width) const
{
  // cx widens the rectangle along its local x and cy along its local y, on both sides. With Pax
  // 40, Pay 20 and Width 3 the full collar is 46 by 26, the short side type 46 by 20 and the long
  // side type 40 by 26.
  Real cx = Width, cy = Width;
  if (tTB == tiRectAngleCollarShortSide)
    cy = 0;
  else if (tTB == tiRectAngleCollarLongSide)
    cx = 0;
  M.drMtr(Px, Py, Pj, 1);
  M.drRectAngle(-Pax / 2 - cx, -Pay / 2 - cy, Pax / 2 + cx, Pay / 2 + cy, 1);
  M.drDeleteMtr();
}

void TTechnologicalBase::drBurt(TModeler3D& M, Integer tl) const { drBurt(M, tl, Collar); }

// The line type argument is not used: the collar outlines are drawn with type 1. Width replaces
// the Collar field as the overhang, though the notch of the pin type keeps the radius Collar.
void TTechnologicalBase::drBurt(TModeler3D& M, Integer, Real Width) const
{
  if (!IsBurt())
    return;
  if (tTB == tiByContourCollar)
    drEPrim(M, Width, 1);
  else if (IsCircleType(tTB))
    drCircleCollar(M, Pr + Width, true);
  else if (tTB == tiRectAngleCollar || tTB == tiRectAngleCollarShortSide || tTB == tiRectAngleCollarLongSide)
    drRectCollar(M, Width);
}

// Contour and circle types are drawn 0.5 beyond the collar: Pr 10 and Collar 3 give a radius of
// 13.5. The pin type is drawn as a full circle here, without its notch.
void TTechnologicalBase::drBurtHole(TModeler3D& M, Integer) const
{
  if (!IsBurt())
    return;
  if (tTB == tiByContourCollar)
    drEPrim(M, Collar + 0.5, 1);
  else if (IsCircleType(tTB))
    drCircleCollar(M, Pr + Collar + 0.5, false);
  else if (tTB == tiRectAngleCollar || tTB == tiRectAngleCollarShortSide || tTB == tiRectAngleCollarLongSide)
    drRectCollar(M);
}

void TTechnologicalBase::drInnerLoops(TModeler3D& M) const
{
  const Integer loops = CountLoops();
  // Starts at 1 to leave out the outer outline and stops at the loop count, because the primitive
  // after the loops is the one EvaluatePrimitivs measures.
  for (Integer i = 1; i < loops && i < AEdge.Primitivs.Count; ++i)
    AEdge.Primitivs[i].drItems(M, 1);
}

// ---- Recognition -----------------------------------------------------------------------------

Boolean TTechnologicalBase::RecogniseEdges()
{
  // With no entities the box and the edges of the last recognition are left as they were.
  if (AEntity.Count == 0)
    return false;
  AEntity.GetGabaryt(Gabaryt);
  AEdge.InitBoundary(AEntity, true);
  // A failed sort is reported but does not end the recognition; whether an outer contour with
  // elements came out decides the result.
  if (!AEdge.SortEdges(0, nullptr))
    Messager.LiftBox(DC("Ошибка распознавания ребер"), TMessager::toAlways);
  AEdge.MakePrimitivs();
  AEdge.MakeSPrimitivs();
  const TContour* outer = OuterContour();
  return outer && outer->Count > 0;
}

// Measures both the circle and the rectangle whatever the type is, so sizes are there when the
// type is switched. Every early return leaves the previous sizes untouched.
void TTechnologicalBase::EvaluatePrimitivs()
{
  if (!RecogniseEdges())
    return;
  // The loops take the first places, so their count is the index of the primitive to measure: with
  // an outer outline and two inner loops it is Primitivs[3].
  const Integer measured = CountLoops();
  if (measured >= AEdge.Primitivs.Count)
    return;
  const TPolyLine* hull = AEdge.Primitivs[measured].GetLS();
  if (!hull)
    return;
  TCircle circle;
  hull->GetMin(circle);
  Pxc = circle.x, Pyc = circle.y, Pr = circle.Radius;
  TORect2D rect;
  hull->GetMin(rect);
  Px = rect.x, Py = rect.y, Pax = rect.Length, Pay = rect.Width;
  // The measured angle is in radians: a quarter turn, 1.5708, is stored as 90.
  Pj = rect.Angle * DegPerRad;
}

// ---- Edits -------------------------------------------------------------------------------------

namespace {
// One row describes one edit. The field is a pointer to member, so the same table serves every
// base, and Shown decides from the type number alone.
struct TEditRow {
  const char* Name;
  const char* Hint;
  Real TTechnologicalBase::*Field;
  bool (*Shown)(Integer Type);
};

bool CircleShown(Integer t) { return TTechnologicalBase::IsCircleType(t); }
bool RectShown(Integer t) { return TTechnologicalBase::IsRectType(t); }
// Leaves out 0, 2 and 6, the plain contour, round and rectangular types, which IsBurt excludes as
// well.
bool CollarShown(Integer t) { return t != 0 && t != 2 && t != 6; }
bool FlatShown(Integer t) { return t == 4 || t == 5; }
bool SecondFlatShown(Integer t) { return t == 5; }
// The lower bound agrees with IsWTech and the upper one with drWTech, which draws no shape above
// 10.
bool TechShown(Integer t) { return t >= 2 && t <= 10; }

using TB = TTechnologicalBase;
// Adding and showing the edits both walk this table, so a new row is enough for both; the row
// order is the order in which the edits are added.
const TEditRow EditRows[] = {
    {"xc", "xc", &TB::Pxc, CircleShown},
    {"yc", "yc", &TB::Pyc, CircleShown},
    {"R", "R", &TB::Pr, CircleShown},
    {"x", "x", &TB::Px, RectShown},
    {"y", "y", &TB::Py, RectShown},
    {"ax", "ax", &TB::Pax, RectShown},
    {"ay", "ay", &TB::Pay, RectShown},
    {"A", "A", &TB::Pj, RectShown},
    {"Выступ бурта", "Выступ бурта", &TB::Collar, CollarShown},
    {"Высота бурта", "Высота бурта", &TB::HeightCollar, CollarShown},
    {"Угол лыски", "Угол лыски", &TB::AngleFlattenting, FlatShown},
    {"Выступ лыски 1", "Выступ лыски 1", &TB::dRFlattenting, FlatShown},
    {"Выступ лыски 2", "Выступ лыски 2", &TB::dRFlattenting2, SecondFlatShown},
    {"Высота техн. части", "Высота технологической части", &TB::HeightTechnology, TechShown},
    {"Высота уклона", "Высота уклона", &TB::HeightIncline, TechShown},
    {"Угол уклона", "Угол уклона", &TB::AngleIncline, TechShown},
};
}  // namespace

// The page gets references to the fields themselves, so this object has to outlive the page's use
// of them.
void TTechnologicalBase::AddEditValue(TEditValuePage& PM)
{
  for (const TEditRow& row : EditRows)
    PM.AddEditValue(DC(row.Name), DC(row.Hint), this->*row.Field, false);
}

// The field handed over identifies its control, so it has to be called on the same object that
// AddEditValue was called on, not on a copy, and again after tTB changes.
void TTechnologicalBase::SetVisibleControls(TEditValuePage& PM)
{
  for (const TEditRow& row : EditRows)
    PM.SetVisible(this->*row.Field, row.Shown(tTB));
}

// ---- Stream --------------------------------------------------------------------------------------

void TTechnologicalBase::toStream(TKmfData& S) const
{
  // The order of writing is the format: fromStream has to read the same values in the same
  // sequence, or everything after the first difference is misread.
  S.Write(static_cast<Integer>(tTB));
  for (Real v : {Pxc, Pyc, Pr, Px, Py, Pax, Pay, Pj, Px0, Py0, Px1, Py1, HeightCollar, Collar, AngleFlattenting,
                 dRFlattenting, dRFlattenting2, HeightTechnology, HeightIncline, AngleIncline})
    S.Write(v);
  AEntity.toStream(S);
  AEdge.toStream(S);
  for (Real v : {Gabaryt.Min.x, Gabaryt.Min.y, Gabaryt.Min.z, Gabaryt.Max.x, Gabaryt.Max.y, Gabaryt.Max.z})
    S.Write(v);
}

void TTechnologicalBase::fromStream(TKmfData& S)
{
  Integer type = 0;
  S.Read(type);
  tTB = static_cast<Type>(type);
  // The pointers stand in the order in which toStream writes the values; both lists have to be
  // changed together.
  for (Real* v : {&Pxc, &Pyc, &Pr, &Px, &Py, &Pax, &Pay, &Pj, &Px0, &Py0, &Px1, &Py1, &HeightCollar, &Collar,
                  &AngleFlattenting, &dRFlattenting, &dRFlattenting2, &HeightTechnology, &HeightIncline,
                  &AngleIncline})
    S.Read(*v);
  AEntity.fromStream(S);
  AEdge.fromStream(S);
  // Earlier versions are read without the box, and Gabaryt then keeps the value it had before the
  // call.
  if (S.Version() >= 76)
    for (Real* v : {&Gabaryt.Min.x, &Gabaryt.Min.y, &Gabaryt.Min.z, &Gabaryt.Max.x, &Gabaryt.Max.y, &Gabaryt.Max.z})
      S.Read(*v);
}
