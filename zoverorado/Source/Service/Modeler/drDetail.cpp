// The detail base and its strategy.
#include "Service/Modeler/drDetail.h"

// Hands a detail's design, placement, setting and evaluation to its strategy object, passing the
// detail itself along; a null strategy yields false, 0 or no action. The shared base strategy here
// gives the same neutral answers without being null.
TConstruktor& TConstruktor::Empty()
{
  static TConstruktor EmmptyConstruktor;
  return EmmptyConstruktor;
}

TDetail::TDetail(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement, TDcDetail iId2, TConstruktor* iCon)
  : TWrapModeler(iM, false), Id(iId), Id2(iId2), Complement(iComplement), PCon(iCon)
{
}

TDetail::TDetail(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, nullptr, 0, &iCon) {}

TDetail::TDetail(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, nullptr, 0, iCon) {}

// The modeler comes from iM, not from D, while the complements and the strategy are shared
// pointers to the same objects. Fields are listed by hand, so a new one must be added here or the
// copy loses it.
TDetail::TDetail(const TDetail& D, TModeler3D* iM)
  : TWrapModeler(iM, false),
    Id(D.Id),
    Id2(D.Id2),
    State(D.State),
    DC(D.DC),
    Number(D.Number),
    Design(D.Design),
    Code(D.Code),
    Complement(D.Complement),
    Complement2(D.Complement2),
    PCon(D.PCon),
    NeedPhantom(D.NeedPhantom)
{
}

Boolean TDetail::toDesign(void* Socket, Boolean Mode) { return PCon ? PCon->Design(this, Socket, Mode) : false; }

Boolean TDetail::toPlace(void* Socket, Boolean Mode) { return PCon ? PCon->Place(this, Socket, Mode) : false; }

Integer TDetail::Set(Integer IT, Real P1, Real P2, Real P3) { return PCon ? PCon->Set(this, IT, P1, P2, P3) : 0; }

Integer TDetail::Set(Integer IT, Real P1, Real P2) { return PCon ? PCon->Set(this, IT, P1, P2) : 0; }

void TDetail::Evaluate()
{
  if (PCon)
    PCon->Evaluate(this);
}
