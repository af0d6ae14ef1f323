// Roads: reading them, picks by description on real sample parts, and the
// road job of the host program end to end (staging, outputs, summary and
// failures).
#include "tests/TestPaths.h"
#include "platform/host/Description.h"
#include "platform/host/HostProgram.h"
#include "platform/host/Road.h"
#include "platform/host/RoadJob.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/p7k/PkBoolean.h"
#include "platform/p7k/PkStep.h"
#include "platform/p7k/PkStepAssembly.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"
#include "tests/SharedParts.h"
#include "tests/platform/host/RoadDrawings.h"
#include "tests/platform/host/RoadRun.h"
#include "tests/platform/StepTestFiles.h"
#include "tests/platform/p7k/PkTestUtil.h"

using namespace zrhost;
namespace fs = std::filesystem;

namespace {

using roadrun::Sample;
using roadrun::Slurp;
using roadrun::TempDir;

/// The host program run as a user runs it: its exit code, stdout and stderr.
int Zrhost(const std::vector<std::string>& args, std::string& out, std::string& err, const TempDir& dir) {
  std::string cmd = ZRHOST_PATH;
  for (const std::string& a : args) cmd += " '" + a + "'";
  const fs::path errFile = dir.Path / "stderr.txt";
  cmd += " 2>'" + errFile.string() + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  out.clear();
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  const int status = pclose(p);
  err = Slurp(errFile);
  fs::remove(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path WriteRoad(const TempDir& dir, const std::string& text, const std::string& name = "test.road") {
  const fs::path f = dir.Path / name;
  std::ofstream(f, std::ios::binary) << text;
  return f;
}

/// The entries of a folder (recursive), relative.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(dir)) r.insert(e.path().lexically_relative(dir).generic_string());
  return r;
}

/// Nothing of a road's staging is left beside `out`.
bool NoStaging(const fs::path& out) {
  for (const auto& e : fs::directory_iterator(out.parent_path()))
    if (e.path().filename().string().find(".staging-") != std::string::npos) return false;
  return true;
}

// ---- reading ----------------------------------------------------------------------

TEST(Road, ReadsCommandsLoopsPicksAndAnswers) {
  Road road;
  std::string error;
  ASSERT_TRUE(ParseRoad("answer yes\n"
                        "fail-on-box \"Деталь не плоская\"\n"
                        "run 201  # the analysis\n"
                        "set \"Ось Z\".2 1\n"
                        "pick face:0:3\n"
                        "press ok\n"
                        "\n"
                        "run 303\n"
                        "answer no\n"
                        "for-each-bend {\n"
                        "  pick faces any bend\n"
                        "  press ok\n"
                        "}\n"
                        "pick face planar normal -Z highest inside largest joined of body \"Деталь 1\"\n"
                        "set \"Сдвиг\".2 -z of face planar normal +Z largest\n",
                        road, error))
      << error;
  ASSERT_EQ(road.Answers.size(), 1u);
  EXPECT_EQ(road.FailOnBox, (std::vector<std::string>{"Деталь не плоская"}));
  ASSERT_EQ(road.Commands.size(), 2u);
  EXPECT_EQ(road.Commands[0].Id, 201u);
  ASSERT_EQ(road.Commands[0].Steps.size(), 3u);
  EXPECT_EQ(road.Commands[0].Steps[1].What, RoadStep::Script);  // the landed pick by index
  const RoadCommand& unbend = road.Commands[1];
  EXPECT_EQ(unbend.Line, 8);
  ASSERT_EQ(unbend.Steps.size(), 4u);
  EXPECT_EQ(unbend.Steps[0].What, RoadStep::Answer);
  ASSERT_EQ(unbend.Steps[1].What, RoadStep::ForEachBend);
  ASSERT_EQ(unbend.Steps[1].Body.size(), 2u);
  EXPECT_EQ(unbend.Steps[1].Body[0].Picked.Bend, -1);
  EXPECT_EQ(unbend.Steps[1].Body[0].Picked.What, Description::Faces);
  const Description& d = unbend.Steps[2].Picked;
  EXPECT_EQ(d.Kind, "planar");
  EXPECT_EQ(d.NormalAxis, 2);
  EXPECT_EQ(d.NormalSign, -1);
  EXPECT_EQ(d.Extremes, (std::vector<std::string>{"highest", "inside", "largest", "joined"}));
  EXPECT_EQ(d.OfBody, "Деталь 1");
  // A height typed into a control: the control as written, negated.
  const RoadStep& height = unbend.Steps[3];
  EXPECT_EQ(height.What, RoadStep::SetHeight);
  EXPECT_EQ(height.Text, "set \"Сдвиг\".2");
  EXPECT_EQ(height.Factor, -1);
  EXPECT_EQ(height.Picked.Extremes, (std::vector<std::string>{"largest"}));
}

TEST(Road, ReadsTheLinesThatTypeAFacesPlane) {
  Road road;
  std::string error;
  ASSERT_TRUE(ParseRoad("run 201\n"
                        "set \"Ось Z\" normal of face planar largest\n"
                        "set \"Сдвиг\".2 -offset of face planar normal -Z\n"
                        "set \"Сдвиг\".1 offset of face planar largest\n",
                        road, error))
      << error;
  ASSERT_EQ(road.Commands.size(), 1u);
  const std::vector<RoadStep>& steps = road.Commands[0].Steps;
  ASSERT_EQ(steps.size(), 3u);
  for (const RoadStep& s : steps) EXPECT_EQ(s.What, RoadStep::SetHeight);
  EXPECT_EQ(steps[0].Of, RoadStep::Normal);
  EXPECT_EQ(steps[0].Text, "set \"Ось Z\"");
  EXPECT_EQ(steps[0].Picked.Kind, "planar");
  EXPECT_EQ(steps[0].Picked.Extremes, (std::vector<std::string>{"largest"}));
  EXPECT_EQ(steps[1].Of, RoadStep::Offset);
  EXPECT_EQ(steps[1].Factor, -1);
  EXPECT_EQ(steps[1].Picked.NormalAxis, 2);  // "normal" of the description, not the measure
  EXPECT_EQ(steps[1].Picked.NormalSign, -1);
  EXPECT_EQ(steps[2].Of, RoadStep::Offset);
  EXPECT_EQ(steps[2].Factor, 1);
}

TEST(Road, ReadsTheSideOfAFaceAcrossTheCurrentBend) {
  Road road;
  std::string error;
  ASSERT_TRUE(ParseRoad("run 303\n"
                        "for-each-bend of body rightmost {\n"
                        "  pick faces any bend\n"
                        "  set \"Неподвижная\" larger-side of face planar normal +Z largest highest of body rightmost\n"
                        "  press ok\n"
                        "}\n",
                        road, error))
      << error;
  ASSERT_EQ(road.Commands.size(), 1u);
  ASSERT_EQ(road.Commands[0].Steps.size(), 1u);
  const std::vector<RoadStep>& loop = road.Commands[0].Steps[0].Body;
  ASSERT_EQ(loop.size(), 3u);
  EXPECT_EQ(loop[1].What, RoadStep::SetHeight);
  EXPECT_EQ(loop[1].Of, RoadStep::LargerSide);
  EXPECT_EQ(loop[1].Line, 4);
  EXPECT_EQ(loop[1].Text, "set \"Неподвижная\"");
  EXPECT_EQ(loop[1].Picked.Extremes, (std::vector<std::string>{"largest", "highest"}));
  EXPECT_EQ(loop[1].Picked.OfBody, "rightmost");
}

TEST(Road, ReadsALoopOverTheHolesOfAnOutline) {
  Road road;
  std::string error;
  ASSERT_TRUE(ParseRoad("run 305\n"
                        "pick face planar inside largest leftmost joined filled\n"
                        "set \"dStep\" has-holes of face planar inside largest leftmost joined\n"
                        "for-each-hole of face planar normal +Z highest of body \"Модель полосы\" {\n"
                        "  pick face hole joined\n"
                        "  press ok\n"
                        "}\n",
                        road, error))
      << error;
  ASSERT_EQ(road.Commands.size(), 1u);
  const std::vector<RoadStep>& steps = road.Commands[0].Steps;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].Picked.Extremes, (std::vector<std::string>{"inside", "largest", "leftmost", "joined", "filled"}));
  EXPECT_EQ(steps[1].What, RoadStep::SetHeight);
  EXPECT_EQ(steps[1].Of, RoadStep::HasHoles);
  EXPECT_EQ(steps[1].Text, "set \"dStep\"");
  const RoadStep& loop = steps[2];
  ASSERT_EQ(loop.What, RoadStep::ForEachHole);
  EXPECT_EQ(loop.Picked.What, Description::Faces);  // the faces whose holes the loop goes through
  EXPECT_EQ(loop.Picked.OfBody, "Модель полосы");
  EXPECT_EQ(loop.Picked.Extremes, (std::vector<std::string>{"highest"}));
  ASSERT_EQ(loop.Body.size(), 2u);
  EXPECT_TRUE(loop.Body[0].Picked.Hole);
  EXPECT_EQ(loop.Body[0].Line, 5);
  EXPECT_EQ(loop.Most, static_cast<std::size_t>(-1));  // every hole

  // The stations of the holes: the blank's anywhere, a hole's in the loop,
  // of the faces the loop goes through.
  Road stations;
  ASSERT_TRUE(ParseRoad("run 304\n"
                        "set \"Отображать\" strip-steps of face planar normal +Z largest highest of body rightmost\n"
                        "run 305\n"
                        "set \"dStep\" blank-station of face planar normal +Z highest of body \"Модель полосы\"\n"
                        "for-each-hole of face planar normal +Z highest of body \"Модель полосы\" {\n"
                        "  set \"dStep\" station of face planar normal +Z highest of body \"Модель полосы\"\n"
                        "}\n",
                        stations, error))
      << error;
  ASSERT_EQ(stations.Commands.size(), 2u);
  ASSERT_EQ(stations.Commands[0].Steps.size(), 1u);
  EXPECT_EQ(stations.Commands[0].Steps[0].Of, RoadStep::StripSteps);
  EXPECT_EQ(stations.Commands[0].Steps[0].Text, "set \"Отображать\"");
  EXPECT_EQ(stations.Commands[0].Steps[0].Picked.What, Description::Face);
  const std::vector<RoadStep>& planned = stations.Commands[1].Steps;
  ASSERT_EQ(planned.size(), 2u);
  EXPECT_EQ(planned[0].Of, RoadStep::BlankStation);
  EXPECT_EQ(planned[0].Text, "set \"dStep\"");
  EXPECT_EQ(planned[0].Picked.What, Description::Faces);
  ASSERT_EQ(planned[1].Body.size(), 1u);
  EXPECT_EQ(planned[1].Body[0].Of, RoadStep::Station);
  EXPECT_EQ(planned[1].Body[0].Picked.What, Description::Faces);
  EXPECT_EQ(planned[1].Body[0].Picked.OfBody, "Модель полосы");

  // "at-most N" bounds the passes and leaves the faces as they were.
  Road bounded;
  ASSERT_TRUE(ParseRoad("run 305\n"
                        "for-each-hole at-most 2 of face planar normal +Z highest of body \"Модель полосы\" {\n"
                        "  pick face hole joined\n"
                        "}\n",
                        bounded, error))
      << error;
  const RoadStep& most = bounded.Commands[0].Steps.at(0);
  EXPECT_EQ(most.Most, 2u);
  EXPECT_EQ(most.Picked.OfBody, "Модель полосы");
  EXPECT_EQ(most.Picked.Extremes, (std::vector<std::string>{"highest"}));
  EXPECT_FALSE(most.LargestApart);

  // "largest-apart" after it orders the holes as pilots take them.
  Road apart;
  ASSERT_TRUE(ParseRoad("run 305\n"
                        "for-each-hole at-most 2 largest-apart of face planar normal +Z highest {\n"
                        "}\n",
                        apart, error))
      << error;
  const RoadStep& ordered = apart.Commands[0].Steps.at(0);
  EXPECT_EQ(ordered.Most, 2u);
  EXPECT_TRUE(ordered.LargestApart);
  EXPECT_EQ(ordered.Picked.Extremes, (std::vector<std::string>{"highest"}));
}

TEST(Road, PilotHolesAreTheLargestFarApart) {
  struct Case {
    const char* Why;
    std::vector<HoleAt> Holes;
    std::vector<std::size_t> Order;
  } cases[] = {
      {"no holes", {}, {}},
      {"one", {{5, 5, 10}}, {0}},
      // A row of small holes and two large ones: the large first, the small
      // then each furthest from those taken.
      {"the largest before the far",
       {{0, 0, 3}, {10, 0, 50}, {20, 0, 3}, {30, 0, 49}, {60, 0, 3}},
       {1, 3, 4, 0, 2}},
      // Four holes of one size (within 5 %) at a rectangle's corners and one
      // in its middle: a diagonal (the first of the two), then the middle,
      // furthest from both ends, then the other corners.
      {"one size: the diagonal",
       {{0, 0, 20}, {40, 0, 20}, {20, 10, 20.5}, {0, 20, 19.5}, {40, 20, 20}},
       {0, 4, 2, 1, 3}},
      // One largest hole: the second is the furthest of the next size.
      {"one largest",
       {{0, 0, 100}, {5, 0, 30}, {50, 0, 30}, {25, 0, 10}},
       {0, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LargestApart(c.Holes), c.Order) << c.Why;
  }
}

TEST(Road, RefusesBadRoadsNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"press ok\n", "line 1: \"press\" before the first run"},
      {"run\n", "line 1: run takes a command id"},
      {"run -3\n", "line 1: run takes a command id"},
      {"run 1\nanswer maybe\n", "line 2: answer takes"},
      {"run 1\nfor-each-bend\n", "line 2: for-each-bend takes its lines in { }"},
      {"run 1\nfor-each-bend {\npress ok\n", "line 2: for-each-bend is not closed"},
      {"run 1\n}\n", "line 2: } closes no for-each-bend"},
      {"run 1\npick face bend\n", "line 2: \"bend\" without a number outside for-each-bend"},
      {"run 1\npick face normal +W\n", "line 2: pick: \"+W\" is not +X"},
      {"run 1\npick face radius -2\n", "line 2: pick: \"-2\" is not a radius"},
      {"run 1\npick face shiny\n", "line 2: pick: \"shiny\" is not a surface kind"},
      {"run 1\npick edge linear inside\n", "line 2: pick: \"inside\" is for faces"},
      {"run 1\npick body joined\n", "line 2: pick: \"joined\" is for faces"},
      {"run 1\npick edge any side\n", "line 2: pick: \"side\" is for faces"},
      {"run 1\npick face\n", "line 2: pick face: the description is empty"},
      {"run 1\nset \"open\n", "line 2: the quoted text is not closed"},
      {"run 1\nfly away\n", "line 2: unknown step \"fly\""},
      {"# nothing\n", "the road runs no command"},
      {"run 1\nset \"Сдвиг\".2 z of faces any\n", "line 2: set z of takes face DESCRIPTION"},
      {"run 1\nset \"Сдвиг\".2 -z of face round\n", "line 2: set -z of: pick: \"round\" is not"},
      {"run 1\nset 1 -z of face any\n", "line 2: set: \"1\" is not a control"},
      {"set \"Сдвиг\".2 z of face any\nrun 1\n", "line 1: \"set\" before the first run"},
      {"run 1\nset \"Ось Z\" normal of faces planar\n", "line 2: set normal of takes face DESCRIPTION: the normal"},
      {"run 1\nset \"Сдвиг\".2 -offset of face flat\n", "line 2: set -offset of: pick: \"flat\" is not"},
      {"run 1\nset \"Неподвижная\" larger-side of face planar\n", "line 2: larger-side outside for-each-bend"},
      {"run 1\nfor-each-bend {\nset \"Неподвижная\" larger-side of faces planar\n}\n",
       "line 3: set larger-side of takes face DESCRIPTION: the side of one face"},
      {"run 1\npick face hole\n", "line 2: \"hole\" outside for-each-hole"},
      {"run 1\nfor-each-bend {\npick face hole\n}\n", "line 3: \"hole\" outside for-each-hole"},
      {"run 1\nfor-each-hole of face planar {\npick faces any bend\n}\n",
       "line 3: \"bend\" without a number outside for-each-bend"},
      {"run 1\nfor-each-hole of face planar {\nset \"Неподвижная\" larger-side of face planar\n}\n",
       "line 3: larger-side outside for-each-bend"},
      {"run 1\nfor-each-hole of face planar {\npress ok\n", "line 2: for-each-hole is not closed"},
      {"run 1\nfor-each-hole {\n}\n", "line 2: for-each-hole takes of face DESCRIPTION"},
      {"run 1\nfor-each-hole of face planar\n", "line 2: for-each-hole takes its lines in { }"},
      {"run 1\nfor-each-hole at-most 0 of face planar {\n}\n", "line 2: for-each-hole: at-most takes a whole number from 1, not \"0\""},
      {"run 1\nfor-each-hole at-most two of face planar {\n}\n", "line 2: for-each-hole: at-most takes a whole number from 1, not \"two\""},
      {"run 1\nfor-each-hole at-most 2 {\n}\n", "line 2: for-each-hole takes of face DESCRIPTION"},
      {"run 1\nfor-each-hole of face shiny {\n}\n", "line 2: for-each-hole: pick: \"shiny\" is not"},
      {"run 1\nfor-each-hole of face planar {\nrun 2\n", "line 3: run inside for-each-hole"},
      {"run 1\npick edge any filled\n", "line 2: pick: \"filled\" is for faces"},
      {"run 1\nset \"dStep\" has-holes of faces planar\n", "line 2: set has-holes of takes face DESCRIPTION"},
      {"run 1\nset \"dStep\" station of face planar\n", "line 2: station outside for-each-hole"},
      {"run 1\nset \"Отображать\" strip-steps of faces planar\n",
       "line 2: set strip-steps of takes face DESCRIPTION: the holes of one face"},
      {"run 1\nfor-each-bend {\nset \"dStep\" station of face planar\n}\n", "line 3: station outside for-each-hole"},
      {"run 1\nfor-each-hole of face planar {\nset \"dStep\" station of face hole\n}\n",
       "line 3: set station of: its faces are not the loop's bend or hole"},
  };
  for (const Case& c : cases) {
    Road road;
    std::string error;
    EXPECT_FALSE(ParseRoad(c.text, road, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
}

// ---- picks by description ---------------------------------------------------------

/// A sample part open in a headless host.
class OpenSample {
 public:
  explicit OpenSample(const char* name) : OpenSample(fs::path(Sample(name))) {}
  explicit OpenSample(const fs::path& file) {
    zrapi::IDocumentsPtr docs = host.App().GetDocuments();
    doc = docs->Open(zrapi::FromUtf8(file.string()), true, false);
  }
  ~OpenSample() { host.CloseAllDocuments(); }
  /// The description written in `text`, its words split at blanks.
  static bool Parse(const std::string& text, Description& d, std::string& error) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return ParseDescription(words, d, error);
  }
  zrapi::IBodyPtr Body(int i) {
    zrapi::IZelmarDocument3DPtr d(doc);
    return zrapi::IFeaturePtr(d->GetTopPart())->GetBodies()[static_cast<std::size_t>(i)];
  }
  bool Resolve(const std::string& text, std::vector<std::string>& paths, std::string& error) {
    Description d;
    if (!Parse(text, d, error)) return false;
    return zrhost::Resolve(host.App(), d, nullptr, -1, paths, error);
  }
  bool Holes(const std::string& text, std::vector<std::vector<int>>& holes, std::string& error) {
    Description d;
    int body = -1;
    if (!Parse(text, d, error)) return false;
    return zrhost::ResolveHoles(host.App(), d, nullptr, -1, body, holes, error);
  }
  bool HasHoles(const std::string& text, bool& holed, std::string& error) {
    Description d;
    if (!Parse(text, d, error)) return false;
    return zrhost::ResolveHasHoles(host.App(), d, nullptr, -1, holed, error);
  }
  bool Plane(const std::string& text, double normal[3], double& offset, std::string& error) {
    Description d;
    if (!Parse(text, d, error)) return false;
    return zrhost::ResolvePlane(host.App(), d, nullptr, -1, normal, offset, error);
  }
  zrapi::Host host;
  zrapi::IZelmarDocumentPtr doc;
};

TEST(Road, FindsTheBendsOfTheSampleParts) {
  // One bend per bend of the part; the hole of M7 splits its bend's faces
  // but leaves one bend.
  const std::map<std::string, std::size_t> bends = {{"M1.step", 0}, {"M3.step", 1}, {"M4.step", 2}, {"M5.step", 2}, {"M7.step", 1}};
  for (const auto& [name, count] : bends) {
    OpenSample s(name.c_str());
    ASSERT_TRUE(s.doc) << name;
    const std::vector<std::vector<int>> found = BodyBends(s.Body(0).Get());
    EXPECT_EQ(found.size(), count) << name;
    for (const std::vector<int>& b : found) EXPECT_GE(b.size(), 2u) << name;
  }
}

TEST(Road, FindsTheSharpBendOfTheSupportFramesFootByItsOuterFace) {
  // The frame's channel has two bends with both faces (radii 0.002 and
  // 1.502); its foot is bent off at a sharp inner edge, only the outer face
  // of radius 1.502 being there, its axis 0.002 off that edge each way. The
  // walls of its holes and slots and the rounded corners of its flanges and
  // foot, one radius each with no edge along their axes, are no bends.
  ZV_NEED_SHARED_PARTS();
  OpenSample s(fs::path(ZV_SHARED_PARTS) / "ender3_support_frame_bent.step");
  ASSERT_TRUE(s.doc);
  zrapi::IBodyPtr body = s.Body(0);
  const std::vector<std::vector<int>> found = BodyBends(body.Get());
  ASSERT_EQ(found.size(), 3u);
  std::vector<std::size_t> sizes;
  for (const std::vector<int>& b : found) sizes.push_back(b.size());
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2, 2}));
  // The lone face is one of the three outer bend faces.
  std::vector<std::string> outer;
  std::string error;
  ASSERT_TRUE(s.Resolve("faces cylindrical radius 1.502", outer, error)) << error;
  EXPECT_EQ(outer.size(), 3u);
  for (const std::vector<int>& b : found) {
    if (b.size() == 1) {
      EXPECT_NE(std::find(outer.begin(), outer.end(), "face:0:" + std::to_string(b[0])), outer.end());
    }
  }
}

TEST(Road, ResolvesDescriptionsOnTheBracket) {
  // M3: the L-bracket, thickness 2, inner bend radius 2, width 20.
  OpenSample s("M3.step");
  ASSERT_TRUE(s.doc);
  std::vector<std::string> paths;
  std::string error;
  ASSERT_TRUE(s.Resolve("faces any bend 1", paths, error)) << error;
  ASSERT_EQ(paths.size(), 2u);
  std::vector<std::string> inner, outer;
  ASSERT_TRUE(s.Resolve("face cylindrical radius 2", inner, error)) << error;
  ASSERT_TRUE(s.Resolve("face cylindrical radius 4 of body rightmost", outer, error)) << error;
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()), (std::set<std::string>{inner[0], outer[0]}));

  // The largest planar face is one side of the long leg (36 x 20); two
  // sides share that area, so `face` alone is refused and names the count.
  EXPECT_FALSE(s.Resolve("face planar largest", paths, error));
  EXPECT_NE(error.find("pick face planar largest: 2 faces match, one is asked for"), std::string::npos) << error;
  ASSERT_TRUE(s.Resolve("faces planar largest", paths, error)) << error;
  EXPECT_EQ(paths.size(), 2u);
  zrapi::IBodyPtr body = s.Body(0);
  for (const std::string& p : paths) {
    const int face = std::stoi(p.substr(p.rfind(':') + 1));
    EXPECT_NEAR(body->GetFaces()[static_cast<std::size_t>(face)]->GetArea(1), 36 * 20, 1e-6) << p;
  }

  for (const char* none : {"face conical", "face cylindrical radius 3", "face any bend 2", "face any of body Nothing"}) {
    EXPECT_FALSE(s.Resolve(none, paths, error)) << none;
    EXPECT_NE(error.find(none), std::string::npos) << error;
  }
}

TEST(Road, WeighsTheSizeOfFacesAnExtremeMeetsAfterSideOrJoined) {
  // A face's area is worked out where an extreme of size weighs it: the
  // faces "side" adds after the pick are weighed as those it found. M3's
  // inner side is the bend (radius 2, a quarter turn, 20 wide: 20 pi) and
  // its two legs; the long leg's face is 36 x 20.
  OpenSample s("M3.step");
  ASSERT_TRUE(s.doc);
  zrapi::IBodyPtr body = s.Body(0);
  const auto area = [&](const std::string& path) {
    return body->GetFaces()[static_cast<std::size_t>(std::stoi(path.substr(path.rfind(':') + 1)))]->GetArea(1);
  };
  struct Case {
    const char* text;
    double area;
  } cases[] = {
      {"faces cylindrical radius 2 side largest", 36 * 20},
      {"faces cylindrical radius 2 side smallest", 20 * M_PI},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(s.Resolve(c.text, paths, error)) << c.text << ": " << error;
    ASSERT_EQ(paths.size(), 1u) << c.text;
    EXPECT_NEAR(area(paths[0]), c.area, 1e-3) << c.text;
  }
}

TEST(Road, TakesTheSideOfASheetAcrossItsSmoothEdges) {
  // Each side of a sheet is the faces reached across smooth edges from one
  // of them, the face it starts from first; the faces across the sheet's
  // thickness belong to neither side.
  struct Case {
    const char* part;
    const char* start;  // one face
    const char* other;  // one face of the other side
    std::size_t count;  // faces on each side
    const char* rim;    // the faces across the thickness
  } cases[] = {
      // The cup M10: bottom, fillet, wall, fillet and flange on either side,
      // the flange's rim (radius 40) between them.
      {"M10.step", "planar normal +Z lowest", "planar normal -Z lowest", 5, "cylindrical radius 40"},
      // The bracket M3: either leg and the bend between them.
      {"M3.step", "cylindrical radius 2", "cylindrical radius 4", 3, nullptr},
  };
  for (const Case& c : cases) {
    OpenSample s(c.part);
    ASSERT_TRUE(s.doc) << c.part;
    std::vector<std::string> start, one, other, rim;
    std::string error;
    ASSERT_TRUE(s.Resolve(std::string("face ") + c.start, start, error)) << error;
    ASSERT_TRUE(s.Resolve(std::string("faces ") + c.start + " side", one, error)) << error;
    ASSERT_TRUE(s.Resolve(std::string("faces ") + c.other + " side", other, error)) << error;
    ASSERT_EQ(one.size(), c.count) << c.part;
    EXPECT_EQ(other.size(), c.count) << c.part;
    EXPECT_EQ(one[0], start[0]) << c.part;
    std::set<std::string> both(one.begin(), one.end());
    both.insert(other.begin(), other.end());
    EXPECT_EQ(both.size(), 2 * c.count) << c.part;  // no face on both sides, none twice
    if (c.rim) {
      ASSERT_TRUE(s.Resolve(std::string("faces ") + c.rim, rim, error)) << error;
      for (const std::string& r : rim) EXPECT_EQ(both.count(r), 0u) << c.part << " " << r;
      EXPECT_EQ(both.size() + rim.size(), s.Body(0)->GetFaces().size()) << c.part;
    }
    // `face` asks for one, and a side has several.
    EXPECT_FALSE(s.Resolve(std::string("face ") + c.start + " side", one, error));
    EXPECT_NE(error.find(std::to_string(c.count) + " faces match, one is asked for"), std::string::npos) << error;
  }
}

/// A plate 100 x 40 x 2 standing for a strip of two steps, written to
/// `file`: its top is split into a frame round two blanks 30 x 20 (x from 10
/// and from 60), each cut into two pieces 15 x 20 with a disc of radius 3
/// in the hole of its left piece, as the blanks' outlines split a strip's
/// top. `pierced`: the first blank's hole is cut through the plate instead
/// (no disc in it), as a punch leaves it.
void WriteSplitStrip(const fs::path& file, bool pierced) {
  RPArray<PkContour> outline;
  outline.Add(pktest::Rectangle(0, 0, 100, 40));
  if (pierced) {
    auto* hole = new PkContour;
    hole->AddSegment(new PkArc(PkCartPoint(15, 20), 3));
    outline.Add(hole);
  }
  pktest::Held<PkSolid> plate(pktest::Extrude(PkPlacement3D(), outline, 2));
  ASSERT_TRUE(plate);
  const PkFace* top = nullptr;
  for (std::size_t i = 0; i < plate->GetFacesCount(); ++i) {
    PkCube b;
    plate->GetFace(i)->GetGabarit(b);
    if (b.pmin.z > 1.99) top = plate->GetFace(i);
  }
  ASSERT_NE(top, nullptr);
  RPArray<PkContour> contours;
  for (double x : {10.0, 60.0}) {
    contours.Add(pktest::Rectangle(x, 10, x + 30, 30));
    contours.Add(pktest::Rectangle(x + 15, 10, x + 30, 30));
    if (pierced && x == 10.0) continue;
    auto* disc = new PkContour;
    disc->AddSegment(new PkArc(PkCartPoint(x + 5, 20), 3));
    contours.Add(disc);
  }
  RPArray<PkFace> faces{const_cast<PkFace*>(top)};
  PkSolid* raw = nullptr;
  ASSERT_EQ(SplitSolid(*plate, cm_Copy, PkPlacement3D(PkCartPoint3D(0, 0, 10), PkVector3D(0, 0, 1), PkVector3D(1, 0, 0)),
                       sv_Both, contours, false, faces, PkMergingFlags(), PkSNameMaker(4), raw),
            rt_Success);
  pktest::Held<PkSolid> split(raw);
  for (std::size_t i = 0; i < contours.Count(); ++i) PkRefItem::DropRef(contours[i]);
  // The top: a frame and six pieces, or five beside a hole's wall.
  ASSERT_EQ(split->GetFacesCount(), pierced ? 6u + 5u + 1u : 6u + 6u);
  RPArray<PkSolid> bodies{split.get()};
  ASSERT_EQ(PkWriteStepFile(file.string().c_str(), bodies), rt_Success);
}

TEST(Road, JoinsThePiecesOfAStripsTopButNotTheDiscInAHole) {
  TempDir dir("joined");
  const fs::path file = dir.Path / "strip.step";
  WriteSplitStrip(file, false);
  if (HasFatalFailure()) return;
  OpenSample s(file);
  ASSERT_TRUE(s.doc);
  zrapi::IBodyPtr body = s.Body(0);
  const auto areas = [&](const std::vector<std::string>& paths) {
    std::multiset<long> r;  // in hundredths of mm2
    for (const std::string& p : paths)
      r.insert(std::lround(100 * body->GetFaces()[std::stoul(p.substr(p.rfind(':') + 1))]->GetArea(1)));
    return r;
  };
  const long piece = 30000, holed = std::lround(100 * (300 - 9 * M_PI)), disc = std::lround(100 * 9 * M_PI);
  struct Case {
    const char* text;
    std::multiset<long> areas;  // of the faces found; none: refused
    const char* error;
  } cases[] = {
      {"faces planar normal +Z highest", {std::lround(100 * (4000 - 1200.0)), piece, piece, holed, holed, disc, disc}, ""},
      // The frame's outer edges meet the plate's sides: it is no blank.
      {"faces planar normal +Z highest inside", {piece, piece, holed, holed, disc, disc}, ""},
      // The largest piece of the first blank, and the piece its outline was
      // split from; not the disc in that piece's hole.
      {"face planar normal +Z highest inside largest leftmost joined", {piece, holed}, ""},
      {"face planar normal +Z highest inside leftmost joined", {disc}, ""},
      // The whole blank: its pieces and the disc in its hole.
      {"face planar normal +Z highest inside largest leftmost joined filled", {piece, holed, disc}, ""},
      {"faces planar normal +Z highest inside largest filled", {piece, piece}, ""},  // no holes to fill
      {"faces planar normal +Z highest inside largest joined", {piece, piece, holed, holed}, ""},
      // The largest pieces of both blanks: two outlines, no one face.
      {"face planar normal +Z highest inside largest joined", {}, "2 faces of several outlines match before \"joined\""},
      {"face planar normal -Z inside joined", {}, "no face matches"},  // the bottom meets the sides
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    std::string error;
    const bool found = s.Resolve(c.text, paths, error);
    EXPECT_EQ(found, *c.error == 0) << c.text << ": " << error;
    if (found) EXPECT_EQ(areas(paths), c.areas) << c.text;
    else EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}

TEST(Road, FindsTheHolesOfTheFirstBlankThatHasAny) {
  TempDir dir("holes");
  const double disc = 9 * M_PI, piece = 300, holed = 300 - 9 * M_PI;
  for (const bool pierced : {false, true}) {
    const fs::path file = dir.Path / (pierced ? "pierced.step" : "strip.step");
    WriteSplitStrip(file, pierced);
    if (HasFatalFailure()) return;
    OpenSample s(file);
    ASSERT_TRUE(s.doc);
    zrapi::IBodyPtr body = s.Body(0);
    const auto face = [&](int i) { return body->GetFaces()[static_cast<std::size_t>(i)]; };
    const auto area = [&](const std::string& path) { return face(std::stoi(path.substr(path.rfind(':') + 1)))->GetArea(1); };
    std::string error;
    // Of the top's faces (the frame included), the one hole of the first
    // blank that still has its disc: the first blank's own, or the second
    // blank's once the first is pierced.
    std::vector<std::vector<int>> holes;
    ASSERT_TRUE(s.Holes("faces planar normal +Z highest", holes, error)) << error;
    ASSERT_EQ(holes.size(), 1u) << pierced;
    ASSERT_EQ(holes[0].size(), 1u);
    EXPECT_NEAR(face(holes[0][0])->GetArea(1), disc, 1e-6);
    const PkSolid* solid = zrapi::GetTransferService()->GetSolid(body.Get());
    ASSERT_TRUE(solid);
    PkCube box;
    solid->GetFace(static_cast<std::size_t>(holes[0][0]))->GetGabarit(box);
    EXPECT_NEAR((box.pmin.x + box.pmax.x) / 2, pierced ? 65 : 15, 1e-6);
    EXPECT_NEAR((box.pmin.y + box.pmax.y) / 2, 20, 1e-6);
    // A pierced blank is still inside the frame, whose holes the blanks are,
    // and it has a hole.
    std::vector<std::string> paths;
    ASSERT_TRUE(s.Resolve("face planar normal +Z highest inside largest leftmost joined filled", paths, error)) << error;
    std::vector<double> areas;
    for (const std::string& p : paths) areas.push_back(area(p));
    // Each face after one it meets: the disc after the piece round it.
    ASSERT_EQ(areas.size(), pierced ? 2u : 3u);
    EXPECT_NEAR(areas[0], piece, 1e-6);
    EXPECT_NEAR(areas[1], holed, 1e-6);
    if (!pierced) {
      EXPECT_NEAR(areas[2], disc, 1e-6);
    }
    bool has = false;
    ASSERT_TRUE(s.HasHoles("face planar normal +Z highest inside largest leftmost joined", has, error)) << error;
    EXPECT_TRUE(has);
    ASSERT_TRUE(s.HasHoles("face planar normal +Z highest inside largest leftmost", has, error)) << error;
    EXPECT_FALSE(has);
  }
  // No face found is a failure, no hole is not.
  OpenSample s(dir.Path / "strip.step");
  std::vector<std::vector<int>> holes;
  std::string error;
  ASSERT_TRUE(s.Holes("faces planar normal +Z highest inside largest", holes, error)) << error;
  EXPECT_TRUE(holes.empty());
  EXPECT_FALSE(s.Holes("faces planar normal -Z highest inside", holes, error));
  EXPECT_NE(error.find("no face matches"), std::string::npos) << error;
}

TEST(Road, TypesThePlaneOfTheSheetsLargestFace) {
  ZV_NEED_SHARED_PARTS();
  // The X adjustment block is a plate 3 thick modelled upright: its two
  // largest faces (766.64 mm² each) lie at x = -123.55 (normal +X) and
  // x = -126.55 (normal -X).
  OpenSample s(fs::path(ZV_SHARED_PARTS) / "ender3_x_adjustment_block.step");
  ASSERT_TRUE(s.doc);
  struct Case {
    const char* text;
    double normal[3];
    double offset;
  } cases[] = {
      {"face planar largest", {1, 0, 0}, -123.55},  // both sides match: the one along +X
      {"face planar normal -X largest", {-1, 0, 0}, 126.55},
  };
  for (const Case& c : cases) {
    double normal[3], offset = 0;
    std::string error;
    ASSERT_TRUE(s.Plane(c.text, normal, offset, error)) << c.text << ": " << error;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(normal[k], c.normal[k], 1e-9) << c.text;
    EXPECT_NEAR(offset, c.offset, 1e-3) << c.text;
  }
  // Faces that are not parallel, or a face that is no plane, are refused.
  for (const char* bad : {"face planar", "face cylindrical largest"}) {
    double normal[3], offset = 0;
    std::string error;
    EXPECT_FALSE(s.Plane(bad, normal, offset, error)) << bad;
    EXPECT_NE(error.find(bad), std::string::npos) << error;
  }

  // M5 is Z-shaped, 2 thick: its flanges (26 x 20 each) lie at z 0..2 and
  // 28..30; of the four largest faces the upper side of the upper flange is
  // the part's top.
  OpenSample z("M5.step");
  ASSERT_TRUE(z.doc);
  double normal[3], offset = 0;
  std::string error;
  ASSERT_TRUE(z.Plane("face planar largest", normal, offset, error)) << error;
  EXPECT_NEAR(normal[2], 1, 1e-9);
  EXPECT_NEAR(offset, 30, 1e-6);
}

TEST(Road, TellsWhetherAFaceLiesInTheLargerPartAcrossABend) {
  struct Case {
    const char* part;
    std::size_t bend;  // of BodyBends, from 0
    const char* face;
    bool larger;
  } cases[] = {
      // M3: the top flange (36 x 20 on each side) against the upright one
      // (26 x 20), whichever side of the sheet the face is on.
      {"M3.step", 0, "face planar normal +Z", true},
      {"M3.step", 0, "face planar normal -Z largest", true},
      {"M3.step", 0, "face planar normal -X", false},
      // M5: bends ordered by their axes' x, the lower (x 26) first. Across
      // it the bottom flange (26) against the web and the top flange
      // (22 + 26 and the upper bend); across the upper bend (x 32) the top
      // flange against the rest.
      {"M5.step", 0, "face planar normal +Z highest", true},
      {"M5.step", 1, "face planar normal +Z highest", false},
      {"M5.step", 0, "face planar normal +Z lowest", false},
      {"M5.step", 1, "face planar normal +Z lowest", true},
  };
  for (const Case& c : cases) {
    OpenSample s(c.part);
    ASSERT_TRUE(s.doc) << c.part;
    const std::vector<std::vector<int>> bends = BodyBends(s.Body(0).Get());
    ASSERT_GT(bends.size(), c.bend) << c.part;
    std::istringstream in(c.face);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    Description d;
    std::string error;
    ASSERT_TRUE(ParseDescription(words, d, error)) << error;
    bool larger = !c.larger;
    ASSERT_TRUE(ResolveLargerSide(s.host.App(), d, bends[c.bend], 0, larger, error)) << c.part << " " << c.face << ": " << error;
    EXPECT_EQ(larger, c.larger) << c.part << " bend " << c.bend << ": " << c.face;
  }

  // Faces on both sides of the bend do not agree; a face of the bend itself
  // is on neither; nothing found is said so.
  OpenSample z("M5.step");
  ASSERT_TRUE(z.doc);
  const std::vector<std::vector<int>> bends = BodyBends(z.Body(0).Get());
  ASSERT_EQ(bends.size(), 2u);
  struct Bad {
    const char* face;
    const char* error;
  } bad[] = {
      {"face planar normal +Z", "face planar normal +Z: 2 faces match and lie in different parts across the bend"},
      {"face cylindrical radius 4 lowest", "is a face of the bend"},
      {"face conical", "face conical: no face matches"},
  };
  for (const Bad& b : bad) {
    std::istringstream in(b.face);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    Description d;
    std::string error;
    ASSERT_TRUE(ParseDescription(words, d, error)) << error;
    bool larger = false;
    EXPECT_FALSE(ResolveLargerSide(z.host.App(), d, bends[0], 0, larger, error)) << b.face;
    EXPECT_NE(error.find(b.error), std::string::npos) << b.face << " gave: " << error;
  }
}

// ---- the road job -----------------------------------------------------------------

TEST(RoadJob, FailuresLeaveTheOutputFolderAsItWas) {
  TempDir dir("failures");
  const fs::path out = dir.Path / "out";
  roadrun::EarlierOutput(out);
  const std::set<std::string> earlier = Listing(out);
  const fs::path road = WriteRoad(dir, "run 21\nset \"Depth\" 5\n\n"
                                       "pick face conical of body rightmost\n"
                                       "press ok\n");
  struct Case {
    std::string part, road;
    std::vector<std::string> errors;
  } cases[] = {
      // A pick that finds nothing names its line and description; the
      // command is cancelled.
      {Sample("M3.step"), road.string(), {"test.road, line 4: command 21: pick face conical of body rightmost: no face matches"}},
      {(dir.Path / "missing.step").string(), road.string(), {"file not found"}},
      {Sample("M3.step"), (dir.Path / "missing.road").string(), {"cannot read the road"}},
      // The test library makes no technology copy: nothing can be exported.
      {Sample("M3.step"), WriteRoad(dir, "run 42\n", "message.road").string(),
       {"message.road: the road made no technology copy M3-99.a3d"}},
  };
  for (const Case& c : cases) {
    std::string stdout_, stderr_;
    EXPECT_EQ(Zrhost({ZRTESTLIB_PATH, "--road", c.road, "--part", c.part, "--out", out.string()}, stdout_, stderr_, dir),
              1)
        << c.road << "\n" << stderr_;
    for (const std::string& e : c.errors) EXPECT_NE(stderr_.find(e), std::string::npos) << stderr_;
    EXPECT_EQ(Listing(out), earlier);
    EXPECT_EQ(Slurp(out / "marker.txt"), "an earlier run");
    EXPECT_TRUE(NoStaging(out));
  }

  // A damaged STEP gives the kernel layer's text.
  long referrer = 0;
  const std::string damaged = steptest::WithoutFirstFace(Sample("M3.step"), (dir.Path / "damaged.step").string(), referrer);
  std::string stdout_, stderr_;
  EXPECT_EQ(Zrhost({ZRTESTLIB_PATH, "--road", road.string(), "--part", damaged, "--out", out.string()}, stdout_, stderr_, dir), 1);
  std::string entity(1, '#');
  entity += std::to_string(referrer);
  EXPECT_NE(stderr_.find(entity), std::string::npos) << stderr_;
  EXPECT_EQ(Listing(out), earlier);
  EXPECT_TRUE(NoStaging(out));
}

TEST(RoadJob, AViewThatCannotProjectItsModelFailsTheRoad) {
  // The host fails the projection of every view of the die's drawings: the
  // package's command fails naming each view once, and the earlier output
  // stays as it was. In this process, as the one road the library runs in
  // it (its state outlives one road).
  TempDir dir("views");
  const fs::path out = dir.Path / "out";
  roadrun::EarlierOutput(out);
  const std::set<std::string> earlier = Listing(out);
  std::string error;
  std::optional<Options> o = ParseArguments(
      {VIZIDAV_PATH, "--road", roadrun::RoadFile("sheet"), "--part", Sample("M3.step"), "--out", out.string()}, error);
  ASSERT_TRUE(o) << error;
  std::ostringstream stdout_, stderr_;
  ASSERT_TRUE(PrepareRoad(*o, stdout_, error)) << error;
  LoadedLibrary lib;  // unloaded after the host
  int code = -1;
  {
    zrapi::Host host(o->Host);
    host.GetFailures().Inject("IView", "Project", zrapi::FailMode::False);
    code = RunHost(*o, host, lib, stdout_, stderr_);
  }
  const std::string err = stderr_.str();
  EXPECT_EQ(code, exitActionFailed) << err;
  EXPECT_NE(err.find("sheet.road, line 96: command 307: views of its drawings were left without their curves:\n"
                     "  drawing M3-3.cdw, view 1: the projection failed: injected\n"
                     "  drawing M3-3.cdw, view 2: the projection failed: injected\n"),
            std::string::npos)
      << err;
  EXPECT_EQ(roadrun::Count(err, "drawing M3-3.cdw, view 1:"), 1u) << err;
  // The upper base's section is set up as the host takes it: its
  // projection fails as every other's.
  EXPECT_EQ(roadrun::Count(err, "drawing M3-6.cdw, view 2: the projection failed: injected"), 1u) << err;
  EXPECT_EQ(stdout_.str().find("wrote M3-die.step"), std::string::npos) << stdout_.str();
  EXPECT_EQ(Listing(out), earlier);
  EXPECT_EQ(Slurp(out / "marker.txt"), "an earlier run");
  EXPECT_TRUE(NoStaging(out));
}

TEST(RoadJob, ACommandMustUseItsLinesAndNotBeEndedByTheHost) {
  TempDir dir("lines");
  const fs::path out = dir.Path / "out";  // not there: stays not there
  struct Case {
    const char* road;
    const char* error;
  } cases[] = {
      {"run 21\npress ok\npress ok\n", "line 1: command 21: its run ended with 1 step of its lines unused"},
      {"run 21\nset \"Nothing\" 1\npress ok\n", "line 1: command 21: script: set \"Nothing\" \"1\": no such control"},
      {"run 42\nfail-on-box \"command 4\"\n", "line 1: command 42: the message \"command 42\"\n  message: command 42"},
      {"run 13\n", "line 1: command 13: the command threw: command 13 is unlucky"},
  };
  for (const Case& c : cases) {
    std::string stdout_, stderr_;
    EXPECT_EQ(Zrhost({ZRTESTLIB_PATH, "--road", WriteRoad(dir, c.road).string(), "--part", Sample("M1.step"), "--out",
                      out.string()},
                     stdout_, stderr_, dir),
              1);
    EXPECT_NE(stderr_.find(c.error), std::string::npos) << c.road << " gave: " << stderr_;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(NoStaging(out));
  }
}

TEST(RoadJob, RefusesUnknownCommandsAndControlCharactersBeforeAnythingRuns) {
  TempDir dir("refusals");
  const fs::path out = dir.Path / "out";
  std::string stdout_, stderr_;
  // The unknown command on the last line: nothing runs, not even line 1.
  EXPECT_EQ(Zrhost({ZRTESTLIB_PATH, "--road", WriteRoad(dir, "run 42\nrun 999\n").string(), "--part",
                    Sample("M1.step"), "--out", out.string()},
                   stdout_, stderr_, dir),
            1);
  EXPECT_NE(stderr_.find("test.road, line 2: run 999: the library offers no command 999"), std::string::npos)
      << stderr_;
  EXPECT_EQ(stdout_.find("command 42"), std::string::npos) << stdout_;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(NoStaging(out));

  const fs::path part = dir.Path / "M\n1.step";
  fs::copy_file(Sample("M1.step"), part);
  EXPECT_EQ(Zrhost({ZRTESTLIB_PATH, "--road", WriteRoad(dir, "run 42\n").string(), "--part", part.string(), "--out",
                    out.string()},
                   stdout_, stderr_, dir),
            1);
  EXPECT_NE(stderr_.find("--part: the name \"M\\n1\" holds a control character"), std::string::npos) << stderr_;
  EXPECT_EQ(stdout_.find("loaded"), std::string::npos) << stdout_;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(NoStaging(out));
}

TEST(RoadJob, ArgumentsGoTogether) {
  TempDir dir("arguments");
  for (std::vector<std::string> args : {std::vector<std::string>{ZRTESTLIB_PATH, "--road", "a.road"},
                                        {ZRTESTLIB_PATH, "--road", "a.road", "--part", "p.step", "--out", "o", "--run", "4"},
                                        {ZRTESTLIB_PATH, "--road", "a.road", "--part", "p.step", "--out", "o", "--projects", "."}}) {
    std::string stdout_, stderr_;
    EXPECT_EQ(Zrhost(args, stdout_, stderr_, dir), 2) << stderr_;
  }
}

// ---- the road job on the die library ----------------------------------------------

/// The analysis with the die's Z axis along the part's and the part's top
/// on XOY, one unbending per bend of the analysed copy (the rightmost body)
/// and the strip layout, as the sheet road has them.
const char* const kAnalyseUnbendStrip =
    "fail-on-box \"Деталь не плоская\"\n"
    "run 201\n"
    "set \"Ось Z\".0 0\nset \"Ось Z\".1 0\nset \"Ось Z\".2 1\n"
    "set \"Сдвиг\".2 -z of face planar normal +Z largest\n"
    "press ok\n"
    "run 303\n"
    "for-each-bend of body rightmost {\n  pick faces any bend\n  press ok\n}\n"
    "press cancel\n"
    "run 304\n"
    "press ok\n";

/// Lines of `text` from the line `from` up to the first empty line.
std::vector<std::string> Section(const std::string& text, const std::string& from) {
  std::vector<std::string> r;
  std::istringstream in(text.substr(text.find(from) + from.size()));
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line) && !line.empty()) r.push_back(line);
  return r;
}

struct Body {
  std::string Product;
  double Volume = 0;
};

/// The bodies summary.txt lists: "  N. PRODUCT: volume V mm3, ...".
std::vector<Body> SummaryBodies(const std::string& summary) {
  std::vector<Body> r;
  for (const std::string& line : Section(summary, "bodies:")) {
    const std::size_t dot = line.find(". "), colon = line.rfind(": volume ");
    r.push_back({line.substr(dot + 2, colon - dot - 2), std::stod(line.substr(colon + 9))});
  }
  return r;
}

double Volume(const RPArray<PkSolid>& bodies, std::size_t i) { return CalculateVolume(*bodies[i]); }

struct Read {
  RPArray<PkSolid> Bodies;
  ~Read() {
    for (PkSolid* s : Bodies) delete s;
  }
};

/// The assembly read back: the root product `<stem>-99`, then one product
/// per body of the technology copy with its name and volume; each body
/// again alone in `parts`.
void CheckAssembly(const fs::path& out, const std::string& stem, const std::vector<Body>& bodies,
                   const std::vector<fs::path>& parts) {
  std::vector<std::string> names;
  std::string error;
  const std::string step = (out / (stem + "-die.step")).string();
  ASSERT_EQ(PkReadStepProductNames(step.c_str(), names, &error), rt_Success) << error;
  ASSERT_EQ(names.size(), bodies.size() + 1);
  EXPECT_EQ(names[0], stem + "-99");
  Read assembly;
  ASSERT_EQ(PkReadStepFile(step.c_str(), assembly.Bodies), rt_Success);
  ASSERT_EQ(assembly.Bodies.Count(), bodies.size());
  ASSERT_EQ(parts.size(), bodies.size());
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    EXPECT_EQ(names[i + 1], bodies[i].Product);
    EXPECT_NEAR(Volume(assembly.Bodies, i), bodies[i].Volume, 1e-3 + 1e-6 * bodies[i].Volume) << bodies[i].Product;
    Read alone;
    ASSERT_EQ(PkReadStepFile(parts[i].string().c_str(), alone.Bodies), rt_Success) << parts[i];
    ASSERT_EQ(alone.Bodies.Count(), 1u) << parts[i];
    EXPECT_NEAR(Volume(alone.Bodies, 0), Volume(assembly.Bodies, i), 1e-6 * (1 + bodies[i].Volume)) << parts[i];
  }
}

/// The files of a folder's `parts`, in order.
std::vector<fs::path> PartFiles(const fs::path& out) {
  std::vector<fs::path> parts;
  for (const auto& e : fs::directory_iterator(out / "parts")) parts.push_back(e.path());
  std::sort(parts.begin(), parts.end());
  return parts;
}

/// A small reader of XML: every tag closed in order, attributes quoted;
/// the texts between tags go to `texts`. False with the reason otherwise.
bool WellFormed(const std::string& x, std::vector<std::string>& texts, std::string& why) {
  std::vector<std::string> open;
  std::size_t i = 0;
  while (i < x.size()) {
    if (x[i] != '<') {
      const std::size_t e = x.find('<', i);
      std::string t = x.substr(i, e == std::string::npos ? std::string::npos : e - i);
      if (t.find_first_not_of(" \t\r\n") != std::string::npos) texts.push_back(t);
      i = e == std::string::npos ? x.size() : e;
      continue;
    }
    if (x.compare(i, 4, "<!--") == 0 || x.compare(i, 2, "<?") == 0 || x.compare(i, 2, "<!") == 0) {
      const char* end = x.compare(i, 4, "<!--") == 0 ? "-->" : ">";
      const std::size_t e = x.find(end, i);
      if (e == std::string::npos) return why = "an unclosed declaration or comment", false;
      i = e + std::string(end).size();
      continue;
    }
    const std::size_t e = x.find('>', i);
    if (e == std::string::npos) return why = "an unclosed tag", false;
    const std::string tag = x.substr(i + 1, e - i - 1);
    if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) return why = "an unquoted attribute in <" + tag + ">", false;
    if (!tag.empty() && tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return why = "</" + tag.substr(1) + "> closes nothing open", false;
      open.pop_back();
    } else if (tag.empty() || tag.back() != '/') {
      open.push_back(tag.substr(0, tag.find_first_of(" \t\r\n")));
    }
    i = e + 1;
  }
  if (!open.empty()) return why = "<" + open.back() + "> is not closed", false;
  return true;
}

/// The specification's CSV: its header, one row of seven fields per
/// specification object, and the marking of every die body that has a
/// drawing (`<stem>-N.cdw` for the marking `<stem>-0N`) in the designation
/// column, each designation once.
void CheckSpecificationCsv(const fs::path& csv, const fs::path& out, const std::string& stem,
                           const std::vector<Body>& bodies) {
  const std::string text = Slurp(csv);
  std::vector<std::vector<std::string>> rows;
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::vector<std::string> fields;
    std::istringstream line(text.substr(at, end - at) + ";");
    for (std::string f; std::getline(line, f, ';');) fields.push_back(f);
    rows.push_back(fields);
  }
  ASSERT_GE(rows.size(), 2u) << text;
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Раздел", "Позиция", "Обозначение", "Наименование", "Количество",
                                                "Примечание", "Файлы"}));
  std::multiset<std::string> designations;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 7u) << i << "\n" << text;
    if (!rows[i][2].empty()) designations.insert(rows[i][2]);
  }
  std::set<std::string> drawn;
  for (const Body& b : bodies) {
    const std::string marking = b.Product.substr(0, b.Product.find(' '));
    if (marking.rfind(stem + "-", 0) != 0) continue;
    const std::string number = marking.substr(stem.size() + 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
    if (fs::exists(out / (stem + "-" + std::to_string(std::stoi(number)) + ".cdw"))) drawn.insert(marking);
  }
  EXPECT_GE(drawn.size(), 2u);
  for (const std::string& m : drawn) EXPECT_EQ(designations.count(m), 1u) << m << "\n" << text;

  // Each row's quantity is the number of its bodies in the die: a body's
  // product is its marking and name, a standard part's its name alone (rows
  // of one name share their bodies).
  std::map<std::string, std::size_t> products, quantities;
  for (const Body& b : bodies) ++products[b.Product];
  for (std::size_t i = 1; i < rows.size(); ++i)
    quantities[rows[i][2].empty() ? rows[i][3] : rows[i][2] + " " + rows[i][3]] += std::stoul(rows[i][4]);
  std::size_t several = 0;
  for (const auto& [product, quantity] : quantities) {
    const auto found = products.find(product);
    // The first-step stop and its spring, where the die has them, are bodies.
    const bool stop = product.ends_with(" Фиксатор первого шага") || product.ends_with(" Пружина фиксатора");
    EXPECT_TRUE(!stop || found != products.end()) << product << "\n" << text;
    if (found == products.end()) continue;
    EXPECT_EQ(quantity, found->second) << product << "\n" << text;
    if (found->second > 1) ++several;
  }
  EXPECT_GE(several, 4u) << text;  // the die set's screws and pins at least
  // Every standard item the specification lists is in the die, and the
  // positions run on without a gap.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i][0] == "Стандартные изделия") {
      EXPECT_EQ(products.count(rows[i][3]), 1u) << rows[i][3] << "\n" << text;
    }
    if (i > 1) {
      EXPECT_EQ(std::stoi(rows[i][1]), std::stoi(rows[i - 1][1]) + 1) << i << "\n" << text;
    }
  }
}

TEST(RoadJob, UnfoldsEachBendAndExportsTheTechnologyCopy) {
  TempDir dir("die");
  const fs::path road = WriteRoad(dir, kAnalyseUnbendStrip);
  // One unbending per bend.
  const std::map<std::string, std::size_t> bends = {{"M3", 1}, {"M4", 2}};
  for (const auto& [name, count] : bends) {
    const fs::path out = dir.Path / name;
    std::string stdout_, stderr_;
    ASSERT_EQ(Zrhost({VIZIDAV_PATH, "--road", road.string(), "--part", Sample((name + ".step").c_str()), "--out",
                      out.string(), "--journal", (out / "journal.txt").string()},
                     stdout_, stderr_, dir),
              0)
        << name << "\n" << stderr_;
    EXPECT_NE(stdout_.find("command 303 (line 8)"), std::string::npos) << stdout_;
    const std::string summary = Slurp(out / "summary.txt");
    const std::vector<std::string> commands = Section(summary, "commands:");
    ASSERT_EQ(commands.size(), 3u) << summary;
    std::size_t unbends = 0;
    for (std::size_t at = 0; (at = commands[1].find("Разгиб", at)) != std::string::npos; ++at) ++unbends;
    EXPECT_EQ(unbends, count) << name << ": " << commands[1];
    EXPECT_TRUE(NoStaging(out));
  }

  // The outputs of M3: the documents, the assembly, each body alone, the
  // summary and the journal, and nothing else.
  const fs::path out = dir.Path / "M3";
  const std::string summary = Slurp(out / "summary.txt");
  const std::vector<Body> bodies = SummaryBodies(summary);
  ASSERT_GE(bodies.size(), 2u) << summary;
  std::set<std::string> expected = {"M3.m3d", "M3-99.a3d", "M3-die.step", "parts", "summary.json", "summary.txt",
                                    "journal.txt"};
  const std::vector<fs::path> parts = PartFiles(out);
  ASSERT_EQ(parts.size(), bodies.size());
  for (const fs::path& p : parts) expected.insert("parts/" + p.filename().string());
  EXPECT_EQ(Listing(out), expected);
  for (const std::string& f : Section(summary, "files:")) EXPECT_TRUE(fs::exists(out / f.substr(2))) << f;
  EXPECT_NE(Slurp(out / "journal.txt").find("Host.RunCommand(304, 2)"), std::string::npos);
  EXPECT_NE(Slurp(out / "summary.json").find("\"command\": 303"), std::string::npos);

  CheckAssembly(out, "M3", bodies, parts);
}

/// The outputs of a sheet road that reached a die, and nothing else: the
/// documents, the assembly and each body alone, each drawing with its
/// picture, each specification with its text and CSV, the summary and the
/// journal; the strip first, the die plate named by the part's marking;
/// every picture well-formed with its title block, the marking of its body
/// among its texts; the bill of parts.
/// The level (SVG y) of the assembly's section A-A halfway between the top
/// of the rigid stripper and the bottom of the upper punch holder, where
/// only the punches, the pilots, the pillars, pins and screws stand: the
/// section's lowest hatched point is the lower base's bottom, at 1:1.
double SectionLevelBetweenStripperAndHolder(const fs::path& out, const std::string& stem,
                                            const std::vector<std::vector<std::array<double, 2>>>& loops) {
  double bottom = -1e300;
  for (const auto& loop : loops)
    for (const auto& p : loop) bottom = std::max(bottom, p[1]);
  const std::vector<diesections::Part> die = diesections::ReadDie((out / (stem + "-die.step")).string());
  const auto box = [&](const char* name) {
    const auto it = std::find_if(die.begin(), die.end(), [&](const auto& p) { return p.Named(name); });
    EXPECT_NE(it, die.end()) << name;
    return it == die.end() ? PkCube() : it->Box;
  };
  const PkCube base = box("Основание нижнее"), stripper = box("Прижим жесткий"),
               holder = box("Пуансонодержатель верхний");
  return bottom - ((stripper.pmax.z + holder.pmin.z) / 2 - base.pmin.z);
}

void CheckTheDie(const fs::path& out, const std::string& stem) {
  EXPECT_TRUE(NoStaging(out));
  const std::string summary = Slurp(out / "summary.txt");
  const std::vector<Body> bodies = SummaryBodies(summary);
  const std::vector<fs::path> parts = PartFiles(out);
  std::set<std::string> expected = {stem + ".m3d", stem + "-99.a3d", stem + "-die.step", "parts", "summary.json",
                                    "summary.txt", "journal.txt"};
  for (const fs::path& p : parts) expected.insert("parts/" + p.filename().string());
  std::vector<fs::path> drawings, specifications;
  for (const auto& e : fs::directory_iterator(out)) {
    const fs::path& p = e.path();
    if (p.extension() == ".cdw") drawings.push_back(p);
    if (p.extension() == ".spw") specifications.push_back(p);
  }
  ASSERT_GE(drawings.size(), 2u) << summary;
  ASSERT_EQ(specifications.size(), 1u) << summary;
  for (const fs::path& p : drawings) {
    expected.insert(p.filename().string());
    expected.insert(p.filename().string() + ".svg");
  }
  const std::string spw = specifications[0].stem().string();
  for (const char* ext : {".spw", ".txt", ".csv"}) expected.insert(spw + ext);
  EXPECT_EQ(Listing(out), expected);
  for (const std::string& f : Section(summary, "files:")) EXPECT_TRUE(fs::exists(out / f.substr(2))) << f;

  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies[0].Product, "Модель полосы Модель полосы");
  EXPECT_NE(summary.find(stem + "-02 Матрица"), std::string::npos) << summary;
  CheckAssembly(out, stem, bodies, parts);

  std::size_t marked = 0;
  for (const fs::path& p : drawings) {
    std::vector<std::string> texts;
    std::string why;
    EXPECT_TRUE(WellFormed(Slurp(p.string() + ".svg"), texts, why)) << p << ": " << why;
    if (std::any_of(texts.begin(), texts.end(),
                    [&](const std::string& t) { return t.find(stem + "-0") != std::string::npos; }))
      ++marked;
  }
  EXPECT_GE(marked, 1u);
  roaddrawings::CheckTheDrawings(out, stem);
  CheckSpecificationCsv(out / (spw + ".csv"), out, stem, bodies);
}

/// The strip of a sheet road's die and its cutting punch: the strip is as
/// wide as the blank across it and a bridge of 19/24 t along either edge,
/// as thick as the sheet, and holds the whole strip less one window of the
/// blank's area per step the punch cut; the punch of command 305 is a
/// cutting punch.
void CheckTheStripAndItsPunch(const std::string& summary, double across, double t, double blank, int windows) {
  const std::vector<roadrun::Body> bodies = roadrun::SummaryBodies(summary);  // with their boxes
  ASSERT_FALSE(bodies.empty()) << summary;
  const roadrun::Body& strip = bodies[0];
  ASSERT_EQ(strip.Product, "Модель полосы Модель полосы");
  const double width = across + 2 * 19.0 / 24.0 * t;
  EXPECT_NEAR(strip.Box[0], width, 1e-3) << summary;
  EXPECT_NEAR(strip.Box[2], t, 1e-3) << summary;
  const double volume = width * strip.Box[1] * t - windows * blank * t;
  EXPECT_NEAR(strip.Volume, volume, 1e-3 * volume) << summary;
  const std::vector<std::string> commands = Section(summary, "commands:");
  ASSERT_GE(commands.size(), 4u) << summary;
  EXPECT_EQ(commands[3].find("305 "), 2u) << commands[3];
  EXPECT_NE(commands[3].find("Вырубной пуансон"), std::string::npos) << commands[3];
}

/// scripts/main-job.sh on the build under test, without its set-up and
/// build: its exit code and output.
int MainJob(const std::string& args, std::string& output) {
  std::ostringstream command;
  command << "ZV_MAIN_JOB_NO_BUILD=1 ZV_BUILD_DIR='" << ZV_BUILD_ROOT << "' '"
          << (fs::path(ZV_SOURCE_DIR) / "scripts" / "main-job.sh").string() << "' " << args << " 2>&1";
  const std::string cmd = command.str();
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  output.clear();
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RoadJob, TheSheetRoadDesignsTheDieOfAFlatPart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // The road's run on M1 is shared with the die's figures' test.
  const roadrun::SharedRoad road(roadrun::SheetRoadOnSample("M1"));
  const fs::path& out = road.Out;
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Err;
  for (const char* c : {"command 201", "command 303", "command 304", "command 305", "command 307"})
    EXPECT_NE(road.Run.Out.find(c), std::string::npos) << c << "\n" << road.Run.Out;
  CheckTheDie(out, "M1");
  // M1 is a plate 80 x 60 x 2, laid out with its 80 across the strip; the
  // punch cut five windows of 4800 mm2.
  CheckTheStripAndItsPunch(Slurp(out / "summary.txt"), 80, 2, 4800, 5);
}


/// The analysis's word on a body left out of the sheet: in the road's output
/// under its command (before the strip's), and first in the summary's
/// messages with the command and line that showed it (the package's word on
/// the default press's shut heights follows it), once there.
void ExpectLeftOutToldByTheAnalysis(const roadrun::RoadRun& run, const fs::path& out, const std::string& text) {
  const std::size_t analysis = run.Out.find("command 201 ");
  ASSERT_NE(analysis, std::string::npos) << run.Out;
  const std::size_t said = run.Out.find("\n  message: " + text + "\n");
  EXPECT_GT(said, analysis) << run.Out;
  EXPECT_LT(said, run.Out.find("command 303 ")) << run.Out;
  const std::string summary = Slurp(out / "summary.txt");
  const std::vector<std::string> messages = roadrun::Section(summary, "messages:");
  ASSERT_FALSE(messages.empty()) << summary;
  EXPECT_EQ(messages.front(), "  201 (line 14): " + text);
  EXPECT_EQ(roadrun::Count(summary, "Вне листа"), 1u) << summary;
}

TEST(RoadJob, TheSheetRoadNamesASmallBodyLeftOutOfTheSheet) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // A plate 80 x 60 x 2 with a lug 3 x 6 x 6 fused on its rim at x = 80
  // (x 80 ... 83, y 27 ... 33, z -2 ... 4), 108 mm³ of the part's 9708
  // (1.1 %): the die is designed for the plate, and the lug is left out of
  // its sheet, named by the analysis in the road's output and summary. Its
  // faces: the end x = 83 (36), the two sides (2 x 18), top and bottom
  // (2 x 18), 108 mm² in all; its two faces on the plane of the rim, above
  // and below the plate (2 x 12), border the sheet's top and bottom within a
  // thickness of them and count as the sheet's rim.
  TempDir dir("lug");
  const fs::path part = dir.Path / "lugged.step", out = dir.Path / "out";
  {
    pktest::Held<PkSolid> plate(pktest::Box(0, 0, 0, 80, 60, 2));
    pktest::Held<PkSolid> lug(pktest::Box(80, 27, -2, 3, 6, 6));
    ASSERT_TRUE(plate && lug);
    PkBooleanFlags flags;
    flags.SetMerging(true, true);
    PkSolid* raw = nullptr;
    ASSERT_EQ(BooleanResult(*plate, cm_Copy, *lug, cm_Copy, PkBooleanOperationParams(bo_Union, flags, PkSNameMaker(9)),
                            raw),
              rt_Success);
    pktest::Held<PkSolid> lugged(raw);
    ASSERT_NEAR(CalculateVolume(*lugged), 9600 + 108, 1e-6);
    ASSERT_EQ(lugged->GetFacesCount(), 7u + 7u);  // the plate's rim x = 80 cut in two
    RPArray<PkSolid> bodies{lugged.get()};
    ASSERT_EQ(PkWriteStepFile(part.string().c_str(), bodies), rt_Success);
  }
  const roadrun::RoadRun run = roadrun::RunRoad(roadrun::RoadFile("sheet"), part.string(), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  const std::string text =
      "Вне листа оставлено приращённое тело: поверхностей 5, площадью 108,0 кв. мм, объёмом 108,0 куб. мм";
  // In the output under the analysis's command, once.
  ASSERT_NO_FATAL_FAILURE(ExpectLeftOutToldByTheAnalysis(run, out, text));
  EXPECT_EQ(roadrun::Count(run.Out, "Вне листа"), 1u) << run.Out;
  EXPECT_NE(Slurp(out / "summary.json").find("\"messages\": [\n    {\"command\": 201, \"line\": 14, \"text\": \"" + text +
                                             "\"}"),
            std::string::npos)
      << Slurp(out / "summary.json");
  // The die is the plate's: its strip is 2 thick.
  CheckTheStripAndItsPunch(Slurp(out / "summary.txt"), 80, 2, 4800, 5);
}

/// The union of two bodies, merging faces on one surface; null on failure.
PkSolid* Fused(PkSolid* a, PkSolid* b) {
  pktest::Held<PkSolid> x(a), y(b);
  PkBooleanFlags flags;
  flags.SetMerging(true, true);
  PkSolid* r = nullptr;
  if (!x || !y ||
      BooleanResult(*x, cm_Copy, *y, cm_Copy, PkBooleanOperationParams(bo_Union, flags, PkSNameMaker(9)), r) != rt_Success)
    return nullptr;
  return r;
}

/// A round stud revolved about the vertical axis through (x, y): its
/// profile's points (radius, height) from the axis out and back to it.
PkSolid* Stud(double x, double y, const std::vector<PkCartPoint>& profile) {
  auto* c = new PkContour;
  for (std::size_t i = 0; i < profile.size(); ++i)
    c->AddSegment(new PkLineSegment(profile[i], profile[(i + 1) % profile.size()]));
  RPArray<PkContour> cs;
  cs.Add(c);
  // The profile's plane through the axis: its x along X, its y along Z.
  PkSweptData data(PkPlacement3D(PkCartPoint3D(x, y, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)), cs, true);
  RevolutionValues v;
  v.side1.scalarValue = 2 * M_PI;
  PArray<PkSNameMaker> names;
  names.Add(new PkSNameMaker(1, i_SideNone, 7));
  PkSolid* s = nullptr;
  RevolutionSolid(data, PkAxis3D(PkCartPoint3D(x, y, 0), PkVector3D(0, 0, 1)), v, PkSNameMaker(1, i_SideNone, 7), names,
                  s);
  return s;
}

/// An enclosure's bottom in a sheet of 1.2 bent at inner radius 1.1 (r/t
/// 0.92), 60 deep along Y (y -60 ... 0): the base's underside on z = 0
/// from the left wall's outside x = 0 to the right wall's x = 100, the
/// walls up to z = 30, the right wall turned outward at its top into a
/// flange 15 long, its top on z = 32.3. Three bends: two of the base about
/// axes at z = 2.3, one of the flange about x = 101.1, z = 30. Press-in
/// studs: in the base at x = 20 and 80, y = -30, a head d6 1 thick under
/// it and a shank d3 standing 10 (the two radii on one axis, as a bend's
/// two sides are); on the flange at y = -15 and -45, a stud d4 standing 8
/// with a fillet R1 at its foot, which joins it smoothly to the flange.
PkSolid* EnclosureBottom() {
  const double t = 1.2, r = 1.1, R = r + t, W = 100, H = 30, F = 15;
  auto* c = new PkContour;
  PkCartPoint at(R, 0);
  auto line = [&](PkCartPoint to) {
    c->AddSegment(new PkLineSegment(at, to));
    at = to;
  };
  // An arc about the centre to the point, counter-clockwise for sense 1.
  auto arc = [&](PkCartPoint centre, double radius, PkCartPoint to, int sense) {
    c->AddSegment(new PkArc(centre, radius, at, to, sense));
    at = to;
  };
  line({W - R, 0});
  arc({W - R, R}, R, {W, R}, 1);
  line({W, H});
  arc({W + r, H}, r, {W + r, H + r}, -1);
  line({W + r + F, H + r});
  line({W + r + F, H + R});
  line({W + r, H + R});
  arc({W + r, H}, R, {W - t, H}, 1);
  line({W - t, R});
  arc({W - R, R}, r, {W - R, t}, -1);
  line({R, t});
  arc({R, R}, r, {t, R}, -1);
  line({t, H});
  line({0, H});
  line({0, R});
  arc({R, R}, R, {R, 0}, 1);
  PkSolid* part =
      pktest::Extrude(PkPlacement3D(PkCartPoint3D(0, 0, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)), {c}, 60);
  for (double x : {20.0, 80.0})
    part = Fused(part, Stud(x, -30, {{0, -1}, {3, -1}, {3, 0}, {1.5, 0}, {1.5, t + 10}, {0, t + 10}}));
  const double top = H + R;
  for (double y : {-15.0, -45.0}) {
    // The fillet's arc from the flange (3, top) up round to the shank (2, top + 1).
    auto* p = new PkContour;
    p->AddSegment(new PkLineSegment(PkCartPoint(0, top - 0.5), PkCartPoint(3, top - 0.5)));
    p->AddSegment(new PkLineSegment(PkCartPoint(3, top - 0.5), PkCartPoint(3, top)));
    p->AddSegment(new PkArc(PkCartPoint(3, top + 1), 1, PkCartPoint(3, top), PkCartPoint(2, top + 1), -1));
    p->AddSegment(new PkLineSegment(PkCartPoint(2, top + 1), PkCartPoint(2, top + 8)));
    p->AddSegment(new PkLineSegment(PkCartPoint(2, top + 8), PkCartPoint(0, top + 8)));
    p->AddSegment(new PkLineSegment(PkCartPoint(0, top + 8), PkCartPoint(0, top - 0.5)));
    RPArray<PkContour> cs;
    cs.Add(p);
    PkSweptData data(PkPlacement3D(PkCartPoint3D(W + r + F / 2, y, 0), PkVector3D(0, -1, 0), PkVector3D(1, 0, 0)), cs,
                     true);
    RevolutionValues v;
    v.side1.scalarValue = 2 * M_PI;
    PArray<PkSNameMaker> names;
    names.Add(new PkSNameMaker(1, i_SideNone, 7));
    PkSolid* stud = nullptr;
    RevolutionSolid(data, PkAxis3D(PkCartPoint3D(W + r + F / 2, y, 0), PkVector3D(0, 0, 1)), v,
                    PkSNameMaker(1, i_SideNone, 7), names, stud);
    part = Fused(part, stud);
  }
  return part;
}

TEST(Road, TheStudsOfAnEnclosuresBottomAreNoBends) {
  // The bottom's three bends, each with its two radii 1.1 and 2.3; the
  // studs' faces go all the way round their axes: a press-in stud's head
  // and shank, two radii on one axis, and a stud with a fillet at its foot
  // are rounds, not bends.
  TempDir dir("bottom-bends");
  const fs::path part = dir.Path / "bottom.step";
  {
    pktest::Held<PkSolid> bottom(EnclosureBottom());
    ASSERT_TRUE(bottom);
    RPArray<PkSolid> bodies{bottom.get()};
    ASSERT_EQ(PkWriteStepFile(part.string().c_str(), bodies), rt_Success);
  }
  OpenSample s(part);
  ASSERT_TRUE(s.doc);
  const std::vector<std::vector<int>> found = BodyBends(s.Body(0).Get());
  ASSERT_EQ(found.size(), 3u);
  for (const std::vector<int>& b : found) EXPECT_EQ(b.size(), 2u);
}

TEST(RoadJob, TheSheetRoadDevelopsTheBendsOfAnEnclosuresBottomWithStuds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // The bottom's studs on the flange join its top smoothly and come into
  // the analysed upper side with it, but stand out of the sheet: the
  // analysis leaves every stud out of it and names them, and the unbending
  // loop takes the three bends, not a stud, develops each, and the road
  // designs the die of the developed sheet.
  TempDir dir("bottom");
  const fs::path part = dir.Path / "bottom.step", out = dir.Path / "out";
  {
    pktest::Held<PkSolid> bottom(EnclosureBottom());
    ASSERT_TRUE(bottom);
    RPArray<PkSolid> bodies{bottom.get()};
    ASSERT_EQ(PkWriteStepFile(part.string().c_str(), bodies), rt_Success);
  }
  const roadrun::RoadRun run = roadrun::RunRoad(roadrun::RoadFile("sheet"), part.string(), out);
  EXPECT_NE(run.Out.find("command 303 (line 25): "), std::string::npos) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("features: \"Разгиб\" \"Разгиб\" \"Разгиб\"\n"), std::string::npos) << run.Out << run.Err;
  EXPECT_EQ(run.Err.find("Разгиб"), std::string::npos) << run.Err;
  EXPECT_EQ(run.Err.find("Потеряна поверхность разгибания"), std::string::npos) << run.Err;
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  // The studs left out, by hand. Faces: a press-in stud's head's underside
  // and its shank above the base (side and top), 3 each (the head's side,
  // 1 high, lies within the thickness of the base's underside it borders
  // and counts as the sheet's rim, as a lug's faces on the rim's plane do);
  // a flange stud's fillet, shank and top, 3 each. Areas: press-in 9 pi + 2
  // pi 1.5 x 10 + 2.25 pi = 129.591 each; flange 2 pi 2 x 7 + 4 pi + the
  // fillet's pi² (3 - 2/pi) = 123.857 each; 506.895 in all. Volume:
  // the part's beyond the sheet, which is the developed side's less each
  // stud's foot: a press-in stud's head (9 pi) and whole shank through the
  // sheet (2.25 pi x 11.2), 107.442 each; a flange stud's shank (32 pi), its
  // fillet's ring (2 pi (2.5 - 3 pi / 4 + 1/3) = 2.998) and the sheet under
  // its foot (9 pi x 1.2), 137.458 each; 489.800 in all.
  const std::string text =
      "Вне листа оставлено приращённое тело: поверхностей 12, площадью 506,9 кв. мм, объёмом 489,8 куб. мм";
  ASSERT_NO_FATAL_FAILURE(ExpectLeftOutToldByTheAnalysis(run, out, text));
  const std::string summary = Slurp(out / "summary.txt");
  // The die is the developed sheet's: its strip as thick as the sheet and
  // as wide as the blank's developed length across it and a bridge of 19/24
  // t along either edge: the straights 27.7 + 95.4 + 27.7 + 15 and three
  // bends of pi/2 (1.1 + 0.4 x 1.2) by the neutral layer's default 0.4,
  // 173.246. The blank is cut out, and the four holes the studs stand in,
  // two of them piloted, are pierced.
  const std::vector<std::string> commands = Section(summary, "commands:");
  ASSERT_EQ(commands.size(), 5u) << summary;
  const char* const ids[] = {"201 ", "303 ", "304 ", "305 ", "307 "};
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].find(ids[i]), 2u) << commands[i];
  EXPECT_NE(commands[3].find("; Вырубной пуансон, Ловитель, Вырубной пуансон, Ловитель, Вырубной пуансон, "
                             "Вырубной пуансон, Вырубной пуансон"),
            std::string::npos)
      << commands[3];
  const std::vector<roadrun::Body> bodies = roadrun::SummaryBodies(summary);
  ASSERT_FALSE(bodies.empty()) << summary;
  EXPECT_EQ(bodies[0].Product, "Модель полосы Модель полосы");
  const double developed = 27.7 + 95.4 + 27.7 + 15 + 3 * M_PI / 2 * (1.1 + 0.4 * 1.2);
  EXPECT_NEAR(bodies[0].Box[0], developed + 2 * 19.0 / 24.0 * 1.2, 1e-3) << summary;
  EXPECT_NEAR(bodies[0].Box[2], 1.2, 1e-3) << summary;
}

TEST(RoadJob, TheSheetRoadDesignsTheDieOfABentPart) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // The main job's defaults: the bent bracket M3 on the sheet road (an
  // empty part argument is the default part). The run is shared with the
  // die's figures' test.
  const roadrun::SharedRoad road(roadrun::SheetRoadOnSample("M3"));
  const fs::path& out = road.Out;
  const std::string& output = road.Run.Out;
  ASSERT_EQ(road.Run.Code, 0) << output;
  EXPECT_NE(output.find("M3.step"), std::string::npos) << output;
  const std::string summary = Slurp(out / "summary.txt");
  const std::vector<std::string> commands = Section(summary, "commands:");
  ASSERT_EQ(commands.size(), 5u) << summary;
  const char* const ids[] = {"201 ", "303 ", "304 ", "305 ", "307 "};
  for (std::size_t i = 0; i < commands.size(); ++i) EXPECT_EQ(commands[i].find(ids[i]), 2u) << commands[i];
  // One unbending: the die is designed on the developed bracket, a blank
  // 66.398 x 20 laid out with its 66.398 across the strip.
  EXPECT_NE(commands[1].find("Разгиб"), std::string::npos) << commands[1];
  CheckTheStripAndItsPunch(summary, 66.39822972, 2, 66.39822972 * 20, 5);
  EXPECT_NE(Slurp(out / "journal.txt").find("Host.RunCommand(307, 2)"), std::string::npos);
  CheckTheDie(out, "M3");
  // The die plate's section A-A runs through the window of the blank: its
  // hatched pieces leave the window's width (66.398 and the die-hole
  // clearance either side) between them.
  const double gap = roaddrawings::WidestSectionGap(Slurp(out / "M3-2.cdw.svg"));
  EXPECT_GT(gap, 66.398);
  EXPECT_LT(gap, 66.398 + 1);
  // The assembly of the small die fits A1 or A2.
  const roaddrawings::Drawing assembly = roaddrawings::ReadDrawing(out / "M3-0.cdw.svg");
  const double shortSide = std::min(assembly.W, assembly.H);
  EXPECT_TRUE(std::fabs(shortSide - 594) < 1 || std::fabs(shortSide - 420) < 1) << assembly.W << " x " << assembly.H;
  // Its section A-A runs through the punch along its centre line: between
  // the rigid stripper and the upper punch holder, where nothing else stands
  // in the middle of the die, the punch's shank is cut and hatched across
  // the blank's 66.398, in the middle of the section (the die stands
  // symmetric about the punch).
  {
    const auto loops = roaddrawings::SectionLoops(Slurp(out / "M3-0.cdw.svg"));
    const double level = SectionLevelBetweenStripperAndHolder(out, "M3", loops);
    double left = 1e300, right = -1e300;
    for (const auto& loop : loops)
      for (const auto& p : loop) left = std::min(left, p[0]), right = std::max(right, p[0]);
    std::size_t shanks = 0;
    for (const auto& [a, b] : roaddrawings::HatchedRuns(loops, level))
      if (std::fabs(b - a - 66.398) < 0.01) {
        ++shanks;
        EXPECT_NEAR((a + b) / 2, (left + right) / 2, 0.01);
      }
    EXPECT_EQ(shanks, 1u);
  }
  // So do the sections of the other plates that carry the blank's window:
  // the rigid stripper's and the upper punch holder's seat, each 0.1 round
  // the punch; the lower base's outlet, 3 either side.
  for (const auto& [sheet, width] : {std::pair{"M3-3.cdw.svg", 66.598}, {"M3-4.cdw.svg", 66.598}, {"M3-1.cdw.svg", 72.398}})
    EXPECT_NEAR(roaddrawings::WidestSectionGap(Slurp(out / sheet)), width, 0.01) << sheet;
  // The punch follows the die's parts without a spring of a stop M3 has
  // not; the chute's four M8 screws are 10 under their 8 high heads.
  EXPECT_NE(summary.find("M3-13 Вырубной пуансон"), std::string::npos) << summary;
  const std::vector<roadrun::Body> boxes = roadrun::SummaryBodies(summary);
  std::size_t chuteScrews = 0;
  for (const roadrun::Body& b : boxes)
    if (b.Product == "Винт М   8.00*  10.00 ГОСТ7805-70") {
      ++chuteScrews;
      EXPECT_NEAR(b.Box[2], 18, 1e-3) << summary;
    }
  EXPECT_EQ(chuteScrews, 4u) << summary;
}

TEST(RoadJob, TheSheetRoadDrawsTheDieOfABlankWithHoles) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // M2's run, shared with its figures' test: a blank with a hole, a slot
  // and a notch, so plates with more holes on their chains.
  const roadrun::SharedRoad road(roadrun::SheetRoadOnSample("M2"));
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Err;
  roaddrawings::CheckTheDrawings(road.Out, "M2");
  // The assembly's section A-A runs along the blanking punch's centre line,
  // through the pilots in its hole (d10) and its slot (20 long across the
  // section): between the rigid stripper and the upper punch holder each
  // pilot is a hatched piece of its own, 10 and 20 wide, the punch's
  // pieces beside it 0.01 off (the play of its bore).
  const auto loops = roaddrawings::SectionLoops(Slurp(road.Out / "M2-0.cdw.svg"));
  const auto runs = roaddrawings::HatchedRuns(loops, SectionLevelBetweenStripperAndHolder(road.Out, "M2", loops));
  for (const double width : {10.0, 20.0}) {
    SCOPED_TRACE(width);
    std::size_t pilots = 0;
    for (std::size_t i = 1; i + 1 < runs.size(); ++i)
      if (std::fabs(runs[i][1] - runs[i][0] - width) < 0.005) {
        ++pilots;
        EXPECT_NEAR(runs[i][0] - runs[i - 1][1], 0.01, 0.002);
        EXPECT_NEAR(runs[i + 1][0] - runs[i][1], 0.01, 0.002);
      }
    EXPECT_EQ(pilots, 1u);
  }
}

TEST(RoadJob, TheDieOfALargePlateIsDrawnAtAReducedScale) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // A flat plate 420 x 300 x 4: its die set is larger than the largest
  // sheet holds at 1:1 with its section beside the plan.
  TempDir dir("large");
  const fs::path part = dir.Path / "plate.step", out = dir.Path / "out";
  {
    pktest::Held<PkSolid> plate(pktest::Extrude(PkPlacement3D(), {pktest::Rectangle(0, 0, 420, 300)}, 4));
    ASSERT_TRUE(plate);
    RPArray<PkSolid> bodies{plate.get()};
    ASSERT_EQ(PkWriteStepFile(part.string().c_str(), bodies), rt_Success);
  }
  const roadrun::RoadRun run = roadrun::RunRoad(roadrun::RoadFile("sheet"), part.string(), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  // Every sheet holds its views inside its frame, the smallest that holds
  // them; the assembly's views take a standard reduction its title block
  // states.
  roaddrawings::CheckTheDrawings(out, "plate");
  bool assembly = false;
  for (const roaddrawings::Drawing& d : roaddrawings::Drawings(out)) {
    if (std::find(d.Texts.begin(), d.Texts.end(), "plate-00") == d.Texts.end()) continue;
    assembly = true;
    const double scale = roaddrawings::SheetScale(d);
    const double reductions[] = {2, 2.5, 4, 5};
    EXPECT_TRUE(std::any_of(std::begin(reductions), std::end(reductions),
                            [&](double n) { return std::fabs(scale * n - 1) < 1e-9; }))
        << d.Name << ": " << scale;
  }
  EXPECT_TRUE(assembly);
}

TEST(RoadJob, EveryHoleOfAPlateIsPiercedWhenThePilotsHolesArePiercedAtALaterStation) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // A plate 130 x 60 x 2 with 12 x 5 holes d 4 at a pitch of 10: the
  // holes crowd, so their punches spread over stations, and the holes the
  // pilots' loop pierced stay on the first blank, whose loop over the rest
  // must not count them. The road stops after the punches.
  TempDir dir("pierced");
  const fs::path part = dir.Path / "plate.step", road = dir.Path / "punches.road", out = dir.Path / "out";
  {
    RPArray<PkContour> outline;
    outline.Add(pktest::Rectangle(0, 0, 130, 60));
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 5; ++j) {
        auto* hole = new PkContour;
        hole->AddSegment(new PkArc(PkCartPoint(10 * (i + 1), 10 * (j + 1)), 2));
        outline.Add(hole);
      }
    pktest::Held<PkSolid> plate(pktest::Extrude(PkPlacement3D(), outline, 2));
    ASSERT_TRUE(plate);
    RPArray<PkSolid> bodies{plate.get()};
    ASSERT_EQ(PkWriteStepFile(part.string().c_str(), bodies), rt_Success);
  }
  const std::string sheet = Slurp(roadrun::RoadFile("sheet"));
  const std::size_t package = sheet.find("\nrun 307");
  ASSERT_NE(package, std::string::npos);
  std::ofstream(road) << sheet.substr(0, package + 1);
  const roadrun::RoadRun run = roadrun::RunRoad(road.string(), part.string(), out);
  ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
  // The blanking punch, two pilots with a piercing punch each, and a
  // piercing punch for each of the other 58 holes.
  const std::size_t at = run.Out.find("command 305");
  ASSERT_NE(at, std::string::npos) << run.Out;
  const std::string line = run.Out.substr(at, run.Out.find('\n', at) - at);
  std::size_t punches = 0, pilots = 0;
  for (std::size_t p = line.find("\"Вырубной пуансон\""); p != std::string::npos; p = line.find("\"Вырубной пуансон\"", p + 1))
    ++punches;
  for (std::size_t p = line.find("\"Ловитель\""); p != std::string::npos; p = line.find("\"Ловитель\"", p + 1)) ++pilots;
  EXPECT_EQ(punches, 1u + 60u);
  EXPECT_EQ(pilots, 2u);
}

TEST(RoadJob, AFreshOutputsDrawingsAreUpToDateUntilTheModelChanges) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the whole die road takes minutes under the address sanitizer; its parts have their own tests";
#endif
  // The main job's output, copied: its technology copy is saved after the
  // drawings, with the bodies they show.
  const roadrun::SharedRoad road(roadrun::SheetRoadOnSample("M3"));
  ASSERT_EQ(road.Run.Code, 0) << road.Run.Out;
  TempDir dir("uptodate");
  const fs::path out = dir.Path / "out";
  fs::copy(road.Out, out, fs::copy_options::recursive);
  auto open = [&](const char* drawing) {
    std::string output;
    const std::string cmd = "'" + std::string(ZRHOST_PATH) + "' '" + VIZIDAV_PATH + "' --open '" +
                            (out / drawing).string() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    char buf[512];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << output;
    return output;
  };
  for (const char* drawing : {"M3-0.cdw", "M3-2.cdw", "M3-4.cdw"})
    EXPECT_EQ(open(drawing).find("out of date"), std::string::npos) << drawing;
  // The model replaced by other bodies (the part's copy alone): its views warn.
  fs::copy_file(out / "M3.m3d", out / "M3-99.a3d", fs::copy_options::overwrite_existing);
  EXPECT_NE(open("M3-4.cdw").find("view 1: the model M3-99.a3d changed; out of date"), std::string::npos);
}

TEST(RoadJob, TheMainJobRunsTheRoadOfItsChoice) {
  TempDir dir("main");
  const fs::path out = dir.Path / "out";
  std::string output;
  std::ostringstream args;
  args << "'" << (dir.Path / "missing.step").string() << "' '" << out.string() << "' drawn";
  EXPECT_EQ(MainJob(args.str(), output), 1) << output;
  EXPECT_NE(output.find("file not found"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(out));
  EXPECT_TRUE(NoStaging(out));
  std::ostringstream round;
  round << "x.step '" << out.string() << "' round";
  EXPECT_EQ(MainJob(round.str(), output), 2) << output;
  EXPECT_NE(output.find("the road is sheet or drawn"), std::string::npos) << output;
}

}  // namespace
