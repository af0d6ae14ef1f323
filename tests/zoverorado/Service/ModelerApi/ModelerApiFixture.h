// The host-API modeler bound to a headless host for one test, and small
// helpers to build documents in it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Service/ModelerApi/drModelerAPI.h"
#include "tests/platform/zrapi/HostFixture.h"

#include "platform/p7k/PkGeometry.h"
#include "platform/p7k/PkSolid.h"
#include "platform/p7k/PkSweep.h"

/// A host session with drApi::MA bound to it the way the library's entry
/// binds it (the library registered with the host first).
class ModelerApiTest : public HostTest
{
protected:
  void SetUp() override
  {
    zrapi::IApplicationServicesPtr services = app.GetApplicationServices();
    host.AddLibrary(services->GetModulePath(&drApi::MA), L"ZvFont", L"Die");
    drApi::MA.Init(app, "QuvoVizIdav.rtw", "#Stamp");
    host.GetJournal().Clear();
  }
  void TearDown() override { drApi::MA.Unbind(); }

  drApi::TRegistryApi& R() { return *drApi::MA.R3; }
  zrapi::Journal& J() { return host.GetJournal(); }
  static std::string U(const zrapi::IZrUnknown* o)
  {
    return o ? "#" + std::to_string(zrapi::IAPIObjectPtr::Query(const_cast<zrapi::IZrUnknown*>(o))->GetReference())
             : "none";
  }

  /// A box [0, dx] x [0, dy] x [0, dz] for a body.
  static PkSolid* Box(double dx, double dy, double dz)
  {
    PkPlacement3D place;
    auto* c = new PkContour;
    PkCartPoint p[] = {{0, 0}, {dx, 0}, {dx, dy}, {0, dy}};
    for (int i = 0; i < 4; ++i)
      c->AddSegment(new PkLineSegment(p[i], p[(i + 1) % 4]));
    RPArray<PkContour> cs;
    cs.Add(c);
    PkSweptData data(place, cs, true);
    ExtrusionValues v;
    v.side1.scalarValue = dz;
    PkSNameMaker oper(1, i_SideNone, 7);
    PArray<PkSNameMaker> names;
    names.Add(new PkSNameMaker(1, i_SideNone, 7));
    PkSolid* s = nullptr;
    ExtrusionSolid(data, place.GetAxisZ(), nullptr, nullptr, false, v, oper, names, s);
    return s;
  }
};
