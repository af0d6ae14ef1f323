// The model's 3D dimension records, 2D size points and ordinate chains.
#include "Service/Modeler/drModelerDim.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Modeler/drModeler.h"
#include "Service/Modeler/drModelerDimJob.h"

// TDimension3D -------------------------------------------------------------------------------

void TDimension3D::Evaluate(const TMtr3D& M)
{
  switch (Type) {
    case tdLinear: {
      TPoint3D A = P11, B = P12;
      A.Mtr(M);
      A.Move(AY, TextOffsetLinear);
      B.Mtr(M);
      B.Move(AY, TextOffsetLinear);
      T.Set((A.x + B.x) / 2, (A.y + B.y) / 2, (A.z + B.z) / 2);
      break;
    }
    case tdRadial:
      T = P11;
      T.Mtr(M);
      T.Move(AX, V + TextOffsetRadial);
      break;
    default:
      break;
  }
}

void TDimension3D::toStream(TKmfData& S) const
{
  Detail2.toStream(S);
  S.Write(VId);
  S.Write(V);
  S.Write(static_cast<Integer>(Type));
  O.toStream(S);
  AX.toStream(S);
  AY.toStream(S);
  P11.toStream(S);
  P12.toStream(S);
}

void TDimension3D::fromStream(TKmfData& S)
{
  Detail2.fromStream(S);
  S.Read(VId);
  S.Read(V);
  Type = static_cast<TType>(S.ReadInteger());
  O.fromStream(S);
  AX.fromStream(S);
  AY.fromStream(S);
  P11.fromStream(S);
  P12.fromStream(S);
}

void TDimension3D::Set2D0(Real x, Real y, const TDetailCode& Det, const Str& Text)
{
  Type = td2DFromZero;
  O.Set(x, y, 0);
  Detail2 = Det;
  Q = Text;
  T = TPoint3D();
}

// TADimensionList -----------------------------------------------------------------------------

void TADimensionList::Clear()
{
  for (Integer i = 0; i < Count; ++i)
    FArray[i] = TDimension3D();
  TArrayOf<TDimension3D>::Clear();
}

void TADimensionList::ClearDetail(const TDetailCode& D)
{
  Integer kept = 0;
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i].Detail2 != D) {
      if (kept != i)
        FArray[kept] = FArray[i];
      ++kept;
    }
  for (Integer i = kept; i < Count; ++i)
    FArray[i] = TDimension3D();
  Count = kept;
}

// TADimension3D: 3D records -------------------------------------------------------------------

TADimension3D::TADimension3D(TRegistrator& iRegistry, TModeler2D* iM, TAVariable& iVariables)
  : TADimensionList(256, 256),
    ASizePoint(128, 128),
    APoint3D(64, 64),
    Registry(iRegistry),
    M(iM, false),
    Variables(iVariables),
    defQuality("h14")
{
}

TADimension3D::~TADimension3D() = default;

std::recursive_mutex& TADimension3D::Mutex()
{
  static std::recursive_mutex m;
  return m;
}

const Str& TADimension3D::NameAttrDim()
{
  static const Str name(NameAttrDimKey);
  return name;
}

void TADimension3D::AddRecord(TDimension3D::TType Type, const Real& V, const TPoint3D& O, const TVector3D& AX,
                              const TVector3D& AY, const TDetailCode& Det)
{
  // Taken first: the place may be one of the collector's own fields (its
  // origin), which other threads write under the same lock.
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  TDimension3D D;
  D.Type = Type;
  D.Detail2 = Det;
  D.V = V;
  D.O = O;
  D.AX = AX;
  D.AY = AY;
  D.P11 = O;
  D.P12 = O;
  D.P12.Move(AX, V);
  D.VId = Registry.GetId(&V);
  Add(D);
}

void TADimension3D::AddLDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY,
                            const TDetailCode& Det)
{
  AddRecord(TDimension3D::tdLinear, V, O, AX, AY, Det);
}

void TADimension3D::AddRDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY,
                            const TDetailCode& Det)
{
  AddRecord(TDimension3D::tdRadial, V, O, AX, AY, Det);
}

TDimension3D* TADimension3D::GetDim(Integer Id)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i].VId == Id)
      return &FArray[i];
  return nullptr;
}

void TADimension3D::GetLinkVars(const TDetailCode& D, TArrayOf<int>& Vars)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  Vars.Clear();
  for (Integer i = 0; i < Count; ++i)
    if (FArray[i].Detail2 == D && FArray[i].VId != 0)
      Vars.Add(FArray[i].VId);
}

void TADimension3D::Clear()
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  TADimensionList::Clear();
}

void TADimension3D::Clear3D()
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  TADimensionList::Clear();
  APoint3D.Clear();
}

// TADimension3D: size points ------------------------------------------------------------------

void TADimension3D::Add3D(const Real& ix, const Real& iy, const zrapi::IModelObjectPtr& iP, const Real* ipX,
                          const Real* ipY, const Str& iQ)
{
  TDimension3D D;
  D.Type = TDimension3D::tdPoint3D;
  D.Q = iQ;
  D.O.Set(ix, iy, 0);
  D.Point = iP;
  if (TIdVariable* v = ipX ? Variables.GetVariable(*ipX) : nullptr)
    D.ExpressionX = v->Comment;
  if (TIdVariable* v = ipY ? Variables.GetVariable(*ipY) : nullptr)
    D.ExpressionY = v->Comment;
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  APoint3D.Add(D);
}

TADimension3D::THostDimension TADimension3D::HostDimension = nullptr;

void TADimension3D::drDimension(Real LX, Real LY, TModeler3D* iM)
{
  if (iM && iM->Is() == mAPI && HostDimension)
    HostDimension(*this, LX, LY, *iM);
}

void TADimension3D::Add2D(const Real& x, const Real& y, const TDetailCode& Det, const Str& S)
{
  TDimension3D D;
  D.Set2D0(x, y, Det, S);
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  ASizePoint.Add(D);
}

void TADimension3D::Clear2D(const TDetailCode& Det)
{
  TDimension3D D;
  D.Set2D0(0, 0, Det, Str());
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  ASizePoint.ClearDetail(Det);
  ASizePoint.Add(D);
}

void TADimension3D::SetRect2D(const TDetailCode& Det, Real x0, Real y0, Real x1, Real y1)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  Gabaryt[Det.Int()] = TRect2D(TPoint2D(x0, y0), TPoint2D(x1, y1));
}

TRect2D TADimension3D::GetRect2D(const TDetailCode& Det) const
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  const auto found = Gabaryt.find(Det.Int());
  return found == Gabaryt.end() ? TRect2D() : found->second;
}

void TADimension3D::ClearDetail2D(const TDetailCode& Det)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  ASizePoint.ClearDetail(Det);
  Gabaryt.erase(Det.Int());
}

// The chains ----------------------------------------------------------------------------------
//
// A chain measures one coordinate m of its points (y for the column beside
// the view, x for the row above it) from the view's zero line. Its order and
// its text stacking run in the sense s: the column from the top down (s = 1,
// descending y), the row from left to right (s = -1, ascending x).

namespace {

/// The measured coordinate and the other one of a point.
Real Measured(const TDimension3D& D, Boolean Vertical) { return Vertical ? D.O.y : D.O.x; }
Real Other(const TDimension3D& D, Boolean Vertical) { return Vertical ? D.O.x : D.O.y; }

/// One point as the chain draws it.
struct TChainPoint {
  Real x, y;
  Str Q;
};

}  // namespace

namespace {

/// Orders the n points of A for the chain of one axis (see SortY) and marks
/// Exclude every point level with the one before.
void SortPoints(TDimension3D* A, Integer n, Boolean Vertical)
{
  const Real s = Vertical ? 1 : -1;
  // a goes before b: further along the sense, or level with b and further
  // along the other coordinate (descending in both chains).
  auto before = [&](const TDimension3D& a, const TDimension3D& b) {
    const Real da = Measured(a, Vertical), db = Measured(b, Vertical);
    if (std::fabs(da - db) <= TADimension3D::MinStepDimension)
      return Other(a, Vertical) > Other(b, Vertical);
    return s * (da - db) > 0;
  };
  // Each pass carries the first remaining point to the front.
  for (Integer i = 0; i + 1 < n; ++i)
    for (Integer j = n - 1; j > i; --j)
      if (before(A[j], A[j - 1]))
        std::swap(A[j], A[j - 1]);
  for (Integer i = 0; i < n; ++i)
    A[i].Exclude = false;
  for (Integer i = 1; i < n; ++i)
    if (std::fabs(Measured(A[i], Vertical) - Measured(A[i - 1], Vertical)) <= TADimension3D::MinStepDimension)
      A[i].Exclude = true;
}

}  // namespace

void TADimension3D::SortChain(Boolean Vertical)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  SortPoints(ASizePoint.Array(), ASizePoint.Count, Vertical);
}

void TADimension3D::SortY(Integer) { SortChain(true); }
void TADimension3D::SortX(Integer) { SortChain(false); }

void TADimension3D::drChain(Boolean Vertical, Real Direct, Real Border, Real DtText)
{
  TModeler2D* m = M.Ptr;
  if (!m)
    return;
  // Under the lock: the zero point, then the points of the modeler's
  // current detail code, copied (the modeler may append to the list while it
  // draws) and ordered; the other details' points are not looked at.
  const TDetailCode code(m->GetDetailCode());
  std::vector<TChainPoint> P;
  {
    std::lock_guard<std::recursive_mutex> lock(Mutex());
    std::vector<TDimension3D> own;
    for (Integer i = 0; i < ASizePoint.Count; ++i)
      if (ASizePoint[i].Detail2 == code)
        own.push_back(ASizePoint[i]);
    if (own.empty())
      return;
    TDimension3D zero;
    zero.Set2D0(Vertical ? Border : 0, Vertical ? 0 : Border, code, Str());
    ASizePoint.Add(zero);
    own.push_back(zero);
    SortPoints(own.data(), static_cast<Integer>(own.size()), Vertical);
    // One dimension per value: a point level with the one before (holes on
    // one line) gives no second text on the same spot; a tolerance one of
    // them carries stays on the value.
    for (const TDimension3D& d : own) {
      if (d.Exclude && !P.empty()) {
        if (P.back().Q.Empty())
          P.back().Q = d.Q;
        continue;
      }
      P.push_back({d.O.x, d.O.y, d.Q});
    }
  }
  const Integer n = static_cast<Integer>(P.size());
  const Real s = Vertical ? 1 : -1;
  auto coord = [&](Integer i) { return Vertical ? P[i].y : P[i].x; };

  const Real scale = m->R2->Transf2D.ScaleMtr();
  // The scale the values' room is reckoned at: the sheet's reduction shrinks
  // the view, not its texts. The line and the leaders keep their distances
  // on the reduced sheet too, so that a value between the line and the view
  // stays off the view's edge, and the list's texts keep their spacing.
  const Real reduced = std::max<Real>(1, Reduction);
  const Real room = scale / reduced;
  const Real deltaLine = DtSizeLine * Zn(Direct) / room;
  const Real deltaText = DtSizeText * Zn(Direct) / room;
  const Real sizeLine = Border + deltaLine;
  const Real sizeText = sizeLine + deltaText;
  const Real font = H_Font * reduced;

  if (Vertical)
    m->drCircle(sizeLine, 0, 1, 2);
  else
    m->drCircle(0, sizeLine, 1, 2);

  // Where each point's text stands in the list: at its own level, or H_Font
  // (on the reduced sheet) on from the text before where the points are
  // closer.
  std::vector<Real> listed(static_cast<std::size_t>(n));
  {
    Real current = coord(0) + s * (font + 5 * reduced);
    for (Integer i = 0; i < n; ++i) {
      const Real c = coord(i);
      if (s * (current - c) > font)
        current = c;
      else
        current -= s * font;
      listed[static_cast<std::size_t>(i)] = current;
    }
  }

  // The chain's dimensions share one line from the zero, each with its
  // value half way along it, 1 to 4.5 from the line on paper: above a row,
  // left of a column. One whose value would stand on a value before it
  // (2.45 a character on paper, half a millimetre apart) is left out: its
  // value stays in the list at its leader, and no two arrowheads meet on
  // the line.
  std::vector<Str> texts(static_cast<std::size_t>(n));
  std::vector<Real> halves(static_cast<std::size_t>(n), 0);
  std::vector<Boolean> sized(static_cast<std::size_t>(n), false);
  {
    std::vector<std::pair<Real, Real>> middles;  // centre and half length
    for (Integer i = 0; i < n; ++i) {
      const Real c = coord(i);
      if (Zn(c) == 0)
        continue;
      const Real v = std::fabs(c);
      const Integer decimals = static_cast<Integer>(std::min<UInteger>(CountDigisAfterDot(v), 2));
      const std::size_t k = static_cast<std::size_t>(i);
      texts[k] = Str(v, decimals, false, 7) + P[i].Q;
      const Real digits = v >= 1 ? std::floor(std::log10(v)) + 1 : 1;
      halves[k] = (digits + (decimals > 0 ? decimals + 1 : 0)) * 2.45 / 2 / room;
      // A value longer than its dimension stands beyond an arrow: its place
      // is found with the others' (below).
      if (v < 2 * (halves[k] + 0.25 / room)) {
        sized[k] = true;
        continue;
      }
      sized[k] = std::all_of(middles.begin(), middles.end(), [&](const std::pair<Real, Real>& other) {
        return std::fabs(c / 2 - other.first) >= halves[k] + other.second + 0.5 / room;
      });
      if (sized[k])
        middles.push_back({c / 2, halves[k]});
    }
  }
  // The values' band is crossed on the side of the list by the leaders, on
  // the side of the view by the other dimensions' extension lines: a value
  // that would stand on one moves along the line to the nearest place
  // between its arrows clear of them and of the values, and without one its
  // dimension is left out too.
  struct TSpan {
    Real From, To;  // along the line
    Integer Point;  // whose extension line it is; -1 for a value, -2 for a leader
  };
  std::vector<TSpan> values, lines;
  if ((Vertical ? -1 : 1) == Zn(Direct))
    for (Integer i = 0; i < n; ++i) {
      const Real c = coord(i), l = listed[static_cast<std::size_t>(i)];
      const Real a = c + (l - c) * 1 / DtSizeText, b = c + (l - c) * 4.5 / DtSizeText;
      lines.push_back({std::min(a, b), std::max(a, b), -2});
    }
  else
    for (Integer i = 0; i < n; ++i)
      if (sized[static_cast<std::size_t>(i)])
        lines.push_back({coord(i), coord(i), i});
  // Whether the value of point `own` centred there keeps half a millimetre
  // from the values and a quarter from the leaders and the other points'
  // extension lines (its own and the zero's bound it).
  auto clear = [&](Real centre, Real half, Integer own) {
    auto apart = [&](const TSpan& t) {
      const Real gap = (t.Point == -1 ? 0.5 : 0.25) / room;
      return t.Point == own || centre + half + gap <= t.From + 1e-9 || centre - half - gap >= t.To - 1e-9;
    };
    return std::all_of(values.begin(), values.end(), apart) && std::all_of(lines.begin(), lines.end(), apart);
  };
  // The centre of point i's value nearest half way between its arrows; NaN
  // for none. A value that does not fit between its extension lines stands
  // beyond one of its arrows, on the line's prolongation, clear of its own
  // extension lines, the other values, leaders and lines, at most 10 mm on
  // paper past the arrow.
  auto place = [&](Integer i) {
    const Real c = coord(i), want = c / 2, half = halves[static_cast<std::size_t>(i)];
    const Real own = 0.25 / room, from = std::min<Real>(0, c), to = std::max<Real>(0, c);
    if (std::fabs(c) < 2 * (half + own)) {
      const Real reach = 10 / room;
      Real best = std::nan("");
      auto consider = [&](Real centre) {
        const Real past = centre > to ? centre - half - to : from - centre - half;
        if (past >= own - 1e-9 && past <= reach + 1e-9 && clear(centre, half, -3) &&
            (std::isnan(best) || past < (best > to ? best - half - to : from - best - half) - 1e-9))
          best = centre;
      };
      consider(to + own + half);
      consider(from - own - half);
      for (const std::vector<TSpan>* spans : {&lines, &values})
        for (const TSpan& t : *spans)
          for (Real gap : {0.25 / room, 0.5 / room})
            for (Real centre : {t.From - half - gap, t.To + half + gap})
              consider(centre);
      return best;
    }
    if (clear(want, half, i))
      return want;
    const Real lo = std::min(want, std::min<Real>(0, c) + half), hi = std::max(want, std::max<Real>(0, c) - half);
    Real best = std::nan("");
    for (const std::vector<TSpan>* spans : {&lines, &values})
      for (const TSpan& t : *spans)
        for (Real gap : {0.25 / room, 0.5 / room})
          for (Real centre : {t.From - half - gap, t.To + half + gap})
            if (centre >= lo - 1e-9 && centre <= hi + 1e-9 && clear(centre, half, i) &&
                (std::isnan(best) || std::fabs(centre - want) < std::fabs(best - want)))
              best = centre;
    return best;
  };

  Integer typ = n > 1 && std::fabs(coord(0) - coord(1)) < MinLenBetweenDim ? 3 : 1;
  for (Integer i = 0; i < n; ++i) {
    const Real x = P[i].x, y = P[i].y, c = coord(i);
    const std::size_t own = static_cast<std::size_t>(i);
    const Str& text = texts[own];
    const Real at = sized[own] ? place(i) : std::nan("");  // the value's centre along the line
    if (!std::isnan(at))
      values.push_back({at - halves[own], at + halves[own], -1});

    m->drMacro2D(true);
    if (!std::isnan(at)) {
      // No extension lines (end flags 1); arrows 0, sizes 3.
      if (Vertical)
        m->drDimL(std::fabs(c), "NoSize", deltaLine, 0, 0, 0, 3.0, 3.0, x, y, typ, 1, Border, 0, 0, 1, "", "", "");
      else
        m->drDimL(std::fabs(c), "NoSize", 0, deltaLine, 0, 0, 3.0, 3.0, x, y, typ, 1, 0, Border, 0, 1, "", "", "");
      if (at != c / 2) {
        if (Vertical)
          m->drDimLTextAt(sizeLine - 1 / room, at);
        else
          m->drDimLTextAt(at, sizeLine + 1 / room);
      }
    }
    const Real current = listed[own];
    // The text's length and its gap: the text keeps its length on a reduced
    // sheet, so along the view it is that much longer.
    const Real along = text.Length() * 2.5 * std::max<Real>(1, Reduction) + DtText;
    if (Vertical) {
      m->drLine(sizeLine, y, sizeText, current, 2);
      const Real tx = Direct >= 0 ? sizeText : sizeText - along;
      m->drText(tx, current - (font - reduced) / 2, 0, 3.5, 1.0, 75, text);
    } else {
      m->drLine(x, sizeLine, current, sizeText, 2);
      const Real ty = Direct > 0 ? sizeText + DtText : sizeText - along;
      m->drText(current + (font - reduced) / 2, ty, 90, 3.5, 1.0, 75, text);
    }
    m->drEndMacro();

    // The terminator of the next point: 3 when it lies closer than
    // MinLenBetweenDim to its neighbour on the side of the zero line.
    const Integer j = i + 1;
    if (j >= n)
      break;
    if (j == n - 1 && s * c >= 0) {
      typ = 1;
      continue;
    }
    const Integer k = s * coord(j) > 0 ? j + 1 : j - 1;
    typ = k < n && std::fabs(coord(j) - coord(k)) < MinLenBetweenDim ? 3 : 1;
  }
}

void TADimension3D::drDimY(Real Direct, Real XBorder, Real DtText) { drChain(true, Direct, XBorder, DtText); }
void TADimension3D::drDimX(Real Direct, Real YBorder, Real DtText) { drChain(false, Direct, YBorder, DtText); }

void TADimension3D::drDim(Real)
{
  TModeler2D* m = M.Ptr;
  if (!m)
    return;
  const TRect2D G = GetRect2D(TDetailCode(m->GetDetailCode()));
  const Real left = G.LD.x, bottom = G.LD.y, right = G.RU.x, top = G.RU.y;
  m->drDimL(right - left, "", 0, -12, 0, 0, 0, 0, left, bottom, 1, 0, right, bottom, 1, 0, "", "h7", "");
  m->drDimL(top - bottom, "", -12, 0, 0, 0, 0, 0, left, bottom, 1, 0, left, top, 1, 0, "", "h7", "");
  m->drLine(left - 3, 0, right + 3, 0, 3);
  m->drLine(0, bottom - 3, 0, top + 3, 3);
  drDimX(1, top, 5);
  drDimY(1, right, 5);
}

namespace {

/// The dimension records of the build job running on this thread (none
/// outside one).
thread_local TADimension3D* JobDimensions = nullptr;

TADimension3D& ProcessDimensions()
{
  static TADimension3D list(Registrator, nullptr, AVariable);
  return list;
}

void CopyList(const TADimensionList& From, TADimensionList& To)
{
  for (Integer i = 0; i < From.Count; ++i)
    To.Add(From[i]);
}

}  // namespace

TADimension3D& GetADimension3D() { return JobDimensions ? *JobDimensions : ProcessDimensions(); }

void JobCapture::SetDimensions(TADimension3D* List) { JobDimensions = List; }

std::unique_ptr<TADimension3D> JobCapture::CopyDimensions(TAVariable& Variables)
{
  return CopyDimensions(ProcessDimensions(), Variables);
}

std::unique_ptr<TADimension3D> JobCapture::CopyDimensions(const TADimension3D& from, TAVariable& Variables)
{
  auto to = std::make_unique<TADimension3D>(from.Registry, from.M.Ptr, Variables);
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  CopyList(from, *to);
  CopyList(from.ASizePoint, to->ASizePoint);
  CopyList(from.APoint3D, to->APoint3D);
  to->Det2 = from.Det2;
  to->Origin = from.Origin;
  to->defQuality = from.defQuality;
  to->Gabaryt = from.Gabaryt;
  to->IsParametric = from.IsParametric;
  to->LinkDocName = from.LinkDocName;
  return to;
}
