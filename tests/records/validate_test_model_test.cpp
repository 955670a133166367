/*
 * Checks ValidateTestModel, the form that recomputes a Validation-ID from typed values.
 * FilledFromLeg prints a leg through ValidationOfLeg, generates its ID, and types the printed
 * texts, that ID and revision "1" into the model, so every test starts from a form that matches.
 * Tests then either edit one field and read Matches(), or call TestValidation with a
 * FakeUserInterface and inspect the single recorded message. Fields are addressed by index: the
 * value indices below kValidateValueCount, plus kValidateIdField and kValidateRevisionField.
 */
#include "records/validate_test_model.h"

#include <gtest/gtest.h>

#include <cctype>

#include "records/leg_texts.h"
#include "support/fake_user_interface.h"

namespace quilvane {
namespace {

// A model filled with the texts a flight log prints for a leg, and the ID it prints.
ValidateTestModel FilledFromLeg(std::string& id) {
  LegRecord leg;
  leg.TO_SysTime = MakeDateTime(2005, 2, 7, 10, 54, 38);
  leg.LD_SysTime = MakeDateTime(2005, 2, 7, 12, 1, 2);
  leg.TO_Lat = 5.86183;
  leg.TO_Lon = -60.61862;
  leg.LD_Lat = 10.5;
  leg.LD_Lon = -61.3;
  leg.ER_AircraftType = "P1";
  leg.ER_Aircraft = "P-38L \"Jane\" w/tanks";
  leg.ER_MaxGS = 404.5;
  leg.ER_MaxAlt = 30082;
  leg.SU_Distance = 626.5;
  // The texts and the ID come from the same printed leg, so the unedited form must match.
  clsValidate printed = ValidationOfLeg(leg, FormatLocale{});
  id = printed.GenerateID();
  ValidateTestModel model;
  // values[i] goes into field i, so this order must follow the model's field indices. The array
  // holds nine texts, which the loop below indexes up to kValidateValueCount.
  const std::string values[] = {printed.TO_SysTime,  printed.TO_Location, printed.LD_SysTime,
                                printed.LD_Location, printed.ER_MaxGS,    printed.ER_Aircraft,
                                printed.ER_MaxAlt,   printed.SU_Distance, printed.SU_Valid};
  for (std::size_t i = 0; i < kValidateValueCount; ++i) {
    model.SetText(i, values[i]);
  }
  model.SetText(kValidateIdField, id);
  model.SetText(kValidateRevisionField, "1");
  return model;
}

TEST(ValidateTestModel, PrintedValuesMatchAndTheMessageSaysSo) {
  std::string id;
  ValidateTestModel model = FilledFromLeg(id);
  testing::FakeUserInterface ui;
  model.TestValidation(ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "This Validation-ID matches the given parameters.");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
  // The window stays as it was: a second test gives the same answer.
  model.TestValidation(ui);
  EXPECT_EQ(ui.messages.back().icon, MessageIcon::Information);
}

TEST(ValidateTestModel, ValuesAreTrimmedButTheIdIsTakenAsTyped) {
  struct Case {
    const char* what;
    std::size_t field;
    std::string (*edit)(const std::string&, const std::string&);
    bool matches;
  };
  // Values are trimmed of blanks and tabs, while the ID is compared exactly as typed. Removing "
  // /" from the location changes its text, so it no longer matches. Cutting the altitude to four
  // characters leaves the ID matching. A revision of "1 (Rev)" matches, but an empty revision or
  // "2" does not.
  const Case cases[] = {
      {"blank after a value", 1, [](const std::string& t, const std::string&) { return t + " "; }, true},
      {"blanks around a value", 5, [](const std::string& t, const std::string&) { return "  " + t + "\t"; }, true},
      {"blank after the ID", kValidateIdField, [](const std::string&, const std::string& id) { return id + " "; },
       false},
      {"lower-case ID", kValidateIdField,
       [](const std::string&, const std::string& id) {
         std::string lower = id;
         for (char& c : lower) {
           c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
         }
         return lower;
       },
       false},
      {"location without the slash", 1,
       [](const std::string& t, const std::string&) {
         std::string s = t;
         s.erase(s.find(" / "), 2);
         return s;
       },
       false},
      {"altitude cut to four characters", 6, [](const std::string& t, const std::string&) { return t.substr(0, 4); },
       true},
      {"empty revision", kValidateRevisionField, [](const std::string&, const std::string&) { return std::string(); },
       false},
      {"revision 2", kValidateRevisionField, [](const std::string&, const std::string&) { return std::string("2"); },
       false},
      {"revision with text after it", kValidateRevisionField,
       [](const std::string&, const std::string&) { return std::string("1 (Rev)"); }, true},
      {"one digit changed in a time", 2,
       [](const std::string& t, const std::string&) {
         std::string s = t;
         // Bumping the last character of a time keeps it a digit, since a 9 becomes 8 instead of a
         // colon.
         s[s.size() - 1] = s[s.size() - 1] == '9' ? '8' : static_cast<char>(s[s.size() - 1] + 1);
         return s;
       },
       false},
  };
  for (const Case& c : cases) {
    std::string id;
    ValidateTestModel model = FilledFromLeg(id);
    // Each edit receives the field's current text and the form's ID, and writes its result back
    // into the same field.
    model.SetText(c.field, c.edit(model.Text(c.field), id));
    EXPECT_EQ(model.Matches(), c.matches) << c.what;
  }
}

TEST(ValidateTestModel, AMismatchSaysSoWithTheCriticalIconAndClearEmptiesEveryField) {
  std::string id;
  ValidateTestModel model = FilledFromLeg(id);
  // A fixed ID that does not come from these values, so the form cannot match.
  model.SetText(kValidateIdField, "000 000 000");
  testing::FakeUserInterface ui;
  model.TestValidation(ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "This Validation-ID DOES NOT MATCH the given parameters. Please check for any mistaken characters and try "
            "again.");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
  model.Clear();
  // Clear must empty every field, including the ID and the revision.
  for (std::size_t i = 0; i < kValidateFieldCount; ++i) {
    EXPECT_TRUE(model.Text(i).empty());
  }
  // An empty form, or any form with an empty ID, never matches (revision 0 computes an empty ID).
  EXPECT_FALSE(model.Matches());
  model.SetText(kValidateRevisionField, "2");
  EXPECT_FALSE(model.Matches());
  // Both a very large number and text give revision 0.
  EXPECT_EQ(ValidateTestModel::RevisionNumber("99999"), 0);
  EXPECT_EQ(ValidateTestModel::RevisionNumber("abc"), 0);
}

}  // namespace
}  // namespace quilvane
