#pragma once

#include <cstdint>
#include <string>

namespace quilvane {

// Which server window the link found.
enum class ServerFind {
  Primary,   // the interface module's own window ("UIPCMAIN")
  Fallback,  // only the simulator's window ("FS98MAIN"), as a network client presents it
  None,
};

// How creating the shared buffer went.
enum class MappingCreate {
  Created,
  AlreadyExists,  // an object of that name was there before us
  Failed,
};

// The outcome of handing the buffer to the server once.
struct SendOutcome {
  bool delivered = false;       // the server took the message and answered in time
  std::uintptr_t reply = 0;     // its answer; 1 means the buffer was processed
  std::uint32_t lastError = 0;  // the system's error code when not delivered; 0 for a plain time-out
};

// How the request buffer reaches the simulator. Each step of opening a link is a
// call of its own so that every failure keeps its own error code. One transport
// carries one link at a time.
class IpcTransport {
 public:
  virtual ~IpcTransport() = default;

  // Looks for the server, the primary window class first, then the fallback.
  virtual ServerFind FindServer() = 0;

  // Registers the link's message with the system; false on failure.
  virtual bool RegisterMessage() = 0;

  // Makes the buffer's name known to the server side; false on failure.
  virtual bool AddAtom(const std::string& name) = 0;

  // Creates the shared buffer of `size` bytes under that name.
  virtual MappingCreate CreateMapping(const std::string& name, std::size_t size) = 0;

  // Maps the buffer into our memory; nullptr on failure.
  virtual std::uint8_t* MapView() = 0;

  // Hands the buffer to the server and waits up to `timeoutMs` for its answer.
  virtual SendOutcome Send(int timeoutMs) = 0;

  // Releases whatever the open created (atom, view, mapping, connection); safe to repeat.
  virtual void Close() = 0;

  // This process's id, which names the buffer.
  virtual std::uint32_t ProcessId() = 0;

  // Waits between retries and handshake passes.
  virtual void Pause(int milliseconds) = 0;
};

}  // namespace quilvane
