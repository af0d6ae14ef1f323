// The layout of a drawing sheet: its frame, its title block and the block of
// technical requirements above it, in mm from the sheet's edges.
#pragma once

#include "Service/Core/Types.h"

#include <vector>

struct TSheetLayout {
  /// The frame: the binding strip on the left and the margin of the other
  /// sides.
  static constexpr Real BindingStrip = 20, FrameMargin = 5;
  /// The title block, in the frame's lower right corner.
  static constexpr Real TitleBlockWidth = 185, TitleBlockHeight = 55;
  /// The technical requirements stand this far above the title block and
  /// inside its sides.
  static constexpr Real RequirementsGap = 5;
  /// The top of the title block, or of the requirements Height high above
  /// it (0: none).
  static constexpr Real BlocksTop(Real Height)
  {
    return Height > 0 ? FrameMargin + TitleBlockHeight + RequirementsGap + Height : FrameMargin + TitleBlockHeight;
  }
  /// The corners of the requirements' block Height high on a sheet W wide,
  /// as the drawing's block takes them: right, bottom, left, top.
  static std::vector<double> RequirementsCorners(Real W, Real Height)
  {
    const Real bottom = FrameMargin + TitleBlockHeight + RequirementsGap;
    return {W - FrameMargin - RequirementsGap, bottom, W - FrameMargin - TitleBlockWidth + RequirementsGap,
            bottom + Height};
  }
};
