/*
 * Tests the views that show one part with what it goes into or what it is made of, stacked on the
 * full drawing or on one another. The tests enter views through actions, the context menu or Focus
 * and compare the shown graph by its captions; Depth counts the views above the full drawing, and
 * ShownControl is the one on top. They also check that going back restores scroll position and
 * selection, that reloading or opening a file leaves the views, and that cycles do no harm.
 */
#include "app/focus_views.h"

#include "app/viewer_bom.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>

#include "app/viewer_fixture.h"
#include "graph/level.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

const QString kBicycle = QStringLiteral(GOZINTO_EXAMPLES_DIR "/demo-quantities.csv");

// The captions of a graph's visible nodes, sorted, separated by '|'.
std::string Parts(const TLvlGraph& graph) {
  std::vector<std::string> captions;
  for (const TLvlGraphNode* node : graph.NodeList())
    if (node->Visible()) captions.push_back(node->Caption());
  // Sorted, so the expected strings don't depend on the order of the node list.
  std::sort(captions.begin(), captions.end());
  std::string out;
  for (const std::string& caption : captions) out += (out.empty() ? "" : "|") + caption;
  return out;
}

// Follows the graph's chain of selected nodes. A second one would show up behind a '|', so a
// single caption also proves that nothing else is selected.
std::string Selected(const TLvlGraph& graph) {
  std::string out;
  for (const TLvlGraphNode* node = graph.FirstSelected(); node; node = node->NextSelected())
    out += (out.empty() ? "" : "|") + node->Caption();
  return out;
}

// A viewport point over `caption`'s node in the laid-out drawing of `control`.
QPoint PointOver(TLvlGraphControl& control, const char* caption) {
  // Grabbing the viewport paints it and so lays the drawing out, which the positions below need.
  control.viewport()->grab();
  const TLvlGraphNode* node = control.Graph()->GetNode(caption, false);
  // x comes from the level and y from the node, both less the scroll offset; the added 2 and 1
  // move the point off the node's corner into the node.
  return QPoint(node->Level()->DrawPosition() - control.ScrollLeft() + 2, node->DrawPosition() - control.ScrollTop() + 1);
}

class FocusViewsTest : public ViewerWindowTest {};

TEST_F(FocusViewsTest, WhereUsedAndExplosionNestAndBackRestoresTheDrawing) {
  auto window = Open(kBicycle, {QStringLiteral("--weights")});
  window->show();
  TFocusViews& focus = *window->FocusViews();
  TLvlGraphControl& main = *window->Control();
  main.viewport()->grab();
  // With less room the drawing couldn't be scrolled to 40, and the scroll check at the end would
  // have nothing to restore.
  ASSERT_GT(main.ScrollTopMax(), 40) << "the bicycle no longer needs scrolling: take a smaller window";
  main.SetScrollTop(40);
  main.Graph()->GetNode("Kugellager 6000", false)->SetSelected(true);
  QApplication::processEvents();
  EXPECT_FALSE(focus.Bar()->isVisible());
  ASSERT_TRUE(focus.WhereUsedAction()->isEnabled());
  EXPECT_FALSE(focus.BackAction()->isEnabled());
  const std::string fullEdges = Edges(*window);

  focus.WhereUsedAction()->trigger();
  ASSERT_EQ(focus.Depth(), 1);
  TLvlGraphControl& whereUsed = *focus.ShownControl();
  EXPECT_NE(&whereUsed, &main);
  EXPECT_TRUE(whereUsed.isVisible());
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(Parts(*whereUsed.Graph()),
            "Fahrrad|Kugellager 6000|Laufrad hinten|Laufrad vorne|Laufradsatz|Nabe hinten|Nabe vorne");
  EXPECT_EQ(test::DescribeEdges(*whereUsed.Graph()),
            "Laufradsatz->Fahrrad Laufrad vorne->Laufradsatz Laufrad hinten->Laufradsatz Nabe vorne->Laufrad vorne "
            "Nabe hinten->Laufrad hinten Kugellager 6000->Nabe vorne Kugellager 6000->Nabe hinten");
  EXPECT_EQ(Selected(*whereUsed.Graph()), "Kugellager 6000");
  EXPECT_EQ(whereUsed.Options(), main.Options());  // laid out with the drawing's settings
  // Quantities are the edge weights, as in the full drawing.
  EXPECT_EQ(whereUsed.Graph()->GetEdge(whereUsed.Graph()->GetNode("Kugellager 6000", false),
                                      whereUsed.Graph()->GetNode("Nabe vorne", false), false)->Weight(), 2.0f);
  EXPECT_TRUE(focus.Bar()->isVisible());
  EXPECT_EQ(focus.Breadcrumb(), QStringLiteral("All \u203A Where used of Kugellager 6000"));
  EXPECT_TRUE(focus.BackAction()->isEnabled());
  EXPECT_EQ(Edges(*window), fullEdges);  // the full model stays as it was

  // An explosion inside the where-used view, from its context menu.
  std::unique_ptr<QMenu> menu = focus.ContextMenu(whereUsed, PointOver(whereUsed, "Laufrad vorne"));
  // The action is a child of the menu, so menu must live until the trigger below.
  auto* explode = menu->findChild<QAction*>(QStringLiteral("ExplosionMenuAction"));
  ASSERT_TRUE(explode);
  EXPECT_EQ(explode->text(), QStringLiteral("Explosion of Laufrad vorne"));
  EXPECT_TRUE(menu->actions().contains(focus.BackAction()));
  EXPECT_EQ(Selected(*whereUsed.Graph()), "Laufrad vorne");
  whereUsed.SetScrollTop(0);
  explode->trigger();
  ASSERT_EQ(focus.Depth(), 2);
  // Achse, Stator and others were not in the where-used view, so the explosion draws on the whole
  // bill of materials, not on the graph it was opened from.
  EXPECT_EQ(Parts(*focus.ShownControl()->Graph()),
            "Achse|Felge 28\"|Kugellager 6000|Laufrad vorne|Magnetring|Nabe vorne|Nabendynamo|Nabenk\xC3\xB6rper vorne|"
            "Nippel|Reifen 42-622|Schlauch|Speiche 2,0 mm|Stator|Steckverbinder");
  EXPECT_EQ(focus.Breadcrumb(),
            QStringLiteral("All \u203A Where used of Kugellager 6000 \u203A Explosion of Laufrad vorne"));
  EXPECT_FALSE(whereUsed.isVisible());

  // Back steps one view: the where-used view as it was left.
  focus.BackAction()->trigger();
  ASSERT_EQ(focus.Depth(), 1);
  // The same control as before, not one built anew, so the reference taken at depth 1 still holds;
  // it is not used after the next step back.
  EXPECT_EQ(focus.ShownControl(), &whereUsed);
  EXPECT_TRUE(whereUsed.isVisible());
  EXPECT_EQ(Selected(*whereUsed.Graph()), "Laufrad vorne");
  focus.BackAction()->trigger();
  EXPECT_EQ(focus.Depth(), 0);
  EXPECT_TRUE(main.isVisible());
  EXPECT_FALSE(focus.Bar()->isVisible());
  EXPECT_EQ(main.ScrollTop(), 40);
  EXPECT_EQ(Selected(*main.Graph()), "Kugellager 6000");
  focus.BackAction()->trigger();  // nothing further back
  EXPECT_EQ(focus.Depth(), 0);
  EXPECT_EQ(main.ScrollTop(), 40);
}

TEST_F(FocusViewsTest, BreadcrumbLinksBackKeysAndMenus) {
  auto window = Open(kBicycle, {QStringLiteral("--weights")});
  window->show();
  TFocusViews& focus = *window->FocusViews();
  const QList<QKeySequence> keys = focus.BackAction()->shortcuts();
  EXPECT_TRUE(keys.contains(QKeySequence(Qt::ALT | Qt::Key_Left)));
  EXPECT_TRUE(keys.contains(QKeySequence(Qt::Key_Backspace)));
  auto* view = window->findChild<QMenu*>(QStringLiteral("ViewMenu"));
  ASSERT_TRUE(view);
  for (QAction* action : {focus.WhereUsedAction(), focus.ExplosionAction(), focus.BackAction()})
    EXPECT_TRUE(view->actions().contains(action)) << action->text().toStdString();
  EXPECT_FALSE(focus.ExplosionAction()->isEnabled());  // nothing selected

  TLvlGraphControl& main = *window->Control();
  // A point outside the viewport hits no node; the menu comes back empty, not null.
  EXPECT_TRUE(focus.ContextMenu(main, QPoint(-50, -50))->isEmpty());  // no node there
  const int32_t bremsanlage = window->Bom().Bom()->Find("Bremsanlage");
  focus.Focus(bremsanlage, TFocusDirection::explosion);
  focus.Focus(window->Bom().Bom()->Find("Bremssattel"), TFocusDirection::whereUsed);
  focus.Focus(window->Bom().Bom()->Find("Bremse hinten"), TFocusDirection::explosion);
  ASSERT_EQ(focus.Depth(), 3);
  auto* crumbs = focus.Bar()->findChild<QLabel*>(QStringLiteral("Breadcrumb"));
  ASSERT_TRUE(crumbs);
  // The link target is the depth of the view it leads to, while the view shown ends the trail as
  // plain text.
  EXPECT_TRUE(crumbs->text().contains(QStringLiteral("<a href=\"1\">Explosion of Bremsanlage</a>")));
  EXPECT_TRUE(crumbs->text().endsWith(QStringLiteral("Explosion of Bremse hinten")));
  // Stands for a click on the link: it goes from depth 3 to 1, leaving two views at once.
  emit crumbs->linkActivated(QStringLiteral("1"));
  EXPECT_EQ(focus.Depth(), 1);
  EXPECT_EQ(Parts(*focus.ShownControl()->Graph()),
            "Bremsanlage|Bremsbelag|Bremse hinten|Bremse vorne|Bremshebel|Bremsleitung|Bremssattel|"
            "Bremsscheibe 160 mm|Hebelk\xC3\xB6rper|Kolben|Schraube M5 \xC3\x97 12");

  // A method switched in the View menu applies to the focused view too.
  QAction* balanced = nullptr;
  // Menu texts may hold an & that marks the shortcut letter. text() returns a copy, so remove
  // leaves the action as it is.
  for (QAction* action : view->actions())
    if (action->text().remove(QLatin1Char('&')) == QStringLiteral("Balanced Placement")) balanced = action;
  ASSERT_TRUE(balanced);
  // Later checks compare with the value found here, so they hold for either default.
  const bool wasBalanced = main.Options().testFlag(lgoBalancedPlacement);
  balanced->trigger();
  EXPECT_NE(focus.ShownControl()->Options().testFlag(lgoBalancedPlacement), wasBalanced);
  EXPECT_EQ(focus.ShownControl()->Options(), main.Options());
  EXPECT_TRUE(focus.ShownControl()->LayoutNeeded());
  balanced->trigger();

  // Export Image writes the view shown.
  ASSERT_TRUE(window->ExportImage(dir_.filePath(QStringLiteral("focused.png"))));
  focus.Back();
  ASSERT_TRUE(window->ExportImage(dir_.filePath(QStringLiteral("full.png"))));
  // The view with its eleven parts must come out lower than the full drawing, which tells the two
  // exports apart.
  EXPECT_LT(QImage(dir_.filePath(QStringLiteral("focused.png"))).height(),
            QImage(dir_.filePath(QStringLiteral("full.png"))).height());

  // Reading the file again shows the full drawing; so does opening another.
  ASSERT_TRUE(window->Reload());
  EXPECT_EQ(focus.Depth(), 0);
  EXPECT_TRUE(main.isVisible());
  // The index found before Reload is used again, which relies on the same file giving the same
  // numbering. This view also gives OpenFile below something to leave.
  focus.Focus(bremsanlage, TFocusDirection::whereUsed);
  EXPECT_EQ(Parts(*focus.ShownControl()->Graph()), "Bremsanlage|Fahrrad");
  ASSERT_TRUE(window->OpenFile(Write(QStringLiteral("car.csv"), "Car;Wheel\n"), {}));
  EXPECT_EQ(focus.Depth(), 0);
  EXPECT_FALSE(focus.Bar()->isVisible());
  EXPECT_TRUE(messages_.isEmpty());
}

// A part on a cycle: its views end, showing the cycle, and lay out like any graph.
TEST_F(FocusViewsTest, CycleInAFocusedView) {
  // Engine and Piston contain each other, so a walk that didn't remember the parts it had met
  // would never end.
  auto window = Open(Write(QStringLiteral("cycle.csv"), "Car;Engine\nEngine;Piston\nPiston;Engine\nCar;Seat\n"));
  window->show();
  TFocusViews& focus = *window->FocusViews();
  focus.Focus(window->Bom().Bom()->Find("Car"), TFocusDirection::explosion);
  EXPECT_EQ(Parts(*focus.ShownControl()->Graph()), "Car|Engine|Piston|Seat");
  focus.ShownControl()->viewport()->grab();
  EXPECT_FALSE(focus.ShownControl()->LayoutNeeded());
  focus.Back();
  focus.Focus(window->Bom().Bom()->Find("Piston"), TFocusDirection::whereUsed);
  // Upwards from Piston come Engine, then Car and Piston again. Seat is missing, as it goes into
  // Car but doesn't contain Piston.
  EXPECT_EQ(Parts(*focus.ShownControl()->Graph()), "Car|Engine|Piston");
}

}  // namespace
}  // namespace gozinto
