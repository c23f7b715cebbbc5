#pragma once
/// @file
/// The questions a bill of materials answers: where a part is used, what goes into an
/// assembly, and how many of each part one unit of a product needs in total.

#include <cstdint>
#include <memory>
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

/// Total requirements of every end product side by side, one part's row at a time. The
/// whole table has a total for every part and every product, most of them zero: a large file
/// with thousands of products would need far more memory than the file itself, so the rows
/// are made one after another and never held together.
class TRequirementsTable {
public:
  /// One product's total in a row.
  struct TCell {
    /// The product's column: its place in Products().
    size_t column;
    /// One unit of the product needs this many of the row's part.
    TQuantity total;
  };

  /// Runs TotalRequirements of each end product in turn, raising as it does for the first
  /// that fails, and notes the parts below some end product. Memory linear in the bill of
  /// materials.
  explicit TRequirementsTable(const TBom& bom);

  /// The end products, one column each.
  const std::vector<int32_t>& Products() const { return products_; }
  /// Calls `row(part, cells)` for every part below some end product, in part order; the
  /// cells, in column order, are the products whose explosion holds the part (the others'
  /// totals are zero). Each row costs the part's where-used, not the whole table.
  template <typename TRowSink>
  void ForEachRow(TRowSink&& row) const {
    TRowMaker maker(*this);
    for (int32_t part = 0; part < bom_.PartCount(); ++part)
      if (below_[static_cast<size_t>(part)]) row(part, maker.Row(part));
  }

private:
  const TBom& bom_;
  std::vector<int32_t> products_;
  // Whether each part lies below some end product: the table's rows.
  std::vector<char> below_;
  // Each part's column if it is an end product, -1 otherwise.
  std::vector<int32_t> columnOf_;

  // Gives each row's cells; its work tables live in requirements.cpp.
  class TRowMaker {
  public:
    explicit TRowMaker(const TRequirementsTable& table);
    ~TRowMaker();
    TRowMaker(const TRowMaker&) = delete;
    TRowMaker& operator=(const TRowMaker&) = delete;
    const std::vector<TCell>& Row(int32_t part);

  private:
    struct TWork;
    std::unique_ptr<TWork> work_;
  };
};

}  // namespace gozinto
