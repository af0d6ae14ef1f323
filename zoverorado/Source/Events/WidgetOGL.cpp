/*
 * Draws single lines of text over the view and manages the two short-lived kinds: one hint at a
 * time and a stack of status messages. A hint with an editor is a top-level window in the
 * dispatcher's list, and the inherited OnTimer deletes it when its delay is over. The status bar
 * overrides OnTimer to drop one message and stay open itself. Both get their delays from the
 * dispatcher's timer.
 */
#include "Events/WidgetOGL.h"

#include <GL/gl.h>

#include <algorithm>

#include "Events/BaseManager.h"

// Label ----------------------------------------------------------------------------------------

TLabelOGL::TLabelOGL(TBaseManager* iEditor, TWindowOGL* iOwner, const TString& iText) : TWindowOGL(iEditor, iOwner)
{
  Height = defHeight;
  SetBackClr(clWhite);
  SetText(iText);
}

void TLabelOGL::Draw2D(TGImage& gi)
{
  const double H = Height;
  const double h = gi.Font.Height(Text, Text.Length()) * H + 2;
  const double w = gi.Font.Len(Text, Text.Length()) * H;
  if (IsBackground()) {
    glColor3ub(255, 255, 255);
    gi.giRectAngleFill(Origin.x, Origin.y - 1 - h, Origin.x + w + 3, Origin.y + 1, 0);
  }
  if (IsSelectable() && IsSelected())
    glColor3ub(255, 0, 0);
  else
    glColor3ub(0, 0, 0);
  gi.giTextOut(Origin.x, Origin.y - h, 0, H, Text);
}

// Hint -----------------------------------------------------------------------------------------

THintOGL*& THintOGL::Current()
{
  static THintOGL* current = nullptr;
  return current;
}

THintOGL::THintOGL(TBaseManager* iEditor, const TPoint3D& P, const TString& iText, int dX, int dY)
  : TLabelOGL(iEditor, nullptr, iText)
{
  Origin3D = P;
  Dt = {dX, dY};
  Height = defHeight;
  // Five units per character plus five, but at least MinWidth: 20 characters give 105, while 12 or
  // fewer give 65.
  Width = std::max(MinWidth, 5 * iText.Length() + 5);
}

THintOGL::~THintOGL()
{
  if (Current() == this)
    Current() = nullptr;
}

THintOGL* THintOGL::Hint(TBaseManager* iEditor, const TPoint3D& P, const TString& Text, int dX, int dY, int Delay)
{
  // The old hint goes first: its destructor empties the slot, which then takes the new one.
  delete Current();
  auto* hint = new THintOGL(iEditor, P, Text, dX, dY);
  Current() = hint;
  if (iEditor && Delay > 25 && hint->Id != 0)
    iEditor->DispatcherWnd3D.Timer.Start(hint->Id, Delay);
  if (iEditor)
    iEditor->RefreshWindow();
  return hint;
}

// Status bar -----------------------------------------------------------------------------------

TStatusBarOGL::TStatusBarOGL(TBaseManager* iEditor, int dX, int dY) : TLabelOGL(iEditor, nullptr, TString())
{
  // Keeps EvaluateMate3D from overwriting the fixed Origin at each paint.
  Mate3D = false;
  Origin = {dX, dY};
  Height = defHeight;
}

int TStatusBarOGL::StartTimer(Integer Delay)
{
  if (Delay < TTimer::MinDelay || Id == 0)
    return 0;
  return Editor->DispatcherWnd3D.Timer.Start(Id, Delay);
}

void TStatusBarOGL::LiftBox(const TString& T, Integer Delay)
{
  if (!Editor)
    return;
  TIdStr m;
  m.Id = StartTimer(Delay);
  m.T = T;
  M.Add(m);
  Editor->RefreshWindow();
}

void TStatusBarOGL::StatusBox(const TString& T, Integer Delay)
{
  if (!Editor)
    return;
  if (M.Count == 0)
    M.Add(TIdStr());
  // A timer started for the previous text may still be pending, but the message now carries
  // another id, so that event leaves the new text alone.
  M[0].Id = StartTimer(Delay);
  M[0].T = T;
  Editor->RefreshWindow();
}

void TStatusBarOGL::OnTimer(int TimerId)
{
  for (Integer i = 0; i < M.Count; ++i)
    if (M[i].Id == TimerId) {
      M.Delete(i);
      return;
    }
}

void TStatusBarOGL::Draw2D(TGImage& gi)
{
  if (M.Count == 0 || !Editor)
    return;
  gi.giMtr(Editor->FrameRect.LD.x + Origin.x, Origin.y, 0, 1);
  const double H = Height;
  const TString digits("0123456789");
  // Rows are 1.2 digit heights apart: for a scaled height of 20 they start at 2, 26 and 50.
  const double step = gi.Font.Height(digits, digits.Length()) * H * 1.2;
  glColor3ub(0, 0, 0);
  for (Integer i = 0; i < M.Count; ++i)
    gi.giTextOut(0, i * step + 2, 0, H, M[i].T);
  gi.giDeleteMtr();
}
