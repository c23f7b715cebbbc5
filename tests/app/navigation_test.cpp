// The viewer's ways around a drawing: focus from the start, the wheel, the find bar.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>

#include "app/error_box.h"
#include "app/viewer_window.h"
#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"

namespace gozinto {
namespace {

// A viewer on a file of `lines` lines, in a fresh folder with stored settings of its own.
class ViewerNavigationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("config")));
    previousHook_ = SetErrorBoxHook([this](QWidget*, const QString& message) { messages_ << message; });
  }
  void TearDown() override {
    SetErrorBoxHook(previousHook_);
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  }
  std::unique_ptr<TViewerWindow> Open(const QByteArray& bytes) {
    QFile file(dir_.filePath(QStringLiteral("bom.csv")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    auto window = TViewerWindow::Create(
        ParseViewerCommandLine(QStringList{QStringLiteral("gozintograph"), file.fileName()}, dir_.path()));
    window->show();
    window->activateWindow();
    QApplication::processEvents();
    window->Control()->viewport()->grab();  // laid out and painted
    return window;
  }
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(focus, &press);
  }

  QTemporaryDir dir_;
  TErrorBoxHook previousHook_;
  QStringList messages_;
};

// Four hundred parts into one assembly: a column far taller than the window.
QByteArray TallBom() {
  QByteArray bytes;
  for (int i = 0; i < 400; ++i) bytes += "Assembly;Part " + QByteArray::number(i) + "\n";
  return bytes;
}

TEST_F(ViewerNavigationTest, KeysWorkBeforeAnyClickAndTheWheelScrollsSideways) {
  auto window = Open(TallBom());
  TLvlGraphControl& control = *window->Control();
  EXPECT_EQ(window->focusWidget(), &control);
  ASSERT_EQ(QApplication::focusWidget(), &control);
  ASSERT_GT(control.ScrollTopMax(), 1000);
  Press(Qt::Key_PageDown);
  EXPECT_GT(control.ScrollTop(), 0);
  Press(Qt::Key_End);
  EXPECT_EQ(control.ScrollTop(), control.ScrollTopMax());
  Press(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(control.ScrollTop(), 0);
  EXPECT_TRUE(control.HorizontalWheel());
  EXPECT_TRUE(control.PreciseWheel());
}

}  // namespace
}  // namespace gozinto
