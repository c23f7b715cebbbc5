#pragma once
// The reading options as a row of fields, for the Open dialog.

#include <QWidget>

#include "graph/read_options.h"

class QCheckBox;
class QComboBox;

namespace gozinto {

class TReadOptionsPanel : public QWidget {
  Q_OBJECT
public:
  explicit TReadOptionsPanel(QWidget* parent = nullptr);

  // The options as set; a separator field that is no single character (nor tab) gives ';'.
  TReadOptions Options() const;
  void SetOptions(const TReadOptions& options);

  QComboBox* Separator() const { return separator_; }
  QCheckBox* SkipFirstLine() const { return skipFirstLine_; }
  QComboBox* Encoding() const { return encoding_; }
  QCheckBox* Weights() const { return weights_; }

private:
  QComboBox* separator_;
  QCheckBox* skipFirstLine_;
  QComboBox* encoding_;
  QCheckBox* weights_;
};

}  // namespace gozinto
