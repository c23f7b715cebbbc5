/*
 * Builds the bill of materials in two ways that meet in Fill: Load reads the file again for its
 * quantities, while Follow and Build collect them through a hook during the graph's own reading.
 * Fill clears the old state first and turns a failed quantity read into a message.
 */
#include "app/viewer_bom.h"

#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto {

void TViewerBom::Load(TLvlGraph& graph, const std::string& fileName, const TReadOptions& options) {
  TReadOptions reading = options;
  reading.fileName = fileName;
  Fill(graph, reading, [&] { return ReadQuantities(graph, CheckGraphFile(fileName, reading).text, reading); });
}

TLineEdgeHook TViewerBom::Follow(const std::string& fileName, const TReadOptions& options) {
  following_ = options;
  following_.fileName = fileName;
  taker_ = options.weights ? std::make_unique<TQuantityTaker>(following_) : nullptr;
  return taker_ ? taker_->Hook() : TLineEdgeHook();
}

void TViewerBom::Build(TLvlGraph& graph) {
  // Used up by one Build. Without weights it is null, and Fill then never calls the lambda.
  const std::unique_ptr<TQuantityTaker> taker = std::move(taker_);
  Fill(graph, following_, [&] { return taker->Take(); });
}

void TViewerBom::Fill(TLvlGraph& graph, const TReadOptions& options,
                      const std::function<TBomQuantities()>& read) {
  Clear();
  weighted_ = options.weights;
  TBomQuantities quantities;
  if (options.weights) {
    try {
      quantities = read();
      // Set after read() has returned, so a throw leaves it false and BuildBom gets null.
      quantities_ = true;
    } catch (const std::exception& error) {
      error_ = std::string("Quantities not read, every edge counts 1: ") + error.what();
    }
  }
  bom_ = std::make_unique<TBom>(BuildBom(graph, quantities_ ? &quantities : nullptr));
}

void TViewerBom::Clear() {
  bom_.reset();
  quantities_ = false;
  weighted_ = false;
  error_.clear();
}

}  // namespace gozinto
