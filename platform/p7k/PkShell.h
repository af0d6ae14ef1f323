// Sheets and shells: the sheet of one face, a solid of a face shell, patches
// bounded by curves, ruled shells between curves, and silhouettes.
#pragma once

#include "platform/p7k/PkSolid.h"

/// A sheet body of one face: the surface's own face (when the surface came
/// from a face), else the whole range of the surface. Its face is named
/// [.., 1]. Returns `rt_Success` or `rt_FaceError`.
PkResultType SurfaceShell(const PkSurface& surface, const PkSNameMaker& names, PkSolid*& result);

/// A body on a face shell: the shell itself when it belongs to no body, else
/// a copy; its faces are oriented consistently (outward when closed). Null for
/// a shell without faces.
PkSolid* CreateSolid(PkFaceShell& shell, const PkSNameMaker& names);

/// Names the faces of a shell: a face without a name (or every face, when the
/// maker does not copy history) gets [.., 800, i], i its position.
void SetShellNames(PkFaceShell& shell, const PkNameMaker& names);

/// Kinds of patch surface and of mating along the patch's border.
enum PkePatchType : int { ts_none = 0, ts_plane = 1, ts_filling = 2 };
enum PkePatchMatingType : int { pmt_None = 0, pmt_Tangent = 1 };

struct PatchValues {
  PkePatchType type = ts_none;  ///< ts_none: a plane when the curves are flat, else a filling
  bool checkSelfInt = false;
  bool mergeEdges = true;
  bool tolerantData = false;
  PkePatchMatingType internalMatingType = pmt_None;
};

/// A border curve of a patch: a copy of the curve placed by a matrix.
class PkPatchCurve : public PkRefItem {
 public:
  PkPatchCurve(const PkCurve3D& curve, const PkMatrix3D& m);
  PkPatchCurve(const PkPatchCurve&) = delete;
  PkPatchCurve& operator=(const PkPatchCurve&) = delete;
  ~PkPatchCurve() override;
  const PkCurve3D& GetCurve() const { return *curve_; }

 private:
  PkCurve3D* curve_;
};

struct PkPatchShellParams {
  /// Holds the curves (one reference each) and copies of the rest.
  PkPatchShellParams(const RPArray<PkPatchCurve>& curves, const PatchValues& values, const PkSNameMaker& names);
  PkPatchShellParams(const PkPatchShellParams&) = delete;
  PkPatchShellParams& operator=(const PkPatchShellParams&) = delete;
  ~PkPatchShellParams();
  std::vector<PkPatchCurve*> curves;
  PatchValues values;
  PkSNameMaker names;
};

/// A sheet bounded by the curves: they are chained end to end (within
/// 0.001 mm); flat chains give a planar face (further closed chains inside the
/// first are holes), others a filling surface. Its face is named [.., 1].
/// Returns `rt_Success`, `rt_ContourError` when the curves do not close, or
/// `rt_Error`.
PkResultType PatchShell(const PkPatchShellParams& params, PkSolid*& result);

/// The two borders of a ruled shell.
struct RuledSurfaceValues {
  PkCurve3D* curve1 = nullptr;  ///< one reference each
  PkCurve3D* curve2 = nullptr;
  bool checkSelfInt = false;
  bool joinByVertices = false;  ///< the switch callers turn on: rulings join the curves' vertices

  RuledSurfaceValues() = default;
  RuledSurfaceValues(const RuledSurfaceValues& other);
  RuledSurfaceValues& operator=(const RuledSurfaceValues&) = delete;
  ~RuledSurfaceValues();
  /// Takes copies of the curves; the break-point lists are accepted and not
  /// used. False for a missing curve.
  bool Init(const PkCurve3D& c1, const PkCurve3D& c2, const SArray<double>& breaks1, const SArray<double>& breaks2,
            bool joinVertices, bool selfInt);
};

struct PkRuledShellParams {
  PkRuledShellParams(const RuledSurfaceValues& v, const PkSNameMaker& n, bool simplify = false)
      : values(v), names(n), simplifyFaces(simplify) {}
  RuledSurfaceValues values;
  PkSNameMaker names;
  bool simplifyFaces = false;
};

/// The ruled sheet between two curves (or 3D contours): straight rulings join
/// matching points. Faces are named [.., 1, k] by the segments of the first
/// curve. Returns `rt_Success`, `rt_ParameterError` for a missing curve, or
/// `rt_Error`.
PkResultType RuledShell(const PkRuledShellParams& params, PkSolid*& result);

/// The silhouette lines of a surface seen along `direction`: the lines of a
/// cylinder where its normal is across the direction, within the surface's
/// range. A plane has none. Appends new curves to `curves`; returns
/// `rt_Success` (maybe with no curve) or `rt_NotSupported` for other surfaces.
PkResultType SilhouetteCurve(const PkSurface& surface, const PkVector3D& direction, bool perspective,
                             RPArray<PkCurve3D>& curves, VERSION version = Math::DefaultMathVersion());
