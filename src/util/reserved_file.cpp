/*
 * Sets aside disk room ahead of time and later spends it. ReserveFile creates a file whose blocks
 * are really allocated and flushed. WriteIntoReservedFile overwrites that same file in place, cuts
 * it to the content's length, flushes it and renames it over the target through RenameOver. The
 * two calls must come in that order on the same spare path. A failed reservation removes the file,
 * so a later write finds it missing and reports that.
 */
#include "util/reserved_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "util/atomic_file.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quilvane {

bool ReserveFile(const std::filesystem::path& file, std::uintmax_t bytes) {
#ifdef _WIN32
  std::FILE* f = _wfopen(file.c_str(), L"wb");
  if (f == nullptr) {
    return false;
  }
  // Written, not only sized: a sparse or lazily grown file would promise room it has not got.
  const std::string block(4096, '\0');
  bool ok = true;
  // Only whole blocks are written, so the size is rounded up: asking for 5000 bytes writes two
  // blocks, 8192 bytes.
  for (std::uintmax_t done = 0; ok && done < bytes; done += block.size()) {
    ok = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  }
  // The flush and commit still run after a failed write, and the write, the flush and the commit
  // must all succeed for the result to be true.
  ok = std::fflush(f) == 0 && _commit(_fileno(f)) == 0 && ok;
  std::fclose(f);
#else
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    return false;
  }
  // posix_fallocate allocates the blocks rather than only setting the length, so the room is
  // really taken before the file is flushed.
  bool ok = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes)) == 0 && ::fsync(fd) == 0;
  ::close(fd);
#endif
  if (!ok) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  }
  return ok;
}

bool WriteIntoReservedFile(const std::filesystem::path& spare, const std::filesystem::path& target,
                           std::string_view content, std::string& problem) {
  std::error_code ec;
  const std::uintmax_t room = std::filesystem::file_size(spare, ec);
  if (ec || room < content.size()) {
    problem = ec ? ec.message() : "the reserved room is too small";
    return false;
  }
  // Cleared here so that the message below reports only an error set by the calls that follow.
  errno = 0;
#ifdef _WIN32
  std::FILE* f = _wfopen(spare.c_str(), L"r+b");
  bool ok = f != nullptr && std::fwrite(content.data(), 1, content.size(), f) == content.size() &&
            std::fflush(f) == 0 && _chsize_s(_fileno(f), static_cast<long long>(content.size())) == 0 &&
            _commit(_fileno(f)) == 0;
  if (f != nullptr) {
    ok = std::fclose(f) == 0 && ok;
  }
#else
  const int fd = ::open(spare.c_str(), O_WRONLY);
  bool ok = fd >= 0 && ::pwrite(fd, content.data(), content.size(), 0) == static_cast<ssize_t>(content.size()) &&
            ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
  if (fd >= 0) {
    ok = ::close(fd) == 0 && ok;
  }
#endif
  if (!ok) {
    problem = errno != 0 ? std::strerror(errno) : "the reserved room could not be written";
    return false;
  }
  return RenameOver(spare, target, problem);
}

}  // namespace quilvane
