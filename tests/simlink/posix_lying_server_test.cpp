// The client against a stand-in that answers every message twice: the second answer
// must never be taken for the next message's.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "sim/offset_space.h"
#include "sim/request_processor.h"
#include "simlink/fsuipc_client.h"
#include "simlink/posix_link.h"
#include "simlink/posix_transport.h"

namespace quilvane {
namespace {

namespace fs = std::filesystem;

// Serves the first message of each connection as the simulator does, but answers it
// twice; whatever else comes on that connection is read and never served, so a client
// that took the doubled answer for its next message's is left with its buffer as it
// sent it.
class DoublingServer {
 public:
  explicit DoublingServer(const fs::path& folder) {
    m_space.SetU32(0x3304, 0x34550007);
    m_space.SetU32(0x3308, 0xFADE0007);
    m_space.SetU16(0x0840, 1);
    std::string problem;
    EXPECT_TRUE(PrepareRuntimeFolder(folder, problem)) << problem;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = SocketPathFor(folder, kPrimaryWindowClass).string();
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(m_listener, 8), 0);
    m_thread = std::thread([this] { Run(); });
  }
  ~DoublingServer() {
    m_stop = true;
    m_thread.join();
    close(m_listener);
    for (const int fd : m_connections) {
      close(fd);
    }
  }

  // How many messages were served (each answered twice).
  int Served() const { return m_served; }

 private:
  void Run() {
    while (!m_stop) {
      std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
      for (const int fd : m_connections) {
        fds.push_back({fd, POLLIN, 0});
      }
      // Wakes now and then to see whether the test is over.
      if (poll(fds.data(), fds.size(), 20) <= 0) {
        continue;
      }
      if ((fds[0].revents & POLLIN) != 0) {
        m_connections.push_back(accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if ((fds[i].revents & (POLLIN | POLLHUP)) != 0 && !ReadMessage(fds[i].fd)) {
          close(fds[i].fd);
          std::erase(m_connections, fds[i].fd);
          m_answered.erase(fds[i].fd);
        }
      }
    }
  }

  // Reads one message (or what there is) and serves it if it is the connection's first;
  // false once the client has gone.
  bool ReadMessage(int fd) {
    std::uint8_t frame[64];
    iovec part{frame, sizeof frame};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = recvmsg(fd, &message, MSG_DONTWAIT);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    int buffer = -1;
    if (header != nullptr && header->cmsg_type == SCM_RIGHTS) {
      std::memcpy(&buffer, CMSG_DATA(header), sizeof buffer);
    }
    if (got > 0 && buffer >= 0 && m_answered.insert(fd).second) {
      Serve(buffer);
      ++m_served;
      const std::uint8_t answers[8] = {1, 0, 0, 0, 1, 0, 0, 0};
      EXPECT_EQ(write(fd, answers, sizeof answers), 8);
    }
    if (buffer >= 0) {
      close(buffer);
    }
    return got > 0;
  }

  void Serve(int buffer) {
    void* view = mmap(nullptr, kRequestBufferSize, PROT_READ | PROT_WRITE, MAP_SHARED, buffer, 0);
    ASSERT_NE(view, MAP_FAILED);
    std::vector<std::uint8_t> copy(static_cast<std::uint8_t*>(view),
                                   static_cast<std::uint8_t*>(view) + kRequestBufferSize);
    m_processor.Process(copy);
    std::memcpy(view, copy.data(), copy.size());
    munmap(view, kRequestBufferSize);
  }

  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor{m_space};
  int m_listener = -1;
  std::vector<int> m_connections;
  std::set<int> m_answered;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_served{0};
  std::thread m_thread;
};

TEST(PosixLyingServer, ADoubledAnswerIsNeverTakenForTheNextMessages) {
  const fs::path folder = fs::temp_directory_path() / ("quilvane-doubling-" + std::to_string(getpid()));
  fs::remove_all(folder);
  {
    DoublingServer server(folder);
    PosixTransport transport(folder);
    FsuipcClient client(transport);
    std::int32_t result = -1;
    ASSERT_TRUE(client.FsuipcOpen(0, result)) << FsuipcClient::ErrorText(result);
    // Taken for this message's, the doubled answer left the request's zeros as the answer:
    // the crash flag read 0, an all-zero sample.
    for (int i = 0; i < 3; ++i) {
      std::uint16_t crashed = 7;
      ASSERT_TRUE(client.FsuipcRead(0x0840, 2, &crashed, result));
      EXPECT_TRUE(client.FsuipcProcess(result)) << FsuipcClient::ErrorText(result);
      EXPECT_EQ(crashed, 1) << i;
    }
    EXPECT_EQ(server.Served(), 4) << "each message on a connection of its own";
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quilvane
