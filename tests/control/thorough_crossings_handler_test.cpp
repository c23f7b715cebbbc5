#include "control/thorough_crossings_handler.h"

#include <gtest/gtest.h>

#include "control_fixture.h"
#include "layout/crossings/crossing_count.h"
#include "layout/random.h"
#include "test_support.h"

namespace gozinto {
namespace {

// Assemblies over shared parts, listed so that the starting order crosses.
const char* const kLines = "P1;A\nP1;B\nP2;C\nP2;D\nP3;E\nP3;F\nP1;C\nP2;E\nA;x\nC;y\nE;z\nB;y\nD;z\nF;x\nP3;x\n";

// The handler takes the built-in step's place in the run a paint starts: the levels end in
// the order the thorough method gives the same levelled graph, and the process-wide
// generator, which the built-in step would have drawn from, is untouched.
TEST(ThoroughCrossingsHandlerTest, ReplacesTheBuiltInStepInAnAutoLayoutRun) {
  auto control = test::ShowControl();
  TThoroughCrossingsOptions options;
  options.siftWindow = 2;
  options.seed = 7;
  control->OnMinimizeCrossings = ThoroughCrossingsHandler(options);
  ReadEdges(*control->Graph(), kLines);
  ASSERT_TRUE(control->LayoutNeeded());
  ReseedRandom();
  const std::mt19937 generator = RandomState();
  test::Paint(*control);
  EXPECT_FALSE(control->LayoutNeeded());
  EXPECT_EQ(RandomState(), generator);

  auto expected = test::MakeGraph(kLines);
  expected->AssignLevels(control->Options().testFlag(lgoHighLevels));
  expected->SplitLongEdges(control->EdgeStyle()->SplitMode());
  const int64_t start = CountLevelCrossings(*expected);
  MinimizeCrossingsThoroughly(*expected, options);
  EXPECT_EQ(test::DescribeLevels(*control->Graph()), test::DescribeLevels(*expected));
  EXPECT_LT(CountLevelCrossings(*control->Graph()), start);

  // Without the handler the built-in step runs again and draws.
  control->OnMinimizeCrossings = nullptr;
  control->AutoLayout();
  EXPECT_NE(RandomState(), generator);
}

}  // namespace
}  // namespace gozinto
