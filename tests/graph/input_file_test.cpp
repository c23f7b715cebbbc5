/*
 * Follows a graph file from raw bytes to coloured nodes. Table tests call the line splitter, the
 * field splitter and the text decoder directly on literals. The fixture tests write real files
 * into a temporary directory, read them with ReadGraphFile and compare the edges, captions,
 * colours, skipped lines and error texts that result. The last test builds a second graph from the
 * splitters and GetEdge alone and uses it as the yardstick for the reader.
 */
#include "graph/input_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

Lines ToStrings(const std::vector<std::string_view>& views) { return Lines(views.begin(), views.end()); }

// A real file in a fresh temporary directory.
class InputFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test's own name is part of the path, so two tests of this fixture do not write into the
    // same directory.
    dir_ = fs::temp_directory_path() /
           ("gozinto-input-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR, LF and NUL bytes exactly as the case spells them. The stream is a
    // temporary that closes at the end of this statement, so the bytes are in the file before its
    // path is returned.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST(SplitLinesTest, LineBreakTable) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  };
  // A break ends a line instead of separating two, so "a;b\n" is one line and an empty text has
  // none. CR and LF count as one break in that order only: in "a\n\rb" the LF ends "a" and the CR
  // ends an empty line. Some literals are cut in two because a following "d" or "e" would be read
  // as another hex digit of the escape.
  const Case cases[] = {
      {"empty file", "", {}},
      {"no final break", "a;b", {"a;b"}},
      {"final LF adds no line", "a;b\n", {"a;b"}},
      {"two final breaks give an empty last line", "a;b\n\n", {"a;b", ""}},
      {"CR", "a\rb\r", {"a", "b"}},
      {"CRLF is one break", "a\r\nb\r\n", {"a", "b"}},
      {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
      {"mixed", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"empty line inside", "a\n\nb", {"a", "", "b"}},
      {"lone break", "\n", {""}},
      {"other separators end no line", "a\fb\vc\xC2\x85" "d\xE2\x80\xA8" "e", {"a\fb\vc\xC2\x85" "d\xE2\x80\xA8" "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToStrings(SplitLines(c.text)), c.lines);
  }
}

TEST(SplitFieldsTest, FieldTable) {
  struct Case {
    const char* line;
    Lines fields;
  };
  // Separators, unlike line breaks, stand between fields: n of them give n + 1 fields, so "a;b;"
  // has three and an empty line still has one. Quotes and spaces are ordinary characters.
  const Case cases[] = {
      {"Car;Wheel", {"Car", "Wheel"}},
      {"a;;b", {"a", "", "b"}},
      {"a;b;", {"a", "b", ""}},
      {"", {""}},
      {" a ; b", {" a ", " b"}},
      {"\"x;y\"", {"\"x", "y\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ToStrings(SplitFields(c.line)), c.fields);
  }
}

TEST(DecodeTextTest, ByteOrderMarks) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  };
  // Texts holding NUL bytes pass their length, or the string would end at the first NUL. The
  // surrogate pair D83D DE00 gives 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four bytes in UTF-8.
  // Each unpaired half or left-over byte becomes one U+FFFD (EF BF BD).
  const Case cases[] = {
      {"utf-8 with mark", "\xEF\xBB\xBF" "Fahrrad;Rahmen", "Fahrrad;Rahmen"},
      {"utf-8 without mark, invalid bytes kept", "a\xFF\xC3;b", "a\xFF\xC3;b"},
      {"utf-16 le", std::string("\xFF\xFE" "A\0;\0\xE4\0", 8), "A;\xC3\xA4"},
      {"utf-16 be", std::string("\xFE\xFF\0A\0;\0\xE4", 8), "A;\xC3\xA4"},
      {"utf-16 le surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
      {"utf-16 le unpaired high", std::string("\xFF\xFE\x3D\xD8" "A\0", 6), "\xEF\xBF\xBD" "A"},
      {"utf-16 le unpaired low", std::string("\xFF\xFE\x00\xDE", 4), "\xEF\xBF\xBD"},
      {"utf-16 le odd last byte", std::string("\xFF\xFE" "A\0B", 5), "A\xEF\xBF\xBD"},
      {"mark only", "\xEF\xBB\xBF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeText(c.bytes), c.text);
  }
}

TEST_F(InputFileTest, ReadsTheExampleAndColoursByRole) {
  TLvlGraph graph;
  TReadReport report = ReadGraphFile(graph, Write("demo.csv", "Car;Wheel\nCar;Engine\nEngine;Piston\n"));
  EXPECT_EQ(report.lineCount, 3);
  EXPECT_TRUE(report.skippedLines.empty());
  ColorNodesByRole(graph);
  ASSERT_EQ(graph.NodeCount(), 4);
  // The second field of a line is the edge's source and is created first, so "Car;Wheel" makes
  // Wheel, then Car. Wheel and Piston have only out-edges (yellow), Car only in-edges (green),
  // Engine both (blue).
  const char* captions[] = {"Wheel", "Car", "Engine", "Piston"};
  const TGraphicsColor colors[] = {clYellow, clGreen, clBlue, clYellow};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(graph.Nodes(i)->Caption(), captions[i]);
    EXPECT_EQ(ToGraphicsColor(graph.Nodes(i)->Color()), colors[i]);
    EXPECT_EQ(graph.Nodes(i)->Color().alpha, 0xFFFF);
  }
  EXPECT_EQ(test::DescribeEdges(graph), "Wheel->Car Engine->Car Piston->Engine");
}

TEST_F(InputFileTest, EdgeCasesOfTheLineFormat) {
  TLvlGraph graph;
  TReadReport report = ReadGraphFile(
      graph, Write("x.csv", "A;b\r\na;B\n\nlonely\n;x\na;;c\n Car;Wheel\nCar;Wheel;3\nx;x\r"));
  EXPECT_EQ(report.skippedLines, (std::vector<int64_t>{3, 4}));
  // b -> A once; the empty caption is a node of its own; the leading space is kept.
  EXPECT_EQ(test::DescribeEdges(graph), "b->A x-> x->x ->A Wheel-> Car Wheel->Car");
  ColorNodesByRole(graph);
  TLvlGraphNode* x = graph.GetNode("x", false);
  EXPECT_EQ(ToGraphicsColor(x->Color()), clBlue);  // its self-loop is in and out
  EXPECT_EQ(ToGraphicsColor(graph.GetNode("b", false)->Color()), clYellow);
  EXPECT_EQ(ToGraphicsColor(graph.GetNode("A", false)->Color()), clGreen);
  EXPECT_EQ(graph.GetNode("a", false)->Caption(), "A");
}

TEST_F(InputFileTest, FinalLineBreakAndByteOrderMarkChangeNothing) {
  TLvlGraph plain, withBreak, withMark;
  ReadGraphFile(plain, Write("a.csv", "Car;Wheel\nCar;\xC3\x84rmel"));
  ReadGraphFile(withBreak, Write("b.csv", "Car;Wheel\nCar;\xC3\x84rmel\n"));
  ReadGraphFile(withMark, Write("c.csv", "\xEF\xBB\xBF" "Car;Wheel\nCar;\xC3\x84rmel"));
  EXPECT_EQ(test::DescribeEdges(plain), test::DescribeEdges(withBreak));
  EXPECT_EQ(test::DescribeEdges(plain), test::DescribeEdges(withMark));
  EXPECT_EQ(withMark.Nodes(0)->Caption(), "Wheel");
}

TEST_F(InputFileTest, MissingFileNamesItAndAddsNothing) {
  TLvlGraph graph;
  // With the directory current, the file can be named relatively, and the whole message can be
  // compared without a temporary path in it.
  fs::current_path(dir_);
  try {
    ReadGraphFile(graph, "demo.csv");
    FAIL();
  } catch (const ELvlGraphError& error) {
    EXPECT_STREQ(error.what(), "Unable to open file \"demo.csv\": No such file or directory");
  }
  EXPECT_EQ(graph.NodeCount(), 0);
  EXPECT_EQ(graph.LevelCount(), 0);
}

TEST_F(InputFileTest, DirectoryAndUnreadableFileAreErrors) {
  TLvlGraph graph;
  fs::create_directory(dir_ / "folder.csv");
  EXPECT_THROW(ReadGraphFile(graph, (dir_ / "folder.csv").string()), ELvlGraphError);
  std::string locked = Write("locked.csv", "a;b\n");
  fs::permissions(locked, fs::perms::none);
  // Some accounts can read a file whatever its permissions say, so the test first tries to open
  // it. Skipping leaves the test here, after the directory case has already been checked.
  if (std::ifstream(locked).good()) GTEST_SKIP() << "running with rights that read any file";
  EXPECT_THROW(ReadGraphFile(graph, locked), ELvlGraphError);
  EXPECT_EQ(graph.NodeCount(), 0);
}

TEST_F(InputFileTest, WeightsOption) {
  TLvlGraph graph;
  std::string name = Write("w.csv", "a;b;2.5\na;c\na;d;\na;b;1e2\n");
  ReadGraphFile(graph, name, TReadOptions{.weights = true, .fileName = {}});
  EXPECT_EQ(graph.GetEdge("b", "a", false)->Weight(), 100.0f);  // the last line wins
  EXPECT_EQ(graph.GetEdge("c", "a", false)->Weight(), 0.0f);
  EXPECT_EQ(graph.GetEdge("d", "a", false)->Weight(), 0.0f);

  // Some of these parse as numbers and are still refused: "1e40" is finite but exceeds the range
  // of a float, and "1.000,5" has text left over after a valid start.
  for (const char* bad : {"nan", "-2", "1e40", "inf", "x", "1.000,5", "++1", "+ 1"}) {
    SCOPED_TRACE(bad);
    TLvlGraph other;
    std::string file = Write("bad.csv", std::string("a;b;1\nx;y;") + bad + "\n");
    try {
      ReadGraphFile(other, file, TReadOptions{.weights = true, .fileName = {}});
      FAIL();
    } catch (const ELvlGraphError& error) {
      EXPECT_EQ(std::string(error.what()),
                "Invalid weight \"" + std::string(bad) + "\" in line 2 of \"" + file + "\"");
    }
    EXPECT_EQ(other.NodeCount(), 2);  // the first line is in, the bad one added nothing
  }
}

// The reader looks lines ahead to fetch what they will need; what it builds must still be
// exactly what GetEdge by captions builds line by line: the same nodes in the same order, the
// same edges in the same lists. Hundreds of lines (far more than it looks ahead) mixing
// skipped lines, empty captions, case variants, line break styles and third fields.
TEST_F(InputFileTest, ReadingMatchesGetEdgeLineByLine) {
  const std::vector<std::string> captions = {"Car", "car", "CAR", "Wheel", "wheel ", "", "Engine",
                                             "\xC3\x84rmel", "Piston", "x", "X", "Bolt M8", "bolt m8"};
  const std::vector<std::string> breaks = {"\n", "\r\n", "\r"};
  struct Case {
    const char* name;
    TReadOptions options;
  };
  const Case cases[] = {
      {"semicolon", {}},
      {"comma, header row", {.separator = ',', .skipFirstLine = true}},
      {"tab", {.separator = '\t'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sep(1, c.options.separator);
    // Seeded anew for each case, so a failing text comes out the same on the next run.
    std::mt19937 random(5);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    std::string text;
    for (int line = 0; line < 700; ++line) {
      switch (random() % 8) {
        case 0:
          text += pick(captions);  // one field: skipped
          break;
        case 1:
          break;  // an empty line
        case 2:
          text += pick(captions) + sep + pick(captions) + sep + "3" + sep + "more";
          break;
        default:
          text += pick(captions) + sep + pick(captions);
      }
      text += pick(breaks);
    }
    TLvlGraph read;
    const TReadReport report = ReadGraphFile(read, Write("mixed.csv", text), c.options);

    TLvlGraph expected;
    int64_t skipped = 0;
    // The line count must come from the splitter, not from the 700 rounds: a line ended by CR and
    // followed by an empty line ended by LF forms a single CRLF, which loses a line.
    const std::vector<std::string_view> lines = SplitLines(text);
    // The header row counts towards lineCount but is not reported as skipped.
    for (size_t i = c.options.skipFirstLine ? 1 : 0; i < lines.size(); ++i) {
      const std::vector<std::string_view> fields = SplitFields(lines[i], c.options.separator);
      if (fields.size() < 2)
        ++skipped;
      else
        expected.GetEdge(fields[1], fields[0], true);
    }
    EXPECT_EQ(report.lineCount, static_cast<int64_t>(lines.size()));
    EXPECT_EQ(static_cast<int64_t>(report.skippedLines.size()), skipped);
    // Must stop the test on a mismatch, since the loop below uses the same index in both graphs.
    ASSERT_EQ(read.NodeCount(), expected.NodeCount());
    for (int32_t i = 0; i < read.NodeCount(); ++i) {
      ASSERT_EQ(read.Nodes(i)->Caption(), expected.Nodes(i)->Caption()) << "node " << i;
      ASSERT_EQ(read.Nodes(i)->InEdgeCount(), expected.Nodes(i)->InEdgeCount()) << "node " << i;
    }
    EXPECT_EQ(test::DescribeEdges(read), test::DescribeEdges(expected));
  }
}

}  // namespace
}  // namespace gozinto
