#pragma once
// The whole drawing of a control as a PNG or SVG file, for the viewer's Export Image: the
// writers of gozinto-export, so both write the same picture.

#include <QString>

namespace gozinto {

class TCustomLvlGraphControl;

enum class TDrawingFormat { png, svg };

// The format a file name's extension (.png or .svg, any case) asks for; false for others.
bool DrawingFormatOf(const QString& fileName, TDrawingFormat& format);

// Lays out the control when needed and writes its whole drawing (not just the visible part)
// into `fileName`, PNG at `scale` image pixels per drawing pixel, all or nothing: a failure
// leaves no half file and an existing file stays as it was. Raises std::runtime_error naming
// the file.
void SaveDrawing(TCustomLvlGraphControl& control, TDrawingFormat format, double scale, const QString& fileName);

}  // namespace gozinto
