// The entries of the standard-part routine table that the further standard
// parts fill.
#include "BaseDet/StdParts2/StdPartRoutines12.h"

#include "BaseDet/StdParts1/SetScrew.h"
#include "BaseDet/StdParts2/EjectorPin.h"
#include "BaseDet/StdParts2/EjectorPlug.h"
#include "BaseDet/StdParts2/InjectPlug.h"
#include "BaseDet/StdParts2/LocatingRing.h"
#include "BaseDet/StdParts2/MTail.h"
#include "BaseDet/StdParts2/SupportWasher.h"
#include "BaseDet/StdParts2/TubeDowel.h"
#include "Service/Detail/TStdPartRoutines.h"

namespace {

/// Size i of the call, 0 beyond the list.
Real Size(const TStdProfileArgs& A, size_t i) { return i < A.Sizes.size() ? A.Sizes[i] : 0.0; }

}  // namespace

void RegisterStdPartRoutines12()
{
  // Sizes in the order of each routine's arguments after the placement.
  TStdPartRoutines::Set(TStdProfile::EjectorPin_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // d, D, k, R, L
    const TEjectorPin Pin(&M, TConstruktor::Empty());
    Pin.dr2D_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4), A.Style,
                A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::EjectorPlug_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // r70, r68, r71, r66, r22, x68, x9, x27, x59
    const TEjectorPlug Plug(0, &M, TConstruktor::Empty());
    Plug.dr2D_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4), Size(A, 5),
                 Size(A, 6), Size(A, 7), Size(A, 8), A.Style, A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::InjectPlug_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // r73, r57, r56, r5, x69, x70, x3, x71, A (the taper, last in the call)
    const TInjectPlug Plug(0, &M, TConstruktor::Empty());
    Plug.dr2D_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4), Size(A, 5),
                 Size(A, 6), Size(A, 7), A.Style, A.IsSize, Size(A, 8));
  });
  // r, r1, l1, l2, l3, s, L for both rod routines
  TStdPartRoutines::Set(TStdProfile::EjectorRod_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    const TMTail Rod(0, &M, TConstruktor::Empty());
    Rod.dr2D_EjectorRod_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4),
                           Size(A, 5), Size(A, 6), A.Style, A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::EjectorRod_V3, [](TModeler3D& M, const TStdProfileArgs& A) {
    const TMTail Rod(0, &M, TConstruktor::Empty());
    Rod.dr2D_EjectorRod_V3(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4),
                           Size(A, 5), Size(A, 6), A.Style, A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::SetScrew_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // sR, R, L, K, iS
    const TSetScrew Screw(0, &M, TConstruktor::Empty());
    Screw.dr2D_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3), Size(A, 4), A.Style,
                  A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::VtulkaCentruucha_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // r1, ir50, x53
    const TTubeDowel Sleeve(0, &M, TConstruktor::Empty());
    Sleeve.dr2D_VtulkaCentruucha_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), A.Style,
                                    A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::ShajbaOporna_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // x34, x35, x36, r35, r36, r37, r1
    const TSupportWasher Washer(0, &M, nullptr);
    Washer.dr2D_ShajbaOporna_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3),
                                Size(A, 4), Size(A, 5), Size(A, 6), A.Style, A.IsSize);
  });
  TStdPartRoutines::Set(TStdProfile::LocatingRing_V1, [](TModeler3D& M, const TStdProfileArgs& A) {
    // RBase, RTpa, iR, t, a, sh, T, r10, r52, r53, r8, x66
    const TLocatingRing Ring(0, 0, &M, nullptr, nullptr);
    Ring.dr2D_LocatingRing_V1(A.x, A.y, A.Angle, A.Scale, Size(A, 0), Size(A, 1), Size(A, 2), Size(A, 3),
                              Size(A, 4), Size(A, 5), Size(A, 6), Size(A, 7), Size(A, 8), Size(A, 9), Size(A, 10),
                              Size(A, 11), A.Style, A.IsSize);
  });
}
