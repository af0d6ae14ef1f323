// The shared steps of the standard parts: opening a part file, the detail
// drawing sheet and the finish of a part made for the die.
#include "BaseDet/StdParts1/StdPart.h"

#include <gtest/gtest.h>

#include "BaseDet/TDemStr.h"
#include "Service/Modeler/drModelerRecord.h"

TEST(StdPart, DetailSheetOpensDrawsAndCloses)
{
  TRecordModeler M;
  const TDetail part(30, &M, static_cast<TConstruktor*>(nullptr));
  bool drawn = false;
  ASSERT_TRUE(StdPart::drDetailSheet(part, 40, -20, [&] {
    drawn = true;
    M.drLine(0, 0, 10, 0, 1);
  }, TDemStr[19], TDemStr[1]));
  EXPECT_TRUE(drawn);
  ASSERT_EQ(M.Calls.size(), 3u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kLeafStampView1);
  EXPECT_EQ(M.Calls[0].Ints[0], 30);
  EXPECT_EQ(M.Calls[0].Args, (std::vector<Real>{40, -20}));
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kLine);
  EXPECT_EQ(M.Calls[2].Kind, TDrawCall::kCloseViewTDemCloseLeaf);
  EXPECT_EQ(M.Calls[2].Texts, (std::vector<TString>{TDemStr[19], TDemStr[1], TString(), TString()}));

  // A sheet that does not open: nothing drawn, nothing closed.
  M.Clear();
  M.Answer = false;
  drawn = false;
  EXPECT_FALSE(StdPart::drDetailSheet(part, 0, 0, [&] { drawn = true; }));
  EXPECT_FALSE(drawn);
  EXPECT_EQ(M.Count(TDrawCall::kCloseViewTDemCloseLeaf), 0);

  // No modeler: nothing at all.
  const TDetail loose(30, nullptr, static_cast<TConstruktor*>(nullptr));
  EXPECT_FALSE(StdPart::drDetailSheet(loose, 0, 0, [&] { drawn = true; }));
  EXPECT_FALSE(StdPart::OpenPart(loose));
  EXPECT_FALSE(drawn);
}

TEST(StdPart, PartFileOpenedOnYOZAndAMadePartClosedWithoutSection)
{
  TRecordModeler M;
  const TDetail part(30, &M, static_cast<TConstruktor*>(nullptr));
  EXPECT_TRUE(StdPart::OpenPart(part));
  StdPart::CloseMade(part);
  ASSERT_EQ(M.Calls.size(), 2u);
  EXPECT_EQ(M.Calls[0].Kind, TDrawCall::kCreate3DNewPartPlane);
  EXPECT_EQ(M.Calls[0].Ints, (std::vector<Integer>{30, 0, 1, zrapi::o3d_planeYOZ}));
  EXPECT_EQ(M.Calls[1].Kind, TDrawCall::kClose3D);
  EXPECT_EQ(M.Calls[1].Ints, (std::vector<Integer>{1, P7K::tNotExist}));
  M.Answer = false;
  EXPECT_FALSE(StdPart::OpenPart(part));
}
