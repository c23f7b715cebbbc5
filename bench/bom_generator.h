#pragma once
// A deterministic generator of synthetic bills of materials in the input format: products,
// assemblies in tiers, parts shared by many assemblies, a few edges that skip tiers (long
// edges after levelling) and a few that point back up (cycles).

#include <cstdint>
#include <string>

namespace gozinto::bench {

struct TBomShape {
  int64_t lines = 1000;
  int32_t tiers = 6;
  double longEdgeShare = 0.04;   // lines whose part sits two to four tiers further down
  double cyclicShare = 0.003;    // lines whose "part" is an assembly of a higher tier
  double sharedShare = 0.2;      // lines that take one of the few widely used parts
  uint64_t seed = 1;
};

// The same shape always gives the same text, on every platform.
std::string GenerateBom(const TBomShape& shape);

// One assembly "Hub" with `parts` parts ("Part 1" ...): one long curve per part into one tall
// band, the worst case for drawing.
std::string GenerateHub(int64_t parts);

}  // namespace gozinto::bench
