// The viewer's ways around a drawing: focus from the start, the wheel, the find bar.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QDockWidget>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>

#include "app/error_box.h"
#include "app/find_bar.h"
#include "app/overview.h"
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

std::string Selected(const TLvlGraph& graph) {
  std::string names;
  for (const TLvlGraphNode* node = graph.FirstSelected(); node; node = node->NextSelected())
    names += (names.empty() ? "" : " ") + node->Caption();
  return names;
}

TEST_F(ViewerNavigationTest, FindSelectsEachMatchInTurnAndScrollsItToTheMiddle) {
  // "Gear 1" and "gear 2" far down the column; "Gearbox" the product on the right.
  QByteArray bytes = TallBom();
  const qsizetype at = bytes.indexOf("Assembly;Part 300\n");
  bytes.insert(at, "Assembly;Gear 1\nAssembly;gear 2\nGearbox;Assembly\n");
  auto window = Open(bytes);
  TLvlGraphControl& control = *window->Control();
  auto* bar = window->findChild<TFindBar*>(QStringLiteral("FindBar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  Press(Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(bar->isVisible());
  ASSERT_EQ(QApplication::focusWidget(), bar->Field());
  int selectionReports = 0;
  control.OnSelectionChanged = [&](TCustomLvlGraphControl* sender) {
    EXPECT_EQ(sender, &control);
    ++selectionReports;
  };
  auto middleOf = [&](const std::string& caption) {
    const TLvlGraphNode* node = control.Graph()->GetNode(caption, false);
    return QPoint(node->Level()->DrawPosition() - control.ScrollLeft(),
                  static_cast<int>(node->DrawCenter()) - control.ScrollTop());
  };
  // Typing finds at once, ignoring case.
  bar->Field()->setText(QStringLiteral("GEAR"));
  EXPECT_EQ(bar->Count()->text(), QStringLiteral("1 of 3"));
  EXPECT_EQ(Selected(*control.Graph()), "Gear 1");
  EXPECT_EQ(selectionReports, 1);
  EXPECT_GT(control.ScrollTop(), 1000);  // far down the column, scrolled to
  EXPECT_NEAR(middleOf("Gear 1").y(), control.ClientHeight() / 2, 10);
  struct Step {
    const char* keys;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* selected;
    const char* count;
  };
  const Step steps[] = {
      {"Enter", Qt::Key_Return, Qt::NoModifier, "gear 2", "2 of 3"},
      {"F3", Qt::Key_F3, Qt::NoModifier, "Gearbox", "3 of 3"},
      {"Enter, round the end", Qt::Key_Return, Qt::NoModifier, "Gear 1", "1 of 3"},
      {"Shift+Enter, round the start", Qt::Key_Return, Qt::ShiftModifier, "Gearbox", "3 of 3"},
      {"Shift+F3", Qt::Key_F3, Qt::ShiftModifier, "gear 2", "2 of 3"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    Press(step.key, step.modifiers);
    EXPECT_EQ(Selected(*control.Graph()), step.selected);
    EXPECT_EQ(bar->Count()->text(), QString::fromLatin1(step.count));
  }
  // A plain text, a change of it and no match at all.
  bar->Field()->setText(QStringLiteral("part 39"));
  EXPECT_EQ(bar->Count()->text(), QStringLiteral("1 of 11"));  // 39, 390 .. 399
  EXPECT_EQ(Selected(*control.Graph()), "Part 39");
  bar->Field()->setText(QStringLiteral("sprocket"));
  EXPECT_EQ(bar->Count()->text(), QStringLiteral("No match"));
  EXPECT_EQ(Selected(*control.Graph()), "Part 39");
  // Escape closes the bar and gives the keyboard back to the drawing; there it clears the selection.
  selectionReports = 0;
  Press(Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  ASSERT_EQ(QApplication::focusWidget(), &control);
  EXPECT_EQ(Selected(*control.Graph()), "Part 39");
  Press(Qt::Key_Escape);
  EXPECT_EQ(Selected(*control.Graph()), "");
  EXPECT_EQ(selectionReports, 1);
  // F3 with the bar closed finds on with the last text; the bar reopens with Ctrl+F, text selected.
  bar->Field()->setText(QStringLiteral("gear"));
  Press(Qt::Key_F3);
  EXPECT_EQ(Selected(*control.Graph()), "gear 2");
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(bar->Field()->selectedText(), QStringLiteral("gear"));
}

TEST_F(ViewerNavigationTest, FindKeepsNoNodeAcrossAReload) {
  auto window = Open("Car;Wheel\nCar;Axle\n");
  auto* bar = window->findChild<TFindBar*>(QStringLiteral("FindBar"));
  bar->Open();
  bar->Field()->setText(QStringLiteral("a"));
  EXPECT_EQ(bar->Count()->text(), QStringLiteral("1 of 2"));  // Axle, then Car
  QFile file(dir_.filePath(QStringLiteral("bom.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Bike;Frame\n");
  file.close();
  ASSERT_TRUE(window->Reload());
  window->Control()->viewport()->grab();
  bar->Next();  // the graph read anew: found again, nothing kept from before
  EXPECT_EQ(bar->Count()->text(), QStringLiteral("1 of 1"));
  EXPECT_EQ(Selected(*window->Control()->Graph()), "Frame");
}

TEST_F(ViewerNavigationTest, TheOverviewShowsTheWholeAndMovesTheWindow) {
  auto small = Open("Car;Wheel\n");
  QApplication::processEvents();
  auto* smallDock = small->findChild<QDockWidget*>(QStringLiteral("OverviewDock"));
  ASSERT_NE(smallDock, nullptr);
  EXPECT_FALSE(smallDock->isVisible());  // the drawing fits: no overview
  small.reset();

  auto window = Open(TallBom());
  QApplication::processEvents();
  QApplication::processEvents();
  TLvlGraphControl& control = *window->Control();
  auto* dock = window->findChild<QDockWidget*>(QStringLiteral("OverviewDock"));
  auto* overview = window->findChild<TOverview*>(QStringLiteral("Overview"));
  ASSERT_TRUE(dock && overview);
  EXPECT_TRUE(dock->isVisible());  // larger than the window: shown
  QApplication::processEvents();
  ASSERT_FALSE(overview->Picture().isNull());
  const QPoint size = control.GetGraphSize();
  EXPECT_LE(overview->Picture().width(), overview->width());
  EXPECT_LE(overview->Picture().height(), overview->height());
  EXPECT_EQ(overview->Picture().height(), static_cast<int>(std::ceil(size.y() * overview->Scale())));
  // Scrolling and zooming repaint the frame, never the picture.
  const int64_t renders = overview->Renders();
  for (int i = 0; i < 10; ++i) {
    control.SetScrollTop(control.ScrollTop() + 100);
    control.viewport()->grab();
    overview->grab();
  }
  control.SetZoom(0.5f);
  control.viewport()->grab();
  QApplication::processEvents();
  EXPECT_EQ(overview->Renders(), renders);
  control.SetZoom(1);
  // A click near the bottom of the picture moves the window to the bottom; a drag follows.
  auto press = [&](QEvent::Type type, QPointF at) {
    QMouseEvent event(type, at, overview->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overview, &event);
  };
  press(QEvent::MouseButtonPress, QPointF(2, overview->Picture().height() - 1));
  EXPECT_EQ(control.ScrollTop(), control.ScrollTopMax());
  press(QEvent::MouseMove, QPointF(2, overview->Picture().height() / 2.0));
  EXPECT_NEAR(control.ScrollTop() + control.ClientHeight() / 2.0, size.y() / 2.0, 2 / overview->Scale());
  press(QEvent::MouseButtonRelease, QPointF(2, overview->Picture().height() / 2.0));
  // The user's choice to hide it stands over a new layout, which it renders once shown again.
  dock->toggleViewAction()->trigger();
  EXPECT_FALSE(dock->isVisible());
  ASSERT_TRUE(window->Reload());
  control.viewport()->grab();
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_FALSE(dock->isVisible());
  EXPECT_EQ(overview->Renders(), renders);
  dock->toggleViewAction()->trigger();
  QApplication::processEvents();
  EXPECT_EQ(overview->Renders(), renders + 1);
}

}  // namespace
}  // namespace gozinto
