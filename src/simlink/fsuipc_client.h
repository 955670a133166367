#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simlink/ipc_transport.h"
#include "simlink/request_buffer.h"

namespace quilvane {

class UserInterface;

// The link's error codes; each operation reports one of them.
enum FsuipcError : std::int32_t {
  kFsuipcOk = 0,
  kFsuipcAlreadyOpen = 1,
  kFsuipcNoServer = 2,
  kFsuipcRegisterFailed = 3,
  kFsuipcAtomFailed = 4,
  kFsuipcMappingFailed = 5,
  kFsuipcViewFailed = 6,
  kFsuipcWrongVersion = 7,
  kFsuipcWrongSimulator = 8,
  kFsuipcNotOpen = 9,
  kFsuipcNothingQueued = 10,
  kFsuipcTimedOut = 11,
  kFsuipcSendFailed = 12,
  kFsuipcBadData = 13,
  kFsuipcWrongServer = 14,
  kFsuipcBufferFull = 15,
  kFsuipcBusy = 16,  // a call made while a batch waits for its reply
};

// The client side of the simulator interface: opens the link, queues reads and
// writes in the shared request buffer, sends them in one message and copies the
// answers back. One link per client; used from the UI thread only.
//
// A simulator that does not answer holds a batch for up to eleven sends of 2 s with
// 100 ms pauses between them. So that the window never looks dead for longer than
// one send, the client runs the program's pending events after every send that
// failed, after every pause and after every batch. Those events may close the link:
// a batch still waiting then ends at once with kFsuipcNotOpen. They cannot open the
// link, queue, or send while a batch waits: such calls get kFsuipcBusy.
class FsuipcClient {
 public:
  // Runs the program's pending window events.
  using EventPump = std::function<void()>;

  // Speaks through `transport`, which outlives the client; `pump` (none: no events
  // run) lets the window paint and take clicks while the simulator is slow.
  explicit FsuipcClient(IpcTransport& transport, EventPump pump = {});
  ~FsuipcClient();

  FsuipcClient(const FsuipcClient&) = delete;
  FsuipcClient& operator=(const FsuipcClient&) = delete;

  // Opens the link and runs the version handshake; requestedVersion 0 accepts any simulator.
  bool FsuipcOpen(std::uint32_t requestedVersion, std::int32_t& result);

  // Queues a read of `count` bytes at `offset`; the answer lands in `destination`
  // at the next FsuipcProcess. A null destination or zero count is sent but not copied.
  bool FsuipcRead(std::uint32_t offset, std::uint32_t count, void* destination, std::int32_t& result);

  // Queues a write of `count` bytes from `source` (copied at once) to `offset`.
  bool FsuipcWrite(std::uint32_t offset, std::uint32_t count, const void* source, std::int32_t& result);

  // Sends every queued request and delivers the answers.
  bool FsuipcProcess(std::int32_t& result);

  // Ends the link and releases everything; safe when nothing is open.
  void FsuipcClose();

  // The program's connect: reset, open, learn the version texts, or tell the user why not.
  bool FsuipcConnect(UserInterface& ui);

  // True while a link is open.
  bool IsOpen() const { return m_view != nullptr; }

  // The interface's version word read at open (0 before).
  std::uint32_t FsuipcVersion() const { return m_fsuipcVersion; }

  // The simulator version number (low 16 bits after a successful open).
  std::uint32_t SimVersionWord() const { return m_simVersionWord; }

  // The simulator's name after a connect, e.g. "FS2004"; "" before.
  const std::string& SimVersionName() const { return m_simVersionName; }

  // The interface's version as text after a connect, e.g. "3.455" or "3.455g".
  const std::string& FsuipcVersionText() const { return m_fsuipcVersionText; }

  // The interface's version as a number after a connect, e.g. 3.455.
  double FsuipcVersionNumber() const { return m_fsuipcVersionNumber; }

  // The message of an error code ("" beyond the table).
  static std::string ErrorText(std::int32_t code);

  // The simulator's name for a version number ("" beyond the table).
  static std::string SimulatorName(std::uint32_t versionNumber);

  // The version text and number of an interface version word.
  static std::string VersionTextOf(std::uint32_t versionWord);
  static double VersionNumberOf(std::uint32_t versionWord);

 private:
  // A read waiting for its answer: where it goes and how much was asked.
  struct PendingRead {
    void* destination = nullptr;
    std::uint32_t count = 0;
  };

  bool Handshake(std::int32_t& result);
  SendOutcome SendWithRetries();
  void LetEventsRun();
  bool DeliverAnswers();
  void ResetLinkState();

  IpcTransport& m_transport;
  EventPump m_pump;
  bool m_waiting = false;  // a batch is out and its reply not yet in
  bool m_opening = false;  // the open's handshake runs: no events after its batches
  std::uint32_t m_fsuipcVersion = 0;
  std::uint32_t m_simVersionWord = 0;
  std::uint16_t m_libVersion = 0;
  bool m_usedFallback = false;
  bool m_hasAtom = false;
  std::uint8_t* m_view = nullptr;
  RequestWriter m_writer;
  std::vector<PendingRead> m_pending;  // the read numbered n in the batch is m_pending[n - 1]
  std::uint32_t m_batch = 1;           // the serial of the batch being queued, 1 to 65535
  std::vector<std::uint8_t> m_answer;  // the server's answer, copied before it is read
  std::string m_simVersionName;
  std::string m_fsuipcVersionText;
  double m_fsuipcVersionNumber = 0;
};

}  // namespace quilvane
