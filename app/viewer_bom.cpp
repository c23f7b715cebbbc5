#include "app/viewer_bom.h"

#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto {

void TViewerBom::Load(TLvlGraph& graph, const std::string& fileName, const TReadOptions& options) {
  Clear();
  weighted_ = options.weights;
  TBomQuantities quantities;
  if (options.weights) {
    try {
      TReadOptions reading = options;
      reading.fileName = fileName;
      quantities = ReadQuantities(graph, CheckGraphFile(fileName, reading).text, reading);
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
