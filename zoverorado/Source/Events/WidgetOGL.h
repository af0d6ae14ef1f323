// The in-view windows every command has: a label, the hint that closes
// itself after a delay, and the command's status bar.
#pragma once

#include "Events/WindowOGL.h"
#include "Service/Core/Messager.h"

/// A line of text on a white background.
class TLabelOGL : public TWindowOGL
{
public:
  TLabelOGL(TBaseManager* iEditor, TWindowOGL* iOwner, const TString& iText);
  /// The text at Origin, measured with the canvas's font times the height.
  void Draw2D(TGImage& gi) override;
  /// A label takes no part in mouse selection.
  bool MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y) override { return false; }
};

/// The single hint of the view: a label anchored at a model point.
class THintOGL : public TLabelOGL
{
public:
  static constexpr int MinWidth = 65;

  THintOGL(TBaseManager* iEditor, const TPoint3D& P, const TString& iText, int dX, int dY);
  ~THintOGL() override;

  /// Replaces the current hint by a new one at P offset by (dX, dY); with an
  /// editor, a delay above 25 ms and a registered window it closes itself
  /// after Delay ms. Refreshes the view.
  static THintOGL* Hint(TBaseManager* iEditor, const TPoint3D& P, const TString& Text, int dX, int dY, int Delay);
  /// The hint shown now; null when none.
  static THintOGL*& Current();
};

/// The command's status bar: messages stacked upwards from its origin, each
/// removed by its own timer or kept.
class TStatusBarOGL : public TLabelOGL, public IMessageStatusBar
{
public:
  struct TIdStr {
    int Id = 0;  ///< the timer that removes the message; 0: it stays
    TString T;
  };

  TStatusBarOGL(TBaseManager* iEditor, int dX, int dY);

  /// Appends a message.
  void LiftBox(const TString& T, Integer Delay) override;
  /// Replaces the text of the first message (appends one when there is none).
  void StatusBox(const TString& T, Integer Delay) override;
  void Draw2D(TGImage& gi) override;
  /// Removes the first message of the timer.
  void OnTimer(int Id) override;

  TArrayOf<TIdStr> M{1024, 1024};

private:
  /// The timer of a message: Delay ms when it is long enough and the bar is registered.
  int StartTimer(Integer Delay);
};
