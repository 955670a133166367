// quilvane-sim against clients of the same user that break the link's rules on
// purpose. Whatever they do, the simulator keeps running and a well-behaved
// client keeps getting its answers within the link's time-out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim_process.h"
#include "simlink/fsuipc_client.h"
#include "simlink/posix_link.h"
#include "simlink/request_buffer.h"
#include "simlink/sim_offsets.h"

namespace quilvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The time-out the client gives one message.
constexpr int kLinkTimeoutMs = 2000;

constexpr const char* kBufferName = "FSASMLIB:IPC:1:1";

// A buffer holding one read of the interface version word; sealed or not, of any size.
int MakeRequestBuffer(bool sealed, std::size_t size = kRequestBufferSize) {
  const int fd = memfd_create(kBufferName, MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return -1;
  }
  std::vector<std::uint8_t> request(kRequestBufferSize, 0);
  RequestWriter writer(request);
  writer.QueueRead(kFieldFsuipcVersion.offset, kFieldFsuipcVersion.size, 1);
  writer.Terminate();
  if (pwrite(fd, request.data(), std::min(size, request.size()), 0) < 0) {
    return -1;
  }
  if (sealed && fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW) != 0) {
    return -1;
  }
  return fd;
}

// The version word a processed buffer carries in its answer space.
std::uint32_t AnsweredVersion(int bufferFd) {
  std::uint8_t word[4] = {};
  return pread(bufferFd, word, sizeof word, kReadHeaderSize) == 4 ? LoadU32(word) : 0;
}

// A client that speaks the socket protocol by hand, so that it can misbehave.
class RawClient {
 public:
  explicit RawClient(const fs::path& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // A full queue of newcomers refuses at once; try again until the server has taken them.
    for (int attempt = 0; attempt < 500 && m_fd < 0; ++attempt) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        m_fd = fd;
      } else {
        close(fd);
        std::this_thread::sleep_for(10ms);
      }
    }
  }
  ~RawClient() {
    if (m_fd >= 0) {
      close(m_fd);
    }
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return m_fd >= 0; }

  // The whole message naming our buffer: length and name.
  static std::vector<std::uint8_t> Frame() {
    std::vector<std::uint8_t> frame(4 + std::strlen(kBufferName));
    StoreU32(frame.data(), static_cast<std::uint32_t>(std::strlen(kBufferName)));
    std::memcpy(frame.data() + 4, kBufferName, std::strlen(kBufferName));
    return frame;
  }

  // Sends some bytes, with up to two descriptors attached to the first; false when refused.
  bool SendBytes(const std::uint8_t* data, std::size_t size, std::vector<int> passed = {}) {
    iovec part{const_cast<std::uint8_t*>(data), size};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    if (!passed.empty()) {
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(passed.size() * sizeof(int));
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(passed.size() * sizeof(int));
      std::memcpy(CMSG_DATA(header), passed.data(), passed.size() * sizeof(int));
    }
    return sendmsg(m_fd, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
  }

  // Sends a whole message with the given descriptors.
  bool SendMessage(std::vector<int> passed) {
    const std::vector<std::uint8_t> frame = Frame();
    return SendBytes(frame.data(), frame.size(), std::move(passed));
  }

  // The server's answer: 1 when read, 0 on time-out, -1 when the server hung up.
  int ReadReply(std::uint32_t& reply, int timeoutMs = kLinkTimeoutMs) {
    std::uint8_t answer[4];
    const int read = ReadExact(m_fd, answer, sizeof answer, timeoutMs);
    reply = read == 1 ? LoadU32(answer) : 0;
    return read;
  }

  // Sends a message with a good buffer and says whether it was processed in time.
  bool IsServed() {
    const int buffer = MakeRequestBuffer(true);
    std::uint32_t reply = 0;
    const bool served =
        buffer >= 0 && SendMessage({buffer}) && ReadReply(reply) == 1 && reply == 1 && AnsweredVersion(buffer) != 0;
    close(buffer);
    return served;
  }

  int Fd() const { return m_fd; }

 private:
  int m_fd = -1;
};

class PosixHostilePeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(m_folder);
    m_sim = std::make_unique<SimProcess>(m_folder);
    ASSERT_TRUE(m_sim->Start());
    std::int32_t result = -1;
    ASSERT_TRUE(m_client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  }
  void TearDown() override {
    m_client.FsuipcClose();
    m_sim.reset();
    fs::remove_all(m_folder);
  }

  fs::path SocketPath() const { return SocketPathFor(m_folder, kPrimaryWindowClass); }

  // The well-behaved client: the program's own link, and unless the server is
  // full, a single message on a new connection answered within the link's time-out.
  void ExpectGoodClientServed(bool alsoNewcomer = true) {
    std::uint16_t onGround = 0;
    std::int32_t result = -1;
    ASSERT_TRUE(m_client.FsuipcRead(kFieldOnGround.offset, kFieldOnGround.size, &onGround, result));
    EXPECT_TRUE(m_client.FsuipcProcess(result)) << FsuipcClient::ErrorText(result);
    EXPECT_EQ(onGround, 1);
    if (alsoNewcomer) {
      RawClient fresh(SocketPath());
      ASSERT_TRUE(fresh.Connected());
      EXPECT_TRUE(fresh.IsServed());
    }
    EXPECT_TRUE(m_sim->Running());
  }

  fs::path m_folder = fs::temp_directory_path() / ("quilvane-hostile-" + std::to_string(getpid()));
  std::unique_ptr<SimProcess> m_sim;
  PosixTransport m_transport{m_folder};
  FsuipcClient m_client{m_transport};
};

// What a hostile client hands over with its message, and the answer it must get.
struct HostileBuffer {
  const char* what;
  std::function<std::vector<int>()> make;  // descriptors to pass (closed by the test)
  std::uint32_t reply;
};

TEST_F(PosixHostilePeerTest, BuffersThatCouldChangeSizeOrAreNoBuffersAreRefused) {
  const HostileBuffer cases[] = {
      {"a sealed buffer of the agreed size (the good case)", [] { return std::vector{MakeRequestBuffer(true)}; }, 1},
      {"an unsealed buffer", [] { return std::vector{MakeRequestBuffer(false)}; }, 0},
      {"an unsealed buffer shrunk to nothing after its request",
       [] {
         const int fd = MakeRequestBuffer(false);
         EXPECT_EQ(ftruncate(fd, 0), 0);
         return std::vector{fd};
       },
       0},
      {"a sealed buffer too small", [] { return std::vector{MakeRequestBuffer(true, 16)}; }, 0},
      {"a sealed buffer too large", [] { return std::vector{MakeRequestBuffer(true, 2 * kRequestBufferSize)}; }, 0},
      {"no descriptor", [] { return std::vector<int>{}; }, 0},
      {"a pipe",
       [] {
         int ends[2];
         EXPECT_EQ(pipe(ends), 0);
         return std::vector{ends[0], ends[1]};
       },
       0},
      {"a good buffer and one more descriptor",
       [] {
         return std::vector{MakeRequestBuffer(true), MakeRequestBuffer(false)};
       },
       1},
  };
  for (const HostileBuffer& c : cases) {
    SCOPED_TRACE(c.what);
    RawClient hostile(SocketPath());
    ASSERT_TRUE(hostile.Connected());
    // Twice: a buffer refused or served once is treated the same the second time.
    for (int round = 0; round < 2; ++round) {
      const std::vector<int> passed = c.make();
      ASSERT_TRUE(hostile.SendMessage(passed));
      std::uint32_t reply = 99;
      EXPECT_EQ(hostile.ReadReply(reply), 1);
      EXPECT_EQ(reply, c.reply);
      for (int fd : passed) {
        close(fd);
      }
    }
    ExpectGoodClientServed();
  }
}

TEST_F(PosixHostilePeerTest, ABufferIsCheckedWhenItComesAndServedUntilAnotherComes) {
  RawClient client(SocketPath());
  ASSERT_TRUE(client.Connected());
  const int first = MakeRequestBuffer(true);
  const int second = MakeRequestBuffer(true);
  const int unsealed = MakeRequestBuffer(false);
  ASSERT_TRUE(first >= 0 && second >= 0 && unsealed >= 0);
  const std::uint8_t cleared[4] = {};
  // Each step: the descriptors sent with one message, the answer expected, and which of
  // our buffers must then hold the version word (the answer space is cleared before each).
  struct Step {
    const char* what;
    std::vector<int> passed;
    std::uint32_t reply;
    int answeredIn;  // -1: none
  };
  const Step steps[] = {
      {"the first buffer comes with the first message", {first}, 1, first},
      {"later messages bring none: the buffer held is served", {}, 1, first},
      {"and again", {}, 1, first},
      {"an unsealed buffer replaces it and is refused", {unsealed}, 0, -1},
      {"no buffer now: the first one is not served again", {}, 0, -1},
      {"a good buffer once more", {second}, 1, second},
      {"held for the messages after it", {}, 1, second},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (int fd : {first, second, unsealed}) {
      ASSERT_EQ(pwrite(fd, cleared, sizeof cleared, kReadHeaderSize), 4);
    }
    ASSERT_TRUE(client.SendMessage(step.passed));
    std::uint32_t reply = 99;
    ASSERT_EQ(client.ReadReply(reply), 1);
    EXPECT_EQ(reply, step.reply);
    for (int fd : {first, second, unsealed}) {
      EXPECT_EQ(AnsweredVersion(fd) != 0, fd == step.answeredIn) << "buffer " << fd;
    }
  }
  for (int fd : {first, second, unsealed}) {
    close(fd);
  }
  ExpectGoodClientServed();
}

TEST_F(PosixHostilePeerTest, AClientThatNeverReadsItsAnswersHoldsUpNobody) {
  RawClient hostile(SocketPath());
  ASSERT_TRUE(hostile.Connected());
  // Messages without a buffer, as fast as the socket takes them, answers never read,
  // until the server's answers have piled up so high that it stops reading from us.
  const std::vector<std::uint8_t> frame = RawClient::Frame();
  bool stoppedReadingUs = false;
  for (int sent = 0; sent < 1'000'000 && !stoppedReadingUs;) {
    if (send(hostile.Fd(), frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
      ++sent;
      continue;
    }
    ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
    pollfd room{hostile.Fd(), POLLOUT, 0};
    stoppedReadingUs = poll(&room, 1, 1000) == 0;
  }
  ASSERT_TRUE(stoppedReadingUs);
  for (int i = 0; i < 5; ++i) {
    ExpectGoodClientServed();
  }
}

TEST_F(PosixHostilePeerTest, HalfSentMessagesHoldUpNobodyAndMayBeFinishedLater) {
  const std::vector<std::uint8_t> frame = RawClient::Frame();
  std::vector<std::unique_ptr<RawClient>> stalled;
  for (std::size_t cut : {1U, 2U, 3U, 4U, 5U, 9U}) {
    stalled.push_back(std::make_unique<RawClient>(SocketPath()));
    ASSERT_TRUE(stalled.back()->Connected());
    ASSERT_TRUE(stalled.back()->SendBytes(frame.data(), cut));
  }
  // Each stalled client sits in the same pass of the server as the good one.
  for (int i = 0; i < 5; ++i) {
    ExpectGoodClientServed();
  }
  // The rest of a message, a byte at a time with the buffer on the last, is served.
  RawClient& late = *stalled.back();
  for (std::size_t at = 9; at + 1 < frame.size(); ++at) {
    ASSERT_TRUE(late.SendBytes(frame.data() + at, 1));
    std::this_thread::sleep_for(5ms);
  }
  const int buffer = MakeRequestBuffer(true);
  ASSERT_TRUE(late.SendBytes(frame.data() + frame.size() - 1, 1, {buffer}));
  std::uint32_t reply = 0;
  EXPECT_EQ(late.ReadReply(reply), 1);
  EXPECT_EQ(reply, 1u);
  EXPECT_NE(AnsweredVersion(buffer), 0u);
  close(buffer);
  // A length the link never uses ends the connection.
  RawClient garbled(SocketPath());
  std::uint8_t tooLong[4];
  StoreU32(tooLong, kMaxMappingNameLength + 1);
  ASSERT_TRUE(garbled.SendBytes(tooLong, sizeof tooLong));
  std::uint32_t none = 0;
  EXPECT_EQ(garbled.ReadReply(none), -1);
  ExpectGoodClientServed();
}

TEST_F(PosixHostilePeerTest, IdleConnectionsInEveryPlaceDoNotLockTheProgramOut) {
  // Connections that never say a word, from any program of the user, as many as the
  // simulator serves at once.
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 32; ++i) {
    idle.push_back(std::make_unique<RawClient>(SocketPath()));
    ASSERT_TRUE(idle.back()->Connected());
  }
  // A program starting now links up, and the one linked before keeps working.
  PosixTransport transport(m_folder);
  FsuipcClient late(transport);
  std::int32_t result = -1;
  ASSERT_TRUE(late.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
  std::uint16_t onGround = 0;
  ASSERT_TRUE(late.FsuipcRead(kFieldOnGround.offset, kFieldOnGround.size, &onGround, result));
  EXPECT_TRUE(late.FsuipcProcess(result)) << FsuipcClient::ErrorText(result);
  EXPECT_EQ(onGround, 1);
  ExpectGoodClientServed(false);
  // The places came from the idle: the first of them has been hung up on.
  std::uint32_t none = 0;
  EXPECT_EQ(idle.front()->ReadReply(none), -1);
}

// How many connections a flood opens, and the descriptor limit the simulator runs under.
struct Flood {
  const char* what;
  int connections;
  rlim_t descriptorLimit;  // 0: the system's
};

TEST_F(PosixHostilePeerTest, AFloodOfClientsIsTurnedAwayWithoutSpinningOrStarvingOthers) {
  const Flood floods[] = {
      {"more clients than the cap", 2 * static_cast<int>(32), 0},
      {"more clients than descriptors", 30, 24},
  };
  for (const Flood& flood : floods) {
    SCOPED_TRACE(flood.what);
    if (flood.descriptorLimit != 0) {
      const rlimit limit{flood.descriptorLimit, flood.descriptorLimit};
      ASSERT_EQ(prlimit(m_sim->Pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    }
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < flood.connections; ++i) {
      crowd.push_back(std::make_unique<RawClient>(SocketPath()));
    }
    // Every newcomer learns where it stands: it is served, or the server hangs up on
    // it (rather than leaving it waiting in the queue forever): beyond the cap the
    // newcomers take the places of the quietest, who are hung up on; beyond the
    // descriptors the newcomers are turned away.
    int served = 0;
    int turnedAway = 0;
    for (auto& client : crowd) {
      if (!client->Connected()) {
        ++turnedAway;
        continue;
      }
      const int buffer = MakeRequestBuffer(true);
      std::uint32_t reply = 0;
      const int read = client->SendMessage({buffer}) ? client->ReadReply(reply, 10'000) : -1;
      close(buffer);
      if (read == 1 && reply == 1) {
        ++served;
      } else if (read == -1) {
        ++turnedAway;
      }
    }
    EXPECT_GT(served, 0);
    EXPECT_GT(turnedAway, 0);
    EXPECT_EQ(served + turnedAway, flood.connections);
    ExpectGoodClientServed(false);
    crowd.clear();
    // Once the crowd has gone (the server notices within a pass or two), newcomers
    // are welcome again.
    bool welcome = false;
    for (int attempt = 0; attempt < 100 && !welcome; ++attempt) {
      RawClient newcomer(SocketPath());
      welcome = newcomer.Connected() && newcomer.IsServed();
      if (!welcome) {
        std::this_thread::sleep_for(100ms);
      }
    }
    EXPECT_TRUE(welcome);
    ExpectGoodClientServed(false);
  }
}

}  // namespace
}  // namespace quilvane
