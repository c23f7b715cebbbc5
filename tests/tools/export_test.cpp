// gozinto-export as a user runs it: the built binary on real files.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSvgRenderer>

#include "tools/export_run.h"

#include "read_option_cases.h"

namespace {

// Levels (with high levels) 0: Wheel | 1: Axle | 2: Car, and Wheel -> Car through one hidden node.
const QByteArray kCar = "Car;Wheel\nCar;Axle\nAxle;Wheel\nAxle;Axle\n";

// Node indexes follow the input, with a line's second field made first: "Car;Wheel" gives Wheel 0
// and Car 1, "Car;Axle" adds Axle 2, and the hidden node comes last as 3. The indexes expected
// below lean on that numbering.
TEST_F(ExportTest, JsonDumpByValue) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  const TRun run = Export({input, QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(dump[QStringLiteral("text_height")].toInt(), 14);
  EXPECT_EQ(dump[QStringLiteral("client_height")].toInt(), 606);
  EXPECT_EQ(dump[QStringLiteral("screen_height")].toInt(), 1080);
  EXPECT_EQ(dump[QStringLiteral("header_height")].toInt(), 0);
  EXPECT_EQ(dump[QStringLiteral("pixel_per_weight")].toDouble(), 14.0);  // 14 x CaptionScale 1
  // One array a level, lowest first, holding node indexes: Wheel 0 alone, then Axle 2 beside the
  // hidden node 3, then Car 1.
  EXPECT_EQ(QJsonDocument(dump[QStringLiteral("levels")].toArray()).toJson(QJsonDocument::Compact), "[[0],[2,3],[1]]");
  const QJsonArray nodes = dump[QStringLiteral("nodes")].toArray();
  ASSERT_EQ(nodes.size(), 4);
  EXPECT_EQ(nodes[3].toObject()[QStringLiteral("visible")].toBool(), false);
  EXPECT_EQ(nodes[3].toObject()[QStringLiteral("caption")].toString(), QString());
  EXPECT_EQ(nodes[0].toObject()[QStringLiteral("draw_size")].toInt(), 14);
  EXPECT_EQ(nodes[0].toObject()[QStringLiteral("draw_position")].toInt(), 2 + 14);
  // Channels are 16 bits wide, red first and alpha last, so 65535 is a full channel: opaque
  // yellow, the FFFF00 counted in the PNG below.
  EXPECT_EQ(QJsonDocument(nodes[0].toObject()[QStringLiteral("color")].toArray()).toJson(QJsonDocument::Compact),
            "[65535,65535,0,65535]");
  // One string checks the order, ends and back-edge marks together. Only Axle's edge to itself
  // carries the star; Wheel -> Car shows up as its two halves, 0->3 and 3->1.
  QStringList edges;
  for (const QJsonValue& e : dump[QStringLiteral("edges")].toArray()) {
    const QJsonObject edge = e.toObject();
    edges << QStringLiteral("%1->%2%3").arg(edge[QStringLiteral("source")].toInt())
                 .arg(edge[QStringLiteral("target")].toInt())
                 .arg(edge[QStringLiteral("back_edge")].toBool() ? QStringLiteral("*") : QString());
  }
  EXPECT_EQ(edges.join(QLatin1Char(' ')), QStringLiteral("0->2 0->3 2->1 2->2* 3->1"));
}

// Counts exact matches only: a pixel blended with an outline has another value and is left out.
// The mask drops the alpha byte, so an opaque pixel matches whatever alpha the caller's colour
// has.
int CountColour(const QImage& image, QRgb colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

TEST_F(ExportTest, PngAndSvgShowTheNodesInTheirRoleColours) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  ASSERT_EQ(Export({input, QStringLiteral("-o"), QStringLiteral("car.png")}).exitCode, 0);
  ASSERT_EQ(Export({input, QStringLiteral("-o"), QStringLiteral("car.svg")}).exitCode, 0);
  const QImage png(Path(QStringLiteral("car.png")));
  ASSERT_FALSE(png.isNull());
  QSvgRenderer svg(Path(QStringLiteral("car.svg")));
  ASSERT_TRUE(svg.isValid());
  // One SVG unit has to be one PNG pixel, with the origin at 0,0. Only then does rendering into an
  // image of the PNG's size give counts that can be held against the same 18 x 12 fill.
  EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), png.size()));
  QImage rendered(png.size(), QImage::Format_RGB32);
  // A new QImage has undefined pixels and the drawing may not cover all of them, so leftovers
  // could be counted as a role colour.
  rendered.fill(Qt::white);
  QPainter painter(&rendered);
  svg.render(&painter);
  painter.end();
  // Node width 20, size 14: the fill inside the outline is 18 x 12 pixels.
  EXPECT_EQ(CountColour(png, qRgb(0xFF, 0xFF, 0x00)), 18 * 12);  // Wheel, a raw part
  // 216 exactly: an edge or caption over the fill would lower the count, and the same blue
  // elsewhere in the picture would raise it.
  EXPECT_EQ(CountColour(png, qRgb(0x00, 0x00, 0xFF)), 18 * 12);  // Axle, an assembly
  EXPECT_EQ(CountColour(png, qRgb(0x00, 0x80, 0x00)), 18 * 12);  // Car, the product
  // The vector drawing blends outlines into the fill at some edges: most of the fill remains.
  for (QRgb fill : {qRgb(0xFF, 0xFF, 0x00), qRgb(0x00, 0x00, 0xFF), qRgb(0x00, 0x80, 0x00)})
    EXPECT_GE(CountColour(rendered, fill), 16 * 10);
}

// Exit code 2 stands for a command line that is refused, 1 for a run that fails on its files. Each
// message is searched for as a part of stderr, so the text around it may vary.
TEST_F(ExportTest, ErrorsNameTheFileAndTheReason) {
  const QString input = Write(QStringLiteral("car.csv"), kCar);
  QDir(dir_.path()).mkdir(QStringLiteral("folder.csv"));
  QDir(dir_.path()).mkdir(QStringLiteral("locked"));
  QFile::setPermissions(Path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  struct Case {
    QStringList args;
    int exitCode;
    QString message;
  };
  // The suffix of OUTPUT is judged before it is compared with the input: car.csv given as its own
  // output gets 2 and the suffix message, however its path is spelled.
  const Case cases[] = {
      {{QStringLiteral("missing.csv"), QStringLiteral("-o"), QStringLiteral("x.json")}, 1,
       QStringLiteral("Unable to open file \"missing.csv\": No such file or directory")},
      {{QStringLiteral("folder.csv"), QStringLiteral("-o"), QStringLiteral("x.json")}, 1,
       QStringLiteral("Unable to open file \"folder.csv\": Is a directory")},
      {{input, QStringLiteral("-o"), input}, 2, QStringLiteral("OUTPUT must end in .png, .svg, .json or .html")},
      {{QStringLiteral("car.csv"), QStringLiteral("-o"), QStringLiteral("./car.csv")}, 2,
       QStringLiteral("OUTPUT must end in")},
      {{QStringLiteral("car.csv"), QStringLiteral("-o"), QStringLiteral("nowhere/x.json")}, 1,
       QStringLiteral("cannot write \"nowhere/x.json\"")},
      {{QStringLiteral("car.csv")}, 2, QStringLiteral("no OUTPUT given")},
      {{QStringLiteral("car.csv"), QStringLiteral("-o"), QStringLiteral("x.json"), QStringLiteral("--split-mode"),
        QStringLiteral("lgesSometimes")},
       2, QStringLiteral("--split-mode: unknown value lgesSometimes")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    const TRun run = Export(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
  }
  // An input named .json given as output is refused, and stays as it was.
  const QString json = Write(QStringLiteral("list.json"), kCar);
  // The .json suffix passes the check that stopped car.csv above, so this run reaches the
  // comparison of OUTPUT with the input and ends with 1 instead of 2.
  const TRun same = Export({json, QStringLiteral("-o"), json});
  EXPECT_EQ(same.exitCode, 1);
  EXPECT_TRUE(same.err.contains(QStringLiteral("refusing to overwrite the input"))) << same.err.toStdString();
  QFile kept(json);
  kept.open(QIODevice::ReadOnly);
  EXPECT_EQ(kept.readAll(), kCar);
  // A failed write leaves an existing output untouched.
  const QString old = Write(QStringLiteral("old.json"), "old");
  // Without write permission no file can be created in the directory, while old.json keeps its own
  // permissions and could still be opened for writing. The expected failure therefore depends on
  // the export making a new file beside its output.
  QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const TRun locked = Export({input, QStringLiteral("-o"), old});
  // Restored before the checks, since GTEST_SKIP leaves the test at once and the directory must be
  // writable again for its files to be removed.
  QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // An account such as root ignores permission bits: the export then succeeds, and there is no
  // failed write to examine.
  if (QFileInfo(dir_.path()).isWritable() && locked.exitCode == 0) GTEST_SKIP() << "running with rights that write anywhere";
  EXPECT_EQ(locked.exitCode, 1);
  QFile unchanged(old);
  unchanged.open(QIODevice::ReadOnly);
  EXPECT_EQ(unchanged.readAll(), "old");
}

TEST_F(ExportTest, SpreadsheetAndBinaryFilesAreRead) {
  // UTF-16 with a byte order mark, CRLF line ends and a separator at the end of each line. The
  // empty field after it must not become a part: the two lines give Fahrrad, Rahmen and Laufrad,
  // so three nodes.
  const std::u16string text = u"\uFEFFFahrrad;Rahmen;\r\nFahrrad;Laufrad;\r\n";
  // size() counts 16-bit units, hence twice as many bytes, in this machine's byte order; the mark
  // in front tells the reader which one that is.
  const QString sheet = Write(QStringLiteral("sheet.csv"),
                              QByteArray(reinterpret_cast<const char*>(text.data()), text.size() * 2));
  const TRun read = Export({sheet, QStringLiteral("-o"), QStringLiteral("-")});
  ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
  const QJsonArray nodes = QJsonDocument::fromJson(read.out).object()[QStringLiteral("nodes")].toArray();
  ASSERT_EQ(nodes.size(), 3);
  EXPECT_EQ(nodes[0].toObject()[QStringLiteral("caption")].toString(), QStringLiteral("Rahmen"));

  QByteArray bytes;
  // 7919 is odd, so each run of 256 steps passes through every byte value once: NUL, line breaks,
  // separators and bytes that are not UTF-8 all occur, the same on each run of the test.
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919) % 256);
  const TRun binary = Export({Write(QStringLiteral("binary.csv"), bytes), QStringLiteral("-o"), QStringLiteral("-")});
  EXPECT_EQ(binary.exitCode, 0) << binary.err.toStdString();
  EXPECT_FALSE(QJsonDocument::fromJson(binary.out).isNull());  // valid JSON, broken bytes as U+FFFD
}

TEST_F(ExportTest, SkippedLinesAreReportedWithTheirNumbers) {
  const QString input = Write(QStringLiteral("gaps.csv"), "Car;Wheel\n\nonly one field\nCar;Axle\n");
  const TRun run = Export({input, QStringLiteral("-o"), QStringLiteral("gaps.json")});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.err.contains(input + QStringLiteral(":2: warning"))) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(input + QStringLiteral(":3: warning"))) << run.err.toStdString();
}

TEST_F(ExportTest, WeightsAndOverrides) {
  const QString input = Write(QStringLiteral("w.csv"), "Car;Wheel;4\nCar;Axle;1e0\n");
  const TRun run = Export({input, QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--weights"),
                           QStringLiteral("--no-high-levels"), QStringLiteral("--coloring"), QStringLiteral("rgb")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
  const QJsonArray nodes = dump[QStringLiteral("nodes")].toArray();
  // Node 1 is Car, whose incoming weights add up: 4 from Wheel and 1 from Axle, as 1e0 is read in
  // exponent form.
  EXPECT_EQ(nodes[1].toObject()[QStringLiteral("in_weight")].toDouble(), 5.0);
  EXPECT_EQ(nodes[0].toObject()[QStringLiteral("color")].toArray()[3].toInt(), 0);  // palette alpha
  // A field with both a point and a comma is refused rather than read one way or the other. The
  // exit code is 1, since the data is at fault and not the options.
  const TRun bad = Export({Write(QStringLiteral("bad.csv"), "Car;Wheel;1.000,5\n"), QStringLiteral("-o"),
                           QStringLiteral("-"), QStringLiteral("--weights")});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains(QStringLiteral("Invalid weight \"1.000,5\" in line 1"))) << bad.err.toStdString();
}

TEST_F(ExportTest, LargeBillOfMaterials) {
  QByteArray lines;
  // The 10000 lines give 1500 assemblies and, since 7919 and 5000 share no factor, all 5000 parts:
  // 6500 nodes. No assembly is used as a part, so no edge skips a level and no hidden node adds to
  // the count.
  for (int i = 0; i < 10000; ++i)
    lines += QStringLiteral("Assembly %1;Part %2\n").arg(i % 1500).arg((i * 7919) % 5000).toUtf8();
  const QString input = Write(QStringLiteral("large.csv"), lines);
  const TRun run = Export({input, QStringLiteral("-o"), QStringLiteral("large.json"), QStringLiteral("--stats")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  QFile dump(Path(QStringLiteral("large.json")));
  ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
  EXPECT_EQ(QJsonDocument::fromJson(dump.readAll()).object()[QStringLiteral("nodes")].toArray().size(), 6500);
  EXPECT_TRUE(run.err.contains(QStringLiteral("crossing minimisation"))) << run.err.toStdString();
}

// Three products over shared parts, listed so that the starting order crosses: a crossing-free
// order exists (each product next to its own parts).
const QByteArray kInterleaved =
    "P1;A\nP1;B\nP2;C\nP2;D\nP3;E\nP3;F\nP1;C\nP2;E\nA;x\nC;y\nE;z\nB;y\nD;z\nF;x\n";

TEST_F(ExportTest, CrossingsOption) {
  const QString input = Write(QStringLiteral("interleaved.csv"), kInterleaved);
  // Runs differ only in extra, so a difference between two dumps comes from the option. EXPECT is
  // used because ASSERT cannot return from a lambda that has a result.
  auto dumpOf = [&](const QStringList& extra) {
    const TRun run = Export(QStringList{input, QStringLiteral("-o"), QStringLiteral("-")} + extra);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
  };
  const QJsonObject byDefault = dumpOf({});
  const QJsonObject builtin = dumpOf({QStringLiteral("--crossings"), QStringLiteral("builtin")});
  const QJsonObject thorough = dumpOf({QStringLiteral("--crossings"), QStringLiteral("thorough")});
  EXPECT_EQ(byDefault, builtin);
  const int builtinCrossings = builtin[QStringLiteral("crossings")].toInt();
  const int thoroughCrossings = thorough[QStringLiteral("crossings")].toInt();
  EXPECT_LE(thoroughCrossings, builtinCrossings);
  // Only the order inside the levels differs: every level keeps its nodes.
  const QJsonArray levels = builtin[QStringLiteral("levels")].toArray();
  const QJsonArray thoroughLevels = thorough[QStringLiteral("levels")].toArray();
  ASSERT_EQ(levels.size(), thoroughLevels.size());
  // Sorting both copies takes the order out of the comparison: [2,5,3] and [3,2,5] both become
  // [2,3,5]. A node moved to another level would still show.
  for (qsizetype i = 0; i < levels.size(); ++i) {
    QList<int> a, b;
    for (const QJsonValue& v : levels[i].toArray()) a << v.toInt();
    for (const QJsonValue& v : thoroughLevels[i].toArray()) b << v.toInt();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "level " << i;
  }

  const TRun bad = Export({input, QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--crossings"),
                           QStringLiteral("best")});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(bad.err.contains(QStringLiteral("--crossings: unknown value best"))) << bad.err.toStdString();
  EXPECT_TRUE(bad.err.contains(QStringLiteral("--crossings builtin|thorough"))) << bad.err.toStdString();
}

// "source->target" over the dump's edges, in its order (node order, as DescribeEdges).
QString DescribeDumpEdges(const QJsonObject& dump) {
  const QJsonArray nodes = dump[QStringLiteral("nodes")].toArray();
  QStringList edges;
  for (const QJsonValue& e : dump[QStringLiteral("edges")].toArray()) {
    const QJsonObject edge = e.toObject();
    // The parameter end is the key "source" or "target"; its value is an index into nodes, not a
    // caption. A hidden node has an empty caption, so an edge through one reads as "Wheel->" and
    // "->Car".
    auto caption = [&](const char* end) {
      return nodes[edge[QLatin1String(end)].toInt()].toObject()[QStringLiteral("caption")].toString();
    };
    edges << caption("source") + QStringLiteral("->") + caption("target");
  }
  return edges.join(QLatin1Char(' '));
}

TEST_F(ExportTest, SharedReadingOptionsTable) {
  for (const gozinto::test::TReadOptionCase& c : gozinto::test::kReadOptionCases) {
    SCOPED_TRACE(c.name);
    const QString input = Write(QStringLiteral("in.csv"), c.bytes);
    QStringList args = c.args;
    // @FILE marks where the input path goes among the options. A case without it gets the path in
    // front, so indexOf below finds a place and replace has a valid index.
    if (!args.contains(QStringLiteral("@FILE"))) args.prepend(QStringLiteral("@FILE"));
    args.replace(args.indexOf(QStringLiteral("@FILE")), input);
    const TRun run = Export(args + QStringList{QStringLiteral("-o"), QStringLiteral("-")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(DescribeDumpEdges(QJsonDocument::fromJson(run.out).object()), QString::fromUtf8(c.edges));
  }
}

TEST_F(ExportTest, ReadsStandardInput) {
  // The first - is the input, the one after -o the output. The second weight has a blank in front
  // and a decimal comma, which is readable because the separator here is a semicolon: Car gets 4 +
  // 1.5 = 5.5.
  const TRun run = ExportFed({QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--weights")},
                             "Car;Wheel;4\nCar;Axle; 1,5\n");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject dump = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(DescribeDumpEdges(dump), QStringLiteral("Wheel->Car Axle->Car"));
  EXPECT_EQ(dump[QStringLiteral("nodes")].toArray()[1].toObject()[QStringLiteral("in_weight")].toDouble(), 5.5);
  const TRun bad = ExportFed({QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-"), QStringLiteral("--weights")},
                             "Car;Wheel;four\n");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains(QStringLiteral("Invalid weight \"four\" in line 1 of \"standard input\"")))
      << bad.err.toStdString();
}

TEST_F(ExportTest, HelpWhereverItStandsAndBadReadingOptions) {
  // Help wins over the rest of the line: the second command asks for a picture of in.csv, which
  // this test never writes, and the third goes on with an unknown option, yet both end with 0.
  for (const QStringList& args : {QStringList{QStringLiteral("--help")},
                                  QStringList{QStringLiteral("in.csv"), QStringLiteral("-o"), QStringLiteral("x.png"),
                                              QStringLiteral("--help")},
                                  QStringList{QStringLiteral("--weights"), QStringLiteral("-h"), QStringLiteral("--bogus")}}) {
    SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
    const TRun run = Export(args);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("--encoding auto|utf-8|windows-1252"));
    EXPECT_TRUE(run.out.contains("a decimal comma (1,5) when the separator is not ,"));
  }
  struct Case {
    QStringList args;
    const char* message;
  };
  const Case cases[] = {
      {{QStringLiteral("--separator"), QStringLiteral("ab")}, "--separator: not one character (or tab): ab"},
      {{QStringLiteral("--encoding"), QStringLiteral("latin1")}, "--encoding: unknown value latin1"},
      {{QStringLiteral("--separator")}, "--separator: value missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The case's arguments go last so that a lone --separator has nothing after it to take as its
    // value. A missing input would give 1, so the 2 shows that options are judged before in.csv is
    // opened.
    const TRun run = Export(QStringList{QStringLiteral("in.csv"), QStringLiteral("-o"), QStringLiteral("-")} + c.args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
  }
}

// The weighted vertical length of a dump's edges between levels (all weigh 0: centre to
// centre), 1 per visible end pair, 2 with one hidden end, 8 with two.
qint64 VerticalLength(const QJsonObject& dump) {
  const QJsonArray nodes = dump[QStringLiteral("nodes")].toArray();
  auto at = [&](int i) { return nodes[i].toObject(); };
  auto centre = [&](int i) {
    return at(i)[QStringLiteral("draw_position")].toInt() + at(i)[QStringLiteral("draw_size")].toInt() / 2;
  };
  qint64 total = 0;
  for (const QJsonValue& e : dump[QStringLiteral("edges")].toArray()) {
    const int s = e.toObject()[QStringLiteral("source")].toInt(), t = e.toObject()[QStringLiteral("target")].toInt();
    if (at(s)[QStringLiteral("level")] == at(t)[QStringLiteral("level")]) continue;
    // Each invisible end adds 1 to hidden. For centres 30 apart the edge counts 30 with both ends
    // visible, 60 with one hidden and 240 with two, so a slope in the middle of a long edge costs
    // most.
    const int hidden = !at(s)[QStringLiteral("visible")].toBool() + !at(t)[QStringLiteral("visible")].toBool();
    total += (hidden == 2 ? 8 : hidden == 1 ? 2 : 1) * std::abs(centre(s) - centre(t));
  }
  return total;
}

TEST_F(ExportTest, PlacementAndEdgeEndsOptions) {
  // The bicycle's wheel stands below the frame; balanced, it moves level with its parts.
  const QString input = Write(QStringLiteral("bike.csv"),
                              "Bike;Frame\nBike;Wheel\nFrame;Tube\nFrame;Fork\nFrame;Saddle\nWheel;Rim\n"
                              "Wheel;Spoke\nBike;Bell\nBike;Spoke\n");
  auto run = [&](const QStringList& extra, const QString& output = QStringLiteral("-")) {
    const TRun r = Export(QStringList{input, QStringLiteral("-o"), output} + extra);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r;
  };
  auto dumpOf = [&](const QStringList& extra) { return QJsonDocument::fromJson(run(extra).out).object(); };
  const QJsonObject byDefault = dumpOf({});
  const QJsonObject builtin = dumpOf({QStringLiteral("--placement"), QStringLiteral("builtin")});
  const QJsonObject balanced = dumpOf({QStringLiteral("--placement"), QStringLiteral("balanced")});
  EXPECT_EQ(byDefault, builtin);
  // Balancing may move nodes but not change a level or the order inside it, so a shorter length
  // cannot come from another arrangement.
  EXPECT_EQ(balanced[QStringLiteral("levels")], builtin[QStringLiteral("levels")]);
  EXPECT_LT(VerticalLength(balanced), VerticalLength(builtin));

  // Spread ends change the drawing of a node with several weightless edges, nothing else.
  run({}, QStringLiteral("centre.png"));
  run({QStringLiteral("--edge-ends"), QStringLiteral("spread")}, QStringLiteral("spread.png"));
  run({QStringLiteral("--edge-ends"), QStringLiteral("centre")}, QStringLiteral("centre2.png"));
  const QImage centre(Path(QStringLiteral("centre.png")));
  // Two images that failed to load compare equal, so without this the comparison with centre2.png
  // could pass on nothing.
  ASSERT_FALSE(centre.isNull());
  EXPECT_NE(centre, QImage(Path(QStringLiteral("spread.png"))));
  EXPECT_EQ(centre, QImage(Path(QStringLiteral("centre2.png"))));
  // Where edges end is not part of the dump, so the option must leave it equal to that of a plain
  // run.
  EXPECT_EQ(dumpOf({QStringLiteral("--edge-ends"), QStringLiteral("spread")}), builtin);

  for (const auto& [option, value] : {std::pair{"--placement", "dot"}, std::pair{"--edge-ends", "center"}}) {
    const TRun bad = Export({input, QStringLiteral("-o"), QStringLiteral("-"), QString::fromUtf8(option),
                             QString::fromUtf8(value)});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("%1: unknown value %2").arg(option, value))) << bad.err.toStdString();
  }
}

TEST_F(ExportTest, EdgeQuantitiesOption) {
  // Quantities that occur nowhere else in the drawing: they can only be the labels.
  const QString input = Write(QStringLiteral("q.csv"), "Car;Wheel;417\nCar;Axle;2\nAxle;Wheel;39\n");
  auto run = [&](const QString& output, bool labels) {
    QStringList args{input, QStringLiteral("-o"), output, QStringLiteral("--weights")};
    if (labels) args << QStringLiteral("--edge-quantities");
    const TRun r = Export(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r;
  };
  run(QStringLiteral("plain.svg"), false);
  run(QStringLiteral("labels.svg"), true);
  auto text = [&](const QString& name) {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  };
  // The angle brackets demand an element whose whole text is the quantity. A bare 2 would also
  // match inside coordinates and sizes.
  for (const char* quantity : {">417<", ">39<", ">2<"}) {
    EXPECT_TRUE(text(QStringLiteral("labels.svg")).contains(quantity)) << quantity;
    EXPECT_FALSE(text(QStringLiteral("plain.svg")).contains(quantity)) << quantity;
  }
  run(QStringLiteral("labels.html"), true);
  run(QStringLiteral("plain.html"), false);
  // The page carries the quantities as quoted strings, so the quotes do here what the angle
  // brackets do for the SVG.
  for (const char* quantity : {R"("417")", R"("39")", R"("2")"})
    EXPECT_TRUE(text(QStringLiteral("labels.html")).contains(quantity)) << quantity;
  EXPECT_FALSE(text(QStringLiteral("plain.html")).contains("\"quantities\""));
  // The layout itself is the same with or without labels.
  EXPECT_EQ(run(QStringLiteral("-"), true).out, run(QStringLiteral("-"), false).out);
}

}  // namespace
