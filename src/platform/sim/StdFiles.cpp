// Real files through the standard libraries.
#include "platform/sim/StdFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quib {
namespace {

namespace fs = std::filesystem;

// Reads errno at the moment of the call, so it must run before any other call that could overwrite
// it; Commit takes it before fclose for this reason.
std::string Reason() { return std::strerror(errno); }

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

class StdInputFile final : public InputFile {
 public:
  explicit StdInputFile(FilePtr file) : file_(std::move(file)) {}
  std::size_t Read(void* buffer, std::size_t size) override {
    const std::size_t got = std::fread(buffer, 1, size, file_.get());
    // fread also returns fewer bytes than asked at end of file; only ferror separates a failure
    // from that, so a short read at the end returns its count, and zero means the end.
    if (got < size && std::ferror(file_.get())) throw PlatformError("Read error: " + Reason());
    return got;
  }

 private:
  FilePtr file_;
};

class StdOutputFile final : public OutputFile {
 public:
  StdOutputFile(FilePtr file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  void Write(const void* data, std::size_t size) override {
    if (!file_) throw PlatformError("File \"" + path_ + "\" is closed");
    if (std::fwrite(data, 1, size, file_.get()) != size)
      throw PlatformError("Cannot write file \"" + path_ + "\". " + Reason());
  }
  void Commit() override {
    if (!file_) return;
    // Releasing first means the handle is closed exactly once here even when a step fails;
    // afterwards file_ is null, so a second Commit returns at once and Write throws "is closed".
    std::FILE* file = file_.release();
    bool ok = std::fflush(file) == 0;
#ifdef _WIN32
    ok = ok && _commit(_fileno(file)) == 0;
#else
    ok = ok && fsync(fileno(file)) == 0;
#endif
    // Taken before fclose, which may itself set errno.
    const std::string reason = Reason();
    // fclose runs even after a failed flush or sync, so the handle is closed either way.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) throw PlatformError("Cannot write file \"" + path_ + "\". " + reason);
  }

 private:
  // Without Commit, the deleter closes the file and any close error goes unreported.
  FilePtr file_;
  std::string path_;
};

}  // namespace

std::string StdFiles::NativePath(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  std::string native = path;
  // Backslashes become slashes, so "dir\\a.txt" opens "dir/a.txt".
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
#endif
}

bool StdFiles::FileExists(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(NativePath(path), error);
}

std::int64_t StdFiles::FileSize(const std::string& path) {
  // A file that exists but cannot be opened for reading reports -1, like a missing one.
  FilePtr file(std::fopen(NativePath(path).c_str(), "rb"));
  if (!file) return -1;
  std::error_code error;
  const auto size = fs::file_size(NativePath(path), error);
  return error ? -1 : static_cast<std::int64_t>(size);
}

std::unique_ptr<InputFile> StdFiles::OpenRead(const std::string& path) {
  std::error_code error;
  FilePtr file;
  // A directory is never opened; the error from is_directory is ignored, so fopen is still tried.
  if (!fs::is_directory(NativePath(path), error)) file.reset(std::fopen(NativePath(path).c_str(), "rb"));
  if (!file) throw PlatformError("Cannot open file \"" + path + "\". " + Reason());
  return std::make_unique<StdInputFile>(std::move(file));
}

std::unique_ptr<OutputFile> StdFiles::Create(const std::string& path) {
  FilePtr file(std::fopen(NativePath(path).c_str(), "wb"));
  if (!file) throw PlatformError("Cannot create file \"" + path + "\". " + Reason());
  // Callers write in large pieces of their own; a stream buffer would only split them.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);
  return std::make_unique<StdOutputFile>(std::move(file), path);
}

bool StdFiles::Copy(const std::string& from, const std::string& to) {
  std::error_code error;
  // copy_options::none makes an existing destination an error, so Copy returns false instead of
  // overwriting.
  return fs::copy_file(NativePath(from), NativePath(to), fs::copy_options::none, error) && !error;
}

bool StdFiles::Link(const std::string& existing, const std::string& link) {
  std::error_code error;
  // Fails when link already exists.
  fs::create_hard_link(NativePath(existing), NativePath(link), error);
  return !error;
}

bool StdFiles::Delete(const std::string& path) {
  return std::remove(NativePath(path).c_str()) == 0;
}

bool StdFiles::Replace(const std::string& from, const std::string& to) {
  std::error_code error;
  // An existing target file is replaced.
  fs::rename(NativePath(from), NativePath(to), error);
  return !error;
}

}  // namespace quib
