// The real gozintograph binary in a real X server (Xvfb): found by its window caption,
// photographed, and checked for what a user sees.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

namespace {

using namespace std::chrono_literals;

const QString kCaption = QStringLiteral("Gozintograph visualisiert mit TLvlGraphControl");

// A private X server for one test.
class TXServer {
public:
  TXServer() {
    // Xvfb picks a free display itself and writes its number to standard output, so tests
    // running at the same time never race for one.
    server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QByteArray number;
    for (int i = 0; i < 200 && !number.endsWith('\n'); ++i) {
      server_.waitForReadyRead(100);
      number += server_.readAllStandardOutput();
    }
    if (!number.trimmed().isEmpty()) display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  }
  ~TXServer() {
    server_.terminate();
    if (!server_.waitForFinished(3000)) server_.kill();
  }
  const QString& Display() const { return display_; }
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
  }

  // Runs a helper program against this server and returns what it printed.
  QByteArray Run(const QString& program, const QStringList& args) const {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(program, args);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
  }

  std::optional<QString> FindWindow(const QString& caption, std::chrono::milliseconds timeout) const {
    for (auto waited = 0ms; waited < timeout; waited += 100ms) {
      const QByteArray out = Run(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("^%1$").arg(caption)})
                                 .trimmed();
      if (!out.isEmpty()) return QString::fromLatin1(out.split('\n').first());
      QThread::msleep(100);
    }
    return std::nullopt;
  }

  QImage Screenshot(const QString& window) const {
    return QImage::fromData(Run(QStringLiteral("import"), {QStringLiteral("-window"), window, QStringLiteral("png:-")}));
  }

private:
  QProcess server_;
  QString display_;
};

// Pixels of a node's fill colour with its outline (each channel halved) a little to the left
// on the same row: a node drawn as the control draws it.
int NodePixels(const QImage& image, QRgb fill) {
  const QRgb outline = qRgb(qRed(fill) / 2, qGreen(fill) / 2, qBlue(fill) / 2);
  int found = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != (fill & 0xFFFFFF)) continue;
      for (int dx = 1; dx <= 30 && x - dx >= 0; ++dx) {
        const QRgb left = image.pixel(x - dx, y) & 0xFFFFFF;
        if (left == (outline & 0xFFFFFF)) {
          ++found;
          break;
        }
        if (left != (fill & 0xFFFFFF)) break;
      }
    }
  return found;
}

class ViewerEndToEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(x_.Display().isEmpty()) << "no virtual X server could be started";
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    viewer_.kill();
    viewer_.waitForFinished();
  }
  void StartViewer(const QStringList& args = {}) {
    QProcessEnvironment env = x_.Environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    viewer_.setProcessEnvironment(env);
    viewer_.setWorkingDirectory(dir_.path());
    viewer_.start(QStringLiteral(GOZINTO_VIEWER), args);
    ASSERT_TRUE(viewer_.waitForStarted());
  }

  TXServer x_;
  QTemporaryDir dir_;
  QProcess viewer_;
};

// Raw parts yellow, assemblies blue, the product green: a screenshot of the window in which
// all three roles show, taken as soon as the first paint has drawn them.
QImage ShotWithAllRoles(const TXServer& x, const QString& window) {
  const QRgb yellow = qRgb(0xFF, 0xFF, 0x00), blue = qRgb(0x00, 0x00, 0xFF), green = qRgb(0x00, 0x80, 0x00);
  QImage shot;
  for (int attempt = 0; attempt < 50; ++attempt) {
    shot = x.Screenshot(window);
    if (NodePixels(shot, yellow) > 0 && NodePixels(shot, blue) > 0 && NodePixels(shot, green) > 0) break;
    QThread::msleep(100);
  }
  return shot;
}

TEST_F(ViewerEndToEndTest, OpensTheFileNamedOnTheCommandLine) {
  // No demo.csv here: the file named is what shows, found relative to the start folder.
  QDir(dir_.path()).mkdir(QStringLiteral("boms"));
  std::ofstream(QDir(dir_.path()).filePath(QStringLiteral("boms/bike.csv")).toStdString())
      << "Fahrrad,Rahmen\nFahrrad,Laufrad\nLaufrad,Speiche\n";
  StartViewer({QStringLiteral("--separator"), QStringLiteral(","), QStringLiteral("boms/bike.csv")});
  const auto window = x_.FindWindow(QStringLiteral("bike.csv \u2013 ") + kCaption, 60s);
  ASSERT_TRUE(window) << "no window titled with the file";
  const QImage shot = ShotWithAllRoles(x_, *window);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(NodePixels(shot, qRgb(0xFF, 0xFF, 0x00)), 0);
  EXPECT_GT(NodePixels(shot, qRgb(0x00, 0x00, 0xFF)), 0);
  EXPECT_GT(NodePixels(shot, qRgb(0x00, 0x80, 0x00)), 0);
  EXPECT_EQ(viewer_.state(), QProcess::Running);
}

// large.csv: `products` raw parts (yellow) into as many products (green); the one assembly
// (blue), "Mid", comes last, below the window.
void WriteLargeBom(const QTemporaryDir& dir, int products) {
  std::ofstream out(QDir(dir.path()).filePath(QStringLiteral("large.csv")).toStdString());
  for (int i = 0; i < products; ++i) out << "Product " << i << ";Raw " << i << "\n";
  out << "Top;Mid\nMid;Leaf\n";
}

// With the viewer on large.csv: checks that the assembly is out of view, sends the keys of
// each `xdotool` command and checks that it comes into view.
void ExpectKeysBringTheAssemblyIntoView(const TXServer& x, QProcess& viewer, const std::vector<QStringList>& commands) {
  const auto window = x.FindWindow(QStringLiteral("large.csv \u2013 ") + kCaption, 60s);
  ASSERT_TRUE(window) << "no window titled with the file";
  const QRgb yellow = qRgb(0xFF, 0xFF, 0x00), blue = qRgb(0x00, 0x00, 0xFF);
  // The drawing's part of the window: the overview beside it shows the whole.
  auto drawing = [&] {
    const QImage shot = x.Screenshot(*window);
    return shot.copy(0, 0, shot.width() * 6 / 10, shot.height());
  };
  auto waitFor = [&](QRgb colour) {
    QImage shot;
    for (int attempt = 0; attempt < 50 && NodePixels(shot, colour) == 0; ++attempt) {
      QThread::msleep(100);
      shot = drawing();
    }
    return shot;
  };
  ASSERT_GT(NodePixels(waitFor(yellow), yellow), 0) << "the drawing did not show";
  ASSERT_EQ(NodePixels(drawing(), blue), 0) << "the assembly is in view from the start";
  x.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *window});
  for (const QStringList& command : commands)
    x.Run(QStringLiteral("xdotool"), QStringList{command[0], QStringLiteral("--window"), *window} + command.mid(1));
  const QImage shot = waitFor(blue);
  EXPECT_GT(NodePixels(shot, blue), 0) << "the assembly did not come into view";
  EXPECT_GT(NodePixels(shot, yellow), 0);
  EXPECT_EQ(viewer.state(), QProcess::Running);
}

TEST_F(ViewerEndToEndTest, FindScrollsANodeFarDownIntoView) {
  WriteLargeBom(dir_, 2000);
  StartViewer({QStringLiteral("large.csv")});
  ExpectKeysBringTheAssemblyIntoView(x_, viewer_,
                                     {{QStringLiteral("key"), QStringLiteral("ctrl+f")},
                                      {QStringLiteral("type"), QStringLiteral("mid")}});
}

// Fitted, the drawing of 80 products shows its nodes a few pixels wide: the last node and the
// first ones in view at once, nothing left to scroll to.
TEST_F(ViewerEndToEndTest, FitShowsTheWholeDrawing) {
  WriteLargeBom(dir_, 80);
  StartViewer({QStringLiteral("large.csv")});
  ExpectKeysBringTheAssemblyIntoView(x_, viewer_, {{QStringLiteral("key"), QStringLiteral("ctrl+0")}});
}

TEST(ViewerCommandLineEndToEndTest, HelpAndVersionPrintAndExitWithoutADisplay) {
  struct Case {
    QStringList args;
    const char* expected;
  };
  const Case cases[] = {
      {{QStringLiteral("--help")}, "--encoding <auto|utf-8|windows-1252>"},
      {{QStringLiteral("some.csv"), QStringLiteral("--weights"), QStringLiteral("-h")}, "decimal comma (1,5)"},
      {{QStringLiteral("--version")}, "gozintograph 0."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(GOZINTO_VIEWER), c.args);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains(c.expected));
  }
  QProcess bad;
  bad.start(QStringLiteral(GOZINTO_VIEWER), {QStringLiteral("--encoding"), QStringLiteral("ebcdic")});
  ASSERT_TRUE(bad.waitForFinished(30000));
  EXPECT_EQ(bad.exitCode(), 2);
  EXPECT_TRUE(bad.readAllStandardError().contains("--encoding: unknown value ebcdic"));
}

TEST_F(ViewerEndToEndTest, ShowsTheBillOfMaterialsInRoleColours) {
  std::ofstream(QDir(dir_.path()).filePath(QStringLiteral("demo.csv")).toStdString())
      << "Fahrrad;Rahmen\nFahrrad;Laufrad\nLaufrad;Speiche\nLaufrad;Nabe\nRahmen;Rohr\n";
  StartViewer();
  const auto window = x_.FindWindow(kCaption, 60s);
  ASSERT_TRUE(window) << "the main window did not appear";
  // Raw parts yellow, assemblies blue, the product green.
  const QRgb yellow = qRgb(0xFF, 0xFF, 0x00), blue = qRgb(0x00, 0x00, 0xFF), green = qRgb(0x00, 0x80, 0x00);
  QImage shot;
  for (int attempt = 0; attempt < 50; ++attempt) {
    shot = x_.Screenshot(*window);
    if (NodePixels(shot, yellow) > 0 && NodePixels(shot, blue) > 0 && NodePixels(shot, green) > 0) break;
    QThread::msleep(100);
  }
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(NodePixels(shot, yellow), 0);
  EXPECT_GT(NodePixels(shot, blue), 0);
  EXPECT_GT(NodePixels(shot, green), 0);
  EXPECT_EQ(viewer_.state(), QProcess::Running);
}

TEST_F(ViewerEndToEndTest, MissingFileShowsTheErrorFirstThenTheEmptyWindow) {
  StartViewer();
  const auto box = x_.FindWindow(QStringLiteral("gozintograph"), 60s);
  ASSERT_TRUE(box) << "the error box did not appear";
  EXPECT_FALSE(x_.FindWindow(kCaption, 500ms)) << "the main window opened before the error was dismissed";
  x_.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *box});
  x_.Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), *box, QStringLiteral("Return")});
  const auto window = x_.FindWindow(kCaption, 60s);
  ASSERT_TRUE(window) << "the main window did not open after the error";
  const QImage shot = x_.Screenshot(*window);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(NodePixels(shot, qRgb(0xFF, 0xFF, 0x00)), 0);  // nothing to show
}

}  // namespace
