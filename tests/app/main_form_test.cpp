/*
 * Drives the main window from creation through painting, failing layouts and resizing. The fixture
 * moves into a temporary folder of its own, because the form opens demo.csv by its bare name in
 * the working directory. A test therefore writes the file first, then calls Create, which reads it
 * and reports problems through the error hook. Layout errors surface only later, when the viewport
 * paints, so those tests show or grab the control before they look at the recorded messages.
 */
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/error_box.h"
#include "control/edge_style.h"
#include "control/lvl_graph_control.h"
#include "control/node_style.h"
#include "graph/lvl_graph.h"
#include "test_support.h"

namespace gozinto {
namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh working directory, with the error box replaced by a recorder.
class MainFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    previousDir_ = fs::current_path();
    // The test's name in the path keeps tests from sharing a demo.csv, also when they run as
    // parallel processes.
    dir_ = fs::temp_directory_path() /
           ("gozinto-form-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    // The hook captures this, so it must not outlive the fixture; TearDown puts the previous one
    // back first.
    previousHook_ = SetErrorBoxHook([this](QWidget* parent, const QString& message) {
      // The cast is unchecked: a test that uses this fixture must raise its errors with the main
      // form as parent.
      auto* form = static_cast<TMainForm*>(parent);
      messages_.push_back(message.toStdString());
      // The error leaves FormCreate after the settings are applied and before the window shows.
      settingsAppliedAtError_ = form->LvlGraphControl1()->NodeStyle()->Width() == 20;
      visibleAtError_ = form->isVisible();
    });
  }
  void TearDown() override {
    SetErrorBoxHook(previousHook_);
    // Leaves the folder before deleting it, as some platforms refuse to remove the current
    // directory.
    fs::current_path(previousDir_);
    fs::remove_all(dir_);
  }
  // Binary mode keeps line ends and UTF-16 bytes exactly as given. The temporary stream closes at
  // the end of the statement, so the file is complete before a form opens it.
  void WriteDemo(const std::string& text) { std::ofstream("demo.csv", std::ios::binary) << text; }

  fs::path dir_, previousDir_;
  TErrorBoxHook previousHook_;
  std::vector<std::string> messages_;
  // Both flags start at the opposite of what the missing-file test expects, so that test cannot
  // pass unless the hook ran.
  bool settingsAppliedAtError_ = false;
  bool visibleAtError_ = true;
};

TEST_F(MainFormTest, WindowAndControlTakeTheirStoredSettings) {
  WriteDemo("Car;Wheel\n");
  auto form = TMainForm::Create();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(form->objectName(), QStringLiteral("MainForm"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Gozintograph visualisiert mit TLvlGraphControl"));
  // Designed at 120 pixels per inch, shown at the offscreen screen's 96.
  EXPECT_EQ(form->geometry(), QRect(298, 171, 801, 485));

  TLvlGraphControl& control = *form->LvlGraphControl1();
  EXPECT_EQ(control.objectName(), QStringLiteral("LvlGraphControl1"));
  EXPECT_EQ(control.Color(), 0xFFFFFFu);
  EXPECT_EQ(control.NodeStyle()->CaptionScale(), 1.0f);
  EXPECT_EQ(control.NodeStyle()->GapTop(), 2);
  EXPECT_EQ(control.NodeStyle()->GapBottom(), 2);
  EXPECT_EQ(control.NodeStyle()->Width(), 20);
  EXPECT_EQ(control.NodeStyle()->DefaultImageIndex(), -1);
  EXPECT_EQ(control.NodeStyle()->Coloring(), lgncNone);
  EXPECT_EQ(control.Options(), DefaultLvlGraphCtrlOptions() | lgoHighLevels);
  EXPECT_FALSE(control.TabStop());
  EXPECT_TRUE(control.ShowHint());
  EXPECT_EQ(control.font(), QApplication::font());  // its own default font

  // FormCreate filled the graph and coloured it by role, colours the control keeps.
  ASSERT_EQ(control.Graph()->NodeCount(), 2);
  EXPECT_EQ(ToGraphicsColor(control.Graph()->Nodes(0)->Color()), clYellow);
  EXPECT_EQ(ToGraphicsColor(control.Graph()->Nodes(1)->Color()), clGreen);
  form->show();
  // An explicit layout after showing proves that laying out does not replace the colours set in
  // FormCreate.
  control.AutoLayout();
  EXPECT_EQ(ToGraphicsColor(control.Graph()->Nodes(0)->Color()), clYellow);
  EXPECT_EQ(control.geometry(), QRect(0, 0, 801, 485));
}

TEST(MainFormScaleTest, GeometryScalesHalfToEven) {
  struct Case {
    int design, ppi, scaled;
  };
  const Case cases[] = {{1001, 120, 1001}, {1001, 96, 801}, {606, 96, 485}, {373, 96, 298}, {214, 96, 171},
                        {5, 96, 4}, {15, 96, 12}, {25, 72, 15}, {606, 144, 727}};
  // Each result is design * ppi / 120 rounded to a whole pixel: 606 at 144 gives 727.2, so 727,
  // while 25 at 72 is exactly 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    EXPECT_EQ(TMainForm::Scale(c.design, c.ppi, 120), c.scaled);
  }
}

TEST_F(MainFormTest, MissingFileIsReportedAndTheWindowOpensEmpty) {
  auto form = TMainForm::Create();
  // Stops here if nothing was reported, since the next line indexes the first message.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Unable to open file \"demo.csv\": No such file or directory");
  EXPECT_TRUE(settingsAppliedAtError_);
  EXPECT_FALSE(visibleAtError_);
  EXPECT_EQ(form->LvlGraphControl1()->Graph()->NodeCount(), 0);
  form->show();
  QApplication::processEvents();
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainFormTest, AFailingLayoutIsReportedOnceAndTheWindowStaysUsable) {
  WriteDemo("C;B\nB;A\nC;A\n");  // A -> C skips a level: one hidden node
  auto form = TMainForm::Create();
  ASSERT_TRUE(messages_.empty());
  TLvlGraphControl& control = *form->LvlGraphControl1();
  // The one hidden node the edge needs is now over the limit. The budget is set before show, so
  // the first paint already fails.
  control.SetHiddenNodeBudget(0);
  form->show();
  // The layout is still pending after each failed paint. Repainting three times shows that the
  // same error does not open a box per paint.
  for (int i = 0; i < 3; ++i) {
    control.viewport()->repaint();
    QApplication::processEvents();
  }
  ASSERT_EQ(messages_.size(), 1u);
  // rfind with start position 0 can match only at the beginning, so this is a prefix test.
  EXPECT_EQ(messages_[0].rfind("Splitting the long edges with ", 0), 0u) << messages_[0];
  EXPECT_NE(messages_[0].find("needs 1 hidden nodes, more than the 0 allowed"), std::string::npos) << messages_[0];
  EXPECT_TRUE(control.LayoutNeeded());
  // With -1 the same graph lays out on the next paint, without a new graph or form, and the
  // message count stays at one.
  control.SetHiddenNodeBudget(-1);
  control.viewport()->repaint();
  QApplication::processEvents();
  EXPECT_FALSE(control.LayoutNeeded());
  EXPECT_EQ(messages_.size(), 1u);
}

// Files a user may really have, each with a clear outcome.
TEST_F(MainFormTest, BadFilesGetAClearOutcome) {
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string message;  // empty: the file is read
    // A negative number leaves the node count unchecked.
    int32_t nodes;
  };
  const Case cases[] = {
      {"a directory named demo.csv", [] { fs::create_directory("demo.csv"); },
       "Unable to open file \"demo.csv\": Is a directory", 0},
      // A spreadsheet saved as UTF-16 with CRLF, with an empty last column on every line.
      {"a spreadsheet export",
       [this] {
         // Two bytes per code unit in the machine's own byte order, announced by the leading mark.
         // The four nodes are Fahrrad, Rahmen, Laufrad and Speiche: the empty last column adds
         // none.
         const std::u16string text = u"\uFEFFFahrrad;Rahmen;\r\nFahrrad;Laufrad;\r\nLaufrad;Speiche;\r\n";
         WriteDemo(std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
       },
       "", 4},
      // Bytes that are no text at all: read as any bytes, no crash, captions kept as bytes.
      {"a binary file",
       [this] {
         std::string bytes;
         // 7919 is odd, so each run of 256 steps yields every byte value once, including zero,
         // semicolon and line feed; 4096 bytes hold each value 16 times.
         for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 256);
         WriteDemo(bytes);
       },
       "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round may have left a directory under this name, which would keep WriteDemo
    // from creating its file.
    fs::remove_all("demo.csv");
    messages_.clear();
    c.make();
    auto form = TMainForm::Create();
    if (c.message.empty()) {
      EXPECT_TRUE(messages_.empty());
    } else {
      ASSERT_EQ(messages_.size(), 1u);
      EXPECT_EQ(messages_[0], c.message);
    }
    if (c.nodes >= 0) {
      EXPECT_EQ(form->LvlGraphControl1()->Graph()->NodeCount(), c.nodes);
    }
    form->show();
    form->LvlGraphControl1()->viewport()->grab();  // lays out and paints whatever was read
    EXPECT_FALSE(form->LvlGraphControl1()->LayoutNeeded());
  }
  fs::remove_all("demo.csv");
}

TEST_F(MainFormTest, ResizingChangesScrollRangesButNotTheLayout) {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += "Assembly;Part " + std::to_string(i) + "\n";
  WriteDemo(lines);
  auto form = TMainForm::Create();
  form->show();
  TLvlGraphControl& control = *form->LvlGraphControl1();
  control.viewport()->grab();
  ASSERT_FALSE(control.LayoutNeeded());
  int layouts = 0;
  // Attached after the first layout, so the counter sees only layouts caused by the resize.
  control.OnStartAutoLayout = [&](TCustomLvlGraphControl*) { ++layouts; };
  const int32_t before = control.ScrollTopMax();
  EXPECT_GT(before, 0);
  form->resize(form->width(), form->height() + 100);
  QApplication::processEvents();
  control.viewport()->grab();
  // The graph keeps its height while the view gains 100 pixels, so the scroll range shrinks by
  // exactly 100, and the scroll bar must agree with the control.
  EXPECT_EQ(control.ScrollTopMax(), before - 100);
  EXPECT_EQ(control.verticalScrollBar()->maximum(), before - 100);
  EXPECT_EQ(layouts, 0);
}

}  // namespace
}  // namespace gozinto
