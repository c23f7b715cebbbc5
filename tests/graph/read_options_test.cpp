/*
 * Covers the options for reading a graph from text, from the parsers of single values up to whole
 * inputs. Quantities, separator names and encoding names are tried on their own first; then the
 * same kinds of bytes are read under different options and the resulting edges, weights and
 * skipped lines are compared. The last tests cover the error for an invalid quantity, the limit on
 * kept texts and the UTF-8 check.
 */
#include "graph/read_options.h"

#include <gtest/gtest.h>

#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

TEST(ParseQuantityTest, SpreadsheetFormsTable) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    float value;
  };
  // A comma counts as the decimal point unless it is also the separator, and thousands separators
  // are refused. The upper limit of 1000000000 is inclusive. As a float, 1000000001 would round to
  // exactly that limit, so its refusal depends on comparing before the value is narrowed. "-0" is
  // refused although it equals zero.
  const Case cases[] = {
      {"4", ';', true, 4},
      {"2.5", ';', true, 2.5f},
      {" 2.5 ", ';', true, 2.5f},
      {"\t3\t", ';', true, 3},
      {"+3", ';', true, 3},
      {" +3 ", ';', true, 3},
      {"1,5", ';', true, 1.5f},
      {" +1,5", '\t', true, 1.5f},
      {"1,5", ',', false, 0},  // a comma there would have split the field
      {",5", ';', true, 0.5f},
      {"1e3", ';', true, 1000},
      {"0", ';', true, 0},
      {"1000000000", ';', true, 1e9f},
      {"1000000001", ';', false, 0},
      {"1.000,5", ';', false, 0},
      {"1,000,5", ';', false, 0},
      {"", ';', false, 0},
      {"   ", ';', false, 0},
      {"+", ';', false, 0},
      {"++1", ';', false, 0},
      {"+-1", ';', false, 0},
      {"+ 1", ';', false, 0},
      {"-1", ';', false, 0},
      {"-0", ';', false, 0},
      {"1 2", ';', false, 0},
      {"nan", ';', false, 0},
      {"inf", ';', false, 0},
      {"0x10", ';', false, 0},
      {"1e400", ';', false, 0},
      {"3 Stk", ';', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" separator " + c.separator);
    // No valid quantity is negative, so -7 still being there afterwards shows that a failed parse
    // leaves the output untouched.
    float weight = -7;
    EXPECT_EQ(ParseQuantity(c.text, c.separator, weight), c.ok);
    EXPECT_EQ(weight, c.ok ? c.value : -7.0f);
  }
}

TEST(ReadOptionValuesTest, SeparatorAndEncodingNames) {
  EXPECT_EQ(ParseSeparator(","), ',');
  EXPECT_EQ(ParseSeparator("tab"), '\t');
  // Here the text is a backslash followed by the letter t, as typed on a command line; the next
  // check passes a real tab character.
  EXPECT_EQ(ParseSeparator("\\t"), '\t');
  EXPECT_EQ(ParseSeparator("\t"), '\t');
  // Line breaks cannot separate fields because they already end the line, and "tab" does not imply
  // that other characters have names too.
  for (const char* bad : {"", ";;", "\n", "\r", "comma"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseSeparator(bad));
  }
  EXPECT_EQ(ParseEncoding("auto"), TTextEncoding::automatic);
  EXPECT_EQ(ParseEncoding("UTF-8"), TTextEncoding::utf8);
  EXPECT_EQ(ParseEncoding("utf8"), TTextEncoding::utf8);
  EXPECT_EQ(ParseEncoding("Windows-1252"), TTextEncoding::windows1252);
  EXPECT_EQ(ParseEncoding("cp1252"), TTextEncoding::windows1252);
  EXPECT_FALSE(ParseEncoding("latin1"));
  // Every name that is written out must be readable again, so a new encoding needs both
  // directions.
  for (TTextEncoding e : {TTextEncoding::automatic, TTextEncoding::utf8, TTextEncoding::windows1252})
    EXPECT_EQ(ParseEncoding(EncodingName(e)), e);
  EXPECT_EQ(ParseSeparator(SeparatorName('\t')), '\t');
}

// The same bytes read with different options: what the graph holds afterwards.
TEST(ReadOptionsTest, InputsTimesOptionsTable) {
  const TReadOptions plain;
  const TReadOptions comma{.separator = ','};
  const TReadOptions tab{.separator = '\t'};
  const TReadOptions header{.skipFirstLine = true};
  const TReadOptions weights{.weights = true};
  const TReadOptions latin{.encoding = TTextEncoding::windows1252};
  const TReadOptions utf8{.encoding = TTextEncoding::utf8};
  struct Case {
    const char* name;
    std::string bytes;
    TReadOptions options;
    // Written as source->target. The second field of a line is the source, so "Car;Wheel" gives
    // "Wheel->Car".
    std::string edges;
    // Line numbers count from 1 and include a skipped header: in "Assembly;Part\n\nCar;Wheel\n"
    // the empty line is number 2.
    std::vector<int64_t> skipped;
  };
  // In windows-1252 the byte C4 is U+00C4, which becomes C3 84 in UTF-8, and 80 is the euro sign,
  // E2 82 AC. The undefined byte 81 is kept as U+0081, written C2 81. Literals are split before
  // "A" because A is a hex digit and would be drawn into the escape.
  const Case cases[] = {
      {"semicolons, default", "Car;Wheel\nCar;Axle\n", plain, "Wheel->Car Axle->Car", {}},
      {"commas, default: nothing read", "Car,Wheel\nCar,Axle\n", plain, "", {1, 2}},
      {"commas with ,", "Car,Wheel\nCar,Axle\n", comma, "Wheel->Car Axle->Car", {}},
      {"semicolons with ,: one caption per line", "Car;Wheel\n", comma, "", {1}},
      {"tabs with tab", "Car\tWheel\tx\n", tab, "Wheel->Car", {}},
      {"header skipped", "Assembly;Part\nCar;Wheel\n", header, "Wheel->Car", {}},
      {"header read as an edge", "Assembly;Part\nCar;Wheel\n", plain, "Part->Assembly Wheel->Car", {}},
      {"header skipped, short line numbered by the file", "Assembly;Part\n\nCar;Wheel\n", header, "Wheel->Car", {2}},
      {"header only", "Assembly;Part\n", header, "", {}},
      {"windows-1252 umlaut", "Fahrrad;\xC4rmel\n", latin, "\xC3\x84rmel->Fahrrad", {}},
      {"windows-1252 euro and undefined byte", "\x80;\x81\n", latin, "\xC2\x81->\xE2\x82\xAC", {}},
      {"auto keeps the bytes", "Fahrrad;\xC4rmel\n", plain, "\xC4rmel->Fahrrad", {}},
      {"utf-8 drops the mark", "\xEF\xBB\xBF" "A;B\n", utf8, "B->A", {}},
      {"utf-8 ignores a utf-16 mark", "\xFF\xFE" "A;B\n", utf8, "B->\xFF\xFE" "A", {}},
      {"windows-1252 reads a utf-8 mark as characters", "\xEF\xBB\xBF" "A;B\n", latin,
       "B->\xC3\xAF\xC2\xBB\xC2\xBF" "A", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLvlGraph graph;
    const TReadReport report = ReadGraphBytes(graph, c.bytes, c.options);
    EXPECT_EQ(test::DescribeEdges(graph), c.edges);
    EXPECT_EQ(report.skippedLines, c.skipped);
    // These cases skip two lines at most, so each skipped line has its text; the limit on texts
    // has its own test.
    EXPECT_EQ(report.skippedTexts.size(), c.skipped.size());
  }
  // Quantities with a separator: the decimal comma only where it cannot split the field.
  TLvlGraph graph;
  ReadGraphBytes(graph, "A;B; +1,5 \nA\tC\t2,5\n", weights);
  EXPECT_EQ(graph.GetEdge("B", "A", false)->Weight(), 1.5f);
  TLvlGraph tabbed;
  ReadGraphBytes(tabbed, "A\tC\t2,5\n", TReadOptions{.weights = true, .separator = '\t'});
  EXPECT_EQ(tabbed.GetEdge("C", "A", false)->Weight(), 2.5f);
  TLvlGraph commas;
  ReadGraphBytes(commas, "A,C,2,5\n", TReadOptions{.weights = true, .separator = ','});
  EXPECT_EQ(commas.GetEdge("C", "A", false)->Weight(), 2.0f);  // "2", then an ignored "5"
}

TEST(ReadOptionsTest, InvalidQuantityNamesFileLineAndText) {
  TLvlGraph graph;
  try {
    ReadGraphBytes(graph, "Assembly;Part;Qty\nA;B;1\n", TReadOptions{.weights = true, .fileName = "/home/u/bom.csv"});
    // Reached only if nothing was thrown.
    FAIL();
  } catch (const ELvlGraphError& error) {
    EXPECT_STREQ(error.what(), "Invalid weight \"Qty\" in line 1 of \"/home/u/bom.csv\"");
  }
  TLvlGraph skipped;
  // The same bytes with the header skipped: "Qty" is never parsed, and the weight 1 of the second
  // line arrives.
  ReadGraphBytes(skipped, "Assembly;Part;Qty\nA;B;1\n",
                 TReadOptions{.weights = true, .skipFirstLine = true, .fileName = "bom.csv"});
  EXPECT_EQ(skipped.GetEdge("B", "A", false)->Weight(), 1.0f);
}

TEST(ReadOptionsTest, SkippedTextsAreKeptUpToTheLimit) {
  TLvlGraph graph;
  // The empty lines take numbers 1 to kSkippedTextsKept + 5, and "a b", which has no separator, is
  // the next. All of them are counted as skipped, but texts are kept only up to the limit; "A;B"
  // is read normally.
  const TReadReport report = ReadGraphBytes(graph, std::string(kSkippedTextsKept + 5, '\n') + "a b\nA;B\n", {});
  EXPECT_EQ(report.skippedLines.size(), kSkippedTextsKept + 6);
  EXPECT_EQ(report.skippedTexts.size(), kSkippedTextsKept);
  EXPECT_EQ(report.skippedLines.back(), static_cast<int64_t>(kSkippedTextsKept) + 6);
  EXPECT_EQ(report.skippedTexts.front(), "");
}

TEST(IsValidUtf8Test, Table) {
  // Beyond cut-off sequences and stray bytes, the false cases include overlong forms (C0 AF and E0
  // 80 AF both spell a slash), the surrogate U+D800 (ED A0 80) and U+110000 (F4 90 80 80), just
  // past the last code point.
  const std::pair<std::string, bool> cases[] = {
      {"", true},           {"abc", true},          {"\xC3\x84", true},     {"\xF0\x9F\x98\x80", true},
      {"\xC4rmel", false},  {"\xC3", false},        {"\xC0\xAF", false},    {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"\xFF", false}, {"\x80", false},
  };
  for (const auto& [text, valid] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IsValidUtf8(text), valid);
  }
}

}  // namespace
}  // namespace gozinto
