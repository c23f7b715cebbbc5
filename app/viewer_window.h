#pragma once
// TViewerWindow: the viewer around its main form: menus, the notices bar above the drawing,
// the status bar, opening, dropping, watching and reloading a file. The form keeps its size,
// so the drawing of a file is the same as in the form alone.

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <vector>

#include "app/command_line.h"
#include "graph/read_options.h"

class QFileSystemWatcher;
class QProgressDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace gozinto {

class TLvlGraphControl;
class TMainForm;
class TBackgroundRead;
struct TBackgroundLayout;
class TLvlGraph;
class TNoticesBar;
class TDetailsPanel;
class TFocusViews;
class TRequirementsPanel;
class TViewerBom;
struct TReadReport;

class TViewerWindow : public QMainWindow {
  Q_OBJECT
public:
  // When the file of the command line is opened.
  enum class TStartOpen {
    beforeShowing,    // at once: an error goes to the error box before the window shows
    afterFirstPaint,  // once the window has painted, empty but for a line saying what it reads
  };
  // Without a file in `commandLine`, the form starts as it always has (demo.csv of the
  // working directory, its error box first); otherwise the form starts empty and the file is
  // opened (OpenFile) as `when` says.
  static std::unique_ptr<TViewerWindow> Create(const TViewerCommandLine& commandLine,
                                               TStartOpen when = TStartOpen::beforeShowing);
  ~TViewerWindow() override;

  TMainForm* Form() const { return form_; }
  TLvlGraphControl* Control() const;

  // Reads `fileName` (made absolute) with `options`. Only a file that reads replaces the
  // graph shown; it becomes the current file: titled, watched, first in Open Recent. An
  // error goes to the error box, naming the full path, and changes nothing. Returns success.
  // A file of BackgroundBytes or more is read on a worker thread into a graph of its own,
  // with progress and Cancel, and taken over whole when complete: then true means started
  // (see Busy), and a read still running is cancelled first.
  bool OpenFile(const QString& fileName, const TReadOptions& options);
  // Whether a file is being read on the worker thread.
  bool Busy() const { return background_ != nullptr; }
  // Ends a read on the worker thread without changing what is shown. Returns at once: the
  // worker stops at its next check and frees what it built on its own (a million-part graph
  // takes a while), see EndingWorkers.
  void CancelOpen();
  // Cancelled workers still freeing their work; the window joins them when they report or,
  // at the latest, when it is destroyed.
  int EndingWorkers() const { return static_cast<int>(ending_.size()); }
  qint64 BackgroundBytes() const { return backgroundBytes_; }
  void SetBackgroundBytes(qint64 value) { backgroundBytes_ = value; }
  // Reads the current file again with its options, keeping the selection (by caption, where
  // those nodes still exist) and the scroll position. `quiet` reports an error in the
  // status bar instead of the error box (a reload the file system asked for).
  bool Reload(bool quiet = false);
  // Writes the whole drawing shown (the full one or a focused view) as PNG, SVG or a web page to share (by the
  // extension) through the code gozinto-export uses. An error goes to the error box.
  bool ExportImage(const QString& fileName);
  // The Open dialog (non-modal, so that tests can drive it); its options start as the
  // current file's.
  void ShowOpenDialog();
  void ShowExportDialog();

  // The file shown (absolute), empty when none was read.
  const QString& CurrentFile() const { return file_; }
  const TReadOptions& CurrentOptions() const { return options_; }
  QStringList RecentFiles() const;

  TNoticesBar* Notices() const { return notices_; }
  QLabel* EmptySentence() const { return emptySentence_; }
  QLabel* Counts() const { return counts_; }
  QPushButton* SkippedButton() const { return skipped_; }
  // The answers of the bill of materials shown: its panels and its focused views.
  const TViewerBom& Bom() const { return *bom_; }
  TFocusViews* FocusViews() const { return focus_; }
  TDetailsPanel* DetailsPanel() const { return details_; }
  TRequirementsPanel* RequirementsPanel() const { return requirements_; }

  // The title of a window showing `fileName`: "name – <stored caption>".
  static QString TitleFor(const QString& fileName, const QString& caption);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit TViewerWindow(std::unique_ptr<TMainForm> form);
  // What a reload keeps: the selection by caption and the scroll position.
  struct TKept {
    std::vector<std::string> selected;
    int32_t left = 0, top = 0;
    QString title;
  };
  void BuildMenus();
  // viewer_panels.cpp: the docks, the focused views and their menu entries.
  void BuildPanels();
  void AddPanelMenus(QMenu& view);
  // The file shown changed: the full drawing again, the bill of materials of the new graph.
  // The bill of materials of the graph now shown: `built` when the reader built it, else
  // from the graph as it stands, which must not be laid out yet.
  void LoadBom(std::unique_ptr<TViewerBom> built = nullptr);
  // The panels follow the selection of the drawing shown (at the next turn of the event loop,
  // once for many changes).
  void UpdatePanels();
  void StartBackgroundOpen(const QString& path, const TReadOptions& options);
  // What the worker lays out with: the control's settings now, when the steps can run
  // without it; none leaves the layout to the control's paint.
  std::optional<TBackgroundLayout> BackgroundLayout() const;
  void ShowProgress();
  void FinishBackgroundOpen(const TBackgroundRead* read);
  void Shown(const QString& path, const TReadOptions& options, const TReadReport& report,
             std::unique_ptr<TViewerBom> bom = nullptr);
  void Restore(const TKept& kept);
  void AddRecent(const QString& fileName, const TReadOptions& options);
  void FillRecentMenu();
  void Watch(const QString& fileName);
  void FileChanged();
  void ShowReport(const TReadReport& report);
  void ShowSkippedLines();
  void PlaceEmptySentence();
  void UpdateLevels();

  void OpenStartFile();

  TMainForm* form_;
  TNoticesBar* notices_;
  QLabel* emptySentence_;
  QLabel* counts_;
  QPushButton* skipped_;
  QMenu* recentMenu_ = nullptr;
  QFileSystemWatcher* watcher_;
  QTimer* reloadTimer_;
  QString caption_;
  QString file_;
  TReadOptions options_;
  int64_t edges_ = 0;
  std::vector<int64_t> skippedLines_;
  std::vector<std::string> skippedTexts_;
  // Reading and laying out beyond this size (about 8,000 lines) takes about half a second
  // and more.
  qint64 backgroundBytes_ = 256 << 10;
  std::unique_ptr<TBackgroundRead> background_;
  std::vector<std::unique_ptr<TBackgroundRead>> ending_;
  QProgressDialog* progress_ = nullptr;
  QTimer* progressTimer_;
  std::optional<TKept> kept_;
  QString pendingFile_;
  TReadOptions pendingOptions_;
  std::unique_ptr<TViewerBom> bom_;
  TFocusViews* focus_ = nullptr;
  TDetailsPanel* details_ = nullptr;
  TRequirementsPanel* requirements_ = nullptr;
  QTimer* panelsTimer_ = nullptr;
  // The command line's file until the first paint opens it (TStartOpen::afterFirstPaint).
  QString startFile_;
  TReadOptions startOptions_;
};

}  // namespace gozinto
