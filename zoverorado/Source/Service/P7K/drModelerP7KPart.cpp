// The kernel modeler: the part frame (open, name, colour, save into the list
// of assembly bodies), detail insertion, the face marks of 3D dimensions, and
// what the drawing, sheet and view operations do on a modeler without
// documents.
#include "Service/P7K/drModelerP7K.h"

#include "Service/Core/Messager.h"
#include "Service/Core/TDebug.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/TProgressBar.h"
#include "Service/P7K/drP7KAssembly.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkTopology.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace P7K {

namespace {

// Keeps the part being built in R3->ISolid and its detail numbers in R2->DI, which nearly every
// step here reads. Opening a part sets those numbers, empties R3->ISolid and opens the detail in
// the ADP list. Saving hands the body to that list, remembers it in R3->ILastSolid and empties
// R3->ISolid again, so colouring and face marking must come before the save. Insertion overloads
// reduce a position and axes to one matrix for ADP. Sheet and view calls mostly keep offsets,
// progress and 2D dimensions up to date, and access to the shared dimension collector is guarded
// by its mutex.
constexpr const char* NoSolidMessage = "!drSave3D R3().ISolid==nil";
constexpr const char* VarDimensionsId = "VarDimensionsId";

/// Writes the ids of the variables linked to the detail's 3D dimensions onto
/// the solid as the stream attribute "VarDimensionsId".
void WriteLinkedVariables(PkSolid* solid, Integer code)
{
  TArrayOf<int> ids(1024, 1024);
  // The ids must be collected before they are streamed. The attribute is written even when no
  // variable is linked, so the solid then carries an empty array.
  ADimension3D.GetLinkVars(code, ids);
  TKmfData stream;  // memory form: stream head and current version
  ids.toStream2(stream);
  TAttr(TString(VarDimensionsId), stream).Write(solid);
}

/// Counts one more item on the progress bar, showing the text made from
/// the count while the bar is active.
template <typename MakeText>
void CountProgress(MakeText makeText)
{
  // fetch_add returns the value before the increment: with Count at 4 the text shows 4 and Count
  // becomes 5. The count rises even while the bar is hidden, but makeText is called only when it
  // shows.
  const Integer count = ProgressBar.Count.fetch_add(1);
  if (ProgressBar.IsShowing())
    ProgressBar.Set(count, makeText(TString(count)), true);
}

}  // namespace

// Part frame -------------------------------------------------------------------------------------

Boolean TModelerP7K::drSetDC(Integer Detail, Integer subDetail)
{
  // drCreate3D, drSave3D and drAttrDimPlane take the detail from these two fields, so they must be
  // set before any of those run.
  R2->DI.cDetail = Detail;
  R2->DI.cSuffics = subDetail;
  return true;
}

// Pending cuts are flushed while R2->DI still holds the previous detail; only then does drSetDC
// switch to the new one. The name is asked for with suffix 0 and the designation with subDetail,
// so variants of a detail share the name in the progress text.
Boolean TModelerP7K::dr3DPart(Integer Detail, Integer subDetail, Boolean InVisible)
{
  FlushCuts();
  drSetDC(Detail, subDetail);
  const Str fileName = ControlModel.sfDetail3D(Detail, subDetail);
  const Str name = ControlModel.NameDet(Detail, 0);
  const Str designation = ControlModel.MarkingDet(Detail, subDetail);
  SetMainName(GetMainName(), static_cast<SimpleName>(GetDetailCode()));
  const Boolean made = drCreate3D(InVisible, true, fileName, name, designation);
  CountProgress([&](const TString& count) {
    return TString(" Генерируем модель # ") + count + " : " + name + " - " + designation;
  });
  return made;
}

Boolean TModelerP7K::drCreate3D(Boolean, Boolean, const Str&, const Str&, const Str&)
{
  // The new part starts without a body. R3->ILastSolid is left as it was, and detail number 0
  // opens no entry in ADP.
  R3->ISolid = nullptr;
  if (R2->DI.cDetail != 0)
    ADP.OpenPearent(*this, R2->DI.cDetail, R2->DI.cSuffics);
  R2->ATime.Clear();
  return true;
}

// The result tells only whether ControlModel knows the detail; what dr3DPart returns is not passed
// on. For an unknown detail nothing is touched, so the current part stays open.
Boolean TModelerP7K::drCreate3DNewPart(Integer Detail, Integer subDetail, Boolean InVisible)
{
  const Boolean present = ControlModel.ExistDetail(Detail);
  if (present) {
    // A rebuild starts the detail's sizes afresh.
    ADimension3D.ClearDetail2D(TDetailCode(Detail, subDetail));
    dr3DPart(Detail, subDetail, InVisible);
  }
  return present;
}

Boolean TModelerP7K::drCreate3DNewPartPlane(Integer Detail, Integer subDetail, Boolean InVisible,
                                            zrObj3dTypeEnum BasePlane, const Real& Vidst)
{
  const Boolean present = drCreate3DNewPart(Detail, subDetail, InVisible);
  // The sketch plane is set only for a detail that exists; otherwise the plane and the sketch in
  // progress stay as they are.
  if (present)
    drPlaneEskis(BasePlane, Vidst, 0, "");
  return present;
}

void TModelerP7K::drSet(const Str& Name, const Str& Marking, const Str& Note, Integer TypeDet)
{
  FlushCuts();
  // Falls back to the body saved last, so a part can still be named after drSave3D has emptied
  // R3->ISolid. With neither body the call does nothing.
  PkSolid* target = R3->ISolid ? R3->ISolid : R3->ILastSolid;
  if (!target)
    return;
  SetAttrName(target, Name, Marking, Note);
  SetAttrTypeDet(target, TypeDet);
}

// Works on R3->ISolid alone, without the fallback drSet has: once the part is saved this call no
// longer reaches its body.
void TModelerP7K::drColor3D(Integer Color, const Real& Ambient, const Real& Diffuse, const Real& Specularity,
                            const Real& Shininess, const Real& Transparency, const Real& Emission)
{
  FlushCuts();
  SetColor3D(R3->ISolid, Color, Ambient, Diffuse, Specularity, Shininess, Transparency, Emission);
}

Boolean TModelerP7K::drSave3D(Boolean, Boolean NeedNameMarking)
{
  FlushCuts();
  const Integer detail = R2->DI.cDetail;
  const Integer suffics = R2->DI.cSuffics;
  PkSolid* solid = R3->ISolid;
  // A part without a body is still entered in the list, as a null body under its numbers, and its
  // entry is closed before false is returned.
  if (!solid) {
    Messager.LiftBox(NoSolidMessage, TMessager::toAlways);
    ADP.Add(nullptr, detail, suffics);
    ADP.ClosePearent(*this);
    return false;
  }
  // Names, numbers, volume and linked variables are written only while ADP has a current entry,
  // and before that entry is closed. Without one the body goes into the list as it is.
  if (ADP.IsCurrentPearent()) {
    // NeedNameMarking governs the name, marking, note and type only; the detail numbers below are
    // written either way.
    if (NeedNameMarking) {
      SetAttrName(solid, ControlModel.NameDet(detail, suffics), ControlModel.MarkingDet(detail, suffics),
                  ControlModel.NoteDet(detail));
      SetAttrTypeDet(solid, ControlModel.TypeDet(detail, suffics));
    }
    SetAttrDC(solid, detail, suffics);
    const Real volume = CalculateVolume(*solid);
    TControlModel::BodySaved(detail, suffics, volume);
    WriteLinkedVariables(solid, TDetailCode(detail, suffics).Int());
    ADP.ClosePearent(*this);
  }
  // The body as the list kept it (none for an empty body, released there).
  R3->ILastSolid = ADP.StorageItem(ADP.Add(solid, detail, suffics)).Body;
  // The body now belongs to the list. Clearing the pointer keeps later operations from working on
  // it as the current part.
  R3->ISolid = nullptr;
  return true;
}

// Saves the current body under the numbers given, not those in R2->DI. Unlike drSave3D it writes
// the names unconditionally, writes neither the type nor the linked variables, and adds nothing to
// the list when there is no body.
void TModelerP7K::drSave3DAs(Integer cDetail, Integer cSuffics, Boolean Close)
{
  FlushCuts();
  PkSolid* solid = R3->ISolid;
  if (!solid) {
    Messager.LiftBox(NoSolidMessage, TMessager::toAlways);
    ADP.ClosePearent(*this);
    return;
  }
  SetAttrName(solid, ControlModel.NameDet(cDetail, cSuffics), ControlModel.MarkingDet(cDetail, cSuffics),
              ControlModel.NoteDet(cDetail));
  SetAttrDC(solid, cDetail, cSuffics);
  TControlModel::BodySaved(cDetail, cSuffics, CalculateVolume(*solid));
  if (ADP.IsCurrentPearent() && Close)
    ADP.ClosePearent(*this);
  // The body as the list kept it (none for an empty body, released there).
  R3->ILastSolid = ADP.StorageItem(ADP.Add(solid, cDetail, cSuffics)).Body;
  R3->ISolid = nullptr;
}

// When no save is asked for, the result is true and the body stays in R3->ISolid. Otherwise the
// result is that of drSave3D, with names written.
Boolean TModelerP7K::drClose3D(Boolean SaveDocument3D, P7K::TSectionSpc)
{
  return !SaveDocument3D || drSave3D(false, true);
}

// Detail insertion -------------------------------------------------------------------------------

void TModelerP7K::AddDetail(Integer DetailCode, Integer Suffics, const TMtr3D& M)
{
  ADP.drInsert(DetailCode, Suffics, M);
}

void TModelerP7K::AddDetail(const Real&, const Real&, const Real&, const Str&, Boolean, Boolean)
{
  TDebug::Instance().AOutput("!");
}

// X stays (1,0,0) and Y becomes (0,1,0) or (0,-1,0). Reversing Y turns the cross product of X and
// Y from (0,0,1) to (0,0,-1), which reverses Z without mirroring the detail.
void TModelerP7K::AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                            Boolean ReverseZ)
{
  AddDetailAxle(x, y, z, DetailCode, Suffics, 1, 0, 0, 0, ReverseZ ? -1 : 1, 0);
}

// A is in degrees and turns the detail about Z. For A = 90, X is (0,1,0) and Y is (-1,0,0); with
// ReverseZ Y becomes (1,0,0), so X by Y gives (0,0,-1).
void TModelerP7K::AddDetail(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                            Boolean ReverseZ, const Real& A)
{
  const Real a = A * M_PI / 180;
  const Real b = (A + 90) * M_PI / 180;
  const Real sign = ReverseZ ? -1 : 1;
  AddDetailAxle(x, y, z, DetailCode, Suffics, std::cos(a), std::sin(a), 0, sign * std::cos(b), sign * std::sin(b),
                0);
}

// The axes go into the matrix as given, so the caller must pass perpendicular unit vectors to get
// a pure placement.
void TModelerP7K::AddDetailAxle(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                                const Real& xDx, const Real& xDy, const Real& xDz, const Real& yDx,
                                const Real& yDy, const Real& yDz)
{
  TMtr3D M;
  M.Set(TPoint3D(x, y, z), TVector3D(xDx, xDy, xDz), TVector3D(yDx, yDy, yDz));
  AddDetail(DetailCode, Suffics, M);
}

void TModelerP7K::AddDetailIf(const Real& x, const Real& y, const Real& z, Integer DetailCode, Integer Suffics,
                              Boolean U, Boolean ReverseZ)
{
  if (U)
    AddDetail(x, y, z, DetailCode, Suffics, ReverseZ);
}

// Dimension planes and face marks ----------------------------------------------------------------

void TModelerP7K::drRectAngleAxleDim3D(zrObj3dTypeEnum BasePlane, const Real& Vidst, const Real& X1,
                                       const Real& Y1, const Real& X2, const Real& Y2, Integer Attr,
                                       const Str& S1)
{
  // A rectangle without width or height is rejected before drPlaneEskis, which would otherwise
  // discard the sketch in progress.
  if (X1 == X2 || Y1 == Y2)
    return;
  drPlaneEskis(BasePlane, Vidst, 0, "");
  drRectAngleAxleDim(X1, Y1, X2, Y2, Attr, S1, -12, -12);
}

void TModelerP7K::drAttrDimPlane(TADimension3D& Dimensions)
{
  FlushCuts();
  PkSolid* solid = R3->ISolid;
  if (!solid)
    return;
  // The entries of this detail, read under the collector's lock; the faces
  // are matched without it, so that builds on other threads append theirs
  // meanwhile.
  struct TEntry {
    // Position in Dimensions, used after the lock is released. It stays right while other threads
    // only append; removing or reordering entries meanwhile would make the face marks point
    // elsewhere.
    Integer Index;
    TVector3D Normal;
  };
  std::vector<TEntry> entries;
  // The detail goes above the low 16 bits and the suffix is added: detail 5 with suffix 2 gives 5
  // * 65536 + 2 = 327682. Detail2 of an entry must be packed the same way to match.
  const Integer code = (R2->DI.cDetail << 16) + R2->DI.cSuffics;
  {
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    for (Integer i = 0; i < Dimensions.Count; ++i) {
      const TDimension3D& d = Dimensions[i];
      if (d.Detail2 != code)
        continue;
      const Real s = Zn(d.V);
      entries.push_back({i, TVector3D(d.AX.x * s, d.AX.y * s, d.AX.z * s)});
    }
  }
  if (entries.empty())
    return;
  for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
    PkFace* face = solid->GetFace(f);
    if (!face->IsPlanar(1e-8))
      continue;
    // The face is planar, so its normal is the same at every parameter and (0, 0) will do.
    PkVector3D n;
    face->Normal(0, 0, n);
    for (const TEntry& e : entries) {
      // The direction counts: a face looking the opposite way does not match. Parallel faces
      // looking the same way all get the same index.
      if (std::fabs(e.Normal.x - n.x) > 1e-5 || std::fabs(e.Normal.y - n.y) > 1e-5 ||
          std::fabs(e.Normal.z - n.z) > 1e-5)
        continue;
      TAttrArrayOf<int> list(aNameAttrDim, 1, 1);
      list.Add(e.Index);
      list.Write(face);
      // The first matching entry wins, so a face carries one index even when several dimensions
      // share its normal.
      break;
    }
  }
}

void TModelerP7K::drAttrDimAxis(TADimension3D& Dimensions, const PkAxis3D& Axis, Integer I1, Integer I2)
{
  FlushCuts();
  PkSolid* solid = R3->ISolid;
  {
    // The lock covers only the reading of Count; the faces are then marked without it, since the
    // loop uses no entry of Dimensions.
    std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
    if (!solid || Dimensions.Count == 0)
      return;
  }
  // Compares each coordinate separately and serves both points and directions. An axis of opposite
  // direction fails, as does a coaxial cylinder whose origin lies 0.01 or more away along the
  // axis.
  const auto near = [](const auto& a, const auto& b) {
    return std::fabs(a.x - b.x) < 0.01 && std::fabs(a.y - b.y) < 0.01 && std::fabs(a.z - b.z) < 0.01;
  };
  for (std::size_t f = 0; f < solid->GetFacesCount(); ++f) {
    PkFace* face = solid->GetFace(f);
    PkAxis3D axis;
    if (!face->GetCylinderAxis(axis) || !near(axis.GetOrigin(), Axis.GetOrigin()) ||
        !near(axis.GetAxisZ(), Axis.GetAxisZ()))
      continue;
    // Each matching cylinder is marked, not just the first, and the pair is stored with I2 ahead
    // of I1; readers of the attribute depend on that order.
    TAttrArrayOf<int> list(aNameAttrDim, 2, 2);
    list.Add(I2);
    list.Add(I1);
    list.Write(face);
  }
}

// Drawings, sheets and views ---------------------------------------------------------------------

void TModelerP7K::drCreateLeaf(Str& Name, DocumentTypeEnum, Integer, Integer, Integer, Integer, Str& Comment,
                               Boolean)
{
  // With contours present or the bar hidden the sheet is not counted, whereas dr3DPart counts a
  // part even under a hidden bar.
  if (R2->AContour.Count != 0 || !ProgressBar.IsShowing())
    return;
  CountProgress([&](const TString& count) {
    return TString(" Генерируем чертеж #") + count + " : " + Name + " - " + Comment;
  });
}

Boolean TModelerP7K::drLeafStamp(Integer Detail, Integer subDetail, Boolean Invisible)
{
  if (!ControlModel.ExistDetail(Detail))
    return false;
  // SetCurrent comes before the file name, comment and shoroh are taken from R2->DI. DI is a
  // reference, so it shows whatever that call changes there.
  ControlModel.SetCurrent(*this, Detail, subDetail);
  TDetailInfo& DI = R2->DI;
  drCreateLeaf(DI.fileName, static_cast<DocumentTypeEnum>(1), 0, 1, 1, 1, DI.comment, Invisible);
  drShtamp();
  drSRough(1, true, DI.shoroh);
  return true;
}

Boolean TModelerP7K::drLeafStamp(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                                 Boolean Invisible)
{
  const Boolean present = drLeafStamp(Detail, subDetail, Invisible);
  if (present) {
    // The shift is added to the sheet's offsets and so carries over to the views placed later by
    // drView.
    R2->DI.Left += x;
    R2->DI.Top += y;
  }
  return present;
}

Boolean TModelerP7K::drLeafStampView1(Integer Detail, Integer subDetail, const Real& x, const Real& y,
                                      Boolean Invisible)
{
  return drLeafStamp(Detail, subDetail, Invisible) && drView(1, x, y);
}

// x and y are steps from the previous view, not sheet positions: from Left = 0, views with x = 100
// and then x = 50 land at 100 and 150.
Boolean TModelerP7K::drView(Integer N, const Real& x, const Real& y)
{
  TDetailInfo& DI = R2->DI;
  DI.Left += x;
  DI.Top += y;
  drView(N, DI.Left, DI.Top, 0, 1, TString("Вид ") + TString(N) + " " + DI.comment);
  return true;
}

void TModelerP7K::drView(Integer, const Real& x, const Real& y, const Real& Alf, const Real& Scale, const Str&)
{
  // The matrix set here is removed by drCloseView under the same isOutput() condition, so the
  // answer must not change between the two. Without output a view instead clears the detail's 2D
  // dimensions, so those of an earlier build do not pile up.
  if (isOutput())
    drMtr(x, y, Alf, Scale);
  else
    ADimension3D.Clear2D(GetDetailCode());
}

void TModelerP7K::drAStView7(Integer N, const Real& x, const Real& y, const Real& Alf, const Real& Scale,
                             const Str& Comment, const Str&, const Str&)
{
  // The qualified name picks this class's drView even if a derived class overrides it.
  TModelerP7K::drView(N, x, y, Alf, Scale, Comment);
}

void TModelerP7K::drCloseView()
{
  if (isOutput())
    drDeleteMtr();
}

void TModelerP7K::drCloseViewTDemCloseLeaf(const Str&, const Str&, const Str&, const Str&)
{
  // The view is closed first, as its matrix belongs to it. The sheet is closed here only when
  // there is no output.
  drCloseView();
  if (!isOutput())
    drCloseLeaf();
}

// Draws nothing: it stores both points and the direction at z = 0 with the text S2 under the
// current detail code. The entry is filled before the lock is taken, so the lock is held for the
// append alone.
void TModelerP7K::drDimL(const Real&, const Str&, const Real& Dx, const Real& Dy, Integer, Integer, const Real&,
                         const Real&, const Real& x1, const Real& y1, Integer, Integer, const Real& x2,
                         const Real& y2, Integer, Integer, const Str&, const Str& S2, const Str&)
{
  TDimension3D D;
  D.Type = TDimension3D::td2DLinear;
  D.O = TPoint3D(x1, y1, 0);
  D.T = TPoint3D(x2, y2, 0);
  D.AY = TVector3D(Dx, Dy, 0);
  D.Q = S2;
  D.Detail2 = GetDetailCode();
  std::lock_guard<std::recursive_mutex> lock(TADimension3D::Mutex());
  ADimension3D.ASizePoint.Add(D);
}

}  // namespace P7K
