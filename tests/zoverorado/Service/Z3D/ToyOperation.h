// A toy model-tree operation registered with the headless host: a box whose
// height is its parameter block, tagged with detail attributes; and a
// fixture with a part holding features of it.
#pragma once

#include <functional>
#include <string>

#include "Service/Core/KmfData.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/Z3D/drZ3D.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Transfer.h"

inline constexpr const char* kToyGuid = "{6F1C2A8E-3B4D-4E5F-9A0B-1C2D3E4F5A6B}";
inline constexpr const wchar_t* kToyGuidW = L"{6F1C2A8E-3B4D-4E5F-9A0B-1C2D3E4F5A6B}";

/// The toy: MakeSolid loads the height H from the block and pushes Boxes
/// boxes 10 x 20 x H, the k-th at x = 20 k, of item name 7 + k, detail 3 + k
/// and suffix 1 (Tag changes a box's attributes before it is pushed).
class TToyOperation : public Z3D::TPlugin3D
{
public:
  TToyOperation() : TPlugin3D(kToyGuid, "Игрушка", 12, "#Stamp", zrapi::Strong) {}
  using TPlugin3D::Load;
  using TPlugin3D::Store;

  Real H = 10;
  Integer Boxes = 1;
  Integer MakeCount = 0;
  Integer DimCount = 0;
  std::vector<Boolean> Phantoms;
  std::function<void(PkSolid*)> Tag;
  std::function<PkSolid*()> Make;  ///< makes each body in place of a box
  std::function<void()> Throw;
  std::function<void(TKmfData&)> StoreMore;  ///< writes more into the block after H

  Boolean Store(zrapi::WrapSomething obj) override
  {
    TKmfData s;
    s.Write(H);
    if (StoreMore)
      StoreMore(s);
    return TPlugin3D::Store(obj, s);
  }
  Boolean Load(zrapi::WrapSomething obj) override
  {
    TKmfData s;
    if (!TPlugin3D::Load(obj, s))
      return false;
    s.Read(H);
    return true;
  }
  void MakeSolid(zrapi::WrapSomething obj, Boolean Phantom) override
  {
    ++MakeCount;
    Phantoms.push_back(Phantom);
    if (Throw)
      Throw();
    Load(obj);
    Results.Clear();
    for (Integer k = 0; k < Boxes; ++k) {
      PkSolid* b = Make ? Make() : BoxAt(20 * k, 0, 10, 20, H);
      b->SetItemName(7 + k);
      P7K::SetAttrDC(b, 3 + k, 1);
      if (Tag)
        Tag(b);
      Results.Add(b);
    }
  }
  void drDimensions(TADimension3D&) override { ++DimCount; }
};

inline TToyOperation* Toy = nullptr;
inline zrapi::BaseOperation3DPlugin* ToyInstance() { return Toy ? Toy->PInstance() : nullptr; }

/// A part with the toy registered.
class ToyTest : public Z3DTest
{
protected:
  TToyOperation op;

  void SetUp() override
  {
    Z3DTest::SetUp();
    Toy = &op;
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&op.Uuid(), &ToyInstance));
  }
  void TearDown() override
  {
    Toy = nullptr;
    P7K::ADP.Clear(true);
    Z3DTest::TearDown();
  }

  static zrapi::WrapSomething Core(zrapi::IZrUnknown* o) { return zrapi::GetTransferService()->GetCoreObject(o); }
  zrapi::IUserObjects3DPtr Objects() { return zrapi::IModelContainerPtr(part)->GetUserObjects3D(); }
  /// A new feature of the type (not yet updated).
  zrapi::IUserObject3DPtr AddFeature(const std::wstring& guid = kToyGuidW)
  {
    zrapi::IUserObject3DPtr u(Objects()->Add(zrapi::o3d_UserObjectOperation));
    u->GetUserParameters()->SetIdentifier(guid);
    return u;
  }
  /// The feature with the height stored in its block, updated.
  zrapi::IUserObject3DPtr Built(Real h)
  {
    zrapi::IUserObject3DPtr u = AddFeature();
    op.H = h;
    EXPECT_TRUE(op.Store(Core(u.Get())));
    EXPECT_TRUE(u->Update());
    return u;
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u.Get()).object);
    return r->GetResult();
  }
  zrapi::IfComponent* PartComponent() { return Core(part.Get()).component; }
  std::vector<zrapi::IBodyPtr> Bodies() { return zrapi::IFeaturePtr(part)->GetBodies(); }
  static std::vector<std::string> Errors(const zrapi::IUserObject3DPtr& u)
  {
    Z3D::TUserObjectIf uo(Core(u.Get()).object);
    return uo->GetErrors();
  }
};

/// The toy's part as the host-API modeler's current document and part, as a
/// command finds them.
class ToyDocTest : public ToyTest
{
protected:
  void SetUp() override
  {
    ToyTest::SetUp();
    R().IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    R().Part = part;
  }
  void TearDown() override
  {
    R().IDoc3D = nullptr;
    R().Part = nullptr;
    ToyTest::TearDown();
  }
};
