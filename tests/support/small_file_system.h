#pragma once

// A folder on a file system of a few kilobytes, for tests of what a full disk does.
// The test process gets a mount namespace of its own first (as root directly,
// otherwise through a user namespace), so the small file system is seen by this
// process and the programs it starts, never by the rest of the machine, and it
// goes away with them.
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#endif

namespace quilvane::testing {

class SmallFileSystem {
 public:
  // Mounts `kilobytes` of tmpfs on a new folder under the system's temporary folder.
  explicit SmallFileSystem(int kilobytes) {
#ifndef _WIN32
    if (!EnterPrivateMounts()) {
      m_problem = "no mount namespace can be had here";
      return;
    }
    m_folder = std::filesystem::temp_directory_path() /
               ("quilvane-small-fs-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    if (::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      m_problem = "tmpfs cannot be mounted here";
      return;
    }
    m_mounted = true;
#else
    (void)kilobytes;
    m_problem = "a small file system is made on Linux only";
#endif
  }

  ~SmallFileSystem() {
#ifndef _WIN32
    if (m_mounted) {
      ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    std::error_code ec;
    std::filesystem::remove(m_folder, ec);
#endif
  }

  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Whether the file system is there; when not, Problem() says why (the test skips).
  bool Ready() const {
    return m_mounted;
  }
  const std::string& Problem() const {
    return m_problem;
  }

  // The folder on it.
  const std::filesystem::path& Folder() const {
    return m_folder;
  }

  // Makes room: the file system grows to `kilobytes`, keeping its files.
  bool Grow(int kilobytes) {
#ifndef _WIN32
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    return m_mounted && ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT, options.c_str()) == 0;
#else
    (void)kilobytes;
    return false;
#endif
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }

#ifndef _WIN32
  static bool EnterPrivateMounts() {
    static int entered = -1;
    if (entered >= 0) {
      return entered == 1;
    }
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    bool ok = ::unshare(CLONE_NEWNS) == 0;
    if (!ok && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
      // Root inside the new user namespace, mapped to who we are outside.
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
      ok = true;
    }
    // Mounts made from now on stay in this namespace.
    ok = ok && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    entered = ok ? 1 : 0;
    return ok;
  }
#endif

  std::filesystem::path m_folder;
  std::string m_problem;
  bool m_mounted = false;
};

}  // namespace quilvane::testing
