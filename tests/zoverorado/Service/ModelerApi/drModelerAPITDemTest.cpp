// The host-API modeler's technical requirements: the block placed from the
// sheet format selector, its numbered lines, the view and sheet closed
// after them, and the block kept with the drawing.
#include "Service/ModelerApi/drModelerAPI.h"

#include "ModelerApiFixture.h"
#include "platform/zrapi/Text.h"

#include <filesystem>
#include <vector>

using namespace drApi;

namespace {

class TDemTest : public ModelerApiTest
{
protected:
  /// A new drawing "td.cdw" with an open view holding a line.
  void NewSheet()
  {
    Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "td")), comment("c");
    MA.drCreateLeaf(name, zrapi::zrDocumentDrawing, 0, 1, 1, 1, comment, true);
    Doc = R().IDoc;
    ASSERT_TRUE(Doc);
    ASSERT_TRUE(MA.drView(1, 100, 100));
    MA.drLine(0, 0, 10, 0, 1);
  }
  zrapi::ITechnicalDemandPtr Block(const zrapi::IZelmarDocumentPtr& D)
  {
    return zrapi::IDrawingDocumentPtr(D)->GetTechnicalDemand();
  }
  std::wstring Lines(const zrapi::IZelmarDocumentPtr& D) { return Block(D)->GetText()->GetStr(); }

  zrapi::IZelmarDocumentPtr Doc;
};

}  // namespace

TEST_F(TDemTest, NumberedLinesPlacedFromTheSelectorsWidthThenTheSheetIsClosed)
{
  NewSheet();
  MA.drCloseViewTDemCloseLeaf(Str("Твердость 40...45 HRC"), Str(" Острые кромки притупить"), Str(""),
                              Str(" Неуказанные предельные отклонения по H14, h14"));
  EXPECT_FALSE(R().View);
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().TechnicalDemand);
  // Placed from the selector's width, then again at the right edge of the
  // sheet the closing fitted to the one short line (A4 portrait, W 210),
  // as high as its three lines: 6 each and 4 more, on the title block.
  EXPECT_EQ(Block(Doc)->GetBlocksGabarit(), (std::vector<double>{200, 65, 25, 87}));
  EXPECT_EQ(Lines(Doc), L"1.Твердость 40...45 HRC\n2. Острые кромки притупить\n"
                        L"4. Неуказанные предельные отклонения по H14, h14");
  EXPECT_EQ(J().Find("ITechnicalDemand", "Update").size(), 2u);

  // Saved with the drawing: read back from its file, and drawn in its block.
  const std::wstring written = Lines(Doc);
  ASSERT_TRUE(Doc->Close(false));
  zrapi::IZelmarDocumentPtr again = app.GetDocuments()->Open(InProjects("td.cdw"), false, false);
  ASSERT_TRUE(again);
  EXPECT_EQ(Block(again)->GetBlocksGabarit(), (std::vector<double>{200, 65, 25, 87}));
  EXPECT_EQ(Lines(again), written);
  const std::string svg = zrapi::DrawingSvg(again.Get());
  EXPECT_NE(svg.find("<text x=\"25\" y=\"-81\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("2. Острые кромки притупить"), std::string::npos);
}

TEST_F(TDemTest, WhichLinesAreNumbered)
{
  struct Case {
    const char *S1, *S2, *S3, *S4;
    const wchar_t* Lines;
  } cases[] = {
    {"Один", "", "", "", L"Один"},
    {"Один", "", "Три", "", L"Один\n3.Три"},
    {"Один", "Два", "Три", "Четыре", L"1.Один\n2.Два\n3.Три\n4.Четыре"},
  };
  for (const Case& c : cases) {
    NewSheet();
    MA.drCloseViewTDemCloseLeaf(Str(c.S1), Str(c.S2), Str(c.S3), Str(c.S4));
    EXPECT_EQ(Lines(Doc), c.Lines) << c.S1 << c.S2 << c.S3;
    ASSERT_TRUE(Doc->Close(false));
  }
}

TEST_F(TDemTest, ASpecificationsTitleBlockWritesNothingIntoTheLastRequirements)
{
  NewSheet();
  MA.drCloseViewTDemCloseLeaf(Str("Один"), Str("Два"), Str(""), Str(""));
  const std::wstring written = Lines(Doc);
  // The specification has no title block of its own: its cells go nowhere.
  MA.drCreateLeafSpw(drApi::ToStr(InProjects("die")), Str("Штамп"));
  MA.R2->DI.comment = "Сборка";
  MA.R2->DI.fileName = "M3-0";
  MA.R2->DI.designation = "M3-00";
  MA.drShtamp();
  MA.drCloseLeafSpw(false);
  EXPECT_EQ(Lines(Doc), written);
}

TEST_F(TDemTest, WithoutTheFirstTextNoBlockIsTouchedButTheSheetIsClosed)
{
  NewSheet();
  J().Clear();
  MA.drCloseViewTDemCloseLeaf(Str(""), Str("Два"), Str("Три"), Str(""));
  EXPECT_TRUE(J().Find("ITechnicalDemand", "SetBlocksGabarit").empty());
  EXPECT_EQ(Block(Doc)->GetText()->GetCount(), 0);
  EXPECT_TRUE(Block(Doc)->GetBlocksGabarit().empty());
  EXPECT_FALSE(R().View);
  EXPECT_FALSE(R().IDoc);
  EXPECT_EQ(J().Find("IZelmarDocument", "Save").size(), 1u);
}

TEST_F(TDemTest, FragmentHasNoBlockAndCaptureClosesOnlyTheView)
{
  // A fragment has no block: nothing is written, the sheet is closed all the same.
  Str name = drApi::ToStr(zrapi::PathToWide(Projects() / "fr")), comment("c");
  MA.drCreateLeaf(name, zrapi::zrDocumentFragment, 0, 1, 1, 1, comment, true);
  ASSERT_TRUE(R().IDoc);
  MA.drCloseViewTDemCloseLeaf(Str("Один"), Str("Два"), Str(""), Str(""));
  EXPECT_FALSE(R().IDoc);
  EXPECT_FALSE(R().TechnicalDemand);

  // Capturing: the view's placement is dropped, the sheet stays open.
  NewSheet();
  TContour captured;
  MA.R2->AContour.Add(&captured);
  MA.drView(2, 5, 5, 0, 1, Str("B"));
  ASSERT_EQ(MA.R2->Transf2D.Level(), 1);
  MA.drCloseViewTDemCloseLeaf(Str("Один"), Str("Два"), Str(""), Str(""));
  EXPECT_EQ(MA.R2->Transf2D.Level(), 0);
  EXPECT_TRUE(R().IDoc);
  EXPECT_EQ(Block(Doc)->GetText()->GetCount(), 0);
  MA.R2->AContour.Clear();
  MA.drCloseLeaf();
}
