// The die's die-package operation and its stored block, which holds the die
// configuration. A rebuild gathers what the earlier die features of the part
// hold (sheet thickness and material, the strip and its layout, the
// punches), runs the die design over them, builds the punches and every
// present die part, assembles the die and hands the host the strip placed
// between the die plates with its opening marks, every die part as a body,
// and the removal of the part's other input bodies.
#pragma once

#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Z3D/drZ3D.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/PluginSource/plDieBlock.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"

#include "platform/p7k/PkMath.h"

/// The die-package operation. References of its feature: 0 the strip body
/// of the part, 1 the strip feature.
class TDieSocket : public Z3D::TPlugin3D, public Z3D::TOperationSingleton<TDieSocket>, public DieBlock::TBlockFault
{
public:
  using Z3D::TOperationSingleton<TDieSocket>::PInstance;
  using WrapSomething = zrapi::WrapSomething;

  /// Type GUID {5B0A2883-CB55-4867-8A7E-07E075B907ED}, name "Пакет", icon
  /// 57358, font icon "#Stamp", relation Indifferent. The base's KLenMove
  /// points at the configuration's opening coefficient.
  TDieSocket();
  ~TDieSocket() override = default;

  /// The die configuration as the block (the control model's parameters
  /// announced first when none are); the base writer's result.
  Boolean Store(WrapSomething obj) override;
  /// The configuration from the block, then the user's edits applied over
  /// it. False when there is no block or it cannot be read; the
  /// configuration is then as it was.
  Boolean Load(WrapSomething obj) override;
  /// A new package: reference 0 the strip body, reference 1 the strip
  /// feature (before this one, neither excluded nor rolled back), whose
  /// layout becomes the configuration's with the step fixing from its
  /// knives; springs as the buffer; the project marking from a technology
  /// copy's document name. A part without a strip body gives a feature
  /// without references. False only when the base cannot bind.
  Boolean Init(WrapSomething obj) override;
  /// The package's result (see the file's head). NeedPhantom: the command's
  /// phantom, which runs the whole design and shows no punch bodies; a
  /// rebuild takes the design from the stored configuration.
  void MakeSolid(WrapSomething obj, Boolean NeedPhantom) override;

  /// Fills the configuration's punch set from the punch features of the
  /// part, in the order of its rebuild result, excluded and rolled-back ones
  /// left out; true when at least one punch was taken.
  Boolean GetPuansons(zrapi::IfComponent* Component);

  /// Nothing of its own to reset: the configuration is the die model's.
  void ResetFields() {}

  TDieCfg& Socket;              ///< the process's die configuration
  /// What the last build that designed the die found of its shut height
  /// against the chosen press (TDieCfg::PressFault); empty when the press
  /// takes the die or nothing was designed.
  Str PressFault;
  /// What that build found of the die plate's walls between the reliefs of
  /// neighbouring windows (TDieCfg::WindowWallFault); empty when they hold
  /// or nothing was designed.
  Str WallFault;
  TPkSheetDetailAnalyzer& SDA;  ///< the process's sheet-part analyser
};

/// The die configuration's stored form as the package block carries it:
/// the whole die model in the die document stream.
void DieCfgToStream(TKmfData& S);
/// Reads that form; false, with the die model as it was and the reason in
/// the configuration's StreamError, when the block is refused.
Boolean DieCfgFromStream(TKmfData& S);

namespace DieSocket {

/// The project marking a document's full name gives: the text between the
/// last "/" or "\" and "-99.a3d" of a technology copy's name. False, with
/// Marking untouched, for a name without "-99.a3d" or without a separator
/// before it.
Boolean MarkingFromDocumentName(const Str& FullName, Str& Marking);

/// The strip's place on the lower die half: a move by (mdx, mdy, h), h the
/// lower plate, buffer plate, backing plate and punch holder thicknesses,
/// then a quarter turn about Z through the origin.
PkMatrix3D StripPlacement();

/// The strip's opening move for the coefficient K: (0, max(0, min(K - 1, 1))
/// DieStep, min(K, 1) DieLenMove + DetailThickness).
TVector3D StripOpening(Real K);

/// The strip's variable list for its mover marks: "LenMove," the stroke
/// ",DieStep," the layout step, each number with two decimals in seven.
Str StripMarkVariables();

}  // namespace DieSocket
