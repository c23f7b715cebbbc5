// gozinto-export: the viewer's reader, layout and painting on the command line.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPicture>
#include <QSaveFile>
#include <QSvgGenerator>
#include <chrono>
#include <cstdio>
#include <filesystem>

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
#include "tools/export_options.h"
#include "tools/layout_dump.h"

namespace gozinto {
namespace {

using TClock = std::chrono::steady_clock;

// The viewer's control, timing the steps of its layout run for --stats.
class TExportControl : public TLvlGraphControl {
public:
  explicit TExportControl(bool report) : report_(report) {}

  void DoStartAutoLayout() override {
    Step("levels and long edges");
    TLvlGraphControl::DoStartAutoLayout();
  }
  void MinimizeCrossings() override {
    Step("crossing minimisation");
    TLvlGraphControl::MinimizeCrossings();
  }
  void PlaceLevels(int32_t textHeight) override {
    Step("level positions");
    TLvlGraphControl::PlaceLevels(textHeight);
    Step("node sizes");
  }
  void MinimizeOverlappings(int32_t minPos, int32_t gapInFront, int32_t gapBehind) override {
    Step("node positions");
    TLvlGraphControl::MinimizeOverlappings(minPos, gapInFront, gapBehind);
  }
  void DoEndAutoLayout() override {
    TLvlGraphControl::DoEndAutoLayout();
    Step("");
  }

  // Closes the running step and starts the next ("" for none).
  void Step(const char* name) {
    const TClock::time_point now = TClock::now();
    if (report_ && !current_.empty())
      std::fprintf(stderr, "  %-24s %10.1f ms\n", current_.c_str(),
                   std::chrono::duration<double, std::milli>(now - started_).count());
    current_ = name;
    started_ = now;
  }

private:
  bool report_;
  std::string current_;
  TClock::time_point started_;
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
  // A real (offscreen) window, so that text is measured as in the viewer, whose viewport
  // is the client size the layout fits.
  control.show();
  control.resize(options.size.width() + control.width() - control.viewport()->width(),
                 options.size.height() + control.height() - control.viewport()->height());
}

enum class TFormat { png, svg, json };

TFormat FormatOf(const std::string& output) {
  if (output == "-") return TFormat::json;
  const std::string extension = std::filesystem::path(output).extension().string();
  if (extension == ".png") return TFormat::png;
  if (extension == ".svg") return TFormat::svg;
  if (extension == ".json") return TFormat::json;
  throw EUsageError("OUTPUT must end in .png, .svg or .json, or be -: " + output);
}

// Written to a temporary file beside the output and renamed when complete, so that a
// failure leaves no half file and an existing file stays as it was.
void WriteOutput(const std::string& output, const std::function<bool(QIODevice&)>& write) {
  if (output == "-") {
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || !write(out)) Fail("cannot write to standard output");
    return;
  }
  QSaveFile file(QString::fromStdString(output));
  if (!file.open(QIODevice::WriteOnly))
    Fail("cannot write \"" + output + "\": " + file.errorString().toStdString());
  if (!write(file) || !file.commit()) Fail("cannot write \"" + output + "\": " + file.errorString().toStdString());
}

QSize DrawingSize(TExportControl& control) {
  // Caption rectangles come from painting: paint once into a recording to find them.
  QPicture scratch;
  QPainter painter(&scratch);
  control.RenderDrawing(painter, QSize(control.ClientWidth(), control.ClientHeight()));
  painter.end();
  const QPoint extent = control.GetGraphSize();
  return QSize(std::max(extent.x(), 1), std::max(extent.y(), 1));
}

void WritePicture(TExportControl& control, const TExportOptions& options, TFormat format) {
  const QSize size = DrawingSize(control);
  if (format == TFormat::svg) {
    WriteOutput(options.output, [&](QIODevice& device) {
      QSvgGenerator svg;
      svg.setOutputDevice(&device);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle(QString::fromStdString(options.input));
      QPainter painter(&svg);
      control.RenderDrawing(painter, size);
      return painter.end();
    });
    return;
  }
  const QSize pixels(static_cast<int>(std::ceil(size.width() * options.scale)),
                     static_cast<int>(std::ceil(size.height() * options.scale)));
  if (int64_t{pixels.width()} * pixels.height() > (int64_t{1} << 28))
    Fail("the drawing is " + std::to_string(pixels.width()) + " x " + std::to_string(pixels.height()) +
         " pixels, too large for a PNG: write .svg or .json instead");
  QImage image(pixels, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.scale(options.scale, options.scale);
  control.RenderDrawing(painter, size);
  painter.end();
  WriteOutput(options.output, [&](QIODevice& device) { return image.save(&device, "PNG"); });
}

void WriteFormat(TExportControl& control, const TExportOptions& options, TFormat format) {
  if (format == TFormat::json) {
    const std::string json = LayoutDumpJson(control);
    WriteOutput(options.output, [&](QIODevice& device) {
      return device.write(json.data(), static_cast<qint64>(json.size())) == static_cast<qint64>(json.size());
    });
  } else {
    WritePicture(control, options, format);
  }
}

int Export(const TExportOptions& options) {
  const TFormat format = FormatOf(options.output);
  std::error_code error;
  if (options.output != "-" && std::filesystem::equivalent(options.input, options.output, error))
    Fail("refusing to overwrite the input \"" + options.input + "\"");

  TExportControl control(options.stats);
  ApplyOptions(control, options);
  TLvlGraph& graph = *control.Graph();

  const TClock::time_point start = TClock::now();
  control.BeginUpdate();
  TReadReport report;
  try {
    report = NameOutOfMemory("reading \"" + options.input + "\"", [&] {
      return ReadGraphFile(graph, options.input, TReadOptions{.weights = options.weights, .fileName = {}});
    });
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
  for (int64_t line : report.skippedLines)
    std::fprintf(stderr, "%s:%lld: warning: line skipped, it has fewer than two fields\n", options.input.c_str(),
                 static_cast<long long>(line));
  if (options.coloring == TExportColoring::roles) ColorNodesByRole(graph);
  if (options.stats)
    std::fprintf(stderr, "gozinto-export: %s\n  %-24s %10.1f ms\n", options.input.c_str(), "reading",
                 std::chrono::duration<double, std::milli>(TClock::now() - start).count());

  control.AutoLayout();

  const TClock::time_point writing = TClock::now();
  NameOutOfMemory("writing \"" + options.output + "\"", [&] { WriteFormat(control, options, format); });
  if (options.stats) {
    int64_t edges = 0, hidden = 0;
    for (const TLvlGraphNode* node : graph.NodeList()) {
      edges += node->OutEdgeCount();
      hidden += node->Visible() ? 0 : 1;
    }
    std::fprintf(stderr, "  %-24s %10.1f ms\n", "writing",
                 std::chrono::duration<double, std::milli>(TClock::now() - writing).count());
    std::fprintf(stderr, "  nodes %d (hidden %lld), edges %lld, levels %d, crossings %lld\n", graph.NodeCount(),
                 static_cast<long long>(hidden), static_cast<long long>(edges), graph.LevelCount(),
                 static_cast<long long>(CountLevelCrossings(graph)));
  }
  return 0;
}

}  // namespace
}  // namespace gozinto

int main(int argc, char** argv) {
  using namespace gozinto;
  // Headless by design: no display is needed or used.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kExportUsage, stdout);
    return 0;
  }
  TExportOptions options;
  try {
    options = ParseExportOptions(args);
    FormatOf(options.output);
  } catch (const EUsageError& error) {
    std::fprintf(stderr, "gozinto-export: %s\n\n%s", error.what(), kExportUsage);
    return 2;
  }
  QApplication application(argc, argv);
  try {
    return Export(options);
  } catch (const std::bad_alloc&) {
    // Every step names itself; this is memory that ran out between them.
    std::fputs("gozinto-export: out of memory\n", stderr);
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "gozinto-export: %s\n", error.what());
    return 1;
  }
}
