// The interrupt controller's answer to "is anything pending, and which vector", after
// each kind of change to its registers: requests, masks, acknowledges, EOIs and a
// re-initialisation.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/pic.h"

namespace {

using machine::Pic;

// One row of the table: `steps` is applied to a newly constructed Pic, and `vector` is empty when
// nothing may be delivered.
struct PendingCase {
  std::string name;
  std::function<void(Pic&)> steps;
  std::optional<uint8_t> vector;  // what pending_vector() answers afterwards
};

// The order matters: ICW1 on port 20h opens the sequence, and the next two writes to 21h are then
// taken as vector base and ICW4. Outside the sequence a write to 21h sets the mask. Single mode
// means there is no ICW3.
void init(Pic& pic, uint8_t base) {
  pic.port_out(0x20, 0x13);  // ICW1: edge, single, ICW4 follows
  pic.port_out(0x21, base);
  pic.port_out(0x21, 0x01);  // ICW4: 8086 mode
}

// A function-local static is built on first use, so the table is ready when the suite is
// instantiated during static initialisation.
const std::vector<PendingCase>& pending_cases() {
  static const std::vector<PendingCase> kCases = {
      {"Idle", [](Pic&) {}, std::nullopt},
      {"RaisedLine", [](Pic& p) { p.raise(3); }, 0x0B},
      {"LoweredAgain",
       [](Pic& p) {
         p.raise(3);
         p.lower(3);
       },
       std::nullopt},
      {"MaskedLine",
       [](Pic& p) {
         p.port_out(0x21, 0x08);
         p.raise(3);
       },
       std::nullopt},
      {"UnmaskedLater",
       [](Pic& p) {
         p.port_out(0x21, 0x08);
         p.raise(3);
         // The request made under the mask was held, not dropped, and shows up once the mask is
         // cleared.
         p.port_out(0x21, 0x00);
       },
       0x0B},
      {"HighestPriorityFirst",
       [](Pic& p) {
         p.raise(4);
         p.raise(1);
       },
       0x09},
      {"AcknowledgedIsGone",
       [](Pic& p) {
         p.raise(0);
         p.acknowledge();
       },
       std::nullopt},
      {"LowerWaitsBehindInService",
       [](Pic& p) {
         p.raise(0);
         p.acknowledge();
         p.raise(1);
       },
       std::nullopt},
      {"EoiLetsLowerThrough",
       [](Pic& p) {
         p.raise(0);
         p.acknowledge();
         p.raise(1);
         p.port_out(0x20, 0x20);
       },
       0x09},
      {"SpecificEoiLetsLowerThrough",
       [](Pic& p) {
         p.raise(0);
         p.acknowledge();
         p.raise(1);
         // 60h is the specific EOI for level 0. The level is in the low three bits.
         p.port_out(0x20, 0x60);
       },
       0x09},
      {"MaskedRaiseKeepsTheOnePending",
       [](Pic& p) {
         p.port_out(0x21, 0x02);
         p.raise(3);
         p.raise(1);
       },
       0x0B},
      {"LowerRaiseKeepsTheOnePending",
       [](Pic& p) {
         p.raise(1);
         p.raise(3);
       },
       0x09},
      {"RaiseAgainOfThePendingLine",
       [](Pic& p) {
         p.raise(2);
         p.raise(2);
       },
       0x0A},
      {"AcknowledgeLeavesTheLowerRequestsWaiting",
       [](Pic& p) {
         p.raise(3);
         p.raise(1);
         p.acknowledge();
       },
       std::nullopt},
      {"EoiLetsTheLowerRequestWaitingThrough",
       [](Pic& p) {
         p.raise(3);
         p.raise(1);
         p.acknowledge();
         p.port_out(0x20, 0x20);
       },
       0x0B},
      {"HigherPreemptsInService",
       [](Pic& p) {
         p.raise(1);
         p.acknowledge();
         p.raise(0);
       },
       0x08},
      {"NothingDuringInitialisation",
       [](Pic& p) {
         p.raise(0);
         // Only ICW1 is sent, so the sequence stays open. Neither the earlier request nor the one
         // raised now may be answered.
         p.port_out(0x20, 0x13);
         p.raise(0);
       },
       std::nullopt},
      {"NewBaseAfterInitialisation",
       [](Pic& p) {
         init(p, 0x50);
         // The vector is base plus line: 50h + 2 = 52h.
         p.raise(2);
       },
       0x52},
      {"InitialisationClearsRequests",
       [](Pic& p) {
         p.raise(2);
         // Sets the base to 08h, which the other cases get without any init, so the empty answer
         // comes from the cleared request.
         init(p, 0x08);
       },
       std::nullopt},
  };
  return kCases;
}

class PicPendingTest : public ::testing::TestWithParam<PendingCase> {};

TEST_P(PicPendingTest, AnswersAfterTheChange) {
  Pic pic;
  GetParam().steps(pic);
  EXPECT_EQ(pic.pending_vector(), GetParam().vector);
  // has_pending() must agree with pending_vector() in every case, since both answer from the same
  // state.
  EXPECT_EQ(pic.has_pending(), GetParam().vector.has_value());
}

INSTANTIATE_TEST_SUITE_P(Changes, PicPendingTest, ::testing::ValuesIn(pending_cases()),
                         [](const auto& p) { return p.param.name; });

}  // namespace
