// The model's 3D dimensions and the 2D size points of its drawings, as the
// modeler layer records them while bodies are built and drawings drawn.
// Modelers on worker threads append to the lists; every access takes the
// process-wide mutex Mutex().
#pragma once

#include <mutex>

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TRegistrator.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "Service/Modeler/drModelerHost.h"

/// One 3D dimension or size point of the model.
class TDimension3D
{
public:
  enum TType : Integer {
    tdEmpty = 0,
    tdLinear = 1,
    tdAngleL = 2,
    tdRadial = 3,
    tdDiametr = 4,
    tdCount = 5,
    td2DFromZero = 6,
    td2DLinear = 7,
    tdCount2D = 8,
    tdPoint3D = 9,
    tdValid = 10
  };

  TType Type = tdEmpty;
  Integer Detail2 = 0;  ///< detail code of the body the dimension belongs to (a TDetailCode word)
  Integer VId = 0;      ///< id of the announced parameter; 0 for none
  Real V = 0;           ///< value
  Str Q;                ///< text
  TPoint3D T, O;
  TVector3D AX, AY;
  zrapi::IModelObjectPtr Point;  ///< host model object of a recorded 3D point
  Str ExpressionX, ExpressionY;
};

/// The process-wide list of 3D dimensions (the array itself), the recorded
/// 3D points and the 2D size points.
class TADimension3D : public TArrayOf<TDimension3D>
{
public:
  /// An empty list over the announced parameters.
  explicit TADimension3D(TAVariable& iVariables);
  ~TADimension3D() override = default;

  /// The one mutex that guards every list of ADimension3D.
  static std::recursive_mutex& Mutex();
  /// The key under which a face's list of 3D-dimension indices is stored.
  static constexpr const char* NameAttrDimKey = "NameAttrDimIndex";
  static const Str& NameAttrDim();

  /// Appends a linear dimension of value V at O along AX, measured in the
  /// plane of AX and AY; VId is the registry id of the announced parameter
  /// held at the address of V (0 when none).
  void AddLDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY, Integer Det);
  /// Appends a size point (x, y, 0) with its text to ASizePoint.
  void Add2D(const Real& x, const Real& y, Integer Det, const Str& S);
  /// Empties ASizePoint and appends the zero point of the detail.
  void Clear2D(Integer Det);
  /// The non-zero VId of every dimension of detail code D, in list order.
  void GetLinkVars(Integer D, TArrayOf<int>& Vars);

  /// Host dimensions and features are tied to the announced variables.
  Boolean IsParametric = false;
  TArrayOf<TDimension3D> APoint3D;
  TArrayOf<TDimension3D> ASizePoint;
  TAVariable& Variables;
  TPoint3D Origin;
  TRect2D Gabaryt;
};

/// The process-wide list, made on first use.
TADimension3D& GetADimension3D();
#define ADimension3D (GetADimension3D())
