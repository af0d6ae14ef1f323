// TColor: a 32-bit colour value, red in the low byte, then green, then blue,
// and the named colours.
#pragma once

#include "Service/Core/Types.h"

class TColor
{
public:
  UInteger Color = 0;

  constexpr TColor() = default;
  // Implicit, like the conversion back to UInteger, so plain numbers and colours mix in
  // expressions; the top byte is stored unmasked.
  constexpr TColor(UInteger c) : Color(c) {}
  constexpr operator UInteger() const { return Color; }

  // For clTeal, 0x808000, Red gives 0, Green 0x80 and Blue 0x80; the top byte shows in none of the
  // three.
  constexpr Byte Red() const { return static_cast<Byte>(Color & 0xFF); }
  constexpr Byte Green() const { return static_cast<Byte>((Color >> 8) & 0xFF); }
  constexpr Byte Blue() const { return static_cast<Byte>((Color >> 16) & 0xFF); }
};

inline constexpr TColor clBlack{0};
inline constexpr TColor clMaroon{0x80};
inline constexpr TColor clGreen{0x8000};
inline constexpr TColor clOlive{0x8080};
inline constexpr TColor clNavy{0x800000};
inline constexpr TColor clPurple{0x800080};
inline constexpr TColor clTeal{0x808000};
inline constexpr TColor clGray{0x808080};
inline constexpr TColor clSilver{0xC0C0C0};
inline constexpr TColor clRed{0xFF};
inline constexpr TColor clLime{0xFF00};
inline constexpr TColor clYellow{0xFFFF};
inline constexpr TColor clBlue{0xFF0000};
inline constexpr TColor clFuchsia{0xFF00FF};
inline constexpr TColor clAqua{0xFFFF00};
// Same value as clSilver, so the two compare equal.
inline constexpr TColor clLtGray{0xC0C0C0};
inline constexpr TColor clDkGray{0x808080};
inline constexpr TColor clWhite{0xFFFFFF};
// The three channels read 0xFF as in clWhite; only the top byte differs, so test the whole value.
inline constexpr TColor clNone{0x1FFFFFFF};
// The channels read 0, as in clBlack.
inline constexpr TColor clDefault{0x20000000};
