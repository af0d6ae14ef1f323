// A part document for the technological-insert tests: the operation
// registered with the host under its type GUID, plates whose top face
// carries imprinted squares (the faces of an insert), the feature's
// references written as the command writes them, and its results read back.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "Service/P7K/drP7KAssembly.h"
#include "Service/Plugin/plCommonInsert.h"
#include "Service/Z3D/TUserObject.h"
#include "tests/zoverorado/Service/Z3D/FeatureResults.h"
#include "tests/zoverorado/Service/Z3D/ReleaseOperation.h"
#include "tests/zoverorado/Service/Z3D/Z3DFixture.h"

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Transfer.h"

/// The operation as the single instance the host is given.
class TTestInsert : public TCommonInsert, public Z3D::TOperationSingleton<TTestInsert>
{
public:
  using Z3D::TOperationSingleton<TTestInsert>::PInstance;
};

/// A square [x, x + a] x [y, y + a] imprinted on the top face of a plate.
struct TSquare {
  double x, y, a;
};

class CommonInsertTest : public Z3DTest
{
protected:
  TTestInsert& E = TTestInsert::Instance();

  void SetUp() override
  {
    Z3DTest::SetUp();
    Reset();
    ASSERT_TRUE(host.OperationRegistry()->RegisterPlugin(&E.Uuid(), &TTestInsert::PInstance));
  }
  void TearDown() override
  {
    ReleaseOperation(E);
    Reset();
    P7K::ADP.Clear(true);
    Z3DTest::TearDown();
  }
  /// The instance's fields as a new process has them.
  void Reset()
  {
    for (Integer i = 0; i < E.ABody.FSize; ++i)
      E.ABody[i] = Z3D::TSolidZ3D();
    E.ABody.Count = 0;
    E.FacePlacement = zrapi::WrapSomething();
    E.Insert.AEntity.Clear();
    E.Insert.AEntity.Kept.Clear();
    E.Insert.FacePlacement = nullptr;
    E.Insert.tTB = TTechnologicalBase::tiByContour;
    E.Insert.HeightTechnology = 0;
  }

  static zrapi::WrapSomething Core(zrapi::IZrUnknown* o) { return zrapi::GetTransferService()->GetCoreObject(o); }
  static zrapi::WrapSomething Core(const zrapi::IZelmarAPIObjectPtr& o) { return Core(o.Get()); }

  /// A plate [0, dx] x [0, dy] x [z0, z0 + dz] whose top face is split by
  /// the squares (each becomes a face of its own; the volume is the plate's).
  static PkSolid* Plate(double dx, double dy, double z0, double dz, std::initializer_list<TSquare> Squares = {})
  {
    PkSolid* P = BoxAt(0, 0, dx, dy, dz);
    for (const TSquare& s : Squares) {
      PkSolid* Q = BoxAt(s.x, s.y, s.a, s.a, dz / 2);
      Q->Move(PkVector3D(0, 0, dz / 2));
      P = Imprint(P, Q);
    }
    if (z0 != 0)
      P->Move(PkVector3D(0, 0, z0));
    return P;
  }
  /// P united with Tool, a body inside it that reaches its top: the top
  /// face split along Tool's outline. Both operands are released.
  static PkSolid* Imprint(PkSolid* P, PkSolid* Tool)
  {
    PkBooleanFlags F;
    F.InitBoolean(true, false);
    F.SetMerging(false, false);
    PkSolid* U = nullptr;
    EXPECT_EQ(BooleanResult(*P, cm_Copy, *Tool, cm_Copy, PkBooleanOperationParams(bo_Union, F, PkSNameMaker()), U),
              rt_Success);
    delete Tool;
    delete P;
    return U;
  }
  /// The planar face of the body whose box is [x0, x1] x [y0, y1] at height z.
  static zrapi::IFacePtr FaceBox(const zrapi::IBodyPtr& b, double x0, double y0, double x1, double y1, double z)
  {
    for (const zrapi::IFacePtr& f : b->GetFaces()) {
      TCube3D g;
      drApi::GetGabaryt(f->GetSurface(), g);
      if (std::fabs(g.Min.z - z) < 1e-6 && std::fabs(g.Max.z - z) < 1e-6 && std::fabs(g.Min.x - x0) < 1e-6 &&
          std::fabs(g.Max.x - x1) < 1e-6 && std::fabs(g.Min.y - y0) < 1e-6 && std::fabs(g.Max.y - y1) < 1e-6)
        return f;
    }
    return nullptr;
  }
  /// The face of a square imprinted on a plate whose top is at z.
  static zrapi::IFacePtr SquareFace(const zrapi::IBodyPtr& b, const TSquare& s, double z)
  {
    return FaceBox(b, s.x, s.y, s.x + s.a, s.y + s.a, z);
  }

  /// A new feature made as the command makes it (Init ran).
  Z3D::TUserObject Created()
  {
    Z3D::TUserObject u(E);
    EXPECT_TRUE(u.Create(902));
    return u;
  }
  /// The references [Plane, Bodies..., Faces...] of the feature.
  static void Refer(const Z3D::TUserObject& u, const zrapi::IZelmarAPIObjectPtr& Plane,
                    std::initializer_list<zrapi::IZelmarAPIObjectPtr> Bodies, std::initializer_list<zrapi::IZelmarAPIObjectPtr> Faces)
  {
    Z3D::TReferences R;
    R.Init(u.Obj);
    R.Clear();
    zrapi::ReferenceContainer& C = R.userObject->GetReferences();
    C.AddObject(Core(Plane));
    for (const zrapi::IZelmarAPIObjectPtr& b : Bodies)
      C.AddObject(Core(b));
    for (const zrapi::IZelmarAPIObjectPtr& f : Faces)
      C.AddObject(Core(f));
  }
  static zrapi::TAResult& ResultOf(const zrapi::IUserObject3DPtr& u) { return FeatureResults(u); }
  static std::vector<std::string> Errors(const zrapi::IUserObject3DPtr& u) { return FeatureErrors(u); }
  /// The host's thread number of a body.
  static UInteger Thread(const zrapi::IBodyPtr& b)
  {
    UInteger t = 0;
    Z3D::GetSolidFrom(Core(b), &t);
    return t;
  }
  /// The volume of the result under the thread; -1 when there is none.
  static double VolumeOf(const zrapi::IUserObject3DPtr& u, UInteger Thread)
  {
    for (const zrapi::SolidResult& r : ResultOf(u))
      if (r.m_idThread == Thread && r.m_solid)
        return CalculateVolume(*r.m_solid);
    return -1;
  }
};
