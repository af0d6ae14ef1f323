// The host-API modeler: its registry, the nested macro list, start-up, the
// message boxes and help, and the process-wide objects of the modeler.
#include "Service/ModelerApi/drModelerAPI.h"

#include <filesystem>
#include <string>

#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Modeler/drControlModel.h"

#include "platform/zrapi/Transfer.h"

namespace drApi {

// Texts -----------------------------------------------------------------------------------------

Str ToStr(const std::wstring& Text) { return Str(std::u32string(Text.begin(), Text.end())); }

// Copies one element per character with no encoding step, so both texts have the same length and
// ToStr reverses it for characters that fit a wchar_t.
std::wstring ToWide(const Str& Text)
{
  const std::u32string t = Text.toU32();
  return std::wstring(t.begin(), t.end());
}

namespace {

// Message boxes ------------------------------------------------------------------------------

constexpr int QuestionIcon = 32, QuestionButtons = 4, QuestionOption = 1;
// Icon and buttons are added into one argument of ShowMessageBox and the option goes in
// separately: a question passes 32 + 4 = 36, this box 64 + 0 = 64.
constexpr int LiftIcon = 64, LiftButtons = 0, LiftOption = 0;
constexpr int WarningIcon = 48, WarningButtons = 0, WarningOption = 1;
constexpr int AnswerYes = 6;

// The boxes of the first modeler, as the core services' message output shows them.
class TApiMessageHost final : public IMessageHost
{
public:
  // Looks the modeler up at the time of the call, so no pointer can go stale; without a modeler
  // the text is dropped.
  void LiftBox(const TString& Text) override
  {
    if (TModelerApi::Last)
      TModelerApi::Last->LiftBox(Text);
  }
  // Without a modeler the answer is false, the same as a user who did not say yes.
  Boolean QuestionBox(const TString& Text, const TString& Title) override
  {
    return TModelerApi::Last ? TModelerApi::Last->QuestionBox(Text, Title) : false;
  }
};

// The outlets of the core services' messages: the running process's status
// bar, else the modeler's boxes.
class TApiOutlets final : public IMessageOutlets
{
public:
  // Null when no locator is set, no process runs or the process has no status bar.
  IMessageStatusBar* CurrentStatusBar() override
  {
    TRunningProcess* p = CurrentProcess();
    return p ? p->StatusBar() : nullptr;
  }
  // Tied to Last, so the core services get no host at all, rather than one that swallows their
  // texts, once the modeler is gone.
  IMessageHost* Host() override { return TModelerApi::Last ? &Boxes : nullptr; }

private:
  TApiMessageHost Boxes;
};

// Its address also serves as an identity: Unbind compares it with the installed outlets to see
// whether they are still the ones set here.
TApiOutlets Outlets;

// Translation of user texts through the host's dictionary ---------------------------------------

class TApiTranslation final : public ITranslationService
{
public:
  explicit TApiTranslation(zrapi::IZelmarDictionaryPtr iService) : Service(std::move(iService)) {}
  std::u32string Translate(const std::u32string& Text) override
  {
    const std::wstring r = Service->Translate(std::wstring(Text.begin(), Text.end()));
    return std::u32string(r.begin(), r.end());
  }
  // Deletes the object itself, so it must come from new, as Acquire makes it, and must not be
  // touched after this call.
  void Release() override { delete this; }

private:
  zrapi::IZelmarDictionaryPtr Service;
};

class TApiTranslator final : public ITranslator
{
public:
  // Gives a new service on each successful call, which the caller has to end with Release. The
  // answer is null while there is no modeler, no bound application or no dictionary.
  ITranslationService* Acquire() override
  {
    IApplication* app = TModelerApi::Last ? TModelerApi::Last->R3->Zelmar7 : nullptr;
    zrapi::IZelmarDictionaryPtr d = app ? app->GetDictionary() : nullptr;
    return d ? new TApiTranslation(std::move(d)) : nullptr;
  }
};

TApiTranslator Translator;

// Document variables of the announced variables ---------------------------------------------------

Real CurrentValue(const TIdVariable& V)
{
  // A bound variable is read through its pointer, so the current value counts and not the stored
  // one. Without a pointer, or with a type not listed below, V.Value is used.
  if (V.PData) {
    switch (V.Type) {
      case TVariablePtr::pvReal:
      case TVariablePtr::pvRealMultiply:
      case TVariablePtr::pvExpresionReal:
        return *V.PDataReal();
      // These types point at an Integer; reading them through PDataReal would misinterpret the
      // memory. The value widens to Real on return.
      case TVariablePtr::pvInteger:
      case TVariablePtr::pvIntegerDelta:
        return *V.PDataInteger();
      default:
        break;
    }
  }
  return V.Value;
}

// Each announced variable becomes a variable of the modeler's current part,
// linked to the same-named variable of LinkDocName when that is set.
void MakeLinkedVariables(TAVariable& Variables, TModeler3D* M, Boolean IsParametric)
{
  if (!M || !IsParametric)
    return;
  for (Integer i = 0; i < Variables.Count(); ++i) {
    const TIdVariable& v = Variables.Item(i);
    // The variable's name is taken from Comment and its note from Hint. The link below uses
    // Comment again, since both documents must name the variable alike.
    IVariablePtr hv = M->drAddVariable(v.Comment, CurrentValue(v), v.Hint);
    if (hv && !Variables.LinkDocName.Empty())
      hv->SetLink(ToWide(Variables.LinkDocName), ToWide(v.Comment));
  }
}

// The running process ----------------------------------------------------------------------------

TProcessLocator ProcessLocator = nullptr;

// The process's resource module: made on the first LoadResources, empty.
zrapi::SmartPtr<IResourcesModule>* ResourcesModule = nullptr;

}  // namespace

// Returns the previous locator so that a caller can put it back later; null is accepted and means
// that no process is running.
TProcessLocator SetProcessLocator(TProcessLocator Locator)
{
  TProcessLocator previous = ProcessLocator;
  ProcessLocator = Locator;
  return previous;
}

TRunningProcess* CurrentProcess() { return ProcessLocator ? ProcessLocator() : nullptr; }

// Nested macro list ------------------------------------------------------------------------------

TNestedArrayOf::TNestedArrayOf() : TArrayOf<IZelmarAPIObjectPtr>(8, 8), AObjects(64, 64) {}

// The base class's Add must be named in full: the Add of this class hides it and would file the
// macro as an object of the enclosing level.
void TNestedArrayOf::Begin(const IZelmarAPIObjectPtr& Macro) { TArrayOf<IZelmarAPIObjectPtr>::Add(Macro); }

// Closes the innermost macro and hands it over, or null when none is open. The objects noted for
// its level stay in AObjects, so call Objects first; otherwise the next macro opened at this depth
// would collect them.
IZelmarAPIObjectPtr TNestedArrayOf::End()
{
  if (Count == 0)
    return nullptr;
  IZelmarAPIObjectPtr& slot = Pop();
  IZelmarAPIObjectPtr r = std::move(slot);
  // Pop gives a reference to a slot the array still keeps, so it is nulled explicitly to hold no
  // host object beyond the pop.
  slot = nullptr;
  return r;
}

TNestedArrayOf::operator IZelmarAPIObjectPtr() const
{
  return Count > 0 ? (*this)[Count - 1] : IZelmarAPIObjectPtr();
}

// Notes the object under the depth of the innermost open macro, 1 for the outermost. A null
// object, or one made outside a macro, is ignored.
void TNestedArrayOf::Add(const IZelmarAPIObjectPtr& Obj)
{
  if (!Obj || Count == 0)
    return;
  TLevelObject& e = AObjects.Add();
  e.Level = Count;
  e.Object = Obj;
}

// Hands over the objects of the innermost open macro in the order they were added and forgets
// them. With levels 1, 2, 2 noted and two macros open, it returns the last two and cuts the list
// to one entry, which still belongs to the outer macro.
TVOfMO TNestedArrayOf::Objects()
{
  TVOfMO r;
  if (Count == 0 || !(*this)[Count - 1])
    return r;
  const IZelmarAPIObjectPtr macro = (*this)[Count - 1];  // held for the duration
  Integer first = -1;
  for (Integer i = 0; i < AObjects.Count; ++i) {
    TLevelObject& e = AObjects[i];
    if (e.Level != Count)
      continue;
    if (first < 0)
      first = i;
    r.push_back(IModelObjectPtr(e.Object));
    e.Object = nullptr;
  }
  if (first >= 0)
    AObjects.Count = first;
  return r;
}

// The references are nulled before the counts drop: the loops run up to Count, and setting it to 0
// first would leave the host objects held in the unused slots.
void TNestedArrayOf::Release()
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i] = nullptr;
  for (Integer i = 0; i < AObjects.Count; ++i)
    AObjects[i].Object = nullptr;
  Count = 0;
  AObjects.Count = 0;
}

// Registry ---------------------------------------------------------------------------------------

TRegistryApi::TRegistryApi() : APoints(64, 64) {}

// Release also clears the application pointer; it is put back so that it is still set while the
// members are destroyed after this body.
TRegistryApi::~TRegistryApi()
{
  IApplication* app = Zelmar7;
  Release();
  Zelmar7 = app;
}

// Drops the host objects but leaves the paths, the version numbers and LibFont, which is why
// Unbind empties LibFont itself. Repeating the call does no harm, as it assigns null again.
void TRegistryApi::Release()
{
  Library = nullptr;
  Zelmar7 = nullptr;
  SystemSettings = nullptr;
  ZelmarError = nullptr;
  ProgressBar = nullptr;
  IDoc = nullptr;
  ITessellationMng = nullptr;
  IDoc3D = nullptr;
  Part = nullptr;
  Obj = nullptr;
  Entity2D = nullptr;
  Obj3D = nullptr;
  Sketch = nullptr;
  Plane = nullptr;
  AMacroObject3D.Release();
  IDoc2D = nullptr;
  View = nullptr;
  DrawingContainer = nullptr;
  Symbols2DContainer = nullptr;
  AMacroObj.Release();
  MacroObj = nullptr;
  LastObj = nullptr;
  Polyline3D = nullptr;
  Leader = nullptr;
  CutLine = nullptr;
  Tolerance = nullptr;
  Hatch = nullptr;
  Colouring = nullptr;
  BoundariesObject = nullptr;
  Stamp = nullptr;
  Text = nullptr;
  TechnicalDemand = nullptr;
}

TADetailPart::~TADetailPart()
{
  for (Integer i = 0; i < Count; ++i)
    (*this)[i].Part = nullptr;
}

// Construction -----------------------------------------------------------------------------------

TModelerApi* TModelerApi::Last = nullptr;

// Last holds the first modeler made, in spite of its name; later ones leave it alone. R3 owns its
// registry and deletes it with the modeler.
TModelerApi::TModelerApi() : TModeler3D(Constraint), Constraint(*this), R3(new TRegistryApi(), true)
{
  if (!Last)
    Last = this;
}

// No other modeler takes over when the one in Last goes; the message boxes and the translator then
// find none.
TModelerApi::~TModelerApi()
{
  if (Last == this)
    Last = nullptr;
}

// Start-up ---------------------------------------------------------------------------------------

void TModelerApi::SetModulePath(const Str& iPathFileName)
{
  TRegistryApi& r = *R3;
  r.PathFileName = iPathFileName;
  const Integer P = std::max(r.PathFileName.RFind('\\'), r.PathFileName.RFind('/'));
  Integer D = r.PathFileName.RFind('.');
  // A dot inside a directory name also lands here: C:\v1.2\lib has P 8 and D 6, so D becomes 12
  // and the name is lib.
  if (D <= P)  // no extension: the name runs to the end
    D = r.PathFileName.Length() + 1;
  r.FileName = r.PathFileName.SubStr(P, D - 1 - P);
  r.ModuleName = r.FileName.Length() > 3 ? r.FileName.SubStr(3, r.FileName.Length() - 3) : Str();
  r.Path = r.PathFileName.SubStr(0, P);
}

void TModelerApi::Init(IApplication& app, const Str& ModuleName, const Str& iFontName)
{
  TRegistryApi& r = *R3;
  // Set before the hooks below are installed, because the translator and the boxes reach the
  // application through this pointer.
  r.Zelmar7 = &app;
  TMessager::SetOutlets(&Outlets);
  TDictionary::SetTranslator(&Translator);
  TAVariable::SetLinkedVariablesMaker(&MakeLinkedVariables);

  zrapi::IApplicationServicesPtr services = app.GetApplicationServices();
  // Must precede the uses of Path and FileName further down; without the services both become
  // empty.
  SetModulePath(services ? ToStr(services->GetModulePath(this)) : Str());

  ControlModel.ExecutePath = r.Path;
  ControlModel.HelpFile = r.Path + ControlModel.HelpName;
  // What making a detail current needs of the sheets: the mass of its file,
  // the name and density of its material and the drawing field of a sheet.
  TControlModel::Services.MassOfFile = [](const Str& FileName) { return MA.GetMassFile(FileName); };
  // A row outside the material table gives an empty name here and a density of 0 below instead of
  // an index out of range.
  TControlModel::Services.MaterialName = [](Integer Row) {
    return AMaterial.ValidIndex(Row) ? AMaterial[Row].Name : Str();
  };
  TControlModel::Services.MaterialDensity = [](Integer Row) {
    return AMaterial.ValidIndex(Row) ? AMaterial[Row].Density : Real(0);
  };
  TControlModel::Services.LeafLeftUp = [](Integer Format, Integer Orientation, Real& Left, Real& Top) {
    TLeafSelector::Instance().GetLeafLeftUp(Format, Orientation, Left, Top);
  };
  // Every sheet closed is fitted to the smallest format that holds its views.
  static TLeafSelectorMApi Fitting;
  TLeafSelector::Install(&Fitting);

  int major = 0, minor = 0, release = 0, build = 0;
  app.GetSystemVersion(major, minor, release, build);
  r.ZelmarIMajor = major;
  r.ZelmarIMinor = minor;
  r.ZelmarIRelease = release;
  r.ZelmarIBuild = build;
  Assign(r.IDoc, app.GetActiveDocument());
  Assign(r.SystemSettings, app.GetSystemSettings());
  Assign(r.ZelmarError, app.GetZelmarError());

  Dictionary.Init(r.FileName, r.Path, r.Path);

  // The host gives its directories without a trailing separator.
  const Str separator(std::string(1, static_cast<char>(std::filesystem::path::preferred_separator)).c_str());
  if (r.SystemSettings) {
    ControlModel.StatePath = ToStr(r.SystemSettings->GetDirectory(zrapi::zrSystemPathUserState)) + separator;
    ControlModel.StatePathName = ControlModel.StatePath + ControlModel.StateName;
    ControlModel.Path = ToStr(r.SystemSettings->GetDirectory(zrapi::zrSystemPathProjects)) + separator;
  }

  // LibFont doubles as the mark that the library was already looked up, so a repeated Init skips
  // the search and its messages. Unbind empties it to make the next Init search again.
  if (r.LibFont.Empty()) {
    zrapi::ILibraryManagerPtr manager = app.GetLibraryManager();
    zrapi::IProceduresLibrariesPtr libraries = manager ? manager->GetProceduresLibraries() : nullptr;
    Assign(r.Library, libraries ? libraries->GetItemByFile(ToWide(r.PathFileName)) : nullptr);
    r.LibFont = iFontName;
    if (!r.Library)
      Messager.LiftBox(Str("Не подключена библиотека ") + r.FileName, TMessager::toAlways);
    else {
      r.LibFont = ToStr(r.Library->GetFontName());
      if (r.LibFont.Empty()) {
        r.LibFont = iFontName;
        Messager.LiftBox(ToStr(r.Library->GetTitle()), TMessager::toAlways);
      }
    }
  }
}

void TModelerApi::Unbind()
{
  if (Last == this) {
    // Swaps in null to learn what was installed and puts it back if it is not ours, so outlets set
    // by someone else survive. The translator and the variables maker follow the same pattern.
    IMessageOutlets* outlets = TMessager::SetOutlets(nullptr);
    if (outlets != &Outlets)
      TMessager::SetOutlets(outlets);
    ITranslator* translator = TDictionary::SetTranslator(nullptr);
    if (translator != &Translator)
      TDictionary::SetTranslator(translator);
    TLinkedVariablesMaker maker = TAVariable::SetLinkedVariablesMaker(nullptr);
    if (maker != &MakeLinkedVariables)
      TAVariable::SetLinkedVariablesMaker(maker);
  }
  Selector.Selection7 = nullptr;
  Selector.Choose7 = nullptr;
  TControlModel::Services = {};
  R3->Release();
  R3->LibFont = Str();
  // These belong to the core registry R2, which the release of R3 does not reach.
  R2->CurDrawingObject = nullptr;
  R2->PrevDrawingObject = nullptr;
}

void TModelerApi::LoadResources(IApplication& App)
{
  if (!ResourcesModule) {
    static zrapi::SmartPtr<IResourcesModule> module;  // released at exit
    ResourcesModule = &module;
  }
}

// The text is empty when no library is connected or it offers no resource module.
std::wstring TModelerApi::LoadResourceString(IResourcesModule* RM, std::int32_t strId)
{
  if (!R3->Library)
    return {};
  zrapi::SmartPtr<IResourcesModule> provider = R3->Library->GetResourcesModule();
  return provider ? provider->LoadString(static_cast<unsigned>(strId), RM) : std::wstring();
}

void TModelerApi::OpenHelp(const Str& HelpFile, Integer TypeHelp, Integer Id)
{
  if (R3->Library)
    R3->Library->ShowHelp(Id, 0);
}

Boolean TModelerApi::QuestionBox(const Str& Text, const Str& Title)
{
  IApplication* app = R3->Zelmar7;
  if (!app)
    return false;
  // The interface lock is lifted while the box waits for the user, then set back to the value
  // found, not simply to locked.
  const int lock = app->GetInterfaceLock();
  app->SetInterfaceLock(0);
  const int answer =
      app->ShowMessageBox(ToWide(Text), ToWide(R3->FileName), QuestionIcon + QuestionButtons, QuestionOption);
  app->SetInterfaceLock(lock);
  return answer == AnswerYes;
}

void TModelerApi::LiftBox(const Str& Text)
{
  IApplication* app = R3->Zelmar7;
  if (!app)
    return;
  const int lock = app->GetInterfaceLock();
  app->SetInterfaceLock(0);
  app->ShowMessageBox(ToWide(Text), ToWide(R3->FileName), LiftIcon + LiftButtons, LiftOption);
  app->SetInterfaceLock(lock);
}

void TModelerApi::WarningBox(const Str& Text, const Str& Title)
{
  if (IApplication* app = R3->Zelmar7)
    app->ShowMessageBox(ToWide(Text), ToWide(R3->FileName), WarningIcon + WarningButtons, WarningOption);
}

IAPIObjectPtr TModelerApi::Transfer(const IAPIObjectPtr& Obj, std::int64_t apiNewType, std::int64_t objType)
{
  return Obj;
}

IZelmarAPIObjectPtr TModelerApi::Transfer(const std::int64_t& Obj, const std::int64_t& Doc)
{
  if (Obj == 0)
    return nullptr;
  zrapi::ITransferServicePtr transfer = zrapi::GetTransferService();
  return transfer ? transfer->GetObjectByReference(Obj, Doc) : nullptr;
}

// The creation pattern's registering step and the backup-and-close rule ---------------------------

void TModelerApi::Register3D(const IModelObjectPtr& Object)
{
  // Makes the object the current one and also passes it to the macro list, so that an open macro
  // can take it in.
  Assign(R3->Obj3D, Object);
  R3->AMacroObject3D.Add(IZelmarAPIObjectPtr(Object));
}

// Keeps the extension last: for C:\a\part.m3d the slash is at 5 and the dot at 10, which gives
// C:\a\part.bak.m3d. A name without an extension gets .bak at its end.
Str TModelerApi::BackupName(const Str& FileName)
{
  const Integer slash = std::max(FileName.RFind('\\'), FileName.RFind('/'));
  const Integer dot = FileName.RFind('.');
  if (dot <= slash)
    return FileName + Str(".bak");
  return FileName.SubStr(0, dot - 1) + Str(".bak") + FileName.SubStr(dot - 1, FileName.Length() - dot + 1);
}

// Returns false in every case, so a caller can report and fail in one statement. The host's reason
// is added when it has an error code and a text.
Boolean TModelerApi::HostRefused(const Str& What)
{
  Str text = What;
  if (zrapi::IZelmarError* error = R3->ZelmarError.Get()) {
    const std::wstring reason = error->GetErrorCode() != 0 ? error->GetErrorText() : std::wstring();
    if (!reason.empty())
      text = text + Str(": ") + ToStr(reason);
    // Reset after reading, so that this error does not turn up as the reason of a later refusal.
    error->ResetError();
  }
  Messager.LiftBox(text, TMessager::toAlways);
  return false;
}

// True means the caller may save under FileName, which includes no application, an empty name and
// no open document of that name. False comes back only when the backup could not be saved.
Boolean TModelerApi::BackupAndClose(const Str& FileName)
{
  IApplication* app = R3->Zelmar7;
  zrapi::IDocumentsPtr documents = app && !FileName.Empty() ? app->GetDocuments() : nullptr;
  if (!documents)
    return true;
  // The count is read once, which holds because the loop returns right after the first match and
  // does not go on over a list that Close has changed.
  for (int i = 0, n = documents->GetCount(); i < n; ++i) {
    IZelmarDocumentPtr doc = documents->GetItem(i);
    if (!doc || ToStr(doc->GetPathName()) != FileName)
      continue;
    // Without its backup the document keeps its file and stays open: the
    // new save must not write over it.
    const Str backup = BackupName(FileName);
    if (!HostCall(Str("Резервная копия не сохранена: ") + backup, [&] { return doc->SaveAs(ToWide(backup)); }))
      return false;
    // A refused close does not change the result: the document was saved under the backup name by
    // then, which is also the name the message gives.
    HostCall(Str("Документ не закрыт: ") + backup, [&] { return doc->Close(false); });
    return true;
  }
  return true;
}

// Process-wide objects ---------------------------------------------------------------------------
// Built in this order by this unit's static initialiser, before the host
// calls the library.

TModelerApi MA;
// Binds into MA's registry, so it must stay below MA; objects of one unit are built in the order
// of their definitions and destroyed in reverse.
TTransf2D& Transf2D = MA.R2->Transf2D;
TContourAPI ParametricData;
TADetailPart ADP(256, 256);
namespace {
TSelectorAPI SelectorInstance;
}
// A second name for SelectorInstance, and the object Instance returns, so both ways of access
// share one state.
TSelectorAPI& Selector = SelectorInstance;
TArrayOf<TPoint2D> CutPoint(50, 50);
Integer countCutPoint = 0;
Integer Counter = 0;

TSelectorAPI& TSelectorAPI::Instance() { return Selector; }

}  // namespace drApi
