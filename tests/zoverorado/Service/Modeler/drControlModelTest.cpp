/*
 * Checks the product model: its table of details, the names, files and designations formed from
 * it, the building and drawing of details, the dimension lists and the stream form. A detail is
 * addressed by its code, the index in the table, while its number marks it as present and goes
 * into file names. The tests put lambdas and recording objects in place of the outside services
 * and look at what reaches them. The installed model, the services, the title block, the dimension
 * list and the catalogues are shared by the whole program, so tests put them back when they
 * finish.
 */
#include "tests/TestPaths.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TextBase.h"
#include "Service/Modeler/drDetail.h"
#include "Service/Modeler/drModelerDim.h"
#include "Service/Modeler/drModelerRecord.h"

#include "../Core/MessageLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {
/// A product with three details in its table, installed while a test runs.
/// The die's file-name prefix: under the temporary folder, as a project's
/// files would lie under its folder (the names are only formed, no file is
/// made).
const std::string& DiePrefix()
{
  // Formed once and kept for the whole run, so the returned reference stays valid.
  static const std::string Prefix = (std::filesystem::temp_directory_path() / "die-").string();
  return Prefix;
}

// Installs a three-entry model as the current one for each test. Table is declared before Model
// and therefore outlives it.
class ControlModelTest : public ::testing::Test
{
protected:
  ControlModelTest() : Model("state", "help")
  {
    // The table lists its entries in any order, each under the code it belongs to.
    Table[0].Number = 2;
    // On input Number is the detail's code. SetDetails moves the entry there, and from then on the
    // number reads 0, meaning absent, until SetExistDet gives one.
    Table[0].Name = "Plate";
    Table[0].Material = 3;
    Table[1].Number = 0;
    Table[2].Number = 1;
    Table[2].Name = "Pin";
    Model.SetDetails(Table, 3);
    Model.prFileName = TString(DiePrefix().c_str());
    Model.NameMarking = "DIE.01";
    SetControlModel(&Model);
  }
  ~ControlModelTest() override
  {
    // Runs before Model is destroyed, so the global access never refers to a dead model. The
    // services are static and would otherwise leak into the next test.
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
  // Pairs of cell number and text. drColumnShtamp opens a pair with empty text and drStringObj
  // fills the last one, so a column has to be selected before its text is written; back() on an
  // empty vector is undefined.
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
  // Code 0 counts as present although its number is 0.
  EXPECT_TRUE(Model.ExistDetail(0));  // the product itself
  EXPECT_FALSE(Model.ExistDetail(2));
  EXPECT_FALSE(Model.ExistDetail(7));  // outside the table
  // A number other than 0 is what makes a detail present.
  Model.SetExistDet(2, 200);
  EXPECT_TRUE(Model.ExistDetail(2));
  EXPECT_EQ(Model.NumberDet(2), 200);
}

TEST_F(ControlModelTest, NamesFilesAndDesignations)
{
  Model.SetExistDet(2, 200);
  // Suffix 0 means none and is left out of names, files and designations; 2 is appended.
  EXPECT_EQ(Model.NameDet(2, 0), TString("Plate"));
  EXPECT_EQ(Model.NameDet(2, 2), TString("Plate 2"));
  EXPECT_EQ(Model.NameDet(9, 0), TString());
  EXPECT_EQ(Model.sfDetail3D(2, 2), TString((DiePrefix() + "200-2.m3d").c_str()));
  // The product gets the extension a3d, a detail m3d.
  EXPECT_EQ(Model.sfDetail3D(0, 0), TString((DiePrefix() + "0.a3d").c_str()));
  EXPECT_EQ(Model.MarkingDet(2, 0), TString("DIE.01-200"));
  EXPECT_EQ(Model.MarkingDet(2, 3), TString("DIE.01-200-3"));
  EXPECT_EQ(Model.NoteDet(2), TString());
  EXPECT_EQ(Model.TypeDet(2, 0), 0);
  Model.NameMarking = "";
  // Without the product's marking there is no designation at all, not a bare number.
  EXPECT_EQ(Model.MarkingDet(2, 0), TString());
}

TEST_F(ControlModelTest, SetCurrentFillsTheDetailInfo)
{
  TRecordModeler M;
  // A marker: it survives only if the failed call writes nothing.
  M.R2->DI.comment = "kept";
  EXPECT_FALSE(ControlModel.SetCurrent(M, 2, 0));  // absent: nothing set
  EXPECT_EQ(M.R2->DI.comment, TString("kept"));

  Model.SetExistDet(2, 200);
  // Answers 1.5 only for the file name expected, so the weight below also proves which name was
  // asked for.
  TControlModel::Services.MassOfFile = [](const Str& file) {
    return file == Str((DiePrefix() + "200-2.m3d").c_str()) ? 1.5 : -1.0;
  };
  TControlModel::Services.MaterialName = [](Integer row) { return row == 3 ? Str("Steel 45") : Str(); };
  TControlModel::Services.LeafLeftUp = [](Integer format, Integer orientation, Real& left, Real& top) {
    left = format == 0 && orientation == 1 ? 20 : -1;
    top = 287;
  };
  ASSERT_TRUE(ControlModel.SetCurrent(M, 2, 2));
  // A reference, so it also shows what the second SetCurrent below writes.
  const TDetailInfo& DI = M.R2->DI;
  EXPECT_EQ(DI.cDetail, 2);
  EXPECT_EQ(DI.cSuffics, 2);
  EXPECT_EQ(DI.Weight, 1.5);
  // No blank before the suffix here, while NameDet gives "Plate 2".
  EXPECT_EQ(DI.comment, TString("Plate2"));
  EXPECT_EQ(DI.designation, TString("DIE.01-200-2"));
  EXPECT_EQ(DI.fileName, TString((DiePrefix() + "200-2").c_str()));
  EXPECT_EQ(DI.material, TString("Steel 45"));
  // The position is offset from the sheet corner supplied by the service: 20 + 65 = 85 and 287 -
  // 70 = 217.
  EXPECT_EQ(DI.Left, 85);
  EXPECT_EQ(DI.Top, 217);
  // Code and suffix share one integer, one in the high 16 bits and one in the low; both are 2
  // here, giving 131074.
  EXPECT_EQ(M.GetDetailCode(), 2 * 65536 + 2);

  // Without a file of its own the mass is the volume of the body its build
  // saved times its material's density: 100 x 50 x 20 mm3 at 7850 kg/m3.
  TControlModel::Services.MassOfFile = [](const Str&) { return 0.0; };
  TControlModel::Services.MaterialDensity = [](Integer row) { return row == 3 ? 7850.0 : 1.0; };
  TControlModel::BodySaved(2, 2, 1);
  TControlModel::BodySaved(2, 2, 100 * 50 * 20);  // the later build replaces the earlier
  TControlModel::BodySaved(2, 0, 5e6);            // another suffix
  ASSERT_TRUE(ControlModel.SetCurrent(M, 2, 2));
  EXPECT_NEAR(DI.Weight, 0.785, 1e-12);
  EXPECT_EQ(TControlModel::SavedVolume(3, 2), 0);  // nothing saved: no mass
  TControlModel::Services.MaterialDensity = nullptr;
}

TEST_F(ControlModelTest, SignaturesGoIntoTheirCells)
{
  TRecordTitleBlock block;
  Model.SP.sDesign = "Ivanov";
  Model.SP.dr2D();  // no title block registered: nothing
  TStampParam::SetTitleBlock(&block);
  Model.SP.dr2D();
  // Empty signatures are skipped, so a single cell is written.
  EXPECT_EQ(block.Cells, (std::vector<std::pair<Integer, TString>>{{110, "Ivanov"}}));
  block.Cells.clear();
  Model.SP.sPlant = "Works";
  Model.SP.sHasRatified = "Petrov";
  Model.SP.dr2D();
  EXPECT_EQ(block.Cells, (std::vector<std::pair<Integer, TString>>{{32, "Works"}, {110, "Ivanov"}, {115, "Petrov"}}));
  // Returns the block registered before, and unregisters it while the local object still exists.
  EXPECT_EQ(TStampParam::SetTitleBlock(nullptr), &block);
}

TEST(ControlModelDefault, AnswersUntilAProductInstallsItsOwn)
{
  // With no product installed a default model answers: it knows only code 0, and SetCurrent
  // refuses without touching the modeler. This relies on earlier tests having removed theirs.
  EXPECT_TRUE(ControlModel.ExistDetail(0));
  EXPECT_FALSE(ControlModel.ExistDetail(1));
  TRecordModeler M;
  EXPECT_FALSE(ControlModel.SetCurrent(M, 1, 0));
}

// Dimension list ----------------------------------------------------------------------------

TEST(Dimension3D, LinearEntriesKnowTheirAnnouncedParameter)
{
  // The list is global; it is emptied here and again at the end, so that the counts do not depend
  // on other tests.
  ADimension3D.Clear();
  // Static, so that the announced variable still exists after the test.
  static Real width = 40, plain = 10;
  // Ties id 9301 to width. Its dimensions then carry that id in VId, while plain was never
  // announced and gets 0.
  Registrator.Announcement(9301, width, "width", "");
  ADimension3D.AddLDim(width, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0x70002);
  ADimension3D.AddLDim(plain, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0x70002);
  ADimension3D.AddLDim(width, TPoint3D(0, 0, 0), TVector3D(1, 0, 0), TVector3D(0, 1, 0), 0x70102);  // another copy
  ASSERT_EQ(ADimension3D.Count, 3);
  EXPECT_EQ(ADimension3D[0].VId, 9301);
  EXPECT_EQ(ADimension3D[0].V, 40);
  EXPECT_EQ(ADimension3D[1].VId, 0);
  TArrayOf<int> vars(8, 8);
  // Holds an entry already, to show that GetLinkVars replaces the contents. Of the two dimensions
  // of 0x70002 only the announced one is returned.
  vars.Add(5);
  ADimension3D.GetLinkVars(0x70002, vars);
  ASSERT_EQ(vars.Count, 1);
  EXPECT_EQ(vars[0], 9301);
  ADimension3D.Clear();
}

TEST(Dimension3D, SizePointsStartFromTheZeroPoint)
{
  ADimension3D.Add2D(1, 2, 0x50000, "a");
  // Drops the point added above and leaves one zero point for the same detail, so real points
  // start at index 1.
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

// The product's table of 63 details ----------------------------------------------------------

namespace {
/// Records which of its details were built and drawn, in order.
struct TBuildLog {
  // Codes in call order; Args3D holds the argument of each 3D build in step with Built3D.
  std::vector<Integer> Built3D, Drawn2D, Args3D;
};

/// A detail that logs its builds; one code may throw.
class TLoggingDetail : public TDetail
{
public:
  // The log is held by reference: it must outlive the detail, and the const drawing methods can
  // still write to it.
  TLoggingDetail(TDcDetail iId, TModeler3D* iM, TBuildLog& iLog, Boolean iThrows)
    : TDetail(iId, iM, nullptr), Log(iLog), Throws(iThrows)
  {
  }
  void dr3D(Integer NumberOfTread) const override
  {
    // Logged before the throw, so a failing detail still appears in the list.
    Log.Built3D.push_back(Id);
    Log.Args3D.push_back(NumberOfTread);
    if (Throws)
      throw std::runtime_error("no body");
  }
  void dr2D() const override
  {
    Log.Drawn2D.push_back(Id);
    if (Throws)
      throw 1;
  }
  TBuildLog& Log;
  Boolean Throws;
};

/// A product of 63 details; every detail but 0 has an object and every one
/// with an odd code is present. Detail 31 throws when built or drawn.
class ProductTest : public ::testing::Test
{
protected:
  static constexpr Integer kCount = 63;
  // The model is used directly and not installed as the current one. Details starts at code 1, so
  // Details[i] is the object of code i + 1.
  ProductTest() : Model("state", "help")
  {
    for (Integer i = 0; i < kCount; ++i) {
      Table[i].Number = kCount - 1 - i;  // listed backwards
      Table[i].Name = Str("Detail ") + Str(kCount - 1 - i);
    }
    Model.SetDetails(Table, kCount);
    for (Integer i = 1; i < kCount; ++i) {
      Details.emplace_back(std::make_unique<TLoggingDetail>(i, &M, Log, i == 31));
      // The table holds a plain pointer and Details keeps the ownership. Growing the vector moves
      // the unique_ptrs but not the objects they point to.
      Model.DataDetail[i].PD = Details.back().get();
      if (i % 2 == 1)
        Model.SetExistDet(i, 100 + i);
    }
  }
  ~ProductTest() override
  {
    // The catalogues are global and a test may have loaded them.
    ABaseDetail.Reset();
    TextBase.Reset();
  }

  TControlModel::dcDetail Table[kCount];
  TControlModel Model;
  TRecordModeler M;
  TBuildLog Log;
  std::vector<std::unique_ptr<TLoggingDetail>> Details;
};

// The present codes in build order, from the given one down to 1: 20 gives 19, 17, ... 1, and 0 or
// less gives none.
std::vector<Integer> OddCodesDown(Integer from)
{
  std::vector<Integer> codes;
  for (Integer i = from; i >= 1; --i)
    if (i % 2 == 1)
      codes.push_back(i);
  return codes;
}
}  // namespace

TEST_F(ProductTest, EntriesMoveToTheirCodesAndStartAbsent)
{
  EXPECT_EQ(Model.DataDetail[5].Name, TString("Detail 5"));
  EXPECT_EQ(Model.NumberDet(4), 0);
  EXPECT_FALSE(Model.ExistDet(4));
  EXPECT_TRUE(Model.ExistDetail(0));  // entry 0 has number 0
  EXPECT_EQ(Model.NumberDet(0), 0);
  EXPECT_EQ(Model.DetailByNumber(105), 5);
  EXPECT_EQ(Model.DetailByNumber(999), -1);
  // Number 0 makes the detail absent again.
  Model.SetExistDet(5, 0);
  EXPECT_FALSE(Model.ExistDetail(5));
  EXPECT_EQ(Model.DetailByNumber(0), 0);  // the first entry numbered 0
}

TEST_F(ProductTest, Make3DBuildsThePresentDetailsDownFromTheGivenOne)
{
  Model.Make3D(M, 1000, false);
  // A start of 1000 is past the table and is cut to the last code, 62. Detail 31 is in the list
  // because it logs before it throws.
  EXPECT_EQ(Log.Built3D, OddCodesDown(62));  // 31 throws and the rest go on
  EXPECT_EQ(Log.Args3D, std::vector<Integer>(Log.Built3D.size(), 10));
  Log.Built3D.clear();
  Model.Make3D(M, 20, true);
  EXPECT_EQ(Log.Built3D, OddCodesDown(20));
  Log.Built3D.clear();
  // A start of 0 or below builds nothing, not even the product.
  Model.Make3D(M, 0, false);
  Model.Make3D(M, -5, false);
  EXPECT_TRUE(Log.Built3D.empty());
  EXPECT_TRUE(M.Calls.empty());
}

TEST_F(ProductTest, Make2DDrawsFromTheTopAndNeverTheProduct)
{
  Model.SetExistDet(0, 1);
  // This is the object of code 1, so drawing index 0 would log a second 1 and break the
  // comparison.
  Model.DataDetail[0].PD = Details[0].get();  // an object at index 0 is still not drawn
  Model.DataDetail[7].PD = nullptr;           // present without an object: skipped
  M.SetOnlySizes2D(true);
  Model.Make2D(M);
  // Make2D ends the sizes-only mode, so it has to be set again before each such run.
  EXPECT_FALSE(M.IsOnlySizes2D());
  std::vector<Integer> expected = OddCodesDown(62);
  std::erase(expected, 7);
  EXPECT_EQ(Log.Drawn2D, expected);
}

TEST_F(ProductTest, CodesOutsideTheTableAnswerEmpty)
{
  // The standard-part builder asks for code 95 of a 63-entry table.
  for (Integer code : {95, 63, -1}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Model.NoteDet(code), TString());
    EXPECT_EQ(Model.NumberDet(code), 0);
    EXPECT_EQ(Model.MaterialDet(code), 0);
    EXPECT_FALSE(Model.ExistDetail(code));
    Model.SetCodeDet(code, 8, 1, -1);  // nothing to write
    EXPECT_EQ(Model.GetCodeDet(code), TBaseDetail());
    Model.SetExistDet(code, 7);
    EXPECT_EQ(Model.NameDet(code, 0), TString());
  }
}

TEST_F(ProductTest, FileNamesAndTheCurrentDetail)
{
  Model.prFileName = "D-";
  // The number differs from the code, which shows that file names use the number.
  Model.SetExistDet(4, 315);
  EXPECT_EQ(Model.sfDetail(4, 0), TString("D-315"));
  EXPECT_EQ(Model.sfDetail3D(4, 0), TString("D-315.m3d"));
  EXPECT_EQ(Model.sfDetail2D(4, 0), TString("D-315.cdw"));
  EXPECT_EQ(Model.sfDetail2D(4, 3), TString("D-315-3.cdw"));
  {
    // Puts translated text in brackets: the name is translated first and the suffix added after
    // it. The scope ends the translation before the plain names are checked.
    TBracketTranslator translator;
    EXPECT_EQ(Model.NameDet(4, 3), TString("[Detail 4] 3"));
  }

  TControlModel::Services.LeafLeftUp = [](Integer, Integer, Real& left, Real& top) {
    left = 10;
    top = 200;
  };
  M.R2->DI.comment = "kept";
  EXPECT_FALSE(Model.SetCurrent(M, 6, 0));  // absent
  EXPECT_EQ(M.R2->DI.comment, TString("kept"));
  ASSERT_TRUE(Model.SetCurrent(M, 4, 0));
  EXPECT_EQ(M.R2->DI.comment, TString("Detail 4"));
  EXPECT_EQ(M.R2->DI.fileName, TString("D-315"));
  // The same offsets as in the other fixture: 10 + 65 and 200 - 70.
  EXPECT_EQ(M.R2->DI.Left, 75);
  EXPECT_EQ(M.R2->DI.Top, 130);
  // This fixture's destructor does not reset the services, so the test does it.
  TControlModel::Services = TControlModel::TServices();
}

TEST_F(ProductTest, DesignationsAddTheCatalogueName)
{
  // Starts from empty catalogues, then loads the one from the test data; without it the note would
  // be empty.
  ABaseDetail.Reset();
  TextBase.Reset();
  ABaseDetail.Set(Str((std::filesystem::path(ZV_SOURCE_DIR) / "tests" / "zoverorado" / "Service" / "Core" / "data").string().c_str()), Str("Details.tb"));
  ABaseDetail.Init();
  ASSERT_TRUE(ABaseDetail.Active);
  const TBaseDetail pin{8, 1, -1};
  const Str note = ABaseDetail.Name(pin);
  ASSERT_FALSE(note.Empty());
  Model.SetExistDet(3, 103);
  Model.SetCodeDet(3, pin);
  EXPECT_EQ(Model.GetCodeDet(3), pin);
  EXPECT_EQ(Model.NoteDet(3), note);
  EXPECT_EQ(Model.NoteDet(5), TString());  // no standard part
  // With no marking only the catalogue name in parentheses remains; with one it follows number and
  // suffix.
  EXPECT_EQ(Model.MarkingDet(3, 0), Str(" ( ") + note + Str(" ) "));
  EXPECT_EQ(Model.MarkingDet(5, 0), TString());
  Model.NameMarking = "DIE";
  EXPECT_EQ(Model.MarkingDet(3, 2), Str("DIE-103-2 ( ") + note + Str(" ) "));
  ABaseDetail.Reset();
  TextBase.Reset();
  EXPECT_EQ(Model.NoteDet(3), TString());  // no catalogue
  EXPECT_EQ(Model.MarkingDet(3, 0), TString("DIE-103"));
}

// Stream form -----------------------------------------------------------------------------------

TEST_F(ControlModelTest, MarkingAndSignaturesStreamWithTheirHeader)
{
  // Only the first and last signature are set, so the four empty ones between them show that every
  // field is written, in a fixed order.
  Model.NameMarking = "DIE.01";
  Model.SP.sPlant = "Works";
  Model.SP.sHasRatified = "Petrov";
  std::vector<Byte> bytes;
  Model.to(bytes);
  // Header: head and version, then NameMarking and the six signatures.
  TKmfData expected;
  for (const char* s : {"DIE.01", "Works", "", "", "", "", "Petrov"})
    expected.Write(Str(s));
  std::vector<Byte> body;
  expected.to(body);
  ASSERT_EQ(bytes.size(), body.size());
  EXPECT_EQ(bytes, body);
  Integer head, version;
  // The header is two 4-byte integers, read with memcpy because a byte buffer need not be aligned
  // for them.
  std::memcpy(&head, bytes.data(), 4);
  std::memcpy(&version, bytes.data() + 4, 4);
  EXPECT_EQ(head, 0x017EDEDD);
  EXPECT_EQ(version, TKmfData::StreamVersion);

  TControlModel back("s", "h");
  back.from(bytes);
  EXPECT_EQ(back.NameMarking, TString("DIE.01"));
  EXPECT_EQ(back.SP.sPlant, TString("Works"));
  EXPECT_EQ(back.SP.sHasRatified, TString("Petrov"));
  EXPECT_TRUE(back.SP.sDesign.Empty());
}

TEST_F(ControlModelTest, AStreamBeforeVersion33HoldsOnlyTheSignatures)
{
  TKmfData old;
  // The version decides the layout: below 33 the marking is absent, so reading must not take the
  // first signature for it.
  old.SetVersion(32);
  TStampParam sp;
  sp.sDesign = "Ivanov";
  sp.toStream(old);
  std::vector<Byte> bytes;
  old.to(bytes);
  Model.NameMarking = "KEPT";
  Model.from(bytes);
  EXPECT_EQ(Model.NameMarking, TString("KEPT"));
  EXPECT_EQ(Model.SP.sDesign, TString("Ivanov"));
}

TEST_F(ControlModelTest, ADamagedStreamChangesNothing)
{
  TControlModel source("s", "h");
  source.NameMarking = "NEW";
  source.SP.sDesign = "Sidorov";
  source.SP.sHasRatified = "Petrov";
  std::vector<Byte> bytes;
  source.to(bytes);
  // The marking and sDesign are still complete in front of the cut, yet they must not reach the
  // model: reading is all or nothing.
  bytes.resize(bytes.size() - 4);  // the last signature cut short
  Model.NameMarking = "KEPT";
  Model.SP.sDesign = "Ivanov";
  TMessageLog log;
  Model.from(bytes);
  EXPECT_EQ(Model.NameMarking, TString("KEPT"));
  EXPECT_EQ(Model.SP.sDesign, TString("Ivanov"));
  // One message for the whole failed read, not one per field.
  EXPECT_EQ(log.Texts.size(), 1u);
}
