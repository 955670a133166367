#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "simlink/ipc_transport.h"

namespace quilvane {

// A transport that hands the buffer straight to a server function in this
// process, for tests and benchmarks, with switches that make each step fail.
class InProcessTransport final : public IpcTransport {
 public:
  // The server: processes a buffer in place and returns the reply value.
  using Server = std::function<std::uintptr_t(std::span<std::uint8_t>)>;

  // The failures a test can ask for.
  struct Faults {
    bool noServer = false;        // no window of either class
    bool fallbackOnly = false;    // only the simulator's own window
    bool registerFails = false;   // the message cannot be registered
    bool atomFails = false;       // the buffer name cannot be added
    bool mappingExists = false;   // a buffer of that name is already there
    bool mappingFails = false;    // the buffer cannot be created
    bool viewFails = false;       // the buffer cannot be mapped
    int unansweredSends = 0;      // this many sends go unanswered (-1: every one)
    std::uint32_t sendError = 0;  // the system error of an unanswered send (0: time-out)
    bool replyOverride = false;   // answer `reply` instead of the server's value
    std::uintptr_t reply = 0;
    // Changes the buffer after the server answered (a garbled reply).
    std::function<void(std::span<std::uint8_t>)> tamper;
  };

  // Serves through `server`.
  explicit InProcessTransport(Server server);

  // The failures to play; change them at any time.
  Faults& faults() { return m_faults; }

  // The number of sends attempted so far.
  int SendCount() const { return m_sendCount; }

  // The milliseconds paused so far (nothing really sleeps).
  int PausedMilliseconds() const { return m_pausedMs; }

  // The name the client gave the buffer at its last open.
  const std::string& MappingName() const { return m_name; }

  ServerFind FindServer() override;
  bool RegisterMessage() override;
  bool AddAtom(const std::string& name) override;
  MappingCreate CreateMapping(const std::string& name, std::size_t size) override;
  std::uint8_t* MapView() override;
  SendOutcome Send(int timeoutMs) override;
  void Close() override;
  std::uint32_t ProcessId() override { return 0x1A2B; }
  void Pause(int milliseconds) override { m_pausedMs += milliseconds; }

 private:
  Server m_server;
  Faults m_faults;
  std::vector<std::uint8_t> m_buffer;
  bool m_mapped = false;
  std::string m_name;
  int m_sendCount = 0;
  int m_pausedMs = 0;
};

}  // namespace quilvane
