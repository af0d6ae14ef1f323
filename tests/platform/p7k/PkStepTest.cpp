// Exchange of bodies with STEP files.
#include "tests/TestPaths.h"
#include "PkTestUtil.h"

#include "platform/p7k/PkFailure.h"
#include "platform/p7k/PkStep.h"
#include "tests/platform/StepTestFiles.h"
#include "tests/SharedParts.h"

#include <unistd.h>

#include <cctype>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using pktest::Held;

namespace {

std::string Part(const char* name) { return std::string(ZV_SHARED_PARTS) + "/" + name; }

std::string Sample(const char* name) { return std::string(ZV_SAMPLE_PARTS) + "/" + name; }

// A file of this test process (builds of the suite may run side by side).
std::string Temp(const std::string& leaf)
{
  return (std::filesystem::temp_directory_path() / ("p7kTests_" + std::to_string(getpid()) + "_" + leaf)).string();
}

// M3, the L-bracket t2, inner radius 2, outer legs 40 and 30, width 20: the
// straight legs 36 and 26 long, the bend a quarter annulus 2..4.
const double kBracketVolume = (36 * 2 + 26 * 2 + Math::PI / 4 * (16 - 4)) * 20;

// Adds up the whole list, so a part is compared by its total volume however many bodies it was
// read as.
double Volume(const RPArray<PkSolid>& list) {
  double v = 0;
  for (PkSolid* s : list) v += CalculateVolume(*s);
  return v;
}

// The reader hands over bodies that the caller must delete. Doing it in the destructor covers the
// early return of a failed ASSERT as well.
struct Bodies {
  RPArray<PkSolid> list;
  ~Bodies() {
    for (PkSolid* s : list) delete s;
  }
};

TEST(PkStep, ReadsRealFlatPartsWithTheirVolumes) {
  ZV_NEED_SHARED_PARTS();
  // Volume = blank area × thickness for the flat parts (within 0.5 %).
  struct Case {
    const char* file;
    double area, thickness;
  } cases[] = {{"ender3_m5_washer.step", 60.5, 0.6},
               {"ender3_x_adjustment_block.step", 766.6, 3.0},
               {"ender3_x_motor_bracket.step", 5918.9, 3.0}};
  for (const Case& c : cases) {
    Bodies b;
    ASSERT_EQ(PkReadStepFile(Part(c.file).c_str(), b.list), rt_Success) << c.file;
    ASSERT_EQ(b.list.Count(), 1u) << c.file;
    PkSolid* s = b.list[0];
    EXPECT_TRUE(s->IsClosed());
    // The washer, for example: 60.5 x 0.6 = 36.3 mm³, with 0.18 allowed either way. The area
    // itself is rounded from pi/4 x (10.2² - 5.2²) = 60.48.
    EXPECT_NEAR(CalculateVolume(*s), c.area * c.thickness, c.area * c.thickness * 0.005) << c.file;
    // Faces are named by their position on reading: the middle number is the index of the body in
    // the file, 0 for these single bodies, and the last one the index of the face.
    for (std::size_t i = 0; i < s->GetFacesCount(); ++i)
      EXPECT_EQ(s->GetFace(i)->GetName(), PkName({0, 0, static_cast<SimpleName>(i)}));
  }
  // The washer: an annulus 10.2 / 5.2, 0.6 thick.
  Bodies w;
  ASSERT_EQ(PkReadStepFile(Part("ender3_m5_washer.step").c_str(), w.list), rt_Success);
  PkCube box;
  w.list[0]->GetGabarit(box);
  EXPECT_NEAR(box.GetLengthX(), 10.2, 1e-3);
  EXPECT_NEAR(box.GetLengthY(), 10.2, 1e-3);
  // X and Y have just been checked at 10.2, so the smallest of the three lengths is the thickness.
  EXPECT_NEAR(std::min({box.GetLengthX(), box.GetLengthY(), box.GetLengthZ()}), 0.6, 1e-3);
}

TEST(PkStep, WritesAndReadsBackBodies) {
  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  Held<PkSolid> other(pktest::Box(100, 0, 0, 10, 10, 10));
  const std::string path = (std::filesystem::temp_directory_path() / "p7kTests_out.step").string();
  // The null entry in the middle must be passed over, neither ending the list nor failing the
  // write.
  ASSERT_EQ(PkWriteStepFile(path.c_str(), RPArray<PkSolid>{box.get(), nullptr, other.get()}), rt_Success);
  Bodies b;
  ASSERT_EQ(PkReadStepFile(path.c_str(), b.list), rt_Success);
  ASSERT_EQ(b.list.Count(), 2u);
  EXPECT_NEAR(CalculateVolume(*b.list[0]), 1000, 1e-6);
  EXPECT_EQ(b.list[0]->GetFacesCount(), 6u);
  EXPECT_NEAR(CalculateVolume(*b.list[1]), 1000, 1e-6);
  // The second body read is number 1, although it stood at index 2 of the written list: the null
  // entry took no number.
  EXPECT_EQ(b.list[1]->GetFace(0)->GetName(), PkName({0, 1, 0}));
  std::remove(path.c_str());
}

TEST(PkStep, DamagedFileIsRefusedWithItsFailedEntities) {
  long referrer = 0;
  // The helper gives back the path of the damaged copy and sets referrer to the entity that
  // pointed to the removed face. The report has to name that id.
  const std::string damaged = steptest::WithoutFirstFace(Sample("M3.step"), Temp("M3_damaged.step"), referrer);
  ASSERT_NE(referrer, 0);
  Bodies b;
  PkReadReport report;
  EXPECT_EQ(PkReadStepFile(damaged.c_str(), b.list, &report), rt_FileFormatError);
  EXPECT_EQ(b.list.Count(), 0u);
  EXPECT_EQ(report.FailedEntities, 2u) << report.Text;  // the dangling reference and its referrer
  EXPECT_EQ(report.FirstFailedEntity, referrer);
  EXPECT_NE(report.Text.find(damaged), std::string::npos) << report.Text;
  // The id in the text is that of the entity holding the reference, because the removed face has
  // no line left in the file to point to.
  EXPECT_NE(report.Text.find("2 entities failed to load, the first #" + std::to_string(referrer)), std::string::npos)
      << report.Text;
  // The report sets what the file describes against what came out, so a body that lost a face
  // shows up as a missing closed solid.
  EXPECT_NE(report.Text.find("describes 1 closed solid, 0 came out closed"), std::string::npos) << report.Text;

  // Asked for, a partial model holds only the roots whose entities all
  // loaded: the one part of this file is not among them.
  PkReadReport partial;
  EXPECT_EQ(PkReadStepFile(damaged.c_str(), b.list, &partial, true), rt_FileFormatError);
  EXPECT_EQ(b.list.Count(), 0u);
  std::remove(damaged.c_str());

  // Two boxes, 10 x 20 x 5 and 30 x 30 x 30, each a part of its own: the
  // first damaged, the second read whole.
  {
    Held<PkSolid> small(pktest::Box(0, 0, 0, 10, 20, 5)), big(pktest::Box(100, 0, 0, 30, 30, 30));
    const std::string two = Temp("two_boxes.step");
    ASSERT_EQ(PkWriteStepFile(two.c_str(), RPArray<PkSolid>{small.get(), big.get()}), rt_Success);
    long r = 0;
    const std::string cut = steptest::WithoutFirstFace(two, Temp("two_boxes_damaged.step"), r);
    Bodies some;
    PkReadReport report2;
    // With partial reading asked for, the surviving part is handed over under a code of its own,
    // so a caller can't take the result for the complete file.
    ASSERT_EQ(PkReadStepFile(cut.c_str(), some.list, &report2, true), rt_PartialRead) << report2.Text;
    ASSERT_EQ(some.list.Count(), 1u);
    EXPECT_TRUE(some.list[0]->IsClosed());
    // 30 x 30 x 30 = 27000 tells the second box from the first, which would give 10 x 20 x 5 =
    // 1000.
    EXPECT_NEAR(CalculateVolume(*some.list[0]), 27000, 1e-6);
    EXPECT_NE(report2.Text.find("read in part"), std::string::npos) << report2.Text;
    // A partial read is recorded as the last failure too, even though bodies were returned.
    EXPECT_NE(PkLastFailure().find("read in part"), std::string::npos) << PkLastFailure();
    std::remove(two.c_str());
    std::remove(cut.c_str());
  }

  // The intact file: one closed body of the bracket's volume, no report.
  Bodies whole;
  PkReadReport none;
  // Old text in the report shows that a successful read clears it, so one report can serve several
  // reads.
  none.Text = "stale";
  ASSERT_EQ(PkReadStepFile(Sample("M3.step").c_str(), whole.list, &none), rt_Success);
  ASSERT_EQ(whole.list.Count(), 1u);
  EXPECT_TRUE(whole.list[0]->IsClosed());
  // The expected volume is (72 + 52 + 9.425) x 20, about 2668.5 mm³.
  EXPECT_NEAR(CalculateVolume(*whole.list[0]), kBracketVolume, 1e-3);
  EXPECT_EQ(none.Text, "");
  EXPECT_EQ(none.FailedEntities, 0u);
}

TEST(PkStep, SheetBodyOfAValidFileStillOpens) {
  // Five faces of a cube 10: an open box, 500 mm² of sheet.
  Held<PkSolid> cube(pktest::Box(0, 0, 0, 10, 10, 10));
  RPArray<PkFace> faces;
  // The sheet is built from copies of the faces, so the cube keeps its own and stays whole.
  for (std::size_t i = 0; i < 5; ++i) faces.Add(cube->GetFace(i)->DataDuplicate());
  Held<PkSolid> sheet(new PkSolid(new PkFaceShell(faces), nullptr));
  // The test rests on this: were the shell closed, the read below would say nothing about sheets.
  ASSERT_FALSE(sheet->IsClosed());
  const std::string path = Temp("sheet.step");
  ASSERT_EQ(PkWriteStepFile(path.c_str(), RPArray<PkSolid>{sheet.get()}), rt_Success);
  Bodies b;
  PkReadReport report;
  // An open body alone is no sign of damage. The read is refused when entities fail to load, as in
  // the damaged files above, not because a body that was written open comes back open.
  ASSERT_EQ(PkReadStepFile(path.c_str(), b.list, &report), rt_Success) << report.Text;
  ASSERT_EQ(b.list.Count(), 1u);
  EXPECT_FALSE(b.list[0]->IsClosed());
  EXPECT_EQ(b.list[0]->GetFacesCount(), 5u);
  EXPECT_NEAR(CalculateArea(*b.list[0]), 500, 1e-6);
  std::remove(path.c_str());
}

TEST(PkStep, PartOpensFromIgesAndBrepWithItsStepVolume) {
  Bodies step;
  ASSERT_EQ(PkReadStepFile(Sample("M3.step").c_str(), step.list), rt_Success);
  struct Case {
    const char* leaf;
    // The writers share one signature, so a pointer to each lets the same loop check every format.
    PkResultType (*write)(const char*, const RPArray<PkSolid>&);
  } cases[] = {{"M3.brep", PkWriteBrepFile}, {"M3.igs", PkWriteIgesFile}, {"M3.IGES", PkWriteIgesFile},
               {"M3.stp", PkWriteStepFile}};
  for (const Case& c : cases) {
    const std::string path = Temp(c.leaf);
    ASSERT_EQ(c.write(path.c_str(), step.list), rt_Success) << c.leaf;
    EXPECT_TRUE(PkIsModelFile(path.c_str())) << c.leaf;
    Bodies b;
    PkReadReport report;
    // One entry point reads all four files. The cases take in both IGES endings and an upper-case
    // one, so the spelling of the ending must not matter.
    ASSERT_EQ(PkReadModelFile(path.c_str(), b.list, &report), rt_Success) << c.leaf << ": " << report.Text;
    ASSERT_EQ(b.list.Count(), 1u) << c.leaf;
    EXPECT_TRUE(b.list[0]->IsClosed()) << c.leaf;
    EXPECT_NEAR(Volume(b.list), kBracketVolume, kBracketVolume * 1e-6) << c.leaf;
    // Each leg has an inner and an outer face (4), the bend another two, the free ends two and the
    // L-shaped sides two, 10 together. A format that split or dropped a face would change the
    // count even with the right volume.
    EXPECT_EQ(b.list[0]->GetFacesCount(), 10u) << c.leaf;
    std::remove(path.c_str());
  }
}

TEST(PkStep, ReadErrorsOfEachFormat) {
  // A folder, a file of another kind, a damaged BREP.
  Bodies b;
  PkReadReport report;
  const std::string folder = std::filesystem::temp_directory_path().string();
  // The folder exists, so a bare test for existence would let it through; it has to count as a
  // file that can't be opened, with a reason of its own.
  EXPECT_EQ(PkReadStepFile(folder.c_str(), b.list, &report), rt_FileOpenError);
  EXPECT_NE(report.Text.find("is a folder"), std::string::npos) << report.Text;
  EXPECT_EQ(PkReadIgesFile("/nonexistent/part.igs", b.list, &report), rt_FileOpenError);
  EXPECT_NE(report.Text.find("no such file"), std::string::npos) << report.Text;
  const std::string text = Temp("text.brep");
  { std::ofstream(text) << "not a shape\n"; }
  EXPECT_EQ(PkReadBrepFile(text.c_str(), b.list, &report), rt_FileFormatError);
  EXPECT_NE(report.Text.find("not a BREP file"), std::string::npos) << report.Text;
  // The IGES reader is called directly, so the .brep ending plays no part and the contents are
  // what is refused.
  EXPECT_EQ(PkReadIgesFile(text.c_str(), b.list, &report), rt_FileFormatError);
  // The test does not create this file, yet the answer is rt_NotSupported and not
  // rt_FileOpenError: the ending is judged before the file is opened.
  EXPECT_EQ(PkReadModelFile(Temp("part.dxf").c_str(), b.list, &report), rt_NotSupported);
  EXPECT_FALSE(PkIsModelFile("part.dxf"));

  Held<PkSolid> box(pktest::Box(0, 0, 0, 10, 20, 5));
  const std::string brep = Temp("cut.brep");
  ASSERT_EQ(PkWriteBrepFile(brep.c_str(), RPArray<PkSolid>{box.get()}), rt_Success);
  // Half a file still begins as a proper BREP, so this gets past the check that refused the plain
  // text above and fails further in.
  std::filesystem::resize_file(brep, std::filesystem::file_size(brep) / 2);
  EXPECT_EQ(PkReadBrepFile(brep.c_str(), b.list, &report), rt_FileFormatError);
  EXPECT_NE(report.Text.find(brep), std::string::npos) << report.Text;
  // The same list went through every failed read above, so this one count covers them all.
  EXPECT_EQ(b.list.Count(), 0u);
  std::remove(text.c_str());
  std::remove(brep.c_str());
  EXPECT_EQ(PkWriteIgesFile("/nonexistent/dir/x.igs", RPArray<PkSolid>{box.get()}), rt_FileOpenError);
  EXPECT_EQ(PkWriteBrepFile("/nonexistent/dir/x.brep", RPArray<PkSolid>{box.get()}), rt_FileOpenError);
}

TEST(PkStep, ErrorsLeaveTheListUntouched) {
  Bodies b;
  EXPECT_EQ(PkReadStepFile("/nonexistent/part.step", b.list), rt_FileOpenError);
  const std::string junk = (std::filesystem::temp_directory_path() / "p7kTests_junk.step").string();
  { std::ofstream(junk) << "not a step file\n"; }
  // The braces around the stream have closed it, so the text is on disk by now.
  EXPECT_EQ(PkReadStepFile(junk.c_str(), b.list), rt_FileFormatError);
  EXPECT_EQ(b.list.Count(), 0u);
  std::remove(junk.c_str());
  // An empty list is answered with rt_Empty, a code apart from the failure to open a file below.
  EXPECT_EQ(PkWriteStepFile(junk.c_str(), RPArray<PkSolid>()), rt_Empty);
  Held<PkSolid> box(pktest::Box(0, 0, 0, 1, 1, 1));
  EXPECT_EQ(PkWriteStepFile("/nonexistent/dir/x.step", RPArray<PkSolid>{box.get()}), rt_FileOpenError);
}

// Every variant of a damaged file is refused with the file's name or read;
// none may take the process down (a crash fails the test run).
void ExpectOpensOrIsRefused(const std::string& path, const std::string& what) {
  // Each file is read in both modes, with a fresh list and report so that nothing carries over
  // from the first to the second.
  for (bool partial : {false, true}) {
    Bodies b;
    PkReadReport report;
    const PkResultType rc = PkReadModelFile(path.c_str(), b.list, &report, partial);
    // Some damage does no harm to the part, so success is accepted without looking at the bodies.
    if (rc == rt_Success) continue;
    // rt_PartialRead is allowed just where it was asked for. Other codes, such as
    // rt_FileOpenError, fail the test, since the file is there and can be opened.
    EXPECT_TRUE(rc == rt_FileFormatError || (partial && rc == rt_PartialRead)) << what << ": code " << rc;
    EXPECT_NE(report.Text.find(path), std::string::npos) << what << ": " << report.Text;
    if (rc == rt_PartialRead) {
      // A partial read has to bring at least one body; with none left the right answer is a
      // refusal.
      EXPECT_GT(b.list.Count(), 0u) << what;
    } else {
      EXPECT_EQ(b.list.Count(), 0u) << what;
      EXPECT_NE(PkLastFailure().find(path), std::string::npos) << what << ": " << PkLastFailure();
    }
  }
}

TEST(PkStep, EveryEntityLineRemovedIsReadOrRefused) {
  std::ifstream in(Sample("M3.step"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::string path = Temp("M3_without_one.step");
  std::size_t variants = 0;
  for (std::size_t skip = 0; skip < lines.size(); ++skip) {
    // In a STEP file an entity begins with # at the start of its line, so header lines and
    // continuation lines are kept. Where an entity spans several lines, removing the first leaves
    // its tail behind, which is one more kind of damage.
    if (lines[skip].empty() || lines[skip][0] != '#') continue;
    {
      // Opening the stream empties the file, so each variant replaces the last under the same
      // path. The block closes it before the read.
      std::ofstream out(path);
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != skip) out << lines[i] << "\n";
    }
    ++variants;
    // The start of the removed line goes into the failure message, which is enough to find the
    // entity in the sample.
    ExpectOpensOrIsRefused(path, lines[skip].substr(0, 40));
  }
  // Without this count the test would pass on a sample that could not be opened, as the loop would
  // then have nothing to do.
  EXPECT_GT(variants, 600u);
  std::remove(path.c_str());
}

TEST(PkStep, DamagedReferencesAndIgesCutShortAreReadOrRefused) {
  const std::string original = [] {
    std::ifstream in(Sample("M3.step"));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  // A reference past the last entity, an entity id beyond 64 bits.
  struct Case {
    const char* name;
    std::string from, to;
  } cases[] = {{"reference past the end", "#12,", "#999999,"},
               {"id beyond 64 bits", "#12 =", "#123456789012345678901234567890 ="},
               {"reference beyond 64 bits", "#12,", "#123456789012345678901234567890,"}};
  // An oriented edge that is its own edge: a cycle the transfer would follow without end.
  const std::size_t edge = original.find("= ORIENTED_EDGE('',*,*,#");
  ASSERT_NE(edge, std::string::npos);
  // The id stands left of the match and the reference right of it. In "#25 =
  // ORIENTED_EDGE('',*,*,#26,.T.)" the search back finds #25 and the search forward #26.
  const std::size_t idStart = original.rfind('#', edge), refStart = original.find('#', edge);
  // The extra 1 drops the blank before the equals sign, so the id can be put in as a reference as
  // it stands.
  const std::string self = original.substr(idStart, edge - idStart - 1);
  const std::string ref = original.substr(refStart, original.find(',', refStart) - refStart);
  const Case cyclic{"an edge of itself", "ORIENTED_EDGE('',*,*," + ref + ",", "ORIENTED_EDGE('',*,*," + self + ","};
  // An oriented edge of an edge the file lacks: the reader would make it its own.
  const Case missing{"an edge the file lacks", "ORIENTED_EDGE('',*,*," + ref + ",", "ORIENTED_EDGE('',*,*,#999999,"};
  // A string left open runs on into the entities of the next lines.
  const Case runOn{"a string that runs on", "PRODUCT_DEFINITION_SHAPE('','',", "PRODUCT_DEFINITION_SHAPE('','('',"};
  const std::string step = Temp("M3_bad_reference.step");
  for (const Case& c : {cases[0], cases[1], cases[2], cyclic, missing, runOn}) {
    std::string text = original;
    // The search starts at the data section, so a match in the header is passed over. Just the
    // first match is replaced, which keeps the rest of the file intact.
    const std::size_t at = text.find(c.from, text.find("DATA;"));
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    std::ofstream(step, std::ios::binary) << text;
    ExpectOpensOrIsRefused(step, c.name);
  }
  std::remove(step.c_str());

  // The part as IGES, cut at 20 places and with bytes changed there.
  Bodies whole;
  ASSERT_EQ(PkReadStepFile(Sample("M3.step").c_str(), whole.list), rt_Success);
  const std::string iges = Temp("M3_whole.igs"), damaged = Temp("M3_damaged.igs");
  ASSERT_EQ(PkWriteIgesFile(iges.c_str(), whole.list), rt_Success);
  std::ifstream in(iges, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int k = 1; k <= 20; ++k) {
    // Dividing by 21 keeps the places off both ends of the file: 21000 bytes would be cut at 1000,
    // 2000 and so on up to 20000.
    const std::size_t at = bytes.size() * k / 21;
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, at);
    ExpectOpensOrIsRefused(damaged, "cut at " + std::to_string(at));
    std::string changed = bytes;
    // Up to four bytes become digits taken from their position, at 1000 for example 0123. The file
    // keeps its size, so this damages contents where the cut above damages length; min stops at
    // the last byte.
    for (std::size_t i = at; i < std::min(at + 4, changed.size()); ++i) changed[i] = static_cast<char>('0' + (i % 10));
    std::ofstream(damaged, std::ios::binary) << changed;
    ExpectOpensOrIsRefused(damaged, "changed at " + std::to_string(at));
  }
  std::remove(iges.c_str());
  std::remove(damaged.c_str());
}

// A direction with no ratios makes the STEP reader follow a null handle
// while it checks the file: the read is refused with the reason, and the
// program goes on reading.
TEST(PkStep, ReaderThatStopsOnTheFileIsAFailureNotACrash) {
  std::ifstream in(Sample("M3.step"), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string direction = "DIRECTION('',(0.,0.,1.));";
  // The text must match to the letter, so the assertion below fails if the sample is written in
  // another form, instead of letting an undamaged file through.
  const std::size_t at = text.find(direction, text.find("DATA;"));
  ASSERT_NE(at, std::string::npos);
  text.replace(at, direction.size(), "DIRECTION('',());");
  const std::string step = Temp("M3_empty_direction.step");
  std::ofstream(step, std::ios::binary) << text;
  for (const bool partial : {false, true}) {
    Bodies kept;
    // The list holds bodies from a good read before the bad one, to show that the failure neither
    // removes nor adds any.
    ASSERT_EQ(PkReadStepFile(Sample("M1.step").c_str(), kept.list), rt_Success);
    const std::size_t before = kept.list.Count();
    PkReadReport report;
    EXPECT_EQ(PkReadStepFile(step.c_str(), kept.list, &report, partial), rt_FileFormatError);
    EXPECT_NE(report.Text.find("the STEP reader failed"), std::string::npos) << report.Text;
    // Compared with the count before and not with 0, since a read adds to the list it is given.
    EXPECT_EQ(kept.list.Count(), before);
  }
  std::remove(step.c_str());
  Bodies again;
  ASSERT_EQ(PkReadStepFile(Sample("M3.step").c_str(), again.list), rt_Success);
  EXPECT_NEAR(Volume(again.list), kBracketVolume, 1e-3 * kBracketVolume);
}

TEST(PkStep, IgesOutOfItsFixedFormIsRefusedWithTheReason) {
  Bodies part;
  ASSERT_EQ(PkReadStepFile(Sample("M1.step").c_str(), part.list), rt_Success);
  const std::string whole = Temp("M1_form.igs"),
                    damaged = Temp("M1_form_damaged.igs");
  ASSERT_EQ(PkWriteIgesFile(whole.c_str(), part.list), rt_Success);
  std::vector<std::string> lines;
  {
    std::ifstream in(whole, std::ios::binary);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
  }
  // Gives the index of the first line of a section, or lines.size() if there is none. IGES lines
  // are 80 columns wide with the section letter in column 73, which is index 72 here.
  const auto first = [&](char section) {
    return static_cast<std::size_t>(std::find_if(lines.begin(), lines.end(),
                                                 [&](const std::string &l) {
                                                   // Shorter lines are passed over before index 72 is
                                                   // read.
                                                   return l.size() > 72 &&
                                                          l[72] == section;
                                                 }) -
                                    lines.begin());
  };
  const std::size_t d = first('D'), p = first('P');
  ASSERT_LT(p, lines.size());
  // The first parameter line of an entity type, and a field of it turned to
  // zeros (an index of 0, which no list holds).
  const auto entityLine = [&](const char *type) {
    // rfind with position 0 matches at the start of the line and nowhere else. The search begins
    // at the parameter section, where the data of an entity opens with its type number; a type not
    // found gives lines.size(), which the assertions below catch.
    std::size_t i = p;
    while (i < lines.size() && lines[i].rfind(type, 0) != 0) ++i;
    return i;
  };
  const std::size_t edges = entityLine("504,"), loop = entityLine("508,");
  ASSERT_LT(edges, lines.size());
  ASSERT_LT(loop, lines.size());
  // Fields are counted from 0, the type number. With k = 4, "504,1,7,9,12,9,3;" becomes
  // "504,1,7,9,00,9,3;": digits are overwritten one for one, so the line keeps its length and the
  // index is the sole damage.
  const auto zeroField = [](std::string &line, int k) {
    std::size_t at = 0;
    for (int i = 0; i < k; ++i) at = line.find(',', at) + 1;
    for (std::size_t j = at; j < line.find_first_of(",;", at); ++j)
      if (std::isdigit(static_cast<unsigned char>(line[j]))) line[j] = '0';
  };
  // Each case is one edit of the lines and a piece of the message it must lead to. Edits that
  // aren't about line length keep it, so that the reason found is the one meant. The lambdas refer
  // to locals of this test and can't outlive it.
  struct Case {
    const char *name;
    std::function<void(std::vector<std::string> &)> damage;
    const char *reason;
  } cases[] = {
      {"a character pushed into the directory",
       [&](auto &l) { l[d + 1].insert(60, "H"); }, "not 80 columns long"},
      {"a line of no section", [&](auto &l) { l[p][72] = '5'; },
       "belongs to no section"},
      {"a line out of sequence", [&](auto &l) { std::swap(l[p], l[p + 1]); },
       "out of sequence"},
      {"text after the end of an entity",
       [&](auto &l) { l[p].replace(l[p].find(';') + 2, 1, "H"); },
       "text follows their end"},
      {"a count beyond the file",
       [&](auto &l) {
         const std::size_t end = l[p].find(';');
         l[p].replace(end, 1, ",9999999999;");
         l[p].erase(end + 12, 11);
       },
       "out of range"},
      {"a parameter pointer past the data",
       [&](auto &l) { l[d].replace(8, 8, "   99999"); },
       "points outside the parameter data"},
      {"the terminate record miscounting",
       [&](auto &l) { l.back()[31] = l.back()[31] == '9' ? '8' : '9'; },
       "terminate record"},
      {"half a directory entry",
       [&](auto &l) { l.erase(l.begin() + static_cast<long>(d)); },
       "out of sequence"},
      {"a string longer than the global section",
       [&](auto &l) { l[first('G')].replace(0, 3, "9H,"); }, "global section"},
      {"an edge that starts at a vertex its list lacks",
       [&](auto &l) { zeroField(l[edges], 4); }, "which has no such vertex"},
      {"a loop edge that its edge list lacks",
       [&](auto &l) { zeroField(l[loop], 4); }, "which has no such entry"},
  };
  for (const Case &c : cases) {
    // A fresh copy for each case keeps the damages from adding up.
    std::vector<std::string> copy = lines;
    c.damage(copy);
    {
      // Binary mode writes the bytes as they are, and the '\n' below puts back what getline took
      // off, so an untouched line comes out as it was read.
      std::ofstream out(damaged, std::ios::binary);
      for (const std::string &l : copy)
        out << l << '\n';
    }
    Bodies b;
    PkReadReport report;
    EXPECT_EQ(PkReadIgesFile(damaged.c_str(), b.list, &report),
              rt_FileFormatError)
        << c.name;
    EXPECT_EQ(b.list.Count(), 0) << c.name;
    EXPECT_NE(report.Text.find(damaged), std::string::npos)
        << c.name << ": " << report.Text;
    // The code is the same for every case, so the reason in the text is what shows that the
    // intended check refused the file.
    EXPECT_NE(report.Text.find(c.reason), std::string::npos)
        << c.name << ": " << report.Text;
  }
  std::remove(whole.c_str());
  std::remove(damaged.c_str());
}

} // namespace}  // namespace
