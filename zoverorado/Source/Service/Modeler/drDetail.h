// TDetail: the base of every part the system builds (plates, pins, screws,
// punches, standard parts): it builds its body and draws its drawing through
// its modeler, places and evaluates itself through a strategy object
// (TConstruktor), streams itself and adds its keep-out zones. The control
// model's table points at the details, so their base lives beside it in the
// modeler layer.
#pragma once

#include "Service/Core/BaseDetail.h"
#include "Service/Core/Types.h"
#include "Service/Modeler/drWrapModeler.h"

class TDetail;
class TGImage;
class TKmfData;
class TProtector;

/// A strategy to which a detail hands its design, placement, setting and
/// evaluation. The base answers false, 0 or nothing. Object is the detail.
class TConstruktor
{
public:
  virtual ~TConstruktor() = default;
  virtual Boolean Design(const void* Object, void* Socket, Boolean Mode) const { return false; }
  virtual Boolean Place(const void* Object, void* Socket, Boolean Mode) const { return false; }
  virtual Integer Set(const void* Object, Integer IT, Real P1, Real P2) const { return 0; }
  virtual Integer Set(const void* Object, Integer IT, Real P1, Real P2, Real P3) const { return 0; }
  virtual void Evaluate(const void* Object) const {}

  /// The process-wide strategy of this base class (made on the first call),
  /// given to details built without a strategy of their own.
  static TConstruktor& Empty();
};

/// The base of every detail. The modeler is never owned by a detail.
class TDetail : public TWrapModeler
{
public:
  /// Build state flags.
  using TState = Integer;
  static constexpr TState stUndefined = 0, stStandart = 1, stDefine = 2, stPlace = 4, stEvaluate = 8;

  TDetail(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement, TDcDetail iId2, TConstruktor* iCon);
  TDetail(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon);
  TDetail(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon);
  /// A copy of every field of D bound to the modeler iM (a build sub-job's
  /// private modeler).
  TDetail(const TDetail& D, TModeler3D* iM);
  TDetail(const TDetail&) = delete;
  TDetail& operator=(const TDetail&) = delete;
  ~TDetail() override = default;

  /// Sets, before a build, what the build's jobs read from the detail
  /// itself: the control model's build calls it on its own thread before
  /// any job runs, since the jobs may run in other processes and change
  /// nothing of the detail. Nothing here.
  virtual void PrepareBuild() {}
  /// Number of build sub-jobs the body splits into; 1.
  virtual Integer CountTread3D() const { return 1; }
  /// Builds the body: 0 everything, k > 0 sub-job k. Nothing here.
  virtual void dr3D(Integer NumberOfTread) const {}
  /// Draws the drawing. Nothing here.
  virtual void dr2D() const {}
  /// Adds the detail's keep-out zones. Nothing here.
  virtual void AddIn(TProtector& Protect) {}
  /// Draws the detail into the canvas in a colour (red in the low byte).
  /// Nothing here.
  virtual void Show(TGImage& GI, UInteger Color) const {}
  /// The strategy's Design with this detail; false without a strategy.
  virtual Boolean toDesign(void* Socket, Boolean Mode);
  /// The strategy's Place with this detail; false without a strategy.
  virtual Boolean toPlace(void* Socket, Boolean Mode);
  /// The strategy's five-argument Set; 0 without a strategy.
  virtual Integer Set(Integer IT, Real P1, Real P2, Real P3);
  /// The strategy's four-argument Set; 0 without a strategy.
  virtual Integer Set(Integer IT, Real P1, Real P2);
  /// The strategy's Evaluate; nothing without a strategy.
  virtual void Evaluate();
  virtual void toStream(TKmfData& stream) const {}
  virtual void fromStream(TKmfData& stream) {}

  /// Binds another modeler (borrowed).
  void SetModeler(TModeler3D& M) { Rebind(M); }
  /// Leaves the detail without a modeler (an owned one is deleted).
  void DropModeler() { M2.Free(); }
  /// Sets the strategy (not owned).
  void SetConstruktor(TConstruktor* iCon) { PCon = iCon; }

  const TDcDetail Id;               ///< index in the control model's table
  const TDcDetail Id2;              ///< second detail code
  TState State = stUndefined;
  TBaseDetail DC;                   ///< standard-part code (ID 0: none)
  Integer Number = 0;               ///< kept for the derived details
  Boolean Design = false;           ///< the detail takes part in the design
  Integer Code = 0;                 ///< kept for the derived details
  const TDetail* Complement;        ///< companion detail, or null
  const TDetail* Complement2 = nullptr;
  TConstruktor* PCon;               ///< strategy (not owned), or null
  Boolean NeedPhantom = false;      ///< the body is built for a phantom
};
