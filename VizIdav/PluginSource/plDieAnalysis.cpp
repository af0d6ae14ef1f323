// The die's part-analysis operation.
#include "VizIdav/PluginSource/plDieAnalysis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/P7K/drP7K.h"
#include "VizIdav/PluginSource/plDieFaces.h"
#include "VizIdav/PluginSource/plDieFeatures.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/Core.h"

namespace {

/// The shift of a positioned part is made only when longer than this, mm.
constexpr Real ShiftEps = 2e-6;
constexpr Real DegToRad = M_PI / 180.0;

/// A kernel solid deleted on leaving unless handed on.
using TOwnedSolid = std::unique_ptr<PkSolid, void (*)(PkSolid*)>;
void FreeSolid(PkSolid* S) { delete S; }
TOwnedSolid Own(PkSolid* S) { return TOwnedSolid(S, &FreeSolid); }

/// Whether some face of the body is planar.
Boolean HasPlanarFace(const PkSolid& Body)
{
  for (std::size_t i = 0; i < Body.GetFacesCount(); ++i)
    if (const PkFace* f = Body.GetFace(i); f && f->IsPlanar(1e-6))
      return true;
  return false;
}

/// Whether two planar faces of the body face opposite ways on planes apart:
/// the two sides of a sheet however the body is turned.
Boolean HasOppositePlanes(const PkSolid& Body)
{
  std::vector<PkPlacement3D> planes;
  for (std::size_t i = 0; i < Body.GetFacesCount(); ++i) {
    PkPlacement3D p;
    if (const PkFace* f = Body.GetFace(i); f && f->IsPlanar(1e-6) && f->GetPlanePlacement(p))
      planes.push_back(p);
  }
  for (std::size_t i = 0; i < planes.size(); ++i)
    for (std::size_t j = i + 1; j < planes.size(); ++j) {
      const PkVector3D n = planes[i].GetAxisZ();
      if (n * planes[j].GetAxisZ() < -1 + 1e-9 &&
          std::fabs(PkVector3D(planes[i].GetOrigin(), planes[j].GetOrigin()) * n) >= 1e-4)
        return true;
    }
  return false;
}

}  // namespace

const char* const TDieAnalysis::SourceBodyName = "Исходное тело";
const char* const TDieAnalysis::OpenSurfaceText =
    "Деталь не плоская: тело не замкнуто, это поверхность без толщины листа; постройте по ней тело листа";
const char* const TDieAnalysis::NotWholeSheetText = "Деталь не плоская: выбранные поверхности не охватывают всю деталь";

TString TDieAnalysis::LeftOutText(const TSheetVerdict& Verdict)
{
  return TString("Вне листа оставлено приращённое тело: поверхностей ") + TString(Verdict.Faces) +
         TString(", площадью ") + TString(Verdict.Area, 1, false, 0) + TString(" кв. мм, объёмом ") +
         TString(Verdict.Volume, 1, false, 0) + TString(" куб. мм");
}

TString TDieAnalysis::RefusalText(const TSheetVerdict& Verdict, Real Thickness)
{
  auto mm = [](Real X) { return TString(X, X < 10 ? 3 : 1, false, 0); };
  TString Text(NotWholeSheetText);
  TString Cause;
  switch (Verdict.Fault) {
    case TSheetFault::None:
      return TString();
    case TSheetFault::NoPlanarFace:
      return TString("Деталь не плоская: нет плоской поверхности, от которой отсчитать лист");
    case TSheetFault::NoThickness:
      return TString("Деталь не плоская: толщина не найдена, нет противоположных плоских поверхностей листа");
    case TSheetFault::OpenSurface:
      return TString(OpenSurfaceText);
    case TSheetFault::ThickerThanFace:
      Cause = TString("толщина ") + mm(Thickness) + TString(" больше ширины верхней поверхности ") + mm(Verdict.Size) +
              TString(": поверните деталь листом на XOY");
      break;
    case TSheetFault::FacesLeftOut:
      Cause = TString("вне листа поверхностей: ") + TString(Verdict.Faces) + TString(", площадью ") +
              TString(Verdict.Area, 1, false, 0) + TString(" кв. мм; скруглите их гибы с обеих сторон листа");
      break;
    case TSheetFault::SharpCorner:
      Cause = TString("угол без поверхности гиба, вне листа поверхностей: ") + TString(Verdict.Faces) +
              TString(", площадью ") + TString(Verdict.Area, 1, false, 0) + TString(" кв. мм; постройте гиб с радиусом");
      break;
    case TSheetFault::UnevenThickness:
      Cause = TString("поверхности не одной толщины: у поверхности гиба радиусом ") + mm(Verdict.Size) +
              TString(" нет поверхности на другой стороне листа");
      break;
    case TSheetFault::FusedBody:
      Cause = TString("к листу приращено тело, вне листа поверхностей: ") + TString(Verdict.Faces) +
              TString(", площадью ") + TString(Verdict.Area, 1, false, 0) + TString(" кв. мм; удалите его");
      break;
  }
  return Text + TString("; ") + Cause;
}

Z3D::TPlugin3D& DieFeatures::Analysis() { return TDieAnalysis::Instance(); }

TDieAnalysis::TDieAnalysis() : TDieOperation("{10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}", "Анализ", 57348, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDieAnalysis::ResetFields()
{
  Move = TVector3D();
  AZ = TVector3D();
  ARZ = 0;
  Direct = false;
  ARotateAroudAxleX = 0;
  ARotateAroudAxleY = 0;
  Body = WrapSomething();
  ThreadId = 0;
  ForgetPlacedPart();
}

Z3D::TSolidZ3D* TDieAnalysis::SourceBody()
{
  if (Z3D::TSolidZ3D* s = Solids.Exist(TString(SourceBodyName)))
    return s;
  return Solids.Count > 0 ? &Solids[0] : nullptr;
}

Boolean TDieAnalysis::Init(WrapSomething obj)
{
  const Boolean Result = TPlugin3D::Init(obj);
  if (!Result)
    return false;
  if (Solids.Count > 0)
    RC.Set(0, Solids[0].Obj);
  Move = TVector3D(0, 0, 0);
  AZ = TVector3D(0, 0, 1);
  ARZ = 0;
  Direct = true;
  Evaluate(obj);
  // A part without a single planar face, or a surface without two planar
  // faces on its two sides, is no sheet whichever way it is turned: said at
  // once, before a face to turn it by is looked for.
  if (Z3D::TSolidZ3D* Source = SourceBody(); Source && Source->Solid) {
    TSheetVerdict Verdict;
    if (!HasPlanarFace(*Source->Solid))
      Verdict.Fault = TSheetFault::NoPlanarFace;
    else if (!Source->Solid->IsClosed() && !HasOppositePlanes(*Source->Solid))
      Verdict.Fault = TSheetFault::OpenSurface;
    if (Verdict.Fault != TSheetFault::None)
      Messager.LiftBox(RefusalText(Verdict, 0), TMessager::toAlways);
  }
  return Result;
}

Boolean TDieAnalysis::Evaluate(WrapSomething obj)
{
  if (!Begin(obj))
    return false;
  Z3D::TSolidZ3D* Source = SourceBody();
  if (!Source || !Source->Solid)
    return false;
  TOwnedSolid Solid = Own(Source->Solid->Duplicate());
  if (!Solid)
    return false;
  SDA.Transform(Solid.get(), AZ, ARZ, Direct);
  if (SDA.Analysis(Solid.get())) {
    SDA.SetStepTransformation();
    TArrayOf<bool> Flags;
    SDA.GetTStep(SDA.LastStep(), Flags);
    if (zrapi::IfComponent* Component = Object.component)
      DieFaces::ReferFlaggedFaces(RC, Component, SDA, Flags);
  }
  // The table described the duplicate, which goes now.
  SDA.LoadGeometry(nullptr, false);
  return false;
}

TDieAnalysis::TFacesMark TDieAnalysis::MarkFaces(const PkSolid& Source)
{
  TFacesMark Mark;
  const std::size_t N = Source.GetFacesCount();
  Mark.Faces.reserve(N);
  Mark.Boxes.reserve(N);
  for (std::size_t i = 0; i < N; ++i) {
    const PkFace* Face = Source.GetFace(i);
    if (Face)
      Face->AddRef();
    // The mark may outlive the body that owns the face: the last of the
    // two to let go frees it.
    Mark.Faces.emplace_back(Face, [](const PkFace* F) { PkRefItem::DropRef(F); });
    PkCube Box;
    if (Face)
      Face->GetGabarit(Box);
    Mark.Boxes.push_back(Box);
  }
  return Mark;
}

bool TDieAnalysis::TFacesMark::operator==(const TFacesMark& Other) const
{
  const auto SameBox = [](const PkCube& A, const PkCube& B) {
    return A.pmin.x == B.pmin.x && A.pmin.y == B.pmin.y && A.pmin.z == B.pmin.z && A.pmax.x == B.pmax.x &&
           A.pmax.y == B.pmax.y && A.pmax.z == B.pmax.z;
  };
  return Faces == Other.Faces && std::equal(Boxes.begin(), Boxes.end(), Other.Boxes.begin(), Other.Boxes.end(), SameBox);
}

TDieAnalysis::TPlacedKey TDieAnalysis::KeyOf(const PkSolid& Source) const
{
  TPlacedKey Key;
  Key.Faces = MarkFaces(Source);
  Key.Names.reserve(Source.GetFacesCount());
  for (std::size_t i = 0; i < Source.GetFacesCount(); ++i)
    Key.Names.push_back(Source.GetFace(i)->GetName());
  const Real Place[10] = {Move.x, Move.y, Move.z, AZ.x, AZ.y, AZ.z, ARZ, Direct ? 1.0 : 0.0,
                          ARotateAroudAxleY, ARotateAroudAxleX};
  std::copy(std::begin(Place), std::end(Place), Key.Place);
  return Key;
}

void TDieAnalysis::ForgetPlacedPart()
{
  Placed.reset();
  PlacedKey = TPlacedKey();
}

PkSolid* TDieAnalysis::Place(const PkSolid& Source) const
{
  TOwnedSolid Part = Own(Source.Duplicate());
  if (!Part)
    return nullptr;
  SDA.Transform(Part.get(), AZ, ARZ, Direct);
  if (std::sqrt(Move * Move) > ShiftEps)
    Part->Move(PkVector3D(Move.x, Move.y, Move.z));
  Part->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, 1, 0)), ARotateAroudAxleY * DegToRad);
  Part->Rotate(PkAxis3D(PkCartPoint3D(0, 0, 0), PkVector3D(1, 0, 0)), ARotateAroudAxleX * DegToRad);
  return Part.release();
}

PkSolid* TDieAnalysis::PlacedForPreview(const PkSolid& Source)
{
  TPlacedKey Key = KeyOf(Source);
  if (Placed && Key.Faces == PlacedKey.Faces && Key.Names == PlacedKey.Names &&
      std::equal(std::begin(Key.Place), std::end(Key.Place), std::begin(PlacedKey.Place))) {
    // The attributes are taken again, as a new copy would take them.
    for (std::size_t i = 0; i < Source.GetFacesCount(); ++i)
      Placed->GetFace(i)->AttributesAssign(*Source.GetFace(i));
    Placed->AttributesAssign(Source);
    Placed->AssignCreators(Source);
    Placed->SetItemName(Source.GetItemName());
    return Placed.get();
  }
  ForgetPlacedPart();
  Placed.reset(Place(Source), &FreeSolid);
  if (Placed)
    PlacedKey = std::move(Key);
  return Placed.get();
}

void TDieAnalysis::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieAnalysis::MakeSolid", obj, Phantom))
    return;
  Z3D::TSolidZ3D* Source = SourceBody();
  if (!Source || !Source->Solid) {
    AddError(TString("Нет тела для анализа"));
    DieBlock::SetResultOption(*this, true);
    return;
  }
  const UInteger Thread = Solids[0].Tread;
  SDA.M.Assign(static_cast<P7K::TModelerP7K&>(*this));

  // A preview analyses the positioned part it keeps for the next one and
  // shows a copy of it; a rebuild analyses the part it returns.
  TOwnedSolid Part = Own(nullptr);
  PkSolid* Analysed = nullptr;
  if (Phantom) {
    Analysed = PlacedForPreview(*Source->Solid);
    if (Analysed)
      Part.reset(Analysed->Duplicate());
  } else {
    Part.reset(Place(*Source->Solid));
    Analysed = Part.get();
  }
  if (!Part) {
    AddError(TString("Нет тела для анализа"));
    DieBlock::SetResultOption(*this, true);
    return;
  }

  TOwnedSolid Marked = Own(nullptr);
  if (SDA.Analysis(Analysed)) {
    std::vector<PkName> Names;
    for (Integer i = 1; i < RC.Count(); ++i) {
      PkName N;
      if (DieFaces::FaceName(RC.GetWS(i), N))
        Names.push_back(N);
    }
    TArrayOf<bool> Flags;
    DieFaces::FlagFacesByName(SDA, Names, Flags);
    SDA.Version = Version;
    // A part that is no sheet, or marked faces that leave part of the part
    // out (the flat leg of a corner without bend faces, a channel without
    // the foot bent off it at a sharp edge), would lay out one piece of the
    // part as if it were the whole: refused with what the user has to change.
    TSheetVerdict Verdict = SDA.AnalysisVerdict();
    if (Verdict.Fault == TSheetFault::None)
      Verdict = SDA.SheetVerdict(Flags);
    if (Verdict.Fault == TSheetFault::None) {
      // The body left out is none of the sheet, though some of its faces
      // run on smoothly from the sheet's side (a stud with a fillet at its
      // foot): the sheet is copied without it.
      for (Integer i = 0; i < Flags.Count && static_cast<std::size_t>(i) < Verdict.LeftOut.size(); ++i)
        if (Verdict.LeftOut[static_cast<std::size_t>(i)])
          Flags[i] = false;
      Marked.reset(SDA.drCopy(Flags, true));
      // A preview tells it on the status bar of the panel; the feature's
      // build, which its panel does not outlive, in a message box.
      if (Verdict.Faces > 0)
        Messager.LiftBox(LeftOutText(Verdict), Phantom ? TMessager::toAlways : TMessager::toApi);
    } else
      AddError(RefusalText(Verdict, SDA.DetailThickness));
    if (Marked) {
      const Real S = SDA.StepTransformation;
      Part->Move(PkVector3D(-S, 0, 0));
      Marked->Move(PkVector3D(S, 0, 0));
      SDA.SetAttrStep(Part.get(), 0);
      SDA.SetAttrStep(Marked.get(), 1);
    }
  }
  P7K::SetAttrName(Part.get(), TString(SourceBodyName));
  Results.Modify(Part.release(), Thread);
  if (Marked) {
    P7K::SetAttrName(Marked.get(), TString("Анализ"));
    const UInteger Second =
        Results.CountLast() >= 2 ? Results.GetResult(1).Thread : Z3D::TOperationResult::ThreadAddResult;
    Results.Modify(Marked.release(), Second);
  }
  DieBlock::SetResultOption(*this, true);
}
