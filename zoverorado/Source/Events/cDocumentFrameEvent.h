// Receivers of the host's events: the base templates (a receiver name, the
// fixed answer of the defaults, subscription by event bit mask, removal by
// name) and the receiver of a document frame's events (mouse and paint of the
// 3D view).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Service/Core/Types.h"
#include "platform/zrapi/Base.h"
#include "platform/zrapi/Events.h"

class TBaseManager;
class TGImage;

/// The canvases replayed by every frame receiver: PaintGI at the start of GL
/// painting, UpdateGI at its end; null when none is published.
extern TGImage* PaintGI;
extern TGImage* UpdateGI;

/// A receiver of one host event source I (held as TS). Every subscription is
/// filed under the receiver's name N. The receiver remembers the sources it
/// subscribed to; what the owner has not removed by the time the receiver
/// dies is removed by its destructor, so no event reaches a dead receiver.
template <class TS, class I>
class TReceiverEvents
{
public:
  TReceiverEvents(const wchar_t* Name, const Boolean iReturnValue) : N(Name), ReturnValue(iReturnValue) {}
  TReceiverEvents(const TReceiverEvents&) = delete;
  TReceiverEvents& operator=(const TReceiverEvents&) = delete;
  virtual ~TReceiverEvents()
  {
    for (TS& s : Sources)
      if (s)
        s->Unadvise(N);
  }

  /// Asks the source to drop every subscription filed under N.
  virtual void UnAdvie(TS Source)
  {
    if (!Source)
      return;
    Source->Unadvise(N);
    Forget(Source);
  }
  /// Subscribes the events whose bits are set in Mask, in table order.
  virtual void Advise(TS Source, Integer Mask) = 0;

  /// The sources subscribed to and not yet dropped.
  const std::vector<TS>& Subscribed() const { return Sources; }

  std::wstring N;
  const Boolean ReturnValue;

protected:
  /// Records that Source holds subscriptions of this receiver.
  void Remember(const TS& Source)
  {
    for (const TS& s : Sources)
      if (zrapi::IsSameObject(s, Source))
        return;
    Sources.push_back(Source);
  }
  void Forget(const TS& Source)
  {
    for (auto it = Sources.begin(); it != Sources.end(); ++it)
      if (zrapi::IsSameObject(*it, Source)) {
        Sources.erase(it);
        return;
      }
  }

private:
  std::vector<TS> Sources;
};

/// A receiver whose events go to a command.
template <class TS, class I>
class TBaseManagerReceiverEvent : public TReceiverEvents<TS, I>
{
public:
  TBaseManagerReceiverEvent(TBaseManager& iReceiver, const wchar_t* Name, const Boolean iReturnValue)
    : TReceiverEvents<TS, I>(Name, iReturnValue), Receiver(iReceiver)
  {
  }
  TBaseManager& Receiver;
};

/// Events of a document frame (the 3D view). The command's in-view windows
/// see the mouse before the command does.
class TReceiverFrameEvent
  : public TBaseManagerReceiverEvent<zrapi::IDocumentFrameEventsPtr, zrapi::IDocumentFrameEvents>
{
public:
  using TS = zrapi::IDocumentFrameEventsPtr;
  using Keys = zrapi::IPressedKeysPtr;
  enum Events : Integer {
    eBeginPaint = 1, eClosePaint = 2, eMouseDown = 4, eMouseUp = 8, eMouseDblClick = 16, eBeginPaintGl = 32,
    eClosePaintGl = 64, eAddGabarit = 128, eActivate = 256, eDeactivate = 512, eClose = 1024,
    eMouseMove = 2048, eBeginPaintTmpObjects = 4096, eClosePaintTmpObjects = 8192
  };
  /// How far the view's depth range is widened beyond the box at both ends.
  static constexpr double GabaritMarginZ = 100;

  explicit TReceiverFrameEvent(TBaseManager& iReceiver)
    : TBaseManagerReceiverEvent(iReceiver, L"ReceiverFrameEvent", true)
  {
  }

  void Advise(TS Source, Integer Mask) override;

  // Host-facing: the subscriptions call these.
  virtual Boolean _MouseMove(const Keys& K, std::int32_t x, std::int32_t y);
  virtual Boolean _MouseDown(const Keys& K, std::int32_t x, std::int32_t y);
  virtual Boolean _MouseUp(const Keys& K, std::int32_t x, std::int32_t y);
  virtual Boolean _MouseDblClick(const Keys& K, std::int32_t x, std::int32_t y);
  virtual Boolean _BeginPaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL);
  virtual void _ClosePaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL);
  /// Widens the z range of the view's box by GabaritMarginZ at both ends
  /// while a published canvas is set (x and y stay as read).
  virtual void _AddGabarit(zrapi::IGabaritObjectPtr Gabarit);

  // What owners override; the defaults answer ReturnValue.
  virtual Boolean BeginPaint(const zrapi::IPaintObjectPtr& Paint) { return ReturnValue; }
  virtual Boolean ClosePaint(const zrapi::IPaintObjectPtr& Paint) { return ReturnValue; }
  virtual Boolean MouseMove(const Keys& K, std::int32_t x, std::int32_t y) { return ReturnValue; }
  virtual Boolean MouseDown(const Keys& K, std::int32_t x, std::int32_t y) { return ReturnValue; }
  virtual Boolean MouseUp(const Keys& K, std::int32_t x, std::int32_t y) { return ReturnValue; }
  virtual Boolean MouseDblClick(const Keys& K, std::int32_t x, std::int32_t y) { return ReturnValue; }
  virtual Boolean BeginPaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL) { return ReturnValue; }
  virtual void ClosePaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL) {}
  virtual void AddGabarit(zrapi::IGabaritObjectPtr Gabarit) {}
  virtual Boolean Activate() { return ReturnValue; }
  virtual Boolean Deactivate() { return ReturnValue; }
  virtual Boolean CloseFrame() { return ReturnValue; }
  virtual Boolean BeginPaintTmpObjects() { return ReturnValue; }
  virtual Boolean ClosePaintTmpObjects() { return ReturnValue; }
};
