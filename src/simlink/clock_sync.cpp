#include "simlink/clock_sync.h"

#include <array>
#include <cstdint>

namespace quilvane {
namespace {

std::array<std::uint8_t, 2> LittleEndian16(int value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

}  // namespace

ClockSync::ClockSync(FsuipcClient& client, SimReader& reader) : m_client(client), m_reader(reader) {}

bool ClockSync::WriteSimClock(DayCount localTime) {
  // The simulator takes whole seconds; a time that rounds up to midnight is the next day's.
  const CalendarFields fields = FieldsFromDayCountToSecond(localTime);
  CalendarFields newYear;
  newYear.year = fields.year;
  newYear.month = 1;
  newYear.day = 1;
  CalendarFields date = fields;
  date.hour = date.minute = date.second = date.millisecond = 0;
  const int dayOfYear = static_cast<int>(DayCountFromFields(date) - DayCountFromFields(newYear)) + 1;

  const std::array<std::uint8_t, 3> time = {static_cast<std::uint8_t>(fields.hour),
                                            static_cast<std::uint8_t>(fields.minute),
                                            static_cast<std::uint8_t>(fields.second)};
  const std::array<std::uint8_t, 2> day = LittleEndian16(dayOfYear);
  const std::array<std::uint8_t, 2> year = LittleEndian16(fields.year);

  // Whatever was queued is sent even when a later write could not be queued.
  std::int32_t result = kFsuipcOk;
  bool allQueued = m_client.FsuipcWrite(kOffsetClockTime, 3, time.data(), result);
  allQueued = m_client.FsuipcWrite(kOffsetClockDayOfYear, 2, day.data(), result) && allQueued;
  allQueued = m_client.FsuipcWrite(kOffsetClockYear, 2, year.data(), result) && allQueued;
  const bool processed = m_client.FsuipcProcess(result);
  if (processed) {
    // Set back by more than a day ("+ date" on a simulator dated later), it is still its clock.
    m_reader.ClockWasSet();
  }
  return allQueued && processed;
}

DayCount ClockSync::SyncedLocalTime(const SimSample& sample, bool withDate) {
  const double zoneDays = static_cast<double>(sample.SimZoneOffset) / 1440.0;
  if (withDate) {
    return sample.PcUtcTime - zoneDays;
  }
  // Hour and minute of the two UTC clocks; the seconds are left as they are.
  const CalendarFields simUtc = FieldsFromDayCountToSecond(sample.SimUtcTime);
  const CalendarFields pcUtc = FieldsFromDayCountToSecond(sample.PcUtcTime);
  const int minutes = (pcUtc.hour * 60 + pcUtc.minute) - (simUtc.hour * 60 + simUtc.minute);
  return sample.SimLocalTime + static_cast<double>(minutes) / 1440.0;
}

bool ClockSync::SyncSimClock(SimSample& sample, bool withDate) {
  // Times left over from an earlier sample (or none at all) would set the
  // simulator to a moment long past, so nothing is written without a fresh one.
  if (!m_reader.ReadSimSample(sample)) {
    return false;
  }
  return WriteSimClock(SyncedLocalTime(sample, withDate));
}

}  // namespace quilvane
