// The host-API modeler on host documents: the part a command works in,
// creating, saving and closing the documents of details, entities and
// bodies, the selector, and the records of the user storage.
#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/ModelerApi/drZelmar.h"

#include "ModelerApiFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Service/Core/Messager.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "platform/zrapi/Text.h"

using namespace drApi;
using zrapi::zrDocumentAssembly;
using zrapi::zrDocumentDrawing;
using zrapi::zrDocumentPart;

namespace {

/// A running process that records what the modeler hands it.
class TRecordingProcess final : public TRunningProcess, public IMessageStatusBar
{
public:
  // Each callback that records adds a verb and its UTF-8 text to this one list, so a single
  // comparison checks both the texts and their order across the callbacks. StatusBox adds nothing.
  std::vector<std::string> Calls;
  void SetPrompt(const Str& P) override { Calls.push_back("prompt " + Utf8(P)); }
  void NextProgress(const Str& M) override { Calls.push_back("next " + Utf8(M)); }
  void UpdateProgress(const Str& M) override { Calls.push_back("update " + Utf8(M)); }
  IMessageStatusBar* StatusBar() override { return this; }
  void LiftBox(const TString& Text, Integer Delay) override { Calls.push_back("lift " + Utf8(Text)); }
  void StatusBox(const TString& Text, Integer Delay) override {}
  static std::string Utf8(const Str& S) { return zrapi::ToUtf8(drApi::ToWide(S)); }

  // Static because the locator is a plain function that takes no object. A test that sets it must
  // reset it before its process goes out of scope.
  static TRecordingProcess* Running;
  static TRunningProcess* Locate() { return Running; }
};
TRecordingProcess* TRecordingProcess::Running = nullptr;

/// A product with detail 5 present and detail 3 absent.
class ProductTest : public ModelerApiTest
{
protected:
  // The table, the file prefix and the marking are filled in before the model is made current, so
  // the modeler works on a complete product from its first call.
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    for (Integer i = 0; i < 6; ++i)
      Table[i].Number = i;
    Table[5].Name = Str("Плита");
    Model.SetDetails(Table, 6);
    Model.SetExistDet(5, 5);
    // The prefix ends in a dash and the detail's number and extension are appended to it: "die-"
    // with detail 5 becomes "die-5.a3d" or "die-5.m3d".
    Model.prFileName = drApi::ToStr(zrapi::PathToWide(Projects() / "die-"));
    Model.NameMarking = "DIE.01";
    SetControlModel(&Model);
  }
  void TearDown() override
  {
    // The model is a member of the fixture, so the global pointer to it is dropped here, before
    // the fixture is destroyed.
    SetControlModel(nullptr);
    ModelerApiTest::TearDown();
  }
  // The path of the i-th SaveAs in the host's journal. With fewer saves it is an empty string, so
  // a missing save fails the comparison instead of reading past the list.
  std::wstring SavedAs(size_t i = 0)
  {
    auto saves = host.GetJournal().Find("IZelmarDocument", "SaveAs");
    return i < saves.size() ? zrapi::FromUtf8(saves[i].Values[0]) : std::wstring();
  }

  // Declared before Model, which is given this array, so it is destroyed after Model.
  TControlModel::dcDetail Table[6];
  TControlModel Model{"state", "help"};
};

}  // namespace

TEST_F(ModelerApiTest, GetPartChoosesThePartByDocumentType)
{
  // an assembly, asked for a part's top part
  zrapi::IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  // The two types are alternatives: the active assembly matches the second one here, while part or
  // unknown in the next check matches neither.
  EXPECT_TRUE(MA.IsActive(zrDocumentPart, zrDocumentAssembly));
  EXPECT_FALSE(MA.IsActive(zrDocumentPart, zrapi::zrDocumentUnknown));
  IPartPtr r = MA.drGetPart(pTop_Part, zrDocumentPart);
  EXPECT_TRUE(zrapi::IsSameObject(r, Top(assembly)));
  EXPECT_TRUE(zrapi::IsSameObject(R().Part, Top(assembly)));
  EXPECT_TRUE(R().ProgressBar);
  EXPECT_TRUE(Selector.Selection7);  // started
  EXPECT_TRUE(R().ITessellationMng);  // the 3D document's external tessellation
  // another kind of request on the assembly leaves Part as it was
  EXPECT_FALSE(MA.drGetPart(pNew_Part, zrDocumentPart));
  EXPECT_TRUE(zrapi::IsSameObject(R().Part, Top(assembly)));

  // a drawing active, or none: none, Part unchanged, the selector not started
  for (bool drawing : {true, false}) {
    MA.SetPart(Top(NewPart()));
    // This reference keeps the part object alive when its document is closed below, so comparing
    // the raw pointers afterwards still means something.
    const IPartPtr held = R().Part;
    host.CloseAllDocuments();
    if (drawing)
      app.GetDocuments()->Add(zrDocumentDrawing, true);
    // Emptied before the call, so that a manager found afterwards could only have come from
    // drGetPart.
    Selector.Selection7 = nullptr;
    EXPECT_FALSE(MA.drGetPart(pTop_Part, zrDocumentPart)) << drawing;
    EXPECT_EQ(R().Part.Get(), held.Get()) << drawing;
    EXPECT_FALSE(Selector.Selection7) << drawing;
    EXPECT_FALSE(R().IDoc3D);
  }

  // pEdit_Part: no part edited in place clears Part, and so does an edited object that is not a part
  host.CloseAllDocuments();
  zrapi::IZelmarDocumentPtr part = NewPart();
  // A part is set first, because only then does an empty Part after the call show that it was
  // cleared.
  MA.SetPart(Top(part));
  EXPECT_FALSE(MA.drGetPart(pEdit_Part, zrDocumentPart));
  EXPECT_FALSE(R().Part);
  zrapi::IZelmarDocumentPtr asmDoc = app.GetDocuments()->Add(zrDocumentAssembly, true);
  ASSERT_TRUE(host.SetEditInPlace(asmDoc.Get(), Top(asmDoc).Get()));
  EXPECT_TRUE(zrapi::IsSameObject(MA.drGetPart(pEdit_Part, zrDocumentPart), Top(asmDoc)));
  // The host refuses the IPart interface once, which makes the assembly's edited top part look
  // like an object that is not a part.
  host.GetFailures().Inject("IPart", "QueryInterface", zrapi::FailMode::None, 1);
  EXPECT_FALSE(MA.drGetPart(pEdit_Part, zrDocumentPart));
  EXPECT_FALSE(R().Part);
}

TEST_F(ModelerApiTest, EndGetPartReleasesOnlyWithADocument)
{
  zrapi::IZelmarDocumentPtr doc = NewPart();
  MA.drGetPart(pTop_Part, zrDocumentPart);
  zrapi::IPartPtr part = R().Part;
  // The count includes the reference in R().Part. Ending the work must give back exactly that one,
  // hence held - 1 below.
  const unsigned long held = zrapi::UseCount(part.Get());
  MA.drEndGetPart(false);
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().Part);
  EXPECT_EQ(zrapi::UseCount(part.Get()), held - 1);
  EXPECT_TRUE(R().IDoc3D);  // kept until the next call replaces it

  // no document: a held part stays
  MA.SetPart(part);
  // IDoc was emptied by the first drEndGetPart, so this call finds no document and leaves Part
  // alone.
  MA.drEndGetPart(false);
  EXPECT_TRUE(R().Part);
  // detached: forgotten without release
  const unsigned long before = zrapi::UseCount(part.Get());
  // Part already holds this same object, so fetching it again leaves the count at its earlier
  // value. Detaching must then empty the field without lowering the count.
  MA.drGetPart(pTop_Part, zrDocumentPart);
  ASSERT_TRUE(R().Part);
  // the other fields forgotten with it, to be given back below
  std::vector<zrapi::IZrUnknown*> forgotten;
  // The raw pointers are collected before detaching, since the fields are empty afterwards and the
  // references could no longer be given back. Fields that hold nothing are skipped.
  for (zrapi::IZrUnknown* o : {static_cast<zrapi::IZrUnknown*>(R().IDoc.Get()),
                               static_cast<zrapi::IZrUnknown*>(R().ProgressBar.Get()),
                               static_cast<zrapi::IZrUnknown*>(R().ITessellationMng.Get())})
    if (o)
      forgotten.push_back(o);
  MA.drEndGetPart(true);
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().Part);
  EXPECT_EQ(zrapi::UseCount(part.Get()), before);  // the forgotten field's reference stays taken
  // Released on the raw interface, so the local smart pointer keeps its own reference and only the
  // forgotten one is given back.
  part.Get()->Release();  // given back here, as the host would at its exit
  for (zrapi::IZrUnknown* o : forgotten)
    o->Release();
}

TEST_F(ProductTest, CreateNewPartOfADetail)
{
  // an assembly of detail 5: the model file with ".a3d"
  EXPECT_TRUE(MA.drCreate3DNewPart(5, 0, false, false));
  // The last argument chooses the kind of document: false gives the assembly "die-5.a3d" here,
  // true gives the part "die-5.m3d" in the tests below.
  EXPECT_EQ(SavedAs(), zrapi::PathToWide(Projects() / "die-5.a3d"));
  EXPECT_EQ(R().IDoc->GetDocumentType(), zrDocumentAssembly);
  EXPECT_EQ(R().Part->GetName(), L"Плита");
  // The marking is the product's marking, a dash and the detail's number.
  EXPECT_EQ(R().Part->GetMarking(), L"DIE.01-5");
  EXPECT_EQ(MA.R2->DI.cDetail, 5);
  EXPECT_EQ(R().CountDrawing, 1);
  EXPECT_TRUE(Selector.Selection7);

  // an absent detail: false, nothing counted
  EXPECT_FALSE(MA.drCreate3DNewPart(3, 0, false, true));
  EXPECT_EQ(R().CountDrawing, 1);
  // a present detail counts even when the host fails to make the document
  host.GetFailures().Inject("IDocuments", "Add", zrapi::FailMode::None);
  EXPECT_FALSE(MA.drCreate3DNewPart(5, 1, true, true));
  // The drawing is counted before the outcome of making the document is known: the failed call
  // still takes the count from 1 to 2, while the absent detail left it at 1.
  EXPECT_EQ(R().CountDrawing, 2);
}

TEST_F(ProductTest, CreatingOverAnOpenFileBacksItUpAndClosesItFirst)
{
  // The very path that the modeler works out for detail 5 as a part, so the creation below runs
  // into the open document.
  const std::filesystem::path file = Projects() / "die-5.m3d";
  zrapi::IZelmarDocumentPtr old = NewPart();
  // The body marks the old document: finding it in the backup later proves that the old content
  // went there, not the new empty part.
  host.AddBody(Top(old).Get(), Box(1, 2, 3));
  ASSERT_TRUE(old->SaveAs(zrapi::PathToWide(file)));

  EXPECT_TRUE(MA.drCreate3DNewPart(5, 0, false, true));
  // the old document went to the backup and was closed; the new one holds the file
  EXPECT_TRUE(std::filesystem::exists(Projects() / "die-5.bak.m3d"));
  ASSERT_EQ(app.GetDocuments()->GetCount(), 1);
  EXPECT_FALSE(zrapi::IsSameObject(app.GetDocuments()->GetItem(0), old));
  EXPECT_EQ(R().IDoc->GetPathName(), zrapi::PathToWide(file));
  // The suffix goes before the extension of the file name only. The dot in the folder "a.b" does
  // not count as one, so a name without an extension just gets ".bak" at its end.
  EXPECT_EQ(TModelerApi::BackupName("/x/a.b/c.m3d"), Str("/x/a.b/c.bak.m3d"));
  EXPECT_EQ(TModelerApi::BackupName("/x/a.b/c"), Str("/x/a.b/c.bak"));
  // the backup holds the old body
  zrapi::IZelmarDocumentPtr backup = app.GetDocuments()->Open(zrapi::PathToWide(Projects() / "die-5.bak.m3d"), false, false);
  ASSERT_TRUE(backup);
  EXPECT_EQ(zrapi::IFeaturePtr(Top(backup))->GetBodies().size(), 1u);
}

TEST_F(ProductTest, SaveAndCloseTheDocumentOfADetail)
{
  ASSERT_TRUE(MA.drCreate3DNewPart(5, 0, false, true));
  zrapi::IZelmarDocumentPtr doc = R().IDoc;
  // The first argument decides about closing: false saves and keeps the document current, true in
  // the next call also closes it and empties IDoc, IDoc3D and Part.
  MA.drSave3D(false, true);
  EXPECT_EQ(J().Count("IZelmarDocument", "Save"), 1u);
  EXPECT_TRUE(R().IDoc);
  MA.drSave3D(true, false);
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().IDoc3D);
  EXPECT_FALSE(R().Part);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  // nothing held: nothing happens
  J().Clear();
  MA.drSave3D(true, false);
  MA.drClose3D(true, P7K::tDetail);
  MA.drSave3DAs("/tmp/none.m3d", "x");
  // The journal was cleared just before, so a size of 0 shows that none of the three calls reached
  // the host.
  EXPECT_EQ(J().Size(), 0u);

  // drClose3D enters the part in the section it is given, then closes and forgets the document
  ASSERT_TRUE(MA.drCreate3DNewPart(0, 0, false, false));
  MA.R2->DI.Note = "note";
  MA.drClose3D(true, P7K::tSborka);
  auto entered = J().Find("ISpecificationBaseObjects", "Add");
  ASSERT_EQ(entered.size(), 1u);
  // The first value of the entry is the section that drClose3D was given, as the host received it.
  EXPECT_EQ(entered[0].Values[0], "5");
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().Part);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  // The journal was cleared after the earlier saves, so this one Save is drClose3D's own.
  EXPECT_EQ(J().Count("IZelmarDocument", "Save"), 1u);
  EXPECT_TRUE(std::filesystem::exists(Projects() / "die-0.a3d"));
  MA.R2->DI.Note = Str();
}

namespace {

// Reads the file in binary mode, so that two results can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const std::filesystem::path& File)
{
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(ProductTest, AFailedSaveKeepsTheDocumentOpenWithItsWork)
{
  ASSERT_TRUE(MA.drCreate3DNewPart(5, 0, false, true));
  const std::filesystem::path file = Projects() / "die-5.m3d";
  host.AddBody(R().Part.Get(), Box(1, 2, 3));
  ASSERT_TRUE(MA.drSave3D(false, false));
  const std::string saved = FileBytes(file);
  // From here the file holds one body and the open document two, so the checks can tell work that
  // was lost from work that was written.
  host.AddBody(R().Part.Get(), Box(4, 5, 6));  // not saved yet
  const IZelmarDocumentPtr doc = R().IDoc;

  // The host can report a failed save in four ways: false, nothing, minus one or an exception.
  // Each must count as a failure, or the document would be closed with its work unsaved.
  for (zrapi::FailMode mode :
       {zrapi::FailMode::False, zrapi::FailMode::None, zrapi::FailMode::MinusOne, zrapi::FailMode::Throw}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Removes the mode of the previous pass, so that one failure is in force at a time.
    host.GetFailures().Clear();
    host.GetFailures().Inject("IZelmarDocument", "Save", mode);
    host.User().ClearBoxes();
    EXPECT_FALSE(MA.drClose3D(true, P7K::tNotExist));
    EXPECT_FALSE(MA.drSave3D(true, false));
    EXPECT_FALSE(MA.drSave3D(false, false));
    // still open and current, both bodies there, the file untouched, and told
    EXPECT_TRUE(zrapi::IsSameObject(R().IDoc, doc));
    EXPECT_TRUE(R().IDoc3D);
    ASSERT_EQ(app.GetDocuments()->GetCount(), 1);
    EXPECT_EQ(zrapi::IFeaturePtr(Top(doc))->GetBodies().size(), 2u);
    EXPECT_EQ(FileBytes(file), saved);
    // The boxes were cleared at the start of the pass, so three of them means one message for each
    // of the three refused calls.
    ASSERT_EQ(host.User().Boxes().size(), 3u);
    EXPECT_NE(host.User().Boxes()[0].Text.find("die-5.m3d"), std::string::npos);
  }
  host.GetFailures().Clear();
  // Once the host saves again, the same close succeeds, and the reopened file holds both bodies:
  // the refused attempts cost nothing.
  EXPECT_TRUE(MA.drClose3D(true, P7K::tNotExist));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 0);
  EXPECT_FALSE(R().IDoc);
  zrapi::IZelmarDocumentPtr reopened = app.GetDocuments()->Open(zrapi::PathToWide(file), false, false);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(zrapi::IFeaturePtr(Top(reopened))->GetBodies().size(), 2u);
}

TEST_F(ProductTest, AFailedBackupNeitherClosesNorOverwritesTheOtherDocument)
{
  const std::filesystem::path other = Projects() / "other.m3d";
  zrapi::IZelmarDocumentPtr old = NewPart();
  host.AddBody(Top(old).Get(), Box(1, 2, 3));
  ASSERT_TRUE(old->SaveAs(zrapi::PathToWide(other)));
  host.AddBody(Top(old).Get(), Box(2, 2, 2));  // its unsaved work
  // Taken after the second body was added but not saved, so these bytes still describe a file with
  // one body.
  const std::string saved = FileBytes(other);
  // a folder stands where the backup would go
  std::filesystem::create_directory(Projects() / "other.bak.m3d");

  ASSERT_TRUE(MA.drCreate3DNewPart(5, 0, false, true));
  // Kept because the failed creation further down empties R().IDoc while this document stays open.
  const IZelmarDocumentPtr mine = R().IDoc;
  host.User().ClearBoxes();
  // The target file is open in another document, which has to go to its backup before it is
  // closed. The folder in the backup's place stops that, so the save must end before anything is
  // closed or overwritten.
  EXPECT_FALSE(MA.drSave3DAs(drApi::ToStr(zrapi::PathToWide(other)), "x"));
  EXPECT_EQ(FileBytes(other), saved);
  EXPECT_EQ(old->GetPathName(), zrapi::PathToWide(other));
  EXPECT_EQ(zrapi::IFeaturePtr(Top(old))->GetBodies().size(), 2u);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 2);
  EXPECT_EQ(mine->GetPathName(), zrapi::PathToWide(Projects() / "die-5.m3d"));
  ASSERT_FALSE(host.User().Boxes().empty());
  EXPECT_NE(host.User().Boxes()[0].Text.find("other.bak.m3d"), std::string::npos);

  // creating a document over the file fails the same way
  EXPECT_FALSE(MA.drCreate3D(true, true, drApi::ToStr(zrapi::PathToWide(other)), "y", ""));
  // The failed creation leaves no current document, although both open ones remain, as the count
  // below shows.
  EXPECT_FALSE(R().IDoc);
  EXPECT_EQ(FileBytes(other), saved);
  EXPECT_EQ(app.GetDocuments()->GetCount(), 2);

  // with the backup possible, the other document goes to it and the save succeeds
  std::filesystem::remove(Projects() / "other.bak.m3d");
  // The three fields are put back together from the same document, because the operations rely on
  // them agreeing.
  R().IDoc = mine;
  R().IDoc3D = zrapi::IZelmarDocument3DPtr(mine);
  R().Part = Top(mine);
  EXPECT_TRUE(MA.drSave3DAs(drApi::ToStr(zrapi::PathToWide(other)), "x"));
  EXPECT_EQ(mine->GetPathName(), zrapi::PathToWide(other));
  EXPECT_EQ(app.GetDocuments()->GetCount(), 1);
  // FileBytes gives an empty string for a missing file too, so this checks that the backup exists
  // and has content.
  EXPECT_EQ(FileBytes(Projects() / "other.bak.m3d").empty(), false);
}

TEST_F(ModelerApiTest, OpenActivateAndInsertFromFile)
{
  const std::wstring file = InProjects("plate.m3d");
  zrapi::IZelmarDocumentPtr doc = NewPart();
  host.AddBody(Top(doc).Get(), Box(10, 20, 5));
  ASSERT_TRUE(doc->SaveAs(file));
  zrapi::IZelmarDocumentPtr other = NewPart();
  EXPECT_TRUE(zrapi::IsSameObject(MA.GetOpenDocument(zrDocumentPart, drApi::ToStr(file)), doc));
  // The path alone is not enough: the same file asked for as an assembly is not found.
  EXPECT_FALSE(MA.GetOpenDocument(zrDocumentAssembly, drApi::ToStr(file)));
  EXPECT_TRUE(MA.ActivateADocument3D(drApi::ToStr(file), false));
  EXPECT_TRUE(zrapi::IsSameObject(app.GetActiveDocument(), doc));
  EXPECT_FALSE(MA.drOpen3D(drApi::ToStr(InProjects("missing.m3d")), true));
  doc->Close(false);
  // The file is no longer open, so with true the call opens it, whereas the call with false above
  // only had to switch to an open document.
  EXPECT_TRUE(MA.ActivateADocument3D(drApi::ToStr(file), true));
  EXPECT_EQ(R().IDoc->GetPathName(), file);

  // a component from the file in a new assembly
  zrapi::IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  MA.drGetPart(pTop_Part, zrDocumentAssembly);
  // From Begin to End the macro object collects what is created. The missing file adds nothing to
  // it, so one object is expected after both calls.
  R().AMacroObject3D.Begin(Top(assembly));
  MA.drCreatePartFromFile(drApi::ToStr(InProjects("missing.m3d")), false);
  EXPECT_TRUE(zrapi::IsSameObject(R().Part, Top(assembly)));
  MA.drCreatePartFromFile(drApi::ToStr(file), true);
  ASSERT_EQ(Top(assembly)->GetParts()->GetCount(), 1);
  EXPECT_TRUE(zrapi::IsSameObject(R().Part, Top(assembly)->GetParts()->GetItem(0)));
  EXPECT_TRUE(zrapi::IsSameObject(R().Obj3D, R().Part));
  EXPECT_EQ(R().AMacroObject3D.Objects().size(), 1u);
  R().AMacroObject3D.End();

  // colour: every body, then the part
  MA.SetPart(Top(assembly)->GetParts()->GetItem(0));
  J().Clear();
  MA.drColor3D(0x00FF00, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
  std::vector<std::string> calls;
  for (const zrapi::JournalEntry& e : J().Entries())
    if (e.Interface != "IFeature")
      calls.push_back(e.Interface + "." + e.Member);
  // The component has one body, so the seven colour settings appear once, followed by that body's
  // update. The part's update comes last, after its bodies. IFeature calls are filtered out above.
  EXPECT_EQ(calls, (std::vector<std::string>{"IColorParam.SetUseColor", "IColorParam.SetColor", "IColorParam.SetAmbient",
                                              "IColorParam.SetDiffuse", "IColorParam.SetSpecularity",
                                              "IColorParam.SetShininess", "IColorParam.SetEmission", "IBody.Update",
                                              "IPart.Update"}));
}

TEST_F(ModelerApiTest, EntitiesAndTheBodiesOfAnAssembly)
{
  const std::wstring pair = InProjects("pair.m3d");
  zrapi::IZelmarDocumentPtr doc = NewPart();
  host.AddBody(Top(doc).Get(), Box(1, 1, 1));
  host.AddBody(Top(doc).Get(), Box(2, 2, 2));
  ASSERT_TRUE(doc->SaveAs(pair));
  doc->Close(false);

  zrapi::IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrDocumentAssembly, true);
  IPartPtr top = Top(assembly);
  top->GetParts()->AddFromFile(pair, false, false);
  top->GetParts()->AddFromFile(pair, false, false);
  host.AddBody(top.Get(), Box(3, 3, 3));
  TArrayOf<IBodyPtr> bodies(4, 4);
  EXPECT_FALSE(MA.FindBody(nullptr, bodies));
  EXPECT_TRUE(MA.FindBody(top, bodies));
  // One body of the assembly's own and two from each of the two components: 1 + 2 * 2 = 5, more
  // than the 4 the array was constructed with.
  ASSERT_EQ(bodies.Count, 5);
  const IPartPtr first = top->GetParts()->GetItem(0), second = top->GetParts()->GetItem(1);
  // The expected order: the assembly's own body first, then those of each component in the order
  // of the components.
  const IPartPtr owners[] = {top, first, first, second, second};
  for (Integer i = 0; i < 5; ++i)
    EXPECT_TRUE(zrapi::IsSameObject(bodies[i]->GetPart(), owners[i])) << i;

  // names are compared exactly
  top->AddVariable(L"Width", L"", 1);
  EXPECT_TRUE(MA.FindEntity(top, zrapi::o3d_variable, "Width"));
  EXPECT_FALSE(MA.FindEntity(top, zrapi::o3d_variable, "width"));
  EXPECT_FALSE(MA.FindEntity(nullptr, zrapi::o3d_variable, "Width"));

  IModelObjectPtr component(first);
  MA.SetNameEntity(component, "Опора");
  EXPECT_EQ(first->GetName(), L"Опора");
  EXPECT_TRUE(MA.IsNotExcluded(component));
  EXPECT_TRUE(MA.IsNotExcludedOrRollBacked(component));
  EXPECT_FALSE(MA.ErrorEntity(component));
  zrapi::IFeaturePtr(first)->SetExcluded(true);
  EXPECT_FALSE(MA.IsNotExcluded(component));
  EXPECT_FALSE(MA.IsNotExcludedOrRollBacked(component));
  // A null object counts as unusable in every test: it is not "not excluded", and ErrorEntity
  // reports an error for it.
  EXPECT_FALSE(MA.IsNotExcluded(nullptr));
  EXPECT_TRUE(MA.ErrorEntity(nullptr));

  // deleting needs the current 3D document
  MA.DeleteEntity(IModelObjectPtr(second));
  // No 3D document is current yet, so the request ends without a call to the host. After drGetPart
  // below, the deletion goes through and one component remains.
  EXPECT_EQ(J().Count("IZelmarDocument", "Delete"), 0u);
  MA.drGetPart(pTop_Part, zrDocumentAssembly);
  MA.drDeleteObj(IModelObjectPtr(second));
  EXPECT_EQ(top->GetParts()->GetCount(), 1);
}

TEST_F(ModelerApiTest, SelectorBindsTheActiveDocument)
{
  // nothing active: unbound, every operation does nothing
  Selector.Begin();
  EXPECT_FALSE(Selector.Selection7);
  EXPECT_FALSE(Selector.Choose7);
  EXPECT_EQ(Selector.GetCount(), 0);
  Selector.Choose(nullptr);
  EXPECT_EQ(J().Count("IChooseManager"), 0u);

  // a drawing: its managers, and no 3D document
  zrapi::IZelmarDocumentPtr drawing = app.GetDocuments()->Add(zrDocumentDrawing, true);
  Selector.Begin();
  ASSERT_TRUE(Selector.Selection7);
  EXPECT_EQ(Selector.Selection7->GetManagerType(), zrapi::zrManager2D);
  EXPECT_FALSE(R().IDoc3D);
  EXPECT_TRUE(R().IDoc2D);

  // a part: two Begins leave one reference to each manager
  zrapi::IZelmarDocumentPtr doc = NewPart();
  zrapi::IPartPtr part = Top(doc);
  part->AddVariable(L"a", L"", 1);
  host.AddBody(part.Get(), Box(1, 1, 1));
  Selector.Begin();
  const unsigned long once = zrapi::UseCount(Selector.Selection7.Get());
  Selector.Begin();
  // The second Begin must release the manager it replaces. If it did not, the count would grow
  // with every Begin.
  EXPECT_EQ(zrapi::UseCount(Selector.Selection7.Get()), once);
  EXPECT_FALSE(R().IDoc2D);

  IZelmarAPIObjectPtr body = zrapi::IFeaturePtr(part)->GetBodies()[0];
  Selector.Select(nullptr);
  EXPECT_EQ(J().Count("ISelectionManager", "Select"), 0u);
  Selector.Select(body);
  EXPECT_EQ(Selector.GetCount(), 1);
  EXPECT_TRUE(zrapi::IsSameObject(Selector.Get7(0), body));
  EXPECT_EQ(Selector.GetObjectType(0), zrapi::o3d_body);
  // With one object selected, only index 0 is valid. Indexes past either end give nothing, and
  // their type reads as unknown.
  EXPECT_FALSE(Selector.Get7(1));
  EXPECT_FALSE(Selector.Get7(-1));
  EXPECT_EQ(Selector.GetObjectType(1), zrapi::o3d_unknown);
  EXPECT_EQ(Selector.GetSelected().size(), 1u);
  Selector.UnSelect(body);
  EXPECT_EQ(Selector.GetCount(), 0);
  // The null in the list must not upset the selection. Both selecting and choosing are then undone
  // at once by the two calls below.
  Selector.Select(TVOfKAO{body, nullptr});
  Selector.Choose(body);
  Selector.UnSelectAll();
  Selector.UnChooseAll();
  EXPECT_EQ(Selector.GetCount(), 0);
  EXPECT_TRUE(Selector.Choose7->GetChosenObjects().empty());
  Selector.Choose(nullptr);
  ASSERT_TRUE(J().Last("IChooseManager", "Choose"));
  // Unlike Select, which drops a null before it reaches the host, Choose passes it on while a
  // manager is bound.
  EXPECT_EQ(J().Last("IChooseManager", "Choose")->Values[0], "[none]");

  // End keeps the managers when detaching or without a document
  Selector.End(true);
  EXPECT_TRUE(Selector.Selection7);
  Selector.End(false);
  EXPECT_FALSE(Selector.Selection7);
  Selector.UnSelectAll();  // unbound: nothing
  Selector.SetCurrentManagerType(zrapi::zrManager3D);
  // Setting the manager type while unbound does not bind the selector again; that takes a Begin.
  EXPECT_FALSE(Selector.Selection7);
}

TEST_F(ModelerApiTest, UserStorageRecords)
{
  const std::wstring file = InProjects("stored.m3d");
  zrapi::IZelmarDocumentPtr doc = NewPart();
  ASSERT_TRUE(doc->SaveAs(file));
  // A zero in the middle and a 255 make sure that the record is kept by its length and as full
  // bytes, not as text.
  const TVUI8 bytes = Bytes({1, 0, 255, 7});
  TVUI8 read = Bytes({9});

  // no storage yet: false, the data left alone
  EXPECT_FALSE(MA.drGetUserData(doc, "Key", read, nullptr));
  // The 9 put in beforehand shows that the data was not touched. This differs from an absent key
  // in an existing storage, which empties it.
  EXPECT_EQ(read, Bytes({9}));
  EXPECT_FALSE(MA.drGetUserData(nullptr, "Key", read, nullptr));

  // round trip, for the document and for an object
  EXPECT_TRUE(MA.drSetUserData(doc, "Key", bytes, false, nullptr));
  EXPECT_TRUE(MA.drGetUserData(doc, "Key", read, nullptr));
  EXPECT_EQ(read, bytes);
  IZelmarAPIObjectPtr part(Top(doc));
  EXPECT_TRUE(MA.drSetUserData(doc, "Tied", Bytes({5, 6}), false, part));
  EXPECT_TRUE(MA.drGetUserData(doc, "Tied", read, part));
  EXPECT_EQ(read, Bytes({5, 6}));
  EXPECT_FALSE(MA.drGetUserData(doc, "Tied", read, nullptr));  // not the document's
  const auto write = J().Find("IUserDataStorage", "Write");
  ASSERT_FALSE(write.empty());
  EXPECT_EQ(write[0].Values, (std::vector<std::string>{"", "Key", "<4 bytes>", "Key"}));

  // an absent key and an empty record read false with empty data
  EXPECT_FALSE(MA.drGetUserData(doc, "Absent", read, nullptr));
  EXPECT_TRUE(read.empty());
  EXPECT_TRUE(MA.drSetUserData(doc, "Empty", TVUI8(), false, nullptr));
  EXPECT_FALSE(MA.drGetUserData(doc, "Empty", read, nullptr));

  // a refused first write falls back to the other; saved only when written
  host.GetFailures().Inject("IUserDataStorage", "Write/4", zrapi::FailMode::MinusOne);
  J().Clear();
  EXPECT_TRUE(MA.drSetUserData(doc, "Again", bytes, true, nullptr));
  // Two writes: the refused one with four arguments and the one with three that replaces it. The
  // save asked for by true follows once.
  EXPECT_EQ(J().Count("IUserDataStorage", "Write"), 2u);
  EXPECT_EQ(J().Count("IZelmarDocument", "Save"), 1u);
  EXPECT_TRUE(MA.drGetUserData(doc, "Again", read, nullptr));
  host.GetFailures().Inject("IUserDataStorage", "Write/3", zrapi::FailMode::False);
  J().Clear();
  // The refusal of the four-argument write is still in force, so now both ways fail. Nothing was
  // written, so nothing is saved despite the true.
  EXPECT_FALSE(MA.drSetUserData(doc, "Lost", bytes, true, nullptr));
  EXPECT_EQ(J().Count("IZelmarDocument", "Save"), 0u);
  host.GetFailures().Clear();

  // lists of objects, and a reading host that throws
  TVOfKAO objects{part, nullptr};
  EXPECT_TRUE(MA.drSetUserData(doc, "Objects", objects, false, nullptr));
  TVOfKAO back;
  EXPECT_TRUE(MA.drGetUserData(doc, "Objects", back, nullptr));
  // The null entry keeps its place in the list, so positions are the same after reading back.
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(zrapi::IsSameObject(back[0], part));
  host.GetFailures().Inject("IUserDataStorage", "Write/3", zrapi::FailMode::MinusOne, 1);
  EXPECT_TRUE(MA.drSetUserData(doc, "Objects2", objects, false, nullptr));  // through the other write
  EXPECT_TRUE(MA.drGetUserData(doc, "Objects2", back, nullptr));
  host.GetFailures().Inject("IUserDataStorage", "Read", zrapi::FailMode::Throw);
  // The host's exception is caught inside drGetUserData and comes out as an ordinary false.
  EXPECT_FALSE(MA.drGetUserData(doc, "Key", read, nullptr));
}

TEST_F(ProductTest, TheRunningProcessHearsOfProgressAndMessages)
{
  // none runs: nothing to tell
  MA.NextProgress("quiet");
  TRecordingProcess process;
  TRecordingProcess::Running = &process;
  SetProcessLocator(&TRecordingProcess::Locate);
  ASSERT_TRUE(MA.drCreate3DNewPart(5, 0, true, true));
  const std::string file = TRecordingProcess::Utf8(ControlModel.sfDetail3D(5, 0));
  const std::string missing = (Projects() / "nowhere" / "a.m3d").string();
  MA.drOpen3D(missing.c_str(), true);
  MA.NextProgress("n");
  MA.UpdateProgress("u");
  Messager.LiftBox("в строке состояния", TMessager::toAlways);
  // The order differs by operation: creating reports progress and then the prompt, opening does
  // the reverse, and it does so even for a file in a folder that does not exist.
  EXPECT_EQ(process.Calls, (std::vector<std::string>{"next " + file + " Плита", "prompt " + file + " Плита",
                                                      "prompt " + missing, "next " + missing, "next n",
                                                      "update u", "lift в строке состояния"}));
  // While a process is running, the message goes to its status bar instead of a box.
  EXPECT_TRUE(host.User().Boxes().empty());
  // The process lives on this test's stack, so both the locator and the pointer are reset before
  // it is destroyed; otherwise a later message would go to a dead object.
  SetProcessLocator(nullptr);
  TRecordingProcess::Running = nullptr;
}
