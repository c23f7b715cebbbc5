/*
 * Builds the text line by line, each an assembly and a part joined by a semicolon. GenerateBom
 * takes its random choices from one seeded TDraw, so adding, dropping or reordering a draw shifts
 * the choices after it for the same seed.
 */
#include "bom_generator.h"

#include <algorithm>
#include <random>
#include <vector>

namespace gozinto::bench {

namespace {

class TDraw {
public:
  explicit TDraw(uint64_t seed) : gen_(seed) {}
  uint64_t Below(uint64_t n) { return gen_() % n; }
  // The top 53 bits scaled by 2^-53 lie in [0, 1), so p = 0 never holds and p = 1 always does.
  bool Chance(double p) { return static_cast<double>(gen_() >> 11) * 0x1.0p-53 < p; }

private:
  std::mt19937_64 gen_;
};

}  // namespace

std::string GenerateBom(const TBomShape& shape) {
  TDraw draw(shape.seed);
  const int32_t tiers = std::max(shape.tiers, 2);
  // Tier t (0 = products) holds twice as many items as tier t - 1; about one item per two lines.
  const int64_t items = std::max<int64_t>(shape.lines / 2, 2 * tiers);
  std::vector<int64_t> tierSize(tiers);
  // For 1000 lines and 6 tiers, 500 / 63 gives 7, so the tiers hold 7, 14, 28 ... 224 items.
  const int64_t unit = std::max<int64_t>(items / ((int64_t{1} << tiers) - 1), 1);
  for (int32_t t = 0; t < tiers; ++t) tierSize[t] = unit << t;

  auto caption = [](int32_t tier, int64_t index) {
    static const char* kinds[] = {"Produkt", "Baugruppe", "Modul", "Teil", "Rohteil", "Material"};
    return std::string(kinds[std::min(tier, 5)]) + " " + std::to_string(tier) + "-" + std::to_string(index);
  };

  std::string text;
  text.reserve(static_cast<size_t>(shape.lines) * 36);
  for (int64_t line = 0; line < shape.lines; ++line) {
    // Assemblies of deeper tiers are more numerous, so they get more lines.
    int32_t tier = 0;
    // With 6 tiers pick is 0 .. 30 and tiers 0 to 4 weigh 1, 2, 4, 8, 16: pick 5 loses 1, then 2,
    // and stops at tier 2.
    uint64_t pick = draw.Below((uint64_t{1} << (tiers - 1)) - 1);
    while (tier < tiers - 2 && pick >= (uint64_t{1} << tier)) {
      pick -= uint64_t{1} << tier;
      ++tier;
    }
    const int64_t assembly = static_cast<int64_t>(draw.Below(tierSize[tier]));

    int32_t partTier = tier + 1;
    if (draw.Chance(shape.cyclicShare))
      partTier = std::max(tier - 1, 0);
    else if (draw.Chance(shape.longEdgeShare))
      partTier = std::min<int32_t>(tier + 2 + static_cast<int32_t>(draw.Below(3)), tiers - 1);
    // Shared parts are the first twentieth of their tier, 5 of 112, and at least one.
    const int64_t shared = std::max<int64_t>(tierSize[partTier] / 20, 1);
    const int64_t part = static_cast<int64_t>(
        draw.Below(draw.Chance(shape.sharedShare) ? shared : tierSize[partTier]));

    text += caption(tier, assembly);
    text += ';';
    text += caption(partTier, part);
    text += '\n';
  }
  return text;
}

std::string GenerateHub(int64_t parts) {
  std::string text;
  for (int64_t i = 1; i <= parts; ++i) {
    text += "Hub;Part ";
    text += std::to_string(i);
    text += '\n';
  }
  return text;
}

}  // namespace gozinto::bench
