#pragma once

#include <string>
#include <vector>

#include "monitor/leg_record.h"
#include "records/map_label_placer.h"
#include "records/summary_drawing.h"
#include "util/date_time.h"
#include "util/format_locale.h"

namespace quilvane {

// Where the map on the summary image came from; it decides the credit line.
enum class MapSource { Downloaded, Drawn, StandBy, None };

// What the summary image shows besides the leg record.
struct SummaryLayoutContext {
  std::string simVersionName;  // e.g. "FS2004"; anything else stands vertically at the right
  std::string versionText;     // the program's version text without the file date
  DayCount createdUtc = 0;     // when the image is made, in UTC, for the footer
  FormatLocale locale;         // separators of printed numbers and dates
};

// Layout constants of the summary image, in pixels.
inline constexpr int kSummaryWidth = 485;
inline constexpr int kSummaryHeight = 432;
inline constexpr int kMapX = 2;
inline constexpr int kMapY = 2;
inline constexpr int kMapWidth = 481;
inline constexpr int kMapHeight = 241;
inline constexpr int kTextTop = kMapHeight + 4;
inline constexpr int kFirstColumnX = 8;
inline constexpr int kSecondColumnX = 240;
inline constexpr int kValueOffset = 90;
inline constexpr int kLinePitch = 12;

// Where the map credit line for `mapSource` stands on the map, so that the map's own
// labels keep clear of it.
CanvasBox MapCreditBox(MapSource source);

// Where the leg's touchdown stands on the map (its upper left corner), so that the map's
// labels keep clear of it; an empty box when no touchdown was seen.
CanvasBox TouchdownBox(const LegRecord& leg, const FormatLocale& locale);

// The "Avg H/T-wind:" value: the signed average wind along the flight, or "-" when no
// en-route sample was taken.
std::string AverageWindText(const LegRecord& leg, const FormatLocale& locale);

// The whole summary image of a leg: `mapOps` (the map, already placed in the map area)
// first, then the frame (green for a valid leg, red otherwise), the two text columns, the
// simulator's name (unless "FS2004") and the Validation-ID standing upwards at the right
// edge, the map credit for `mapSource` and the footer.
SummaryDrawing LayoutSummaryImage(const LegRecord& leg, const SummaryLayoutContext& context, std::vector<DrawOp> mapOps,
                                  MapSource mapSource);

}  // namespace quilvane
