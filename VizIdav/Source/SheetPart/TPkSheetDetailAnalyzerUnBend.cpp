// Unbending of a bend: the bend faces become flat patches laid out by the
// neutral layer, one part of the body stays, the other continues the patch,
// and everything is stitched into a new body.
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include <cmath>
#include <utility>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/Geom2D/Elements.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

constexpr Real Eps = 2e-6;
/// How far a face's edge on the bend may lie off the line where another
/// face of its side meets the bend, mm.
constexpr Real SideLineTolerance = 1e-4;

PkCartPoint3D ToPk(const TPoint3D& P) { return PkCartPoint3D(P.x, P.y, P.z); }

/// The message of the unbending, shown always.
void Say(const char* Text) { Messager.LiftBox(DC(Text), TMessager::toAlways); }

const char* const TextBadParameters = "Ошибка параметров алгоритма розгибания";
const char* const TextNoLinked = "Не нашел связанных поверхностей... разгибание комадой невозможно!";
const char* const TextNoSplit = "Не смог выполнить разбиение на подвижную и неподвижную часть";

/// One flag per face, all B.
void SizeFlags(TArrayOf<bool>& V, Integer Count, Boolean B)
{
  V.SetSize(Count, true);
  V.Count = Count;
  for (Integer i = 0; i < Count; ++i)
    V[i] = B;
}

/// Releases every body of the list.
void ReleaseAll(const RPArray<PkSolid>& Solids)
{
  for (std::size_t i = 0; i < Solids.Count(); ++i)
    if (Solids[i])
      Solids[i]->Release();
}

/// The ends of an edge.
void EdgeEnds(const PkCurveEdge& Edge, PkCartPoint3D& A, PkCartPoint3D& B)
{
  Edge.GetBegVertex()->GetCartPoint(A);
  Edge.GetEndVertex()->GetCartPoint(B);
}

/// Whether the straight edge E lies on the line through A and B.
Boolean OnSideLine(const PkCurveEdge& E, const PkCartPoint3D& A, const PkCartPoint3D& B)
{
  if (!E.IsStraight() || !E.GetBegVertex() || !E.GetEndVertex())
    return false;
  const PkVector3D d(B.x - A.x, B.y - A.y, B.z - A.z);
  const Real length = std::sqrt(d * d);
  if (length <= Eps)
    return false;
  PkCartPoint3D P[2];
  EdgeEnds(E, P[0], P[1]);
  for (const PkCartPoint3D& p : P) {
    const PkVector3D v(p.x - A.x, p.y - A.y, p.z - A.z);
    const PkVector3D across(v.y * d.z - v.z * d.y, v.z * d.x - v.x * d.z, v.x * d.y - v.y * d.x);
    if (std::sqrt(across * across) / length > SideLineTolerance)
      return false;
  }
  return true;
}

}  // namespace

void TPkSheetDetailAnalyzer::SelectBendSide(const TArrayOf<TCylinder>& CA, Integer IStart)
{
  const Integer IFaceBend = CA.Count > 0 ? CA[0].Index : -1;
  const PkCurveEdge* start = EdgeIsLinked2(IFaceBend, IStart);
  if (!start || !start->IsStraight() || !start->GetBegVertex() || !start->GetEndVertex())
    return;
  PkCartPoint3D A, B;
  EdgeEnds(*start, A, B);
  // The parts of a side that stand apart (a flange and a tab beside a gap)
  // meet the bend on one line along its axis.
  for (Integer z = 0; z < CA.Count; ++z)
    for (Integer i = 0; i < aDSurface.Count; ++i) {
      const DataSurface& d = aDSurface[i];
      if (d.Exluded || d.Selected || !isLinked(CA[z].Index, i))
        continue;
      const PkCurveEdge* e = EdgeIsLinked2(CA[z].Index, i);
      if (e && OnSideLine(*e, A, B))
        SelectLinkedSurface(i);
    }
}

Boolean TPkSheetDetailAnalyzer::InitFacesUnBend(const RPArray<const PkFace>& ABend, TArrayOf<TCylinder>& CA)
{
  CA.Clear();
  Boolean found = false;
  for (std::size_t i = 0; i < ABend.Count(); ++i) {
    const PkFace* face = ABend[i];
    if (!face)
      continue;
    // A face that is not a cylinder gives no zone.
    TCylinder zone;
    if (!zone.Init(face))
      continue;
    if (CA.Count > 0 && !CA[0].EquCylinder(zone))
      continue;
    Integer index = -1;
    found = IndexSurface(face, index);
    if (!found)
      continue;
    zone.Index = index;
    CA.Add(zone);
  }
  return found && CA.Count > 0;
}

Boolean TPkSheetDetailAnalyzer::SeparateUnBend(TArrayOf<TCylinder>& CA, TArrayOf<bool>& FA, TArrayOf<bool>& MA,
                                               Integer& IFixedFace, Integer& IMovingFace, PkFace* FixedFace)
{
  if (CA.Count == 0) {
    Say(TextBadParameters);
    return false;
  }
  Integer IFixed = -1;
  if (FixedFace && !IndexSurface(FixedFace, IFixed)) {
    Say(TextBadParameters);
    return false;
  }
  const Integer n = aDSurface.Count;
  TArrayOf<bool> AA(n, 64);
  SizeFlags(AA, n, true);
  for (Integer i = 0; i < CA.Count; ++i)
    if (ValidSurface(CA[i].Index))
      AA[CA[i].Index] = false;
  const Real AllArea = GetArea(AA);

  const Integer IFaceBend = CA[0].Index;
  if (!GetLinkedSurface(IFaceBend, IMovingFace)) {
    Say(TextNoLinked);
    return false;
  }
  for (Integer i = 0; i < CA.Count; ++i)
    if (ValidSurface(CA[i].Index))
      aDSurface[CA[i].Index].Exluded = true;
  UnSelectAll();
  SelectLinkedSurface(IMovingFace);
  SelectBendSide(CA, IMovingFace);
  GetSelect(MA);
  const Boolean NeedReverse = !(IFixed != -1 && MA[IFixed]);
  if (!NeedReverse)
    GetSelect(FA);

  if (static_cast<Integer>(CountSelect()) + CA.Count == n) {
    // Only one part besides the bend: it is the fixed one.
    GetSelect(FA);
    IFixedFace = IMovingFace;
    IMovingFace = -1;
    SetValue(MA, false);
    return true;
  }
  ExcludedSelected();
  if (!GetLinkedSurface(IFaceBend, IFixedFace)) {
    Say(TextNoLinked);
    return false;
  }
  UnSelectAll();
  SelectLinkedSurface(IFixedFace);
  SelectBendSide(CA, IFixedFace);
  if (!NeedReverse) {
    GetSelect(MA);
    std::swap(IMovingFace, IFixedFace);
  } else
    GetSelect(FA);

  Real SF = GetArea(FA);
  Real SM = GetArea(MA);
  if (SF < SM) {
    std::swap(IFixedFace, IMovingFace);
    std::swap(FA, MA);
    std::swap(SF, SM);
  }
  const Real DtArea = AllArea - (SM + SF);
  if (SF < DtArea && SM < DtArea) {
    // The parts found cover less than the rest: all found so far moves, the
    // rest of the body stays.
    Say(TextNoSplit);
    for (Integer i = 0; i < n; ++i) {
      MA[i] = MA[i] || FA[i];
      FA[i] = !MA[i] && AA[i];
    }
    GetLinkedSurface(IFaceBend, MA, IMovingFace);
    GetLinkedSurface(IFaceBend, FA, IFixedFace);
  }
  return true;
}

Boolean TPkSheetDetailAnalyzer::FindVertexUnBend(const PkFace* aFaceBend, Integer IFixedFace, Integer IMovingFace,
                                                 TPoint3D& P11, TPoint3D& P12, TVector3D& D)
{
  if (!aFaceBend)
    return false;
  const P7K::TAOfEdge EdgesBend(aFaceBend);
  const P7K::TAOfEdge EdgesFixed = ValidSurface(IFixedFace) ? P7K::TAOfEdge(aDSurface[IFixedFace].Face) : P7K::TAOfEdge();
  const P7K::TAOfEdge EdgesMoving =
      ValidSurface(IMovingFace) ? P7K::TAOfEdge(aDSurface[IMovingFace].Face) : P7K::TAOfEdge();
  Integer RsFixed = ValidSurface(IFixedFace) ? 0 : 3;
  Integer RsMoving = 0;
  Boolean farEnd = false;  // P12 is the far end of the side edge that starts at P11
  TPoint3D far;
  // The unrolling starts on a side edge, one that runs round the axis. A
  // bend's straight side may be cut into pieces (where it runs on past the
  // face beside it), and such a piece meets the fixed part at one vertex
  // only; its tangent runs along the axis and spans no plane with it.
  PkAxis3D axis;
  const Boolean hasAxis = aFaceBend->GetCylinderAxis(axis);
  const auto alongAxis = [&](const P7K::TEdge& E) {
    if (!hasAxis)
      return false;
    const TVector3D chord(E.P1.x - E.P0.x, E.P1.y - E.P0.y, E.P1.z - E.P0.z);
    const Real length = std::sqrt(chord.x * chord.x + chord.y * chord.y + chord.z * chord.z);
    if (length <= Eps)
      return false;
    const PkVector3D& a = axis.axisZ;
    const Real along = std::fabs(chord.x * a.x + chord.y * a.y + chord.z * a.z) / length;
    return along >= 1 - 1e-6;
  };
  for (Integer i = 0; i < EdgesBend.Count; ++i) {
    P7K::TEdge E(EdgesBend[i]);
    if (RsFixed == 0 && !alongAxis(E)) {
      const Integer r = EdgesFixed.ExistVertex(E);
      if (r == P7K::trev_Exist0Vertex || r == P7K::trev_Exist1Vertex) {
        E.EvaluateCurve();
        const Boolean atEnd = r == P7K::trev_Exist1Vertex;
        E.GetTangent(atEnd, D);
        P11 = atEnd ? E.P1 : E.P0;
        far = atEnd ? E.P0 : E.P1;
        farEnd = true;
        RsFixed = r;
      }
    }
    if (RsMoving == 0) {
      if (!ValidSurface(IMovingFace)) {
        // No moving part: P12 only spans the flat plane with P11 and the axis.
        const Integer r = EdgesFixed.ExistVertex(E);
        if (r == P7K::trev_NoExist) {
          P12 = E.P1;
          RsMoving = 3;
        } else
          RsMoving = r;
      } else {
        const Integer r = EdgesMoving.ExistVertex(E);
        if (r == P7K::trev_NoExist)
          continue;
        P12 = (r == P7K::trev_Exist0Vertex || r == P7K::trev_ExistAllVertex) ? E.P0 : E.P1;
        RsMoving = r;
      }
    }
    if (RsFixed != 0) {
      if (!ValidSurface(IMovingFace) && farEnd)
        P12 = far;
      return true;
    }
  }
  return false;
}

void TPkSheetDetailAnalyzer::UnBendEdge(const TCylinder& CP, const TPlacement3D& PlanePatch, const PkCurveEdge* E,
                                        TPolyLine& PPE)
{
  if (!E)
    return;
  P7K::TEdge PE(E);
  PE.EvaluateCurve();
  Real t = std::min(PE.t0, PE.t1);
  const Real dt = PE.GetDt(1.0);
  if (std::fabs(dt) <= Eps)
    return;
  const Real Mt = std::max(PE.t0, PE.t1) + dt;
  TDebug& trace = TDebug::Instance();
  for (; t <= Mt; t += dt) {
    TPoint3D PJ, nPJ;
    PE.PointOn(t, PJ);
    CP.Evaluate(PJ, nPJ);
    Real x = 0, y = 0;
    PlanePatch.PointProjection(nPJ, x, y);
    PPE.MAddVertex(TPoint2D(x, y));
    if (trace.Active())
      trace.Output(TString("Next point ") + TString(t, 4) + TString(" ") + PJ.toStr() + TString(" ") + nPJ.toStr() +
                   TString(" -> ") + TString(x, 4) + TString(" ") + TString(y, 4));
  }
}

const char* const TPkSheetDetailAnalyzer::UnBendNoBody = "у тела нет поверхностей";
const char* const TPkSheetDetailAnalyzer::UnBendNoBendFace = "ни одна выбранная поверхность не цилиндр гиба этого тела";
const char* const TPkSheetDetailAnalyzer::UnBendNoSide = "не определена сторона листа, к которой относится гиб";
const char* const TPkSheetDetailAnalyzer::UnBendNothingJoins = "к гибу не примыкает ни одна поверхность листа";
const char* const TPkSheetDetailAnalyzer::UnBendNoEdge =
    "не найдена кромка, по которой гиб переходит в плоскую часть листа";
const char* const TPkSheetDetailAnalyzer::UnBendNoStitch = "развёрнутые части не сшиваются в одно тело";
const char* const TPkSheetDetailAnalyzer::UnBendNoThickness =
    "развёрнутый лист не утолщается до замкнутого тела толщины листа";

PkSolid* TPkSheetDetailAnalyzer::CreateUnBend(PkSolid* Solid, const RPArray<const PkFace>& ABend,
                                              Real KNeutralLayer, Real FAngle, Boolean FixedPart)
{
  UnBendFault = nullptr;
  if (!M || !LoadGeometry(Solid, true)) {
    UnBendFault = UnBendNoBody;
    return nullptr;
  }
  DebugP7K.SolidWriteP7K(Solid, "D:\\Source");
  TArrayOf<TCylinder> CA(aDSurface.Count, 16);
  if (!InitFacesUnBend(ABend, CA)) {
    UnBendFault = UnBendNoBendFace;
    return nullptr;
  }
  TArrayOf<bool> FA(aDSurface.Count, 64), MA(aDSurface.Count, 64);
  Integer IFixedFace = -1, IMovingFace = -1;
  if (!SeparateUnBend(CA, FA, MA, IFixedFace, IMovingFace, nullptr)) {
    UnBendFault = UnBendNothingJoins;
    return nullptr;
  }
  // A single part beyond the bend stays where it is whichever part is asked for.
  if (!FixedPart && IMovingFace != -1) {
    std::swap(FA, MA);
    std::swap(IFixedFace, IMovingFace);
  }
  const Integer BendOnStep = aDSurface[CA[0].Index].Step;
  const PkFace* bendFace = aDSurface[CA[0].Index].Face;

  TPoint3D P11, P12;
  TVector3D D;
  if (!FindVertexUnBend(bendFace, IFixedFace, IMovingFace, P11, P12, D)) {
    UnBendFault = UnBendNoEdge;
    return nullptr;
  }

  P7K::TModelerP7K& Md = *M;
  Md.drMacro3D(DC("Разгиб"), false);
  TCylinder CP(bendFace, P11, D);
  CP.KNeutralLayer = KNeutralLayer;
  CP.Thickness = DetailThickness;

  TPoint3D NP12;
  CP.Evaluate(P12, NP12);
  TMtr3D Mtr;
  Mtr.Rotate(P12, CP.AxleZ, (CP.DirectionClockWise ? CP.AnglePOn : -CP.AnglePOn) * M_PI / 180.0);
  Mtr.Move(TVector3D(NP12.x - P12.x, NP12.y - P12.y, NP12.z - P12.z));

  TPoint3D PP12 = NP12;
  PP12.Move(CP.AxleZ, 2.0);
  const TPlacement3D PlanePatch(P11, NP12, PP12);
  const PkPlacement3D PlanePatchPk(ToPk(P11), ToPk(NP12), ToPk(PP12), false);
  Md.drPlaneEskis(PlanePatchPk, 0.0);

  RPArray<PkSolid> ASolids(10);
  for (Integer z = 0; z < CA.Count; ++z) {
    const P7K::TAOfLoopEdge Edges(aDSurface[CA[z].Index].Face);
    const Integer loops = Edges.SplitLine.Count;
    const Integer outerEnd = loops > 1 ? Edges.SplitLine[1] : Edges.Count;
    for (Integer e = 0; e < outerEnd; ++e) {
      TPolyLine PPE;
      UnBendEdge(CP, PlanePatch, Edges[e], PPE);
      PPE.drPolygon(Md, 1);
    }
    PkSolid* patch = Md.drPatchShell(Md.drEndEskis(), PlanePatchPk);
    if (patch && outerEnd < Edges.Count) {
      // The holes of the face are cut out of the patch.
      Md.drPlaneEskis(PlanePatchPk, 0.0);
      for (Integer e = outerEnd; e < Edges.Count; ++e) {
        TPolyLine PPE;
        UnBendEdge(CP, PlanePatch, Edges[e], PPE);
        PPE.drPolygon(Md, 1);
      }
      // The sketch closes into its contours, each hole one of them.
      const RPArray<PkContour> SplitContours = Md.drGetSketch(false);
      PArray<PkFace> SplittingFaces;
      PkSolid* split = Md.drSplit(patch, PlanePatchPk, sv_Both, SplitContours, SplittingFaces, cm_Same);
      if (split) {
        // The pieces inside the holes go. The kernel does not promise their
        // order, so the piece kept is the one bounded by the holes (the most
        // loops; of equals, the largest).
        if (PkFaceShell* shell = split->GetShell()) {
          std::size_t keep = 0;
          for (std::size_t f = 1; f < shell->GetFacesCount(); ++f) {
            const std::size_t lf = shell->GetFace(f)->GetLoopsCount(), lk = shell->GetFace(keep)->GetLoopsCount();
            if (lf > lk || (lf == lk && CalculateArea(*shell->GetFace(f)) > CalculateArea(*shell->GetFace(keep))))
              keep = f;
          }
          for (std::size_t f = shell->GetFacesCount(); f-- > 0;)
            if (f != keep)
              shell->DeleteFace(f);
        }
        if (split != patch)
          patch->Release();
        patch = split;
      } else {
        patch->Release();
        patch = nullptr;
      }
    }
    if (patch) {
      ASolids.Add(patch);
      if (const PkFaceShell* shell = patch->GetShell())
        for (std::size_t f = 0; f < shell->GetFacesCount(); ++f)
          P7K::SetAttrInteger(shell->GetFace(f), NameAttr_Step, BendOnStep);
      P7K::SetAttrInteger(patch, NameAttr_Step, BendOnStep);
    }
    if (z + 1 < CA.Count)
      Md.drPlaneEskis(PlanePatchPk, 0.0);
  }

  PkSolid* result = nullptr;
  if (!ASolids.empty()) {
    PkSolid* moving = drCopy(MA, true);
    PkSolid* fixed = drCopy(FA, false);
    DebugP7K.SolidWriteP7K(moving, "D:\\MA");
    DebugP7K.SolidWriteP7K(fixed, "D:\\FA");
    if (fixed)
      ASolids.Add(fixed);
    if (moving) {
      PkMatrix3D T;
      Mtr.toPkMatrix3D(T);
      moving->Transform(T);
      ASolids.Add(moving);
    }
    result = Md.drStitch(ASolids, false, 0.01);
    // One body is handed back as it is, without a stitch.
    const Boolean stitched = ASolids.Count() == 1 || Md.R3->IResultStitch == stch_Success;
    if (result && stitched) {
      SetAttrStep(result, BendOnStep);
    } else {
      // Nothing stitched: no body is handed on and the pieces go.
      if (result && !ASolids.IsExist(result))
        result->Release();
      result = nullptr;
      ReleaseAll(ASolids);
    }
  }
  Md.drEndMacro3D();

  if (!result)
    UnBendFault = UnBendNoStitch;
  if (result && std::fabs(FAngle) > Eps) {
    PkMatrix3D T;
    CP.GetTransform(P11, FAngle, T);
    result->Transform(T);
  }
  DebugP7K.SolidWriteP7K(result, "D:\\Result");
  return result;
}
