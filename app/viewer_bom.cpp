#include "app/viewer_bom.h"

#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto {

void TViewerBom::Load(TLvlGraph& graph, const std::string& fileName, const TReadOptions& options) {
  TReadOptions reading = options;
  reading.fileName = fileName;
  Fill(graph, reading, [&] { return CheckGraphFile(fileName, reading).text; });
}

void TViewerBom::Build(TLvlGraph& graph, const std::string& fileName, std::string_view text,
                       const TReadOptions& options) {
  TReadOptions reading = options;
  reading.fileName = fileName;
  Fill(graph, reading, [&] { return std::string(text); });
}

void TViewerBom::Fill(TLvlGraph& graph, const TReadOptions& options, const std::function<std::string()>& text) {
  Clear();
  weighted_ = options.weights;
  TBomQuantities quantities;
  if (options.weights) {
    try {
      quantities = ReadQuantities(graph, text(), options);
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
