// The host-API modeler's specifications: the sheet, its backup when the file
// is still open, and the objects of parts, details and named objects.
#include "Service/ModelerApi/drModelerAPI.h"

#include "ModelerApiFixture.h"

#include <filesystem>
#include <fstream>

using namespace drApi;
using namespace zrapi;

namespace {

// Drives the modeler's specification calls against the test host and checks them by reading the
// host's documents back and by counting its journal entries. drCreateLeafSpw makes the new sheet
// the current document in R().IDoc, the drSpc calls add their objects to the current document, and
// drCloseLeafSpw saves or closes it. The helpers walk from a document to its description, then to
// a base object and its column text. Several tests reopen a sheet by path to see what reached the
// disk.
class ModelerApiSpcTest : public ModelerApiTest
{
protected:
  // GoogleTest runs this even after an ASSERT has ended a test early, so a capture begun in a test
  // is dropped before the base class tears down.
  void TearDown() override
  {
    MA.R2->AContour.Clear();
    MA.R2->CurDrawingObject = nullptr;
    ModelerApiTest::TearDown();
  }
  // Takes the name without extension, because the modeler adds it: "die" becomes die.spw.
  Str InProjectsStr(const std::string& Name) { return drApi::ToStr(InProjects(Name)); }
  /// The description "graphic.lyt", style 1, of a document.
  static ISpecificationDescriptionPtr Description(const IZelmarDocumentPtr& Doc)
  {
    ISpecificationDescriptionsPtr d(Doc);
    return d ? d->Find(L"graphic.lyt", 1) : nullptr;
  }
  static ISpecificationBaseObjectPtr Item(const IZelmarDocumentPtr& Doc, int I)
  {
    ISpecificationDescriptionPtr d = Description(Doc);
    // A document without the description yields null instead of a crash, so tests can check that
    // an object is absent.
    return d ? d->GetBaseObjects()->GetItem(I) : nullptr;
  }
  static std::wstring Column(const ISpecificationBaseObjectPtr& O, int Type)
  {
    // Nothing is checked for null along this chain, so assert the object first.
    return O->GetColumns()->GetColumn(Type, 1, 0)->GetText()->GetStr();
  }
  // The temporary stream is closed at the end of the statement, so the file exists on return.
  void Touch(const std::string& Name) { std::ofstream(Projects() / Name) << "x"; }
};

}  // namespace

TEST_F(ModelerApiSpcTest, SheetIsCreatedSavedAndClosed)
{
  MA.drCreateLeafSpw(InProjectsStr("die"), Str("Штамп 01"));
  IZelmarDocumentPtr sheet = R().IDoc;
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->GetDocumentType(), zrDocumentSpecification);
  EXPECT_EQ(sheet->GetPathName(), InProjects("die.spw"));
  EXPECT_TRUE(std::filesystem::exists(Projects() / "die.spw"));
  EXPECT_EQ(ISpecificationDocumentPtr(sheet)->GetComment(), L"Штамп 01");
  ASSERT_TRUE(Description(sheet));
  EXPECT_EQ(Description(sheet)->GetName(), InProjects("die.spw"));

  // an object, then false: saved and kept open
  Str name("Плита");
  MA.drSpcObj(name, P7K::tDetail, nullptr);
  MA.drCloseLeafSpw(false);
  EXPECT_EQ(J().Count("IZelmarDocument", "Save"), 1u);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);
  // true: closed without a second save; the reference stays
  J().Clear();
  MA.drCloseLeafSpw(true);
  // The journal was just cleared, so this one Save comes from drCloseLeafSpw(true) itself, before
  // its Close with false.
  EXPECT_EQ(J().Count("IZelmarDocument", "Save"), 1u);
  ASSERT_EQ(J().Count("IZelmarDocument", "Close"), 1u);
  EXPECT_EQ(J().Find("IZelmarDocument", "Close")[0].Values[0], "false");
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_TRUE(R().IDoc);

  // No document was open any more, so the object found below was read from the file.
  IZelmarDocumentPtr back = app.GetDocuments()->Open(InProjects("die.spw"), true, false);
  ASSERT_TRUE(Item(back, 0));
  EXPECT_EQ(Column(Item(back, 0), zrSColumnName), L"Плита");
  EXPECT_EQ(Column(Item(back, 0), zrSColumnCount), L"1");
}

TEST_F(ModelerApiSpcTest, AnOpenSheetOfTheFileKeepsItsChangesInTheBackup)
{
  MA.drCreateLeafSpw(InProjectsStr("die"), Str("first"));
  Str name("Винт");
  MA.drSpcObj(name, P7K::tStandart, nullptr);  // not saved yet
  // Held here because the next drCreateLeafSpw replaces R().IDoc, and the two are compared.
  IZelmarDocumentPtr old = R().IDoc;

  MA.drCreateLeafSpw(InProjectsStr("die"), Str("second"));
  EXPECT_FALSE(IsSameObject(old, R().IDoc));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);  // the old one is closed
  // the backup holds the old sheet with its unsaved object
  IZelmarDocumentPtr backup = app.GetDocuments()->Open(InProjects("die.bak.spw"), true, false);
  ASSERT_TRUE(backup);
  EXPECT_EQ(ISpecificationDocumentPtr(backup)->GetComment(), L"first");
  ASSERT_TRUE(Item(backup, 0));
  EXPECT_EQ(Column(Item(backup, 0), zrSColumnName), L"Винт");
  // the file holds the new, empty sheet
  backup->Close(false);
  // With the backup and the new sheet both closed, die.spw is read back from disk.
  R().IDoc->Close(false);
  IZelmarDocumentPtr now = app.GetDocuments()->Open(InProjects("die.spw"), true, false);
  EXPECT_EQ(ISpecificationDocumentPtr(now)->GetComment(), L"second");
  EXPECT_FALSE(Item(now, 0));
}

TEST_F(ModelerApiSpcTest, DetailAttachesItsFilesThatExistInOrder)
{
  MA.drCreateLeafSpw(InProjectsStr("die"), Str());
  IZelmarDocumentPtr sheet = R().IDoc;
  Touch("d-7.m3d");
  Touch("d-7.cdw");
  // The 7 goes to the position column and the 12 to the count column. The .m3d was created first,
  // yet the .cdw is expected at index 0, so the order is not that of creation.
  MA.drSpcObject(P7K::tDetail, InProjectsStr("d-7"), 7, 12);
  ISpecificationBaseObjectPtr o = Item(sheet, 0);
  ASSERT_TRUE(o);
  EXPECT_TRUE(IsSameObject(R().Obj, o));
  EXPECT_FALSE(MA.R2->CurDrawingObject);  // a specification object is no drawing object of this host
  EXPECT_EQ(o->GetSection(), P7K::tDetail);
  EXPECT_EQ(o->GetAttributeType(), 81764182256ull);
  EXPECT_EQ(Column(o, zrSColumnPosition), L"7");
  EXPECT_EQ(Column(o, zrSColumnCount), L"12");
  IAttachedDocumentsPtr files = o->GetAttachedDocuments();
  ASSERT_EQ(files->GetCount(), 2);
  EXPECT_EQ(files->GetPath(0), InProjects("d-7.cdw"));
  EXPECT_EQ(files->GetPath(1), InProjects("d-7.m3d"));
  EXPECT_EQ(files->GetFlag(0), 1);

  // no files: none attached, position and quantity still filled
  MA.drSpcObject(P7K::tSborka, InProjectsStr("none"), 1, 2);
  // Index 1, since the new object follows the first one in the same description.
  ISpecificationBaseObjectPtr bare = Item(sheet, 1);
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->GetAttachedDocuments()->GetCount(), 0);
  EXPECT_EQ(Column(bare, zrSColumnPosition), L"1");
  EXPECT_EQ(Column(bare, zrSColumnCount), L"2");
  EXPECT_EQ(ISpecificationDescriptionsPtr(sheet)->GetCount(), 1);  // one description for all
}

TEST_F(ModelerApiSpcTest, PartIsEnteredOnlyInA3DDocument)
{
  // a 2D document current: nothing
  R().IDoc = app.GetDocuments()->Add(zrDocumentDrawing, true);
  MA.drSpcObj3D(P7K::tDetail, Str("note"), nullptr);
  EXPECT_EQ(J().Count("ISpecificationBaseObjects", "Add"), 0u);

  IZelmarDocumentPtr doc = NewPart();
  IPartPtr part = Top(doc);
  part->SetName(L"Плита");
  part->SetMarking(L"DIE.01.005");
  part->Update();
  R().IDoc = doc;
  R().IDoc3D = IZelmarDocument3DPtr(doc);
  // Name and marking are taken from the part; the text argument fills only the note column.
  MA.drSpcObj3D(P7K::tDetail, Str("Сталь 45"), part);
  ISpecificationBaseObjectPtr o = Item(doc, 0);
  ASSERT_TRUE(o);
  EXPECT_EQ(Column(o, zrSColumnName), L"Плита");
  EXPECT_EQ(Column(o, zrSColumnMark), L"DIE.01.005");
  EXPECT_EQ(Column(o, zrSColumnNote), L"Сталь 45");
  ASSERT_EQ(o->GetGeometry().size(), 1u);
  EXPECT_TRUE(IsSameObject(o->GetGeometry()[0], part));
  EXPECT_EQ(J().Find("ISpecificationBaseObject", "SetGeometry")[0].Values[1], "false");
}

TEST_F(ModelerApiSpcTest, NothingWhileCapturingOrWithoutADocument)
{
  TContour captured;
  // A non-empty AContour means capturing, and drCreateLeafSpw then opens no document.
  MA.R2->AContour.Add(&captured);
  MA.drCreateLeafSpw(InProjectsStr("die"), Str());
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  MA.R2->AContour.Clear();
  // Capturing has ended, so from here the missing document is what stops the calls. The journal is
  // emptied so that a size of 0 proves that none of the three reached the host.
  J().Clear();
  Str name("x");
  MA.drSpcObj(name, P7K::tDetail, nullptr);
  MA.drSpcObject(P7K::tDetail, InProjectsStr("d"), 1, 1);
  MA.drCloseLeafSpw(true);
  EXPECT_EQ(J().Size(), 0u);
}
