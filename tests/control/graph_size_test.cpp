#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "control_fixture.h"

namespace gozinto {
namespace {

// The extent of the drawing by its definition, one pass over every node: caption rectangles
// are stored in the coordinates of the paint that set them, made with the offsets `painted`.
QPoint PlainGraphSize(const TLvlGraphControl& control, QPoint painted) {
  const TLvlGraphNodeStyle& style = *control.NodeStyle();
  int64_t x = 0, y = 0;
  for (const TLvlGraphLevel* level : control.Graph()->LevelList())
    for (const TLvlGraphNode* node : level->NodeList()) {
      y = std::max(y, node->DrawPositionEnd() + style.GapBottom());
      y = std::max(y, int64_t{painted.y()} + node->CaptionRect().bottom);
      const int32_t right = node->OutEdgeCount() > 0 ? std::max(style.GapRight(), style.Width()) : style.GapRight();
      x = std::max(x, int64_t{level->DrawPosition()} + style.Width() + right);
      x = std::max(x, int64_t{painted.x()} + node->CaptionRect().right);
    }
  return QPoint(static_cast<int>(x), static_cast<int>(y));
}

// The size is kept between calls: every input it reads, changed after a call, must show in the
// next one.
TEST(GraphSizeTest, FollowsEveryChangeOfWhatItReads) {
  struct Case {
    const char* name;
    std::function<void(TLvlGraphControl&)> change;
  };
  auto last = [](TLvlGraphControl& c) { return c.Graph()->LevelList().Last(); };
  auto leaf = [](TLvlGraphControl& c) { return c.Graph()->GetNode("P3", false); };
  const Case cases[] = {
      {"node moved down", [&](TLvlGraphControl& c) { leaf(c)->SetDrawPosition(5000); }},
      {"node grown", [&](TLvlGraphControl& c) { leaf(c)->SetDrawSize(4000); }},
      {"node hidden", [&](TLvlGraphControl& c) { leaf(c)->SetVisible(false); }},
      {"level moved right", [&](TLvlGraphControl& c) { last(c)->SetDrawPosition(3000); }},
      {"level moved left", [&](TLvlGraphControl& c) { last(c)->SetDrawPosition(0); }},
      {"node width", [](TLvlGraphControl& c) { c.NodeStyle()->SetWidth(90); }},
      {"gap right", [](TLvlGraphControl& c) { c.NodeStyle()->SetGapRight(700); }},
      {"gap bottom", [](TLvlGraphControl& c) { c.NodeStyle()->SetGapBottom(900); }},
      {"edge out of the last level",
       [&](TLvlGraphControl& c) { c.Graph()->GetEdge(last(c)->NodeList()[0], leaf(c), true); }},
      {"edge removed", [](TLvlGraphControl& c) { delete c.Graph()->GetEdge("A1", "P1", false); }},
      {"caption rectangle", [&](TLvlGraphControl& c) { leaf(c)->SetCaptionRect({10, 20, 6000, 7000}); }},
      {"caption rectangle shrunk", [&](TLvlGraphControl& c) { leaf(c)->SetCaptionRect({0, 0, 1, 1}); }},
      {"node removed", [&](TLvlGraphControl& c) { delete leaf(c); }},
      {"node put into a new level", [&](TLvlGraphControl& c) {
         c.Graph()->SetLevelCount(c.Graph()->LevelCount() + 1);
         leaf(c)->SetLevel(last(c));
       }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    auto control = test::ShowControl("A0;P0\nA1;P1\nA1;P2\nA2;P3\nB;A0\nB;A1\n", 300, 200);
    test::Paint(*control);
    ASSERT_EQ(control->GetGraphSize(), PlainGraphSize(*control, QPoint(0, 0)));
    item.change(*control);
    EXPECT_EQ(control->GetGraphSize(), PlainGraphSize(*control, QPoint(0, 0)));
  }
}

// A paint after a scroll stores the captions it draws with the new offsets; a hidden node keeps
// the rectangle of the paint that last showed it, now read with the new offsets.
TEST(GraphSizeTest, FollowsThePaintOffsetsOfTheCaptions) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "Assembly" + std::to_string(i % 4) + ";Part" + std::to_string(i) + "\n";
  auto control = test::ShowControl(lines, 200, 150);
  test::Paint(*control);
  ASSERT_EQ(control->GetGraphSize(), PlainGraphSize(*control, QPoint(0, 0)));
  ASSERT_GT(control->ScrollTopMax(), 0);
  control->Graph()->GetNode("Part0", false)->SetVisible(false);
  control->SetScrollTop(40);
  control->SetScrollLeft(10);
  const QPoint scrolled(control->ScrollLeft(), control->ScrollTop());
  test::Paint(*control);
  EXPECT_EQ(control->GetGraphSize(), PlainGraphSize(*control, scrolled));
  control->SetScrollTop(0);
  EXPECT_EQ(control->GetGraphSize(), PlainGraphSize(*control, scrolled));  // not painted yet
  test::Paint(*control);
  EXPECT_EQ(control->GetGraphSize(), PlainGraphSize(*control, QPoint(control->ScrollLeft(), 0)));
}

}  // namespace
}  // namespace gozinto
