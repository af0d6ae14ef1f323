// TCommonGeometry: the shared geometry of the standard fasteners: the
// half-profiles of pins, screws, bolts, nuts, washers, a collared bush and an
// angle section, and the part files of the fasteners built from them.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

/// A detail without data that draws and builds the shared fastener geometry
/// through its modeler. Callers make one on the stack with detail code 0,
/// their own modeler and no constructor object, and drop it after the call.
///
/// Profile routines (dr2D_...): placed with (mx, my, ma, ms) (move, turn in
/// degrees, scale; pushed on the modeler's transform stack and popped at the
/// end), the fastener's axis along the local x axis, y >= 0 the upper half,
/// the axis line in style 3 (the revolve axis in a 3D sketch). tl: units
/// digit the line style and view flag (0: the closed sketch contour), tens
/// digit the halves of the block form (1 upper, 2 mirrored, 3 both). Sizes in
/// millimetres. None of them checks its sizes: a zero size gives a
/// zero-length segment, which the modelers skip.
class TCommonGeometry : public TDetail
{
public:
  /// tan 30 degrees: half a hexagon side over its across-flats half.
  static constexpr Real Tan30 = 0.5773502691896257;
  /// cos 30 degrees: a hexagon's across-flats half over its corner radius.
  static constexpr Real Cos30 = 0.8660254037844387;
  /// The halving factor of head and nut sizes (one unit in the last place
  /// below 0.5, as the drawings have always used it).
  static constexpr Real Half = 0.49999999999999994;
  /// How far inside its key the round socket of a part's sketch stays
  /// (millimetres): a hexagon cut of the key after the revolve would
  /// otherwise touch the round socket along its flats, which leaves the
  /// body's shell open. Views draw the socket at the key.
  static constexpr Real SocketClearance = 1e-3;

  explicit TCommonGeometry(TModeler3D* iM) : TDetail(0, iM, static_cast<TConstruktor*>(nullptr)) {}
  TCommonGeometry(TDcDetail iId, TModeler3D* iM, TConstruktor* iCon) : TDetail(iId, iM, iCon) {}

  // Pins, screws and bolts ----------------------------------------------------------------------

  /// Cylindrical pin of radius r and length l from x = 0, 45 degree chamfers
  /// f at both ends. Nothing (no placement either) for |l| <= 2e-6.
  void dr2D_Shtift_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                      const Real& l, Integer tl, Boolean IsSize, const Real& f) const;
  /// Socket head cap screw: x = 0 the head's top face, the tip at L. sR
  /// shank radius, R head radius, iS socket key, K head height, t socket
  /// depth, isl thread length (at least 1; a thread that would reach under
  /// the head starts 1 beyond the fillet r1 under the head). Drawn as the
  /// upper half for tl 0, both halves otherwise.
  void dr2D_SocketHeadCapScrew_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& sR,
                                  const Real& R, const Real& iS, const Real& K, const Real& t, const Real& L,
                                  const Real& isl, const Real& r1, Integer tl, Boolean isSize) const;
  /// Hexagon socket set screw: x = 0 the socket end; r radius, iS socket
  /// key (the socket is iS / 2 deep), sl point chamfer, L length. A view
  /// draws both halves; a sketch the upper contour closed along the axis.
  void dr2D_HexagonSocketSetScrew_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms,
                                     const Real& r, const Real& iS, const Real& sl, const Real& L, Integer tl,
                                     Boolean isSize) const;
  /// Hexagon head bolt: x = 0 the head's underside, the head at -HH..0, the
  /// tip at l; r shank radius, l1 thread length, HS key size, iD2 bearing
  /// face diameter (0: 0.95 HS). End chamfer 1 below r 4, else 1.5.
  void dr2D_Bolt7805_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                        const Real& l, const Real& l1, const Real& HH, const Real& HS, Integer tl, Boolean IsSize,
                        const Real& iD2) const;
  /// Slotted cheese head screw: x = 0 the head's underside; head radius
  /// round(1.5 r), height round(1.2 r). A view (tl != 0) shows the slot; the
  /// sketch contour (tl 0) is the head without its slot, closed on the axis.
  void dr2D_Vynt1491_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                        const Real& l, const Real& l1, Integer tl, Boolean IsSize) const;
  /// Socket head bolt with the socket in hidden lines: x = 0 the head's
  /// underside; iHR, iHL head radius and length (0: round(1.5 r), round(2 r)).
  /// Nothing for |l| <= 2e-6.
  void dr2D_Bolt11738_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r,
                         const Real& l, const Real& l1, Integer tl, Boolean IsSize, Real iHR, Real iHL) const;
  /// Hexagon head screw seen across the corners: the head's underside at the
  /// placement origin, the head's top face at -H; iM2 thread diameter, L
  /// length under the head, LM thread length, S key size.
  void dr2D_Screw_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& iM2,
                     const Real& L, const Real& LM, const Real& S, const Real& H, Integer tl, Boolean IsSize) const;
  /// Pusher rod, drawn by the further standard parts (defined with them,
  /// BaseDet/StdParts2/CommonGeometryPusher.cpp, where its sizes are told).
  void dr2D_Shtovhach_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r71,
                         const Real& r69, const Real& r72, const Real& r93, const Real& r96, const Real& x73,
                         const Real& y92, const Real& x63, const Real& y71, Real x9, const Real& y78, Integer tl,
                         Boolean isSize) const;
  /// Protective support, drawn by the further standard parts (defined with
  /// them, BaseDet/StdParts2/CommonGeometrySupport.cpp, where its sizes are
  /// told): the profile with the flats seen from the side and, with isSize,
  /// the section through the flats and the dimensions.
  void dr2D_LapkaZapobizna_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r90,
                              const Real& r75, const Real& y81, const Real& y80, const Real& y82, const Real& y79,
                              const Real& fD, Integer tl, Boolean isSize) const;
  /// The two rectangles whose cut leaves the protective support's flats.
  void dr2D_LapkaZapobizna_Vo(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r90,
                              const Real& r75, const Real& y81, const Real& y80, const Real& y82, const Real& y79,
                              const Real& fD, Integer tl, Boolean isSize) const;

  // Nuts, washers, bush and angle ---------------------------------------------------------------

  /// Half-section of a hexagon nut between x = 0 and x = H: iMD thread
  /// diameter, S key size, chamfers of a tenth of the corner radius.
  void dr2D_Nut_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& iMD, const Real& S,
                   const Real& H, Integer tl, Boolean IsSize) const;
  /// Side view of a hexagon nut across the corners between x = 0 and x = H.
  void dr2D_Nut_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& M, const Real& S,
                   const Real& H, Integer tl, Boolean IsSize) const;
  /// End view of a hexagon nut of key S about the origin, corners on the x
  /// axis; a view (tl != 0) adds the chamfer circle and the thread circle.
  void dr2D_Nut_V3(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& iMD,
                   const Real& S, const Real& H, Integer tl, Boolean IsSize) const;
  /// Simplified side view of a nut for thread radius r: height 1.6 r, outer
  /// half-size round(1.75 r) with its middle edge at half of it.
  void dr2D_Gajka_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r, Integer tl,
                     Boolean IsSize) const;
  /// Half-section of a split washer between x = 0 and x = t: d and D inner
  /// and outer diameters; a view adds the split lines.
  void dr2D_Washer_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& d, const Real& D,
                      const Real& t, Integer tl, Boolean IsSize) const;
  /// Half-section of a plain disc of diameter D and thickness t; a view adds
  /// the split lines in the upper half, style tl % 10.
  void dr2D_Washer_V2(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& d, const Real& D,
                      const Real& t, Integer tl, Boolean IsSize) const;
  /// The full rectangle section (both halves) of a washer of radius R and
  /// thickness H, drawn where the current transform stands: the placement
  /// and sr are not used.
  void dr2D_Washer_V11(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& R,
                       const Real& sr, const Real& H, Integer tl, Boolean IsSize) const;
  /// Hatched section of a collared bush: x = 0 the collar face, x59 the
  /// other end; r42 bore, r45 body, r48 collar radius, x12 collar length, a V
  /// groove ck deep at y68 (ck 0: no groove, y68 taken as x59 - 5).
  void dr2D_Vtulka_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& r42,
                      const Real& r45, const Real& r48, const Real& x12, const Real& x59, Real y68, const Real& ck,
                      Integer tl, Boolean isSize) const;
  /// Section of an angle with its corner at the origin: B horizontal leg, b
  /// vertical leg, t thickness, R inner fillet, r fillet of the leg ends;
  /// with IsSize the two leg lengths as dimensions.
  void dr2D_Corner_V1(const Real& mx, const Real& my, const Real& ma, const Real& ms, const Real& B, const Real& b,
                      const Real& t, const Real& R, const Real& r, Integer tl, Boolean IsSize) const;

  // Gear wheels ---------------------------------------------------------------------------------

  /// End view of an external spur gear about the origin: module m, z teeth,
  /// root term c (root diameter (z - 2 - c) m). Each tooth is drawn from
  /// arcs (flanks through the pitch points, the tip, the root rounded 0.25)
  /// in style 1, the first next to the +y axis, the next turned by -360 / z;
  /// tl and isSize are not used. No teeth for z <= 0.
  void dr2D_GearsWheel_Ext_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& m,
                              const Real& z, const Real& c, Integer tl, Boolean isSize) const;
  /// The same for an internal (ring) gear whose teeth point to the centre:
  /// tip diameter (z - 2) m, root diameter (z + 2 + c) m; two construction
  /// marks (circles of radius 1 in style 3) at the pitch point on +y and at
  /// the first flank's centre, drawn once before the teeth.
  void dr2D_GearsWheel_Int_V2(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& m,
                              const Real& z, const Real& c, Integer tl, Boolean isSize) const;

  // Detail views ---------------------------------------------------------------------------------

  /// The enlarged detail view of a relief groove: at (x, y) of the current
  /// frame, turned by A degrees and enlarged m times, the shaft surface, the
  /// groove L wide and H deep with its 45 degree entry H long and both
  /// corners rounded with R, the shoulder face up to |R - H| above the
  /// surface, a break line around it and the caption Letter + "(" + m as
  /// "%7.2f" + ":1)" (not translated). With isSize the width and the depth
  /// (dimensioned by the caller's own L and H) and the 45 degree entry.
  /// Nothing for an enlargement of 0.
  void drCVR_dV(const Real& x, const Real& y, const Real& A, const Real& m, const Real& L, const Real& H,
                const Real& R, const Str& Letter, Boolean isSize) const;

  // Part files -----------------------------------------------------------------------------------

  /// The part builders below answer the index of the record their save
  /// stored in the list of assembly bodies on a kernel modeler, -1 on
  /// another modeler or when nothing was kept (see StdPart::SavedRecord).
  ///
  /// Hexagon socket head bolt: d thread diameter, D head diameter, S socket
  /// key, K head height, t socket depth, L length, sl thread length, r1
  /// fillet under the head; the head's underside on the origin. Name
  /// "Болт 11738 М" + d + "*" + L, marking "Болт ".
  Integer dr3D_ScrewGost11738(const Str& FileName, const Str& Name, const Str& Marking, const Real& d, const Real& D,
                           const Real& S, const Real& K, const Real& t, const Real& L, const Real& sl,
                           const Real& r1) const;
  /// Ring of radii d and D, thickness L, outer edges chamfered by f,
  /// designated as a washer ("Шайба " + D + "*" + L).
  Integer dr3D_Shajba(const Str& FileName, const Str& Name, const Str& Marking, const Real& D, const Real& d,
                   const Real& L, const Real& f) const;
  /// The same ring designated as a bush ("Втулка " + D + "*" + L).
  Integer dr3D_PlugGost(const Str& FileName, const Str& Name, const Str& Marking, const Real& D, const Real& d,
                     const Real& L, const Real& f) const;
  /// Cylindrical pin of diameter D and length L with chamfers f.
  void dr3D_PinGost(const Str& FileName, const Str& Name, const Str& Marking, const Real& D, const Real& L,
                    const Real& f) const;
  /// Hexagon nut: iMD thread diameter, S key, H height; name "Гайка M" and
  /// the whole millimetres of iMD.
  void dr3D_Nut(const Real& iMD, const Real& S, const Real& H, const Str& FName) const;
  /// Washer of inner and outer diameters d, D and thickness t, split when
  /// IsGroove; name "Шайба-" and the whole millimetres of t.
  void dr3D_Washer(const Real& d, const Real& D, const Real& t, const Str& FName, Boolean IsGroove) const;
  /// Hexagon head screw: M thread diameter, L length under the head, LM
  /// thread length, S key, H head height; name and marking "Болт M" and the
  /// whole millimetres of M.
  void dr3D_Screw(const Real& M, const Real& L, const Real& LM, const Real& S, const Real& H,
                  const Str& FName) const;

private:
  /// The ring of dr3D_Shajba and dr3D_PlugGost: the part opened with the
  /// caller's file name, name and marking, designated Word + D + "*" + L
  /// with the marking Mark.
  Integer drRing(const Str& FileName, const Str& Name, const Str& Marking, const Str& Word, const Str& Mark,
              const Real& D, const Real& d, const Real& L, const Real& f) const;
};
