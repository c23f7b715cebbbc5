/*
 * Writes output through a temporary file that takes the target's place by a rename, or straight to
 * standard output for "-". The constructor checks the name, resolves a symbolic link and opens the
 * descriptor; Write then sends bytes and keeps the first error instead of throwing. Commit must
 * come last: it raises that kept error, or flushes, closes and renames. An object destroyed before
 * that succeeds removes its temporary file, and the target is untouched.
 */
#include "tools/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

namespace gozinto {

namespace {

bool IsStandardOutput(const std::string& name) { return name == "-"; }

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string DirectoryOf(const std::string& path) {
  // A bare name such as "out.json" has an empty parent, which stands for the current directory.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

mode_t NewFileMode() {
  // umask can only be read by setting it, so the old mask is put back at once; a mask of 022 gives
  // 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void TOutputFile::CheckTarget(const std::string& name) {
  if (IsStandardOutput(name)) return;
  struct stat status {};
  // A failed stat passes, since the target may not exist yet. stat follows links, so a link to a
  // directory is refused too.
  if (stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    throw EOutputError("refusing to replace " + Quoted(name) + ": it is not a regular file (" +
                       KindOf(status.st_mode) + ")");
  const std::string base = std::filesystem::path(name).filename().string();
  const long limit = pathconf(DirectoryOf(name).c_str(), _PC_NAME_MAX);
  // pathconf gives -1 for no limit as well as for an error; both skip the check.
  if (limit > 0 && base.size() > static_cast<size_t>(limit))
    throw EOutputError("cannot write " + Quoted(name) + ": its name is " + std::to_string(base.size()) +
                       " bytes long, its file system allows at most " + std::to_string(limit));
}

TOutputFile::TOutputFile(std::string name) : name_(std::move(name)) {
  CheckTarget(name_);
  if (IsStandardOutput(name_)) {
    fd_ = STDOUT_FILENO;
    return;
  }
  target_ = name_;
  struct stat status {};
  const bool exists = stat(name_.c_str(), &status) == 0;
  std::error_code error;
  if (exists && std::filesystem::is_symlink(name_, error)) {
    const std::filesystem::path resolved = std::filesystem::canonical(name_, error);
    if (!error) target_ = resolved.string();
  }
  // The directory is that of the resolved target, because rename cannot cross file systems.
  std::string pattern = DirectoryOf(target_) + "/.gozXXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) Fail(std::strerror(errno));
  temporary_ = buffer.data();
  // Permissions are a courtesy: a file system without them (FAT) still takes the data.
  static_cast<void>(fchmod(fd_, exists ? (status.st_mode & 07777) : NewFileMode()));
}

TOutputFile::~TOutputFile() {
  if (temporary_.empty()) return;
  if (fd_ >= 0) close(fd_);
  unlink(temporary_.c_str());
}

bool TOutputFile::Write(std::string_view bytes) {
  while (error_ == 0 && !bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing sets no errno; counting it as a full disk also ends the loop.
      error_ = written < 0 ? errno : ENOSPC;
      break;
    }
    // A write may take only part: of 100 bytes with 60 taken, the next round sends the remaining
    // 40.
    bytes.remove_prefix(static_cast<size_t>(written));
    written_ += written;
  }
  StartWriteBack();
  return error_ == 0;
}

void TOutputFile::StartWriteBack() {
#ifdef __linux__
  // The disk takes the data while the rest is being written: the flush of Commit then waits
  // for the last stretch only, where it waited for the whole file. (Standard output and
  // other files that do not take it just ignore the request.)
  constexpr int64_t kStretch = int64_t{8} << 20;
  if (temporary_.empty() || written_ - writtenBack_ < kStretch) return;
  static_cast<void>(sync_file_range(fd_, writtenBack_, written_ - writtenBack_, SYNC_FILE_RANGE_WRITE));
  writtenBack_ = written_;
#endif
}

void TOutputFile::Commit() {
  if (error_ != 0) Fail(std::strerror(error_));
  if (IsStandardOutput(name_)) return;
  // A full or failing disk may only show when the data reaches it.
  if (fsync(fd_) != 0 && errno != EINVAL) Fail(std::strerror(errno));
  // The descriptor is given up before close, so the destructor does not close it again if close or
  // rename fails, yet still unlinks the temporary file.
  const int fd = std::exchange(fd_, -1);
  if (close(fd) != 0) Fail(std::strerror(errno));
  if (rename(temporary_.c_str(), target_.c_str()) != 0) Fail(std::strerror(errno));
  temporary_.clear();
}

void TOutputFile::Fail(const std::string& reason) const {
  throw EOutputError(IsStandardOutput(name_) ? "cannot write to standard output: " + reason
                                             : "cannot write " + Quoted(name_) + ": " + reason);
}

}  // namespace gozinto
