// A host session with the host-API modeler bound, for the commands the
// framework offers: documents with kernel-built bodies and construction
// objects, and the command that runs now.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Service/CommonCommands/pmCommon.h"
#include "tests/zoverorado/Service/ModelerApi/ModelerApiFixture.h"

inline Str U(const char* Utf8)
{
  Str s;
  s.SetUtf8(Utf8);
  return s;
}

/// The command of type T that runs now; null when none does.
template <class T>
T* Running()
{
  return dynamic_cast<T*>(TBaseManager::CurrentProcessManager);
}

/// A pick of the view as the command base hands it on: the filter, then
/// the pick when the filter accepts it. Whether the filter accepted it.
template <class T>
bool PickIn(T& Command, const zrapi::IModelObjectPtr& O)
{
  if (!Command.ECanSelect(O))
    return false;
  Command.ESelect(O);
  return true;
}

class CommonCommandsTest : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
  }

  /// The first face of the body whose outward normal is (nx, ny, nz).
  static zrapi::IModelObjectPtr FaceByNormal(const zrapi::IBodyPtr& Body, double nx, double ny, double nz)
  {
    for (const zrapi::IFacePtr& f : Body->GetFaces()) {
      if (!f->IsPlanar())
        continue;
      double x, y, z;
      f->GetSurface()->GetPlacement()->GetAxis(zrapi::o3d_axisOZ, x, y, z);
      if (!f->GetOrientation())
        x = -x, y = -y, z = -z;
      if (std::fabs(x - nx) + std::fabs(y - ny) + std::fabs(z - nz) < 1e-6)
        return zrapi::IModelObjectPtr(f);
    }
    return nullptr;
  }
  /// The first face or edge of the body that passes the test.
  template <class I, class F>
  static zrapi::IModelObjectPtr First(const std::vector<I>& Items, F&& Test)
  {
    for (const I& i : Items)
      if (Test(i))
        return zrapi::IModelObjectPtr(i);
    return nullptr;
  }
  /// A construction axis named Name where the part's XOZ and YOZ planes
  /// meet (its Z axis).
  static zrapi::IModelObjectPtr NamedAxis(const zrapi::IPartPtr& Part, const wchar_t* Name)
  {
    zrapi::IModelContainerPtr m(Part);
    zrapi::IAxis3DBy2PlanesPtr axis(zrapi::IAuxiliaryGeomContainerPtr(Part)->GetAxes3D()->Add(zrapi::o3d_axis2Planes));
    axis->SetPlane(1, m->GetDefaultObject(zrapi::o3d_planeXOZ).Get());
    axis->SetPlane(2, m->GetDefaultObject(zrapi::o3d_planeYOZ).Get());
    zrapi::IModelObjectPtr o(axis);
    o->SetName(Name);
    EXPECT_TRUE(o->Update());
    return o;
  }
  /// A construction plane named Name, the part's XOY plane moved by 2.
  static zrapi::IModelObjectPtr NamedPlane(const zrapi::IPartPtr& Part, const wchar_t* Name)
  {
    zrapi::IModelContainerPtr m(Part);
    zrapi::IPlane3DByOffsetPtr p(zrapi::IAuxiliaryGeomContainerPtr(Part)->GetPlanes3D()->Add(zrapi::o3d_planeOffset));
    p->SetBasePlane(m->GetDefaultObject(zrapi::o3d_planeXOY).Get());
    p->SetOffset(2);
    zrapi::IModelObjectPtr o(p);
    o->SetName(Name);
    EXPECT_TRUE(o->Update());
    return o;
  }

  /// OK as the user presses it, then the end of the process that the host
  /// makes after OK (the command leaves it to the host; the headless host
  /// ends a process only on its own cancel).
  void PressOk()
  {
    user.Press(zrapi::pbEnter);
    user.Call([] {
      if (TBaseManager* c = TBaseManager::CurrentProcessManager) {
        c->Process->Stop();
        c->Process->End();
      }
    });
  }

  zrapi::ScriptedUser& user = host.User();
};
