#pragma once
/// @file
/// Colours of the model: TColor16 on nodes, TGraphicsColor (0x00BBGGRR, red in the low
/// byte) in styles and painting.

#include <cstdint>

namespace gozinto {

/// A colour of styles and painting: 0x00BBGGRR, red in the low byte (the other way round
/// from QRgb and "#rrggbb"; control/qt_color.h converts).
using TGraphicsColor = uint32_t;

/// A node's fill colour: four 16-bit channels.
struct TColor16 {
  uint16_t red = 0;    ///< Red, 0 .. 0xFFFF.
  uint16_t green = 0;  ///< Green, 0 .. 0xFFFF.
  uint16_t blue = 0;   ///< Blue, 0 .. 0xFFFF.
  uint16_t alpha = 0;  ///< Alpha; painting ignores it.
  /// Channel-wise equality.
  friend bool operator==(const TColor16&, const TColor16&) = default;
};

/// @{
/// Named colours as TGraphicsColor.
constexpr TGraphicsColor clBlue = 0xFF0000;
constexpr TGraphicsColor clGreen = 0x008000;
constexpr TGraphicsColor clYellow = 0x00FFFF;
constexpr TGraphicsColor clRed = 0x0000FF;
constexpr TGraphicsColor clSilver = 0xC0C0C0;
constexpr TGraphicsColor clWhite = 0xFFFFFF;
constexpr TGraphicsColor clBlack = 0x000000;
/// @}

/// Each 8-bit channel c becomes c * 257; alpha becomes 0xFFFF; bits 24-31 are ignored.
constexpr TColor16 ToColor16(TGraphicsColor color) {
  return TColor16{static_cast<uint16_t>((color & 0xFF) * 257),
                  static_cast<uint16_t>(((color >> 8) & 0xFF) * 257),
                  static_cast<uint16_t>(((color >> 16) & 0xFF) * 257), 0xFFFF};
}

/// The high byte of red, green and blue; alpha is dropped.
constexpr TGraphicsColor ToGraphicsColor(TColor16 color) {
  return static_cast<TGraphicsColor>(color.red >> 8) |
         (static_cast<TGraphicsColor>(color.green >> 8) << 8) |
         (static_cast<TGraphicsColor>(color.blue >> 8) << 16);
}

}  // namespace gozinto
