// The linter on the built catalogue, and on copies of it with one breach each.
#include "tests/TestPaths.h"
#include <gtest/gtest.h>

#include <string>

#include "Service/Core/TextBase.h"
#include "tests/tools/catalogue/CatalogueFile.h"
#include "tests/tools/catalogue/CatalogueLint.h"
#include "tests/zoverorado/Service/Core/MessageLog.h"

using namespace CatalogueLint;

TEST(CatalogueLint, BuiltFileKeepsEveryRule)
{
  const std::string& bytes = BuiltCatalogue();
  // Stops here when there is nothing beyond the mark, since linting an absent file would say
  // little.
  ASSERT_GT(bytes.size(), 2u) << "no catalogue at " << ZV_CATALOGUE_FILE;
  const std::vector<TFinding> findings = Lint(bytes);
  EXPECT_TRUE(findings.empty()) << Text(findings);

  // The real loader reads every family, text and value as written.
  TMessageLog log;
  TTextBase base;
  ASSERT_TRUE(base.Init(TString(BuiltCatalogueDir().c_str()), TString("Details.tb")));
  TADTable catalogue;
  catalogue.Init(base);
  // The log is created before the loading, so it must still be empty here. The message after << is
  // evaluated on failure alone, so front() is not reached with an empty list.
  EXPECT_TRUE(log.Texts.empty()) << log.Texts.front();
  const std::vector<TFinding> differences = CompareLoaded(Parse(bytes), catalogue);
  EXPECT_TRUE(differences.empty()) << Text(differences);
}

namespace {

// Family and Row are those expected after the replacement, so the seed that changes an id names
// the new one.
struct Seed {
  const char* Breach;
  std::string From, To;  // the text replaced, once, in the built file
  int Family, Row;
  const char* Rule;
};

/// The built file with From replaced by To (UTF-8 texts); empty when From is missing.
std::string Seeded(const Seed& S)
{
  // Working in UTF-8 lets the seeds be plain literals. Just the first match is replaced, so From
  // must occur first in the family that the seed means.
  std::string text = ToUtf8(BuiltCatalogue());
  const size_t at = text.find(S.From);
  if (at == std::string::npos)
    return std::string();
  text.replace(at, S.From.size(), S.To);
  return FromUtf8(text);
}

// Looks for the expected finding among possibly several, as one change can break more rules.
// Family 31 renumbered to 101 also loses its entry in the reader table, so its marking is reported
// too.
bool Reports(const std::vector<TFinding>& F, const Seed& S)
{
  for (const TFinding& f : F)
    if (f.Family == S.Family && f.Row == S.Row && f.Rule == S.Rule)
      return true;
  return false;
}

}  // namespace

TEST(CatalogueLint, SeededBreachesAreReportedWithFamilyAndRow)
{
  // Ends each row in the built file. Closing a seed with it pins the match to the end of a row, so
  // "16 180 3" cannot match the start of "16 180 30".
  const std::string eol = " \r\n";
  // Rows are counted after the format row. In the first seed "4 8" is row 1, so the swap puts "4
  // 12" in row 2 and "4 10" in row 3, where the fall is reported.
  const Seed seeds[] = {
    {"a pin row out of order", "4 10 0.63" + eol + "4 12 0.63" + eol, "4 12 0.63" + eol + "4 10 0.63" + eol, 31, 3,
     "order"},
    {"the last length of the d 8 bolts equal to the first of the d 10", "3901 12 8 1.25 10 30 10 12 8 14" + eol,
     "3901 12 8 1.25 10 80 60 12 8 14" + eol, 39, 12, "group-boundary"},
    {"a positioned value with three decimals", "16 180 3" + eol, "16 180.125 3" + eol, 31, 180, "decimals"},
    {"a non-integer positioned value without decimals in its code", "16 180 3" + eol, "16 180.5 3" + eol, 31, 180,
     "decimals"},
    {"a format row without position 2", "0 10 0 0 0 0 220 230" + eol, "0 10 0 0 0 0 0 230" + eol, 5, 0,
     "format-position"},
    {"a format row with one key where the readers give two", "10 220 0" + eol, "10 0 0" + eol, 31, 0, "format-keys"},
    {"a value count that is not a multiple of Params", "5 8.5 4 5 2.5 22 0.2 30" + eol, "5 8.5 4 5 2.5 22 0.2" + eol,
     26, 18, "count"},
    {"a text with \"//\"", "\"Фаска, мм\"", "\"Фаска // мм\"", 31, -1, "text-comment"},
    {"a text outside the code page", "\"Фаска, мм\"", "\"Фаска × мм\"", 31, -1, "text-codepage"},
    {"a name repeated among listed families", "#\"Винт с шестигранным углублением М3-М5\"",
     "#\"Винт с цилиндрической головкой и шестигранным углублением\"", 26, -1, "name-unique"},
    {"a value with an exponent", "4 8 0.63" + eol, "4 8 6.3e-1" + eol, 31, 1, "number"},
    {"a value with a decimal comma", "4 8 0.63" + eol, "4 8 0,63" + eol, 31, 1, "number"},
    {"a closing brace right after a value", "16 180 3" + eol + "}", "16 180 3}", 31, 180, "brace"},
    {"a comment inside a record", "4 8 0.63" + eol, "4 8 0.63 // d 4" + eol, 31, 1, "comment"},
    {"an id of a rivev-base plate", "\"Штифты\" 31 31", "\"Штифты\" 101 31", 101, -1, "id-plate"},
    {"a repeated id", "\"Винты\" 26 26", "\"Винты\" 33 26", 33, -1, "id-unique"},
    {"a wrong marking", "\"ГОСТ 3128-70\"", "\"ГОСТ 3128\"", 31, -1, "marking"},
    {"a listed family out of its sets", "#\"Штифт цилиндрический\" \"ГОСТ\" \"Штифты\"",
     "#\"Штифт цилиндрический\" \"ГОСТ\" \"Шпильки\"", 31, -1, "set-type"},
  };
  for (const Seed& s : seeds) {
    SCOPED_TRACE(s.Breach);
    const std::string bytes = Seeded(s);
    // A seed that no longer matches the catalogue fails here and ends the whole test, so the seeds
    // after it do not run.
    ASSERT_FALSE(bytes.empty()) << "the seed's text is not in the built file";
    const std::vector<TFinding> findings = Lint(bytes);
    EXPECT_TRUE(Reports(findings, s)) << Text(findings);
  }
}

TEST(CatalogueLint, FileWithoutByteOrderMarkIsRejected)
{
  // Cuts off the two bytes of the mark and leaves the rest intact.
  const std::vector<TFinding> findings = Lint(BuiltCatalogue().substr(2));
  // Exactly one finding shows that neither the scanner nor the content rules ran on; it also
  // guards the index below.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Rule, "bom");
}
