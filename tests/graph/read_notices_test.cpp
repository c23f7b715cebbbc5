/*
 * Reads small inputs into a graph and checks what the reader remarks about them: a likelier
 * separator, bytes that are not UTF-8, a probable header row, and captions that differ by
 * surrounding spaces. The notices come back in the read report and are flattened to one string, so
 * that a case also fails on a notice it did not expect.
 */
#include "graph/read_notices.h"

#include <gtest/gtest.h>

#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// Parts appear in a fixed order and each ends in a semicolon, so "separator ;;" is a guessed
// semicolon followed by the end mark. No notices give an empty string.
std::string Describe(const TReadNotices& notices) {
  std::string out;
  if (notices.separatorGuess) out += "separator " + SeparatorName(*notices.separatorGuess) + ";";
  if (notices.notUtf8) out += "not utf-8;";
  if (notices.headerGuess) out += "header;";
  for (const std::vector<std::string>& group : notices.spaceVariants) {
    out += "spaces";
    for (const std::string& caption : group) out += " [" + caption + "]";
    out += ";";
  }
  return out;
}

TEST(ReadNoticesTest, Table) {
  struct Case {
    const char* name;
    // A std::string rather than a C string, because the UTF-16 case contains zero bytes and passes
    // its length, 8, explicitly.
    std::string bytes;
    TReadOptions options;
    std::string notices;
  };
  const Case cases[] = {
      {"a plain file", "Car;Wheel\nCar;Axle\nAxle;Hub\n", {}, ""},
      {"commas", "Car,Wheel\nCar,Axle\n", {}, "separator ,;"},
      {"tabs", "Car\tWheel\nCar\tAxle\n", {}, "separator tab;"},
      {"more tabs than commas", "Car\tWheel\nCar\tAxle, big\nA\tB\n", {}, "separator tab;"},
      {"semicolons read with ,", "Car;Wheel\n", TReadOptions{.separator = ','}, "separator ;;"},
      {"one line holds the separator: no guess", "Car;Wheel\nCar,Axle\n", {}, ""},
      {"empty file", "", {}, ""},
      {"latin-1 bytes", "Fahrrad;\xC4rmel\n", {}, "not utf-8;"},
      {"latin-1 bytes read as windows-1252", "Fahrrad;\xC4rmel\n",
       TReadOptions{.encoding = TTextEncoding::windows1252}, ""},
      {"utf-16 converts: no complaint", std::string("\xFF\xFE" "A\0;\0B\0", 8), {}, ""},
      {"header row", "Assembly;Part;Qty\nCar;Wheel;4\nCar;Axle;2\nAxle;Hub;1\n", {}, "header;"},
      {"header already skipped", "Assembly;Part\nCar;Wheel\nCar;Axle\n", TReadOptions{.skipFirstLine = true}, ""},
      {"first line shares a caption", "Car;Frame\nCar;Wheel\nWheel;Hub\n", {}, ""},
      {"unconnected edges only: no header", "A;B\nC;D\nE;F\n", {}, ""},
      {"first line a self-loop", "X;X\nCar;Wheel\nCar;Axle\n", {}, ""},
      {"captions padded", "Car;Wheel\nCar ;Wheel \n Car;Axle\n", {},
       "spaces [Wheel] [Wheel ];spaces [Car] [Car ] [ Car];"},
      {"padded and case", "Car;wheel\nBike; Wheel\n", {}, "spaces [wheel] [ Wheel];"},
      {"a padded caption alone", "Car; Wheel\n", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new graph for each case, so captions of an earlier input cannot form space variants with
    // this one.
    TLvlGraph graph;
    const TReadReport report = ReadGraphBytes(graph, c.bytes, c.options);
    EXPECT_EQ(Describe(report.notices), c.notices);
  }
}

TEST(ReadNoticesTest, SpaceGroupsAreCapped) {
  std::string text;
  for (size_t i = 0; i < kSpaceVariantsKept + 3; ++i) text += "P" + std::to_string(i) + ";P" + std::to_string(i) + " \n";
  TLvlGraph graph;
  EXPECT_EQ(ReadGraphBytes(graph, text, {}).notices.spaceVariants.size(), kSpaceVariantsKept);
}

}  // namespace
}  // namespace gozinto
