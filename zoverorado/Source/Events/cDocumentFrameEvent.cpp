/*
 * Subscribes a receiver to the host's frame events and passes mouse and GL paint events on to the
 * command and its in-view windows. Advise connects the events a mask asks for, some through the
 * underscore methods and some straight to the handlers. For mouse down, move and up the windows
 * come before the command; double clicks go to the command alone. Two optional published canvases
 * frame the painting: one is replayed when GL painting begins, the other when it closes, each
 * before the command's own step.
 */
#include "Events/cDocumentFrameEvent.h"

#include <GL/gl.h>

#include "Events/BaseManager.h"
#include "Events/ReceiverMask.h"
#include "Service/GImage/GImage.h"

// Either pointer may be null, which skips its replay; with both null _AddGabarit leaves the bounds
// alone.
TGImage* PaintGI = nullptr;
TGImage* UpdateGI = nullptr;

namespace {

// Replays a published canvas with every GL attribute saved around it.
void Replay(TGImage& gi, bool AddImage)
{
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
  gi.glDraw(true, AddImage);
  glPopClientAttrib();
  glPopAttrib();
}

using TMouseHandler = Boolean (TReceiverFrameEvent::*)(const zrapi::IPressedKeysPtr&, std::int32_t, std::int32_t);

// The command's windows, then the command itself, both always; the view is
// redrawn when either handled the event.
void RouteMouse(TBaseManager& Manager, TMouseHandler Handler, const zrapi::IPressedKeysPtr& K, std::int32_t x,
                std::int32_t y)
{
  TReceiverFrameEvent& windows = Manager.DispatcherWnd3D;
  TReceiverFrameEvent& command = Manager;
  // Both results are stored before the test because || on the calls themselves would skip the
  // command once a window took the event.
  const bool byWindows = (windows.*Handler)(K, x, y);
  const bool byCommand = (command.*Handler)(K, x, y);
  if (byWindows || byCommand)
    Manager.RefreshWindow();
}

}  // namespace

void TReceiverFrameEvent::Advise(TS Source, Integer Mask)
{
  using K = const zrapi::IPressedKeysPtr&;
  using G = const zrapi::IOpenGLObjectPtr&;
  using P = const zrapi::IPaintObjectPtr&;
  // The handlers hold a bare this, so the subscriptions must end before the receiver is destroyed.
  TMaskTest on{Mask};
  if (on(eBeginPaint))
    Source->AdviseBeginPaint(N, [this](P p) { return BeginPaint(p); });
  if (on(eClosePaint))
    Source->AdviseClosePaint(N, [this](P p) { ClosePaint(p); });
  if (on(eMouseDown))
    Source->AdviseMouseDown(N, [this](K k, int x, int y) { return _MouseDown(k, x, y); });
  if (on(eMouseUp))
    Source->AdviseMouseUp(N, [this](K k, int x, int y) { return _MouseUp(k, x, y); });
  if (on(eMouseDblClick))
    Source->AdviseMouseDblClick(N, [this](K k, int x, int y) { return _MouseDblClick(k, x, y); });
  if (on(eMouseMove))
    Source->AdviseMouseMove(N, [this](K k, int x, int y) { return _MouseMove(k, x, y); });
  if (on(eBeginPaintGl))
    Source->AdviseBeginPaintGl(N, [this](unsigned m, G g) { return _BeginPaintGL(m, g); });
  if (on(eClosePaintGl))
    Source->AdviseClosePaintGl(N, [this](unsigned m, G g) { _ClosePaintGL(m, g); });
  if (on(eAddGabarit))
    Source->AdviseAddGabarit(N, [this](const zrapi::IGabaritObjectPtr& g) { AddGabarit(g); });
  if (on(eActivate))
    Source->AdviseActivate(N, [this] { Activate(); });
  if (on(eDeactivate))
    Source->AdviseDeactivate(N, [this] { Deactivate(); });
  if (on(eClose))
    Source->AdviseClose(N, [this] { CloseFrame(); });
  if (on(eBeginPaintTmpObjects))
    Source->AdviseBeginPaintTmpObjects(N, [this] { return BeginPaintTmpObjects(); });
  if (on(eClosePaintTmpObjects))
    Source->AdviseClosePaintTmpObjects(N, [this] { ClosePaintTmpObjects(); });
  if (on.Any)
    Remember(Source);
}

Boolean TReceiverFrameEvent::_MouseMove(const Keys& K, std::int32_t x, std::int32_t y)
{
  // What the handlers return only decides the redraw; the host gets ReturnValue either way.
  RouteMouse(Receiver, &TReceiverFrameEvent::MouseMove, K, x, y);
  return ReturnValue;
}

Boolean TReceiverFrameEvent::_MouseDown(const Keys& K, std::int32_t x, std::int32_t y)
{
  RouteMouse(Receiver, &TReceiverFrameEvent::MouseDown, K, x, y);
  return ReturnValue;
}

Boolean TReceiverFrameEvent::_MouseUp(const Keys& K, std::int32_t x, std::int32_t y)
{
  TReceiverFrameEvent& manager = Receiver;
  // Both results are dropped and no redraw is requested here, unlike for moves and presses.
  Receiver.DispatcherWnd3D.MouseUp(K, x, y);
  manager.MouseUp(K, x, y);
  return ReturnValue;
}

Boolean TReceiverFrameEvent::_MouseDblClick(const Keys& K, std::int32_t x, std::int32_t y)
{
  TReceiverFrameEvent& manager = Receiver;
  manager.MouseDblClick(K, x, y);
  return ReturnValue;
}

Boolean TReceiverFrameEvent::_BeginPaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL)
{
  if (PaintGI)
    Replay(*PaintGI, false);
  TReceiverFrameEvent& manager = Receiver;
  return manager.BeginPaintGL(DrawMode, GL);
}

void TReceiverFrameEvent::_ClosePaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL)
{
  if (UpdateGI)
    Replay(*UpdateGI, true);
  // Fires due timers and paints the windows after the replayed canvas; the command's own closing
  // step comes last.
  Receiver.DispatcherWnd3D.ClosePaintGL(DrawMode, GL);
  TReceiverFrameEvent& manager = Receiver;
  manager.ClosePaintGL(DrawMode, GL);
}

void TReceiverFrameEvent::_AddGabarit(zrapi::IGabaritObjectPtr Gabarit)
{
  if ((!PaintGI && !UpdateGI) || !Gabarit)
    return;
  double x1, y1, z1, x2, y2, z2;
  if (!Gabarit->GetGabarit(0, x1, y1, z1, x2, y2, z2))
    return;
  // The lower z goes down and the upper one up, whichever corner holds it.
  const double d = z1 <= z2 ? GabaritMarginZ : -GabaritMarginZ;
  // If the margin were 5, z from 0 to 10 would become -5 to 15, and a box given as 10 to 0 would
  // become 15 to -5. Equal z values count as ordered, so a flat box gains thickness.
  Gabarit->SetGabarit(x1, y1, z1 - d, x2, y2, z2 + d);
}
