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
