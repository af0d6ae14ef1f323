// The die's pin and cap screw: the catalogue choice with the built catalogue,
// the designations, the stream records, the preview and the part files on
// the kernel modeler.
#include "BaseDet/StdParts1/Pin.h"
#include "BaseDet/StdParts1/Screw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Service/Core/KmfData.h"
#include "Service/GImage/GImage.h"
#include "Service/Modeler/drModelerRecord.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"
#include "tests/zoverorado/BaseDet/StdParts1/StdPartsFixture.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkSolid.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

using Pins = StdPartsDie;
using Screws = StdPartsDie;

/// A stream of the version, written by Write and read back into Read.
template <typename W, typename R>
void RoundTrip(Integer Version, W Write, R Read)
{
  TKmfData out;
  Write(out);
  std::vector<Byte> bytes;
  out.to(bytes);
  TKmfData in;
  in.from(bytes);
  in.SetVersion(Version);
  Read(in);
}

}  // namespace

TEST_F(Pins, CatalogueChoice)
{
  ZV_NEED_CATALOGUE();
  TPin pin(51, nullptr);
  const Integer row = pin.Set(31, 4, 47);  // d 8, the longest standard length up to 47
  ASSERT_NE(row, 0);
  EXPECT_EQ(pin.Radius, 4);
  EXPECT_EQ(pin.Len, 45);
  EXPECT_EQ(pin.Code, 31000 + row);
  EXPECT_TRUE(pin.Design);
  EXPECT_EQ(ControlModel.GetCodeDet(51).ID, 31);
  EXPECT_EQ(ControlModel.GetCodeDet(51).Index, row);
  EXPECT_EQ(ABaseDetail.ParStDet(31, row, 1), 8);

  // A diameter between two rows takes the smaller one.
  EXPECT_NE(pin.Set(31, 3.5, 20), 0);
  EXPECT_EQ(pin.Radius, 3);
  EXPECT_EQ(pin.Len, 20);

  // Below the first row: none, not designed, the sizes and code kept.
  const Integer code = pin.Code;
  EXPECT_EQ(pin.Set(31, 1.5, 20), 0);
  EXPECT_FALSE(pin.Design);
  EXPECT_EQ(pin.Radius, 3);
  EXPECT_EQ(pin.Len, 20);
  EXPECT_EQ(pin.Code, code);

  // Another family changes nothing.
  pin.Set(31, 4, 47);
  EXPECT_EQ(pin.Set(30, 5, 50), 0);
  EXPECT_TRUE(pin.Design);
  EXPECT_EQ(pin.Radius, 4);
}

TEST_F(Screws, CatalogueChoice)
{
  ZV_NEED_CATALOGUE();
  TScrew screw(49, nullptr, nullptr);
  struct Case {
    Integer family;
    double R, T;
    double radius, headRadius, headLen, len;
  } cases[] = {
      {33, -3.5, 20, 4, 6.5, 8, 28},  // a negative radius asks for M8, the next larger
      {33, 4, 20, 4, 6.5, 8, 28},
      {33, -3, 20, 3, 5, 6, 26},      // exactly M6: length under the head 20 plus the head 6
      {33, 4, -19, 4, 6.5, 8, 28},    // the next longer standard length
      {26, 2, 12, 2, 3.5, 4, 12},     // the small family: its own length
  };
  for (const Case& c : cases) {
    const Integer row = screw.Set(c.family, c.R, c.T);
    ASSERT_NE(row, 0) << c.family << " " << c.R << " " << c.T;
    EXPECT_EQ(screw.Radius, c.radius);
    EXPECT_EQ(screw.HeadRadius, c.headRadius);
    EXPECT_EQ(screw.HeadLen, c.headLen);
    EXPECT_EQ(screw.Len, c.len) << c.R << " " << c.T;
    EXPECT_EQ(screw.Code, c.family * 1000 + row);
    EXPECT_EQ(ControlModel.GetCodeDet(49).ID, c.family);
    EXPECT_TRUE(screw.Design);
  }
  EXPECT_EQ(screw.Set(33, 0, 20), 0) << "a zero radius finds no row";
  EXPECT_FALSE(screw.Design);
  EXPECT_EQ(screw.Radius, 2);
  EXPECT_EQ(screw.Set(33, 4, 0), 0);
  screw.Design = true;
  EXPECT_EQ(screw.Set(31, 4, 20), 0);
  EXPECT_TRUE(screw.Design);
}

TEST(StdPartTexts, Designations)
{
  TPin pin(51, nullptr);
  struct PinCase {
    double radius, len;
    const char* text;
  } pins[] = {{4, 45, "Штифт    8.00m6*  45.00 ГОСТ 3128-70"}, {3, 30, "Штифт    6.00m6*  30.00 ГОСТ 3128-70"}};
  for (const PinCase& c : pins) {
    pin.Radius = c.radius;
    pin.Len = c.len;
    EXPECT_EQ(pin.Designation(), Str(c.text)) << pin.Designation().toUtf8();
  }
  TScrew screw(49, nullptr, nullptr);
  struct ScrewCase {
    double radius, len;
    const char* text;
    const char* note;
  } screws[] = {{4, 28, "Винт М   8.00*  28.00 ГОСТ7805-70", "КВ-0828"},
                {3, 26, "Винт М   6.00*  26.00 ГОСТ7805-70", "КВ-0626"},
                {8, 100, "Винт М  16.00* 100.00 ГОСТ7805-70", "КВ-16100"}};
  for (const ScrewCase& c : screws) {
    screw.Radius = c.radius;
    screw.Len = c.len;
    EXPECT_EQ(screw.Designation(), Str(c.text)) << screw.Designation().toUtf8();
    EXPECT_EQ(screw.Note(), Str(c.note)) << screw.Note().toUtf8();
  }
}

TEST(StdPartStreams, PinRecordAndItsLengthGate)
{
  TPin pin(51, nullptr);
  pin.Design = true;
  pin.Code = 31069;
  pin.LD.Set(-60, -40);
  pin.RU.Set(60, 40);
  pin.Radius = 4;
  pin.Len = 45;

  TPin copy(52, nullptr);
  RoundTrip(97, [&](TKmfData& s) { pin.toStream(s); }, [&](TKmfData& s) { copy.fromStream(s); });
  EXPECT_TRUE(copy.Design);
  EXPECT_EQ(copy.Code, 31069);
  EXPECT_EQ(copy.LD.x, -60);
  EXPECT_EQ(copy.RU.y, 40);
  EXPECT_EQ(copy.Radius, 4);
  EXPECT_EQ(copy.Len, 45);

  // Byte layout: Design, Code, RU.x, RU.y, LD.x, LD.y, Radius, Len.
  TKmfData out;
  pin.toStream(out);
  std::vector<Byte> bytes;
  out.to(bytes);
  ASSERT_EQ(bytes.size(), 256u + 1 + 4 + 6 * 8);
  double ru[2];
  std::memcpy(ru, bytes.data() + 256 + 5, 16);
  EXPECT_EQ(ru[0], 60);
  EXPECT_EQ(ru[1], 40);

  // Version 34 carries no length: Len is 0 and the next value is read from
  // where the record ends.
  TPin old(52, nullptr);
  old.Len = 99;
  Real next = 0;
  RoundTrip(
      34,
      [&](TKmfData& s) {
        s.Write(static_cast<Byte>(1));
        s.Write(static_cast<Integer>(31001));
        for (Real v : {10.0, 20.0, -10.0, -20.0, 5.0, 1234.5})
          s.Write(v);
      },
      [&](TKmfData& s) {
        old.fromStream(s);
        next = s.ReadReal();
      });
  EXPECT_EQ(old.Radius, 5);
  EXPECT_EQ(old.Len, 0);
  EXPECT_EQ(next, 1234.5);
}

TEST(StdPartStreams, ScrewRecordHasNoGateAndADamagedRecordChangesNothing)
{
  TScrew screw(49, nullptr, nullptr);
  screw.Design = true;
  screw.Code = 33042;
  screw.RU.Set(70, 50);
  screw.LD.Set(-70, -50);
  screw.Radius = 4;
  screw.HeadRadius = 6.5;
  screw.HeadLen = 8;
  screw.Len = 28;
  TScrew copy(50, nullptr, nullptr);
  RoundTrip(20, [&](TKmfData& s) { screw.toStream(s); }, [&](TKmfData& s) { copy.fromStream(s); });
  EXPECT_TRUE(copy.Design);
  EXPECT_EQ(copy.Code, 33042);
  EXPECT_EQ(copy.LD.y, -50);
  EXPECT_EQ(copy.HeadRadius, 6.5);
  EXPECT_EQ(copy.HeadLen, 8);
  EXPECT_EQ(copy.Len, 28);

  // A record cut short leaves the part as it was and the stream flagged.
  TScrew kept(50, nullptr, nullptr);
  kept.Len = 7;
  RoundTrip(
      97,
      [&](TKmfData& s) {
        s.Write(static_cast<Byte>(1));
        s.Write(static_cast<Integer>(33001));
        s.Write(1.0);
      },
      [&](TKmfData& s) {
        kept.fromStream(s);
        EXPECT_TRUE(s.Error());
      });
  EXPECT_FALSE(kept.Design);
  EXPECT_EQ(kept.Code, 0);
  EXPECT_EQ(kept.Len, 7);
}

TEST(StdPartStreams, CopiesTakeTheirFields)
{
  TPin pin(51, nullptr), pin2(52, nullptr);
  pin.Design = true;
  pin.Code = 31005;
  pin.RU.Set(1, 2);
  pin.Radius = 3;
  pin.Len = 4;
  pin2 = pin;
  EXPECT_TRUE(pin2.Design);
  EXPECT_EQ(pin2.Code, 31005);
  EXPECT_EQ(pin2.RU.y, 2);
  EXPECT_EQ(pin2.Len, 4);
  EXPECT_EQ(pin2.Id, 52);

  TScrew screw(49, nullptr, nullptr), screw2(50, nullptr, nullptr);
  screw.Design = true;
  screw.Code = 33001;
  screw.LD.Set(-1, -2);
  screw.HeadLen = 8;
  screw2 = screw;
  EXPECT_EQ(screw2.LD.y, -2);
  EXPECT_EQ(screw2.HeadLen, 8);
  EXPECT_FALSE(screw2.Design) << "a screw's copy keeps its own design state";
  EXPECT_EQ(screw2.Code, 0);
}

TEST(StdPartPreview, FourCornersInOrderOnlyWhenDesigned)
{
  TPin pin(51, nullptr);
  pin.LD.Set(-60, -40);
  pin.RU.Set(60, 40);
  pin.Radius = 4;
  TGImage G;
  pin.Show(G, 0x0000FF);
  EXPECT_EQ(G.CountLElement, 0) << "an undesigned pin shows nothing";

  pin.Design = true;
  pin.Show(G, 0x0000FF);
  ASSERT_EQ(G.CountLElement, 5);
  EXPECT_EQ(G.LElements[0].TE, TGImage::eColorStyle);
  EXPECT_EQ(G.LElements[0].cR, 0xFF);
  EXPECT_EQ(G.LElements[0].St, TCanvas2D::psSolid);
  const double corners[][2] = {{60, 40}, {60, -40}, {-60, 40}, {-60, -40}};
  for (int i = 0; i < 4; ++i) {
    const TGImage::TGElement& e = G.LElements[i + 1];
    EXPECT_EQ(e.TE, TGImage::eCircle);
    EXPECT_EQ(e.xc, corners[i][0]) << i;
    EXPECT_EQ(e.yc, corners[i][1]) << i;
    EXPECT_EQ(e.R, 4);
  }

  TScrew screw(49, nullptr, nullptr);
  screw.Design = true;
  screw.Radius = 3;
  TGImage S;
  screw.Show(S, 0);
  ASSERT_EQ(S.CountLElement, 5);
  EXPECT_EQ(S.LElements[4].R, 3);
}

namespace {

/// The body a part file left in the list of assembly bodies.
PkSolid* Saved(Integer Detail) { return P7K::ADP.PfA(Detail, 0, 0); }

}  // namespace

// The pin d 8 x 45 with 1 mm chamfers: a cylinder less two chamfer rings
// (each pi (16 - 37 / 3)), 45 long along the revolve axis (the sketch x axis
// of the YOZ plane runs along -z), grey, designated as a standard item.
TEST_F(Pins, PartFileOnTheKernel)
{
  p7ktest::TReleasingModeler M;
  TPin pin(51, &M);
  pin.Radius = 4;
  pin.Len = 45;
  pin.dr3D(0);
  PkSolid* body = Saved(51);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  const double volume = Pi * 16 * 45 - 2 * Pi * (16 - 37.0 / 3);
  EXPECT_NEAR(volume, 2238.91, 0.01);
  EXPECT_NEAR(CalculateVolume(*body), volume, volume * 1e-3);
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.z - box.pmin.z, 45, 1e-6);
  EXPECT_NEAR(box.pmin.z, -45, 1e-6);
  EXPECT_NEAR(box.pmax.x, 4, 1e-6);
  EXPECT_NEAR(box.pmin.y, -4, 1e-6);
  Integer colour = 0, type = 0;
  EXPECT_TRUE(P7K::GetAttrColor(body, colour));
  EXPECT_EQ(colour, 9474192);
  TString name, marking, note;
  EXPECT_TRUE(P7K::GetAttrName(body, name, marking, note));
  EXPECT_EQ(name, Str("Штифт    8.00m6*  45.00 ГОСТ 3128-70")) << name.toUtf8();
  EXPECT_TRUE(P7K::GetAttrTypeDet(body, type));
  EXPECT_EQ(type, 25);

  // An absent detail builds nothing.
  TPin absent(53, &M);
  absent.Radius = 4;
  absent.Len = 45;
  absent.dr3D(0);
  EXPECT_EQ(Saved(53), nullptr);
}

// The cap screw M8 x 20 (head 13 across, 8 high): 28 long with the head's top
// face at -8 and the tip at 20 on the revolve axis (z = 8 and z = -20), and a
// hexagon socket of key 0.6 * 6.5 = 3.9 cut 16/3 deep from the top face.
TEST_F(Screws, PartFileOnTheKernel)
{
  p7ktest::TReleasingModeler M;
  TScrew screw(49, &M, nullptr);
  screw.Radius = 4;
  screw.HeadRadius = 6.5;
  screw.HeadLen = 8;
  screw.Len = 28;
  screw.dr3D(0);
  PkSolid* body = Saved(49);
  ASSERT_TRUE(body);
  EXPECT_TRUE(IsSolidValid(*body));
  EXPECT_TRUE(body->IsClosed());
  PkCube box;
  body->GetGabarit(box);
  EXPECT_NEAR(box.pmax.z, 8, 1e-6);
  EXPECT_NEAR(box.pmin.z, -20, 1e-6);
  EXPECT_NEAR(box.pmax.x, 6.5, 1e-6);

  // Inside the hexagon near a corner (the corners lie on the y axis at
  // 1.95 / cos 30 = 2.2517) but outside the round socket of radius 1.95:
  // cut down to 16/3, solid below.
  auto at = [&](double x, double y, double depth) { return ClassifyPoint(*body, PkCartPoint3D(x, y, 8 - depth)); };
  EXPECT_EQ(at(0, 2.1, 1), pl_Outside);
  EXPECT_EQ(at(0, 2.1, 5.2), pl_Outside);
  EXPECT_EQ(at(0, 2.1, 5.45), pl_Inside);
  // Across the flats at 2.0, beyond the key's 1.95, the head is whole.
  EXPECT_EQ(at(2.0, 0, 1), pl_Inside);
  EXPECT_EQ(at(1.9, 0, 1), pl_Outside);

  TString name, marking, note;
  EXPECT_TRUE(P7K::GetAttrName(body, name, marking, note));
  EXPECT_EQ(name, Str("Винт М   8.00*  28.00 ГОСТ7805-70"));
  EXPECT_EQ(note, Str("КВ-0828"));

  // Without a modeler nothing is built.
  TScrew loose(50, nullptr, nullptr);
  loose.Radius = 4;
  loose.Len = 28;
  loose.dr3D(0);
  EXPECT_EQ(Saved(50), nullptr);
}

// The profile of the part file on the recording modeler: the head placed at
// -HeadLen, the thread no longer than 20 and the socket key in the profile
// the same as in the cut.
TEST_F(Screws, PartFileSteps)
{
  TRecordModeler M;
  TScrew screw(49, &M, nullptr);
  screw.Radius = 4;
  screw.HeadRadius = 6.5;
  screw.HeadLen = 8;
  for (double len : {28.0, 18.0}) {
    M.Clear();
    screw.Len = len;
    screw.dr3D(0);
    const std::vector<TDrawCall> mtr = M.Of(TDrawCall::kMtr);
    ASSERT_EQ(mtr.size(), 1u);
    EXPECT_EQ(mtr[0].Args, (std::vector<Real>{-8, 0, 0, 1}));
    // the thread's edge line at Len - min(Len, 20) is absent in a sketch; the
    // plain shank ends where the thread starts
    const double start = len - std::min(len, 20.0);
    bool shank = false;
    for (const TDrawCall& c : M.Of(TDrawCall::kLine))
      shank = shank || (c.Args[2] == start && c.Args[3] == 4 && c.Args[1] == 4);
    EXPECT_TRUE(shank || start <= 8) << len;
    const std::vector<TDrawCall> planes = M.Of(TDrawCall::kPlaneEskis);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].Ints[0], zrapi::o3d_planeXOY);
    EXPECT_EQ(planes[0].Args[0], 8);
    const std::vector<TDrawCall> cut = M.Of(TDrawCall::kCutExtrusion);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].Ints[0], dtReverse);
    EXPECT_NEAR(cut[0].Args[0], 16.0 / 3, 1e-12);
    const std::vector<TDrawCall> colour = M.Of(TDrawCall::kColor3D);
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].Args, (std::vector<Real>{0.8, 0.6, 0.95, 0.95, 1.0, 0.8}));
    EXPECT_EQ(colour[0].Ints, (std::vector<Integer>{9474192}));
  }
}
