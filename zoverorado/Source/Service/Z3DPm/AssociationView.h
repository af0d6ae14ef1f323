// Associative drawing views of an operation's bodies: a view of a model file
// that shows the body the operation being edited built for one detail.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/Types.h"

#include "platform/zrapi/Core.h"
#include "platform/zrapi/Sheets.h"

namespace Z3D {

/// Hands one body to an associative view: the view shows only the body
/// `Thread` of `component` (the component's path from the top names it in
/// the view's model) from its next update on. Nothing when the view or the
/// component is missing, or when the view is no associative view of an
/// open document.
void BodyToView(const zrapi::IAssociationViewPtr& View, zrapi::IfComponent* component, Integer Thread);

/// Inserts into the current drawing, at (Left, Top) with angle 0, scale 1
/// and the model's top orientation, an associative view of the model file
/// FileName, and shows in it the body that the operation of the current
/// page built for the detail DC, sDC (for a detail it has not built before,
/// the body it adds). Then draws a circle of radius 30 mm at the origin of
/// the current view on its layer 1 (style 4), and clears
/// drApi::ParametricData.
/// False when no view was made, or when no operation page is current: the
/// view then stays in the drawing with no body handed to it.
Boolean drAssociationView(const TString& FileName, Integer DC, Integer sDC, Real Left, Real Top);

}  // namespace Z3D
