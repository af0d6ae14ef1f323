// A die part for the die operations' tests: a part document holding one
// sheet body, with the die's operation types registered with the host, into
// which a test adds die features by type GUID, writes their blocks and
// references, rebuilds, and reads back results, errors and the result
// option each operation set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Service/Core/KmfData.h"
#include "VizIdav/PluginSource/plDieAnalysis.h"
#include "VizIdav/PluginSource/plDieCopyGeom.h"
#include "VizIdav/PluginSource/plDieMakeFlat.h"
#include "VizIdav/PluginSource/plDieMakeStep.h"
#include "VizIdav/PluginSource/plDiePuanson.h"
#include "VizIdav/PluginSource/plDieSocket.h"
#include "VizIdav/PluginSource/plDieStrip.h"
#include "VizIdav/PluginSource/plDieStripWF.h"
#include "VizIdav/PluginSource/plDieUnBend.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

#include "platform/zrapi/Transfer.h"

/// The eight die operations the host rebuilds, each with its fields back at
/// their construction values.
inline std::vector<Z3D::TPlugin3D*> ResetDieOperations()
{
  TDieAnalysis::Instance().ResetFields();
  TDieMakeStep::Instance().ResetFields();
  TDieUnBend::Instance().ResetFields();
  TDieMakeFlat::Instance().ResetFields();
  TDieCopyGeom::Instance().ResetFields();
  TDieStrip::Instance().ResetFields();
  TDiePuanson::Instance().ResetFields();
  TDieSocket::Instance().ResetFields();
  return {&TDieAnalysis::Instance(), &TDieMakeStep::Instance(), &TDieUnBend::Instance(),
          &TDieMakeFlat::Instance(), &TDieCopyGeom::Instance(), &TDieStrip::Instance(),
          &TDiePuanson::Instance(), &TDieSocket::Instance()};
}

class DieFeatureTest : public Z3DTest
{
protected:
  std::vector<Z3D::TPlugin3D*> Ops;
  zrapi::IBodyPtr Sheet;

  void SetUp() override
  {
    Z3DTest::SetUp();
    Ops = ResetDieOperations();
    for (Z3D::TPlugin3D* Op : Ops)
      ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&Op->Uuid(), Factory(*Op)));
    // A sheet 60 x 40 x 2 standing in for the technology copy's body.
    Sheet = Add(BoxAt(0, 0, 60, 40, 2));
  }
  void TearDown() override
  {
    for (Z3D::TPlugin3D* Op : Ops)
      Release(*Op);
    Release(TDieStripWF::Instance());
    Sheet = nullptr;
    Z3DTest::TearDown();
  }

  /// The instances outlive the host: every host interface they hold is let
  /// go before it goes.
  static void Release(Z3D::TPlugin3D& Op) { ReleaseOperation(Op); }

  static zrapi::PluginFactory Factory(Z3D::TPlugin3D& Op)
  {
    if (&Op == &TDieAnalysis::Instance()) return &TDieAnalysis::PInstance;
    if (&Op == &TDieMakeStep::Instance()) return &TDieMakeStep::PInstance;
    if (&Op == &TDieUnBend::Instance()) return &TDieUnBend::PInstance;
    if (&Op == &TDieMakeFlat::Instance()) return &TDieMakeFlat::PInstance;
    if (&Op == &TDieCopyGeom::Instance()) return &TDieCopyGeom::PInstance;
    if (&Op == &TDieStrip::Instance()) return &TDieStrip::PInstance;
    if (&Op == &TDiePuanson::Instance()) return &TDiePuanson::PInstance;
    return &TDieSocket::PInstance;
  }

  static zrapi::WrapSomething Core(zrapi::IZrUnknown* o) { return zrapi::GetTransferService()->GetCoreObject(o); }
  static zrapi::WrapSomething Core(const zrapi::IUserObject3DPtr& u) { return Core(u.Get()); }

  /// A new feature of the operation's type (not yet updated).
  zrapi::IUserObject3DPtr AddFeature(const Z3D::TPlugin3D& Op)
  {
    zrapi::IUserObject3DPtr u(zrapi::IModelContainerPtr(part)->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
    const std::string t = Op.UserObjectType.toUtf8();
    u->GetUserParameters()->SetIdentifier(std::wstring(t.begin(), t.end()));
    return u;
  }
  /// A feature of the operation's type with these references, its block
  /// stored from the instance (not yet updated).
  zrapi::IUserObject3DPtr FeatureWith(Z3D::TPlugin3D& Op, std::initializer_list<zrapi::IModelObjectPtr> Refs)
  {
    zrapi::IUserObject3DPtr f = AddFeature(Op);
    const zrapi::WrapSomething w = Core(f);
    Z3D::TReferences rc;
    rc.Init(w);
    for (const zrapi::IModelObjectPtr& o : Refs)
      rc.Set(rc.Count(), o);
    EXPECT_TRUE(Op.Store(w));
    return f;
  }
  /// The feature's block: a header of `Version` and the data bytes.
  static void WriteBlock(const zrapi::IUserObject3DPtr& u, Integer Version, const std::vector<Byte>& Data)
  {
    TKmfData S;
    S.Write(Data.data(), static_cast<UInteger>(Data.size()));
    S.SetVersion(Version);
    std::vector<Byte> Bytes;
    S.to(Bytes);
    zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> library(Core(u).object);
    auto* copy = new std::uint8_t[Bytes.size()];
    std::copy(Bytes.begin(), Bytes.end(), copy);
    library->SetData(copy, static_cast<std::int64_t>(Bytes.size()), 1);
  }
  /// The data bytes of the feature's block (after the header).
  static std::vector<Byte> BlockData(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfLibraryObject, zrapi::IfLibraryObjectId> library(Core(u).object);
    const std::int64_t n = library->GetSize();
    const std::uint8_t* d = library->GetData();
    if (n < TKmfData::SizeHeader)
      return {};
    return std::vector<Byte>(d + TKmfData::SizeHeader, d + n);
  }
  static std::vector<std::string> Errors(const zrapi::IUserObject3DPtr& u)
  {
    Z3D::TUserObjectIf uo(Core(u).object);
    std::vector<std::string> R;
    for (const std::string& E : uo->GetErrors()) {
      TString T;
      T.Set(E.c_str());  // the host keeps single-byte texts
      R.push_back(T.toUtf8());
    }
    return R;
  }
  int ResultOption(const zrapi::IUserObject3DPtr& u) { return host.ResultOption(u.Get()); }
};
