#pragma once
// The whole drawing of a control as a PNG or SVG file: shared by gozinto-export and the
// viewer's Export Image, so both write the same picture.

#include <QString>

class QIODevice;

namespace gozinto {

class TCustomLvlGraphControl;

enum class TDrawingFormat { png, svg };

// The format a file name's extension (.png or .svg, any case) asks for; false for others.
bool DrawingFormatOf(const QString& fileName, TDrawingFormat& format);

// Lays out the control when needed and writes its whole drawing (not just the visible part)
// to `device`: SVG with `title`, PNG at `scale` image pixels per drawing pixel. Raises
// std::runtime_error when the PNG would be too large or the device refuses the data.
void WriteDrawing(TCustomLvlGraphControl& control, TDrawingFormat format, double scale, const QString& title,
                  QIODevice& device);

// WriteDrawing into `fileName` through a temporary file renamed when complete, so that a
// failure leaves no half file and an existing file stays as it was. Raises
// std::runtime_error naming the file.
void SaveDrawing(TCustomLvlGraphControl& control, TDrawingFormat format, double scale, const QString& fileName);

}  // namespace gozinto
