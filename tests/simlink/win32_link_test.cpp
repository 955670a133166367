// The Windows link against the Windows build of quilvane-sim, run as its own
// process: on a pilot's PC, or on Linux under Wine with a display.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The link's IpcTransport::AddAtom, not the macro for AddAtomA.
#undef AddAtom

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "simlink/clock_sync.h"
#include "simlink/fsuipc_client.h"
#include "simlink/request_buffer.h"
#include "simlink/sim_offsets.h"
#include "simlink/sim_readers.h"
#include "simlink/win32_transport.h"
#include "util/clock.h"
#include "util/date_time.h"

namespace quilvane {
namespace {

// The window classes and message as the interface defines them, spelled out here
// rather than taken from the link's own constants, so a slip there shows up.
constexpr const char* kUipcMain = "UIPCMAIN";
constexpr const char* kFs98Main = "FS98MAIN";
constexpr const char* kLinkMessage = "FSASMLIB:IPC";

// How often, 20 ms apart, a test looks again for something a process has still to do.
constexpr int kPolls = 1500;

// The program as Windows names it. A cross build hands over its Linux path; Wine
// shows the Linux root as drive Z:.
std::string SimProgramPath() {
  std::string path = QUILVANE_SIM_PATH;
  if (!path.empty() && path.front() == '/') {
    path = "Z:" + path;
  }
  for (char& c : path) {
    if (c == '/') {
      c = '\\';
    }
  }
  return path;
}

// A top-level window of `windowClass`, owned by `processId` unless that is 0.
HWND FindWindowOf(const char* windowClass, DWORD processId) {
  HWND window = nullptr;
  while ((window = FindWindowExA(nullptr, window, windowClass, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (processId == 0 || owner == processId) {
      return window;
    }
  }
  return nullptr;
}

// True once no window of either class is left (a killed server's may linger a moment).
bool NoServerWindows() {
  for (int i = 0; i < kPolls; ++i) {
    if (FindWindowOf(kUipcMain, 0) == nullptr && FindWindowOf(kFs98Main, 0) == nullptr) {
      return true;
    }
    Sleep(20);
  }
  return false;
}

// Runs the Windows quilvane-sim for one test and ends it however the test ends.
class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess() { Kill(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts the program with a window of `windowClass` and waits for that window.
  bool Start(const char* windowClass, const std::vector<std::string>& extra = {}) {
    Kill();
    std::string command = "\"" + SimProgramPath() + "\" --class " + windowClass;
    for (const std::string& argument : extra) {
      command += " " + argument;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      ADD_FAILURE() << "cannot start " << command << " (error " << GetLastError() << ")";
      return false;
    }
    CloseHandle(process.hThread);
    m_process = process.hProcess;
    m_processId = process.dwProcessId;
    m_windowClass = windowClass;
    for (int i = 0; i < kPolls; ++i) {
      if (FindWindowOf(windowClass, m_processId) != nullptr) {
        return true;
      }
      if (WaitForSingleObject(m_process, 20) == WAIT_OBJECT_0) {
        ADD_FAILURE() << command << " ended before showing its window";
        return false;
      }
    }
    ADD_FAILURE() << command << " showed no window";
    return false;
  }

  // Waits for the program to end by itself; false when it still runs. Its exit code goes to `code`.
  bool WaitForExit(DWORD& code) {
    if (m_process == nullptr || WaitForSingleObject(m_process, 30000) != WAIT_OBJECT_0) {
      return false;
    }
    GetExitCodeProcess(m_process, &code);
    CloseHandle(m_process);
    m_process = nullptr;
    m_processId = 0;
    return true;
  }

  // Ends the program at once, as a crash would, and waits until its window is gone.
  void Kill() {
    if (m_process == nullptr) {
      return;
    }
    TerminateProcess(m_process, 1);
    WaitForSingleObject(m_process, INFINITE);
    CloseHandle(m_process);
    m_process = nullptr;
    for (int i = 0; i < kPolls && FindWindowOf(m_windowClass.c_str(), m_processId) != nullptr; ++i) {
      Sleep(20);
    }
    m_processId = 0;
  }

 private:
  HANDLE m_process = nullptr;
  DWORD m_processId = 0;
  std::string m_windowClass;
};

// Every test starts with no server window on the desktop.
class Win32LinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(NoServerWindows()) << "a server window from elsewhere is open"; }
};

TEST_F(Win32LinkTest, OpensHandshakesReadsASampleAndSetsTheClock) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(kUipcMain));
  Win32Transport transport;
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(client.SimVersionWord(), 7u);
  EXPECT_EQ(client.FsuipcVersion(), 0x36240000u);

  ManualClock pcClock(MakeDateTime(2004, 3, 10, 12, 0, 0));
  SimReader reader(client, pcClock);
  SimSample sample;
  ASSERT_TRUE(reader.ReadSimSample(sample));
  EXPECT_GT(sample.SimLocalTime, MakeDateTime(2020, 1, 1, 0, 0, 0));
  EXPECT_NEAR(sample.Latitude, 47.458056, 1e-6);
  EXPECT_NEAR(sample.Longitude, 8.548056, 1e-6);
  EXPECT_TRUE(sample.OnGround);
  EXPECT_EQ(sample.SimRate, 1.0);
  EXPECT_GT(sample.TotalWeight, 0);
  EXPECT_EQ(sample.AircraftTitle, "Cessna Skyhawk 172SP");
  EXPECT_FALSE(sample.Slew || sample.Crashed);

  // 2004-03-10 21:30:15 is day 70. The simulator's clock runs on from what we wrote.
  const DayCount written = MakeDateTime(2004, 3, 10, 21, 30, 15);
  ClockSync sync(client, reader);
  ASSERT_TRUE(sync.WriteSimClock(written));
  DayCount simLocal = 0;
  std::int16_t zone = 0;
  ASSERT_TRUE(reader.ReadSimClock(simLocal, zone));
  EXPECT_EQ(FormatDateTime(simLocal, "yyyy-MM-dd", FormatLocale{}), "2004-03-10");
  EXPECT_GE(simLocal, written - 0.5 / 86400);
  EXPECT_LT(simLocal, written + 10.0 / 1440);
  bool moved = false;
  for (int i = 0; i < kPolls && !moved; ++i) {
    Sleep(20);
    ASSERT_TRUE(reader.ReadSimClock(simLocal, zone));
    moved = simLocal > written + 0.5 / 86400;
  }
  EXPECT_TRUE(moved) << "the simulator's clock stands still";
  client.FsuipcClose();
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(Win32LinkTest, WithoutAServerWindowTheOpenGivesCode2) {
  Win32Transport transport;
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcNoServer);
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(Win32LinkTest, AnOldInterfaceIsRefusedWithTheCodeOfTheClassFound) {
  Win32Transport transport;
  FsuipcClient client(transport);
  std::int32_t result = -1;
  {
    SimProcess sim;
    ASSERT_TRUE(sim.Start(kUipcMain, {"--fsuipc-version", "0x19980004"}));
    EXPECT_FALSE(client.FsuipcOpen(0, result));
    EXPECT_EQ(result, kFsuipcWrongVersion);
  }
  {
    // Only the simulator's own window: perhaps a network client without its server.
    SimProcess sim;
    ASSERT_TRUE(sim.Start(kFs98Main, {"--fsuipc-version", "0x19980004"}));
    EXPECT_FALSE(client.FsuipcOpen(0, result));
    EXPECT_EQ(result, kFsuipcWrongServer);
  }
  EXPECT_FALSE(client.IsOpen());
}

TEST_F(Win32LinkTest, AKilledSimulatorFailsTheProcessAndARestartedOneOpensAgain) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(kFs98Main, {"--fs2002"}));
  Win32Transport transport;
  FsuipcClient client(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(client.SimVersionWord(), 6u);

  sim.Kill();
  std::uint16_t onGround = 0;
  ASSERT_TRUE(client.FsuipcRead(kFieldOnGround.offset, kFieldOnGround.size, &onGround, result));
  EXPECT_FALSE(client.FsuipcProcess(result));
  EXPECT_TRUE(result == kFsuipcTimedOut || result == kFsuipcSendFailed) << result;
  EXPECT_EQ(onGround, 0);
  EXPECT_TRUE(client.IsOpen());

  client.FsuipcClose();
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcNoServer);

  ASSERT_TRUE(sim.Start(kFs98Main));
  ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(client.SimVersionWord(), 7u);
  ASSERT_TRUE(client.FsuipcRead(kFieldOnGround.offset, kFieldOnGround.size, &onGround, result));
  EXPECT_TRUE(client.FsuipcProcess(result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(onGround, 1);
}

TEST_F(Win32LinkTest, AMappingLeftUnderOurNameGivesCode5) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(kUipcMain));
  char name[64];
  std::snprintf(name, sizeof name, "FSASMLIB:IPC:%lX:1", static_cast<unsigned long>(GetCurrentProcessId()));
  HANDLE stale = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(kRequestBufferSize), name);
  ASSERT_NE(stale, nullptr);
  Win32Transport transport;
  FsuipcClient client(transport);
  std::int32_t result = -1;
  EXPECT_FALSE(client.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcMappingFailed);
  EXPECT_FALSE(client.IsOpen());
  CloseHandle(stale);
  EXPECT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
}

TEST_F(Win32LinkTest, ClosingTheServerWindowEndsTheProgramCleanly) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(kFs98Main));
  const HWND server = FindWindowOf(kFs98Main, 0);
  ASSERT_NE(server, nullptr);
  ASSERT_TRUE(PostMessageA(server, WM_CLOSE, 0, 0));
  DWORD code = 99;
  ASSERT_TRUE(sim.WaitForExit(code)) << "the program still runs";
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(NoServerWindows());
}

// A buffer of our own, sent by hand: a read of the simulator version word.
class HandMadeBuffer {
 public:
  HandMadeBuffer(const std::string& name, std::size_t size) : m_name(name) {
    m_mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(size), name.c_str());
    if (m_mapping != nullptr) {
      m_view = static_cast<std::uint8_t*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, 0));
    }
    if (m_view != nullptr) {
      RequestWriter writer({m_view, size});
      writer.QueueRead(kFieldSimVersion.offset, kFieldSimVersion.size, 0);
      writer.Terminate();
    }
  }
  ~HandMadeBuffer() {
    if (m_view != nullptr) {
      UnmapViewOfFile(m_view);
    }
    if (m_mapping != nullptr) {
      CloseHandle(m_mapping);
    }
  }
  HandMadeBuffer(const HandMadeBuffer&) = delete;
  HandMadeBuffer& operator=(const HandMadeBuffer&) = delete;

  bool Ready() const { return m_view != nullptr; }

  // Sends the link's message with an atom of `atomName`; false when it was not answered.
  bool Send(HWND server, const std::string& atomName, DWORD_PTR& reply) const {
    const UINT message = RegisterWindowMessageA(kLinkMessage);
    const ATOM atom = GlobalAddAtomA(atomName.c_str());
    if (message == 0 || atom == 0) {
      return false;
    }
    const LRESULT sent = SendMessageTimeoutA(server, message, atom, 0, SMTO_BLOCK, 2000, &reply);
    GlobalDeleteAtom(atom);
    return sent != 0;
  }

  // The answer the server wrote for the read, 0 while unanswered.
  std::uint32_t Answer() const { return LoadU32(m_view + kReadHeaderSize); }

  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
  HANDLE m_mapping = nullptr;
  std::uint8_t* m_view = nullptr;
};

std::string OwnBufferName(int tryCounter) {
  char name[64];
  std::snprintf(name, sizeof name, "FSASMLIB:IPC:%lX:%d", static_cast<unsigned long>(GetCurrentProcessId()),
                tryCounter);
  return name;
}

TEST_F(Win32LinkTest, TheServerOpensOnlyBuffersOfTheLinksOwnNamesAndSize) {
  SimProcess sim;
  ASSERT_TRUE(sim.Start(kUipcMain));
  const HWND server = FindWindowOf(kUipcMain, 0);
  ASSERT_NE(server, nullptr);
  DWORD_PTR reply = 99;

  // A buffer of the link's form is served.
  const HandMadeBuffer own(OwnBufferName(7), kRequestBufferSize);
  ASSERT_TRUE(own.Ready());
  ASSERT_TRUE(own.Send(server, own.Name(), reply));
  EXPECT_EQ(reply, 1u);
  EXPECT_EQ(own.Answer(), 0xFADE0007u);

  // The same object reached through a namespace prefix, and an object of another
  // name, are never opened.
  const HandMadeBuffer viaPrefix(OwnBufferName(8), kRequestBufferSize);
  ASSERT_TRUE(viaPrefix.Ready());
  reply = 99;
  ASSERT_TRUE(viaPrefix.Send(server, "Local\\" + viaPrefix.Name(), reply));
  EXPECT_EQ(reply, 0u);
  EXPECT_EQ(viaPrefix.Answer(), 0u);

  char foreignName[64];
  std::snprintf(foreignName, sizeof foreignName, "QuilvaneTest:Foreign:%lX",
                static_cast<unsigned long>(GetCurrentProcessId()));
  const HandMadeBuffer foreign(foreignName, kRequestBufferSize);
  ASSERT_TRUE(foreign.Ready());
  reply = 99;
  ASSERT_TRUE(foreign.Send(server, foreign.Name(), reply));
  EXPECT_EQ(reply, 0u);
  EXPECT_EQ(foreign.Answer(), 0u);

  // A buffer smaller than agreed is not used either.
  const HandMadeBuffer small(OwnBufferName(9), 4096);
  ASSERT_TRUE(small.Ready());
  reply = 99;
  ASSERT_TRUE(small.Send(server, small.Name(), reply));
  EXPECT_EQ(reply, 0u);
  EXPECT_EQ(small.Answer(), 0u);
}

}  // namespace
}  // namespace quilvane
