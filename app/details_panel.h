#pragma once
// TDetailsPanel: the selected part of the drawing shown, in a dock: its caption, its role, its
// level in the drawing, its direct parts and the assemblies it goes into directly, each with
// its quantity.

#include <QDockWidget>

class QLabel;
class QTableWidget;

namespace gozinto {

class TLvlGraphNode;
class TViewerBom;

class TDetailsPanel : public QDockWidget {
  Q_OBJECT
public:
  explicit TDetailsPanel(QWidget* parent);

  // Shows `part` of `bom` (-1 or no bill of materials: a line saying nothing is selected);
  // `node` is the node selected in the drawing shown, whose level it gives.
  void Show(const TViewerBom& bom, int32_t part, const TLvlGraphNode* node);

  QLabel* Caption() const { return caption_; }
  QLabel* Role() const { return role_; }
  QLabel* Level() const { return level_; }
  // Part | Quantity: what goes into it directly.
  QTableWidget* Parts() const { return parts_; }
  // Assembly | Quantity: what it goes into directly.
  QTableWidget* UsedIn() const { return usedIn_; }
  // Where the quantities come from (or why they are missing).
  QLabel* Note() const { return note_; }

private:
  QLabel* caption_;
  QLabel* role_;
  QLabel* level_;
  QTableWidget* parts_;
  QTableWidget* usedIn_;
  QLabel* note_;
};

}  // namespace gozinto
