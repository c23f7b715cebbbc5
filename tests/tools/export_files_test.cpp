// The files gozinto-export writes, checked with other programs' parsers and renderers, and
// what it does when a file cannot be written.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QXmlStreamReader>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/export_run.h"

namespace {

// Runs the built export tool as a child process on inputs written to a fresh directory, then
// judges exit code, messages and output bytes from outside. Each test writes its input with the
// fixture, starts the tool there and reads the result back, through a second parser or renderer
// where validity or looks matter. Relative output names resolve in that directory because it is
// the child's working directory. Exit code 0 means written, 1 a run that failed and 2 unusable
// arguments; the failure tests also check that an older file survives untouched.
const QByteArray kCar = "Car;Wheel\nCar;Axle\nAxle;Wheel\n";

// Some thousand nodes: every output format is larger than a few ten kilobytes.
QByteArray LargeInput() {
  // 300 assemblies and 1000 parts. 7919 shares no factor with 1000, so the parts are scattered yet
  // all occur, and no edge repeats: two lines could agree in both names only if their numbers
  // differed by a multiple of 3000.
  QByteArray lines;
  for (int i = 0; i < 3000; ++i) lines += QStringLiteral("Assembly %1;Part %2\n").arg(i % 300).arg((i * 7919) % 1000).toUtf8();
  return lines;
}

// The placeholder keeps a file that cannot be opened apart from an empty one, so a comparison with
// "old" or with a format's first bytes fails visibly.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Dot files count as hidden, so without QDir::Hidden the list would be empty whatever the tool
// left behind.
QStringList Leftovers(const QString& dir) {
  return QDir(dir).entryList({QStringLiteral(".goz*")}, QDir::Files | QDir::Hidden);
}

// Element names and the title of an SVG, read with Qt's XML reader.
struct TSvgOutline {
  QStringList elements;
  QString title;
};

// The loop also ends at the first syntax error, because atEnd() turns true then; only the check
// after it tells a complete document from a broken one. readElementText() accepts plain text
// alone, so a file name that became markup inside the title ends up as a reader error too.
TSvgOutline OutlineOf(const QByteArray& svg) {
  TSvgOutline outline;
  QXmlStreamReader reader(svg);
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement) {
      outline.elements << reader.name().toString();
      if (reader.name() == QLatin1String("title")) outline.title = reader.readElementText();
    }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return outline;
}

TEST_F(ExportTest, HostileCaptionsAndFileNamesGiveValidFiles) {
  struct Case {
    QString name;
    QByteArray bytes;
    std::vector<std::string> captions;  // as the JSON must hold them
  };
  // The literals are split after a hex escape because a following "b" or "C" would be read as
  // another hex digit. The explicit lengths keep the zero byte: A, 0x01, b, semicolon, N, 0x00, l
  // and newline are 8 bytes. Bytes that are not UTF-8 are expected back as U+FFFD, as in
  // "bad\xFF", while control characters and noncharacters must come back unchanged.
  const Case cases[] = {
      {QStringLiteral("bom inside.csv"), "Car;\xEF\xBB\xBF" "Car\n", {"Car", "\xEF\xBB\xBF" "Car"}},
      {QStringLiteral("controls.csv"), QByteArray("A\x01" "b;N\0l\n", 8), {"A\x01" "b", std::string("N\0l", 3)}},
      {QStringLiteral("nonchars.csv"), "\xEF\xBF\xBE;\xEF\xBF\xBF\n", {"\xEF\xBF\xBE", "\xEF\xBF\xBF"}},
      {QStringLiteral("broken.csv"), "bad\xFF;x\xC3\n", {"bad\xEF\xBF\xBD", "x\xEF\xBF\xBD"}},
      {QStringLiteral("markup.csv"), "<svg onload=\"x\">;]]>&amp\n", {"<svg onload=\"x\">", "]]>&amp"}},
      {QStringLiteral("<script>alert(1)<script>.csv"), kCar, {"Car", "Wheel", "Axle"}},
      {QStringLiteral("a&b \"quoted\" 'x'.csv"), kCar, {"Car", "Wheel", "Axle"}},
      {QStringLiteral("Gr\u00FC\u00DFe \u2028.csv"), kCar, {"Car", "Wheel", "Axle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // From the second case on the folder exists and mkdir just returns false, which is harmless
    // here.
    QDir(dir_.path()).mkdir(QStringLiteral("<b>&amp"));  // the folder stays out of the title
    const QString input = Write(QStringLiteral("<b>&amp/") + c.name, c.bytes);
    const TRun svg = Export({input, QStringLiteral("-o"), QStringLiteral("out.svg")});
    ASSERT_EQ(svg.exitCode, 0) << svg.err.toStdString();
    // A strict parser independent of Qt. If xmllint is not installed, Run returns -1 and the check
    // fails instead of passing unnoticed.
    const TRun strict = Run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), Path(QStringLiteral("out.svg"))});
    EXPECT_EQ(strict.exitCode, 0) << strict.err.toStdString();
    const TSvgOutline outline = OutlineOf(ReadAll(Path(QStringLiteral("out.svg"))));
    EXPECT_EQ(outline.title, c.name);  // the base name, not the path it was given as
    EXPECT_EQ(outline.elements.count(QStringLiteral("svg")), 1);
    EXPECT_FALSE(outline.elements.contains(QStringLiteral("script")));

    const TRun json = Export({input, QStringLiteral("-o"), QStringLiteral("-")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // The false turns exceptions off: invalid JSON, including text that is not valid UTF-8, comes
    // back as a discarded value, so the case fails with its trace rather than by a throw.
    const nlohmann::json dump = nlohmann::json::parse(json.out.toStdString(), nullptr, false);
    ASSERT_FALSE(dump.is_discarded());
    std::vector<std::string> captions;
    for (const nlohmann::json& node : dump["nodes"])
      if (node["visible"].get<bool>()) captions.push_back(node["caption"].get<std::string>());
    std::vector<std::string> expected = c.captions;
    // Node order is not under test, so both lists are sorted. Repeated captions still count, since
    // the vectors must match in length as well.
    std::sort(captions.begin(), captions.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(captions, expected);
  }
}

// Runs the export with the file size limited to 8 KB: every write beyond fails as on a full disk.
void LimitFileSize(QProcess& process) {
  // Must run as `setUp`, after Run has set the arguments, because it wraps the ones already there:
  // the shell gets the tool as $0 and the old arguments as $@. The limit counts blocks of 512
  // bytes, 16 * 512 = 8192. Ignoring XFSZ carries over the exec, so a write past the limit returns
  // an error to the tool instead of killing it.
  process.setProgram(QStringLiteral("/bin/sh"));
  process.setArguments(QStringList{QStringLiteral("-c"), QStringLiteral("trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\""),
                                   QStringLiteral(GOZINTO_EXPORT)} +
                       process.arguments());
}

TEST_F(ExportTest, AFailedWriteKeepsTheOldFile) {
  const QString input = Write(QStringLiteral("large.csv"), LargeInput());
  struct Mechanism {
    QString folder;
    QString reason;
  };
  // The reason is the system's own text for the error, so the test also proves that the cause
  // reaches the user and is not lost on the way to the message.
  std::vector<Mechanism> mechanisms = {{dir_.path(), QStringLiteral("File too large")}};
  // A real full file system where the tests may mount one.
  const QString mountPoint = Path(QStringLiteral("full"));
  QDir().mkpath(mountPoint);
  // Without root rights, or where the mount fails, the test goes on with the size limit alone. 48
  // KB is less than any of the three formats needs for the large input.
  const bool mounted = getuid() == 0 && QProcess::execute(QStringLiteral("mount"),
                                                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                           QStringLiteral("size=48k"), QStringLiteral("tmpfs"), mountPoint}) == 0;
  // A failed ASSERT returns from the test at once, so the unmount sits in a destructor. It runs
  // before the fixture removes its directory, which could not be deleted with a file system still
  // mounted in it.
  struct TUnmount {
    bool mounted;
    QString at;
    ~TUnmount() {
      if (mounted) QProcess::execute(QStringLiteral("umount"), {at});
    }
  } unmount{mounted, mountPoint};
  if (mounted) mechanisms.push_back({mountPoint, QStringLiteral("No space left on device")});

  for (const Mechanism& m : mechanisms)
    for (const QString& format : {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("json")}) {
      const QString target = m.folder + QStringLiteral("/old.") + format;
      SCOPED_TRACE(target.toStdString());
      QFile old(target);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old");
      old.close();
      // Only the case in the test's own directory gets the size limit; on the small file system
      // the disk itself has to run out.
      const TRun run = Export({input, QStringLiteral("-o"), target},
                              [&](QProcess& p) { if (m.folder == dir_.path()) LimitFileSize(p); });
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write \"%1\": %2").arg(target, m.reason))) << run.err.toStdString();
      EXPECT_FALSE(run.err.contains(QStringLiteral("Unknown error"))) << run.err.toStdString();
      // The old content must survive whole, neither truncated nor half replaced, and no helper
      // file may stay beside it.
      EXPECT_EQ(ReadAll(target), "old");
      EXPECT_EQ(Leftovers(m.folder), QStringList());
    }

  // Standard output on a full device.
  for (const QString& format : {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("json"), QStringLiteral("html")}) {
    SCOPED_TRACE(format.toStdString());
    // Every write to /dev/full fails with "no space left", which covers the path where there is no
    // target file to protect.
    const TRun run = Export({input, QStringLiteral("-T"), format},
                            [](QProcess& p) { p.setStandardOutputFile(QStringLiteral("/dev/full")); });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write to standard output: No space left on device")))
        << run.err.toStdString();
  }
}

TEST_F(ExportTest, OutputNamesAtTheLengthLimit) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  // The limit belongs to the file system and is asked for at run time. pathconf returns -1 if
  // there is none, and the assertion below then stops before a negative length is used.
  const long limit = pathconf(dir_.path().toLocal8Bit().constData(), _PC_NAME_MAX);
  ASSERT_GT(limit, 10);
  // The extension takes 5 bytes: with a limit of 255 this is 250 times "n" plus ".json", exactly
  // 255. The name is plain ASCII, so characters equal bytes. A helper file named by lengthening
  // the target's name would not fit here.
  const QString longest = QString(limit - 5, QLatin1Char('n')) + QStringLiteral(".json");
  for (int time = 1; time <= 2; ++time) {  // the second time replaces the first
    SCOPED_TRACE(time);
    const TRun run = Export({input, QStringLiteral("-o"), longest});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(nlohmann::json::parse(ReadAll(Path(longest)).toStdString(), nullptr, false).is_discarded());
  }
  const QString tooLong = QLatin1Char('n') + longest;
  const TRun run = Export({input, QStringLiteral("-o"), tooLong});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("cannot write \"%1\": its name is %2 bytes long, its file system allows at most %3")
                                   .arg(tooLong).arg(limit + 1).arg(limit)))
      << run.err.toStdString();
  EXPECT_EQ(Leftovers(dir_.path()), QStringList());
}

TEST_F(ExportTest, OnlyRegularFilesAreReplaced) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  // Nobody reads from this FIFO, so opening it for writing would block until Run's timeout. The
  // refusal therefore has to come before the open.
  ASSERT_EQ(mkfifo(Path(QStringLiteral("pipe.svg")).toLocal8Bit().constData(), 0600), 0);
  QDir(dir_.path()).mkdir(QStringLiteral("folder.json"));
  struct Case {
    QStringList output;
    QString message;
  };
  // /dev/null has no extension to tell the format from, so that case names it with -T; otherwise
  // it would end as a usage error before the target is looked at.
  const Case cases[] = {
      {{QStringLiteral("-o"), QStringLiteral("pipe.svg")},
       QStringLiteral("refusing to replace \"pipe.svg\": it is not a regular file (a FIFO)")},
      {{QStringLiteral("-o"), QStringLiteral("folder.json")},
       QStringLiteral("refusing to replace \"folder.json\": it is not a regular file (a directory)")},
      {{QStringLiteral("-T"), QStringLiteral("json"), QStringLiteral("-o"), QStringLiteral("/dev/null")},
       QStringLiteral("refusing to replace \"/dev/null\": it is not a regular file (a character device)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    const TRun run = Export(QStringList{input} + c.output);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  // The message alone does not prove that the FIFO was left in place, so its type is checked
  // afterwards.
  struct stat status {};
  ASSERT_EQ(stat(Path(QStringLiteral("pipe.svg")).toLocal8Bit().constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));

  // A link to a regular file: the file is replaced with its permissions, the link stays.
  const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
  QFile::setPermissions(Write(QStringLiteral("real.json"), "old"), mode);
  // The link holds the bare name "real.json", which resolves from the link's own folder.
  ASSERT_TRUE(QFile::link(QStringLiteral("real.json"), Path(QStringLiteral("link.json"))));
  EXPECT_EQ(Export({input, QStringLiteral("-o"), QStringLiteral("link.json")}).exitCode, 0);
  EXPECT_TRUE(QFileInfo(Path(QStringLiteral("link.json"))).isSymLink());
  EXPECT_TRUE(ReadAll(Path(QStringLiteral("real.json"))).startsWith("{\"text_height\""));
  // The mask leaves out 0x0700, Qt's bits for what the current user may do, as these depend on who
  // runs the test. `mode` is 0x6040: owner read and write, group read.
  EXPECT_EQ(QFile::permissions(Path(QStringLiteral("real.json"))) & 0x7077, mode & 0x7077);  // owner, group, others
}

// The rows and columns that hold dark pixels: the captions, with nodes not drawn.
QRect DarkArea(const QImage& image) {
  // Starts as a null rectangle, which a union ignores, so the first dark pixel sets the area. With
  // no dark pixel the height stays 0, which the test's minimum of 10 rows catches for the PNG.
  QRect area;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 96) area |= QRect(x, y, 1, 1);
  return area;
}

TEST_F(ExportTest, SvgCaptionsAreAsLargeAsInThePng) {
  // The letters reach from the top of H and b to the tails of g, j and q, so the dark area spans
  // nearly the full height of the font and shows a wrong size clearly.
  const QString input = Write(QStringLiteral("hg.csv"), "Hgjq;Hgjb\n");
  const QStringList shapes{QStringLiteral("--node-shape"), QStringLiteral("lgnsNone")};
  ASSERT_EQ(Export(QStringList{input, QStringLiteral("-o"), QStringLiteral("hg.png")} + shapes).exitCode, 0);
  ASSERT_EQ(Export(QStringList{input, QStringLiteral("-o"), QStringLiteral("hg.svg")} + shapes).exitCode, 0);
  // Another renderer than the one that wrote the PNG.
  const TRun render = Run(QStringLiteral("rsvg-convert"),
                          {Path(QStringLiteral("hg.svg")), QStringLiteral("-o"), Path(QStringLiteral("rendered.png"))});
  ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
  const QImage png(Path(QStringLiteral("hg.png")));
  const QImage rendered(Path(QStringLiteral("rendered.png")));
  // Equal image sizes come first: the rows and columns compared below mean the same place only
  // then.
  ASSERT_EQ(rendered.size(), png.size());
  const QRect expected = DarkArea(png), got = DarkArea(rendered);
  ASSERT_GE(expected.height(), 10);
  EXPECT_NEAR(got.height(), expected.height(), 1);
  EXPECT_NEAR(got.top(), expected.top(), 1);
  // Two renderers space letters a little differently, so the width may differ by a twentieth, 5
  // pixels in 100, while height and top may differ by one pixel.
  EXPECT_NEAR(got.width(), expected.width(), expected.width() / 20);
}

TEST_F(ExportTest, MaxSizeScalesLargePngsDown) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  ASSERT_EQ(Export({input, QStringLiteral("-o"), QStringLiteral("full.png")}).exitCode, 0);
  const QSize full = QImage(Path(QStringLiteral("full.png"))).size();
  ASSERT_GT(full.width(), full.height());
  // The width is the longer side, as asserted above, so it is the one the limit cuts. A full size
  // of 400 x 101 gives a limit of 300 and a height of 101 * 300 / 400 = 75.75, rounded up to 76 so
  // that no part of a row is lost.
  const int limit = full.width() * 3 / 4;
  const int shorter = static_cast<int>(std::ceil(full.height() * static_cast<double>(limit) / full.width()));
  struct Case {
    QStringList options;
    QSize size;
    bool note;
  };
  const QString max = QStringLiteral("--max-size"), scale = QStringLiteral("--scale");
  const Case cases[] = {
      {{max, QString::number(limit)}, QSize(limit, shorter), true},
      {{max, QString::number(limit), scale, QStringLiteral("1")}, full, false},  // an explicit scale wins
      {{max, QString::number(limit), scale, QStringLiteral("2")}, full * 2, false},
      {{max, QString::number(full.width())}, full, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
    const TRun run = Export(QStringList{input, QStringLiteral("-o"), QStringLiteral("scaled.png")} + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(Path(QStringLiteral("scaled.png"))).size(), c.size);
    EXPECT_EQ(run.err.contains(QStringLiteral("note: the drawing is %1 x %2 pixels, more than --max-size %3")
                                   .arg(full.width()).arg(full.height()).arg(limit)),
              c.note)
        << run.err.toStdString();
  }
}

TEST_F(ExportTest, AnInputWithoutEdgesIsAnErrorAndWritesNothing) {
  // Empty, only blank lines, a single field and bytes that form no field pair: each must end in
  // the same error, before the output is touched.
  const QByteArray inputs[] = {"", "\n\n\n", "one field only\n", "\xFF\xFE"};
  for (const QByteArray& bytes : inputs) {
    SCOPED_TRACE(bytes.toStdString());
    const QString input = Write(QStringLiteral("empty.csv"), bytes);
    const QString old = Write(QStringLiteral("old.png"), "old");
    const TRun run = Export({input, QStringLiteral("-o"), old});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("no edge read from \"%1\"").arg(input))) << run.err.toStdString();
    EXPECT_EQ(ReadAll(old), "old");
  }
}

TEST_F(ExportTest, FormatOptionAndUpperCaseExtensions) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  struct Case {
    QStringList args;
    QString file;  // empty: standard output
    QByteArray start;
  };
  const QString t = QStringLiteral("-T"), o = QStringLiteral("-o");
  // An explicit -T beats the extension, so "picture.svg" holds a PNG. Without -T the extension
  // decides, in upper, lower or mixed case. With -T and no -o the bytes go to standard output.
  const Case cases[] = {
      {{t, QStringLiteral("svg"), o, QStringLiteral("drawing.xml")}, QStringLiteral("drawing.xml"), "<?xml"},
      {{QStringLiteral("-Tpng"), o, QStringLiteral("image.dat")}, QStringLiteral("image.dat"), "\x89PNG"},
      {{t, QStringLiteral("png"), o, QStringLiteral("picture.svg")}, QStringLiteral("picture.svg"), "\x89PNG"},
      {{t, QStringLiteral("json")}, QString(), "{\"text_height\""},
      {{t, QStringLiteral("svg")}, QString(), "<?xml"},
      {{o, QStringLiteral("UPPER.PNG")}, QStringLiteral("UPPER.PNG"), "\x89PNG"},
      {{o, QStringLiteral("Mixed.Svg")}, QStringLiteral("Mixed.Svg"), "<?xml"},
      {{o, QStringLiteral("LAYOUT.JSON")}, QStringLiteral("LAYOUT.JSON"), "{\"text_height\""},
      {{t, QStringLiteral("html")}, QString(), "<!DOCTYPE html>"},
      {{o, QStringLiteral("Page.HTM")}, QStringLiteral("Page.HTM"), "<!DOCTYPE html>"},
      {{t, QStringLiteral("html"), o, QStringLiteral("shared.json")}, QStringLiteral("shared.json"), "<!DOCTYPE html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const TRun run = Export(QStringList{input} + c.args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE((c.file.isEmpty() ? run.out : ReadAll(Path(c.file))).startsWith(c.start));
  }
  const TRun gif = Export({input, t, QStringLiteral("gif")});
  EXPECT_EQ(gif.exitCode, 2);
  EXPECT_TRUE(gif.err.contains(QStringLiteral("-T: unknown format gif (png, svg, json or html)"))) << gif.err.toStdString();
  const TRun text = Export({input, o, QStringLiteral("drawing.txt")});
  EXPECT_EQ(text.exitCode, 2);
  EXPECT_TRUE(text.err.contains(QStringLiteral("OUTPUT must end in .png, .svg, .json or .html"))) << text.err.toStdString();
}

TEST_F(ExportTest, MessagesAreFewAndTheToolsOwn) {
  // The 1000 blank lines are skipped, five with a warning each and the other 1000 - 5 = 995 in one
  // summary, which makes six lines. The single edge at the end keeps the run a success.
  const QString input = Write(QStringLiteral("gaps.csv"), QByteArray(1000, '\n') + "Car;Wheel\n");
  const TRun gaps = Export({input, QStringLiteral("-o"), QStringLiteral("gaps.json")});
  EXPECT_EQ(gaps.exitCode, 0);
  const QStringList lines = gaps.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 6) << gaps.err.toStdString();
  EXPECT_EQ(lines[4], input + QStringLiteral(":5: warning: line skipped, it has fewer than two fields"));
  EXPECT_EQ(lines[5], input + QStringLiteral(": warning: 995 more lines skipped, they have fewer than two fields"));

  // A headless run as in a container or a cron job: no runtime directory, no display.
  const QString car = Write(QStringLiteral("car.csv"), kCar);
  for (const QString& output : {QStringLiteral("car.png"), QStringLiteral("car.svg"), QStringLiteral("car.json")}) {
    SCOPED_TRACE(output.toStdString());
    const TRun run = Export({car, QStringLiteral("-o"), output}, [](QProcess& p) {
      // The variables are removed from a copy given to the child, so the test process keeps its
      // own. Standard error must stay empty, which also rules out warnings that Qt itself would
      // print about the missing settings.
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
      environment.remove(QStringLiteral("DISPLAY"));
      environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
      p.setProcessEnvironment(environment);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, QString());
  }
}

// Every node of a drawing some 64,000 pixels tall where the layout put it, to the pixel.
TEST_F(ExportTest, SvgNodesStandWhereTheLayoutPutThem) {
  // Every part hangs directly on the root, so no edge has a level to cross and the JSON lists no
  // hidden nodes, which would have no rectangle in the SVG.
  QByteArray lines;
  for (int i = 0; i < 2000; ++i) lines += "Root;Part " + QByteArray::number(i) + "\n";
  const QString input = Write(QStringLiteral("fan.csv"), lines);
  const QStringList bottom{QStringLiteral("--caption-position"), QStringLiteral("lgncBottom")};
  const TRun json = Export(QStringList{input, QStringLiteral("-o"), QStringLiteral("-")} + bottom);
  ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
  ASSERT_EQ(Export(QStringList{input, QStringLiteral("-o"), QStringLiteral("fan.svg")} + bottom).exitCode, 0);
  std::vector<double> expected;
  const nlohmann::json dump = nlohmann::json::parse(json.out.toStdString());
  for (const nlohmann::json& node : dump["nodes"])
    expected.push_back(node["draw_position"].get<double>());
  std::vector<double> drawn;
  QXmlStreamReader reader(ReadAll(Path(QStringLiteral("fan.svg"))));
  while (!reader.atEnd())
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("rect") &&
        reader.attributes().value(QStringLiteral("stroke")) != QString())  // the nodes, not the background
      drawn.push_back(reader.attributes().value(QStringLiteral("y")).toDouble());
  // The two files may list the nodes in different orders. After sorting, the values must be
  // exactly equal, so a position rounded when written as text would show.
  std::sort(expected.begin(), expected.end());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, expected);
  // Guards the test itself: positions this large are where digits would be lost, and a smaller
  // layout would no longer exercise that.
  EXPECT_GT(expected.back(), 60000);
}

}  // namespace
