/*
 * Checks what the details panel shows for a selected part: its role, its direct parts and users
 * with quantities, its level, and a note on where the quantities come from. The tests open a file
 * in a viewer window, select a node through Select and read the panel's labels and tables back as
 * text. One uses a file with quantities; the other opens the same file with and without them, then
 * makes them unreadable.
 */
#include "app/details_panel.h"

#include "app/viewer_bom.h"
#include "graph/level.h"

#include <QLabel>
#include <QTableWidget>

#include "app/viewer_fixture.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

const QString kBicycle = QStringLiteral(GOZINTO_EXAMPLES_DIR "/demo-quantities.csv");

// "caption quantity, caption quantity" of a table of links.
std::string Links(const QTableWidget& table) {
  std::string out;
  for (int row = 0; row < table.rowCount(); ++row)
    out += (row ? ", " : "") + table.item(row, 0)->text().toStdString() + " " + table.item(row, 1)->text().toStdString();
  return out;
}

class DetailsPanelTest : public ViewerWindowTest {
protected:
  // Selects `caption` alone in the drawing shown and lets the panels follow.
  static void Select(TViewerWindow& window, const char* caption) {
    TLvlGraph& graph = *window.Control()->Graph();
    graph.ClearSelection();
    graph.GetNode(caption, false)->SetSelected(true);
    // The panel is read right after this, so pending events are handled first.
    QApplication::processEvents();
  }
};

TEST_F(DetailsPanelTest, BicycleWithQuantities) {
  auto window = Open(kBicycle, {QStringLiteral("--weights")});
  window->show();
  window->Control()->viewport()->grab();  // laid out: the levels are known
  TDetailsPanel& panel = *window->DetailsPanel();
  EXPECT_FALSE(panel.isVisible());  // opt-in: the drawing keeps the form's size
  EXPECT_EQ(panel.Caption()->text(), QStringLiteral("Select a part of the drawing."));
  struct Case {
    const char* caption;
    const char* role;
    std::string parts, usedIn;
  };
  // Fahrrad must stay last: the checks after the loop read the panel as it leaves it. One literal
  // is split before "cktr" because c is a hex digit and would be taken into the escape. Whole
  // quantities appear without decimals, while 0.85 keeps them.
  const Case cases[] = {
      {"Laufrad vorne", "assembly",
       "Felge 28\" 1, Speiche 2,0 mm 36, Nippel 36, Nabe vorne 1, Reifen 42-622 1, Schlauch 1", "Laufradsatz 1"},
      {"Schraube M5 \xC3\x97 12", "raw part", "",
       "Fahrrad 4, Schaltwerk 2, Bremssattel 2, Bremsscheibe 160 mm 6, Vorbau 4, Sattelklemme 1, Gep\xC3\xA4""cktr\xC3\xA4ger 4"},
      {"Bremshebel", "assembly", "Hebelk\xC3\xB6rper 1, Bremsleitung 0.85", "Bremse vorne 1, Bremse hinten 1"},
      {"Fahrrad", "end product", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    Select(*window, c.caption);
    EXPECT_EQ(panel.Caption()->text().toStdString(), c.caption);
    EXPECT_EQ(panel.Role()->text().toStdString(), c.role);
    // Its parts are left empty in the cases and checked after the loop by row count and last row.
    if (std::string(c.caption) != "Fahrrad") {
      EXPECT_EQ(Links(*panel.Parts()), c.parts);
    }
    EXPECT_EQ(Links(*panel.UsedIn()), c.usedIn);
    const TLvlGraphNode* node = window->Control()->Graph()->GetNode(c.caption, false);
    // Index counts from 0, the text from 1.
    EXPECT_EQ(panel.Level()->text(), QStringLiteral("%1 of %2 in the drawing")
                                         .arg(node->Level()->Index() + 1)
                                         .arg(window->Control()->Graph()->LevelCount()));
  }
  EXPECT_EQ(panel.Parts()->rowCount(), 13);  // the bicycle's own parts
  EXPECT_EQ(panel.Parts()->item(12, 0)->text().toStdString() + " " + panel.Parts()->item(12, 1)->text().toStdString(),
            "Schraube M5 \xC3\x97 12 4");
  EXPECT_EQ(panel.Note()->text(), QStringLiteral("Quantities from the file's third field."));
  // An emptied selection must bring back the prompt and clear the rows of the last part.
  window->Control()->Graph()->ClearSelection();
  QApplication::processEvents();
  EXPECT_EQ(panel.Caption()->text(), QStringLiteral("Select a part of the drawing."));
  EXPECT_EQ(panel.Parts()->rowCount(), 0);
}

// Without quantities every edge counts 1; a file changed since it was read loses its
// quantities with a reason, never its drawing.
TEST_F(DetailsPanelTest, WithoutQuantitiesEveryEdgeCountsOne) {
  const QString file = Write(QStringLiteral("w.csv"), "Car;Wheel;4\nCar;Axle;2\nAxle;Wheel;2\n");
  auto plain = Open(file);
  Select(*plain, "Car");
  TDetailsPanel& panel = *plain->DetailsPanel();
  // The file's third fields hold 4 and 2 for these edges but are ignored without --weights.
  EXPECT_EQ(Links(*panel.Parts()), "Wheel 1, Axle 1");
  EXPECT_EQ(panel.Note()->text(), QStringLiteral("Read without quantities: every edge counts 1."));
  auto weighted = Open(file, {QStringLiteral("--weights")});
  Select(*weighted, "Wheel");
  EXPECT_EQ(Links(*weighted->DetailsPanel()->UsedIn()), "Car 4, Axle 2");
  // This window was neither shown nor laid out, so there is no level to report yet.
  EXPECT_EQ(weighted->DetailsPanel()->Level()->text(), QStringLiteral("not laid out yet"));
  weighted->Control()->AutoLayout();
  QApplication::processEvents();
  // Wheel goes into Axle and Axle into Car: three levels, with Wheel on the first.
  EXPECT_EQ(weighted->DetailsPanel()->Level()->text(), QStringLiteral("1 of 3 in the drawing"));

  TViewerBom bom;
  // Overwrites the file after the graph was read from it, so Load finds a weight it can't parse.
  Write(QStringLiteral("w.csv"), "Car;Wheel;four\n");
  bom.Load(*weighted->Control()->Graph(), file.toStdString(), TReadOptions{.weights = true});
  EXPECT_FALSE(bom.HasQuantities());
  EXPECT_EQ(bom.Error(), "Quantities not read, every edge counts 1: Invalid weight \"four\" in line 1 of \"" +
                             file.toStdString() + "\"");
  ASSERT_TRUE(bom.Bom());
  // Three parts, although the file now names two: they come from the graph.
  EXPECT_EQ(bom.Bom()->PartCount(), 3);
}

}  // namespace
}  // namespace gozinto
