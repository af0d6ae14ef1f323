// The stream records of the further standard parts: their sizes, the
// round trip and a record cut short on both stream forms.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseDet/StdParts1/SetScrew.h"
#include "BaseDet/StdParts2/BackEjector.h"
#include "BaseDet/StdParts2/CirclePlane.h"
#include "BaseDet/StdParts2/EjectorChannel.h"
#include "BaseDet/StdParts2/EjectorPin.h"
#include "BaseDet/StdParts2/EjectorPlug.h"
#include "BaseDet/StdParts2/InjectPlug.h"
#include "BaseDet/StdParts2/MTail.h"
#include "BaseDet/StdParts2/ProtectSupport.h"
#include "BaseDet/StdParts2/ReTraction.h"
#include "BaseDet/StdParts2/RepairBolt.h"
#include "BaseDet/StdParts2/SupportWasher.h"
#include "BaseDet/StdParts2/TubeDowel.h"
#include "BaseDet/StdParts2/WasherEjectorChannel.h"
#include "Service/Core/KmfData.h"

namespace {

/// One class under test: a part made with its sizes set to 1, 2, 3 ...,
/// designed and with Code 7; the addresses of its sizes.
struct TCase {
  const char* Name;
  size_t Bytes;
  std::function<std::unique_ptr<TDetail>()> Make;
  std::function<std::vector<Real*>(TDetail&)> Sizes;
};

template <typename T>
std::vector<Real*> SizesOf(TDetail& D, std::vector<Real T::*> Fields)
{
  std::vector<Real*> r;
  for (Real T::*f : Fields)
    r.push_back(&(static_cast<T&>(D).*f));
  return r;
}

std::vector<TCase> Cases()
{
  TConstruktor& C = TConstruktor::Empty();
  return {
      {"washer", 21, [&C] { return std::make_unique<TWasherEjectorChannel>(3, nullptr, C); },
       [](TDetail& D) {
         return SizesOf<TWasherEjectorChannel>(D, {&TWasherEjectorChannel::Height, &TWasherEjectorChannel::Radius});
       }},
      {"ejector pin", 45, [&C] { return std::make_unique<TEjectorPin>(nullptr, C); },
       [](TDetail& D) {
         return SizesOf<TEjectorPin>(
             D, {&TEjectorPin::d, &TEjectorPin::D, &TEjectorPin::k, &TEjectorPin::R, &TEjectorPin::Len});
       }},
      {"set screw", 45, [&C] { return std::make_unique<TSetScrew>(3, nullptr, C); },
       [](TDetail& D) {
         return SizesOf<TSetScrew>(D, {&TSetScrew::r, &TSetScrew::R, &TSetScrew::L, &TSetScrew::K, &TSetScrew::S});
       }},
      {"support washer", 61, [] { return std::make_unique<TSupportWasher>(3, nullptr, nullptr); },
       [](TDetail& D) {
         return SizesOf<TSupportWasher>(
             D, {&TSupportWasher::Len, &TSupportWasher::Radius, &TSupportWasher::CollarRadius,
                 &TSupportWasher::CollarHeight, &TSupportWasher::BoltHeadLen, &TSupportWasher::BoltHeadRadius,
                 &TSupportWasher::BoltRadius});
       }},
      {"sleeve", 29, [&C] { return std::make_unique<TTubeDowel>(3, nullptr, C); },
       [](TDetail& D) {
         return SizesOf<TTubeDowel>(D, {&TTubeDowel::Radius, &TTubeDowel::Len, &TTubeDowel::ECRadius});
       }},
      {"ejector plug", 69, [&C] { return std::make_unique<TEjectorPlug>(3, nullptr, C); },
       [](TDetail& D) {
         return SizesOf<TEjectorPlug>(D, {&TEjectorPlug::Radius, &TEjectorPlug::Len, &TEjectorPlug::ConeLen,
                                          &TEjectorPlug::CollarHeight, &TEjectorPlug::CollarRadius,
                                          &TEjectorPlug::ECRadius, &TEjectorPlug::EC2Radius, &TEjectorPlug::EC2Len});
       }},
      {"ejector channel", 93, [&C] { return std::make_unique<TEjectorChannel>(3, nullptr, C, nullptr); },
       [](TDetail& D) {
         using T = TEjectorChannel;
         return SizesOf<T>(D, {&T::Radius, &T::Len, &T::FreeRadius, &T::SpringRadius, &T::SpringLen, &T::FitRadius,
                               &T::FitLen, &T::CollarRadius, &T::CollarHeight, &T::GradeLen, &T::GradeHeight});
       }},
      {"plug with a spherical seat", 85, [&C] { return std::make_unique<TInjectPlug>(3, nullptr, C); },
       [](TDetail& D) {
         // in the record's order: LenDelta last
         using T = TInjectPlug;
         return SizesOf<T>(D, {&T::FitLen, &T::Len, &T::SphereRadius, &T::SphereLen, &T::MFitRadius, &T::BFitRadius,
                               &T::TPARadius, &T::CollarHeight, &T::CollarRadius, &T::LenDelta});
       }},
      // The shank's record carries its further sizes on this stream version.
      {"shank", 125, [&C] { return std::make_unique<TMTail>(3, nullptr, C); },
       [](TDetail& D) {
         using T = TMTail;
         return SizesOf<T>(D, {&T::Radius, &T::Len, &T::ThreadLen, &T::ThreadRadius, &T::ThreadStep,
                               &T::CollarHeight, &T::CollarRadius});
       }},
      {"round plate", 45, [&C] { return std::make_unique<TCirclePlane>(3, nullptr, C, nullptr, nullptr); },
       [](TDetail& D) {
         using T = TCirclePlane;
         return SizesOf<T>(D, {&T::Thickness, &T::Radius, &T::BoltRadius, &T::BoltHeadRadius, &T::BoltHeadLen});
       }},
      {"protective support", 53, [&C] { return std::make_unique<TProtectSupport>(3, nullptr, C); },
       [](TDetail& D) {
         using T = TProtectSupport;
         return SizesOf<T>(D, {&T::ThreadLen, &T::Len, &T::ThreadRadius, &T::Radius, &T::Key, &T::LenToKey});
       }},
      {"retraction pusher", 53, [&C] { return std::make_unique<TReTraction>(3, nullptr, C); },
       [](TDetail& D) {
         using T = TReTraction;
         return SizesOf<T>(D, {&T::Radius, &T::Len, &T::FitLen, &T::Fit2Len, &T::CollarHeight, &T::CollarRadius});
       }},
      {"back ejector", 93, [&C] { return std::make_unique<TBackEjector>(3, nullptr, C, 4); },
       [](TDetail& D) {
         // in the record's order: the rectangle left, right, upper, lower
         auto& E = static_cast<TBackEjector&>(D);
         return std::vector<Real*>{&E.LD.x,         &E.RU.x,         &E.RU.y,      &E.LD.y,
                                   &E.Radius,       &E.CollarHeight, &E.CollarRadius, &E.FitRadius,
                                   &E.FitLen,       &E.Len,          &E.LenOpora};
       }},
      {"repair bolt", 49, [&C] { return std::make_unique<TRepairBolt>(3, nullptr, C); },
       [](TDetail& D) {
         return SizesOf<TRepairBolt>(D, {&TRepairBolt::X, &TRepairBolt::Depth, &TRepairBolt::Len,
                                         &TRepairBolt::Radius, &TRepairBolt::UpperLen, &TRepairBolt::UpperRadius});
       }},
  };
}

/// A part of the case with its sizes 1, 2, 3 ..., designed, Code 7.
std::unique_ptr<TDetail> Filled(const TCase& c)
{
  std::unique_ptr<TDetail> D = c.Make();
  Real v = 1;
  for (Real* s : c.Sizes(*D))
    *s = v++;
  D->Design = true;
  D->Code = 7;
  return D;
}

/// The record's bytes alone.
std::vector<Byte> Written(const TDetail& D)
{
  TKmfData out;
  D.toStream(out);
  return std::vector<Byte>(out.Data(), out.Data() + out.CountDataBufer);
}

/// A memory stream over the record's bytes (after a header of its own).
void Load(TKmfData& In, const std::vector<Byte>& Record)
{
  TKmfData out;
  for (Byte b : Record)
    out.Write(b);
  std::vector<Byte> block;
  out.to(block);
  In.from(block);
}

void ExpectUntouched(const TCase& c, TDetail& D)
{
  EXPECT_FALSE(D.Design);
  EXPECT_EQ(D.Code, -4);
  for (Real* s : c.Sizes(D))
    EXPECT_EQ(*s, 0);
}

}  // namespace

TEST(StdPartRecords, SizesAndRoundTrip)
{
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TDetail> D = Filled(c);
    const std::unique_ptr<TDetail> fresh = c.Make();
    for (Real* s : c.Sizes(*fresh))
      EXPECT_EQ(*s, 0) << "sizes start at 0";
    const std::vector<Byte> bytes = Written(*D);
    ASSERT_EQ(bytes.size(), c.Bytes);
    EXPECT_EQ(bytes[0], 1) << "Design first";

    TKmfData in;
    Load(in, bytes);
    std::unique_ptr<TDetail> E = c.Make();
    E->Code = -4;
    E->fromStream(in);
    EXPECT_FALSE(in.Error());
    EXPECT_TRUE(E->Design);
    const bool withCode = std::string(c.Name) != "repair bolt";
    EXPECT_EQ(E->Code, withCode ? 7 : -4) << "the repair bolt stores no Code";
    Real v = 1;
    for (Real* s : c.Sizes(*E))
      EXPECT_EQ(*s, v++);
  }
  // The repair bolt's record: Design, then X as the first double.
  const std::vector<Byte> bolt = Written(*Filled(Cases().back()));
  Real x = 0;
  std::memcpy(&x, bolt.data() + 1, 8);
  EXPECT_EQ(x, 1);
}

TEST(StdPartRecords, CutShortChangesNothingOnBothForms)
{
  const std::string name = ::testing::TempDir() + "std_parts2_cut.bin";
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    std::vector<Byte> bytes = Written(*Filled(c));
    bytes.pop_back();  // the last double one byte short

    TKmfData mem;
    Load(mem, bytes);
    std::unique_ptr<TDetail> D = c.Make();
    D->Code = -4;
    D->fromStream(mem);
    EXPECT_TRUE(mem.Error());
    ExpectUntouched(c, *D);

    {
      TKmfData w;
      ASSERT_TRUE(w.MakeForWrite(TString(name.c_str())));
      for (Byte b : bytes)
        w.Write(b);
      w.Close();
    }
    TKmfData file;
    ASSERT_TRUE(file.MakeForRead(TString(name.c_str())));
    std::unique_ptr<TDetail> F = c.Make();
    F->Code = -4;
    F->fromStream(file);
    EXPECT_TRUE(file.Error()) << "the file form raises the flag as well";
    ExpectUntouched(c, *F);
    file.Close();
  }
  std::remove(name.c_str());
}

// The plug with a spherical seat writes LenDelta last; a stream of version
// 16 or below carries the record without it.
TEST(StdPartRecords, SphericalSeatPlugByVersion)
{
  TInjectPlug P(3, nullptr, TConstruktor::Empty());
  P.FitLen = 25;
  P.Len = 40;
  P.CollarRadius = 14;
  P.LenDelta = 2.5;
  const std::vector<Byte> bytes = Written(P);
  ASSERT_EQ(bytes.size(), 85u);
  Real last = 0;
  std::memcpy(&last, bytes.data() + 77, 8);
  EXPECT_EQ(last, 2.5);

  struct {
    Integer Version;
    size_t Bytes;   // of the record handed to the stream
    bool Read;      // read whole
    Real LenDelta;  // after the read
  } cases[] = {
      {16, 77, true, 0},    // the older record
      {17, 85, true, 2.5},  // the whole record
      {17, 77, false, 7},   // the older record under a newer version: too short
      {16, 76, false, 7},   // the older record cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.Version << ", " << c.Bytes << " bytes");
    TKmfData in;
    Load(in, std::vector<Byte>(bytes.begin(), bytes.begin() + c.Bytes));
    in.SetVersion(c.Version);
    TInjectPlug Q(3, nullptr, TConstruktor::Empty());
    Q.LenDelta = 7;
    Q.Code = -4;
    Q.fromStream(in);
    EXPECT_EQ(in.Error(), !c.Read);
    EXPECT_EQ(Q.LenDelta, c.LenDelta);
    EXPECT_EQ(Q.Len, c.Read ? 40 : 0);
    EXPECT_EQ(Q.CollarRadius, c.Read ? 14 : 0);
    EXPECT_EQ(Q.Code, c.Read ? 0 : -4);
    if (c.Read) {
      EXPECT_EQ(in.BytesLeft(), 0) << "the record read to its end";
    }
  }
}

// The shank's cross hole, flats, collar and bore ride on a stream of a
// version above 97 only; an older one keeps the 61-byte record.
TEST(StdPartRecords, ShankFurtherSizesByVersion)
{
  const auto filled = [] {
    auto T = std::make_unique<TMTail>(3, nullptr, TConstruktor::Empty());
    Real v = 1;
    for (Real* s : {&T->Radius, &T->Len, &T->ThreadLen, &T->ThreadRadius, &T->ThreadStep, &T->CollarHeight,
                    &T->CollarRadius, &T->R61, &T->X88, &T->X89, &T->X90, &T->R97, &T->R98, &T->Y3, &T->Y4})
      *s = v++;
    return T;
  };
  const auto further = [](TMTail& T) {
    return std::vector<Real>{T.R61, T.X88, T.X89, T.X90, T.R97, T.R98, T.Y3, T.Y4};
  };
  for (Integer version : {97, 98}) {
    SCOPED_TRACE(version);
    const auto T = filled();
    TKmfData out;
    out.SetVersion(version);
    T->toStream(out);
    ASSERT_EQ(out.CountDataBufer, version > 97 ? 125 : 61);
    std::vector<Byte> block;
    out.to(block);
    TKmfData in;
    in.from(block);
    in.SetVersion(version);
    TMTail U(3, nullptr, TConstruktor::Empty());
    U.X89 = -1;
    U.fromStream(in);
    EXPECT_FALSE(in.Error());
    EXPECT_EQ(in.BytesLeft(), 0);
    EXPECT_EQ(U.CollarRadius, 7);
    const std::vector<Real> expected =
        version > 97 ? further(*T) : std::vector<Real>{0, 0, -1, 0, 0, 0, 0, 0};  // older: left as they were
    EXPECT_EQ(further(U), expected);
  }
  // a newer record cut short changes nothing
  TKmfData out;
  out.SetVersion(98);
  filled()->toStream(out);
  std::vector<Byte> bytes(out.Data(), out.Data() + out.CountDataBufer);
  bytes.resize(120);
  TKmfData in;
  Load(in, bytes);
  in.SetVersion(98);
  TMTail U(3, nullptr, TConstruktor::Empty());
  U.fromStream(in);
  EXPECT_TRUE(in.Error());
  EXPECT_EQ(U.Radius, 0);
  EXPECT_EQ(U.Y4, 0);
}

// The back ejector's record carries LenOpora from stream version 92: an
// older stream holds 85 bytes and gives the support 20 long.
TEST(StdPartRecords, BackEjectorByVersion)
{
  TBackEjector E(3, nullptr, TConstruktor::Empty(), 4);
  E.LD = TPoint2D(-50, -30);
  E.RU = TPoint2D(50, 30);
  E.Len = 120;
  E.LenOpora = 35;
  const std::vector<Byte> bytes = Written(E);
  ASSERT_EQ(bytes.size(), 93u);
  Real corners[4];
  std::memcpy(corners, bytes.data() + 5, sizeof corners);
  EXPECT_EQ(std::vector<Real>(corners, corners + 4), (std::vector<Real>{-50, 50, 30, -30}));

  struct {
    Integer Version;
    size_t Bytes;    // of the record handed to the stream
    bool Read;       // read whole
    Real LenOpora;   // after the read
    int Left;        // bytes left after the read
  } cases[] = {
      {91, 93, true, 20, 8},    // the older record: 85 bytes consumed
      {92, 93, true, 35, 0},    // the whole record
      {92, 85, false, 7, 85},   // the older record under a newer version: too short
      {91, 84, false, 7, 84},   // the older record cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.Version << ", " << c.Bytes << " bytes");
    TKmfData in;
    Load(in, std::vector<Byte>(bytes.begin(), bytes.begin() + c.Bytes));
    in.SetVersion(c.Version);
    TBackEjector F(3, nullptr, TConstruktor::Empty(), 4);
    F.LenOpora = 7;
    F.fromStream(in);
    EXPECT_EQ(in.Error(), !c.Read);
    EXPECT_EQ(F.LenOpora, c.LenOpora);
    EXPECT_EQ(F.Len, c.Read ? 120 : 0);
    EXPECT_EQ(F.LD.y, c.Read ? -30 : 0);
    if (c.Read) {
      EXPECT_EQ(in.BytesLeft(), c.Left);
    }
  }
}
