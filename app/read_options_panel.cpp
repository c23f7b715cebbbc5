/*
 * Translates between TReadOptions and a row of four fields. The panel holds no options of its own:
 * Options reads the fields at each call and SetOptions writes them. The separator travels as text
 * through a parser, the encoding as a number attached to its list entry, and the two check boxes
 * directly.
 */
#include "app/read_options_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace gozinto {

TReadOptionsPanel::TReadOptionsPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReadOptions"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  separator_ = new QComboBox(this);
  separator_->setObjectName(QStringLiteral("Separator"));
  // Editable, so that a separator outside the list can be typed; the text can therefore be
  // anything, and Options has to parse it.
  separator_->setEditable(true);
  separator_->addItems({QStringLiteral(";"), QStringLiteral(","), QStringLiteral("tab"), QStringLiteral("|")});
  separator_->setToolTip(QStringLiteral("The character between fields; tab for a tab"));
  auto* separatorLabel = new QLabel(QStringLiteral("&Separator:"), this);
  // The buddy makes the label's mnemonic, Alt+S, move the focus to the field.
  separatorLabel->setBuddy(separator_);
  skipFirstLine_ = new QCheckBox(QStringLiteral("&First line is a header"), this);
  skipFirstLine_->setObjectName(QStringLiteral("SkipFirstLine"));
  encoding_ = new QComboBox(this);
  encoding_->setObjectName(QStringLiteral("Encoding"));
  // The enum value is stored as item data, so neither the order nor the wording of the entries
  // matters to Options and SetOptions.
  for (TTextEncoding e : {TTextEncoding::automatic, TTextEncoding::utf8, TTextEncoding::windows1252})
    encoding_->addItem(QString::fromLatin1(EncodingName(e)), static_cast<int>(e));
  auto* encodingLabel = new QLabel(QStringLiteral("&Encoding:"), this);
  encodingLabel->setBuddy(encoding_);
  weights_ = new QCheckBox(QStringLiteral("&Quantities in the third field"), this);
  weights_->setObjectName(QStringLiteral("Weights"));
  for (QWidget* w : std::initializer_list<QWidget*>{separatorLabel, separator_, skipFirstLine_, encodingLabel,
                                                     encoding_, weights_})
    layout->addWidget(w);
  layout->addStretch();
}

TReadOptions TReadOptionsPanel::Options() const {
  TReadOptions options;
  // The fallback is silent: the field goes on showing what was typed while ';' is returned.
  options.separator = ParseSeparator(separator_->currentText().toStdString()).value_or(';');
  options.skipFirstLine = skipFirstLine_->isChecked();
  options.encoding = static_cast<TTextEncoding>(encoding_->currentData().toInt());
  options.weights = weights_->isChecked();
  return options;
}

void TReadOptionsPanel::SetOptions(const TReadOptions& options) {
  separator_->setCurrentText(QString::fromStdString(SeparatorName(options.separator)));
  skipFirstLine_->setChecked(options.skipFirstLine);
  // Looked up by value, not by position. An encoding missing from the list above would give -1 and
  // leave the box with nothing selected.
  encoding_->setCurrentIndex(encoding_->findData(static_cast<int>(options.encoding)));
  weights_->setChecked(options.weights);
}

}  // namespace gozinto
