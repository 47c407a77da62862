// Real files through the Win32 file functions.
#include "platform/win32/Win32Files.h"

#include <limits>

#include "platform/win32/Win32Error.h"
#include "platform/win32/Win32Handles.h"

namespace quib {
namespace {

using namespace win32;

// Owns the file through a Handle guard, so the file is closed when the object goes.
class Win32InputFile final : public InputFile {
 public:
  explicit Win32InputFile(Handle file) : file_(std::move(file)) {}
  std::size_t Read(void* buffer, std::size_t size) override {
    std::size_t total = 0;
    while (total < size) {
      // Each call asks for at most 1 GiB (1 << 30) so the count fits ReadFile's DWORD; e.g. 3 GiB
      // takes three calls.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file_.get(), static_cast<char*>(buffer) + total, chunk, &got, nullptr))
        ThrowLastError("ReadFile");
      // A successful read of zero bytes is end of file, so only there does Read return less than
      // size; e.g. asking 100 bytes of a 60-byte file returns 60.
      if (got == 0) break;
      total += got;
    }
    return total;
  }

 private:
  Handle file_;
};

class Win32OutputFile final : public OutputFile {
 public:
  Win32OutputFile(Handle file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  void Write(const void* data, std::size_t size) override {
    std::size_t total = 0;
    while (total < size) {
      // Same 1 GiB chunking as Read, for WriteFile's DWORD count.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - total, 1u << 30));
      DWORD written = 0;
      // A write that succeeds yet writes nothing is treated as a failure, since the loop would
      // otherwise never end.
      if (!WriteFile(file_.get(), static_cast<const char*>(data) + total, chunk, &written, nullptr) ||
          written == 0)
        ThrowFileError("write", path_, GetLastError());
      total += written;
    }
  }
  // Flushes and closes the file, throwing if either step fails; afterwards the guard is empty, so
  // a second Commit returns at once.
  void Commit() override {
    if (!file_.valid()) return;
    const bool flushed = FlushFileBuffers(file_.get()) != 0;
    // Read before CloseHandle can overwrite the thread's last error.
    const DWORD code = GetLastError();
    // Released into CloseHandle so the guard no longer holds the handle and cannot close it a
    // second time, even when closing fails.
    const bool closed = CloseHandle(file_.release()) != 0;
    if (!flushed || !closed) ThrowFileError("write", path_, code);
  }

 private:
  Handle file_;
  std::string path_;
};

}  // namespace

bool Win32Files::FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // False both for a path that cannot be read and for a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::int64_t Win32Files::FileSize(const std::string& path) {
  // Opened with read and write sharing so a file another program is writing can still be measured;
  // returns -1 when it cannot be opened or sized.
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return -1;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return -1;
  return size.QuadPart;
}

std::unique_ptr<InputFile> Win32Files::OpenRead(const std::string& path) {
  // Sharing only reads: others may read alongside, and the open fails if the file is already open
  // for writing.
  Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) ThrowFileError("open", path, GetLastError());
  return std::make_unique<Win32InputFile>(std::move(file));
}

std::unique_ptr<OutputFile> Win32Files::Create(const std::string& path) {
  // CREATE_ALWAYS empties an existing file or makes a new one; sharing 0 keeps every other open
  // out while this one holds it.
  Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid()) ThrowFileError("create", path, GetLastError());
  return std::make_unique<Win32OutputFile>(std::move(file), path);
}

bool Win32Files::Copy(const std::string& from, const std::string& to) {
  // TRUE makes the copy fail rather than overwrite an existing target.
  return CopyFileA(from.c_str(), to.c_str(), TRUE) != 0;
}

bool Win32Files::Link(const std::string& existing, const std::string& link) {
  // CreateHardLinkA takes the new link first, so the arguments are swapped relative to this
  // method's order.
  return CreateHardLinkA(link.c_str(), existing.c_str(), nullptr) != 0;
}

bool Win32Files::Delete(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool Win32Files::Replace(const std::string& from, const std::string& to) {
  // Overwrites an existing target; MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace quib
