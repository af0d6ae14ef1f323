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
  // An operation still bound to its feature (its page is open) saw the
  // bodies of the features before as they were then; a rebuild of those
  // features has replaced them.
  Op.Solids.Init(Op.Object.component, false);
  return true;
}

void SetResultOption(Z3D::TPlugin3D& Op, Boolean On)
{
  if (Op.userOperation)
    Op.userOperation->SetResultOption(On);
}

}  // namespace DieBlock
