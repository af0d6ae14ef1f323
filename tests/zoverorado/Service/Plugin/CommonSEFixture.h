// A part document for the standard-element operation's tests: a test class
// of the operation with its own type GUID registered with the host, the
// standard-part profiles registered, and helpers that place plates and
// sheets, add a feature, rebuild it and read back its results.
#pragma once

#include <string>
#include <vector>

#include "BaseDet/StdParts1/StdPartRoutines11.h"
#include "Service/P7K/drP7K.h"
#include "Service/P7K/drP7KAssembly.h"
#include "Service/Plugin/plCommonSE.h"
#include "Service/Z3D/TUserObject.h"
#include "tests/zoverorado/Service/Z3D/FeatureResults.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Transfer.h"

/// The operation under a type GUID of the tests.
class TTestSE : public TCommonSE, public Z3D::TOperationSingleton<TTestSE>
{
public:
  using Z3D::TOperationSingleton<TTestSE>::PInstance;
  TTestSE() : TCommonSE("{6A3D1F0E-52B7-4C8A-9D41-7E0B2C9F5A13}") {}
};

/// Socket-head cap screw M4 of family 33 with length l under the head:
/// d, l, b, P, dk, k, s, e, dw, t, w, r (value n at position n).
inline void ScrewM4(TAReal& P, Real l)
{
  P.Clear();
  for (Real v : {0.0, 4.0, l, std::min(20.0, l - 6), 0.7, 7.0, 4.0, 3.0, 3.43, 6.3, 2.0, 1.6, 0.2})
    P.Add(v);
}
/// The same for M8 (head 13 x 8, key 6).
inline void ScrewM8(TAReal& P, Real l)
{
  P.Clear();
  for (Real v : {0.0, 8.0, l, std::min(28.0, l - 10), 1.25, 13.0, 8.0, 6.0, 6.86, 11.7, 4.0, 3.2, 0.4})
    P.Add(v);
}

/// A box [x0, x0 + dx] x [y0, y0 + dy] x [z0, z0 + dz].
inline PkSolid* Plate(double x0, double y0, double z0, double dx, double dy, double dz)
{
  PkSolid* s = BoxAt(x0, y0, dx, dy, dz);
  s->Move(PkVector3D(0, 0, z0));
  return s;
}

class CommonSETest : public Z3DTest
{
protected:
  TTestSE& E = TTestSE::Instance();

  void SetUp() override
  {
    Z3DTest::SetUp();
    RegisterStdPartRoutines11();
    E.ResetFields();
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&E.Uuid(), &TTestSE::PInstance));
  }
  void TearDown() override
  {
    ReleaseOperation(E);
    E.ResetFields();
    P7K::ADP.Clear(true);
    Z3DTest::TearDown();
  }

  static zrapi::WrapSomething Core(zrapi::IZrUnknown* o) { return zrapi::GetTransferService()->GetCoreObject(o); }

  /// The element of family 33 (make id 33), M4 x l, on the plane z = Z
  /// with the points (x, y) of the plane.
  void Screw(Real l, Real Z, std::initializer_list<TPoint2D> Points, Boolean M8 = false)
  {
    E.IdDetail = 33;
    E.IndexDetail = 1;
    E.IdMake = 33;
    E.NameDet = TString(M8 ? "Винт М8" : "Винт М4");
    E.MarkingDet = TString("ГОСТ 11738-84");
    if (M8)
      ScrewM8(E.Param, l);
    else
      ScrewM4(E.Param, l);
    E.SketchPlace = TPlacement3D(TPoint3D(0, 0, Z));
    E.IA.Clear();
    for (const TPoint2D& p : Points)
      E.IA.Add(Z3D::TMatePoint3D(p.x, p.y, 0));
  }

  /// A new feature made as the command makes it (Init ran).
  Z3D::TUserObject Created()
  {
    Z3D::TUserObject u(E);
    EXPECT_TRUE(u.Create(308));
    return u;
  }
  /// Evaluate, Store and the host's rebuild.
  void Rebuild(const Z3D::TUserObject& u, Boolean Evaluate = true)
  {
    if (Evaluate)
      E.Evaluate(u.Obj);
    ASSERT_TRUE(E.Store(u.Obj));
    ASSERT_TRUE(u.Api7->Update());
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u) { return FeatureResults(u); }
  static std::vector<std::string> Errors(const zrapi::IUserObject3DPtr& u) { return FeatureErrors(u); }
  static PkCube Box(const PkSolid* S)
  {
    PkCube b;
    S->GetGabarit(b);
    return b;
  }
};
