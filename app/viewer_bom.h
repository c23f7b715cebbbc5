#pragma once
// TViewerBom: the bill of materials of the file the viewer shows, for its panels and focused
// views. Built once per file from the graph as read (before the layout splits long edges into
// chains the bill of materials could not tell apart), with the file's exact quantities when it
// was read with them; every edge counts 1 otherwise.

#include <functional>
#include <memory>
#include <string>

#include "bom/bom.h"
#include "graph/read_options.h"

namespace gozinto {

class TViewerBom {
public:
  // Builds the bill of materials of `graph`, read from `fileName` with `options`. With
  // options.weights the quantities are read again from the file's text, exactly (a float edge
  // weight cannot hold them); when that fails (the file changed or went away since) every
  // edge counts 1 and Error() says why. `graph` must outlive the next Load or Clear.
  void Load(TLvlGraph& graph, const std::string& fileName, const TReadOptions& options);
  // The same for a graph being read from `fileName` with `options`, the quantities taken as
  // the reader reads (every open of the viewer, the worker's before it lays the graph out):
  // Follow gives the hook for ReadCheckedText (none without options.weights), Build builds
  // once the read has ended.
  TLineEdgeHook Follow(const std::string& fileName, const TReadOptions& options);
  void Build(TLvlGraph& graph);
  // Forgets the bill of materials (its graph is about to go).
  void Clear();

  // The bill of materials, null before Load and after Clear.
  const TBom* Bom() const { return bom_.get(); }
  // Whether the edges carry the file's quantities (otherwise each counts 1).
  bool HasQuantities() const { return quantities_; }
  // Whether the drawing was read with weights: focused views draw theirs alike.
  bool Weighted() const { return weighted_; }
  // Why the quantities could not be read, empty when they were or were not asked for.
  const std::string& Error() const { return error_; }

private:
  void Fill(TLvlGraph& graph, const TReadOptions& options, const std::function<TBomQuantities()>& quantities);

  std::unique_ptr<TBom> bom_;
  // Between Follow and Build: the options read with and the quantities taken.
  TReadOptions following_;
  std::unique_ptr<TQuantityTaker> taker_;
  bool quantities_ = false;
  bool weighted_ = false;
  std::string error_;
};

}  // namespace gozinto
