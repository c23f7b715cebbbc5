/*
 * Turns the argument list into one result whose `action` tells the caller what to do; nothing is
 * printed and the program is not ended here. The checks run in a fixed order: help, a failed
 * parse, version, the option values, then FILE, and the first that applies decides. What the user
 * leaves out keeps the default it has in the result, so the options are written only when given.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QDir>

namespace gozinto {

namespace {

// Read as Latin-1 below, so the text has to stay within ASCII: a UTF-8 character would come out as
// several wrong ones.
const char* const kDescription =
    "Shows the bill of materials FILE as a layered graph: parts on the left, products on the\n"
    "right. One edge per line: assembly, then the part that goes into it, split at the\n"
    "separator. Without FILE, reads demo.csv of the working directory.";

}  // namespace

TViewerCommandLine ParseViewerCommandLine(const QStringList& arguments, const QString& startDir) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
  const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                   QStringLiteral("Shows the version."));
  const QCommandLineOption separator(QStringLiteral("separator"),
                                     QStringLiteral("The character between fields (default ;), tab for a tab."),
                                     QStringLiteral("C"));
  const QCommandLineOption skipFirstLine(QStringLiteral("skip-first-line"),
                                         QStringLiteral("The first line is a header row and is not read."));
  const QCommandLineOption encoding(QStringLiteral("encoding"),
                                    QStringLiteral("auto (default: a byte-order mark selects, otherwise UTF-8), "
                                                   "utf-8 or windows-1252."),
                                    QStringLiteral("auto|utf-8|windows-1252"));
  const QCommandLineOption weights(
      QStringLiteral("weights"),
      QStringLiteral("A third field is the edge's quantity: a number from 0 to 1000000000 such as 4, 2.5, +3 or "
                     "1e3, spaces around allowed; a decimal comma (1,5) when the separator is not ','."));
  parser.addOptions({help, version, separator, skipFirstLine, encoding, weights});
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The bill of materials to show."),
                               QStringLiteral("[FILE]"));

  TViewerCommandLine result;
  // Unlike process(), parse() reports a mistake instead of printing it and exiting. The plain
  // search below finds help even when the parse failed; isSet adds spellings the search misses,
  // such as -hv, which the parser splits into -h and -v.
  const bool parsed = parser.parse(arguments);
  // Asked for help, the user gets it even beside a mistake.
  if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h")) ||
      (parsed && parser.isSet(help))) {
    result.action = TViewerCommandLine::help;
    // Parsed before any application object exists, the parser does not know the program's name.
    result.text = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("gozintograph"));
    return result;
  }
  // Returns a copy of `result`, so `return fail(...)` stops at the first mistake. Options accepted
  // before it stay in that copy, which is why the caller has to look at `action` first.
  auto fail = [&](const QString& why) {
    result.action = TViewerCommandLine::error;
    result.text = why;
    return result;
  };
  if (!parsed) return fail(parser.errorText());
  if (parser.isSet(version)) {
    result.action = TViewerCommandLine::version;
    result.text = QStringLiteral("gozintograph %1\n").arg(QStringLiteral(GOZINTO_VERSION));
    return result;
  }
  if (parser.isSet(separator)) {
    // toStdString gives UTF-8, so a character outside ASCII arrives at ParseSeparator as several
    // bytes, while a separator is a single char.
    const std::optional<char> value = ParseSeparator(parser.value(separator).toStdString());
    if (!value) return fail(QStringLiteral("--separator: not one character (or tab): ") + parser.value(separator));
    result.reading.separator = *value;
  }
  if (parser.isSet(encoding)) {
    const std::optional<TTextEncoding> value = ParseEncoding(parser.value(encoding).toStdString());
    if (!value)
      return fail(QStringLiteral("--encoding: unknown value %1 (auto, utf-8 or windows-1252)").arg(parser.value(encoding)));
    result.reading.encoding = *value;
  }
  result.reading.skipFirstLine = parser.isSet(skipFirstLine);
  result.reading.weights = parser.isSet(weights);
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) return fail(QStringLiteral("more than one FILE: ") + files.join(QLatin1Char(' ')));
  // With startDir /home/u/work, ../data/a.csv becomes /home/u/work/../data/a.csv and then
  // /home/u/data/a.csv. An absolute FILE ignores startDir. Without FILE the field stays empty,
  // which tells the caller that none was named.
  if (!files.isEmpty()) result.file = QDir::cleanPath(QDir(startDir).absoluteFilePath(files.first()));
  return result;
}

}  // namespace gozinto
