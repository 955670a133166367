// Reading the scenario file: every way it can fail says why, in printable text.
#include "sim/sim_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace quilvane::sim {
namespace {

namespace fs = std::filesystem;

class ScenarioFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by process id, so parallel test processes do not share it.
    m_root = fs::temp_directory_path() / ("quilvane-scenario-" + std::to_string(getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  void TearDown() override { fs::remove_all(m_root); }

  // Every file given here must be refused: EXPECT_FALSE fails the test if it loads, and the
  // problem text is returned for matching. The braces pass a value-initialised second argument.
  std::string Load(const fs::path& file) {
    SimOptions options;
    options.scenarioFile = file;
    Scenario scenario;
    std::string problem;
    EXPECT_FALSE(LoadScenario(options, {}, scenario, problem));
    return problem;
  }

  fs::path Write(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes exactly as given, including NUL and control bytes.
    std::ofstream(m_root / name, std::ios::binary) << text;
    return m_root / name;
  }

  fs::path m_root;
};

TEST_F(ScenarioFileTest, EachReasonAFileCannotBeReadIsNamed) {
  struct Case {
    const char* what;
    std::function<fs::path()> make;
    std::string says;
  };
  const Case cases[] = {
      {"missing", [&] { return m_root / "none.scn"; }, "none.scn: no such file"},
      {"a folder", [&] { return m_root; }, ": it is a folder"},
      {"a pipe",
       [&] {
         // The fifo is made only when the case runs, so a failed mkfifo is reported within that
         // case.
         EXPECT_EQ(mkfifo((m_root / "pipe.scn").c_str(), 0600), 0);
         return m_root / "pipe.scn";
       },
       "pipe.scn: not a regular file"},
      {"over the limit", [&] { return Write("big.scn", std::string(1024 * 1024 + 1, '#')); }, "larger than 1 MiB"},
      {"empty", [&] { return Write("empty.scn", ""); },
       "the scenario " + (m_root / "empty.scn").string() + " is empty"},
      // Whole-file mistakes have no line to point at.
      {"comments only", [&] { return Write("note.scn", "# nothing\n"); }, "note.scn: the scenario has no route"},
  };
  for (const Case& c : cases) {
    const std::string problem = Load(c.make());
    EXPECT_NE(problem.find(c.says), std::string::npos) << c.what << " gave: " << problem;
  }
}

TEST_F(ScenarioFileTest, ControlCharactersFromTheFileAreShownEscaped) {
  const std::string text = std::string("from 47.4 8.5 to 46.2 6.1\nfly\x1B[2J\x07") + '\0' + "\xC2\x9B" + "31m away\n";
  const std::string problem = Load(Write("loud.scn", text));
  EXPECT_NE(problem.find("loud.scn:2: "), std::string::npos) << problem;
  EXPECT_NE(problem.find("fly\\x1B[2J\\x07\\x00\\x9B31m"), std::string::npos) << problem;
  // No byte of the message may be a C0 control or DEL.
  for (const char c : problem) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << static_cast<int>(c);
  }
  // The raw two-byte sequence must not survive anywhere in the message.
  EXPECT_EQ(problem.find("\xC2\x9B"), std::string::npos);
}

}  // namespace
}  // namespace quilvane::sim
