// gozinto-export at the edges of what fits: hidden-node budget, memory, tiny weights and
// very long captions, each with the real binary on real files.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "tools/export_run.h"

namespace {

struct TResult {
  int exitCode;
  QByteArray out;
  std::string err;
};

class ExportLimitsTest : public ExportTest {
protected:
  // `input` as in.csv, written to JSON on standard output; `memoryLimitKb` > 0 runs the tool
  // under `ulimit -v`.
  TResult Run(const QByteArray& input, const QStringList& options, int64_t memoryLimitKb = 0) {
    const QStringList args = QStringList{Write(QStringLiteral("in.csv"), input), QStringLiteral("-o"), QStringLiteral("-")} + options;
    const TRun run =
        memoryLimitKb > 0
            ? ExportTest::Run(QStringLiteral("/bin/sh"),
                              QStringList{QStringLiteral("-c"), QStringLiteral("ulimit -v %1 && exec \"$0\" \"$@\"").arg(memoryLimitKb),
                                          QStringLiteral(GOZINTO_EXPORT)} +
                                  args)
            : Export(args);
    return {run.exitCode, run.out, run.err.toStdString()};
  }
};

// A chain c0 .. cN and a part p_i going into each c_i: without high levels every p_i stands
// on level 0, so N long edges with distinct ends need 1 + 2 + ... + (N - 1) hidden nodes.
QByteArray Staircase(int n) {
  QByteArray lines;
  for (int i = 0; i < n; ++i) lines += QStringLiteral("c%1;c%2\n").arg(i + 1).arg(i).toUtf8();
  for (int i = 2; i <= n; ++i) lines += QStringLiteral("c%1;p%1\n").arg(i).toUtf8();
  return lines;
}

int HiddenNodes(const QByteArray& json) {
  int hidden = 0;
  for (const QJsonValue& node : QJsonDocument::fromJson(json).object()[QStringLiteral("nodes")].toArray())
    hidden += node.toObject()[QStringLiteral("visible")].toBool() ? 0 : 1;
  return hidden;
}

TEST_F(ExportLimitsTest, ASplitOverTheHiddenNodeBudgetStopsWithTheCountAndAWayOut) {
  const QByteArray input = Staircase(100);
  const QStringList separate{QStringLiteral("--no-high-levels"), QStringLiteral("--split-mode"),
                             QStringLiteral("lgesSeparate")};
  const TResult refused = Run(input, separate + QStringList{QStringLiteral("--max-hidden-nodes"), QStringLiteral("4949")});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find(
                "gozinto-export: Splitting the long edges with lgesSeparate needs 4950 hidden nodes, more than the 4949 "
            "allowed: choose lgesNone or a split mode that merges long edges (lgesMergeSource, lgesMergeTarget, "
            "lgesMergeHighest), or allow more hidden nodes\n"),
            std::string::npos)
      << refused.err;
  EXPECT_TRUE(refused.out.isEmpty());

  const TResult atBudget = Run(input, separate + QStringList{QStringLiteral("--max-hidden-nodes"), QStringLiteral("4950")});
  ASSERT_EQ(atBudget.exitCode, 0) << atBudget.err;
  EXPECT_EQ(HiddenNodes(atBudget.out), 4950);
  // The default budget lets a drawing of this size through unchanged.
  const TResult byDefault = Run(input, separate);
  ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
  EXPECT_EQ(byDefault.out, atBudget.out);

  const TResult usage = Run(input, {QStringLiteral("--max-hidden-nodes"), QStringLiteral("-2")});
  EXPECT_EQ(usage.exitCode, 2);
}

TEST_F(ExportLimitsTest, RunningOutOfMemorySaysWhereAndExitsWithOne) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of address space at start and ends the process on a
  // failed allocation instead of throwing; the in-process tests inject the failure instead.
  GTEST_SKIP() << "needs a build without AddressSanitizer";
#else
  // 3,000 long edges need 4.5 million hidden nodes: far more than 1 GB of address space holds.
  const TResult run = Run(Staircase(3000),
                          {QStringLiteral("--no-high-levels"), QStringLiteral("--split-mode"),
                           QStringLiteral("lgesSeparate"), QStringLiteral("--max-hidden-nodes"), QStringLiteral("-1")},
                          1024 * 1024);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(
                "gozinto-export: Out of memory while splitting the long edges with lgesSeparate: they need 4498500 "
            "hidden nodes\n"),
            std::string::npos)
      << run.err;
#endif
}

TEST_F(ExportLimitsTest, TinyWeightsKeepTheScaleFiniteAndTheSizesOfHeavierOnes) {
  const QStringList options{QStringLiteral("--weights"), QStringLiteral("--no-high-levels")};
  // 2^-149 and 2^-148, the smallest subnormals, against 1 and 2.
  const TResult tiny = Run("Car;Wheel;1e-45\nCar;Axle;3e-45\n", options);
  const TResult heavy = Run("Car;Wheel;1\nCar;Axle;2\n", options);
  ASSERT_EQ(tiny.exitCode, 0) << tiny.err;
  ASSERT_EQ(heavy.exitCode, 0) << heavy.err;
  QJsonParseError error;
  const QJsonObject dump = QJsonDocument::fromJson(tiny.out, &error).object();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << tiny.out.toStdString();
  const double scale = dump[QStringLiteral("pixel_per_weight")].toDouble();
  EXPECT_TRUE(std::isfinite(scale) && scale > 0) << scale;
  const QJsonArray tinyNodes = dump[QStringLiteral("nodes")].toArray();
  const QJsonArray heavyNodes = QJsonDocument::fromJson(heavy.out).object()[QStringLiteral("nodes")].toArray();
  ASSERT_EQ(tinyNodes.size(), heavyNodes.size());
  for (qsizetype i = 0; i < tinyNodes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tinyNodes[i].toObject()[QStringLiteral("draw_size")].toInt(),
              heavyNodes[i].toObject()[QStringLiteral("draw_size")].toInt());
    EXPECT_LE(tinyNodes[i].toObject()[QStringLiteral("draw_size")].toInt(), 2 * 1080);
  }
}

TEST_F(ExportLimitsTest, ACaptionTooWideToDrawIsRefusedAndAWideOneMeasured) {
  const TResult refused = Run(QByteArray(5'000'000, 'x') + ";Car\n", {});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("gozinto-export: The caption \"" + std::string(40, 'x') + "...\" (5000000 bytes) is "),
            std::string::npos)
      << refused.err.substr(0, 300);
  EXPECT_NE(refused.err.find(" pixels wide, more than the 16777215 pixels a caption can be drawn\n"), std::string::npos);

  // 200,000 characters fit: the next level stands beyond the whole caption.
  const TResult wide = Run("Car;" + QByteArray(200'000, 'x') + "\n", {QStringLiteral("--caption-position"), QStringLiteral("lgncRight")});
  ASSERT_EQ(wide.exitCode, 0) << wide.err.substr(0, 300);
  const QJsonArray nodes = QJsonDocument::fromJson(wide.out).object()[QStringLiteral("nodes")].toArray();
  ASSERT_EQ(nodes.size(), 2);
  const int carX = nodes[0].toObject()[QStringLiteral("x")].toInt();
  const int partX = nodes[1].toObject()[QStringLiteral("x")].toInt();
  EXPECT_GT(std::abs(carX - partX), 200'000 * 5);
}

}  // namespace
