// Private to the headless host: the points of a sketch as host-core
// objects a feature can refer to (interface 2012), found again in the
// document file by their sketch and their place among its points.
#pragma once

#include <cstdint>

namespace zrapi::detail {

class Object2D;
class PartObject;
class SketchObject;

/// The sketch a drawing object of a sketch's contents belongs to; null for
/// an object of any other document and for a deleted one.
SketchObject* SketchOfPoint(Object2D* o);
/// The part of the sketch of a sketch point; null as above.
PartObject* PartOfSketchPoint(Object2D* o);
/// Where a sketch point is in the document file: its sketch's local number
/// and its place among the sketch's points (drawing order); false for
/// anything that is no live sketch point.
bool SketchPointPlace(Object2D* o, std::uint32_t& sketchLocal, std::uint32_t& index);
/// The point `index` of a sketch (drawing order); null when it has fewer.
Object2D* SketchPointAt(SketchObject* sketch, std::uint32_t index);

}  // namespace zrapi::detail
