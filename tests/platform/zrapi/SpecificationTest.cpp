// Specifications in the headless host: descriptions, objects pending until
// updated, columns, attached documents, geometry, the document file's block
// and the text and CSV forms.
#include "HostFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/zrapi/FileFormat.h"

using namespace zrapi;

namespace {

// Fixture for the specification tests. An object stays pending until Update, so the helpers build
// committed objects, read a column back through a newly fetched handle, and load a saved file as
// raw bytes for patching.
class SpecificationTest : public HostTest {
 protected:
  IZelmarDocumentPtr NewSheet() { return app.GetDocuments()->Add(zrDocumentSpecification, false); }

  /// A committed object of the section with the columns given (type -> text).
  static ISpecificationBaseObjectPtr Line(const ISpecificationDescriptionPtr& d, int section,
                                          std::initializer_list<std::pair<int, std::wstring>> columns,
                                          std::initializer_list<std::wstring> files = {}) {
    // The attribute type needs more than 32 bits: cut to 32 it would read 159803632, so the tests
    // comparing it also catch a narrowed value.
    ISpecificationBaseObjectPtr o = d->GetBaseObjects()->Add(section, 81764182256ull);
    // GetColumn is asked anew for each pair and its handle dropped at once; the text survives
    // because it belongs to the object, not to the handle.
    for (const auto& [type, text] : columns) o->GetColumns()->GetColumn(type, 1, 0)->GetText()->SetStr(text);
    for (const auto& f : files) o->GetAttachedDocuments()->Add(f, 1);
    // Update comes last, since until then the object is left out of exports and saved files.
    o->Update();
    return o;
  }
  static std::wstring Column(const ISpecificationBaseObjectPtr& o, int type) {
    return o->GetColumns()->GetColumn(type, 1, 0)->GetText()->GetStr();
  }
  // The document must already be saved under this name in the projects folder, because file_size
  // throws on a missing file. Binary mode keeps line-end translation from shifting the offsets
  // that callers compute.
  std::vector<char> FileBytes(const std::string& name) {
    std::filesystem::path file = Projects() / name;
    std::vector<char> bytes(std::filesystem::file_size(file));
    std::ifstream(file, std::ios::binary).read(bytes.data(), bytes.size());
    return bytes;
  }
};

}  // namespace

TEST_F(SpecificationTest, DescriptionsObjectsAndColumns) {
  IZelmarDocumentPtr sheet = NewSheet();
  ISpecificationDescriptionsPtr descriptions(sheet);
  ASSERT_TRUE(descriptions);
  EXPECT_FALSE(descriptions->Find(L"graphic.lyt", 1));
  ISpecificationDescriptionPtr d = descriptions->Add(L"graphic.lyt", 1, L"die.spw");
  ASSERT_TRUE(d);
  EXPECT_EQ(descriptions->Find(L"graphic.lyt", 1)->GetName(), L"die.spw");
  // a second description of the same style, an empty library or style 0 is refused
  EXPECT_FALSE(descriptions->Add(L"graphic.lyt", 1, L"again"));
  EXPECT_FALSE(descriptions->Add(L"", 1, L"x"));
  EXPECT_FALSE(descriptions->Add(L"graphic.lyt", 0, L"x"));
  // The three refused calls must leave nothing behind, so the count is still that of the first
  // Add.
  EXPECT_EQ(descriptions->GetCount(), 1);

  ISpecificationBaseObjectsPtr objects = d->GetBaseObjects();
  EXPECT_FALSE(objects->Add(7, 1));  // no such section
  ISpecificationBaseObjectPtr o = objects->Add(zrSSectionDetails, 81764182256ull);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->GetAttributeType(), 81764182256ull);
  ISpecificationColumnsPtr columns = o->GetColumns();
  EXPECT_FALSE(columns->GetColumn(8, 1, 0));
  // The second argument starts at 1: the same column type with 0 gives null, with 1 a column.
  EXPECT_FALSE(columns->GetColumn(zrSColumnName, 0, 0));
  ISpecificationColumnPtr name = columns->GetColumn(zrSColumnName, 1, 0);
  EXPECT_EQ(name->GetColumnType(), zrSColumnName);
  name->GetText()->SetStr(L"Плита\nверхняя");
  // The newline splits the text into two lines, and GetStr joins them with the same newline.
  EXPECT_EQ(name->GetText()->GetCount(), 2);
  EXPECT_EQ(Column(o, zrSColumnName), L"Плита\nверхняя");  // the same column asked again
  IAttachedDocumentsPtr attached = o->GetAttachedDocuments();
  EXPECT_FALSE(attached->Add(L"", 1));
  EXPECT_TRUE(attached->Add(InProjects("d-5.cdw"), 1));
  EXPECT_EQ(attached->GetCount(), 1);
  EXPECT_EQ(attached->GetPath(0), InProjects("d-5.cdw"));
  // With one document attached, index 1 is past the end and gives an empty path instead of
  // failing.
  EXPECT_EQ(attached->GetPath(1), L"");

  // pending until its update: not exported
  EXPECT_EQ(SpecificationCsv(sheet.Get()).find("Плита"), std::string::npos);
  EXPECT_TRUE(o->Update());
  EXPECT_NE(SpecificationCsv(sheet.Get()).find("Плита"), std::string::npos);

  // only a specification document is one; any document has descriptions
  EXPECT_TRUE(ISpecificationDocumentPtr(sheet));
  IZelmarDocumentPtr part = NewPart();
  EXPECT_FALSE(ISpecificationDocumentPtr(part));
  EXPECT_TRUE(ISpecificationDescriptionsPtr(part));

  // a closed document's objects do nothing
  sheet->Close(false);
  // These handles were taken while the sheet was open. They outlive it and must answer null or
  // false after the close.
  EXPECT_FALSE(objects->Add(zrSSectionDetails, 1));
  EXPECT_FALSE(o->Update());
  EXPECT_FALSE(attached->Add(InProjects("d-5.m3d"), 1));
  EXPECT_FALSE(ISpecificationDescriptionsPtr(sheet));
}

TEST_F(SpecificationTest, SavedAndReadBackWithTheDocument) {
  // a part document: its object points at the part itself
  IZelmarDocumentPtr doc = NewPart();
  IPartPtr top = Top(doc);
  ISpecificationDescriptionPtr d = ISpecificationDescriptionsPtr(doc)->Add(L"graphic.lyt", 1, L"");
  ISpecificationBaseObjectPtr o = Line(d, zrSSectionDetails, {{zrSColumnName, L"Плита"}, {zrSColumnNote, L"Сталь"}},
                                       {InProjects("d-5.cdw"), InProjects("d-5.m3d")});
  // Line has already updated the object and no second Update follows, yet the geometry must reach
  // the file.
  EXPECT_TRUE(o->SetGeometry({IZelmarAPIObjectPtr(top)}, false));
  d->GetBaseObjects()->Add(zrSSectionStandard, 1);  // never updated: not saved
  ASSERT_TRUE(doc->SaveAs(InProjects("plate.m3d")));
  // Closed before reopening, so that what is read below comes from the file and not from the
  // document still in memory.
  doc->Close(false);

  IZelmarDocumentPtr back = app.GetDocuments()->Open(InProjects("plate.m3d"), true, false);
  ASSERT_TRUE(back);
  ISpecificationDescriptionPtr rd = ISpecificationDescriptionsPtr(back)->Find(L"graphic.lyt", 1);
  ASSERT_TRUE(rd);
  // One, not two: the pending standard object was dropped on saving. ASSERT stops the test here,
  // before GetItem(0) could be asked of an empty list.
  ASSERT_EQ(rd->GetBaseObjects()->GetCount(), 1);
  ISpecificationBaseObjectPtr ro = rd->GetBaseObjects()->GetItem(0);
  EXPECT_EQ(ro->GetSection(), zrSSectionDetails);
  EXPECT_EQ(ro->GetAttributeType(), 81764182256ull);
  EXPECT_EQ(Column(ro, zrSColumnName), L"Плита");
  EXPECT_EQ(Column(ro, zrSColumnNote), L"Сталь");
  ASSERT_EQ(ro->GetAttachedDocuments()->GetCount(), 2);
  EXPECT_EQ(ro->GetAttachedDocuments()->GetPath(1), InProjects("d-5.m3d"));
  EXPECT_EQ(ro->GetAttachedDocuments()->GetFlag(1), 1);
  TVOfKAO geometry = ro->GetGeometry();
  ASSERT_EQ(geometry.size(), 1u);
  // The stored reference must resolve to the top part of the reopened document, not to the part of
  // the closed one it was set from.
  EXPECT_TRUE(IsSameObject(geometry[0], Top(back)));

  // the comment of a specification sheet
  IZelmarDocumentPtr sheet = NewSheet();
  // This sheet has no descriptions, so the comment must be saved even when there is nothing else
  // to list.
  ISpecificationDocumentPtr(sheet)->SetComment(L"Штамп 01");
  ASSERT_TRUE(sheet->SaveAs(InProjects("die.spw")));
  sheet->Close(false);
  IZelmarDocumentPtr sheetBack = app.GetDocuments()->Open(InProjects("die.spw"), true, false);
  ASSERT_TRUE(sheetBack);
  EXPECT_EQ(ISpecificationDocumentPtr(sheetBack)->GetComment(), L"Штамп 01");
}

TEST_F(SpecificationTest, DamagedBlockIsRefused) {
  IZelmarDocumentPtr sheet = NewSheet();
  // The offsets below fit this sheet only: no comment, an 11-character library name and an empty
  // description name. Changing one of these moves the fields after it.
  Line(ISpecificationDescriptionsPtr(sheet)->Add(L"graphic.lyt", 1, L""), zrSSectionDetails,
       {{zrSColumnName, L"Плита"}});
  ASSERT_TRUE(sheet->SaveAs(InProjects("good.spw")));
  sheet->Close(false);
  const std::vector<char> good = FileBytes("good.spw");
  const std::size_t at = std::search(good.begin(), good.end(), "SPEC", "SPEC" + 4) - good.begin();
  ASSERT_LT(at, good.size());
  // Offsets inside the block: comment (4, empty), count (4), library (4 + 11),
  // style (4), name (4, empty), object count (4), then the first section.
  const std::size_t count = at + 16, style = at + 35, objects = at + 43, section = at + 47;
  auto put = [](std::vector<char>& b, std::size_t where, std::uint32_t v) { std::memcpy(&b[where], &v, 4); };
  struct Case {
    const char* name;
    std::size_t where;
    std::uint32_t value;
    const char* reason;
  };
  // Each case overwrites one 32-bit field. Section 7 and style 0 are values that Add refuses too;
  // the next two are counts far above the single entry present. In the last, a count of 2 is small
  // enough to be believed, but the data holds one description, so reading runs out.
  const Case cases[] = {
      {"section", section, 7, "section 7"},
      {"style", style, 0, "without a style"},
      {"descriptions", count, 0x7fffffff, "specification descriptions"},
      {"objects", objects, 0x10000, "specification objects"},
      {"twice", count, 2, "ends early"},
  };
  for (const Case& c : cases) {
    // A new copy each time, so that one damaged field is tested at a time.
    std::vector<char> bad = good;
    put(bad, c.where, c.value);
    // the checksum is made to match, so that the block's own checks answer
    std::uint32_t crc = detail::Crc32(reinterpret_cast<std::uint8_t*>(bad.data()) + 28, bad.size() - 28);
    // The checksum sits at byte 24 and covers the bytes from 28 on, so it has to be computed after
    // the field is patched.
    put(bad, 24, crc);
    std::filesystem::path file = Projects() / (std::string(c.name) + ".spw");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Open reads it.
    std::ofstream(file, std::ios::binary).write(bad.data(), bad.size());
    EXPECT_FALSE(app.GetDocuments()->Open(FromUtf8(file.string()), true, false)) << c.name;
    std::string why = ToUtf8(app.GetZelmarError()->GetErrorText());
    // Matching the reason shows that the refusal came from the intended check and not from another
    // one.
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  // The unpatched file still opens, so the refusals above are due to the patches.
  EXPECT_TRUE(app.GetDocuments()->Open(InProjects("good.spw"), true, false));
}

TEST_F(SpecificationTest, TextAndCsvBySection) {
  IZelmarDocumentPtr sheet = NewSheet();
  ISpecificationDocumentPtr(sheet)->SetComment(L"Штамп");
  ISpecificationDescriptionPtr d = ISpecificationDescriptionsPtr(sheet)->Add(L"graphic.lyt", 1, L"");
  // entered out of section order
  Line(d, zrSSectionStandard, {{zrSColumnName, L"Винт М8"}, {zrSColumnCount, L"4"}});
  // The semicolon and the quotes in the name test the escaping: CSV wraps the field in quotes and
  // doubles the inner ones, while the text form writes it unchanged.
  Line(d, zrSSectionDetails, {{zrSColumnPosition, L"7"}, {zrSColumnMark, L"D-7"}, {zrSColumnName, L"Плита; \"верх\""},
                              {zrSColumnCount, L"12"}},
       {L"/p/d-7.cdw", L"/p/d-7.m3d"});
  Line(d, zrSSectionDocumentation, {{zrSColumnName, L"Сборочный\nчертёж"}});

  // A row has seven fields and so six semicolons, even where they are empty. Rows end in CRLF, but
  // a newline inside a quoted field stays a bare LF. Files share the last field, joined by a bar,
  // and the sheet's comment is left out.
  EXPECT_EQ(SpecificationCsv(sheet.Get()),
            "Раздел;Позиция;Обозначение;Наименование;Количество;Примечание;Файлы\r\n"
            "Документация;;;\"Сборочный\nчертёж\";;;\r\n"
            "Детали;7;D-7;\"Плита; \"\"верх\"\"\";12;;/p/d-7.cdw|/p/d-7.m3d\r\n"
            "Стандартные изделия;;;Винт М8;4;;\r\n");
  // Here the comment comes first, an object has five tab-separated fields without its section,
  // files follow on indented lines of their own, and a blank line parts the sections.
  EXPECT_EQ(SpecificationText(sheet.Get()),
            "Штамп\n"
            "Документация\n"
            "\t\tСборочный\nчертёж\t\t\n"
            "\n"
            "Детали\n"
            "7\tD-7\tПлита; \"верх\"\t12\t\n"
            "\t/p/d-7.cdw\n"
            "\t/p/d-7.m3d\n"
            "\n"
            "Стандартные изделия\n"
            "\t\tВинт М8\t4\t\n");
  // nothing for none
  EXPECT_EQ(SpecificationText(nullptr), "");

  // Saved, the sheet writes the files of its own folder relative to it.
  ASSERT_TRUE(sheet->SaveAs(InProjects("die.spw")));
  // Added after SaveAs, when the sheet has a folder to be relative to. The first two files lie in
  // or below it and are shortened; the third lies above it and keeps its path exactly as attached,
  // with the ".." in it.
  Line(d, zrSSectionDetails, {{zrSColumnPosition, L"8"}},
       {InProjects("die-8.cdw"), InProjects("sub/die-8.m3d"), InProjects("../die-8.a3d")});
  const std::string Csv = SpecificationCsv(sheet.Get());
  const std::string Outside = ToUtf8(InProjects("../die-8.a3d"));  // as attached
  EXPECT_NE(Csv.find("Детали;8;;;;;die-8.cdw|sub/die-8.m3d|" + Outside + "\r\n"), std::string::npos) << Csv;
  EXPECT_NE(SpecificationText(sheet.Get()).find("\tdie-8.cdw\n\tsub/die-8.m3d\n"), std::string::npos);
  // A document without descriptions still gives the header row, whereas the text form of a null
  // document is empty.
  EXPECT_EQ(SpecificationCsv(NewPart().Get()), "Раздел;Позиция;Обозначение;Наименование;Количество;Примечание;Файлы\r\n");
}
