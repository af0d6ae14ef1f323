// A part document of the headless host with the host-API modeler bound to
// it, and the sample parts read from their STEP files, for the die
// operations' benchmarks.
#pragma once

#include "tests/TestPaths.h"
#include <string>

#include "Service/ModelerApi/drModelerAPI.h"
#include "Service/Z3D/drZ3D.h"
#include "Service/Z3D/drZelmar.h"

#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkStep.h"
#include "platform/zrapi/Host.h"
#include "platform/zrapi/Transfer.h"
#include "platform/zrapi/zrapi.h"

/// The one body of the sample part Name ("M2", "M12" ...); null when its file
/// cannot be read or holds another count of bodies.
inline PkSolid* SamplePart(const char* Name)
{
  RPArray<PkSolid> bodies;
  const std::string path = std::string(ZV_SAMPLE_PARTS) + "/" + Name + ".step";
  if (PkReadStepFile(path.c_str(), bodies) == rt_Success && bodies.Count() == 1)
    return bodies[0];
  for (PkSolid* b : bodies)
    b->Release();
  return nullptr;
}

/// The planar face of Body lying wholly highest (the greatest lowest z) or
/// wholly lowest (the least highest z); null when it has none.
inline zrapi::IFacePtr OuterPlane(const zrapi::IBodyPtr& Body, bool Highest)
{
  zrapi::IFacePtr Best;
  Real BestZ = 0;
  for (const zrapi::IFacePtr& F : Body->GetFaces()) {
    if (!F->IsPlanar())
      continue;
    TCube3D Box;
    drApi::GetGabaryt(F->GetSurface(), Box);
    const Real z = Highest ? Box.Min.z : Box.Max.z;
    if (!Best || (Highest ? z > BestZ : z < BestZ)) {
      Best = F;
      BestZ = z;
    }
  }
  return Best;
}

/// A host with the library loaded and a new part document made the modeler's
/// part; the modeler is unbound again at the end.
class TBenchPart
{
public:
  TBenchPart()
  {
    zrapi::IApplication& app = host.App();
    host.AddLibrary(app.GetApplicationServices()->GetModulePath(&drApi::MA), L"ZvFont", L"Die");
    drApi::MA.Init(app, "QuvoVizIdav.rtw", "#Stamp");
    doc = app.GetDocuments()->Add(zrapi::zrDocumentPart, true);
    part = zrapi::IZelmarDocument3DPtr(doc)->GetTopPart();
    drApi::Selector.Begin();
    drApi::MA.R3->IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    drApi::MA.R3->Part = part;
  }
  ~TBenchPart()
  {
    drApi::Selector.Selection7 = nullptr;
    drApi::Selector.Choose7 = nullptr;
    drApi::MA.Unbind();
  }
  TBenchPart(const TBenchPart&) = delete;
  TBenchPart& operator=(const TBenchPart&) = delete;

  /// A new feature of the operation's type (not yet updated).
  zrapi::IUserObject3DPtr AddFeature(const Z3D::TPlugin3D& Op)
  {
    zrapi::IUserObject3DPtr u(zrapi::IModelContainerPtr(part)->GetUserObjects3D()->Add(zrapi::o3d_UserObjectOperation));
    const std::string t = Op.UserObjectType.toUtf8();
    u->GetUserParameters()->SetIdentifier(std::wstring(t.begin(), t.end()));
    return u;
  }
  static zrapi::WrapSomething Core(const zrapi::IUserObject3DPtr& u)
  {
    return zrapi::GetTransferService()->GetCoreObject(u.Get());
  }

  zrapi::Host host;
  zrapi::IZelmarDocumentPtr doc;
  zrapi::IPartPtr part;
};
