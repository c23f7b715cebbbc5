#pragma once
// TFocusViews: where-used and explosion views over the viewer's full drawing. Each view is a
// graph of its own (the focused part and everything it goes into, or everything that goes
// into it) in a control of its own with the full drawing's settings, stacked over the
// drawing shown before it, which stays as it was: Back shows it again with its layout, scroll
// position and selection untouched. A breadcrumb bar names the path back.

#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "bom/focus.h"

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace gozinto {

class TLvlGraphControl;
class TLvlGraphNode;
class TViewerBom;

class TFocusViews : public QObject {
  Q_OBJECT
public:
  // `main` shows the full drawing in its parent's layout, where the focused views take its
  // place; `bom` is the bill of materials of its graph. Chains main's OnSelectionChanged.
  TFocusViews(TLvlGraphControl& main, const TViewerBom& bom, QWidget* window);
  ~TFocusViews() override;

  // The bar with Back and the breadcrumb, for the window to place; hidden on the full drawing.
  QWidget* Bar() const { return bar_; }
  // View ▸ Where Used / Explosion of the selected part, and Back (Alt+Left, Backspace).
  QAction* WhereUsedAction() const { return whereUsed_; }
  QAction* ExplosionAction() const { return explosion_; }
  QAction* BackAction() const { return back_; }

  // Shows `part`'s focused view above the view shown, the part selected in it.
  void Focus(int32_t part, TFocusDirection direction);
  // One view back; nothing on the full drawing.
  void Back();
  // Back to `depth` views (0: the full drawing).
  void BackTo(int depth);
  // The full drawing, every focused view gone: for a new graph (a file opened or reloaded).
  void Reset();
  // Copies the full drawing's settings into every focused view again and lays them out.
  void SyncSettings();

  // How many focused views are stacked.
  int Depth() const { return static_cast<int>(views_.size()); }
  // The control shown: the full drawing's or the top focused view's.
  TLvlGraphControl* ShownControl() const;
  // The first selected node of the control shown and the part it stands for (-1: none).
  TLvlGraphNode* SelectedNode() const;
  int32_t SelectedPart() const;
  // The breadcrumb as plain text, "All › Where used of X › Explosion of Y".
  QString Breadcrumb() const;
  // The context menu for a point of `control`'s viewport: Where Used and Explosion of the
  // node there (none without one), and Back in a focused view.
  std::unique_ptr<QMenu> ContextMenu(TLvlGraphControl& control, QPoint viewportPos);

  // Enables Where Used and Explosion when a part is selected in the control shown.
  void UpdateActions();

  // Fired when the selection of the control shown changes and when another control shows.
  std::function<void()> OnSelectionChanged;

private:
  struct TView {
    TLvlGraphControl* control;
    int32_t part;
    TFocusDirection direction;
    std::unordered_map<const TLvlGraphNode*, int32_t> partOf;
  };
  void FocusSelected(TFocusDirection direction);
  void Show(TLvlGraphControl& control);
  void CopySettings(TLvlGraphControl& control) const;
  void AllowContextMenu(TLvlGraphControl& control);
  void UpdateBar();
  void Notify() const;

  TLvlGraphControl& main_;
  const TViewerBom& bom_;
  std::vector<TView> views_;
  QWidget* bar_;
  QLabel* crumbs_;
  QAction* whereUsed_;
  QAction* explosion_;
  QAction* back_;
};

}  // namespace gozinto
