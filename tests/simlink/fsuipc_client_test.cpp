/*
 * Exercises FsuipcClient against an in-process transport whose sends go straight to a
 * RequestProcessor answering from an OffsetSpace, so each batch the client builds is answered at
 * once unless the transport's faults say otherwise. The fixture seeds the interface and simulator
 * version words the open handshake reads, and the tests then check opening, queued reads and
 * writes flushed by FsuipcProcess, the retry schedule, error codes, and the refusal of garbled or
 * replayed replies. A second fixture gives the client an event pump that records the send count
 * and paused milliseconds at each run and can run a nested "click", which pins down when events
 * run and which calls are refused while a batch waits.
 */
#include "simlink/fsuipc_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sim/offset_space.h"
#include "sim/request_processor.h"
#include "simlink/in_process_transport.h"
#include "support/fake_user_interface.h"

namespace quilvane {
namespace {

// A client linked in-process to an offset space that answers like FS2004 with
// interface version 3.455g.
class FsuipcClientTest : public ::testing::Test {
 protected:
  // Members are built in declaration order (space, processor, transport, client), which this
  // initializer list relies on: the transport's lambda hands each sent buffer to the processor,
  // which answers it from m_space in place.
  FsuipcClientTest()
      : m_processor(m_space),
        m_transport([this](std::span<std::uint8_t> buffer) { return m_processor.Process(buffer); }),
        m_client(m_transport) {
    // 0x34550007 is the word VersionTextOf renders as "3.455g", and the simulator word's low half
    // 7 is what SimVersionWord reports and SimulatorName(7) calls FS2004.
    m_space.SetU32(0x3304, 0x34550007);
    m_space.SetU32(0x3308, 0xFADE0007);
  }

  // Simulator 0 is accepted with both simulator words these tests set (6 and 7), whereas asking
  // for 7 against a word of 6 fails.
  bool Open(std::int32_t& result) { return m_client.FsuipcOpen(0, result); }

  sim::OffsetSpace m_space;
  sim::RequestProcessor m_processor;
  InProcessTransport m_transport;
  FsuipcClient m_client;
};

TEST_F(FsuipcClientTest, OpensReadsAndWrites) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  EXPECT_EQ(result, kFsuipcOk);
  EXPECT_EQ(m_transport.MappingName(), "FSASMLIB:IPC:1A2B:1");
  EXPECT_EQ(m_client.SimVersionWord(), 7u);
  // One send at open means the handshake found both version words filled on its first pass and
  // never retried.
  EXPECT_EQ(m_transport.SendCount(), 1) << "both version words came at the first pass";

  m_space.SetS64(0x0560, 477302101697422LL);
  m_space.SetU16(0x0366, 1);
  std::int64_t latitude = 0;
  std::uint16_t onGround = 0;
  const std::uint8_t clock[3] = {21, 30, 15};
  ASSERT_TRUE(m_client.FsuipcRead(0x0560, 8, &latitude, result));
  ASSERT_TRUE(m_client.FsuipcWrite(0x0238, 3, clock, result));
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, &onGround, result));
  ASSERT_TRUE(m_client.FsuipcProcess(result));
  EXPECT_EQ(latitude, 477302101697422LL);
  EXPECT_EQ(onGround, 1);
  EXPECT_EQ(m_space.GetU8(0x0238), 21);
  EXPECT_EQ(m_space.GetU8(0x023A), 15);
  EXPECT_EQ(m_processor.ClientVersion(), 0) << "the client's own version word went out at open";
  EXPECT_EQ(m_space.GetU32(0x3308), 0xFADE0007u) << "and left the simulator's word as it was";

  m_client.FsuipcClose();
  EXPECT_FALSE(m_client.IsOpen());
  // After close every call fails with kFsuipcNotOpen rather than touching the released buffer.
  EXPECT_FALSE(m_client.FsuipcRead(0x0560, 8, &latitude, result));
  EXPECT_EQ(result, kFsuipcNotOpen);
  m_client.FsuipcClose();  // closing twice is harmless
}

TEST_F(FsuipcClientTest, ProcessWithNothingQueuedSendsNothing) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  const int sends = m_transport.SendCount();
  // An empty queue is refused before any send, so the transport's count must not move.
  EXPECT_FALSE(m_client.FsuipcProcess(result));
  EXPECT_EQ(result, kFsuipcNothingQueued);
  EXPECT_EQ(m_transport.SendCount(), sends);
}

TEST_F(FsuipcClientTest, SecondOpenIsRefusedAndTheFirstLinkKeepsWorking) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  EXPECT_FALSE(Open(result));
  EXPECT_EQ(result, kFsuipcAlreadyOpen);
  std::uint32_t version = 0;
  // The first link's state survives the refused second open: a read of the interface word still
  // goes through and returns the seeded value.
  ASSERT_TRUE(m_client.FsuipcRead(0x3304, 4, &version, result));
  EXPECT_TRUE(m_client.FsuipcProcess(result));
  EXPECT_EQ(version, 0x34550007u);
}

TEST_F(FsuipcClientTest, EveryOpenStepKeepsItsOwnErrorCodeAndReleasesWhatItMade) {
  struct Case {
    const char* name;
    void (*arrange)(InProcessTransport::Faults&);
    std::int32_t code;
  };
  const Case cases[] = {
      {"no window", [](InProcessTransport::Faults& f) { f.noServer = true; }, kFsuipcNoServer},
      {"message", [](InProcessTransport::Faults& f) { f.registerFails = true; }, kFsuipcRegisterFailed},
      {"atom", [](InProcessTransport::Faults& f) { f.atomFails = true; }, kFsuipcAtomFailed},
      {"mapping exists", [](InProcessTransport::Faults& f) { f.mappingExists = true; }, kFsuipcMappingFailed},
      {"mapping", [](InProcessTransport::Faults& f) { f.mappingFails = true; }, kFsuipcMappingFailed},
      {"view", [](InProcessTransport::Faults& f) { f.viewFails = true; }, kFsuipcViewFailed},
      {"no answer", [](InProcessTransport::Faults& f) { f.unansweredSends = -1; }, kFsuipcTimedOut},
      {"send error",
       [](InProcessTransport::Faults& f) {
         // unansweredSends of -1 leaves every send unanswered; adding a send error turns the
         // expected result from a time-out into kFsuipcSendFailed.
         f.unansweredSends = -1;
         f.sendError = 1400;
       },
       kFsuipcSendFailed},
      {"reply not 1",
       [](InProcessTransport::Faults& f) {
         // The reply word is forced to 0, so the server answers but not with the value the open
         // accepts.
         f.replyOverride = true;
         f.reply = 0;
       },
       kFsuipcBadData},
  };
  for (const Case& c : cases) {
    // Faults are reset first so each case sees only its own fault, not one left by the case
    // before.
    m_transport.faults() = {};
    c.arrange(m_transport.faults());
    std::int32_t result = -1;
    EXPECT_FALSE(Open(result)) << c.name;
    EXPECT_EQ(result, c.code) << c.name;
    EXPECT_FALSE(m_client.IsOpen()) << c.name;
    // Whatever the failed open made is gone: the next open works.
    m_transport.faults() = {};
    // Success here shows the failed open released whatever it had made, since a leftover would
    // make this open fail.
    EXPECT_TRUE(Open(result)) << c.name;
    m_client.FsuipcClose();
  }
}

TEST_F(FsuipcClientTest, VersionWordsDecideAcceptance) {
  struct Case {
    std::uint32_t fsuipcVersion;
    std::uint32_t simVersion;
    bool fallback;
    std::int32_t code;
  };
  // Cases pair an interface word and a simulator word with the code expected; fallback marks
  // whether the transport offered only its fallback server, which turns a refused word from
  // kFsuipcWrongVersion into kFsuipcWrongServer.
  const Case cases[] = {
      {0x19980005, 0xFADE0006, false, kFsuipcOk},
      {0x19980004, 0xFADE0007, false, kFsuipcWrongVersion},
      {0x19980004, 0xFADE0007, true, kFsuipcWrongServer},
      {0x34550000, 0xBEEF0007, false, kFsuipcWrongVersion},
      {0x34550000, 0xBEEF0007, true, kFsuipcWrongServer},
      {0x80000000, 0xFADE0007, false, kFsuipcWrongVersion},  // negative as a signed word
  };
  for (const Case& c : cases) {
    m_space.SetU32(0x3304, c.fsuipcVersion);
    m_space.SetU32(0x3308, c.simVersion);
    m_transport.faults().fallbackOnly = c.fallback;
    std::int32_t result = -1;
    // Open must return true exactly when the expected code is kFsuipcOk.
    EXPECT_EQ(Open(result), c.code == kFsuipcOk) << std::hex << c.fsuipcVersion;
    EXPECT_EQ(result, c.code) << std::hex << c.fsuipcVersion;
    // Each case closes so the next one opens fresh; closing after a failed open is harmless, as
    // OpensReadsAndWrites shows.
    m_client.FsuipcClose();
  }
  // A requested simulator other than the one found gives 8.
  m_transport.faults() = {};
  m_space.SetU32(0x3304, 0x34550000);
  m_space.SetU32(0x3308, 0xFADE0006);
  std::int32_t result = -1;
  // The found simulator word has low half 6, so asking for 7 is refused while asking for 6
  // succeeds.
  EXPECT_FALSE(m_client.FsuipcOpen(7, result));
  EXPECT_EQ(result, kFsuipcWrongSimulator);
  EXPECT_TRUE(m_client.FsuipcOpen(6, result));
}

TEST_F(FsuipcClientTest, HandshakeWaitsForANetworkClientToFillTheVersionWords) {
  // The server answers zeros for its first three passes.
  int passes = 0;
  // The pre-increment counts every pass, so the fourth send is the first answered from the seeded
  // space.
  InProcessTransport slow([this, &passes](std::span<std::uint8_t> buffer) {
    if (++passes <= 3) {
      // A fresh empty space per pass makes both version words read as zero.
      sim::OffsetSpace empty;
      return sim::RequestProcessor(empty).Process(buffer);
    }
    return m_processor.Process(buffer);
  });
  FsuipcClient client(slow);
  std::int32_t result = -1;
  ASSERT_TRUE(client.FsuipcOpen(0, result));
  // Three zero passes plus the answered one: four passes and three pauses of 100 ms, giving 300.
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(slow.PausedMilliseconds(), 300);

  // Zeros for all five passes: the words are refused.
  passes = -100;
  FsuipcClient never(slow);
  client.FsuipcClose();
  EXPECT_FALSE(never.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcWrongVersion);
  EXPECT_EQ(passes, -95);
}

TEST_F(FsuipcClientTest, SendRetryScheduleAndRecovery) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  std::uint16_t value = 0;
  const int sendsBefore = m_transport.SendCount();
  const int pausedBefore = m_transport.PausedMilliseconds();
  m_transport.faults().unansweredSends = -1;
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, &value, result));
  EXPECT_FALSE(m_client.FsuipcProcess(result));
  EXPECT_EQ(result, kFsuipcTimedOut);
  // Eleven sends with a 100 ms pause between each pair: 10 × 100 = 1000 ms.
  EXPECT_EQ(m_transport.SendCount() - sendsBefore, 11);
  EXPECT_EQ(m_transport.PausedMilliseconds() - pausedBefore, 1000);
  EXPECT_TRUE(m_client.IsOpen()) << "a failed send leaves the link open";

  // The buffer is empty again, and a server that answers on the fourth try is fine.
  EXPECT_FALSE(m_client.FsuipcProcess(result));
  EXPECT_EQ(result, kFsuipcNothingQueued);
  m_space.SetU16(0x0366, 1);
  // Three unanswered sends then an answer on the fourth falls inside the eleven-send budget, so
  // the batch succeeds.
  m_transport.faults().unansweredSends = 3;
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, &value, result));
  EXPECT_TRUE(m_client.FsuipcProcess(result));
  EXPECT_EQ(value, 1);
}

// The client over the same stand-in, with an event pump that notes where each run
// of events came (sends made, milliseconds paused) and runs the test's click.
class FsuipcClientEventsTest : public FsuipcClientTest {
 protected:
  struct Moment {
    int sends;
    int pausedMs;
    bool operator==(const Moment&) const = default;
  };

  FsuipcClientEventsTest()
      : m_pumping(m_transport, [this] {
          // Each run of events records where it came, then runs the click if one is set, so a
          // click can call back into the client mid-wait.
          moments.push_back({m_transport.SendCount(), m_transport.PausedMilliseconds()});
          if (click) {
            click();
          }
        }) {}

  // Opens the pumping client and forgets the events of the open.
  void OpenPumping() {
    std::int32_t result = -1;
    ASSERT_TRUE(m_pumping.FsuipcOpen(0, result));
    // The open's own sends also ran events; clearing here makes later checks count only the batch
    // under test.
    moments.clear();
  }

  // Where the events ran so far, counted from `start`.
  std::vector<Moment> MomentsSince(Moment start) const {
    std::vector<Moment> since;
    for (const Moment& moment : moments) {
      since.push_back({moment.sends - start.sends, moment.pausedMs - start.pausedMs});
    }
    return since;
  }

  Moment Now() const { return {m_transport.SendCount(), m_transport.PausedMilliseconds()}; }

  std::vector<Moment> moments;
  std::function<void()> click;  // what the pilot does when events run
  FsuipcClient m_pumping;
};

TEST_F(FsuipcClientEventsTest, EventsRunAfterEverySendAndEveryPauseOfASilentSimulator) {
  OpenPumping();
  const Moment start = Now();
  m_transport.faults().unansweredSends = -1;
  std::int32_t result = -1;
  std::uint16_t value = 7;
  ASSERT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
  EXPECT_FALSE(m_pumping.FsuipcProcess(result));
  EXPECT_EQ(result, kFsuipcTimedOut);
  // The time-outs and retries stay: eleven sends, ten pauses of 100 ms. Never two
  // sends, nor a send and a pause, without events between them.
  std::vector<Moment> expected;
  // Each unanswered send is followed by one run after the send and one after its pause: send 3
  // yields {3, 200} then {3, 300}.
  for (int send = 1; send <= 10; ++send) {
    expected.push_back({send, (send - 1) * 100});
    expected.push_back({send, send * 100});
  }
  // The eleventh send gets no pause, so the last run is {11, 1000}, twenty-one runs in all.
  expected.push_back({11, 1000});
  EXPECT_EQ(MomentsSince(start), expected);
  // A batch that never got an answer leaves its destination untouched.
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(m_pumping.IsOpen());
}

TEST_F(FsuipcClientEventsTest, EventsRunAfterEveryBatchOfASimulatorThatAnswers) {
  OpenPumping();
  const Moment start = Now();
  std::int32_t result = -1;
  std::uint16_t value = 0;
  for (int batch = 0; batch < 3; ++batch) {
    ASSERT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
    ASSERT_TRUE(m_pumping.FsuipcProcess(result));
  }
  // An answered batch runs events once, after its send, and never pauses.
  EXPECT_EQ(MomentsSince(start), (std::vector<Moment>{{1, 0}, {2, 0}, {3, 0}}));
}

TEST_F(FsuipcClientEventsTest, AClickWhileABatchWaitsCannotQueueSendOrOpen) {
  OpenPumping();
  m_space.SetU16(0x0366, 1);
  // Two unanswered sends give the click a run of events while the batch still waits.
  m_transport.faults().unansweredSends = 2;  // answered at the third send
  std::vector<std::int32_t> nested;
  std::uint16_t nestedValue = 5;
  // Every nested call is made during the wait and must fail with kFsuipcBusy; the click clears
  // itself so only the first run of events makes them.
  click = [&] {
    std::int32_t code = -1;
    const std::uint8_t byte = 1;
    EXPECT_FALSE(m_pumping.FsuipcRead(0x0366, 2, &nestedValue, code));
    nested.push_back(code);
    EXPECT_FALSE(m_pumping.FsuipcWrite(0x0238, 1, &byte, code));
    nested.push_back(code);
    EXPECT_FALSE(m_pumping.FsuipcProcess(code));
    nested.push_back(code);
    EXPECT_FALSE(m_pumping.FsuipcOpen(0, code));
    nested.push_back(code);
    click = nullptr;
  };
  const int sends = m_transport.SendCount();
  std::int32_t result = -1;
  std::uint16_t value = 0;
  ASSERT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
  EXPECT_TRUE(m_pumping.FsuipcProcess(result));
  EXPECT_EQ(nested, std::vector<std::int32_t>(4, kFsuipcBusy));
  EXPECT_EQ(FsuipcClient::ErrorText(kFsuipcBusy), "Call cannot execute while a Process waits for its reply");
  // The three sends are the batch's own: two unanswered and the one answered.
  EXPECT_EQ(m_transport.SendCount() - sends, 3) << "the refused calls sent nothing";
  EXPECT_EQ(value, 1) << "the batch went out as it was queued";
  EXPECT_EQ(nestedValue, 5);
  EXPECT_EQ(m_space.GetU8(0x0238), 0) << "the refused write never reached the simulator";
  // Once the reply is in, a click may use the link again.
  click = [&] {
    click = nullptr;
    std::int32_t code = -1;
    EXPECT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &nestedValue, code));
    EXPECT_TRUE(m_pumping.FsuipcProcess(code));
  };
  ASSERT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
  EXPECT_TRUE(m_pumping.FsuipcProcess(result));
  // The nested read delivered, showing calls from a click are accepted once no batch is waiting.
  EXPECT_EQ(nestedValue, 1);
}

TEST_F(FsuipcClientEventsTest, AClickThatClosesTheLinkEndsTheWaitingBatchAtOnce) {
  struct Case {
    const char* name;
    // Runs alternate after-send and after-pause, so run 6 comes after the third pause: {1,0},
    // {1,100}, {2,100}, {2,200}, {3,200}, {3,300}, giving 3 sends and 300 ms.
    int closeAtEvents;  // the run of events (1 = the first) whose click closes the link
    int sends;          // sends made in all
    int pausedMs;
  };
  const Case cases[] = {
      {"after the first send", 1, 1, 0},
      {"in the third pause", 6, 3, 300},
      {"after the last send", 21, 11, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPumping();
    const Moment start = Now();
    m_transport.faults().unansweredSends = -1;
    int runs = 0;
    click = [&] {
      // Only the chosen run closes; the others count past.
      if (++runs == c.closeAtEvents) {
        m_pumping.FsuipcClose();
      }
    };
    std::int32_t result = -1;
    std::uint16_t value = 7;
    ASSERT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
    EXPECT_FALSE(m_pumping.FsuipcProcess(result));
    // Closing on the last run (21) comes after all retries are spent, so the time-out is reported;
    // any earlier close ends the wait with kFsuipcNotOpen.
    EXPECT_EQ(result, c.closeAtEvents == 21 ? kFsuipcTimedOut : kFsuipcNotOpen);
    const Moment end = Now();
    EXPECT_EQ(end.sends - start.sends, c.sends);
    EXPECT_EQ(end.pausedMs - start.pausedMs, c.pausedMs);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(m_pumping.IsOpen());
    EXPECT_FALSE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
    EXPECT_EQ(result, kFsuipcNotOpen);

    // The link opens again and works.
    click = nullptr;
    // State is restored before the reopen and cleared after it, so the next case starts like the
    // first.
    m_transport.faults().unansweredSends = 0;
    m_space.SetU16(0x0366, 1);
    ASSERT_TRUE(m_pumping.FsuipcOpen(0, result));
    ASSERT_TRUE(m_pumping.FsuipcRead(0x0366, 2, &value, result));
    EXPECT_TRUE(m_pumping.FsuipcProcess(result));
    EXPECT_EQ(value, 1);
    m_pumping.FsuipcClose();
    m_space.SetU16(0x0366, 0);
  }
}

TEST_F(FsuipcClientEventsTest, AClickThatClosesTheLinkWhileItOpensFailsTheOpen) {
  // The open's first send goes unanswered, so events run during the open and the click closes the
  // link.
  m_transport.faults().unansweredSends = 2;
  click = [this] { m_pumping.FsuipcClose(); };
  std::int32_t result = -1;
  EXPECT_FALSE(m_pumping.FsuipcOpen(0, result));
  EXPECT_EQ(result, kFsuipcNotOpen);
  EXPECT_FALSE(m_pumping.IsOpen());
  // Only one run of events means the open stopped right after the click rather than retrying.
  EXPECT_EQ(moments.size(), 1u) << "the open ended at the first events";
}

TEST_F(FsuipcClientTest, ZeroDestinationOrCountIsSteppedOver) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  m_space.SetU16(0x0366, 1);
  m_space.SetU16(0x05DC, 1);
  std::uint16_t slew = 0;
  // A null destination and a zero count are both accepted and skipped, so the third read still
  // lands in slew.
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, nullptr, result));
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 0, &slew, result));
  ASSERT_TRUE(m_client.FsuipcRead(0x05DC, 2, &slew, result));
  ASSERT_TRUE(m_client.FsuipcProcess(result));
  EXPECT_EQ(slew, 1);
}

TEST_F(FsuipcClientTest, CapacityFullKeepsWhatWasQueued) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  std::vector<std::uint8_t> big(40000);
  m_space.SetU16(0x0366, 1);
  std::uint16_t onGround = 0;
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, &onGround, result));
  // The 32512-byte read does not fit beside the queued one; it is refused with kFsuipcBufferFull
  // while the earlier read stays queued.
  EXPECT_FALSE(m_client.FsuipcRead(0, 32512, big.data(), result));
  EXPECT_EQ(result, kFsuipcBufferFull);
  EXPECT_TRUE(m_client.FsuipcProcess(result));
  EXPECT_EQ(onGround, 1);
}

TEST_F(FsuipcClientTest, GarbledRepliesNeverWriteOutsideTheDestinations) {
  struct Case {
    const char* name;
    std::function<void(std::span<std::uint8_t>)> tamper;
  };
  const Case cases[] = {
      {"count past the buffer", [](std::span<std::uint8_t> b) { StoreU32(b.data() + 8, 40000); }},
      {"count larger than asked", [](std::span<std::uint8_t> b) { StoreU32(b.data() + 8, 6); }},
      {"unknown id", [](std::span<std::uint8_t> b) { StoreU32(b.data(), 9); }},
      {"unknown token", [](std::span<std::uint8_t> b) { StoreU32(b.data() + 12, 77); }},
      {"end marker lost", [](std::span<std::uint8_t> b) { std::fill(b.begin() + 20, b.end(), std::uint8_t{2}); }},
  };
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  m_space.SetU32(0x0100, 0xAABBCCDD);
  for (const Case& c : cases) {
    // Sentinel words on both sides of the destination catch any write past its four bytes.
    struct Guarded {
      std::uint32_t before = 0x11111111;
      std::uint32_t value = 0;
      std::uint32_t after = 0x22222222;
    } guarded;
    m_transport.faults().tamper = c.tamper;
    ASSERT_TRUE(m_client.FsuipcRead(0x0100, 4, &guarded.value, result));
    EXPECT_FALSE(m_client.FsuipcProcess(result)) << c.name;
    EXPECT_EQ(result, kFsuipcBadData) << c.name;
    EXPECT_EQ(guarded.before, 0x11111111u) << c.name;
    EXPECT_EQ(guarded.after, 0x22222222u) << c.name;
  }
  // With tampering off the same link still reads correctly, so a bad reply ends only its own
  // batch.
  m_transport.faults().tamper = nullptr;
  std::uint32_t value = 0;
  ASSERT_TRUE(m_client.FsuipcRead(0x0100, 4, &value, result));
  EXPECT_TRUE(m_client.FsuipcProcess(result)) << "the link survives a garbled reply";
  EXPECT_EQ(value, 0xAABBCCDDu);
}

TEST_F(FsuipcClientTest, AnAnswerMeantForAnotherRequestIsRefused) {
  std::int32_t result = -1;
  ASSERT_TRUE(Open(result));
  m_space.SetU16(0x0840, 1);
  m_space.SetU16(0x0366, 1);
  // The answers to two earlier requests, as a server that answers twice hands them out again.
  std::vector<std::uint8_t> crashAnswer;
  std::vector<std::uint8_t> bothAnswer;
  std::uint16_t crashed = 0;
  std::uint16_t onGround = 0;
  // The tamper only copies the reply, recording a real answer to replay later.
  m_transport.faults().tamper = [&](std::span<std::uint8_t> b) { crashAnswer.assign(b.begin(), b.end()); };
  ASSERT_TRUE(m_client.FsuipcRead(0x0840, 2, &crashed, result));
  ASSERT_TRUE(m_client.FsuipcProcess(result));
  m_transport.faults().tamper = [&](std::span<std::uint8_t> b) { bothAnswer.assign(b.begin(), b.end()); };
  ASSERT_TRUE(m_client.FsuipcRead(0x0840, 2, &crashed, result));
  ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, &onGround, result));
  ASSERT_TRUE(m_client.FsuipcProcess(result));
  ASSERT_EQ(crashed, 1);

  struct Case {
    const char* name;
    // A reference to a vector that outlives the loop, so no answer is copied per case.
    const std::vector<std::uint8_t>& answer;
    int reads;  // the request it is taken for: the crash flag, and the ground flag when 2
  };
  // The same request again: its reads and sizes match the answer's, only the batch differs.
  const Case cases[] = {
      {"the same request's earlier answer", crashAnswer, 1},
      {"an answer with the first read only", crashAnswer, 2},
      {"an earlier answer to two reads", bothAnswer, 2},
  };
  // The live values change to 0 so the final read can tell a real answer from a replay.
  m_space.SetU16(0x0840, 0);
  m_space.SetU16(0x0366, 0);
  for (const Case& c : cases) {
    // The recorded answer overwrites the server's real one before the client reads it.
    m_transport.faults().tamper = [&](std::span<std::uint8_t> b) {
      std::copy(c.answer.begin(), c.answer.end(), b.begin());
    };
    crashed = 7;
    onGround = 7;
    ASSERT_TRUE(m_client.FsuipcRead(0x0840, 2, &crashed, result));
    if (c.reads == 2) {
      ASSERT_TRUE(m_client.FsuipcRead(0x0366, 2, &onGround, result));
    }
    EXPECT_FALSE(m_client.FsuipcProcess(result)) << c.name;
    EXPECT_EQ(result, kFsuipcBadData) << c.name;
    // Any refused reply must leave both destinations at their sentinel 7.
    EXPECT_EQ(crashed, 7) << c.name << ": nothing delivered";
    EXPECT_EQ(onGround, 7) << c.name << ": nothing delivered";
  }
  m_transport.faults().tamper = nullptr;
  ASSERT_TRUE(m_client.FsuipcRead(0x0840, 2, &crashed, result));
  EXPECT_TRUE(m_client.FsuipcProcess(result)) << "the link goes on with the real answers";
  // 0 is the live value, not the replayed 1, so the real answer got through.
  EXPECT_EQ(crashed, 0);
}

TEST(FsuipcVersionText, FromTheVersionWord) {
  EXPECT_EQ(FsuipcClient::VersionTextOf(0x34550000), "3.455");
  EXPECT_EQ(FsuipcClient::VersionNumberOf(0x34550000), 3.455);
  // The number is compared for exact equality.
  EXPECT_EQ(FsuipcClient::VersionNumberOf(0x34500000), 3.45) << "exactly, so 3.45 is not out of date";
  // Low half 7 adds the letter "g" and 1 adds "a"; VersionNumberOf ignores the letter, as the 3.44
  // case shows.
  EXPECT_EQ(FsuipcClient::VersionTextOf(0x34550007), "3.455g");
  EXPECT_EQ(FsuipcClient::VersionTextOf(0x34400001), "3.440a");
  EXPECT_EQ(FsuipcClient::VersionNumberOf(0x34400001), 3.44);
  EXPECT_EQ(FsuipcClient::SimulatorName(7), "FS2004");
  EXPECT_EQ(FsuipcClient::SimulatorName(6), "FS2002");
  // Unknown simulator words and error codes give empty text rather than failing.
  EXPECT_EQ(FsuipcClient::SimulatorName(9), "");
  EXPECT_EQ(FsuipcClient::ErrorText(14), "Maybe running on WideClient, but FS not running on Server, or wrong FSUIPC");
  EXPECT_EQ(FsuipcClient::ErrorText(17), "");
}

TEST_F(FsuipcClientTest, ConnectLearnsTheVersionsOrTellsTheUserWhy) {
  testing::FakeUserInterface ui;
  // A successful connect fills the version name, text and number and shows no message.
  ASSERT_TRUE(m_client.FsuipcConnect(ui));
  EXPECT_EQ(m_client.SimVersionName(), "FS2004");
  EXPECT_EQ(m_client.FsuipcVersionText(), "3.455g");
  EXPECT_EQ(m_client.FsuipcVersionNumber(), 3.455);
  EXPECT_TRUE(ui.messages.empty());

  // Connecting again while open releases the old link first and works.
  ASSERT_TRUE(m_client.FsuipcConnect(ui));

  m_client.FsuipcClose();
  m_transport.faults().noServer = true;
  // A failed connect reports through the user interface: one critical message with the program's
  // title and the error text after "Message: ".
  EXPECT_FALSE(m_client.FsuipcConnect(ui));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text,
            "Cannot connect FSUIPC to Microsoft Flight Simulator.\n\nMessage: Cannot link to FSUIPC or WideClient");
  EXPECT_EQ(ui.messages[0].title, "Quilvane");
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Critical);
  EXPECT_EQ(m_client.SimVersionName(), "FS2004") << "a failed connect keeps the last name";
}

}  // namespace
}  // namespace quilvane
