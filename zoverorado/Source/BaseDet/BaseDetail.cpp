// The standard-part catalogue builder: the make-id table with the sizes each
// profile routine receives, the own profiles, the cuts and extrusions after
// the profiles, the body's attributes and the save.
#include "BaseDet/BaseDetail.h"

#include <cmath>
#include <initializer_list>
#include <vector>

#include "Service/Core/TDebug.h"
#include "Service/Detail/TStdPartRoutines.h"
#include "Service/Geom2D/drNodeCont.h"
#include "Service/Modeler/drControlModel.h"
#include "Service/Modeler/drModeler.h"
#include "Service/P7K/drModelerP7K.h"
#include "Service/P7K/drP7K.h"

namespace {

using R = TStdProfile;

/// The profile routines a make id needs; false for an id without a build.
Boolean Routines(Integer MakeId, std::vector<TStdProfile>& Need)
{
  Need.clear();
  switch (MakeId) {
    case 2: case 4: case 10: case 11: case 43: case 51: case 52:
      Need = {R::LeaderPinBushing_V1};
      return true;
    case 3:
      Need = {R::LocatingSleeves_V1};
      return true;
    case 5: case 6: case 7: case 8: case 29: case 30: case 50:
      Need = {R::LeaderPin_V1};
      return true;
    case 12:
      Need = {R::EjectorPin_V1};
      return true;
    case 13:
      Need = {R::EjectorPlug_V1};
      return true;
    case 14: case 15: case 16: case 17:
      Need = {R::InjectPlug_V1};
      return true;
    case 18: case 19: case 21:
      Need = {R::LocatingRing_V1};
      return true;
    case 20:
      Need = {R::EjectorRod_V1, R::EjectorRod_V3};
      return true;
    case 22:
      Need = {R::SetScrew_V1, R::HexAngle};
      return true;
    case 35:
      Need = {R::SetScrew_V1};
      return true;
    case 23:
      Need = {R::GrybkovaOpora_V1};
      return true;
    case 24:
      Need = {R::VtulkaCentruucha_V1};
      return true;
    case 25:
      Need = {R::HexagonSocketSetScrew_V1, R::HexAngle};
      return true;
    case 26: case 33:
      Need = {R::SocketHeadCapScrew_V1, R::HexAngle};
      return true;
    case 34:
      Need = {R::SocketHeadCapScrew_V1};
      return true;
    case 27:
      Need = {R::ShajbaOporna_V1};
      return true;
    case 31:
      Need = {R::Shtift_V1};
      return true;
    case 32:
      Need = {R::Bolt7805_V1, R::Nut_V3};
      return true;
    case 36:
      Need = {R::Shtucer_V1, R::ShtucerVo};
      return true;
    case 37:
      Need = {R::HexAngle};
      return true;
    case 28: case 38:
      return true;
    default:
      return false;
  }
}

/// A file name inside a folder: '/' and '\\' both separate; a folder
/// without a trailing separator gets one.
Str JoinPath(const Str& Path, const Str& Name)
{
  if (Path.Empty())
    return Name;
  const TChar last = Path[Path.Length() - 1];
  if (last == '/' || last == '\\')
    return Path + Name;
  return Path + Str("/") + Name;
}

/// A name that stays inside its folder: no separator and no "..".
Boolean PlainName(const Str& Name)
{
  return Name.Find(TChar('/')) == 0 && Name.Find(TChar('\\')) == 0 && Name.Find(Str("..")) == 0;
}

/// Calls the profile routine of a standard part on M.
class TProfiles
{
public:
  TProfiles(TModeler3D& iM, Boolean iIsSize) : M(iM), IsSize(iIsSize) {}

  void Call(TStdProfile Id, std::initializer_list<Real> Sizes, Integer Style = 0, Real Angle = 0,
            Boolean Sizes2D = true) const
  {
    TStdProfileArgs A;
    A.Angle = Angle;
    A.Sizes.assign(Sizes);
    A.Style = Style;
    A.IsSize = Sizes2D && IsSize;
    if (TStdProfileRoutine r = TStdPartRoutines::Get(Id))
      r(M, A);
  }

private:
  TModeler3D& M;
  Boolean IsSize;
};

/// The axis and the chamfered cylinder (length Len, radius Rad, 1 x 45
/// degree chamfers at both ends) of the own profiles, drawn turned by -90
/// degrees; the axis reaches AxisEnd.
void OwnCylinder(TModeler3D& M, Real Len, Real Rad, Real AxisEnd)
{
  M.drMtr(0, 0, -90, 1);
  M.drLine(-3, 0, AxisEnd, 0, 3);
  TContDrawing NC(M);
  NC.Make(0, 0,
          dP(0, Rad - 1, dPx(1, Rad, dPx(Len - 1, Rad, dP(Len, Rad - 1, dP(Len, 0, dPt0(0, 0, nullptr)))))));
  NC.dr2D(0);
  M.drDeleteMtr();
}

/// The cross slot of make id 35: a plus sign whose arms are 2 wide and
/// reach a from the centre.
void CrossSlot(TModeler3D& M, Real a)
{
  TContDrawing NC(M);
  NC.Make(-a, -1,
          dP(-a, 1, dP(-1, 1, dP(-1, a, dP(1, a, dP(1, 1, dP(a, 1, dP(a, -1, dP(1, -1, dP(1, -a,
          dP(-1, -a, dP(-1, -1, dP(-a, -1, nullptr)))))))))))));
  NC.dr2D(1);
}

void Build(TModeler3D& M, Integer MakeId, const TArrayOf<Real>& Sizes, Boolean IsSize)
{
  auto P = [&](Integer i) { return i < Sizes.Count ? Sizes[i] : 0.0; };
  const TProfiles Pr(M, IsSize);
  auto revolve = [&] { M.drBaseRotate(0, 360); };
  const Real tan5 = 0.08748866352592401;
  switch (MakeId) {
    case 2: case 4:
      Pr.Call(R::LeaderPinBushing_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(5), P(4), P(7), P(6), 0});
      revolve();
      break;
    case 10:
      Pr.Call(R::LeaderPinBushing_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(4) - 6, 6, P(5), P(4) + P(5), 0});
      revolve();
      break;
    case 11:
      Pr.Call(R::LeaderPinBushing_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(5) - P(4), P(4), P(6), P(5) + P(6), 0});
      revolve();
      break;
    case 43: case 51:
      Pr.Call(R::LeaderPinBushing_V1, {P(3) / 2, P(4) / 2, P(4) / 2, 0, 0, P(5), 0, 0});
      revolve();
      break;
    case 52:
      Pr.Call(R::LeaderPinBushing_V1, {P(3) / 2, P(5) / 2, P(5) / 2, 0, 0, P(7), P(7) - P(9), 0});
      revolve();
      break;
    case 3:
      Pr.Call(R::LocatingSleeves_V1, {P(6), 0, P(1), P(5) / 2, P(3) / 2, P(3) / 2 + 0.5, P(4) / 2, 0});
      revolve();
      break;
    case 5:
      Pr.Call(R::LeaderPin_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(6), P(8), P(7), P(4), P(4) + P(5), 0, 0, 0});
      revolve();
      break;
    case 6:
      Pr.Call(R::LeaderPin_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(5), P(7), P(6) - P(4), P(4), P(4), 0, 0, 0});
      revolve();
      break;
    case 7:
      Pr.Call(R::LeaderPin_V1, {P(1) / 2, P(1) / 2, P(2) / 2, P(3), P(5), 0, P(4), 0, 0, 0, 0});
      revolve();
      break;
    case 8:
      Pr.Call(R::LeaderPin_V1, {P(1) / 2, P(1) / 2 + 0.3, P(1) / 2 + 0.3, P(2), P(3), 0, 4, 6.5, 0, 0, 0});
      revolve();
      break;
    case 29:
      Pr.Call(R::LeaderPin_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(5), P(7) - P(6), P(6), P(4), P(4), 0, 0, 0});
      revolve();
      break;
    case 30:
      Pr.Call(R::LeaderPin_V1, {P(1) / 2, P(2) / 2, P(3) / 2, P(6), P(8) - P(7), P(7), P(4), P(4) + P(5), 0, 0, 0});
      revolve();
      break;
    case 50:
      Pr.Call(R::LeaderPin_V1, {P(3) / 2, P(3) / 2, P(3) / 2, P(5), P(4), P(3) - 0.5, 0, 0, 0, 0, 0});
      revolve();
      break;
    case 12:
      Pr.Call(R::EjectorPin_V1, {P(1) / 2, P(2) / 2, P(3), P(4), P(5)});
      revolve();
      break;
    case 13:
      Pr.Call(R::EjectorPlug_V1, {P(3) / 2, P(2) / 2, P(4) / 2, P(4) / 2 + (P(5) / 2) * tan5, P(1) / 2, P(7) - P(6),
                                  P(5), 6, P(7)});
      revolve();
      break;
    case 14: case 16:
      Pr.Call(R::InjectPlug_V1, {0, P(5) / 2, P(2) / 2, P(2) / 2, P(6), P(6) + P(3), P(3), 0, P(7)});
      revolve();
      break;
    case 15: case 17:
      Pr.Call(R::InjectPlug_V1, {P(8), P(5) / 2, P(2) / 2, P(2) / 2, P(6), P(6) + P(3), P(3), 1.5, P(7)});
      revolve();
      break;
    case 18: case 19:
      Pr.Call(R::LocatingRing_V1, {P(7) / 2, P(3) / 2, P(1) / 2, P(6), P(5), P(2), P(4), 0, 0, 0, 0, 0});
      revolve();
      break;
    case 21:
      Pr.Call(R::LocatingRing_V1, {P(1) / 2, P(1) / 2, P(3) / 2, P(4), P(5), 0, P(2), 0, 0, 0, 0, 0});
      revolve();
      break;
    case 20: {
      const std::initializer_list<Real> rod = {P(1) / 2, P(2) / 2, P(4), P(5), P(6), P(3), P(7)};
      Pr.Call(R::EjectorRod_V1, rod);
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeYOZ, -P(1) / 2, 0, Str());
      Pr.Call(R::EjectorRod_V3, rod);
      M.drCutExtrusion(dtNormal, etBlind, P(1), 0);  // from the sketch tangent to the rod through it
      break;
    }
    case 22:
      // The head face lies on the plane z = 0 and the screw below it: the
      // socket is cut from there downwards.
      Pr.Call(R::SetScrew_V1, {P(1) / 2, P(3) / 2, P(2), P(4), P(5)});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
      Pr.Call(R::HexAngle, {P(5)}, 1);
      M.drCutExtrusion(dtReverse, etBlind, P(4) - 1, 0);
      break;
    case 35:
      Pr.Call(R::SetScrew_V1, {P(1) / 2, P(5) / 2, P(2), P(6), 0});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
      CrossSlot(M, P(11) / 2);
      M.drCutExtrusion(dtBoth, etBlind, P(12), 0);
      break;
    case 23:
      Pr.Call(R::GrybkovaOpora_V1, {P(1) / 2, P(2) / 2, P(4), P(3), P(5)}, 0, 180);
      revolve();
      break;
    case 24:
      Pr.Call(R::VtulkaCentruucha_V1, {P(1) / 2, P(2) / 2, P(3)});
      revolve();
      break;
    case 25:
      // The profile runs from its socket end at the origin along -z: the
      // socket is cut from the plane z = 0 downwards.
      Pr.Call(R::HexagonSocketSetScrew_V1, {P(1) / 2, P(2), P(3), P(4)});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
      Pr.Call(R::HexAngle, {P(2)}, 1);
      M.drCutExtrusion(dtReverse, etBlind, P(2), 0);
      break;
    case 26:
      // The head's top face lies on the plane z = 0, the screw below it: the
      // socket is cut from there downwards.
      Pr.Call(R::SocketHeadCapScrew_V1, {P(1) / 2, P(2) / 2, P(3), P(4), P(5), P(4) + P(8), P(6), P(7)});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
      Pr.Call(R::HexAngle, {P(3)}, 1);
      M.drCutExtrusion(dtReverse, etBlind, P(5), 0);
      break;
    case 33:
      Pr.Call(R::SocketHeadCapScrew_V1, {P(1) / 2, P(5) / 2, P(7), P(6), P(10), P(2), P(3), P(12)});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());  // the head's top face, as for id 26
      Pr.Call(R::HexAngle, {P(7)}, 1);
      M.drCutExtrusion(dtReverse, etBlind, P(10), 0);
      break;
    case 34:
      Pr.Call(R::SocketHeadCapScrew_V1, {P(1) / 2, P(5) / 2, 0, P(6), 0, P(2), P(7), 0.5});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOZ, P(5) / 2, 0, Str());
      M.drRectAngle(-1, -P(6), 1, 3 - P(6), 1);
      M.drCutExtrusion(dtReverse, etBlind, P(5), 0);
      break;
    case 27:
      Pr.Call(R::ShajbaOporna_V1, {0, P(4), P(5), P(1) / 2, P(2) / 2, P(3) / 2, P(1) / 2});
      revolve();
      break;
    case 28:
      // No profile of its own: the revolve and the cut take the empty sketches.
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOZ, P(2) / 2, 0, Str());
      M.drCutExtrusion(dtNormal, etBlind, P(2), 0);
      break;
    case 31:
      Pr.Call(R::Shtift_V1, {P(1) / 2, P(2), P(3)});
      revolve();
      break;
    case 32:
      Pr.Call(R::Bolt7805_V1, {P(2) / 2, P(1), P(3), P(5), P(8), P(11)});
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOY, 0, 0, Str());
      Pr.Call(R::Nut_V3, {P(2), P(8), P(5)}, 0, 0, false);
      M.drRectAngle(-2 * P(8), -2 * P(8), 2 * P(8), 2 * P(8), 1);
      // the head stands above the plane z = 0, its underside
      M.drCutExtrusion(dtNormal, etBlind, P(5), 0);
      break;
    case 36:
      Pr.Call(R::Shtucer_V1, {7, 6, 4.4, 3, 45}, 0, -90, false);
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOZ, 0, 0, Str());
      Pr.Call(R::ShtucerVo, {7, 6, 4.4, 3, 45}, 0, -90, false);
      M.drCutExtrusion(dtNormal, etBlind, 48, 0);
      break;
    case 37:
      OwnCylinder(M, P(2), P(0), P(2) + 3);
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOZ, 0, 0, Str());
      Pr.Call(R::HexAngle, {P(1)}, 1);
      M.drCutExtrusion(dtReverse, etBlind, P(2) / 2, 0);
      break;
    case 38: {
      OwnCylinder(M, P(0), P(2), P(0) + P(1) + 3);
      revolve();
      M.drPlaneEskis(zrapi::o3d_planeXOZ, -P(0), 0, Str());
      const Real s = std::sqrt(std::fabs(P(2) * P(2) - (P(3) / 2) * (P(3) / 2)));
      M.drRectAngle(P(3) / 2, s, -P(3) / 2, -s, 1);
      M.drBaseExtrusion(dtReverse, etBlind, P(1), 0);
      break;
    }
    default:
      break;
  }
}

}  // namespace

Boolean drBaseDetail(TModeler3D& M, const Str& Path, const Str& Name, const Str& Marking, Integer MakeId,
                     Integer ResultIndex, const TArrayOf<Real>& P, Boolean IsSize)
{
  // A name from the catalogue or the user never leads out of the folder.
  if (!PlainName(Name))
    return false;
  std::vector<TStdProfile> need;
  Boolean known = Routines(MakeId, need);
  for (TStdProfile r : need)
    known = known && static_cast<bool>(TStdPartRoutines::Get(r));
  if (!known) {
    TDebug::Instance().Output(Str("Попытка построения неизвесной стандартной детали ") + Str(MakeId));
    return false;
  }

  const Str FileName = JoinPath(Path, Name) + Str(".m3d");
  M.R2->DI.cDetail = BaseDetailCode;
  M.R2->DI.cSuffics = MakeId;
  M.drCreate3D(true, true, FileName, Name, Marking);
  M.drPlaneEskis(zrapi::o3d_planeYOZ, 0, 0, Str());
  Build(M, MakeId, P, IsSize);

  auto* kernel = M.Is() == mP7K ? dynamic_cast<P7K::TModelerP7K*>(&M) : nullptr;
  if (kernel && kernel->getSolid()) {
    PkSolid* body = kernel->getSolid();
    Integer colour = 0;
    if (!P7K::GetAttrColor(body, colour))
      M.drColor3D(0x909090, 0.8, 0.6, 0.95, 0.95, 1.0, 0.8);
    const Integer detail = M.R2->DI.cDetail;
    P7K::SetAttrName(body, Name, Marking, ControlModel.NoteDet(detail));
    P7K::SetAttrDC(body, MakeId);
    P7K::SetAttrTypeDet(body, detail == BaseDetailCode ? 25 : 20);
  }
  M.drSave3D(true, false);
  return true;
}
