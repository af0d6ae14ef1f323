// The model's 3D dimensions and 2D size points.
#include "Service/Modeler/drModelerDim.h"

TADimension3D::TADimension3D(TAVariable& iVariables)
  : TArrayOf<TDimension3D>(256, 256), APoint3D(64, 64), ASizePoint(128, 128), Variables(iVariables)
{
}

std::recursive_mutex& TADimension3D::Mutex()
{
  static std::recursive_mutex m;
  return m;
}

const Str& TADimension3D::NameAttrDim()
{
  static const Str name(NameAttrDimKey);
  return name;
}

void TADimension3D::AddLDim(const Real& V, const TPoint3D& O, const TVector3D& AX, const TVector3D& AY, Integer Det)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  TDimension3D D;
  D.Type = TDimension3D::tdLinear;
  D.Detail2 = Det;
  D.V = V;
  D.O = O;
  D.AX = AX;
  D.AY = AY;
  D.VId = Registrator.GetId(&V);
  Add(D);
}

void TADimension3D::Add2D(const Real& x, const Real& y, Integer Det, const Str& S)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  TDimension3D D;
  D.Type = TDimension3D::td2DFromZero;
  D.Detail2 = Det;
  D.T = TPoint3D(x, y, 0);
  D.O = D.T;
  D.Q = S;
  ASizePoint.Add(D);
}

void TADimension3D::Clear2D(Integer Det)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  ASizePoint.Clear();
  TDimension3D D;
  D.Type = TDimension3D::td2DFromZero;
  D.Detail2 = Det;
  ASizePoint.Add(D);
}

void TADimension3D::GetLinkVars(Integer D, TArrayOf<int>& Vars)
{
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  Vars.Clear();
  for (Integer i = 0; i < Count; ++i)
    if ((*this)[i].Detail2 == D && (*this)[i].VId != 0)
      Vars.Add((*this)[i].VId);
}

TADimension3D& GetADimension3D()
{
  static TADimension3D list(AVariable);
  return list;
}
