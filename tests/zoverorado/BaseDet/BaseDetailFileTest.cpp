// The part files of the catalogue builder written through the host-API
// modeler into a headless host's folder.
#include "BaseDet/BaseDetail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"
#include "platform/zrapi/Text.h"

namespace {

TArrayOf<Real> KeySizes()
{
  TArrayOf<Real> P(4, 4);
  for (Real v : {20.0, 10.0, 5.0, 6.0})
    P.Add(v);
  return P;
}

}  // namespace

using BaseDetailFile = ModelerApiTest;

TEST_F(BaseDetailFile, PartFileLandsInsideTheFolder)
{
  const std::filesystem::path folder = Projects() / "std";
  std::filesystem::create_directories(folder);
  // a folder without its trailing separator
  ASSERT_TRUE(drBaseDetail(drApi::MA, drApi::ToStr(zrapi::PathToWide(folder)), "key", "K-1", 38, 0, KeySizes(), false));
  EXPECT_TRUE(std::filesystem::exists(folder / "key.m3d"));
  EXPECT_FALSE(std::filesystem::exists(Projects() / "stdkey.m3d"));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0) << "saved and closed";

  // a name leading out of the folder, and an unknown make id: no file at all
  const auto before = FilesIn(Projects()).size();
  EXPECT_FALSE(drBaseDetail(drApi::MA, drApi::ToStr(zrapi::PathToWide(folder)), "../out", "", 38, 0, KeySizes(), false));
  EXPECT_FALSE(drBaseDetail(drApi::MA, drApi::ToStr(zrapi::PathToWide(folder)), "none", "", 1, 0, KeySizes(), false));
  EXPECT_EQ(FilesIn(Projects()).size(), before);
  EXPECT_EQ(FilesIn(folder).size(), 1u);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
}
