// Whole legs on the in-process link that end in a real flight log, compared with
// the golden files in golden/ and checked by the verifier.

#include <cstdlib>

#include "leg_fixture.h"
#include "records/flight_log_check.h"
#include "util/text.h"

namespace quilvane::testing {
namespace {

// The folder of the golden files in the sources.
std::filesystem::path GoldenFolder() {
  return std::filesystem::path(QUILVANE_SOURCE_DIR) / "tests" / "monitor" / "golden";
}

class FlightLogLegTest : public LegFixture {
 protected:
  void SetUp() override {
    LegFixture::SetUp();
    UseRealFlightLog();
  }

  // The flight log's bytes as written.
  std::string WrittenBytes() const { return ReadWholeFile(m_flightLogReporter.lastFlightLog); }

  // The flight log as UTF-8 with only what varies from run to run replaced: the
  // temporary application folder in the image's path, and the program's version.
  std::string Normalised() const {
    std::string text = FromFileCodePage(WrittenBytes());
    const std::filesystem::path image =
        m_monitor.Leg().SU_ImagePath.empty() ? std::filesystem::path() : PathFromUtf8(m_monitor.Leg().SU_ImagePath);
    text = ReplaceAll(text, "\r\n" + Utf8FromPath(image) + "\r\n",
                      "\r\n@APP@/" + image.lexically_relative(m_appFolder).generic_string() + "\r\n");
    return ReplaceAll(text, std::string(kFlightLogHeading) + VersionText(false, m_locale) + "\r\n",
                      std::string(kFlightLogHeading) + "@VERSION@\r\n");
  }

  // Compares with the golden file; QUILVANE_UPDATE_GOLDEN=1 writes it instead.
  void ExpectGolden(const std::string& name) {
    ASSERT_FALSE(m_flightLogReporter.lastFlightLog.empty()) << "no flight log was written";
    const std::filesystem::path golden = GoldenFolder() / name;
    const std::string actual = Normalised();
    const char* update = std::getenv("QUILVANE_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
      std::ofstream(golden, std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, ReadWholeFile(golden)) << "compare with " << golden;
  }

  // The flight log sits beside its image and is named like it.
  void ExpectNamedLikeTheImage() const {
    const std::string image = m_monitor.Leg().SU_ImagePath;
    ASSERT_GE(image.size(), 4u);
    EXPECT_EQ(Utf8FromPath(m_flightLogReporter.lastFlightLog), image.substr(0, image.size() - 4) + ".TXT");
    EXPECT_EQ(m_ui.opened.back(), m_flightLogReporter.lastFlightLog) << "the log is opened for the pilot";
  }

  // Flies from LSZH towards LSZB with a head wind, `ticks` seconds apart.
  void Cruise(int ticks) {
    aircraft.onGround = false;
    aircraft.headingDegrees = 235;
    aircraft.windDirectionDegrees = 235;
    aircraft.windSpeedKnots = 12;
    for (int i = 0; i < ticks; ++i) {
      aircraft.groundSpeedKnots = 100 + 10 * i;
      aircraft.indicatedKnots = 105 + 10 * i;
      aircraft.altitudeFeet = 1500 + 400 * i;
      aircraft.verticalFeetPerMinute = 400;
      aircraft.totalWeightPounds -= 1;
      aircraft.latitude -= 0.01;
      Tick(21);  // past the wind's renewal period, so every sample has a fresh wind
    }
  }
};

TEST_F(FlightLogLegTest, CleanLeg) {
  StartLegAndTakeOff();
  Cruise(5);
  ArriveLandAndDrop();
  EXPECT_TRUE(m_monitor.Leg().SU_Valid);
  ExpectNamedLikeTheImage();
  ExpectGolden("clean_leg.TXT");
}

TEST_F(FlightLogLegTest, AnAircraftTitleWithLineBreaksStartsNoLineOfItsOwn) {
  // A title as a hostile add-on could set it: it must not put a second ID into the log.
  aircraft.title = "Cessna\r\nValidation-ID:            000 000 000 (Rev. 1)";
  StartLegAndTakeOff();
  Cruise(2);
  ArriveLandAndDrop();
  const std::string text = FromFileCodePage(WrittenBytes());
  std::size_t ids = 0;
  for (std::size_t at = text.find("\nValidation-ID:"); at != std::string::npos;
       at = text.find("\nValidation-ID:", at + 1)) {
    ++ids;
  }
  EXPECT_EQ(ids, 1u) << text;
  const auto checks = CheckFlightLogBytes(WrittenBytes());
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << checks[0].problem;
  EXPECT_EQ(checks[0].values.ER_Aircraft, "[P1] Cessna  Validation-ID:            000 000 000 (Rev. 1)");
}

TEST_F(FlightLogLegTest, Crash) {
  StartLegAndTakeOff();
  Cruise(3);
  aircraft.crashed = true;
  Tick();
  ASSERT_EQ(m_monitor.LegState(), Waiting);
  EXPECT_TRUE(m_monitor.Leg().LD_Crashed);
  ExpectNamedLikeTheImage();
  ExpectGolden("crash.TXT");
}

TEST_F(FlightLogLegTest, AbortBeforeTakeOff) {
  ConnectAndSettle();
  m_monitor.cmdStart_Click();
  Tick(30);
  m_ui.yesNoAnswer = true;
  m_monitor.cmdAbort_Click();
  ASSERT_EQ(m_monitor.LegState(), Waiting);
  EXPECT_TRUE(m_monitor.Leg().ER_Aborted);
  ExpectNamedLikeTheImage();
  ExpectGolden("abort_before_takeoff.TXT");
}

TEST_F(FlightLogLegTest, InvalidLegWithErrors) {
  StartLegAndTakeOff();
  Cruise(2);
  aircraft.slew = true;
  Tick(2);
  Tick(2);
  aircraft.slew = false;
  Tick(2);
  aircraft.simRate = 2;
  Tick();
  aircraft.simRate = 1;
  Tick();
  aircraft.totalWeightPounds += 80;  // refuelled in flight
  Tick();
  Cruise(2);
  ArriveLandAndDrop();
  // Slew, the rate change to 2x and the one back to 1x, and the refuelling.
  EXPECT_EQ(m_monitor.Leg().ER_ErrorCount, 4) << Joined(ErrorLogLines());
  EXPECT_FALSE(m_monitor.Leg().SU_Valid);
  ExpectNamedLikeTheImage();
  ExpectGolden("invalid_leg_with_errors.TXT");
}

// Where a checked value's text begins in a log: the first line after the value's
// section heading that begins with its padded label.
std::size_t ValueStart(const std::string& log, const CheckedValue& value) {
  const std::size_t section = log.find(std::string("\r\n") + value.section + "\r\n");
  if (section == std::string::npos) {
    return std::string::npos;
  }
  std::string label = std::string("\r\n  ") + value.label;
  label.append(2 + kFlightLogLabelWidth - label.size(), ' ');
  const std::size_t line = log.find(label, section);
  return line == std::string::npos ? line : line + label.size();
}

// The golden logs pass the verifier as they stand; a one-character change of any of
// the nine checked values, at the first or at the last character the ID covers
// (the altitude's first 4, the aircraft's first 10), makes them fail it.
TEST(GoldenFlightLogs, PassTheVerifierAndFailItWithAnyCheckedValueChanged) {
  for (const char* name : {"clean_leg.TXT", "crash.TXT", "abort_before_takeoff.TXT", "invalid_leg_with_errors.TXT"}) {
    const std::string log = ReadWholeFile(GoldenFolder() / name);
    ASSERT_FALSE(log.empty()) << name;
    const auto checks = CheckFlightLogBytes(log);
    ASSERT_EQ(checks.size(), 1u) << name;
    EXPECT_EQ(checks[0].verdict, FlightLogVerdict::Match) << name << ": " << checks[0].problem;

    for (const CheckedValue& value : CheckedValues()) {
      const std::size_t start = ValueStart(log, value);
      ASSERT_NE(start, std::string::npos) << name << " " << value.name;
      const std::size_t end = log.find("\r\n", start);
      std::size_t covered = end - start;
      if (std::string_view(value.name) == "ER_MaxAlt") {
        covered = std::min<std::size_t>(covered, 4);
      } else if (std::string_view(value.name) == "ER_Aircraft") {
        covered = std::min<std::size_t>(covered, 10);
      }
      for (const std::size_t at : {start, start + covered - 1}) {
        std::string changed = log;
        changed[at] = changed[at] == '0' ? '1' : '0';
        const auto changedChecks = CheckFlightLogBytes(changed);
        ASSERT_EQ(changedChecks.size(), 1u);
        EXPECT_EQ(changedChecks[0].verdict, FlightLogVerdict::Mismatch)
            << name << ": " << value.name << " changed at " << at - start << " to "
            << changed.substr(start, end - start);
      }
    }
  }
}

}  // namespace
}  // namespace quilvane::testing
