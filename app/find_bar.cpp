/*
 * Typing, buttons and keys all end in Show with a match number, which searches the graph afresh,
 * wraps the number round, selects the node and scrolls to it. Between calls only `current_` is
 * kept, the index of the match shown or -1 for none. No node pointer is held, so the graph may
 * change or be replaced between two searches.
 */
#include "app/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "control/lvl_graph_control.h"
#include "control/update_guard.h"
#include "graph/find_nodes.h"
#include "graph/lvl_graph.h"

namespace gozinto {

TFindBar::TFindBar(TLvlGraphControl& control, QWidget* parent) : QWidget(parent), control_(control) {
  setObjectName(QStringLiteral("FindBar"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 3, 6, 3);
  layout->addWidget(new QLabel(tr("Find:"), this));
  field_ = new QLineEdit(this);
  field_->setObjectName(QStringLiteral("FindField"));
  field_->setPlaceholderText(tr("part of a caption"));
  field_->setClearButtonEnabled(true);
  // Lets the bar see Enter and Escape before the field does.
  field_->installEventFilter(this);
  layout->addWidget(field_, 1);
  // Each call appends to the layout, so the order of the calls is the order on screen: the counter
  // stands between Next and Close.
  auto addButton = [&](const QString& name, const QString& text, const QString& tip, void (TFindBar::*slot)()) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, slot);
    layout->addWidget(button);
  };
  addButton(QStringLiteral("FindPrevious"), QStringLiteral("\u2191"), tr("Previous match (Shift+Enter, Shift+F3)"),
            &TFindBar::Previous);
  addButton(QStringLiteral("FindNext"), QStringLiteral("\u2193"), tr("Next match (Enter, F3)"), &TFindBar::Next);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("FindCount"));
  // Room for six-digit counts, so that the buttons do not move as the text changes.
  count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance(QStringLiteral("000000 of 000000")));
  layout->addWidget(count_);
  addButton(QStringLiteral("FindClose"), QStringLiteral("\u2715"), tr("Close (Escape)"), &TFindBar::Close);
  connect(field_, &QLineEdit::textChanged, this, &TFindBar::TextChanged);
  hide();
}

// The bar is shown first, as a hidden field cannot take the keyboard at once. With the old text
// selected, typing replaces it.
void TFindBar::Open() {
  show();
  field_->setFocus(Qt::ShortcutFocusReason);
  field_->selectAll();
}

void TFindBar::Close() {
  hide();
  control_.setFocus(Qt::OtherFocusReason);
}

void TFindBar::Next() {
  if (field_->text().isEmpty()) return Open();
  // After a search without a match `current_` is -1, so this asks for index 0, the first match.
  Show(current_ + 1);
}

void TFindBar::Previous() {
  if (field_->text().isEmpty()) return Open();
  Show(current_ - 1);
}

void TFindBar::TextChanged() {
  // Each new text starts again from the first match.
  Show(0);
}

void TFindBar::Show(int64_t index) {
  const std::vector<TLvlGraphNode*> found = FindNodes(*control_.Graph(), field_->text().toStdString());
  const auto count = static_cast<int64_t>(found.size());
  if (count == 0) {
    // The selection in the drawing stays as it was.
    current_ = -1;
    count_->setText(field_->text().isEmpty() ? QString() : tr("No match"));
    return;
  }
  // The remainder of a negative number is negative in C++, hence the added count. With 5 matches,
  // Previous at the first asks for -1: -1 + 5 = 4, the last. Next at the last asks for 5, which
  // gives 0.
  current_ = ((index % count) + count) % count;
  count_->setText(tr("%1 of %2").arg(current_ + 1).arg(count));
  TLvlGraphNode* node = found[static_cast<size_t>(current_)];
  {
    // Covers both selection changes and ends before the scroll.
    const TUpdateGuard update(control_);
    control_.Graph()->ClearSelection();
    node->SetSelected(true);
  }
  control_.ScrollToNode(node);
}

// Returning true keeps the key from the field; other keys go on to it as usual. Only the Shift bit
// is tested, because Enter on the keypad carries a modifier of its own.
bool TFindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (key->modifiers() & Qt::ShiftModifier)
        Previous();
      else
        Next();
      return true;
    }
    if (key->key() == Qt::Key_Escape) {
      Close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace gozinto
