#pragma once
// TFindBar: the viewer's find bar, as browsers have it. Finds as one types, ignoring case,
// over the captions of the visible nodes (FindNodes); "k of n"; Enter or F3 the next match,
// Shift+Enter or Shift+F3 the previous one, both round the end; Escape closes it. The match
// becomes the selection, through the model (so OnSelectionChanged fires), and is scrolled to
// the middle of the window.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace gozinto {

class TLvlGraphControl;

class TFindBar : public QWidget {
  Q_OBJECT
public:
  // Hidden until Open.
  TFindBar(TLvlGraphControl& control, QWidget* parent);

  // Shows the bar and puts the keyboard into its field, its text selected.
  void Open();
  // Hides the bar and gives the keyboard back to the drawing.
  void Close();
  // The next or the previous match, round the end; without a text to find, opens the bar.
  void Next();
  void Previous();

  QLineEdit* Field() const { return field_; }
  // "k of n", "No match", or nothing without a text.
  QLabel* Count() const { return count_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void TextChanged();
  // Finds again (the graph may have changed since) and shows match number `index`, taken
  // round the number of matches.
  void Show(int64_t index);

  TLvlGraphControl& control_;
  QLineEdit* field_;
  QLabel* count_;
  int64_t current_ = -1;
};

}  // namespace gozinto
