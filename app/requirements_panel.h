#pragma once
// TRequirementsPanel: the total requirements of the selected assembly in a dock: every part
// below it with its total quantity for one unit, its lowest level and its number of paths.
// Sortable by any column (numbers as numbers, totals exactly), Ctrl+C copies the selected rows
// as tab-separated text, Export CSV… writes the file gozinto-export --requirements writes.

#include <QDockWidget>
#include <vector>

#include "bom/requirements.h"

class QAbstractTableModel;
class QLabel;
class QPushButton;
class QTableView;

namespace gozinto {

class TViewerBom;

class TRequirementsPanel : public QDockWidget {
  Q_OBJECT
public:
  explicit TRequirementsPanel(QWidget* parent);
  ~TRequirementsPanel() override;

  // Shows the total requirements of `part` of `bom` (-1: none). They are computed while the
  // panel is not hidden, otherwise when it shows. A cycle or a total that does not fit shows
  // the bill of materials' message instead of a table. `bom` must outlive the panel.
  void Show(const TViewerBom& bom, int32_t part);

  // Writes the table as CSV to `fileName`, all or nothing; an error goes to the error box.
  bool ExportCsv(const QString& fileName);
  // The Export CSV dialog (non-modal).
  void ShowExportDialog();
  // The selected rows in the order shown, each "part<TAB>total<TAB>lowest level<TAB>paths".
  QString SelectedRowsText() const;
  // Puts SelectedRowsText on the clipboard (Ctrl+C in the table).
  void CopySelectedRows();

  QTableView* Table() const { return table_; }
  QLabel* Message() const { return message_; }
  QPushButton* ExportButton() const { return export_; }

private:
  void Compute();

  const TViewerBom* bom_ = nullptr;
  int32_t part_ = -1;
  bool pending_ = false;
  QAbstractTableModel* model_;
  QTableView* table_;
  QLabel* message_;
  QPushButton* export_;
};

}  // namespace gozinto
