#include "graph/caption_ordinals.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "graph/line_feed.h"

namespace gozinto {
namespace {

uint64_t SizeOnly(std::string_view caption) { return caption.size() * 0x9e3779b97f4a7c15ull; }
uint64_t Constant(std::string_view) { return 42; }

// Against a plain map numbering the strings in order of first appearance: many repeats far
// apart, case variants (which the reading hash puts together), the empty string, long
// strings, strings that are prefixes of others; hashes that put many or all strings into one
// probe run, and a table that has to grow several times.
TEST(CaptionOrdinalsTest, NumbersAsAPlainMapDoes) {
  struct Case {
    const char* name;
    TCaptionOrdinals::THash hash;
    int strings;
  };
  const Case cases[] = {
      {"reading hash", &TLineFeed::Hash, 60000},
      {"hash by size", &SizeOnly, 3000},
      {"one hash for all", &Constant, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(5);
    std::vector<std::string> pool = {"", "a", "A", "ab", "AB", "Ab", "Bolt M8", "bolt m8",
                                     "A caption longer than a string keeps inside"};
    for (int i = 0; pool.size() < static_cast<size_t>(c.strings) / 3; ++i)
      pool.push_back((i % 2 ? "part " : "PART ") + std::to_string(random() % 100000));
    // All strings in one text, as the reader's captions are views into its file.
    std::string text;
    std::vector<std::pair<size_t, size_t>> where;
    for (int i = 0; i < c.strings; ++i) {
      const std::string& s = pool[random() % pool.size()];
      where.emplace_back(text.size(), s.size());
      text += s + ";";
    }
    TCaptionOrdinals ordinals(4, c.hash);
    std::unordered_map<std::string, uint32_t> plain;
    for (const auto& [start, size] : where) {
      const std::string_view s(text.data() + start, size);
      const auto [it, isNew] = plain.emplace(std::string(s), static_cast<uint32_t>(plain.size()));
      const size_t before = ordinals.Count();
      ASSERT_EQ(ordinals.Intern(s, c.hash(s)), it->second) << s;
      ASSERT_EQ(ordinals.Count(), before + isNew);
    }
    EXPECT_EQ(ordinals.Count(), plain.size());
  }
}

}  // namespace
}  // namespace gozinto
