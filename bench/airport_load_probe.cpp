// airport-load-probe: what loading "airports.dat" costs a program in memory. Run as a fresh
// process by bench_airports, so that nothing a benchmark did before is counted: it notes
// its resident memory with an empty airport database (the empty program), loads the file
// of DATA_FOLDER the way the monitor does, and prints one line
//
//   airports COUNT resident BYTES peak BYTES
//
// with the resident memory the loaded database adds and the most it added at any moment of
// the load, both over the empty program. Exit code 1 when nothing was loaded.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "geo/airport_database.h"

namespace {

// A "Vm..." figure of /proc/self/status in bytes; 0 when it cannot be read.
long long StatusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) {
      return std::strtoll(line.c_str() + key.size() + 1, nullptr, 10) * 1024;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: airport-load-probe DATA_FOLDER\n");
    return 2;
  }
  quilvane::AirportDatabase db(argv[1]);
  // The peak so far is forgotten: from here on it is the load's.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long long empty = StatusBytes("VmRSS");
  if (!db.EnsureLoaded()) {
    return 1;
  }
  const long long loaded = StatusBytes("VmRSS");
  const long long peak = StatusBytes("VmHWM");
  std::printf("airports %d resident %lld peak %lld\n", db.Count(), loaded - empty, peak - empty);
  return 0;
}
