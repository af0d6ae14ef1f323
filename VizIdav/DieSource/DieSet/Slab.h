// The die-set plates: the upper and lower die plates (TSlab), the rigid
// stripper (TSlabPress) and the buffer plates (TBufer), with the fields the
// design writes and their records in the die document. Their profiles and
// bodies grow with the die-set builder.
#pragma once

#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TKmfData;

/// The six plates between the two bases: the upper (Id) and lower (Id2) die
/// plates, the two punch holders and the two backing plates. The outline is
/// the plates' plan rectangle, mm. The builders read every size from the
/// die model's part objects (the global Slab among them); the object they run
/// on gives only its modeler.
class TSlab : public TDetail, public TRect2D
{
public:
  TSlab(TDcDetail iIdUp, TDcDetail iIdDn, TModeler3D* iM) : TDetail(iIdUp, iM, nullptr, iIdDn, nullptr) {}
  /// A copy of S bound to iM (not owned): a build sub-job's private object.
  TSlab(const TSlab& S, TModeler3D* iM)
    : TDetail(S, iM), TRect2D(S), UpThickness(S.UpThickness), DnThickness(S.DnThickness)
  {
  }
  TSlab& operator=(const TRect2D& R)
  {
    TRect2D::operator=(R);
    return *this;
  }

  /// The six build sub-jobs, in the order of BuildOne.
  Integer CountTread3D() const override { return 6; }
  /// 0: the six plates one after another on the object's modeler; 1 to 6:
  /// one plate on a kernel modeler made for the call (its registry copied
  /// from the object's modeler, which is only read); anything else: nothing.
  void dr3D(Integer NumberOfTread) const override;

  /// Record: Code (i32), Design (b8), LD.x, LD.y, RU.x, RU.y, UpThickness,
  /// DnThickness (f64); 53 bytes. A record cut short changes nothing and
  /// raises the stream's read-error flag.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  void SlabUp_dr3D() const;             ///< upper die plate (7)
  void SlabDn_dr3D() const;             ///< lower die plate (5)
  void dr3D_PuansonotrymachUp() const;  ///< upper punch holder (9)
  void dr3D_PuansonotrymachDn() const;  ///< lower punch holder (3)
  void dr3D_PlytkaDn() const;           ///< lower backing plate (2)
  void dr3D_PlytkaUp() const;           ///< upper backing plate (10)

  /// The six sheets in the order of the builders; an absent plate has none.
  void dr2D() const override;
  /// Each plate's sheet: the associative view of its body with its sizes,
  /// the stepped section A through its holes, the section view and the
  /// technical requirements. Nothing when the plate is absent.
  void SlabUp_dr2D() const;
  void SlabDn_dr2D() const;
  void dr2D_PuansonotrymachUp() const;
  void dr2D_PuansonotrymachDn() const;
  void dr2D_PlytkaDn() const;
  void dr2D_PlytkaUp() const;

  Real UpThickness = 0, DnThickness = 0;

private:
  /// Runs the builder of sub-job N (1 to 6) on this object.
  void BuildOne(Integer N) const;
};

/// The rigid stripper; the outline is its plan rectangle, mm.
class TSlabPress : public TDetail, public TRect2D
{
public:
  TSlabPress(TDcDetail iId, TModeler3D* iM) : TDetail(iId, iM, nullptr, 0, nullptr) {}
  TSlabPress& operator=(const TRect2D& R)
  {
    TRect2D::operator=(R);
    return *this;
  }

  /// The body of detail 6 with this object's outline (the argument is not
  /// used); nothing when the detail is absent.
  void dr3D(Integer NumberOfTread) const override;
  /// The sheet of detail 6: the plan (a projection of the part file when
  /// the modeler draws sizes only and the file exists, else drawn by hand),
  /// the stepped section line A and the section view with the profile.
  void dr2D() const override;
  /// The section across the plate (x across, y through the thickness) at
  /// the placement (mx, my, ma degrees, ms); with isSize the thickness is
  /// dimensioned. tl is not used. Nothing when detail 6 is absent.
  void dr2DRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  /// Record: Code (i32), Design (b8), LD.x, LD.y, RU.x, RU.y, Thickness (f64).
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real Thickness = 0;
};

/// The upper and lower buffer plates; both thicknesses 0 at construction.
class TBufer : public TDetail
{
public:
  TBufer(TDcDetail iId, TModeler3D* iM, const TDetail* iComplement) : TDetail(iId, iM, iComplement, 0, nullptr) {}

  /// The lower plate (4), then the upper one (8), on this object's modeler;
  /// an absent plate is skipped. The argument is not used.
  void dr3D(Integer NumberOfTread) const override;
  /// The lower plate's sheet, then the upper one's; an absent plate has none.
  void dr2D() const override;
  void dr3D_Dn() const;
  void dr3D_Up() const;
  void dr2D_Dn() const;
  void dr2D_Up() const;
  /// The section across the lower plate at the placement (mx, my, ma
  /// degrees, ms); with isSize its title "A-A" and the thickness dimension.
  /// tl is not used. Nothing when detail 4 is absent.
  void dr2D_DnRozr(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  /// Record: Code (i32) and Design (b8) only; the thicknesses are not stored.
  void toStream(TKmfData& S) const override;
  void fromStream(TKmfData& S) override;

  Real UpThickness = 0, DnThickness = 0;
};
