// The selector of the bridge.
#include "Service/Z3D/TSelectorZ3D.h"

#include "Service/Core/Messager.h"
#include "Service/P7K/DebugSaveP7K.h"
#include "Service/Z3D/drZ3D.h"

namespace Z3D {

// Turns host-core objects into API objects for the host-API selector; the debugging variants
// select first and then ask the user.
TSelectorZ3D Selector(drApi::TSelectorAPI::Instance());

void TSelectorZ3D::Select(const zrapi::WrapSomething& Object)
{
  Selector.Select(Transfer(Object));
}

Boolean TSelectorZ3D::DebugSelect(const zrapi::WrapSomething& Object, const TString& Text, Boolean Question)
{
  // With debugging off, a true Question comes back as true with no box shown, so the caller
  // proceeds as after a yes.
  if (!Object.object || !Object.component || !DebugP7K.Active() || !Question)
    return Question;
  Select(Object);
  return Messager.QuestionBox(Text, true);
}

Boolean TSelectorZ3D::DebugSelect(const zrapi::WrapSomething& Object1, const zrapi::WrapSomething& Object2,
                                  const TString& Text, Boolean Question)
{
  if (!DebugP7K.Active() || !Question)
    return Question;
  Select(Object1);
  Select(Object2);
  return Messager.QuestionBox(Text, true);
}

}  // namespace Z3D
