#pragma once
// The viewer tests' fixture: a viewer window in a fresh working directory of its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <string>

#include "app/error_box.h"
#include "app/viewer_window.h"
#include "control/lvl_graph_control.h"
#include "test_support.h"

namespace gozinto {

// A fresh folder as working directory, stored settings of its own and the error box recorded.
class ViewerWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("config")));
    previousHook_ = SetErrorBoxHook([this](QWidget*, const QString& message) { messages_ << message; });
  }
  void TearDown() override {
    SetErrorBoxHook(previousHook_);
    QDir::setCurrent(previousDir_);
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }
  std::unique_ptr<TViewerWindow> Open(const QString& file, const QStringList& options = {}) {
    return TViewerWindow::Create(
        ParseViewerCommandLine(QStringList{QStringLiteral("gozintograph"), file} + options, dir_.path()));
  }
  static std::string Edges(const TViewerWindow& window) { return test::DescribeEdges(*window.Control()->Graph()); }
  // Runs the event loop until `done` or `milliseconds` (five seconds) have passed.
  template <class TDone>
  static bool WaitFor(TDone done, qint64 milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(10);
    }
    return done();
  }

  QTemporaryDir dir_;
  QString previousDir_;
  TErrorBoxHook previousHook_;
  QStringList messages_;
};

}  // namespace gozinto
