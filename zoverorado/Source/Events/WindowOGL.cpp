/*
 * Keeps a command's in-view windows in a tree, paints them and feeds them mouse events and
 * timeouts. The dispatcher's list holds the top-level windows and each window lists its children,
 * so painting, mouse routing and value changes start at that list and descend. A window built with
 * an editor enters one of these lists, and its destructor takes it out along with its timers and
 * the process-wide focus and selection pointers. Timers are polled: due events fire at the start
 * of a GL paint and on mouse moves. Painting also records the view size that mouse routing uses to
 * flip y.
 */
#include "Events/WindowOGL.h"

#include <GL/gl.h>

#include <cmath>
#include <ctime>
#include <exception>

#include "Events/BaseManager.h"
#include "Events/WidgetOGL.h"
#include "Service/Core/Messager.h"
#include "Service/Core/TClock.h"

// Properties -----------------------------------------------------------------------------------

TPropertyOGLWnd& TPropertyOGLWnd::operator=(const TPropertyOGLWnd& V)
{
  if (this == &V)
    return *this;
  // Mask is not copied, so apart from mdBackground the target keeps its own bits, mdSelectable
  // included.
  SetText(V.GetText());
  SetTips(V.GetTips());
  SetImage(V.GetImage());
  SetState(V.GetState());
  SetFormat(V.GetFormat());
  SetTextClr(V.GetTextClr());
  SetBackClr(V.GetBackClr());
  SetMargin(V.GetMargin());
  return *this;
}

// Windows --------------------------------------------------------------------------------------

TWindowOGL::TFocus& TWindowOGL::Focus(int)
{
  static TFocus f;
  return f;
}

TWindowOGL::TSelect& TWindowOGL::Select()
{
  static TSelect s;
  return s;
}

TWindowOGL::TWindowOGL(TBaseManager* iEditor, TWindowOGL* iOwner) : Editor(iEditor), Owner(iOwner)
{
  // Without an editor the window stays unregistered with Id 0, even when an owner is given, and no
  // timer can be started for it.
  if (!Editor)
    return;
  TDispatcherWnd3D& d = Editor->DispatcherWnd3D;
  Id = d.NextId();
  if (Owner)
    Owner->AChildWnd.Add(this);
  else
    d.Add(this);
}

TWindowOGL::~TWindowOGL()
{
  for (TWindowOGL* child : AChildWnd) {
    child->Owner = nullptr;  // it no longer needs to leave this list
    delete child;
  }
  AChildWnd.Count = 0;
  if (Owner) {
    const Integer i = Owner->AChildWnd.IndexOf(this);
    if (i >= 0)
      Owner->AChildWnd.Delete(i);
  }
  if (Editor) {
    TDispatcherWnd3D& d = Editor->DispatcherWnd3D;
    // Must run while Id still holds the value the timers were started with; it is zeroed below.
    d.Timer.Delete(Id);
    const Integer i = d.IndexOf(this);
    if (i >= 0) {
      d.Delete(i);
      Id = 0;
    }
    Editor->RefreshWindow();
  }
  if (Focus().Focused == this)
    Focus().Focused = nullptr;
  if (Select().Selected == this)
    Select().Selected = nullptr;
}

TDispatcherWnd3D* TWindowOGL::Dispatcher() const { return Editor ? &Editor->DispatcherWnd3D : nullptr; }

void TWindowOGL::Refresh() const
{
  if (Editor)
    Editor->RefreshWindow();
}

TWindowOGL* TWindowOGL::MainOwner()
{
  TWindowOGL* w = this;
  while (w->Owner)
    w = w->Owner;
  return w;
}

void TWindowOGL::SetFocus()
{
  TWindowOGL*& f = Focus().Focused;
  if (f && f != this)
    f->StateOff(seFocused);
  f = this;
  StateOn(seFocused);
}

void TWindowOGL::SetNotFocus()
{
  if (Focus().Focused == this)
    Focus().Focused = nullptr;
  StateOff(seFocused);
}

void TWindowOGL::SetSelect()
{
  TWindowOGL*& s = Select().Selected;
  if (s && s != this)
    s->StateOff(seSelected);
  s = this;
  StateOn(seSelected);
}

void TWindowOGL::SetNotSelect()
{
  if (Select().Selected == this)
    Select().Selected = nullptr;
  StateOff(seSelected);
}

void TWindowOGL::EvaluateMate3D()
{
  if (!IsMate3D() || !Editor || !Editor->Frame)
    return;
  // Origin is projected afresh before Dt is added, so the offset does not build up over paints: a
  // point projected to (200, 150) with Dt (50, -12) gives (250, 138).
  Editor->Frame->ProjectPoint(1, Origin3D.x, Origin3D.y, Origin3D.z, Origin.x, Origin.y);
  Origin.x += Dt.x;
  Origin.y += Dt.y;
}

void TWindowOGL::InCoordinateSystem(int& x, int& y) const
{
  x -= Origin.x;
  y -= Origin.y;
}

void TWindowOGL::Set(const TRect2D& G)
{
  // The top edge gives Origin.y: corners (10, 20) and (110, 60) give Origin (10, 60), Height 40
  // and Width 100. Fractions are cut off.
  Origin.x = static_cast<int>(G.LD.x);
  Origin.y = static_cast<int>(G.RU.y);
  Height = static_cast<int>(std::fabs(G.RU.y - G.LD.y));
  Width = static_cast<int>(G.RU.x - G.LD.x);
}

void TWindowOGL::Draw2D(TGImage& gi)
{
  // Moves the drawing origin to the window's top-left corner, so the background reaches down to
  // -Height and children draw at their own relative Origin.
  gi.giMtr(Origin.x, Origin.y, 0, 1);
  if (IsBackground()) {
    glColor3ub(Background.Red(), Background.Green(), Background.Blue());
    gi.giRectAngleFill(0, -Height, Width, 0, 0);
  }
  for (TWindowOGL* child : AChildWnd)
    child->Draw2D(gi);
  gi.giDeleteMtr();
}

bool TWindowOGL::Contain(int x, int y) const
{
  return Origin.x <= x && x <= Origin.x + Width && Origin.y - Height <= y && y <= Origin.y;
}

bool TWindowOGL::MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y)
{
  int cx = x, cy = y;
  InCoordinateSystem(cx, cy);
  for (Integer i = 0; i < AChildWnd.Count; ++i)
    if (AChildWnd[i]->MouseMove(Keys, cx, cy))
      return true;
  if (Contain(x, y)) {
    if (IsFocused())
      return false;
    if (IsSelected())
      return true;
    SetSelect();
    // Showing a hint adds to the dispatcher's list, and may delete from it, while Route is walking
    // it; returning true right after ends that walk.
    if (Editor && Tips.Length() > 0)
      THintOGL::Hint(Editor, Origin3D, Tips, 50, -12, 2000);
    return true;
  }
  if (IsSelected() && !IsFocused()) {
    StateOff(seFocused | seSelected);
    Select().Selected = nullptr;
    return true;
  }
  return false;
}

bool TWindowOGL::MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y)
{
  int cx = x, cy = y;
  InCoordinateSystem(cx, cy);
  for (Integer i = 0; i < AChildWnd.Count; ++i)
    if (AChildWnd[i]->MouseDown(Keys, cx, cy))
      return true;
  // The click goes by the selection the last mouse move left, not by the coordinates.
  if (Select().Selected != this)
    return false;
  TWindowOGL*& f = Focus().Focused;
  if (f && f != this)
    f->StateOff(seFocused | seSelected);
  f = this;
  StateOn(seFocused);
  return true;
}

void TWindowOGL::OnTimer(int TimerId)
{
  // The caller must not touch this window after the call; TimeImpuls works from its own copy of
  // the event.
  if (!Owner)
    delete this;
}

bool TWindowOGL::OnKeyDown(std::int32_t& KeyCode, std::int32_t Flags, const zrapi::IPressedKeysPtr& Keys)
{
  if (KeyCode == 0)
    return true;
  if (KeyCode != wk_ESCAPE) {
    OnChar(KeyCode, 0, Flags);
    return true;
  }
  if (Focus().Focused != this)
    return false;
  SetNotFocus();
  StateOff(seSelected);
  MainOwner()->Sygnal(this, 0, nullptr);
  Refresh();
  return false;
}

void TWindowOGL::ValidatorHint(const TString& text, Integer dx, Integer dy, Integer Delay)
{
  THintOGL::Hint(Editor, Origin3D, text, dx, dy, Delay);
}

// Time -----------------------------------------------------------------------------------------

TTime::TTime() : t(ClockNow()) {}

TString TTime::toStr() const
{
  const std::time_t s = static_cast<std::time_t>(t / 1000000);
  std::tm local{};
  localtime_r(&s, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return TString(buf);
}

int TTimer::EventId = 0;

TTimer::TTimer(TDispatcherWnd3D& iDispatcher) : TArrayOf(32, 32), DispatcherWnd3D(iDispatcher) {}

int TTimer::Start(int WndId, int DelayMilisecund)
{
  if (WndId == 0 || DelayMilisecund < MinDelay)
    return 0;
  TTimerEvent e;
  e.Time.AddMS(DelayMilisecund);
  e.WndId = WndId;
  e.TimeId = ++EventId;
  Add(e);
  return e.TimeId;
}

void TTimer::Delete(int WndId)
{
  // Walks backwards so a removal does not shift entries still to be visited. The qualified call
  // removes by index, whereas the Delete of this class takes a window id.
  for (Integer i = Count - 1; i >= 0; --i)
    if ((*this)[i].WndId == WndId)
      TArrayOf::Delete(i);
}

bool TTimer::TimeImpuls()
{
  const TTime now;
  bool fired = false;
  for (Integer i = Count - 1; i >= 0; --i) {
    if (i >= Count)  // a handler removed events behind us
      i = Count - 1;
    if (i < 0)
      break;
    // A copy, because OnTimer may delete the window, whose destructor removes its events from this
    // array.
    const TTimerEvent e = (*this)[i];
    if (e.WndId == 0 || now.t < e.Time.t)
      continue;
    fired = true;
    // Only top-level windows are found here; for a child the event is dropped without a call.
    TWindowOGL* w = DispatcherWnd3D.Exist(e.WndId);
    if (w)
      w->OnTimer(e.TimeId);
    // The event's index may have moved during the handler, or the event may already be gone, so it
    // is looked up again by both ids.
    for (Integer j = Count - 1; j >= 0; --j)
      if ((*this)[j].TimeId == e.TimeId && (*this)[j].WndId == e.WndId) {
        TArrayOf::Delete(j);
        break;
      }
  }
  return fired;
}

// Dispatcher -----------------------------------------------------------------------------------

TDispatcherWnd3D::TDispatcherWnd3D(TBaseManager& iEditor)
  : TArrayOf(64, 64), TReceiverFrameEvent(iEditor), Editor(iEditor), Timer(*this)
{
  TTimer::EventId = 0;
  Focus().Focused = nullptr;
  Select().Selected = nullptr;
}

TDispatcherWnd3D::~TDispatcherWnd3D() { TDispatcherWnd3D::FreeMemory(); }

void TDispatcherWnd3D::FreeMemory()
{
  // Each window leaves the list as it is deleted.
  while (Count > 0) {
    TWindowOGL* w = (*this)[Count - 1];
    delete w;
    if (Count > 0 && (*this)[Count - 1] == w)
      --Count;
  }
  TArrayOf::FreeMemory();
}

void TDispatcherWnd3D::ClosePaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL)
{
  // Comes first so that expired windows are gone before the loops below index the list.
  Timer.TimeImpuls();
  bool saved = false;  // the attribute stacks hold a window's state
  auto restore = [&saved] {
    glPopClientAttrib();
    glPopAttrib();
    saved = false;
  };
  try {
    for (Integer i = 0; i < Count; ++i) {
      TWindowOGL* w = (*this)[i];
      if (w->Id == 0)
        continue;
      glPushAttrib(GL_ALL_ATTRIB_BITS);
      glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
      saved = true;
      w->Draw(GI);
      restore();
    }
  } catch (...) {
    // Pops only if the exception came between push and pop. The remaining windows lose their
    // model-space drawing for this paint, but the 2D pass still runs.
    if (saved)
      restore();
    TString m;
    m.SetUtf8("Ошибка отрисовки DispWnd3D");
    Messager.LiftBox(m, TMessager::toAlways);
  }
  if (!InitOGL())
    return;
  for (Integer i = 0; i < Count; ++i) {
    TWindowOGL* w = (*this)[i];
    if (w->Owner)
      continue;
    w->EvaluateMate3D();
    w->Draw2D(GI);
  }
  // Matches the giPushState in InitOGL, which pushes nothing when it returns false.
  GI.giPopState();
}

bool TDispatcherWnd3D::InitOGL()
{
  if (!Editor.Frame)
    return false;
  TRect2DOf<int>& r = Editor.FrameRect;
  Editor.Frame->GetClientRect(r.LD.x, r.RU.y, r.RU.x, r.LD.y);
  GI.InitFont(TString("GOST type B"), 6);
  GI.giPushState(true);
  glMatrixMode(GL_MODELVIEW);
  glOrtho(0, r.RU.x, 0, r.LD.y, -1, 1);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glLineWidth(1);
  return true;
}

template <class Fn>
bool TDispatcherWnd3D::Route(std::int32_t x, std::int32_t y, Fn Call)
{
  // LD.y is the view height stored by the last InitOGL. The 2D pass counts y upwards, so with a
  // height of 600 a mouse y of 100 becomes 500.
  const int h = Editor.FrameRect.LD.y;
  for (Integer i = 0; i < Count; ++i)
    if (Call((*this)[i], x, h - y))
      return true;
  return false;
}

Boolean TDispatcherWnd3D::MouseMove(const Keys& K, std::int32_t x, std::int32_t y)
{
  if (Count == 0)
    return false;
  // Polled here too, so a window can time out without waiting for the next paint.
  if (Timer.TimeImpuls())
    Editor.RefreshWindow();
  return Route(x, y, [&](TWindowOGL* w, int px, int py) { return w->MouseMove(K, px, py); });
}

Boolean TDispatcherWnd3D::MouseDown(const Keys& K, std::int32_t x, std::int32_t y)
{
  if (Count == 0)
    return false;
  return Route(x, y, [&](TWindowOGL* w, int px, int py) { return w->MouseDown(K, px, py); });
}

void TDispatcherWnd3D::ChangeValue(void* Pointer)
{
  struct Walk {
    static void Of(TWindowOGL* w, void* p)
    {
      w->VariableChanged(p);
      for (TWindowOGL* c : w->AChildWnd)
        Of(c, p);
    }
  };
  for (Integer i = 0; i < Count; ++i)
    Walk::Of((*this)[i], Pointer);
}

TWindowOGL* TDispatcherWnd3D::Exist(const TPoint3D& P) const
{
  constexpr double tol = 1e-5;
  for (Integer i = 0; i < Count; ++i) {
    TWindowOGL* w = (*this)[i];
    // Each axis is compared on its own: 0.000005 off in x still matches, 0.00002 does not.
    if (w->Mate3D && std::fabs(w->Origin3D.x - P.x) <= tol && std::fabs(w->Origin3D.y - P.y) <= tol &&
        std::fabs(w->Origin3D.z - P.z) <= tol)
      return w;
  }
  return nullptr;
}

TWindowOGL* TDispatcherWnd3D::Exist(int Id) const
{
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i]->Id == Id)
      return (*this)[i];
  return nullptr;
}

bool TDispatcherWnd3D::Exist(const TWindowOGL* Wnd) const
{
  // Compares addresses without dereferencing Wnd, so it can be asked about a window already
  // deleted.
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i] == Wnd)
      return true;
  return false;
}
