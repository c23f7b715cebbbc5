#include "layout/crossings/bucket_queue.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout/crossings/minx_graph.h"

namespace gozinto::test {
namespace {

TEST(MinXBucketsTest, LowestValueFirstAndAmongEqualValuesTheLastFiled) {
  std::vector<TMinXPair> pairs(4);
  TMinXBuckets buckets(pairs, 2);
  EXPECT_EQ(buckets.Lowest(), nullptr);
  const int64_t values[] = {1, -1, 5, -1};  // 5 lies beyond the dense radius
  for (size_t i = 0; i < 4; ++i) {
    pairs[i].SwitchDiff = values[i];
    buckets.Bind(&pairs[i]);
  }
  EXPECT_EQ(buckets.Lowest(), &pairs[3]);
  buckets.Unbind(&pairs[3]);
  EXPECT_EQ(buckets.Lowest(), &pairs[1]);
  EXPECT_EQ(pairs[3].PrevSameSwitchDiff, -1);
  EXPECT_EQ(pairs[3].NextSameSwitchDiff, -1);
  buckets.Unbind(&pairs[1]);
  EXPECT_EQ(buckets.Lowest(), &pairs[0]);
  buckets.Unbind(&pairs[0]);
  EXPECT_EQ(buckets.Lowest(), &pairs[2]);
  pairs[0].SwitchDiff = -7;  // beyond the radius on the other side
  buckets.Bind(&pairs[0]);
  EXPECT_EQ(buckets.Lowest(), &pairs[0]);
  buckets.UnbindAll();
  EXPECT_EQ(buckets.Lowest(), nullptr);
}

// Against a model that remembers when each pair was filed: the lowest pair is the one with
// the smallest value, among those the one filed last. Values wander across the dense
// radius in both directions, buckets empty and fill again.
TEST(MinXBucketsTest, AgreesWithAModelOfFilingTimes) {
  for (int64_t radius : {1, 3, 64}) {
    SCOPED_TRACE("radius " + std::to_string(radius));
    std::mt19937 gen(static_cast<uint32_t>(radius));
    std::vector<TMinXPair> pairs(24);
    std::vector<int64_t> filedAt(pairs.size(), -1);  // -1: not filed
    TMinXBuckets buckets(pairs, radius);
    int64_t clock = 0;
    auto bind = [&](size_t i, int64_t value) {
      pairs[i].SwitchDiff = value;
      buckets.Bind(&pairs[i]);
      filedAt[i] = clock++;
    };
    for (int step = 0; step < 20000; ++step) {
      const size_t i = gen() % pairs.size();
      const int action = static_cast<int>(gen() % 100);
      if (action == 0) {
        buckets.UnbindAll();
        std::fill(filedAt.begin(), filedAt.end(), -1);
        for (size_t k = 0; k < pairs.size(); ++k) bind(k, static_cast<int64_t>(gen() % 21) - 10);
      } else if (filedAt[i] < 0) {
        bind(i, static_cast<int64_t>(gen() % 21) - 10);
      } else if (action < 30) {
        buckets.Unbind(&pairs[i]);
        filedAt[i] = -1;
      } else {
        const int64_t value = pairs[i].SwitchDiff + (gen() % 2 ? 2 : -2);
        buckets.Unbind(&pairs[i]);
        bind(i, value);
      }
      const TMinXPair* expected = nullptr;
      for (size_t k = 0; k < pairs.size(); ++k) {
        if (filedAt[k] < 0) continue;
        if (!expected || pairs[k].SwitchDiff < expected->SwitchDiff ||
            (pairs[k].SwitchDiff == expected->SwitchDiff && filedAt[k] > filedAt[expected - pairs.data()]))
          expected = &pairs[k];
      }
      ASSERT_EQ(buckets.Lowest(), expected) << "step " << step;
      if (expected) {
        ASSERT_EQ(buckets.LowestValue(), expected->SwitchDiff);
      }
    }
  }
}

}  // namespace
}  // namespace gozinto::test
