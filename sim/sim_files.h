#pragma once

#include <filesystem>
#include <string>

namespace quilvane::sim {

// Where the stand-in keeps the files a simulator installation has.
struct SimFilesSetup {
  std::filesystem::path appDataFolder;  // the user's application data: FS9.CFG goes to Microsoft/FS9 below it
  std::filesystem::path installFolder;  // the simulator's folder: FS2002.CFG and Aircraft/ live here
  bool fs2002 = false;                  // write FS2002.CFG instead of FS9.CFG
};

// The simulator's and the aircraft's configuration files, written where Quilvane
// looks for them: FS9.CFG in the application-data folder (FS2004) or FS2002.CFG
// in the installation folder (FS2002), and each aircraft's AIRCRAFT.CFG under
// Aircraft/<folder>/ of the installation. A file is only ever replaced when this
// program wrote it (its first line says so) and is not a symbolic link, so a
// mistaken folder never costs anybody a real file.
class SimFiles {
 public:
  // Files under the given folders (made absolute; created when written).
  explicit SimFiles(SimFilesSetup setup);

  // Writes the simulator's configuration file with good or bad realism and weather
  // settings; false with a reason when it cannot.
  bool WriteSimConfig(bool goodRealism, bool goodWeather, std::string& problem);

  // Removes the simulator's configuration file, so that it cannot be read, when
  // this program wrote it; false with a reason when it stays.
  bool RemoveSimConfig(std::string& problem);

  // Writes the configuration file of an aircraft; afterwards AircraftPathText()
  // names its flight-model file. False with a reason when it cannot.
  bool WriteAircraftConfig(const std::string& title, double maxIndicatedKnots, double cruiseKnots,
                           std::string& problem);

  // The installation folder as the simulator publishes it, ending with a separator.
  std::string InstallationFolderText() const;

  // The loaded aircraft's flight-model file relative to the installation folder,
  // with "\" separators ("" before the first aircraft was written).
  const std::string& AircraftPathText() const { return m_aircraftPath; }

  // The full path of the simulator's configuration file.
  std::filesystem::path SimConfigPath() const;

  // The full path of the last aircraft configuration file written.
  const std::filesystem::path& AircraftConfigPath() const { return m_aircraftConfig; }

  // A folder name for an aircraft title: letters, digits and "_" only, never empty.
  static std::string FolderForTitle(const std::string& title);

 private:
  SimFilesSetup m_setup;
  std::string m_aircraftPath;
  std::filesystem::path m_aircraftConfig;
};

}  // namespace quilvane::sim
