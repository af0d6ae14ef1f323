// The chute (`Lotok`): its sizes all come from the die model.
#pragma once

#include "BaseDet/StdParts1/Screw.h"
#include "Service/Modeler/drDetail.h"

/// The chute; no fields of its own.
class TLotok : public TDetail
{
public:
  TLotok(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}

  /// The plate from the rails' entry end to 1 short of the die plate, across
  /// the die plate's width, with four holes on the rails' fastener lines.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: the plan centred on the plate's length with its
  /// holes and size chains, and the edge view "Вид 2".
  void dr2D() const override;
  /// The die configuration holds no record of the chute: nothing written.
  void toStream(TKmfData& S) const override;
  /// Nothing read; the chute stays as it was.
  void fromStream(TKmfData& S) override;
};

/// The chute's four cap screws, down through the guide rails' and the
/// chute's holes, their heads on the rails: diameter 2
/// `PlaneDirect.ScrewRadius` with the catalogue's head of that diameter, and
/// as long under the head as the chute and a rail are thick (Z22 +
/// `PlaneDirect.Thickness`). Their sizes follow the rails, so the screw is
/// sized anew for each build and keeps no record of its own.
class TChuteScrew : public TScrew
{
public:
  TChuteScrew(TDcDetail iId, TModeler3D* iM) : TScrew(iId, iM, nullptr) {}

  /// Sizes the screw for the rails: the head of the catalogue's shortest
  /// screw of the diameter that is at least that long (family 33).
  void PrepareBuild() override;
  /// Builds the part as TScrew does, as the last PrepareBuild sized it;
  /// nothing when the catalogue had no screw of the diameter.
  void dr3D(Integer NumberOfTread) const override;
  /// "Винт М" + diameter + "*" + the length under the head + " ГОСТ7805-70",
  /// as the die's specification lists it.
  Str Designation() const override;
  /// No record: nothing written.
  void toStream(TKmfData& S) const override {}
  /// The last PrepareBuild found the screw in the catalogue.
  Boolean Sized = false;
  /// Nothing read.
  void fromStream(TKmfData& S) override {}
};
