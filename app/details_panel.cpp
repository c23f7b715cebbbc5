/*
 * Creates the widgets once and refills them on each Show: the part's data comes from the bill of
 * materials, the level from the node of the drawing. The panel keeps no pointer to either, so what
 * it shows is a snapshot. Its owner has to call Show again when the selection, the graph or the
 * layout changes.
 */
#include "app/details_panel.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <span>

#include "app/viewer_bom.h"
#include "graph/level.h"
#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

// The table belongs to `parent`, so the caller need not delete it. It starts without rows and is
// read-only; the first column takes the width that the quantities leave.
QTableWidget* MakeLinkTable(QWidget* parent, const QString& objectName, const QString& otherEnd) {
  auto* table = new QTableWidget(0, 2, parent);
  table->setObjectName(objectName);
  table->setHorizontalHeaderLabels({otherEnd, QStringLiteral("Quantity")});
  table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  return table;
}

// Writes the links in the order given. The row count is set first because setItem needs an
// existing row; shrinking it also deletes the rows of a longer list shown before. The table owns
// the new items and deletes those they replace.
void Fill(QTableWidget& table, const TBom& bom, std::span<const TBomLink> links, bool quantities) {
  table.setRowCount(static_cast<int>(links.size()));
  for (int row = 0; row < table.rowCount(); ++row) {
    const TBomLink& link = links[static_cast<size_t>(row)];
    table.setItem(row, 0, new QTableWidgetItem(QString::fromStdString(bom.Caption(link.other))));
    // Without quantities each link shows 1, whatever link.quantity holds, in line with the note
    // below the tables.
    auto* quantity = new QTableWidgetItem(quantities ? QString::fromStdString(link.quantity.ToString()) : QStringLiteral("1"));
    quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table.setItem(row, 1, quantity);
  }
}

// The names the role colours of the drawing stand for.
QString RoleName(const TBom& bom, int32_t part) {
  // A bolt without parts that goes into a pump is a raw part; the pump, going into nothing, is an
  // end product.
  const bool hasParts = !bom.Parts(part).empty(), usedIn = !bom.UsedIn(part).empty();
  if (!hasParts) return usedIn ? QStringLiteral("raw part") : QStringLiteral("raw part, used nowhere");
  return usedIn ? QStringLiteral("assembly") : QStringLiteral("end product");
}

}  // namespace

TDetailsPanel::TDetailsPanel(QWidget* parent) : QDockWidget(QStringLiteral("Details"), parent) {
  // QMainWindow::saveState knows docks by this name, so a stored window layout no longer finds the
  // dock after a renaming.
  setObjectName(QStringLiteral("DetailsPanel"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  caption_ = new QLabel(body);
  caption_->setObjectName(QStringLiteral("DetailsCaption"));
  // Captions come from the data: left to guess, the label would take one such as <b>A</b> as
  // markup.
  caption_->setTextFormat(Qt::PlainText);
  caption_->setWordWrap(true);
  QFont bold = caption_->font();
  bold.setBold(true);
  caption_->setFont(bold);
  caption_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(caption_);
  auto* facts = new QFormLayout();
  role_ = new QLabel(body);
  level_ = new QLabel(body);
  facts->addRow(QStringLiteral("Role:"), role_);
  facts->addRow(QStringLiteral("Level:"), level_);
  layout->addLayout(facts);
  layout->addWidget(new QLabel(QStringLiteral("Its direct parts:"), body));
  parts_ = MakeLinkTable(body, QStringLiteral("DetailsParts"), QStringLiteral("Part"));
  layout->addWidget(parts_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Goes directly into:"), body));
  usedIn_ = MakeLinkTable(body, QStringLiteral("DetailsUsedIn"), QStringLiteral("Assembly"));
  layout->addWidget(usedIn_, 1);
  note_ = new QLabel(body);
  note_->setObjectName(QStringLiteral("DetailsNote"));
  note_->setWordWrap(true);
  note_->setTextFormat(Qt::PlainText);
  layout->addWidget(note_);
  // Called after the layout is in place, since Qt would not show the contents otherwise.
  setWidget(body);
}

void TDetailsPanel::Show(const TViewerBom& bom, int32_t part, const TLvlGraphNode* node) {
  const TBom* b = bom.Bom();
  // Empties each field, so that nothing of the former selection stays. Past this point `part` is
  // used as an index without an upper check: it has to belong to this very `bom`.
  if (!b || part < 0) {
    caption_->setText(QStringLiteral("Select a part of the drawing."));
    role_->clear();
    level_->clear();
    parts_->setRowCount(0);
    usedIn_->setRowCount(0);
    note_->clear();
    return;
  }
  caption_->setText(QString::fromStdString(b->Caption(part)));
  role_->setText(RoleName(*b, part));
  // A missing node and a node without a level are treated alike, as not laid out.
  const TLvlGraphLevel* level = node ? node->Level() : nullptr;
  // Levels count from 0 inside and from 1 here: index 0 of 5 levels reads "1 of 5". The count is
  // that of the node's own graph, so a part can show different levels in different drawings.
  level_->setText(level ? QStringLiteral("%1 of %2 in the drawing").arg(level->Index() + 1).arg(node->Graph()->LevelCount())
                        : QStringLiteral("not laid out yet"));
  Fill(*parts_, *b, b->Parts(part), bom.HasQuantities());
  Fill(*usedIn_, *b, b->UsedIn(part), bom.HasQuantities());
  // An error goes first, as it explains why quantities are missing.
  note_->setText(!bom.Error().empty() ? QString::fromStdString(bom.Error())
                 : bom.HasQuantities() ? QStringLiteral("Quantities from the file's third field.")
                                       : QStringLiteral("Read without quantities: every edge counts 1."));
}

}  // namespace gozinto
