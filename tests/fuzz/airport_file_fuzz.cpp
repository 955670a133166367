// The binary airport database file (airports.dat), which may be damaged or foreign.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "geo/airport_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("airports.dat", MFD_CLOEXEC);
  if (fd < 0) {
    return 0;
  }
  if (write(fd, data, size) == static_cast<ssize_t>(size)) {
    quilvane::ReadAirportFile("/proc/self/fd/" + std::to_string(fd));
  }
  close(fd);
  return 0;
}
