// A die part holding the bent L-bracket of the sample parts, with the unbend
// operation's helpers: its bend faces by radius, the feature's result list
// and the box of a result body.
#pragma once

#include <cmath>
#include <numbers>

#include "tests/VizIdav/PluginSource/DieFeatureFixture.h"
#include "tests/VizIdav/Source/SheetPart/SheetPartFixture.h"

#include "Service/ModelerApi/drModelerAPI.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

/// The L-bracket M3: sheet 2, inner bend radius 2, 90 degrees, width 20,
/// flanges 40 and 30 to the outer faces. Its straight flanges are 40 - 4
/// and 30 - 4 long, the bend between them on the neutral layer at K:
/// (2 + 2 K) pi / 2.
inline Real BracketLength(Real K) { return 36 + 26 + (2 + 2 * K) * std::numbers::pi / 2; }

class DieUnBendTest : public DieFeatureTest
{
protected:
  void SetUp() override
  {
    DieFeatureTest::SetUp();
    SheetDetailAnalyzer.Reset();
    R().IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    R().Part = part;
  }
  void TearDown() override
  {
    SheetDetailAnalyzer.Reset();
    drApi::Selector.UnChooseAll();
    R().IDoc3D = nullptr;
    R().Part = nullptr;
    DieFeatureTest::TearDown();
  }

  /// The whole bracket (or another sample part) as a body of the part, its
  /// thickness measured by the shared analyser as a part analysis does.
  zrapi::IBodyPtr AddBracket(const std::string& Name = "M3")
  {
    SheetPartTest::TBody b(SheetPartTest::Sample(Name));
    EXPECT_TRUE(b.Solid);
    if (!b.Solid)
      return nullptr;
    EXPECT_TRUE(SheetDetailAnalyzer.Analysis(b.Solid));
    PkSolid* s = b.Solid;
    b.Solid = nullptr;
    return Add(s);
  }
  /// The inner side of the bracket (or of another sample part) (its face on z = 28, the concave bend of
  /// radius 2 and its face on x = 2) as the part analysis copies one side of
  /// a part: one open body carrying step 1.
  zrapi::IBodyPtr AddInnerSide(const std::string& Name = "M3")
  {
    PkSolid* s = SheetPartTest::SideShell(SheetDetailAnalyzer, Name, DnColor, 1);
    SheetDetailAnalyzer.Reset();
    return s ? Add(s) : nullptr;
  }
  /// The faces of the body on a cylinder of that radius.
  static std::vector<zrapi::IFacePtr> Cylinders(const zrapi::IBodyPtr& b, Real Radius)
  {
    std::vector<zrapi::IFacePtr> r;
    for (const zrapi::IFacePtr& f : b->GetFaces()) {
      const PkFace* k = Z3D::GetPkFace(Core(f.Get()));
      if (k && k->GetSurface().IsA() == st_CylinderSurface &&
          std::fabs(static_cast<const PkCylinderSurface&>(k->GetSurface()).GetRadius() - Radius) < 1e-9)
        r.push_back(f);
    }
    return r;
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::IfPtr<zrapi::IfUserObjectOperation3D, zrapi::IfUserObjectOperation3DId> r(Core(u).object);
    return r->GetResult();
  }
  /// The thread id of a body of the part.
  static UInteger ThreadOf(const zrapi::IBodyPtr& b)
  {
    UInteger id = 0;
    Z3D::GetSolidFrom(Core(b.Get()), &id);
    return id;
  }
  /// A feature of the unbend type with these references, its block stored
  /// from the instance (not yet updated).
  zrapi::IUserObject3DPtr Feature(std::initializer_list<zrapi::IModelObjectPtr> Refs)
  {
    return FeatureWith(TDieUnBend::Instance(), Refs);
  }
  zrapi::IUserObject3DPtr Feature(const std::vector<zrapi::IModelObjectPtr>& Refs)
  {
    zrapi::IUserObject3DPtr f = AddFeature(TDieUnBend::Instance());
    const zrapi::WrapSomething w = Core(f);
    Z3D::TReferences rc;
    rc.Init(w);
    for (const zrapi::IModelObjectPtr& o : Refs)
      rc.Set(rc.Count(), o);
    EXPECT_TRUE(TDieUnBend::Instance().Store(w));
    return f;
  }
};
