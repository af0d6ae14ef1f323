// The host-API modeler's start-up, message boxes, the core services' message
// output and translation through it, the nested macro list, and document
// variables.
#include "Service/ModelerApi/drModelerAPI.h"

#include "ModelerApiFixture.h"

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"
#include "platform/zrapi/Text.h"

using namespace drApi;

namespace {

/// The host application as a library at another path sees it: every call
/// goes to the host, the module path is the one given.
class TAppAtPath final : public zrapi::IApplication, public zrapi::IApplicationServices
{
public:
  // The host is held by reference and not owned, so it must outlive this object.
  TAppAtPath(zrapi::IApplication& iHost, std::wstring iPath) : Host(iHost), Path(std::move(iPath)) {}
  // Both counts are constant because the tests keep this object on the stack: pointers taken to it
  // must never delete it, and it has to outlive them.
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }
  void* QueryInterface(zrapi::IID id) override
  {
    // The two interfaces implemented here are answered with this object, so a caller that queries
    // for the services still meets the replaced module path. Each cast selects the matching base,
    // whose address may differ from the other's, before it becomes an untyped pointer. Other ids
    // go to the host.
    if (id == zrapi::IApplication::Iid)
      return static_cast<zrapi::IApplication*>(this);
    if (id == zrapi::IApplicationServices::Iid)
      return static_cast<zrapi::IApplicationServices*>(this);
    return Host.QueryInterface(id);
  }
  // The address asked about is ignored; whatever module it lies in, the answer is the fixed path.
  std::wstring GetModulePath(const void*) override { return Path; }
  // Returns this object and not the host's services, otherwise GetModulePath would give the real
  // path again.
  zrapi::IApplicationServicesPtr GetApplicationServices() override { return this; }
  zrapi::IZelmarDocumentPtr GetActiveDocument() override { return Host.GetActiveDocument(); }
  zrapi::IDocumentsPtr GetDocuments() override { return Host.GetDocuments(); }
  zrapi::IProgressBarPtr GetProgressBar() override { return Host.GetProgressBar(); }
  void GetSystemVersion(int& a, int& b, int& c, int& d) override { Host.GetSystemVersion(a, b, c, d); }
  zrapi::ISystemSettingsPtr GetSystemSettings() override { return Host.GetSystemSettings(); }
  zrapi::IZelmarErrorPtr GetZelmarError() override { return Host.GetZelmarError(); }
  zrapi::ILibraryManagerPtr GetLibraryManager() override { return Host.GetLibraryManager(); }
  zrapi::IZelmarDictionaryPtr GetDictionary() override { return Host.GetDictionary(); }
  int ShowMessageBox(const std::wstring& t, const std::wstring& c, int s, int o) override
  {
    return Host.ShowMessageBox(t, c, s, o);
  }
  int GetInterfaceLock() override { return Host.GetInterfaceLock(); }
  void SetInterfaceLock(int lock) override { Host.SetInterfaceLock(lock); }
  zrapi::zrHideMessageEnum GetHideMessage() override { return Host.GetHideMessage(); }
  void SetHideMessage(zrapi::zrHideMessageEnum m) override { Host.SetHideMessage(m); }
  bool ExecuteCommand(int id) override { return Host.ExecuteCommand(id); }
  zrapi::IProcessParamPtr NewProcessParam() override { return Host.NewProcessParam(); }
  zrapi::IApplicationEventsPtr GetApplicationEvents() override { return Host.GetApplicationEvents(); }
  zrapi::IZelmarDocumentPtr StopProcess(int flag) override { return Host.StopProcess(flag); }
  zrapi::IAttrTypeMngPtr GetAttrTypeMng(const std::wstring& l) override { return Host.GetAttrTypeMng(l); }
  zrapi::IPropertyMngPtr GetPropertyMng(int k) override { return Host.GetPropertyMng(k); }

private:
  zrapi::IApplication& Host;
  std::wstring Path;
};

/// A host session in which each test binds drApi::MA itself.
class InitTest : public HostTest
{
protected:
  // MA is process-wide, so a binding left standing would carry over into the next test.
  void TearDown() override { MA.Unbind(); }
};

}  // namespace

// The second case mixes both separators: the backslash after "b" comes last, so the directory is
// "d:\a/b\", the file name "lib1" and the module name, without its leading "lib", just "1". In the
// third the only full stop belongs to the directory "lib.d", so it must not cut the file name.
TEST(ModelerApiPath, SplitAtTheLaterSeparatorAndTheLastFullStop)
{
  struct Case {
    const char *Path, *FileName, *ModuleName, *Dir;
  } cases[] = {
      {"/opt/lib/libAbcd.so", "libAbcd", "Abcd", "/opt/lib/"},
      {"d:\\a/b\\lib1.x", "lib1", "1", "d:\\a/b\\"},
      {"/opt/lib.d/libNoExt", "libNoExt", "NoExt", "/opt/lib.d/"},
  };
  TModelerApi M;
  for (const Case& c : cases) {
    // The same object is used for all the cases, so each call has to replace all four fields left
    // by the one before.
    M.SetModulePath(c.Path);
    EXPECT_EQ(M.R3->FileName, Str(c.FileName)) << c.Path;
    EXPECT_EQ(M.R3->ModuleName, Str(c.ModuleName)) << c.Path;
    EXPECT_EQ(M.R3->Path, Str(c.Dir)) << c.Path;
    EXPECT_EQ(M.R3->PathFileName, Str(c.Path));
  }
}

// The path given by TAppAtPath was never added to the host's libraries. Init still has to finish:
// it shows one box, leaves Library empty, takes its last argument as the font and fills the
// execute path from the module path.
TEST_F(InitTest, ALibraryTheHostDoesNotListSaysSoAndGoesOn)
{
  TAppAtPath at(app, L"/opt/lib/libAbcd.so");
  MA.Init(at, "QuvoVizIdav.rtw", "#Stamp");
  std::vector<zrapi::MessageBoxRecord> boxes = host.User().Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Не подключена библиотека libAbcd");
  EXPECT_EQ(boxes[0].Caption, "libAbcd");
  EXPECT_EQ(boxes[0].Style, 64);
  EXPECT_FALSE(MA.R3->Library);
  EXPECT_EQ(MA.R3->LibFont, Str("#Stamp"));
  EXPECT_EQ(ControlModel.ExecutePath, Str("/opt/lib/"));
  // A missing library gives an empty string here, not a failure.
  EXPECT_EQ(MA.LoadResourceString(nullptr, 5), std::wstring());
  MA.OpenHelp("x", 0, 3);  // nothing without the library
  // The journal shows that OpenHelp did not reach the host at all.
  EXPECT_EQ(host.GetJournal().Count("IProceduresLibrary"), 0u);
}

TEST_F(InitTest, BindsTheHostAndTheCoreServices)
{
  // The library is added under the very path the host reports for the module holding MA; this
  // match is what lets Init find it, unlike in the test above.
  const std::wstring path = app.GetApplicationServices()->GetModulePath(&MA);
  host.AddLibrary(path, L"", L"Штампы");
  host.SetResourceString(path, 7, L"seven");
  host.SetTranslation(L"Да", L"Yes");
  // The document has to be open before Init, which is expected to pick it up as IDoc.
  zrapi::IZelmarDocumentPtr doc = NewPart();
  MA.Init(app, "QuvoVizIdav.rtw", "#Stamp");

  TRegistryApi& r = *MA.R3;
  EXPECT_EQ(r.Zelmar7, &app);
  EXPECT_TRUE(r.Library);
  EXPECT_EQ(r.ZelmarIMajor, host.Options().Major);
  EXPECT_TRUE(zrapi::IsSameObject(r.IDoc, doc));
  EXPECT_TRUE(r.SystemSettings && r.ZelmarError);
  // the settings' directories with this platform's separator
  EXPECT_EQ(ControlModel.StatePath, drApi::ToStr(zrapi::PathToWide(host.Options().UserStateDir)) + Str("/"));
  EXPECT_EQ(ControlModel.Path, drApi::ToStr(zrapi::PathToWide(host.Options().ProjectsDir)) + Str("/"));
  EXPECT_EQ(ControlModel.StatePathName, ControlModel.StatePath + ControlModel.StateName);
  // a library without a font: the given font, and its title is shown
  EXPECT_EQ(r.LibFont, Str("#Stamp"));
  // The single box holds the library's title, so the "not connected" message was not shown as
  // well.
  ASSERT_EQ(host.User().Boxes().size(), 1u);
  EXPECT_EQ(host.User().Boxes()[0].Text, "Штампы");
  EXPECT_EQ(MA.LoadResourceString(nullptr, 7), L"seven");
  MA.OpenHelp("ignored", 9, 12);
  ASSERT_TRUE(host.GetJournal().Last("IProceduresLibrary", "ShowHelp"));
  // The first value passed on is 12, the last argument of OpenHelp; neither the text nor the 9
  // takes its place.
  EXPECT_EQ(host.GetJournal().Last("IProceduresLibrary", "ShowHelp")->Values[0], "12");

  // the core services' messages and translations go through the host
  host.User().ClearBoxes();
  // The boxes were cleared just before, so the one counted below is this message and not the title
  // shown by Init.
  Messager.LiftBox("Сообщение", TMessager::toApi);
  ASSERT_EQ(host.User().Boxes().size(), 1u);
  EXPECT_EQ(host.User().Boxes()[0].Text, "Сообщение");
  EXPECT_EQ(DC("Да"), Str("Yes"));
  MA.Unbind();
  // Once unbound, the dictionary no longer asks the host and gives the text back untranslated.
  EXPECT_EQ(DC("Да"), Str("Да"));
}

// The lock starts at 3. A question or LiftBox reads it, sets it to 0 while the box is up and then
// puts 3 back; WarningBox leaves it alone. The host records the lock with each box, which makes
// both behaviours visible.
TEST_F(ModelerApiTest, MessageBoxesCodesAndTheInterfaceLock)
{
  app.SetInterfaceLock(3);
  // The answers are used up in the order queued, one per question. Only yes gives true; cancel
  // counts as no.
  host.User().QueueAnswer(zrapi::zrAnswerYes);
  host.User().QueueAnswer(zrapi::zrAnswerNo);
  host.User().QueueAnswer(zrapi::zrAnswerCancel);
  EXPECT_TRUE(MA.QuestionBox("q1", "not used"));
  EXPECT_FALSE(MA.QuestionBox("q2", ""));
  EXPECT_FALSE(MA.QuestionBox("q3", ""));
  MA.LiftBox("lift");
  MA.WarningBox("warn", "not used");

  struct Expected {
    const char* Text;
    // LockSeen is the interface lock in force while the box was shown: 0 for the questions and
    // LiftBox, 3 for the warning.
    int Icon, Buttons, Option, LockSeen;
  } expected[] = {{"q1", 32, 4, 1, 0}, {"q2", 32, 4, 1, 0}, {"q3", 32, 4, 1, 0}, {"lift", 64, 0, 0, 0},
                  {"warn", 48, 0, 1, 3}};
  std::vector<zrapi::MessageBoxRecord> boxes = host.User().Boxes();
  ASSERT_EQ(boxes.size(), 5u);
  // Every box is expected to carry the module's file name as caption, whatever was passed as the
  // second argument.
  const std::string caption = zrapi::ToUtf8(drApi::ToWide(R().FileName));
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].Text, expected[i].Text);
    EXPECT_EQ(boxes[i].Caption, caption);
    EXPECT_EQ(boxes[i].Icon, expected[i].Icon) << boxes[i].Text;
    EXPECT_EQ(boxes[i].Buttons, expected[i].Buttons) << boxes[i].Text;
    EXPECT_EQ(boxes[i].Option, expected[i].Option) << boxes[i].Text;
    EXPECT_EQ(boxes[i].InterfaceLock, expected[i].LockSeen) << boxes[i].Text;
  }
  // Three questions and one LiftBox make four reads. The count is taken before the next line,
  // which itself calls GetInterfaceLock on the application.
  EXPECT_EQ(J().Count("IApplication", "GetInterfaceLock"), 4u);  // not around the warning
  EXPECT_EQ(app.GetInterfaceLock(), 3);                          // restored

  // without the application nothing is shown and the question is no
  TModelerApi unbound;
  EXPECT_FALSE(unbound.QuestionBox("q", ""));
  unbound.LiftBox("l");
  EXPECT_EQ(host.User().Boxes().size(), 5u);
}

// Objects are stored in one list across the levels, and each Begin opens a new innermost level.
// Objects() returns and removes what was added since that Begin, while End closes the level and
// returns its macro, so a level's objects have to be taken in turn, inner before outer.
TEST(ModelerApiNestedArray, ObjectsTakesOutTheInnermostLevel)
{
  zrapi::Host host;
  zrapi::IZelmarDocumentPtr doc = host.App().GetDocuments()->Add(zrapi::zrDocumentPart, true);
  zrapi::IPartPtr part = zrapi::IZelmarDocument3DPtr(doc)->GetTopPart();
  std::vector<zrapi::IZelmarAPIObjectPtr> v;
  for (int i = 0; i < 7; ++i)
    v.push_back(part->AddVariable(L"v" + std::to_wstring(i), L"", i));

  TNestedArrayOf A;
  A.Add(v[0]);  // no macro open: nothing
  EXPECT_EQ(A.AObjects.Count, 0);
  A.Begin(v[5]);
  A.Add(v[0]);
  A.Add(v[1]);
  // A null is skipped: four Add calls leave three stored objects.
  A.Add(nullptr);
  A.Add(v[2]);
  A.Begin(v[6]);
  // Converted to an object, the array gives the innermost open macro.
  EXPECT_TRUE(zrapi::IsSameObject(IZelmarAPIObjectPtr(A), v[6]));
  EXPECT_TRUE(A.Objects().empty());  // nothing at depth 2
  EXPECT_EQ(A.AObjects.Count, 3);
  A.Add(v[3]);
  A.Add(v[4]);
  // Five objects are stored now, 3 outer and 2 inner. Taking the inner two leaves 3.
  TVOfMO inner = A.Objects();
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_TRUE(zrapi::IsSameObject(inner[0], v[3]));
  EXPECT_TRUE(zrapi::IsSameObject(inner[1], v[4]));
  EXPECT_EQ(A.AObjects.Count, 3);
  // Closing v[6] makes the level of v[5] the innermost again, so the next Objects() call returns
  // v[0], v[1] and v[2].
  EXPECT_TRUE(zrapi::IsSameObject(A.End(), v[6]));
  TVOfMO outer = A.Objects();
  ASSERT_EQ(outer.size(), 3u);
  EXPECT_TRUE(zrapi::IsSameObject(outer[2], v[2]));
  EXPECT_EQ(A.AObjects.Count, 0);
  EXPECT_TRUE(zrapi::IsSameObject(A.End(), v[5]));
  // With no macro open, End gives null.
  EXPECT_FALSE(A.End());
  EXPECT_TRUE(A.Objects().empty());
}

TEST_F(ModelerApiTest, ProcessWideObjectsAndTheIdentityOfRegistryFields)
{
  EXPECT_EQ(MA.Is(), mAPI);
  // The global name refers to the registry's own field and is not a copy, so a change through
  // either is seen through both.
  EXPECT_EQ(&Transf2D, &MA.R2->Transf2D);
  EXPECT_EQ(&TSelectorAPI::Instance(), &Selector);
  EXPECT_EQ(TModelerApi::Last, &MA);
  EXPECT_EQ(ADP.Count, 0);
  EXPECT_EQ(ParametricData.Count, 0);
  EXPECT_TRUE(MA.NeedFixConstraintPoint());
  EXPECT_FALSE(MA.Constraint.Active);
  // The value is above the 32-bit range but is a whole number that a double holds exactly, so
  // comparing for equality is sound.
  EXPECT_EQ(R().MATERIAL_ATTR_ID, 232089080430.0);

  // the same host object is not stored again; another replaces and releases it
  zrapi::IZelmarDocumentPtr doc = NewPart();
  zrapi::IPartPtr a = Top(doc);
  // The baseline count before MA holds the part; the checks below measure MA's share against it.
  const unsigned long alone = zrapi::UseCount(a.Get());
  MA.SetPart(a);
  // The part comes back by way of another interface, yet is still recognised as the same object,
  // so MA holds one reference and not two.
  MA.SetPart(zrapi::IPartPtr(zrapi::IFeaturePtr(a)));
  EXPECT_EQ(zrapi::UseCount(a.Get()), alone + 1);
  zrapi::IPartPtr b = Top(NewPart());
  MA.SetPart(b);
  EXPECT_EQ(zrapi::UseCount(a.Get()), alone);
  EXPECT_TRUE(zrapi::IsSameObject(MA.GetPart(), b));

  // Transfer: the object itself; an older-interface reference through the host
  EXPECT_EQ(MA.Transfer(zrapi::IAPIObjectPtr(a), 1, 2).Get(), zrapi::IAPIObjectPtr(a).Get());
  // A zero reference gives null.
  EXPECT_FALSE(MA.Transfer(std::int64_t(0), std::int64_t(0)));
  const std::int64_t ref = zrapi::IAPIObjectPtr(a)->GetReference();
  EXPECT_TRUE(zrapi::IsSameObject(MA.Transfer(ref, std::int64_t(0)), a));
}

TEST_F(ModelerApiTest, DocumentVariables)
{
  zrapi::IZelmarDocumentPtr doc = NewPart();
  zrapi::IPartPtr part = Top(doc);
  part->AddVariable(L"H", L"height", 10);
  // Selects the part that the calls below write to; none of them is passed one.
  MA.drGetPart(pTop_Part, zrapi::zrDocumentPart);

  // H exists with the value 10, so only its value changes, to 12.5.
  IVariablePtr h = MA.drAddVariable("H", 12.5, "other note");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->GetValue(), 12.5);
  EXPECT_EQ(h->GetNote(), L"height");  // an existing variable keeps its note
  IVariablePtr w = MA.drAddVariable("W", 4, "width");
  ASSERT_TRUE(w);
  EXPECT_EQ(w->GetNote(), L"width");
  // Setting the value of an unknown name creates the variable, with an empty note.
  MA.drSetValue("D", 3);
  IVariablePtr d = zrapi::IFeaturePtr(part)->GetVariable(false, false, L"D");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->GetValue(), 3);
  EXPECT_EQ(d->GetNote(), L"");

  // the announced variables become variables of the part, linked when asked
  Real a = 7, b = 8;
  TAVariable vars;
  // AddVar keeps the address of the number and not its value, so a and b must outlive vars.
  vars.AddVar("A", &a, "first");
  vars.AddVar("B", &b, "second");
  a = 70;  // the current value counts
  // With false, a variable the part lacks is not created.
  vars.drAddLinkedVariables(&MA, false);
  EXPECT_FALSE(zrapi::IFeaturePtr(part)->GetVariable(false, false, L"A"));
  vars.drAddLinkedVariables(&MA, true);
  IVariablePtr va = zrapi::IFeaturePtr(part)->GetVariable(false, false, L"A");
  ASSERT_TRUE(va);
  EXPECT_EQ(va->GetValue(), 70);
  EXPECT_EQ(va->GetNote(), L"first");
  EXPECT_EQ(J().Count("IVariable", "SetLink"), 0u);
  const std::string assembly = (Projects() / "asm.a3d").string();
  vars.LinkDocName = assembly.c_str();
  vars.drAddLinkedVariables(&MA, true);
  // One link for each announced variable, made in the order of announcement; each names the
  // document and the variable itself, so the second is for B.
  ASSERT_EQ(J().Count("IVariable", "SetLink"), 2u);
  EXPECT_EQ(J().Find("IVariable", "SetLink")[1].Values, (std::vector<std::string>{assembly, "B"}));
}
