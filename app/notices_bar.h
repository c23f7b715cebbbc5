#pragma once
// The bar above the drawing that tells what the reader noticed about the file just read,
// each notice with the button that reads the file again the way it was probably meant.

#include <QFrame>
#include <functional>

#include "graph/read_notices.h"

class QVBoxLayout;

namespace gozinto {

class TNoticesBar : public QFrame {
  Q_OBJECT
public:
  // Called with the options a notice's button asks for.
  using TReopen = std::function<void(const TReadOptions& options)>;

  explicit TNoticesBar(QWidget* parent = nullptr);

  // Replaces the notices by those of a file read with `options`; hidden when there are
  // none. Every notice is a row named <kind>Notice (separator, encoding, header, spaces),
  // with a label and, where another reading helps, a button.
  void Show(const TReadNotices& notices, const TReadOptions& options);
  void Clear();

  TReopen OnReopen;

private:
  void AddRow(const QString& name, const QString& text, const QString& action, const TReadOptions& reopen);

  QVBoxLayout* rows_;
};

}  // namespace gozinto
