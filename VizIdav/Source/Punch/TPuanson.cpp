// The punch's data: its text tables, its companion, its name, its record and
// its copy, and the punch's frame in the die.
#include "VizIdav/Source/Punch/TPuanson.h"

#include "Service/Core/Dictionary.h"
#include "Service/Modeler/drModeler.h"
#include "VizIdav/Source/Punch/PunchDieModel.h"

#include <cstring>

TAStr eTPlacePuanson{"Не определен", "Верхний", "Нижний"};
TAStr eTTypePuanson{"Не определен", "Вырубной", "Гибочный", "Траверса Толкатель", "Буфер Толкатель",
                    "Вставка", "Пружинный Толкатель", "Вставка геометрии", "Ловитель", "Грибковая опора"};
TAStr eTFixPuanson{"Буртом", "Смолой", "Болтом(болтами)"};
TAStr eTHoleSlab{"цилиндричекое с фаской", "цилиндричекое с закруглением", "коническое",
                 "коническое с технологическим поясом", "прямое"};

// ---- Copy and companion ----------------------------------------------------------------------

TPuanson::TPuanson(const TPuanson& Other) : TTechnologicalBase() { *this = Other; }

TPuanson::~TPuanson() { FreeCompanion(); }

void TPuanson::FreeCompanion()
{
  // Deleting null does nothing, and clearing the pointer lets this run again, as it may when an
  // assignment is followed by the destructor.
  delete PInfo;
  PInfo = nullptr;
}

TPuanson& TPuanson::operator=(const TPuanson& Other)
{
  // Without this test a self-assignment would free the companion below and then copy from the
  // freed object.
  if (this == &Other)
    return *this;
  TTechnologicalBase::operator=(Other);
  Square = Other.Square, Step = Other.Step, pP = Other.pP, tP = Other.tP, tFix = Other.tFix, tHS = Other.tHS;
  dH = Other.dH, dStep = Other.dStep, ZSlab = Other.ZSlab, ZSlab2 = Other.ZSlab2;
  ForcePoint = Other.ForcePoint, Force = Other.Force, MainName = Other.MainName;
  prHeightTechnology = Other.prHeightTechnology;
  // The copy constructor comes through here too, so PInfo must already be null in a new punch. The
  // old companion goes before a new one of the source's kind is made, so the two punches don't
  // share one and each frees its own.
  FreeCompanion();
  if (Other.PInfo) {
    PInfo = NewCompanion(Other.PInfo->Id());
    // Each accessor returns null for another kind. Here both sides have the Id just switched on,
    // so neither dereference meets null.
    switch (Other.PInfo->Id()) {
      case tHolder: *Holder() = *Other.Holder(); break;
      case tCrossArm: *CrossArm() = *Other.CrossArm(); break;
      case tSpringOust: *SpringOust() = *Other.SpringOust(); break;
      case tClamp: *Clamp() = *Other.Clamp(); break;
      case tFixPin: *FixPin() = *Other.FixPin(); break;
      default: break;
    }
  }
  std::memcpy(W, Other.W, sizeof W);
  Gabaryt = Other.Gabaryt;
  return *this;
}

// Two types have a companion only in the lower place: an upper tpCut or tpBOust gets none.
// AllocateMemory, Write and fromStream all rely on this answer, so a change here also changes
// which records can be read.
TypeId TPuanson::CompanionKind() const
{
  switch (tP) {
    case tpBOust: return pP == ppDn ? tHolder : tUndefinded;
    case tpCut: return pP == ppDn ? tCrossArm : tUndefinded;
    case tpFixPin: return tFixPin;
    case tpClamp: return tClamp;
    case tpSpringOust: return tSpringOust;
    default: return tUndefinded;
  }
}

// The caller owns the result, which is null for a kind without a companion. The spring ejector and
// the fixing pin are tied to this punch when they are made.
TClassId* TPuanson::NewCompanion(TypeId Kind)
{
  switch (Kind) {
    case tHolder: return new THolder;
    case tCrossArm: return new TCrossArm;
    case tSpringOust: return new TSpringOust(*this);
    case tClamp: return new TClamp;
    case tFixPin: return new TFixPin(*this);
    default: return nullptr;
  }
}

void TPuanson::AllocateMemory()
{
  const TypeId kind = CompanionKind();
  // A companion of the right kind keeps its data, so repeated calls do no harm. After a change of
  // type or place the old one is deleted with its data and replaced by a fresh one, or by none.
  if (PInfo && PInfo->Id() == kind)
    return;
  FreeCompanion();
  PInfo = NewCompanion(kind);
}

// Null means no companion or one of another kind. The Id test is what makes the static_cast valid;
// the other accessors follow the same pattern.
THolder* TPuanson::Holder() const { return PInfo && PInfo->Id() == tHolder ? static_cast<THolder*>(PInfo) : nullptr; }
TCrossArm* TPuanson::CrossArm() const
{
  return PInfo && PInfo->Id() == tCrossArm ? static_cast<TCrossArm*>(PInfo) : nullptr;
}
TSpringOust* TPuanson::SpringOust() const
{
  return PInfo && PInfo->Id() == tSpringOust ? static_cast<TSpringOust*>(PInfo) : nullptr;
}
TClamp* TPuanson::Clamp() const { return PInfo && PInfo->Id() == tClamp ? static_cast<TClamp*>(PInfo) : nullptr; }
TFixPin* TPuanson::FixPin() const { return PInfo && PInfo->Id() == tFixPin ? static_cast<TFixPin*>(PInfo) : nullptr; }

// ---- Queries ---------------------------------------------------------------------------------

Boolean TPuanson::Is(TPlacePuanson Place, TTypePuanson Type) const
{
  // An undefined argument matches everything: Is(ppUp, tpUndefined) holds for an upper punch of
  // whatever type.
  return (Place == ppUndefined || Place == pP) && (Type == tpUndefined || Type == tP);
}

Boolean TPuanson::IsWTech() const
{
  return TTechnologicalBase::IsWTech() && tP != tpUndefined && tP != tpGeometry;
}

Boolean TPuanson::IsBurt() const
{
  return TTechnologicalBase::IsBurt() && tP != tpUndefined && tP != tpGeometry;
}

TString TPuanson::Name() const
{
  const char* name = "Неопределенный тип";
  switch (tP) {
    case tpCut: name = "Вырубной пуансон"; break;
    case tpBend: name = "Гибочнный пуансон"; break;
    case tpOust: name = "Толкатель"; break;
    case tpBOust: name = "Толкатель(буфер)"; break;
    case tpInsert: name = "Вставка"; break;
    case tpSpringOust: name = "Толкатель пружинный"; break;
    case tpGeometry: name = "Вставка геометрии"; break;
    case tpClamp: name = "Ловитель"; break;
    case tpFixPin: name = "Грибковый упор"; break;
    default: break;
  }
  return DC(TString(name));
}

// ---- Record ----------------------------------------------------------------------------------

namespace {
// Both ends of the range count: versions 20 and 75 carry the box, 19 and 76 don't. Writer and
// reader share this test, which keeps them agreed on the record's length.
Boolean CarriesBox(Integer Version) { return Version >= 20 && Version <= 75; }
}  // namespace

void TPuanson::toStream(TKmfData& S) const { Write(S, true); }

void TPuanson::Write(TKmfData& S, Boolean WithForce) const
{
  // The order and number of writes here are the record's format, and fromStream must read them
  // back in the same sequence.
  TTechnologicalBase::toStream(S);
  S.Write(static_cast<Integer>(tP));
  S.Write(static_cast<Integer>(pP));
  S.Write(Step);
  S.Write(Square);
  S.Write(static_cast<Integer>(tFix));
  S.Write(static_cast<Integer>(tHS));
  S.Write(dH);
  S.Write(dStep);
  S.Write(ZSlab);
  S.Write(ZSlab2);
  // Without the force, zeros are written in place of the three values, so the record keeps its
  // length and the same reader serves both.
  S.Write(WithForce ? ForcePoint.x : Real(0));
  S.Write(WithForce ? ForcePoint.y : Real(0));
  S.Write(WithForce ? Force : Real(0));
  // Only the companion the type and place call for is written, so that a
  // reader recreating it from them stays in step.
  const Boolean companion = PInfo && PInfo->Id() == CompanionKind();
  S.Write(Integer(companion ? 1 : 0));
  if (companion)
    PInfo->toStream(S);
  // The array goes out as raw bytes, so its element type and length belong to the format as well.
  S.BlockWrite(reinterpret_cast<const Byte*>(W), sizeof W);
  if (CarriesBox(S.Version()))
    for (Real v : {Gabaryt.Min.x, Gabaryt.Min.y, Gabaryt.Min.z, Gabaryt.Max.x, Gabaryt.Max.y, Gabaryt.Max.z})
      S.Write(v);
}

void TPuanson::fromStream(TKmfData& S)
{
  TTechnologicalBase::fromStream(S);
  Integer v = 0;
  S.Read(v);
  // Type and place must be restored before the companion is reached, because AllocateMemory picks
  // the kind from them.
  tP = static_cast<TTypePuanson>(v);
  S.Read(v);
  pP = static_cast<TPlacePuanson>(v);
  S.Read(Step);
  S.Read(Square);
  S.Read(v);
  tFix = static_cast<TFixPuanson>(v);
  S.Read(v);
  tHS = static_cast<THoleSlabPuanson>(v);
  S.Read(dH);
  S.Read(dStep);
  S.Read(ZSlab);
  S.Read(ZSlab2);
  S.Read(ForcePoint.x);
  S.Read(ForcePoint.y);
  S.Read(Force);
  Integer companion = 0;
  S.Read(companion);
  if (companion != 0 && companion != 1) {
    // The flag is 1 or 0; any other value is damage, not a companion.
    S.SetError();
    return;
  }
  if (companion == 0) {
    FreeCompanion();
  } else {
    // A companion of the same kind is kept and read over; another kind is replaced first. On the
    // error exits the fields read so far stay changed, while W and the box keep their earlier
    // values.
    AllocateMemory();
    if (!PInfo) {
      // The record announces a companion the punch's type and place do not
      // call for: its size is unknown, so nothing after it can be read.
      S.SetError();
      return;
    }
    PInfo->fromStream(S);
  }
  S.BlockRead(reinterpret_cast<Byte*>(W), sizeof W);
  if (CarriesBox(S.Version()))
    for (Real* r : {&Gabaryt.Min.x, &Gabaryt.Min.y, &Gabaryt.Min.z, &Gabaryt.Max.x, &Gabaryt.Max.y, &Gabaryt.Max.z})
      S.Read(*r);
}

// ---- Frame in the die ------------------------------------------------------------------------

void TPuanson::MtrInSocket(TModeler3D& M) const
{
  const TPunchDieSizes die = PunchDie().Sizes();
  // Pushes the quarter turn, then the pressure-centre shift and, for a punch with InSocket set,
  // the shift along the strip. With dStep 2 and a die step of 30 that last shift is 60.
  M.drMtr(0, 0, 90, 1);
  M.drMtr(die.mdx, die.mdy, 0, 1);
  if (InSocket)
    M.drMtr(dStep * die.DieStep, 0, 0, 1);
}

void TPuanson::ClearMtr(TModeler3D& M) const
{
  // Removes as many frames as MtrInSocket pushed, three with InSocket and two without. The flag
  // must not change between the two calls, or the frame stack is left out of balance.
  if (InSocket)
    M.drDeleteMtr();
  M.drDeleteMtr();
  M.drDeleteMtr();
}

void TPuanson::drEPrim(TModeler3D& M, Real& r, Integer tl, TPlacePuanson Place) const
{
  // A punch in another place draws nothing and leaves r as it was; ppUndefined lets every punch
  // through.
  if (Place == ppUndefined || Place == pP)
    TTechnologicalBase::drEPrim(M, r, tl);
}
