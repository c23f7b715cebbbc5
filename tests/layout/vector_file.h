#pragma once
// Reading the layouts stored beside the shared input vectors, and rebuilding from an input
// and its stored layout the graph that crossing minimisation starts from.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/lvl_graph.h"

namespace gozinto::test {

// A parsed JSON value: just enough for the stored layouts.
struct TJson {
  enum TKind { kNull, kBool, kNumber, kString, kArray, kObject };
  TKind kind = kNull;
  bool boolean = false;
  double number = 0;
  int64_t integer = 0;  // the number when it was written without fraction or exponent
  std::string text;
  std::vector<TJson> items;
  std::map<std::string, TJson, std::less<>> fields;

  const TJson& operator[](std::string_view key) const;
  const TJson& operator[](size_t index) const { return items.at(index); }
};

// Raises std::runtime_error on malformed input.
TJson ParseJson(std::string_view text);

// Long edges replaced by chains through hidden nodes exactly as the auto-layout run's
// splitting step does, for tests that must rebuild its result before that step exists here.
void SplitLongEdgesForTest(TLvlGraph& graph, TLvlGraphEdgeSplitMode mode);

// The graph an input vector gives right before crossing minimisation: the file read, each
// node put on the level the stored layout gives it (moving in node index order from level
// 0, as level assignment does), back-edge flags set, and the long edges split in the
// variant's mode. Raises std::runtime_error for an unknown variant.
std::unique_ptr<TLvlGraph> RebuildBeforeMinimizing(const std::string& csvPath, const std::string& variant,
                                                   const TJson& layout);

}  // namespace gozinto::test
