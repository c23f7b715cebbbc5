// The input file reader on arbitrary bytes: byte-order marks, every line break, NUL bytes,
// broken UTF-8 and UTF-16, huge lines, every reading option. Whatever the bytes, reading ends
// in a consistent graph, and the files written from it parse, whatever the captions.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "output_check.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace gozinto;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = DecodeText(bytes);
  for (bool weights : {false, true}) {
    TLvlGraph graph;
    TReadReport report;
    try {
      report = ReadEdges(graph, text, TReadOptions{.weights = weights, .fileName = "fuzz"});
    } catch (const ELvlGraphError&) {
      FUZZ_CHECK(weights);  // only a bad weight is an error
      continue;
    }
    FUZZ_CHECK(report.lineCount == static_cast<int64_t>(SplitLines(text).size()));
    FUZZ_CHECK(graph.NodeCount() <= 2 * (report.lineCount - static_cast<int64_t>(report.skippedLines.size())));
    graph.ConsistencyCheck(false);
    for (const TLvlGraphNode* node : graph.NodeList()) {
      // Every caption is found again, and finds a node with the same caption.
      FUZZ_CHECK(SameCaption(graph.GetNode(node->Caption(), false)->Caption(), node->Caption(), false));
      FUZZ_CHECK(node->InWeight() >= 0 && node->OutWeight() >= 0);
    }
    ColorNodesByRole(graph);
    CheckCaptionsParse(graph, bytes.substr(0, 255));
  }

  // The reading options taken from the first byte; the rest is the file.
  if (size == 0) return 0;
  TReadOptions options;
  const char separators[] = {';', ',', '\t', '|'};
  options.separator = separators[data[0] & 3];
  options.skipFirstLine = (data[0] & 4) != 0;
  options.weights = (data[0] & 8) != 0;
  options.encoding = static_cast<TTextEncoding>((data[0] >> 4) % 3);
  TLvlGraph graph;
  try {
    const TReadReport report = ReadGraphBytes(graph, bytes.substr(1), options);
    FUZZ_CHECK(report.skippedTexts.size() == std::min(report.skippedLines.size(), kSkippedTextsKept));
    FUZZ_CHECK(report.notices.spaceVariants.size() <= kSpaceVariantsKept);
    if (options.encoding == TTextEncoding::windows1252) FUZZ_CHECK(!report.notices.notUtf8);
  } catch (const ELvlGraphError&) {
    FUZZ_CHECK(options.weights);
    return 0;
  }
  graph.ConsistencyCheck(false);
  return 0;
}
