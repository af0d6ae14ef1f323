// The die's die-package operation and its stored block.
#include "VizIdav/PluginSource/plDieSocket.h"

#include <array>

#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieModel/DieModel.h"
#include "VizIdav/DieSource/DieModel/DieObjects.h"
#include "VizIdav/PluginSource/plDieBlock.h"

namespace {

/// The configuration's reals in their stored order.
std::array<Real*, 13> StoredReals()
{
  return {&DieCfg.LenMove,          &DieCfg.K_LenMove,        &DieCfg.mdx,
          &DieCfg.mdy,              &PlateDnThickness,        &PlateUpThickness,
          &StampPuansonDnThickness, &StampPuansonUpThickness, &StampAirStratumThickness,
          &StampThickness,          &DetailThickness,         &Slab.UpThickness,
          &Slab.DnThickness};
}

/// Reads the stored form without the snapshot that guards it.
Boolean ReadStored(TKmfData& S)
{
  std::array<Real, 13> Values{};
  for (Real& V : Values)
    V = S.ReadReal();
  const Integer State = S.ReadInteger();
  if (S.Error())
    return false;
  Registrator.fromStream(S);
  if (S.Error())
    return false;
  const auto Fields = StoredReals();
  for (std::size_t i = 0; i < Fields.size(); ++i)
    *Fields[i] = Values[i];
  DieCfg.State = State;
  return true;
}

void AnnounceWhenEmpty()
{
  if (Registrator.Empty())
    ControlModel.Announcement(Registrator);
}

}  // namespace

void DieCfgToStream(TKmfData& S)
{
  for (Real* V : StoredReals())
    S.Write(*V);
  S.Write(DieCfg.State);
  Registrator.toStream(S);
}

Boolean DieCfgFromStream(TKmfData& S)
{
  // The registrator's reader changes it as it goes: a block that fails
  // half-way is undone from a snapshot taken first.
  TKmfData Snapshot;
  DieCfgToStream(Snapshot);
  if (ReadStored(S))
    return true;
  TKmfData Back;
  std::vector<Byte> Bytes;
  Snapshot.to(Bytes);
  Back.from(Bytes);
  ReadStored(Back);
  return false;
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
  if (!TPlugin3D::Load(obj, S)) {
    Version = Was;
    return false;
  }
  AnnounceWhenEmpty();
  if (!DieCfgFromStream(S)) {
    Version = Was;
    return false;
  }
  Registrator.MakeEdit();
  return true;
}

Boolean TDieSocket::Init(WrapSomething obj) { return TPlugin3D::Init(obj); }

void TDieSocket::MakeSolid(WrapSomething obj, Boolean Phantom)
{
  if (!DieBlock::BeginBuild(*this, "TDieSocket::MakeSolid", obj))
    return;
  if (!Phantom)
    Load(obj);
}
