#include "app/background_read.h"

#include <QMetaObject>

#include "graph/error.h"
#include "graph/lvl_graph.h"

namespace gozinto {

TBackgroundRead::TBackgroundRead(QObject* receiver, std::string fileName, TReadOptions options,
                                 std::function<void()> done) {
  thread_ = std::thread([this, receiver, fileName = std::move(fileName), options = std::move(options),
                         done = std::move(done)] {
    Run(fileName, options);
    QMetaObject::invokeMethod(receiver, done, Qt::QueuedConnection);
  });
}

TBackgroundRead::~TBackgroundRead() {
  Cancel();
  Finish();
}

void TBackgroundRead::Finish() {
  if (thread_.joinable()) thread_.join();
}

int TBackgroundRead::Permille() const {
  const int64_t total = watch_.total;
  return total > 0 ? static_cast<int>(watch_.done * 1000 / total) : 0;
}

const char* TBackgroundRead::Step() const {
  return step_ == 0 ? "checking every line" : "building the graph";
}

void TBackgroundRead::Run(const std::string& fileName, const TReadOptions& options) {
  try {
    NameOutOfMemory("reading \"" + fileName + "\"", [&] {
      const TCheckedText checked = CheckGraphFile(fileName, options, &watch_);
      step_ = 1;
      auto read = std::make_unique<TLvlGraph>();
      report = ReadCheckedText(*read, checked, options, &watch_);
      ColorNodesByRole(*read);
      graph = std::move(read);
    });
  } catch (const EReadCancelled&) {
    cancelled = true;
  } catch (const std::exception& failure) {
    error = failure.what();
  }
}

}  // namespace gozinto
