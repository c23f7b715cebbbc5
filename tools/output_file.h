#pragma once
// An output file written in full or not at all. GUI-free (POSIX).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gozinto {

/// An output that cannot be written; the message names the file and the reason.
class EOutputError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The bytes go to a temporary file beside the target (a short name of its own, so that it
/// fits wherever the target's name fits), which replaces the target only when every write,
/// the flush to the disk and the close succeeded; otherwise the target stays as it was. The
/// new file keeps an existing target's permissions. "-" is standard output, written straight
/// through; a failed write there is reported all the same. A symbolic link is followed: the
/// file it names is replaced, the link stays.
class TOutputFile {
public:
  /// Checks what can be known before any work: raises EOutputError with
  /// `cannot write "<name>": <reason>` for a name longer than its file system allows, and with
  /// `refusing to replace "<name>": it is not a regular file (<kind>)` for an existing
  /// directory, FIFO, device or socket.
  static void CheckTarget(const std::string& name);

  /// Checks the target and creates the temporary file; raises EOutputError.
  explicit TOutputFile(std::string name);
  /// Removes the temporary file unless Commit succeeded.
  ~TOutputFile();
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  /// Writes all bytes; false after a failure (this or an earlier one), which Commit reports,
  /// so a writer may go on and check once.
  bool Write(std::string_view bytes);
  /// Flushes, closes and renames over the target; raises EOutputError with
  /// `cannot write "<name>": <system error text>` for the first failure of the whole write.
  void Commit();
private:
  [[noreturn]] void Fail(const std::string& reason) const;
  // Asks the system to start writing what has been written since the last request, once
  // that is a few megabytes.
  void StartWriteBack();

  std::string name_;
  std::string target_;     // the file that is replaced: the name with its links resolved
  std::string temporary_;  // empty for standard output and once renamed
  int fd_ = -1;
  int error_ = 0;          // errno of the first failed write
  int64_t written_ = 0;      // bytes written so far
  int64_t writtenBack_ = 0;  // bytes the system was asked to write to the disk
};

}  // namespace gozinto
