#pragma once
// The command line of gozinto-export.

#include <QSize>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/control_types.h"
#include "graph/read_options.h"

namespace gozinto {

// A command line that cannot be used: exit code 2 with the usage text.
class EUsageError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

enum class TExportColoring { roles, rgb, none };
enum class TExportCrossings { builtin, thorough };
enum class TExportFormat { png, svg, json, html };

struct TExportOptions {
  std::string input;   // "-" is standard input
  std::string output;  // "-" is standard output
  TExportFormat format = TExportFormat::json;  // -T, else the output's extension
  std::optional<TLvlGraphEdgeSplitMode> splitMode;
  std::optional<bool> highLevels;
  std::optional<TLvlGraphNodeCaptionPosition> captionPosition;
  std::optional<TLvlGraphNodeShape> nodeShape;
  std::optional<TLvlGraphEdgeShape> edgeShape;
  TExportColoring coloring = TExportColoring::roles;
  TExportCrossings crossings = TExportCrossings::builtin;
  bool balancedPlacement = false;  // --placement balanced
  bool spreadEdgeEnds = false;     // --edge-ends spread
  bool edgeQuantities = false;     // --edge-quantities
  std::optional<int32_t> nodeWidth;
  QSize size{1001, 606};
  int32_t screenHeight = 1080;
  std::optional<double> scale;  // none: 1, or what keeps the image within maxSize
  int32_t maxSize = 16384;      // pixels on the longer side of a PNG
  std::optional<int64_t> maxHiddenNodes;
  TReadOptions reading;
  bool stats = false;
  // --requirements: write the total requirements table instead of a drawing; of the part
  // named by requirementsOf, or of every end product when it is empty.
  bool requirements = false;
  std::string requirementsOf;
};

// The format a file name's extension asks for: .png, .svg, .json or .html (.htm) in any case; none for
// another extension.
inline std::optional<TExportFormat> FormatOfExtension(const std::string& name) {
  std::string extension = std::filesystem::path(name).extension().string();
  for (char& c : extension)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (extension == ".png") return TExportFormat::png;
  if (extension == ".svg") return TExportFormat::svg;
  if (extension == ".json") return TExportFormat::json;
  if (extension == ".html" || extension == ".htm") return TExportFormat::html;
  return std::nullopt;
}

// Raises EUsageError with a one-line reason.
TExportOptions ParseExportOptions(const std::vector<std::string>& args);

// Whether the command line asks for the usage text, wherever --help or -h stands.
bool AsksForHelp(const std::vector<std::string>& args);

// The whole usage text.
std::string ExportUsage();

}  // namespace gozinto
