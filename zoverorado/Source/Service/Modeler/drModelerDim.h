// The model's 3D dimension records and the 2D size points of its drawings:
// the records the builders of details write while bodies are built (later
// turned into the feature's generative dimensions), and the ordinate chains
// a drawing view draws from its size points (a column of Y coordinates
// beside the view, a row of X coordinates above it, the overall sizes).
// Modelers on worker threads append to the lists; every access takes the
// process-wide mutex Mutex().
#pragma once

#include <map>
#include <mutex>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TDetailCode.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drModelerHost.h"

class PkSolid;
class TModeler2D;
class TModeler3D;
class TKmfData;

/// One 3D dimension of a body, a 2D size point of a drawing view, or a host
/// point with coordinate expressions. Lengths in mm.
///
/// A copy carries every field, the host point with one more reference of its
/// own, so that a record keeps its expressions and point when its list grows
/// or is sorted.
class TDimension3D
{
public:
  enum TType : Integer {
    tdEmpty = 0,
    tdLinear = 1,      ///< linear 3D dimension
    tdAngleL = 2,      ///< angular dimension
    tdRadial = 3,      ///< radial dimension
    tdDiametr = 4,     ///< diametral dimension
    tdCount = 5,       ///< number of 3D kinds
    td2DFromZero = 6,  ///< 2D size point measured from the view's zero
    td2DLinear = 7,    ///< 2D linear dimension
    tdCount2D = 8,     ///< end of the 2D kinds
    tdPoint3D = 9,     ///< a host point with coordinate expressions
    tdValid = 10       ///< end marker
  };

  /// Bytes of the stream form of one record.
  static constexpr Integer StreamSize = 140;
  /// Distance (mm) of the text of a linear dimension from its measured line.
  static constexpr Real TextOffsetLinear = 25;
  /// Distance (mm) of the text of a radial dimension beyond its circle.
  static constexpr Real TextOffsetRadial = 2;

  /// Places the text T of a 3D record placed in the assembly by M: a linear
  /// record midway between P11 and P12 moved 25 along AY, a radial one on
  /// the line from P11 along AX, 2 beyond the circle of radius V. Other kinds
  /// are left as they are; the axes are not transformed.
  void Evaluate(const TMtr3D& M);
  /// The 140-byte form: Detail2, VId, V, Type, O, AX, AY, P11, P12.
  void toStream(TKmfData& S) const;
  /// Reads the 140-byte form; from a stream of version 90 or lower the
  /// detail code is in the old decimal form and is converted.
  void fromStream(TKmfData& S);
  /// Makes the record a size point (x, y, 0) of the view's zero with the
  /// detail code and quality text; T is zero.
  void Set2D0(Real x, Real y, const TDetailCode& Det, const Str& Text);

  TType Type = tdEmpty;
  TDetailCode Detail2;  ///< detail (number, copy, suffix) the dimension belongs to
  Integer VId = 0;      ///< id of the announced parameter whose value it shows; 0 for none
  Real V = 0;           ///< value: length or radius
  Str Q;                ///< quality text written after a 2D value ("h14")
  TPoint3D T;           ///< text position (Evaluate)
  TPoint3D O;           ///< origin; the point itself for a 2D size point
  TVector3D AX;         ///< direction along which the value is measured
  TVector3D AY;         ///< direction in which the dimension line is offset
  zrapi::IModelObjectPtr Point;  ///< host point of a tdPoint3D record
  PkSolid* Body = nullptr;       ///< kernel body of a record that names one (not owned)
  Str ExpressionX;               ///< expression of the X coordinate of a tdPoint3D record
  Str ExpressionY;               ///< the same for Y
  TPoint3D P11;                  ///< first measured point
  TPoint3D P12;                  ///< second measured point
  /// Set by the chain sort for a point within MinStepDimension of the one before.
  Boolean Exclude = false;
};

/// The stream reader checks a stored count against 140 bytes per record.
template <>
struct TStreamMinBytes<TDimension3D> {
  static constexpr Integer Value = TDimension3D::StreamSize;
};

/// A list of records whose Clear also gives back what the emptied records
/// hold (host points, texts), so that nothing stays referenced by a slot
/// that is no longer in use.
class TADimensionList : public TArrayOf<TDimension3D>
{
public:
  TADimensionList(Integer Size, Integer Step) : TArrayOf<TDimension3D>(Size, Step) {}
  ~TADimensionList() override = default;
  /// Resets every record in use, then Count = 0.
  void Clear();
  /// Removes the records of the detail code D (all 32 bits), keeping the
  /// order of the others; the vacated slots are reset.
  void ClearDetail(const TDetailCode& D);
};

/// The model's list of 3D dimension records (the array itself), its host
/// points with expressions (APoint3D) and the 2D size points of the view
/// being drawn (ASizePoint), with the drawing of the ordinate chains.
class TADimension3D : public TADimensionList
{
public:
  /// Distance from the dimension line to the value texts (mm on paper).
  static constexpr Real DtSizeText = 7;
  /// Distance from the view border to the dimension line (mm on paper).
  static constexpr Real DtSizeLine = 7;
  /// A chain point closer than this to its neighbour gets terminator 3 instead of 1.
  static constexpr Real MinLenBetweenDim = 6;
  /// Height reserved per text when texts are stacked.
  static constexpr Real H_Font = 6;
  /// Coordinates closer than this count as equal.
  static constexpr Real MinStepDimension = 0.05;

  /// An empty list over the registry of announced parameters, the 2D
  /// modeler the chains are drawn with (not owned; may be none until the
  /// start-up binds it) and the edited values.
  TADimension3D(TRegistrator& iRegistry, TModeler2D* iM, TAVariable& iVariables);
  ~TADimension3D() override;

  /// The one mutex that guards every list of ADimension3D.
  static std::recursive_mutex& Mutex();
  /// The key under which a face carries the index of its dimension.
  static constexpr const char* NameAttrDimKey = "NameAttrDimIndex";
  static const Str& NameAttrDim();

  // 3D records ----------------------------------------------------------------

  /// Appends a linear record of value V at origin O along AX, offset along
  /// AY: P11 = O, P12 = O + V * AX, Detail2 = Det, VId = the registry id of
  /// the announced parameter held at the address of V (0 when V is none).
  void AddLDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY, const TDetailCode& Det);
  /// The same as a radial record: P12 is the point of the circle along AX.
  void AddRDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY, const TDetailCode& Det);
  /// Angular and diametral records are not kept: these record nothing.
  void AddADim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY, const TDetailCode& Det) {}
  void AddDDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY, const TDetailCode& Det) {}
  /// The first record with the parameter id, or null.
  TDimension3D* GetDim(Integer Id);
  /// Empties Vars, then appends the non-zero VId of every record whose
  /// Detail2 is D (all 32 bits: another copy of the detail does not match).
  void GetLinkVars(const TDetailCode& D, TArrayOf<int>& Vars);
  /// Empties the list of 3D records.
  void Clear();
  /// Empties the list of 3D records and APoint3D.
  void Clear3D();
  /// Records a host point at (ix, iy, 0) with the text iQ in APoint3D; the
  /// expressions of its coordinates are the names (Comment) of the variables
  /// whose values are stored at ipX and ipY, empty where none is.
  void Add3D(const Real& ix, const Real& iy, const zrapi::IModelObjectPtr& iP, const Real* ipX, const Real* ipY,
             const Str& iQ);

  /// Moves, ties and styles the host's generative dimensions of the
  /// recorded points; the host-API modeler does the work
  /// (HostDimension), other modelers have none to do. LX, LY: where the
  /// dimensions go; iM: the modeler (may be none).
  virtual void drDimension(Real LX, Real LY, TModeler3D* iM);
  /// The host-API modeler's part of drDimension, set when that modeler is
  /// linked in.
  using THostDimension = void (*)(TADimension3D& List, Real LX, Real LY, TModeler3D& M);
  static THostDimension HostDimension;

  // 2D size points and chains ----------------------------------------------------

  /// Appends a size point (x, y, 0) of the detail code Det with its quality
  /// text to ASizePoint.
  void Add2D(const Real& x, const Real& y, const TDetailCode& Det, const Str& S);
  /// Drops the size points of the detail code Det (the other details' stay)
  /// and appends the view's zero (0, 0) of that code.
  void Clear2D(const TDetailCode& Det);
  /// The outline of the detail code Det from the corners (x0, y0) (left,
  /// bottom) and (x1, y1) (right, top); it replaces the code's earlier one.
  void SetRect2D(const TDetailCode& Det, Real x0, Real y0, Real x1, Real y1);
  /// The outline of the detail code Det: the last one registered under it,
  /// the zero outline when none is.
  TRect2D GetRect2D(const TDetailCode& Det) const;
  /// Drops every size point and the outline of the detail code Det: the
  /// start of that detail's part, so that a rebuild does not pile them up.
  void ClearDetail2D(const TDetailCode& Det);

  /// Orders ASizePoint by descending y (y within MinStepDimension: by
  /// descending x), a bubble sort that keeps equal keys in order; then marks
  /// Exclude every point within MinStepDimension in y of the point before.
  /// The argument does not influence the order.
  void SortY(Integer Direct = 0);
  /// The same along x, ascending (x within MinStepDimension: descending y).
  void SortX(Integer Direct = 0);
  /// Draws on M the column of Y coordinates of the size points of M's
  /// current detail code (DI.cDetail, DI.cSuffics, copy 0) beside the
  /// vertical border x = XBorder, on the side of the sign of Direct: the
  /// zero point (XBorder, 0) is appended (and stays), then every point gets
  /// its dimension from the zero line, a leader and its value text, the
  /// texts stacked H_Font apart where points are closer. A dimension's value
  /// that would stand on a leader or another extension line moves along its
  /// line; one that would meet another value, or finds no clear place, is
  /// left out (the list keeps it). DtText: gap of a text that ends before
  /// its leader. Nothing for an empty list or without M.
  void drDimY(Real Direct, Real XBorder, Real DtText);
  /// The row of X coordinates above the horizontal border y = YBorder (the
  /// size points of M's current detail code).
  void drDimX(Real Direct, Real YBorder, Real DtText);
  /// The frame of a view from the outline of M's current detail code:
  /// width and height dimensions, the two
  /// axis lines through the zero, then the X row above and the Y column
  /// beside it. DtText is not used.
  void drDim(Real DtText);

  /// 2D size points, each tagged with the detail code it belongs to.
  TADimensionList ASizePoint;
  TADimensionList APoint3D;    ///< host points with expressions
  TDetailCode Det2;
  TPoint3D Origin;
  TRegistrator& Registry;      ///< the registry of announced parameters
  TReferenceOf<TModeler2D> M;  ///< the 2D modeler the chains are drawn with; not owned
  TAVariable& Variables;       ///< the edited parameter values
  Str defQuality;
  /// The outer rectangle of each detail's view, by the whole detail code.
  std::map<Integer, TRect2D> Gabaryt;
  /// How many times smaller the sheet the chains are drawn on will be
  /// printed than its views are drawn (a large part's sheet reduced to fit
  /// the largest format), at least; 1: not at all. The texts keep their
  /// height on the reduced sheet, so the room a chain's value keeps from the
  /// others, the leaders and the extension lines, the length of a list text
  /// that ends before its leader, the distances of the chain's line and
  /// leaders from the view and the spacing of its list are reckoned this
  /// much larger along the view.
  Real Reduction = 1;
  /// Host dimensions and features are tied to the announced variables.
  Boolean IsParametric = false;
  Str LinkDocName;

private:
  void AddRecord(TDimension3D::TType Type, const Real& V, const TPoint3D& O, const TVector3D& AX,
                 const TVector3D& AY, const TDetailCode& Det);
  // The sort and the chain of one axis: Vertical for the Y column.
  void SortChain(Boolean Vertical);
  void drChain(Boolean Vertical, Real Direct, Real Border, Real DtText);
};

/// The process-wide list, made on first use over Registrator and AVariable;
/// the start-up binds its modeler M.
TADimension3D& GetADimension3D();
#define ADimension3D (GetADimension3D())
