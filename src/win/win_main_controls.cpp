/*
 * Maps main-window control IDs to test-visible names and back. Single controls are listed pair by
 * pair in kSingles. Each control array is given by its first ID, its length and a base name, and
 * its members are named "base_index". Singles are searched before arrays in both directions. IDs
 * and names found in neither give an empty string or nullopt.
 */
#include "win/win_main_controls.h"

#include <array>
#include <utility>

#include "monitor/main_view.h"

namespace quilvane {
namespace {

// The single controls; the arrays follow from their first ID and length.
constexpr std::array<std::pair<int, const char*>, 12> kSingles = {{
    {kIdFraGround, "fraGround"},
    {kIdFraEnroute, "fraEnroute"},
    {kIdFraLocation, "fraLocation"},
    {kIdCmdStart, "cmdStart"},
    {kIdCmdAbort, "cmdAbort"},
    {kIdCmdConnect, "cmdConnect"},
    {kIdCmdStat, "cmdStat"},
    {kIdCmdKeyLock, "cmdKeyLock"},
    {kIdCmdSettings, "cmdSettings"},
    {kIdCmdSet0, "cmdSet_0"},
    {kIdCmdSet1, "cmdSet_1"},
    {kIdLblNotConnect, "lblNotConnect"},
}};

// Covers the IDs firstId up to firstId + count - 1.
struct ControlArray {
  int firstId;
  std::size_t count;
  const char* name;
};

constexpr std::array<ControlArray, 4> kArrays = {{
    {kIdLblGState0, kGroundLampCount, "lblGState"},
    {kIdLblEState0, kEnrouteLampCount, "lblEState"},
    {kIdLabel1_0, kStatusRowCount, "Label1"},
    {kIdLblStat0, kStatusRowCount, "lblStat"},
}};

}  // namespace

std::string MainControlName(int id) {
  // A linear search; the tables are small and fixed.
  for (const auto& [singleId, name] : kSingles) {
    if (singleId == id) {
      return name;
    }
  }
  for (const ControlArray& array : kArrays) {
    if (id >= array.firstId && id < array.firstId + static_cast<int>(array.count)) {
      // For example, ID 1402 falls in the lblStat array starting at 1400, so it gives "lblStat_"
      // plus 1402 - 1400, which is "lblStat_2".
      return std::string(array.name) + "_" + std::to_string(id - array.firstId);
    }
  }
  return {};
}

std::optional<int> MainControlId(const std::string& name) {
  for (const auto& [id, singleName] : kSingles) {
    if (name == singleName) {
      return id;
    }
  }
  for (const ControlArray& array : kArrays) {
    for (std::size_t i = 0; i < array.count; ++i) {
      // Each candidate name is built and compared in full, so a name such as "lblStat_02" or one
      // past the array's count matches nothing.
      if (name == std::string(array.name) + "_" + std::to_string(i)) {
        return array.firstId + static_cast<int>(i);
      }
    }
  }
  return std::nullopt;
}

}  // namespace quilvane
