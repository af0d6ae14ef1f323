// The die's distance bolt.
#include "BaseDet/StdParts1/DistanceScrew.h"

#include <algorithm>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/StdPart.h"
#include "Service/Core/KmfData.h"
#include "Service/Core/TextBase.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/P7K/drP7KAssembly.h"

namespace {

/// The first stream versions that carry the rectangle, DepthHole and
/// Execution.
constexpr Integer VersionRect = 50, VersionDepthHole = 45, VersionExecution = 82;
/// The last stream version of the old records of TTraction and TScrewSpecial.
constexpr Integer VersionOld = 44;

/// Whether the family's table has the row.
Boolean HasRow(Integer Family, Integer Row)
{
  // Valid rows run from 1 to Count - 1, so a Count of 12 allows rows 1 to 11. A family without a
  // table has no rows.
  const TDTable* table = ABaseDetail.GetTable(Family);
  return table && Row >= 1 && Row < table->Count;
}

}  // namespace

TDistanceScrew::TDistanceScrew(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon)
  : TDetail(iId, iM, iCon), Execution(Str(""), exSolid, {Str("Цельный"), Str("Сборный")})
{
}

// Copies the rectangle and the six sizes. DepthHole, Execution and the members of TDetail, such as
// Design and Code, are not assigned, so the target keeps its own.
TDistanceScrew& TDistanceScrew::operator=(const TDistanceScrew& S)
{
  if (this != &S) {
    LD = S.LD;
    RU = S.RU;
    Radius = S.Radius;
    Len = S.Len;
    CollarHeight = S.CollarHeight;
    CollarRadius = S.CollarRadius;
    ThreadLen = S.ThreadLen;
    ThreadRadius = S.ThreadRadius;
  }
  return *this;
}

// Takes the sizes from a catalogue row. The return value is the row as passed in, even if the
// table does not have it, so success has to be read from Design. For another family nothing
// changes, Design included.
Integer TDistanceScrew::Set(Integer DetId, Integer Row)
{
  if (DetId != Family)
    return Row;
  // The tables must be set up before HasRow looks into them.
  ABaseDetail.Init();
  // A row the table does not have would give a bolt of zero sizes.
  const Boolean found = Row != 0 && HasRow(Family, Row);
  if (found) {
    // The catalogue columns read here for the shank, the thread and the collar hold diameters,
    // while the fields hold radii, hence the halves.
    Radius = StdPart::Par(Family, Row, 5) / 2;
    ThreadRadius = StdPart::Par(Family, Row, 3) / 2;
    ThreadLen = StdPart::Par(Family, Row, 8);
    CollarRadius = StdPart::Par(Family, Row, 10) / 2;
    CollarHeight = StdPart::Par(Family, Row, 9);
    // Column 7 is the shank alone, so the collar and the thread are added; both fields must
    // already be set. A shank of 60 with a collar of 8 and a thread of 15 gives 83.
    Len = StdPart::Par(Family, Row, 7) + CollarHeight + ThreadLen;
    StdPart::Chosen(*this, Family, Row);
  }
  // A missing row clears Design but leaves the earlier sizes in place.
  Design = found;
  return Row;
}

Integer TDistanceScrew::Set(Integer DetId, const Real& R, const Real& T)
{
  if (DetId != Family)
    return 0;
  // The search compares diameters, so R is doubled, and T is the shank length without collar and
  // thread, not Len. A row of 0 passed on to Set clears Design.
  return Set(Family, StdPart::FindRow(Family, 5, 2 * R, 7, T));
}

void TDistanceScrew::dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                             Boolean isSize) const
{
  if (ControlModel.ExistDetail(Id))
    dr2D_Gvynt_V1(mx, my, ma, ms, CollarRadius, Radius, ThreadRadius, ThreadLen, CollarHeight, Len, Len - ThreadLen,
                  tl, isSize);
}

// Draws the bolt along x with the collar face at 0 of its own frame and the thread at the far end.
// The point mx, my is where the thread begins, not the collar: with y7 = 83 and y5 = 15 the frame
// moves back by 68, so at ma 0 the bolt spans mx - 68 to mx + 15.
void TDistanceScrew::dr2D_Gvynt_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r89,
                                   const Real& r95, const Real& r94, const Real& y5, const Real& y6, const Real& y7,
                                   Real y92, Integer tl, Boolean isSize) const
{
  const Real &CR = r89, &R = r95, &TR = r94, &T = y5, &CH = y6, &L = y7;
  const Real z = Zn(static_cast<Real>(tl));
  const Real S = L - T;  // where the thread begins
  drMtr(mx - S, my, ma, ms);
  TContDrawing NC(Modeler());
  // In a view the collar face has a centre hole 2.5 across and 3 deep; in a
  // sketch (z = 0) its lines have no length and the body has none.
  NC.Make(3 * z, 0,
          dP(3 * z, 1.25 * z, dP(2 * z, 1.25 * z, dPnm(2, CR, dP(0, 1.25 * z,
          // the collar with its chamfer, the groove under it
          dFsk(0, CR, CH, CR, 2, dPx(CH, CR, dCVR(CH, R - 0.3, CH + 3, R - 0.3, CH + 3, R, 0.3,
          // the shank, the thread run-out groove, the thread and its end
          dPx(CH + 3, R, dPx(std::min(S, y92), R, dPx(S, R, dCVR(S, TR - 1, S + 2, TR - 1, S + 3, TR, 1,
          dPx(S + 3, TR, dPx(L - 2, TR, dP(L, TR - 2, dP(L, 0, dPt0(3 * z, 0, nullptr)))))))))))))))));
  drLine(-3, 0, L + 3, 0, 3);
  const Integer style = tl % 10;
  // The thin thread line lies 1 inside the thread's outer radius. The end chamfer falls from TR at
  // L - 2 to TR - 2 at L, so at L - 1 it is at TR - 1 and the line stops exactly on it.
  const Real minor = TR - 1;
  switch (tl / 10) {
    case 1:
      NC.dr2D(style);
      drLine(L - 1, minor, S + 3, minor, 2);
      break;
    case 2:
      NC.dr2DMY(style);
      drLine(L - 1, -minor, S + 3, -minor, 2);
      break;
    default:
      NC.dr2D(style);
      // With tl 0 the mirrored half and the thread lines stay out, because the revolve in dr3D
      // needs a single contour.
      if (tl != 0) {
        NC.dr2DMY(style);
        drLine(L - 1, minor, S + 3, minor, 2);
        drLine(L - 1, -minor, S + 3, -minor, 2);
      }
  }
  if (isSize) {
    Modeler().drCircleShelf(CH + 1.2, R - 0.3, 3, CH + 10, CR + 5, Str("А"));
    const TCommonGeometry Groove(&Modeler());
    // The view belongs to the circle marked above; its length 3 and depth 0.3 repeat the groove
    // under the collar in the outline and must follow it if that changes.
    Groove.drCVR_dV(20, -110, 0, 4, 3, 0.3, 0.4, Str("А"), true);
    const Str none;
    drDimHL(L, -57, 0, L, 2 - TR, 0, 2 - CR, none, Str("h14"), none);
    drDimHL(CH, -42, -1, CH, -CR, 0, 2 - CR, none, Str("h9"), none);
    // What is left of L without collar and thread is the shank, 83 - 8 - 15 = 60, the same length
    // that Set reads from column 7.
    drDimHL(L - CH - T, -40, -1, S, -R, CH, -CR, none, Str("h8"), none);
    drDimHL(3, -30, -1, 3, -1.25, 0, 2 - CR, none, Str("H14"), none);
    drDimHL(2, -15, -1, 2, -CR, 0, 2 - CR, Str("2 фаски "), none, Str("&04~45&01"));
    drDimVL(2.5, -5, -15, 0, -1.25, 0, 1.25, none, Str("H14"), none);
    drDimVL(2 * CR, -20, -1, 2, -CR, 2, CR, Str("&02"), Str("h14"), none);
    drDimVL(2 * R, 0, -1, S - 20, -R, S - 20, R, Str("&02"), Str("h7"), none);
    drDimVL(2 * TR, 12, -1, L - 2, -TR, L - 2, TR, Str("M"), Str("-8g"), none);
    drRough(CH, -12 - CR, 0, zrNoProcessingType, Str("1,6"), none, none);
    drRough(CH + 20, -R, -90, zrNoProcessingType, Str("0,8"), none, none);
    drRough(S, -5 - R, 0, zrNoProcessingType, Str("1,6"), none, none);
    drRough(0, -56 - CR, 180, zrNoProcessingType, Str("1,6"), none, none);
  }
  drDeleteMtr();
}

void TDistanceScrew::dr2D() const
{
  StdPart::drDetailSheet(*this, 10, 0, [this] {
    // dr2D_Gvynt_V1 takes the start of the thread as its position, so Len - ThreadLen - 15 puts
    // the collar face at x = -15 whatever the bolt's length.
    if (ControlModel.ExistDetail(Id))
      dr2D_Gvynt_V1(Len - ThreadLen - 15, -10, 0, 1, CollarRadius, Radius, ThreadRadius, ThreadLen, CollarHeight,
                    Len, Len - ThreadLen, 1, true);
  });
}

void TDistanceScrew::dr3D(Integer) const
{
  if (!StdPart::OpenPart(*this))
    return;
  // An assembled bolt is made of three sub-parts with suffixes 1 to 3, placed into the part opened
  // above; a solid one is a revolved profile with a slot.
  if (Execution.Value() == exAssembled) {
    // Each sub-part is saved under the detail and then relabelled with its
    // suffix: exactly the record its own save stored, since on the worker
    // threads of the parallel build the last record may be another part's.
    const TCommonGeometry CG(&Modeler());
    // A negative record number has nothing to relabel and is passed over.
    auto label = [](Integer Record, Integer Suffics) {
      if (Record >= 0)
        P7K::ADP.SetStorageSuffics(Record, Suffics);
    };
    label(CG.dr3D_ScrewGost11738(ControlModel.sfDetail3D(Id, 1), Str(), Str(), 2 * ThreadRadius, 2 * Radius,
                                 2 * Radius - 4, CollarHeight, CollarHeight / 2, Len, ThreadLen, 0.5),
          1);
    label(CG.dr3D_Shajba(ControlModel.sfDetail3D(Id, 2), Str(), Str(), CollarRadius, Radius - 2.5, 3, 0.2), 2);
    // This sub-part takes the place of the shank: its length is Len without thread and collar, and
    // its outer size is Radius.
    label(CG.dr3D_PlugGost(ControlModel.sfDetail3D(Id, 3), Str(), Str(), Radius, Radius - 3,
                           Len - ThreadLen - CollarHeight, 1),
          3);
    // The sub-parts were made under suffixes 1 to 3, so suffix 0 has to be made current before
    // AddDetail places them.
    ControlModel.SetCurrent(Modeler(), Id, 0);
    const Real shank = Len - CollarHeight - ThreadLen;
    // The 3 added here is the 3 passed to dr3D_Shajba, so the two must change together. With a
    // shank of 60, sub-parts 1 and 2 go to 63 and sub-part 3 to 60.
    AddDetail(0, 0, shank + 3, Id, 1, false);
    AddDetail(0, 0, shank + 3, Id, 2, false);
    AddDetail(0, 0, shank, Id, 3, false);
  } else {
    if (ControlModel.ExistDetail(Id))
      dr2D_Gvynt_V1(0, 0, 0, 1, CollarRadius, Radius, ThreadRadius, ThreadLen, CollarHeight, Len, Len - ThreadLen, 0,
                    false);
    drBaseRotate(0, 360.0);
    // the slot, on a sketch parallel to the profile's plane at the collar
    // radius, cut through the whole bolt
    drPlaneEskis(zrapi::o3d_planeYOZ, CollarRadius, 0, Str());
    // The profile was drawn with mx = 0, which puts the collar face at ThreadLen - Len, for
    // example 15 - 83 = -68. The same shift starts the slot on that face; it is 3 deep and 2 wide.
    drMtr(ThreadLen - Len, 0, 0, 1);
    drRectAngle(0, -1, 3, 1, 1);
    drDeleteMtr();
    // The sketch lies at CollarRadius from the axis, so a depth of twice that radius reaches the
    // opposite side of the collar.
    drCutExtrusion(dtReverse, etBlind, 2 * CollarRadius, 0);
    StdPart::drColorGrey(*this);
  }
  StdPart::CloseMade(*this);
}

void TDistanceScrew::toStream(TKmfData& S) const
{
  StdPart::WriteRecord(S, *this,
                       {LD.x, LD.y, RU.x, RU.y, Radius, Len, CollarHeight, CollarRadius, ThreadLen, ThreadRadius,
                        DepthHole});
  // Execution follows the record as a separate integer, and fromStream reads it after the record
  // in the same way.
  S.Write(static_cast<Integer>(Execution.Value()));
}

void TDistanceScrew::fromStream(TKmfData& S)
{
  // An older stream has no rectangle: the one there is stays.
  if (!StdPart::ReadRecord(S, *this,
                           {{&LD.x, VersionRect, LD.x},
                            {&LD.y, VersionRect, LD.y},
                            {&RU.x, VersionRect, RU.x},
                            {&RU.y, VersionRect, RU.y},
                            {&Radius},
                            {&Len},
                            {&CollarHeight},
                            {&CollarRadius},
                            {&ThreadLen},
                            {&ThreadRadius},
                            {&DepthHole, VersionDepthHole, 0.0}}))
    return;
  // A stream before VersionExecution has no such value, and its bolt becomes solid whatever it was
  // before.
  Integer execution = exSolid;
  if (S.Version() >= VersionExecution) {
    // A failed read returns before the assignment, so Execution keeps its value while the sizes
    // read above stay.
    execution = S.ReadInteger();
    if (S.Error())
      return;
  }
  Execution = execution;
}

void TTraction::fromStream(TKmfData& S)
{
  // Newer streams share the layout of TDistanceScrew; up to VersionOld the record has its own
  // order.
  if (S.Version() > VersionOld) {
    TDistanceScrew::fromStream(S);
    return;
  }
  // Here RU comes before LD, the reverse of TDistanceScrew. DepthHole and Execution are not in
  // this record and keep their values.
  StdPart::ReadRecord(S, *this,
                      {{&RU.x}, {&RU.y}, {&LD.x}, {&LD.y}, {&Radius}, {&Len}, {&CollarHeight}, {&CollarRadius},
                       {&ThreadLen}, {&ThreadRadius}});
}

void TScrewSpecial::fromStream(TKmfData& S)
{
  if (S.Version() > VersionOld) {
    TDistanceScrew::fromStream(S);
    return;
  }
  // The order differs from the old TTraction record: CollarHeight and ThreadLen precede Len, and
  // CollarRadius comes last. The fields are all plain reals, so a list in the wrong order would
  // load without an error and mix up the sizes.
  StdPart::ReadRecord(S, *this,
                      {{&RU.x}, {&RU.y}, {&LD.x}, {&LD.y}, {&Radius}, {&CollarHeight}, {&ThreadLen}, {&Len},
                       {&ThreadRadius}, {&CollarRadius}});
}
