#pragma once
// A paint device that turns what a QPainter draws into elements of a TSvgDocument: exact
// coordinates, font sizes in pixels, text as characters, and the pixel grid of the raster
// engine kept, so the SVG looks as the PNG of the same drawing.

#include <QPaintDevice>
#include <QSize>
#include <memory>

namespace gozinto {

class TSvgDocument;
class TSvgPaintEngine;

/// Draws into `document`, which must outlive the device; `size` is the drawing's extent in
/// pixels, at 96 dots per inch as an image. Clipping is not carried into the SVG.
class TSvgPaintDevice : public QPaintDevice {
public:
  TSvgPaintDevice(TSvgDocument& document, QSize size);
  ~TSvgPaintDevice() override;
  QPaintEngine* paintEngine() const override;

protected:
  int metric(PaintDeviceMetric metric) const override;

private:
  QSize size_;
  std::unique_ptr<TSvgPaintEngine> engine_;
};

}  // namespace gozinto
