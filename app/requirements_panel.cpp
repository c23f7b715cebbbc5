/*
 * Lists the total requirements of one part in a dock, with copying and CSV export. Show only
 * records the part; Compute fills the table, at once or when the dock becomes visible, and
 * pending_ remembers that it is still due. The model keeps the computed lines apart from the order
 * of the rows, so sorting changes the table and copied text but not the exported file. The export
 * button is enabled only after a successful computation, and ExportCsv uses that as its test for a
 * result.
 */
#include "app/requirements_panel.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "app/error_box.h"
#include "app/viewer_bom.h"
#include "tools/output_file.h"
#include "tools/requirements_text.h"

namespace gozinto {

namespace {

// The order must match the titles in headerData. colCount is the number of columns and has to stay
// last.
enum TColumn { colPart, colTotal, colLevel, colPaths, colCount };

// The lines of one product's requirements, shown in an order of their own; the lines keep
// TotalRequirements' order for the CSV.
class TRequirementsModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces everything between begin and end of a model reset, which makes attached views drop
  // their old indexes. The order starts as the identity: row n shows line n until sort is called.
  void Reset(const TBom* bom, std::vector<TRequirement> lines) {
    beginResetModel();
    bom_ = bom;
    lines_ = std::move(lines);
    order_.resize(lines_.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    endResetModel();
  }
  const std::vector<TRequirement>& Lines() const { return lines_; }
  // Maps a table row to its line; `row` must be in range. With order_ = {2, 0, 1}, row 0 shows
  // lines_[2].
  const TRequirement& Line(int row) const { return lines_[order_[static_cast<size_t>(row)]]; }
  // Needs a bill of materials as soon as there are rows; the null one is only ever set together
  // with an empty list. Serves both the display and the clipboard.
  QString Text(int row, int column) const {
    const TRequirement& line = Line(row);
    switch (column) {
      case colPart: return QString::fromStdString(bom_->Caption(line.part));
      case colTotal: return QString::fromStdString(line.total.ToString());
      case colLevel: return QString::number(line.lowestLevel);
      default: return QString::number(line.paths);
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A valid parent means a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : colCount; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole) return Text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() != colPart)
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    static const char* const names[] = {"Part", "Total", "Lowest level", "Paths"};
    return QString::fromLatin1(names[section]);
  }
  // Numbers by value (totals exactly), parts by caption; equal keys keep the lines' order.
  void sort(int column, Qt::SortOrder order) override {
    // Views keep persistent indexes, for the selection among others, and these must follow their
    // lines. The line behind each is noted before the reordering and looked up again after it.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<size_t> lineOf;
    for (const QModelIndex& index : before) lineOf.push_back(order_[static_cast<size_t>(index.row())]);
    auto less = [&](size_t a, size_t b) {
      const TRequirement &x = lines_[a], &y = lines_[b];
      switch (column) {
        case colPart: return bom_->Caption(x.part) < bom_->Caption(y.part);
        case colTotal: return x.total < y.total;
        case colLevel: return x.lowestLevel < y.lowestLevel;
        default: return x.paths < y.paths;
      }
    };
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) {
      return order == Qt::AscendingOrder ? less(a, b) : less(b, a);
    });
    std::vector<size_t> rowOf(order_.size());
    for (size_t row = 0; row < order_.size(); ++row) rowOf[order_[row]] = row;
    QModelIndexList after;
    for (size_t i = 0; i < lineOf.size(); ++i)
      after << index(static_cast<int>(rowOf[lineOf[i]]), before[static_cast<int>(i)].column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

private:
  const TBom* bom_ = nullptr;
  std::vector<TRequirement> lines_;
  std::vector<size_t> order_;
};

// The cast is unchecked; it holds because the constructor gives model_ a TRequirementsModel.
TRequirementsModel& Model(QAbstractTableModel* model) { return *static_cast<TRequirementsModel*>(model); }

}  // namespace

TRequirementsPanel::TRequirementsPanel(QWidget* parent) : QDockWidget(QStringLiteral("Total Requirements"), parent) {
  setObjectName(QStringLiteral("RequirementsPanel"));
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  message_ = new QLabel(body);
  message_->setObjectName(QStringLiteral("RequirementsMessage"));
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);
  message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(message_);
  model_ = new TRequirementsModel(this);
  table_ = new QTableView(body);
  table_->setObjectName(QStringLiteral("RequirementsTable"));
  table_->setModel(model_);
  table_->setSortingEnabled(true);
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);  // the lines' own order at first
  table_->horizontalHeader()->setSectionResizeMode(colPart, QHeaderView::Stretch);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* copy = new QAction(QStringLiteral("&Copy"), table_);
  copy->setShortcut(QKeySequence::Copy);
  // Limited to the table, so that the copy key still copies selected text when the focus is in the
  // message label.
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(copy, &QAction::triggered, this, &TRequirementsPanel::CopySelectedRows);
  table_->addAction(copy);
  layout->addWidget(table_, 1);
  auto* buttons = new QHBoxLayout();
  export_ = new QPushButton(QStringLiteral("Export CSV\u2026"), body);
  export_->setObjectName(QStringLiteral("ExportCsvButton"));
  export_->setEnabled(false);
  connect(export_, &QPushButton::clicked, this, &TRequirementsPanel::ShowExportDialog);
  buttons->addStretch(1);
  buttons->addWidget(export_);
  layout->addLayout(buttons);
  setWidget(body);
  // Carries out the computation that Show put off while the dock was hidden.
  connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    if (visible && pending_) Compute();
  });
  Model(model_).Reset(nullptr, {});
  message_->setText(QStringLiteral("Select an assembly of the drawing."));
}

TRequirementsPanel::~TRequirementsPanel() = default;

// Keeps the address of `bom`, which must therefore stay alive while this panel can still compute
// or export. A hidden dock does no work, so changing the selection costs nothing there.
void TRequirementsPanel::Show(const TViewerBom& bom, int32_t part) {
  bom_ = &bom;
  part_ = part;
  pending_ = true;
  if (!isHidden()) Compute();
}

void TRequirementsPanel::Compute() {
  pending_ = false;
  TRequirementsModel& model = Model(model_);
  const TBom* bom = bom_ ? bom_->Bom() : nullptr;
  // Emptying the table and disabling the export come first, so that each early return below leaves
  // no lines of the previous part behind.
  model.Reset(bom, {});
  export_->setEnabled(false);
  // Covers a panel never given a part, a viewer without a bill of materials, and a negative part,
  // which stands for no selection.
  if (!bom || part_ < 0) {
    message_->setText(QStringLiteral("Select an assembly of the drawing."));
    return;
  }
  const QString caption = QString::fromStdString(bom->Caption(part_));
  if (bom->Parts(part_).empty()) {
    message_->setText(QStringLiteral("\u201C%1\u201D has no parts: nothing goes into it.").arg(caption));
    return;
  }
  try {
    // TotalRequirements runs before Reset is entered, so when it throws the table stays empty, the
    // export stays disabled and the reason takes the place of the summary.
    model.Reset(bom, TotalRequirements(*bom, part_));
  } catch (const std::exception& error) {
    message_->setText(QString::fromUtf8(error.what()));
    return;
  }
  table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  const int parts = model.rowCount();
  message_->setText(QStringLiteral("One \u201C%1\u201D needs %2 part%3%4.")
                        .arg(caption)
                        .arg(parts)
                        .arg(parts == 1 ? "" : "s")
                        .arg(bom_->HasQuantities() ? QString() : QStringLiteral(" (read without quantities: every edge counts 1)")));
  export_->setEnabled(true);
}

QString TRequirementsPanel::SelectedRowsText() const {
  QList<int> rows;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) rows << index.row();
  // The selection model lists rows in no promised order; sorting copies them from top to bottom as
  // shown.
  std::sort(rows.begin(), rows.end());
  QString text;
  const TRequirementsModel& model = Model(model_);
  for (int row : rows) {
    // Tabs between the fields and a newline after the last, which spreadsheets paste as cells: a
    // part A with total 2, level 1 and 3 paths gives A, 2, 1 and 3 on one line.
    for (int column = 0; column < colCount; ++column)
      text += model.Text(row, column) + (column + 1 < colCount ? QStringLiteral("\t") : QStringLiteral("\n"));
  }
  return text;
}

void TRequirementsPanel::CopySelectedRows() {
  const QString text = SelectedRowsText();
  // With no row selected the clipboard keeps its content.
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool TRequirementsPanel::ExportCsv(const QString& fileName) {
  const TBom* bom = bom_ ? bom_->Bom() : nullptr;
  // A hidden panel may still hold the lines of an earlier part; computing now makes the lines
  // match part_, and sets the button's state tested next.
  if (pending_) Compute();
  if (!bom || !export_->isEnabled()) {
    ShowErrorBox(this, QStringLiteral("There are no total requirements to export."));
    return false;
  }
  try {
    TOutputFile file(QFileInfo(fileName).absoluteFilePath().toStdString());
    // Passes the lines in their computed order, whatever the table is sorted by. Commit is reached
    // only when the write did not throw; a failure in either shows the error and returns false.
    file.Write(RequirementsText(*bom, part_, Model(model_).Lines(), true));
    file.Commit();
  } catch (const std::exception& error) {
    ShowErrorBox(this, QString::fromUtf8(error.what()));
    return false;
  }
  return true;
}

void TRequirementsPanel::ShowExportDialog() {
  auto* dialog = new QFileDialog(this, QStringLiteral("Export the total requirements"));
  dialog->setObjectName(QStringLiteral("ExportCsvDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  // open() returns at once, so the dialog lives on the heap and deletes itself when closed. The
  // export runs later, from fileSelected, and not at all when the user cancels.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setNameFilters({QStringLiteral("CSV (*.csv)")});
  dialog->setDefaultSuffix(QStringLiteral("csv"));
  // Suggests the part's caption as the file name, so Wheel gives Wheel.csv; without a part the
  // name is left to the user.
  if (bom_ && bom_->Bom() && part_ >= 0) dialog->selectFile(QString::fromStdString(bom_->Bom()->Caption(part_)) + QStringLiteral(".csv"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& fileName) { ExportCsv(fileName); });
  dialog->open();
}

}  // namespace gozinto
