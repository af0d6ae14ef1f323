// A part with the toy operation registered, the host-API modeler on its
// document, and a page of the toy's feature whose OnStop answer is chosen.
#pragma once

#include <optional>

#include "Service/Z3DPm/pmUserObject3D.h"
#include "tests/zoverorado/Service/Z3D/ToyOperation.h"

#include "platform/p7k/PkSolid.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Tessellation.h"

inline Str U(const char* utf8)
{
  Str s;
  s.SetUtf8(utf8);
  return s;
}

/// The toy's page.
class TToyPage : public Z3D::TpmUserObject3D
{
public:
  explicit TToyPage(Z3D::TUserObject& u)
    : TpmUserObject3D(u, U("Игрушка"), U("Высота"), zrapi::pnEnterEscHelp, 55, U("Параметры"))
  {
  }
  Boolean OnStop() override
  {
    ++Stops;
    return StopAnswer && TpmUserObject3D::OnStop();
  }
  bool StopAnswer = true;
  int Stops = 0;
};

class PageTest : public ToyDocTest
{
protected:
  void SetUp() override
  {
    ToyDocTest::SetUp();
    R().ProgressBar = app.GetProgressBar();
  }

  std::vector<zrapi::TessellationRecord> Store() const { return zrapi::TessellationStore(doc.Get()); }
  std::optional<zrapi::TessellationRecord> Record(long id) const
  {
    for (const zrapi::TessellationRecord& r : Store())
      if (r.Id == id)
        return r;
    return std::nullopt;
  }
  /// The volume of the feature's first result body (a toy box: 200 H mm3);
  /// -1 for none.
  static double FirstVolume(const zrapi::IUserObject3DPtr& u)
  {
    zrapi::TAResult& r = ResultOf(u);
    return r.empty() || !r.at(0).m_solid ? -1 : CalculateVolume(*r.at(0).m_solid);
  }
};
