#include "util/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quilvane {
namespace {

// `create`: a new, empty file; otherwise an existing one, opened for writing so that
// it can be flushed (Windows flushes only handles that may write).
std::FILE* OpenFile(const std::filesystem::path& file, bool create) {
#ifdef _WIN32
  return _wfopen(file.c_str(), create ? L"wb" : L"r+b");
#else
  return std::fopen(file.c_str(), create ? "wb" : "r+b");
#endif
}

std::string ErrnoText(int error) {
  return error == 0 ? "write failed" : std::string(std::strerror(error));
}

// Pushes what the system holds of the file to the disk: a later crash or power loss
// keeps it, and a disk that turns out to be full says so here and not afterwards.
bool SyncOpenFile(std::FILE* f) {
#ifdef _WIN32
  return _commit(_fileno(f)) == 0;
#else
  return ::fsync(::fileno(f)) == 0;
#endif
}

}  // namespace

bool RenameOver(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string& problem,
                bool durable) {
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    // Where a rename cannot replace a file, the old one goes first.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ec.clear();
    std::filesystem::rename(temporary, file, ec);
  }
  if (ec) {
    problem = ec.message();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
#ifndef _WIN32
  if (!durable) {
    return true;
  }
  // The new name itself is kept only once the folder is on the disk too.
  const int folder = ::open(file.parent_path().empty() ? "." : file.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
#else
  (void)durable;  // Windows keeps a renamed name with the file's own flush
#endif
  return true;
}

namespace {

void Discard(std::FILE* f, const std::filesystem::path& temporary) {
  if (f != nullptr) {
    std::fclose(f);
  }
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
}

}  // namespace

std::filesystem::path TemporaryNameFor(const std::filesystem::path& file) {
  std::filesystem::path temporary = file;
  temporary.replace_filename(file.stem().string() + ".partial" + file.extension().string());
  return temporary;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string& problem,
                         bool durable) {
  const std::filesystem::path temporary = TemporaryNameFor(file);
  errno = 0;
  std::FILE* f = OpenFile(temporary, true);
  if (f == nullptr) {
    problem = ErrnoText(errno);
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0 &&
                       (!durable || SyncOpenFile(f));
  if (!written) {
    problem = ErrnoText(errno);
    Discard(f, temporary);
    return false;
  }
  errno = 0;
  if (std::fclose(f) != 0) {
    problem = ErrnoText(errno);
    Discard(nullptr, temporary);
    return false;
  }
  return RenameOver(temporary, file, problem, durable);
}

bool CommitFile(const std::filesystem::path& temporary, const std::filesystem::path& file, std::string& problem) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(temporary, ec);
  if (ec || size == 0) {
    problem = ec ? ec.message() : "nothing was written";
    Discard(nullptr, temporary);
    return false;
  }
  errno = 0;
  std::FILE* f = OpenFile(temporary, false);
  if (f == nullptr || !SyncOpenFile(f)) {
    problem = ErrnoText(errno);
    Discard(f, temporary);
    return false;
  }
  std::fclose(f);
  return RenameOver(temporary, file, problem, true);
}

bool CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to, std::string& problem) {
  std::ifstream in(from, std::ios::binary);
  if (!in) {
    problem = "cannot read " + from.filename().string();
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    problem = "cannot read " + from.filename().string();
    return false;
  }
  return WriteFileAtomically(to, bytes, problem);
}

}  // namespace quilvane
