// The common start and end of the die operations' builds, and the checked
// read of their blocks.
#include "VizIdav/PluginSource/plDieBlock.h"

#include <cstring>

#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"

namespace DieBlock {

void TBlockFault::Damaged(const TKmfData& S)
{
  // A memory stream that ran past its data has let its buffer go; one that
  // met a bad count or value stopped where it was.
  if (S.CountDataBufer == 0)
    BlockFault = TString("данные обрываются на байте ") + TString(static_cast<Integer>(BlockSize));
  else
    BlockFault = TString("недопустимое значение на байте ") + TString(static_cast<Integer>(S.CurrentPos));
}

Boolean ReadBlock(Z3D::TPlugin3D& Op, const zrapi::WrapSomething& obj, TKmfData& S, TBlockFault& Fault)
{
  TString& Why = Fault.BlockFault;
  const Integer Was = Op.Version;
  zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> library(obj.object);
  const std::int64_t n = library ? library->GetSize() : 0;
  if (!Op.Z3D::TPlugin3D::Load(obj, S)) {
    Op.Version = Was;
    Why = n > 0 ? TString("блок больше ") + TString(static_cast<Integer>(TKmfData::SizeDataBufer)) + TString(" байт")
                : TString("блока нет");
    return false;
  }
  // A block that starts with the stream's header names its version there;
  // one of a version before headers were written would be read header and
  // all as data, one newer than this library's with fields it does not know.
  Integer Stored = S.Version();
  Boolean HeaderTooOld = false;
  if (n >= TKmfData::SizeHeader) {
    TKmfData::TFileHeader h;
    std::memcpy(h.Reserved, library->GetData(), TKmfData::SizeHeader);
    if (h.None.Head == TKmfData::HeadKmf) {
      Stored = h.None.Version;
      HeaderTooOld = Stored <= 3;
    }
  }
  // A block shorter than the header that starts like one is a header cut
  // short, not an old block without a header.
  if (n < TKmfData::SizeHeader && n >= static_cast<std::int64_t>(sizeof(Integer))) {
    Integer Head = 0;
    std::memcpy(&Head, library->GetData(), sizeof Head);
    if (Head == TKmfData::HeadKmf) {
      Op.Version = Was;
      Why = TString("данные обрываются в заголовке блока на байте ") + TString(static_cast<Integer>(n));
      return false;
    }
  }
  if (Stored < 0 || Stored > TKmfData::StreamVersion || HeaderTooOld) {
    Op.Version = Was;
    Why = TString("неизвестная версия блока ") + TString(static_cast<Integer>(Stored));
    return false;
  }
  Fault.BlockSize = S.CountDataBufer;
  Why.Clear();
  return true;
}

namespace {

/// The fault of the operation's last Load; a plain word when it keeps none.
TString FaultOf(Z3D::TPlugin3D& Op)
{
  const auto* F = dynamic_cast<const TBlockFault*>(&Op);
  return F && !F->BlockFault.Empty() ? F->BlockFault : TString("блок не читается");
}

TString Refusal(Z3D::TPlugin3D& Op) { return Op.Name + TString(": блок параметров повреждён: ") + FaultOf(Op); }

}  // namespace

Boolean BeginBuild(Z3D::TPlugin3D& Op, const char* Method, const zrapi::WrapSomething& obj, Boolean Phantom,
                   std::initializer_list<Z3D::TPlugin3D*> Reads)
{
  TDebug::Instance().AOutput(TString(Method));
  if (!Op.Begin(obj))
    return false;
  if (!Phantom) {
    // Nothing of the feature changes before every block it reads was read.
    auto* F = dynamic_cast<TBlockFault*>(&Op);
    if (!(F ? F->ReadForBuild(Op, obj) : Op.Load(obj))) {
      const TString Text = Refusal(Op);
      Op.AddError(Text);
      Messager.LiftBox(Text, TMessager::toAlways);
      return false;
    }
    for (Z3D::TPlugin3D* Other : Reads) {
      const zrapi::WrapSomething Feature = Z3D::FindPluginObj(Op.Object.component, Other->Type(), true);
      if (Feature.object && !Other->Load(Feature)) {
        Op.AddError(Refusal(*Other));
        return false;
      }
    }
  }
  Op.Results.Clear();
  return true;
}

void SetResultOption(Z3D::TPlugin3D& Op, Boolean On)
{
  if (Op.userOperation)
    Op.userOperation->SetResultOption(On);
}

}  // namespace DieBlock
