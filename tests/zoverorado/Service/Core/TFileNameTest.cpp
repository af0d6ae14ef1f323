/*
 * Checks how file names are split, moved along with a project folder and used on disk. Both kinds
 * of separator and Cyrillic names occur throughout. The disk test works in a temporary folder
 * named after the process id, so runs side by side do not collide.
 */
#include "Service/Core/TFileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

TEST(TFileName, NameAndPath)
{
  // Path(n) drops the name and then n more folders: "/a/b/c.txt" gives "/a/b/", "/a/" and "/".
  // When too few folders are left the result is empty, but Path(0) of a text without separators is
  // the text itself.
  struct Case {
    const char* full;
    const char* name;
    const char* path0;
    const char* path1;
    const char* path2;
    Integer separators;
  };
  const Case cases[] = {
    {"D:\\A\\b.txt", "b.txt", "D:\\A\\", "D:\\", "", 2},
    {"/a/b/c.txt", "c.txt", "/a/b/", "/a/", "/", 3},
    {"D:\\A/b.txt", "b.txt", "D:\\A/", "D:\\", "", 2},
    {"b.txt", "b.txt", "b.txt", "", "", 0},
    {"dir/", "", "dir/", "", "", 1},
    {"", "", "", "", "", 0},
  };
  for (const Case& c : cases) {
    const TFileName f(c.full);
    EXPECT_EQ(f.Name(), TString(c.name)) << c.full;
    EXPECT_EQ(f.Path(0), TString(c.path0)) << c.full;
    EXPECT_EQ(f.Path(1), TString(c.path1)) << c.full;
    EXPECT_EQ(f.Path(2), TString(c.path2)) << c.full;
    EXPECT_EQ(f.CountDirectotyDn(0), c.separators) << c.full;
  }
  // Counting starts at index 3, just past the first backslash, so one separator is left.
  EXPECT_EQ(TFileName("D:\\A\\b.txt").CountDirectotyDn(3), 1);
  EXPECT_EQ(TFileName("Папка\\Файл.txt").Name(), TString("Файл.txt"));
}

TEST(TFileName, Relative)
{
  const TFileName f("D:\\Old\\Sub\\a.txt");
  // The file lies below the old project's folder, so its remainder "Sub\a.txt" is put behind the
  // new project's folder.
  EXPECT_EQ(f.Relative(TString("E:\\New\\x.prj"), TString("D:\\Old\\x.prj")), TString("E:\\New\\Sub\\a.txt"));
  EXPECT_EQ(f.Relative(TString("E:\\New\\x.prj"), TString("D:/Old/x.prj")), TString("E:\\New\\Sub\\a.txt"));
  // Without an old project there is no folder to measure from, so the name stays as it is.
  EXPECT_EQ(f.Relative(TString("E:\\New\\x.prj"), TString("")), f);
  EXPECT_EQ(f.Relative(TString("D:\\Old\\x.prj"), TString("D:\\Old\\x.prj")), f);
  EXPECT_EQ(f.Relative(TString("E:\\New\\x.prj"), TString("C:\\Else\\x.prj")), f) << "not in the old folder";
}

TEST(TFileName, FileSystem)
{
  const fs::path dir = fs::temp_directory_path() / ("fname_" + std::to_string(::getpid()));
  fs::create_directories(dir / "Папка");
  // The stream is a temporary object, so the file is written and closed before the checks look for
  // it.
  std::ofstream(dir / "Папка" / "Лист.txt") << "x";
  const std::string base = dir.string();
  // The name uses backslashes although the folder was made with the system's own separator, so the
  // lookup has to convert them.
  const TFileName file((base + "\\Папка\\Лист.txt").c_str());
  EXPECT_TRUE(file.FileExists());
  EXPECT_TRUE(FileExists(TString((base + "/Папка/Лист.txt").c_str())));
  EXPECT_FALSE(FileExists(TString((base + "/Папка").c_str()))) << "a directory is no file";
  EXPECT_FALSE(FileExists(TString((base + "/Папка/нет.txt").c_str())));
  EXPECT_TRUE(TFileName::DeleteFile(file));
  EXPECT_FALSE(fs::exists(dir / "Папка" / "Лист.txt"));
  EXPECT_FALSE(DeleteFile(file)) << "nothing left to delete";
  fs::remove_all(dir);
}
