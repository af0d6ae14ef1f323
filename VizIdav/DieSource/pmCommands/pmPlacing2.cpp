// The strip layout page.
#include "VizIdav/DieSource/pmCommands/pmPlacing2.h"

#include <cmath>

#include "Service/Core/Dictionary.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "VizIdav/PluginSource/plDieStrip.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "VizIdav/Source/StripLayout/TPlaceDetails.h"

// Edits the strip layout in place: the controls show and change PD, the placement held by the
// sheet analyzer, and a flag of DieStrip. ChangeControlValue first offers a change to the bindings
// and then handles the unbound controls itself, while ControlCommand handles the toggle buttons of
// the bridges and the thickness. The bits of PD.UnionGaps tell which bridges and knives are on.
// BridgeRaise keeps what was added to the step beyond the bridge, so that SetStepBridge can take
// it off again before the next change.
TAStr eCountDet{TString("1"), TString("2"), TString("3")};
// Item i reads i + 1, so the index found by IndexOfText is directly the part's position. The count
// list needs one added: "3" is index 2 and leads to SetCount(3).
TAStr eIndexDet{TString("1"), TString("2"), TString("3")};

namespace {

/// The width bridge default against the sheet thickness: 19/24.
constexpr Real WidthBridgeFactor = 0.7916666666666666;
/// The step bridge default against the sheet thickness.
constexpr Real StepBridgeFactor = 0.95;
/// The cut a knife takes when it is switched on with none.
constexpr Real DefaultCut = 2.0;

constexpr std::int32_t IconPressed = 63180;
constexpr std::int32_t IconReleased = 63179;

template <class P>
zrapi::IPropertyControlPtr AsControl(const P& p)
{
  return zrapi::IPropertyControlPtr(p);
}

// A control that was not made, or was already released, is passed over, so callers need no null
// test of their own.
template <class P>
void Show(const P& p, Boolean Visible)
{
  if (zrapi::IPropertyControlPtr c = AsControl(p))
    c->SetVisible(Visible);
}

// The flag means read-only, so callers pass the negation of a bridge's bit: a bridge that is off
// has a locked edit.
template <class P>
void Lock(const P& p, Boolean ReadOnly)
{
  if (zrapi::IPropertyControlPtr c = AsControl(p))
    c->SetReadOnly(ReadOnly);
}

// A null on either side is no match, so a missing control is never taken for the one that changed.
template <class P>
Boolean Is(const zrapi::IPropertyControlPtr& Control, const P& p)
{
  return p && Control && zrapi::IsSameObject(static_cast<zrapi::IZrUnknown*>(Control.Get()),
                                             static_cast<zrapi::IZrUnknown*>(p.Get()));
}

/// The position of the list's current text among the items; -1 when it is
/// not one of them.
Integer IndexOfText(const zrapi::IPropertyListPtr& List, const TAStr& Items)
{
  // A missing list answers like an unknown text, so callers have a single negative result to test.
  if (!List)
    return -1;
  const Str Text = drApi::ToStr(List->GetCurrentText());
  for (Integer i = 0; i < Items.Count; ++i)
    if (Items[i] == Text)
      return i;
  return -1;
}

Boolean HasBit(Integer Gaps, Integer Mask) { return (Gaps & Mask) != 0; }

// The other bits stay as they are: with Gaps 5, switching mask 4 off leaves 1, and switching it on
// again gives 5.
void SetBit(Integer& Gaps, Integer Mask, Boolean On)
{
  if (On)
    Gaps |= Mask;
  else
    Gaps &= ~Mask;
}

/// The two-state button of an edit shows the state.
void ShowButton(const zrapi::IPropertyEditPtr& Edit, Boolean Pressed)
{
  if (zrapi::IPropertyControlPtr c = AsControl(Edit))
    if (zrapi::IPropertyToolBarPtr b = c->GetButtons())
      b->SetButtonChecked(TpmPlacing2::ButtonToggle, Pressed);
}

}  // namespace

TpmPlacing2::TpmPlacing2(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, DC("Разместить"), DC("Размещение деталей"), zrapi::pnEnterEscHelp, 38, DC("Параметры ")),
    DieStrip(TDieStrip::Instance()),
    DetailThickness(SheetDetailAnalyzer.DetailThickness),
    PD(SheetDetailAnalyzer.PlaceDetails)
{
  // The phantom first: it finds whether the part is flat and the strip
  // extents that the controls show.
  RedrawPhantom();

  // The list wants an index, not a count: three parts select item 2, which reads "3".
  eCountDet.Current = PD.APositionDets.Count - 1;
  eIndexDet.Current = PD.APositionDets.Current;

  const Boolean Strip = !PD.IsBlank();
  Show(AddEditValue(DC("Тип "), DC("Тип Полоса или Заготовка"), PD.Type), DieStrip.PlanarDetail);
  eStep = AddEditValue(DC("Шаг"), DC("Величина шага"), PD.DieStep, false);
  Show(eStep, PD.Type.Value() == 1);
  eVisualStep = AddEditValue(DC("Отображать"), DC("Количество отображаемых шагов"), PD.CountViewStep, 1, 20, false);
  Show(eVisualStep, DieStrip.PlanarDetail && Strip);
  cbCountDet = AddListStr(DC("Деталей всего"), DC("Всего деталей, формируємых на одном шаге"), eCountDet);
  cbCurDet = AddListStr(DC("Текущая"), DC("Текущая"), eIndexDet);
  // When the current position lies outside the parts, the three edits start from a default
  // TPlaceDetail and GetCurrentDet is not called.
  const Boolean Valid = PD.APositionDets.Current >= 0 && PD.APositionDets.Current < PD.APositionDets.Count;
  const TPlaceDetail Pos = Valid ? PD.GetCurrentDet() : TPlaceDetail();
  eDx = AddEditReal(DC("Смещение dx"), DC("Смещение dx"), Pos.dx, false);
  eDy = AddEditReal(DC(" dy"), DC("Смещение dy"), Pos.dy, false);
  eAngle = AddEditReal(DC("Угол"), DC("Угол разворота"), Pos.Angle, false);

  tOrientation = AddTab(DC("Предварительная ориентация"), true);
  eCx = AddEditReal(DC("Смещение X"), DC("Начальное смещение по оси Х"), PD.X, true);
  eCy = AddEditReal(DC("Y"), DC("Начальное смещение по оси Y"), PD.Y, true);
  eCAngle = AddEditValue(DC("Угол"), DC("Начальный угол разворота"), PD.Angle, true);
  // The angle's read-only state is cleared explicitly, so it can be edited; the two offsets above
  // get no such call.
  Lock(eCAngle, false);

  tGap = AddTab(DC("Перемычки на полосе"), true);
  const Str NoHint;
  eGapStep = AddEditReal(DC("По шагу"), DC("Перемычка по шагу"), PD.GapByStep, false);
  // An edit is open only while its bridge's bit is set. The lock and the button show the same bit,
  // so they must change together, as ControlCommand does.
  Lock(eGapStep, !HasBit(PD.UnionGaps, TPlaceDetails::mGapStep));
  // The sign of the button number carries the starting state: positive when the bridge is on,
  // negative when it is off. ControlCommand compares with the positive number.
  AddCheckButtonTo(AsControl(eGapStep), HasBit(PD.UnionGaps, TPlaceDetails::mGapStep) ? ButtonToggle : -ButtonToggle,
                   IconPressed, IconReleased, NoHint, true);
  eGapWidthLeft = AddEditValue(DC("По полосе слева"), DC("Перемычка по полосе"), PD.GapByWidthLeft, false);
  Lock(eGapWidthLeft, !HasBit(PD.UnionGaps, TPlaceDetails::mGapWidthLeft));
  AddCheckButtonTo(AsControl(eGapWidthLeft),
                   HasBit(PD.UnionGaps, TPlaceDetails::mGapWidthLeft) ? ButtonToggle : -ButtonToggle, IconPressed,
                   IconReleased, NoHint, true);
  eGapWidthRight = AddEditValue(DC("По полосе справа"), DC("Перемычка по полосе"), PD.GapByWidthRight, false);
  Lock(eGapWidthRight, !HasBit(PD.UnionGaps, TPlaceDetails::mGapWidthRight));
  AddCheckButtonTo(AsControl(eGapWidthRight),
                   HasBit(PD.UnionGaps, TPlaceDetails::mGapWidthRight) ? ButtonToggle : -ButtonToggle, IconPressed,
                   IconReleased, NoHint, true);
  AddSeparator(nullptr, zrSeparatorDownName);
  bStepKnifeRight = AddCheckBox(DC("Нож справа"), DC("Шаговый нож справа"), PD.IsRightKnife(), false, false);
  bStepKnifeLeft = AddCheckBox(DC("Нож слева"), DC("Шаговый нож слева"), PD.IsLeftKnife(), false, false);
  Show(bStepKnifeLeft, PD.IsRightKnife());
  AddEditValue(DC("Тип "), DC("Тип шагового ножа"), PD.StepKnifeType);
  AddEditValue(DC("Размещение"), DC("Размещение шагового ножа"), PD.StepKnifedStep);
  AddEditValue(DC("Прорубывание"), DC("Прорубывание шагового ножа"), PD.StepKnifeCut, false);
  AddSeparator(nullptr, zrSeparatorDownName);
  eDetailThickness = AddEditValue(DC("Толщина полосы"), DC("Толщина полосы"), DetailThickness, true);
  // This button does not lock its edit, unlike those of the bridges; it shows and switches
  // DieStrip.NeedMakeSolid.
  AddCheckButtonTo(AsControl(eDetailThickness), DieStrip.NeedMakeSolid ? ButtonToggle : -ButtonToggle, IconPressed,
                   IconReleased, NoHint, true);
}

TpmPlacing2::~TpmPlacing2()
{
  eVisualStep = nullptr;
  eStep = eDx = eDy = eAngle = eCx = eCy = eCAngle = nullptr;
  bStepKnifeLeft = bStepKnifeRight = nullptr;
  eGapWidthLeft = eGapWidthRight = eGapStep = eDetailThickness = nullptr;
  cbCountDet = cbCurDet = nullptr;
  tOrientation = tGap = nullptr;
}

void TpmPlacing2::SetVisibleEdits()
{
  const Boolean Strip = !PD.IsBlank();
  // A blank hides the knife's settings but leaves the knife bits alone, so they reappear when the
  // type goes back to a strip.
  const Boolean Knife = PD.IsRightKnife() && Strip;
  APropertyVariable.SetVisible(&PD.StepKnifeType, Knife);
  APropertyVariable.SetVisible(&PD.StepKnifedStep, Knife);
  APropertyVariable.SetVisible(&PD.StepKnifeCut, Knife);
  if (tGap)
    tGap->SetVisible(Strip);
  Show(eStep, Strip && DieStrip.PlanarDetail);
  Show(eVisualStep, Strip);
  Show(cbCountDet, Strip);
  // With a single part the choice of the current part and its offsets are hidden. eAngle is not
  // touched here, so the angle stays within reach.
  const Boolean Several = Strip && PD.APositionDets.Count >= 2;
  Show(cbCurDet, Several);
  Show(eDx, Several);
  Show(eDy, Several);
  Show(bStepKnifeLeft, Knife);
}

// The current position must already lie inside the parts; CurrentPartChanged checks the range
// before it calls this.
void TpmPlacing2::ShowCurrentPart()
{
  const TPlaceDetail& P = PD.GetCurrentDet();
  if (eDx)
    eDx->SetRealValue(P.dx);
  if (eDy)
    eDy->SetRealValue(P.dy);
  if (eAngle)
    eAngle->SetRealValue(P.Angle);
}

Boolean TpmPlacing2::CurrentPartChanged()
{
  // A text outside the list gives no position: the current one stays. A
  // position beyond the parts moves the list to the last part, once.
  for (Integer Pass = 0; Pass < 2; ++Pass) {
    const Integer i = IndexOfText(cbCurDet, eIndexDet);
    if (i < 0)
      return false;
    if (i < PD.APositionDets.Count) {
      PD.APositionDets.Current = i;
      ShowCurrentPart();
      return false;
    }
    // With two parts and "3" chosen, i is 2 and too large, so the list moves to item 1; the second
    // pass then reads "2" and accepts position 1.
    if (PD.APositionDets.Count <= 0 || !cbCurDet->SetCurrentItem(PD.APositionDets.Count - 1))
      return false;
  }
  return false;
}

void TpmPlacing2::DefaultKnifeCut()
{
  // A cut within the precision counts as none and becomes 2.0, while a cut already entered is
  // kept. The field is changed behind its bound control, so the control has to be told.
  if (std::fabs(PD.StepKnifeCut) <= TMathDef::metricPrecision) {
    PD.StepKnifeCut = DefaultCut;
    APropertyVariable.ChangeValue(&PD.StepKnifeCut, -1);
  }
}

void TpmPlacing2::SetStepBridge(Real Bridge)
{
  // A blank has no feed: its step stays 0, and the bridge grows the sheet
  // it is cut out of.
  if (PD.IsBlank()) {
    PD.GapByStep = Bridge;
    BridgeRaise = 0;
    return;
  }
  // The bridge along the step lies inside the step.
  PD.DieStep -= PD.GapByStep + BridgeRaise;
  PD.GapByStep = Bridge;
  PD.DieStep += PD.GapByStep;
  // Suppose the step is 50, with a bridge of 2 and a raise of 1 inside it, and the new bridge is
  // 3. The bare step is 47, and the bridge makes it 50. If StepForBridge answers 50.5, BridgeRaise
  // becomes 0.5, and the next call takes off 3.5 to reach 47 again. Without the stored raise,
  // repeated edits would lengthen the step each time.
  const Real Bridged = PD.IsBlank() ? PD.DieStep : PD.StepForBridge(PD.DieStep, PD.GapByStep);
  BridgeRaise = Bridged - PD.DieStep;
  PD.DieStep = Bridged;
  if (eStep)
    eStep->SetRealValue(PD.DieStep);
}

Boolean TpmPlacing2::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  // Once the bindings accept the change, the field holds the new value; the branches below deal
  // only with what follows from it.
  if (APropertyVariable.ChangeControlValue(Control)) {
    if (APropertyVariable.ControlIs(Control, &PD.DieStep)) {
      // A step of practically zero shows one step. Only the field is set to 1, so the control
      // keeps the user's number, and it is read back when the step is no longer zero.
      if (std::fabs(PD.DieStep) <= TMathDef::metricPrecision)
        PD.CountViewStep = 1;
      else if (eVisualStep)
        PD.CountViewStep = eVisualStep->GetValue();
      SetVisibleEdits();
      return true;
    }
    if (APropertyVariable.ControlIs(Control, &PD.Type)) {
      // PD.Type is already written at this point, so IsBlank answers for the newly chosen type.
      if (!PD.IsBlank()) {
        // Back to a strip: the values the two controls still show.
        if (eVisualStep)
          PD.CountViewStep = eVisualStep->GetValue();
        if (eStep)
          PD.DieStep = eStep->GetRealValue();
      } else {
        // Only the fields are reset. The two controls keep their values, which the branch above
        // reads when the user returns to a strip.
        PD.DieStep = 0;
        PD.CountViewStep = 1;
      }
      SetVisibleEdits();
      return true;
    }
    return true;
  }

  if (Is(Control, cbCountDet)) {
    const Integer u = IndexOfText(cbCountDet, eCountDet);
    if (u < 0)
      return false;
    // The new count must be set first, because the current position is then checked against it.
    // Going from three parts to one with "3" current, i is 2 and the list moves to item 1;
    // CurrentPartChanged finds that still too large and moves it to item 0.
    PD.SetCount(u + 1);
    const Integer i = IndexOfText(cbCurDet, eIndexDet);
    if (i >= PD.APositionDets.Count && i > 0) {
      cbCurDet->SetCurrentItem(i - 1);
      CurrentPartChanged();
    }
    return true;
  }
  if (Is(Control, cbCurDet))
    return CurrentPartChanged();
  if (Is(Control, eDx) || Is(Control, eDy) || Is(Control, eAngle)) {
    if (PD.APositionDets.Current < 0 || PD.APositionDets.Current >= PD.APositionDets.Count)
      return false;
    // P refers to the part itself, so the writes land in the layout. Whichever edit changed, all
    // three are stored; the other two return what they show for the current part.
    TPlaceDetail& P = PD.GetCurrentDet();
    P.dx = eDx->GetRealValue();
    P.dy = eDy->GetRealValue();
    P.Angle = eAngle->GetRealValue();
    return true;
  }
  if (Is(Control, bStepKnifeLeft)) {
    DefaultKnifeCut();
    SetBit(PD.UnionGaps, TPlaceDetails::mStepKnifeLeft, bStepKnifeLeft->GetChecked());
    return true;
  }
  if (Is(Control, bStepKnifeRight)) {
    DefaultKnifeCut();
    const Boolean Right = bStepKnifeRight->GetChecked();
    SetBit(PD.UnionGaps, TPlaceDetails::mStepKnifeRight, Right);
    // Whichever way the right knife is switched, the left one is cleared, both in its check box
    // and in its bit, since it is offered only beside the right one.
    if (bStepKnifeLeft) {
      AsControl(bStepKnifeLeft)->SetEnabled(Right);
      bStepKnifeLeft->SetChecked(false);
    }
    SetBit(PD.UnionGaps, TPlaceDetails::mStepKnifeLeft, false);
    SetVisibleEdits();
    return true;
  }
  if (Is(Control, eGapStep)) {
    // This edit is not bound: the typed bridge goes through SetStepBridge so that the step changes
    // along with it.
    SetStepBridge(eGapStep->GetRealValue());
    return true;
  }
  return false;
}

Boolean TpmPlacing2::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t ButtonID)
{
  if (ButtonID != ButtonToggle)
    return false;
  const Real T = DetailThickness;
  // On is the state after the press, hence the negated bit. Switching on sets the default, so a
  // thickness of 2.4 gives a bridge of 1.9; switching off stores 0, and a bridge typed earlier is
  // not remembered. The step is left alone, as these bridges lie across it.
  const auto WidthBridge = [&](const zrapi::IPropertyEditPtr& Edit, Integer Mask, Real& Gap) {
    const Boolean On = !HasBit(PD.UnionGaps, Mask);
    SetBit(PD.UnionGaps, Mask, On);
    Gap = On ? T * WidthBridgeFactor : 0;
    APropertyVariable.ChangeValue(&Gap, -1);
    Lock(Edit, !On);
    ShowButton(Edit, On);
  };
  if (Is(Control, eGapWidthLeft)) {
    WidthBridge(eGapWidthLeft, TPlaceDetails::mGapWidthLeft, PD.GapByWidthLeft);
    return true;
  }
  if (Is(Control, eGapWidthRight)) {
    WidthBridge(eGapWidthRight, TPlaceDetails::mGapWidthRight, PD.GapByWidthRight);
    return true;
  }
  if (Is(Control, eDetailThickness)) {
    DieStrip.NeedMakeSolid = !DieStrip.NeedMakeSolid;
    ShowButton(eDetailThickness, DieStrip.NeedMakeSolid);
    return true;
  }
  if (Is(Control, eGapStep)) {
    const Boolean On = !HasBit(PD.UnionGaps, TPlaceDetails::mGapStep);
    SetBit(PD.UnionGaps, TPlaceDetails::mGapStep, On);
    Lock(eGapStep, !On);
    // With both values at zero, SetStepBridge has nothing to take off and adds the new bridge to
    // the whole step.
    if (On) {
      // A bridge that is off is no part of the step, whatever it holds.
      PD.GapByStep = 0;
      BridgeRaise = 0;
    }
    // At a step of 50 and a thickness of 2, switching on adds 1.9 and makes 51.9 before
    // StepForBridge is applied. Switching off passes 0, which takes the old bridge and its raise
    // out of the step.
    SetStepBridge(On ? T * StepBridgeFactor : 0);
    eGapStep->SetRealValue(PD.GapByStep);
    ShowButton(eGapStep, On);
    return true;
  }
  return false;
}

void TpmPlacing2::ProcessActivate()
{
  if (tOrientation)
    tOrientation->SetTabSetting(0);
  // The constructor adds the current-part list and the offsets without regard to the number of
  // parts; this call hides them when there are fewer than two.
  SetVisibleEdits();
}
