/*
 * Checks the summary image by calling LayoutSummaryImage on the Zurich–Geneva test leg and
 * searching the returned drawing's text operations by position and by content. Context builds a
 * fixed layout context. ValueOf and TextStartingWith find text ops. Each test changes a field of
 * the leg, the context, the map ops or the MapSource, then checks the drawn value, its placement,
 * colour or size, or the frame. Some checks depend on op order: the frame rectangle is the first
 * op when no map ops are passed, and the second when one map op is passed.
 */
#include "records/summary_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "records/leg_texts.h"
#include "summary_test_legs.h"

namespace quilvane {
namespace {

// Every test lays out through this context. Only the simulator name is varied, and createdUtc
// fixes the timestamp the footer prints.
SummaryLayoutContext Context(const std::string& sim = "FS2004") {
  SummaryLayoutContext context;
  context.simVersionName = sim;
  context.versionText = "v.0.001 R0";
  context.createdUtc = MakeDateTime(2024, 6, 14, 10, 49, 5);
  return context;
}

// The value drawn right of a label (90 pixels on, same line), in a column.
std::string ValueOf(const SummaryDrawing& drawing, int columnX, const std::string& label) {
  // The op list is fetched once so both loops walk the same list. The first matching label decides
  // the result: if that label has no value, the search returns "<no value>" and does not try a
  // later label with the same text.
  const auto texts = TextOps(drawing);
  for (const TextOp* text : texts) {
    // Labels are drawn with two leading blanks, so the label is matched with that prefix and not
    // as given.
    if (text->x != columnX || text->text != "  " + label) continue;
    for (const TextOp* value : texts) {
      // The value must sit on exactly the label's y and at columnX + kValueOffset; any other op on
      // that line is ignored.
      if (value->x == columnX + kValueOffset && value->y == text->y) return value->text;
    }
    // The two sentinel strings differ so that a failing EXPECT_EQ shows whether the label itself
    // or only its value was absent.
    return "<no value>";
  }
  return "<no label>";
}

const TextOp* TextStartingWith(const SummaryDrawing& drawing, const std::string& start) {
  for (const TextOp* text : TextOps(drawing)) {
    // rfind with position 0 can only match at the start, so this is a prefix test; the first such
    // op in drawing order is returned.
    if (text->text.rfind(start, 0) == 0) return text;
  }
  return nullptr;
}

TEST(SummaryLayout, TheTouchdownStandsInTheMapsUpperLeftCornerOnceSeen) {
  LegRecord leg = testing::ZurichGenevaLeg();
  const auto touchdownText = [](const SummaryDrawing& drawing) -> const TextOp* {
    for (const TextOp* text : TextOps(drawing)) {
      if (text->text.rfind("Touchdown:", 0) == 0) return text;
    }
    return nullptr;
  };
  // The fixture leaves TD_Seen unset, so the first layout must carry no touchdown line at all.
  EXPECT_EQ(touchdownText(LayoutSummaryImage(leg, Context(), {}, MapSource::Drawn)), nullptr);
  leg.TD_Seen = true;
  leg.TD_FeetPerMinute = -420;
  leg.TD_PeakG = 1.42;
  leg.TD_Bounces = 1;
  const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(), {}, MapSource::Drawn);
  const TextOp* text = touchdownText(drawing);
  ASSERT_NE(text, nullptr);
  // The sign of the rate is kept, G prints with two decimals, and a count of one prints "bounce"
  // in the singular.
  EXPECT_EQ(text->text, "Touchdown: -420 fpm, 1.42 G, 1 bounce");
  // TouchdownBox is computed from the leg alone, so the box is checked on its own and the drawn
  // text only has to start strictly right of and below its top-left corner.
  const CanvasBox box = TouchdownBox(leg, FormatLocale{});
  EXPECT_GE(box.left, kMapX);
  EXPECT_GE(box.top, kMapY);
  EXPECT_LT(box.bottom, kMapY + 30) << "in the corner, above the route";
  EXPECT_TRUE(text->x > box.left && text->y > box.top);
  // Comparing against a fresh fixture leg shows that the TD_ fields leave the Validation-ID
  // unchanged.
  EXPECT_EQ(ValidationIdText(leg, FormatLocale{}), ValidationIdText(testing::ZurichGenevaLeg(), FormatLocale{}))
      << "the touchdown is not in the Validation-ID";
}

TEST(SummaryLayout, PrintsTheLegsValuesInBothColumns) {
  const LegRecord leg = testing::ZurichGenevaLeg();
  const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(), {}, MapSource::Drawn);
  struct Case {
    int column;
    const char* label;
    const char* value;
  };
  // Worked values from the fixture: the flight time is landing minus take-off system time, 45:21 =
  // 0.7558 h, so 123.4 nm / 0.7558 h = 163.3 kts average GS. Average IAS is ER_SumIAS / ER_Samples
  // = 245.5. The latitude minutes are 0.4582 × 60 = 27.492. The baton time runs from BatonGotUtc
  // to BatonDroppedUtc, which is 1:07:51.
  const Case cases[] = {
      {kFirstColumnX, "Sys-Time UTC:", "14/06/2024 09:52:30"},
      {kFirstColumnX, "FS-Time local:", "14/06/2024 11:52:31"},
      {kFirstColumnX, "Aircraft weight:", "15432.6 lbs"},
      {kFirstColumnX, "Location:", "N47\xC2\xB0 27.492' / E8\xC2\xB0 32.886'"},
      {kFirstColumnX, "Airport:", "LSZH 0.4nm"},
      {kFirstColumnX, "Valid:", "VALIDATED"},
      {kSecondColumnX, "Aircraft:", "[J2] Learjet 45"},
      {kSecondColumnX, "Max/Avg GS:", "392.7 kts / 163.3 kts"},  // 123.4 nm in 45:21
      {kSecondColumnX, "Max/Avg IAS:", "291.4 kts / 245.5 kts"},
      {kSecondColumnX, "Avg H/T-wind:", "-12.3 kts"},  // -12.25 rounds away from zero
      {kSecondColumnX, "Max. altitude:", "24012 ft"},
      {kSecondColumnX, "Flight aborted:", "no"},
      {kSecondColumnX, "Direct distance:", "123.4 nm"},
      {kSecondColumnX, "Flight time:", "00:45:21"},
      {kSecondColumnX, "Baton time:", "01:07:51"},
      {kSecondColumnX, "Flight valid:", "VALIDATED"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ValueOf(drawing, c.column, c.label), c.value) << c.label;
  }
  // Landing's lines follow take-off's under their own header.
  const TextOp* landing = TextStartingWith(drawing, "Landing");
  ASSERT_NE(landing, nullptr);
  EXPECT_TRUE(landing->bold);
  // Rows count from kTextTop in kLinePitch steps: the bold landing header is on row 8, and the
  // summary header is on row 9 in the second column.
  EXPECT_EQ(landing->y, kTextTop + 8 * kLinePitch);
  const TextOp* summary = TextStartingWith(drawing, "Summary");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->x, kSecondColumnX);
  EXPECT_EQ(summary->y, kTextTop + 9 * kLinePitch);
}

TEST(SummaryLayout, EdgeCasesOfTheValues) {
  struct Case {
    const char* name;
    void (*change)(LegRecord&);
    int column;
    const char* label;
    const char* value;
  };
  // With ER_Samples at 0 there is no average to divide out, so IAS shows only its maximum and wind
  // shows "-". A tail wind of 650 × 7.0 over 650 samples prints "+7.0", with the plus sign. A
  // 25-hour flight prints 01:00:00, so the time wraps at 24 hours. An empty airport code leaves
  // the blank in front of the distance.
  const Case cases[] = {
      {"no samples: IAS maximum only", [](LegRecord& l) { l.ER_Samples = 0; }, kSecondColumnX,
       "Max/Avg IAS:", "291.4 kts"},
      {"no samples: no wind average", [](LegRecord& l) { l.ER_Samples = 0; }, kSecondColumnX, "Avg H/T-wind:", "-"},
      {"tail wind keeps its sign", [](LegRecord& l) { l.ER_SumWind = 650 * 7.0; }, kSecondColumnX,
       "Avg H/T-wind:", "+7.0 kts"},
      {"25 hours print their time of day", [](LegRecord& l) { l.LD_SysTime = l.TO_SysTime + 25.0 / 24; },
       kSecondColumnX, "Flight time:", "01:00:00"},
      {"invalid leg counts its errors",
       [](LegRecord& l) {
         l.SU_Valid = false;
         l.ER_ErrorCount = 4;
       },
       kSecondColumnX, "Flight valid:", "not valid! (errors: 4)"},
      {"aborted", [](LegRecord& l) { l.ER_Aborted = true; }, kSecondColumnX, "Flight aborted:", "YES: ABORTED"},
      {"unknown airport", [](LegRecord& l) { l.TO_Airport.clear(); }, kFirstColumnX, "Airport:", " 0.4nm"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh fixture, so one case's change never carries into the next.
    LegRecord leg = testing::ZurichGenevaLeg();
    c.change(leg);
    const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(), {}, MapSource::Drawn);
    EXPECT_EQ(ValueOf(drawing, c.column, c.label), c.value) << c.name;
  }
}

TEST(SummaryLayout, CrashedLandingSaysSoAndTheFrameTurnsRed) {
  // Only the landing is broken here; SU_Valid and the error count keep their fixture values.
  LegRecord leg = testing::ZurichGenevaLeg();
  leg.LD_Valid = false;
  leg.LD_Crashed = true;
  const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(), {}, MapSource::Drawn);
  int landingValid = 0;
  for (const TextOp* text : TextOps(drawing)) {
    // The y of the last "CRASHED" op is kept. If none is drawn, 0 remains and the row check fails.
    if (text->text == "CRASHED") landingValid = text->y;
  }
  EXPECT_EQ(landingValid, kTextTop + 13 * kLinePitch);
  // No map ops are passed, so the frame is the very first op.
  const auto* frame = std::get_if<RectangleOp>(&drawing.ops.front());
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(frame->penWidth, 2);
  // Flight valid reads "not valid" even though SU_Valid is untouched, so this line also reflects
  // the landing.
  EXPECT_EQ(ValueOf(drawing, kSecondColumnX, "Flight valid:"), "not valid! (errors: 0)");
}

TEST(SummaryLayout, FrameIsGreenOnlyWhenTakeOffLandingAndSummaryAreValid) {
  // -1 leaves every part valid, while 0, 1 and 2 break take-off, landing and summary in turn.
  for (int broken = -1; broken < 3; ++broken) {
    LegRecord leg = testing::ZurichGenevaLeg();
    if (broken == 0) leg.TO_Valid = false;
    if (broken == 1) leg.LD_Valid = false;
    if (broken == 2) leg.SU_Valid = false;
    // A single ClipOp as the map pushes the frame to index 1. at() throws if the drawing has fewer
    // ops.
    const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(), {ClipOp{}}, MapSource::Drawn);
    // The map comes first, the frame right after it.
    const auto* frame = std::get_if<RectangleOp>(&drawing.ops.at(1));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->colour, broken < 0 ? (Rgb{0, 255, 0}) : (Rgb{255, 0, 0})) << broken;
    // The frame's position stays the same whatever its colour.
    EXPECT_EQ(frame->left, 1);
    EXPECT_EQ(frame->bottom, 431);
  }
}

TEST(SummaryLayout, VerticalSimulatorNameAndValidationId) {
  const LegRecord leg = testing::ZurichGenevaLeg();
  const std::string id = ValidationIdText(leg, FormatLocale{});
  // Only the length is pinned against a sample string; the digits themselves follow from the leg.
  ASSERT_EQ(id.size(), std::string("477 061 C44 (Rev. 1)").size());
  for (const std::string sim : {"FS2002", "FS2004"}) {
    const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(sim), {}, MapSource::Drawn);
    const TextOp* idText = TextStartingWith(drawing, id);
    ASSERT_NE(idText, nullptr);
    EXPECT_EQ(idText->x, 465);
    EXPECT_EQ(idText->y, 417);
    EXPECT_EQ(idText->angle, 90);
    EXPECT_EQ(idText->pointSize, 9);
    // The prefix matches either simulator name. The default context's simulator name draws no
    // vertical name at all.
    const TextOp* simText = TextStartingWith(drawing, "FS200");
    if (sim == "FS2004") {
      EXPECT_EQ(simText, nullptr);
    } else {
      ASSERT_NE(simText, nullptr);
      EXPECT_EQ(simText->text, "FS2002");
      EXPECT_EQ(simText->x, 450);
      EXPECT_EQ(simText->angle, 90);
    }
  }
}

TEST(SummaryLayout, CreditFollowsTheMapAndFooterNamesVersionTimeAndAddress) {
  const LegRecord leg = testing::ZurichGenevaLeg();
  std::map<MapSource, std::string> credits;
  for (const MapSource source : {MapSource::Downloaded, MapSource::Drawn, MapSource::StandBy, MapSource::None}) {
    const SummaryDrawing drawing = LayoutSummaryImage(leg, Context(), {}, source);
    for (const TextOp* text : TextOps(drawing)) {
      // An entry is stored only when an op sits exactly at the credit's spot, so a source with no
      // credit never enters the map.
      if (text->x == 4 && text->y == 231) credits[source] = text->text;
    }
    const TextOp* footer = TextStartingWith(drawing, "Created by Quilvane ");
    ASSERT_NE(footer, nullptr);
    // The footer joins the context's versionText with its createdUtc, and it stays the same for
    // every map source.
    EXPECT_EQ(footer->text, "Created by Quilvane v.0.001 R0 / 14/Jun/2024 10:49:05UTC / https://www.quilvane.org");
    EXPECT_EQ(footer->y, 418);
    EXPECT_EQ(footer->pointSize, 7);
    EXPECT_EQ(footer->colour, (Rgb{64, 64, 64}));
  }
  EXPECT_NE(credits[MapSource::Downloaded].find("Great Circle Mapper"), std::string::npos);
  EXPECT_NE(credits[MapSource::Drawn].find("Natural Earth"), std::string::npos);
  // count, not operator[], so the lookup does not insert an empty entry for None.
  EXPECT_EQ(credits.count(MapSource::None), 0u);
}

}  // namespace
}  // namespace quilvane
