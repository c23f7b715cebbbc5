/*
 * Turns the command line into a TExportOptions and holds the usage text. ParseExportOptions walks
 * the arguments once from left to right and hands values to small parsers, which return a checked
 * value or call Fail; Fail throws EUsageError, so a caller gets complete options or none. Options
 * may stand in any order, so what depends on the whole line, a missing INPUT or OUTPUT and the
 * final format, is settled after the loop. AsksForHelp is separate, so that help can be answered
 * before parsing, even when the rest of the line is wrong.
 */
#include "tools/export_options.h"

#include <QMetaEnum>
#include <charconv>

namespace gozinto {

namespace {

// Ends with the heading of the reading options because ExportUsage puts kReadOptionsUsage between
// this text and kUsageLayout.
const char* const kUsageHead =
    "usage: gozinto-export INPUT -o OUTPUT [options]\n"
    "\n"
    "Lays out the bill of materials INPUT (- for standard input) as the viewer does and\n"
    "writes OUTPUT by its extension: .png, .svg, .json, .html (any case), or - for JSON\n"
    "on standard output. The .html page is self-contained and interactive: pointing at a\n"
    "part shows what it goes into, as in the viewer; it opens in a browser from disk.\n"
    "\n"
    "Reading:\n";

// The names, defaults and limits here are plain text that nothing compares with the code, so a
// change to an option in ParseExportOptions needs a change here too.
const char* const kUsageLayout =
    "\n"
    "Layout and output:\n"
    "  -T png|svg|json|html          the format, whatever the extension; without -o the\n"
    "                                output is standard output\n"
    "  --split-mode lgesNone|lgesSeparate|lgesMergeSource|lgesMergeTarget|lgesMergeHighest\n"
    "  --high-levels | --no-high-levels\n"
    "  --caption-position lgncLeft|lgncTop|lgncRight|lgncBottom\n"
    "  --node-shape lgnsNone|lgnsRectangle|lgnsEllipse\n"
    "  --edge-shape lgesStraight|lgesCurved\n"
    "  --coloring roles|rgb|none     role colours (default), one colour per node, or none\n"
    "  --crossings builtin|thorough  the viewer's crossing step (default) or the thorough one:\n"
    "                                fewer crossings, more time\n"
    "  --placement builtin|balanced  levels stacked from the top (default) or nodes placed\n"
    "                                for short, straight edges\n"
    "  --edge-ends centre|spread     edges of weight 0 meet in a node's centre (default) or\n"
    "                                spread along its side\n"
    "  --edge-quantities             each edge's quantity written beside its end at the part\n"
    "                                it goes into (PNG, SVG and HTML)\n"
    "  --node-width N\n"
    "  --size WxH                    client size the layout fits (default 1001x606)\n"
    "  --screen-height N             screen height the layout reads (default 1080)\n"
    "  --scale F                     image pixels per drawing pixel (default 1, or less\n"
    "                                to stay within --max-size)\n"
    "  --max-size N                  longest side of a PNG in pixels (default 16384): a\n"
    "                                larger drawing is scaled down, with a note\n"
    "  --max-hidden-nodes N          the most hidden nodes splitting long edges may create\n"
    "                                (default 2000000; -1 for no limit)\n"
    "  --stats                       step times, counts and crossings on standard error\n"
    "\n"
    "usage: gozinto-export INPUT --requirements [CAPTION] -o OUTPUT [--weights]\n"
    "\n"
    "Writes how many of each part one unit of the product CAPTION needs in total (with its\n"
    "lowest level and number of paths), or without CAPTION one column per end product;\n"
    "OUTPUT .csv, .json, or - for JSON on standard output. With --weights the third field\n"
    "is the quantity, otherwise every line counts 1. --requirements=CAPTION takes a\n"
    "caption that starts with '-'.\n";


// Being noreturn, it can end a function that returns a value, as in ParseFormat, without a return
// after it.
[[noreturn]] void Fail(const std::string& why) { throw EUsageError(why); }

// Both limits are allowed values. from_chars takes no leading space or plus sign and reports a
// number too large for the type as an error; comparing end with the end of the text refuses
// trailing characters, so 12px fails and does not become 12.
int32_t ParseInt(const std::string& option, const std::string& text, int32_t min, int32_t max) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max)
    Fail(option + ": not a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ": " + text);
  return value;
}

// Has no upper limit but that of int64_t. The lowest value, -1, stands for no limit.
int64_t ParseMaxHiddenNodes(const std::string& option, const std::string& text) {
  int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < -1)
    Fail(option + ": not a whole number from -1 up: " + text);
  return value;
}

// Takes the names from Qt's meta-object system, so TEnum must be registered there, and a value
// added to the enum is accepted here without a change. The spelling must match, case included.
template <class TEnum>
TEnum ParseEnum(const std::string& option, const std::string& text) {
  const QMetaEnum enumerator = QMetaEnum::fromType<TEnum>();
  bool ok = false;
  const int value = enumerator.keyToValue(text.c_str(), &ok);
  if (!ok) Fail(option + ": unknown value " + text);
  return static_cast<TEnum>(value);
}

// Takes lower case only: -T PNG is refused, although an output named a.PNG is accepted through its
// extension.
TExportFormat ParseFormat(const std::string& text) {
  if (text == "png") return TExportFormat::png;
  if (text == "svg") return TExportFormat::svg;
  if (text == "json") return TExportFormat::json;
  if (text == "html") return TExportFormat::html;
  Fail("-T: unknown format " + text + " (png, svg, json or html)");
}

// The format an output name asks for: its extension in any case, JSON for standard output.
TExportFormat FormatOfName(const std::string& output) {
  if (output == "-") return TExportFormat::json;
  if (const std::optional<TExportFormat> format = FormatOfExtension(output)) return *format;
  Fail("OUTPUT must end in .png, .svg, .json or .html, or be -, or -T must name the format: " + output);
}

// The position in names becomes the enum value, so lgesMergeSource gives 2. The list must keep the
// order of TLvlGraphEdgeSplitMode, counted from 0, and the loop bound must follow its length.
TLvlGraphEdgeSplitMode ParseSplitMode(const std::string& text) {
  const char* names[] = {"lgesNone", "lgesSeparate", "lgesMergeSource", "lgesMergeTarget", "lgesMergeHighest"};
  for (int i = 0; i < 5; ++i)
    if (text == names[i]) return static_cast<TLvlGraphEdgeSplitMode>(i);
  Fail("--split-mode: unknown value " + text);
}

}  // namespace

std::string ExportUsage() { return std::string(kUsageHead) + kReadOptionsUsage + kUsageLayout; }

// Looks at each argument without regard to its place, so -h counts as a request for help even
// where it would be the value of an option.
bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") return true;
  return false;
}

// Expects the arguments without the program name. When an option that needs a value is repeated,
// the last one wins; a second INPUT is an error.
TExportOptions ParseExportOptions(const std::vector<std::string>& args) {
  TExportOptions options;
  bool haveOutput = false;
  // Kept apart from options.format until the loop is done, because -T may come before or after -o
  // and overrides the extension either way.
  std::optional<TExportFormat> format;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the value, so the loop does not read it again as an option. The value may start
    // with a dash, which is what lets -o - and --max-hidden-nodes -1 work. arg stays bound to the
    // option itself, so messages still name it after i has moved.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) Fail(arg + ": value missing");
      return args[++i];
    };
    if (arg == "-o" || arg == "--output") {
      options.output = value();
      haveOutput = true;
    } else if (arg == "-T" || (arg.size() > 2 && arg.starts_with("-T"))) {
      // Both -T svg and -Tsvg are accepted; the second form is cut after its first two characters.
      format = ParseFormat(arg == "-T" ? value() : arg.substr(2));
    } else if (arg == "--max-size") {
      options.maxSize = ParseInt(arg, value(), 1, 1 << 20);
    } else if (arg == "--split-mode") {
      options.splitMode = ParseSplitMode(value());
    } else if (arg == "--high-levels" || arg == "--no-high-levels") {
      // Set to true or false only when one of the two options is given; otherwise it stays empty
      // and the control keeps its stored setting.
      options.highLevels = arg == "--high-levels";
    } else if (arg == "--caption-position") {
      options.captionPosition = ParseEnum<TLvlGraphNodeCaptionPosition>(arg, value());
    } else if (arg == "--node-shape") {
      options.nodeShape = ParseEnum<TLvlGraphNodeShape>(arg, value());
    } else if (arg == "--edge-shape") {
      options.edgeShape = ParseEnum<TLvlGraphEdgeShape>(arg, value());
    } else if (arg == "--coloring") {
      const std::string& text = value();
      if (text == "roles") options.coloring = TExportColoring::roles;
      else if (text == "rgb") options.coloring = TExportColoring::rgb;
      else if (text == "none") options.coloring = TExportColoring::none;
      else Fail("--coloring: unknown value " + text);
    } else if (arg == "--crossings") {
      const std::string& text = value();
      if (text == "builtin") options.crossings = TExportCrossings::builtin;
      else if (text == "thorough") options.crossings = TExportCrossings::thorough;
      else Fail("--crossings: unknown value " + text);
    } else if (arg == "--placement") {
      const std::string& text = value();
      if (text != "builtin" && text != "balanced") Fail("--placement: unknown value " + text);
      options.balancedPlacement = text == "balanced";
    } else if (arg == "--edge-ends") {
      const std::string& text = value();
      if (text != "centre" && text != "spread") Fail("--edge-ends: unknown value " + text);
      options.spreadEdgeEnds = text == "spread";
    } else if (arg == "--edge-quantities") {
      options.edgeQuantities = true;
    } else if (arg == "--node-width") {
      options.nodeWidth = ParseInt(arg, value(), 1, 10000);
    } else if (arg == "--size") {
      const std::string& text = value();
      // Splits at the first x: 1001x606 gives 1001 and 606. In 10x20x30 the second half is 20x30,
      // which ParseInt refuses.
      const size_t x = text.find('x');
      if (x == std::string::npos) Fail("--size: expected WxH: " + text);
      options.size = QSize(ParseInt(arg, text.substr(0, x), 1, 100000), ParseInt(arg, text.substr(x + 1), 1, 100000));
    } else if (arg == "--screen-height") {
      options.screenHeight = ParseInt(arg, value(), 1, 100000);
    } else if (arg == "--scale") {
      const std::string& text = value();
      double scale = 0;
      auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
      // Written as a negated range so that NaN, which from_chars can read, is refused too: each
      // comparison with NaN is false.
      if (error != std::errc() || end != text.data() + text.size() || !(scale > 0 && scale <= 16))
        Fail("--scale: not a number above 0 and at most 16: " + text);
      options.scale = scale;
    } else if (arg == "--max-hidden-nodes") {
      options.maxHiddenNodes = ParseMaxHiddenNodes(arg, value());
    } else if (arg == "--weights") {
      options.reading.weights = true;
    } else if (arg == "--separator") {
      const std::string& text = value();
      const std::optional<char> separator = ParseSeparator(text);
      if (!separator) Fail("--separator: not one character (or tab): " + text);
      options.reading.separator = *separator;
    } else if (arg == "--skip-first-line") {
      options.reading.skipFirstLine = true;
    } else if (arg == "--encoding") {
      const std::string& text = value();
      const std::optional<TTextEncoding> encoding = ParseEncoding(text);
      if (!encoding) Fail("--encoding: unknown value " + text + " (auto, utf-8 or windows-1252)");
      options.reading.encoding = *encoding;
    } else if (arg == "--requirements") {
      options.requirements = true;
      // The caption is optional, so the next argument is taken only when it does not start with a
      // dash: in --requirements -o a.csv there is none. An INPUT placed directly after
      // --requirements would be taken as the caption, so it has to come earlier or after another
      // option.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') options.requirementsOf = args[++i];
    } else if (arg.starts_with("--requirements=")) {
      options.requirements = true;
      options.requirementsOf = arg.substr(std::string("--requirements=").size());
      if (options.requirementsOf.empty()) Fail("--requirements=: caption missing");
    } else if (arg == "--stats") {
      options.stats = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      Fail("unknown option " + arg);
    } else if (options.input.empty()) {
      // A single dash also arrives here, as the name for standard input, since the branch above
      // needs more than one character.
      options.input = arg;
    } else {
      Fail("more than one input: " + arg);
    }
  }
  if (options.input.empty()) Fail("no INPUT given");
  // A string moved in: g++ 12 at -O3 takes the literal's assignment for an overlapping copy.
  if (!haveOutput && format) options.output = std::string(1, '-');
  if (options.output.empty()) Fail("no OUTPUT given (-o)");
  // -T goes before the extension, so -T svg -o a.dat writes SVG, while a.dat alone is refused. For
  // a requirements table format is left as it was, and main checks the output name with
  // CheckRequirementsOutput.
  if (!options.requirements) options.format = format ? *format : FormatOfName(options.output);
  return options;
}

}  // namespace gozinto
