// Selection routing: the filter and the pick of a 3D process reach drawn
// objects, hot-point markers and model objects, and the selection fields of
// the panel take picked faces and objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BindingFixture.h"
#include "Events/HotPointData.h"
#include "Events/TPopUpEdit.h"
#include "platform/zrapi/Tessellation.h"

using namespace zrapi;

namespace {

/// Records which judge each query and pick reached.
class TRoutingCommand : public TBaseManager3D
{
public:
  TRoutingCommand() : TBaseManager3D(U("Пробная"), U(""), pnEnterEscHelp, 0, U("Параметры"), nullptr) {}
  Boolean MOCanSelect(TMeshDrawObjectParam& MO) override { return Note("MOCanSelect", MO.Id, Answer); }
  Boolean MOSelect(TMeshDrawObjectParam& MO) override { return Note("MOSelect", MO.Id, Answer); }
  Boolean ECanSelect(IModelObjectPtr O) override { return Note("ECanSelect", 0, Answer); }
  Boolean ESelect(IModelObjectPtr O) override { return Note("ESelect", 0, Answer); }
  Boolean HPSelect(THotPointData& HP) override { return Note("HPSelect", HP.Id3, true); }
  void RedrawPhantom() override
  {
    ++Redraws;
    TBaseManager3D::RedrawPhantom();
  }
  bool Note(const char* what, long id, bool answer)
  {
    Log.push_back(std::string(what) + " " + std::to_string(id));
    return answer;
  }
  /// The user moves the mouse over the view.
  void Move() { TBaseManager::MouseMove(nullptr, 5, 5); }

  std::vector<std::string> Log;
  bool Answer = true;
  int Redraws = 0;
};

using SelectionRouting = BindingTest;

}  // namespace

TEST_F(SelectionRouting, TheFilterAnswersOncePerMouseMoveAndRoutesByKind)
{
  TRoutingCommand cmd;
  IZelmarAPIObjectPtr drawn(cmd.MeshDraw.Add(TriangleMesh(), TMeshID::otFace));
  ASSERT_TRUE(drawn);
  const long id = IExternalTessellationObjectPtr(drawn)->GetId();
  IZelmarAPIObjectPtr face(Faces[0]);

  EXPECT_FALSE(cmd.CanSelect(drawn));  // no mouse move yet
  cmd.Move();
  EXPECT_TRUE(cmd.CanSelect(drawn));
  EXPECT_FALSE(cmd.CanSelect(drawn));  // the same move is not answered twice
  EXPECT_FALSE(cmd.CanSelect(face));
  cmd.Move();
  EXPECT_TRUE(cmd.CanSelect(face));
  EXPECT_EQ(cmd.Log, (std::vector<std::string>{"MOCanSelect " + std::to_string(id), "ECanSelect 0"}));

  // A refused object leaves the move to the next query.
  cmd.Log.clear();
  cmd.Move();
  cmd.Answer = false;
  EXPECT_FALSE(cmd.CanSelect(face));
  cmd.Answer = true;
  EXPECT_TRUE(cmd.CanSelect(drawn));

  // A tessellation object of the document that the command did not draw.
  cmd.Move();
  IZelmarAPIObjectPtr foreign(R().ITessellationMng->NewTessellationObject());
  EXPECT_FALSE(cmd.CanSelect(foreign));
  EXPECT_FALSE(cmd.CanSelect(nullptr));
  EXPECT_EQ(cmd.Log.size(), 2u);
}

TEST_F(SelectionRouting, APickRedrawsOnlyWhenItsJudgeAcceptsIt)
{
  TRoutingCommand cmd;
  IZelmarAPIObjectPtr drawn(cmd.MeshDraw.Add(TriangleMesh(), TMeshID::otFace));
  const long id = IExternalTessellationObjectPtr(drawn)->GetId();

  EXPECT_FALSE(cmd.Select(nullptr));  // nothing remembered by the filter
  EXPECT_EQ(cmd.Redraws, 0);
  cmd.Answer = false;
  EXPECT_FALSE(cmd.Select(IZelmarAPIObjectPtr(Faces[1])));
  EXPECT_EQ(cmd.Redraws, 0);
  EXPECT_FALSE(cmd.Select(drawn));  // a drawn object given as such is no model object
  cmd.Answer = true;
  EXPECT_TRUE(cmd.Select(IZelmarAPIObjectPtr(Faces[1])));
  EXPECT_EQ(cmd.Redraws, 1);

  // Through the host: the filter's object reaches the pick made without one.
  cmd.Move();
  TReceiverProcess3DEvent& process = cmd;
  EXPECT_TRUE(process.FilterObjects(drawn));
  EXPECT_TRUE(IsSameObject(cmd.LastFilterObj, drawn));
  EXPECT_TRUE(process.PlacementChanged(nullptr));
  EXPECT_EQ(cmd.Log.back(), "MOSelect " + std::to_string(id));
  EXPECT_EQ(cmd.Redraws, 2);
  EXPECT_FALSE(cmd.LastFilterObj);
}

TEST_F(SelectionRouting, AHotPointMarkerOpensOneEditorAtTheHotPoint)
{
  TRoutingCommand cmd;
  Real x = 10, y = 20;
  THotPointsData points;
  points.Add2D(x, y, 5);
  cmd.AHotPoint = &points;
  cmd.RedrawPhantom();
  ASSERT_NE(points[0].Id3, 0);
  IZelmarAPIObjectPtr marker(points[0].Obj);
  ASSERT_TRUE(marker);

  const Integer windows = cmd.DispatcherWnd3D.Count;
  cmd.Move();
  EXPECT_TRUE(cmd.CanSelect(marker));
  ASSERT_TRUE(cmd.HotPointEdit);
  EXPECT_EQ(cmd.DispatcherWnd3D.Count, windows + 1);
  EXPECT_TRUE(cmd.HotPointEdit->Origin3D.Equ(TPoint3D(10, 20, 5)));
  EXPECT_EQ(cmd.HotPointEdit->Dt.x, 50);
  EXPECT_EQ(cmd.HotPointEdit->Dt.y, 20);
  THotPointEdit* first = cmd.HotPointEdit;
  cmd.Move();
  EXPECT_TRUE(cmd.CanSelect(marker));
  EXPECT_EQ(cmd.HotPointEdit, first);
  EXPECT_EQ(cmd.DispatcherWnd3D.Count, windows + 1);

  // The pick of a marker goes to HPSelect; the marker ids are renewed by the redraw.
  cmd.Move();
  TReceiverProcess3DEvent& process = cmd;
  EXPECT_TRUE(process.FilterObjects(marker));
  const int before = points[0].Id3;
  EXPECT_TRUE(process.PlacementChanged(nullptr));
  EXPECT_EQ(cmd.Log.back(), "HPSelect " + std::to_string(before));
  EXPECT_NE(points[0].Id3, before);

  // The editor closed by its close button lets a new one open.
  delete cmd.HotPointEdit;
  EXPECT_FALSE(cmd.HotPointEdit);
  cmd.AHotPoint = nullptr;
}

TEST_F(SelectionRouting, FaceListsGrowByLinkedFacesAndShrinkByTheirLastRow)
{
  TBindingCommand cmd;
  drApi::TAOfComEntity faces(8);
  IPropertyEditListPtr l = cmd.AddEditValue(U("Грани"), U(""), faces, false, true, zrChMLevel1Color2);
  ASSERT_TRUE(l);
  TAPropertylVariable& pv = cmd.APropertyVariable;
  pv.Selected = 0;

  // F1, a face beside it F2, a face beside F2 opposite F1: F3.
  IModelObjectPtr F1 = Faces[0], F2, F3;
  drApi::TAOfComEntity one(2);
  one.Add(F1);
  for (std::size_t i = 1; i < Faces.size(); ++i)
    if (!one.IsLinked(IFacePtr(Faces[i])))
      F3 = Faces[i];
  for (std::size_t i = 1; i < Faces.size() && !F2; ++i)
    if (!IsSameObject(Faces[i], F3))
      F2 = Faces[i];
  ASSERT_TRUE(F2 && F3);

  EXPECT_TRUE(pv.CanSelect(F1));  // an empty list takes anything
  EXPECT_TRUE(pv.Select(F1));
  EXPECT_FALSE(pv.CanSelect(F3));  // shares no edge with F1
  EXPECT_TRUE(pv.CanSelect(F2));
  EXPECT_TRUE(pv.Select(F2));
  EXPECT_TRUE(pv.CanSelect(F3));
  EXPECT_TRUE(pv.Select(F3));
  ASSERT_EQ(l->GetRowCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(drApi::ToStr(l->GetRowText(i)).toUtf8(), "Поверхность " + std::to_string(i + 1));
  EXPECT_EQ(ChosenAs(F2), zrChMLevel1Color2);

  EXPECT_TRUE(pv.CanSelect(F2));  // held: a second pick takes it out
  EXPECT_TRUE(pv.Select(F2));
  ASSERT_EQ(faces.Count, 2);
  EXPECT_TRUE(IsSameObject(faces[0], F1));
  EXPECT_TRUE(IsSameObject(faces[1], F3));
  ASSERT_EQ(l->GetRowCount(), 2);
  EXPECT_EQ(drApi::ToStr(l->GetRowText(1)).toUtf8(), "Поверхность 2");
  EXPECT_EQ(ChosenAs(F2), -1);

  // The list form works whichever field is selected; another list is refused.
  pv.Selected = mdNotSelected;
  EXPECT_FALSE(pv.CanSelect(F2));
  EXPECT_TRUE(pv.Select(faces, F2));
  EXPECT_EQ(faces.Count, 3);
  drApi::TAOfComEntity other(2);
  EXPECT_FALSE(pv.Select(other, F2));
  IModelObjectPtr none;
  EXPECT_FALSE(pv.Select(faces, none));
}

TEST_F(SelectionRouting, ObjectFieldsHoldOneObjectAndPlaneFieldsOnlyPlaneFaces)
{
  TBindingCommand cmd;
  IModelObjectPtr held, plane;
  IPropertyEditCheckBoxPtr f = cmd.AddEditObj(U("Грань"), U(""), U("грань"), held, true, zrChMLevel1Color1, false);
  IPropertyEditCheckBoxPtr p =
    cmd.AddEditPlaneFace(U("Плоскость"), U(""), U("плоскость"), plane, true, zrChMLevel1Color2, false);
  ASSERT_TRUE(f && p);
  TAPropertylVariable& pv = cmd.APropertyVariable;
  IModelObjectPtr X = Faces[0], Y = Faces[1];

  pv.Selected = mdNotSelected;
  EXPECT_FALSE(pv.CanSelect(X));  // no field selected
  pv.Selected = 0;
  EXPECT_TRUE(pv.CanSelect(X));
  EXPECT_TRUE(pv.Select(X));
  EXPECT_TRUE(IsSameObject(held, X));
  EXPECT_EQ(drApi::ToStr(IPropertyEditPtr(f)->GetText()).toUtf8(), "грань");
  EXPECT_EQ(ChosenAs(X), zrChMLevel1Color1);
  EXPECT_FALSE(pv.CanSelect(Y));
  EXPECT_TRUE(pv.CanSelect(X));
  EXPECT_TRUE(pv.Select(X));
  EXPECT_FALSE(held);
  EXPECT_TRUE(IPropertyEditPtr(f)->GetText().empty());
  EXPECT_EQ(ChosenAs(X), -1);

  // A cylinder's side face and an edge are refused by the plane field.
  auto* c = new PkContour;
  c->AddSegment(new PkArc(PkCartPoint(50, 50), 5));
  RPArray<PkContour> cs;
  cs.Add(c);
  IBodyPtr cylinder = host.AddBody(Top(doc).Get(), Extruded(cs, 10));
  IModelObjectPtr curved, flat;
  for (const IFacePtr& face : cylinder->GetFaces())
    (face->IsPlanar() ? flat : curved) = IModelObjectPtr(face);
  ASSERT_TRUE(curved && flat);
  IModelObjectPtr edge(cylinder->GetEdges().front());
  pv.Selected = 1;
  EXPECT_FALSE(pv.CanSelect(curved));
  EXPECT_FALSE(pv.CanSelect(edge));
  EXPECT_TRUE(pv.CanSelect(flat));
  EXPECT_TRUE(pv.Select(flat));
  EXPECT_TRUE(IsSameObject(plane, flat));
  EXPECT_EQ(drApi::ToStr(IPropertyEditPtr(p)->GetText()).toUtf8(), "плоскость");
}
