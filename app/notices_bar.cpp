/*
 * Turns the reader's notices into rows of text, most with a button. Show clears the old rows and
 * adds one for each kind of notice present; a row with a button carries a full copy of the options
 * used, with just the setting it concerns changed. A click passes that copy to OnReopen, and the
 * reading itself is left to the handler. The close button only hides the bar: its rows stay until
 * the next Show or Clear.
 */
#include "app/notices_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace gozinto {

namespace {

QString Shown(const std::string& caption) {
  // Quotes make the spaces visible that the notice is about.
  return QStringLiteral("\u201C") + QString::fromUtf8(caption) + QStringLiteral("\u201D");
}

// A tab has no visible glyph, so it is named in words; a semicolon becomes the character in curly
// quotes.
QString SeparatorText(char separator) {
  return separator == '\t' ? QStringLiteral("a tab") : QStringLiteral("\u201C%1\u201D").arg(QChar::fromLatin1(separator));
}

}  // namespace

TNoticesBar::TNoticesBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Notices"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  // Background and text colour are set together: with the tint alone, the light text of a dark
  // theme would be hard to read on it.
  QPalette tinted = palette();
  tinted.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
  tinted.setColor(QPalette::WindowText, Qt::black);
  setPalette(tinted);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 2, 2);
  rows_ = new QVBoxLayout();
  layout->addLayout(rows_, 1);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("CloseNotices"));
  close->setText(QStringLiteral("\u2715"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Hide these notices"));
  connect(close, &QToolButton::clicked, this, &QWidget::hide);
  layout->addWidget(close, 0, Qt::AlignTop);
  hide();
}

void TNoticesBar::Clear() {
  // takeAt hands over the layout item but does not delete its widget, so both are deleted here.
  // The row widget takes its label and button with it as their parent.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  hide();
}

// An empty `action` gives a row without a button, and `reopen` is then unused. Otherwise the click
// handler holds its own copy of the options, since those of Show are locals.
void TNoticesBar::AddRow(const QString& name, const QString& text, const QString& action, const TReadOptions& reopen) {
  auto* row = new QWidget(this);
  row->setObjectName(name);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(text, row);
  // Captions from the file can contain markup characters; plain text shows them literally.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label, 1);
  if (!action.isEmpty()) {
    auto* button = new QPushButton(action, row);
    connect(button, &QPushButton::clicked, this, [this, reopen] {
      // OnReopen is looked up at the click, so it may be set or replaced after the rows were made.
      if (OnReopen) OnReopen(reopen);
    });
    layout->addWidget(button);
  }
  rows_->addWidget(row);
}

void TNoticesBar::Show(const TReadNotices& notices, const TReadOptions& options) {
  Clear();
  if (notices.separatorGuess) {
    // Starts from the options just used, so the other choices survive: a file read with a
    // semicolon and skipFirstLine, with a comma guessed, is reopened with a comma and
    // skipFirstLine.
    TReadOptions reopen = options;
    reopen.separator = *notices.separatorGuess;
    AddRow(QStringLiteral("separatorNotice"),
           QStringLiteral("No line contains the separator %1, but lines contain %2.")
               .arg(SeparatorText(options.separator), SeparatorText(*notices.separatorGuess)),
           QStringLiteral("Reopen with %1 as separator").arg(SeparatorText(*notices.separatorGuess)), reopen);
  }
  if (notices.notUtf8) {
    TReadOptions reopen = options;
    reopen.encoding = TTextEncoding::windows1252;
    AddRow(QStringLiteral("encodingNotice"),
           QStringLiteral("The file is not valid UTF-8: some characters may show wrongly."),
           QStringLiteral("Reopen as Windows-1252"), reopen);
  }
  if (notices.headerGuess) {
    TReadOptions reopen = options;
    reopen.skipFirstLine = true;
    AddRow(QStringLiteral("headerNotice"),
           QStringLiteral("The first line looks like a header row: its names occur nowhere else."),
           QStringLiteral("Reopen without the first line"), reopen);
  }
  // Commas part the captions of a group and semicolons part the groups. The groups {A, "A "} and
  // {B, " B"} read as “A”, “A ”; “B”, “ B”. No reading option is offered here, hence the empty
  // action.
  if (!notices.spaceVariants.empty()) {
    QStringList groups;
    for (const std::vector<std::string>& group : notices.spaceVariants) {
      QStringList captions;
      for (const std::string& caption : group) captions << Shown(caption);
      groups << captions.join(QStringLiteral(", "));
    }
    AddRow(QStringLiteral("spacesNotice"),
           QStringLiteral("These parts differ only in spaces at the start or end and are drawn apart: %1.")
               .arg(groups.join(QStringLiteral("; "))),
           QString(), options);
  }
  setVisible(notices.Any());
}

}  // namespace gozinto
