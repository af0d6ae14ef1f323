// Scalar aliases used throughout the framework and the die application.
#pragma once

#include <cstdint>

using TChar = char;             ///< one text byte (Windows-1251)
using TWideChar = char32_t;     ///< one UTF-32 code point
using PWideChar = TWideChar*;
using Byte = std::uint8_t;
using Integer = std::int32_t;
using UInteger = std::uint32_t;
using Real = double;
using Boolean = bool;
