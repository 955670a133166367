/*
 * Builds a whole monitoring run in a temporary application folder, with a manual clock and an
 * in-process simulator whose published state the run reads through its transport. The constructor
 * wires the request processor, transport and run core together. SetUp writes the simulator's
 * config files, the airports and the aircraft's starting state. Tick moves time on, republishes
 * the aircraft and fires the monitor's timer, and the leg helpers chain ticks into take-off,
 * landing and baton drop, asserting the leg state after each step. The log readers return written
 * lines without time stamps, and FlightLogOnlyReporter writes the real flight log beside an image
 * path that it only names.
 */
#include "leg_fixture.h"

#include <unistd.h>

#include "support/log_lines.h"

namespace quilvane::testing {
namespace {

// Each call gives a fresh folder keyed by process id and a per-process counter, so fixtures in one
// process or in parallel processes never share files; the second fixture in process 4242 gets
// quilvane-leg-4242-2.
std::filesystem::path UniqueFolder() {
  static int counter = 0;
  return std::filesystem::temp_directory_path() /
         ("quilvane-leg-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
}

// A log's lines without time stamps; the file is in the system's code page.
std::vector<std::string> ReadLogLines(const std::filesystem::path& file) {
  return LogLinesWithoutTimeStamps(FromFileCodePage(ReadWholeFile(file)));
}

}  // namespace

// Only the path is made, and it is reported as written; the HH-mm-ss local time in it gives the
// stem that the flight log's name follows.
ReportFile FlightLogOnlyReporter::BuildSummaryImage(const FinishedLeg& /*leg*/) {
  return ReportFile{m_folders.OutputFolder() /
                        ("FlightLog_" + FormatDateTime(m_clock.LocalNow(), "HH-mm-ss", FormatLocale{}) + ".JPG"),
                    true,
                    {}};
}

// The context uses the leg's baton time to find its error log; the recording path is set only when
// a recording source was given.
ReportFile FlightLogOnlyReporter::WriteFlightLog(const FinishedLeg& leg) {
  FlightLogContext context{m_folders,
                           m_clock,
                           m_locale,
                           leg.simVersionName,
                           leg.fsuipcVersionText,
                           m_logs.ErrorLogPathOf(leg.leg.BatonGotUtc),
                           VersionText(false, m_locale)};
  if (recording != nullptr) {
    context.recordingPath = recording->RecordingFile(leg.leg.BatonGotUtc);
  }
  const ReportFile written = quilvane::WriteFlightLog(leg.leg, context);
  // Kept so tests can read the file that was just written.
  lastFlightLog = written.path;
  return written;
}

// Members are built in header order, so the processor, transport and reporters exist before
// RunCore takes references to them, and m_flightLogReporter comes last because it uses the run's
// folders, client and logs. The clock starts at 10:00:00 local with an offset of -60 minutes.
LegFixture::LegFixture()
    : m_appFolder(UniqueFolder()),
      m_clock(MakeDateTime(2004, 3, 10, 10, 0, 0), TimeZoneState{-60, "CET", false}),
      m_processor(m_space,
                  [this](std::uint32_t offset, std::uint32_t count) {
                    // When a request writes the published clock, its value is read back into the
                    // aircraft, so the next publish carries that clock instead of overwriting it.
                    if (sim::WritesPublishedClock(offset, count)) {
                      aircraft.localTime = sim::ReadPublishedClock(m_space, aircraft.localTime);
                    }
                  }),
      m_transport([this](std::span<std::uint8_t> buffer) { return m_processor.Process(buffer); }),
      m_run(RunCoreConfig(m_appFolder, m_locale, [this] { return Utf8FromPath(m_appFolder / "appdata"); }),
            RunCorePorts{m_transport, m_clock, m_ui, m_reporter, m_warnings, m_positions, m_settings}),
      m_client(m_run.Client()),
      m_reader(m_run.Reader()),
      m_config(m_run.SimConfig()),
      m_folders(m_run.Folders()),
      m_logs(m_run.GetLogs()),
      m_errors(m_run.Errors()),
      m_airports(m_run.Airports()),
      m_monitor(m_run.GetMonitor()),
      m_connection(m_run.Connection()),
      m_flightLogReporter(m_folders, m_clock, m_locale, m_client, m_logs) {}

LegFixture::~LegFixture() {
  // Errors are swallowed so that a folder which is already gone or still locked cannot throw from
  // the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_appFolder, ignored);
}

void LegFixture::SetUp() {
  // This appdata folder is the one the RunCoreConfig lambda hands to the run; CrashTolerance=1.5
  // comes back as the leg's ER_CrashTolerance.
  std::filesystem::create_directories(m_appFolder / "appdata" / "Microsoft" / "FS9");
  std::ofstream(m_appFolder / "appdata" / "Microsoft" / "FS9" / "FS9.CFG")
      << "[REALISM]\nCrashDetection=1\nStressDamage=True\nUnlimitedFuel=False\nCrashTolerance=1.5\n"
      << "[Weather]\nLoadWeather=1\nDownloadWindsAloft=1\nDisableTurbulence=0\n";
  // The speeds 163 and 124 written here come back as the leg's ER_Vne and ER_Vcruise.
  std::filesystem::create_directories(m_appFolder / "fs9" / "Aircraft" / "c172");
  std::ofstream(m_appFolder / "fs9" / "Aircraft" / "c172" / "AIRCRAFT.CFG")
      << "[Reference Speeds]\nmax_indicated_speed=163\ncruise_speed=124\n";

  // Two airports 0.2 degrees apart, on the leg's ends.
  m_airports.AddAirport("LSZH", 47.458056, 8.548056);
  m_airports.AddAirport("LSZB", 46.912222, 7.499167);
  // Saved, so that a database file exists on disk before any test runs.
  m_airports.SaveAirportDatabase();

  // Parked on the ground almost exactly at LSZH's coordinates, so the take-off names LSZH.
  aircraft.latitude = 47.458;
  aircraft.longitude = 8.548;
  aircraft.altitudeFeet = 1416;
  aircraft.onGround = true;
  aircraft.totalWeightPounds = 2400;
  aircraft.title = "Cessna Skyhawk 172SP";
  aircraft.counter = 1;
  aircraft.engineType = 0;
  aircraft.engineCount = 1;
  aircraft.localTime = m_clock.LocalNow();
  aircraft.zoneOffsetMinutes = -60;
  // The trailing slash joins onto the relative aircraft path, which points into the c172 folder
  // written above.
  aircraft.installationFolder = Utf8FromPath(m_appFolder / "fs9") + "/";
  aircraft.aircraftPath = "Aircraft\\c172\\c172.air";
  aircraft.fsuipcVersion = 0x34550007;
  // Published before StartUp, so the first read already sees a parked aircraft.
  sim::PublishState(aircraft, m_space);

  m_connection.StartUp();
  // Caps the timer interval at 2000 ms.
  m_monitor.View().timerInterval = m_settings.RefreshTime < 2000 ? m_settings.RefreshTime : 2000;
}

void LegFixture::Tick(double seconds) {
  m_clock.AdvanceSeconds(seconds);
  // Local time counts in days, so one second is 1/86400: Tick(1500) adds about 0.01736.
  aircraft.localTime += seconds / 86400.0;
  sim::PublishState(aircraft, m_space);
  // Before the timer is enabled by connecting, a tick only publishes.
  if (m_monitor.View().timerEnabled) {
    m_monitor.Timer1_Timer();
  }
}

bool LegFixture::TickUntil(std::int16_t state, int maxTicks) {
  // Stops as soon as the state is reached; otherwise runs at most maxTicks one-second ticks.
  for (int i = 0; i < maxTicks && m_monitor.LegState() != state; ++i) {
    Tick();
  }
  return m_monitor.LegState() == state;
}

void LegFixture::ConnectAndSettle() {
  m_connection.Form_Activate();
  // A fatal assertion in a helper only returns from the helper, so the calling test goes on
  // running after it.
  ASSERT_TRUE(m_monitor.View().timerEnabled);
  Tick();
}

void LegFixture::StartLegAndTakeOff() {
  ConnectAndSettle();
  ASSERT_TRUE(m_monitor.View().cmdStart.enabled);
  m_monitor.cmdStart_Click();
  ASSERT_EQ(m_monitor.LegState(), Ready);
  // 5.00002 is the smallest raw speed that reads as at least 5.0 kt, the take-off threshold.
  aircraft.groundSpeedKnots = 5.00002;
  aircraft.indicatedKnots = 5.0;
  Tick();
  ASSERT_EQ(m_monitor.LegState(), EnRoute);
  aircraft.onGround = false;
  aircraft.groundSpeedKnots = 90;
  aircraft.indicatedKnots = 85;
  aircraft.verticalFeetPerMinute = 700;
  aircraft.altitudeFeet = 1500;
  Tick();
}

void LegFixture::Land() {
  aircraft.onGround = true;
  aircraft.touchdownFeetPerMinute = -180;  // a gentle touchdown, as the simulator notes it
  aircraft.gForce = 1.18;
  aircraft.verticalFeetPerMinute = 0;
  aircraft.groundSpeedKnots = 3;
  aircraft.indicatedKnots = 3;
  Tick();
}

void LegFixture::ArriveLandAndDrop() {
  aircraft.latitude = 46.9122;
  aircraft.longitude = 7.4992;
  aircraft.altitudeFeet = 1674;
  aircraft.groundSpeedKnots = 120;
  // 1500 s at 120 kt covers 50 nm, enough for the jump to LSZB not to count as a jump.
  Tick(1500);  // 25 minutes at 120 kt: no jump
  Land();
  ASSERT_EQ(m_monitor.LegState(), Landed);
  // One tick after landing enables the END button that the click then uses.
  Tick();
  m_monitor.cmdStart_Click();
  ASSERT_EQ(m_monitor.LegState(), Dropped);
}

std::vector<std::string> LegFixture::SystemLogLines(const std::string& day) const {
  // An empty `day` means today's local date folder.
  const std::string folder = day.empty() ? FormatDateTime(m_clock.LocalNow(), "yyyy-MM-dd", FormatLocale{}) : day;
  return ReadLogLines(m_appFolder / "OUTPUT" / folder / "SystemLog.TXT");
}

std::vector<std::string> LegFixture::ErrorLogLines() const {
  return ReadLogLines(m_logs.ErrorLogPath());
}

std::string LegFixture::Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  return text;
}

bool LegFixture::Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int LegFixture::CountStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  int count = 0;
  for (const std::string& line : lines) {
    // rfind at position 0 tests only for a prefix, without searching the rest of the line.
    count += line.rfind(prefix, 0) == 0 ? 1 : 0;
  }
  return count;
}

}  // namespace quilvane::testing
