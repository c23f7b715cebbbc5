/*
 * Paints graph controls into images and checks single pixels, the edge ends a paint stores, and
 * the scroll offsets. An input line such as "B;A" makes an edge from A to B, and the layout turns
 * the graph into draw positions. Expected pixels are computed from those positions, so many tests
 * lay out first, freeze the result, change weights or positions by hand and only then paint. The
 * scrolling tests move the same offsets through setters, bars, wheel events and resizes.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QScrollBar>

#include "control_fixture.h"
#include "graph/rounding.h"

namespace gozinto {
namespace {

// The mask drops the alpha byte, which qRgb sets to 0xFF; expected colours must be masked the same
// way or no comparison would match.
QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
// A TGraphicsColor keeps red in its lowest byte and blue in its third, the reverse of QRgb.
// 0x00336699 thus gives red 0x99, green 0x66 and blue 0x33.
QRgb Rgb(TGraphicsColor color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF) & 0xFFFFFF; }

class TTestControl : public TLvlGraphControl {
public:
  using TCustomLvlGraphControl::SetPixelPerWeight;
};

// Lays the graph out, then freezes it: later paints draw exactly the positions set by hand.
void LayOutAndFreeze(TLvlGraphControl& control) {
  // This has to come first: once the option is cleared, paints no longer compute positions.
  control.AutoLayout();
  control.SetOptions(control.Options() & ~TLvlGraphCtrlOptions(lgoAutoLayout));
}

TEST(PaintTest, NodesAreFilledAndOutlinedOverExactlyTheirPixels) {
  auto control = test::ShowControl("B;A");
  control->NodeStyle()->SetColoring(lgncNone);
  LayOutAndFreeze(*control);
  TLvlGraphNode* a = control->Graph()->GetNode("A", false);
  // Channels are 16 bits wide and the high byte is what gets painted: 0x12AB shows as 0x12. The
  // outline is expected at half the fill, so 0x12, 0x34, 0x56 become 0x09, 0x1A, 0x2B.
  a->SetColor(TColor16{0x12AB, 0x34CD, 0x56EF, 0});
  const QImage image = test::Paint(*control);
  const int x = a->Level()->DrawPosition();
  const int y = a->DrawPosition();
  const int w = control->NodeStyle()->Width();
  const int h = a->DrawSize();
  const QRgb fill = qRgb(0x12, 0x34, 0x56) & 0xFFFFFF, outline = qRgb(0x09, 0x1A, 0x2B) & 0xFFFFFF;
  // The node covers x to x + w - 1 and y to y + h - 1. Its corners belong to an outline one pixel
  // thick, so one step inwards is already fill.
  EXPECT_EQ(Pixel(image, x, y), outline);
  EXPECT_EQ(Pixel(image, x + w - 1, y + h - 1), outline);
  EXPECT_EQ(Pixel(image, x + 1, y + 1), fill);
  EXPECT_EQ(Pixel(image, x + w - 2, y + h - 2), fill);
  EXPECT_EQ(Pixel(image, x + w, y + 1), Rgb(clWhite));
  EXPECT_EQ(Pixel(image, x + 1, y + h), Rgb(clWhite));
  EXPECT_EQ(Pixel(image, x - 1, y + 1), Rgb(clWhite));
}

TEST(PaintTest, EdgesLeaveAndEnterOnTheirSides) {
  // Levelling from A makes A -> B the back edge: 0: B | 1: A
  auto control = test::ShowControl("B;A\nA;B");
  control->EdgeStyle()->SetShape(lgesStraight);
  LayOutAndFreeze(*control);
  // Painting stores the edge ends that DrawnAt returns, so one paint is needed before they are
  // read.
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  const int32_t w = control->NodeStyle()->Width();
  TLvlGraphEdge* forward = graph.GetEdge("B", "A", false);
  TLvlGraphEdge* back = graph.GetEdge("A", "B", false);
  ASSERT_FALSE(forward->BackEdge());
  ASSERT_TRUE(back->BackEdge());
  const int32_t xa = graph.GetNode("A", false)->Level()->DrawPosition();
  const int32_t xb = graph.GetNode("B", false)->Level()->DrawPosition();
  ASSERT_LT(xb, xa);
  EXPECT_EQ(forward->DrawnAt().left, xb + w);  // the right side of its source
  EXPECT_EQ(forward->DrawnAt().right, xa);     // the left side of its target
  EXPECT_EQ(back->DrawnAt().left, xa);         // a back edge leaves at the left side
  EXPECT_EQ(back->DrawnAt().right, xb + w);    // and enters at the right side
  const QImage image = test::Paint(*control);
  const TRect32 at = back->DrawnAt();
  // A straight line passes through the midpoint of its ends, so one pixel there shows the back
  // edge's colour.
  EXPECT_EQ(Pixel(image, (at.left + at.right) / 2, (at.top + at.bottom) / 2), Rgb(clRed));
}

TEST(PaintTest, OutEdgesFormABandOnTheirNode) {
  auto control = std::make_unique<TTestControl>();
  control->resize(400, 300);
  ReadEdges(*control->Graph(), "B;A\nC;A");
  control->show();
  LayOutAndFreeze(*control);
  TLvlGraph& graph = *control->Graph();
  graph.GetEdge("A", "B", false)->SetWeight(1);
  graph.GetEdge("A", "C", false)->SetWeight(3);
  TLvlGraphNode* a = graph.GetNode("A", false);
  a->SetDrawSize(20);
  a->SetDrawPosition(90);  // DrawCenter 100
  control->SetPixelPerWeight(2);
  test::Paint(*control);
  // The side weighs 1 + 3 = 4, at 2 pixels each a band of 8 centred on 100, so it starts at 100 -
  // 4 = 96. The edge to B takes the first 1 x 2 pixels and the edge to C begins after them, at 98.
  EXPECT_EQ(graph.GetEdge("A", "B", false)->DrawnAt().top, 96);
  EXPECT_EQ(graph.GetEdge("A", "C", false)->DrawnAt().top, 98);
}

// The hit index is rebuilt when the geometry serial moves: a repaint that stores the same
// edge ends must leave it, one after a move must store the new ends.
TEST(PaintTest, ARepaintStoresEdgeEndsOnlyWhenTheyMoved) {
  auto control = test::ShowControl("A;B\nA;C\nB;C");
  LayOutAndFreeze(*control);
  test::Paint(*control);
  TLvlGraph& graph = *control->Graph();
  const uint64_t serial = graph.GeometrySerial();
  test::Paint(*control);
  EXPECT_EQ(graph.GeometrySerial(), serial);

  // The edge read from "B;C", whichever way it runs: its target moves.
  const TLvlGraphEdge* into = graph.GetEdge("C", "B", false);
  ASSERT_NE(into, nullptr);
  // Source C stays where it is, so only the bottom end of the edge may shift, by the same 40
  // pixels as the node.
  TLvlGraphNode* target = into->Target();
  const TRect32 before = into->DrawnAt();
  target->SetDrawPosition(target->DrawPosition() + 40);
  // Taken after the move, which may advance the serial by itself. Any further growth must then
  // come from the paint storing the new end.
  const uint64_t moved = graph.GeometrySerial();
  test::Paint(*control);
  EXPECT_GT(graph.GeometrySerial(), moved);
  EXPECT_EQ(into->DrawnAt().bottom, before.bottom + 40);
  EXPECT_EQ(into->DrawnAt().top, before.top);
}

TEST(PaintTest, CurvedEdgesAreBandsOnlyWhenThickerThanOnePixel) {
  struct Case {
    float pixelPerWeight;
    bool secondCurve;
  };
  for (const Case& c : {Case{1.5f, true}, Case{0.5f, false}}) {
    SCOPED_TRACE(c.pixelPerWeight);
    auto control = std::make_unique<TTestControl>();
    control->resize(400, 300);
    ReadEdges(*control->Graph(), "B;A");
    control->show();
    LayOutAndFreeze(*control);
    TLvlGraphEdge* edge = control->Graph()->GetEdge("A", "B", false);
    edge->SetWeight(1);
    control->SetPixelPerWeight(c.pixelPerWeight);
    const QImage image = test::Paint(*control);
    const TRect32 at = edge->DrawnAt();
    ASSERT_EQ(at.top, at.bottom);  // a horizontal curve: its rows are easy to look at
    const int mid = (at.left + at.right) / 2;
    EXPECT_NE(Pixel(image, mid, at.top), Rgb(clWhite));
    // At weight 1, 1.5 pixels round to a thickness of 2 and the second curve runs 2 rows below the
    // first. 0.5 rounds to 0, which still draws one curve but leaves this pixel white.
    EXPECT_EQ(Pixel(image, mid, at.top + 2) != Rgb(clWhite), c.secondCurve);
  }
}

TEST(PaintTest, LevelCurvesAreOneRowOfTheirExactColour) {
  // A single edge for the forward cases; for the back edges the cycle draws its back edge
  // after the forward edge on the same row.
  struct Case {
    const char* lines;
    bool back;
    bool highlighted;
    float pixelPerWeight;
  };
  // With 0 pixels per weight the thickness is 0 and there is one row. With 3 there are two, at.top
  // and at.top + 3, and the space between them stays white.
  const Case cases[] = {{"B;A", false, false, 0},   {"B;A", false, true, 0},  {"B;A\nA;B", true, false, 0},
                        {"B;A\nA;B", true, true, 0}, {"B;A", false, false, 3}, {"B;A\nA;B", true, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lines) + (c.highlighted ? " highlighted" : "") + " " +
                 std::to_string(c.pixelPerWeight));
    auto control = std::make_unique<TTestControl>();
    control->resize(400, 300);
    ReadEdges(*control->Graph(), c.lines);
    control->show();
    control->NodeStyle()->SetCaptionPosition(lgncTop);  // no caption between the nodes
    LayOutAndFreeze(*control);
    TLvlGraph& graph = *control->Graph();
    TLvlGraphEdge* edge = graph.GetEdge("A", "B", false);
    ASSERT_EQ(edge->BackEdge(), c.back);
    // All edges get the same weight and highlight, so that in the cycle the forward edge covers
    // the same rows as the back edge and adds no ink beside them.
    for (const TLvlGraphNode* node : graph.NodeList())
      for (TLvlGraphEdge* e : node->OutEdgeList()) {
        e->SetHighlighted(c.highlighted);
        e->SetWeight(1);
      }
    control->SetPixelPerWeight(c.pixelPerWeight);
    const QImage image = test::Paint(*control);
    const TLvlGraphEdgeStyle& style = *control->EdgeStyle();
    const QRgb colour = Rgb(c.back ? (c.highlighted ? style.BackHighlightColor() : style.BackColor())
                                   : (c.highlighted ? style.HighlightColor() : style.Color()));
    const TRect32 at = edge->DrawnAt();
    ASSERT_EQ(at.top, at.bottom);
    const int thickness = RoundHalfEven(c.pixelPerWeight);
    const std::vector<int> rows = thickness > 1 ? std::vector<int>{at.top, at.top + thickness} : std::vector<int>{at.top};
    // The ends are sorted because a back edge runs from right to left; the end columns themselves
    // are left out.
    for (int x = std::min(at.left, at.right) + 1; x < std::max(at.left, at.right); ++x) {
      for (int y : rows) {
        // The rows above and below must be pure white, which catches smoothing as well as a curve
        // that strays off its row.
        ASSERT_EQ(Pixel(image, x, y), colour) << x << "," << y;
        ASSERT_EQ(Pixel(image, x, y - 1), Rgb(clWhite)) << x << "," << y - 1;
        ASSERT_EQ(Pixel(image, x, y + 1), Rgb(clWhite)) << x << "," << y + 1;
      }
    }
  }
}

TEST(PaintTest, CaptionsSitAboveTheirNodes) {
  auto control = test::ShowControl("Wheel;Axle");
  LayOutAndFreeze(*control);
  test::Paint(*control);
  const int32_t h = QFontMetrics(control->font()).height();
  const QFontMetrics captionFont(control->font());
  for (const char* name : {"Wheel", "Axle"}) {
    SCOPED_TRACE(name);
    TLvlGraphNode* node = control->Graph()->GetNode(name, false);
    const int32_t x = node->Level()->DrawPosition();
    const TRect32 rect = node->CaptionRect();
    EXPECT_EQ(rect.top, node->DrawPosition() - control->NodeStyle()->GapTop() - h);
    EXPECT_EQ(rect.bottom, rect.top + h);
    // A caption wider than its node sticks out on both sides: for a node 10 wide and a caption 30
    // wide, left is x + (10 - 30) / 2 = x - 10. An empty rectangle could pass this too, hence the
    // width check that follows.
    EXPECT_EQ(rect.left, x + (control->NodeStyle()->Width() - (rect.right - rect.left)) / 2);
    EXPECT_GT(rect.right - rect.left, 10);
  }
}

TEST(PaintTest, AFailedLayoutShowsTheBackgroundAndOneLineAndIsTriedAgain) {
  auto control = test::ShowControl("B;A\nC;A");
  control->SetColor(0x00336699);
  const QRgb background = qRgb(0x99, 0x66, 0x33) & 0xFFFFFF;
  test::Paint(*control);
  // A structure change whose layout fails once: no stale nodes, only the reason.
  bool fail = true;
  control->OnStartAutoLayout = [&](TCustomLvlGraphControl*) {
    // std::exchange clears the flag as it throws, so the handler fails on the first layout and
    // lets the next one pass.
    if (std::exchange(fail, false)) throw ELvlGraphError("out of room");
  };
  control->Graph()->GetEdge("D", "A", true);
  QImage image = test::Paint(*control);
  // The layout still counts as needed after the failure, which is what makes the next paint try
  // again.
  EXPECT_TRUE(control->LayoutNeeded());
  const int textHeight = control->TextHeight();
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if (Pixel(image, x, y) == background) continue;
      // The message gets the first 2 + TextHeight rows. A differing pixel below them would be a
      // leftover of the graph painted before.
      ASSERT_LT(y, 2 + textHeight) << x << "," << y;  // one line at the top, nothing else
      ++inked;
    }
  EXPECT_GT(inked, 20);
  // The next paint lays out and draws the graph.
  image = test::Paint(*control);
  EXPECT_FALSE(control->LayoutNeeded());
  const TLvlGraphNode* d = control->Graph()->GetNode("D", false);
  EXPECT_NE(Pixel(image, d->Level()->DrawPosition() + 2, d->DrawPosition() + 2), background);
}

TEST(PaintTest, HeaderIsCentred) {
  auto control = test::ShowControl("B;A", 400, 300);
  control->SetCaption(QStringLiteral("HHHHHHHH"));
  const QImage image = test::Paint(*control);
  const int32_t h = QFontMetrics(control->font()).height();
  // Starting with left past the image and right at -1 makes the assertion after the loop fail when
  // no text was found.
  int left = image.width(), right = -1;
  for (int y = RoundHalfEven(h * 0.25f); y < RoundHalfEven(h * 0.25f) + h; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Pixel(image, x, y) != Rgb(clWhite)) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, left);
  EXPECT_NEAR((left + right) / 2.0, control->ClientWidth() / 2.0, 2.0);
}

TEST(PaintTest, DrawStepsRunInOrderAndCanBeSkipped) {
  auto control = test::ShowControl("B;A");
  std::vector<TLvlGraphDrawStep> steps;
  control->OnDrawStep = [&](TCustomLvlGraphControl*, TLvlGraphDrawStep step, bool& skip) {
    steps.push_back(step);
    // Skipping affects just the step being announced: the node step is still reported, and the
    // finish step after it still runs.
    skip = step == lgdsNodes;
  };
  const QImage image = test::Paint(*control);
  EXPECT_EQ(steps, (std::vector<TLvlGraphDrawStep>{lgdsBackground, lgdsHeader, lgdsNormalEdges, lgdsNodeCaptions,
                                                   lgdsHighlightedEdges, lgdsNodes, lgdsFinish}));
  // The nodes keep their positions although their step was skipped, so these pixels tell whether
  // anything was drawn there.
  for (const TLvlGraphNode* node : control->Graph()->NodeList()) {
    const int x = node->Level()->DrawPosition(), y = node->DrawPosition();
    EXPECT_EQ(Pixel(image, x, y), Rgb(clWhite));  // no outline
    EXPECT_EQ(Pixel(image, x + 2, y + 2), Rgb(clWhite));  // no fill
  }
}

TEST(PaintTest, HandlersDrawOnTheCanvasInClientCoordinates) {
  auto control = test::ShowControl("B;A");
  control->SetBorderWidth(3);
  LayOutAndFreeze(*control);
  const TLvlGraphNode* a = control->Graph()->GetNode("A", false);
  const int x = a->Level()->DrawPosition(), y = a->DrawPosition();
  std::vector<bool> hadCanvas;
  control->OnDrawStep = [&](TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool&) {
    hadCanvas.push_back(sender->Canvas() != nullptr);
    // The square covers x to x + 3 in client coordinates. The image starts 3 pixels further in, so
    // client x is image column x - 3, and + 1 lands inside the square.
    if (step == lgdsFinish) sender->Canvas()->fillRect(QRect(x, y, 4, 4), QColor(Qt::magenta));
  };
  // The canvas exists only while a paint runs: null before and after, but set in each of the seven
  // steps.
  EXPECT_EQ(control->Canvas(), nullptr);
  const QImage image = test::Paint(*control);
  EXPECT_EQ(hadCanvas, std::vector<bool>(7, true));
  EXPECT_EQ(control->Canvas(), nullptr);
  // On top of the node; the viewport begins inside the border frame.
  EXPECT_EQ(Pixel(image, x - 3 + 1, y - 3 + 1), qRgb(255, 0, 255) & 0xFFFFFF);
}

TEST(ScrollingTest, SmallDrawingsDoNotScroll) {
  auto control = test::ShowControl("B;A");
  test::Paint(*control);
  // The maximum is negative when the drawing is smaller than the client area; offsets then stay at
  // 0 instead of following it.
  EXPECT_LT(control->ScrollTopMax(), 0);
  EXPECT_LT(control->ScrollLeftMax(), 0);
  control->SetScrollTop(100);
  control->SetScrollLeft(100);
  EXPECT_EQ(control->ScrollTop(), 0);
  EXPECT_EQ(control->ScrollLeft(), 0);
  EXPECT_TRUE(control->verticalScrollBar()->isVisible());
  EXPECT_FALSE(control->verticalScrollBar()->isEnabled());
}

// Builds a drawing taller than its 200 pixel control: A0 to A3 each feed ten of the forty P nodes.
// The closing paint runs the layout, so callers can read the scroll range at once.
std::unique_ptr<TLvlGraphControl> TallControl(int width) {
  std::string lines;
  for (int i = 0; i < 40; ++i) lines += "A" + std::to_string(i % 4) + ";P" + std::to_string(i) + "\n";
  auto control = test::ShowControl(lines, 200, 200);
  control->NodeStyle()->SetWidth(width);
  test::Paint(*control);
  return control;
}

TEST(ScrollingTest, ScrollBarStepsFollowTheNodeWidth) {
  struct Case {
    int width;
    int line;
  };
  // A line step is half the node width in whole pixels: 10 / 2 = 5, but 1 / 2 = 0, so with nodes
  // one pixel wide the step does not move the drawing.
  for (const Case& c : {Case{10, 5}, Case{1, 0}}) {
    SCOPED_TRACE(c.width);
    auto control = TallControl(c.width);
    ASSERT_GT(control->ScrollTopMax(), 100);
    const int32_t max = control->ScrollTopMax();
    // Every step repaints, as the event loop would between two clicks.
    auto act = [&](QAbstractSlider::SliderAction action) {
      control->verticalScrollBar()->triggerAction(action);
      test::Paint(*control);
    };
    act(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(control->ScrollTop(), c.line);
    EXPECT_EQ(control->verticalScrollBar()->value(), c.line);
    act(QAbstractSlider::SliderPageStepAdd);
    // A page keeps one node width of the old view visible, and it counts from the offset the line
    // step left.
    EXPECT_EQ(control->ScrollTop(), c.line + control->ClientHeight() - c.width);
    act(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(control->ScrollTop(), max);
    EXPECT_EQ(control->ScrollTopMax(), max);
    act(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(control->ScrollTop(), 0);
  }
}

// The platform's wheel setting, chosen by the test.
class TWheelControl : public TLvlGraphControl {
public:
  int lines = 3;
  int WheelScrollLines() const override { return lines; }
};

TEST(ScrollingTest, WheelScrollsByLinesOrPages) {
  auto control = std::make_unique<TWheelControl>();
  control->resize(200, 200);
  std::string text;
  for (int i = 0; i < 40; ++i) text += "A" + std::to_string(i % 4) + ";P" + std::to_string(i) + "\n";
  ReadEdges(*control->Graph(), text);
  control->NodeStyle()->SetWidth(20);
  control->show();
  test::Paint(*control);
  // Sends one wheel event to the viewport or the bar, then repaints. An angle delta of 120 is one
  // notch, and a negative y scrolls down.
  auto turn = [&](QWidget* target, QPoint delta) {
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    test::Paint(*control);
  };
  turn(control->viewport(), QPoint(0, -120));
  EXPECT_EQ(control->ScrollTop(), 30);  // 120 x 3 lines x Width 20 / 240
  turn(control->verticalScrollBar(), QPoint(0, -120));
  EXPECT_EQ(control->ScrollTop(), 60);  // the same steps over the scroll bar
  control->lines = -1;                  // a page per notch
  turn(control->viewport(), QPoint(0, -120));
  EXPECT_EQ(control->ScrollTop(), 60 + control->ClientHeight() - 20);
  turn(control->viewport(), QPoint(0, 120));
  EXPECT_EQ(control->ScrollTop(), 60);
  // A horizontal wheel does not scroll.
  const int32_t before = control->ScrollTop();
  turn(control->viewport(), QPoint(-120, 0));
  EXPECT_EQ(control->ScrollTop(), before);
  EXPECT_EQ(control->ScrollLeft(), 0);
}

TEST(ScrollingTest, AValueSetOnABarMovesTheDrawing) {
  auto control = TallControl(10);
  const int32_t max = control->ScrollTopMax();
  ASSERT_GT(max, 100);
  QScrollBar* bar = control->verticalScrollBar();
  const int64_t requests = control->RepaintRequests();
  // As the bar's "Scroll here" and accessibility tools do: no action, only the value.
  bar->setValue(70);
  EXPECT_EQ(control->ScrollTop(), 70);
  // The bar and the offset follow each other, yet one change may ask for only one repaint.
  EXPECT_EQ(control->RepaintRequests(), requests + 1);
  bar->setValue(max + 50);
  EXPECT_EQ(control->ScrollTop(), max);
  EXPECT_EQ(bar->value(), max);
  // Within the bar's range but past a range that shrank: the offset is clamped, the bar follows.
  control->SetScrollTop(0);
  // A taller control has less to scroll, so the range shrinks; processEvents lets the resize take
  // effect.
  control->resize(control->width(), control->height() + 40);
  QApplication::processEvents();
  bar->setValue(bar->maximum());
  EXPECT_EQ(control->ScrollTop(), control->ScrollTopMax());
  EXPECT_EQ(bar->value(), control->ScrollTop());
  // And what the bar shows is what is drawn: a node scrolled to the top edge.
  const TLvlGraphNode* first = control->Graph()->Levels(0)->Nodes(1);
  // Scrolling by the node's own position puts its top row at image row 0.
  bar->setValue(first->DrawPosition());
  const QImage image = test::Paint(*control);
  const int x = first->Level()->DrawPosition() + 1;
  EXPECT_NE(Pixel(image, x, 0), Rgb(clWhite));
}

TEST(ScrollingTest, OffsetsAreClampedToTheirRanges) {
  auto control = TallControl(10);
  const int32_t max = control->ScrollTopMax();
  control->SetScrollTop(1 << 30);
  EXPECT_EQ(control->ScrollTop(), max);
  EXPECT_EQ(control->ScrollTopMax(), max);  // scrolling does not stretch the range
  test::Paint(*control);
  control->SetScrollTop(-5);
  EXPECT_EQ(control->ScrollTop(), 0);
  EXPECT_EQ(control->ScrollTopMax(), max);
  test::Paint(*control);
  // Growing the control clamps the offset, without a repaint request of its own.
  control->SetScrollTop(control->ScrollTopMax());
  test::Paint(*control);
  const int64_t requests = control->RepaintRequests();
  // The offset sits at the old maximum, which the larger client area puts out of range.
  control->resize(control->width(), control->height() + 50);
  QApplication::processEvents();
  EXPECT_EQ(control->ScrollTop(), control->ScrollTopMax());
  EXPECT_EQ(control->RepaintRequests(), requests);
}

}  // namespace
}  // namespace gozinto
