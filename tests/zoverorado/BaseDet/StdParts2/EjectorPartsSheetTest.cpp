// The ejector channel's sheet made through the host-API modeler in a
// headless host: its numbered requirement lines.
#include "BaseDet/StdParts2/EjectorChannel.h"

#include <gtest/gtest.h>

#include <string>

#include "BaseDet/StdParts2/EjectorPlug.h"
#include "Service/Modeler/drControlModel.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"
#include "platform/zrapi/Text.h"

namespace {

/// A product whose detail 5 is present.
class EjectorChannelSheet : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    // Each entry's number equals its index, so Table[5] is detail 5, the one named and marked
    // present below.
    for (Integer i = 0; i < 6; ++i)
      Table[i].Number = i;
    Table[5].Name = Str("Толкатель");
    Model.SetDetails(Table, 6);
    Model.SetExistDet(5, 5);
    Model.prFileName = drApi::ToStr(zrapi::PathToWide(Projects() / "die-"));
    // Installs a pointer to a member of this fixture, so TearDown has to clear it before Model is
    // destroyed.
    SetControlModel(&Model);
  }
  void TearDown() override
  {
    SetControlModel(nullptr);
    ModelerApiTest::TearDown();
  }

  // Declared before Model, so it is destroyed after it.
  TControlModel::dcDetail Table[6];
  TControlModel Model{"state", "help"};
};

}  // namespace

TEST_F(EjectorChannelSheet, RequirementLines)
{
  // Never drawn here: it only lends the channel its cone length, which puts the flat from 60 - 8 =
  // 52 to the end.
  TEjectorPlug plug(0, nullptr, TConstruktor::Empty());
  plug.ConeLen = 8;
  // Number 5 matches the detail SetUp marks present; an absent one would draw nothing.
  TEjectorChannel channel(5, &drApi::MA, TConstruktor::Empty(), &plug);
  channel.Radius = 4;
  channel.Len = 60;
  channel.SpringRadius = 3;
  channel.FitRadius = 4;
  channel.FitLen = 20;
  channel.CollarRadius = 8;
  channel.CollarHeight = 5;
  channel.GradeHeight = 1.5;
  // The old count doubles as the new sheet's index in GetItem below.
  const int before = app.GetDocuments()->GetCount();
  channel.dr2D();
  ASSERT_EQ(app.GetDocuments()->GetCount(), before + 1) << "the sheet, saved and left to the host";
  zrapi::IZelmarDocumentPtr sheet = app.GetDocuments()->GetItem(before);
  const std::wstring lines = zrapi::IDrawingDocumentPtr(sheet)->GetTechnicalDemand()->GetText()->GetStr();
  EXPECT_EQ(lines, L"1. 42...46 HRCэ, кроме места указанного особо\n"
                   L"2. Покрытие поверхности шероховатостью  0,2 - X12тв.\n"
                   L"3. * Длинну выполнить по месту");
  // dr2D leaves the sheet open, so the test closes it.
  EXPECT_TRUE(sheet->Close(false));
}
