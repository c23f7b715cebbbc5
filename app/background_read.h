#pragma once
// A file read into a graph of its own on a worker thread, and (when asked) laid out there
// with the GUI-free layout steps, for the viewer to take over whole when it is complete: the
// GUI stays responsive, shows progress and may cancel.

#include <QFont>
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "app/viewer_bom.h"
#include "control/caption_prefetch.h"
#include "graph/input_file.h"
#include "layout/layout_steps.h"

namespace gozinto {

// What the worker lays out with: a control's LayoutSettings and a copy of the process-wide
// generator, both taken on the GUI thread before the worker starts.
struct TBackgroundLayout {
  TLayoutSettings settings;
  std::mt19937 random;
  // The control's LayoutCaptionFont: the captions are measured with it beside the layout.
  QFont captionFont;
};

class TBackgroundRead {
public:
  // Starts the worker: CheckGraphFile, then ReadCheckedText into a new graph, then the role
  // colours and the bill of materials, then with `layout` LayOutAway. `done` runs on the GUI thread through
  // `receiver`'s event loop once the worker has ended, read or failed or cancelled; not at
  // all when the receiver is gone by then.
  TBackgroundRead(QObject* receiver, std::string fileName, TReadOptions options, std::optional<TBackgroundLayout> layout,
                  std::function<void()> done);
  // Cancels and waits for the worker: nothing of the read outlives this object.
  ~TBackgroundRead();

  void Cancel() { watch_.cancelled = true; }
  // The share done of the current step, 0 to 1000; -1 while its length is not known.
  int Permille() const;
  // The current step's name.
  const char* Step() const;

  // Waits for the worker; then the results below are complete. The graph is the caller's to
  // take: in `laidOut` when laid out, otherwise in `graph` (also when the layout failed: the
  // control then lays it out again and shows why); none after a read error or a cancel.
  void Finish();
  std::unique_ptr<TLvlGraph> graph;
  std::optional<TLaidOutGraph> laidOut;
  // The captions of `laidOut` measured beside its layout, for ReplaceLaidOutGraph; may be null.
  std::unique_ptr<TCaptionPrefetch> captions;
  // The bill of materials of the graph, built as it was read, before the layout split its
  // long edges; null with the graph.
  std::unique_ptr<TViewerBom> bom;
  TReadReport report;
  std::string error;
  bool cancelled = false;

private:
  void Run(const std::string& fileName, const TReadOptions& options, const std::optional<TBackgroundLayout>& layout);

  TWorkWatch watch_;
  std::atomic<int> step_{0};
  std::thread thread_;
};

}  // namespace gozinto
