// Profiles that several plates of the die set draw into their own sketches.
#include "VizIdav/DieSource/DieSet/DieSetSketches.h"

#include <cmath>

#include "Service/Modeler/drControlModel.h"
#include "Service/P7K/drModelerP7K.h"
#include "VizIdav/DieSource/DieModel/DcDetail.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"

// Draws knife and cross-arm profiles into a sketch the caller has already opened; the caller makes
// the cut afterwards. The rest gathers a plate's cuts on the kernel modeler and gives a build its
// own modeler.
Boolean drKnifeReliefWindows(const TDetail& D)
{
  const TDieStepKnife& K = StepKnife;
  const TControlModel& CM = GetControlModel();
  const Boolean right = CM.ExistDetail(dsNizPravyj), left = CM.ExistDetail(dsNizLivyj);
  if (right) {
    D.drMtr(K.RU.x + K.Width, K.RU.y, 0, 1);
    // The frame's origin is at RU.y, so the window reaches 1 beyond the knife at both ends: y from
    // 10 to 40 gives -31 to 1 here, 9 to 41 on the plate.
    D.drRectAngle(-1 - K.Width, K.LD.y - K.RU.y - 1, 1, 1, 1);
    D.drDeleteMtr();
  }
  if (left) {
    D.drMtr(K.LD.x - K.Width, K.RU.y, 0, 1);
    D.drRectAngle(K.Y29 + 1, K.LD.y - K.RU.y - 1, -1, 1, 1);
    D.drDeleteMtr();
  }
  return right || left;
}

Boolean drCrossArmEjectorHoles(const TDetail& D)
{
  if (!DieCfg.Puansons.IsTypicalCrossArm())
    return false;
  const TCrossArm& CA = *DieCfg.Puansons.GetCrossArm();
  D.drMtr(CA.x, CA.y, 0, 1);
  D.drCircle(CA.OustDX, CA.OustDY, CA.OustRadius, 1);
  // An ejector on the centre would mirror onto itself, so the second circle needs an offset in x
  // or y.
  if (std::fabs(CA.OustDX) > 2e-6 || std::fabs(CA.OustDY) > 2e-6)
    D.drCircle(-CA.OustDX, -CA.OustDY, CA.OustRadius, 1);
  D.drDeleteMtr();
  return true;
}

void drKnifeOpenings(const TDetail& D, Boolean isSize)
{
  const TDieStepKnife& K = StepKnife;
  K.drOtvirNizPravyjV3(D.Modeler(), K.RU.x, K.RU.y, 0, 1, 1, isSize);
  K.drOtvirNizLivyjV3(D.Modeler(), K.LD.x, K.RU.y, 0, 1, 1, isSize);
}

P7K::TModelerP7K* KernelOf(const TDetail& D) { return dynamic_cast<P7K::TModelerP7K*>(&D.Modeler()); }

TPlateCuts::TPlateCuts(const TDetail& D) : Kernel(KernelOf(D))
{
  if (Kernel)
    Kernel->BeginCuts();
}

TPlateCuts::~TPlateCuts()
{
  // An exception leaving a destructor during unwinding would terminate the program.
  try {
    End();
  } catch (...) {  // the build that unwinds reports its own failure
  }
}

void TPlateCuts::End()
{
  if (Kernel)
    Kernel->EndCuts();
  // With the pointer cleared, the destructor does nothing after an explicit End.
  Kernel = nullptr;
}

void BuildOnOwnModeler(const TModeler3D& Shared, const std::function<void(TModeler3D&)>& Build)
{
  P7K::TModelerP7K own;
  own.R2->Let(Shared.R2());
  Build(own);
  P7K::ReleaseProducts(own);
}
