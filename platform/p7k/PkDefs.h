// Kernel-wide definitions: tolerances, scalar aliases, result codes and the
// enumerations shared by every part of the kernel layer.
#pragma once

#include <functional>

#include <cstdint>
#include <string>

/// A simple name: one element of a kernel name (`PkName`).
using SimpleName = std::uint32_t;
/// A kernel math version, handed to the operations that depend on one.
using VERSION = std::uint32_t;
/// Wide text of the kernel (one UTF-32 code point per element).
using PkWideChar = char32_t;
using PkWideString = std::u32string;

/// A name value whose 32 bits are all set: "no name".
inline constexpr SimpleName c3d_NoName = 0xFFFFFFFFu;

/// Shared tolerances and process-wide switches of the kernel. Every
/// comparison inside the kernel layer uses these values.
namespace Math {
/// Point coincidence and equal directions (mm, or unit-vector components).
inline constexpr double region = 1e-6;
/// Angular tolerance, radians.
inline constexpr double angleRegion = 1e-6;
/// Metric tolerance for lengths and degenerate sizes, mm.
inline constexpr double metricRegion = 1e-6;
/// Relative accuracy used when areas and volumes are integrated.
inline constexpr double deviateSag = 1e-4;
/// Parameter-space tolerance.
inline constexpr double paramRegion = 1e-8;
/// Tolerance of the boolean operations (mm).
inline constexpr double booleanFuzzy = 1e-6;
/// π and the degree/radian factors.
inline constexpr double PI = 3.14159265358979323846;
inline constexpr double DEGRAD = PI / 180.0;
inline constexpr double RADDEG = 180.0 / PI;

/// The version of the kernel's algorithms that this layer implements.
inline constexpr VERSION DefaultMathVersion() { return 0x07000001u; }
}  // namespace Math

/// Result of a kernel operation. Codes not listed are never produced.
enum PkResultType : int {
  rt_Success = 0,          ///< the operation succeeded
  rt_Empty = 1,            ///< nothing to work on, or nothing came out
  rt_ParameterError = 2,   ///< impossible or missing parameters
  rt_SolidError = 10,      ///< an operand is not a valid body
  rt_ShellError = 11,      ///< a shell could not be built or closed
  rt_FaceError = 12,       ///< a face could not be built
  rt_ContourError = 18,    ///< a contour is open, self-touching or misplaced
  rt_SelfIntersection = 20,///< the result would intersect itself
  rt_NoIntersect = 25,     ///< the operands do not meet
  rt_NotSupported = 40,    ///< the operation is not available for these inputs
  rt_FileOpenError = 45,   ///< a file cannot be opened, read or written
  rt_FileFormatError = 46, ///< a file holds no usable data
  rt_PartialRead = 47,     ///< a file was read in part: some of its entities failed (asked for)
  rt_Error = 48,           ///< the operation failed
};

/// Attribute families and kinds.
enum PkeAttributeType : int {
  at_Undefined = 0,        ///< any kind (lookups), or no kind
  at_CommonAttribute = 201,///< family of the prompted attributes
  at_BoolAttribute = 202,
  at_IntAttribute = 203,
  at_DoubleAttribute = 204,
  at_StringAttribute = 205,
  at_GeomAttribute = 206,
};

/// How an operand enters an operation.
enum PkeCopyMode : int {
  cm_Same = 0,        ///< the operand itself is changed
  cm_KeepHistory = 1, ///< a copy sharing the operand's surfaces and history
  cm_KeepSurface = 2, ///< a copy sharing the operand's surfaces
  cm_Copy = 3,        ///< an independent copy
};

/// Kinds of boolean operation.
enum OperationType : int {
  bo_Unknown = 0,
  bo_Intersect = 1,   ///< common part
  bo_Difference = 2,  ///< first minus second
  bo_Union = 3,       ///< union
};

/// Sense of a side or direction.
enum PkeSenseValue : int {
  sv_Backward = -1,
  sv_Both = 0,
  sv_Forward = 1,
};

/// Side additions of a name maker.
enum PkeSideType : int {
  i_SideNone = 0,
  i_SidePlus = 1,
  i_SideMinus = 2,
};

/// Result of stitching.
enum PkeStitchResType : int {
  stch_Success = 0,
  stch_PrepareError = 1,
  stch_NoShells = 2,
  stch_OpenShell = 3,   ///< shells were stitched, but no closed solid came out
  stch_Error = 4,
};

/// Kinds of mesh step (`PkStepData`). Flags; the first set one counts.
enum PkeStepType : int {
  ist_SpaceStep = 1,      ///< chordal deviation (sag), mm
  ist_DeviationStep = 2,  ///< angular deviation, radians
  ist_MetricStep = 4,     ///< greatest triangle edge length, mm
  ist_ParamStep = 8,
  ist_CollisionStep = 16,
  ist_MipStep = 32,
};

/// Multithreaded mode of the kernel.
enum PkeMultithreadedMode : int {
  mtm_Off = 0,
  mtm_Standard = 1,
  mtm_SafeItems = 2,
  mtm_Items = 3,
  mtm_Max = 31,
};

/// Kinds of surface (`PkSurface::IsA`).
enum PkeSurfaceType : int {
  st_Surface = 300,
  st_Plane = 302,
  st_CylinderSurface = 305,
  st_ConeSurface = 306,
  st_SphereSurface = 307,
  st_TorusSurface = 308,
  st_ExtrusionSurface = 310,
  st_RevolutionSurface = 311,
  st_SplineSurface = 320,
  st_OffsetSurface = 330,
  st_CurveBoundedSurface = 340,
};

/// Kinds of curve, plane and space (`PkCurve::IsA`, `PkCurve3D::IsA`).
enum PkeCurveType : int {
  ct_Curve = 100,
  ct_Line = 101,
  ct_LineSegment = 102,
  ct_Arc = 103,
  ct_Ellipse = 104,
  ct_Nurbs = 110,
  ct_Spiral = 120,
  ct_PlaneCurve = 130,
  ct_Contour = 301,
  ct_Contour3D = 302,
};

/// Kinds of topology item (`PkTopologyItem::IsA`).
enum PkeTopologyType : int {
  tt_Undefined = 0,
  tt_Vertex = 401,
  tt_Edge = 402,
  tt_CurveEdge = 403,
  tt_OrientedEdge = 404,
  tt_Loop = 405,
  tt_Face = 406,
  tt_FaceShell = 407,
};

/// Kinds of reference-counted kernel object (`PkRefItem::RefType`).
enum PkeRefType : int {
  rt_RefItem = 0,
  rt_TopItem = 1,     ///< topology item: vertex, edge, loop, face, shell
  rt_Item = 2,        ///< model item: solid, mesh, wire frame, instance
  rt_PlaneItem = 3,   ///< plane curve
  rt_SpaceItem = 4,   ///< space curve, surface, point
  rt_Attribute = 5,
  rt_Creator = 6,
};

/// Kinds of model item (`PkItem::IsA`).
enum PkeItemType : int {
  it_Item = 500,
  it_Solid = 501,
  it_Mesh = 502,
  it_WireFrame = 503,
  it_PointFrame = 504,
  it_SpaceInstance = 505,
  it_PlaneInstance = 506,
};

/// Creator kinds of a geometric attribute.
enum PkeCreatorType : int {
  ct_Undefined = 0,
  ct_Creator = 1,
};

/// Sets the kernel's multithreaded mode (process-wide, atomic). The parallel
/// parts of the kernel (booleans, meshing) run in parallel only while the mode
/// is above `mtm_Off`; results do not depend on it.
void PkSetMultithreadedMode(PkeMultithreadedMode mode);
/// The current multithreaded mode.
PkeMultithreadedMode PkGetMultithreadedMode();
/// Runs body(k) for every k in [0, n), spread over the kernel's worker
/// threads while the multithreaded mode is on, the calling thread holds no serial
/// hold (`PkBeginSerialLoops`) and few threads are inside an operation (PkLoopsParallel),
/// in order on the calling thread otherwise. body must not depend on the order of the calls.
void PkParallelFor(int n, const std::function<void(int)>& body);

namespace Math {
/// Sets the kernel's multithreaded mode; see `PkSetMultithreadedMode`.
inline void SetMultithreadedMode(PkeMultithreadedMode mode) { PkSetMultithreadedMode(mode); }
inline PkeMultithreadedMode GetMultithreadedMode() { return PkGetMultithreadedMode(); }
inline bool IsMultithreaded() { return PkGetMultithreadedMode() != mtm_Off; }
}  // namespace Math
