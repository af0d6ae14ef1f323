// The die's die-package operation and its stored block.
#include "VizIdav/PluginSource/plDieSocket.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TRegistrator.h"
#include "Service/GImage/GImage.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7Kmath.h"
#include "VizIdav/DieSource/DieState/ControlModelDie.h"
#include "VizIdav/DieSource/DieState/DieGlobals.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieState/DiePartHandles.h"
#include "VizIdav/PluginSource/plDieBlock.h"
#include "VizIdav/PluginSource/plDieFeatures.h"

#include "platform/p7k/PkSolid.h"

namespace {

/// The directory of the file of the document the feature lies in, with its
/// closing separator; empty for a document never saved or one not found.
Str DocumentDirectory(const zrapi::WrapSomething& Feature)
{
  const zrapi::IZelmarAPIObjectPtr Api = Z3D::Transfer(Feature);
  const zrapi::IZelmarDocumentPtr Doc = Api ? Api->GetDocument() : nullptr;
  if (!Doc)
    return Str();
  const Str Name = drApi::ToStr(Doc->GetPathName());
  const Integer Slash = std::max(Name.RFind('/'), Name.RFind('\\'));
  return Slash > 0 ? Name.SubStr(0, Slash) : Str();
}

void AnnounceWhenEmpty()
{
  if (Registrator.Empty())
    ControlModel.Announcement(Registrator);
}

/// Takes the strip feature's layout into the configuration; with a right
/// step knife the step fixing follows the knives (1 for the right knife
/// alone, 2 with the left one). Answers whether the right knife is there.
Boolean TakeLayout(const TPlaceDetails& Layout)
{
  DieCfg.PlaceDetails = Layout;
  if (!Layout.IsRightKnife())
    return false;
  DiePartFields().StepFixType = 1 + (Layout.UnionGaps & TPlaceDetails::mStepKnifeLeft);
  return true;
}

/// What the die's details are built from, as one text: the configuration
/// with the user's edits, the punches as placed in the die, the strip
/// layout and the project's names.
std::string BuildInputs()
{
  TKmfData S;
  DieCfg.BuildInputsToStream(S);
  const TPuansons& Punches = DieCfg.Puansons;
  S.Write(Punches.Count);
  for (Integer i = 0; i < Punches.Count; ++i)
    Punches[i].toStream(S);
  DieCfg.PlaceDetails.Store(S);
  const TControlModel& CM = ControlModel;
  for (const Str* Name : {&CM.NameMarking, &CM.prFileName, &CM.Path})
    S.Write(*Name);
  return std::string(reinterpret_cast<const char*>(S.Data()), static_cast<std::size_t>(S.CountDataBufer));
}

/// The face-naming counters of a modeler.
struct TFaceNaming {
  SimpleName Main, Additional, Additional2;

  static TFaceNaming Of(const TRegistryModeler2D& R) { return {R.MainName, R.AdditionalName, R.AdditionalName2}; }
  void Put(TRegistryModeler2D& R) const
  {
    R.MainName = Main;
    R.AdditionalName = Additional;
    R.AdditionalName2 = Additional2;
  }
};

/// A number of the marks' variable list: two decimals, a point, width 7.
Str MarkNumber(Real V) { return Str(V, 2, true, 7); }

}  // namespace

void DieCfgToStream(TKmfData& S) { DieCfg.toStream(S); }

Boolean DieCfgFromStream(TKmfData& S) { return DieCfg.fromStream(S); }

namespace DieSocket {

Boolean MarkingFromDocumentName(const Str& FullName, Str& Marking)
{
  // Positions are 1-based, 0 for none.
  const Integer Copy = FullName.Find(Str("-99.a3d"));
  if (Copy == 0)
    return false;
  const Str Head = FullName.SubStr(0, Copy - 1);
  const Integer Slash = std::max(Head.RFind(TChar('/')), Head.RFind(TChar('\\')));
  if (Slash == 0)
    return false;
  Marking = Head.SubStr(Slash, Head.Length() - Slash);
  return true;
}

PkMatrix3D StripPlacement()
{
  const TDiePartFields Part = DiePartFields();
  const Real h = Part.SlabDnThickness + Part.BuferDnThickness + PlateDnThickness + StampPuansonDnThickness;
  PkMatrix3D M;
  M.InitMove(PkVector3D(DieCfg.mdx, DieCfg.mdy, h));
  M.RotateAbout(PkVector3D(0, 0, 1), M_PI / 2);
  return M;
}

TVector3D StripOpening(Real K)
{
  const Real dY = std::max(0.0, std::min(K - 1, 1.0)) * DieCfg.PlaceDetails.DieStep;
  const Real dZ = std::min(K, 1.0) * DieLenMove + DetailThickness;
  return TVector3D(0, dY, dZ);
}

Str StripMarkVariables()
{
  return Str("LenMove,") + MarkNumber(DieLenMove) + Str(",DieStep,") + MarkNumber(DieCfg.PlaceDetails.DieStep);
}

}  // namespace DieSocket

void DieFeatures::TakePackage(zrapi::IfComponent* Component)
{
  TDieSocket& Socket = TDieSocket::Instance();
  const zrapi::WrapSomething Package = Z3D::FindPluginObj(Component, Socket.Type(), false);
  if (Package.object && Package.component)
    Socket.Load(Package);
  else
    DieControlModel.PreEvaluate();
}

TDieSocket::TDieSocket()
  : Z3D::TPlugin3D("{5B0A2883-CB55-4867-8A7E-07E075B907ED}", "Пакет", 57358, "#Stamp", zrapi::Indifferent),
    Socket(DieCfg), SDA(SheetDetailAnalyzer)
{
  KLenMove = &DieCfg.K_LenMove;
}

Boolean TDieSocket::Store(WrapSomething obj)
{
  AnnounceWhenEmpty();
  TKmfData S;
  DieCfgToStream(S);
  return TPlugin3D::Store(obj, S);
}

Boolean TDieSocket::Load(WrapSomething obj)
{
  const Integer Was = Version;
  TKmfData S;
  if (!DieBlock::ReadBlock(*this, obj, S, *this))
    return false;
  AnnounceWhenEmpty();
  if (!DieCfgFromStream(S)) {
    // The stream's own words where it ran out or held a bad count.
    if (S.Error())
      Damaged(S);
    else
      BlockFault = DieCfg.StreamError;
    Version = Was;
    return false;
  }
  NoFault();
  Registrator.MakeEdit();
  return true;
}

Boolean TDieSocket::GetPuansons(zrapi::IfComponent* Component)
{
  TPuansons& Punches = DieCfg.Puansons;
  Punches.Clear();
  if (!Component)
    return false;
  zrapi::PartRebuildResult* History = Component->GetPartRebuildResult();
  if (!History)
    return false;
  Z3D::TPlugin3D& Punch = DieFeatures::Punch();
  const TString& PunchType = Punch.Type();
  const Integer n = History->ObjectCount();
  for (Integer i = 0; i < n; ++i) {
    zrapi::IfSomething* o = History->GetObject(i);
    if (!o)
      continue;
    zrapi::IfPtr<zrapi::IfFeature, zrapi::IfFeatureId> Feature(o);
    if (Feature && (Feature->IsExcluded() || Feature->IsRolledBack()))
      continue;
    zrapi::IfPtr<zrapi::IfBasePluginObject, zrapi::IfBasePluginObjectId> Plugin(o);
    if (!Plugin)
      continue;
    TString Id = drApi::ToStr(Plugin->GetTypeGuid());
    if (Id.Length() < PunchType.Length())
      Id = TString("{") + Id + TString("}");
    if (Id != PunchType)
      continue;
    zrapi::IfPtr<zrapi::IfSomething, zrapi::IfSomethingId> Self(o);
    DieFeatures::TakePunch(WrapSomething(Self.Get(), Component, Component));
  }
  return Punches.Count > 0;
}

Boolean TDieSocket::Init(WrapSomething obj)
{
  if (!TPlugin3D::Init(obj))
    return false;
  Z3D::TPlugin3D& Strip = DieFeatures::Strip();
  const Z3D::TSolidZ3D* Body = DieFeatures::StripSolid(Solids);
  if (!Body)
    return true;
  RC.Set(0, static_cast<WrapSomething>(*Body));

  const WrapSomething StripFeature = Z3D::FindPluginObj(Object.component, Strip.Type(), true);
  if (StripFeature.object && Strip.Load(StripFeature) && !TakeLayout(SDA.PlaceDetails))
    DiePartFields().StepFixType = 0;
  RC.Set(1, StripFeature);

  TypeBufer = 1;  // springs

  if (drApi::MA.R3->Zelmar7) {
    if (zrapi::IZelmarDocumentPtr Doc = drApi::MA.R3->Zelmar7->GetActiveDocument())
      DieSocket::MarkingFromDocumentName(drApi::ToStr(Doc->GetPathName()), ControlModel.NameMarking);
  }
  return true;
}

void TDieSocket::MakeSolid(WrapSomething obj, Boolean NeedPhantom)
{
  AnnounceWhenEmpty();
  if (!DieBlock::BeginBuild(*this, "TDieSocket::MakeSolid", obj, NeedPhantom,
                            {&DieFeatures::Analysis(), &DieFeatures::Strip()}))
    return;
  if (NeedPhantom && userObject) {
    // The phantom names the die's faces as the rebuild after OK will.
    SetMainName(userObject->GetMainName(), 0);
    SetVersion(Version);
  }
  // Bound to its feature while its page is open, the operation saw the
  // strip as it was then; a rebuild of the features before has replaced it.
  Solids.Init(Object.component, false);
  Results.Clear();
  PressFault = Str();
  WallFault = Str();
  const WrapSomething StripBody = RC.GetWS(0);
  const WrapSomething StripFeature = RC.GetWS(1);
  zrapi::IfComponent* Component = Object.component;

  // Sheet thickness and material from the analysis.
  Z3D::TPlugin3D& Analysis = DieFeatures::Analysis();
  const WrapSomething AnalysisFeature = Z3D::FindPluginObj(Component, Analysis.Type(), true);
  if (AnalysisFeature.object && Analysis.Load(AnalysisFeature))
    TakeAnalysis(SDA);

  UInteger StripThread = Z3D::TSolidZ3D::NoThread;
  PkSolid* StripSolid = Z3D::GetSolidFrom(StripBody, &StripThread);

  GetPuansons(Component);

  Z3D::TPlugin3D& Strip = DieFeatures::Strip();
  if (!StripFeature.object || !Strip.Load(StripFeature)) {
    AddError(DC(TString("Потерян объект")) + TString(" ") + Strip.Name);
    return;
  }
  TakeLayout(SDA.PlaceDetails);

  if (DieCfg.Puansons.Count == 0)
    return;

  // A punch cutting inside an upper cutting punch in its stroke has no die
  // under it: nothing of the die is built. One blank has one position, where
  // every punch works.
  const TPlaceDetails& Layout = SDA.PlaceDetails;
  const TString Clash = DieCfg.Puansons.SameStrokeCutRefusal(Layout.IsSheetBlank() ? 0 : Layout.DieStep);
  if (!Clash.Empty()) {
    AddError(Clash);
    return;
  }

  DieCfg.MakeDependences();
  Boolean Designed = true;
  if (NeedPhantom) {
    Designed = DieCfg.Design(false);
    if (!Designed) {
      // The die model stands as before the design: it is neither
      // recalculated nor evaluated, and nothing is built from it.
      if (!DieCfg.DesignError.Empty())
        AddError(DieCfg.DesignError);
      return;
    }
  } else {
    DieCfg.Puansons.Move(*this, DieCfg.mdx, DieCfg.mdy, 90.0, &GI);
  }
  Registrator.MakeEdit();
  if (!DieCfg.Design(true) && !DieCfg.DesignError.Empty())
    AddError(DieCfg.DesignError);
  DieCfg.EvaluateResultStamp();

  // A die the chosen press cannot take is still built; the page says so on
  // its status bar while the user chooses, and in a box at its OK.
  PressFault = DieCfg.PressFault();
  if (NeedPhantom && !PressFault.Empty())
    Messager.LiftBox(PressFault, TMessager::toProcess);
  // So is a die plate whose windows' reliefs leave too little between them:
  // each window keeps its own relief, and the user is told which.
  WallFault = DieCfg.WindowWallFault();
  if (NeedPhantom && !WallFault.Empty())
    Messager.LiftBox(WallFault, TMessager::toProcess);

  if (!StripSolid || !Designed)
    return;

  // The strip on the lower die half; the results own it once pushed.
  P7K::TKeptItems Held;
  PkSolid* StripCopy = StripSolid->Duplicate();
  Held.Keep(StripCopy);
  StripCopy->Transform(DieSocket::StripPlacement());

  DieCfg.Puansons.Evaluate();
  P7K::ADP.Clear(false);

  // The project's files lie beside the document being rebuilt; the phantom
  // names the die's parts as its rebuild will.
  DieControlModel.SetProjectsName(ControlModel.NameMarking, DocumentDirectory(Object));
  const TFaceNaming BeforePunches = TFaceNaming::Of(*R2);
  if (!NeedPhantom)
    DieCfg.Puansons.dr3D(*this);
  // The details start from the face naming the modeler had before the
  // punches, as in the phantom, which builds none; the assembly goes on
  // from the punches' naming.
  const TFaceNaming AfterPunches = TFaceNaming::Of(*R2);
  BeforePunches.Put(*R2);

  ADimension3D.Clear2D(TDetailCode(0));

  if (NeedPhantom) {
    // The rebuild after OK builds each punch in the die's frame first, its
    // feature and the package alike: the phantom's build has its worker
    // threads build them ahead, once the details are built, and keeps their
    // bodies for the rebuild.
    std::vector<ControlModelDie::TSideTask> Ahead;
    for (Integer i = 0; i < DieCfg.Puansons.Count; ++i)
      Ahead.push_back([i](P7K::TModelerP7K& M) { DieCfg.Puansons[i].dr3D(M, i); });
    DieControlModel.SetSideTasks(std::move(Ahead));
  }
  // The page's phantom and the rebuild after its OK build the same details
  // when nothing changed between them: the rebuild takes the phantom's.
  DieControlModel.SetBuildInputs(BuildInputs());
  DieControlModel.Make3D(*this, 63, NeedPhantom);
  for (const ControlModelDie::TBuildFailure& F : DieControlModel.BuildFailures())
    AddError(DieControlModel.NameDet(F.Detail, 0) + Str(": ") + F.Text);

  AfterPunches.Put(*R2);

  TDetail& Assembly = DieAssembly();
  Assembly.DropModeler();
  Assembly.SetModeler(*this);
  Assembly.dr3D(0);

  Results.Clear();

  // The strip's opening marks, recording the coefficient it is placed at.
  const Real K = K_DieLenMove;
  P7K::ADP.SetFdZ(Str("Min(K, 1.0)*LenMove"), DieSocket::StripMarkVariables());
  P7K::ADP.SetFdY(Str("Max(0,Min(K-1.0, 1.0))*DieStep"));
  P7K::ADP.ClearFdX();
  P7K::ADP.AK().Let(K);
  P7K::ADP.Mark(StripCopy);
  const TVector3D Open = DieSocket::StripOpening(K);
  PkMatrix3D Opening;
  Opening.InitMove(PkVector3D(Open.x, Open.y, Open.z));
  StripCopy->Transform(Opening);
  Results.Modify(StripCopy, StripThread);

  for (Integer i = 0; i < Solids.Count; ++i) {
    const Z3D::TSolidZ3D& Body = Solids[i];
    if (Body.Solid && SDA.GetAttrStep(Body.Solid, -3)) {
      PkSolid* Copy = Body.Solid->Duplicate();
      Held.Keep(Copy);
      Copy->Transform(DieSocket::StripPlacement());
      Results.Modify(Copy, Body.Tread);
    } else if (Body.Tread != StripThread) {
      Results.Remove(Body.Tread);
    }
  }

  Results.Add(P7K::ADP);
}
