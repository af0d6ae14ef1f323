// The die's die-package operation and its stored block.
#include "VizIdav/PluginSource/plDieSocket.h"

#include "Service/Core/KmfData.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "VizIdav/DieSource/DieModel/DieModel.h"
#include "VizIdav/DieSource/DieModel/DieObjects.h"
#include "VizIdav/PluginSource/plDieBlock.h"

namespace {

void AnnounceWhenEmpty()
{
  if (Registrator.Empty())
    ControlModel.Announcement(Registrator);
}

}  // namespace

void DieCfgToStream(TKmfData& S) { DieCfg.toStream(S); }

Boolean DieCfgFromStream(TKmfData& S) { return DieCfg.fromStream(S); }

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
    AddError(DieCfg.StreamError);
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
