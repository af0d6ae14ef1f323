// The die's geometry-copy operation.
#include "VizIdav/PluginSource/plDieCopyGeom.h"

#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Core/ValueRule.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7Kmath.h"
#include "VizIdav/PluginSource/plDieFeatures.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

namespace {

/// Stream version from which the block holds the count of steps itself.
constexpr Integer VersionCountStep = 74;
/// Stream version from which the references hold the second pair of faces.
constexpr Integer VersionSecondPair = 75;
/// The last strip step the page offers for the copies' first step and
/// their count.
constexpr Integer MaxStep = 7;
/// Stitching tolerance of the strip with its copies, mm.
constexpr Real StitchTolerance = 0.005;

/// The kernel objects a build works with: faces handed over as copies (a
/// face of another component placed into this one) and the bodies it made,
/// each held once and let go together; a body the results took keeps the
/// results' reference.
class THeld
{
public:
  /// The kernel face of a host face; a copy is held here.
  PkFace* Face(const zrapi::WrapSomething& WS)
  {
    PkFace* F = WS.object ? Z3D::GetPkFace(WS) : nullptr;
    if (F && WS.editComponent && WS.editComponent != WS.component)
      Hold(F);
    return F;
  }
  /// Holds the body once (nothing for null or one held already).
  void Hold(const PkRefItem* Item)
  {
    if (!Item)
      return;
    for (const PkRefItem* H : Items)
      if (H == Item)
        return;
    Items.push_back(Item);
    Kept.Keep(Item);
  }

private:
  std::vector<const PkRefItem*> Items;
  P7K::TKeptItems Kept;
};

/// The position of the reference as a wrapper (empty for an entry not given).
zrapi::WrapSomething Ref(const Z3D::TReferences& R, Integer I)
{
  zrapi::WrapSomething W = R.GetWS(I);
  if (!W.object)
    W = zrapi::WrapSomething();
  return W;
}

}  // namespace

TDieCopyGeom::TDieCopyGeom() : TDieOperation("{F45E3395-79BD-4407-B946-4A98A773BCC8}", "Копирование геометрии", 57377, "#Stamp", zrapi::Strong), SDA(SheetDetailAnalyzer) {}

TAStr TDieCopyGeom::eTMate{"по Шагу", "Поверхностью"};

void TDieCopyGeom::ResetFields()
{
  Mate = mtStep;
  toStepOnStrip = 0;
  CountStep = 1;
  NeedCutOfftheStrip = true;
  Angle = 0;
  wsBody = wsFaceSource = wsFaceTarget = wsFaceSource2 = wsFaceTarget2 = WrapSomething();
}

Boolean TDieCopyGeom::Store(WrapSomething obj)
{
  TKmfData S;
  S.Write(toStepOnStrip);
  S.Write(CountStep);
  S << NeedCutOfftheStrip;
  S.Write(static_cast<Integer>(Mate));
  S.Write(Angle);
  if (Begin(obj)) {
    RC.Set(rfBody, wsBody);
    RC.Set(rfFaceSource, wsFaceSource);
    RC.Set(rfFaceTarget, wsFaceTarget);
    RC.Set(rfFaceSource2, wsFaceSource2);
    RC.Set(rfFaceTarget2, wsFaceTarget2);
  }
  return TPlugin3D::Store(obj, S);
}

Boolean TDieCopyGeom::Load(WrapSomething obj)
{
  const Integer Was = Version;
  TKmfData S;
  if (!DieBlock::ReadBlock(*this, obj, S, *this))
    return false;
  const Integer Stream = S.Version();
  const Integer Step = S.ReadInteger();
  Integer Count = 1;
  if (Stream >= VersionCountStep) {
    Count = S.ReadInteger();
  } else {
    // Three bytes of the old layout, the middle one asking for one step only.
    S.ReadBoolean();
    const Boolean OneStep = S.ReadBoolean();
    S.ReadBoolean();
    Count = OneStep ? 1 : SDA.PlaceDetails.CountViewStep - Step + 1;
  }
  const Boolean Cut = S.ReadBoolean();
  const Integer Kind = S.ReadInteger();
  const Real Turn = S.ReadReal();
  if (S.Error()) {
    Damaged(S);
    Version = Was;
    return false;
  }
  // The steps and the count as far as the page offers them, the placement
  // one of its list, a turn of at most a full one.
  ValueRule::TCheck Values;
  Values(ValueRule::Whole("Шаг", 0, MaxStep), Step)(ValueRule::Whole("Привязка", mtStep, mtCount - 1), Kind);
  if (Stream >= VersionCountStep)
    Values(ValueRule::Whole("Шагов", 0, MaxStep), Count);
  Values(ValueRule::Angle("Угол"), Turn);
  if (const TString Why = Values.Refusal().Empty() ? DieBlock::Leftover(S) : Values.Refusal(); !Why.Empty()) {
    BlockFault = Why;
    Version = Was;
    return false;
  }
  NoFault();
  toStepOnStrip = Step;
  CountStep = Count;
  NeedCutOfftheStrip = Cut;
  Mate = static_cast<TMate>(Kind);
  Angle = Turn;

  if (Begin(obj)) {
    wsBody = Ref(RC, rfBody);
    wsFaceSource = Ref(RC, rfFaceSource);
    wsFaceTarget = Ref(RC, rfFaceTarget);
    if (Stream >= VersionSecondPair) {
      wsFaceSource2 = Ref(RC, rfFaceSource2);
      wsFaceTarget2 = Ref(RC, rfFaceTarget2);
    } else {
      wsFaceSource2 = wsFaceTarget2 = WrapSomething();
      // The faces to copy of an older feature follow its first pair: the
      // second pair's entries go in before them, once (the block keeps its
      // version until the feature is stored again).
      const Boolean Inserted = RC.Count() >= rfFaces && !RC.GetWS(rfFaceSource2).object &&
                               !RC.GetWS(rfFaceTarget2).object;
      if (!Inserted) {
        RC.Insert(rfFaceSource2, WrapSomething());
        RC.Insert(rfFaceSource2, WrapSomething());
      }
    }
  }
  return true;
}

Boolean TDieCopyGeom::Init(WrapSomething obj)
{
  if (!TPlugin3D::Init(obj))
    return false;
  drApi::TAOfComEntity Selected(1024);
  Selected.InitSelected(zrapi::o3d_face);
  wsBody = Selected.Count > 0 ? Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(Selected.GetBody7(0))) : WrapSomething();
  // A new feature has no placement faces: those of the feature edited last
  // belong to another feature, perhaps of another part.
  wsFaceSource = wsFaceTarget = wsFaceSource2 = wsFaceTarget2 = WrapSomething();
  RC.Set(rfBody, wsBody);
  for (Integer i = rfFaceSource; i < rfFaces; ++i)
    RC.Set(i, WrapSomething());
  RC.SetFrom(rfFaces, Selected);
  toStepOnStrip = 4;
  CountStep = 1;
  NeedCutOfftheStrip = true;
  Angle = 0;
  return true;
}

Integer TDieCopyGeom::GetStepTransformation(WrapSomething& face)
{
  THeld Held;
  const PkFace* F = Held.Face(face);
  Integer Step = -1;
  if (!F || !P7K::GetAttrInteger(F, SDA.NameAttr_Step, Step))
    return -1;
  return Step;
}

void TDieCopyGeom::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieCopyGeom::MakeSolid", obj, Phantom,
                            {&DieFeatures::Analysis(), &DieFeatures::Strip()}))
    return;

  THeld Held;
  RPArray<const PkFace> Faces;
  for (Integer i = rfFaces; i < RC.Count(); ++i)
    if (const PkFace* F = Held.Face(RC.GetWS(i)))
      Faces.Add(F);
  const PkSolid* Source = wsBody.object ? Z3D::GetSolidFrom(wsBody) : nullptr;

  Z3D::TPlugin3D& Analysis = DieFeatures::Analysis();
  const WrapSomething Analysed = Z3D::FindPluginObj(Object.component, Analysis.Type(), true);
  Boolean Enabled = false;
  if (Analysed.object) {
    Analysis.Load(Analysed);
    Enabled = !Faces.empty() && Solids.Count > 0;
  } else {
    AddError(DC(TString("Отсутствует")) + TString(" ") + Analysis.Name);
    Messager.LiftBox(DC(TString("Невозможно выполнить копирование при отсутствии Анализа")), TMessager::toAlways);
  }

  Z3D::TPlugin3D& Strip = DieFeatures::Strip();
  const WrapSomething StripFeature = Z3D::FindPluginObj(Object.component, Strip.Type(), true);
  if (!StripFeature.object) {
    AddError(DC(TString("Потерян")) + TString(" ") + Strip.Name);
    Messager.LiftBox(DC(TString("Невозможно выполнить копирование при отсутствии Полосы")), TMessager::toAlways);
    return;
  }
  Strip.Load(StripFeature);

  const Z3D::TSolidZ3D* StripBody = nullptr;
  for (Integer i = 0; i < Solids.Count && !StripBody; ++i) {
    Integer Step = 0;
    if (Solids[i].Solid && P7K::GetAttrInteger(Solids[i].Solid, SDA.NameAttr_Step, Step) && Step == -2)
      StripBody = &Solids[i];
  }
  if (!StripBody) {
    AddError(DC(TString("Потеряно тело")) + TString(" ") + Strip.Name);
    return;
  }
  const UInteger StripThread = StripBody->Tread;
  PkSolid* Working = StripBody->Solid->Duplicate();
  Held.Hold(Working);
  if (!Enabled || !Working)
    return;

  SDA.Version = Version;
  SDA.M.Assign(static_cast<P7K::TModelerP7K&>(*this));
  if (!SDA.LoadGeometry(Source, true))
    return;
  TArrayOf<bool> Marked(SDA.aDSurface.Count + 2, 128);
  const Integer FacesStep = SDA.GetCopyGeom(Faces, Marked);
  PkSolid* Copied = SDA.drCopy(Marked, true);
  if (!Copied)
    return;
  Held.Hold(Copied);

  SDA.Version = Version;
  SDA.M.Assign(static_cast<P7K::TModelerP7K&>(*this));
  RPArray<PkSolid> Placed(24);
  if (Mate == mtStep) {
    SDA.MakeCopyGeomOnStep(Working, FacesStep, toStepOnStrip, CountStep, Copied, NeedCutOfftheStrip, Placed);
  } else if (Mate == mtFace && wsFaceSource.object && wsFaceTarget.object) {
    const PkFace* From = Held.Face(wsFaceSource);
    const PkFace* To = Held.Face(wsFaceTarget);
    const PkFace* From2 = Held.Face(wsFaceSource2);
    const PkFace* To2 = Held.Face(wsFaceTarget2);
    SDA.MakeCopyGeomOn(Working, From, To, From2, To2, Copied, NeedCutOfftheStrip, Placed, CountStep, Angle);
  }
  for (PkSolid* S : Placed)
    Held.Hold(S);

  if (!Phantom && !Placed.empty()) {
    if (PkSolid* Stitched = SDA.drStitchStrip(Placed, StitchTolerance)) {
      if (Stitched != Working)
        Stitched->AttributesAssign(*Working);
      DieBlock::SetResultOption(*this, false);
      Results.Modify(Stitched, StripThread);
      return;
    }
  }
  for (std::size_t i = 1; i < Placed.Count(); ++i)
    Results.Add(Placed[i]);
}
