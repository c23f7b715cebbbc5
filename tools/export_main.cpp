// gozinto-export: the viewer's reader, layout and painting on the command line.

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "app/viewer_settings.h"
#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "control/stored_settings.h"
#include "control/thorough_crossings_handler.h"
#include "graph/error.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "layout/crossings/crossing_count.h"
#include "tools/export_input.h"
#include "tools/export_options.h"
#include "tools/export_output.h"
#include "tools/output_file.h"
#include "tools/requirements_output.h"

namespace gozinto {
namespace {

using TClock = std::chrono::steady_clock;

// Wall and CPU time of the steps of an export, for --stats: CPU time is what compares on a
// machine whose other work stretches the wall time.
class TStepTimes {
public:
  explicit TStepTimes(bool report) : report_(report) {}

  bool Reports() const { return report_; }

  // Closes the running step and starts the next ("" for none).
  void Step(const char* name) {
    const TClock::time_point now = TClock::now();
    const double cpu = CpuMilliseconds();
    if (report_ && !current_.empty())
      std::fprintf(stderr, "  %-24s %10.1f ms %10.1f ms CPU\n", current_.c_str(),
                   std::chrono::duration<double, std::milli>(now - started_).count(), cpu - cpuStarted_);
    current_ = name;
    started_ = now;
    cpuStarted_ = cpu;
  }

  static double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }

private:
  bool report_;
  std::string current_;
  TClock::time_point started_;
  double cpuStarted_ = 0;
};

// The viewer's control, timing the steps of its layout run for --stats.
class TExportControl : public TLvlGraphControl {
public:
  explicit TExportControl(TStepTimes& times) : times_(times) {}

  void DoStartAutoLayout() override {
    times_.Step("levels and long edges");
    TLvlGraphControl::DoStartAutoLayout();
  }
  void MinimizeCrossings() override {
    times_.Step("crossing minimisation");
    TLvlGraphControl::MinimizeCrossings();
  }
  void PlaceLevels(int32_t textHeight) override {
    times_.Step("level positions");
    TLvlGraphControl::PlaceLevels(textHeight);
    times_.Step("node sizes");
  }
  void MinimizeOverlappings(int32_t minPos, int32_t gapInFront, int32_t gapBehind) override {
    times_.Step("node positions");
    TLvlGraphControl::MinimizeOverlappings(minPos, gapInFront, gapBehind);
  }
  void DoEndAutoLayout() override {
    TLvlGraphControl::DoEndAutoLayout();
    times_.Step("");
  }

private:
  TStepTimes& times_;
};

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

void ApplyOptions(TExportControl& control, const TExportOptions& options) {
  ApplyStoredSettings(control, ViewerControlSettings());
  if (options.splitMode) control.EdgeStyle()->SetSplitMode(*options.splitMode);
  if (options.highLevels)
    control.SetOptions(*options.highLevels ? control.Options() | lgoHighLevels
                                           : control.Options() & ~TLvlGraphCtrlOptions(lgoHighLevels));
  if (options.captionPosition) control.NodeStyle()->SetCaptionPosition(*options.captionPosition);
  if (options.nodeShape) control.NodeStyle()->SetShape(*options.nodeShape);
  if (options.edgeShape) control.EdgeStyle()->SetShape(*options.edgeShape);
  if (options.nodeWidth) control.NodeStyle()->SetWidth(*options.nodeWidth);
  if (options.maxHiddenNodes) control.SetHiddenNodeBudget(*options.maxHiddenNodes);
  control.NodeStyle()->SetColoring(options.coloring == TExportColoring::rgb ? lgncRGB : lgncNone);
  control.SetScreenHeight(options.screenHeight);
  if (options.crossings == TExportCrossings::thorough) control.OnMinimizeCrossings = ThoroughCrossingsHandler();
  if (options.balancedPlacement) control.SetOptions(control.Options() | lgoBalancedPlacement);
  if (options.spreadEdgeEnds) control.SetOptions(control.Options() | lgoSpreadEdgeEnds);
  if (options.edgeQuantities) control.SetOptions(control.Options() | lgoEdgeQuantities);
  // A real (offscreen) window, so that text is measured as in the viewer, whose viewport
  // is the client size the layout fits.
  control.show();
  control.resize(options.size.width() + control.width() - control.viewport()->width(),
                 options.size.height() + control.height() - control.viewport()->height());
}

TReadReport ReadInput(TLvlGraph& graph, const TExportOptions& options) {
  if (options.input != "-") return ReadGraphFile(graph, options.input, options.reading);
  std::string bytes;
  char buffer[1 << 16];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) bytes.append(buffer, got);
  if (std::ferror(stdin)) Fail("cannot read standard input");
  TReadOptions reading = options.reading;
  reading.fileName = "standard input";
  return ReadGraphBytes(graph, std::move(bytes), reading);
}

int Export(const TExportOptions& options) {
  RefuseOverwritingInput(options);
  TOutputFile::CheckTarget(options.output);

  TStepTimes times(options.stats);
  auto control = std::make_unique<TExportControl>(times);
  ApplyOptions(*control, options);
  TLvlGraph& graph = *control->Graph();

  if (times.Reports()) std::fprintf(stderr, "gozinto-export: %s\n", options.input.c_str());
  times.Step("reading");
  control->BeginUpdate();
  TReadReport report;
  try {
    report = NameOutOfMemory("reading \"" + options.input + "\"", [&] { return ReadInput(graph, options); });
  } catch (...) {
    control->EndUpdate();
    throw;
  }
  control->EndUpdate();
  ReportSkippedLines(options.input, report.skippedLines);
  // An empty drawing is almost always the wrong file or separator: scripts must notice.
  if (graph.NodeCount() == 0)
    Fail("no edge read from \"" + options.input + "\" (no line has two fields), nothing written");
  if (options.coloring == TExportColoring::roles) ColorNodesByRole(graph);

  control->AutoLayout();

  times.Step("writing");
  NameOutOfMemory("writing \"" + options.output + "\"", [&] { WriteExport(*control, options); });
  times.Step("");
  if (times.Reports()) {
    int64_t edges = 0, hidden = 0;
    for (const TLvlGraphNode* node : graph.NodeList()) {
      edges += node->OutEdgeCount();
      hidden += node->Visible() ? 0 : 1;
    }
    std::fprintf(stderr, "  nodes %d (hidden %lld), edges %lld, levels %d, crossings %lld\n", graph.NodeCount(),
                 static_cast<long long>(hidden), static_cast<long long>(edges), graph.LevelCount(),
                 static_cast<long long>(CountLevelCrossings(graph)));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(stderr, "  peak memory %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  }
  // The process ends right after a finished export (see main): the system takes the memory
  // back at once, where destroying a graph of a million nodes one by one takes seconds.
  static_cast<void>(control.release());
  return 0;
}

// Keeps the platform's notes on a headless run (no runtime directory and the like) and the
// painter's warnings off stderr: the tool detects what fails and says so in its own words.
// Everything else from Qt is shown, marked as Qt's.
void QtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const bool noise = type == QtWarningMsg && ((context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) ||
                                              message.startsWith(QLatin1String("QPainter::")) ||
                                              message.startsWith(QLatin1String("QStandardPaths: ")));
  if (!noise) std::fprintf(stderr, "gozinto-export: Qt: %s\n", qPrintable(message));
}

}  // namespace
}  // namespace gozinto

int main(int argc, char** argv) {
  using namespace gozinto;
  // The layout steps make tables of a few megabytes each and free them when the step ends.
  // The allocator's own threshold for blocks of their own rises to the largest block freed
  // so far (the file's text, after reading), so they would be carved from the heap, and
  // their pages would stay with the process when freed, under every later step's tables: a
  // fixed threshold gives them back to the system as each step ends.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  // Headless by design: no display is needed or used.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (AsksForHelp(args)) {
    std::fputs(ExportUsage().c_str(), stdout);
    return 0;
  }
  TExportOptions options;
  try {
    options = ParseExportOptions(args);
    if (options.requirements) CheckRequirementsOutput(options.output);
  } catch (const EUsageError& error) {
    std::fprintf(stderr, "gozinto-export: %s\n\n%s", error.what(), ExportUsage().c_str());
    return 2;
  }
  qInstallMessageHandler(QtMessages);
  // The requirements table needs no window system: no application is created for it.
  std::optional<QApplication> application;
  if (!options.requirements) application.emplace(argc, argv);
  try {
    if (options.requirements) {
      WriteRequirements(options);
      return 0;
    }
    const int code = Export(options);
    // Nothing is left to do but free memory: the output is complete (written and renamed, or
    // written to standard output unbuffered), so the graph, the control and the application
    // are left to the system instead of being destroyed piece by piece.
    std::fflush(nullptr);
    std::_Exit(code);
  } catch (const std::bad_alloc&) {
    // Every step names itself; this is memory that ran out between them.
    std::fputs("gozinto-export: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gozinto-export: %s\n", error.what());
    return 1;
  }
}
