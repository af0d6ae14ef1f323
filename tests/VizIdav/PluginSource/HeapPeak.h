// The bytes a program holds on the heap, counted by its own malloc family.
#pragma once

#include <cstddef>

namespace heappeak {

/// True when this program counts its heap (the counting allocator is linked
/// in and no sanitizer's allocator stands in its place).
bool Counting();
/// Bytes held now (as malloc_usable_size gives them).
std::size_t Live();
/// The most bytes held at once since the last ResetPeak (or the start).
std::size_t Peak();
/// Starts a new peak from the bytes held now.
void ResetPeak();
/// Blocks handed out since the start.
std::size_t Allocations();

}  // namespace heappeak
