#pragma once

#include "simlink/fsuipc_client.h"
#include "simlink/sim_readers.h"
#include "simlink/sim_sample.h"
#include "util/date_time.h"

namespace quilvane {

// Sets the simulator's clock from the PC's: the event is flown on real time, so
// the simulator's UTC should match the real UTC. Behind the main window's two
// sync buttons.
class ClockSync {
 public:
  // Writes through `client` and takes fresh samples through `reader` (both outlive this).
  ClockSync(FsuipcClient& client, SimReader& reader);

  // Writes a simulator local date-time; true when all three writes were queued and sent.
  bool WriteSimClock(DayCount localTime);

  // Makes the simulator's UTC the PC's UTC: date and time, or (withDate false)
  // only hour and minute, keeping the simulator's UTC date and seconds. True when
  // the new time was written. Nothing is written when the fresh sample could not
  // be read.
  bool SyncSimClock(SimSample& sample, bool withDate);

  // The simulator local time that SyncSimClock writes for a sample.
  static DayCount SyncedLocalTime(const SimSample& sample, bool withDate);

 private:
  FsuipcClient& m_client;
  SimReader& m_reader;
};

}  // namespace quilvane
