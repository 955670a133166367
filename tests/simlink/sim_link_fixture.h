#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>

#include "sim/offset_space.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/in_process_transport.h"
#include "simlink/request_buffer.h"
#include "simlink/sim_readers.h"
#include "simlink/sim_sample.h"
#include "util/clock.h"
#include "util/date_time.h"

namespace quilvane::testing {

// A reader linked in-process to an FS2004-like offset space, on a manual clock.
// Any batch that asks for one of the offsets in m_refused is answered as not
// processed, so a test can make exactly one topic's batch fail.
class SimLinkFixture : public ::testing::Test {
 protected:
  SimLinkFixture()
      : m_processor(m_space),
        m_transport([this](std::span<std::uint8_t> buffer) { return Serve(buffer); }),
        m_client(m_transport),
        m_clock(MakeDateTime(2004, 3, 10, 10, 0, 0)),
        m_reader(m_client, m_clock) {
    m_space.SetU32(0x3304, 0x34550007);
    m_space.SetU32(0x3308, 0xFADE0007);
    // A running simulator's clock: an all-zero one (year 0, day 0) is no simulator's.
    SetSimClock(2004, 70, 10, 0, 0, 0);
  }

  void SetUp() override {
    std::int32_t result = -1;
    ASSERT_TRUE(m_client.FsuipcOpen(0, result)) << result;
    m_batches = 0;
  }

  // The simulator's clock as its offsets hold it.
  void SetSimClock(int year, int dayOfYear, int hour, int minute, int second, std::int16_t zoneOffset) {
    m_space.SetU8(0x0238, static_cast<std::uint8_t>(hour));
    m_space.SetU8(0x0239, static_cast<std::uint8_t>(minute));
    m_space.SetU8(0x023A, static_cast<std::uint8_t>(second));
    m_space.SetU16(0x023E, static_cast<std::uint16_t>(dayOfYear));
    m_space.SetU16(0x0240, static_cast<std::uint16_t>(year));
    m_space.SetS16(0x0246, zoneOffset);
  }

  // Queues a read that leaves only `freeBytes` of the buffer for further records.
  void FillBufferLeaving(std::size_t freeBytes) {
    const std::size_t used = kRequestCapacity - 4 - freeBytes;
    std::int32_t result = -1;
    ASSERT_TRUE(m_client.FsuipcRead(0, static_cast<std::uint32_t>(used - kReadHeaderSize), nullptr, result));
  }

  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  FsuipcClient m_client;
  ManualClock m_clock;
  SimReader m_reader;
  std::set<std::uint32_t> m_refused;
  int m_batches = 0;

 private:
  std::uintptr_t Serve(std::span<std::uint8_t> buffer) {
    ++m_batches;
    bool refuse = false;
    WalkRequests(buffer, [&](const RequestRecord& record) {
      refuse = refuse || m_refused.count(record.offset) > 0;
      return true;
    });
    return refuse ? sim::kReplyRefused : m_processor.Process(buffer);
  }
};

// A sample with every field set to something no read would produce.
inline SimSample DistinctiveSample() {
  SimSample s;
  s.SimLocalTime = 1.5;
  s.SimUtcTime = 2.5;
  s.PcLocalTime = 3.5;
  s.PcUtcTime = 4.5;
  s.SimZoneOffset = 77;
  s.PrevPcUtcTime = 5.5;
  s.PcTimer = 6.5;
  s.PrevPcTimer = 7.5;
  s.Latitude = 8.5;
  s.Longitude = 9.5;
  s.Altitude = 10.5;
  s.PrevLatitude = 11.5;
  s.PrevLongitude = 12.5;
  s.PrevAltitude = 13.5;
  s.NearAirportFound = true;
  s.NearAirportIdent = "ZZZZ";
  s.NearAirportDistance = 14.5;
  s.GroundSpeed = 15.5;
  s.Ias = 16.5;
  s.VerticalSpeed = 17.5;
  s.Heading = 21.5;
  s.WindComponent = 18.5;
  s.PrevTotalWeight = 19.5;
  s.TotalWeight = 20.5;
  s.ReadOk = true;
  s.OnGround = true;
  s.Slew = true;
  s.RealismOk = true;
  s.WeatherOk = true;
  s.Crashed = true;
  s.Overspeed = true;
  s.AircraftTitle = "Old title";
  s.AircraftCounter = 42;
  s.EngineType = 3;
  s.SimRate = 4.0;
  s.SimConfigOk = true;
  s.Refueled = true;
  s.Jumped = true;
  s.OnGroundReady = true;
  s.EnRouteOk = true;
  return s;
}

// A folder of its own for each test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::filesystem::temp_directory_path() /
             ("quilvane_" + std::string(info->test_suite_name()) + "_" + std::string(info->name()));
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

  // Writes a file below the folder, creating its folders; returns its path.
  std::filesystem::path Write(const std::filesystem::path& relative, const std::string& contents) const {
    const std::filesystem::path file = m_path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << contents;
    return file;
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace quilvane::testing
