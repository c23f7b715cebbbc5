// gozintograph: shows a bill of materials, by default "demo.csv" of the working directory.

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <cstdio>

#include "app/command_line.h"
#include "app/viewer_window.h"

int main(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  QCoreApplication::setApplicationName(QStringLiteral("gozintograph"));
  QCoreApplication::setApplicationVersion(QStringLiteral(GOZINTO_VERSION));
  // Parsed before the application exists, so that --help and --version need no display.
  const gozinto::TViewerCommandLine commandLine = gozinto::ParseViewerCommandLine(arguments, QDir::currentPath());
  switch (commandLine.action) {
    case gozinto::TViewerCommandLine::help:
    case gozinto::TViewerCommandLine::version:
      std::fputs(commandLine.text.toLocal8Bit().constData(), stdout);
      return 0;
    case gozinto::TViewerCommandLine::error:
      std::fprintf(stderr, "gozintograph: %s\nTry 'gozintograph --help'.\n", commandLine.text.toLocal8Bit().constData());
      return 2;
    case gozinto::TViewerCommandLine::run:
      break;
  }
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Gozinto"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/desktop/gozintograph.svg")));
  auto window = gozinto::TViewerWindow::Create(commandLine);
  window->show();
  return QApplication::exec();
}
