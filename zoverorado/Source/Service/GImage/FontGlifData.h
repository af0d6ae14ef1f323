// The glyph font built into the program: the memory form of a font stream.
#pragma once

#include "Service/Core/Types.h"

extern const Byte FontGlifData[];
/// The block's size in bytes.
extern const UInteger FontGlifDataSize;
