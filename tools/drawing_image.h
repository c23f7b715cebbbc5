#pragma once
// The whole drawing of a control as a PNG, an SVG or a web page, for the viewer's Export: the
// writers of gozinto-export, so both write the same picture.

#include <QString>

namespace gozinto {

class TCustomLvlGraphControl;

// Lays out the control when needed and writes its whole drawing (not just the visible part)
// into `fileName` in the format its extension names (.png, .svg or .html, any case), PNG at
// `scale` image pixels per drawing pixel, all or nothing: a failure leaves no half file and an
// existing file stays as it was. The SVG and the page are titled `title` (the bill of
// materials' name; the file's own name when empty). Raises std::runtime_error naming the file,
// also for another extension.
void SaveDrawing(TCustomLvlGraphControl& control, double scale, const QString& fileName,
                 const QString& title = {});

}  // namespace gozinto
