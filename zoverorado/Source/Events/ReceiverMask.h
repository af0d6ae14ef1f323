// Private to the receivers: the test of an event's bit against a mask that
// also tells whether any event was subscribed.
#pragma once

#include "Service/Core/Types.h"

struct TMaskTest {
  Integer Mask;
  bool Any = false;
  bool operator()(Integer bit)
  {
    if (!(Mask & bit))
      return false;
    Any = true;
    return true;
  }
};
