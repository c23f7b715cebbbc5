// Text written in pieces on several threads and handed on in order; the layout dump written
// that way, however it is cut. GUI-free, so it also runs under ThreadSanitizer.

#include "tools/ordered_pieces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "graph/lvl_graph.h"
#include "test_support.h"
#include "tools/layout_dump.h"

namespace {

using namespace gozinto;

// Pieces of uneven size and uneven work, some empty, so that they finish out of order.
std::string PieceText(int64_t piece) {
  if (piece % 7 == 3) return {};
  return std::string(static_cast<size_t>(1 + piece % 13 * 100), static_cast<char>('a' + piece % 26)) + "|" +
         std::to_string(piece);
}

void FormatSlowly(int64_t piece, std::string& text) {
  if (piece % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
  EXPECT_TRUE(text.empty()) << "piece " << piece << " came with text";
  text = PieceText(piece);
}

TEST(OrderedPieces, HandedOnInOrderWithoutTheEmptyOnes) {
  constexpr int64_t kPieces = 300;
  std::string expected;
  for (int64_t k = 0; k < kPieces; ++k) expected += PieceText(k);
  for (const int32_t threads : {0, 1, 3}) {
    std::string joined;
    const std::thread::id caller = std::this_thread::get_id();
    FormatPiecesInOrder(kPieces, threads, FormatSlowly, [&](std::string_view piece) {
      EXPECT_FALSE(piece.empty());
      EXPECT_EQ(std::this_thread::get_id(), caller);
      joined += piece;
    });
    EXPECT_EQ(joined, expected) << threads << " threads";
  }
}

TEST(OrderedPieces, TheFirstFailureStopsTheRestAndIsRaised) {
  constexpr int64_t kPieces = 200;
  constexpr int64_t kFailing = 57;
  for (const int32_t threads : {0, 1, 3}) {
    // A piece that cannot be formatted: what was handed on is a start of the text, in order.
    std::vector<int64_t> handedOn;
    auto format = [](int64_t piece, std::string& text) {
      if (piece == kFailing) throw std::runtime_error("piece failed");
      FormatSlowly(piece, text);
      text += '#' + std::to_string(piece);
    };
    EXPECT_THROW(FormatPiecesInOrder(kPieces, threads, format,
                                     [&](std::string_view piece) {
                                       handedOn.push_back(std::stoll(std::string(piece.substr(piece.find('#') + 1))));
                                     }),
                 std::runtime_error);
    ASSERT_LE(handedOn.size(), static_cast<size_t>(kFailing));
    for (size_t k = 0; k < handedOn.size(); ++k) EXPECT_EQ(handedOn[k], static_cast<int64_t>(k));

    // A sink that fails (a full disk): nothing more is asked of it.
    int64_t sunk = 0;
    EXPECT_THROW(FormatPiecesInOrder(kPieces, threads, format,
                                     [&](std::string_view) {
                                       if (++sunk == 10) throw std::runtime_error("disk full");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(sunk, 10);
  }
}

// A graph with a hub whose edges span several pieces, lists with gaps left by removed edges
// (closed only by a walk over the list), hidden nodes and long captions.
std::unique_ptr<TLvlGraph> PieceGraph() {
  std::string lines;
  std::mt19937 random(7);
  for (int i = 0; i < 3000; ++i)
    lines += "Assembly " + std::to_string(random() % 400) + ";Part " + std::to_string(random() % 2000) + "\n";
  // A part used in every assembly: its out-edges are the hub's.
  for (int i = 0; i < 400; ++i) lines += "Assembly " + std::to_string(i) + ";Screw\n";
  lines += "Product;Assembly 1\nProduct;" + std::string(5000, 'L') + "\n";
  std::unique_ptr<TLvlGraph> graph = test::MakeGraph(lines);
  graph->AssignLevels(false);
  graph->SplitLongEdges(lgesSeparate);
  TLvlGraphNode* hub = graph->GetNode("Screw", false);
  for (int k = 0; k < 30; ++k) delete hub->OutEdges(5 * k);
  return graph;
}

TEST(OrderedPieces, LayoutDumpIsTheSameTextHoweverItIsCut) {
  const TLayoutDumpHeader header{.textHeight = 13, .headerHeight = 20, .clientHeight = 600, .screenHeight = 1080,
                                 .pixelPerWeight = 2.5f};
  auto dump = [&](const TLayoutDumpPieces& pieces) {
    const std::unique_ptr<TLvlGraph> graph = PieceGraph();
    std::string text;
    WriteLayoutDumpJson(*graph, header, [&](std::string_view piece) { text += piece; }, pieces);
    return text;
  };
  // One piece for each list: written in a single pass on the calling thread.
  const std::string whole = dump({.nodes = 1 << 30, .edges = int64_t{1} << 40});
  ASSERT_NE(whole.find("\"edges\":[{\"source\""), std::string::npos);
  for (const TLayoutDumpPieces pieces : {TLayoutDumpPieces{.nodes = 1, .edges = 1}, TLayoutDumpPieces{.nodes = 7, .edges = 5},
                                         TLayoutDumpPieces{.nodes = 333, .edges = 256}, TLayoutDumpPieces{}})
    EXPECT_EQ(dump(pieces), whole) << pieces.nodes << " nodes and " << pieces.edges << " edges a piece";
}

}  // namespace
