// The host's programming interface, all of it.
#pragma once

#include "platform/zrapi/Application.h"
#include "platform/zrapi/Base.h"
#include "platform/zrapi/Documents.h"
#include "platform/zrapi/Enums.h"
#include "platform/zrapi/LibraryEntry.h"
#include "platform/zrapi/Model.h"
#include "platform/zrapi/Selection.h"
#include "platform/zrapi/Storage.h"
#include "platform/zrapi/Transfer.h"
#include "platform/zrapi/Events.h"
#include "platform/zrapi/PropertyManager.h"
#include "platform/zrapi/Process.h"
#include "platform/zrapi/Tessellation.h"
#include "platform/zrapi/Frame.h"
#include "platform/zrapi/Drawing2D.h"
#include "platform/zrapi/Model3DAux.h"
