#pragma once
// TViewerWindow: the viewer around its main form: menus, the notices bar above the drawing,
// the status bar, opening, dropping, watching and reloading a file. The form keeps its size,
// so the drawing of a file is the same as in the form alone.

#include <QMainWindow>
#include <QStringList>
#include <memory>

#include "app/command_line.h"
#include "graph/read_options.h"

class QFileSystemWatcher;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace gozinto {

class TLvlGraphControl;
class TMainForm;
class TNoticesBar;
struct TReadReport;

class TViewerWindow : public QMainWindow {
  Q_OBJECT
public:
  // Without a file in `commandLine`, the form starts as it always has (demo.csv of the
  // working directory, its error box first); otherwise the form starts empty and the file is
  // opened, an error going to the error box before the window shows.
  static std::unique_ptr<TViewerWindow> Create(const TViewerCommandLine& commandLine);
  ~TViewerWindow() override;

  TMainForm* Form() const { return form_; }
  TLvlGraphControl* Control() const;

  // Reads `fileName` (made absolute) with `options`. Only a file that reads replaces the
  // graph shown; it becomes the current file: titled, watched, first in Open Recent. An
  // error goes to the error box, naming the full path, and changes nothing. Returns success.
  bool OpenFile(const QString& fileName, const TReadOptions& options);
  // Reads the current file again with its options, keeping the selection (by caption, where
  // those nodes still exist) and the scroll position. `quiet` reports an error in the
  // status bar instead of the error box (a reload the file system asked for).
  bool Reload(bool quiet = false);
  // Writes the whole drawing as PNG or SVG (by the extension) through the code
  // gozinto-export uses. An error goes to the error box.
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

  // The title of a window showing `fileName`: "name – <stored caption>".
  static QString TitleFor(const QString& fileName, const QString& caption);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit TViewerWindow(std::unique_ptr<TMainForm> form);
  void BuildMenus();
  void AddRecent(const QString& fileName, const TReadOptions& options);
  void FillRecentMenu();
  void Watch(const QString& fileName);
  void FileChanged();
  void ShowReport(const TReadReport& report, int64_t parts, int64_t edges);
  void ShowSkippedLines();
  void PlaceEmptySentence();
  void UpdateLevels();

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
};

}  // namespace gozinto
