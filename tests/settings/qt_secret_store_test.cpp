#include "settings/qt_secret_store.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quilvane {
namespace {

TEST(QtSecretStore, Probe) {
  QtSecretStore secrets(std::chrono::milliseconds(2000));
  auto t0 = std::chrono::steady_clock::now();
  bool p = secrets.IsPersistent();
  auto t1 = std::chrono::steady_clock::now();
  std::printf("persistent=%d in %lld ms\n", p,
              (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count());
  EXPECT_TRUE(secrets.WriteSecret("Password", "x"));
  EXPECT_EQ(secrets.ReadSecret("Password"), "x");
}

}  // namespace
}  // namespace quilvane
