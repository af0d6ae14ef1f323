// A command that runs as a process in a drawing: the user moves a phantom
// (a drawing group that follows the cursor, or a rubber-band shape of the
// host) and fixes it with a click, which creates the command's object.
#pragma once

#include "Events/BaseManager.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Process.h"

class TProcessManager2D : public TBaseManager
{
public:
  /// The panel (caption Name, toolbar Stb, first tab NameTab) and, in a 2D
  /// document, a new 2D process of the type (zrProcess2DTypeEnum) with its
  /// phantom and the prompt Hint; then subscribes.
  TProcessManager2D(const Str& Name, const Str& Hint, eToolBar Stb, Integer HC, const Str& NameTab,
                    zrapi::zrProcess2DTypeEnum Type);
  ~TProcessManager2D() override;

  /// Also the 2D process receiver (subscribed once).
  void Advise() override;
  void UnAdvise() override;

  /// False; also the answer to the panel's buttons.
  Boolean ButtonClick(std::int32_t Id) override { return false; }
  /// A moving placement redraws the phantom group there; the final one
  /// creates the object.
  Boolean PlacementChanged(double x, double y, double Angle, bool Dynamic) override;
  /// Gives the phantom its type and a new temporary drawing group (once).
  virtual void SetPhantom(zrapi::zrPhantomTypeEnum Type);
  using TBaseManager::RedrawPhantom;
  /// Draws the preview into the open phantom group; nothing here.
  virtual void RedrawPhantom(double x, double y, double Angle) {}
  /// Creates the object at the placement; true here.
  virtual Boolean CreateObject(double x, double y, double Angle) { return true; }

  /// Runs the 2D process; Active is as it was before afterwards. False
  /// without a process or when the run threw.
  Boolean Run(Boolean Modal, Boolean PostMessage);
  /// Redraws the phantom's picture.
  void UpdateProcess();

  zrapi::IProcess2DPtr Process2D;
  zrapi::IPhantom2DPtr Phantom2D;
  zrapi::IDrawingGroupPtr PhantomGroup;

private:
  /// The 2D process receiver is subscribed.
  Boolean IsAdvise2D = false;
};
