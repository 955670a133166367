/*
 * Writes the simulator's main configuration file and an aircraft configuration file named after
 * the current title, and can remove the main file. Every file written starts with kMarker.
 * MayWrite lets a path be replaced or removed only when nothing is there or when it is a regular
 * file whose first line is that marker. Contents are built as CRLF lines, converted with
 * ToFileCodePage, written to a side file and renamed over the target. A successful aircraft write
 * also records the file and a relative model path for later use.
 */
#include "sim/sim_files.h"

#include <cmath>
#include <fstream>
#include <system_error>

#include "util/paths.h"
#include "util/regular_file.h"

namespace quilvane::sim {
namespace {

// The first line of every file this program writes; only such files are replaced.
constexpr std::string_view kMarker = "; Written by quilvane-sim, the stand-in simulator; it replaces this file.";

// Titles become folder names of at most this many characters.
constexpr std::size_t kMaxFolderLength = 40;

std::string Number(double value) {
  // Rounds to the nearest whole number, halves away from zero: 49.5 becomes "50".
  return std::to_string(static_cast<long long>(std::llround(value)));
}

// As much of the first line as the marker needs; a pipe or device in the file's place gives "".
std::string FirstLine(const std::filesystem::path& file) {
  // Two bytes beyond the marker leave room for a CR and LF, so a marker line can be told from a
  // longer line.
  const FileRead read = ReadRegularFileStart(file, kMarker.size() + 2);
  std::string line = read.bytes.substr(0, read.bytes.find('\n'));
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return line;
}

// May `file` be (re)written? Only when it does not exist yet, or is a plain file we wrote.
bool MayWrite(const std::filesystem::path& file, std::string& problem) {
  std::error_code error;
  // symlink_status looks at a link itself, so a symbolic link in the file's place counts as not
  // regular and is refused rather than followed.
  const std::filesystem::file_status status = std::filesystem::symlink_status(file, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    return true;
  }
  // A missing path was accepted above; any other error, or any file without the marker, is
  // refused.
  if (error || status.type() != std::filesystem::file_type::regular || FirstLine(file) != kMarker) {
    problem = Utf8FromPath(file) + " exists and was not written by quilvane-sim; leaving it alone";
    return false;
  }
  return true;
}

bool WriteOwnedFile(const std::filesystem::path& file, const std::string& contents, std::string& problem) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    problem = "cannot create " + Utf8FromPath(file.parent_path()) + ": " + error.message();
    return false;
  }
  std::filesystem::path temporary = file;
  temporary += ".quilvane-sim.tmp";
  // The side file is checked too, so a foreign file that happens to carry that name is never
  // overwritten.
  if (!MayWrite(file, problem) || !MayWrite(temporary, problem)) {
    return false;
  }
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << contents;
    out.flush();
    // The flush makes write errors show on the stream before the check; a failed write leaves no
    // side file behind.
    if (!out) {
      problem = "cannot write " + Utf8FromPath(temporary);
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  // Readers see either the old file or the new one, never half of it.
  std::filesystem::rename(temporary, file, error);
  // If the rename fails, the target keeps its old contents and the side file is removed.
  if (error) {
    problem = "cannot replace " + Utf8FromPath(file) + ": " + error.message();
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

std::filesystem::path Absolute(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  // If no absolute path can be formed, the folder is kept as given; otherwise lexically_normal
  // removes "." and ".." parts.
  return error ? folder : absolute.lexically_normal();
}

}  // namespace

SimFiles::SimFiles(SimFilesSetup setup) : m_setup(std::move(setup)) {
  m_setup.appDataFolder = Absolute(m_setup.appDataFolder);
  m_setup.installFolder = Absolute(m_setup.installFolder);
}

std::filesystem::path SimFiles::SimConfigPath() const {
  // The older simulator keeps its file in the installation folder, the newer one under the
  // application-data folder.
  if (m_setup.fs2002) {
    return m_setup.installFolder / "FS2002.CFG";
  }
  return m_setup.appDataFolder / "Microsoft" / "FS9" / "FS9.CFG";
}

std::string SimFiles::InstallationFolderText() const {
  std::string text = Utf8FromPath(m_setup.installFolder);
  const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
  if (text.empty() || text.back() != separator) {
    text += separator;
  }
  return text;
}

bool SimFiles::WriteSimConfig(bool goodRealism, bool goodWeather, std::string& problem) {
  const std::string nl = "\r\n";
  std::string text;
  text += std::string(kMarker) + nl;
  text += "[Main]" + nl;
  text += "User Objects=Airplane, Helicopter" + nl;
  text += "SimObjectPaths.0=SimObjects\\Airplanes" + nl;
  text += nl + "[REALISM]" + nl;
  text += "PFactor=1.000000" + nl;
  text += "Torque=1.000000" + nl;
  text += "GyroEffect=1.000000" + nl;
  // Good realism turns on crash detection and stress damage and turns off unlimited fuel; bad
  // realism does the reverse.
  text += std::string("CrashDetection=") + (goodRealism ? "1" : "0") + nl;
  text += std::string("CrashWithDyn=") + (goodRealism ? "1" : "0") + nl;
  text += std::string("StressDamage=") + (goodRealism ? "True" : "False") + nl;
  text += std::string("UnlimitedFuel=") + (goodRealism ? "False" : "True") + nl;
  text += std::string("CrashTolerance=") + (goodRealism ? "1.000000" : "0.000000") + nl;
  text += "AutoCoord=0" + nl;
  text += "RealMixture=1" + nl;
  text += nl + "[Weather]" + nl;
  text += std::string("LoadWeather=") + (goodWeather ? "1" : "0") + nl;
  text += std::string("DownloadWindsAloft=") + (goodWeather ? "1" : "0") + nl;
  text += std::string("DisableTurbulence=") + (goodWeather ? "0" : "1") + nl;
  text += "WeatherServerAddress=fs2k.zone.com" + nl;
  text += "WeatherServerPort=80" + nl;
  text += "DynamicWeather=2" + nl;
  return WriteOwnedFile(SimConfigPath(), ToFileCodePage(text), problem);
}

bool SimFiles::RemoveSimConfig(std::string& problem) {
  const std::filesystem::path file = SimConfigPath();
  if (!MayWrite(file, problem)) {
    return false;
  }
  std::error_code error;
  // A file that is already gone passes MayWrite and removing it reports no error, so the call
  // succeeds.
  std::filesystem::remove(file, error);
  if (error) {
    problem = "cannot remove " + Utf8FromPath(file) + ": " + error.message();
    return false;
  }
  return true;
}

bool SimFiles::WriteAircraftConfig(const std::string& title, double maxIndicatedKnots, double cruiseKnots,
                                   std::string& problem) {
  const std::string folder = FolderForTitle(title);
  const std::filesystem::path file = m_setup.installFolder / "Aircraft" / folder / "AIRCRAFT.CFG";
  const std::string nl = "\r\n";
  std::string text;
  text += std::string(kMarker) + nl;
  text += "[fltsim.0]" + nl;
  text += "title=" + title + nl;
  text += "sim=" + folder + nl;
  text += "model=" + nl;
  text += "panel=" + nl;
  text += "sound=" + nl;
  text += "texture=" + nl;
  text += nl + "[General]" + nl;
  text += "performance=" + nl;
  text += nl + "[Reference Speeds]" + nl;
  // Stall speeds are derived from cruise: a cruise of 120 kt gives 54 and 48.
  text += "flaps_up_stall_speed=" + Number(cruiseKnots * 0.45) + nl;
  text += "full_flaps_stall_speed=" + Number(cruiseKnots * 0.4) + nl;
  text += "cruise_speed=" + Number(cruiseKnots) + nl;
  text += "max_indicated_speed=" + Number(maxIndicatedKnots) + nl;
  if (!WriteOwnedFile(file, ToFileCodePage(text), problem)) {
    return false;
  }
  // Both remembered paths change only after a successful write; the model path uses backslashes
  // and is relative to the installation folder.
  m_aircraftConfig = file;
  m_aircraftPath = "Aircraft\\" + folder + "\\" + folder + ".air";
  return true;
}

std::string SimFiles::FolderForTitle(const std::string& title) {
  std::string folder;
  for (const char c : title) {
    // Only ASCII letters and digits are kept. Each run of other bytes, every byte of a non-ASCII
    // character included, becomes one underscore, and any at the start are dropped: "Light Twin
    // Mk.2" becomes "Light_Twin_Mk_2".
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain) {
      folder += c;
    } else if (!folder.empty() && folder.back() != '_') {
      folder += '_';
    }
    // The cut at 40 characters can leave a trailing underscore, which the loop below removes; a
    // title with no letter or digit gets "aircraft".
    if (folder.size() >= kMaxFolderLength) {
      break;
    }
  }
  while (!folder.empty() && folder.back() == '_') {
    folder.pop_back();
  }
  return folder.empty() ? "aircraft" : folder;
}

}  // namespace quilvane::sim
