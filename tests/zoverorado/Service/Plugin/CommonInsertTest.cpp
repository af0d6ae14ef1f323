// The technological-insert operation: a new feature's defaults and its
// stored block, the preset of the technological height from the distance of
// the plane to the insert faces, and the insert split out of a plate at a
// rebuild (the seat cut into every listed body once, the insert added).
#include <gtest/gtest.h>

#include "tests/zoverorado/Service/Plugin/CommonInsertFixture.h"

namespace {

using zrapi::IZelmarAPIObjectPtr;

TEST_F(CommonInsertTest, IdentityOfTheOperation)
{
  EXPECT_EQ(E.UserObjectType.toUtf8(), "{E095E4D6-EF1F-4324-9B76-E0BC5B13CD0C}");
  EXPECT_EQ(E.Name.toUtf8(), "Вставка");
  EXPECT_EQ(E.Icon, 57348);
  EXPECT_EQ(E.FontIcon.toUtf8(), "#Stamp");
  EXPECT_EQ(E.RelationType, zrapi::Strong);
}

TEST_F(CommonInsertTest, InitGivesTheDefaultsKeepsTheInclineAndStoresThemAtOnce)
{
  TInsert& I = E.Insert;
  I.tTB = TTechnologicalBase::tiCircleCollarPin;
  I.HeightTechnology = 12;
  I.HeightCollar = 9, I.Collar = 8, I.AngleFlattenting = 30, I.dRFlattenting = 7, I.dRFlattenting2 = 6;
  I.HeightIncline = 4;
  I.AngleIncline = 15;
  E.ABody.SetSize(5, false);
  E.ABody.Count = 5;

  Z3D::TUserObject u = Created();
  ASSERT_TRUE(u.Valid());
  EXPECT_EQ(E.ABody.Count, 2);
  EXPECT_EQ(I.tTB, TTechnologicalBase::tiByContour);
  EXPECT_EQ(I.HeightTechnology, 0);
  EXPECT_EQ(I.HeightCollar, 5);
  EXPECT_EQ(I.Collar, 3);
  EXPECT_EQ(I.AngleFlattenting, 0);
  EXPECT_EQ(I.dRFlattenting, 2);
  EXPECT_EQ(I.dRFlattenting2, 1);
  EXPECT_EQ(I.AEntity.Count, 0);
  EXPECT_EQ(I.HeightIncline, 4);
  EXPECT_EQ(I.AngleIncline, 15);

  // The block is there: what changed in memory comes back from it.
  I.Collar = 99;
  I.HeightIncline = 1;
  E.ABody.Count = 7;
  ASSERT_TRUE(E.Load(u.Obj));
  EXPECT_EQ(I.Collar, 3);
  EXPECT_EQ(I.HeightIncline, 4);
  EXPECT_EQ(E.ABody.Count, 2);
}

TEST_F(CommonInsertTest, BlockKeepsTheBodyCountFromVersion34On)
{
  Z3D::TUserObject u = Created();
  TInsert& I = E.Insert;
  struct Case {
    Integer Version;
    bool WithCount;
    Integer Expected;
  };
  for (const Case& c : {Case{33, false, 2}, Case{34, true, 4}, Case{97, true, 3}}) {
    SCOPED_TRACE(c.Version);
    I.tTB = TTechnologicalBase::tiRectAngle;
    I.Pj = 17;
    TKmfData S;
    I.toStream(S);
    if (c.WithCount)
      S.Write(c.Expected);
    S.SetVersion(c.Version);
    ASSERT_TRUE(E.Z3D::TPlugin3D::Store(u.Obj, S));
    I.tTB = TTechnologicalBase::tiCircle;
    I.Pj = 0;
    E.ABody.Count = 9;
    ASSERT_TRUE(E.Load(u.Obj));
    EXPECT_EQ(E.ABody.Count, c.Expected);
    EXPECT_EQ(I.tTB, TTechnologicalBase::tiRectAngle);
    EXPECT_EQ(I.Pj, 17);
  }
  // The count round-trips through Store.
  E.ABody.SetSize(3, false);
  E.ABody.Count = 3;
  ASSERT_TRUE(E.Store(u.Obj));
  E.ABody.Count = 2;
  ASSERT_TRUE(E.Load(u.Obj));
  EXPECT_EQ(E.ABody.Count, 3);

  // A block cut short changes nothing.
  TKmfData Short;
  Short.Write(Integer(6));
  ASSERT_TRUE(E.Z3D::TPlugin3D::Store(u.Obj, Short));
  I.tTB = TTechnologicalBase::tiCircle;
  EXPECT_FALSE(E.Load(u.Obj));
  EXPECT_EQ(I.tTB, TTechnologicalBase::tiCircle);
  EXPECT_EQ(E.ABody.Count, 3);
}

TEST_F(CommonInsertTest, DistancePresetTruncatesTheFirstFaceOnly)
{
  // The plane: the top face (z = 1) of a base plate; the insert faces: the
  // bottoms of two blocks above it.
  zrapi::IBodyPtr Base = Add(Plate(100, 60, 0, 1));
  zrapi::IFacePtr Plane = FaceAt(Base, 2, 1);
  ASSERT_TRUE(Plane);
  struct Case {
    double Second;  ///< height of the second block's bottom
    double Expected;
  };
  for (const Case& c : {Case{10.3, 8}, Case{8.25, 7.25}}) {
    SCOPED_TRACE(c.Second);
    zrapi::IBodyPtr A = Add(Plate(20, 20, 9.9, 5));
    zrapi::IBodyPtr B = Add(Plate(20, 20, c.Second, 5));
    zrapi::IFacePtr Fa = FaceAt(A, 2, 9.9), Fb = FaceAt(B, 2, c.Second);
    ASSERT_TRUE(Fa && Fb);
    Z3D::TUserObject u = Created();
    Refer(u, IZelmarAPIObjectPtr(Plane), {IZelmarAPIObjectPtr(A), IZelmarAPIObjectPtr(Base)},
          {IZelmarAPIObjectPtr(Fa), IZelmarAPIObjectPtr(Fb)});
    EXPECT_NEAR(E.EvaluateDistance(u.Obj), c.Expected, 1e-9);
    // The plane on the insert's own body: no preset.
    Refer(u, IZelmarAPIObjectPtr(Plane), {IZelmarAPIObjectPtr(Base), IZelmarAPIObjectPtr(Base)},
          {IZelmarAPIObjectPtr(Fa), IZelmarAPIObjectPtr(Fb)});
    EXPECT_EQ(E.EvaluateDistance(u.Obj), 0);
    // No insert faces: nothing to measure.
    Refer(u, IZelmarAPIObjectPtr(Plane), {IZelmarAPIObjectPtr(A), IZelmarAPIObjectPtr(Base)}, {});
    EXPECT_EQ(E.EvaluateDistance(u.Obj), 0);
  }
}

TEST_F(CommonInsertTest, RebuildCutsTheSeatOnceAndAddsTheInsert)
{
  const TSquare Sq{40, 20, 20};
  zrapi::IBodyPtr P = Add(Plate(100, 60, 0, 10, {Sq}));
  zrapi::IFacePtr Square = SquareFace(P, Sq, 10), Bottom = FaceAt(P, 2, 0);
  ASSERT_TRUE(Square && Bottom);
  Z3D::TUserObject u = Created();
  Refer(u, IZelmarAPIObjectPtr(Bottom), {IZelmarAPIObjectPtr(P), IZelmarAPIObjectPtr(P)}, {IZelmarAPIObjectPtr(Square)});
  const UInteger T = Thread(P);
  zrapi::TAResult& R = ResultOf(u.Api7);

  // The phantom shows the insert alone and cuts nothing.
  E.MakeSolid(u.Obj, true);
  ASSERT_EQ(R.size(), 1u);
  EXPECT_NEAR(CalculateVolume(*R.at(0).m_solid), 4000, 0.4);
  EXPECT_NE(R.at(0).m_idThread, T);

  ASSERT_TRUE(E.Store(u.Obj));
  ASSERT_TRUE(u.Api7->Update());
  EXPECT_TRUE(Errors(u.Api7).empty());
  ASSERT_EQ(R.size(), 2u) << "the plate once, the insert once";
  EXPECT_NEAR(VolumeOf(u.Api7, T), 56000, 5.6);
  const zrapi::SolidResult* Insert = nullptr;
  for (const zrapi::SolidResult& r : R)
    if (r.m_idThread != T)
      Insert = &r;
  ASSERT_TRUE(Insert && Insert->m_solid);
  EXPECT_NEAR(CalculateVolume(*Insert->m_solid), 4000, 0.4);
  TString Name;
  EXPECT_TRUE(P7K::GetAttrName(Insert->m_solid, Name));
  EXPECT_EQ(Name.toUtf8(), "Вставка");
  EXPECT_EQ(E.Insert.HeightTechnology, 0);
}

TEST_F(CommonInsertTest, AFaceEntryWithoutAKernelFaceIsSkippedWithAnError)
{
  const TSquare Sq{40, 20, 20};
  zrapi::IBodyPtr P = Add(Plate(100, 60, 0, 10, {Sq}));
  zrapi::IFacePtr Square = SquareFace(P, Sq, 10), Bottom = FaceAt(P, 2, 0);
  Z3D::TUserObject u = Created();
  // An edge where a face should be: no kernel face comes of it.
  Refer(u, IZelmarAPIObjectPtr(Bottom), {IZelmarAPIObjectPtr(P), IZelmarAPIObjectPtr(P)},
        {IZelmarAPIObjectPtr(Square), IZelmarAPIObjectPtr(P->GetEdges().at(0))});
  ASSERT_TRUE(E.Store(u.Obj));
  ASSERT_TRUE(u.Api7->Update());
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{"Потеряна поверхность"});
  EXPECT_EQ(E.Insert.AEntity.Count, 1);
  EXPECT_NEAR(VolumeOf(u.Api7, Thread(P)), 56000, 5.6);
}

TEST_F(CommonInsertTest, APartWithoutBodiesGetsTheError)
{
  Z3D::TUserObject u = Created();
  ASSERT_TRUE(E.Store(u.Obj));
  ASSERT_TRUE(u.Api7->Update());
  EXPECT_EQ(Errors(u.Api7), std::vector<std::string>{"Нет тела разбиения на технологические вставки"});
  EXPECT_TRUE(ResultOf(u.Api7).empty());
}

TEST_F(CommonInsertTest, FacesOfTheReferencesFollowTheStoredBodies)
{
  // Three bodies between the plane and the faces: the faces are read from
  // entry 4, and without face entries the sizes stay as they were.
  const TSquare Sq{40, 20, 20};
  zrapi::IBodyPtr P = Add(Plate(100, 60, 0, 10, {Sq}));
  zrapi::IBodyPtr Q = Add(Plate(100, 60, -10, 10));
  zrapi::IFacePtr Square = SquareFace(P, Sq, 10), Bottom = FaceAt(P, 2, 0);
  Z3D::TUserObject u = Created();
  E.ABody.SetSize(3, false);
  E.ABody.Count = 3;
  Refer(u, IZelmarAPIObjectPtr(Bottom), {IZelmarAPIObjectPtr(P), IZelmarAPIObjectPtr(P), IZelmarAPIObjectPtr(Q)},
        {IZelmarAPIObjectPtr(Square)});
  EXPECT_TRUE(E.toModelData(u.Obj));
  ASSERT_EQ(E.Insert.AEntity.Count, 1);
  EXPECT_EQ(E.ABody[2].Tread, Thread(Q));
  EXPECT_NEAR(E.Insert.Px, 50, 1e-6);
  EXPECT_NEAR(E.Insert.Pax, 20, 1e-6);

  E.Insert.Px = 123;
  Refer(u, IZelmarAPIObjectPtr(Bottom), {IZelmarAPIObjectPtr(P), IZelmarAPIObjectPtr(P), IZelmarAPIObjectPtr(Q)}, {});
  EXPECT_TRUE(E.toModelData(u.Obj));
  EXPECT_EQ(E.Insert.AEntity.Count, 0);
  EXPECT_EQ(E.Insert.Px, 123);
}

}  // namespace
