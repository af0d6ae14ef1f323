// Parametric holes: a round hole of up to three coaxial steps with chamfers
// and threads, described by ten sizes and built four ways through a modeler
// (3D cut, 2D section, view along the axis, cutting contour); the placed
// hole that cuts itself out of the kernel modeler's body; the hole records
// of a part with their list.
//
// Profile key: u runs along the axis from the entry face (u = 0), v is the
// radius. lF, lL, lR: chamfer, length and radius of the left (entry) step;
// F1, L, R, F2: chamfer at the start, length (chamfers included), radius and
// chamfer at the end of the main bore; rL, rR, rF: length, radius and chamfer
// of the right (exit) step. Lengths in mm; zero tests use 2e-6.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TArray.h"
#include "Service/Core/Types.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drWrapModeler.h"

class TKmfData;

/// The hole builder: sizes and configuration of one hole and the routines
/// that build it through the held modeler.
class THole3DParam : public TWrapModeler
{
public:
  /// Type bits of the drawing routines.
  static constexpr Integer UpCut = 16;      ///< draw the upper half
  static constexpr Integer DnCut = 32;      ///< draw the lower half
  static constexpr Integer LThreaded = 1;   ///< the left step is threaded
  static constexpr Integer CThreaded = 2;   ///< the main bore is threaded
  static constexpr Integer RThreaded = 4;   ///< the right step is threaded

  /// Configurations (Cfg): none, simple, two-step, complex.
  enum TCfg : Integer { cfNone = 0, cfSimple = 1, cfTwoStep = 2, cfComplex = 3 };

  /// Borrows the modeler.
  explicit THole3DParam(TModeler3D& M);
  /// Holds the modeler (null allowed: bind one before building); deletes it
  /// at destruction when Owner.
  THole3DParam(TModeler3D* M, Boolean Owner);
  /// A builder on H's modeler (borrowed) with H's values.
  THole3DParam(const THole3DParam& H);
  /// Copies Typ2D, the configuration, the ten sizes and Quality.
  THole3DParam& operator=(const THole3DParam& H);
  ~THole3DParam() override = default;

  /// Stores the ten sizes in profile order; configuration 3.
  void Set(Real ilF, Real ilL, Real ilR, Real iF1, Real iL, Real iR, Real iF2, Real irL, Real irR, Real irF);
  /// Simple hole of radius iR and length iL with 0.5 chamfers at both ends; configuration 1.
  void Set1C(Real iR, Real iL);
  /// Two-step hole: a left step of radius ilR and length ilL with a 0.5
  /// entry chamfer, then the bore iR, iL with a 0.5 exit chamfer; configuration 2.
  void Set2C(Real ilR, Real ilL, Real iR, Real iL);
  /// Turns the hole end for end.
  void Reverse();
  /// Clears the sizes the configuration does not use: 3 keeps all, 2 the
  /// left step and the bore, 1 the bore, 0 nothing.
  void Prepare();

  /// The hole cut into the current part: a half profile in a sketch through
  /// the axis (parallel to z through (x, y), from depth z towards -z),
  /// revolved 360 degrees and cut, inside the 3D macro "Отверстие". Sizes
  /// that are announced parameters or expressions keep driving the hole's
  /// dimensions. The sizes are stored (configuration 3). Nothing is built
  /// when the bore length iL is 2e-6 or less. Typ is not used.
  void dr3DHole(Integer Typ, const Real& x, const Real& y, const Real& z, const Real& ilF, const Real& ilL,
                const Real& ilR, const Real& iF1, const Real& iL, const Real& iR, const Real& iF2, const Real& irL,
                const Real& irR, const Real& irF);
  /// The same hole entered from its other end.
  void dr3DHole_(Integer Typ, const Real& x, const Real& y, const Real& z, const Real& ilF, const Real& ilL,
                 const Real& ilR, const Real& iF1, const Real& iL, const Real& iR, const Real& iF2, const Real& irL,
                 const Real& irR, const Real& irF);
  /// 2D section of the hole from (x, y) along Angle degrees: the halves Typ
  /// asks for (UpCut, DnCut), thread lines of the threaded steps, the axis.
  /// pSize and cSize are not used.
  void drHole(Integer Typ, const Real& x, const Real& y, const Real& Angle, Integer pSize, Integer cSize,
              const Real& lF, const Real& ilL, const Real& ilR, const Real& F1, const Real& iL, const Real& iR,
              const Real& F2, const Real& irL, const Real& irR, const Real& rF);
  /// The outline of the same section as a cutting contour (no end-face or
  /// chamfer-edge lines inside it); records lx, lr, rx, rr and draws the end
  /// faces (DrawLeftRight). With exactly one half and without bit 8 it is
  /// closed along the axis.
  void cHole(Integer Typ, const Real& x, const Real& y, const Real& Angle, Integer pSize, Integer cSize,
             const Real& lF, const Real& ilL, const Real& ilR, const Real& F1, const Real& iL, const Real& iR,
             const Real& F2, const Real& irL, const Real& irR, const Real& rF);
  /// The hole seen along its axis at (x, y): centre lines, circles, thread
  /// arcs, hidden circles. Sizes from the exit end; z and QualSize are not used.
  void dr2DHole(Integer Typ, const Real& x, const Real& y, const Real& z, const Real& rF, const Real& rL,
                const Real& rR, const Real& F2, const Real& L, const Real& R, const Real& F1, const Real& lL,
                const Real& lR, const Real& lF, const Str& QualSize);
  /// The end-face lines at lx and rx for the halves Typ asks for.
  void DrawLeftRight(Integer Typ);

  /// 84 bytes: the configuration (32-bit), then the ten sizes.
  virtual void toStream(TKmfData& S) const;
  virtual void fromStream(TKmfData& S);

  Integer Typ2D = 0;
  TEnum Cfg;
  Real lF = 0, lL = 0, lR = 0, F1 = 0, L = 0, R = 0, F2 = 0, rL = 0, rR = 0, rF = 0;
  Str Quality;
  /// End faces recorded by cHole: u and radius at the left and right end.
  Real lx = 0, lr = 0, rx = 0, rr = 0;
};

/// A hole at a position: entry point Origin, axis Axle.
class THole3D : public THole3DParam
{
public:
  explicit THole3D(TModeler3D& M) : THole3DParam(M) {}
  THole3D(TModeler3D* M, Boolean Owner) : THole3DParam(M, Owner) {}
  /// Copies also the second Quality.
  THole3D(const THole3D& H);
  /// Copies the hole part, Axle and Origin.
  THole3D& operator=(const THole3D& H);
  ~THole3D() override = default;

  /// Cuts the hole out of the kernel modeler's current body: the tool built
  /// at the origin is placed on Origin + dV along Axle and subtracted.
  /// Nothing on another modeler or when no tool results.
  void dr3DfromType(const TVector3D& dV);

  /// 132 bytes: the hole's 84, Axle, Origin.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  TVector3D Axle;
  TPoint3D Origin;
  Str Quality;
};

/// One hole record of a part: which body, which insertion point, head
/// offset, depth and the point it belongs to.
class THoleData : public THole3D
{
public:
  /// No modeler (bind one before building).
  THoleData();
  THoleData(const THoleData& D);
  /// Copies the hole and the record fields; dV stays.
  THoleData& operator=(const THoleData& D);
  ~THoleData() override = default;

  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Integer IndexInsertionPoint = -1;
  Integer IndexSolid = -1;  ///< body the hole belongs to
  Integer IndexInRC = 0;
  Real DH = 0;              ///< offset of the head side (negative: recessed)
  Real Depth = 0;
  Real DepthSE = 0;
  TPoint3D Source;          ///< the point the hole belongs to
  Str Name;                 ///< name of the hole's solid
  TVector3D dV;             ///< displacement of the origin (not streamed, kept by assignment)
};

/// The hole records of a part.
class TAHoleData : public TArrayOf<THoleData>
{
public:
  TAHoleData() : TArrayOf<THoleData>(16, 16) {}
  ~TAHoleData() override = default;

  using TArrayOf<THoleData>::IndexOf;
  /// The first record of the body and insertion point; -1 when either is negative or none.
  Integer IndexOf(Integer iIndexSolid, Integer iIndexInsertionPoint) const;
  /// The first record of the body; -1 when negative or none.
  Integer IndexOf(Integer iIndexSolid) const;
  /// The first record of the body whose Source is within 1e-5 of P in each coordinate.
  Integer IndexOf(Integer iIndexSolid, const TPoint3D& P) const;
  /// Ascending DH (selection sort, first of equals); each dV stays at its position.
  void SortByDH();
  /// The first record named Text; -1 when none.
  Integer FindFirstWithSolid(const Str& Text) const;
  /// Typ2D, configuration, sizes and Quality of record I to every other record of its body.
  void CopyFromToAllHoleSolid(Integer I);
  /// Every distinct Name in record order; "Нет отвестий" alone when there is none.
  void GetHoleNameSolid(TAStr& Names) const;
};

/// The process-wide hole builder on the host-API modeler.
extern THole3DParam HH;
/// The four configuration texts, in configuration order.
extern TAStr eHole3DType;

namespace drApi {
/// The process-wide hole builder (HH).
extern THole3DParam& H;
}  // namespace drApi
