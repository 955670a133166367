#include "net/url_encode.h"

#include <gtest/gtest.h>

namespace quilvane {
namespace {

TEST(UrlEncode, Table) {
  struct Case {
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"", ""},
      {"a b:c/d.e", "a+b%3Ac%2Fd%2Ee"},
      {"12.50000", "12%2E50000"},
      {"100%", "100%%"},
      {"\xC2\xA7", "%%"},
      {"%\xC2\xA7%", "%%%%%%"},
      {"-73.778333", "-73%2E778333"},
      {"Caf\xC3\xA9?", "Caf\xC3\xA9?"},
      // Characters that would split or end a query value are escaped.
      {"x&y=z", "x%26y%3Dz"},
      {"pa+ss#1", "pa%2Bss%231"},
      {"me&pass=x", "me%26pass%3Dx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UrlEncode(c.input), c.output) << c.input;
  }
}

}  // namespace
}  // namespace quilvane
