// The die's wire-frame strip operation.
#include "VizIdav/PluginSource/plDieStripWF.h"

#include "Service/Core/Dictionary.h"

TDieStripWF::TDieStripWF()
  : Z3D::TPlugin3D("{21D9088F-48D8-4BE9-A2CD-0F1D17711CEB}", "WireFrame", 57376, "#Stamp", zrapi::Strong)
{
}

void TDieStripWF::MakeSolid(WrapSomething obj)
{
  userObject = Z3D::TUserObjectIf(obj.object);
  RC.Init(obj);
  // The strip body of reference 0 is read but never drawn: the feature
  // always reports that there is nothing to show.
  [[maybe_unused]] const WrapSomething Strip = RC.GetWS(0);
  AddError(DC("Нет обєкта") + TString(" ") + TString("Полоса"));
  RC.Unbind();
  userObject = Z3D::TUserObjectIf();
}
