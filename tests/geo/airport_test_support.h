#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace quilvane::airport_test {

// How far a coordinate the table gives back may be from the one put in: half of the table's
// fixed-point unit of 1e-7 degree, and a hair for the double nearest to it.
inline constexpr double kKeptCoordinate = 0.5e-7 + 1e-12;

// A fresh folder under the temporary folder, named after the running test, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_path = std::filesystem::temp_directory_path() /
             ("quilvane_airports_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

  // Writes `contents` byte for byte to a file in the folder and returns its path.
  std::filesystem::path Write(const std::string& name, std::string_view contents) const {
    const std::filesystem::path file = m_path / name;
    std::ofstream out(file, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return file;
  }

 private:
  std::filesystem::path m_path;
};

// A file's bytes.
inline std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path in the source tree (the shipped list, the fixtures).
inline std::filesystem::path SourcePath(std::string_view relative) {
  return std::filesystem::path(QUILVANE_SOURCE_DIR) / relative;
}

}  // namespace quilvane::airport_test
