/*
 * Runs the glyph generator as a separate program through std::system and judges it by its exit
 * status and the file it writes to the temporary folder. One test compares a fresh run with the
 * committed source; the other feeds it text that is no font. The tool's path comes from a build
 * macro, and both tests skip when it is empty.
 */
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, not as an error.
std::string Read(const std::filesystem::path& file)
{
  // Binary mode keeps line endings untranslated, which a byte-for-byte comparison needs.
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Running the generator again gives the committed block, byte for byte.
TEST(GlyphFont, GeneratorReproducesTheCommittedBlock)
{
  const std::string tool = ZV_GLYPHFONT_TOOL, font = ZV_GLYPHFONT_FONT;
  if (tool.empty())
    GTEST_SKIP() << "zv-glyphfont was not built: FreeType (libfreetype-dev) or GLU is missing";
  if (!std::filesystem::exists(font))
    GTEST_SKIP() << "the font file " << font << " is missing (package fonts-dejavu-core)";
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "zvGlyphFontTest.cpp";
  const std::string command = "\"" + tool + "\" --font \"" + font + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string fresh = Read(out);
  std::filesystem::remove(out);
  const std::string committed = Read(std::filesystem::path(ZV_SOURCE_DIR) / "zoverorado/Source/Service/GImage/FontGlifData.cpp");
  // Without this, an unreadable committed file and an empty fresh one would compare equal and
  // pass.
  ASSERT_FALSE(committed.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files in full.
  EXPECT_TRUE(fresh == committed) << "the committed FontGlifData.cpp differs from the generator's output; "
                                     "regenerate it with the target zv_glyphfont_regenerate";
}

// A font file the generator cannot use is refused with a message.
TEST(GlyphFont, GeneratorRefusesAFileWithoutTheGlyphs)
{
  const std::string tool = ZV_GLYPHFONT_TOOL;
  if (tool.empty())
    GTEST_SKIP() << "zv-glyphfont was not built: FreeType (libfreetype-dev) or GLU is missing";
  const std::filesystem::path bad = std::filesystem::temp_directory_path() / "zvGlyphFontNotAFont.ttf";
  std::ofstream(bad) << "not a font";
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "zvGlyphFontRefused.cpp";
  // A file left by an earlier run would otherwise look like output of the refused run.
  std::filesystem::remove(out);
  const std::string command = "\"" + tool + "\" --font \"" + bad.string() + "\" \"" + out.string() + "\" 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  std::filesystem::remove(bad);
}
