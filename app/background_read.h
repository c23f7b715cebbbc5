#pragma once
// A file read into a graph of its own on a worker thread, for the viewer to take over whole
// when it is complete: the GUI stays responsive, shows progress and may cancel.

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "graph/input_file.h"

namespace gozinto {

class TBackgroundRead {
public:
  // Starts the worker: CheckGraphFile, then ReadCheckedText into a new graph, then the role
  // colours. `done` runs on the GUI thread through `receiver`'s event loop once the worker
  // has ended, read or failed or cancelled; not at all when the receiver is gone by then.
  TBackgroundRead(QObject* receiver, std::string fileName, TReadOptions options, std::function<void()> done);
  // Cancels and waits for the worker: nothing of the read outlives this object.
  ~TBackgroundRead();

  void Cancel() { watch_.cancelled = true; }
  // The share done of the current step, 0 to 1000, and the step's name.
  int Permille() const;
  const char* Step() const;

  // Waits for the worker; then the results below are complete. The graph is the caller's to
  // take; null after an error or a cancel.
  void Finish();
  std::unique_ptr<TLvlGraph> graph;
  TReadReport report;
  std::string error;
  bool cancelled = false;

private:
  void Run(const std::string& fileName, const TReadOptions& options);

  TReadWatch watch_;
  std::atomic<int> step_{0};
  std::thread thread_;
};

}  // namespace gozinto
