/*
 * Writes the seven status rows from the sample, the running figures and the leg record, but only
 * when showFull is set. Rows left unwritten keep their earlier text. It then always colours the
 * rule lamps, which also sets the sample's OnGroundReady and EnRouteOk.
 */
#include "monitor/status_panel.h"

#include <array>

#include "geo/coordinates.h"
#include "monitor/rule_checks.h"
#include "monitor/touchdown_watch.h"
#include "util/date_time.h"
#include "util/number_format.h"

namespace quilvane {
namespace {

// Indexed by EngineType. Any value outside 0–5 adds no suffix to the title.
constexpr std::array<const char*, 6> kEngineTypeNames = {" (piston)", " (jet)",    " (sailplane)",
                                                         " (heli)",   " (rocket)", " (turboprop)"};

}  // namespace

void UpdateStatusPanel(SimSample& s, bool showFull, const StatusFigures& figures, const LegRecord& leg, MainView& view,
                       const FormatLocale& locale) {
  if (showFull) {
    auto& rows = view.lblStat;
    rows[0] = FormatCoordinate(s.Latitude, "NS", 1) + " / " + FormatCoordinate(s.Longitude, "EW", 1) + " at " +
              FormatNumber(s.Altitude, "0", locale) + "ft";
    if (s.NearAirportFound) {
      rows[0] += " (" + s.NearAirportIdent + "/" + FormatNumber(s.NearAirportDistance, "0.0", locale) + "nm)";
    }

    rows[1] = s.AircraftTitle;
    if (s.EngineType >= 0 && static_cast<std::size_t>(s.EngineType) < kEngineTypeNames.size()) {
      rows[1] += kEngineTypeNames[static_cast<std::size_t>(s.EngineType)];
    }

    rows[2] = "max GS: " + FormatNumber(figures.maxGroundSpeed, "0", locale) + "kts" + " / " +
              "max IAS: " + FormatNumber(figures.maxIas, "0", locale) + "kts" + "\r\n" +
              "max Alt: " + FormatNumber(figures.maxAltitude, "0", locale) + "ft";
    // A touchdown is shown only after the leg is Landed or Dropped and one was actually seen.
    if ((figures.legState == Landed || figures.legState == Dropped) && leg.TD_Seen) {
      rows[2] += ", landed " + TouchdownText(leg, locale);
    }

    rows[3] = FormatDateTime(s.PcUtcTime, "dd/MM/yyyy hh:mm:ss", locale);

    // Without a cycle in the window there is no average: the row keeps its text.
    if (figures.cycleCount > 0 && figures.timerInterval > 0) {
      // The seconds sum becomes milliseconds per cycle. Example: 0.6 s over 4 cycles gives 150 ms,
      // which is 15% of a 1000 ms timer interval.
      const double average = figures.cycleDurationSum * 1000 / figures.cycleCount;
      rows[4] = FormatNumber(average, "0", locale) + "ms / " +
                FormatNumber(average * 100 / figures.timerInterval, "0", locale) + "%";
    }

    // While Waiting no baton is held, so the baton and error rows are cleared and the dark-red
    // flag keeps its last value.
    if (figures.legState == Waiting) {
      rows[5].clear();
      rows[6].clear();
    } else {
      if (figures.legState == Dropped) {
        rows[5] = "Got:" + FormatDateTime(leg.BatonGotUtc, "HH:mm:ss", locale) + " UTC" +
                  ", Dropped:" + FormatDateTime(leg.BatonDroppedUtc, "HH:mm:ss", locale);
      } else {
        // Time held so far, measured from the baton's UTC to this sample's UTC.
        rows[5] = "Got:" + FormatDateTime(leg.BatonGotUtc, "HH:mm:ss", locale) + " UTC" +
                  ", Time:" + FormatDateTime(s.PcUtcTime - leg.BatonGotUtc, "HH:mm:ss", locale);
      }
      rows[6] = FormatNumber(leg.ER_ErrorCount, "0", locale) +
                ", Overspeed: " + FormatNumber(leg.ER_OverspeedSecs, "0.0", locale) + " sec.";
      view.lblStat6DarkRed = leg.ER_ErrorCount >= 1;
    }
  }
  // Runs even when showFull is false, so the lamps and readiness flags stay current.
  UpdateRuleLamps(s, view, figures.simVersionName, figures.takeOffAircraftId);
}

}  // namespace quilvane
