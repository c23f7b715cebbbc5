// The viewer's menu bar and the dialogs its commands open. The menus are built in one place,
// BuildMenus, so that further menus join them there.

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QListWidget>
#include <QMenuBar>

#include "app/view_menu.h"
#include <QSettings>
#include <QVBoxLayout>

#include "app/read_options_panel.h"
#include "app/viewer_window.h"

namespace gozinto {

namespace {

constexpr int kRecentKept = 10;

// A file together with the options it was read with, so that choosing it again reads it the same
// way.
struct TRecent {
  QString file;
  TReadOptions options;
};

// Returns the entries in stored order, newest first as AddRecent writes them. A separator or
// encoding that does not parse falls back to ';' or automatic, and an entry without a file name is
// left out.
std::vector<TRecent> ReadRecent() {
  QSettings settings(QStringLiteral("gozinto"), QStringLiteral("gozintograph"));
  std::vector<TRecent> recent;
  const int count = settings.beginReadArray(QStringLiteral("recent"));
  for (int i = 0; i < count && i < kRecentKept; ++i) {
    settings.setArrayIndex(i);
    TRecent entry;
    entry.file = settings.value(QStringLiteral("file")).toString();
    entry.options.separator =
        ParseSeparator(settings.value(QStringLiteral("separator"), QStringLiteral(";")).toString().toStdString())
            .value_or(';');
    entry.options.skipFirstLine = settings.value(QStringLiteral("skipFirstLine")).toBool();
    entry.options.encoding = ParseEncoding(settings.value(QStringLiteral("encoding")).toString().toStdString())
                                 .value_or(TTextEncoding::automatic);
    entry.options.weights = settings.value(QStringLiteral("weights")).toBool();
    if (!entry.file.isEmpty()) recent.push_back(entry);
  }
  settings.endArray();
  return recent;
}

void WriteRecent(const std::vector<TRecent>& recent) {
  QSettings settings(QStringLiteral("gozinto"), QStringLiteral("gozintograph"));
  // The size is stored with the array, so a list that became shorter is read back at its new
  // length. Separator and encoding are written by name, the form ReadRecent parses.
  settings.beginWriteArray(QStringLiteral("recent"), static_cast<int>(recent.size()));
  for (int i = 0; i < static_cast<int>(recent.size()); ++i) {
    settings.setArrayIndex(i);
    settings.setValue(QStringLiteral("file"), recent[i].file);
    settings.setValue(QStringLiteral("separator"), QString::fromStdString(SeparatorName(recent[i].options.separator)));
    settings.setValue(QStringLiteral("skipFirstLine"), recent[i].options.skipFirstLine);
    settings.setValue(QStringLiteral("encoding"), QString::fromLatin1(EncodingName(recent[i].options.encoding)));
    settings.setValue(QStringLiteral("weights"), recent[i].options.weights);
  }
  settings.endArray();
}

// A file dialog of Qt's own (the platform's may not take extra fields), non-modal.
QFileDialog* MakeFileDialog(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode) {
  auto* dialog = new QFileDialog(parent, title);
  dialog->setObjectName(mode == QFileDialog::AcceptOpen ? QStringLiteral("OpenDialog") : QStringLiteral("ExportDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  // The dialog deletes itself once closed, so callers must not keep the pointer beyond that.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  return dialog;
}

}  // namespace

void TViewerWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  QAction* open = file->addAction(QStringLiteral("&Open\u2026"), this, &TViewerWindow::ShowOpenDialog);
  open->setObjectName(QStringLiteral("OpenAction"));
  open->setShortcut(QKeySequence::Open);
  recentMenu_ = file->addMenu(QStringLiteral("Open &Recent"));
  recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
  // Filled anew each time it is about to open, so files recorded since the last time appear
  // without further bookkeeping.
  connect(recentMenu_, &QMenu::aboutToShow, this, &TViewerWindow::FillRecentMenu);
  QAction* reload = file->addAction(QStringLiteral("R&eload"), this, [this] { Reload(); });
  reload->setObjectName(QStringLiteral("ReloadAction"));
  reload->setShortcut(QKeySequence(Qt::Key_F5));
  QAction* exportImage = file->addAction(QStringLiteral("&Export\u2026"), this, &TViewerWindow::ShowExportDialog);
  exportImage->setObjectName(QStringLiteral("ExportAction"));
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
  quit->setObjectName(QStringLiteral("QuitAction"));
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  // AddPanelMenus appends to the menu AddViewMenu returns, so the panels' entries follow the
  // drawing switches.
  AddPanelMenus(*AddViewMenu(*menuBar(), *Control()));
}

QStringList TViewerWindow::RecentFiles() const {
  QStringList files;
  for (const TRecent& entry : ReadRecent()) files << entry.file;
  return files;
}

void TViewerWindow::AddRecent(const QString& fileName, const TReadOptions& options) {
  std::vector<TRecent> recent = ReadRecent();
  // Dropping the earlier entry first keeps each file in the list once, with its latest options.
  // Names are compared as plain strings, so the same file under another spelling of its path would
  // count as a second one.
  std::erase_if(recent, [&](const TRecent& entry) { return entry.file == fileName; });
  recent.insert(recent.begin(), TRecent{fileName, options});
  // With ten entries stored and a new file in front there are eleven; the last, the oldest, is
  // cut.
  if (recent.size() > kRecentKept) recent.resize(kRecentKept);
  WriteRecent(recent);
}

void TViewerWindow::FillRecentMenu() {
  recentMenu_->clear();
  const std::vector<TRecent> recent = ReadRecent();
  for (size_t i = 0; i < recent.size(); ++i) {
    // A copy for the lambda to capture: the list it comes from is gone by the time the entry is
    // chosen.
    const TRecent entry = recent[i];
    // The mnemonic digit is the position modulo 10: the first entry gets 1, the tenth 0. The file
    // name is filled in last, so a "%1" inside it is not taken for a placeholder.
    QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg((i + 1) % 10).arg(entry.file),
                                             this, [this, entry] { OpenFile(entry.file, entry.options); });
    action->setToolTip(entry.file);
  }
  recentMenu_->setEnabled(!recent.empty());
  if (recent.empty()) recentMenu_->addAction(QStringLiteral("(none)"))->setEnabled(false);
}

void TViewerWindow::ShowOpenDialog() {
  QFileDialog* dialog = MakeFileDialog(this, QStringLiteral("Open a bill of materials"), QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({QStringLiteral("Bills of materials (*.csv *.txt)"), QStringLiteral("All files (*)")});
  if (!file_.isEmpty()) dialog->setDirectory(QFileInfo(file_).absolutePath());
  auto* panel = new TReadOptionsPanel(dialog);
  // Starts from the options of the file now shown, so that opening a similar file needs no new
  // choices.
  panel->SetOptions(options_);
  // Qt's own dialog lays itself out in a grid: the options take a row of their own below it.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) grid->addWidget(panel, grid->rowCount(), 0, 1, -1);
  // The panel is asked when a file is chosen, not when the dialog opens, so it gives the options
  // as the user left them. It is the dialog's child and therefore still alive at that moment.
  connect(dialog, &QFileDialog::fileSelected, this,
          [this, panel](const QString& fileName) { OpenFile(fileName, panel->Options()); });
  dialog->open();
}

void TViewerWindow::ShowExportDialog() {
  QFileDialog* dialog = MakeFileDialog(this, QStringLiteral("Export the drawing"), QFileDialog::AcceptSave);
  dialog->setNameFilters({QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG drawing (*.svg)"),
                          QStringLiteral("Web page to share (*.html)")});
  // Matches the first filter, which is preselected; filterSelected is emitted only when the user
  // picks another one.
  dialog->setDefaultSuffix(QStringLiteral("png"));
  connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString& filter) {
    // The filter's own pattern, "(*.svg)", names the suffix.
    const QString pattern = filter.section(QLatin1String("(*."), 1).chopped(1);
    // For "SVG drawing (*.svg)" the section after "(*." is "svg)", and chopping one character
    // leaves "svg". The suffix is added to names typed without one, so a new filter must keep this
    // form with a single pattern.
    dialog->setDefaultSuffix(pattern);
  });
  if (!file_.isEmpty()) {
    dialog->setDirectory(QFileInfo(file_).absolutePath());
    // completeBaseName drops only the last suffix: "pump.v2.csv" is offered as "pump.v2.png".
    dialog->selectFile(QFileInfo(file_).completeBaseName() + QStringLiteral(".png"));
  }
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& fileName) { ExportImage(fileName); });
  dialog->open();
}

void TViewerWindow::ShowSkippedLines() {
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("SkippedLinesDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Skipped lines of %1").arg(QFileInfo(file_).fileName()));
  auto* layout = new QVBoxLayout(dialog);
  auto* list = new QListWidget(dialog);
  list->setObjectName(QStringLiteral("SkippedLinesList"));
  // The texts may be fewer than the line numbers, and entry i of both belongs to the same line, so
  // the loop runs over the texts. With 120 numbers and 100 texts the list ends in "… and 20 more".
  for (size_t i = 0; i < skippedTexts_.size(); ++i)
    list->addItem(QStringLiteral("line %1: %2").arg(skippedLines_[i]).arg(QString::fromUtf8(skippedTexts_[i])));
  if (skippedLines_.size() > skippedTexts_.size())
    list->addItem(QStringLiteral("\u2026 and %1 more").arg(skippedLines_.size() - skippedTexts_.size()));
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  // The Close button has the reject role, so its click arrives as rejected.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->resize(520, 360);
  dialog->open();
}

}  // namespace gozinto
