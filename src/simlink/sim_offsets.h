#pragma once

// The simulator's offsets we read and write, in one table: the readers, the stand-in,
// the replay and the tests all name a field from here, never by its number.

#include <array>
#include <cstdint>

namespace quilvane {

// Who sets a field: the simulator alone (a client may only read it), or a client too.
enum class SimFieldWriter {
  Simulator,
  Client,
};

// One field of the simulator's offset space.
struct SimField {
  std::uint32_t offset;   // where the field starts
  std::uint32_t size;     // its width in bytes, as the readers take it
  SimFieldWriter writer;  // whether a client may change it
};

// The width of every text field (titles, folders, paths): single-byte text up to a NUL.
inline constexpr std::uint32_t kSimTextSize = 256;

// Clock: the simulator's local time, which the clock sync sets.
inline constexpr SimField kFieldClockTime{0x0238, 3, SimFieldWriter::Client};       // hour, minute, second
inline constexpr SimField kFieldClockDayOfYear{0x023E, 2, SimFieldWriter::Client};  // 1 = 1 January
inline constexpr SimField kFieldClockYear{0x0240, 2, SimFieldWriter::Client};
inline constexpr SimField kFieldZoneOffset{0x0246, 2, SimFieldWriter::Simulator};  // minutes, local to UTC

// Position and speeds.
inline constexpr SimField kFieldGroundSpeed{0x02B4, 4, SimFieldWriter::Simulator};
inline constexpr SimField kFieldIas{0x02BC, 4, SimFieldWriter::Simulator};  // indicated airspeed
inline constexpr SimField kFieldVerticalSpeed{0x02C8, 4, SimFieldWriter::Simulator};
inline constexpr SimField kFieldTouchdownVerticalSpeed{0x030C, 4, SimFieldWriter::Simulator};  // at the last touchdown
inline constexpr SimField kFieldLatitude{0x0560, 8, SimFieldWriter::Client};
inline constexpr SimField kFieldLongitude{0x0568, 8, SimFieldWriter::Client};
inline constexpr SimField kFieldAltitude{0x0570, 8, SimFieldWriter::Client};
inline constexpr SimField kFieldHeading{0x0580, 4, SimFieldWriter::Client};
inline constexpr SimField kFieldGForce{0x11BA, 2, SimFieldWriter::Simulator};  // the load factor

// Flags.
inline constexpr SimField kFieldOnGround{0x0366, 2, SimFieldWriter::Simulator};
inline constexpr SimField kFieldOverspeed{0x036D, 1, SimFieldWriter::Simulator};  // overspeed warning
inline constexpr SimField kFieldSlew{0x05DC, 2, SimFieldWriter::Client};
inline constexpr SimField kFieldCrashed{0x0840, 2, SimFieldWriter::Simulator};  // the one read of a quick cycle
inline constexpr SimField kFieldSimRate{0x0C1A, 2, SimFieldWriter::Client};
inline constexpr SimField kFieldTotalWeight{0x30C0, 8, SimFieldWriter::Simulator};  // pounds, a double

// The aircraft.
inline constexpr SimField kFieldEngineType{0x0609, 1, SimFieldWriter::Simulator};
inline constexpr SimField kFieldEngineCount{0x0AEC, 2, SimFieldWriter::Simulator};
inline constexpr SimField kFieldAircraftCounter{0x32FC, 2, SimFieldWriter::Simulator};  // changes with the aircraft
inline constexpr SimField kFieldAircraftTitle{0x3D00, kSimTextSize, SimFieldWriter::Simulator};
inline constexpr SimField kFieldAircraftModelPath{0x3C00, kSimTextSize, SimFieldWriter::Simulator};  // below the folder

// Weather.
inline constexpr SimField kFieldWindSpeed{0x0E90, 2, SimFieldWriter::Simulator};
inline constexpr SimField kFieldWindDirection{0x0E92, 2, SimFieldWriter::Simulator};

// Installation and versions.
inline constexpr SimField kFieldInstallFolder{0x3E00, kSimTextSize, SimFieldWriter::Simulator};  // ends with "\"
inline constexpr SimField kFieldFsuipcVersion{0x3304, 4, SimFieldWriter::Simulator};  // the interface's version
inline constexpr SimField kFieldSimVersion{0x3308, 4, SimFieldWriter::Simulator};     // the simulator's version
// The upper half of the simulator version word, where a client announces its own
// version; writing it never changes what the word reads.
inline constexpr SimField kFieldClientVersion{0x330A, 2, SimFieldWriter::Client};

// Every field above, in offset order.
inline constexpr std::array kSimFields = {
    kFieldClockTime,     kFieldClockDayOfYear,
    kFieldClockYear,     kFieldZoneOffset,
    kFieldGroundSpeed,   kFieldIas,
    kFieldVerticalSpeed, kFieldTouchdownVerticalSpeed,
    kFieldOnGround,      kFieldOverspeed,
    kFieldLatitude,      kFieldLongitude,
    kFieldAltitude,      kFieldHeading,
    kFieldSlew,          kFieldEngineType,
    kFieldCrashed,       kFieldEngineCount,
    kFieldSimRate,       kFieldWindSpeed,
    kFieldWindDirection, kFieldGForce,
    kFieldTotalWeight,   kFieldAircraftCounter,
    kFieldFsuipcVersion, kFieldSimVersion,
    kFieldClientVersion, kFieldAircraftModelPath,
    kFieldAircraftTitle, kFieldInstallFolder,
};

}  // namespace quilvane
