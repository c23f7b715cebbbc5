#include "bom/requirements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <algorithm>
#include <random>

#include "bom/bom_fixture.h"
#include "graph/error.h"

namespace gozinto {
namespace {

using test::TBomFixture;

std::string Captions(const TBom& bom, const std::vector<int32_t>& parts) {
  std::string text;
  for (int32_t part : parts) text += (text.empty() ? "" : ", ") + bom.Caption(part);
  return text;
}

// The same captions, alphabetically: for sets, whose part order is the nodes' creation order.
std::string SortedCaptions(const TBom& bom, const std::vector<int32_t>& parts) {
  std::vector<std::string> captions;
  for (int32_t part : parts) captions.push_back(bom.Caption(part));
  std::sort(captions.begin(), captions.end());
  std::string text;
  for (const std::string& caption : captions) text += (text.empty() ? "" : ", ") + caption;
  return text;
}

// Every path from `product` down, one at a time: the plain definition of the totals.
struct TPlainLine {
  TQuantity total;
  int32_t lowestLevel = 0;
  uint64_t paths = 0;
};
std::map<int32_t, TPlainLine> PlainTotals(const TBom& bom, int32_t product) {
  std::map<int32_t, TPlainLine> lines;
  std::function<void(int32_t, TQuantity, int32_t)> walk = [&](int32_t assembly, TQuantity factor, int32_t depth) {
    for (const TBomLink& link : bom.Parts(assembly)) {
      TQuantity along;
      EXPECT_TRUE(TQuantity::Multiply(factor, link.quantity, along));
      TPlainLine& line = lines[link.other];
      EXPECT_TRUE(TQuantity::Add(line.total, along, line.total));
      line.lowestLevel = std::max(line.lowestLevel, depth + 1);
      ++line.paths;
      walk(link.other, along, depth + 1);
    }
  };
  walk(product, TQuantity::Whole(1), 0);
  return lines;
}

TEST(RequirementsTest, TotalsEqualEveryPathEnumeratedOnRandomDags) {
  std::mt19937 gen(7);
  const char* decimals[] = {"0.5", "0.25", "1.5", "0.001", "2.75", "0.1"};
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + static_cast<int>(gen() % 9);
    const double density = 0.2 + 0.6 * (gen() % 100) / 100.0;
    std::string text;
    for (int part = 1; part < n; ++part)
      for (int assembly = 0; assembly < part; ++assembly) {
        if ((gen() % 1000) / 1000.0 >= density) continue;
        text += "N" + std::to_string(assembly) + ";N" + std::to_string(part) + ";";
        text += gen() % 3 ? std::to_string(gen() % 6) : decimals[gen() % 6];
        text += "\n";
      }
    if (text.empty()) continue;
    TBomFixture f(text);
    for (int32_t product = 0; product < f.bom.PartCount(); ++product) {
      const std::map<int32_t, TPlainLine> plain = PlainTotals(f.bom, product);
      const std::vector<TRequirement> lines = TotalRequirements(f.bom, product);
      ASSERT_EQ(lines.size(), plain.size()) << text;
      for (const TRequirement& line : lines) {
        const TPlainLine& expected = plain.at(line.part);
        EXPECT_EQ(line.total.ToString(), expected.total.ToString()) << text << f.bom.Caption(line.part);
        EXPECT_EQ(line.lowestLevel, expected.lowestLevel) << text;
        EXPECT_EQ(line.paths, expected.paths) << text;
      }
      for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i - 1].lowestLevel < lines[i].lowestLevel ||
                    (lines[i - 1].lowestLevel == lines[i].lowestLevel && lines[i - 1].part < lines[i].part));
    }
  }
}

std::string ReadExample(const char* name) {
  std::ifstream file(std::string(GOZINTO_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(RequirementsTest, TheBicycleByHand) {
  TBomFixture f(ReadExample("demo-quantities.csv"));
  const int32_t bike = f.Part("Fahrrad");
  const std::vector<TRequirement> lines = TotalRequirements(f.bom, bike);
  EXPECT_EQ(lines.size(), static_cast<size_t>(f.bom.PartCount() - 1));
  std::map<std::string, TRequirement> byCaption;
  for (const TRequirement& line : lines) byCaption.emplace(f.bom.Caption(line.part), line);
  const struct {
    const char* part;
    const char* total;
    int32_t lowestLevel;
    uint64_t paths;
  } expected[] = {
      // 4 direct, 2 in the derailleur, 2 in each of 2 callipers, 6 in each of 2 discs,
      // 4 in the stem, 1 in the seat clamp, 4 in the carrier.
      {"Schraube M5 × 12", "31", 4, 9},
      {"Aluminiumrohr 16 mm", "1.8", 5, 2},   // 2 x 0.42 + 2 x 0.48
      {"Aluminiumrohr 28 mm", "1.06", 4, 2},  // 0.56 + 0.5
      {"Kugellager 6000", "4", 4, 2},
      {"Feder", "5", 5, 3},                   // 3 in the freewheel, 1 derailleur, 1 stand
      {"Lagerschale", "4", 4, 2},
      {"Bremsleitung", "1.7", 4, 2},           // 2 x 0.85
      {"Speiche 2,0 mm", "72", 3, 2},
      {"Strebe", "6", 2, 3},
      {"Rückstrahler", "2", 3, 2},
      {"Steckverbinder", "3", 5, 2},
      {"Kabel 0,75 mm²", "1.5", 3, 1},
      {"Ausfallende", "4", 4, 2},
      {"Kugellager 608", "4", 3, 1},
      {"Rahmenset", "1", 1, 1},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(byCaption.count(e.part)) << e.part;
    const TRequirement& line = byCaption.at(e.part);
    EXPECT_EQ(line.total.ToString(), e.total) << e.part;
    EXPECT_EQ(line.lowestLevel, e.lowestLevel) << e.part;
    EXPECT_EQ(line.paths, e.paths) << e.part;
  }
  EXPECT_EQ(SortedCaptions(f.bom, WhereUsed(f.bom, f.Part("Feder"))),
            "Antrieb, Fahrrad, Freilauf, Laufrad hinten, Laufradsatz, Nabe hinten, Schaltwerk, Ständer");
  EXPECT_EQ(SortedCaptions(f.bom, Explosion(f.bom, f.Part("Bremse vorne"))),
            "Bremsbelag, Bremshebel, Bremsleitung, Bremssattel, Bremsscheibe 160 mm, Hebelkörper, Kolben, "
            "Schraube M5 × 12");
  EXPECT_EQ(Captions(f.bom, EndProducts(f.bom)), "Fahrrad");
}

// A ladder of `rungs` diamonds: every rung doubles the paths to the part below it.
std::string Ladder(int rungs) {
  std::string text;
  for (int i = 0; i < rungs; ++i) {
    const std::string top = "T" + std::to_string(i), bottom = "T" + std::to_string(i + 1);
    text += top + ";L" + std::to_string(i) + "\n" + top + ";R" + std::to_string(i) + "\n";
    text += "L" + std::to_string(i) + ";" + bottom + "\nR" + std::to_string(i) + ";" + bottom + "\n";
  }
  return text;
}

TEST(RequirementsTest, CyclesOverflowAndManyPaths) {
  const struct {
    std::string text;
    const char* product;
    const char* bottom;  // the part whose line is checked
    const char* total;   // nullptr: `message` is raised
    uint64_t paths;
    const char* message;
  } cases[] = {
      {"A;B\nB;C\nC;B\n", "A", "", nullptr, 0, "Cycle: \"C\" -> \"B\" -> \"C\" (each goes into the next)"},
      {"A;B\nB;C\nC;D\nD;B\n", "A", "", nullptr, 0,
       "Cycle: \"D\" -> \"C\" -> \"B\" -> \"D\" (each goes into the next)"},
      {"A;A\n", "A", "", nullptr, 0, "Cycle: \"A\" -> \"A\" (each goes into the next)"},
      {"A;B\nB;B\n", "A", "", nullptr, 0, "Cycle: \"B\" -> \"B\" (each goes into the next)"},
      // A cycle that the product does not reach is no concern of its totals.
      {"A;B;2\nC;D\nD;C\n", "A", "B", "2", 1, nullptr},
      {"A;B;1e9\nB;C;1e9\nC;D;1e9\nD;E;1e9\nE;F;1e9\n", "A", "", nullptr, 0,
       "Total quantity of \"F\" in \"A\" does not fit"},
      {"A;B;1e9\nB;C;1e9\nC;D;1e9\nD;E;1e9\n", "A", "E", "1000000000000000000000000000000000000", 1, nullptr},
      {"A;B;18446744073709551615\nB;C;18446744073709551617\n", "A", "C", "340282366920938463463374607431768211455",
       1, nullptr},
      {"A;B;0.000001\nB;C;0.000001\nC;D;0.000001\n", "A", "D", "0.000000000000000001", 1, nullptr},
      {Ladder(40), "T0", "T40", "1099511627776", 1099511627776, nullptr},
      {Ladder(64), "T0", "", nullptr, 0, "Number of paths of \"T64\" in \"T0\" does not fit"},
  };
  for (const auto& c : cases) {
    TBomFixture f(c.text);
    if (!c.total) {
      try {
        TotalRequirements(f.bom, f.Part(c.product));
        ADD_FAILURE() << c.text;
      } catch (const ELvlGraphError& error) {
        EXPECT_STREQ(error.what(), c.message) << c.text;
      }
      continue;
    }
    bool found = false;
    for (const TRequirement& line : TotalRequirements(f.bom, f.Part(c.product))) {
      if (line.part != f.Part(c.bottom)) continue;
      found = true;
      EXPECT_EQ(line.total.ToString(), c.total) << c.text;
      EXPECT_EQ(line.paths, c.paths) << c.text;
    }
    EXPECT_TRUE(found) << c.text;
  }
}

TEST(RequirementsTest, CyclesFoundInBothDirectionsInGoesIntoOrder) {
  TBomFixture f("A;B\nB;C\nC;D\nD;B\n");
  EXPECT_EQ(Captions(f.bom, FindCycle(f.bom, f.Part("A"), false)), "D, C, B");
  EXPECT_EQ(Captions(f.bom, FindCycle(f.bom, f.Part("D"), true)), "D, C, B");
  EXPECT_EQ(Captions(f.bom, FindCycle(f.bom, f.Part("A"), true)), "");
  // Where-used and explosion stop on a cycle and include a start that lies on it.
  EXPECT_EQ(SortedCaptions(f.bom, WhereUsed(f.bom, f.Part("C"))), "A, B, C, D");
  EXPECT_EQ(SortedCaptions(f.bom, Explosion(f.bom, f.Part("A"))), "B, C, D");
}

// The rows as text: each part with its total in every product, zero where it is not in it.
std::string TableText(const TBom& bom, const TRequirementsTable& table) {
  std::string text;
  table.ForEachRow([&](int32_t part, const std::vector<TRequirementsTable::TCell>& cells) {
    text += bom.Caption(part);
    std::vector<std::string> totals(table.Products().size(), "0");
    for (const TRequirementsTable::TCell& cell : cells) totals.at(cell.column) = cell.total.ToString();
    for (const std::string& total : totals) text += " " + total;
    text += "; ";
  });
  return text;
}

TEST(RequirementsTest, EndProductsSideBySide) {
  TBomFixture f("Car;Wheel;4\nCar;Bolt;10\nWheel;Bolt;5\nCart;Wheel;2\nCart;Handle;1\n");
  const TRequirementsTable table(f.bom);
  EXPECT_EQ(Captions(f.bom, table.Products()), "Car, Cart");
  EXPECT_EQ(TableText(f.bom, table), "Wheel 4 2; Bolt 30 10; Handle 0 1; ");
}

// The rows are made from each part upward; they must agree with each product's own pass,
// also where a sum on the way up needs more decimals than any product's total (B's total in
// A is 1e-40, beyond 38 decimals, while in P the large quantity takes them back) and where a
// cycle lies above a part but below no end product.
TEST(RequirementsTest, TableRowsAgreeWithEachProductsTotals) {
  const struct {
    const char* text;
    const char* rows;
  } cases[] = {
      {"P;A;1e20\nA;B;1e-20\nB;X;1e-20\nQ;X;3\n",
       "A 100000000000000000000 0; B 1 0; X 0.00000000000000000001 3; "},
      {"P;X;2\nX;Y;0.5\nC;X;1\nD;C;1\nC;D;1\n", "X 2; Y 1; "},
  };
  for (const auto& c : cases) {
    TBomFixture f(c.text);
    const TRequirementsTable table(f.bom);
    EXPECT_EQ(TableText(f.bom, table), c.rows) << c.text;
    // Each cell against the product's own pass.
    table.ForEachRow([&](int32_t part, const std::vector<TRequirementsTable::TCell>& cells) {
      for (const TRequirementsTable::TCell& cell : cells) {
        bool found = false;
        for (const TRequirement& line : TotalRequirements(f.bom, table.Products()[cell.column]))
          if (line.part == part) {
            found = true;
            EXPECT_EQ(line.total, cell.total) << c.text;
          }
        EXPECT_TRUE(found) << c.text;
      }
    });
  }
}

// The first product whose explosion fails raises, as its own pass does.
TEST(RequirementsTest, TableRaisesForTheFirstFailingProduct) {
  TBomFixture f("A;B\nB;C\nC;B\nZ;Y;1e30\nY;X;1e30\n");
  EXPECT_THROW(
      {
        try {
          const TRequirementsTable table(f.bom);
        } catch (const ELvlGraphError& e) {
          EXPECT_STREQ(e.what(), "Cycle: \"C\" -> \"B\" -> \"C\" (each goes into the next)");
          throw;
        }
      },
      ELvlGraphError);
}

// A large table is never held: with one part of its own under each of many products, every
// row has one cell, while the whole table has a total for every product in every row.
TEST(RequirementsTest, TableRowsHoldOnlyTheirProducts) {
  std::string text;
  constexpr int kProducts = 2000;
  for (int i = 0; i < kProducts; ++i) text += "P" + std::to_string(i) + ";X" + std::to_string(i) + ";2\n";
  TBomFixture f(text);
  const TRequirementsTable table(f.bom);
  ASSERT_EQ(table.Products().size(), static_cast<size_t>(kProducts));
  int rows = 0;
  table.ForEachRow([&](int32_t part, const std::vector<TRequirementsTable::TCell>& cells) {
    ++rows;
    ASSERT_EQ(cells.size(), 1u) << f.bom.Caption(part);
    EXPECT_EQ(f.bom.Caption(table.Products()[cells[0].column]), "P" + f.bom.Caption(part).substr(1));
    EXPECT_EQ(cells[0].total.ToString(), "2");
  });
  EXPECT_EQ(rows, kProducts);
}

}  // namespace
}  // namespace gozinto
