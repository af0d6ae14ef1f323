// Small windows a command shows inside the host's 3D view: drawn with OpenGL
// over the scene at the end of each GL paint, fed with the view's mouse
// events before the command, owned and painted by the command's dispatcher,
// which also runs the timers that close them.
#pragma once

#include <cstdint>

#include "Events/cDocumentFrameEvent.h"
#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TColor.h"
#include "Service/Core/TValidator.h"
#include "Service/GImage/GImage.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"

class TBaseManager;
class TDispatcherWnd3D;
class TWindowOGL;

/// A pair of numbers of any kind.
template <class T>
struct TPoint2DOf {
  T x{}, y{};
};
/// A rectangle of any kind of number: lower-left and upper-right corners.
template <class T>
struct TRect2DOf {
  TPoint2DOf<T> LD, RU;
};

/// The visual properties of an in-view window.
class TPropertyOGLWnd
{
public:
  using TypeState = std::uint32_t;
  enum EMask : TypeState {
    mdText = 1, mdImage = 2, mdParam = 4, mdState = 8, mdBackground = 16, mdForground = 32, mdFormat = 64,
    mdFont = 128, mdMargin = 256, mdTips = 512, mdSelectable = 1024
  };
  enum EState : TypeState {
    seFocused = 1, seSelected = 2, seDrophilited = 4, seReadOnly = 8, seFixed = 16, seFixedRow = 32,
    seFixedColumn = 64, seEdited = 128
  };
  enum ColorState : UInteger { cUnSelected = 0xFF0000, cSelected = 255, cFocused = 0 };

  TPropertyOGLWnd() = default;
  TPropertyOGLWnd(const TPropertyOGLWnd& V) { *this = V; }
  /// Copies through the setters: text, tips, image, state, format, colours
  /// (the background turns mdBackground on) and margin.
  TPropertyOGLWnd& operator=(const TPropertyOGLWnd& V);
  virtual ~TPropertyOGLWnd() = default;

  virtual void Reset() { State = 0; }
  virtual void SetText(const TString& iText, Boolean SetSelect = false, Boolean Refresh = false) { Text = iText; }
  virtual void SetTips(const TString& iTips) { Tips = iTips; }
  virtual void SetImage(int Image) { IImage = Image; }
  virtual void SetState(TypeState iState) { State = iState; }
  virtual void SetFormat(int iFormat) { Format = iFormat; }
  virtual void SetTextClr(TColor C) { Forground = C; }
  virtual void SetBackClr(TColor C)
  {
    Background = C;
    MaskOn(mdBackground);
  }
  virtual void SetMargin(unsigned int iMargin) { Margin = iMargin; }
  virtual const TString& GetText() const { return Text; }
  virtual const TString& GetTips() const { return Tips; }
  virtual int GetImage() const { return IImage; }
  virtual TypeState GetState() const { return State; }
  virtual int GetFormat() const { return Format; }
  virtual TColor GetTextClr() const { return Forground; }
  virtual TColor GetBackClr() const { return Background; }
  virtual unsigned int GetMargin() const { return Margin; }

  void StateOn(TypeState s) { State |= s; }
  void StateOff(TypeState s) { State &= ~s; }
  void MaskOn(TypeState m) { Mask |= m; }
  void MaskOff(TypeState m) { Mask &= ~m; }
  bool IsFocused() const { return State & seFocused; }
  void SetFocused() { StateOn(seFocused); }
  void SetNotFocused() { StateOff(seFocused); }
  bool IsSelected() const { return State & seSelected; }
  void SetSelected() { StateOn(seSelected); }
  void SetNotSelected() { StateOff(seSelected); }
  bool IsEditing() const { return State & seEdited; }
  void SetEditing() { StateOn(seEdited); }
  void SetNotEditing() { StateOff(seEdited); }
  bool IsModified() const { return IsEditing(); }
  bool IsFixed() const { return State & seFixed; }
  void SetFixed() { StateOn(seFixed); }
  void SetNotFixed() { StateOff(seFixed); }
  bool IsFixedColumn() const { return State & seFixedColumn; }
  bool IsFixedRow() const { return State & seFixedRow; }
  bool IsReadOnly() const { return State & seReadOnly; }
  void SetReadOnly() { StateOn(seReadOnly); }
  void SetNotReadOnly() { StateOff(seReadOnly); }
  bool IsDropHilited() const { return State & seDrophilited; }
  void SetDropHilited() { StateOn(seDrophilited); }
  void SetNotDropHilited() { StateOff(seDrophilited); }
  bool IsBackground() const { return Mask & mdBackground; }
  bool IsForground() const { return Mask & mdForground; }
  bool IsSelectable() const { return Mask & mdSelectable; }

  TypeState Mask = 0;
  TypeState State = 0;
  int Format = 0;
  int IImage = 0;
  TColor Background;
  TColor Forground;
  unsigned int Margin = 0;
  TString Text;
  TString Tips;
};

/// The event hooks of an in-view window.
class TReceiverWindowOGLEnets
{
public:
  virtual ~TReceiverWindowOGLEnets() = default;
  virtual void OnTimer(int TimerId) {}
  virtual void OnKillFocus() {}
  virtual void OnChar(std::int32_t Char, int RepCount, std::int32_t Flags) {}
  virtual void OnSetFocus() {}
  virtual bool OnKeyDown(std::int32_t& KeyCode, std::int32_t Flags, const zrapi::IPressedKeysPtr& Keys)
  {
    return true;
  }
  virtual void OnUpdatePaste(void* Data) {}
  virtual bool OnChange() { return false; }
  virtual void OnDestroy() {}
  virtual void OnSetSel(int Begin, int End, bool Flag) {}
  virtual void OnPaint() {}
  virtual void Sygnal(TWindowOGL* Sender, int Code, void* Data) {}
};

/// The validators' view of a window: their messages show as its hints.
class TValidatorWindowOGL : public IValidatorWindow
{
public:
  void Hint(const TString& text, Integer dx, Integer dy, Integer Delay) override { ValidatorHint(text, dx, dy, Delay); }
  void Focus() override { ValidatorFocus(); }

protected:
  virtual void ValidatorHint(const TString& text, Integer dx, Integer dy, Integer Delay) = 0;
  virtual void ValidatorFocus() = 0;
};

/// The base of every in-view window. A window with an editor (the command
/// that owns the dispatcher) registers itself: a top-level one in the
/// dispatcher's list, a child in its owner's. Origin is the top-left corner
/// (view pixels, y upwards; a child's relative to its parent's).
class TWindowOGL : public TPropertyOGLWnd, public TReceiverWindowOGLEnets, public TValidatorWindowOGL
{
public:
  enum TKeys : std::int32_t { wk_BACK = 8, wk_RETURN = 13, wk_ESCAPE = 27, wk_LEFT = 37, wk_RIGHT = 39, wk_DELETE = 46 };
  static constexpr int defHeight = 24;

  /// The window that has the keyboard focus.
  struct TFocus {
    TWindowOGL* Focused = nullptr;
  };
  /// The window under the mouse.
  struct TSelect {
    TWindowOGL* Selected = nullptr;
  };
  /// The process-wide pointers. (The unused argument keeps Focus apart
  /// from the validators' Focus, which gives a window the focus.)
  static TFocus& Focus(int = 0);
  static TSelect& Select();

  TWindowOGL(TBaseManager* iEditor, TWindowOGL* iOwner);
  TWindowOGL(const TWindowOGL&) = delete;
  TWindowOGL& operator=(const TWindowOGL&) = delete;
  ~TWindowOGL() override;

  virtual TWindowOGL* MainOwner();
  virtual void SetFocus();
  virtual void SetNotFocus();
  virtual void SetSelect();
  virtual void SetNotSelect();
  virtual bool IsMate3D() const { return Mate3D; }
  /// Places a window that follows its model point: the point projected into
  /// the view, plus Dt.
  virtual void EvaluateMate3D();
  /// A point of the parent's coordinates in this window's.
  virtual void InCoordinateSystem(int& x, int& y) const;
  virtual void Set(const TRect2D& G);
  virtual void Draw2D(TGImage& gi);
  /// Drawing in the model space of the view; nothing here.
  virtual void Draw(TGImage& gi) {}
  virtual bool Contain(int x, int y) const;
  virtual bool HandleEnent(void* Event) { return false; }
  virtual bool MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y);
  virtual bool MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y);
  /// A top-level window closes itself when its timer fires.
  void OnTimer(int TimerId) override;
  bool OnKeyDown(std::int32_t& KeyCode, std::int32_t Flags, const zrapi::IPressedKeysPtr& Keys) override;
  /// The variable at Pointer changed: a window bound to it shows the new
  /// value. Nothing here; edit fields rebind themselves.
  virtual void VariableChanged(void* Pointer) {}

  int Id = 0;
  TPoint3D Origin3D;
  TPoint2DOf<int> Dt;
  TPoint2DOf<int> Origin;
  bool Mate3D = true;
  TBaseManager* Editor = nullptr;
  TWindowOGL* Owner = nullptr;
  int Height = defHeight;
  int Width = 50;
  TArrayOf<TWindowOGL*> AChildWnd{128, 128};

protected:
  void ValidatorHint(const TString& text, Integer dx, Integer dy, Integer Delay) override;
  void ValidatorFocus() override { SetFocus(); }
  /// The editor's dispatcher; null without an editor.
  TDispatcherWnd3D* Dispatcher() const;
  /// Asks the editor to redraw the view.
  void Refresh() const;
};

/// A moment of the installed clock, in microseconds.
class TTime
{
public:
  TTime();
  void AddMS(std::int64_t ms) { t += ms * 1000; }
  /// The local time as "%Y-%m-%d %H:%M:%S".
  TString toStr() const;
  std::int64_t t;
};

/// A pending timer event: when it is due, the window and the timer id.
class TTimerEvent
{
public:
  TTime Time;
  int WndId = 0;
  int TimeId = 0;
};

/// The pending timer events of a dispatcher's windows.
class TTimer : public TArrayOf<TTimerEvent>
{
public:
  /// The shortest delay a timer is started for, in milliseconds.
  static constexpr int MinDelay = 26;

  explicit TTimer(TDispatcherWnd3D& iDispatcher);
  /// A new timer for the window, due after Delay ms; 0 (nothing started)
  /// for window 0 or a delay below MinDelay.
  int Start(int WndId, int DelayMilisecund);
  /// Drops every pending event of the window.
  void Delete(int WndId);
  /// Drops every pending event of the window (the timer id is not used).
  void Delete(int WndId, int TimeId) { Delete(WndId); }
  /// Fires the due events, from the last to the first: a top-level window's
  /// OnTimer is called; the event goes. True when any was due.
  bool TimeImpuls();

  TDispatcherWnd3D& DispatcherWnd3D;
  /// The last timer id handed out.
  static int EventId;
};

/// The in-view windows of one command: owns the top-level windows, paints
/// them at the end of GL painting and routes the view's mouse to them.
class TDispatcherWnd3D : public TArrayOf<TWindowOGL*>, public TReceiverFrameEvent, public TReceiverWindowOGLEnets
{
public:
  static constexpr int FirstBaseId = 8192;

  explicit TDispatcherWnd3D(TBaseManager& iEditor);
  TDispatcherWnd3D(const TDispatcherWnd3D&) = delete;
  TDispatcherWnd3D& operator=(const TDispatcherWnd3D&) = delete;
  ~TDispatcherWnd3D() override;

  /// Deletes the windows, then frees the list.
  void FreeMemory() override;
  /// Paints: due timers, the windows' model-space parts, then the 2D pass.
  void ClosePaintGL(unsigned int DrawMode, const zrapi::IOpenGLObjectPtr& GL) override;
  Boolean MouseDown(const Keys& K, std::int32_t x, std::int32_t y) override;
  Boolean MouseUp(const Keys& K, std::int32_t x, std::int32_t y) override { return false; }
  Boolean MouseMove(const Keys& K, std::int32_t x, std::int32_t y) override;
  /// Prepares the 2D pass in view pixels; false without a document frame.
  virtual bool InitOGL();
  /// Rebinds the edit fields bound to the variable at Pointer.
  virtual void ChangeValue(void* Pointer);

  int CurrentId() const { return BaseId; }
  int NextId() { return ++BaseId; }
  static TWindowOGL::TFocus& Focus() { return TWindowOGL::Focus(); }
  static TWindowOGL::TSelect& Select() { return TWindowOGL::Select(); }
  /// The first window that follows a model point within 1e-5 of P.
  TWindowOGL* Exist(const TPoint3D& P) const;
  TWindowOGL* Exist(int Id) const;
  bool Exist(const TWindowOGL* Wnd) const;

  int BaseId = FirstBaseId;
  TBaseManager& Editor;
  TTimer Timer;
  TGImage GI;

private:
  /// Offers the point (x, H - y) to the windows in order; true when one took it.
  template <class Fn>
  bool Route(std::int32_t x, std::int32_t y, Fn Call);
};
