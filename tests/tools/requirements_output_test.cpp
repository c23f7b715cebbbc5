// gozinto-export --requirements on real files: the tables by value, and the refusals.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// out stays a byte array for exact comparison, while err is a std::string so that it can be
// searched and streamed into failure messages.
struct TRun {
  int exitCode;
  QByteArray out;
  std::string err;
};

// Runs the built program as a separate process in a temporary directory. GoogleTest makes a new
// fixture for each test, so files written by one test are not seen by another.
class RequirementsOutputTest : public ::testing::Test {
protected:
  TRun Run(const QStringList& args) {
    QProcess process;
    // Relative names in args, such as car.csv, then mean the same files that Write and Read reach
    // through dir_.
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(GOZINTO_EXPORT), args);
    // Waiting also collects the output while the program runs, so a table of megabytes cannot fill
    // the pipe and stall it. The limit is two minutes.
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError().toStdString()};
  }
  // Replaces an existing file of that name. The QFile closes as it goes out of scope, so a Run
  // right after this call sees the bytes.
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  }
  QByteArray Read(const QString& name) {
    QFile file(dir_.filePath(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }

  QTemporaryDir dir_;
};

// Bolt goes into Car both directly and through Wheel, Wheel is shared by Car and Cart, Spoke has a
// fractional quantity, and the quotes in Seat need escaping in both output forms.
const QByteArray kCarts =
    "Car;Wheel;4\nCar;Bolt;10\nWheel;Bolt;5\nCart;Wheel;2\nCart;Handle;1\nWheel;Spoke;0.3\nCar;Seat \"Comfort\";1\n";

TEST_F(RequirementsOutputTest, OneProductAsCsvWithExactDecimals) {
  const QString input = Write(QStringLiteral("carts.csv"), kCarts);
  // The caption is asked for as car although the file says Car, so the lookup must ignore case.
  const TRun run = Run({input, QStringLiteral("--requirements"), QStringLiteral("car"), QStringLiteral("-o"),
                        QStringLiteral("car.csv"), QStringLiteral("--weights")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Bolt is 10 + 4 × 5 = 30 over two paths, and its lowest level is 2 because the longer path
  // counts. Spoke is 4 × 0.3 = 1.2. Handle has no row, as it goes only into Cart.
  EXPECT_EQ(Read(QStringLiteral("car.csv")),
            "part;total;lowest level;paths\n"
            "Wheel;4;1;1\n"
            "\"Seat \"\"Comfort\"\"\";1;1;1\n"
            "Bolt;30;2;2\n"
            "Spoke;1.2;2;1\n");
}

TEST_F(RequirementsOutputTest, EveryEndProductAsJsonAndCountingLinesWithoutWeights) {
  const QString input = Write(QStringLiteral("carts.csv"), kCarts);
  TRun run = Run({input, QStringLiteral("--requirements"), QStringLiteral("-o"), QStringLiteral("-"),
                  QStringLiteral("--weights")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject table = QJsonDocument::fromJson(run.out).object();
  EXPECT_EQ(QJsonDocument(table[QStringLiteral("products")].toArray()).toJson(QJsonDocument::Compact),
            "[\"Car\",\"Cart\"]");
  // The totals follow the order of products: Cart needs 2 × 5 = 10 bolts and 2 × 0.3 = 0.6 spokes,
  // and a part that a product does not use gets 0. Rows come in the order the parts first appear
  // in the input.
  EXPECT_EQ(QJsonDocument(table[QStringLiteral("parts")].toArray()).toJson(QJsonDocument::Compact),
            "[{\"part\":\"Wheel\",\"totals\":[4,2]},{\"part\":\"Bolt\",\"totals\":[30,10]},"
            "{\"part\":\"Handle\",\"totals\":[0,1]},{\"part\":\"Spoke\",\"totals\":[1.2,0.6]},"
            "{\"part\":\"Seat \\\"Comfort\\\"\",\"totals\":[1,0]}]");
  // The exact text of a decimal total, not that of a float weight.
  EXPECT_TRUE(run.out.contains("\"totals\":[1.2,0.6]")) << run.out.toStdString();

  // Without --weights the third field is ignored and each line counts 1, so Bolt is 1 + 1 × 1 = 2.
  run = Run({input, QStringLiteral("--requirements"), QStringLiteral("Car"), QStringLiteral("-o"),
             QStringLiteral("car.csv")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Read(QStringLiteral("car.csv")),
            "part;total;lowest level;paths\nWheel;1;1;1\n\"Seat \"\"Comfort\"\"\";1;1;1\nBolt;2;2;2\nSpoke;1;2;1\n");
}

TEST_F(RequirementsOutputTest, TheBicycleFromTheExamples) {
  const TRun run = Run({QStringLiteral(GOZINTO_EXAMPLES_DIR "/demo-quantities.csv"),
                        QStringLiteral("--requirements=Fahrrad"), QStringLiteral("-o"), QStringLiteral("-"),
                        QStringLiteral("--weights")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.contains("{\"part\":\"Aluminiumrohr 16 mm\",\"total\":1.8,\"lowest_level\":5,\"paths\":2}"))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("{\"part\":\"Schraube M5 × 12\",\"total\":31,\"lowest_level\":4,\"paths\":9}"))
      << run.out.toStdString();
}

// Many products with a part of their own each and one shared by all: the table has a total
// for every product in every row, the text many times the size of a piece written at once.
// Made row by row it must still be the whole table, zeros in place, in both forms.
TEST_F(RequirementsOutputTest, ManyProductsTableWrittenWhole) {
  constexpr int kProducts = 1500;
  QByteArray input;
  for (int i = 0; i < kProducts; ++i)
    input += QByteArray("P") + QByteArray::number(i) + ";X" + QByteArray::number(i) + ";0.5\nP" +
             QByteArray::number(i) + ";Shared;" + QByteArray::number(i + 1) + "\n";
  Write(QStringLiteral("many.csv"), input);
  // The parts in creation order: X0, Shared, X1, X2, ...
  QByteArray csv = "part", json = "{\"products\":[";
  for (int i = 0; i < kProducts; ++i) {
    csv += ";P" + QByteArray::number(i);
    json += QByteArray(i ? "," : "") + "\"P" + QByteArray::number(i) + "\"";
  }
  csv += "\n";
  json += "],\"parts\":[";
  // Adds one part's row to both expected texts; total gives the text for product i. The comma goes
  // before each row but the first, which is known by its name X0.
  auto row = [&](const QByteArray& part, auto total) {
    csv += part;
    json += QByteArray(part == "X0" ? "" : ",") + "\n{\"part\":\"" + part + "\",\"totals\":[";
    for (int i = 0; i < kProducts; ++i) {
      csv += ";" + total(i);
      json += QByteArray(i ? "," : "") + total(i);
    }
    csv += "\n";
    json += "]}";
  };
  for (int x = 0; x < kProducts; ++x) {
    row("X" + QByteArray::number(x), [&](int i) { return QByteArray(i == x ? "0.5" : "0"); });
    // Shared is first named in the second input line, after X0 and before X1, so its row belongs
    // here.
    if (x == 0) row("Shared", [](int i) { return QByteArray::number(i + 1); });
  }
  json += "]}\n";
  // 1501 rows of 1500 totals take at least two bytes per total, about 4.5 million bytes, which is
  // above 4 MiB = 4194304.
  ASSERT_GT(csv.size(), 4 << 20);

  TRun run = Run({QStringLiteral("many.csv"), QStringLiteral("--requirements"), QStringLiteral("-o"),
                  QStringLiteral("many-table.csv"), QStringLiteral("--weights")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of table.
  EXPECT_TRUE(Read(QStringLiteral("many-table.csv")) == csv);
  run = Run({QStringLiteral("many.csv"), QStringLiteral("--requirements"), QStringLiteral("-o"), QStringLiteral("-"),
             QStringLiteral("--weights")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out == json);
}

TEST_F(RequirementsOutputTest, RefusalsKeepAnExistingOutputAndSayWhy) {
  const QString input = Write(QStringLiteral("loop.csv"), "Car;Wheel\nWheel;Hub\nHub;Wheel\n");
  Write(QStringLiteral("kept.csv"), "old\n");
  // message need only occur somewhere in stderr, since some texts continue with the path of the
  // temporary directory. Exit code 2 is for a wrong command line, here the .png name; 1 is for
  // what goes wrong after that.
  const struct {
    QStringList args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{input, QStringLiteral("--requirements"), QStringLiteral("Boat"), QStringLiteral("-o"), QStringLiteral("kept.csv")},
       1, "gozinto-export: no part \"Boat\" in \""},
      {{input, QStringLiteral("--requirements"), QStringLiteral("Car"), QStringLiteral("-o"), QStringLiteral("kept.csv")},
       1, "gozinto-export: Cycle: \"Hub\" -> \"Wheel\" -> \"Hub\" (each goes into the next)\n"},
      {{input, QStringLiteral("--requirements"), QStringLiteral("-o"), QStringLiteral("kept.csv")}, 1,
       "gozinto-export: Cycle: \"Hub\" -> \"Wheel\" -> \"Hub\" (each goes into the next)\n"},
      {{input, QStringLiteral("--requirements"), QStringLiteral("Car"), QStringLiteral("-o"), QStringLiteral("kept.png")},
       2, "gozinto-export: with --requirements OUTPUT must end in .csv or .json, or be -: kept.png\n"},
      {{input, QStringLiteral("--requirements"), QStringLiteral("Car"), QStringLiteral("-o"), input}, 1,
       "gozinto-export: refusing to overwrite the input"},
      {{input, QStringLiteral("--requirements"), QStringLiteral("Car"), QStringLiteral("-o"), QStringLiteral("kept.csv"),
        QStringLiteral("--weights")},
       1, "gozinto-export: Cycle:"},
  };
  for (const auto& c : cases) {
    const TRun run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Read(QStringLiteral("kept.csv")), "old\n");
    EXPECT_EQ(Read(QStringLiteral("loop.csv")), "Car;Wheel\nWheel;Hub\nHub;Wheel\n");
  }
  // The bad quantity is in the second line, and the message counts lines from 1.
  const QString bad = Write(QStringLiteral("bad.csv"), "Car;Wheel;4\nCar;Axle;1..5\n");
  const TRun run = Run({bad, QStringLiteral("--requirements"), QStringLiteral("-o"), QStringLiteral("kept.csv"),
                        QStringLiteral("--weights")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Invalid weight \"1..5\" in line 2"), std::string::npos) << run.err;
}

}  // namespace
