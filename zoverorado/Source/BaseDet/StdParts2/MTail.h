// TMTail: the die shank as a standard part (a turned part with a collar, a
// body, a thread with its relief groove, two flats on the collar, an
// optional cross hole and an optional stepped bore in the threaded end face)
// and, with a non-zero Code, the ejector rod (a rod with a threaded hole in
// each end face and two flats).
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// `Hvostovyk`: shank. Profile coordinates of the shank: x on the axis with
/// x = 0 at the shoulder where the thread begins, the collar end face at
/// ThreadLen - Len, the threaded end face at ThreadLen; y the radius.
/// Millimetres throughout.
class TMTail : public TDetail
{
public:
  TMTail(TDcDetail iId, TModeler3D* iM, TConstruktor& iCon) : TDetail(iId, iM, iCon) {}

  /// The part file: the shank's half-profile (or the rod's, turned by 180
  /// degrees) revolved; for the plain shank the cross hole when |R61| > 2e-6;
  /// for both the flats of key 2 Radius - 3 on the collar, X89 long; grey.
  /// Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail sheet: the shank with its sizes, its end view and the
  /// groove's detail view "A" at scale 4, requirement lines 19 and 1; or the
  /// rod's profile.
  void dr2D() const override;
  /// Design, Code and the seven sizes from Radius to CollarRadius (61
  /// bytes); a stream of a version above 97 carries the further eight sizes
  /// R61 to Y4 after them (125 bytes).
  void toStream(TKmfData& S) const override;
  /// The record of toStream, whole or not at all; an older stream leaves the
  /// further eight sizes as they are.
  void fromStream(TKmfData& S) override;

  /// The part in an assembly view: both halves in style 1 (whatever tl),
  /// the rod with the placement turned by 180 degrees. Nothing when the
  /// control model does not hold the part's detail.
  void dr2D_VZ(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl) const;

  /// The shank's half-profile: r74 collar radius, x90 collar length, x89
  /// flats length, x88 cross hole position from the collar end face, r61
  /// cross hole radius, r62 body radius, r30 thread radius, x76 overall
  /// length, x74 thread-side length, x75 key size across the flats, y3 bore
  /// depth, y4 counterbore depth, r98 bore radius, r97 counterbore radius;
  /// the thread's pitch is the part's ThreadStep. tl: tens digit 1 one half,
  /// 2 the mirrored half (each with a clearing region behind it, as 3 with
  /// both halves); any other code the main contour and, when tl is not 0,
  /// the flats outline, both mirrored, the cross hole, the collar-step line
  /// and, with isSize, the hardening outline. isSize adds the fourteen
  /// dimensions (those of value 0 left out) and the marks.
  void dr2D_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r74, const Real& x90,
               const Real& x89, const Real& x88, const Real& r61, const Real& r62, const Real& r30, const Real& x76,
               const Real& x74, const Real& x75, const Real& y3, const Real& y4, const Real& r98, const Real& r97,
               Integer tl, Boolean isSize) const;
  /// The shank's end view from the collar end, origin on the axis: the
  /// collar circle with its centre lines, the chamfer circle (r74 - 1.5)
  /// broken by the flats, the flats of key x75, the cross hole r61 in style
  /// 4 (a single line for r61 0); with isSize the key size and the hole's
  /// diameter. The other sizes are not read.
  void dr2D_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r74, const Real& x90,
               const Real& x89, const Real& x88, const Real& r61, const Real& r62, const Real& r30, const Real& x76,
               const Real& x74, const Real& x75, const Real& y3, const Real& y4, const Real& r98, const Real& r97,
               Integer tl, Boolean isSize) const;
  /// The two circular segments the flats of key k take off a collar of
  /// radius a, as rectangles in style 1. The other sizes are not read.
  void dr2D_Hvostovyk_Vo(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& a,
                         const Real& x90, const Real& x89, const Real& x88, const Real& r61, const Real& r62,
                         const Real& r30, const Real& x76, const Real& x74, const Real& k, Integer tl,
                         Boolean isSize) const;
  /// The ejector rod's half-profile from x = 0 to L: rod radius r, a
  /// threaded hole of radius r1 in each end face, l1 (at x = 0) and l2 (at
  /// x = L) long, drilled 5 deeper with a 120 degree point; drawn as a
  /// contour block by tl, and the axis. l3, s and isSize are not read.
  void dr2D_EjectorRod_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                          const Real& r1, const Real& l1, const Real& l2, const Real& l3, const Real& s,
                          const Real& L, Integer tl, Boolean isSize) const;
  /// The rectangles whose cut through the rod leaves two flats, s long,
  /// ending l3 before x = L, at sqrt|r^2 - (s/2)^2| from the axis.
  void dr2D_EjectorRod_V3(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                          const Real& r1, const Real& l1, const Real& l2, const Real& l3, const Real& s,
                          const Real& L, Integer tl, Boolean isSize) const;

  Real Radius = 0;        ///< body radius (the rod's radius)
  Real Len = 0;           ///< overall length
  Real ThreadLen = 0;     ///< shoulder to threaded end face (the rod: thread of the hole at x = 0)
  Real ThreadRadius = 0;  ///< nominal thread radius
  Real ThreadStep = 0;    ///< thread pitch
  Real CollarHeight = 0;  ///< kept in the record only
  Real CollarRadius = 0;  ///< collar radius, the outer limit of the flats
  Real R61 = 0;           ///< cross hole radius; 0: none
  Real X88 = 0;           ///< cross hole axis from the collar end face
  Real X89 = 0;           ///< length (depth of the cut) of the flats
  Real X90 = 0;           ///< collar length (the rod: thread of the hole at x = L)
  Real R97 = 0;           ///< counterbore radius in the threaded end face
  Real R98 = 0;           ///< bore radius below the counterbore
  Real Y3 = 0;            ///< bore depth from the threaded end face; 0: no bore
  Real Y4 = 0;            ///< counterbore depth

private:
  /// The shank's profile with the part's own sizes.
  void drShank(Real mx, Real my, Real ma, Real ms, Integer tl, Boolean isSize) const;
  /// The rod's profile with the part's own sizes, s given.
  void drRod(Real mx, Real my, Real ma, Real ms, Real s, Integer tl, Boolean isSize) const;
};
