// The common start and end of the die operations' builds.
#include "VizIdav/PluginSource/plDieBlock.h"

#include "Service/Core/TDebug.h"

namespace DieBlock {

Boolean BeginBuild(Z3D::TPlugin3D& Op, const char* Method, const zrapi::WrapSomething& obj)
{
  TDebug::Instance().AOutput(TString(Method));
  if (!Op.Begin(obj))
    return false;
  Op.Results.Clear();
  return true;
}

void SetResultOption(Z3D::TPlugin3D& Op, Boolean On)
{
  if (Op.userOperation)
    Op.userOperation->SetResultOption(On);
}

}  // namespace DieBlock
