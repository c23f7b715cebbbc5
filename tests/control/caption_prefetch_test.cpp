#include "control/caption_prefetch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "control_fixture.h"
#include "graph/error.h"
#include "test_support.h"

namespace gozinto {
namespace {

// Each distinct caption once, with the measure one QFontMetricsF gives it; a caption too wide
// to draw is left out for the caller to measure and refuse, and so is one that was not given.
TEST(CaptionPrefetchTest, EachDistinctDrawableCaptionHasItsMeasure) {
  QFont font = QApplication::font();
  font.setPixelSize(400);
  const QFontMetricsF metrics(font);
  const std::string tooWide(static_cast<size_t>(kMaxTextWidth / 100), 'W');
  std::vector<std::string> captions;
  for (int i = 0; i < 3000; ++i) captions.push_back("Teil " + std::to_string(i % 1700) + (i % 9 == 0 ? " AVAWAY" : ""));
  captions.push_back(tooWide);
  captions.push_back("\u05e9\u05dc\u05d5\u05dd \U0001F600 e\u0301");
  captions.push_back("");

  TCaptionList list;
  for (const std::string& caption : captions) ASSERT_TRUE(list.Add(caption));
  TCaptionPrefetch prefetch(font, std::move(list));
  EXPECT_EQ(prefetch.FontKey(), font.key());
  ASSERT_TRUE(prefetch.Finish());

  std::set<std::string> expected(captions.begin(), captions.end());
  expected.erase(tooWide);
  for (const std::string& caption : expected) {
    SCOPED_TRACE(caption);
    const TCaptionMeasure* found = prefetch.Find(caption);
    ASSERT_NE(found, nullptr);
    const TTextMeasure measure = MeasureText(metrics, QString::fromUtf8(caption));
    EXPECT_EQ(found->width, measure.width);
    EXPECT_EQ(found->advance64, measure.advance64);
  }
  EXPECT_EQ(prefetch.Find(tooWide), nullptr);
  EXPECT_EQ(prefetch.Find("Teil 1700"), nullptr);

  // Into a cache: every drawable caption once, an entry already there kept as it is.
  std::unordered_map<std::string, TCaptionMeasure> cache{{"Teil 7", TCaptionMeasure{1, 2}}};
  prefetch.AddTo(cache);
  ASSERT_EQ(cache.size(), expected.size());
  EXPECT_EQ(cache.at("Teil 7").width, 1);
  EXPECT_EQ(cache.at("Teil 8").width, prefetch.Find("Teil 8")->width);
}

// Captions of a list come back as they were given, the empty one and duplicates included.
TEST(CaptionPrefetchTest, CaptionListKeepsEachCaption) {
  const std::vector<std::string> captions = {"", "A", "", "Teil 3-58981", std::string("x\0y", 3), "A"};
  TCaptionList list;
  for (const std::string& caption : captions) ASSERT_TRUE(list.Add(caption));
  list.ShrinkToFit();
  ASSERT_EQ(list.Size(), captions.size());
  for (size_t k = 0; k < captions.size(); ++k) EXPECT_EQ(list[k], captions[k]) << k;
}

// One assembly over 1500 parts, enough captions for the layout to measure them ahead; one part
// is wider than the others.
std::unique_ptr<TLvlGraphControl> ControlWithManyParts() {
  std::string lines;
  for (int i = 0; i < 1500; ++i) lines += "Assembly;Part " + std::to_string(i) + (i == 1234 ? " WAVE AVAWAY" : "") + "\n";
  auto control = test::ShowControl(lines);
  control->NodeStyle()->SetCaptionScale(1);
  control->NodeStyle()->SetCaptionPosition(lgncRight);
  return control;
}

// Where the assemblies' level stands: right of the parts' widest caption measured with
// `captionFont` (captions right of nodes 10 wide, gaps of 2).
int32_t AssemblyLevelX(const TLvlGraphControl& control, const QFont& captionFont) {
  const QFontMetrics metrics(captionFont);
  int32_t widest = std::max(10, metrics.horizontalAdvance(QStringLiteral("NodeXjjjjjjjjjjjjjjjjjjjj")));
  for (const TLvlGraphNode* node : control.Graph()->Levels(0)->NodeList())
    if (node->Visible()) widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(node->Caption())));
  return 2 + 10 + 2 + widest + 2;
}

// The captions are measured while the levels and orders are laid out; what a handler of the
// run changes in between is what the levels are placed with: another font never lends its
// widths, a part that left the graph never widens its level. A second run, from the cache,
// places them alike.
TEST(CaptionPrefetchTest, LevelsArePlacedWithWhatHoldsAfterTheCrossings) {
  struct Case {
    const char* name;
    std::function<void(TLvlGraphControl&)> change;
  };
  const Case cases[] = {
      {"nothing changes", [](TLvlGraphControl&) {}},
      {"the font turns bold",
       [](TLvlGraphControl& control) {
         QFont bold = control.font();
         bold.setBold(true);
         control.setFont(bold);
       }},
      {"the font's family changes",
       [](TLvlGraphControl& control) {
         QFont other = control.font();
         other.setFamily(other.family() == QStringLiteral("DejaVu Serif") ? QStringLiteral("DejaVu Sans")
                                                                            : QStringLiteral("DejaVu Serif"));
         control.setFont(other);
       }},
      {"the widest part leaves", [](TLvlGraphControl& control) { delete control.Graph()->GetNode("Part 1234 WAVE AVAWAY", false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto control = ControlWithManyParts();
    const QFont startFont = FontWithHeight(control->font(), 14);
    bool changed = false;
    control->OnMinimizeCrossings = [&](TCustomLvlGraphControl*) {
      c.change(*control);
      changed = true;
    };
    control->AutoLayout();
    ASSERT_TRUE(changed);
    const QFont captionFont = FontWithHeight(control->font(), 14);
    const int32_t expected = AssemblyLevelX(*control, captionFont);
    EXPECT_EQ(control->Graph()->Levels(1)->DrawPosition(), expected);
    control->OnMinimizeCrossings = nullptr;
    control->AutoLayout();
    EXPECT_EQ(control->Graph()->Levels(1)->DrawPosition(), expected);
    // The change shows in the widths, or the case would prove nothing.
    if (c.name != std::string("nothing changes")) {
      EXPECT_NE(expected, AssemblyLevelX(*ControlWithManyParts(), startFont));
    }
  }
}

// A run that a step ends with an error ends the measure with it: the control is laid out
// again or destroyed right after, and a caption too wide to draw is refused as when the
// captions are measured while placing the levels.
TEST(CaptionPrefetchTest, ARunEndedByAnErrorEndsTheMeasure) {
  {
    auto control = ControlWithManyParts();
    control->OnMinimizeCrossings = [](TCustomLvlGraphControl*) { throw ELvlGraphError("handler failed"); };
    EXPECT_EQ(test::ErrorOf([&] { control->AutoLayout(); }), "raised: \"handler failed\"");
    control->OnMinimizeCrossings = nullptr;
    control->AutoLayout();
    EXPECT_EQ(control->Graph()->Levels(1)->DrawPosition(), AssemblyLevelX(*control, FontWithHeight(control->font(), 14)));
  }
  {
    auto control = ControlWithManyParts();
    control->OnMinimizeCrossings = [](TCustomLvlGraphControl*) { throw ELvlGraphError("handler failed"); };
    EXPECT_EQ(test::ErrorOf([&] { control->AutoLayout(); }), "raised: \"handler failed\"");
  }
  {
    auto control = ControlWithManyParts();
    QFont large = control->font();
    large.setPixelSize(400);
    control->setFont(large);
    // A tenth more than fits, whatever the rounding of one character's advance.
    const QFontMetrics metrics(FontWithHeight(large, control->TextHeight()));
    const auto length = static_cast<size_t>(kMaxTextWidth / metrics.horizontalAdvance(QLatin1Char('x')) * 11 / 10);
    ReadEdges(*control->Graph(), "Assembly;" + std::string(length, 'x') + "\n");
    const std::string error = test::ErrorOf([&] { control->AutoLayout(); });
    EXPECT_EQ(error.rfind("raised: \"The caption \"" + std::string(40, 'x') + "...\"", 0), 0u) << error.substr(0, 200);
    EXPECT_TRUE(control->LayoutNeeded());
  }
}

}  // namespace
}  // namespace gozinto
