// Private to the headless host: the sketch editor that host command 10707
// opens on the selected sketch.
#pragma once

#include "platform/zrapi/core/HostState.h"

namespace zrapi::detail {

/// Host command: edit the selected sketch in the sketch editor.
constexpr int SketchEditCommand = 10707;
/// Host command issued after the editor closed; only noted.
constexpr int SketchRefreshCommand = 38965;

/// Opens the sketch selected in the active document in the editor (a sketch
/// open before is closed first); false when no sketch is selected.
bool OpenSketchEditor(HostState& h);
/// Whether a sketch is open in the editor.
bool SketchEditorOpen(const HostState& h);
/// Closes the editor (`forced`: because the user's actions ran out, as the
/// journal notes); false when it was not open.
bool CloseSketchEditor(HostState& h, bool forced);

}  // namespace zrapi::detail
