/*
 * Drives the view menu's actions against a real graph control and checks the control's options,
 * edge shape, crossing callback and node positions after each one. The menu applies stored choices
 * as soon as it is added to a bar, so the fixture clears the "View" settings before and after each
 * test. A triggered action may only mark the layout as needed. Grabbing the viewport then paints
 * the control and lays it out, so positions are compared only after a grab.
 */
#include "app/view_menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>

#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// Each test starts without stored choices (the test main keeps settings in a temporary
// folder) and leaves none behind; real controls shown offscreen.
class ViewMenuTest : public ::testing::Test {
protected:
  // Removing a group name also drops the keys below it, so a choice added to the menu later needs
  // no change here.
  void SetUp() override { QSettings().remove(QStringLiteral("View")); }
  void TearDown() override { QSettings().remove(QStringLiteral("View")); }

  // The grab paints at once, without the event loop, so callers get a control that is already laid
  // out and LayoutNeeded() is false. Bike holds Frame, Wheel and Bell, but only Frame and Wheel
  // hold parts of their own. That unevenness gives balanced placement something to move.
  std::unique_ptr<TLvlGraphControl> ShownControl() {
    auto control = std::make_unique<TLvlGraphControl>();
    control->resize(400, 300);
    ReadEdges(*control->Graph(), "Bike;Frame\nBike;Wheel\nFrame;Tube\nFrame;Fork\nWheel;Rim\nWheel;Spoke\nBike;Bell");
    control->show();
    control->viewport()->grab();
    return control;
  }

  // Compares texts without the ampersand that marks the shortcut letter; text() returns a copy, so
  // the action itself keeps it. An unknown text records a failure and returns null, so callers
  // must pass the menu's exact wording.
  static QAction* Action(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text().remove(QLatin1Char('&')) == text) return action;
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
  }

  // Lives longer than the controls the tests create locally, so actions may be triggered only
  // inside the test body.
  QMenuBar bar_;
};

// Lists positions in the graph's node order, so two results can be compared only while that order
// stays the same.
std::vector<int32_t> Positions(const TLvlGraph& graph) {
  std::vector<int32_t> positions;
  for (const TLvlGraphNode* node : graph.NodeList()) positions.push_back(node->DrawPosition());
  return positions;
}

TEST_F(ViewMenuTest, SwitchesMethodsAndRelaysOut) {
  auto control = ShownControl();
  QMenu* menu = AddViewMenu(bar_, *control);
  ASSERT_EQ(menu->title().remove(QLatin1Char('&')), QStringLiteral("View"));
  const std::vector<int32_t> stacked = Positions(*control->Graph());
  EXPECT_FALSE(control->LayoutNeeded());

  // Triggering sets the option and asks for a layout, but the nodes move only with the grab below.
  Action(*menu, QStringLiteral("Balanced Placement"))->trigger();
  EXPECT_TRUE(control->Options().testFlag(lgoBalancedPlacement));
  EXPECT_TRUE(control->LayoutNeeded());
  control->viewport()->grab();
  EXPECT_NE(Positions(*control->Graph()), stacked);

  // This choice is a callback on the control, not an option flag. The second trigger empties it
  // again, so the layouts that follow use the default crossing step.
  Action(*menu, QStringLiteral("Thorough Crossings"))->trigger();
  EXPECT_TRUE(static_cast<bool>(control->OnMinimizeCrossings));
  EXPECT_TRUE(control->LayoutNeeded());
  Action(*menu, QStringLiteral("Thorough Crossings"))->trigger();
  EXPECT_FALSE(static_cast<bool>(control->OnMinimizeCrossings));

  Action(*menu, QStringLiteral("Spread Edge Ends"))->trigger();
  EXPECT_TRUE(control->Options().testFlag(lgoSpreadEdgeEnds));

  // Labels repaint the drawing as it is.
  control->viewport()->grab();
  // Taken after a grab, so the layout still pending from the earlier choices is not blamed on the
  // quantity labels.
  const std::vector<int32_t> spread = Positions(*control->Graph());
  Action(*menu, QStringLiteral("Quantities on Edges"))->trigger();
  EXPECT_TRUE(control->Options().testFlag(lgoEdgeQuantities));
  EXPECT_FALSE(control->LayoutNeeded());
  EXPECT_EQ(Positions(*control->Graph()), spread);
  Action(*menu, QStringLiteral("Quantities on Edges"))->trigger();
  EXPECT_FALSE(control->Options().testFlag(lgoEdgeQuantities));

  // The two shape actions exclude each other: checking one unchecks the other, so the test looks
  // at both the control's shape and the check marks.
  ASSERT_EQ(control->EdgeStyle()->Shape(), lgesCurved);
  EXPECT_TRUE(Action(*menu, QStringLiteral("Curved Edges"))->isChecked());
  Action(*menu, QStringLiteral("Straight Edges"))->trigger();
  EXPECT_EQ(control->EdgeStyle()->Shape(), lgesStraight);
  EXPECT_FALSE(Action(*menu, QStringLiteral("Curved Edges"))->isChecked());
  Action(*menu, QStringLiteral("Curved Edges"))->trigger();
  EXPECT_EQ(control->EdgeStyle()->Shape(), lgesCurved);
  Action(*menu, QStringLiteral("Straight Edges"))->trigger();

  // Balanced off: the levels stack from the top again.
  Action(*menu, QStringLiteral("Balanced Placement"))->trigger();
  // Spread ends and straight edges are still on at this point, so getting the first positions back
  // also shows that neither of them moves a node.
  control->viewport()->grab();
  EXPECT_EQ(Positions(*control->Graph()), stacked);
}

TEST_F(ViewMenuTest, ChoicesAreRememberedForTheNextStart) {
  {
    // The first control and its own menu bar are gone before the second start, so the choices can
    // reach the new control only through the settings.
    auto control = ShownControl();
    QMenuBar bar;
    QMenu* menu = AddViewMenu(bar, *control);
    Action(*menu, QStringLiteral("Balanced Placement"))->trigger();
    Action(*menu, QStringLiteral("Thorough Crossings"))->trigger();
    Action(*menu, QStringLiteral("Straight Edges"))->trigger();
    Action(*menu, QStringLiteral("Quantities on Edges"))->trigger();
  }
  auto control = ShownControl();
  QMenu* menu = AddViewMenu(bar_, *control);
  // No action is triggered on the second control: adding the menu must have applied the stored
  // choices already. Spread Edge Ends was not chosen the first time and has to stay off.
  EXPECT_TRUE(control->Options().testFlag(lgoBalancedPlacement));
  EXPECT_FALSE(control->Options().testFlag(lgoSpreadEdgeEnds));
  EXPECT_TRUE(static_cast<bool>(control->OnMinimizeCrossings));
  EXPECT_EQ(control->EdgeStyle()->Shape(), lgesStraight);
  EXPECT_TRUE(Action(*menu, QStringLiteral("Balanced Placement"))->isChecked());
  EXPECT_FALSE(Action(*menu, QStringLiteral("Spread Edge Ends"))->isChecked());
  EXPECT_TRUE(Action(*menu, QStringLiteral("Straight Edges"))->isChecked());
  EXPECT_TRUE(control->Options().testFlag(lgoEdgeQuantities));
}

TEST_F(ViewMenuTest, NothingStoredLeavesTheControlAsItIs) {
  auto control = ShownControl();
  // The whole option set is kept for comparison, so a change to an option without a menu action
  // would show up too.
  const TLvlGraphCtrlOptions options = control->Options();
  AddViewMenu(bar_, *control);
  EXPECT_EQ(control->Options(), options);
  EXPECT_FALSE(static_cast<bool>(control->OnMinimizeCrossings));
  EXPECT_EQ(control->EdgeStyle()->Shape(), lgesCurved);
  EXPECT_FALSE(control->LayoutNeeded());
}

}  // namespace
}  // namespace gozinto
