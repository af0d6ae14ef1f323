// The strip layout page: its controls and their first states, the bridge
// and thickness buttons, the knives, the layout type and the parts of one
// step.
#include "VizIdav/DieSource/pmCommands/pmPlacing2.h"

#include <gtest/gtest.h>

#include <memory>

#include "Service/ModelerApi/drModelerAPI.h"
#include "tests/VizIdav/PluginSource/DieStripFixture.h"

namespace {

template <class P>
zrapi::IPropertyControlPtr C(const P& p)
{
  return zrapi::IPropertyControlPtr(p);
}

template <class P>
bool Visible(const P& p)
{
  return C(p)->GetVisible();
}

class StripPage : public DieStripTest
{
protected:
  bool Flat() const override { return true; }
  void SetUp() override
  {
    DieStripTest::SetUp();
    drApi::MA.R3->ProgressBar = app.GetProgressBar();
    AddAnalysis();
    Object = std::make_unique<Z3D::TUserObject>(Strip());
    ASSERT_TRUE(Object->Create(304));
  }
  void TearDown() override
  {
    Page.reset();
    Object.reset();
    DieStripTest::TearDown();
  }
  TpmPlacing2& Open()
  {
    Page = std::make_unique<TpmPlacing2>(*Object);
    return *Page;
  }
  /// The user picks item I of a list.
  static void Choose(TpmPlacing2& P, const zrapi::IPropertyControlPtr& L, int I)
  {
    ASSERT_TRUE(zrapi::IPropertyListPtr(L)->SetCurrentItem(I));
    P.ChangeControlValue(L);
  }
  static bool Pressed(const zrapi::IPropertyEditPtr& E)
  {
    return C(E)->GetButtons()->GetButtonChecked(TpmPlacing2::ButtonToggle);
  }

  std::unique_ptr<Z3D::TUserObject> Object;
  std::unique_ptr<TpmPlacing2> Page;
};

TEST_F(StripPage, ThePhantomComesFirstThenTheControls)
{
  Strip().PlanarDetail = false;
  PD().UnionGaps = TPlaceDetails::mGapWidthRight;
  TpmPlacing2& P = Open();
  // Only the phantom can have found the part flat before the type list.
  EXPECT_TRUE(Strip().PlanarDetail);
  ASSERT_EQ(Results(Object->Api7).size(), 1u);
  zrapi::IPropertyControlPtr Type = P.APropertyVariable.GetControl(&PD().Type, false);
  ASSERT_TRUE(Type);
  EXPECT_TRUE(Type->GetVisible());
  EXPECT_TRUE(Visible(P.eStep));
  EXPECT_TRUE(Visible(P.eVisualStep));
  EXPECT_NEAR(P.eStep->GetRealValue(), 61, 1e-6);
  EXPECT_EQ(P.eVisualStep->GetValue(), 5);
  EXPECT_EQ(P.cbCountDet->GetCurrentText(), L"1");
  EXPECT_EQ(P.cbCurDet->GetCurrentText(), L"1");
  EXPECT_FALSE(C(P.bStepKnifeLeft)->GetVisible());
  // The bridge edits: locked while their bridge is off, the button showing it.
  EXPECT_TRUE(C(P.eGapStep)->GetReadOnly());
  EXPECT_FALSE(Pressed(P.eGapStep));
  EXPECT_TRUE(C(P.eGapWidthLeft)->GetReadOnly());
  EXPECT_FALSE(C(P.eGapWidthRight)->GetReadOnly());
  EXPECT_TRUE(Pressed(P.eGapWidthRight));
  EXPECT_TRUE(Pressed(P.eDetailThickness));
  EXPECT_FALSE(C(P.eDetailThickness)->GetEnabled());
  // The start turn is unavailable but not locked at the edit.
  EXPECT_FALSE(C(P.eCAngle)->GetEnabled());
  EXPECT_FALSE(C(P.eCAngle)->GetReadOnly());
  EXPECT_EQ(P.tOrientation->GetCaption(), L"Предварительная ориентация");
  EXPECT_EQ(P.tGap->GetCaption(), L"Перемычки на полосе");
}

TEST_F(StripPage, BridgeButtons)
{
  TpmPlacing2& P = Open();
  P.DetailThickness = 4;
  PD().DieStep = 70;
  PD().GapByStep = 4;  // the default a new strip holds, the bridge off: not in the step
  PD().UnionGaps = 0;
  EXPECT_TRUE(P.ControlCommand(C(P.eGapStep), 201));
  EXPECT_NEAR(PD().GapByStep, 3.8, 1e-12);
  EXPECT_NEAR(PD().DieStep, 73.8, 1e-12);
  EXPECT_NEAR(P.eStep->GetRealValue(), 73.8, 1e-12);
  EXPECT_NEAR(P.eGapStep->GetRealValue(), 3.8, 1e-12);
  EXPECT_FALSE(C(P.eGapStep)->GetReadOnly());
  EXPECT_TRUE(P.ControlCommand(C(P.eGapStep), 201));
  EXPECT_EQ(PD().GapByStep, 0);
  EXPECT_NEAR(PD().DieStep, 70, 1e-12);
  EXPECT_TRUE(C(P.eGapStep)->GetReadOnly());

  // Typing a step bridge moves the step with it.
  P.ControlCommand(C(P.eGapStep), 201);
  P.eGapStep->SetRealValue(1);
  EXPECT_TRUE(P.ChangeControlValue(C(P.eGapStep)));
  EXPECT_NEAR(PD().DieStep, 71, 1e-12);

  P.DetailThickness = 1.2;
  EXPECT_TRUE(P.ControlCommand(C(P.eGapWidthLeft), 201));
  EXPECT_NEAR(PD().GapByWidthLeft, 0.95, 1e-9);
  EXPECT_NEAR(P.eGapWidthLeft->GetRealValue(), 0.95, 1e-9);
  EXPECT_FALSE(C(P.eGapWidthLeft)->GetReadOnly());
  EXPECT_TRUE(Pressed(P.eGapWidthLeft));
  EXPECT_TRUE(P.ControlCommand(C(P.eGapWidthLeft), 201));
  EXPECT_EQ(PD().GapByWidthLeft, 0);
  EXPECT_TRUE(C(P.eGapWidthLeft)->GetReadOnly());
  EXPECT_FALSE(Pressed(P.eGapWidthLeft));

  // A step that leaves the blanks (80 across, 60 along the feed) nearer
  // than the bridge grows until they are the bridge apart, 60 + 3.8, and
  // comes back with the bridge off.
  P.DetailThickness = 4;
  P.ControlCommand(C(P.eGapStep), 201);
  ASSERT_EQ(PD().GapByStep, 0);
  PD().DieStep = 58;
  EXPECT_TRUE(P.ControlCommand(C(P.eGapStep), 201));
  EXPECT_NEAR(PD().DieStep, 63.8, 1e-9);
  EXPECT_NEAR(P.eStep->GetRealValue(), 63.8, 1e-9);
  EXPECT_TRUE(P.ControlCommand(C(P.eGapStep), 201));
  EXPECT_NEAR(PD().DieStep, 58, 1e-9);

  // Another button, or a button of another control, does nothing.
  EXPECT_FALSE(P.ControlCommand(C(P.eGapWidthLeft), 202));
  EXPECT_FALSE(P.ControlCommand(C(P.eStep), 201));
}

TEST_F(StripPage, TheThicknessButtonDecidesTheSolid)
{
  TpmPlacing2& P = Open();
  EXPECT_TRUE(P.ControlCommand(C(P.eDetailThickness), 201));
  EXPECT_FALSE(Strip().NeedMakeSolid);
  EXPECT_FALSE(Pressed(P.eDetailThickness));
  P.ButtonClick(zrapi::pbEnter);
  EXPECT_EQ(ResultOption(Object->Api7), 1);
  EXPECT_TRUE(Errors(Object->Api7).empty());
}

TEST_F(StripPage, Knives)
{
  TpmPlacing2& P = Open();
  PD().UnionGaps = TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft;
  P.bStepKnifeLeft->SetChecked(true);
  P.bStepKnifeRight->SetChecked(false);
  EXPECT_TRUE(P.ChangeControlValue(C(P.bStepKnifeRight)));
  EXPECT_EQ(PD().UnionGaps, 0);
  EXPECT_FALSE(P.bStepKnifeLeft->GetChecked());
  EXPECT_FALSE(C(P.bStepKnifeLeft)->GetEnabled());
  EXPECT_FALSE(C(P.bStepKnifeLeft)->GetVisible());
  EXPECT_FALSE(C(P.APropertyVariable.GetControl(&PD().StepKnifeCut, false))->GetVisible());

  PD().StepKnifeCut = 0;
  P.bStepKnifeRight->SetChecked(true);
  EXPECT_TRUE(P.ChangeControlValue(C(P.bStepKnifeRight)));
  EXPECT_EQ(PD().UnionGaps, TPlaceDetails::mStepKnifeRight);
  EXPECT_EQ(PD().StepKnifeCut, 2.0);
  EXPECT_TRUE(C(P.bStepKnifeLeft)->GetEnabled());
  EXPECT_TRUE(C(P.bStepKnifeLeft)->GetVisible());
  zrapi::IPropertyEditPtr Cut(P.APropertyVariable.GetControl(&PD().StepKnifeCut, false));
  EXPECT_TRUE(C(Cut)->GetVisible());

  PD().StepKnifeCut = 0;
  P.bStepKnifeLeft->SetChecked(true);
  EXPECT_TRUE(P.ChangeControlValue(C(P.bStepKnifeLeft)));
  EXPECT_EQ(PD().UnionGaps, TPlaceDetails::mStepKnifeRight | TPlaceDetails::mStepKnifeLeft);
  EXPECT_EQ(PD().StepKnifeCut, 2.0);
  EXPECT_EQ(Cut->GetRealValue(), 2.0);
}

TEST_F(StripPage, BlankAndStripAgain)
{
  TpmPlacing2& P = Open();
  zrapi::IPropertyControlPtr Type = P.APropertyVariable.GetControl(&PD().Type, false);
  Choose(P, Type, 0);  // "Заготовка"
  EXPECT_TRUE(PD().IsBlank());
  EXPECT_EQ(PD().DieStep, 0);
  EXPECT_EQ(PD().CountViewStep, 1);
  for (const zrapi::IPropertyControlPtr& c :
       {C(P.eStep), C(P.eVisualStep), C(P.cbCountDet), C(P.cbCurDet), C(P.eDx), C(P.eDy)})
    EXPECT_FALSE(c->GetVisible());
  EXPECT_FALSE(P.tGap->GetVisible());
  Choose(P, Type, 1);  // "Полоса"
  EXPECT_FALSE(PD().IsBlank());
  EXPECT_NEAR(PD().DieStep, 61, 1e-6);
  EXPECT_EQ(PD().CountViewStep, 5);
  EXPECT_TRUE(Visible(P.eStep));
  EXPECT_TRUE(P.tGap->GetVisible());

  // On a blank the step bridge, pressed or typed, leaves the step at 0.
  Choose(P, Type, 0);
  P.DetailThickness = 4;
  const bool Was = (PD().UnionGaps & TPlaceDetails::mGapStep) != 0;
  EXPECT_TRUE(P.ControlCommand(C(P.eGapStep), 201));
  EXPECT_EQ((PD().UnionGaps & TPlaceDetails::mGapStep) != 0, !Was);
  EXPECT_EQ(PD().DieStep, 0);
  P.eGapStep->SetRealValue(2);
  EXPECT_TRUE(P.ChangeControlValue(C(P.eGapStep)));
  EXPECT_EQ(PD().GapByStep, 2);
  EXPECT_EQ(PD().DieStep, 0);
  Choose(P, Type, 1);

  // A step of 0 shows one step; another step the spin's count.
  P.eStep->SetRealValue(0);
  EXPECT_TRUE(P.ChangeControlValue(C(P.eStep)));
  EXPECT_EQ(PD().CountViewStep, 1);
  P.eStep->SetRealValue(64);
  EXPECT_TRUE(P.ChangeControlValue(C(P.eStep)));
  EXPECT_EQ(PD().CountViewStep, 5);
}

TEST_F(StripPage, PartsOfOneStep)
{
  TpmPlacing2& P = Open();
  const TPlaceDetail First = PD().APositionDets[0];
  Real x0, y0, x1, y1;
  PD().DetailOut.RangeIn(x0, y0, x1, y1);
  const Real W = x1 - x0;
  EXPECT_NEAR(W, 80, 1e-6);  // the longer side runs along part-frame X
  Choose(P, C(P.cbCountDet), 2);
  ASSERT_EQ(PD().APositionDets.Count, 3);
  for (Integer i = 1; i < 3; ++i) {
    EXPECT_NEAR(PD().APositionDets[i].dx, First.dx + i * W, 1e-9) << i;
    EXPECT_EQ(PD().APositionDets[i].dy, First.dy) << i;
    EXPECT_EQ(PD().APositionDets[i].Angle, First.Angle) << i;
  }
  // The third part, moved.
  Choose(P, C(P.cbCurDet), 2);
  EXPECT_EQ(PD().APositionDets.Current, 2);
  EXPECT_NEAR(P.eDx->GetRealValue(), First.dx + 2 * W, 1e-9);
  P.eDy->SetRealValue(4);
  EXPECT_TRUE(P.ChangeControlValue(C(P.eDy)));
  EXPECT_EQ(PD().APositionDets[2].dy, 4);

  // Back to one part: the current part steps back to the first.
  Choose(P, C(P.cbCountDet), 0);
  EXPECT_EQ(PD().APositionDets.Count, 1);
  EXPECT_EQ(P.cbCurDet->GetCurrentText(), L"1");
  EXPECT_EQ(PD().APositionDets.Current, 0);
  EXPECT_EQ(P.eDx->GetRealValue(), First.dx);

  // A current part beyond the parts goes to the last one.
  Choose(P, C(P.cbCountDet), 1);
  Choose(P, C(P.cbCurDet), 2);
  EXPECT_EQ(P.cbCurDet->GetCurrentText(), L"2");
  EXPECT_EQ(PD().APositionDets.Current, 1);

  // A text that is no position leaves the current part.
  P.cbCurDet->SetItems({L"1", L"2", L"3", L"4"});
  Choose(P, C(P.cbCurDet), 3);
  EXPECT_EQ(PD().APositionDets.Current, 1);
  P.cbCountDet->SetItems({L"1", L"2", L"3", L"9"});
  Choose(P, C(P.cbCountDet), 3);
  EXPECT_EQ(PD().APositionDets.Count, 2);
}

TEST_F(StripPage, ActivationAppliesTheVisibility)
{
  TpmPlacing2& P = Open();
  P.ProcessActivate();
  EXPECT_FALSE(Visible(P.cbCurDet));  // one part: nothing to choose
  PD().SetCount(2);
  EXPECT_FALSE(Visible(P.cbCurDet));
  P.tOrientation->SetTabSetting(5);
  P.ProcessActivate();
  EXPECT_TRUE(Visible(P.cbCurDet));
  EXPECT_TRUE(Visible(P.eDx));
  EXPECT_EQ(P.tOrientation->GetTabSetting(), 0);
}

/// The page on the part as the unbending leaves it: a flat body of the
/// sheet's thickness with its top on XOY.
class DevelopedStripPage : public StripPage
{
protected:
  PkSolid* Part() const override { return DevelopedPlate(); }
};

TEST_F(DevelopedStripPage, ABodyDevelopedFlatIsLaidOutAsAFlatPart)
{
  Strip().PlanarDetail = false;
  TpmPlacing2& P = Open();
  EXPECT_TRUE(Strip().PlanarDetail);
  zrapi::IPropertyControlPtr Type = P.APropertyVariable.GetControl(&PD().Type, false);
  ASSERT_TRUE(Type);
  EXPECT_TRUE(Type->GetVisible());
  EXPECT_TRUE(Visible(P.eStep));
  EXPECT_TRUE(Visible(P.eVisualStep));
  // The outline of the flat sheet, so its step: 60 across and the bridge 1.
  EXPECT_NEAR(P.eStep->GetRealValue(), 61, 1e-6);
  EXPECT_NEAR(PD().DeltaZ, 0, 1e-9);

  // Developed flat only as thick as the sheet and with the thickening's faces.
  PkSolid* Developed = Z3D::GetSolidFrom(Core(Plate.Get()));
  ASSERT_TRUE(Developed);
  EXPECT_TRUE(SheetDetailAnalyzer.IsDevelopedFlat(*Developed));
  SheetDetailAnalyzer.DetailThickness = 1.5;
  EXPECT_FALSE(SheetDetailAnalyzer.IsDevelopedFlat(*Developed));
  SheetDetailAnalyzer.DetailThickness = 2;
  PkSolid* Analysed = AnalysedPlate();
  EXPECT_FALSE(SheetDetailAnalyzer.IsDevelopedFlat(*Analysed));
  Analysed->Release();
}

}  // namespace
