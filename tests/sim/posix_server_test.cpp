// The server end of the POSIX link, run in this process: on a thread of its own, or
// a pass at a time on the test's.
#include "sim/posix_server.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "sim/request_processor.h"
#include "simlink/posix_link.h"

namespace quilvane::sim {
namespace {

namespace fs = std::filesystem;

// Connects to the server's socket; -1 on failure.
int ConnectTo(const fs::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

TEST(PosixServer, WhatIsCheckedIsWhatIsAppliedWhileTheClientChangesItsBuffer) {
  const fs::path folder = fs::temp_directory_path() / ("quilvane-server-" + std::to_string(getpid()));
  fs::remove_all(folder);
  PosixServer server;
  std::string problem;
  ASSERT_TRUE(server.Listen(folder, "UIPCMAIN", problem)) << problem;

  const int buffer = CreateSealedBuffer("FSASMLIB:IPC:1:1", kRequestBufferSize);
  ASSERT_GE(buffer, 0);
  void* mapped = mmap(nullptr, kRequestBufferSize, PROT_READ | PROT_WRITE, MAP_SHARED, buffer, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* view = static_cast<std::uint8_t*>(mapped);
  RequestWriter writer({view, kRequestBufferSize});
  const std::uint8_t value[2] = {0xAB, 0xCD};
  ASSERT_TRUE(writer.QueueWrite(0x0200, 2, value));
  ASSERT_TRUE(writer.QueueRead(0x0200, 2, 1));
  writer.Terminate();

  // The client rewrites its write record (a place past the offset space, other
  // data) at the worst moment: after the server took the buffer, before it is walked.
  OffsetSpace space;
  RequestProcessor processor(space);
  const PosixServer::Handler handler = [&](std::span<std::uint8_t> request) {
    StoreU32(view + 4, 0xFFFF);
    view[12] = 0x11;
    return processor.Process(request);
  };
  std::atomic<bool> stop = false;
  std::thread serving([&] {
    while (!stop) {
      server.RunOnce(10, handler);
    }
  });

  const int socket = ConnectTo(SocketPathFor(folder, "UIPCMAIN"));
  ASSERT_GE(socket, 0);
  const std::string name = "FSASMLIB:IPC:1:1";
  std::uint8_t frame[4 + 16];
  StoreU32(frame, static_cast<std::uint32_t>(name.size()));
  std::memcpy(frame + 4, name.data(), name.size());
  EXPECT_EQ(WriteAll(socket, frame, sizeof frame, 5000, buffer), 1);
  std::uint8_t reply[4] = {};
  EXPECT_EQ(ReadExact(socket, reply, sizeof reply, 5000), 1);
  stop = true;
  serving.join();

  // The records as sent were checked and applied, and the client's buffer now holds
  // exactly what was processed: its own records and the answer.
  EXPECT_EQ(LoadU32(reply), kReplyProcessed);
  EXPECT_EQ(space.GetU16(0x0200), 0xCDAB);
  EXPECT_EQ(LoadU32(view + 4), 0x0200u);
  EXPECT_EQ(view[12], 0xAB);
  EXPECT_EQ(view[kWriteHeaderSize + 2 + kReadHeaderSize], 0xAB);
  EXPECT_EQ(view[kWriteHeaderSize + 2 + kReadHeaderSize + 1], 0xCD);

  close(socket);
  munmap(mapped, kRequestBufferSize);
  close(buffer);
  server.Stop();
  fs::remove_all(folder);
}

// True when the server has hung up on a client's connection.
bool HungUp(int fd) {
  std::uint8_t byte = 0;
  return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) == 0;
}

// True when a client's connection has something to read.
bool Readable(int fd) {
  pollfd ready{fd, POLLIN, 0};
  return poll(&ready, 1, 0) == 1;
}

TEST(PosixServer, ANewcomerToAFullTableTakesThePlaceOfTheClientQuietLongest) {
  const fs::path folder = fs::temp_directory_path() / ("quilvane-places-" + std::to_string(getpid()));
  fs::remove_all(folder);
  PosixServer server;
  std::string problem;
  ASSERT_TRUE(server.Listen(folder, "UIPCMAIN", problem)) << problem;
  OffsetSpace space;
  RequestProcessor processor(space);
  const PosixServer::Handler handler = [&](std::span<std::uint8_t> request) { return processor.Process(request); };
  // The server runs on this thread, a pass at a time, until `done` holds (or long enough).
  const auto serveUntil = [&](const std::function<bool()>& done) {
    for (int pass = 0; pass < 200 && !done(); ++pass) {
      server.RunOnce(10, handler);
    }
    return done();
  };
  const std::string name = "FSASMLIB:IPC:1:1";
  std::vector<std::uint8_t> frame(4 + name.size());
  StoreU32(frame.data(), static_cast<std::uint32_t>(name.size()));
  std::memcpy(frame.data() + 4, name.data(), name.size());
  // A message (with `buffer` unless -1) answered; the reply, or -1 when none came.
  const auto exchange = [&](int fd, int buffer) -> std::int64_t {
    std::uint8_t reply[4] = {};
    if (WriteAll(fd, frame.data(), frame.size(), 1000, buffer) != 1 || !serveUntil([&] { return Readable(fd); }) ||
        ReadExact(fd, reply, sizeof reply, 1000) != 1) {
      return -1;
    }
    return LoadU32(reply);
  };

  std::vector<int> clients;
  for (std::size_t i = 0; i < PosixServer::kMaxClients; ++i) {
    clients.push_back(ConnectTo(SocketPathFor(folder, "UIPCMAIN")));
    ASSERT_GE(clients.back(), 0);
    ASSERT_TRUE(serveUntil([&] { return server.ClientCount() == clients.size(); }));
  }
  // The first to come speaks up (without a buffer, so it is answered 0): the second is now the quietest.
  EXPECT_EQ(exchange(clients[0], -1), 0);

  const int buffer = CreateSealedBuffer(name, kRequestBufferSize);
  ASSERT_GE(buffer, 0);
  for (const std::size_t quietest : {1U, 2U}) {
    SCOPED_TRACE(quietest);
    const int newcomer = ConnectTo(SocketPathFor(folder, "UIPCMAIN"));
    ASSERT_GE(newcomer, 0);
    EXPECT_TRUE(serveUntil([&] { return HungUp(clients[quietest]); }));
    EXPECT_EQ(server.ClientCount(), PosixServer::kMaxClients);
    EXPECT_EQ(exchange(newcomer, buffer), 1) << "the newcomer is served";
    for (std::size_t i = quietest + 1; i < clients.size(); ++i) {
      EXPECT_FALSE(HungUp(clients[i])) << i;
    }
    EXPECT_FALSE(HungUp(clients[0]));
    clients.push_back(newcomer);
  }
  for (int fd : clients) {
    close(fd);
  }
  close(buffer);
  server.Stop();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quilvane::sim
