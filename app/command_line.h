#pragma once
// The viewer's command line: gozintograph [options] [FILE].

#include <QString>
#include <QStringList>

#include "graph/read_options.h"

namespace gozinto {

struct TViewerCommandLine {
  enum TAction { run, help, version, error };
  TAction action = run;
  // For help and version the text to print on standard output, for error the reason.
  QString text;
  // The file to open, absolute; empty for the start without a file (demo.csv of the
  // working directory).
  QString file;
  TReadOptions reading;
};

// Parses `arguments` (the program name first). A relative FILE is taken relative to
// `startDir`, the folder the user started the program in. --help and --version win wherever
// they stand; a bad option value is an error naming the option.
TViewerCommandLine ParseViewerCommandLine(const QStringList& arguments, const QString& startDir);

}  // namespace gozinto
