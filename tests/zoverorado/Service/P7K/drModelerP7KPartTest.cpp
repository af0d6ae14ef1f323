// The kernel modeler's part frame: opening, naming, saving into the list of
// assembly bodies, detail insertion, face marks of 3D dimensions, and the
// drawing, sheet and view operations.
#include "Service/P7K/drModelerP7K.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/TProgressBar.h"
#include "Service/P7K/drP7KAssembly.h"
#include "tests/zoverorado/Service/P7K/P7KModelerTestUtil.h"

#include "platform/p7k/PkTopology.h"
#include "platform/zrapi/Host.h"

using namespace P7K;
using p7ktest::TMessageLog;

namespace {

/// A product whose details have notes and specification sections.
class TTestControlModel : public TControlModel
{
public:
  TTestControlModel() : TControlModel("state", "help") {}
  // The number is built into the text so that the saving test can tell which detail the note was
  // asked for: detail 12 gives "note 12".
  Str NoteDet(Integer Detail) const override { return Str("note ") + Str(Detail); }
  Integer TypeDet(Integer Detail, Integer Suffics) const override { return 20; }
};

/// A kernel modeler that records the matrices of insertions and the views.
class TRecordingModeler : public TModelerP7K
{
public:
  using TModelerP7K::AddDetail;
  using TModelerP7K::drView;
  // Overriding one overload hides the others of that name, hence the using-declarations above. The
  // point, angle and axle forms end in this matrix form, so recording here catches the frame each
  // of them computed.
  void AddDetail(Integer DetailCode, Integer Suffics, const TMtr3D& M) override
  {
    Inserted.push_back(M);
    TModelerP7K::AddDetail(DetailCode, Suffics, M);
  }
  // The short drView(N, x, y) arrives here with its x and comment already worked out, so what is
  // recorded is the resolved values and not the caller's arguments.
  void drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
              const Str& Comment) override
  {
    Views.push_back(Comment);
    ViewLeft = x;
    TModelerP7K::drView(N, x, y, Alf, Scale, Comment);
  }
  std::vector<TMtr3D> Inserted;
  std::vector<TString> Views;
  Real ViewLeft = 0;
};

/// Details 12 and 13 present in the product; the list of assembly bodies and
/// the dimension list emptied around each test.
class PartFrame : public ::testing::Test
{
protected:
  // The body list, the dimension list and the control model are shared by the whole process, so
  // leftovers of an earlier test are dropped before this one starts. Details without SetExistDet,
  // such as 14, count as absent. The name of detail 12 is written after SetDetails and is still
  // found, so the model reads Table itself.
  PartFrame()
  {
    Model.SetDetails(Table, 20);
    Model.SetExistDet(12, 12);
    Model.SetExistDet(13, 13);
    Table[12].Name = TString("Плита");
    Model.NameMarking = "DIE.01";
    Model.prFileName = "/p/die-";
    SetControlModel(&Model);
    ADP.Clear(true);
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
  }
  // The shared objects outlive this fixture, while Model and Host die right after this body. The
  // control model, the progress indicator and the host application are therefore unhooked here, or
  // later tests would reach destroyed objects.
  ~PartFrame() override
  {
    p7ktest::ReleaseProducts(M);
    ADP.Clear(true);
    ADimension3D.Clear();
    ADimension3D.ASizePoint.Clear();
    SetControlModel(nullptr);
    ProgressBar.SetActive(false);
    ProgressBar.ProgressIndicator = nullptr;
    SetHostApplication(nullptr);
  }

  /// A 10 x 20 x 5 box on XOY as the current solid.
  void Box()
  {
    M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
    M.drRectAngle(0, 0, 10, 20, 1);
    M.drBaseExtrusion(dtNormal, etBlind, 5, 0);
  }

  /// The progress bar active over the host's indicator.
  void ShowProgress()
  {
    // The application has to be bound first, because activating the bar is what takes the
    // indicator from it.
    SetHostApplication(Host.Application());
    ProgressBar.SetActive(true);
  }

  // Members are destroyed in reverse order, so the table declared before Model outlives the model
  // that reads it.
  TControlModel::dcDetail Table[20];
  TTestControlModel Model;
  TRecordingModeler M;
  TMessageLog Log;
  zrapi::Host Host;
};

TEST_F(PartFrame, OpeningAPartNamesItAndCountsItOnTheProgressBar)
{
  M.SetMainName(77, 5);
  ProgressBar.Count = 5;
  EXPECT_TRUE(M.dr3DPart(12, 3, false));  // bar not shown: counted, no text
  EXPECT_EQ(ProgressBar.Count, 6);
  EXPECT_EQ(M.GetMainName(), 77u);
  // The detail code packs the detail above the low 16 bits and the suffix into them: 12 * 65536 +
  // 3 = 786435.
  EXPECT_EQ(M.GetAdditionalName(), 786435u);
  EXPECT_TRUE(ADP.IsCurrentPearent());
  // Closes the parent so that the second opening starts from the same state as the first.
  ADP.ClosePearent(M);

  ShowProgress();
  ProgressBar.Count = 5;
  M.dr3DPart(12, 3, false);
  EXPECT_EQ(ProgressBar.Count, 6);
  // The text carries the count from before the increment: it shows 5 while the counter already
  // stands at 6. The marking joins the product's marking, the detail and the suffix.
  EXPECT_EQ(ProgressBar.LastText().toUtf8(), " Генерируем модель # 5 : Плита - DIE.01-12-3");
}

TEST_F(PartFrame, PartsOfAbsentDetailsAreNotOpened)
{
  EXPECT_FALSE(M.drCreate3DNewPart(14, 0, false));
  EXPECT_FALSE(M.drCreate3DNewPartPlane(14, 0, false, zrapi::o3d_planeXOY, 5));
  EXPECT_FALSE(ADP.IsCurrentPearent());
  // A refused part must leave nothing half open: neither a parent on the stack nor a sketch
  // transform, which later drawing would be laid over.
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
  EXPECT_TRUE(M.drCreate3DNewPartPlane(13, 0, false, zrapi::o3d_planeXOY, 5));
  EXPECT_EQ(M.R2->Transf2D.Level(), 1) << "the sketch on the base plane is open";
  // The offset of 5 runs along the normal of XOY, so the sketch plane starts at z = 5.
  EXPECT_EQ(M.GetPlacement3D().GetOrigin(), PkCartPoint3D(0, 0, 5));
}

TEST_F(PartFrame, SavingTagsTheSolidAndHandsItToTheBodyList)
{
  TDimension3D linked;
  linked.Detail2 = TDetailCode(12, 1).Int();
  // Of the ids 7, 0 and 9 only 7 and 9 reach the solid, since 0 stands for no link. The id 4 added
  // below belongs to detail 13 and is left out too.
  for (Integer id : {7, 0, 9}) {
    linked.VId = id;
    ADimension3D.Add(linked);
  }
  linked.Detail2 = TDetailCode(13, 0).Int();  // another detail's
  linked.VId = 4;
  ADimension3D.Add(linked);

  M.dr3DPart(12, 1, false);
  Box();
  // The pointer is taken before the save, because saving empties the current solid and leaves the
  // body reachable as the last solid and through the list.
  PkSolid* solid = M.getSolid();
  M.drColor3D(255, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6);
  M.drSave3D(false, true);

  EXPECT_EQ(M.getSolid(), nullptr);
  EXPECT_EQ(M.getLastSolid(), solid);
  EXPECT_FALSE(ADP.IsCurrentPearent());
  ASSERT_EQ(ADP.StorageCount(), 1);
  EXPECT_EQ(ADP.StorageItem(0).Body, solid);
  EXPECT_EQ(ADP.StorageItem(0).Id.Int(), TDetailCode(12, 1).Int());

  TString name, marking, note;
  EXPECT_TRUE(GetAttrName(solid, name, marking, note));
  // The suffix is appended to the name as well as to the marking: "Плита" with suffix 1 becomes
  // "Плита 1".
  EXPECT_EQ(name.toUtf8(), "Плита 1");
  EXPECT_EQ(marking.toUtf8(), "DIE.01-12-1");
  EXPECT_EQ(note.toUtf8(), "note 12");
  Integer type = 0, detail = 0, suffics = 0;
  EXPECT_TRUE(GetAttrTypeDet(solid, type));
  EXPECT_EQ(type, 20);
  EXPECT_TRUE(GetAttrDC(solid, detail, suffics));
  EXPECT_EQ(detail, 12);
  EXPECT_EQ(suffics, 1);
  TAttrArrayOf<int> ids("VarDimensionsId", 4, 4);
  ASSERT_TRUE(ids.Read(solid));
  ASSERT_EQ(ids.Count, 2);
  EXPECT_EQ(ids[0], 7);
  EXPECT_EQ(ids[1], 9);
  Integer colour = 0;
  Real ambient, diffuse, specularity, shininess, transparency, emission;
  EXPECT_TRUE(GetColor3D(solid, colour, ambient, diffuse, specularity, shininess, transparency, emission));
  EXPECT_EQ(colour, 255);
  EXPECT_EQ(emission, 0.6);

  // After the save drSet still names the saved solid.
  M.drSet("Другая", "X-1", "", 25);
  // The current solid is already null here, so the new name and type can only have reached the
  // body through the last solid. Type 25 replaces the 20 written by the save.
  EXPECT_TRUE(GetAttrName(solid, name, marking, note));
  EXPECT_EQ(name.toUtf8(), "Другая");
  EXPECT_TRUE(GetAttrTypeDet(solid, type));
  EXPECT_EQ(type, 25);
  EXPECT_TRUE(Log.Texts.empty());
}

TEST_F(PartFrame, SavingWithoutAParentWritesNoAttributes)
{
  // Sets the detail code without opening a parent. The body is still filed under 12/1, which PfA
  // confirms, but no detail attribute is written on it.
  M.drSetDC(12, 1);
  Box();
  PkSolid* solid = M.getSolid();
  M.drClose3D(true, P7K::TSectionSpc{});
  Integer detail = 0;
  EXPECT_FALSE(GetAttrDC(solid, detail));
  EXPECT_EQ(ADP.PfA(12, 1, 0), solid);
  EXPECT_EQ(M.getLastSolid(), solid);
}

TEST_F(PartFrame, SavingWithoutASolidRecordsTheCodeAndClosesTheParent)
{
  M.dr3DPart(12, 1, false);
  M.drSave3D(false, true);
  EXPECT_EQ(Log.Texts, std::vector<std::string>{"!drSave3D R3().ISolid==nil"});
  EXPECT_FALSE(ADP.IsCurrentPearent());
  ASSERT_EQ(ADP.StorageCount(), 1);
  // The code is registered even with no body, so an entry of the list may hold a null Body and its
  // readers must allow for that.
  EXPECT_EQ(ADP.StorageItem(0).Body, nullptr);
  EXPECT_EQ(ADP.StorageItem(0).Id.Int(), TDetailCode(12, 1).Int());

  // Detail 0 opens no parent: the closing meets an empty stack.
  Log.Texts.clear();
  M.dr3DPart(0, 0, false);
  M.drSave3D(false, true);
  // The order matters: the missing solid is reported first, then the failed closing. Neither stops
  // the entry from being recorded, so the count rises from 1 to 2.
  EXPECT_EQ(Log.Texts, (std::vector<std::string>{"!drSave3D R3().ISolid==nil", "Error TADetailPart::ClosePearent"}));
  EXPECT_EQ(ADP.StorageCount(), 2);

  // drSave3DAs registers nothing without a solid.
  Log.Texts.clear();
  M.drSave3DAs(13, 0, true);
  EXPECT_EQ(ADP.StorageCount(), 2);
  EXPECT_EQ(Log.Texts.front(), "!drSave3D R3().ISolid==nil");
}

// The part is opened as 12/0 but saved as 13/2; both the attribute and the list entry must follow
// the arguments of the save, not the open part.
TEST_F(PartFrame, SaveAsNamesTheGivenDetail)
{
  M.dr3DPart(12, 0, false);
  Box();
  PkSolid* solid = M.getSolid();
  M.drSave3DAs(13, 2, false);
  EXPECT_TRUE(ADP.IsCurrentPearent()) << "the parent stays open without Close";
  Integer detail = 0, suffics = 0;
  EXPECT_TRUE(GetAttrDC(solid, detail, suffics));
  EXPECT_EQ(detail, 13);
  EXPECT_EQ(suffics, 2);
  EXPECT_EQ(ADP.PfA(13, 2, 0), solid);
  EXPECT_EQ(M.getSolid(), nullptr);
}

TEST_F(PartFrame, InsertionFramesFromPointAndAngle)
{
  struct Case {
    bool reverse;
    Real angle;  // NaN: the point form
    TVector3D x, y;
  };
  // Reversing negates the Y axis and leaves X alone. At 90 degrees X turns to (0, 1, 0) and Y to
  // (-1, 0, 0), which reversal makes (1, 0, 0).
  const Case cases[] = {
    {false, NAN, {1, 0, 0}, {0, 1, 0}},
    {true, NAN, {1, 0, 0}, {0, -1, 0}},
    {false, 90, {0, 1, 0}, {-1, 0, 0}},
    {true, 90, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    M.Inserted.clear();
    // NaN is unequal even to itself, so an ordinary comparison could not pick out the rows for the
    // form without an angle.
    if (std::isnan(c.angle))
      M.AddDetail(1, 2, 3, 12, 1, c.reverse);
    else
      M.AddDetail(1, 2, 3, 12, 1, c.reverse, c.angle);
    ASSERT_EQ(M.Inserted.size(), 1u);
    const TMtr3D& m = M.Inserted[0];
    // The cosine of 90 degrees computed in doubles is about 6e-17 rather than 0, so the axes need
    // a small tolerance; the origin is passed through and must match exactly.
    EXPECT_TRUE(m.GetAxisX().EquEps(c.x, 1e-15) && m.GetAxisY().EquEps(c.y, 1e-15))
        << c.reverse << " " << c.angle;
    EXPECT_TRUE(m.GetOrigin().EquEps(TPoint3D(1, 2, 3), 0));
  }
  M.Inserted.clear();
  M.AddDetailIf(0, 0, 0, 12, 1, false, false);
  EXPECT_TRUE(M.Inserted.empty());
  M.AddDetailAxle(0, 0, 0, 12, 1, 0, 0, 1, 1, 0, 0);
  ASSERT_EQ(M.Inserted.size(), 1u);
  // The Z axis is the cross product of the two given directions in their order: (0, 0, 1) x (1, 0,
  // 0) = (0, 1, 0). Swapping them would turn it over.
  EXPECT_TRUE(M.Inserted[0].GetAxisZ().EquEps(TVector3D(0, 1, 0), 1e-15));
}

TEST_F(PartFrame, DimensionedRectangleOpensASketch)
{
  M.drSetDC(12, 0);
  // Both corners lie at x = 5, so the rectangle has no width. It must open no sketch and add no
  // dimensions; the 10 x 8 one below gives one dimension and one curve for each side.
  M.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 0, 5, 0, 5, 10, 1, "");
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
  EXPECT_EQ(ADimension3D.Count, 0);
  M.drRectAngleAxleDim3D(zrapi::o3d_planeXOY, 0, -5, -4, 5, 4, 1, "");
  EXPECT_EQ(M.R2->Transf2D.Level(), 1);
  EXPECT_EQ(ADimension3D.Count, 4);
  EXPECT_EQ(ADimension3D[0].Detail2, TDetailCode(12, 0).Int());
  EXPECT_EQ(M.SketchCount(), 4);
}

TEST_F(PartFrame, FacesAreMarkedWithTheirDimensions)
{
  M.drSetDC(12, 1);
  const Integer code = TDetailCode(12, 1).Int();
  TDimension3D d;
  d.Detail2 = TDetailCode(13, 1).Int();  // another detail's: never taken
  d.AX = TVector3D(0, 0, 1);
  d.V = 5;
  ADimension3D.Add(d);
  d.Detail2 = code;
  ADimension3D.Add(d);  // index 1: the top face
  ADimension3D.Add(d);  // index 2: same direction, not looked at
  d.AX = TVector3D(1, 0, 0);
  // The negative value turns the direction (1, 0, 0) into (-1, 0, 0), the outward normal of the
  // face at x = 0.
  d.V = -10;
  ADimension3D.Add(d);  // index 3: turned over by its sign, the face at x = 0
  Box();
  M.drAttrDimPlane(ADimension3D);

  std::vector<std::vector<int>> marks;
  for (std::size_t f = 0; f < M.getSolid()->GetFacesCount(); ++f) {
    PkFace* face = M.getSolid()->GetFace(f);
    TAttrArrayOf<int> list(aNameAttrDim, 2, 2);
    PkVector3D n;
    face->Normal(0, 0, n);
    if (n == PkVector3D(0, 0, 1) || n == PkVector3D(-1, 0, 0)) {
      ASSERT_TRUE(list.Read(face));
      // The -1 keeps an empty list from being indexed before its count is checked.
      marks.push_back({list.Count > 0 ? list[0] : -1});
      EXPECT_EQ(list.Count, 1);
      EXPECT_EQ(list[0], n.z > 0.5 ? 1 : 3);
    } else {
      EXPECT_FALSE(list.Read(face));
    }
  }
  // Without this count the loop would also pass if no face had either of the two normals.
  EXPECT_EQ(marks.size(), 2u);
}

TEST_F(PartFrame, CylindricalFacesOnTheAxisAreMarked)
{
  TDimension3D d;
  ADimension3D.Add(d);
  M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  M.drCircle(0, 0, 5, 1);
  M.drBaseExtrusion(dtNormal, etBlind, 10, 0);
  // The axis lies 0.005 off the cylinder's own and is still accepted, while 0.02 below is not. The
  // two numbers are stored as given, the last one first, though the list holds a single dimension.
  M.drAttrDimAxis(ADimension3D, PkAxis3D(PkCartPoint3D(0.005, 0, 0), PkVector3D(0, 0, 1)), 3, 8);
  int marked = 0;
  for (std::size_t f = 0; f < M.getSolid()->GetFacesCount(); ++f) {
    TAttrArrayOf<int> list(aNameAttrDim, 2, 2);
    if (!list.Read(M.getSolid()->GetFace(f)))
      continue;
    ++marked;
    ASSERT_EQ(list.Count, 2);
    EXPECT_EQ(list[0], 8);
    EXPECT_EQ(list[1], 3);
  }
  EXPECT_EQ(marked, 1);
  // An axis 0.02 away marks nothing more.
  TModelerP7K other;
  other.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, "");
  other.drCircle(0, 0, 5, 1);
  other.drBaseExtrusion(dtNormal, etBlind, 10, 0);
  other.drAttrDimAxis(ADimension3D, PkAxis3D(PkCartPoint3D(0.02, 0, 0), PkVector3D(0, 0, 1)), 3, 8);
  TAttrArrayOf<int> list(aNameAttrDim, 2, 2);
  for (std::size_t f = 0; f < other.getSolid()->GetFacesCount(); ++f)
    EXPECT_FALSE(list.Read(other.getSolid()->GetFace(f)));
  // The fixture releases only the products of M, so this second modeler has to be released by
  // hand.
  p7ktest::ReleaseProducts(other);
}

TEST_F(PartFrame, SheetsAndViewsKeepProgressAndSizes)
{
  // A sheet is counted while the bar is shown.
  ShowProgress();
  ProgressBar.Count = 5;
  EXPECT_TRUE(M.drLeafStamp(12, 0, false));
  EXPECT_EQ(ProgressBar.LastText().toUtf8(), " Генерируем чертеж #5 : /p/die-12 - Плита");
  EXPECT_EQ(ProgressBar.Count, 6);
  EXPECT_FALSE(M.drLeafStamp(14, 0, false));

  // A view moves the sheet offset and names itself.
  M.R2->DI.Left = 100;
  EXPECT_TRUE(M.drView(2, 10, 0));
  // The view's x is added to the sheet offset, 100 + 10 = 110, and the full drView receives the
  // sum. With no comment given, the title is made from the view number and the detail's name.
  EXPECT_EQ(M.R2->DI.Left, 110);
  EXPECT_EQ(M.ViewLeft, 110);
  EXPECT_EQ(M.Views.back().toUtf8(), "Вид 2 Плита");

  // Outside capture a view starts the detail's 2D sizes afresh; drDimL adds one.
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 1);
  // The fresh start leaves one entry that marks the detail, so the first real size lands at index
  // 1.
  EXPECT_EQ(ADimension3D.ASizePoint[0].Type, TDimension3D::td2DFromZero);
  EXPECT_EQ(ADimension3D.ASizePoint[0].Detail2, TDetailCode(12, 0).Int());
  M.drDimL(30, "", 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4, 0, 0, "a", "b", "c");
  ASSERT_EQ(ADimension3D.ASizePoint.Count, 2);
  const TDimension3D& size = ADimension3D.ASizePoint[1];
  EXPECT_EQ(size.Type, TDimension3D::td2DLinear);
  EXPECT_TRUE(size.O.Equ(TPoint3D(1, 2, 0)) && size.T.Equ(TPoint3D(3, 4, 0)) && size.AY.Equ(TVector3D(0, 1, 0)));
  EXPECT_EQ(size.Q.toUtf8(), "b");

  // Under capture a view keeps its transform until it is closed.
  TContour out;
  // A contour on this stack switches the modeler to capture. The stack holds the address of a
  // local, so it must be popped before the test ends, as M outlives it.
  M.R2->AContour.Add(&out);
  M.drView(1, 5, 6, 0, 2, "");
  EXPECT_EQ(M.R2->Transf2D.Level(), 1);
  // Still 2: a view under capture does not start the sizes afresh.
  EXPECT_EQ(ADimension3D.ASizePoint.Count, 2);
  M.drCloseView();
  EXPECT_EQ(M.R2->Transf2D.Level(), 0);
  const Integer counted = ProgressBar.Count;
  Str name("n"), comment("c");
  M.drCreateLeaf(name, static_cast<DocumentTypeEnum>(1), 0, 1, 1, 1, comment, false);
  EXPECT_EQ(ProgressBar.Count, counted) << "no sheet is counted under capture";
  M.R2->AContour.Pop();
}

}  // namespace
