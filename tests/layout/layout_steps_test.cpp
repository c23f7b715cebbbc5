#include "layout/layout_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/lvl_graph.h"
#include "graph/work_watch.h"
#include "layout/crossings/minimize_crossings.h"
#include "layout/random.h"
#include "test_support.h"

namespace gozinto {
namespace {

// A tree with shared parts and long edges: every step has work to do for a while.
std::string Lines(int count) {
  std::string lines;
  for (int i = 1; i < count; ++i) {
    lines += "N" + std::to_string(i / 3) + ";N" + std::to_string(i) + "\n";
    if (i % 5 == 0) lines += "N" + std::to_string(i / 17) + ";N" + std::to_string(i) + "\n";
  }
  return lines;
}

TLayoutSettings Settings(TCrossingMethod crossings) {
  return {.highLevels = true, .splitMode = lgesMergeHighest, .crossings = crossings, .headerHeight = 21,
          .gapInFront = 2, .gapBehind = 16, .minNodeSize = 15, .maxTotalSize = 2160, .preferredTotalSize = 585};
}

// The watch is polled inside each long step, not only between them: a cancel set when a
// step begins ends the run in that step.
TEST(LayoutStepsTest, CancelEndsTheRunInTheStepItWasSetIn) {
  for (const TCrossingMethod method : {TCrossingMethod::builtin, TCrossingMethod::thorough}) {
    for (const TLayoutStep cancelIn : {TLayoutStep::levels, TLayoutStep::hiddenNodes, TLayoutStep::crossings,
                                        TLayoutStep::placement}) {
      SCOPED_TRACE(static_cast<int>(cancelIn));
      auto graph = test::MakeGraph(Lines(3000));
      TWorkWatch watch;
      std::vector<TLayoutStep> begun;
      float pixelPerWeight = 0;
      const TLayoutHooks hooks{.stepBegins =
                                   [&](TLayoutStep step) {
                                     begun.push_back(step);
                                     if (step == cancelIn) watch.cancelled = true;
                                   },
                               .watch = &watch};
      EXPECT_THROW(RunLayoutSteps(*graph, Settings(method), hooks, pixelPerWeight), EWorkCancelled);
      ASSERT_FALSE(begun.empty());
      EXPECT_EQ(begun.back(), cancelIn);
    }
  }
}

// Each step on its own, with a watch cancelled before: it raises instead of finishing.
TEST(LayoutStepsTest, EveryLongStepPollsItsWatch) {
  TWorkWatch cancelled;
  cancelled.cancelled = true;
  auto graph = test::MakeGraph(Lines(3000));
  EXPECT_THROW(graph->AssignLevels(true, &cancelled), EWorkCancelled);
  graph = test::MakeGraph(Lines(3000));
  graph->AssignLevels(true);
  EXPECT_THROW(graph->SplitLongEdges(lgesSeparate, -1, &cancelled), EWorkCancelled);
  graph->SplitLongEdges(lgesSeparate);
  const std::string levels = test::DescribeLevels(*graph);
  EXPECT_THROW(MinimizeCrossings(*graph, nullptr, &cancelled), EWorkCancelled);
  EXPECT_THROW(MinimizeCrossingsThoroughly(*graph, {}, nullptr, &cancelled), EWorkCancelled);
  EXPECT_EQ(test::DescribeLevels(*graph), levels) << "cancelled before a level was reordered";
}

// Without a watch, or with one never cancelled, the run is the control's: same result, the
// process-wide generator left alone when the run draws from a copy.
TEST(LayoutStepsTest, WatchAndCopiedGeneratorChangeNothing) {
  for (const TCrossingMethod method : {TCrossingMethod::builtin, TCrossingMethod::thorough}) {
    SCOPED_TRACE(static_cast<int>(method));
    ReseedRandom();
    auto plain = test::MakeGraph(Lines(2000));
    float plainScale = 0;
    RunLayoutSteps(*plain, Settings(method), {}, plainScale);
    const std::mt19937 after = RandomState();

    ReseedRandom();
    TLaidOutGraph laidOut{.graph = test::MakeGraph(Lines(2000)), .settings = Settings(method),
                          .randomBefore = RandomState()};
    TWorkWatch watch;
    std::vector<TLayoutStep> begun;
    LayOutAway(laidOut, &watch, [&](TLayoutStep step) { begun.push_back(step); });
    EXPECT_EQ(test::DescribeLevels(*laidOut.graph), test::DescribeLevels(*plain));
    EXPECT_EQ(laidOut.pixelPerWeight, plainScale);
    for (int32_t i = 0; i < plain->NodeCount(); ++i)
      ASSERT_EQ(laidOut.graph->Nodes(i)->DrawPosition(), plain->Nodes(i)->DrawPosition()) << i;
    EXPECT_TRUE(laidOut.randomAfter == after);
    EXPECT_TRUE(RandomState() == laidOut.randomBefore) << "the process-wide generator is not drawn from";
    EXPECT_EQ(begun, (std::vector<TLayoutStep>{TLayoutStep::levels, TLayoutStep::hiddenNodes, TLayoutStep::crossings,
                                               TLayoutStep::placement}));
  }
  ReseedRandom();
}

}  // namespace
}  // namespace gozinto
