#include "bom/requirements.h"

#include <algorithm>

#include "graph/error.h"

namespace gozinto {
namespace {

std::span<const TBomLink> Links(const TBom& bom, int32_t part, bool up) {
  return up ? bom.UsedIn(part) : bom.Parts(part);
}

// Appends everything reachable from `start` in one direction to `result` (start excluded
// unless reached again), marking it in `seen`; `stack` is scratch.
void ReachInto(const TBom& bom, int32_t start, bool up, std::vector<char>& seen, std::vector<int32_t>& stack,
               std::vector<int32_t>& result) {
  stack.assign(1, start);
  while (!stack.empty()) {
    const int32_t part = stack.back();
    stack.pop_back();
    for (const TBomLink& link : Links(bom, part, up)) {
      if (seen[static_cast<size_t>(link.other)]) continue;
      seen[static_cast<size_t>(link.other)] = 1;
      result.push_back(link.other);
      stack.push_back(link.other);
    }
  }
}

// Everything reachable from `start` in one direction, in part order.
std::vector<int32_t> Reach(const TBom& bom, int32_t start, bool up) {
  std::vector<char> seen(static_cast<size_t>(bom.PartCount()), 0);
  std::vector<int32_t> result, stack;
  ReachInto(bom, start, up, seen, stack, result);
  std::sort(result.begin(), result.end());
  return result;
}

std::string Quoted(const TBom& bom, int32_t part) { return "\"" + bom.Caption(part) + "\""; }

[[noreturn]] void RaiseCycle(const TBom& bom, const std::vector<int32_t>& cycle) {
  std::string message = "Cycle: ";
  for (int32_t part : cycle) message += Quoted(bom, part) + " -> ";
  throw ELvlGraphError(message + Quoted(bom, cycle.front()) + " (each goes into the next)");
}

}  // namespace

std::vector<int32_t> WhereUsed(const TBom& bom, int32_t part) { return Reach(bom, part, true); }
std::vector<int32_t> Explosion(const TBom& bom, int32_t assembly) { return Reach(bom, assembly, false); }

std::vector<int32_t> EndProducts(const TBom& bom) {
  std::vector<int32_t> result;
  for (int32_t part = 0; part < bom.PartCount(); ++part)
    if (bom.UsedIn(part).empty()) result.push_back(part);
  return result;
}

std::vector<int32_t> FindCycle(const TBom& bom, int32_t start, bool up) {
  // Depth-first with an explicit stack: 0 unvisited, 1 on the stack, 2 done.
  std::vector<char> state(static_cast<size_t>(bom.PartCount()), 0);
  struct TFrame {
    int32_t part;
    size_t next;
  };
  std::vector<TFrame> stack{{start, 0}};
  state[static_cast<size_t>(start)] = 1;
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    const std::span<const TBomLink> links = Links(bom, frame.part, up);
    if (frame.next == links.size()) {
      state[static_cast<size_t>(frame.part)] = 2;
      stack.pop_back();
      continue;
    }
    const int32_t other = links[frame.next++].other;
    if (state[static_cast<size_t>(other)] == 0) {
      state[static_cast<size_t>(other)] = 1;
      stack.push_back({other, 0});
    } else if (state[static_cast<size_t>(other)] == 1) {
      auto from = std::find_if(stack.begin(), stack.end(), [&](const TFrame& f) { return f.part == other; });
      std::vector<int32_t> cycle;
      for (auto it = from; it != stack.end(); ++it) cycle.push_back(it->part);
      // Walking down, each part of the stack is a part of the one before it.
      if (!up) std::reverse(cycle.begin(), cycle.end());
      return cycle;
    }
  }
  return {};
}

namespace {

// TotalRequirements' pass with its work tables kept from one product to the next: each run
// clears only what the one before touched, so the products of a file cost their explosions
// and not the whole file each.
class TTopDownPass {
public:
  explicit TTopDownPass(const TBom& bom)
      : bom_(bom),
        seen_(static_cast<size_t>(bom.PartCount()), 0),
        pending_(static_cast<size_t>(bom.PartCount()), 0),
        lines_(static_cast<size_t>(bom.PartCount())) {}

  // The product's explosion in part order, each part's line filled in; raises as
  // TotalRequirements does.
  const std::vector<int32_t>& Run(int32_t product) {
    Clear();
    product_ = product;
    Explode(product);
    // 1. For each part of the explosion, how many of its assemblies in it are still to be
    //    finished before its total is complete.
    auto countParts = [&](int32_t assembly) {
      for (const TBomLink& link : bom_.Parts(assembly)) ++pending_[static_cast<size_t>(link.other)];
    };
    countParts(product);
    for (int32_t part : explosion_)
      if (part != product) countParts(part);
    if (pending_[static_cast<size_t>(product)] != 0) RaiseCycle(bom_, FindCycle(bom_, product, false));

    // 2. Totals pushed down from the product in topological order.
    lines_[static_cast<size_t>(product)] = {product, TQuantity::Whole(1), 0, 1};
    ready_.assign(1, product);
    for (size_t i = 0; i < ready_.size(); ++i) {
      const TRequirement& assembly = lines_[static_cast<size_t>(ready_[i])];
      for (const TBomLink& link : bom_.Parts(ready_[i])) {
        TRequirement& line = lines_[static_cast<size_t>(link.other)];
        line.part = link.other;
        TQuantity share;
        if (!TQuantity::Multiply(assembly.total, link.quantity, share) ||
            !TQuantity::Add(line.total, share, line.total))
          throw ELvlGraphError("Total quantity of " + Quoted(bom_, link.other) + " in " + Quoted(bom_, product) +
                               " does not fit");
        if (__builtin_add_overflow(line.paths, assembly.paths, &line.paths))
          throw ELvlGraphError("Number of paths of " + Quoted(bom_, link.other) + " in " + Quoted(bom_, product) +
                               " does not fit");
        line.lowestLevel = std::max(line.lowestLevel, assembly.lowestLevel + 1);
        if (--pending_[static_cast<size_t>(link.other)] == 0) ready_.push_back(link.other);
      }
    }
    if (ready_.size() != explosion_.size() + 1) RaiseCycle(bom_, FindCycle(bom_, product, false));
    return explosion_;
  }

  // A part's line after Run; all zero for a part outside the explosion.
  const TRequirement& Line(int32_t part) const { return lines_[static_cast<size_t>(part)]; }

private:
  // As Reach down, with the seen marks kept for Clear.
  void Explode(int32_t product) {
    ReachInto(bom_, product, false, seen_, ready_, explosion_);
    std::sort(explosion_.begin(), explosion_.end());
  }

  void Clear() {
    if (product_ < 0) return;
    auto clear = [&](int32_t part) {
      seen_[static_cast<size_t>(part)] = 0;
      pending_[static_cast<size_t>(part)] = 0;
      lines_[static_cast<size_t>(part)] = {};
    };
    clear(product_);
    for (int32_t part : explosion_) clear(part);
    explosion_.clear();
  }

  const TBom& bom_;
  int32_t product_ = -1;
  std::vector<int32_t> explosion_, ready_;
  std::vector<char> seen_;
  std::vector<int32_t> pending_;
  std::vector<TRequirement> lines_;
};

}  // namespace

std::vector<TRequirement> TotalRequirements(const TBom& bom, int32_t product) {
  TTopDownPass pass(bom);
  const std::vector<int32_t>& explosion = pass.Run(product);
  // The explosion's lines, shallowest first.
  std::vector<TRequirement> result;
  result.reserve(explosion.size());
  for (int32_t part : explosion) result.push_back(pass.Line(part));
  std::stable_sort(result.begin(), result.end(),
                   [](const TRequirement& a, const TRequirement& b) { return a.lowestLevel < b.lowestLevel; });
  return result;
}

TRequirementsTable::TRequirementsTable(const TBom& bom)
    : bom_(bom),
      products_(EndProducts(bom)),
      below_(static_cast<size_t>(bom.PartCount()), 0),
      columnOf_(static_cast<size_t>(bom.PartCount()), -1) {
  TTopDownPass pass(bom);
  for (size_t column = 0; column < products_.size(); ++column) {
    columnOf_[static_cast<size_t>(products_[column])] = static_cast<int32_t>(column);
    for (int32_t part : pass.Run(products_[column])) below_[static_cast<size_t>(part)] = 1;
  }
}

// A row is the part's totals pushed up instead of down: the part counts 1, each assembly
// above it the sum over its parts of their totals times the quantity, in topological order
// from the part up; the end products' totals are the row. Exact arithmetic gives the totals
// the products' own passes gave. Only a sum on the way that does not fit though the
// products' totals did (an assembly needing more decimals than its product, say) sends the
// row to those passes instead.
struct TRequirementsTable::TRowMaker::TWork {
  explicit TWork(const TRequirementsTable& table)
      : table(table),
        bom(table.bom_),
        seen(static_cast<size_t>(bom.PartCount()), 0),
        pending(static_cast<size_t>(bom.PartCount()), 0),
        totals(static_cast<size_t>(bom.PartCount())) {}

  // Whether the totals pushed up all fit; cells then holds the row.
  bool PushUp(int32_t part) {
    Clear();
    above.push_back(part);
    seen[static_cast<size_t>(part)] = 1;
    for (size_t i = 0; i < above.size(); ++i)
      for (const TBomLink& link : bom.UsedIn(above[i])) {
        ++pending[static_cast<size_t>(link.other)];
        if (seen[static_cast<size_t>(link.other)]) continue;
        seen[static_cast<size_t>(link.other)] = 1;
        above.push_back(link.other);
      }
    // An assembly on a cycle above the part never gets ready, nor anything above it; no
    // end product lies there, or its own pass would have raised.
    totals[static_cast<size_t>(part)] = TQuantity::Whole(1);
    ready.assign(1, part);
    for (size_t i = 0; i < ready.size(); ++i) {
      const TQuantity& below = totals[static_cast<size_t>(ready[i])];
      for (const TBomLink& link : bom.UsedIn(ready[i])) {
        TQuantity& total = totals[static_cast<size_t>(link.other)];
        TQuantity share;
        if (!TQuantity::Multiply(below, link.quantity, share) || !TQuantity::Add(total, share, total)) return false;
        if (--pending[static_cast<size_t>(link.other)] == 0) ready.push_back(link.other);
      }
    }
    for (int32_t assembly : ready) {
      const int32_t column = table.columnOf_[static_cast<size_t>(assembly)];
      if (column >= 0)
        cells.push_back({static_cast<size_t>(column), totals[static_cast<size_t>(assembly)]});
    }
    std::sort(cells.begin(), cells.end(), [](const TCell& a, const TCell& b) { return a.column < b.column; });
    return true;
  }

  // The row from the passes of the end products above the part.
  void FromProductPasses(int32_t part) {
    cells.clear();
    if (!down) down = std::make_unique<TTopDownPass>(bom);
    for (size_t column = 0; column < table.products_.size(); ++column) {
      if (!seen[static_cast<size_t>(table.products_[column])]) continue;
      down->Run(table.products_[column]);
      cells.push_back({column, down->Line(part).total});
    }
  }

  void Clear() {
    for (int32_t part : above) {
      seen[static_cast<size_t>(part)] = 0;
      pending[static_cast<size_t>(part)] = 0;
      totals[static_cast<size_t>(part)] = {};
    }
    above.clear();
    cells.clear();
  }

  const TRequirementsTable& table;
  const TBom& bom;
  // The part and everything above it; the marks, counts and totals set are theirs.
  std::vector<int32_t> above, ready;
  std::vector<char> seen;
  std::vector<int32_t> pending;
  std::vector<TQuantity> totals;
  std::vector<TCell> cells;
  std::unique_ptr<TTopDownPass> down;
};

TRequirementsTable::TRowMaker::TRowMaker(const TRequirementsTable& table) : work_(std::make_unique<TWork>(table)) {}
TRequirementsTable::TRowMaker::~TRowMaker() = default;

const std::vector<TRequirementsTable::TCell>& TRequirementsTable::TRowMaker::Row(int32_t part) {
  if (!work_->PushUp(part)) work_->FromProductPasses(part);
  return work_->cells;
}

}  // namespace gozinto
