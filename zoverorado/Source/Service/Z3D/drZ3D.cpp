// TPlugin3D: binding to a feature, the rebuild the host calls, the move-only
// rebuild, the properties of the result bodies, the meshes of input and
// result bodies, and the parameter block in the host document.
#include "Service/Z3D/drZ3D.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "Service/Core/Dictionary.h"
#include "Service/Core/TDebug.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/P7K/drP7KMesh.h"

#include "platform/p7k/PkSolid.h"

namespace Z3D {

using namespace zrapi;

namespace {

// Carries an operation through the host's rebuild of a feature. RebuildOperation binds with Begin,
// lets the derived class build its bodies in MakeSolid, makes the dimensions and unbinds with End;
// the post calls then copy names, colours and specification data from the bodies' kernel
// attributes to the host. Object, the interface holders, Results, Solids and RC are one shared
// binding, so features must take turns. The working host calls run inside Guarded, which turns
// exceptions into error texts. Store and Load move the parameter block between a stream and the
// feature.
PkUuid ParseUuid(const TString& Text)
{
  PkUuid u;
  u.FromString(Text.toUtf8().c_str());
  return u;
}

/// A reflectance of 0 to 1 as the host's byte of 0 to 100 (the product
/// truncated; values out of range are held to the byte).
std::uint8_t Percent(Real V) { return static_cast<std::uint8_t>(std::clamp(V * 100.0, 0.0, 255.0)); }

}  // namespace

// TPluginDimensions is given members of TPluginHolders, so TPluginHolders must stay ahead of it in
// the class's base list: bases are constructed in that order.
TPlugin3D::TPlugin3D(const TString& iType, const TString& iName, Integer iIcon, const TString& iFontIcon,
                     ERelationType iRT)
  : TPluginDimensions(TPluginHolders::userObject, TPluginHolders::dimOwner, TPluginHolders::Object),
    UserObjectType(iType),
    typeUuid(ParseUuid(iType)),
    Icon(iIcon),
    FontIcon(iFontIcon),
    RelationType(iRT),
    Name(DC(iName))
{
  // Finds a placed part by its detail code in the modeler's assembly list. M is written only on a
  // hit; otherwise the caller's matrix stays as it was.
  FindAssemblyPart = [](const TDetailCode& Code, TMtr3D& M) {
    std::optional<P7K::TPart> part = P7K::ADP.AssemblyGet(Code);
    if (part)
      M = part->Mt;
    return part.has_value();
  };
}

TPlugin3D::~TPlugin3D() = default;

// Binding -------------------------------------------------------------------------------------

Boolean TPlugin3D::Begin(const WrapSomething& obj)
{
  // The identity shortcut holds while bound: after End the snapshot of the
  // previous results must be taken again.
  if (Object.Valid() && IsSameWrap(obj, Object))
    return true;
  Object = obj;
  IfSomething* o = Object.object;
  userOperation = decltype(userOperation)(o);
  userObject = TUserObjectIf(o);
  partObject = decltype(partObject)(o);
  // This interface is asked of the part object, not of the feature's own object, and stays empty
  // without one.
  partOperation = partObject ? decltype(partOperation)(partObject.Get()) : decltype(partOperation)();
  FeatureObject = decltype(FeatureObject)(o);
  libraryObject = decltype(libraryObject)(o);
  PluginObject = decltype(PluginObject)(o);
  dimOwner = TDimOwnerIf(o);
  // On this exit Object and the holders already describe the new feature, while Results, Solids
  // and RC still belong to the one bound before. RebuildOperation unbinds and clears those three
  // for this reason.
  if (!userOperation || !userObject)
    return false;
  // The snapshot must be taken before MakeSolid pushes anything, since new bodies get their ids by
  // comparison with the previous results.
  Results.Init(userOperation->GetResult());
  Solids.Init(Object.component, false);
  RC.Init(Object);
  return true;
}

void TPlugin3D::End()
{
  // An empty Object makes the shortcut in Begin fail, so the next Begin binds afresh even for the
  // same feature. The interface holders are not reset.
  Object.object = nullptr;
  Object.component = nullptr;
  Object.editComponent = nullptr;
  // This is the kernel modeler's version; the operation's parameter version, Version, is kept.
  SetVersion(0);
}

Boolean TPlugin3D::Init(WrapSomething obj)
{
  // A feature starts with the current stream version; a later Load replaces it with the version
  // found in the block.
  Version = TKmfData::StreamVersion;
  return Begin(obj);
}

void TPlugin3D::AddError(const TString& MessageError)
{
  // Without a bound user object there is nowhere to put the text, and it is dropped.
  if (userObject)
    userObject->AddError(std::string(DC(MessageError).PChar()), 1);
}

template <class F>
void TPlugin3D::Guarded(const char* Call, Boolean& Bound, F&& Body)
{
  TString what;
  try {
    Body();
    return;
  } catch (const std::exception& e) {
    what = TString(e.what());
  } catch (...) {
    what = TString(Call) + TString(": unknown exception");
  }
  // Reporting can throw too, so it has a try of its own whose exceptions are swallowed.
  try {
    AddError(what);
    P7K::ADP.Clear(true);
    // Bound is a reference because Body sets it while running; its value here tells whether the
    // failed call had started to bind.
    if (Bound)
      End();
  } catch (...) {
  }
}

// The host's calls ----------------------------------------------------------------------------

bool TPlugin3D::RebuildOperation(WrapSomething obj)
{
  Boolean bound = false;
  Guarded("RebuildOperation", bound, [&] {
    // A set pointer asks for a move only: the bodies already in the result list are shifted and
    // nothing is rebuilt.
    if (PChangeKLenMove) {
      const Real K = *PChangeKLenMove;
      bound = true;
      MoveSolid(obj, K);
      // Reset after the move, so that the next call does a full rebuild.
      PChangeKLenMove = nullptr;
      return;
    }
    // Set before Begin, so that an exception halfway through binding still leads to End.
    bound = true;
    const Boolean begun = Begin(obj);
    if (!begun) {
      // Nothing of the feature bound before may be touched.
      Results.Unbind();
      Solids.Clear();
      RC.Unbind();
      TDebug::Instance().Output(TString("TPlugin3D::RebuildOperation: the feature has no user object ") + Name);
    }
    if (PluginObject)
      PluginObject->SetIcon(Icon, drApi::ToWide(FontIcon));
    if (FeatureObject) {
      const std::wstring n = drApi::ToWide(Name);
      FeatureObject->SetName(n.c_str(), static_cast<int>(n.size()));
    }
    if (userObject) {
      userObject->SetRelationType(RelationType);
      userObject->Prepare();
      SetMainName(userObject->GetMainName(), 0);
      // Hands the parameter version to the kernel modeler before any body is built; End puts the
      // modeler back to 0.
      SetVersion(Version);
    }
    // The assembly list is shared, so it is emptied before the build and again after it: parts of
    // one feature must not show up in another's.
    P7K::ADP.Clear(true);
    if (begun) {
      // The dimension list is made on first use: made before the body, it
      // is not one more thing held while a later rebuild builds its body.
      TADimension3D& dimensions = ADimension3D;
      MakeSolid(obj, false);
      drDimensions(dimensions);
    }
    P7K::ADP.Clear(true);
    End();
  });
  // True even after a failure; the host learns of errors through the feature's error texts.
  return true;
}

void TPlugin3D::MoveSolid(WrapSomething obj, const Real& K_LenMove)
{
  // The shortcut in Begin answers true without looking at the interfaces, so userOperation is
  // tested here as well.
  if (!Begin(obj) || !userOperation)
    return;
  for (SolidResult& r : userOperation->GetResult()) {
    // An entry may carry no solid, as when Results removes a body by pushing an empty one under
    // its id.
    if (!r.m_solid)
      continue;
    P7K::ADP.ReadMark(r.m_solid);
    P7K::ADP.Move(r.m_solid, K_LenMove);
  }
}

void TPlugin3D::PostRebuildOperation(WrapSomething obj)
{
  Boolean bound = false;
  Guarded("PostRebuildOperation", bound, [&] {
    // Asked of obj directly, because RebuildOperation has normally ended its binding by now.
    IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> op(obj.object);
    if (!op || !obj.component)
      return;
    UpdateProperties(obj.component, op->GetResult());
    // Object is the bound wrapper, not obj: after End its editComponent is null and this step is
    // passed over.
    if (dimOwner && userObject && Object.editComponent)
      dimOwner->GnrDimensionsEditingEndWithSubFeatures(Object.editComponent);
  });
}

void TPlugin3D::PostAddFeature(WrapSomething obj)
{
  Boolean bound = false;
  Guarded("PostAddFeature", bound, [&] { PostRebuildOperation(obj); });
}

void TPlugin3D::PostUpdateFeature(WrapSomething obj)
{
  Boolean bound = false;
  Guarded("PostUpdateFeature", bound, [&] { PostRebuildOperation(obj); });
}

void TPlugin3D::SetOperationResult(WrapSomething obj) {}

// Result bodies -------------------------------------------------------------------------------

Boolean TPlugin3D::UpdateProperties(IfComponent* comp, TAResult& solResArr)
{
  if (!comp)
    return false;
  // setSolid below changes the modeler's current solid for each named body, so the one set on
  // entry is remembered and put back at the end.
  PkSolid* const current = getSolid();
  IfPtr<IfMetaProductData, IfMetaProductDataId> productData(comp);
  AdvancedColor colour;
  colour.color = 0x646464;
  Boolean result = false;
  for (SolidResult& r : solResArr) {
    PkSolid* s = r.m_solid;
    if (!s)
      continue;
    Integer detail = 0, type = 5;
    TString name, marking, note;
    P7K::GetAttrDC(s, detail);
    P7K::GetAttrName(s, name, marking, note);
    const Boolean hasType = P7K::GetAttrTypeDet(s, type);

    BodyProperties* props = GetBodyProperties(comp, r.m_idThread, true);
    // A body without a name attribute gets no name, marking or body colour, but its section and
    // face colours are still handled below.
    if (props && !name.Empty()) {
      props->SetMarking(VariantMarking{drApi::ToWide(marking)});
      props->SetName(drApi::ToWide(name));
      // Starts from the host's present colour, so fields not written below keep the host's values.
      colour = props->GetColor();
      setSolid(s);
      Integer c = 0;
      Real ambient, diffuse, specularity, shininess, transparency, emission;
      if (P7K::GetColor3D(s, c, ambient, diffuse, specularity, shininess, transparency, emission)) {
        colour.faceVisualProperties = true;
        colour.color = c;
        // Percent truncates and clamps: 0.5 gives 50, 0.29 gives 28 because the product falls just
        // under 29, and 3.0 is held at 255.
        colour.ambient = Percent(ambient);
        colour.diffuse = Percent(diffuse);
        colour.specularity = Percent(specularity);
        colour.shininess = Percent(shininess);
        colour.transparency = Percent(transparency);
        colour.emission = Percent(emission);
        props->SetColor(colour);
        props->SetColorSource(parentHand, hand);
      } else {
        props->SetColorSource(parentSourceHand, owner);
      }
    }
    if (hasType) {
      WrapSomething thread = FindShellThreadByID(*comp, r.m_idThread);
      Spc::Set(thread, detail, static_cast<PredefinedSectionNumberEnum>(type), TString());
    }
    if (PartItem* item = comp->GetPartItem(r.m_idThread)) {
      colour.faceVisualProperties = true;
      // These fixed figures replace what the body step left in colour, so coloured faces differ
      // from one another only in the colour number.
      colour.ambient = 50;
      colour.diffuse = 60;
      colour.specularity = 80;
      colour.shininess = 80;
      colour.transparency = 100;
      colour.emission = 50;
      PartItemFaceIterator faces(item);
      while (PartItemFace* f = faces.Next()) {
        Integer c = 0;
        // Faces without a colour attribute of their own are left as the host has them.
        if (!P7K::GetAttrColor(f->GetPkFace(), c))
          continue;
        colour.color = c;
        f->SetColorSource(parentHand, hand);
        f->SetColor(colour);
        f->SetColorSource(parentHand, hand);
        result = true;
      }
    }
  }
  setSolid(current);
  return result;
}

void TPlugin3D::GetInputMesh(const WrapSomething& obj, P7K::TAMeshObj& AMeshObj2, const PkStepData& StepData)
{
  if (!Begin(obj))
    return;
  for (const TSolidZ3D& e : Solids)
    if (!e.IsExclude() && e.Solid)
      AMeshObj2.AddMesh(*e.Solid, StepData);
  P7K::ADP.Clear(true);
}

void TPlugin3D::GetResultMesh(const WrapSomething& obj, P7K::TAMeshObj& AMeshObj2, const PkStepData& StepData,
                              P7K::TMeshCache* Cache)
{
  // Reads the result list from obj without calling Begin, so the current binding and its snapshot
  // are not disturbed.
  IfPtr<IfUserObjectOperation3D, IfUserObjectOperation3DId> op(obj.object);
  if (!op)
    return;
  std::vector<const PkSolid*> solids;
  for (const SolidResult& r : op->GetResult())
    if (r.m_solid)
      solids.push_back(r.m_solid);
  AMeshObj2.AddMeshes(solids, StepData, Cache);
  // Trimming has to follow AddMeshes, because the cache is to keep the meshes of just these
  // solids.
  if (Cache)
    Cache->Trim();
  P7K::ADP.Clear(true);
}

// The parameter block -------------------------------------------------------------------------

Boolean TPlugin3D::Store(const WrapSomething& obj, const TKmfData& stream)
{
  if (Registrator.Empty())
    ControlModel.Announcement(Registrator);
  // Cleared on each attempt, so a false answer for want of a library object is not mistaken for a
  // damaged stream.
  StoreRefused = false;
  IfPtr<IfLibraryObject, IfLibraryObjectId> library(obj.object);
  if (!library)
    return false;
  if (stream.Error()) {
    StoreRefused = true;
    // Something could not be written whole (a kernel object the kernel's
    // writer refused went in as a null): such a block would read back as
    // other parameters, so the block stored before stays.
    if (TUserObjectIf user(obj.object); user)
      user->AddError(std::string(DC(TString("Блок параметров операции не записан")).PChar()), 1);
    return false;
  }
  const UInteger n = stream.SizeData();
  auto* bytes = new std::uint8_t[n];
  stream.toMemory(bytes, n);
  library->SetData(bytes, n, 1);
  return true;
}

Boolean TPlugin3D::Load(const WrapSomething& obj, TKmfData& stream)
{
  IfPtr<IfLibraryObject, IfLibraryObjectId> library(obj.object);
  if (!library)
    return false;
  const std::int64_t n = library->GetSize();
  const std::uint8_t* bytes = n > 0 ? library->GetData() : nullptr;
  if (!bytes)
    return false;
  const std::int64_t header = TKmfData::SizeHeader;
  if (n < header) {
    // Too short for a header: all of it is data of version 0.
    stream.fromMemory(bytes, static_cast<UInteger>(n));
    stream.SetVersion(0);
  } else {
    TKmfData::TFileHeader h;
    std::copy(bytes, bytes + header, h.Reserved);
    // A header counts only when the mark matches and the version is above 3; with version 3 the
    // whole block is taken as data.
    const Boolean withHeader = h.None.Head == TKmfData::HeadKmf && h.None.Version > 3;
    // The limit applies to the data alone. A block of exactly SizeDataBufer plus SizeHeader bytes
    // passes when it has a header and is refused when it has none.
    if (n - (withHeader ? header : 0) > static_cast<std::int64_t>(TKmfData::SizeDataBufer)) {
      if (TUserObjectIf user(obj.object); user)
        user->AddError(std::string(DC(TString("Блок параметров операции слишком велик")).PChar()), 1);
      return false;
    }
    stream.fromMemory(bytes, static_cast<UInteger>(n));
  }
  // Kept in the operation because RebuildOperation passes Version on to the kernel modeler.
  Version = stream.Version();
  return true;
}

// Host version --------------------------------------------------------------------------------

Boolean checkCurrentZelmarFileVersion()
{
  int major = 0, minor = 0, file = 0, build = 0, host = 0, math = 0;
  VI::GetVerInfo(major, minor, file, build, host, math);
  // 25.0 with build 2693 or 0 passes; 25.0 build 2694 and 25.1 do not. The file, host and math
  // numbers are read but not compared.
  return major == 25 && minor == 0 && (build == 0 || build == 2693);
}

}  // namespace Z3D
