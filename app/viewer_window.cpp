/*
 * Runs the viewer's main window: it opens a file, shows it with its bill of materials, notices and
 * counts, and follows its changes on disk. OpenFile reads smaller files in place and hands larger
 * ones to a background worker that reports to FinishBackgroundOpen; a successful open ends in
 * Shown either way. One open is current at a time, and a cancelled worker waits in ending_ until
 * it has ended. A reload hands title, selection and scroll position through kept_ to Shown, which
 * restores them.
 */
#include "app/viewer_window.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/background_read.h"
#include "app/error_box.h"
#include "app/focus_views.h"
#include "app/main_form.h"
#include "app/navigation.h"
#include "app/notices_bar.h"
#include "app/read_options_panel.h"
#include "app/viewer_bom.h"
#include "bom/bom.h"
#include "control/lvl_graph_control.h"
#include "graph/input_file.h"
#include "graph/lvl_graph.h"
#include "layout/random.h"
#include "tools/drawing_image.h"

namespace gozinto {

namespace {

// Editors save in several writes, or replace the file: read once it has settled.
constexpr int kReloadDelayMs = 300;

// Leaves out hidden nodes, through which the layout leads long edges: they are no parts.
int64_t VisibleNodeCount(const TLvlGraph& graph) {
  int64_t parts = 0;
  for (const TLvlGraphNode* node : graph.NodeList()) parts += node->Visible() ? 1 : 0;
  return parts;
}

// "1 part", "2 parts".
QString Count(int64_t n, const char* singular) {
  return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(singular)).arg(n == 1 ? "" : "s");
}

QString SeparatorShown(char separator) {
  return separator == '\t' ? QStringLiteral("a tab") : QStringLiteral("\u201C%1\u201D").arg(QChar::fromLatin1(separator));
}

}  // namespace

TViewerWindow::TViewerWindow(std::unique_ptr<TMainForm> form) : form_(form.get()) {
  setObjectName(QStringLiteral("ViewerWindow"));
  caption_ = form_->Caption();
  setWindowTitle(caption_);
  // Taken before the form becomes a child and the layout resizes it; the window's own size is
  // worked out from it at the end.
  const QRect formGeometry = form_->geometry();

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  notices_ = new TNoticesBar(central);
  notices_->OnReopen = [this](const TReadOptions& options) { OpenFile(file_, options); };
  layout->addWidget(notices_);
  form_->setParent(central);
  // The form already belongs to `central` as its child, so the unique_ptr has to let go of it;
  // form_ stays as a plain pointer.
  layout->addWidget(form.release(), 1);
  setCentralWidget(central);

  emptySentence_ = new QLabel(form_);
  emptySentence_->setObjectName(QStringLiteral("EmptySentence"));
  emptySentence_->setWordWrap(true);
  emptySentence_->setAlignment(Qt::AlignCenter);
  emptySentence_->setTextFormat(Qt::RichText);
  emptySentence_->hide();
  connect(emptySentence_, &QLabel::linkActivated, this, &TViewerWindow::ShowOpenDialog);
  form_->installEventFilter(this);

  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("Counts"));
  statusBar()->addWidget(counts_);
  skipped_ = new QPushButton(this);
  skipped_->setObjectName(QStringLiteral("SkippedLines"));
  skipped_->setFlat(true);
  skipped_->hide();
  connect(skipped_, &QPushButton::clicked, this, &TViewerWindow::ShowSkippedLines);
  statusBar()->addWidget(skipped_);

  watcher_ = new QFileSystemWatcher(this);
  reloadTimer_ = new QTimer(this);
  reloadTimer_->setSingleShot(true);
  reloadTimer_->setInterval(kReloadDelayMs);
  connect(reloadTimer_, &QTimer::timeout, this, &TViewerWindow::FileChanged);
  // Each change starts the single-shot timer afresh, so a burst gives one reload: writes at 0, 100
  // and 250 ms lead to one FileChanged at about 550 ms.
  connect(watcher_, &QFileSystemWatcher::fileChanged, reloadTimer_, qOverload<>(&QTimer::start));
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
    // A file replaced by a new one leaves the watch list: pick it up again.
    if (!file_.isEmpty() && !watcher_->files().contains(file_) && QFileInfo::exists(file_)) reloadTimer_->start();
  });

  TLvlGraphControl* control = Control();
  auto previous = control->OnEndAutoLayout;
  // Wraps the hook that is already set and calls it first. Levels exist only after a layout, which
  // is why the counts are completed here and not in ShowReport.
  control->OnEndAutoLayout = [this, previous](TCustomLvlGraphControl* sender) {
    if (previous) previous(sender);
    UpdateLevels();
    if (panelsTimer_) panelsTimer_->start();  // the details give the level, known now
  };

  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(100);
  connect(progressTimer_, &QTimer::timeout, this, &TViewerWindow::ShowProgress);

  // BuildPanels looks up the form in the central widget's layout, so it comes after
  // setCentralWidget; BuildMenus takes the actions of the panels, so it comes after BuildPanels.
  BuildPanels();
  BuildMenus();
  InstallNavigation(*this, *layout, *control);
  setAcceptDrops(true);
  // The form keeps the size it was designed for; menus and status bar come on top of it.
  setGeometry(formGeometry.x(), formGeometry.y(), formGeometry.width(),
              formGeometry.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
}

TViewerWindow::~TViewerWindow() {
  // The workers end before anything they report to goes away.
  background_.reset();
  ending_.clear();
}

TLvlGraphControl* TViewerWindow::Control() const { return form_->LvlGraphControl1(); }

// Without a file on the command line the form brings its own report, and a demo.csv in the current
// directory is shown and watched. A given file is either opened before the window is returned or
// kept in startFile_ until the viewport first paints, so that the window appears before a long
// read.
std::unique_ptr<TViewerWindow> TViewerWindow::Create(const TViewerCommandLine& commandLine, TStartOpen when) {
  if (commandLine.file.isEmpty()) {
    std::unique_ptr<TViewerWindow> window(new TViewerWindow(TMainForm::Create()));
    const TReadReport& report = window->form_->Report();
    // The file test lets an empty demo.csv in as well: its line count is 0, and ShowReport then
    // says that it is empty.
    if (report.lineCount > 0 || QFileInfo(QStringLiteral("demo.csv")).isFile()) {
      window->file_ = QFileInfo(QStringLiteral("demo.csv")).absoluteFilePath();
      window->Watch(window->file_);
      // LoadBom works on file_, and ShowReport takes its counts from the bill of materials built
      // here, so this order has to stay.
      window->LoadBom();
      window->ShowReport(report);
    }
    return window;
  }
  std::unique_ptr<TViewerWindow> window(new TViewerWindow(TMainForm::CreateWithoutFile()));
  if (when == TStartOpen::beforeShowing) {
    window->OpenFile(commandLine.file, commandLine.reading);
    return window;
  }
  window->startFile_ = commandLine.file;
  window->startOptions_ = commandLine.reading;
  window->emptySentence_->setText(
      QStringLiteral("Reading \u201C%1\u201D\u2026").arg(QFileInfo(commandLine.file).fileName().toHtmlEscaped()));
  window->emptySentence_->show();
  window->Control()->viewport()->installEventFilter(window.get());
  return window;
}

void TViewerWindow::OpenStartFile() {
  if (startFile_.isEmpty()) return;
  // Emptied before opening: several paints may have queued several calls, and the later ones
  // return at the test above.
  const QString file = std::exchange(startFile_, QString());
  Control()->viewport()->removeEventFilter(this);
  emptySentence_->hide();
  OpenFile(file, startOptions_);
}

QString TViewerWindow::TitleFor(const QString& fileName, const QString& caption) {
  return QFileInfo(fileName).fileName() + QStringLiteral(" \u2013 ") + caption;
}

// False means that the file could not be checked and an error was shown. True for a large file
// says only that the background read has started; its errors are shown by FinishBackgroundOpen.
bool TViewerWindow::OpenFile(const QString& fileName, const TReadOptions& options) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  startFile_.clear();  // a file opened before the first paint replaces the start's
  CancelOpen();
  if (QFileInfo(path).size() >= backgroundBytes_) {
    StartBackgroundOpen(path, options);
    return true;
  }
  TCheckedText checked;
  try {
    // Checked before the graph is cleared, so a file that cannot be read leaves the present
    // drawing in place.
    checked = NameOutOfMemory("reading \"" + path.toStdString() + "\"",
                              [&] { return CheckGraphFile(path.toStdString(), options); });
  } catch (const std::exception& error) {
    kept_.reset();
    ShowErrorBox(this, QString::fromUtf8(error.what()));
    return false;
  }
  TLvlGraphControl& control = *Control();
  TLvlGraph& graph = *control.Graph();
  auto bom = std::make_unique<TViewerBom>();
  control.BeginUpdate();
  graph.Clear();
  // The hook from Follow gathers the quantities while the lines are read, so Build can run only
  // once this call has returned.
  const TReadReport report = ReadCheckedText(graph, checked, options, nullptr, bom->Follow(path.toStdString(), options));
  ColorNodesByRole(graph);
  control.EndUpdate();
  bom->Build(graph);
  Shown(path, options, report, std::move(bom));
  return true;
}

void TViewerWindow::ShowProgress() {
  if (!background_ || !progress_) return;
  progress_->setLabelText(QStringLiteral("Opening %1: %2\u2026")
                              .arg(QFileInfo(progress_->property("file").toString()).fileName(),
                                   QLatin1String(background_->Step())));
  // A step of unknown length shows a busy bar.
  const int permille = background_->Permille();
  // With a minimum of 0, a maximum of 0 is what Qt draws as a busy bar. A known step counts in
  // thousandths: 250 fills a quarter.
  progress_->setMaximum(permille < 0 ? 0 : 1000);
  if (permille >= 0) progress_->setValue(permille);
}

// Returns nothing when the layout has to stay with the control: automatic layout is off, the
// native window does not exist yet, or the settings cannot run without the control. Otherwise the
// result carries what the worker needs to lay out the graph itself.
std::optional<TBackgroundLayout> TViewerWindow::BackgroundLayout() const {
  TLvlGraphControl& control = *Control();
  // Measured like the paint measures: the text height follows the font once the window exists.
  if (!control.Options().testFlag(lgoAutoLayout) || !control.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  TLayoutSettings settings = control.LayoutSettings();
  if (!settings.RunsWithoutControl()) return std::nullopt;
  return TBackgroundLayout{std::move(settings), RandomState(), control.LayoutCaptionFont()};
}

void TViewerWindow::StartBackgroundOpen(const QString& path, const TReadOptions& options) {
  progress_ = new QProgressDialog(this);
  progress_->setObjectName(QStringLiteral("ReadProgress"));
  progress_->setAttribute(Qt::WA_DeleteOnClose);
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setRange(0, 1000);
  progress_->setMinimumDuration(500);  // quick reads show no dialog at all
  progress_->setProperty("file", path);
  progress_->setLabelText(QStringLiteral("Reading %1\u2026").arg(QFileInfo(path).fileName()));
  connect(progress_, &QProgressDialog::canceled, this, &TViewerWindow::CancelOpen);
  // The dialog shows itself only when its value moves, which a busy bar's never does.
  QTimer::singleShot(progress_->minimumDuration(), this, [this, dialog = progress_] {
    // Within the delay the open may have ended or another may have begun, so the dialog is touched
    // only while it is still the current one.
    if (progress_ == dialog && background_) dialog->show();
  });
  // The worker's end arrives through the event loop, so `read` is known by then.
  auto read = std::make_shared<const TBackgroundRead*>(nullptr);
  background_ = std::make_unique<TBackgroundRead>(this, path.toStdString(), options, BackgroundLayout(),
                                                  [this, read] { FinishBackgroundOpen(*read); });
  *read = background_.get();
  progressTimer_->start();
  // Kept apart from file_ and options_, which go on describing the drawing on screen until Shown
  // takes these over.
  pendingFile_ = path;
  pendingOptions_ = options;
}

// Runs at the end of any worker and tells them apart by address: one found in ending_ was
// cancelled and its result is dropped, and one that is not the current worker either is ignored.
void TViewerWindow::FinishBackgroundOpen(const TBackgroundRead* read) {
  const auto ended = std::find_if(ending_.begin(), ending_.end(), [read](const auto& worker) { return worker.get() == read; });
  if (ended != ending_.end()) {
    ending_.erase(ended);  // a cancelled worker has ended: joined at once
    return;
  }
  if (!background_ || background_.get() != read) return;
  // Taken out of background_ first, so the window counts as having no open under way while the
  // result is shown.
  std::unique_ptr<TBackgroundRead> done = std::move(background_);
  done->Finish();
  progressTimer_->stop();
  if (progress_) {
    QProgressDialog* dialog = progress_;
    progress_ = nullptr;
    dialog->blockSignals(true);  // closing it is no cancel
    dialog->close();
  }
  if (done->cancelled) {
    kept_.reset();
    return;
  }
  if (!done->error.empty()) {
    kept_.reset();
    ShowErrorBox(this, QString::fromUtf8(done->error));
    return;
  }
  if (done->laidOut)
    Control()->ReplaceLaidOutGraph(std::move(*done->laidOut), std::move(done->captions));
  else
    Control()->ReplaceGraph(std::move(done->graph));
  Shown(pendingFile_, pendingOptions_, done->report, std::move(done->bom));
}

// Does not wait for the worker: it is asked to stop and moved to ending_, which owns it until
// FinishBackgroundOpen removes it. Does nothing when no background open is running.
void TViewerWindow::CancelOpen() {
  if (!background_) return;
  background_->Cancel();
  ending_.push_back(std::move(background_));
  progressTimer_->stop();
  kept_.reset();
  if (progress_) {
    QProgressDialog* dialog = progress_;
    progress_ = nullptr;
    // A QProgressDialog emits canceled when it is closed, which would lead back into this method.
    dialog->blockSignals(true);
    dialog->close();
  }
}

void TViewerWindow::closeEvent(QCloseEvent* event) {
  CancelOpen();
  QMainWindow::closeEvent(event);
}

// The file `path` now shows, read with `options`.
void TViewerWindow::Shown(const QString& path, const TReadOptions& options, const TReadReport& report,
                         std::unique_ptr<TViewerBom> bom) {
  TLvlGraphControl& control = *Control();
  control.SetScrollLeft(0);
  control.SetScrollTop(0);
  // Compared with the old file_, hence before the assignment. A reload has the same path and keeps
  // its watches.
  if (file_ != path) Watch(path);
  file_ = path;
  options_ = options;
  // LoadBom and ShowReport use file_ and options_, so both are set by now.
  LoadBom(std::move(bom));
  setWindowTitle(TitleFor(path, caption_));
  setWindowFilePath(path);
  AddRecent(path, options);
  ShowReport(report);
  if (kept_) {
    const TKept kept = *kept_;
    // Cleared before Restore, so that a kept state serves one open and cannot reach a later file.
    kept_.reset();
    Restore(kept);
  }
}

bool TViewerWindow::Reload(bool quiet) {
  if (file_.isEmpty()) return false;
  TLvlGraphControl& control = *Control();
  TKept kept;
  // Remembered by caption, since opening the file replaces the nodes and pointers to them would
  // dangle.
  for (const TLvlGraphNode* node = control.Graph()->FirstSelected(); node; node = node->NextSelected())
    kept.selected.push_back(node->Caption());
  kept.left = control.ScrollLeft();
  kept.top = control.ScrollTop();
  kept.title = windowTitle();
  bool ok = false;
  if (quiet) {
    // While OpenFile runs, a message goes to the status bar instead of a box. The former hook is
    // put back right after the call.
    const TErrorBoxHook previous = SetErrorBoxHook([this](QWidget*, const QString& message) {
      statusBar()->showMessage(QStringLiteral("Not reloaded: ") + message);
    });
    kept_ = kept;
    ok = OpenFile(file_, options_);
    SetErrorBoxHook(previous);
  } else {
    kept_ = kept;
    ok = OpenFile(file_, options_);
  }
  return ok;
}

void TViewerWindow::Restore(const TKept& kept) {
  setWindowTitle(kept.title);  // the start's demo.csv keeps the stored caption
  TLvlGraphControl& control = *Control();
  control.BeginUpdate();
  // A part no longer in the file finds no node and simply drops out of the selection.
  for (const std::string& caption : kept.selected)
    if (TLvlGraphNode* node = control.Graph()->GetNode(caption, false)) node->SetSelected(true);
  control.EndUpdate();
  // The scroll range is known once the new drawing is laid out and painted.
  control.viewport()->grab();
  control.SetScrollLeft(kept.left);
  control.SetScrollTop(kept.top);
}

void TViewerWindow::Watch(const QString& fileName) {
  // QFileSystemWatcher warns about an empty list, hence the tests.
  if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
  if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
  watcher_->addPath(fileName);
  // The directory is watched too, because a deleted file drops off the watch list and only its
  // directory tells when a new one takes its place.
  watcher_->addPath(QFileInfo(fileName).absolutePath());
}

void TViewerWindow::FileChanged() {
  if (file_.isEmpty() || !QFileInfo::exists(file_)) return;  // gone for now: a new one is picked up
  // A file saved by replacement has lost its watch. It is added again here because Shown calls
  // Watch only for a different path.
  if (!watcher_->files().contains(file_)) watcher_->addPath(file_);
  Reload(true);
}

bool TViewerWindow::ExportImage(const QString& fileName) {
  try {
    TLvlGraphControl& shown = *focus_->ShownControl();
    // A drawing not painted since it changed is laid out first, not written in its old state.
    if (shown.LayoutNeeded()) shown.AutoLayout();
    SaveDrawing(shown, 1, QFileInfo(fileName).absoluteFilePath(), QFileInfo(file_).fileName());
  } catch (const std::exception& error) {
    ShowErrorBox(this, QString::fromUtf8(error.what()));
    return false;
  }
  // Only the wording of the status message depends on this.
  const bool page = fileName.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                    fileName.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive);
  statusBar()->showMessage((page ? QStringLiteral("Web page written to ") : QStringLiteral("Image written to ")) +
                               QFileInfo(fileName).absoluteFilePath(),
                           5000);
  return true;
}

void TViewerWindow::ShowReport(const TReadReport& report) {
  // The bill of materials counts the file's edges: by now the layout may have split the
  // long ones into pieces through hidden nodes, and merged their chains.
  const TBom& bom = *bom_->Bom();
  // Kept for UpdateLevels, which cannot count the file's edges in a graph the layout has changed.
  edges_ = bom.LinkCount();
  counts_->setText(Count(bom.PartCount(), "part") + QStringLiteral(", ") + Count(edges_, "edge"));
  skippedLines_ = report.skippedLines;
  skippedTexts_ = report.skippedTexts;
  skipped_->setText(Count(static_cast<int64_t>(skippedLines_.size()), "skipped line"));
  skipped_->setVisible(!skippedLines_.empty());
  notices_->Show(report.notices, options_);

  // Escaped because the label shows rich text: a "<" or "&" in a file name would otherwise be read
  // as markup.
  const QString name = QFileInfo(file_).fileName().toHtmlEscaped();
  QString sentence;
  // Three cases: with edges there is no sentence; without any line the file is called empty; with
  // lines but no edge the separator is the likely cause, so the sentence names the one used.
  if (edges_ > 0) {
    sentence.clear();
  } else if (report.lineCount == 0) {
    sentence = QStringLiteral("\u201C%1\u201D is empty: there is nothing to draw. <a href=\"open\">Open\u2026</a> "
                              "another bill of materials.").arg(name);
  } else {
    sentence = QStringLiteral("No line of \u201C%1\u201D has two fields separated by %2, so there is nothing to "
                              "draw. <a href=\"open\">Open\u2026</a> it again with its separator.")
                   .arg(name, SeparatorShown(options_.separator).toHtmlEscaped());
  }
  emptySentence_->setText(sentence);
  emptySentence_->setVisible(!sentence.isEmpty());
  // The height depends on the text, so the label is placed after the text is set.
  PlaceEmptySentence();
}

void TViewerWindow::UpdateLevels() {
  const TLvlGraph& graph = *Control()->Graph();
  // An empty graph is not asked for its levels and shows "0 levels".
  counts_->setText(Count(VisibleNodeCount(graph), "part") + QStringLiteral(", ") + Count(edges_, "edge") +
                   QStringLiteral(", ") + Count(graph.NodeCount() > 0 ? graph.LevelCount() : 0, "level"));
}

void TViewerWindow::PlaceEmptySentence() {
  // Only as tall as its text, so that the control around it keeps its mouse and wheel.
  const int width = std::max(form_->width() - 80, 100);
  // The width leaves 40 pixels on each side but is at least 100: a form 600 wide gives 520 at x =
  // 40, one 150 wide gives 100 at x = 25. The height is that of the text wrapped to this width.
  const int height = std::max(emptySentence_->heightForWidth(width), emptySentence_->sizeHint().height());
  emptySentence_->setGeometry((form_->width() - width) / 2, (form_->height() - height) / 2, width, height);
  emptySentence_->raise();
}

void TViewerWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceEmptySentence();
}

// Watches the form, whose resizing moves the sentence, and at the start the viewport, whose paint
// opens the waiting file. Neither event is held back: both go on to their receivers.
bool TViewerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == form_ && event->type() == QEvent::Resize) PlaceEmptySentence();
  // Queued, so that the file is opened once this paint has reached the screen.
  if (watched == Control()->viewport() && event->type() == QEvent::Paint && !startFile_.isEmpty())
    QMetaObject::invokeMethod(this, &TViewerWindow::OpenStartFile, Qt::QueuedConnection);
  return QMainWindow::eventFilter(watched, event);
}

void TViewerWindow::dragEnterEvent(QDragEnterEvent* event) {
  // One local file among the dragged items is enough; without the acceptance here Qt would deliver
  // no drop.
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
}

void TViewerWindow::dropEvent(QDropEvent* event) {
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      // Only the first local file is opened, and with default options rather than those of the
      // file now shown.
      OpenFile(url.toLocalFile(), TReadOptions{});
      return;
    }
}

}  // namespace gozinto
