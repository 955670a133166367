// The flight log at the end of a leg, and the organisers' check of a posted one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "records/app_folders.h"
#include "records/flight_log.h"
#include "records/flight_log_check.h"
#include "util/clock.h"
#include "util/date_time.h"
#include "util/paths.h"

namespace {

using namespace quilvane;

// A leg like a real relay leg: Zurich to Geneva in a Boeing 737 with four errors, its
// error log of five-line entries in the temporary folder, the image named by the clock.
class BenchLeg {
 public:
  BenchLeg()
      : m_folder(std::filesystem::temp_directory_path() / ("quilvane-bench-flightlog-" + std::to_string(getpid()))),
        m_clock(MakeDateTime(2004, 3, 10, 12, 30, 5), TimeZoneState{-60, "CET", false}),
        m_folders(m_folder, m_clock) {
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    leg.BatonGotUtc = MakeDateTime(2004, 3, 10, 10, 50, 0);
    leg.BatonDroppedUtc = MakeDateTime(2004, 3, 10, 11, 40, 12);
    leg.TO_SysTime = MakeDateTime(2004, 3, 10, 10, 58, 38);
    leg.TO_FsTime = MakeDateTime(2004, 3, 10, 11, 58, 40);
    leg.TO_Lat = 47.4647;
    leg.TO_Lon = 8.5492;
    leg.TO_Airport = "LSZH";
    leg.TO_AirportDist = 0.4;
    leg.TO_GrossWeight = 121450;
    leg.LD_SysTime = MakeDateTime(2004, 3, 10, 11, 36, 2);
    leg.LD_FsTime = MakeDateTime(2004, 3, 10, 12, 36, 4);
    leg.LD_Lat = 46.2381;
    leg.LD_Lon = 6.1089;
    leg.LD_Airport = "LSGG";
    leg.LD_AirportDist = 0.6;
    leg.LD_GrossWeight = 117310.5;
    leg.ER_Aircraft = "Boeing 737-400 Swiss";
    leg.ER_AircraftType = "J2";
    leg.ER_Vne = 340;
    leg.ER_Vcruise = 290;
    leg.ER_Samples = 2240;
    leg.ER_SumIAS = 2240 * 271.4;
    leg.ER_SumWind = 2240 * -18.2;
    leg.ER_MaxGS = 436.2;
    leg.ER_MaxIAS = 301.7;
    leg.ER_MaxAlt = 27012;
    leg.ER_CrashTolerance = 1.5;
    leg.ER_ErrorCount = 4;
    leg.SU_Valid = false;
    leg.SU_Distance = 123.9;

    const std::filesystem::path errors = m_folders.TempFolder() / "$ERRORS_2004-03-10--10-50-00.TXT";
    for (int entry = 0; entry < 8; ++entry) {
      AppendTextLine(errors, "10.03.2004 12:1" + std::to_string(entry) + ":07  ERROR NEW:      [Rate 1x]");
      AppendTextLine(errors,
                     "10.03.2004 12:10:07        AT        N46\xC2\xB0 58.2' / E7\xC2\xB0 21.9' at 27012ft "
                     "GS:431kts, IAS:298kts, VS:0ft/min");
      AppendTextLine(errors, "10.03.2004 12:10:07        STATE     [RATE=2]");
      AppendTextLine(errors, "10.03.2004 12:10:07        AIRCRAFT  Boeing 737-400 Swiss / Counter 3");
      AppendTextLine(errors, "10.03.2004 12:10:07   ");
    }
    m_errorLog = errors;
    leg.SU_ImagePath = Utf8FromPath(m_folders.OutputFolder() / "FlightLog_12-30-05.JPG");
  }
  ~BenchLeg() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  FlightLogContext Context() const {
    return FlightLogContext{m_folders, m_clock, m_locale, "FS2004", "3.455g", m_errorLog, "v.0.001 R0"};
  }

  LegRecord leg;

 private:
  std::filesystem::path m_folder;
  FormatLocale m_locale;
  ManualClock m_clock;
  AppFolders m_folders;
  std::filesystem::path m_errorLog;
};

// Writes the whole log into a new file: under a temporary name, flushed to the disk,
// then renamed.
void BM_WriteFlightLog(benchmark::State& state) {
  BenchLeg bench;
  const FlightLogContext context = bench.Context();
  std::filesystem::path file;
  for (auto _ : state) {
    const ReportFile written = WriteFlightLog(bench.leg, context);
    file = written.path;
    state.PauseTiming();
    // Each leg writes a fresh file; an existing one would be appended to.
    const std::string bytes = ReadWholeFile(file);
    const auto checks = CheckFlightLogBytes(bytes);
    std::filesystem::remove(file);
    state.ResumeTiming();
    if (!written.written || checks.size() != 1 || checks[0].verdict != FlightLogVerdict::Match ||
        bytes.find("[RATE=2]") == std::string::npos) {
      state.SkipWithError("the written flight log is not a whole, matching log with its errors");
      break;
    }
  }
}
BENCHMARK(BM_WriteFlightLog)->Unit(benchmark::kMicrosecond);

// The lines alone, without the file: where the writer's time goes.
void BM_FlightLogLines(benchmark::State& state) {
  BenchLeg bench;
  const FlightLogContext context = bench.Context();
  for (auto _ : state) {
    benchmark::DoNotOptimize(FlightLogLines(bench.leg, context));
  }
}
BENCHMARK(BM_FlightLogLines)->Unit(benchmark::kMicrosecond);

// The organisers' check of one posted log that matches.
void BM_VerifyFlightLog(benchmark::State& state) {
  BenchLeg bench;
  const std::filesystem::path file = WriteFlightLog(bench.leg, bench.Context()).path;
  const std::string bytes = ReadWholeFile(file);
  for (auto _ : state) {
    const auto checks = CheckFlightLogBytes(bytes);
    if (checks.size() != 1 || checks[0].verdict != FlightLogVerdict::Match) {
      state.SkipWithError("the log did not match");
      break;
    }
    benchmark::DoNotOptimize(checks);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_VerifyFlightLog)->Unit(benchmark::kMicrosecond);

}  // namespace
