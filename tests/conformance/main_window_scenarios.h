#pragma once

// The main window's conformance scenarios: one table of event scripts with what must
// be on the screen afterwards, run against the Qt window offscreen (test_app_qt) and
// against Quilvane.exe under Wine driven from outside (quilvane-window-conformance).
// Both programs paint the same presenter's snapshot; this table is what proves that
// neither skin drops or changes any of it.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace quilvane::conformance {

// The aircraft both runners park at the gate, ready for a leg: a piston single whose
// title holds an "&" and markup, shown as they are.
inline constexpr const char* kParkedTitle = "Piper Cub & Sons <u>N45</u>";

// What the pilot (or the world) does.
enum class Step {
  kStartWithoutSimulator,  // the program starts with no simulator; its "Cannot connect" box is answered
  kStartBesideSimulator,   // the program starts beside the simulator, the aircraft parked and ready
  kBegin,                  // "I have the baton, BEGIN"
  kKeyLockOn,              // "Key-Lock" while it is off
  kKeyLockKept,            // "Key-Lock" while it is on, "Release keylock?" answered No
  kKeyLockReleased,        // the same answered Yes
  kCloseBox,               // the window's close box; a message that comes is answered OK
  kLoseLink,               // the simulator goes away; the next cycle finds it gone
  kReconnect,              // the simulator is back and the pilot clicks "Connect"
  kPointerLeaves,          // the mouse pointer goes well away from the window
  kPointerComesBack,       // the mouse pointer comes back over the window
  kTakeOff,                // the aircraft rolls and climbs away (the parked one leaves the gate by itself)
};

// One control as it must show: visible or not, enabled or not (looked at only where it
// shows), and its text (from its start; null: not looked at).
struct Expect {
  const char* control;
  bool visible;
  bool enabled;
  const char* text = nullptr;
};

// A scenario: its name, its steps from a fresh start, and what must show afterwards.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::vector<Expect> expected;
  bool programEnds = false;    // the program has ended by the last step
  bool reduceNoFocus = false;  // started with ReduceNoFocus on
};

// A look with some controls told otherwise: an entry of `more` takes the place of the
// look's own entry for the same control.
inline std::vector<Expect> With(std::vector<Expect> look, std::initializer_list<Expect> more) {
  for (const Expect& change : more) {
    bool replaced = false;
    for (Expect& e : look) {
      if (std::string_view(e.control) == change.control) {
        e = change;
        replaced = true;
      }
    }
    if (!replaced) {
      look.push_back(change);
    }
  }
  return look;
}

// What the not-connected window shows.
inline std::vector<Expect> NotConnectedLook(std::initializer_list<Expect> more = {}) {
  std::vector<Expect> look = {
      {"cmdConnect", true, true, "Connect"},
      {"lblNotConnect", true, true, "There seems to be no connection to the Microsoft Flight Simulator."},
      {"cmdStart", false, true},
      {"cmdAbort", false, true},
      {"fraGround", false, true},
      {"fraEnroute", false, true},
      {"fraLocation", false, true},
      {"cmdStat", true, false, "Full status"},
      {"cmdKeyLock", true, true, "Key-Lock"},
      {"cmdSettings", true, true, "Settings"},
  };
  return With(std::move(look), more);
}

// What the window shows connected, on the ground, before the baton is taken.
inline std::vector<Expect> WaitingLook(std::initializer_list<Expect> more = {}) {
  std::vector<Expect> look = {
      {"cmdConnect", false, true},
      {"lblNotConnect", false, true},
      {"cmdStart", true, true, "I have the baton, BEGIN"},
      {"cmdAbort", false, true},
      {"fraGround", true, true, "On-Ground state"},
      {"fraEnroute", false, true},
      {"fraLocation", true, true, "Location + Statistics"},
      {"lblGState_0", true, true, "On-Ground"},
      {"lblGState_6", true, true, "Realism"},
      {"lblStat_1", true, true, kParkedTitle},
      {"Label1_2", true, true, "Max. values:"},
      {"cmdStat", true, true, "Full status"},
      {"cmdSet_0", true, true, "sync time"},
      {"cmdSet_1", true, true, "+ date"},
  };
  return With(std::move(look), more);
}

// What the window shows once the baton is taken, still at the gate.
inline std::vector<Expect> ReadyLook(std::initializer_list<Expect> more = {}) {
  std::vector<Expect> look = {
      {"cmdConnect", false, true},
      {"cmdStart", true, false, "On ground, ready for flight"},
      {"cmdAbort", true, true, "ABORT LEG"},
      {"fraGround", true, true, "On-Ground state"},
      {"fraLocation", true, true},
      {"lblStat_5", true, true, "Got:"},
      {"cmdSet_0", true, false},
      {"cmdSet_1", true, false},
  };
  return With(std::move(look), more);
}

// What the window shows en route, every rule kept.
inline std::vector<Expect> EnRouteLook(std::initializer_list<Expect> more = {}) {
  std::vector<Expect> look = {
      {"cmdStart", true, false, "En-Route..."},
      {"cmdAbort", true, true, "ABORT LEG"},
      {"fraGround", false, true},
      {"fraEnroute", true, true, "En-Route state"},
      {"lblEState_0", true, true, "no jump"},
      {"lblEState_3", true, true, "Slew off"},
      {"lblEState_8", true, true, "Same A/C"},
      {"fraLocation", true, true, "Location + Statistics"},
      {"lblStat_6", true, true, "0, Overspeed: 0.0 sec."},
      {"cmdSet_0", true, false},
  };
  return With(std::move(look), more);
}

// Every scenario, in the order both runners play them.
inline const std::vector<Scenario>& MainWindowScenarios() {
  static const std::vector<Scenario> kScenarios = {
      {"started without a simulator", {Step::kStartWithoutSimulator}, NotConnectedLook()},
      {"the key lock holds Settings without a simulator",
       {Step::kStartWithoutSimulator, Step::kKeyLockOn},
       NotConnectedLook({{"cmdSettings", true, false, "Settings"}})},
      {"connected at the gate", {Step::kStartBesideSimulator}, WaitingLook()},
      {"BEGIN at the gate", {Step::kStartBesideSimulator, Step::kBegin}, ReadyLook()},
      {"No keeps the key lock",
       {Step::kStartBesideSimulator, Step::kKeyLockOn, Step::kKeyLockKept},
       WaitingLook({{"cmdSettings", true, false}})},
      {"Yes releases the key lock",
       {Step::kStartBesideSimulator, Step::kKeyLockOn, Step::kKeyLockReleased},
       WaitingLook({{"cmdSettings", true, true}})},
      {"the key lock holds the close box",
       {Step::kStartBesideSimulator, Step::kKeyLockOn, Step::kCloseBox},
       WaitingLook({{"cmdSettings", true, false}})},
      {"a lost link releases the key lock and shows Connect",
       {Step::kStartBesideSimulator, Step::kBegin, Step::kKeyLockOn, Step::kLoseLink},
       NotConnectedLook()},
      {"a reconnect finds the leg where it was",
       {Step::kStartBesideSimulator, Step::kBegin, Step::kLoseLink, Step::kReconnect},
       ReadyLook({{"lblStat_1", true, true, kParkedTitle}, {"cmdStat", true, true}})},
      {"a reconnect before BEGIN finds the gate",
       {Step::kStartBesideSimulator, Step::kLoseLink, Step::kReconnect},
       WaitingLook()},
      {"take-off", {Step::kStartBesideSimulator, Step::kBegin, Step::kTakeOff}, EnRouteLook()},
      {"reduced while the pointer is elsewhere",
       {Step::kStartBesideSimulator, Step::kPointerLeaves},
       With(WaitingLook(), {{"fraLocation", false, true}, {"lblStat_1", false, true}, {"Label1_2", false, true}}),
       false,
       true},
      {"expanded when the pointer comes back",
       {Step::kStartBesideSimulator, Step::kPointerLeaves, Step::kPointerComesBack},
       WaitingLook(),
       false,
       true},
      {"never reduced without ReduceNoFocus", {Step::kStartBesideSimulator, Step::kPointerLeaves}, WaitingLook()},
      {"the close box without the key lock ends the program", {Step::kStartBesideSimulator, Step::kCloseBox}, {}, true},
  };
  return kScenarios;
}

}  // namespace quilvane::conformance
