// The entries of the standard-part routine table that this library fills.
#include "BaseDet/StdParts1/StdPartRoutines11.h"

#include <cmath>

#include "BaseDet/StdParts1/CommonGeometry.h"
#include "BaseDet/StdParts1/DirectPlug.h"
#include "BaseDet/StdParts1/Fitting.h"
#include "BaseDet/StdParts1/LeaderPin.h"
#include "BaseDet/StdParts1/LocatingSleeve.h"
#include "BaseDet/StdParts1/SetScrew.h"
#include "BaseDet/StdParts1/StopPin.h"
#include "Service/Detail/TStdPartRoutines.h"

namespace {

/// Size i of the call, 0 beyond the list.
Real Size(const TStdProfileArgs& A, size_t i) { return i < A.Sizes.size() ? A.Sizes[i] : 0.0; }

/// Registers a routine of TCommonGeometry: Draw gets a drawing context on
/// the caller's modeler, the call's arguments and its size reader.
template <typename TDraw>
void SetCommon(TStdProfile Id, TDraw Draw)
{
  TStdPartRoutines::Set(Id, [Draw](TModeler3D& M, const TStdProfileArgs& A) {
    const TCommonGeometry CG(&M);
    Draw(CG, A, [&A](size_t i) { return Size(A, i); });
  });
}

}  // namespace

void RegisterStdPartRoutines11()
{
  // Sizes in the order of each routine's arguments after the placement.
  SetCommon(TStdProfile::Shtift_V1, [](const TCommonGeometry& CG, const TStdProfileArgs& A, auto P) {
    // r, l, f
    CG.dr2D_Shtift_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), A.Style, A.IsSize, P(2));
  });
  SetCommon(TStdProfile::SocketHeadCapScrew_V1, [](const TCommonGeometry& CG, const TStdProfileArgs& A, auto P) {
    // sR, R, iS, K, t, L, isl, r1
    CG.dr2D_SocketHeadCapScrew_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7),
                                  A.Style, A.IsSize);
  });
  SetCommon(TStdProfile::HexagonSocketSetScrew_V1,
            [](const TCommonGeometry& CG, const TStdProfileArgs& A, auto P) {
              // r, iS, sl, L
              CG.dr2D_HexagonSocketSetScrew_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), P(3), A.Style,
                                               A.IsSize);
            });
  SetCommon(TStdProfile::Bolt7805_V1, [](const TCommonGeometry& CG, const TStdProfileArgs& A, auto P) {
    // r, l, l1, HH, HS, iD2
    CG.dr2D_Bolt7805_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), P(3), P(4), A.Style, A.IsSize, P(5));
  });
  SetCommon(TStdProfile::Nut_V3, [](const TCommonGeometry& CG, const TStdProfileArgs& A, auto P) {
    // iMD, S, H
    CG.dr2D_Nut_V3(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), A.Style, A.IsSize);
  });
  // The stop pin tests the presence of the call's detail (0: always).
  TStdPartRoutines::Set(TStdProfile::GrybkovaOpora_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // r74, r25, x81, x82, f
    const TStopPin Pin(0, &M, nullptr);
    Pin.dr2D_GrybkovaOpora_V1(A.Detail, A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3),
                              Size(A, 4), A.Style, A.IsSize);
  });
  // The guide pillar's outline always draws.
  TStdPartRoutines::Set(TStdProfile::LeaderPin_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // r42, r41, r43, x40, ix41, x46, x42, ix43, ix45, r44, x44
    auto P = [&A](size_t i) { return Size(A, i); };
    const TSocketLeaderPin Pin(0, &M, nullptr, nullptr);
    Pin.dr2D_LeaderPin_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), P(3), P(4), P(5), P(6), P(7), A.Style,
                          A.IsSize, P(8), P(9), P(10));
  });
  // Every guide bush is drawn by the direct plug's half-profile.
  TStdPartRoutines::Set(TStdProfile::LeaderPinBushing_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // r, r1, r2, F, S, L, sl, Xk
    auto P = [&A](size_t i) { return Size(A, i); };
    const TDirectPlug Plug(0, &M, TConstruktor::Empty());
    Plug.dr2D_LeaderPinBushing_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), P(3), P(4), P(5), P(6), A.Style,
                                  A.IsSize, P(7));
  });
  TStdPartRoutines::Set(TStdProfile::LocatingSleeves_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // x51, x50, x52, r1, r42, r43, r44, x45
    auto P = [&A](size_t i) { return Size(A, i); };
    const TSocketLeaderPinLocatingSleeves Sleeve(0, &M, nullptr, nullptr);
    Sleeve.dr2D_V1(A.x, A.y, A.Angle, A.Scale, P(0), P(1), P(2), P(3), P(4), P(5), P(6), A.Style, A.IsSize, P(7));
  });
  // The hexagon has no placement of its own; a placed call is drawn placed.
  TStdPartRoutines::Set(TStdProfile::HexAngle, [](TModeler3D& M, const TStdProfileArgs& A) {
    const Boolean placed = A.x != 0 || A.y != 0 || A.Angle != 0 || A.Scale != 1;
    if (placed)
      M.drMtr(A.x, A.y, A.Angle, A.Scale);
    const TSetScrew Key(0, &M, TConstruktor::Empty());
    Key.drHexAngle(Size(A, 0), A.Style);
    if (placed)
      M.drDeleteMtr();
  });
  // The fitting's section and its collar hexagon: r1, r2, r3, r4, l.
  TStdPartRoutines::Set(TStdProfile::Shtucer_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    const TFitting Fitting(0, &M);
    Fitting.dr2D_Shtucer_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4),
                            A.Style, A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::ShtucerVo, [](TModeler3D& M, const TStdProfileArgs& A) {
    const TFitting Fitting(0, &M);
    Fitting.drShtucerVo(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4));
  });
  // The pin part: nothing is made of a pin without a diameter or a length.
  TStdPartRoutines::SetPinGost([](TModeler3D& M, const Str& FileName, const Str& Name, const Str& Marking, Real D,
                                  Real L, Real f) -> Boolean {
    if (!(D > 0) || !(L > 0) || !std::isfinite(D) || !std::isfinite(L))
      return false;
    const TCommonGeometry CG(&M);
    CG.dr3D_PinGost(FileName, Name, Marking, D, L, f);
    return true;
  });
}
