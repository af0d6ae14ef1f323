// A road's pick of faces as one surface patch: one object of one body
// holding every face the description finds.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <sstream>

#include "platform/host/Description.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"

namespace {

bool Resolve(zrapi::Host& host, const std::string& text, std::vector<std::string>& paths, std::string& error) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  zrhost::Description d;
  return zrhost::ParseDescription(words, d, error) && zrhost::Resolve(host.App(), d, nullptr, -1, paths, error);
}

TEST(RoadPatch, HoldsEveryFaceTheDescriptionFindsInOnePick) {
  // M3: the L-bracket, 10 faces, two of them the bend's cylinders.
  zrapi::Host host;
  zrapi::IDocumentsPtr docs = host.App().GetDocuments();
  ASSERT_TRUE(docs->Open(zrapi::FromUtf8(std::string(ZV_SAMPLE_PARTS) + "/M3.step"), true, false));
  std::vector<std::string> paths;
  std::string error;
  ASSERT_TRUE(Resolve(host, "patch any of body rightmost", paths, error)) << error;
  EXPECT_EQ(paths, (std::vector<std::string>{"patch:0:0,1,2,3,4,5,6,7,8,9"}));
  std::vector<std::string> bend;
  ASSERT_TRUE(Resolve(host, "faces cylindrical", bend, error)) << error;
  ASSERT_TRUE(Resolve(host, "patch cylindrical", paths, error)) << error;
  ASSERT_EQ(bend.size(), 2u);
  EXPECT_EQ(paths, (std::vector<std::string>{"patch:0:" + bend[0].substr(7) + "," + bend[1].substr(7)}));
  EXPECT_FALSE(Resolve(host, "patch conical", paths, error));
  EXPECT_NE(error.find("pick patch conical: no face matches"), std::string::npos) << error;
  host.CloseAllDocuments();
}

}  // namespace
