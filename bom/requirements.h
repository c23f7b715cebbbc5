#pragma once
/// @file
/// The questions a bill of materials answers: where a part is used, what goes into an
/// assembly, and how many of each part one unit of a product needs in total.

#include <cstdint>
#include <vector>

#include "bom.h"

namespace gozinto {

/// Every assembly `part` goes into, directly or through others (the part itself only when it
/// lies on a cycle), in part order. Linear in what it reaches; never loops.
std::vector<int32_t> WhereUsed(const TBom& bom, int32_t part);
/// Every part that goes into `assembly`, directly or through others (the assembly itself
/// only when it lies on a cycle), in part order.
std::vector<int32_t> Explosion(const TBom& bom, int32_t assembly);

/// The parts that go into no assembly: the end products, in part order.
std::vector<int32_t> EndProducts(const TBom& bom);

/// One line of a product's total requirements.
struct TRequirement {
  /// The part.
  int32_t part;
  /// The sum over every path from the part up to the product of the product of the
  /// quantities along it: how many one unit of the product needs.
  TQuantity total;
  /// The longest path from the part up to the product (1 for a direct part).
  int32_t lowestLevel;
  /// The number of paths from the part up to the product.
  uint64_t paths;
};

/// The total requirements of one unit of `product`: one line per part of its explosion,
/// ordered by lowest level, then part. One pass in topological order over the explosion,
/// never enumerating paths. Raises ELvlGraphError with
///   `Cycle: "A" -> "B" -> "A" (each goes into the next)` when a part of the explosion goes
///   into itself (the parts of one cycle, in order), and with
///   `Total quantity of "X" in "P" does not fit` / `Number of paths of "X" in "P" does not
///   fit` when a total needs more than TQuantity holds or a path count more than 64 bits.
std::vector<TRequirement> TotalRequirements(const TBom& bom, int32_t product);

/// The parts of one cycle through parts reachable from `start` in direction `up` (towards
/// the assemblies a part goes into) or down (towards its parts), in order, each going into
/// the next and the last into the first; empty when there is none.
std::vector<int32_t> FindCycle(const TBom& bom, int32_t start, bool up);

/// Total requirements of every end product side by side.
struct TRequirementsTable {
  /// The end products, one column each.
  std::vector<int32_t> products;
  /// One part with its totals.
  struct TRow {
    /// The part.
    int32_t part;
    /// One total per product, zero where the part is not in its explosion.
    std::vector<TQuantity> totals;
  };
  /// Every part below some end product, in part order.
  std::vector<TRow> rows;
};
/// TotalRequirements of each end product, raising as it does.
TRequirementsTable RequirementsOfEndProducts(const TBom& bom);

}  // namespace gozinto
