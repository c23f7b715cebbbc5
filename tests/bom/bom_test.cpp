#include "bom/bom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "bom/bom_fixture.h"
#include "graph/error.h"

namespace gozinto {
namespace {

using test::TBomFixture;

// "part>assembly:quantity" for every link, in part order, a part's links in edge order or,
// `sorted`, by assembly (splitting long edges reorders a node's edges).
std::string DescribeLinks(const TBom& bom, bool sorted = false) {
  std::string text;
  for (int32_t part = 0; part < bom.PartCount(); ++part) {
    std::vector<std::string> links;
    for (const TBomLink& link : bom.UsedIn(part))
      links.push_back(bom.Caption(part) + ">" + bom.Caption(link.other) + ":" + link.quantity.ToString() + " ");
    if (sorted) std::sort(links.begin(), links.end());
    for (const std::string& link : links) text += link;
  }
  return text;
}

TEST(BomTest, LinksCarryTheQuantityTextExactlyAndOneWhereALineHasNone) {
  // 0.1 is no float: the weight rounds it, the bill of materials keeps it.
  TBomFixture f("Car;Wheel;4\nCar;Axle;2\nAxle;Wheel;0.1\nCar;Bolt\nCar;Axle;3\nAxle;Nut;123456789012345678901234567890\n");
  EXPECT_EQ(DescribeLinks(f.bom), "Wheel>Car:4 Wheel>Axle:0.1 Axle>Car:3 Bolt>Car:1 Nut>Axle:123456789012345678901234567890 ");
  ASSERT_EQ(f.bom.Parts(f.Part("Car")).size(), 3u);
  EXPECT_EQ(f.bom.Caption(f.bom.Parts(f.Part("Car"))[1].other), "Axle");
  EXPECT_EQ(f.bom.Find("car"), f.Part("Car"));
  EXPECT_EQ(f.bom.Find("Boat"), -1);
}

TEST(BomTest, QuantitiesAreReadInEveryFormTheReaderReads) {
  TBomFixture f("Car;Wheel; 1,5 \nCar;Axle;+2\nAxle;Bolt;0.000001\n");
  EXPECT_EQ(DescribeLinks(f.bom), "Wheel>Car:1.5 Axle>Car:2 Bolt>Axle:0.000001 ");
}

TEST(BomTest, WithoutQuantitiesEveryEdgeCountsOne) {
  TBomFixture f("Car;Wheel;4\nAxle;Wheel;0.5\n", false);
  EXPECT_EQ(DescribeLinks(f.bom), "Wheel>Car:1 Wheel>Axle:1 ");
}

TEST(BomTest, AnInvalidQuantityNamesItsLineAndFile) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"A;B;2\nA;C;-1\n", "Invalid quantity \"-1\" in line 2 of \"test.csv\""},
      {"A;B;1.000,5\n", "Invalid quantity \"1.000,5\" in line 1 of \"test.csv\""},
      {"A;B;1e40\n", "Invalid quantity \"1e40\" in line 1 of \"test.csv\""},
  };
  for (const auto& c : cases) {
    TLvlGraph graph;
    ReadEdges(graph, c.text);
    try {
      ReadQuantities(graph, c.text, {.weights = true, .fileName = "test.csv"});
      ADD_FAILURE() << c.text;
    } catch (const ELvlGraphError& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
  }
}

// What a text's quantities come to: every link with its quantity and how many pairs had
// one, or the error that stopped them.
std::string QuantitiesOf(const TLvlGraph& graph, const std::function<TBomQuantities()>& read) {
  try {
    const TBomQuantities quantities = read();
    return std::to_string(quantities.Count()) + " | " + DescribeLinks(BuildBom(graph, &quantities));
  } catch (const ELvlGraphError& error) {
    return error.what();
  }
}

// Taken while the reader reads, the quantities are those read from the text afterwards:
// the same nodes, the last of repeated lines, the same error for the first invalid field.
TEST(BomTest, QuantitiesTakenWhileReadingAreThoseReadFromTheTextAfterwards) {
  struct TCase {
    std::string name, text;
    TReadOptions options;
  };
  std::vector<TCase> cases = {
      {"repeated, short and long lines", "Car;Wheel;4\nCar;Axle\n\nBolt\nCar;Wheel;5;x\nCar;Axle;;7\nAxle;Nut;0.25\n", {}},
      {"a decimal comma, blanks and '+' beside another separator", "Car|Wheel| 1,5 |x\r\nCar|Axle|+2\r\n",
       {.separator = '|'}},
      {"tabs and a header row", "assembly\tpart\tquantity\nCar\tWheel\t4\n", {.separator = '\t', .skipFirstLine = true}},
      {"ASCII case folded: one node for both lines", "car;Wheel;1\nCAR;wheel;2\n", {}},
      {"quoted fields are text like any other", "\"Car\";\"Wheel\";4\nCar;Wheel;\"4\"\n", {}},
      {"the first invalid field after valid ones", "A;B;2\nA;C;-1\nA;D;x\n", {}},
      {"more digits than a quantity holds", "A;B;1e40\n", {}},
  };
  for (const std::string& folder : {std::string(GOZINTO_CORPUS_DIR) + "/reader", std::string(GOZINTO_EXAMPLES_DIR)})
    for (const auto& file : std::filesystem::directory_iterator(folder))
      if (file.path().extension() == ".csv")
        for (const char separator : {';', ','})
          cases.push_back({file.path().filename().string() + " by '" + separator + "'",
                           DecodeText(ReadFileBytes(file.path().string())), {.separator = separator}});
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.options.fileName = "test.csv";
    TLvlGraph afterwards, taken;
    ReadEdges(afterwards, c.text, c.options);
    const std::string expected = QuantitiesOf(afterwards, [&] { return ReadQuantities(afterwards, c.text, c.options); });
    TQuantityTaker taker(c.options);
    ReadCheckedText(taken, TCheckedText{.text = c.text, .readAsUtf8 = true}, c.options, nullptr, taker.Hook());
    EXPECT_EQ(QuantitiesOf(taken, [&] { return taker.Take(); }), expected);
  }
}

// A laid-out graph holds chains of hidden nodes; the bill of materials sees through them to
// the same real edges, whatever the split mode shares.
TEST(BomTest, HiddenChainsStandForTheirRealEdgesInEverySplitMode) {
  const std::string text = "P;A;2\nP;B;3\nP;X;5\nP;Y;7\nA;B;11\nB;X;13\nQ;X;17\nQ;Y;19\nA;Y;23\n";
  const TBomFixture asRead(text);
  const std::string expected = DescribeLinks(asRead.bom, true);
  for (TLvlGraphEdgeSplitMode mode : {lgesSeparate, lgesMergeSource, lgesMergeTarget, lgesMergeHighest}) {
    TBomFixture f(text);
    f.graph->AssignLevels(false);
    f.graph->SplitLongEdges(mode);
    ASSERT_GT(f.graph->NodeCount(), 7) << "no hidden nodes in mode " << mode;
    f.Rebuild();
    EXPECT_EQ(DescribeLinks(f.bom, true), expected) << "mode " << mode;
    EXPECT_EQ(f.bom.PartCount(), 6);
  }
  // Separate chains reach only their own end, so even without quantities they are exact.
  TBomFixture f(text, false);
  const std::string counted = DescribeLinks(f.bom, true);
  f.graph->AssignLevels(false);
  f.graph->SplitLongEdges(lgesSeparate);
  f.Rebuild(false);
  EXPECT_EQ(DescribeLinks(f.bom, true), counted);
}

}  // namespace
}  // namespace gozinto
