// Airport lists the user imports, in both formats: line by line, and whole files.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "geo/airport_import.h"
#include "geo/airport_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quilvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    for (const AirportListFormat format : {AirportListFormat::FsHost, AirportListFormat::TTools}) {
      AirportListEntry entry;
      ParseAirportListLine(text.substr(start, end - start), format, entry);
    }
    start = end + 1;
  }
  // The whole file through the importer, from memory that looks like a file.
  const int fd = memfd_create("airports", MFD_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    AirportTable table;
    ImportAirportList(path, size % 2 == 0 ? AirportListFormat::FsHost : AirportListFormat::TTools, table, {});
  }
  close(fd);
  return 0;
}
