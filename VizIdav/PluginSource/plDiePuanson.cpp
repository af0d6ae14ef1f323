// The die's punch operation.
#include "VizIdav/PluginSource/plDiePuanson.h"

#include <exception>
#include <string>
#include <utility>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/ValueRule.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7Kmath.h"
#include "Service/Z3D/maZelmar.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/PluginSource/plDieFeatures.h"
#include "VizIdav/PluginSource/plRebuildCache.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

/// The most rubber layers a holder's buffer stacks: each is a body of the
/// build, and a count beyond it is damage, not a design.
constexpr Integer MaxRubberLayers = 1000;

/// The strips with the windows of each punch feature, kept for its next
/// rebuild.
TRebuildCache& StripCuts()
{
  static TRebuildCache Cuts;
  return Cuts;
}

/// The body of each punch feature, kept for its next rebuild: a rebuild of
/// the tree rebuilds every punch, and a pilot's lead-in is swept round every
/// edge of its hole and cut from the punch, seconds a pilot.
TRebuildCache& KeptBodies()
{
  static TRebuildCache Bodies;
  return Bodies;
}

/// What a punch's windows through the strip depend on: the strip as it
/// comes, the punch's faces with their outlines, its step and the layout's
/// step and shown steps.
std::string CutKey(const PkSolid& Strip, const TPuanson& P, const TPlaceDetails& PD)
{
  std::string k = SolidFingerprint(Strip);
  k += '|';
  k += P.FaceBoxes();
  k += '|';
  k += P.FaceOutlines();
  char tail[120];
  std::snprintf(tail, sizeof tail, "|%d|%.9g|%d|%d", static_cast<int>(P.dStep), PD.DieStep,
                static_cast<int>(PD.CountViewStep), static_cast<int>(P.AEdge.Count));
  return k + tail;
}

/// The first value of the punch record its field's rule does not allow (a
/// type, place, fixing or die hole outside its list, a step shift beyond the
/// page's, a size, move or angle that is no number or beyond the model, a
/// clearance below 0); empty when every one is allowed.
TString PunchValues(const TPuanson& P)
{
  using namespace ValueRule;
  TCheck C;
  C(Whole("Тип", 0, TTechnologicalBase::tiCount - 1), P.tTB);
  const std::pair<const char*, Real> Base[] = {
      {"xc", P.Pxc}, {"yc", P.Pyc}, {"R", P.Pr}, {"x", P.Px}, {"y", P.Py}, {"ax", P.Pax}, {"ay", P.Pay},
      {"Px0", P.Px0}, {"Py0", P.Py0}, {"Px1", P.Px1}, {"Py1", P.Py1}, {"Высота бурта", P.HeightCollar},
      {"Выступ бурта", P.Collar}, {"Выступ лыски 1", P.dRFlattenting}, {"Выступ лыски 2", P.dRFlattenting2},
      {"Высота техн. части", P.HeightTechnology}, {"Высота уклона", P.HeightIncline}};
  for (const auto& [Name, V] : Base)
    C(Length(Name), V);
  C(Angle("A"), P.Pj)(Angle("Угол лыски"), P.AngleFlattenting)(Angle("Угол уклона"), P.AngleIncline);
  const TCube3D& G = P.Gabaryt;
  for (Real V : {G.Min.x, G.Min.y, G.Min.z, G.Max.x, G.Max.y, G.Max.z})
    C(Length("Габарит"), V);
  C(Whole("Операция пуансона", 0, tpCount - 1), P.tP)(Whole("Расположение пуансона", ppUndefined, ppDn), P.pP);
  C(Whole("Крепление", fpBurtom, fpBolt), P.tFix)(Whole("Окно матрицы", hsCylinderCamfer, hsLine), P.tHS);
  C(Finite("Square"), P.Square)(Length("dH"), P.dH)(Whole("dStep", -10, 10), P.dStep);
  C(NonNegativeLength("ZPM"), P.ZSlab)(NonNegativeLength("ZP"), P.ZSlab2);
  C(Length("X"), P.ForcePoint.x)(Length("Y"), P.ForcePoint.y)({"Усилие", -1e12, 1e12}, P.Force);
  if (const THolder* H = P.Holder()) {
    C(Whole("Прижим: пересчёт", rcNo, rcStart), H->Recalculate);
    for (Real V : {H->eCode, H->X, H->Y, H->Radius, H->eOustHolderCode, H->ePlateOustHeight, H->ePlateOustWidth,
                   H->ePlateOustAngle, H->OustDX, H->OustDY, H->OustRadius, H->OustLen, H->OustLenMove, H->RodDX,
                   H->RodDY, H->RodRadius, H->WasherThickness, H->RubberThickness, H->GasketThickness})
      C(Length("Прижим"), V);
    C(Whole("Прижим: К-во", 0, MaxRubberLayers), H->CountRubber);
  }
  if (const TCrossArm* A = P.CrossArm()) {
    C(Whole("Выталкиватель: пересчёт", rcNo, rcStart), A->Recalculate);
    C(Whole("Тип выталкивателя", caRubber, caTypicalRect), A->Type);
    for (Real V : {A->x, A->y, A->Radius, A->RX, A->RY, A->OustCrossArmLen, A->OustCrossArmRadius, A->LenMove, A->dZ,
                   A->OustDX, A->OustDY, A->OustRadius, A->OustLen, A->BuferThickness, A->OustDetailThickness,
                   A->CrossArmThickness})
      C(Length("Выталкиватель"), V);
    C(Angle("Выталкиватель: A"), A->RA);
  }
  if (const TSpringOust* O = P.SpringOust())
    for (Real V : {O->eCode, O->LenMove, O->SpringD, O->Springd, O->SpringH, O->Radius, O->CollarRadius,
                   O->CollarHeight, O->X, O->Y})
      C(Length("Пружинный толкатель"), V);
  if (const TClamp* L = P.Clamp())
    C(Length("Ловитель: высота"), L->Height)(Length("Ловитель: радиус"), L->Radius)(Angle("Ловитель: угол"), L->Angle);
  if (const TFixPin* F = P.FixPin())
    for (Real V : {F->Distance, F->CollarHeight, F->CollarRadius, F->Radius, F->Len, F->X, F->Y})
      C(Length("Грибковая опора"), V);
  for (Real V : P.W)
    C(Length("W"), V);
  return C.Refusal();
}

/// Reads the punch record from S into P; false, with Op's fault saying why,
/// when the record is cut short or damaged, a value breaks its field's rule
/// (a record whose type or place is beyond its list also reads out of step
/// after it: the field is named rather than the place the reading broke
/// off), or the record leaves data of the block unread.
Boolean ReadPunch(TDiePuanson& Op, TKmfData& S, TPuanson& P)
{
  P.fromStream(S);
  TString Why = PunchValues(P);
  if (Why.Empty() && S.Error()) {
    Op.Damaged(S);
    return false;
  }
  if (Why.Empty())
    Why = DieBlock::Leftover(S);
  if (!Why.Empty()) {
    Op.BlockFault = Why;
    return false;
  }
  return true;
}

/// The punch the feature stores, read into Stored without touching the
/// operation's punch or version; false, with the block's fault, when the
/// block cannot be read.
Boolean ReadStored(TDiePuanson& Op, const zrapi::WrapSomething& obj, TPuanson& Stored)
{
  const Integer Was = Op.Version;
  TKmfData S;
  Boolean Read = DieBlock::ReadBlock(Op, obj, S, Op);
  if (Read) {
    Read = ReadPunch(Op, S, Stored);
    if (Read)
      Op.NoFault();
  }
  Op.Version = Was;
  return Read;
}

/// The type of the punch the feature stores; the punch in memory's when
/// the block cannot be read.
TTypePuanson StoredType(TDiePuanson& Op, const zrapi::WrapSomething& obj)
{
  TPuanson Stored;
  return ReadStored(Op, obj, Stored) ? Stored.tP : Op.Puanson.tP;
}

}  // namespace

void TDiePuanson::ForgetKept()
{
  StripCuts().Clear();
  KeptBodies().Clear();
  TPuanson::ForgetBodies();
}

Z3D::TPlugin3D& DieFeatures::Punch() { return TDiePuanson::Instance(); }

Boolean DieFeatures::TakePunch(const zrapi::WrapSomething& Feature)
{
  TDiePuanson& Op = TDiePuanson::Instance();
  if (!Op.Load(Feature))
    return false;
  DieCfg.Puansons.Add(Op.Puanson);  // under the array's mutex
  return true;
}

TDiePuanson::TDiePuanson() : TDieOperation("{DFC633B1-A6AC-4A65-8774-F4E7A56825EE}", "Пуансон", 57378, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

void TDiePuanson::ResetFields()
{
  Puanson = TPuanson();
}

Boolean TDiePuanson::Store(WrapSomething obj)
{
  TKmfData S;
  Puanson.toStream(S);
  return TPlugin3D::Store(obj, S);
}

Boolean TDiePuanson::Load(WrapSomething obj)
{
  const Integer Was = Version;
  TKmfData S;
  if (!DieBlock::ReadBlock(*this, obj, S, *this))
    return false;
  // The record is read into a fresh punch: a damaged or cut-short block
  // leaves the punch as it was. A copy of the punch in memory would copy its
  // outline edges, which may belong to bodies a rebuild has replaced since.
  // What an older record does not carry (the box before version 20) stays.
  TPuanson Read;
  Read.Gabaryt = Puanson.Gabaryt;
  Read.prHeightTechnology = Puanson.prHeightTechnology;
  if (!ReadPunch(*this, S, Read)) {
    Version = Was;
    return false;
  }
  Z3D::TUserObjectIf user(obj.object);
  if (!user) {
    BlockFault = TString("нет объекта операции");
    Version = Was;
    return false;
  }
  NoFault();
  Puanson = Read;
  userObject = user;
  Puanson.MainName = userObject->GetMainName();
  return true;
}

Boolean TDiePuanson::ReadForBuild(Z3D::TPlugin3D&, const WrapSomething& obj)
{
  // The build reloads the punch itself only where the strip's layout asks.
  TPuanson Stored;
  return ReadStored(*this, obj, Stored);
}

Boolean TDiePuanson::Init(WrapSomething obj)
{
  if (!TPlugin3D::Init(obj))
    return false;
  TakeAnalysis(SDA);

  drApi::TAOfComEntity Picked;
  Picked.InitSelected(zrapi::o3d_face);
  if (Solids.Count > 0)
    RC.Set(0, static_cast<WrapSomething>(Solids[0]));
  RC.SetFrom(1, Picked);

  Puanson.tP = Picked.Count == 1 && Picked.IsPlanar() ? tpCut : tpBend;
  Puanson.pP = ppUp;
  Puanson.Force = 0;
  // The companion the instance held may not fit the new type and place: it
  // would be stored and then not read back.
  Puanson.AllocateMemory();
  UpdateMathFaces(Object, true);

  ZPuansonMatrytsya = PunchClearance();
  Puanson.ZSlab = ZPuansonMatrytsya;
  Puanson.ZSlab2 = ZPuansonMatrytsya;
  return true;
}

bool TDiePuanson::UpdateMathFaces(WrapSomething& obj, bool Evaluate)
{
  Z3D::TUserObjectIf user(obj.object);
  if (!user)
    return false;
  Puanson.AEntity.Count = 0;
  const Integer n = RC.Count();
  if (n < 2)
    return false;

  // The faces and edges held for the previous set live until the new
  // outline no longer reaches them.
  P7K::TKeptItems Previous;
  Previous.Take(Puanson.AEntity.Kept);

  if (Puanson.tP == tpFixPin) {
    Puanson.AEdge = P7K::TAOfBoundedEdge();
    const WrapSomething ws = RC.GetWS(1);
    PkCurveEdge* edge = ws.object ? Z3D::GetPkCurveEdge(ws) : nullptr;
    if (!ws.object) {
      AddError(TString("Потеряна поверхность"));
    } else if (!edge) {
      AddError(TString("Ошибочная поверхность "));
    } else {
      Puanson.AEdge.Kept.Keep(edge);
      Puanson.AEdge.Add(edge);
    }
    Puanson.EvaluatePrimitivs(Evaluate);
    return true;
  }

  for (Integer i = 1; i < n; ++i) {
    const WrapSomething ws = RC.GetWS(i);
    if (!ws.object) {
      AddError(TString("Потеряна поверхность"));
      continue;
    }
    PkFace* face = Z3D::GetPkFace(ws);
    if (!face) {
      AddError(TString("Ошибочная поверхность "));
      continue;
    }
    // A face moved into the component's space is a copy the set must keep.
    Puanson.AEntity.Kept.Keep(face);
    Puanson.AEntity.Add(face);
  }
  if (Puanson.AEntity.Count == 0)
    Puanson.AEdge = P7K::TAOfBoundedEdge();  // no outline of faces now gone
  Puanson.EvaluatePrimitivs(Evaluate);
  return true;
}

void TDiePuanson::MakeSolid(WrapSomething obj, Boolean NeedPhantom)
{
  if (!DieBlock::BeginBuild(*this, "TDiePuanson::MakeSolid", obj, NeedPhantom,
                            {&DieFeatures::Analysis(), &DieFeatures::Strip()}))
    return;
  // Bound to its feature while its page is open, the operation saw the
  // strip as it was then; a rebuild of the features before has replaced it.
  Solids.Init(Object.component, false);
  zrapi::IfComponent* Component = Object.component;

  // The die stack: the package's configuration, or the default one.
  DieFeatures::TakePackage(Component);

  // The strip layout and the strip body to cut (the cut goes into a copy
  // of it).
  Z3D::TPlugin3D& Strip = DieFeatures::Strip();
  P7K::TKeptItems Held;
  PkSolid* StripBody = nullptr;
  UInteger StripThread = Z3D::TSolidZ3D::NoThread;
  const WrapSomething StripFeature = Z3D::FindPluginObj(Component, Strip.Type(), true);
  if (!StripFeature.object) {
    // A rebuild judges the feature's own punch, not the one the instance
    // holds from the feature rebuilt before it.
    const TTypePuanson Type = NeedPhantom ? Puanson.tP : StoredType(*this, Object);
    if (Type == tpCut)
      AddError(DC(TString("Потерян обєкт")) + TString(" ") + Strip.Name);
  } else {
    Strip.Load(StripFeature);
    Z3D::TPlugin3D& Analysis = DieFeatures::Analysis();
    const WrapSomething AnalysisFeature = Z3D::FindPluginObj(Component, Analysis.Type(), true);
    if (AnalysisFeature.object && Analysis.Load(AnalysisFeature))
      TakeAnalysis(SDA);
    const Z3D::TSolidZ3D* Body = DieFeatures::StripSolid(Solids);
    if (Body && Body->Solid) {
      StripBody = Body->Solid;
      Held.Keep(StripBody);
      StripThread = Body->Tread;
    }
  }

  SDA.M.Assign(static_cast<P7K::TModelerP7K&>(*this));

  if (SDA.PlaceDetails.DieStep >= 0) {
    DieCfg.PlaceDetails.DieStep = SDA.PlaceDetails.DieStep;
    if (!NeedPhantom) {
      // A block that cannot be read is not overwritten by the punch the
      // instance holds from another feature.
      const Boolean Loaded = Load(Object);
      UpdateMathFaces(Object, false);
      if (Loaded)
        Store(Object);
    }
    Puanson.EvaluatePrimitivs(false);
    if (FeatureObject) {
      const std::wstring Named = drApi::ToWide(Puanson.Name());
      FeatureObject->SetName(Named.c_str(), static_cast<int>(Named.size()));
    }
    if (!StripBody && Puanson.tP == tpCut) {
      AddError(DC(TString("Потеряно тело")) + TString(" ") + Strip.Name);
    } else if (Puanson.AEntity.Count > 0 || Puanson.tP == tpFixPin) {
      // The phantom shows the punch at its step and leaves the strip whole:
      // cutting the strip, seconds on a strip of many blanks, at every face
      // picked would make picking a punch's faces cost their square.
      if (Puanson.tP == tpCut && !NeedPhantom) {
        // A rebuild with the strip and the punch of the last one takes the
        // strip it made then.
        const std::string Key = CutKey(*StripBody, Puanson, SDA.PlaceDetails);
        PkSolid* Cut = StripCuts().Find(obj.object, Key);
        if (!Cut) {
          Cut = SDA.PlaceDetails.ViewCutPuanson(*this, StripBody, Puanson.AEdge, Puanson.dStep);
          if (Cut)
            StripCuts().KeepHanded(obj.object, Key, *Cut);
        }
        if (Cut)
          Results.Modify(Cut, StripThread);
        else
          AddError(TString("Ошибка построения действия пуансона"));
      }
    } else {
      AddError(TString("Отсутвствуют поверхности "));
    }
  }

  setSolid(nullptr);

  // A failure here keeps the bodies already handed over and says why.
  try {
    Puanson.PreEvaluate();
    if (NeedPhantom)
      Puanson.ForceEvaluate();
    DieCfg.mdx = 0;
    DieCfg.mdy = 0;
    // A punch rebuilt as it was takes the body it made then (a fixing pin's
    // body is its pin's, built with it).
    const Boolean Keep = Puanson.tP != tpFixPin && !NeedPhantom;
    TRebuildCache& Bodies = KeptBodies();
    // The body's faces are named after the feature.
    const std::string Key = Keep ? Puanson.BodyKey() + '|' + std::to_string(GetMainName()) : std::string();
    if (PkSolid* Kept = Keep ? Bodies.Find(obj.object, Key) : nullptr) {
      setSolid(Kept);
    } else {
      if (BeforeBody)
        BeforeBody();
      // The page's preview, drawn anew at every face picked, shows the punch
      // without its seating: joining the seating to a punch of many faces
      // (a blank's outline with its holes) takes seconds each time.
      Puanson.dr3D(*this, 0, !NeedPhantom);
      if (PkSolid* Body = Keep ? getSolid() : nullptr)
        Bodies.Keep(obj.object, Key, *Body);
    }
    if (PkSolid* Body = getSolid()) {
      Results.Add(Body);
      Results.Add(P7K::ADP);
    }
  } catch (const std::exception& e) {
    AddError(DC(TString("Ошибка построения пуансона")) + TString(": ") + TString(e.what()));
  } catch (...) {
    AddError(TString("Ошибка построения пуансона"));
  }

  DieBlock::SetResultOption(*this, false);
}
