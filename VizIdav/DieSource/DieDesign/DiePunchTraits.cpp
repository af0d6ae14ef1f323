// The punch set's answers to the die's control model.
#include "VizIdav/DieSource/DieDesign/DiePunchTraits.h"

#include "Service/Core/DString.h"
#include "Service/Core/TDebug.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"

TDiePunchTraits DiePunchTraitsOf(const TDiePunchInfo* Punches, Integer Count)
{
  using P = TDiePunchInfo;
  TDiePunchTraits t;
  const P* crossArm = nullptr;  // the first lower cutting punch with a cross-arm
  for (Integer i = 0; Punches && i < Count; ++i) {
    const P& p = Punches[i];
    t.Types.push_back(p.Type);
    const bool dn = p.Place == P::pDn, up = p.Place == P::pUp;
    t.Cut |= p.Type == P::tCut;
    t.Bend |= p.Type == P::tBend;
    t.Dn |= dn && (p.Type == P::tCut || p.Type == P::tBend || p.Type == P::tInsert);
    t.Up |= up && p.Type != P::tOust && p.Type != P::tBOust && p.Type != P::tInsert;
    t.Holder |= dn && p.Type == P::tBOust;
    t.SpringOust |= p.Type == P::tSpringOust;
    if (!crossArm && dn && p.Type == P::tCut && p.CrossArm != P::caNone)
      crossArm = &p;
  }
  if (crossArm) {
    t.RubberCrossArm = crossArm->CrossArm == P::caRubber;
    t.TypicalCrossArm = crossArm->CrossArm == P::caTypicalCircle || crossArm->CrossArm == P::caTypicalRect;
  }
  return t;
}

namespace {
/// The start-up reader: an empty punch set has no punch to answer for; a set
/// with punches needs the punch subsystem's reader, and is traced.
TDiePunchTraits StartUpReader()
{
  if (DieCfg.Puansons.Count > 0)
    TDebug::Instance().Output(TString("Die control model: no reader of the punch set is bound; ") +
                              TString(DieCfg.Puansons.Count) + TString(" punches are not counted"));
  return TDiePunchTraits();
}

TDiePunchTraitsReader BoundReader = &StartUpReader;
}  // namespace

TDiePunchTraitsReader SetDiePunchTraitsReader(TDiePunchTraitsReader Reader)
{
  TDiePunchTraitsReader before = BoundReader;
  BoundReader = Reader ? Reader : &StartUpReader;
  return before;
}

TDiePunchTraits ReadDiePunchTraits() { return BoundReader(); }
