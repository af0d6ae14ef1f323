// The standard-part catalogue builder through the recording modeler with
// recording profile routines, and its body on the kernel modeler.
#include "BaseDet/BaseDetail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/Core/TDebug.h"
#include "Service/Detail/TStdPartRoutines.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

#include "platform/p7k/PkSolid.h"

namespace {

constexpr Real Pi = 3.14159265358979323846;

struct TRoutineCall {
  TStdProfile Id;
  TStdProfileArgs A;
};

TArrayOf<Real> Params(std::initializer_list<Real> values)
{
  TArrayOf<Real> P(16, 16);
  for (Real v : values)
    P.Add(v);
  return P;
}

// Every profile routine registered as a recorder.
class BaseDetail : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (Integer i = 0; i < static_cast<Integer>(TStdProfile::Count); ++i) {
      const auto id = static_cast<TStdProfile>(i);
      TStdPartRoutines::Set(id, [this, id](TModeler3D&, const TStdProfileArgs& A) { Routines.push_back({id, A}); });
    }
  }
  void TearDown() override { TStdPartRoutines::Clear(); }

  Boolean Build(Integer id, const TArrayOf<Real>& P, const Str& path = "/parts/", const Str& name = "part")
  {
    M.Clear();
    Routines.clear();
    return drBaseDetail(M, path, name, "MARK", id, 0, P, true);
  }

  TRecordModeler M;
  std::vector<TRoutineCall> Routines;
};

}  // namespace

TEST_F(BaseDetail, PartFrameAndSizesHandedToTheProfiles)
{
  const TArrayOf<Real> P = Params({0, 20, 16, 25, 12, 8, 30, 40});
  ASSERT_TRUE(Build(2, P));
  EXPECT_EQ(M.R2->DI.cDetail, 95);
  EXPECT_EQ(M.R2->DI.cSuffics, 2);
  const TDrawCall create = M.Calls.front();
  ASSERT_EQ(create.Kind, TDrawCall::kCreate3D);
  EXPECT_EQ(create.Texts[0], Str("/parts/part.m3d"));
  EXPECT_EQ(create.Texts[1], Str("part"));
  EXPECT_EQ(create.Texts[2], Str("MARK"));
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kPlaneEskis);
  EXPECT_EQ(M.Calls[1].Ints[0], zrapi::o3d_planeYOZ);
  EXPECT_EQ(M.Calls.back().Kind, TDrawCall::kSave3D);
  ASSERT_EQ(Routines.size(), 1u);
  EXPECT_EQ(Routines[0].Id, TStdProfile::LeaderPinBushing_V1);
  // r P1/2, r1 P2/2, r2 P3/2, F P5, S P4, L P7, sl P6, Xk 0
  EXPECT_EQ(Routines[0].A.Sizes, (std::vector<Real>{10, 8, 12.5, 8, 12, 40, 30, 0}));
  EXPECT_TRUE(Routines[0].A.IsSize);
  EXPECT_EQ(Routines[0].A.Style, 0);
  EXPECT_EQ(M.Count(TDrawCall::kBaseRotate), 1);
  const std::vector<TDrawCall> calls2 = M.Calls;

  // Ids 2 and 4 are the same part.
  ASSERT_TRUE(Build(4, P));
  ASSERT_EQ(M.Calls.size(), calls2.size());
  for (size_t i = 2; i < calls2.size(); ++i)
    EXPECT_EQ(M.Calls[i].Kind, calls2[i].Kind);
  EXPECT_EQ(Routines[0].A.Sizes, (std::vector<Real>{10, 8, 12.5, 8, 12, 40, 30, 0}));

  // Id 10 fixes S at 6 and takes F = P4 - 6.
  ASSERT_TRUE(Build(10, P));
  EXPECT_EQ(Routines[0].A.Sizes, (std::vector<Real>{10, 8, 12.5, 6, 6, 8, 20, 0}));

  // A short size list reads the missing sizes as 0.
  ASSERT_TRUE(Build(31, Params({0, 6})));
  EXPECT_EQ(Routines[0].A.Sizes, (std::vector<Real>{3, 0, 0}));
}

TEST_F(BaseDetail, FittingIgnoresItsSizes)
{
  for (const TArrayOf<Real>& P : {Params({}), Params({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})}) {
    ASSERT_TRUE(Build(36, P));
    ASSERT_EQ(Routines.size(), 2u);
    EXPECT_EQ(Routines[0].Id, TStdProfile::Shtucer_V1);
    EXPECT_EQ(Routines[0].A.Sizes, (std::vector<Real>{7, 6, 4.4, 3, 45}));
    EXPECT_EQ(Routines[0].A.Angle, -90);
    EXPECT_FALSE(Routines[0].A.IsSize);
    EXPECT_EQ(Routines[1].Id, TStdProfile::ShtucerVo);
    EXPECT_EQ(Routines[1].A.Angle, -90);
    const std::vector<TDrawCall> cut = M.Of(TDrawCall::kCutExtrusion);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Args[0], 48) << "the collar cut 48 deep";
    EXPECT_EQ(cut[0].Ints[0], dtNormal);
    EXPECT_EQ(M.Of(TDrawCall::kPlaneEskis)[1].Ints[0], zrapi::o3d_planeXOZ);
  }
}

TEST_F(BaseDetail, OwnProfileOfTheKey)
{
  const Real P0 = 20, P1 = 10, P2 = 5, P3 = 6;
  ASSERT_TRUE(Build(38, Params({P0, P1, P2, P3})));
  EXPECT_TRUE(Routines.empty());
  EXPECT_EQ(M.Of(TDrawCall::kMtr)[0].Args, (std::vector<Real>{0, 0, -90, 1}));
  const std::vector<TDrawCall> lines = M.Of(TDrawCall::kLine);
  ASSERT_EQ(lines.size(), 7u + 4u) << "axis, six contour lines, the rectangle";
  EXPECT_EQ(lines[0].Args, (std::vector<Real>{-3, 0, P0 + P1 + 3, 0}));
  EXPECT_EQ(lines[0].Attr, 3);
  const Real contour[][2] = {{0, 0}, {0, P2 - 1}, {1, P2}, {P0 - 1, P2}, {P0, P2 - 1}, {P0, 0}, {0, 0}};
  for (Integer i = 0; i < 6; ++i) {
    EXPECT_EQ(lines[1 + i].Args, (std::vector<Real>{contour[i][0], contour[i][1], contour[i + 1][0],
                                                    contour[i + 1][1]}))
        << "contour line " << i;
    EXPECT_EQ(lines[1 + i].Attr, 1);
  }
  const TDrawCall tang = M.Of(TDrawCall::kPlaneEskis)[1];
  EXPECT_EQ(tang.Ints[0], zrapi::o3d_planeXOZ);
  EXPECT_EQ(tang.Args[0], -P0);
  const TDrawCall ext = M.Of(TDrawCall::kBaseExtrusion)[0];
  EXPECT_EQ(ext.Ints[0], dtReverse);
  EXPECT_EQ(ext.Args[0], P1);
}

TEST_F(BaseDetail, UnknownAndUnregisteredIdsBuildNothing)
{
  TDebugCapture trace;
  EXPECT_FALSE(Build(1, Params({1, 2, 3})));
  EXPECT_TRUE(M.Calls.empty()) << "no part created, nothing saved";
  ASSERT_EQ(trace.Lines.size(), 1u);
  EXPECT_EQ(trace.Lines[0], "Попытка построения неизвесной стандартной детали 1");
  for (Integer id : {0, 9, 39, 42, 44, 49, 53, -5})
    EXPECT_FALSE(Build(id, Params({1, 2, 3}))) << id;

  // A part whose profile routine is missing waits like an unknown id.
  TStdPartRoutines::Set(TStdProfile::HexAngle, nullptr);
  EXPECT_FALSE(Build(22, Params({0, 10, 30, 12, 6, 5})));
  EXPECT_TRUE(M.Calls.empty());
  EXPECT_TRUE(Build(35, Params({0, 10, 30, 12, 6, 5})));
  // Own profiles need no routine.
  TStdPartRoutines::Clear();
  EXPECT_TRUE(Build(38, Params({20, 10, 5, 6})));
  EXPECT_TRUE(Build(28, Params({0, 0, 8})));
  EXPECT_EQ(M.Count(TDrawCall::kBaseRotate), 1) << "id 28 revolves its empty sketch";
  EXPECT_EQ(M.Count(TDrawCall::kCutExtrusion), 1);
}

TEST_F(BaseDetail, FileNameStaysInsideItsFolder)
{
  const TArrayOf<Real> P = Params({20, 10, 5, 6});
  struct Case {
    const char* path;
    const char* name;
    const char* file;  // null: refused
  } cases[] = {{"/parts", "key", "/parts/key.m3d"},
               {"/parts/", "key", "/parts/key.m3d"},
               {"C:\\parts\\", "key", "C:\\parts\\key.m3d"},
               {"", "key", "key.m3d"},
               {"/parts", "../key", nullptr},
               {"/parts", "a/key", nullptr},
               {"/parts", "a\\key", nullptr},
               {"/parts", "..", nullptr}};
  for (const Case& c : cases) {
    const Boolean made = Build(38, P, c.path, c.name);
    if (!c.file) {
      EXPECT_FALSE(made) << c.name;
      EXPECT_TRUE(M.Calls.empty()) << c.name;
      continue;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(M.Of(TDrawCall::kCreate3D)[0].Texts[0], Str(c.file));
  }
}

TEST_F(BaseDetail, CrossSlotOfTheScrew)
{
  ASSERT_TRUE(Build(35, Params({0, 10, 30, 0, 0, 12, 6, 0, 0, 0, 0, 8, 2})));
  EXPECT_EQ(Routines[0].A.Sizes, (std::vector<Real>{5, 6, 30, 6, 0}));
  // twelve sides of a plus sign reaching 4 from the centre
  std::vector<TDrawCall> lines = M.Of(TDrawCall::kLine);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].Args, (std::vector<Real>{-4, -1, -4, 1}));
  EXPECT_EQ(lines[11].Args, (std::vector<Real>{-1, -1, -4, -1}));
  const TDrawCall cut = M.Of(TDrawCall::kCutExtrusion)[0];
  EXPECT_EQ(cut.Ints[0], dtBoth);
  EXPECT_EQ(cut.Args[0], 2);
}

namespace {

// A kernel modeler that records the colours it is asked to set.
class TColourProbe : public P7K::TModelerP7K
{
public:
  void drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                 const Real& Shininess, const Real& Transparency, const Real& Emission) override
  {
    Colours.push_back({static_cast<Real>(Color), Ambient, Diffuse, Specularity, Shininess, Transparency, Emission});
    TModelerP7K::drColor3D(Color, Ambient, Diffuse, Specularity, Shininess, Transparency, Emission);
  }
  std::vector<std::vector<Real>> Colours;

  /// Gives up the bodies left on the modeler.
  ~TColourProbe() override
  {
    PkSolid* solid = getSolid();
    PkSolid* last = getLastSolid();
    if (last && last != solid)
      DeleteItem(last);
    DeleteItem(solid);
  }
};

}  // namespace

// The key on the kernel modeler: a cylinder 20 long of radius 5 with 1 x 45
// degree chamfers, and a tang 6 x 8 x 10 beyond its end.
TEST(BaseDetailKernel, KeyBodyAndItsAttributes)
{
  TColourProbe M;
  ASSERT_TRUE(drBaseDetail(M, "/tmp", "Шпонка", "MK-1", 38, 0, Params({20, 10, 5, 6}), false));
  // a body without a colour is made grey
  ASSERT_EQ(M.Colours.size(), 1u);
  EXPECT_EQ(M.Colours[0], (std::vector<Real>{0x909090, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8}));
  PkSolid* body = M.getSolid() ? M.getSolid() : M.getLastSolid();
  ASSERT_TRUE(body);
  const Real cylinder = Pi * 25 * 20 - 2 * Pi * (14.0 / 3);
  EXPECT_NEAR(CalculateVolume(*body), cylinder + 6 * 8 * 10, 1e-3);
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmin.y, -30, 1e-6);
  EXPECT_NEAR(box.pmax.y, 0, 1e-6);
  EXPECT_NEAR(box.pmax.x, 5, 1e-6);

  TString name, marking, note = "x";
  EXPECT_TRUE(P7K::GetAttrName(body, name, marking, note));
  EXPECT_EQ(name, Str("Шпонка"));
  EXPECT_EQ(marking, Str("MK-1"));
  EXPECT_EQ(note, Str("")) << "no note for the standard parts' code";
  // The save writes the detail code of standard parts (95) with the make id
  // as its suffix over the make-id attribute.
  Integer detail = 0, makeId = 0, type = 0;
  EXPECT_TRUE(P7K::GetAttrDC(body, detail, makeId));
  EXPECT_EQ(detail, 95);
  EXPECT_EQ(makeId, 38);
  EXPECT_TRUE(P7K::GetAttrTypeDet(body, type));
  EXPECT_EQ(type, 25);
}

// A body that has its colour keeps it; the socket of the cylinder is cut
// with the hexagon routine's outline (here a 2 x 2 square).
TEST(BaseDetailKernel, ColouredBodyKeepsItsColour)
{
  TColourProbe M;
  TStdPartRoutines::Set(TStdProfile::HexAngle, [&](TModeler3D& m, const TStdProfileArgs& A) {
    EXPECT_EQ(A.Sizes, (std::vector<Real>{8}));
    EXPECT_EQ(A.Style, 1);
    m.drRectAngle(-1, -1, 1, 1, A.Style);
    P7K::SetAttrColor(M.getSolid(), 0xFF);
  });
  ASSERT_TRUE(drBaseDetail(M, "/tmp", "Ось", "", 37, 0, Params({5, 8, 20}), false));
  TStdPartRoutines::Clear();
  EXPECT_TRUE(M.Colours.empty());
  PkSolid* body = M.getSolid() ? M.getSolid() : M.getLastSolid();
  ASSERT_TRUE(body);
  const Real cylinder = Pi * 25 * 20 - 2 * Pi * (14.0 / 3);
  EXPECT_NEAR(CalculateVolume(*body), cylinder - 2 * 2 * 10, 1e-3) << "a socket half the length deep";
  Integer colour = 0;
  EXPECT_TRUE(P7K::GetAttrColor(body, colour));
  EXPECT_EQ(colour, 0xFF);
}

// Make id 28 has no profile: the kernel modeler makes nothing of its empty
// sketches, and the part is saved without a body.
TEST(BaseDetailKernel, EmptyPartOfId28)
{
  TColourProbe M;
  EXPECT_TRUE(drBaseDetail(M, "/tmp", "x", "", 28, 0, Params({0, 0, 8}), false));
  EXPECT_EQ(M.getSolid(), nullptr);
  EXPECT_TRUE(M.Colours.empty()) << "no body to colour";
}
