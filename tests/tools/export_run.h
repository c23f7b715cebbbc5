#pragma once
// The fixture of the gozinto-export tests: the built binary run as a user runs it, on real
// files in a fresh directory.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <QProcess>
#include <QTemporaryDir>

struct TRun {
  int exitCode;
  QByteArray out;
  QString err;
};

class ExportTest : public ::testing::Test {
protected:
  // `setUp` prepares the process (environment, redirections) before it starts.
  TRun Export(const QStringList& args, const std::function<void(QProcess&)>& setUp = {}) {
    return Run(QStringLiteral(GOZINTO_EXPORT), args, setUp);
  }
  // `input` is the tool's standard input.
  TRun ExportFed(const QStringList& args, const QByteArray& input) {
    return Run(QStringLiteral(GOZINTO_EXPORT), args, {}, input);
  }
  TRun Run(const QString& program, const QStringList& args, const std::function<void(QProcess&)>& setUp = {},
           const QByteArray& input = {}) {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.setProgram(program);
    process.setArguments(args);
    if (setUp) setUp(process);
    process.start();
    // A missing program (xmllint, rsvg-convert) must fail the check, not pass as exit code 0.
    if (!process.waitForStarted()) return {-1, {}, QStringLiteral("cannot start ") + program};
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(240000);
    const int exitCode = process.exitStatus() == QProcess::CrashExit ? -2 : process.exitCode();  // -2: killed
    return {exitCode, process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
  }
  QString Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
};

