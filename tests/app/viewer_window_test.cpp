/*
 * Tests the viewer window from command line parsing through reading, notices, reloading and
 * cancelling to export. Tests write a file into the fixture's temporary folder, open it, and then
 * compare the graph as edge texts such as "Wheel->Car", along with the title, the status texts and
 * the recorded error messages. Small files are read before OpenFile() returns. Files above the
 * background limit go to a worker thread, and Busy() stays true until the event loop has taken
 * over its result, so those tests must keep events running. Levels and positions exist only after
 * a layout, which painting the control brings about.
 */
#include "app/viewer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "app/error_box.h"
#include "app/main_form.h"
#include "app/notices_bar.h"
#include "app/read_options_panel.h"
#include "app/viewer_bom.h"
#include "bom/bom.h"
#include "control/lvl_graph_control.h"
#include "graph/lvl_graph.h"
#include "read_option_cases.h"
#include "app/viewer_fixture.h"
#include "test_support.h"

namespace gozinto {
namespace {

// Follows the file name and a dash in the title, and stands alone as long as no file has been
// opened by name.
const QString kCaption = QStringLiteral("Gozintograph visualisiert mit TLvlGraphControl");

// Each row is parsed against the same start folder. Help wins over the other arguments, even over
// the unknown --bogus, and leaves the file empty, as do the version and error results.
TEST(ViewerCommandLineTest, Table) {
  struct Case {
    QStringList args;
    TViewerCommandLine::TAction action;
    QString file;
    // Searched for inside the result's text, so the wording around it may change. An empty part
    // matches any text, and such rows check only the action and the file.
    const char* textPart;
  };
  // Relative files are resolved against this folder purely as text, so it need not exist:
  // "../x/bom.csv" gives "/home/user/x/bom.csv".
  const QString start = QStringLiteral("/home/user/boms");
  const Case cases[] = {
      {{}, TViewerCommandLine::run, QString(), ""},
      {{QStringLiteral("bom.csv")}, TViewerCommandLine::run, QStringLiteral("/home/user/boms/bom.csv"), ""},
      {{QStringLiteral("../x/bom.csv")}, TViewerCommandLine::run, QStringLiteral("/home/user/x/bom.csv"), ""},
      {{QStringLiteral("/tmp/a.csv")}, TViewerCommandLine::run, QStringLiteral("/tmp/a.csv"), ""},
      {{QStringLiteral("--help")}, TViewerCommandLine::help, QString(), "--skip-first-line"},
      {{QStringLiteral("bom.csv"), QStringLiteral("--weights"), QStringLiteral("-h")}, TViewerCommandLine::help,
       QString(), "decimal comma (1,5)"},
      {{QStringLiteral("--bogus"), QStringLiteral("--help")}, TViewerCommandLine::help, QString(), "[FILE]"},
      {{QStringLiteral("--version")}, TViewerCommandLine::version, QString(), "gozintograph 0."},
      {{QStringLiteral("--bogus")}, TViewerCommandLine::error, QString(), "bogus"},
      {{QStringLiteral("a.csv"), QStringLiteral("b.csv")}, TViewerCommandLine::error, QString(), "more than one FILE"},
      {{QStringLiteral("--separator"), QStringLiteral("ab")}, TViewerCommandLine::error, QString(),
       "--separator: not one character (or tab): ab"},
      {{QStringLiteral("--encoding"), QStringLiteral("latin1")}, TViewerCommandLine::error, QString(),
       "--encoding: unknown value latin1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    // The parser expects the program's name as its first argument, as the system passes it.
    const TViewerCommandLine line = ParseViewerCommandLine(QStringList{QStringLiteral("gozintograph")} + c.args, start);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.file, c.file);
    EXPECT_TRUE(line.text.contains(QLatin1String(c.textPart))) << line.text.toStdString();
  }
  // The word "tab" stands for the tab character, which would be awkward to type in a shell. No
  // FILE is given here, and the reading options must be filled in all the same.
  const TViewerCommandLine options = ParseViewerCommandLine(
      {QStringLiteral("gozintograph"), QStringLiteral("--separator"), QStringLiteral("tab"), QStringLiteral("--encoding"),
       QStringLiteral("windows-1252"), QStringLiteral("--skip-first-line"), QStringLiteral("--weights")},
      start);
  EXPECT_EQ(options.reading.separator, '\t');
  EXPECT_EQ(options.reading.encoding, TTextEncoding::windows1252);
  EXPECT_TRUE(options.reading.skipFirstLine);
  EXPECT_TRUE(options.reading.weights);
}

// The same table gozinto-export passes: both programs read alike.
TEST_F(ViewerWindowTest, SharedReadingOptionsTable) {
  for (const test::TReadOptionCase& c : test::kReadOptionCases) {
    SCOPED_TRACE(c.name);
    Write(QStringLiteral("in.csv"), c.bytes);
    QStringList args = c.args;
    // A case may place @FILE between its options to test the order of arguments; the others get it
    // in front.
    if (!args.contains(QStringLiteral("@FILE"))) args.prepend(QStringLiteral("@FILE"));
    args.replace(args.indexOf(QStringLiteral("@FILE")), QStringLiteral("in.csv"));  // relative to the start folder
    auto window = TViewerWindow::Create(ParseViewerCommandLine(QStringList{QStringLiteral("gozintograph")} + args,
                                                               dir_.path()));
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Edges(*window), c.edges);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("in.csv \u2013 ") + kCaption);
  }
}

TEST_F(ViewerWindowTest, WithoutAFileTheStartIsAsBefore) {
  Write(QStringLiteral("demo.csv"), "Car;Wheel\nCar;Axle\n");
  // A default command line names no file, so the window reads demo.csv from the working directory,
  // which the fixture has moved to its temporary folder.
  auto window = TViewerWindow::Create(TViewerCommandLine{});
  // A main form made on its own gives the size that the one inside the window has to match.
  auto form = TMainForm::Create();
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(window->windowTitle(), kCaption);
  EXPECT_EQ(window->Form()->size(), form->size());
  EXPECT_EQ(Edges(*window), "Wheel->Car Axle->Car");
  EXPECT_EQ(window->Counts()->text(), QStringLiteral("3 parts, 2 edges"));
  EXPECT_EQ(window->Form()->LvlGraphControl1()->Graph()->NodeCount(), 3);
  QFile::remove(QStringLiteral("demo.csv"));
  // Without demo.csv the window is still created, after a single message. The message shows the
  // bare name because this file is looked up relative to the working directory.
  auto missing = TViewerWindow::Create(TViewerCommandLine{});
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], QStringLiteral("Unable to open file \"demo.csv\": No such file or directory"));
  EXPECT_EQ(missing->windowTitle(), kCaption);
  EXPECT_FALSE(missing->EmptySentence()->isVisible());
}

TEST_F(ViewerWindowTest, OpenDialogWithItsReadingOptions) {
  auto window = Open(Write(QStringLiteral("first.csv"), "Car;Wheel\n"));
  const QString second = Write(QStringLiteral("second.csv"), "Bike,Frame\nBike,Wheel\n");
  window->show();
  // The call returns while the dialog is open, so the test can find the dialog by its object name
  // and operate it.
  window->ShowOpenDialog();
  auto* dialog = window->findChild<QFileDialog*>(QStringLiteral("OpenDialog"));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(dir_.path()).absolutePath());
  auto* panel = dialog->findChild<TReadOptionsPanel*>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->Separator()->currentText(), QStringLiteral(";"));  // the current file's
  // second.csv uses commas and would give no edges with the semicolon taken over from the first
  // file. The edges below therefore prove that the panel's choice reached the reader.
  panel->Separator()->setCurrentText(QStringLiteral(","));
  dialog->selectFile(second);
  static_cast<QDialog*>(dialog)->accept();  // public in QDialog, dispatched to the file dialog
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Edges(*window), "Frame->Bike Wheel->Bike");
  EXPECT_EQ(window->CurrentFile(), second);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("second.csv \u2013 ") + kCaption);
  // The newest file comes first, and the file given on the command line counts as recent too.
  EXPECT_EQ(window->RecentFiles(), (QStringList{second, dir_.filePath(QStringLiteral("first.csv"))}));
}

TEST_F(ViewerWindowTest, RecentFilesKeepTheLastTen) {
  auto window = Open(Write(QStringLiteral("f0.csv"), "A;B\n"));
  // Twelve files are opened, f0 to f11, so the list then runs from f11 down to f2, and f0 and f1
  // have dropped out. Opening f5 once more moves it to the front instead of adding a second entry,
  // which leaves f11 in second place.
  for (int i = 1; i < 12; ++i) window->OpenFile(Write(QStringLiteral("f%1.csv").arg(i), "A;B\n"), {});
  window->OpenFile(dir_.filePath(QStringLiteral("f5.csv")), {});
  const QStringList recent = window->RecentFiles();
  ASSERT_EQ(recent.size(), 10);
  EXPECT_EQ(recent[0], dir_.filePath(QStringLiteral("f5.csv")));
  EXPECT_EQ(recent[1], dir_.filePath(QStringLiteral("f11.csv")));
  EXPECT_EQ(recent.count(dir_.filePath(QStringLiteral("f5.csv"))), 1);
  EXPECT_FALSE(recent.contains(dir_.filePath(QStringLiteral("f1.csv"))));
}

TEST_F(ViewerWindowTest, DroppedFileOpens) {
  auto window = Open(Write(QStringLiteral("first.csv"), "Car;Wheel\n"));
  const QString dropped = Write(QStringLiteral("dropped.csv"), "Pump;Valve\n");
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(dropped)});
  // The events are built by hand and sent straight to the window. They only point to the mime
  // data, so that has to live until both have been handled.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(Edges(*window), "Valve->Pump");
  EXPECT_EQ(window->CurrentFile(), dropped);
  QMimeData text;
  // Plain text carries no file to open, even if it reads like a line of a bill of materials.
  text.setText(QStringLiteral("Car;Wheel"));
  QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Starting from refused, the flag can become true only if the window accepts the drag.
  refused.setAccepted(false);
  QApplication::sendEvent(window.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(ViewerWindowTest, ChangedFileReloadsKeepingSelectionAndScrollPosition) {
  QByteArray lines;
  // Eighty parts under one assembly make the drawing tall enough to scroll well past 300.
  for (int i = 0; i < 80; ++i) lines += "Assembly;Item " + QByteArray::number(i) + "\n";
  const QString file = Write(QStringLiteral("tall.csv"), lines);
  auto window = Open(file);
  window->show();
  TLvlGraphControl& control = *window->Control();
  // The scroll range depends on the laid out drawing, so this grab must come before the scroll
  // position is set. The assertion below makes sure that 300 was not cut to a smaller limit.
  control.viewport()->grab();
  control.Graph()->GetNode("Item 70", false)->SetSelected(true);
  control.Graph()->GetNode("Item 3", false)->SetSelected(true);
  control.SetScrollTop(300);
  ASSERT_EQ(control.ScrollTop(), 300);
  // Item 3 goes away, a new item arrives.
  Write(QStringLiteral("tall.csv"), lines.replace("Assembly;Item 3\n", "") + "Assembly;Item new\n");
  // Nothing calls Reload(): the window has to notice the changed file by itself while events run.
  // The graph is fetched anew on each turn, so the wait works even if the reload puts another
  // graph object in place.
  ASSERT_TRUE(WaitFor([&] { return control.Graph()->GetNode("Item new", false) != nullptr; }));
  EXPECT_EQ(control.Graph()->GetNode("Item 3", false), nullptr);
  // Both Item 70 and Item 3 were selected. Item 3 has left the file, so Item 70 must be the only
  // selected node.
  ASSERT_TRUE(control.Graph()->FirstSelected());
  EXPECT_EQ(control.Graph()->FirstSelected()->Caption(), "Item 70");
  EXPECT_EQ(control.Graph()->FirstSelected()->NextSelected(), nullptr);
  EXPECT_EQ(control.ScrollTop(), 300);
  EXPECT_TRUE(messages_.isEmpty());

}

TEST_F(ViewerWindowTest, ReloadCommandKeepsTheGraphWhenTheFileBreaks) {
  const QString file = Write(QStringLiteral("w.csv"), "Car;Wheel;4\nCar;Axle;2\n");
  auto window = Open(file, {QStringLiteral("--weights")});
  ASSERT_EQ(Edges(*window), "Wheel->Car Axle->Car");
  window->Control()->Graph()->GetNode("Axle", false)->SetSelected(true);
  // The bad weight is in the second line, with a valid new part after it. Neither may reach the
  // graph, because a failed read must change nothing.
  Write(QStringLiteral("w.csv"), "Car;Wheel;4\nCar;Axle;two\nCar;Seat;1\n");
  // Called before the test runs any events, so the one message counted below comes from this call
  // and not from a reload set off by the changed file.
  EXPECT_FALSE(window->Reload());
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], QStringLiteral("Invalid weight \"two\" in line 2 of \"%1\"").arg(file));
  EXPECT_EQ(Edges(*window), "Wheel->Car Axle->Car");
  EXPECT_TRUE(window->Control()->Graph()->GetNode("Axle", false)->Selected());
  QFile::remove(file);
  // A file that has vanished is refused in the same way: the drawing, the title and the file shown
  // stay those of the last successful read.
  EXPECT_FALSE(window->OpenFile(file, {}));
  EXPECT_EQ(messages_.last(), QStringLiteral("Unable to open file \"%1\": No such file or directory").arg(file));
  EXPECT_EQ(Edges(*window), "Wheel->Car Axle->Car");
  EXPECT_EQ(window->windowTitle(), QStringLiteral("w.csv \u2013 ") + kCaption);
}

TEST_F(ViewerWindowTest, NoticesAndTheirActions) {
  // `before` holds the edges the default options give, `after` those that follow a click on the
  // notice's button.
  struct Case {
    const char* name;
    QByteArray bytes;
    QString notice;
    std::string before, after;
  };
  // With commas the default semicolon finds no edge at all. In the second case the byte C4 stays
  // as it is until the encoding is switched, and then becomes the two UTF-8 bytes C3 84. In the
  // third the heading line counts as an edge until it is skipped.
  const Case cases[] = {
      {"commas", "Car,Wheel\nCar,Axle\n", QStringLiteral("separatorNotice"), "", "Wheel->Car Axle->Car"},
      {"windows-1252", "Fahrrad;\xC4rmel\n", QStringLiteral("encodingNotice"), "\xC4rmel->Fahrrad",
       "\xC3\x84rmel->Fahrrad"},
      {"header", "Assembly;Part\nCar;Wheel\nCar;Axle\n", QStringLiteral("headerNotice"),
       "Part->Assembly Wheel->Car Axle->Car", "Wheel->Car Axle->Car"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Open(Write(QStringLiteral("n.csv"), c.bytes));
    window->show();
    EXPECT_EQ(Edges(*window), c.before);
    auto* row = window->Notices()->findChild<QWidget*>(c.notice);
    ASSERT_TRUE(row);
    EXPECT_TRUE(window->Notices()->isVisible());
    auto* button = row->findChild<QPushButton*>();
    ASSERT_TRUE(button);
    // The click reads the file again before it returns, so the new edges can be checked without
    // waiting.
    button->click();
    EXPECT_EQ(Edges(*window), c.after);
    // The bar must be empty after the second read: the option just chosen may not bring up a
    // notice of its own.
    EXPECT_FALSE(window->Notices()->isVisible());
    EXPECT_TRUE(messages_.isEmpty());
  }
  // The two assembly names differ only in a trailing space. The notice has to quote both, since
  // the difference is hard to see in the drawing.
  auto window = Open(Write(QStringLiteral("s.csv"), "Car;Wheel\nCar ;Wheel\n"));
  window->show();
  auto* spaces = window->Notices()->findChild<QWidget*>(QStringLiteral("spacesNotice"));
  ASSERT_TRUE(spaces);
  EXPECT_TRUE(spaces->findChild<QLabel*>()->text().contains(QStringLiteral("\u201CCar\u201D, \u201CCar \u201D")));
  EXPECT_FALSE(spaces->findChild<QPushButton*>());  // only tells
  auto plain = Open(Write(QStringLiteral("p.csv"), "Car;Wheel\n"));
  plain->show();
  EXPECT_FALSE(plain->Notices()->isVisible());
}

TEST_F(ViewerWindowTest, StatusCountsAndSkippedLines) {
  auto window = Open(Write(QStringLiteral("c.csv"), "Car;Wheel\nlonely\nCar;Axle\n\nAxle;Hub\nCar;Hub\n"));
  window->show();
  // The number of levels is left out until a layout has found it.
  EXPECT_EQ(window->Counts()->text(), QStringLiteral("4 parts, 4 edges"));
  window->Control()->viewport()->grab();  // the layout finds the levels
  // The edge from Hub to Car passes over Axle's level. Laying it out must not raise the counts of
  // parts and edges.
  EXPECT_EQ(window->Counts()->text(), QStringLiteral("4 parts, 4 edges, 3 levels"));
  ASSERT_TRUE(window->SkippedButton()->isVisible());
  EXPECT_EQ(window->SkippedButton()->text(), QStringLiteral("2 skipped lines"));
  window->SkippedButton()->click();
  auto* list = window->findChild<QListWidget*>(QStringLiteral("SkippedLinesList"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral("line 2: lonely"));
  // A blank line is listed too, with nothing after its number.
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("line 4: "));
  // The skipped lines belong to the file shown, so opening a complete file has to hide the button
  // again.
  window->OpenFile(Write(QStringLiteral("d.csv"), "A;B\n"), {});
  EXPECT_FALSE(window->SkippedButton()->isVisible());
}

TEST_F(ViewerWindowTest, FileWithoutEdgesSaysWhyOverTheEmptyControl) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* sentencePart;
  };
  const Case cases[] = {
      {"empty", "", "\u201Ce.csv\u201D is empty"},
      {"commas", "Car,Wheel\n", "No line of \u201Ce.csv\u201D has two fields separated by \u201C;\u201D"},
      {"blank lines", "\n\n\n", "No line of \u201Ce.csv\u201D has two fields"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = Open(Write(QStringLiteral("e.csv"), c.bytes));
    window->show();
    // Runs the pending layout and resize events, so the geometry compared below is that of the
    // window as shown.
    QApplication::processEvents();
    QLabel& sentence = *window->EmptySentence();
    ASSERT_TRUE(sentence.isVisible());
    EXPECT_TRUE(sentence.text().contains(QString::fromUtf8(c.sentencePart))) << sentence.text().toStdString();
    EXPECT_TRUE(window->Control()->geometry().contains(sentence.geometry().center()));
    // Stands in for a click on the link in the sentence, and "open" is the target the window has
    // to recognise.
    emit sentence.linkActivated(QStringLiteral("open"));
    EXPECT_TRUE(window->findChild<QFileDialog*>(QStringLiteral("OpenDialog")));
    // Opening a file with an edge has to hide the sentence, here even though the dialog from the
    // link has not been accepted.
    window->OpenFile(Write(QStringLiteral("ok.csv"), "A;B\n"), {});
    EXPECT_FALSE(sentence.isVisible());
  }
}

// The reader's and the pipeline's seed files (broken lines, odd encodings, bad quantities):
// each opens, or the error names the file's full path; a failure leaves the drawing shown.
TEST_F(ViewerWindowTest, MalformedFilesOpenOrSayWhy) {
  auto window = Open(Write(QStringLiteral("shown.csv"), "Car;Wheel\n"));
  window->show();
  int opened = 0, refused = 0;
  for (const char* folder : {"reader", "pipeline"}) {
    // The folder is a string literal defined by the build, which the compiler joins with the
    // slash.
    const QDir dir(QStringLiteral(GOZINTO_CORPUS_DIR "/") + QLatin1String(folder));
    for (const QString& name : dir.entryList(QDir::Files)) {
      // Quantities are checked only with weights, so one file may open in one round and be refused
      // in the other.
      for (const bool weights : {false, true}) {
        SCOPED_TRACE((QLatin1String(folder) + QLatin1Char('/') + name + (weights ? QStringLiteral(" --weights") : QString())).toStdString());
        messages_.clear();
        // The drawing at this point is that of the last file that opened, and a refused file has
        // to leave exactly that one in place.
        const std::string before = Edges(*window);
        TReadOptions options;
        options.weights = weights;
        const QString path = dir.absoluteFilePath(name);
        if (window->OpenFile(path, options)) {
          ++opened;
          EXPECT_TRUE(messages_.isEmpty());
          // Checked without waiting, so the seed files must stay small enough to be read directly
          // and not on the worker.
          EXPECT_EQ(window->CurrentFile(), path);
          window->Control()->viewport()->grab();  // lays out and paints
          EXPECT_FALSE(window->Control()->LayoutNeeded());
        } else {
          ++refused;
          ASSERT_EQ(messages_.size(), 1);
          EXPECT_TRUE(messages_[0].contains(QLatin1Char('"') + path + QLatin1Char('"'))) << messages_[0].toStdString();
          EXPECT_EQ(Edges(*window), before);
        }
      }
    }
  }
  // Without these two counts the test would pass on an empty folder, having checked nothing.
  EXPECT_GT(opened, 10);
  EXPECT_GT(refused, 0);  // quantities that are no numbers
}

// A generated bill of materials: assemblies over shared parts, some edges skipping levels.
QByteArray ManyLines(int count) {
  QByteArray lines;
  // The longest line, "Assembly 1499;Part 4999" with its line end, has 24 bytes, so the array need
  // not grow while it is filled.
  lines.reserve(count * 24);
  for (int i = 0; i < count; ++i)
    lines += "Assembly " + QByteArray::number(i % 1500) + ";Part " + QByteArray::number(static_cast<int64_t>(i) * 7919 % 5000) + "\n";
  return lines;
}

// Every node's level, place in it and position: the drawing, compared whole.
std::string Drawing(TLvlGraphControl& control) {
  // The grab carries out a pending layout, without which the levels and positions below could be
  // missing or out of date.
  control.viewport()->grab();
  std::string out = test::DescribeLevels(*control.Graph());
  for (const TLvlGraphNode* node : control.Graph()->NodeList())
    out += " " + std::to_string(node->DrawPosition()) + "/" + std::to_string(node->DrawSize());
  return out;
}

TEST_F(ViewerWindowTest, ReadOnTheWorkerThreadDrawsAsTheDirectRead) {
  // Three thousand lines read and laid out under the sanitizers on a busy machine can take
  // several seconds; the wait ends as soon as the worker is done.
  constexpr qint64 kWorkerRead = 30000;
  const QString file = Write(QStringLiteral("many.csv"), ManyLines(3000));
  auto direct = Open(file);
  direct->show();
  // Makes sure that this window really read the file directly, as the comparison below needs one
  // result from each way of reading.
  ASSERT_FALSE(direct->Busy());
  auto window = Open(Write(QStringLiteral("small.csv"), "Car;Wheel\n"));
  window->show();
  // With a limit of one byte even a small file goes to the worker. It is set only after small.csv
  // has been opened, so that file was still read directly.
  window->SetBackgroundBytes(1);
  window->Control()->Graph()->GetNode("Wheel", false)->SetSelected(true);
  // True means here only that the read has started. Errors in the content arrive later through the
  // error box.
  ASSERT_TRUE(window->OpenFile(file, {}));
  EXPECT_TRUE(window->Busy());
  EXPECT_EQ(Edges(*window), "Wheel->Car");  // shown until the new graph is complete
  ASSERT_TRUE(WaitFor([&] { return !window->Busy(); }, kWorkerRead));
  EXPECT_EQ(window->CurrentFile(), file);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("many.csv \u2013 ") + kCaption);
  // The selection made in small.csv must not survive the change to another file.
  EXPECT_EQ(window->Control()->Graph()->FirstSelected(), nullptr);
  EXPECT_EQ(Edges(*window), Edges(*direct));
  EXPECT_EQ(Drawing(*window->Control()), Drawing(*direct->Control()));
  // Drawing() has painted both windows by now, so both texts can include the number of levels.
  EXPECT_EQ(window->Counts()->text(), direct->Counts()->text());

  // A reload on the worker keeps the selection too; a failing one keeps the drawing.
  window->Control()->Graph()->GetNode("Assembly 7", false)->SetSelected(true);
  ASSERT_TRUE(window->Reload());
  ASSERT_TRUE(WaitFor([&] { return !window->Busy(); }, kWorkerRead));
  ASSERT_TRUE(window->Control()->Graph()->FirstSelected());
  EXPECT_EQ(window->Control()->Graph()->FirstSelected()->Caption(), "Assembly 7");
  Write(QStringLiteral("many.csv"), ManyLines(3000) + "A;B;many\n");
  // Returns true although the file is faulty, because the worker meets the bad quantity only
  // later.
  ASSERT_TRUE(window->OpenFile(file, TReadOptions{.weights = true}));
  ASSERT_TRUE(WaitFor([&] { return !window->Busy(); }, kWorkerRead));
  EXPECT_EQ(Edges(*window), Edges(*direct));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_EQ(messages_[0], QStringLiteral("Invalid weight \"many\" in line 3001 of \"%1\"").arg(file));
}

// Every part with the direct parts the bill of materials lists for it, quantities exact.
std::string BomLinks(const TViewerWindow& window) {
  // Parts are listed in the order of their indexes and links in the order the bill holds them, so
  // equal texts also mean equal numbering and order. The window must have a bill of materials, as
  // the pointer is followed without a check.
  const TBom& bom = *window.Bom().Bom();
  std::string out;
  for (int32_t part = 0; part < bom.PartCount(); ++part) {
    out += bom.Caption(part) + ":";
    for (const TBomLink& link : bom.Parts(part)) out += " " + bom.Caption(link.other) + "×" + link.quantity.ToString();
    out += "\n";
  }
  return out;
}

TEST_F(ViewerWindowTest, WorkerBuildsTheBillOfMaterialsBeforeTheLayoutSplitsLongEdges) {
  // Raw parts going two to six levels up a chain of assemblies: long edges that the layout
  // merges into shared chains of hidden nodes.
  QByteArray lines;
  // Six lines make a chain of seven parts, L0 to L6, each holding two of the next.
  for (int k = 0; k < 6; ++k) lines += "L" + QByteArray::number(k) + ";L" + QByteArray::number(k + 1) + ";2\n";
  for (int i = 0; i < 60; ++i) {
    // Each P part gets two links, three steps apart in the chain and wrapping at seven. For i = 4
    // the first is L4 with quantity 4 % 3 + 1 = 2, and the second is L0, from (4 + 3) % 7, with
    // 0.25. The links of P4 looked for at the end of the test are these two.
    const QByteArray part = "P" + QByteArray::number(i) + ";L";
    lines += part + QByteArray::number(i % 7) + ";" + QByteArray::number(i % 3 + 1) + "\n";
    lines += part + QByteArray::number((i % 7 + 3) % 7) + ";0.25\n";
  }
  const QString file = Write(QStringLiteral("chains.csv"), lines);
  auto direct = Open(file, {QStringLiteral("--weights")});
  direct->show();
  ASSERT_FALSE(direct->Busy());
  ASSERT_TRUE(direct->Bom().HasQuantities());

  auto window = Open(Write(QStringLiteral("small.csv"), "Car;Wheel\n"));
  window->show();
  window->SetBackgroundBytes(1);
  ASSERT_TRUE(window->OpenFile(file, TReadOptions{.weights = true}));
  ASSERT_TRUE(WaitFor([&] { return !window->Busy(); }));
  window->Control()->viewport()->grab();
  // If the layout had added no hidden nodes, the comparison of the two bills below would prove
  // nothing about the order of the steps.
  EXPECT_GT(window->Control()->Graph()->NodeCount(), direct->Bom().Bom()->PartCount());  // split
  ASSERT_TRUE(window->Bom().HasQuantities());
  EXPECT_EQ(BomLinks(*window), BomLinks(*direct));
  EXPECT_NE(BomLinks(*window).find("P4: L0×0.25 L4×2"), std::string::npos) << BomLinks(*window);
  // The status counts the file's parts and edges, not the hidden nodes and pieces of the
  // long edges the layout made before the graph came to the window.
  EXPECT_EQ(window->Counts()->text(), direct->Counts()->text());
  // Seven chain parts and 60 P parts make 67. Six chain edges and two for each P part make 126.
  // The chain takes seven levels, and the P parts linked to its end L0 add the eighth.
  EXPECT_EQ(window->Counts()->text(), QStringLiteral("67 parts, 126 edges, 8 levels"));
}

// The cancel tests: a window showing small.csv starts a big load and cancels it.
class ViewerCancelTest : public ViewerWindowTest {
protected:
  // Clicks Cancel on the progress: the window is free at once, the worker ends behind it,
  // and small.csv stays shown without a message.
  void CancelKeepsTheSmallFile(TViewerWindow& window, QProgressDialog& progress) {
    auto* cancel = progress.findChild<QPushButton*>();
    ASSERT_TRUE(cancel);
    QElapsedTimer timer;
    timer.start();
    // Read before the click, since cancelling may clear or remove the progress.
    const std::string step = progress.labelText().toStdString();
    // The click is handled before it returns, and no events run until the next check. Busy() can
    // be false there only if the window lets go of the worker without waiting for it.
    cancel->click();
    EXPECT_FALSE(window.Busy());
    // The times and the step go into the test report for reading later; no limit is checked on
    // them.
    RecordProperty("cancel_ms", static_cast<int>(timer.elapsed()));
    RecordProperty("cancelled_in", step);
    // A cancelled worker is still counted here until it has stopped. Its end is noticed only while
    // events run, hence the wait that follows, which allows two minutes.
    EXPECT_EQ(window.EndingWorkers(), 1);
    ASSERT_TRUE(WaitFor([&] { return window.EndingWorkers() == 0; }, 120000)) << "the worker never ended";
    RecordProperty("worker_ended_ms", static_cast<int>(timer.elapsed()));
    EXPECT_EQ(Edges(window), "Wheel->Car");
    EXPECT_EQ(window.CurrentFile(), dir_.filePath(QStringLiteral("small.csv")));
    EXPECT_TRUE(messages_.isEmpty());
  }
};

TEST_F(ViewerCancelTest, CancelOfAMillionLineRead) {
  auto window = Open(Write(QStringLiteral("small.csv"), "Car;Wheel\n"));
  window->show();
  const QString file = Write(QStringLiteral("million.csv"), ManyLines(1000000));
  // The background limit is left at its default, which a file of this size exceeds.
  ASSERT_TRUE(window->OpenFile(file, {}));
  ASSERT_TRUE(window->Busy());
  QElapsedTimer shown;
  shown.start();
  while (shown.elapsed() < 1000) QApplication::processEvents(QEventLoop::AllEvents, 50);  // the progress shows
  // If the read had finished within that second there would be nothing left to cancel, so the test
  // fails here with a clear reason.
  ASSERT_TRUE(window->Busy()) << "read before it could be cancelled";
  auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("ReadProgress"));
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(WaitFor([&] { return progress->value() > 0; }));  // lines are being checked
  CancelKeepsTheSmallFile(*window, *progress);
}

// A million lines with a million parts: the layout steps run long on the worker.
QByteArray MillionPartLines() {
  QByteArray lines;
  lines.reserve(1000000 * 20);
  // Part i hangs below Part i / 3, so Part 1 holds 3, 4 and 5, while Part 0 holds only 1 and 2.
  // The holder's number is always the smaller one, so there are no cycles, and the tree has
  // 1000001 parts on 14 levels.
  for (int i = 1; i <= 1000000; ++i)
    lines += "Part " + QByteArray::number(i / 3) + ";Part " + QByteArray::number(i) + "\n";
  return lines;
}

TEST_F(ViewerCancelTest, CancelOfAMillionLineLayout) {
  auto window = Open(Write(QStringLiteral("small.csv"), "Car;Wheel\n"));
  window->show();
  QApplication::processEvents();
  const QString file = Write(QStringLiteral("million.csv"), MillionPartLines());
  ASSERT_TRUE(window->OpenFile(file, {}));
  ASSERT_TRUE(window->Busy());
  auto* progress = window->findChild<QProgressDialog*>(QStringLiteral("ReadProgress"));
  ASSERT_TRUE(progress);
  // Reading a million lines takes a while under the sanitizers: wait for a layout step.
  const QStringList layoutSteps{QStringLiteral("levels"), QStringLiteral("long edges"), QStringLiteral("crossings"),
                                QStringLiteral("placing")};
  // Recognises the layout by words in the progress label, so these words must follow the texts the
  // window shows for its steps.
  auto inLayout = [&] {
    for (const QString& step : layoutSteps)
      if (progress->labelText().contains(step)) return true;
    return false;
  };
  QElapsedTimer waited;
  waited.start();
  // Stops when the worker is done, when a layout step is shown, or after four minutes. The
  // assertions below tell the three apart: only a window still busy in a layout step can be used
  // for the cancel.
  while (window->Busy() && !inLayout() && waited.elapsed() < 240000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  ASSERT_TRUE(window->Busy()) << "laid out before it could be cancelled";
  ASSERT_TRUE(inLayout()) << progress->labelText().toStdString();
  EXPECT_TRUE(progress->isVisible());
  CancelKeepsTheSmallFile(*window, *progress);
}

// The program's start: the window paints before the file is read, saying what it reads;
// the file follows right after that paint.
TEST_F(ViewerWindowTest, StartFilePaintsTheWindowFirst) {
  const QString file = Write(QStringLiteral("car.csv"), "Car;Wheel\nCar;Axle\n");
  auto window = TViewerWindow::Create(
      ParseViewerCommandLine({QStringLiteral("gozintograph"), QStringLiteral("car.csv")}, dir_.path()),
      TViewerWindow::TStartOpen::afterFirstPaint);
  // Create() has returned without reading anything: no nodes, no current file, only the sentence
  // that announces the read.
  EXPECT_EQ(window->Control()->Graph()->NodeCount(), 0);
  EXPECT_TRUE(window->CurrentFile().isEmpty());
  EXPECT_EQ(window->EmptySentence()->text(), QStringLiteral("Reading \u201Ccar.csv\u201D\u2026"));
  int paintsWithoutGraph = 0;
  // Set before the window is shown, so the very first paint is seen. It counts finished paints of
  // an empty graph, which can only happen before the file has been taken in.
  window->Control()->OnDrawStep = [&](TCustomLvlGraphControl* sender, TLvlGraphDrawStep step, bool&) {
    if (step == lgdsFinish && sender->Graph()->NodeCount() == 0) ++paintsWithoutGraph;
  };
  window->show();
  ASSERT_TRUE(WaitFor([&] { return window->CurrentFile() == file; }));
  EXPECT_GE(paintsWithoutGraph, 1);
  EXPECT_EQ(Edges(*window), "Wheel->Car Axle->Car");
  EXPECT_FALSE(window->EmptySentence()->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("car.csv \u2013 ") + kCaption);

  // A file that cannot be read goes to the error box over the shown window.
  auto missing = TViewerWindow::Create(
      ParseViewerCommandLine({QStringLiteral("gozintograph"), QStringLiteral("gone.csv")}, dir_.path()),
      TViewerWindow::TStartOpen::afterFirstPaint);
  missing->show();
  // The message comes only after the window has been shown, so events have to run before it can be
  // checked.
  ASSERT_TRUE(WaitFor([&] { return !messages_.isEmpty(); }));
  EXPECT_TRUE(messages_[0].contains(dir_.filePath(QStringLiteral("gone.csv"))));
  EXPECT_EQ(missing->windowTitle(), kCaption);
}

TEST_F(ViewerWindowTest, ClosingTheWindowEndsTheRead) {
  auto window = Open(Write(QStringLiteral("small.csv"), "Car;Wheel\n"));
  window->show();
  window->SetBackgroundBytes(1);
  ASSERT_TRUE(window->OpenFile(Write(QStringLiteral("many.csv"), ManyLines(200000)), {}));
  ASSERT_TRUE(window->Busy());
  // Closing has to end the read at once: Busy() is checked without running any events in between.
  window->close();
  EXPECT_FALSE(window->Busy());
  // A closed window still accepts a file. This starts a second read, so that the destruction below
  // happens with a worker running.
  ASSERT_TRUE(window->OpenFile(dir_.filePath(QStringLiteral("many.csv")), {}));
  window.reset();  // destroyed while reading: nothing may leak or report to it later
  // Gives a late report from the worker the chance to be delivered, so that one aimed at the
  // destroyed window would show up in this test.
  QApplication::processEvents();
}

TEST_F(ViewerWindowTest, ExportWritesPngSvgAndWebPage) {
  auto window = Open(Write(QStringLiteral("car.csv"), "Car;Wheel\nCar;Axle\nAxle;Hub\n"));
  window->show();
  ASSERT_TRUE(window->ExportImage(dir_.filePath(QStringLiteral("car.png"))));
  const QImage image(dir_.filePath(QStringLiteral("car.png")));
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), 20);
  // The ending decides the format, and its case must not matter.
  ASSERT_TRUE(window->ExportImage(dir_.filePath(QStringLiteral("car.SVG"))));
  // Parsing the file again shows that it is well-formed SVG and not just a file with the right
  // name.
  EXPECT_TRUE(QSvgRenderer(dir_.filePath(QStringLiteral("car.SVG"))).isValid());
  // The page is titled with the bill of materials, not with the page's own file name.
  ASSERT_TRUE(window->ExportImage(dir_.filePath(QStringLiteral("share.html"))));
  QFile page(dir_.filePath(QStringLiteral("share.html")));
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QByteArray html = page.readAll();
  EXPECT_TRUE(html.contains("<title>car.csv</title>")) << html.left(400).toStdString();
  EXPECT_TRUE(html.contains("\"Axle\"") && html.contains("\"Hub\""));
  // An unknown ending is refused before the file is created, with one message that lists the
  // endings allowed.
  EXPECT_FALSE(window->ExportImage(dir_.filePath(QStringLiteral("car.bmp"))));
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("must end in .png, .svg or .html")));
  EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("car.bmp"))));
}

TEST_F(ViewerWindowTest, ExportDialogNamesTheFileByTheKindChosen) {
  auto window = Open(Write(QStringLiteral("car.csv"), "Car;Wheel\n"));
  window->show();
  window->ShowExportDialog();
  auto* dialog = window->findChild<QFileDialog*>(QStringLiteral("ExportDialog"));
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
  dialog->selectNameFilter(QStringLiteral("Web page to share (*.html)"));
  emit dialog->filterSelected(dialog->selectedNameFilter());  // as a click in the list does
  EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("html"));
  // The name is given without an ending, so the dialog adds its default suffix on accepting. The
  // result car.html shows that the suffix followed the chosen filter.
  dialog->selectFile(dir_.filePath(QStringLiteral("car")));
  static_cast<QDialog*>(dialog)->accept();
  EXPECT_TRUE(messages_.isEmpty()) << messages_.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("car.html"))));
}

}  // namespace
}  // namespace gozinto
