// A graph laid out on a worker thread and taken over by the control draws exactly as the
// control's own layout run draws it; a takeover that may be stale lays out again.

#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <sstream>
#include <thread>

#include "control/caption_prefetch.h"
#include "control/thorough_crossings_handler.h"
#include "control_fixture.h"
#include "graph/work_watch.h"
#include "layout/layout_steps.h"
#include "layout/random.h"
#include "test_support.h"
#include "tools/layout_dump.h"

namespace gozinto {
namespace {

// Counts the control's own crossing step, which only a full layout run calls.
class TCountingControl : public TLvlGraphControl {
public:
  int crossingRuns = 0;
  int starts = 0;
  int ends = 0;
  TCountingControl() {
    OnStartAutoLayout = [this](TCustomLvlGraphControl*) { ++starts; };
    OnEndAutoLayout = [this](TCustomLvlGraphControl*) { ++ends; };
  }
  void MinimizeCrossings() override {
    ++crossingRuns;
    TLvlGraphControl::MinimizeCrossings();
  }
};

struct TSetup {
  const char* name;
  bool thorough = false;
  bool balanced = false;
  bool highLevels = true;
  bool weights = false;
  const char* caption = "";
  TLvlGraphNodeCaptionPosition captionPosition = lgncBottom;
  TLvlGraphEdgeSplitMode splitMode = lgesMergeHighest;
};

std::string ReadExample(const char* name) {
  std::ifstream in(std::string(GOZINTO_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Long edges, cycles, self-loops, shared parts: a few hundred nodes by default.
std::string Generated(int nodes = 400) {
  std::string lines;
  for (int i = 1; i < nodes; ++i) {
    lines += "N" + std::to_string(i / 3) + ";N" + std::to_string(i) + "\n";
    if (i % 7 == 0) lines += "N" + std::to_string(i / 11) + ";N" + std::to_string(i) + "\n";
    if (i % 53 == 0) lines += "N" + std::to_string(i) + ";N" + std::to_string(i / 5) + "\n";
  }
  lines += "N9;N9\nLonely;Alone\n";
  return lines;
}

std::unique_ptr<TCountingControl> MakeControl(const TSetup& setup) {
  auto control = std::make_unique<TCountingControl>();
  control->resize(500, 320);
  control->SetCaption(QString::fromUtf8(setup.caption));
  control->NodeStyle()->SetCaptionPosition(setup.captionPosition);
  control->EdgeStyle()->SetSplitMode(setup.splitMode);
  TLvlGraphCtrlOptions options = control->Options();
  options.setFlag(lgoHighLevels, setup.highLevels);
  options.setFlag(lgoBalancedPlacement, setup.balanced);
  control->SetOptions(options);
  if (setup.thorough) control->OnMinimizeCrossings = ThoroughCrossingsHandler();
  control->show();
  QApplication::processEvents();
  control->viewport()->grab();  // the empty graph's run, not counted
  control->crossingRuns = control->starts = control->ends = 0;
  return control;
}

std::unique_ptr<TLvlGraph> Read(const std::string& text, const TSetup& setup) {
  auto graph = std::make_unique<TLvlGraph>();
  ReadEdges(*graph, text, TReadOptions{.weights = setup.weights});
  ColorNodesByRole(*graph);
  return graph;
}

std::string Dump(TLvlGraphControl& control) {
  control.viewport()->grab();
  return LayoutDumpJson(*control.Graph(), {.textHeight = control.TextHeight(),
                                           .headerHeight = control.HeaderHeight(),
                                           .clientHeight = control.ClientHeight(),
                                           .screenHeight = control.ScreenHeight(),
                                           .pixelPerWeight = control.PixelPerWeight()});
}

// On a thread of its own, as the viewer's worker does, which also starts measuring the
// captions there (for graphs with enough of them) for the control to place the levels with.
struct TWorkerLayout {
  TLaidOutGraph laidOut;
  std::unique_ptr<TCaptionPrefetch> captions;
};

TWorkerLayout LayOutOnWorker(std::unique_ptr<TLvlGraph> graph, const TLvlGraphControl& control) {
  TWorkerLayout result{
      .laidOut = {.graph = std::move(graph), .settings = control.LayoutSettings(), .randomBefore = RandomState()},
      .captions = nullptr};
  const QFont captionFont = control.LayoutCaptionFont();
  std::thread worker([&] {
    result.captions = PrefetchCaptions(*result.laidOut.graph, captionFont);
    LayOutAway(result.laidOut);
  });
  worker.join();
  return result;
}

void TakeOver(TLvlGraphControl& control, TWorkerLayout layout) {
  control.ReplaceLaidOutGraph(std::move(layout.laidOut), std::move(layout.captions));
}

TEST(LaidOutGraphTest, WorkerLayoutDrawsAsTheControlsOwn) {
  const std::string demo = ReadExample("demo.csv");
  const std::string quantities = ReadExample("demo-quantities.csv");
  const std::string generated = Generated();
  const std::string many = Generated(3 * static_cast<int>(kFewCaptions));
  const struct {
    TSetup setup;
    const std::string& text;
  } cases[] = {
      {{.name = "demo, viewer's settings"}, demo},
      {{.name = "demo, low levels, caption on top, header", .highLevels = false, .caption = "Bill",
        .captionPosition = lgncTop}, demo},
      {{.name = "quantities, balanced", .balanced = true, .weights = true}, quantities},
      {{.name = "quantities, thorough", .thorough = true, .weights = true}, quantities},
      {{.name = "generated, built-in", .caption = "Generated"}, generated},
      {{.name = "generated, thorough, balanced", .thorough = true, .balanced = true}, generated},
      {{.name = "generated, low levels, separate chains", .highLevels = false, .splitMode = lgesSeparate}, generated},
      {{.name = "generated, thorough, low levels", .thorough = true, .highLevels = false}, generated},
      {{.name = "many captions, measured beside the worker's layout", .caption = "Many"}, many},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup.name);
    // Two generator states: a program's first layout, and one after others have drawn (the
    // thorough method never draws from it).
    for (const int drawnBefore : {0, 1000}) {
      if (c.setup.thorough && drawnBefore > 0) continue;
      ReseedRandom();
      for (int i = 0; i < drawnBefore; ++i) RandomBelow(7);
      auto own = MakeControl(c.setup);
      own->ReplaceGraph(Read(c.text, c.setup));
      const std::string expected = Dump(*own);
      const std::mt19937 expectedRandom = RandomState();
      ASSERT_EQ(own->crossingRuns, 1);

      ReseedRandom();
      for (int i = 0; i < drawnBefore; ++i) RandomBelow(7);
      auto taking = MakeControl(c.setup);
      TWorkerLayout layout = LayOutOnWorker(Read(c.text, c.setup), *taking);
      EXPECT_EQ(layout.captions != nullptr, &c.text == &many) << "measured beside only when there are many";
      TakeOver(*taking, std::move(layout));
      EXPECT_EQ(Dump(*taking), expected);
      EXPECT_TRUE(RandomState() == expectedRandom) << "the generator continues as after the control's own run";
      EXPECT_EQ(taking->crossingRuns, 0) << "taken over, not laid out again";
      EXPECT_EQ(taking->starts, own->starts);
      EXPECT_EQ(taking->ends, own->ends);
      EXPECT_FALSE(taking->LayoutNeeded());
    }
  }
  ReseedRandom();
}

// Whatever may have changed the layout between the capture and the paint makes the
// control lay out again, as it does after any change to a laid-out graph.
TEST(LaidOutGraphTest, StaleTakeoverLaysOutAgain) {
  const std::string text = Generated();
  const TSetup setup{.name = "generated"};
  struct Change {
    const char* name;
    std::function<void(TLvlGraphControl&)> apply;
  };
  const Change changes[] = {
      {"nothing", [](TLvlGraphControl&) {}},
      {"client resized", [](TLvlGraphControl& c) { c.resize(500, 200); }},
      {"caption set", [](TLvlGraphControl& c) { c.SetCaption(QStringLiteral("Header")); }},
      {"thorough crossings", [](TLvlGraphControl& c) { c.OnMinimizeCrossings = ThoroughCrossingsHandler(); }},
      {"split mode", [](TLvlGraphControl& c) { c.EdgeStyle()->SetSplitMode(lgesSeparate); }},
      {"generator drawn from", [](TLvlGraphControl&) { RandomBelow(5); }},
      {"graph changed", [](TLvlGraphControl& c) { c.Graph()->GetEdge("N1", "Extra", true); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ReseedRandom();
    auto taking = MakeControl(setup);
    TakeOver(*taking, LayOutOnWorker(Read(text, setup), *taking));
    change.apply(*taking);
    taking->viewport()->grab();
    const bool stale = change.name != std::string("nothing") && change.name != std::string("client resized");
    EXPECT_EQ(taking->crossingRuns, stale ? 1 : 0);
    EXPECT_EQ(taking->ends, 1);
    EXPECT_FALSE(taking->LayoutNeeded());
    // Taken over once: a later run is the control's own.
    taking->InvalidateAutoLayout();
    taking->viewport()->grab();
    EXPECT_EQ(taking->crossingRuns, stale ? 2 : 1);
  }
  ReseedRandom();
}

// A client height that changed before the paint (a notices bar came or went) places the
// nodes again without laying out the rest: as the control's own run at that height.
TEST(LaidOutGraphTest, ResizedBeforeThePaintPlacesAgain) {
  const std::string text = Generated();
  for (const bool balanced : {false, true}) {
    SCOPED_TRACE(balanced);
    const TSetup setup{.name = "generated", .balanced = balanced, .caption = "Header"};
    ReseedRandom();
    auto own = MakeControl(setup);
    own->resize(500, 180);
    own->ReplaceGraph(Read(text, setup));
    const std::string expected = Dump(*own);

    ReseedRandom();
    auto taking = MakeControl(setup);
    TWorkerLayout layout = LayOutOnWorker(Read(text, setup), *taking);
    taking->resize(500, 180);
    TakeOver(*taking, std::move(layout));
    EXPECT_EQ(Dump(*taking), expected);
    EXPECT_EQ(taking->crossingRuns, 0);
  }
  ReseedRandom();
}

// Handlers only the control can run keep the layout in the control.
TEST(LaidOutGraphTest, SettingsNameWhatRunsWithoutTheControl) {
  TLvlGraphControl control;
  EXPECT_EQ(control.LayoutSettings().crossings, TCrossingMethod::builtin);
  EXPECT_TRUE(control.LayoutSettings().RunsWithoutControl());
  control.OnMinimizeCrossings = ThoroughCrossingsHandler({.shuffledStarts = 3});
  EXPECT_EQ(control.LayoutSettings().crossings, TCrossingMethod::thorough);
  EXPECT_EQ(control.LayoutSettings().thorough.shuffledStarts, 3);
  control.OnMinimizeCrossings = [](TCustomLvlGraphControl*) {};
  EXPECT_EQ(control.LayoutSettings().crossings, TCrossingMethod::handler);
  EXPECT_FALSE(control.LayoutSettings().RunsWithoutControl());
  control.OnMinimizeCrossings = nullptr;
  control.OnMinimizeOverlappings = [](int32_t, int32_t, int32_t) {};
  EXPECT_FALSE(control.LayoutSettings().RunsWithoutControl());
  TLaidOutGraph laidOut{.graph = test::MakeGraph("A;B\nB;C\nA;C"), .settings = control.LayoutSettings()};
  EXPECT_THROW(LayOutAway(laidOut), ELvlGraphError);
}

}  // namespace
}  // namespace gozinto
