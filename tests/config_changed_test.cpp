// Which visits to the editors count as a change: the save question comes exactly when
// an editor's key changed (or, where the screen says so, re-set) something; keys a
// screen does not know are ignored.
#include <gtest/gtest.h>

#include <string>

#include "support/configurator_rig.h"
#include "support/driver_rig.h"

namespace {

using testing_support::ConfiguratorRig;
using testing_support::ConfiguratorRun;

struct Visit {
  const char* name;
  const char* keys;  // after "run tvkcfg", up to leaving the main menu with 0
  bool asks;
};
void PrintTo(const Visit& v, std::ostream* os) {
  *os << v.name;
}
const Visit kVisits[] = {
    {"colours_looked_at", "key 3\nkey 9\ntype x\nkey 0\nkey 0\n", false},
    {"colour_field_left_with_esc", "key 3\nkey 3\ntype xq\nkey esc\nkey 0\nkey 0\n", false},
    {"colour_digit_without_selection", "key 3\nkey 4\ntype 5\nkey esc\nkey 0\nkey 0\n", true},
    {"factory_colours", "key 3\nkey 1\nkey 0\nkey 0\n", true},
    {"borders_looked_at", "key 3\nkey 2\ntype 9\nkey 0\nkey 0\nkey 0\n", false},
    {"default_borders", "key 3\nkey 2\nkey 1\nkey 0\nkey 0\nkey 0\n", true},
    {"hot_keys_looked_at", "key 4\ntype 7x\nkey 0\nkey 0\n", false},
    {"hot_keys_reset", "key 4\nkey 1\nkey 0\nkey 0\n", true},
    {"translate_looked_at", "key 5\ntype 59\nkey 0\nkey 0\n", false},
    // The delivered choice is 1 already: choosing it again still counts.
    {"same_layout_chosen_again", "key 5\nkey 2\nkey 0\nkey 0\n", true},
    {"table_load_cancelled", "key 5\nkey 4\nidle\nkey enter\nidle\nkey 0\nkey 0\n", false},
    {"fonts_looked_at", "key 6\ntype 69\nkey 0\nkey 0\n", false},
    {"move_font_does_nothing", "key 6\nkey 5\nkey 0\nkey 0\n", false},
    {"font_switching_toggled", "key 6\nkey 1\nkey 0\nkey 0\n", true},
    {"delete_left_with_esc", "key 6\nkey 4\ntype 7\nkey esc\nkey 0\nkey 0\n", false},
    {"rom_font_in_a_full_table", "key 6\nkey 3\ntype 9\nkey 0\nkey 0\n", false},
    {"font_deleted", "key 6\nkey 4\ntype 3\nkey 0\nkey 0\n", true},
};

class ChangedFlagTest : public ::testing::TestWithParam<Visit> {};

TEST_P(ChangedFlagTest, AsksToSaveExactlyAfterAChange) {
  ConfiguratorRig rig;
  rig.put_driver(tools::DriverBuild::kConfigured);
  ConfiguratorRun run =
      rig.run(std::string("run tvkcfg\n") + GetParam().keys + "idle\nscreen\ntype n\nidle\n");
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.output.find("Save changes to tvk.exe ?") != std::string::npos, GetParam().asks)
      << run.output;
  EXPECT_EQ(run.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Visits, ChangedFlagTest, ::testing::ValuesIn(kVisits),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
