// The host program: loading a library, its entry and exit, commands,
// documents and the program's exit codes.
#include "tests/TestPaths.h"
#include "platform/host/HostProgram.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/Library.h"
#include "platform/p7k/PkStep.h"
#include "platform/zrapi/FileFormat.h"
#include "platform/zrapi/Text.h"
#include "platform/zrapi/zrapi.h"
#include "tests/platform/StepTestFiles.h"
#include "tests/SharedParts.h"

using namespace zrhost;

// Reads in binary mode so that "\r\n" and bytes that are no text come back unchanged, which the
// comparisons of whole files below depend on. A file that cannot be opened gives the same empty
// string as an empty file, so a test for which the difference matters checks that the file exists.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines of `text` that start with "zrhost:" (the program's own messages).
std::size_t MessageLines(const std::string& text) {
  std::size_t n = 0;
  // Each find starts one character past the last hit, or it would return that hit for ever. A hit
  // counts only at the start of the text or right after a newline: "zrhost: a\nsee zrhost: b\n"
  // has two hits and gives 1.
  for (std::size_t at = 0; (at = text.find("zrhost:", at)) != std::string::npos; ++at)
    if (at == 0 || text[at - 1] == '\n') ++n;
  return n;
}

// Runs the host inside the test process, so a variable set with setenv reaches the test library
// directly. The library tells what was called in it by writing lines to a log file, and the tests
// compare those lines, the two message streams and the exit code.
class HostProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log = std::filesystem::path(host.Options().TemporaryDir) / "testlib.log";
    // Must be set before the first Run, since the path depends on the temporary folder of this
    // test's own host. The host is a member and so already exists here.
    setenv("ZRTESTLIB_LOG", log.c_str(), 1);
    // The test of a refusing entry sets this variable and does not clear it, nor does TearDown.
    // Without this line the tests that follow in the same process would find their library
    // refusing to load.
    unsetenv("ZRTESTLIB_REFUSE");
  }
  void TearDown() override { unsetenv("ZRTESTLIB_LOG"); }

  // Parses the arguments as the program would and runs them in the fixture's host. Arguments that
  // do not parse are a test failure and give -1 instead of a run. The streams are not cleared
  // between calls, so a test that runs twice and then looks for a message, or for its absence,
  // empties err first.
  int Run(std::vector<std::string> args) {
    std::string error;
    std::optional<Options> o = ParseArguments(args, error);
    EXPECT_TRUE(o) << error;
    return o ? RunHost(*o, host, out, err) : -1;
  }
  // Returns the library's lines in the order written. With no log file the loop ends at once and
  // the result is empty, which is how a test shows that the library was never entered. Tests that
  // index a line after a second run remove the file before that run.
  std::vector<std::string> Log() const {
    std::vector<std::string> r;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) r.push_back(line);
    return r;
  }

  // One host serves all the Run calls of a test and is still there after them. A document added to
  // it directly is therefore open for the next Run, and its journal, message boxes and documents
  // can be examined when Run has returned.
  zrapi::Host host;
  std::filesystem::path log;
  std::ostringstream out, err;
};

TEST_F(HostProgramTest, LoadsTheLibraryRunsACommandAndUnloads) {
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--run", "42"}), exitOk) << err.str();
  // The whole list is compared, so a call too many, a missing one or a changed order fails as
  // well. The registrator is asked between the entry and the first command, and the exit comes
  // last.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "registered yes", "run 42 mode 2", "unload"}));
  const zrapi::Journal& j = host.GetJournal();
  EXPECT_EQ(j.Count("IZelmarLibraryActions", "SetRunCommand"), 1u);
  EXPECT_EQ(j.Count("IZelmarLibraryActions", "SetCommandState"), 1u);
  EXPECT_EQ(j.Count("IZelmarLibraryActions", "SetLibraryId"), 1u);
  auto boxes = host.User().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "command 42");
  EXPECT_NE(out.str().find("message [TestLibrary]: command 42"), std::string::npos);
  EXPECT_FALSE(host.HasCommandRunner());  // forgotten before the library went away
}

TEST_F(HostProgramTest, ALibraryWithoutEntryIsRefused) {
  EXPECT_EQ(Run({NOENTRY_PATH, "--run", "42"}), exitNoLibrary);
  EXPECT_NE(err.str().find("no entry function LoadZelmarLibrary"), std::string::npos) << err.str();
  // Both refusals end with the same exit code, so only the message tells a library without the
  // entry from a file that does not exist.
  EXPECT_EQ(Run({"/no/such/library.so"}), exitNoLibrary);
  EXPECT_NE(err.str().find("no such library file"), std::string::npos);
  EXPECT_TRUE(Log().empty());
}

TEST_F(HostProgramTest, ALibraryWithoutRegistratorIsNamed) {
  EXPECT_EQ(Run({NOREG_PATH, "--run", "42"}), exitOk) << err.str();
  EXPECT_NE(err.str().find("warning: the library exports no registrator getRegistrator"), std::string::npos)
      << err.str();
  // Against the full library's log only the "registered yes" line is missing: a library without a
  // registrator is warned about, yet its commands still run and the exit code stays exitOk.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "run 42 mode 2", "unload"}));
}

TEST_F(HostProgramTest, AnEntryThatRefusesStopsTheRun) {
  setenv("ZRTESTLIB_REFUSE", "1", 1);
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--run", "42"}), exitEntryFailed);
  // The exit is called even though the entry refused, while neither the registrator nor the
  // command is reached.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "unload"}));
}

TEST_F(HostProgramTest, AFailingCommandStopsTheActions) {
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--run", "13", "--run", "42"}), exitActionFailed);
  EXPECT_NE(err.str().find("command 13 failed: command 13 is unlucky"), std::string::npos) << err.str();
  // Command 13 was entered and then failed, so it has its line. Command 42 has none, because the
  // first failing action ends the list, and the library's exit still follows.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "registered yes", "run 13 mode 2", "unload"}));
}

TEST_F(HostProgramTest, OpensRunsAndSavesDocuments) {
  std::filesystem::path file = host.Options().ProjectsDir / "plate.m3d";
  {
    // The document is saved and closed before Run, so that --open has to take it from the file
    // rather than meet it already open in the shared host.
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(file.string())));
    d->Close(false);
  }
  std::filesystem::path copy = host.Options().ProjectsDir / "copy.m3d";
  // Actions take effect in the order of the arguments. Command 7 has to come before both saves, or
  // the files would not hold the name it gives the part.
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--run", "7", "--save", "--save-as", copy.string()}),
            exitOk)
      << err.str();
  // Both files are opened again: plate.m3d proves that --save wrote the changed part to its own
  // file, copy.m3d that --save-as wrote the same state to the new one.
  for (const auto& f : {file, copy}) {
    zrapi::IZelmarDocument3DPtr d(host.App().GetDocuments()->Open(zrapi::FromUtf8(f.string()), true, false));
    ASSERT_TRUE(d) << f;
    EXPECT_EQ(d->GetTopPart()->GetName(), L"Renamed");
  }
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", (host.Options().ProjectsDir / "none.m3d").string()}), exitActionFailed);
  EXPECT_NE(err.str().find("file not found"), std::string::npos);
}

TEST_F(HostProgramTest, WritesThePictureOfEveryOpenDrawing) {
  std::filesystem::path file = host.Options().ProjectsDir / "sheet.cdw";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
    // The stamp's text is the mark looked for in the picture below. Finding it shows that the
    // drawing's content was written, not merely a file of the right name.
    zrapi::ILayoutSheetsPtr(d)->GetItem(0)->GetStamp()->GetText(zrapi::zrStPartNumber)->SetStr(L"Плита");
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(file.string())));
    d->Close(false);
  }
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--svg"}), exitOk) << err.str();
  // The picture's name is the drawing's whole name with ".svg" added, here sheet.cdw.svg, so the
  // drawing's own extension stays in it.
  std::ifstream in(file.string() + ".svg");
  std::stringstream svg;
  svg << in.rdbuf();
  EXPECT_NE(svg.str().find("Плита"), std::string::npos);
  EXPECT_NE(out.str().find("wrote " + file.string() + ".svg"), std::string::npos);
}

TEST_F(HostProgramTest, WritesEveryOpenSpecificationAsTextAndCsv) {
  std::filesystem::path file = host.Options().ProjectsDir / "die.spw";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentSpecification, false);
    zrapi::ISpecificationDescriptionPtr desc = zrapi::ISpecificationDescriptionsPtr(d)->Add(L"graphic.lyt", 1, L"");
    zrapi::ISpecificationBaseObjectPtr o = desc->GetBaseObjects()->Add(zrapi::zrSSectionDetails, 1);
    o->GetColumns()->GetColumn(zrapi::zrSColumnName, 1, 0)->GetText()->SetStr(L"Плита");
    o->Update();
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(file.string())));
    d->Close(false);
  }
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--export-spw"}), exitOk) << err.str();
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // The CSV has seven columns and ends its lines with "\r\n". In the row only the section and the
  // name are filled: after "Детали" come two empty fields, then "Плита", then three more empty
  // ones.
  EXPECT_EQ(read(host.Options().ProjectsDir / "die.csv"),
            "Раздел;Позиция;Обозначение;Наименование;Количество;Примечание;Файлы\r\nДетали;;;Плита;;;\r\n");
  // The text form puts the section on a line of its own and ends lines with "\n" alone. Its rows
  // have five fields parted by tabs, so the name, being the third, stands between two tabs on
  // either side.
  EXPECT_EQ(read(host.Options().ProjectsDir / "die.txt"), "Детали\n\t\tПлита\t\t\n");
  EXPECT_NE(out.str().find("die.csv"), std::string::npos);
  // a specification never saved has no place for its forms
  zrapi::IZelmarDocumentPtr unsaved = host.App().GetDocuments()->Add(zrapi::zrDocumentSpecification, false);
  // No --open is given: the specification to export is the unsaved one just added to the shared
  // host. The failure is that of the whole action, as the forms take their folder and name from
  // the document's file.
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--export-spw"}), exitActionFailed);
  EXPECT_NE(err.str().find("has no file"), std::string::npos);
}

TEST_F(HostProgramTest, ExportsAnyLanguagesNamesAndRefusesATextThatIsNotUtf8) {
  // A specification in a folder named in Cyrillic, attached to a drawing
  // beside it: its CSV names the drawing relative to the folder. The
  // program converts no path through the process locale ("C" here).
  const std::filesystem::path folder = host.Options().ProjectsDir / "папка с пробелами";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "спецификация.spw";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentSpecification, false);
    zrapi::ISpecificationDescriptionPtr desc = zrapi::ISpecificationDescriptionsPtr(d)->Add(L"graphic.lyt", 1, L"");
    zrapi::ISpecificationBaseObjectPtr o = desc->GetBaseObjects()->Add(zrapi::zrSSectionDetails, 1);
    o->GetColumns()->GetColumn(zrapi::zrSColumnName, 1, 0)->GetText()->SetStr(L"Плита");
    // Only the path is attached; the test never creates that drawing. The CSV below shows it as
    // "чертёж 1.cdw", the part of the path that is left once the specification's own folder is
    // taken off.
    o->GetAttachedDocuments()->Add(zrapi::PathToWide(folder / "чертёж 1.cdw"), 1);
    o->Update();
    ASSERT_TRUE(d->SaveAs(zrapi::PathToWide(file)));
    d->Close(false);
  }
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--export-spw"}), exitOk) << err.str();
  EXPECT_EQ(ReadAll(folder / "спецификация.csv"),
            "Раздел;Позиция;Обозначение;Наименование;Количество;Примечание;Файлы\r\nДетали;;;Плита;;;чертёж 1.cdw\r\n");

  // The same file with a byte of its text "Плита" made one that UTF-8 has
  // not (its checksum made to match): refused, naming the file.
  std::string bytes = ReadAll(file);
  const std::size_t at = bytes.find("Плита");
  ASSERT_NE(at, std::string::npos);
  // The byte at `at` begins the two-byte letter "П" and is kept; the one after it becomes 0xFF,
  // which no UTF-8 text contains. The length does not change, so everything else in the file stays
  // in its place.
  bytes[at + 1] = '\xFF';
  // The checksum covers everything from byte 28 to the end and is stored in the four bytes just
  // before, at 24. It is computed after the damage: with the old value the file would be refused
  // for its checksum, and the check of the text would not be what is tested.
  const std::uint32_t crc =
      zrapi::detail::Crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 28, bytes.size() - 28);
  std::memcpy(bytes.data() + 24, &crc, 4);
  const std::filesystem::path damaged = folder / "испорчена.spw";
  std::ofstream(damaged, std::ios::binary) << bytes;
  // The stream still holds what the first export wrote; emptied, it shows only what the damaged
  // file caused.
  err.str("");
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", damaged.string(), "--export-spw"}), exitActionFailed);
  EXPECT_NE(err.str().find("cannot open " + damaged.string()), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("is not UTF-8"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(folder / "испорчена.csv"));
}

TEST_F(HostProgramTest, RegistersOperationsAndRollsBack) {
  std::filesystem::path file = host.Options().ProjectsDir / "ops.m3d";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(file.string())));
    d->Close(false);
  }
  // added and updated: one rebuild; rolled back: none; rollback point removed: one more
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--run", "9", "--rollback", "0", "--rebuild", "--rollback",
                 "-1", "--save"}),
            exitOk)
      << err.str();
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "registered yes", "run 9 mode 2", "rebuild",
                                             "rebuild", "unload"}));
  EXPECT_EQ(host.GetJournal().Count("IRegistry", "RegisterPlugin"), 1u);
  // the library's operations are forgotten with it: the saved feature stays data
  zrapi::IZelmarDocument3DPtr d(host.App().GetDocuments()->Open(zrapi::FromUtf8(file.string()), true, false));
  ASSERT_TRUE(d);
  // The count is 1 after the library has gone, so --save kept the feature that command 9 added,
  // and opening the file does not need the library.
  EXPECT_EQ(zrapi::IModelContainerPtr(d->GetTopPart())->GetUserObjects3D()->GetCount(), 1);
  EXPECT_TRUE(d->RebuildDocument(true));
  // The same six lines as before the rebuild just made: RebuildDocument succeeded without the
  // library being called for its feature.
  EXPECT_EQ(Log().size(), 6u);
}

TEST_F(HostProgramTest, TellsAFailedRebuildFromNoDocument) {
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--rebuild"}), exitActionFailed);
  EXPECT_NE(err.str().find("zrhost: no active 3D document to rebuild"), std::string::npos) << err.str();
  // Needed for the last check of this test, which demands that the message of the first case be
  // absent.
  err.str("");
  std::filesystem::path file = host.Options().ProjectsDir / "ops.m3d";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(d->SaveAs(zrapi::PathToWide(file)));
    d->Close(false);
  }
  // Makes RebuildDocument answer false without throwing. The document is open and active in this
  // case, so the message has to speak of a failed rebuild and name the document, by its file name
  // without the folder.
  host.GetFailures().Inject("IZelmarDocument3D", "RebuildDocument", zrapi::FailMode::False);
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--run", "9", "--rebuild"}), exitActionFailed);
  EXPECT_NE(err.str().find("zrhost: the rebuild of ops.m3d failed"), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("no active 3D document"), std::string::npos) << err.str();
}

TEST_F(HostProgramTest, RunsOnlyTheCommandsTheLibraryOffers) {
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--run", "42", "--run", "999", "--run", "7"}), exitActionFailed);
  EXPECT_NE(err.str().find("zrhost: --run 999: the library offers no command 999"), std::string::npos) << err.str();
  // Command 999 leaves no "run" line, unlike a command that starts and fails: the host refuses it
  // before calling the library. Command 42 had already run by then, and command 7 is not reached.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "registered yes", "run 42 mode 2", "unload"}));
}

TEST_F(HostProgramTest, PreselectsInAPartReadFromStep) {
  ZV_NEED_SHARED_PARTS();
  std::filesystem::path step = host.Options().ProjectsDir / "washer.step";
  std::filesystem::copy_file(std::filesystem::path(ZV_SHARED_PARTS) / "ender3_m5_washer.step", step);
  const std::filesystem::path saved = host.Options().ProjectsDir / "washer.m3d";
  // The --select options add up: a face, an edge and a body are all selected when command 5 runs.
  // A face or an edge is given by the body's index and its own, both counted from 0, a body by its
  // index alone.
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", step.string(), "--select", "face:0:2", "--select", "edge:0:0",
                 "--select", "body:0", "--run", "5", "--save-as", saved.string()}),
            exitOk)
      << err.str();
  // Index 3 is the line after those of the entry, the registrator and the start of command 5, so
  // it is the first one the command writes itself.
  EXPECT_EQ(Log()[3], "selection 6 7 115");
  EXPECT_TRUE(std::filesystem::exists(saved));
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", step.string(), "--select", "face:0:999"}), exitActionFailed);
  EXPECT_NE(err.str().find("cannot select face:0:999"), std::string::npos);
}

TEST_F(HostProgramTest, JournalIsWritten) {
  std::filesystem::path journal = host.Options().TemporaryDir / "journal.txt";
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--answer", "no", "--run", "42", "--journal", journal.string()}), exitOk);
  std::ifstream in(journal);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The journal line holds the call with its arguments and its result. With --answer no the box is
  // answered without a user, and the result recorded for it is 7.
  EXPECT_NE(text.find(".ShowMessageBox(command 42, TestLibrary, 64, 0) -> 7"), std::string::npos)
      << text;
}

TEST_F(HostProgramTest, AScriptDrivesTheModalProcessOfACommand) {
  std::filesystem::path part = host.Options().ProjectsDir / "plate.m3d";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(part.string())));
    d->Close(false);
  }
  // Writes a script and returns its path. The stream is a temporary that closes at the end of its
  // statement, so the text is complete on the disk before Run reads it.
  auto script = [&](const std::string& name, const std::string& text) {
    std::filesystem::path f = host.Options().TemporaryDir / name;
    std::ofstream(f) << text;
    return f.string();
  };
  std::filesystem::path picture = host.Options().TemporaryDir / "view.ppm";
  std::string ok = script("ok.txt", "# depth, then OK\nset \"Depth\" 3\npaint\npress ok\n");
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", part.string(), "--script", ok, "--run", "21", "--picture", picture.string()}),
            exitOk)
      << err.str();
  // The lines follow the script: "value 3" from the set step, "click 1" from pressing OK, then the
  // end of the process. The paint step logs nothing in the library; what it leaves is the picture,
  // checked next.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "registered yes", "run 21 mode 2", "value 3",
                                             "click 1", "run true", "unload"}));
  EXPECT_TRUE(std::filesystem::exists(picture));

  // No steps: cancel, which the command leaves to the host.
  std::filesystem::remove(log);
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", part.string(), "--run", "21"}), exitOk) << err.str();
  // Index 3 is the first line after "run 21 mode 2". This holds only because the log of the run
  // before was removed. The click is 2 here, where pressing OK gave 1.
  EXPECT_EQ(Log()[3], "click 2");

  // A cancel the command consumes makes the host end the process: the command fails.
  setenv("ZRTESTLIB_KEEP_CANCEL", "1", 1);
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", part.string(), "--run", "21"}), exitActionFailed);
  // Cleared at once, since the runs further down in this test start the same command and must not
  // have their cancel consumed too.
  unsetenv("ZRTESTLIB_KEEP_CANCEL");
  EXPECT_NE(err.str().find("the host ended it"), std::string::npos) << err.str();

  // A step on a control the panel lacks fails the command; a bad script is refused.
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", part.string(), "--script", script("bad.txt", "set 0:5 1\npress ok\n"),
                 "--run", "21"}),
            exitActionFailed);
  EXPECT_NE(err.str().find("script: set 0:5 \"1\": no such control"), std::string::npos) << err.str();
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--script", script("worse.txt", "press ok\nwave 1\n")}), exitActionFailed);
  // The first line of this script is a good step, yet the script is refused as a whole with the
  // number of the bad line. No --run follows: reading the script is itself an action that can
  // fail.
  EXPECT_NE(err.str().find("worse.txt, line 2: unknown step \"wave\""), std::string::npos) << err.str();
}

TEST_F(HostProgramTest, AScriptDrawsInTheSketchEditorsTheCommandsOpen) {
  std::filesystem::path part = host.Options().ProjectsDir / "plate.m3d";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(part.string())));
    d->Close(false);
  }
  auto script = [&](const std::string& name, const std::string& text) {
    std::filesystem::path f = host.Options().TemporaryDir / name;
    std::ofstream(f) << text;
    return f.string();
  };
  // Keeps only the lines the command writes about its sketch and drops the others, such as "run 31
  // mode 2", so that the lists below have one entry for each editor opened.
  auto sketches = [&] {
    std::vector<std::string> r;
    for (const std::string& line : Log())
      if (line.rfind("sketch", 0) == 0) r.push_back(line);
    return r;
  };
  // Each script's blocks go to the next command run; one it leaves is a
  // warning, and its steps draw nothing later.
  const std::string first = script("first.txt", "# the first editor\nsketch {\n  point 10 20\n  line 0 0 5 5\n}\n");
  const std::string second =
      script("second.txt", "sketch {\n  point 1 1\n  move 0 2 3\n}\nsketch {\n  point 7 7\n}\n");
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", part.string(), "--script", first, "--run", "31", "--script", second, "--run",
                 "31", "--run", "31"}),
            exitOk)
      << err.str();
  // Three runs of one command: the first takes the block of the first script, the second takes the
  // first block of the second script, and the third finds nothing left and reports a bare
  // "sketch". The point (7,7) appears nowhere, because the block left over was dropped when the
  // second run ended.
  EXPECT_EQ(sketches(), (std::vector<std::string>{"sketch (10,20) (0,0)-(5,5)", "sketch (2,3)", "sketch"}));
  EXPECT_NE(err.str().find("zrhost: warning: " + second + ", line 5: command 31 left the sketch block unused"),
            std::string::npos)
      << err.str();
  EXPECT_NE(out.str().find("second.txt: 0 steps to run, 2 sketch blocks"), std::string::npos) << out.str();

  // A step the editor cannot take fails the command.
  std::filesystem::remove(log);
  err.str("");
  const std::string missing = script("missing.txt", "sketch {\n  move 4 1 1\n}\n");
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", part.string(), "--script", missing, "--run", "31"}),
            exitActionFailed);
  EXPECT_NE(err.str().find("zrhost: script: sketch, line 2: move 4 1 1: the sketch has no point 4"), std::string::npos)
      << err.str();
  // The editor had been opened before the step failed, so the command still reports its sketch,
  // with nothing drawn in it.
  EXPECT_EQ(sketches(), (std::vector<std::string>{"sketch"}));

  // Malformed blocks are refused before anything runs.
  const struct {
    const char* name;
    const char* text;
    const char* error;
  } bad[] = {
      {"open.txt", "press ok\nsketch {\n  point 1 2\n", "open.txt, line 2: the sketch block is not closed"},
      {"short.txt", "sketch {\n  point 1\n}\n", "short.txt, line 2: \"point\" takes 2 numbers"},
      {"nested.txt", "sketch {\nsketch {\n}\n}\n", "nested.txt, line 2: a sketch block inside a sketch block"},
      {"brace.txt", "sketch\n", "brace.txt, line 1: sketch takes its steps in { }"},
  };
  for (const auto& b : bad) {
    // The log is removed before each case, so an empty list afterwards means that command 31 did
    // not start in this case, whatever the earlier ones did.
    std::filesystem::remove(log);
    err.str("");
    EXPECT_EQ(Run({ZRTESTLIB_PATH, "--script", script(b.name, b.text), "--run", "31"}), exitActionFailed);
    EXPECT_NE(err.str().find(b.error), std::string::npos) << err.str();
    EXPECT_TRUE(sketches().empty());
  }
}

TEST(HostProgramArguments, BadArgumentsAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Each error is a fragment looked for in the message, not the whole text. A negative index, as
  // in body:-1, is refused with the same message as a selector of the wrong shape, face:1.
  const Case cases[] = {
      {{}, "no library given"},
      {{"a.so", "b.so"}, "one library only"},
      {{"a.so", "--run"}, "--run needs a value"},
      {{"a.so", "--run", "x"}, "not a command id"},
      {{"a.so", "--answer", "maybe"}, "not yes, no"},
      {{"a.so", "--version", "25.0"}, "four numbers"},
      {{"a.so", "--select", "face:1"}, "not body:I, face:I:J"},
      {{"a.so", "--select", "body:-1"}, "not body:I, face:I:J"},
      {{"a.so", "--frobnicate"}, "unknown option --frobnicate"},
      {{"a.so", "--script"}, "--script needs a value"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseArguments(c.args, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  auto o = ParseArguments({"lib.so", "--version", "25.0.0.2693", "--run", "307", "--save"}, error);
  ASSERT_TRUE(o);
  // The fourth number of the version is the build.
  EXPECT_EQ(o->Host.Build, 2693);
  // --version sets up the host and is no action, so only --run and --save are counted, in the
  // order they were given.
  ASSERT_EQ(o->Actions.size(), 2u);
  EXPECT_EQ(o->Actions[0].What, Action::Run);
}

// The program itself, as a user runs it: its exit code and all it printed.
int RunProgram(const std::string& args, std::string& output) {
  // The command goes through the shell: arguments may carry quotes, and '' arrives as an empty
  // argument. Standard error is joined to standard output because popen reads only the latter.
  std::string cmd = std::string(ZRHOST_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[512];
  // Callers pass the same string for one run after another, so what the last run printed has to go
  // first.
  output.clear();
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  // The output has been read to its end by now, so the program cannot be stuck writing to a full
  // pipe while pclose waits for it. A program ended by a signal has no exit code and gives -1,
  // which matches none of the codes expected.
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HostProgramExecutable, ExitCodesAndMessages) {
  auto run = RunProgram;
  std::string output;
  EXPECT_EQ(run(std::string(NOENTRY_PATH) + " --run 42", output), exitNoLibrary);
  EXPECT_NE(output.find("no entry function LoadZelmarLibrary"), std::string::npos) << output;
  // A bad argument: the one line that matters, not the whole usage.
  EXPECT_EQ(run("--bogus", output), exitUsage);
  // The whole output is compared, which also rules out a usage text or a second message.
  EXPECT_EQ(output, "zrhost: unknown option --bogus; see zrhost --help\n");
  EXPECT_EQ(run(std::string(ZRTESTLIB_PATH) + " --journal ''", output), exitUsage);
  EXPECT_NE(output.find("--journal: the file name is empty"), std::string::npos) << output;
  EXPECT_EQ(run(std::string(ZRTESTLIB_PATH) + " --projects /no/such/folder", output), exitUsage);
  EXPECT_NE(output.find("--projects: \"/no/such/folder\" is not a folder"), std::string::npos) << output;
  EXPECT_EQ(run("--help", output), exitOk);
  EXPECT_EQ(run(std::string(ZRTESTLIB_PATH) + " --run 42", output), exitOk) << output;
  EXPECT_NE(output.find("ran command 42"), std::string::npos);
  // An empty file name: the action fails in one line, the program ends in order.
  for (const char* action : {"--open", "--save-as"}) {
    EXPECT_EQ(run(std::string(ZRTESTLIB_PATH) + " " + action + " ''", output), exitActionFailed) << output;
    // Only lines that begin with "zrhost:" are counted, so other lines printed during the run do
    // not disturb the check that the failure is reported once.
    EXPECT_EQ(MessageLines(output), 1u) << output;
    EXPECT_NE(output.find(std::string("zrhost: ") + action + ": the file name is empty\n"), std::string::npos)
        << output;
  }
  EXPECT_EQ(run("--help", output), exitOk);
  // back() on an empty string is undefined, so the test has to stop here if nothing was printed.
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\n');
}

TEST(HostProgramExecutable, OpensPartsFromEachModelFormatAndRefusesDamagedOnes) {
  // The file name is put in single quotes because the names made below contain spaces, and the
  // shell would split them into several arguments.
  auto run = [](const std::string& file, std::string& output) {
    return RunProgram(std::string(ZRTESTLIB_PATH) + " --open '" + file + "'", output);
  };
  // There is no fixture here to provide a folder. The process id in the name keeps test processes
  // that run at the same time out of each other's files.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zrhostTests_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string intact = std::string(ZV_SAMPLE_PARTS) + "/M3.step";
  std::string output;
  EXPECT_EQ(run(intact, output), exitOk) << output;

  // A point of the geometry missing: refused with the file's name, no crash.
  {
    std::ifstream in(intact);
    std::ofstream cut(dir / "M3 no point.step");
    bool removed = false;
    for (std::string line; std::getline(in, line);) {
      // Leaves out a single line, the one that begins with "#512 " and defines a point; everything
      // that refers to #512 stays and now points to nothing. The space after the number keeps
      // longer ones such as #5120 from matching.
      if (!removed && line.find("= CARTESIAN_POINT(") != std::string::npos && line.find("#512 ") == 0) {
        removed = true;
        continue;
      }
      cut << line << "\n";
    }
    // Without this a sample that has no such line would be copied whole, and the failure expected
    // below would have no cause. The block ends here so that the copy is closed, and so complete,
    // before the program opens it.
    ASSERT_TRUE(removed);
  }
  EXPECT_EQ(run((dir / "M3 no point.step").string(), output), exitActionFailed) << output;
  EXPECT_NE(output.find("cannot open " + (dir / "M3 no point.step").string()), std::string::npos) << output;

  // Receives the number of an entity that refers to the face taken out; the message below must
  // name that entity as the first that failed to load.
  long referrer = 0;
  const std::string damaged = steptest::WithoutFirstFace(intact, (dir / "M3 damaged.step").string(), referrer);
  EXPECT_EQ(run(damaged, output), exitActionFailed) << output;
  EXPECT_NE(output.find("cannot open " + damaged), std::string::npos) << output;
  EXPECT_NE(output.find("2 entities failed to load, the first #" + std::to_string(referrer)), std::string::npos)
      << output;

  // The same part written as BREP and IGES by the kernel layer.
  RPArray<PkSolid> bodies;
  ASSERT_EQ(PkReadStepFile(intact.c_str(), bodies), rt_Success);
  const std::string brep = (dir / "M3.brep").string(), iges = (dir / "M3.igs").string();
  EXPECT_EQ(PkWriteBrepFile(brep.c_str(), bodies), rt_Success);
  EXPECT_EQ(PkWriteIgesFile(iges.c_str(), bodies), rt_Success);
  // The bodies are deleted by hand, and only after both writers have used them; the program then
  // reads the files, not these objects.
  for (PkSolid* s : bodies) delete s;
  for (const std::string& f : {brep, iges}) {
    EXPECT_EQ(run(f, output), exitOk) << output;
    EXPECT_NE(output.find("opened " + f), std::string::npos) << output;
  }

  EXPECT_EQ(run(dir.string(), output), exitActionFailed);
  EXPECT_NE(output.find("is a folder"), std::string::npos) << output;
  std::filesystem::remove_all(dir);
}

TEST_F(HostProgramTest, PaintsThePartShadedInANamedViewFittedToThePicture) {
  const std::filesystem::path picture = host.Options().ProjectsDir / "m3.ppm";
  const std::string m3 = std::string(ZV_SAMPLE_PARTS) + "/M3.step";
  ASSERT_EQ(Run({ZRTESTLIB_PATH, "--open", m3, "--picture", picture.string(), "--view", "iso", "--size", "320x240"}),
            exitOk)
      << err.str();
  std::ifstream in(picture, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, depth = 0;
  in >> magic >> w >> h >> depth;
  // Reading with >> stops right behind the depth and leaves the single whitespace that ends the
  // header. Unless it is taken here, it would count as the first colour byte and shift every pixel
  // by one.
  in.get();
  ASSERT_EQ(magic, "P6");
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 240);
  // Three bytes for each pixel, 320 * 240 * 3 = 230400 in this test. If the file holds fewer, read
  // sets the failure state and the check after it stops the test.
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  ASSERT_TRUE(in);
  // Shaded: besides the white background and the most frequent colour,
  // more than a tenth of the pixels hold other shades.
  std::map<unsigned, int> colours;
  // The box of the drawn pixels starts inside out, so that the first pixel found sets all four of
  // its sides.
  int x0 = w, x1 = -1, y0 = h, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      // Packs the three bytes into one number, red highest, to serve as the key of the map. White
      // becomes 0xFFFFFF and is left out as background.
      const unsigned c = (p[0] << 16) | (p[1] << 8) | p[2];
      if (c == 0xFFFFFF) continue;
      ++colours[c];
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  int drawn = 0, flat = 0;
  for (auto [c, n] : colours) drawn += n, flat = std::max(flat, n);
  // With 320 x 240 pixels, more than 7680 must have a colour other than the most frequent one. A
  // silhouette in one colour would give drawn equal to flat, hence 0, and fail.
  EXPECT_GT(drawn - flat, w * h / 10);
  // The model fits inside with its margin and fills most of the picture.
  EXPECT_GT(x0, 0);
  EXPECT_GT(y0, 0);
  EXPECT_LT(x1, w - 1);
  EXPECT_LT(y1, h - 1);
  // One direction is enough, more than 192 pixels across or 144 down, because a part fitted to the
  // picture reaches its margin in the direction that limits it and may be slim in the other.
  EXPECT_TRUE(x1 - x0 > w * 0.6 || y1 - y0 > h * 0.6) << x0 << ' ' << x1 << ' ' << y0 << ' ' << y1;

  std::string error;
  // One wrong value each: a view that does not exist, a side of 0, a size without its second
  // number, and a side that is too large.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"--view", "side"}, {"--size", "0x100"},
                                                {"--size", "640"}, {"--size", "99999x100"}})
    EXPECT_FALSE(ParseArguments({ZRTESTLIB_PATH, wrong[0], wrong[1]}, error)) << wrong[1];
}

TEST_F(HostProgramTest, MarksAndUpdatesViewsOfAChangedModelAndWritesPngs) {
  namespace fs = std::filesystem;
  const fs::path dir = host.Options().ProjectsDir, part = dir / "part.step", drawing = dir / "part.cdw";
  fs::copy_file(std::string(ZV_SAMPLE_PARTS) + "/M3.step", part);
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
    zrapi::IViewPtr v = zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(d))->GetViewsAndLayersManager()->GetViews()->Add(zrapi::vt_Standart);
    zrapi::IAssociationViewPtr(v)->SetSourceFileName(zrapi::FromUtf8(part.string()));
    zrapi::IAssociationViewPtr(v)->SetProjectionName(L"#Сверху");
    ASSERT_TRUE(v->Update());
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8(drawing.string())));
    d->Close(false);
  }
  // The part becomes the tray M12 (90 x 70 seen from the top).
  const auto before = fs::last_write_time(part);
  fs::copy_file(std::string(ZV_SAMPLE_PARTS) + "/M12.step", part, fs::copy_options::overwrite_existing);
  // Sets the time five seconds past the old one, so that the replaced part is newer than the one
  // the drawing was made from however quickly the copy was done.
  fs::last_write_time(part, before + std::chrono::seconds(5));
  // The update has to come before --save: the drawing is opened again below, and it must hold the
  // new projection and no longer be marked out of date.
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", drawing.string(), "--update-views", "--save", "--png"}), exitOk) << err.str();
  EXPECT_NE(out.str().find("view 1: the model part.step changed; out of date\nupdated view 1 from part.step\n"),
            std::string::npos)
      << out.str();
  std::ifstream png(drawing.string() + ".png", std::ios::binary);
  char head[4] = {};
  png.read(head, 4);
  // These four bytes begin every PNG file. They are compared as a string of given length, since
  // the array has no terminating zero.
  EXPECT_EQ(std::string(head, 4), "\x89PNG");
  EXPECT_FALSE(fs::exists(drawing.string() + ".png.part"));

  zrapi::IZelmarDocumentPtr again = host.App().GetDocuments()->Open(zrapi::FromUtf8(drawing.string()), true, false);
  ASSERT_TRUE(again);
  zrapi::IViewPtr v = zrapi::IDrawingDocumentPtr(zrapi::IZelmarDocument2DPtr(again))->GetViewsAndLayersManager()->GetViews()->GetView(1);
  EXPECT_FALSE(v->GetOutdated());
  double x0 = 1e300, x1 = -1e300;
  zrapi::IAssociationViewPtr a(v);
  for (int i = 0; i < a->GetCurveCount(); ++i) {
    bool hidden = false;
    const std::vector<double> p = a->GetCurve(i, hidden);
    // The points come as x, y, x, y, so stepping by 2 and reading p[k] takes the x values only.
    // Writing the bound as k + 1 < size keeps an empty list from being read. Hidden curves count
    // as well, as the flag is not looked at.
    for (std::size_t k = 0; k + 1 < p.size(); k += 2) x0 = std::min(x0, p[k]), x1 = std::max(x1, p[k]);
  }
  EXPECT_NEAR(x1 - x0, 90, 1e-3);  // M12's projection
}

TEST_F(HostProgramTest, AnExceptionInAnActionFailsThatActionOnly) {
  // The host's failure injection makes the open throw: the action fails in
  // one line, the run goes on to the library's exit; the library stays
  // loaded until the caller, which made it before the host, unloads it.
  host.GetFailures().Inject("IDocuments", "Open", zrapi::FailMode::Throw);
  std::string error;
  std::optional<Options> o = ParseArguments({ZRTESTLIB_PATH, "--open", "part.m3d", "--run", "42"}, error);
  ASSERT_TRUE(o) << error;
  // The library is handed in by the test, so it outlives RunHost and can be asked afterwards
  // whether it is still loaded.
  LoadedLibrary lib;
  EXPECT_EQ(RunHost(*o, host, lib, out, err), exitActionFailed);
  // The stream is compared whole: the injected exception gives this one line, and nothing else is
  // reported.
  EXPECT_EQ(err.str(), "zrhost: --open \"part.m3d\" failed: IDocuments::Open failed (injected)\n");
  // There is no "run 42", as the failed open ends the actions. The "unload" line is the library's
  // own exit being called; the next check shows that the library itself is still loaded.
  EXPECT_EQ(Log(), (std::vector<std::string>{"load listed=yes", "registered yes", "unload"}));
  EXPECT_TRUE(lib.IsLoaded());
  EXPECT_FALSE(host.HasCommandRunner());
}

TEST_F(HostProgramTest, SavingAnImportedPartNeverReplacesAnotherDocument) {
  const std::filesystem::path dir = host.Options().ProjectsDir;
  std::filesystem::copy_file(std::string(ZV_SAMPLE_PARTS) + "/M3.step", dir / "M3.step");
  // an unrelated part that bears the imported part's name, and another one
  for (const char* leaf : {"M3.m3d", "other.m3d"}) {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    zrapi::IZelmarDocument3DPtr(d)->GetTopPart()->SetName(zrapi::FromUtf8(leaf));
    ASSERT_TRUE(d->SaveAs(zrapi::FromUtf8((dir / leaf).string())));
    d->Close(false);
  }
  // The bytes of both parts before the runs. Comparing them afterwards shows a file was left alone
  // even where a save would have produced a valid document.
  const std::string m3 = ReadAll(dir / "M3.m3d"), other = ReadAll(dir / "other.m3d");
  const std::string step = (dir / "M3.step").string();

  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", step, "--run", "7", "--save"}), exitActionFailed);
  // A part opened from STEP has no document file of its own. --save therefore fails and points to
  // --save-as, although M3.m3d, the name that would suggest itself, stands beside it.
  EXPECT_NE(err.str().find("--save: document 1 has no document file yet"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--save-as"), std::string::npos) << err.str();
  EXPECT_EQ(ReadAll(dir / "M3.m3d"), m3);

  err.str("");
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", step, "--save-as", (dir / "other.m3d").string()}), exitActionFailed);
  EXPECT_NE(err.str().find("is not this document's file; add --force"), std::string::npos) << err.str();
  EXPECT_EQ(ReadAll(dir / "other.m3d"), other);
  // a kind's own extension only
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", step, "--save-as", (dir / "M3.svg").string()}), exitActionFailed);
  EXPECT_NE(err.str().find("saved as a .m3d file"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir / "M3.svg"));

  // --force replaces it; a document saves over its own file without it
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--force", "--open", step, "--save-as", (dir / "other.m3d").string()}), exitOk)
      << err.str();
  EXPECT_NE(ReadAll(dir / "other.m3d"), other);
  // Here the target is the very file the document was opened from, so no --force is needed.
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", (dir / "M3.m3d").string(), "--save-as", (dir / "M3.m3d").string()}), exitOk)
      << err.str();
}

TEST_F(HostProgramTest, ActionsWithNothingToActOnFail) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--svg"}, "zrhost: --svg: no drawing is open\n"},
      {{"--export-spw"}, "zrhost: --export-spw: no specification is open\n"},
      {{"--save"}, "zrhost: --save: no document is open\n"},
      {{"--picture", "view.ppm"}, "zrhost: --picture: no document is open\n"},
      {{"--open", ""}, "zrhost: --open: the file name is empty\n"},
      {{"--save-as", ""}, "zrhost: --save-as: the file name is empty\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{ZRTESTLIB_PATH};
    args.insert(args.end(), c.args.begin(), c.args.end());
    err.str("");
    EXPECT_EQ(Run(args), exitActionFailed) << c.line;
    // The whole stream is compared, which is why it is emptied before every case. The cases share
    // one host and count on nothing being open in it, so the drawing for the last check may be
    // added only after the loop.
    EXPECT_EQ(err.str(), c.line);
  }
  // a drawing never saved has no place for its picture
  host.App().GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
  err.str("");
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--svg"}), exitActionFailed);
  EXPECT_NE(err.str().find("--svg: drawing 1 has no file"), std::string::npos) << err.str();
}

TEST_F(HostProgramTest, FileNamesThatAreNotUtf8PassThroughUnchanged) {
  const std::filesystem::path dir = host.Options().ProjectsDir;
  // The bytes 0xFF and 0xFE occur in no UTF-8 text, so these names survive only if they are
  // carried along without being decoded and replaced.
  const std::filesystem::path file = dir / "pl\xFF" "te.m3d", copy = dir / "c\xFE\xE9.m3d";
  {
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(d->SaveAs(zrapi::PathToWide(file)));
    d->Close(false);
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(Run({ZRTESTLIB_PATH, "--open", file.string(), "--run", "7", "--save", "--save-as", copy.string()}), exitOk)
      << err.str();
  EXPECT_TRUE(std::filesystem::exists(copy));
  // Exactly two files: both saves reached the names they were given, and no third file appeared
  // under an altered spelling.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

// Runs the program with its output files limited to `limit` bytes (none: 0),
// as a full disk would cut them; answers the exit code, output in `output`.
int RunLimited(const std::vector<std::string>& args, rlim_t limit, std::string& output) {
  // Uses fork and execv rather than popen, so that the limit can be set in the child alone and the
  // test process keeps writing freely.
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    close(fds[0]);
    if (limit > 0) {
      // Sets the soft and the hard limit alike. It applies to files, not to the pipe, so the
      // program's messages still arrive whole.
      const rlimit r{limit, limit};
      setrlimit(RLIMIT_FSIZE, &r);  // the program itself lets a write past it fail rather than end it
    }
    // The child inherits the variable SetUp has set. Without it the library is not told to keep
    // the log, which would otherwise be one more file written under the limit.
    unsetenv("ZRTESTLIB_LOG");
    std::vector<char*> argv{const_cast<char*>(ZRHOST_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer. The other entries point into
    // args, which stays alive until the program replaces this process.
    argv.push_back(nullptr);
    execv(ZRHOST_PATH, argv.data());
    // Reached only when execv fails. _exit leaves without running the exit handlers or flushing
    // the buffers copied from the test process, which would otherwise print twice.
    _exit(127);
  }
  // The parent has to give up its own writing end, or the loop below would wait for ever: a pipe
  // reports its end only when every writer has closed it.
  close(fds[1]);
  output.clear();
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HostProgramTest, OutputsAreWrittenWholeOrNotAtAll) {
  const std::filesystem::path dir = host.Options().ProjectsDir;
  const std::filesystem::path part = dir / "plate.m3d", sheet = dir / "sheet.cdw", spec = dir / "die.spw";
  {
    zrapi::IZelmarDocumentPtr p = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
    ASSERT_TRUE(p->SaveAs(zrapi::PathToWide(part)));
    zrapi::IZelmarDocumentPtr d = host.App().GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
    ASSERT_TRUE(d->SaveAs(zrapi::PathToWide(sheet)));
    zrapi::IZelmarDocumentPtr s = host.App().GetDocuments()->Add(zrapi::zrDocumentSpecification, false);
    zrapi::ISpecificationDescriptionPtr desc = zrapi::ISpecificationDescriptionsPtr(s)->Add(L"graphic.lyt", 1, L"");
    zrapi::ISpecificationBaseObjectPtr o = desc->GetBaseObjects()->Add(zrapi::zrSSectionDetails, 1);
    o->GetColumns()->GetColumn(zrapi::zrSColumnName, 1, 0)->GetText()->SetStr(L"Плита");
    o->Update();
    ASSERT_TRUE(s->SaveAs(zrapi::PathToWide(spec)));
    // The runs below are separate programs that see only the files, so nothing has to stay open in
    // this host.
    host.CloseAllDocuments();
  }
  const std::filesystem::path script = dir / "paint.txt";
  std::ofstream(script) << "paint\npress ok\n";
  const std::filesystem::path svg = dir / "sheet.cdw.svg", txt = dir / "die.txt", csv = dir / "die.csv",
                              ppm = dir / "view.ppm", journal = dir / "journal.txt";
  // Four runs give five outputs, since --export-spw writes both the text and the CSV. The same
  // list is run twice, first without a limit and then with one.
  const std::vector<std::vector<std::string>> runs = {
      {ZRTESTLIB_PATH, "--open", sheet.string(), "--svg"},
      {ZRTESTLIB_PATH, "--open", spec.string(), "--export-spw"},
      {ZRTESTLIB_PATH, "--open", part.string(), "--script", script.string(), "--run", "21", "--picture", ppm.string()},
      {ZRTESTLIB_PATH, "--run", "42", "--journal", journal.string()},
  };
  std::string output;
  for (const auto& args : runs) EXPECT_EQ(RunLimited(args, 0, output), exitOk) << output;
  const std::string picture = ReadAll(ppm);
  int w = 0, h = 0, header = 0;
  // %n stores how many bytes were read so far and is not counted in the result, hence 2. For a
  // header "P6\n640 480\n255\n" it would store 15, and the size check below expects exactly three
  // bytes per pixel after that.
  ASSERT_EQ(std::sscanf(picture.c_str(), "P6\n%d %d\n255\n%n", &w, &h, &header), 2);
  EXPECT_GT(w * h, 0);
  EXPECT_EQ(picture.size(), static_cast<std::size_t>(header) + 3u * w * h);
  EXPECT_NE(ReadAll(svg).find("</svg>"), std::string::npos);
  EXPECT_NE(ReadAll(journal).find("ShowMessageBox(command 42"), std::string::npos);

  // Cut short by the limit: each fails naming the file and the reason, and
  // the earlier output of that name stays as it was. What a writer killed
  // inside its write left (its process gone) is cleared away; a living
  // process's temporary file stays.
  for (const auto& f : {svg, txt, csv, ppm, journal}) std::ofstream(f, std::ios::binary) << "earlier";
  const pid_t gone = fork();
  // The child ends at once and is waited for, so its id belongs to no running process when it is
  // used in a file name below.
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  // A temporary file is named after its target with ".zrsave-" and the writer's process id. One
  // gets the id of the process that has ended, the other the id of this test, which is running, so
  // only the first may be cleared away.
  const std::filesystem::path dead = dir / ("sheet.cdw.svg.zrsave-" + std::to_string(gone)),
                              living = dir / ("notes.txt.zrsave-" + std::to_string(getpid()) + "-2");
  std::ofstream(dead) << "half";
  std::ofstream(living) << "being written";
  for (const auto& args : runs) {
    // Four bytes are fewer than any of these outputs needs, so each run has to fail while writing,
    // and the system's own reason must appear in the message.
    EXPECT_EQ(RunLimited(args, 4, output), exitActionFailed) << output;
    EXPECT_NE(output.find(": File too large\n"), std::string::npos) << output;
  }
  for (const auto& f : {svg, txt, csv, ppm, journal}) EXPECT_EQ(ReadAll(f), "earlier") << f;
  EXPECT_EQ(ReadAll(living), "being written");
  // Has to go before the last loop, which accepts no name with ".zrsave-" in the folder. The file
  // of the ended process is not removed here, so that loop also proves that the program cleared
  // it.
  std::filesystem::remove(living);
  // no temporary file is left behind
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(e.path().string().find(".zrsave-"), std::string::npos) << e.path();
}
