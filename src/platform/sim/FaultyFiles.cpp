// Fault injection over a file service.
#include "platform/sim/FaultyFiles.h"

namespace quib {
namespace {

using Op = FaultyFiles::Op;

// Gives the operation's name for the log entries Begin writes, such as "Read <path>"; "?" is
// returned only for a value outside the enumeration.
const char* Name(Op op) {
  switch (op) {
    case Op::kFileExists: return "FileExists";
    case Op::kFileSize: return "FileSize";
    case Op::kOpenRead: return "OpenRead";
    case Op::kRead: return "Read";
    case Op::kCreate: return "Create";
    case Op::kWrite: return "Write";
    case Op::kCommit: return "Commit";
    case Op::kCopy: return "Copy";
    case Op::kLink: return "Link";
    case Op::kDelete: return "Delete";
    case Op::kReplace: return "Replace";
  }
  return "?";
}

/// Runs an operation of the inner service, ending it on the owner also when it throws.
template <class Action>
auto Run(FaultyFiles& owner, Action&& action) {
  // The result is default-constructed and then assigned, so the action must return a
  // default-constructible value; actions with nothing to return give true for that reason. End
  // runs on both paths, so an inner operation that throws still counts toward StopAfter; if it was
  // the chosen stop, End throws ProcessStopped in place of the inner error.
  decltype(action()) result;
  try {
    result = action();
  } catch (...) {
    owner.End();
    throw;
  }
  owner.End();
  return result;
}

// For example, Injected("Cannot open file", "a.txt") gives: Cannot open file "a.txt". (injected
// fault)
PlatformError Injected(const std::string& what, const std::string& path) {
  return PlatformError(what + " \"" + path + "\". (injected fault)");
}

class FaultyInputFile final : public InputFile {
 public:
  FaultyInputFile(FaultyFiles& owner, std::unique_ptr<InputFile> inner, std::string path)
      : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}
  std::size_t Read(void* buffer, std::size_t size) override {
    // The injected failure comes before the inner file reads anything, so its position is
    // unchanged. End still runs, so when this read is also the chosen stop, ProcessStopped is
    // thrown instead of the injected error.
    if (owner_.Begin(Op::kRead, path_)) {
      owner_.End();
      throw Injected("Cannot read file", path_);
    }
    return Run(owner_, [&] { return inner_->Read(buffer, size); });
  }

 private:
  FaultyFiles& owner_;
  std::unique_ptr<InputFile> inner_;
  std::string path_;
};

class FaultyOutputFile final : public OutputFile {
 public:
  FaultyOutputFile(FaultyFiles& owner, std::unique_ptr<OutputFile> inner, std::string path)
      : owner_(owner), inner_(std::move(inner)), path_(std::move(path)) {}
  void Write(const void* data, std::size_t size) override {
    if (owner_.Begin(Op::kWrite, path_)) {
      // Half the bytes, rounded down, reach the inner file before the throw, leaving a torn file
      // as a full disk does; for example, size 7 writes 3 bytes.
      inner_->Write(data, size / 2);
      owner_.End();
      throw Injected("Cannot write file", path_);
    }
    Run(owner_, [&] {
      inner_->Write(data, size);
      return true;
    });
  }
  void Commit() override {
    // On an injected failure the inner file is never committed; when this wrapper is destroyed,
    // the inner file is closed as it is.
    if (owner_.Begin(Op::kCommit, path_)) {
      owner_.End();
      throw Injected("Cannot write file", path_);
    }
    Run(owner_, [&] {
      inner_->Commit();
      return true;
    });
  }

 private:
  FaultyFiles& owner_;
  std::unique_ptr<OutputFile> inner_;
  std::string path_;
};

}  // namespace

// A fault with no op counts operations of every kind.
void FaultyFiles::FailAt(int n, bool persistent) { faults_.push_back(Fault{std::nullopt, n, persistent}); }

void FaultyFiles::Fail(Op op, int n, bool persistent) { faults_.push_back(Fault{op, n, persistent}); }

// The stop is kept as an absolute count: with 4 operations run, StopAfter(2) stops after the 6th.
// A stop_at_ of 0 means no stop.
void FaultyFiles::StopAfter(int k) { stop_at_ = operations_ + k; }

void FaultyFiles::Restart() {
  faults_.clear();
  operations_ = 0;
  stop_at_ = 0;
  stopped_ = false;
  log_.clear();
}

bool FaultyFiles::Begin(Op op, const std::string& path) {
  // Checked before counting, so once stopped nothing more is counted or logged.
  if (stopped_) throw ProcessStopped{};
  ++operations_;
  log_.push_back(std::string(Name(op)) + " " + path);
  bool fail = false;
  // Every matching fault counts down on each operation, and several may fire on the same one. For
  // example, Fail(kWrite, 2): the first Write takes the countdown from 2 to 1 and passes, and the
  // second Write fails. A persistent fault stays at 1, so it fails every later match.
  for (Fault& fault : faults_) {
    // A countdown of 0 marks a spent fault.
    if (fault.countdown <= 0 || (fault.op && *fault.op != op)) continue;
    if (fault.countdown > 1) {
      --fault.countdown;
      continue;
    }
    fail = true;
    if (!fault.persistent) fault.countdown = 0;
  }
  return fail;
}

void FaultyFiles::End() {
  // This runs after the operation's effect on the inner service, so the chosen operation completes
  // before the stop.
  if (stop_at_ != 0 && operations_ == stop_at_) {
    stopped_ = true;
    throw ProcessStopped{};
  }
}

bool FaultyFiles::FileExists(const std::string& path) {
  const bool fail = Begin(Op::kFileExists, path);
  // Short-circuiting means a failed call never reaches the inner service, so nothing changes on
  // disk.
  const bool exists = !fail && inner_.FileExists(path);
  End();
  return exists;
}

std::int64_t FaultyFiles::FileSize(const std::string& path) {
  const bool fail = Begin(Op::kFileSize, path);
  const std::int64_t size = fail ? -1 : inner_.FileSize(path);
  End();
  return size;
}

std::unique_ptr<InputFile> FaultyFiles::OpenRead(const std::string& path) {
  if (Begin(Op::kOpenRead, path)) {
    End();
    throw Injected("Cannot open file", path);
  }
  std::unique_ptr<InputFile> file = Run(*this, [&] { return inner_.OpenRead(path); });
  // The file is wrapped so that its reads are counted, logged and can fail through this same
  // object.
  return std::make_unique<FaultyInputFile>(*this, std::move(file), path);
}

std::unique_ptr<OutputFile> FaultyFiles::Create(const std::string& path) {
  if (Begin(Op::kCreate, path)) {
    End();
    throw Injected("Cannot create file", path);
  }
  std::unique_ptr<OutputFile> file = Run(*this, [&] { return inner_.Create(path); });
  return std::make_unique<FaultyOutputFile>(*this, std::move(file), path);
}

bool FaultyFiles::Copy(const std::string& from, const std::string& to) {
  // Both paths go into one log entry, as in "Copy a b".
  const bool fail = Begin(Op::kCopy, from + " " + to);
  const bool copied = !fail && inner_.Copy(from, to);
  End();
  return copied;
}

bool FaultyFiles::Link(const std::string& existing, const std::string& link) {
  const bool fail = Begin(Op::kLink, existing + " " + link);
  const bool linked = !fail && inner_.Link(existing, link);
  End();
  return linked;
}

bool FaultyFiles::Delete(const std::string& path) {
  const bool fail = Begin(Op::kDelete, path);
  const bool deleted = !fail && inner_.Delete(path);
  End();
  return deleted;
}

bool FaultyFiles::Replace(const std::string& from, const std::string& to) {
  const bool fail = Begin(Op::kReplace, from + " " + to);
  const bool replaced = !fail && inner_.Replace(from, to);
  End();
  return replaced;
}

}  // namespace quib
