#include <gtest/gtest.h>

#include <QFile>

#include "control_fixture.h"
#include "graph/edge.h"
#include "graph/level.h"

namespace gozinto {
namespace {

std::unique_ptr<TLvlGraphControl> WeightedControl(const std::string& lines, int width = 400, int height = 300) {
  auto control = test::ShowControl("", width, height);
  ReadEdges(*control->Graph(), lines, {.weights = true, .fileName = {}});
  return control;
}

std::string Texts(const TLvlGraphControl& control) {
  std::string out;
  for (const TEdgeQuantityLabel& label : control.EdgeQuantityLabels())
    out += (out.empty() ? "" : " ") + label.edge->Source()->Caption() + "->" + label.edge->Target()->Caption() + "=" +
           label.text.toStdString();
  return out;
}

TEST(EdgeQuantitiesTest, OffByDefault) {
  auto control = WeightedControl("Car;Wheel;4\nCar;Axle;2.5\n");
  EXPECT_FALSE(control->Options().testFlag(lgoEdgeQuantities));
  const QImage plain = test::Paint(*control);
  EXPECT_TRUE(control->EdgeQuantityLabels().empty());
  control->SetOptions(control->Options() | lgoEdgeQuantities);
  EXPECT_FALSE(control->LayoutNeeded());  // only a repaint
  const QImage labelled = test::Paint(*control);
  ASSERT_EQ(control->EdgeQuantityLabels().size(), 2u);
  // The labels are drawn: their pixels differ from the drawing without them.
  const QRect rect = control->EdgeQuantityLabels()[0].rect;
  EXPECT_NE(plain.copy(rect), labelled.copy(rect));
  control->SetOptions(control->Options() & ~TLvlGraphCtrlOptions(lgoEdgeQuantities));
  EXPECT_EQ(test::Paint(*control), plain);
}

TEST(EdgeQuantitiesTest, AtTheTargetEndOfEachEdgeAndChain) {
  // Hub -> Car skips a level: its label sits at the end of its chain (from a hidden node), at Car.
  auto control = WeightedControl("Car;Wheel;4\nCar;Axle;2.5\nWheel;Hub;0.85\nAxle;Hub;1\nCar;Hub;36\n");
  control->SetOptions(control->Options() | lgoEdgeQuantities);
  test::Paint(*control);
  EXPECT_EQ(Texts(*control), "Hub->Wheel=0.85 Hub->Axle=1 Wheel->Car=4 Axle->Car=2.5 ->Car=36")
      << "labels in level order, each target's from the top down";
  for (const TEdgeQuantityLabel& label : control->EdgeQuantityLabels()) {
    SCOPED_TRACE(label.text.toStdString());
    const TLvlGraphNode& target = *label.edge->Target();
    ASSERT_TRUE(target.Visible());
    // Left of the target (every edge here enters from the left), within the edge's span.
    EXPECT_EQ(label.rect.left() + label.rect.width(), target.Level()->DrawPosition() - 3);
    EXPECT_GE(label.rect.left(), label.edge->DrawnAt().left + 3);
  }
}

// The bicycle in a window of the viewer's size: what is written fits, never overlapping
// another label of its end or its target's caption; ends that are too close keep one label.
TEST(EdgeQuantitiesTest, OnlyWhereThereIsRoom) {
  QFile file(QStringLiteral(GOZINTO_EXAMPLES_DIR "/demo-quantities.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto control = WeightedControl(file.readAll().toStdString(), 1001, 606);
  control->SetOptions(control->Options() | lgoEdgeQuantities);
  test::Paint(*control);
  const auto& labels = control->EdgeQuantityLabels();
  int64_t edges = 0;
  for (const TLvlGraphNode* node : control->Graph()->NodeList())
    if (node->Visible()) edges += node->InEdgeCount();
  EXPECT_GT(labels.size(), 10u);
  EXPECT_LT(static_cast<int64_t>(labels.size()), edges);  // some ends are too crowded
  for (size_t i = 0; i < labels.size(); ++i) {
    const TEdgeQuantityLabel& label = labels[i];
    EXPECT_EQ(label.text, QString::number(static_cast<double>(label.edge->Weight()), 'g', 7));
    const TRect32 caption = label.edge->Target()->CaptionRect();
    EXPECT_FALSE(label.rect.intersects(QRect(caption.left, caption.top, caption.right - caption.left,
                                             caption.bottom - caption.top)));
    for (size_t j = 0; j < i; ++j) {
      if (labels[j].edge->Target() == label.edge->Target()) {
        EXPECT_FALSE(labels[j].rect.intersects(label.rect));
      }
    }
  }
}

TEST(EdgeQuantitiesTest, NoneWithoutQuantities) {
  auto control = test::ShowControl("Car;Wheel\nCar;Axle\n");
  control->SetOptions(control->Options() | lgoEdgeQuantities);
  test::Paint(*control);
  EXPECT_TRUE(control->EdgeQuantityLabels().empty());
}

}  // namespace
}  // namespace gozinto
