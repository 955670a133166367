#include "util/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace quilvane {
namespace {

#ifndef _WIN32
// TZ as the test found it, put back at the end.
class SavedZone {
 public:
  SavedZone() {
    if (const char* zone = std::getenv("TZ")) {
      m_zone = zone;
    }
  }
  ~SavedZone() {
    if (m_zone) {
      setenv("TZ", m_zone->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  SavedZone(const SavedZone&) = delete;
  SavedZone& operator=(const SavedZone&) = delete;

 private:
  std::optional<std::string> m_zone;
};
#endif

TEST(PinLocalTimeZone, NamesTheSystemsZoneAndKeepsEveryLocalTime) {
#ifdef _WIN32
  GTEST_SKIP() << "the C library's TZ is pinned on Linux only";
#else
  const SavedZone saved;
  unsetenv("TZ");
  tzset();
  // Winter, summer and both changes of daylight time in Europe and in the United States (UTC).
  const std::vector<std::time_t> moments = {1705320000, 1721044800, 1711846800, 1711846799,
                                            1729990800, 1729990799, 1710054000, 1730613600};
  std::vector<DayCount> before;
  for (const std::time_t moment : moments) {
    before.push_back(LocalDayCountFromTime(moment));
  }
  PinLocalTimeZone();
  ASSERT_NE(std::getenv("TZ"), nullptr);
  EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
  for (std::size_t i = 0; i < moments.size(); ++i) {
    EXPECT_EQ(LocalDayCountFromTime(moments[i]), before[i]) << moments[i];
  }
  // A zone the user chose stays.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  PinLocalTimeZone();
  EXPECT_STREQ(std::getenv("TZ"), "CET-1CEST,M3.5.0,M10.5.0/3");
#endif
}

}  // namespace
}  // namespace quilvane
