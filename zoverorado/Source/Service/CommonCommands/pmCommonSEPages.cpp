// The standard-element page's tabs "Деталь" (which catalogue family and row
// the elements are) and "Отверстие" (the mounting holes, one record at a
// time; every record of a body follows the one edited).
#include <filesystem>

#include "BaseDet/BaseDetail.h"
#include "Service/CommonCommands/pmCommonSE.h"
#include "Service/Core/BaseDetail.h"
#include "Service/Core/Dictionary.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TextBase.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace {

// Turns catalogue picks into the operation's element fields and keeps the hole edits tied to one
// hole record. OpenCatalogue loads the set and type lists that BuildCatalogueTab puts on the page,
// and CheckCatalogue then needs the row list built there. Later changes run down one chain in
// CatalogueChanged: set, type, family, key parameters, row, ending in ChooseRow and Evaluate. On
// the hole side SH.Current selects the record, while BoundSHI remembers whose fields the edits
// point at until ShowHole moves them.
Str T(const char* Utf8) { return DC(TString(Utf8)); }

/// The list's current text (empty for none).
TString Shown(const zrapi::IPropertyListPtr& List)
{
  return List ? drApi::ToStr(List->GetCurrentText()) : TString();
}

/// The position of the first V in A; -1 when none.
Integer PositionOf(const TArrayOf<int>& A, Integer V)
{
  for (Integer i = 0; i < A.Count; ++i)
    if (A[i] == V)
      return i;
  return -1;
}

/// The folder with its trailing separator: the catalogue's name is joined
/// to it as a path.
TString AsFolder(const TString& Path)
{
  TString Dir(Path);
  // The empty test comes first, so the last character is not read from an empty string. Either
  // slash counts as a separator: "a/b" becomes "a/b/", while "a\b\" stays as it is.
  if (Dir.Empty() || (Dir[Dir.Length() - 1] != '/' && Dir[Dir.Length() - 1] != '\\'))
    Dir.Add('/');
  return Dir;
}

/// The choice list's position and its bound value.
void Choose(TEnum& A, Integer Position)
{
  A = Position;
  static_cast<TArrayOf<TString>&>(A).Current = Position;
}

/// The family's profile-value members in the order of the hole edits.
Real THole3DParam::* const HoleField[TpmCommonSE::HoleValues] = {
    &THole3DParam::lF, &THole3DParam::lL, &THole3DParam::lR, &THole3DParam::F1, &THole3DParam::L,
    &THole3DParam::R,  &THole3DParam::F2, &THole3DParam::rL, &THole3DParam::rR, &THole3DParam::rF};
// Caption i labels the field HoleField[i], so both tables and the index ranges in HoleEditVisible
// must change together. Captions "l" and "r" stand for lL and rL.
const char* const HoleCaption[TpmCommonSE::HoleValues] = {"lF", "l", "lR", "F1", "L ", "R ", "F2", "r", "rR", "rF"};

/// Edit I shows for a hole of kind Kind.
Boolean HoleEditVisible(Integer I, Integer Kind)
{
  // Kind 1 shows edits 3 to 6 (F1, L, R, F2), kind 2 shows 0 to 2 and 4 to 6, kind 3 shows 7 to 9.
  // For another kind, such as 0, all ten are hidden.
  if (I <= 2)
    return Kind == 2;
  if (I == 3)
    return Kind == 1;
  if (I <= 6)
    return Kind == 1 || Kind == 2;
  return Kind == 3;
}

}  // namespace

// The catalogue page ---------------------------------------------------------------------------

Boolean TpmCommonSE::OpenCatalogue()
{
  const TString Dir = AsFolder(PathExecute);
  const TString File(CatalogueFile);
  if (!TextBase.Init(Dir, File)) {
    TString m(DC(TString("Не найдена база данных ")));
    m.Add(Dir);
    m.Add(File);
    Messager.LiftBox(m, TMessager::toAlways);
    return false;
  }
  if (!ABaseDetail.Activate)
    ABaseDetail.Set(Dir, File);
  ABaseDetail.Init();
  ABaseDetail.GetManufactures(AManufactures, false);
  Choose(AManufactures, 0);
  Choose(ATypes, 0);
  if (Object.EditMode) {
    // An edited operation starts from the set and type of its stored family. If the catalogue has
    // no such family, control falls through to the first set and type chosen above.
    if (const TDTable* D = ABaseDetail.GetTable(CommonSE.IdDetail)) {
      Choose(AManufactures, AManufactures.Index(D->Manufacturer));
      // The types depend on the set, so they are reloaded before the stored type is looked up
      // among them.
      ABaseDetail.GetTypes(AManufactures.Text(), ATypes, false);
      Choose(ATypes, ATypes.Index(D->Type));
      return true;
    }
  }
  ABaseDetail.GetTypes(AManufactures.Text(), ATypes, false);
  return true;
}

void TpmCommonSE::BuildCatalogueTab()
{
  tElement = AddTab(T("Деталь"), true);
  ccbManufactures = AddEditValue(T("Набор"), T("Набор"), AManufactures);
  ccbTypes = AddEditValue(T("Тип"), T("Тип"), ATypes);
  ABaseDetail.GetDetails(ATypes.Count() > 0 ? AManufactures.Text() : TString(), ATypes.Text(), ADetails.Name,
                         ADetails.R);
  // The position is -1 when the stored family is not in the list, which leaves no current entry.
  ADetails.Name.Current = PositionOf(ADetails.R, CommonSE.IdDetail);
  ccbDetails = AddEditValue(T("Деталь"), T("Деталь"), ADetails);
  FillParams(true);
  FillRows(true);
}

// Must run before FillRows, which filters by the texts of these three lists and takes its caption
// from the third parameter. Parameters are numbered from 1 in the catalogue call, hence k + 1.
void TpmCommonSE::FillParams(Boolean Build)
{
  TEnumStr* A[3] = {&ASP1, &ASP2, &ASP3};
  zrapi::IPropertyListPtr* L[3] = {&cbP1, &cbP2, &cbP3};
  for (Integer k = 0; k < 3; ++k) {
    TString Name, Comment;
    TArrayOf<TString>& Values = *A[k];
    ABaseDetail.GetParam(CommonSE.IdDetail, k + 1, Name, Comment, Values);
    if (Build) {
      Values.Current = -1;
      *L[k] = AddEditValue(DC(Name), DC(Comment), *A[k]);
      if (k == 2) {
        RowCaption = Name;
        RowHint = Comment;
      }
    } else {
      // The lists keep the captions they got when the page was built.
      Values.Current = Values.Count > 0 ? 0 : -1;
      A[k]->Value() = Values.Count > 0 ? Values[0] : TString();
      APropertyVariable.Reset(A[k], Values, 0, Str());
    }
  }
}

// While building, the stored row is looked up; on a later refill the first row is taken, because
// the old one belongs to another selection.
void TpmCommonSE::FillRows(Boolean Build)
{
  ABaseDetail.GetSpcDetail(CommonSE.IdDetail, Shown(cbP1), Shown(cbP2), Shown(cbP3), ADetail.Name, ADetail.R);
  if (Build) {
    ADetail.Name.Current = PositionOf(ADetail.R, CommonSE.IndexDetail);
    cbDetail = AddEditValue(DC(RowCaption), DC(RowHint), ADetail);
    return;
  }
  ADetail.Name.Current = ADetail.Name.Count > 0 ? 0 : -1;
  if (ADetail.Name.Count > 0)
    ADetail.SetI(0);
  APropertyVariable.Reset(&ADetail, ADetail.Name, 0, Str());
}

Boolean TpmCommonSE::CheckCatalogue()
{
  // IndexDetail is a value from ADetail.R, not a list position. With R = {4, 7, 9}, a stored 7 is
  // found at position 1 and kept, while a stored 5 gives -1 and is replaced by 0.
  if (ADetail.Name.Count == 0 || PositionOf(ADetail.R, CommonSE.IndexDetail) < 0)
    CommonSE.IndexDetail = 0;
  ABaseDetail.Params(CommonSE.IdDetail, CommonSE.IndexDetail, CommonSE.Param);
  const Integer Position = ABaseDetail.Index(CommonSE.IdDetail);
  if (Position < 0 || Position >= ABaseDetail.Count) {
    Messager.LiftBox(DC(TString("Ошибка базы стандартных элементов")), TMessager::toAlways);
    ButtonClick(zrapi::pbEsc);
    // An edited feature's cancel only drops the edit: the page must not run.
    if (Active)
      Stop(1);
    return false;
  }
  ChooseRow();
  return true;
}

void TpmCommonSE::ChooseRow()
{
  ABaseDetail.Params(CommonSE.IdDetail, CommonSE.IndexDetail, CommonSE.Param);
  const Integer Position = ABaseDetail.Index(CommonSE.IdDetail);
  // An unknown family gives a null D, and the fields below then fall back to 0 or an empty string.
  const TDTable* D = ABaseDetail.ValidIndex(Position) ? ABaseDetail[Position] : nullptr;
  CommonSE.IdMake = D ? D->makeID : 0;
  CommonSE.NameDet = ABaseDetail.Name(TBaseDetail{CommonSE.IdDetail, CommonSE.IndexDetail, -1});
  // The marking is the second name parameter, so at least two entries are required before it is
  // read.
  CommonSE.MarkingDet = D && D->NameParam.Count > 1 ? D->NameParam[1] : TString();
  CommonSE.IsHoleMaker = drBaseGetHole(CommonSE.IdMake, nullptr, nullptr) != 0;
  // The tab is still empty when this runs before BuildHoleTab, which applies the same visibility
  // condition itself.
  if (tHole)
    tHole->SetVisible(CommonSE.IsHoleMaker && Mode != mdHideBody);
}

// Each level refills the list below it and calls itself with that list's control, so a change
// enters at its own level and runs down to the row. An empty control matches nothing in Same,
// which ends the chain with false.
Boolean TpmCommonSE::CatalogueChanged(const zrapi::IPropertyControlPtr& Control)
{
  if (!HasCatalogue)
    return false;
  if (Same(Control, ccbManufactures)) {
    ABaseDetail.GetTypes(AManufactures.Text(), ATypes, false);
    Choose(ATypes, 0);
    APropertyVariable.Reset(&ATypes, ATypes, 0, Str());
    return CatalogueChanged(ccbTypes);
  }
  if (Same(Control, ccbTypes)) {
    ABaseDetail.GetDetails(AManufactures.Text(), ATypes.Text(), ADetails.Name, ADetails.R);
    // The list shows its first family, and the operation takes it.
    ADetails.Name.Current = ADetails.Name.Count > 0 ? 0 : -1;
    if (ADetails.Name.Count > 0)
      ADetails.SetI(0);
    APropertyVariable.Reset(&ADetails, ADetails.Name, 0, Str());
    return CatalogueChanged(ccbDetails);
  }
  if (Same(Control, ccbDetails)) {
    FillParams(false);
    Evaluate();
    return CatalogueChanged(cbP1);
  }
  if (Same(Control, cbP1) || Same(Control, cbP2) || Same(Control, cbP3)) {
    FillRows(false);
    return CatalogueChanged(cbDetail);
  }
  if (Same(Control, cbDetail)) {
    ChooseRow();
    Evaluate();
    return true;
  }
  return false;
}

// The hole page --------------------------------------------------------------------------------

void TpmCommonSE::BuildHoleTab()
{
  TAHoleData& SH = CommonSE.SH;
  tHole = AddTab(T("Отверстие"), true);
  TAStr Names;
  SH.GetHoleNameSolid(Names);
  TArrayOf<TString>& List = ANameSolid;
  List.Clear();
  for (Integer i = 0; i < Names.Count; ++i)
    List.Add(Names[i]);
  List.Current = 0;
  ANameSolid.Value() = List.Count > 0 ? List[0] : TString();
  cbNameSolid = AddEditValue(T("Деталь"), T("Отвестие в детали"), ANameSolid);
  AddCheckButtonTo(cbNameSolid, 2, 60709, 60709, T("Применить для всех отвестий в даной детали"), false);
  SH.Current = 0;
  // Set before the edits are created, since they bind to this record's fields and ShowHole later
  // uses the same addresses to find them.
  BoundSHI = CurrentHole();
  Choose(AHoleType, BoundSHI->Cfg.Value());
  cbSHIType = AddEditValue(T("Тип"), T("Тип отверстия"), AHoleType);
  for (Integer i = 0; i < HoleValues; ++i)
    HoleEdits[i] = AddEditValue(Str(HoleCaption[i]), Str(HoleCaption[i]), BoundSHI->*HoleField[i], false);
  tHole->SetVisible(CommonSE.IsHoleMaker && Mode != mdHideBody);
}

// Never returns null: without holes it gives NoHole, so the edits still have fields to bind to. It
// also repairs SH.Current; with 3 records and Current 5, Current becomes 0.
THoleData* TpmCommonSE::CurrentHole()
{
  TAHoleData& SH = CommonSE.SH;
  if (SH.Count == 0)
    return &NoHole;
  if (SH.Current < 0 || SH.Current >= SH.Count)
    SH.Current = 0;
  return &SH[SH.Current];
}

void TpmCommonSE::ShowHole()
{
  THoleData* H = CurrentHole();
  const Integer Kind = H->Cfg.Value();
  // The kind list is read by ChooseKind, not through its binding: the
  // adapter only mirrors the current record's kind.
  Choose(AHoleType, Kind);
  // A kind outside the list is shown as no selection.
  if (cbSHIType)
    cbSHIType->SetCurrentItem(Kind >= 0 && Kind < AHoleType.Count() ? Kind : -1);
  for (Integer i = 0; i < HoleValues; ++i) {
    // Skipping missing edits also avoids going through BoundSHI while it is still null, before the
    // tab is built.
    if (!HoleEdits[i])
      continue;
    // Passes the old field's address and the new one, moving the edit from the previously bound
    // record to H.
    APropertyVariable.ChangeValue(&(BoundSHI->*HoleField[i]), HoleEditVisible(i, Kind), false,
                                  &(H->*HoleField[i]), -2);
  }
  // Updated after the loop, because each pass needs the old record's addresses.
  BoundSHI = H;
}

void TpmCommonSE::ChooseBody()
{
  TAHoleData& SH = CommonSE.SH;
  const Integer Found = SH.FindFirstWithSolid(Shown(cbNameSolid));
  if (Found < 0)
    return;
  // Copies from SH.Current, so it must run before Current moves to the new body; otherwise the
  // edits would not reach the other holes of the body being left.
  CopyHole();
  prevSHI = CurrentHole();
  SH.Current = Found;
  ShowHole();
}

void TpmCommonSE::ChooseKind()
{
  // The kind is found by its shown text. An unknown text leaves the record unchanged, and ShowHole
  // puts the list back to the record's kind.
  const Integer Kind = eHole3DType.IndexOf(Shown(cbSHIType));
  if (Kind >= 0)
    CurrentHole()->Cfg = Kind;
  ShowHole();
}

void TpmCommonSE::CopyHole()
{
  TAHoleData& SH = CommonSE.SH;
  // Unlike CurrentHole, an out-of-range Current is not repaired here; nothing is copied.
  if (SH.Count > 0 && SH.Current >= 0 && SH.Current < SH.Count)
    SH.CopyFromToAllHoleSolid(SH.Current);
}

void TpmCommonSE::RefillBodies()
{
  TAStr Names;
  CommonSE.SH.GetHoleNameSolid(Names);
  TArrayOf<TString>& List = ANameSolid;
  // Looks up the body chosen so far before its text is overwritten below. If that body no longer
  // has holes, the first one is taken.
  Integer Keep = Names.IndexOf(ANameSolid.Value());
  List.Clear();
  for (Integer i = 0; i < Names.Count; ++i)
    List.Add(Names[i]);
  if (Keep < 0)
    Keep = 0;
  List.Current = Keep;
  ANameSolid.Value() = List.Count > 0 ? List[Keep] : TString();
  APropertyVariable.Reset(&ANameSolid, List, Keep, Str());
  // Handles the refilled list like a change of the control, so the hole shown follows the body now
  // selected.
  Changed(cbNameSolid);
}
