// gozintograph: shows a bill of materials, by default "demo.csv" of the working directory.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <chrono>
#include <cstdio>

#include "app/command_line.h"
#include "app/viewer_window.h"
#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"

namespace {

// With GOZINTO_PRINT_TIMES set, the end of the first paint and of the first paint of a
// drawing go to stderr, in milliseconds since main began and since the epoch (for a script
// that knows when it started the program): what bench/README.md reports.
void PrintTimes(gozinto::TViewerWindow& window, const QElapsedTimer& sinceMain) {
  gozinto::TLvlGraphControl& control = *window.Control();
  auto print = [&sinceMain](const char* what) {
    const auto epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::fprintf(stderr, "gozintograph: %s %lld ms (epoch %lld ms)\n", what, static_cast<long long>(sinceMain.elapsed()),
                 static_cast<long long>(epoch.count()));
  };
  auto previous = control.OnDrawStep;
  control.OnDrawStep = [&window, previous, print, painted = false, drawn = false](
                           gozinto::TCustomLvlGraphControl* sender, gozinto::TLvlGraphDrawStep step, bool& skip) mutable {
    if (previous) previous(sender, step, skip);
    if (step != gozinto::lgdsFinish) return;
    if (!std::exchange(painted, true)) print("first paint");
    if (!drawn && sender->Graph()->NodeCount() > 0 && !window.Busy()) {
      drawn = true;
      print("drawing finished");
    }
  };
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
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
  // A file of the command line is opened once the window shows, so that it shows at once.
  auto window = gozinto::TViewerWindow::Create(commandLine, gozinto::TViewerWindow::TStartOpen::afterFirstPaint);
  if (qEnvironmentVariableIsSet("GOZINTO_PRINT_TIMES")) PrintTimes(*window, sinceMain);
  window->show();
  return QApplication::exec();
}
