#pragma once
// The whole drawing of a control as a PNG or SVG file, for the viewer's Export Image: the
// writers of gozinto-export, so both write the same picture.

#include <QString>

namespace gozinto {

class TCustomLvlGraphControl;

// Lays out the control when needed and writes its whole drawing (not just the visible part)
// into `fileName` in the format its extension names (.png or .svg, any case), PNG at `scale`
// image pixels per drawing pixel, all or nothing: a failure leaves no half file and an
// existing file stays as it was. Raises std::runtime_error naming the file, also for another
// extension.
void SaveDrawing(TCustomLvlGraphControl& control, double scale, const QString& fileName);

}  // namespace gozinto
