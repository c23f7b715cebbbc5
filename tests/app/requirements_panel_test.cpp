/*
 * Checks the table of parts that go into the selected node, from its totals to clipboard and CSV
 * output. A test opens a file in the viewer, shows the panel, selects a node and lets events run;
 * only then does it read the message and the rows. Sorting changes the order of the table and of
 * copied rows, but not that of the exported file. That file is compared with the output of the
 * separate export program, run on the same input.
 */
#include "app/requirements_panel.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include "app/viewer_fixture.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// The directory macro must expand to a string literal, since it is joined to the file name at
// compile time.
const QString kBicycle = QStringLiteral(GOZINTO_EXAMPLES_DIR "/demo-quantities.csv");

// One line per row as shown: "part total level paths".
std::string Rows(const QTableView& table) {
  // Reads through the table's own model, so rows come out in the order currently sorted.
  const QAbstractItemModel& model = *table.model();
  std::string out;
  for (int row = 0; row < model.rowCount(); ++row) {
    for (int column = 0; column < model.columnCount(); ++column)
      out += model.index(row, column).data().toString().toStdString() + (column + 1 < model.columnCount() ? " " : "\n");
  }
  return out;
}

class RequirementsPanelTest : public ViewerWindowTest {
protected:
  // The window with its requirements panel shown and `caption` selected.
  std::unique_ptr<TViewerWindow> OpenWithPanel(const QString& file, const char* caption, const QStringList& options) {
    auto window = Open(file, options);
    // A fatal assertion cannot be used here, because the function returns a value.
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    window->show();
    // Shown before the node is selected, as a hidden panel computes nothing. The caption must
    // belong to a node of the file, since the lookup result is used at once.
    window->RequirementsPanel()->show();
    window->Control()->Graph()->GetNode(caption, false)->SetSelected(true);
    // Lets the panel take up the selection before the caller reads it.
    QApplication::processEvents();
    return window;
  }
  QByteArray Read(const QString& file) {
    // Opened without text mode, so line ends are compared byte for byte.
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
  }
};

// Bremsanlage by hand: two brakes, each with a calliper (2 pads, 2 pistons, 2 screws), a disc
// (6 screws) and a lever (1 body, 0.85 of hose).
const char* const kBrakes =
    "Bremse vorne 1 1 1\n"
    "Bremse hinten 1 1 1\n"
    "Bremssattel 2 2 2\n"
    "Bremsscheibe 160 mm 2 2 2\n"
    "Bremshebel 2 2 2\n"
    "Schraube M5 \xC3\x97 12 16 3 4\n"
    "Bremsbelag 4 3 2\n"
    "Kolben 4 3 2\n"
    "Hebelk\xC3\xB6rper 2 3 2\n"
    "Bremsleitung 1.7 3 2\n";

TEST_F(RequirementsPanelTest, BicycleBrakesByValueSortedAsNumbers) {
  auto window = OpenWithPanel(kBicycle, "Bremsanlage", {QStringLiteral("--weights")});
  TRequirementsPanel& panel = *window->RequirementsPanel();
  EXPECT_EQ(panel.Message()->text(), QStringLiteral("One \u201CBremsanlage\u201D needs 10 parts."));
  // The screws show how totals add up over paths: each of the 2 brakes has 2 in the calliper and 6
  // in the disc, so 2 * (2 + 6) = 16 over 4 paths. The hose gives 2 * 0.85 = 1.7.
  EXPECT_EQ(Rows(*panel.Table()), kBrakes);

  // Totals and counts sort by value: 16 after 4, 1.7 between 1 and 2.
  panel.Table()->sortByColumn(1, Qt::AscendingOrder);
  const QAbstractItemModel& model = *panel.Table()->model();
  std::string totals;
  for (int row = 0; row < model.rowCount(); ++row) totals += model.index(row, 1).data().toString().toStdString() + " ";
  // Sorted as text, 16 would come before 2.
  EXPECT_EQ(totals, "1 1 1.7 2 2 2 2 4 4 16 ");
  EXPECT_EQ(model.index(2, 0).data().toString(), QStringLiteral("Bremsleitung"));  // equal totals keep their order
  EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Bremse vorne"));
  panel.Table()->sortByColumn(3, Qt::DescendingOrder);
  // Only the first row is checked, because the screw alone has 4 paths while the other parts tie
  // at 1 or 2.
  EXPECT_EQ(model.index(0, 0).data().toString().toStdString(), "Schraube M5 \xC3\x97 12");
  panel.Table()->sortByColumn(0, Qt::AscendingOrder);
  EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Bremsbelag"));

  // Ctrl+C: the selected rows in the order shown, tab-separated.
  panel.Table()->sortByColumn(1, Qt::DescendingOrder);
  panel.Table()->selectRow(0);
  // Adds to the selection instead of replacing it. In descending order the rows start 16, 4, 4, so
  // rows 0 and 2 are the screw and Kolben, with Bremsbelag left out between them.
  panel.Table()->selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  panel.CopySelectedRows();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Schraube M5 \xC3\x97 12\t16\t3\t4\nKolben\t4\t3\t2\n");
  // The copy above was called directly, so this checks separately that the shortcut is bound to an
  // action of the table.
  bool copyKey = false;
  for (QAction* action : panel.Table()->actions()) copyKey |= action->shortcut() == QKeySequence(QKeySequence::Copy);
  EXPECT_TRUE(copyKey);

  // The CSV is the file gozinto-export writes, whatever order the table shows.
  const QString csv = dir_.filePath(QStringLiteral("brakes.csv"));
  ASSERT_TRUE(panel.ExportCsv(csv));
  EXPECT_TRUE(messages_.isEmpty());
  const QByteArray written = Read(csv);
  // Bremse vorne comes first although the table is now sorted by descending total with the screw
  // on top.
  EXPECT_TRUE(written.startsWith("part;total;lowest level;paths\nBremse vorne;1;1;1\n")) << written.toStdString();
  QProcess exporter;
  exporter.start(QStringLiteral(GOZINTO_EXPORT), {kBicycle, QStringLiteral("--requirements"), QStringLiteral("Bremsanlage"),
                                                  QStringLiteral("--weights"), QStringLiteral("-o"),
                                                  dir_.filePath(QStringLiteral("export.csv"))});
  // The exit code means something only once the process has ended, so a timeout stops the test
  // here.
  ASSERT_TRUE(exporter.waitForFinished(60000));
  ASSERT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
  EXPECT_EQ(written, Read(dir_.filePath(QStringLiteral("export.csv"))));
  EXPECT_TRUE(panel.ExportButton()->isEnabled());

  // A folder cannot be replaced: the error box says so and nothing is written.
  EXPECT_FALSE(panel.ExportCsv(dir_.path()));
  // The earlier export left no message, so this single one belongs to the refused folder.
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("not a regular file"))) << messages_[0].toStdString();
}

TEST_F(RequirementsPanelTest, MessagesInsteadOfATable) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* select;
    QString message;
  };
  // In the cycle case Car lies outside the loop but reaches it through Engine, which is enough to
  // prevent totals. In the overflow case each step multiplies by 1e9: E at 1e36 still fits, F at
  // 1e45 does not, so the message names F.
  const Case cases[] = {
      {"raw part", "Car;Wheel;4\n", "Wheel", QStringLiteral("\u201CWheel\u201D has no parts: nothing goes into it.")},
      {"cycle", "Car;Engine;1\nEngine;Piston;2\nPiston;Ring;3\nRing;Engine;1\n", "Car",
       QStringLiteral("Cycle: \"Ring\" -> \"Piston\" -> \"Engine\" -> \"Ring\" (each goes into the next)")},
      {"overflow", "A;B;1e9\nB;C;1e9\nC;D;1e9\nD;E;1e9\nE;F;1e9\n", "A",
       QStringLiteral("Total quantity of \"F\" in \"A\" does not fit")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenWithPanel(Write(QStringLiteral("m.csv"), c.bytes), c.select, {QStringLiteral("--weights")});
    TRequirementsPanel& panel = *window->RequirementsPanel();
    EXPECT_EQ(panel.Message()->text(), c.message);
    EXPECT_EQ(panel.Table()->model()->rowCount(), 0);
    EXPECT_FALSE(panel.ExportButton()->isEnabled());
    // Without rows the export returns false and leaves no file behind.
    EXPECT_FALSE(panel.ExportCsv(dir_.filePath(QStringLiteral("none.csv"))));
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("none.csv"))));
    // Drops whatever this round reported, because OpenWithPanel expects an empty list in the next
    // one.
    messages_.clear();
  }
}

// A hidden panel computes nothing until it shows; without quantities each edge counts 1.
TEST_F(RequirementsPanelTest, ComputedWhenShownAndCountingWithoutQuantities) {
  // Opened without --weights, so the third column is not used.
  auto window = Open(Write(QStringLiteral("c.csv"), "Car;Wheel;4\nWheel;Bolt;5\nCar;Bolt;10\n"));
  window->show();
  window->Control()->Graph()->GetNode("Car", false)->SetSelected(true);
  QApplication::processEvents();
  TRequirementsPanel& panel = *window->RequirementsPanel();
  // Still empty although the selection was made and events have run: the panel is hidden.
  EXPECT_EQ(panel.Table()->model()->rowCount(), 0);
  panel.show();
  QApplication::processEvents();
  // Bolt counts 1 directly and 1 * 1 through Wheel, so 2 over 2 paths, at level 2 by the longer
  // one. With quantities it would be 10 + 4 * 5 = 30.
  EXPECT_EQ(Rows(*panel.Table()), "Wheel 1 1 1\nBolt 2 2 2\n");
  EXPECT_TRUE(panel.Message()->text().endsWith(QStringLiteral("(read without quantities: every edge counts 1).")));
}

}  // namespace
}  // namespace gozinto
