/*
 * Reads a file, and lays it out when asked, on one worker thread that writes its results straight
 * into the public fields. While it runs, the two threads share `watch_`, for progress and
 * cancelling, and the atomic `step_`. The result fields have no lock, so they may be read only
 * after Finish has joined the thread.
 */
#include "app/background_read.h"

#include <QMetaObject>

#include "graph/error.h"
#include "graph/lvl_graph.h"

namespace gozinto {

namespace {

// The steps in the order the worker takes them: the read's two, then the layout's
// (TLayoutStep, in its order).
constexpr const char* kSteps[] = {"checking every line", "building the graph", "assigning levels",
                                  "splitting long edges", "minimising crossings", "placing the nodes"};
constexpr int kFirstLayoutStep = 2;

}  // namespace

TBackgroundRead::TBackgroundRead(QObject* receiver, std::string fileName, TReadOptions options,
                                 std::optional<TBackgroundLayout> layout, std::function<void()> done) {
  // The worker owns its copies of the arguments, but `receiver` is a plain pointer and must live
  // until the thread is joined.
  thread_ = std::thread([this, receiver, fileName = std::move(fileName), options = std::move(options),
                         layout = std::move(layout), done = std::move(done)] {
    Run(fileName, options, layout);
    QMetaObject::invokeMethod(receiver, done, Qt::QueuedConnection);
  });
}

// Destroying a joinable std::thread would end the process; cancelling first lets the wait end
// early.
TBackgroundRead::~TBackgroundRead() {
  Cancel();
  Finish();
}

void TBackgroundRead::Finish() {
  if (thread_.joinable()) thread_.join();
}

int TBackgroundRead::Permille() const {
  // Read once, so that the test and the division see the same value while the worker changes it. 3
  // done of 8 gives 3000 / 8 = 375; more than the total gives 1000.
  const int64_t total = watch_.total;
  return total > 0 ? static_cast<int>(std::min<int64_t>(watch_.done, total) * 1000 / total) : -1;
}

const char* TBackgroundRead::Step() const { return kSteps[step_]; }

void TBackgroundRead::Run(const std::string& fileName, const TReadOptions& options,
                          const std::optional<TBackgroundLayout>& layout) {
  try {
    auto read = std::make_unique<TLvlGraph>();
    NameOutOfMemory("reading \"" + fileName + "\"", [&] {
      const TCheckedText checked = CheckGraphFile(fileName, options, &watch_);
      step_ = 1;
      auto parts = std::make_unique<TViewerBom>();
      report = ReadCheckedText(*read, checked, options, &watch_, parts->Follow(fileName, options));
      ColorNodesByRole(*read);
      parts->Build(*read);
      bom = std::move(parts);
    });
    if (!layout) {
      graph = std::move(read);
      return;
    }
    TLaidOutGraph result{.graph = std::move(read), .settings = layout->settings, .randomBefore = layout->random};
    // The level placement after the layout needs every caption's width: measured meanwhile.
    captions = PrefetchCaptions(*result.graph, layout->captionFont);
    try {
      // A layout step of value 1 becomes index 3, "splitting long edges".
      LayOutAway(result, &watch_, [this](TLayoutStep step) { step_ = kFirstLayoutStep + static_cast<int>(step); });
      laidOut = std::move(result);
    } catch (const EWorkCancelled&) {
      // Leaves `graph` null, unlike a failed layout below.
      throw;
    } catch (const std::exception&) {
      // The control's own run fails the same way and shows why, as for a graph read here.
      graph = std::move(result.graph);
    }
  } catch (const EWorkCancelled&) {
    cancelled = true;
  } catch (const std::exception& failure) {
    error = failure.what();
  }
}

}  // namespace gozinto
