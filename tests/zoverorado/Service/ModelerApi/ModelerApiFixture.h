// The host-API modeler bound to a headless host for one test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Service/ModelerApi/drModelerAPI.h"
#include "tests/platform/zrapi/HostFixture.h"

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
};

/// The modeler working in the top part of a new part document, with the 3D
/// macros it opened released at the end.
class ModelerApiPartTest : public ModelerApiTest
{
protected:
  void SetUp() override
  {
    ModelerApiTest::SetUp();
    doc = app.GetDocuments()->Add(zrapi::zrDocumentPart, true);
    R().IDoc = doc;
    R().IDoc3D = zrapi::IZelmarDocument3DPtr(doc);
    R().Part = Top(doc);
  }
  void TearDown() override
  {
    R().AMacroObject3D.Release();
    ModelerApiTest::TearDown();
  }

  zrapi::IZelmarDocumentPtr doc;
};
