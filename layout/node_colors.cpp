#include "layout/node_colors.h"

#include <array>

#include "graph/error.h"
#include "graph/node.h"

namespace gozinto {

namespace {

struct TChannel {
  int32_t Steps = 1;
  int32_t Delta = 0;
  int32_t Start = 0;
  int32_t Current = 0;
};

}  // namespace

TKynCtrlPalette BuildPalette(int32_t count) {
  if (count <= 0) return {};
  TKynCtrlPalette palette(static_cast<size_t>(count));
  std::array<TChannel, 3> channels;  // red, green, blue
  auto product = [&] {
    return int64_t{channels[0].Steps} * channels[1].Steps * channels[2].Steps;
  };
  while (product() < count)
    for (TChannel& channel : channels) {
      if (product() >= count) break;
      ++channel.Steps;
    }
  for (TChannel& channel : channels) {
    channel.Delta = 65535 / channel.Steps;
    channel.Start = 65534 - (channel.Steps - 1) * channel.Delta;
    channel.Current = channel.Start;
  }
  for (TColor16& entry : palette) {
    entry = TColor16{static_cast<uint16_t>(channels[0].Current),
                     static_cast<uint16_t>(channels[1].Current),
                     static_cast<uint16_t>(channels[2].Current), 0};
    // An odometer whose fastest digit is red; blue is never set back (it only passes the
    // top after the last entry).
    for (size_t c = 0; c < channels.size(); ++c) {
      channels[c].Current += channels[c].Delta;
      if (channels[c].Current < 65535 || c + 1 == channels.size()) break;
      channels[c].Current = channels[c].Start;
    }
  }
  return palette;
}

TGraphicsColor DarkenColor(TGraphicsColor color) { return (color >> 1) & 0x7F7F7F; }

void TLvlGraph::SetNodeColors(const TKynCtrlPalette& palette) {
  // A short palette is refused before any node changes, naming the first missing entry.
  if (palette.size() < static_cast<size_t>(NodeCount())) RaiseListIndexError(palette.size());
  for (int32_t i = 0; i < NodeCount(); ++i) nodes_[i]->SetColor(palette[static_cast<size_t>(i)]);
}

}  // namespace gozinto
