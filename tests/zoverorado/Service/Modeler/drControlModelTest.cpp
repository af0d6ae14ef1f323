#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
/// A product with three details in its table, installed while a test runs.
class ControlModelTest : public ::testing::Test
{
protected:
  ControlModelTest() : Model("state", "help")
  {
    // The table lists its entries in any order, each under the code it belongs to.
    Table[0].Number = 2;
    Table[0].Name = "Plate";
    Table[0].Material = 3;
    Table[1].Number = 0;
    Table[2].Number = 1;
    Table[2].Name = "Pin";
    Model.SetDetails(Table, 3);
    Model.prFileName = "/p/die-";
    Model.NameMarking = "DIE.01";
    SetControlModel(&Model);
  }
  ~ControlModelTest() override
  {
    SetControlModel(nullptr);
    TControlModel::Services = TControlModel::TServices();
  }

  TControlModel::dcDetail Table[3];
  TControlModel Model;
};

/// Records the cells written into a title block.
class TRecordTitleBlock : public TTitleBlock
{
public:
  std::vector<std::pair<Integer, TString>> Cells;
  void drColumnShtamp(Integer N) override { Cells.push_back({N, TString()}); }
  void drStringObj(const Str& S) override { Cells.back().second = S; }
};
}  // namespace

TEST_F(ControlModelTest, TableIsOrderedByCodeAndDetailsStartAbsent)
{
  EXPECT_EQ(&ControlModel, &Model);
  EXPECT_EQ(Model.DataDetail[2].Name, TString("Plate"));
  EXPECT_EQ(Model.DataDetail[1].Name, TString("Pin"));
  EXPECT_EQ(Model.MaterialDet(2), 3);
  EXPECT_TRUE(Model.ExistDetail(0));  // the product itself
  EXPECT_FALSE(Model.ExistDetail(2));
  EXPECT_FALSE(Model.ExistDetail(7));  // outside the table
  Model.SetExistDet(2, 200);
  EXPECT_TRUE(Model.ExistDetail(2));
  EXPECT_EQ(Model.NumberDet(2), 200);
}

TEST_F(ControlModelTest, NamesFilesAndDesignations)
{
  Model.SetExistDet(2, 200);
  EXPECT_EQ(Model.NameDet(2, 0), TString("Plate"));
  EXPECT_EQ(Model.NameDet(2, 2), TString("Plate 2"));
  EXPECT_EQ(Model.NameDet(9, 0), TString());
  EXPECT_EQ(Model.sfDetail3D(2, 2), TString("/p/die-200-2.m3d"));
  EXPECT_EQ(Model.sfDetail3D(0, 0), TString("/p/die-0.a3d"));
  EXPECT_EQ(Model.MarkingDet(2, 0), TString("DIE.01-200"));
  EXPECT_EQ(Model.MarkingDet(2, 3), TString("DIE.01-200-3"));
  EXPECT_EQ(Model.NoteDet(2), TString());
  EXPECT_EQ(Model.TypeDet(2, 0), 0);
  Model.NameMarking = "";
  EXPECT_EQ(Model.MarkingDet(2, 0), TString());
}

TEST_F(ControlModelTest, SetCurrentFillsTheDetailInfo)
{
  TRecordModeler M;
  M.R2->DI.comment = "kept";
  EXPECT_FALSE(ControlModel.SetCurrent(M, 2, 0));  // absent: nothing set
  EXPECT_EQ(M.R2->DI.comment, TString("kept"));

  Model.SetExistDet(2, 200);
  TControlModel::Services.MassOfFile = [](const Str& file) { return file == Str("/p/die-200-2.m3d") ? 1.5 : -1.0; };
  TControlModel::Services.MaterialName = [](Integer row) { return row == 3 ? Str("Steel 45") : Str(); };
  TControlModel::Services.LeafLeftUp = [](Integer format, Integer orientation, Real& left, Real& top) {
    left = format == 0 && orientation == 1 ? 20 : -1;
    top = 287;
  };
  ASSERT_TRUE(ControlModel.SetCurrent(M, 2, 2));
  const TDetailInfo& DI = M.R2->DI;
  EXPECT_EQ(DI.cDetail, 2);
  EXPECT_EQ(DI.cSuffics, 2);
  EXPECT_EQ(DI.Weight, 1.5);
  EXPECT_EQ(DI.comment, TString("Plate2"));
  EXPECT_EQ(DI.designation, TString("DIE.01-200-2"));
  EXPECT_EQ(DI.fileName, TString("/p/die-200-2"));
  EXPECT_EQ(DI.material, TString("Steel 45"));
  EXPECT_EQ(DI.Left, 85);
  EXPECT_EQ(DI.Top, 217);
  EXPECT_EQ(M.GetDetailCode(), 2 * 65536 + 2);
}

TEST_F(ControlModelTest, SignaturesGoIntoTheirCells)
{
  TRecordTitleBlock block;
  Model.SP.sDesign = "Ivanov";
  Model.SP.dr2D();  // no title block registered: nothing
  TStampParam::SetTitleBlock(&block);
  Model.SP.dr2D();
  EXPECT_EQ(block.Cells, (std::vector<std::pair<Integer, TString>>{{110, "Ivanov"}}));
  block.Cells.clear();
  Model.SP.sPlant = "Works";
  Model.SP.sHasRatified = "Petrov";
  Model.SP.dr2D();
  EXPECT_EQ(block.Cells, (std::vector<std::pair<Integer, TString>>{{32, "Works"}, {110, "Ivanov"}, {115, "Petrov"}}));
  EXPECT_EQ(TStampParam::SetTitleBlock(nullptr), &block);
}

TEST(ControlModelDefault, AnswersUntilAProductInstallsItsOwn)
{
  EXPECT_TRUE(ControlModel.ExistDetail(0));
  EXPECT_FALSE(ControlModel.ExistDetail(1));
  TRecordModeler M;
  EXPECT_FALSE(ControlModel.SetCurrent(M, 1, 0));
}

// Dimension list ----------------------------------------------------------------------------

TEST(Dimension3D, LinearEntriesKnowTheirAnnouncedParameter)
{
  ADimension3D.Clear();
  static Real width = 40, plain = 10;
  Registrator.Announcement(9301, width, "width", "");
  ADimension3D.AddLDim(width, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0x70002);
  ADimension3D.AddLDim(plain, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0x70002);
  ADimension3D.AddLDim(width, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0x70102);  // another copy
  ASSERT_EQ(ADimension3D.Count, 3);
  EXPECT_EQ(ADimension3D[0].VId, 9301);
  EXPECT_EQ(ADimension3D[0].V, 40);
  EXPECT_EQ(ADimension3D[1].VId, 0);
  TArrayOf<int> vars(8, 8);
  vars.Add(5);
  ADimension3D.GetLinkVars(0x70002, vars);
  ASSERT_EQ(vars.Count, 1);
  EXPECT_EQ(vars[0], 9301);
  ADimension3D.Clear();
}

TEST(Dimension3D, SizePointsStartFromTheZeroPoint)
{
  ADimension3D.Add2D(1, 2, 5, "a");
  ADimension3D.Clear2D(0x50000);
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 1);
  const TDimension3D& zero = ADimension3D.ASizePoint[0];
  EXPECT_EQ(zero.Type, TDimension3D::td2DFromZero);
  EXPECT_EQ(zero.Detail2, 0x50000);
  EXPECT_EQ(zero.O.x, 0);
  EXPECT_TRUE(zero.Q.Empty());
  ADimension3D.Add2D(3, 4, 0x50000, "b");
  EXPECT_EQ(ADimension3D.ASizePoint[1].O.y, 4);
  EXPECT_EQ(ADimension3D.ASizePoint[1].O.z, 0);
  EXPECT_EQ(TADimension3D::NameAttrDim(), TString("NameAttrDimIndex"));
  ADimension3D.ASizePoint.Clear();
}
