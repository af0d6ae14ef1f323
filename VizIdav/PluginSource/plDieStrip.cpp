// The die's strip operation.
#include "VizIdav/PluginSource/plDieStrip.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/ValueRule.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieState/DiePartHandles.h"
#include "VizIdav/PluginSource/plDieFaces.h"
#include "VizIdav/PluginSource/plDieFeatures.h"
#include "VizIdav/PluginSource/plRebuildCache.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

/// The most steps the strip shows and builds, and the most blanks it lays
/// out at one step, as the strip's page offers them.
constexpr Integer MaxViewSteps = 20;
constexpr Integer MaxBlanksAStep = 3;

/// The strip bodies of each strip feature, kept for its next rebuild.
TRebuildCache& KeptStrips()
{
  static TRebuildCache Strips;
  return Strips;
}

/// The strip of each strip feature's last phantom: the rebuild at OK lays
/// out what the page showed last, and takes that strip rather than making
/// it again.
TRebuildCache& PhantomStrips()
{
  static TRebuildCache Strips;
  return Strips;
}

/// What the strip body depends on: the part laid out, the layout, the
/// sheet's thickness, the stream version and whether it is a solid.
std::string StripKey(const PkSolid& Flat, const TPkSheetDetailAnalyzer& A, Boolean Solid)
{
  const TPlaceDetails& PD = A.PlaceDetails;
  std::string k = SolidFingerprint(Flat);
  char buf[400];
  std::snprintf(buf, sizeof buf, "|%d|%d|%d|%.9g|%.9g|%.9g|%.9g|%d|%d|%.9g|%.9g|%.9g|%.9g|%.9g|%d|%d|%.9g|%d",
                static_cast<int>(PD.IsBlank()), static_cast<int>(Solid), static_cast<int>(A.Version), A.DetailThickness,
                PD.X, PD.Y, PD.Angle, static_cast<int>(PD.UnionGaps), static_cast<int>(PD.CountViewStep), PD.DieStep,
                PD.GapByStep, PD.GapByWidthLeft, PD.GapByWidthRight, PD.DeltaY, static_cast<int>(PD.StepKnifeType.Value()),
                static_cast<int>(PD.StepKnifedStep.Value()), PD.StepKnifeCut, static_cast<int>(PD.AEdge.Count));
  k += buf;
  std::snprintf(buf, sizeof buf, "|%.9g|%d", PD.DeltaZ, static_cast<int>(PD.CountStepTransformation));
  k += buf;
  for (Integer i = 0; i < PD.APositionDets.Count; ++i) {
    const TPlaceDetail& p = PD.APositionDets[i];
    std::snprintf(buf, sizeof buf, "|%.9g,%.9g,%.9g", p.dx, p.dy, p.Angle);
    k += buf;
  }
  return k;
}

/// The bridge default: the value rounded to a whole number, halves away
/// from zero, with the dead band of the sign test.
Real RoundBridge(Real x) { return static_cast<Real>(static_cast<Integer>(x + 0.5 * Zn(x))); }

/// The reference body lies flat: its box is no thicker than the precision.
Boolean IsFlat(const PkSolid& S)
{
  PkCube b;
  S.GetGabarit(b);
  return std::fabs(b.pmin.z - b.pmax.z) <= TMathDef::metricPrecision;
}

/// The layout's stored form, to put it back after a failed read.
std::vector<Byte> LayoutSnapshot(const TPlaceDetails& PD)
{
  TKmfData S;
  PD.Store(S);
  std::vector<Byte> Bytes;
  S.to(Bytes);
  return Bytes;
}

void RestoreLayout(TPlaceDetails& PD, const std::vector<Byte>& Bytes)
{
  TKmfData S;
  S.from(Bytes);
  PD.Load(S);
}

/// Why a layout read whole is still refused: the first value its field's
/// rule does not allow (a type, knife or knife step outside its list, more
/// blanks to a step or more steps shown than the page offers, a step or
/// bridge, move, angle or extent that is no number or beyond the model, an
/// outline reaching beyond it), else the data the block left unread; empty
/// when it is taken.
TString LayoutRefusal(const TPlaceDetails& PD, TKmfData& S)
{
  using namespace ValueRule;
  TCheck C;
  C(Whole("Тип", 0, PD.Type.Count() - 1), PD.Type.Value());
  for (const auto& [Name, Outline] : {std::pair<const char*, const TContour*>{"Контур детали", &PD.Detail},
                                      std::pair<const char*, const TContour*>{"Контур на полосе", &PD.DetailOut}}) {
    Real x0, y0, x1, y1;
    Outline->RangeIn(x0, y0, x1, y1);
    C(Length(Name), x0)(Length(Name), y0)(Length(Name), x1)(Length(Name), y1);
  }
  C(Length("Смещение X"), PD.X)(Length("Y"), PD.Y)(Angle("Угол"), PD.Angle);
  C(Length("Шаг"), PD.DieStep);
  C(Whole("Ножи и перемычки", 0, TPlaceDetails::mStepKnifeLeft | TPlaceDetails::mStepKnifeRight |
                                     TPlaceDetails::mGapStep | TPlaceDetails::mGapWidthLeft |
                                     TPlaceDetails::mGapWidthRight),
    PD.UnionGaps);
  C(Whole("Отображать", 1, MaxViewSteps), PD.CountViewStep);
  C(Whole("Шагов трансформации", 0, 0x7FFFFFFF), PD.CountStepTransformation);
  C(Length("По шагу"), PD.GapByStep)(Length("По полосе слева"), PD.GapByWidthLeft);
  C(Length("По полосе справа"), PD.GapByWidthRight);
  C(Whole("Деталей всего", 0, MaxBlanksAStep), PD.APositionDets.Count);
  for (Integer i = 0; i < PD.APositionDets.Count; ++i) {
    const TPlaceDetail& P = PD.APositionDets[i];
    C(Length("Смещение dx"), P.dx)(Length("dy"), P.dy)(Angle("Угол разворота"), P.Angle);
  }
  C(Length("MinX"), PD.MinX)(Length("MinY"), PD.MinY)(Length("MaxX"), PD.MaxX)(Length("MaxY"), PD.MaxY);
  C(Length("Смещение полосы"), PD.DeltaY)(Length("Высота полосы"), PD.DeltaZ);
  C(Whole("Тип шагового ножа", 0, PD.StepKnifeType.Count() - 1), PD.StepKnifeType.Value());
  C(Whole("Размещение", 0, PD.StepKnifedStep.Count() - 1), PD.StepKnifedStep.Value());
  C(Length("Прорубывание"), PD.StepKnifeCut);
  return C.Refusal().Empty() ? DieBlock::Leftover(S) : C.Refusal();
}

}  // namespace

TDieStrip::TDieStrip() : TDieOperation("{2BD3A225-2947-4222-8331-BF6E8F2B0A66}", "Полоса", 57376, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieStrip::ResetFields()
{
  NeedMakeSolid = true;
  PlanarDetail = false;
  Read = TRead();
}

Boolean TDieStrip::Store(WrapSomething obj)
{
  TKmfData S;
  SDA.PlaceDetails.Store(S);
  S << NeedMakeSolid;
  return TPlugin3D::Store(obj, S);
}

Boolean TDieStrip::Load(WrapSomething obj)
{
  const Integer Was = Version;
  TKmfData S;
  if (!DieBlock::ReadBlock(*this, obj, S, *this))
    return false;
  TPlaceDetails& PD = SDA.PlaceDetails;
  const Byte* Data = S.Data();
  const std::size_t Size = S.CountDataBufer;
  if (Read.Version == S.Version() && Read.Block.size() == Size &&
      (Size == 0 || std::memcmp(Read.Block.data(), Data, Size) == 0)) {
    // The block read last time: its layout without the kernel stream of
    // its edges to read again (the strip is loaded at every rebuild of
    // every punch after it).
    PD.AEdge.Clear();
    RestoreLayout(PD, Read.Layout);
    PD.AEdge = Read.Edges;
    NoFault();
    NeedMakeSolid = Read.Solid;
  } else {
    // The outline edges held may be of a body a rebuild has replaced since:
    // they are kept aside as they are, not read into the snapshot.
    const TArrayOf<P7K::TEdge> Edges = PD.AEdge;
    PD.AEdge.Clear();
    const std::vector<Byte> Before = LayoutSnapshot(PD);
    PD.Load(S);
    const Boolean Solid = S.ReadBoolean();
    const TString Refused = S.Error() ? TString() : LayoutRefusal(PD, S);
    if (S.Error() || !Refused.Empty()) {
      if (S.Error())
        Damaged(S);
      else
        BlockFault = Refused;
      RestoreLayout(PD, Before);
      PD.AEdge = Edges;
      Version = Was;
      return false;
    }
    NoFault();
    NeedMakeSolid = Solid;
    Read.Version = S.Version();
    Read.Block.assign(Data, Data + Size);
    Read.Edges = PD.AEdge;
    PD.AEdge.Clear();
    Read.Layout = LayoutSnapshot(PD);
    PD.AEdge = Read.Edges;
    Read.Solid = Solid;
  }

  // The outline edges are the feature's references, which follow the
  // model, rather than the copies in the block.
  Z3D::TReferences R;
  R.Init(obj);
  const Integer c = R.Count();
  if (c >= 1) {
    PD.AEdge.Clear();
    // The strip is loaded at every build of every punch after it, and holds
    // an edge of each hole of the blank.
    const std::vector<WrapSomething> Refs = R.GetAllWS(1);
    for (Integer i = 1; i < c; ++i) {
      P7K::TEdge E;
      const std::size_t k = static_cast<std::size_t>(i - 1);
      if (PkCurveEdge* Edge = k < Refs.size() ? Z3D::GetPkCurveEdge(Refs[k]) : nullptr)
        E.SetOnly(Edge);
      else
        TDebug::Instance().AOutput(TString("Полоса. В котейнере нет ребра") + TString(" ") +
                                   TString(std::to_string(i).c_str()) + TString(" ") +
                                   TString(std::to_string(c - 1).c_str()));
      PD.AEdge.Add(E);
    }
  }
  R.Unbind();
  return true;
}

Boolean TDieStrip::Init(WrapSomething obj)
{
  if (!TPlugin3D::Init(obj))
    return false;
  const Integer Widest = DieFaces::RightmostBody(Solids);
  if (Widest >= 0)
    RC.Set(0, Solids[Widest].Obj);
  const WrapSomething Body = RC.GetWS(0);
  UInteger Thread = 0xFFFFFFFF;
  PkSolid* Solid = Z3D::GetSolidFrom(Body, &Thread);
  PlanarDetail = false;
  if (!Solid)
    return true;
  PlanarDetail = IsFlat(*Solid) || SDA.IsDevelopedFlat(*Solid);

  TPlaceDetails& PD = SDA.PlaceDetails;
  // The one-part search starts one bridge beyond the part: the bridge a
  // strip edited earlier in the process must not move a new strip's step.
  PD.GapByStep = 0;
  if (!SDA.InitStrip(Solid))
    return false;

  if (Body.component) {
    RC.Clear();
    RC.Add(Body);
    for (Integer i = 0; i < PD.AEdge.Count; ++i) {
      const PkCurveEdge* Edge = PD.AEdge[i].Edge;
      if (!Edge)
        continue;
      const WrapSomething W = Z3D::Transfer(zrapi::ot_Edge, Edge->GetName(), Body.component);
      if (W.object && W.component)
        RC.Add(W);
    }
  }

  const Real T = SDA.DetailThickness;
  PD.GapByStep = RoundBridge(0.95 * T);
  PD.GapByWidthLeft = RoundBridge(0.7916666666666666 * T);
  PD.GapByWidthRight = RoundBridge(0.7916666666666666 * T);
  if (PD.IsStepKnife()) {
    PD.StepKnifeCut = 2.0;
    PD.StepKnifedStep = 1;
  } else {
    PD.StepKnifeCut = 0;
    PD.StepKnifedStep = 0;
  }
  return true;
}

void TDieStrip::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieStrip::MakeSolid", obj, Phantom, {&DieFeatures::Analysis()}))
    return;
  SDA.M.Assign(*this);

  // The die stack: the package's configuration, or the working defaults.
  DieFeatures::TakePackage(Object.component);

  Z3D::TPlugin3D& Analysis = DieFeatures::Analysis();
  const WrapSomething Analysed = Z3D::FindPluginObj(Object.component, Analysis.UserObjectType, true);
  if (!Analysed.object) {
    AddError(TString("потерян обєкт Анализ"));
    return;
  }
  Analysis.Load(Analysed);

  PkSolid* Flat = Z3D::GetSolidFrom(RC.GetWS(0));
  if (!Flat) {
    AddError(TString("потеряно тело последнего шага трансформации"));
    return;
  }
  // A rebuild computes with the stored layout; the phantom with the one the
  // running command edits.
  if (!Phantom)
    Load(obj);
  PlanarDetail = IsFlat(*Flat) || SDA.IsDevelopedFlat(*Flat);

  // A rebuild with the layout and the part of the last one, or of the last
  // phantom, takes the strip made then (splitting the strip's top by every
  // blank takes seconds).
  const std::string Key = Phantom ? std::string() : StripKey(*Flat, SDA, NeedMakeSolid);
  PkSolid* Kept = Phantom ? nullptr : KeptStrips().Find(obj.object, Key);
  if (!Phantom && !Kept) {
    Kept = PhantomStrips().Find(obj.object, Key);
    if (Kept) {
      // The phantom named the strip's faces as no feature's; the feature's
      // own name goes on them as a build of its own would put it.
      drMainName(Kept, GetMainName(), 0);
      KeptStrips().Keep(obj.object, Key, *Kept);
    }
  }
  if (Kept) {
    SDA.PlaceDetails.EvalStrip();  // the extents the knives and the package read
    Results.Add(Kept);
  } else if (PkSolid* Strip = SDA.CreateStrip(Flat, NeedMakeSolid)) {
    // The phantom's key is the layout it was made with.
    if (Phantom)
      PhantomStrips().Keep(obj.object, StripKey(*Flat, SDA, NeedMakeSolid), *Strip);
    else
      KeptStrips().Keep(obj.object, Key, *Strip);
    Results.Add(Strip);
  }

  TPlaceDetails& PD = SDA.PlaceDetails;
  if (PD.IsStepKnife()) {
    const TStepKnifePreview Knife = PreviewStepKnives(*this, PD);
    const Real x = PD.MinX + PD.dXl + PD.DieStep;
    const Real z = Knife.HeightCut - 2.0;
    const Real d = Knife.Cut - Knife.Width;
    AddDetail(x, PD.DeltaY + PD.MaxY - d, z, dsNizLivyj, 0, false, -90.0);
    AddDetail(x, PD.DeltaY + PD.MinY + d, z, dsNizPravyj, 0, false, -90.0);
    Results.Add(P7K::ADP);
    // The knives' last cutting tool is left to the caller: nothing keeps it.
    PkSolid* Tool = R3->ICutSolid;
    if (Tool && Tool->GetUseCount() == 0)
      DeleteItem(Tool);
  }
  DieBlock::SetResultOption(*this, !NeedMakeSolid);
}

Z3D::TPlugin3D& DieFeatures::Strip() { return TDieStrip::Instance(); }

Z3D::TSolidZ3D* DieFeatures::StripSolid(TArrayOf<Z3D::TSolidZ3D>& Solids)
{
  return TDieStrip::Instance().GetStripSolid(Solids);
}

Z3D::TSolidZ3D* TDieStrip::GetStripSolid(TArrayOf<Z3D::TSolidZ3D>& ASolids) const
{
  for (Integer i = 0; i < ASolids.Count; ++i) {
    Integer Step = 0;
    if (ASolids[i].Solid && P7K::GetAttrInteger(ASolids[i].Solid, SDA.NameAttr_Step, Step) && Step == -2)
      return &ASolids[i];
  }
  for (Integer i = 0; i < ASolids.Count; ++i) {
    const PkSolid* S = ASolids[i].Solid;
    if (!S || !S->GetShell())
      continue;
    for (std::size_t f = 0; f < S->GetFacesCount(); ++f) {
      Integer Step = 0;
      if (P7K::GetAttrInteger(S->GetFace(f), SDA.NameAttr_Step, Step) && Step == -2)
        return &ASolids[i];
    }
  }
  return nullptr;
}
