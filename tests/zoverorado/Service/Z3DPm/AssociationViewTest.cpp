// Associative drawing views of an operation's bodies: the view of a model
// file inserted into a drawing shows the body the edited operation built
// for one detail, and keeps it through the drawing's file.
#include "Service/Z3DPm/AssociationView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "Service/Geom2D/Elements.h"
#include "Service/ModelerApi/drModelerAPI.h"
#include "tests/zoverorado/Service/Z3DPm/PageFixture.h"

#include "platform/zrapi/Drawing2D.h"

namespace {

using zrapi::api_core::ThreadIdSet_t;

/// The extent of a view's projected curves in its own coordinates.
struct Extent {
  double X1 = std::numeric_limits<double>::infinity(), Y1 = X1, X2 = -X1, Y2 = -X1;
};

Extent CurvesOf(const zrapi::IAssociationViewPtr& v)
{
  Extent e;
  for (int i = 0; i < v->GetCurveCount(); ++i) {
    bool hidden = false;
    const std::vector<double> p = v->GetCurve(i, hidden);
    for (std::size_t k = 0; k + 1 < p.size(); k += 2) {
      e.X1 = std::min(e.X1, p[k]), e.X2 = std::max(e.X2, p[k]);
      e.Y1 = std::min(e.Y1, p[k + 1]), e.Y2 = std::max(e.Y2, p[k + 1]);
    }
  }
  return e;
}

/// The view's self interface (121); null when it answers none.
zrapi::api_core::ISelfAssociationView* Self(const zrapi::IAssociationViewPtr& v)
{
  zrapi::api_core::IBaseObject* base = zrapi::GetBaseObjectFromZrAPI(v.Get());
  return base ? static_cast<zrapi::api_core::ISelfAssociationView*>(
                    base->QueryCore(zrapi::api_core::cokSelfAssociationView))
              : nullptr;
}

/// Three toy boxes 10 x 20 x 10 at x = 0, 20, 40 (details 3, 4, 5, suffix
/// 1) in a part saved as plate.m3d, and a drawing to show them in.
class AssociationViewTest : public PageTest
{
protected:
  zrapi::IUserObject3DPtr feature;
  std::wstring model;
  zrapi::IZelmarDocumentPtr drawing;

  void SetUp() override
  {
    PageTest::SetUp();
    op.Boxes = 3;
    feature = Built(10);
    model = InProjects("plate.m3d");
    ASSERT_TRUE(doc->SaveAs(model));
  }
  void TearDown() override
  {
    drApi::ParametricData.Clear();
    R().IDoc2D = nullptr;
    R().View = nullptr;
    R().DrawingContainer = nullptr;
    R().Symbols2DContainer = nullptr;
    PageTest::TearDown();
  }
  /// The thread of the feature's body of the detail; 0 for none.
  unsigned ThreadOf(Integer detail)
  {
    for (const zrapi::SolidResult& s : ResultOf(feature)) {
      Integer dc = 0, suffix = 0;
      if (P7K::GetAttrDC(s.m_solid, dc, suffix) && dc == detail && suffix == 1)
        return s.m_idThread;
    }
    return 0;
  }
  /// A new drawing, active, with a plain view open through the modeler.
  zrapi::IViewPtr OpenDrawing()
  {
    drawing = app.GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
    R().IDoc2D = zrapi::IZelmarDocument2DPtr(drawing);
    drApi::MA.drView(1, 0, 0, 0, 1, U("Вид 1"));
    return R().View;
  }
  zrapi::IViewsPtr Views()
  {
    return zrapi::IDrawingDocumentPtr(drawing)->GetViewsAndLayersManager()->GetViews();
  }
  /// The drawing's view made last.
  zrapi::IAssociationViewPtr LastView() { return zrapi::IAssociationViewPtr(Views()->GetItem(Views()->GetCount() - 1)); }
};

TEST_F(AssociationViewTest, WithoutAPageTheViewStaysWithNoBody)
{
  zrapi::IViewPtr plain = OpenDrawing();
  ASSERT_EQ(Z3D::TpmUserObject3D::Current, nullptr);
  EXPECT_FALSE(Z3D::drAssociationView(drApi::ToStr(model), 4, 1, 100, 200));
  zrapi::IAssociationViewPtr view{drApi::MA.LastObjRef()};
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetSourceFileName(), model);
  EXPECT_EQ(zrapi::IViewPtr(view)->GetX(), 100);
  EXPECT_EQ(zrapi::IViewPtr(view)->GetY(), 200);
  EXPECT_EQ(view->GetProjectionMatrix(), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  ASSERT_TRUE(Self(view));
  EXPECT_TRUE(Self(view)->GetThreads().empty());
  EXPECT_TRUE(zrapi::IDrawingContainerPtr(plain)->GetObjects(zrapi::zrDrCircle).empty());
  // Updated by the host, it shows the whole model: x 0 to 50, y 0 to 20.
  ASSERT_TRUE(view->Update());
  const Extent all = CurvesOf(view);
  EXPECT_NEAR(all.X1, 0, 1e-6);
  EXPECT_NEAR(all.X2, 50, 1e-6);
  EXPECT_NEAR(all.Y2 - all.Y1, 20, 1e-6);
}

TEST_F(AssociationViewTest, WithAPageTheViewShowsTheDetailsBodyAndNoMarkStays)
{
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Find(true));
  TToyPage page(u);
  zrapi::IViewPtr plain = OpenDrawing();
  plain->MakeCurrent();  // the view being drawn is the drawing's active one
  ASSERT_TRUE(plain->Update());
  drApi::ParametricData.AddItem(new TLineSeg(0, 0, 1, 1, 1));

  ASSERT_TRUE(Z3D::drAssociationView(drApi::ToStr(model), 4, 1, 100, 200));
  zrapi::IAssociationViewPtr view = LastView();
  EXPECT_EQ(zrapi::IViewPtr(view)->GetX(), 100);
  ASSERT_TRUE(Self(view));
  ASSERT_NE(ThreadOf(4), 0u);
  EXPECT_EQ(Self(view)->GetThreads(), ThreadIdSet_t{ThreadOf(4)});
  EXPECT_TRUE(Self(view)->GetPath().empty());  // the feature's own part is the model's top
  // Only the middle box, seen from the top: x 20 to 30, y 0 to 20.
  const Extent shown = CurvesOf(view);
  EXPECT_NEAR(shown.X1, 20, 1e-6);
  EXPECT_NEAR(shown.X2, 30, 1e-6);
  EXPECT_NEAR(shown.Y1, 0, 1e-6);
  EXPECT_NEAR(shown.Y2, 20, 1e-6);
  // The origin mark (radius 30, style 4, on layer 1) is read back into the
  // parametric data, and nothing left of what they held before; it is no
  // edge of the body, so the sheet keeps none of it, and the view stays
  // the object made last.
  ASSERT_EQ(drApi::ParametricData.Count, 1);
  auto* read = dynamic_cast<TCircle*>(drApi::ParametricData[0]);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Radius, 30);
  EXPECT_TRUE(zrapi::IDrawingContainerPtr(plain)->GetObjects(zrapi::zrDrCircle).empty());
  EXPECT_TRUE(zrapi::IsSameObject(drApi::MA.LastObjRef(), view));

  // A detail the operation has not built: the body it would add, which the
  // model does not hold yet.
  ASSERT_TRUE(Z3D::drAssociationView(drApi::ToStr(model), 9, 1, 300, 200));
  zrapi::IAssociationViewPtr none = LastView();
  EXPECT_EQ(zrapi::IViewPtr(none)->GetX(), 300);
  EXPECT_EQ(Self(none)->GetThreads(), ThreadIdSet_t{Z3D::TOperationResult::ThreadAddResult});
  EXPECT_EQ(none->GetCurveCount(), 0);
}

TEST_F(AssociationViewTest, BodyToViewNeedsAComponentAndAnAssociativeView)
{
  zrapi::IViewPtr plain = OpenDrawing();
  drApi::MA.drAStView7(0, 0, 0, 1, Str(), drApi::ToStr(model), TMtr3D());
  zrapi::IAssociationViewPtr view{drApi::MA.LastObjRef()};
  ASSERT_TRUE(view);
  Z3D::BodyToView(view, nullptr, 5);
  Z3D::BodyToView(nullptr, PartComponent(), 5);
  EXPECT_TRUE(Self(view)->GetThreads().empty());
  // A plain view is no base object.
  EXPECT_EQ(zrapi::GetBaseObjectFromZrAPI(plain.Get()), nullptr);
  Z3D::BodyToView(zrapi::IAssociationViewPtr(plain), PartComponent(), 5);
  Z3D::BodyToView(view, PartComponent(), static_cast<Integer>(ThreadOf(5)));
  EXPECT_EQ(Self(view)->GetThreads(), ThreadIdSet_t{ThreadOf(5)});
  ASSERT_TRUE(view->Update());
  EXPECT_NEAR(CurvesOf(view).X1, 40, 1e-6);
  // An empty set shows the whole model again.
  Self(view)->SetThreads({}, {});
  ASSERT_TRUE(view->Update());
  EXPECT_NEAR(CurvesOf(view).X1, 0, 1e-6);
}

TEST_F(AssociationViewTest, ABodyOfAPlacedComponentIsShownWhereTheComponentStands)
{
  // Two instances of the plate in an assembly, the second moved by 50 on y.
  zrapi::IZelmarDocumentPtr assembly = app.GetDocuments()->Add(zrapi::zrDocumentAssembly, true);
  zrapi::IPartPtr top = Top(assembly);
  std::vector<zrapi::IfComponent*> comps;
  for (int i = 0; i < 2; ++i) {
    zrapi::IPartPtr c = top->GetParts()->AddFromFile(model, false, false);
    ASSERT_TRUE(c);
    c->SetName(i ? L"Плита:2" : L"Плита:1");
    c->Update();
    zrapi::IPlacement3DPtr p = c->GetPlacement();
    p->SetOrigin(0, 50 * i, 0);
    ASSERT_TRUE(c->SetPlacement(p.Get()));
    ASSERT_TRUE(c->UpdatePlacement(false));
    zrapi::IfPtr<zrapi::IfComponent, zrapi::IfComponentId> comp(Core(c.Get()).object);
    comps.push_back(comp.Get());
  }
  const std::wstring file = InProjects("die.a3d");
  ASSERT_TRUE(assembly->SaveAs(file));

  OpenDrawing();
  drApi::MA.drAStView7(0, 0, 0, 1, Str(), drApi::ToStr(file), TMtr3D());
  zrapi::IAssociationViewPtr view{drApi::MA.LastObjRef()};
  Z3D::BodyToView(view, comps[1], static_cast<Integer>(ThreadOf(4)));
  EXPECT_EQ(Self(view)->GetPath(), zrapi::ComponentPath{L"Плита:2"});
  ASSERT_TRUE(view->Update());
  const Extent shown = CurvesOf(view);
  EXPECT_NEAR(shown.X1, 20, 1e-6);
  EXPECT_NEAR(shown.X2, 30, 1e-6);
  EXPECT_NEAR(shown.Y1, 50, 1e-6);
  EXPECT_NEAR(shown.Y2, 70, 1e-6);
  // The whole model: both instances where they stand, y 0 to 70.
  Self(view)->SetThreads({}, {});
  ASSERT_TRUE(view->Update());
  EXPECT_NEAR(CurvesOf(view).Y1, 0, 1e-6);
  EXPECT_NEAR(CurvesOf(view).Y2, 70, 1e-6);
  // A path the model does not hold shows nothing.
  Self(view)->SetThreads({ThreadOf(4)}, {L"Плита:3"});
  ASSERT_TRUE(view->Update());
  EXPECT_EQ(view->GetCurveCount(), 0);
}

TEST_F(AssociationViewTest, TheDrawingKeepsTheShownBodies)
{
  OpenDrawing();
  drApi::MA.drAStView7(0, 0, 0, 1, Str(), drApi::ToStr(model), TMtr3D());
  zrapi::IAssociationViewPtr view{drApi::MA.LastObjRef()};
  Z3D::BodyToView(view, PartComponent(), static_cast<Integer>(ThreadOf(3)));
  ASSERT_TRUE(view->Update());  // the host makes the view on its first update
  const int number = zrapi::IViewPtr(view)->GetNumber();
  const std::wstring file = InProjects("plate.cdw");
  ASSERT_TRUE(drawing->SaveAs(file));
  R().IDoc2D = nullptr;
  R().View = nullptr;
  R().DrawingContainer = nullptr;
  R().Symbols2DContainer = nullptr;
  view = nullptr;
  ASSERT_TRUE(drawing->Close(false));
  // The model is closed too: the view reads it from its file.
  R().IDoc3D = nullptr;
  R().Part = nullptr;
  part = nullptr;
  feature = nullptr;
  ASSERT_TRUE(doc->Close(false));

  drawing = app.GetDocuments()->Open(file, true, false);
  ASSERT_TRUE(drawing);
  zrapi::IAssociationViewPtr again{Views()->GetView(number)};
  ASSERT_TRUE(Self(again));
  ASSERT_EQ(Self(again)->GetThreads().size(), 1u);
  ASSERT_TRUE(again->Update());
  const Extent shown = CurvesOf(again);
  EXPECT_NEAR(shown.X1, 0, 1e-6);
  EXPECT_NEAR(shown.X2, 10, 1e-6);
}

}  // namespace

TEST_F(AssociationViewTest, OnASheetWithNoViewBeingDrawnTheMarkIsReadFromTheNewView)
{
  Z3D::TUserObject u(op);
  ASSERT_TRUE(u.Find(true));
  TToyPage page(u);
  drawing = app.GetDocuments()->Add(zrapi::zrDocumentDrawing, true);
  R().IDoc2D = zrapi::IZelmarDocument2DPtr(drawing);
  ASSERT_FALSE(R().DrawingContainer);

  ASSERT_TRUE(Z3D::drAssociationView(drApi::ToStr(model), 4, 1, 100, 200));
  zrapi::IAssociationViewPtr view = LastView();
  EXPECT_EQ(Self(view)->GetThreads(), ThreadIdSet_t{ThreadOf(4)});
  // The origin mark went into the new view and left it once read back.
  EXPECT_TRUE(zrapi::IDrawingContainerPtr(view)->GetObjects(zrapi::zrDrCircle).empty());
}
