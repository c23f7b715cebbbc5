#include "bom/requirements.h"

#include <algorithm>

#include "graph/error.h"

namespace gozinto {
namespace {

std::span<const TBomLink> Links(const TBom& bom, int32_t part, bool up) {
  return up ? bom.UsedIn(part) : bom.Parts(part);
}

// Everything reachable from `start` in one direction, start excluded unless reached again.
std::vector<int32_t> Reach(const TBom& bom, int32_t start, bool up) {
  std::vector<char> seen(static_cast<size_t>(bom.PartCount()), 0);
  std::vector<int32_t> result, stack{start};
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

std::vector<TRequirement> TotalRequirements(const TBom& bom, int32_t product) {
  // 1. The explosion and, for each of its parts, how many of its assemblies in it are still
  //    to be finished before its total is complete.
  const std::vector<int32_t> explosion = Explosion(bom, product);
  std::vector<int32_t> pending(static_cast<size_t>(bom.PartCount()), 0);
  auto countParts = [&](int32_t assembly) {
    for (const TBomLink& link : bom.Parts(assembly)) ++pending[static_cast<size_t>(link.other)];
  };
  countParts(product);
  for (int32_t part : explosion)
    if (part != product) countParts(part);
  if (pending[static_cast<size_t>(product)] != 0) RaiseCycle(bom, FindCycle(bom, product, false));

  // 2. Totals pushed down from the product in topological order.
  std::vector<TRequirement> lines(static_cast<size_t>(bom.PartCount()));
  lines[static_cast<size_t>(product)] = {product, TQuantity::Whole(1), 0, 1};
  std::vector<int32_t> ready{product};
  size_t done = 0;
  for (size_t i = 0; i < ready.size(); ++i, ++done) {
    const TRequirement& assembly = lines[static_cast<size_t>(ready[i])];
    for (const TBomLink& link : bom.Parts(ready[i])) {
      TRequirement& line = lines[static_cast<size_t>(link.other)];
      line.part = link.other;
      TQuantity share;
      if (!TQuantity::Multiply(assembly.total, link.quantity, share) ||
          !TQuantity::Add(line.total, share, line.total))
        throw ELvlGraphError("Total quantity of " + Quoted(bom, link.other) + " in " + Quoted(bom, product) +
                             " does not fit");
      if (__builtin_add_overflow(line.paths, assembly.paths, &line.paths))
        throw ELvlGraphError("Number of paths of " + Quoted(bom, link.other) + " in " + Quoted(bom, product) +
                             " does not fit");
      line.lowestLevel = std::max(line.lowestLevel, assembly.lowestLevel + 1);
      if (--pending[static_cast<size_t>(link.other)] == 0) ready.push_back(link.other);
    }
  }
  if (done != explosion.size() + 1) RaiseCycle(bom, FindCycle(bom, product, false));

  // 3. The explosion's lines, shallowest first.
  std::vector<TRequirement> result;
  result.reserve(explosion.size());
  for (int32_t part : explosion) result.push_back(lines[static_cast<size_t>(part)]);
  std::stable_sort(result.begin(), result.end(),
                   [](const TRequirement& a, const TRequirement& b) { return a.lowestLevel < b.lowestLevel; });
  return result;
}

TRequirementsTable RequirementsOfEndProducts(const TBom& bom) {
  TRequirementsTable table;
  table.products = EndProducts(bom);
  std::vector<int32_t> rowOf(static_cast<size_t>(bom.PartCount()), -1);
  std::vector<std::vector<TRequirement>> columns;
  for (int32_t product : table.products) {
    columns.push_back(TotalRequirements(bom, product));
    for (const TRequirement& line : columns.back()) rowOf[static_cast<size_t>(line.part)] = 0;
  }
  for (int32_t part = 0; part < bom.PartCount(); ++part) {
    if (rowOf[static_cast<size_t>(part)] < 0) continue;
    rowOf[static_cast<size_t>(part)] = static_cast<int32_t>(table.rows.size());
    table.rows.push_back({part, std::vector<TQuantity>(table.products.size())});
  }
  for (size_t column = 0; column < columns.size(); ++column)
    for (const TRequirement& line : columns[column])
      table.rows[static_cast<size_t>(rowOf[static_cast<size_t>(line.part)])].totals[column] = line.total;
  return table;
}

}  // namespace gozinto
