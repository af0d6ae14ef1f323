// The host-API modeler's drawing views: plain views that the 2D operations
// draw into, associative views in which the host projects a model file, and
// section views taken along a cut line. While 2D output is captured a view
// is only the transform it pushes.
#include "Service/ModelerApi/drModelerAPI.h"

#include <mutex>

#include "Service/Core/TFileName.h"
#include "Service/Modeler/drModelerDim.h"

namespace drApi {

namespace {

/// The setting every view of a sheet receives.
constexpr int ViewSettings = 660490;

/// Restarts the 2D size points of ADimension3D for the detail, for the 2D
/// routine that draws into a new plain view.
void RestartSizePoints(Integer DetailCode)
{
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  ADimension3D.Clear2D(TDetailCode(DetailCode));
}

/// Places and names a view.
void Place(const IViewPtr& View, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment)
{
  View->SetX(x);
  View->SetY(y);
  View->SetScale(Scale);
  View->SetAngle(Alf);
  View->SetSettings(ViewSettings);
  View->SetName(ToWide(Comment));
}

/// Under capture a view is only its placement: the transform is pushed and
/// no object is current. True when capturing.
Boolean CapturedView(TModelerApi& M, const Real& x, const Real& y, const Real& Alf, const Real& Scale)
{
  if (!M.isOutput())
    return false;
  M.drMtr(x, y, Alf, Scale);
  M.R2->CurDrawingObject = nullptr;
  return true;
}

}  // namespace

void TModelerApi::drView(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                         const Str& Comment)
{
  if (CapturedView(*this, x, y, Alf, Scale))
    return;
  TRegistryApi& r = *R3;
  zrapi::IDrawingDocumentPtr drawing{r.IDoc2D};
  zrapi::IViewsAndLayersManagerPtr manager = drawing ? drawing->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr views = manager ? manager->GetViews() : nullptr;
  Assign(r.View, views ? views->Add(zrapi::vt_Normal) : nullptr);
  if (r.View) {
    Place(r.View, x, y, Alf, Scale, Comment);
    r.View->SetNumber(N);
    // A view takes its objects once it is made.
    r.View->Update();
    Assign(r.DrawingContainer, IDrawingContainerPtr(r.View));
    Assign(r.Symbols2DContainer, ISymbols2DContainerPtr(r.View));
  }
  R2->Constraint2D.Clear();
  RestartSizePoints(GetDetailCode());
  R2->CurDrawingObject = r.View ? IDrawingObjectPtr(r.View) : nullptr;
}

Boolean TModelerApi::drView(Integer N, const Real& x, const Real& y)
{
  TDetailInfo& DI = R2->DI;
  DI.Left += x;
  DI.Top += y;
  drView(N, DI.Left, DI.Top, 0, DI.Scale, Str("Вид ") + Str(N) + Str(" ") + DI.comment);
  return true;
}

void TModelerApi::drCloseView()
{
  if (isOutput()) {
    drDeleteMtr();
    return;
  }
  R2->Constraint2D.Clear();
  R3->View = nullptr;
  R3->DrawingContainer = nullptr;
  R3->Symbols2DContainer = nullptr;
}

// Associative views --------------------------------------------------------------------------

zrapi::IAssociationViewPtr TModelerApi::NewAssociationView(zrapi::LtViewType Type, const Real& x, const Real& y,
                                                           const Real& Alf, const Real& Scale, const Str& Comment)
{
  IZelmarDocumentPtr active = R3->Zelmar7 ? R3->Zelmar7->GetActiveDocument() : nullptr;
  zrapi::IDrawingDocumentPtr drawing{IZelmarDocument2DPtr(active)};
  zrapi::IViewsAndLayersManagerPtr manager = drawing ? drawing->GetViewsAndLayersManager() : nullptr;
  zrapi::IViewsPtr views = manager ? manager->GetViews() : nullptr;
  IViewPtr view = views ? views->Add(Type) : nullptr;
  if (!view)
    return nullptr;
  Place(view, x, y, Alf, Scale, Comment);
  return zrapi::IAssociationViewPtr(view);
}

void TModelerApi::AssociationViewMade(const zrapi::IAssociationViewPtr& View)
{
  // The size points of the detail stay: its 3D build registered them for
  // the view that shows its body; only a view a 2D routine draws starts
  // them anew.
  R2->CurDrawingObject = View ? IDrawingObjectPtr(View) : nullptr;
}

Boolean TModelerApi::UpdateAssociationView(const zrapi::IAssociationViewPtr& View)
{
  if (!View || isOutput())
    return false;
  const Boolean projected = View->Update();
  DrawIntoView(IViewPtr(View));
  return projected;
}

void TModelerApi::DrawIntoView(const IViewPtr& View)
{
  if (!View || isOutput())
    return;
  TRegistryApi& r = *R3;
  Assign(r.View, View);
  Assign(r.DrawingContainer, IDrawingContainerPtr(r.View));
  Assign(r.Symbols2DContainer, ISymbols2DContainerPtr(r.View));
  R2->CurDrawingObject = IDrawingObjectPtr(View);
}

void TModelerApi::SetProjectionParam(const zrapi::IAssociationViewPtr& AView)
{
  zrapi::IAssociationViewElementsPtr elements = AView ? AView->GetAssociationViewElements() : nullptr;
  if (!elements)
    return;
  elements->SetVisibleLines(true);
  elements->SetHiddenLines(true);
  elements->SetTangentEdges(true);
  elements->SetSectionHatch(true);
  elements->SetThreads(true);
  elements->SetDesignation(true);
}

void TModelerApi::drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                             const Str& Comment, const Str& FName, const Str& tView)
{
  if (CapturedView(*this, x, y, Alf, Scale))
    return;
  zrapi::IAssociationViewPtr view;
  if (FileExists(FName))
    view = NewAssociationView(zrapi::vt_Standart, x, y, Alf, Scale, Comment);
  if (view) {
    view->SetSourceFileName(ToWide(FName));
    view->SetProjectionName(ToWide(tView));
    auto showLines = [&view] {
      if (zrapi::IAssociationViewElementsPtr elements = view->GetAssociationViewElements()) {
        elements->SetVisibleLines(true);
        elements->SetHiddenLines(true);
        elements->SetTangentEdges(true);
      }
    };
    showLines();
    if (view->Update())
      showLines();
    view->Update();
  }
  AssociationViewMade(view);
}

void TModelerApi::drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                             const Str& FName, const Str& tView)
{
  if (CapturedView(*this, x, y, Alf, Scale))
    return;
  zrapi::IAssociationViewPtr view = NewAssociationView(zrapi::vt_Standart, x, y, Alf, Scale, Comment);
  if (view) {
    view->SetProjectionName(ToWide(tView));
    view->SetSourceFileName(ToWide(FName));
    SetProjectionParam(view);
  }
  AssociationViewMade(view);
}

void TModelerApi::drAStView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                             const Str& FName, const TMtr3D& M2)
{
  if (CapturedView(*this, x, y, Alf, Scale))
    return;
  zrapi::IAssociationViewPtr view = NewAssociationView(zrapi::vt_Arbitrary, x, y, Alf, Scale, Comment);
  if (view) {
    view->SetSourceFileName(ToWide(FName));
    // The 16 entries in storage order, row by row.
    std::vector<double> values;
    for (const auto& row : M2.M)
      values.insert(values.end(), row, row + 4);
    view->SetProjectionMatrix(values);
    SetProjectionParam(view);
  }
  AssociationViewMade(view);
}

void TModelerApi::drACutView7(const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str& Comment,
                              IDrawingObjectPtr pCut)
{
  // A section has nothing to capture: its geometry is the host's.
  if (isOutput()) {
    R2->CurDrawingObject = nullptr;
    return;
  }
  zrapi::IAssociationViewPtr view = NewAssociationView(zrapi::vt_Section, x, y, Alf, Scale, Comment);
  if (view) {
    if (pCut)
      view->SetCutLine(pCut.Get());
    SetProjectionParam(view);
    view->Update();
  }
  AssociationViewMade(view);
}

}  // namespace drApi
