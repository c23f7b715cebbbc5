#include "graph/line_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "graph/edge_line_walk.h"
#include "graph/line_split_worker.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// Everything a read decides: the nodes in order, and every node's out- and in-edges in list
// order, each by its far end's index and its weight.
std::string Describe(const TLvlGraph& graph) {
  std::unordered_map<const TLvlGraphNode*, int32_t> index;
  for (int32_t i = 0; i < graph.NodeCount(); ++i) index[graph.Nodes(i)] = i;
  std::string out;
  for (const TLvlGraphNode* node : graph.NodeList()) {
    out += "[" + node->Caption() + "] out";
    for (int32_t k = 0; k < node->OutEdgeCount(); ++k)
      out += " " + std::to_string(index.at(node->OutEdges(k)->Target())) + "/" +
             std::to_string(node->OutEdges(k)->Weight());
    out += " in";
    for (int32_t k = 0; k < node->InEdgeCount(); ++k) out += " " + std::to_string(index.at(node->InEdges(k)->Source()));
    out += "\n";
  }
  return out;
}

// Every kind of line a file holds, many batches of them: comments and other one-field lines,
// blank lines, weighted and unweighted edges, third fields that are no number, duplicate
// edges, self-loops, case variants, empty and long captions, all three line breaks, a byte
// that is not UTF-8 (unless `utf8`), and a bad quantity at `badLine` (none when negative).
std::string MixedText(char separator, int lines, int badLine, bool utf8) {
  const std::vector<std::string> captions = {"Car",   "car",           "CAR", "Wheel", "wheel ", "", "Engine",
                                             "\xC3\x84rmel", "Piston", "x",   "X",     "Bolt M8", "bolt m8",
                                             "A caption longer than a string keeps inside"};
  const std::vector<std::string> breaks = {"\n", "\r\n", "\r"};
  const std::string sep(1, separator);
  std::mt19937 random(11);
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  std::string text;
  for (int line = 0; line < lines; ++line) {
    if (line == badLine) {
      text += "a" + sep + "b" + sep + "1.5x\n";
      continue;
    }
    switch (random() % 12) {
      case 0: text += "# " + pick(captions); break;
      case 1: break;
      case 2: text += pick(captions) + sep + pick(captions) + sep + "3" + sep + "more"; break;
      case 3: text += pick(captions) + sep + pick(captions) + sep + "0.25"; break;
      case 4: text += pick(captions) + sep + pick(captions) + sep; break;
      case 5: text += "Loop" + sep + "loop"; break;
      case 6: text += "Car" + sep + "Wheel"; break;
      case 7: text += std::to_string(line % 5000) + sep + std::to_string(line % 3000); break;
      default: text += pick(captions) + std::to_string(line % 700) + sep + pick(captions);
    }
    if (line == lines / 2 && !utf8) text += "\xFF";
    text += pick(breaks);
  }
  return text;
}

// What one read gave, raised or not.
struct TOutcome {
  std::string graph;
  TReadReport report;
  bool validUtf8 = false;
  std::string raised;
  int64_t done = 0;
  std::string hooked;
};

// What a graph holds or does beside the read: `prepare` runs before it, `onLine` after each
// line's hook.
struct TGraphSetup {
  std::function<void(TLvlGraph&)> prepare;
  std::function<void(TLvlGraph&, size_t line)> onLine;
};

// Reads `text` one way; `cancelAt`/`throwAt` (0-based, negative: never) cancel the read or
// raise from the hook once a line from there on has been added.
TOutcome Read(const std::string& text, const TReadOptions& options, TLineSplitting splitting, bool watched,
              int64_t cancelAt = -1, int64_t throwAt = -1, const TGraphSetup& setup = {}) {
  TOutcome outcome;
  TLvlGraph graph;
  if (setup.prepare) setup.prepare(graph);
  TReadWatch watch;
  const TLineEdgeHook hook = [&](const TLvlGraphEdge& edge, std::string_view third, size_t line) {
    outcome.hooked += std::to_string(line) + ":" + edge.Source()->Caption() + ">" + edge.Target()->Caption() + ":" +
                      std::string(third) + "\n";
    if (cancelAt >= 0 && static_cast<int64_t>(line) >= cancelAt) watch.cancelled = true;
    if (throwAt >= 0 && static_cast<int64_t>(line) >= throwAt) throw std::runtime_error("from the hook");
    if (setup.onLine) setup.onLine(graph, line);
  };
  try {
    outcome.report = FeedEdgeLines(graph, text, options, watched ? &watch : nullptr, hook, splitting, &outcome.validUtf8);
  } catch (const EReadCancelled&) {
    outcome.raised = "cancelled";
  } catch (const std::exception& error) {
    outcome.raised = error.what();
  }
  outcome.graph = Describe(graph);
  outcome.done = watch.done;
  return outcome;
}

// Long texts are compared line by line, so that a failure shows where they part.
void ExpectSameLines(const std::string& worker, const std::string& here, const char* what) {
  const std::vector<std::string_view> a = SplitLines(worker), b = SplitLines(here);
  const size_t common = std::min(a.size(), b.size());
  const size_t first = static_cast<size_t>(std::mismatch(a.begin(), a.begin() + common, b.begin()).first - a.begin());
  EXPECT_EQ(a.size(), b.size()) << what;
  if (first < common) {
    EXPECT_EQ(a[first], b[first]) << what << ", line " << first;
  }
}

void ExpectSame(const TOutcome& here, const TOutcome& worker) {
  EXPECT_EQ(worker.raised, here.raised);
  ExpectSameLines(worker.graph, here.graph, "graph");
  ExpectSameLines(worker.hooked, here.hooked, "lines handed to the hook");
  EXPECT_EQ(worker.done, here.done);
  if (!here.raised.empty()) return;
  EXPECT_EQ(worker.report.lineCount, here.report.lineCount);
  EXPECT_EQ(worker.report.skippedLines, here.report.skippedLines);
  EXPECT_EQ(worker.report.skippedTexts, here.report.skippedTexts);
  EXPECT_EQ(worker.validUtf8, here.validUtf8);
}

// Lines split on a worker and handed over in batches must build exactly what the reading
// thread builds splitting them itself, report the same, raise the same at the same line, and
// stop at the same checkpoint when cancelled; far more lines than the worker's ring holds.
TEST(LineFeedTest, WorkerReadsAsTheReadingThreadDoes) {
  constexpr int kLines = 20000;
  constexpr int64_t kBeforeLastCheckpoint = -2;
  static_assert(kLines > 2 * TLineSplitWorker::kBatch * TLineSplitWorker::kBatches);
  struct Case {
    const char* name;
    TReadOptions options;
    bool watched;
    bool utf8;
    int badLine;
    int64_t cancelAt;
    int64_t throwAt;
  };
  const Case cases[] = {
      {"semicolon", {}, false, true, -1, -1, -1},
      {"semicolon, not UTF-8, watched", {}, true, false, -1, -1, -1},
      {"comma, header row, watched", {.separator = ',', .skipFirstLine = true}, true, true, -1, -1, -1},
      {"tab, weights", {.weights = true, .separator = '\t'}, false, false, -1, -1, -1},
      {"bad quantity mid-file", {.weights = true, .fileName = "f.csv"}, true, true, 12345, -1, -1},
      {"bad quantity in the first batch", {.weights = true, .fileName = "f.csv"}, false, true, 7, -1, -1},
      {"cancelled mid-file", {}, true, true, -1, 9000, -1},
      {"cancelled before the last checkpoint", {}, true, true, -1, kBeforeLastCheckpoint, -1},
      {"hook raises", {}, false, true, -1, -1, 15000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = MixedText(c.options.separator, kLines, c.badLine, c.utf8);
    // A CR break before an empty line makes one CRLF break: the lines as the reader counts them.
    const std::vector<std::string_view> lines = SplitLines(text);
    const int64_t lastCheckpoint = static_cast<int64_t>((lines.size() - 1) / kLinesPerCheckpoint * kLinesPerCheckpoint);
    const int64_t cancelAt = c.cancelAt == kBeforeLastCheckpoint ? lastCheckpoint - 50 : c.cancelAt;
    const TOutcome here = Read(text, c.options, TLineSplitting::here, c.watched, cancelAt, c.throwAt);
    const TOutcome worker = Read(text, c.options, TLineSplitting::onWorker, c.watched, cancelAt, c.throwAt);
    ExpectSame(here, worker);
    EXPECT_EQ(here.validUtf8, c.utf8 && here.raised.empty());
    // The cases raise what they are built to raise, and only they.
    if (c.badLine >= 0) {
      const size_t bad = static_cast<size_t>(std::find(lines.begin(), lines.end(), "a;b;1.5x") - lines.begin());
      EXPECT_EQ(here.raised, "Invalid weight \"1.5x\" in line " + std::to_string(bad + 1) + " of \"f.csv\"");
    } else if (c.cancelAt != -1)
      EXPECT_EQ(here.raised, "cancelled");
    else if (c.throwAt >= 0)
      EXPECT_EQ(here.raised, "from the hook");
    else
      EXPECT_EQ(here.raised, "");
  }
}

// Tiny texts end inside the first batch, and a text without a single edge hands nothing on.
TEST(LineFeedTest, WorkerReadsShortTextsAsTheReadingThreadDoes) {
  const char* texts[] = {"", "a;b", "a;b\n", "\n\n\n", "only\nfields\n", "a;b\r\nb;a\rc;c;;\n", "\xEF\xBB;\xBF\n"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    for (const bool watched : {false, true})
      ExpectSame(Read(text, {}, TLineSplitting::here, watched), Read(text, {}, TLineSplitting::onWorker, watched));
  }
}

// A node whose caption gains a mark when the asked-for one has a length divisible by three:
// a later look-up of that caption finds no node and makes another.
struct TMarkedNode : TLvlGraphNode {
  TMarkedNode(TLvlGraph& graph, const std::string& caption, TLvlGraphLevel* level)
      : TLvlGraphNode(graph, caption.size() % 3 == 0 ? caption + "'" : caption, level) {}
};

// The worker's lines come with their captions numbered, and the reading thread keeps the
// node of each number: in every graph, and whatever changes the graph's nodes while it
// reads, that must build what looking every caption up builds.
TEST(LineFeedTest, KeptNodesAreWhatLookUpsFind) {
  auto delete_ = [](TLvlGraph& graph, const char* caption) { delete graph.GetNode(caption, false); };
  struct Case {
    const char* name;
    TGraphSetup setup;
  };
  const Case cases[] = {
      {"case-sensitive graph", {[](TLvlGraph& graph) { graph.SetCaseSensitive(true); }, {}}},
      {"graph holding some of the captions, case variants among them, and hidden nodes",
       {[](TLvlGraph& graph) {
          graph.SetCaseSensitive(true);
          for (const char* caption : {"Car", "CAR", "wheel ", "17", "Bolt M8", "bolt m8", "", ""}) graph.GetNode(caption, true);
          graph.SetCaseSensitive(false);
          graph.CreateHiddenNode(0);
          graph.CreateHiddenNode(0);
        },
        {}}},
      {"factory captioning nodes otherwise",
       {[](TLvlGraph& graph) {
          graph.NodeFactory = [](TLvlGraph& owner, const std::string& caption, TLvlGraphLevel* level) {
            return std::unique_ptr<TLvlGraphNode>(new TMarkedNode(owner, caption, level));
          };
        },
        {}}},
      {"hook deleting nodes", {{}, [&](TLvlGraph& graph, size_t line) {
                                 if (line % 2500 == 0) delete_(graph, "Car");
                                 if (line == 7000) delete_(graph, "17");
                               }}},
      {"hook adding a node and a hidden node", {{}, [](TLvlGraph& graph, size_t line) {
                                                  if (line == 3000) graph.GetNode("Car", true);
                                                  if (line == 6000) graph.GetNode("Engine 7", true);
                                                  if (line == 9000) graph.CreateHiddenNode(0);
                                                }}},
      {"hook making the graph case-sensitive", {{}, [](TLvlGraph& graph, size_t line) {
                                                  if (line == 6000) graph.SetCaseSensitive(true);
                                                }}},
      {"hook clearing the graph", {{}, [](TLvlGraph& graph, size_t line) {
                                     if (line == 8000) graph.Clear();
                                   }}},
  };
  const std::string text = MixedText(';', 16000, -1, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSame(Read(text, {}, TLineSplitting::here, false, -1, -1, c.setup),
               Read(text, {}, TLineSplitting::onWorker, false, -1, -1, c.setup));
  }
}

// A read cancelled before it starts adds nothing either way, and a worker whose reader has
// gone stops (the read returns at all) although most of the text is still unsplit.
TEST(LineFeedTest, CancelledBeforeTheStartAddsNothing) {
  const std::string text = MixedText(';', 50000, -1, true);
  for (const TLineSplitting splitting : {TLineSplitting::here, TLineSplitting::onWorker}) {
    TLvlGraph graph;
    TReadWatch watch;
    watch.cancelled = true;
    EXPECT_THROW(FeedEdgeLines(graph, text, {}, &watch, {}, splitting), EReadCancelled);
    EXPECT_EQ(graph.NodeCount(), 0);
    EXPECT_EQ(watch.total, static_cast<int64_t>(text.size()));
  }
}

}  // namespace
}  // namespace gozinto
