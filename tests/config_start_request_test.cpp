// What tvkcfg's command tail asks for.
#include <gtest/gtest.h>

#include <string>

#include "config/tvkcfg.h"

namespace {

using config::StartRequest;

// Pairs a raw command tail with the request start_request must return for it; each row runs as one
// test named after it, so names must be unique and hold just letters, digits and underscores.
struct TailCase {
  const char* name;
  std::string_view tail;  // as DOS passes it, ended by CR
  StartRequest request;
};
void PrintTo(const TailCase& c, std::ostream* os) {
  *os << c.name;
}
// A lone lower-case /i between blanks or tabs gives kAutoInit. In the last row /i stands behind
// the CR, so the CR, not the length of the view, has to end the scan.
const TailCase kTails[] = {
    {"slash_i", " /i\r", StartRequest::kAutoInit},
    {"slash_i_among_blanks_and_tabs", " \t /i \t\r", StartRequest::kAutoInit},
    {"capital_i", " /I\r", StartRequest::kMenu},
    {"slash_i_and_another_argument", " /i x\r", StartRequest::kMenu},
    {"slash_i_twice", " /i /i\r", StartRequest::kMenu},
    {"slash_i_with_more_letters", " /ix\r", StartRequest::kMenu},
    {"nothing", "\r", StartRequest::kMenu},
    {"empty", "", StartRequest::kMenu},
    {"help", " /?\r", StartRequest::kHelp},
    {"text_after_cr_is_not_read", "\r /i", StartRequest::kMenu},
};

class StartRequestTest : public ::testing::TestWithParam<TailCase> {};

TEST_P(StartRequestTest, FollowsTheArguments) {
  EXPECT_EQ(config::start_request(GetParam().tail), GetParam().request);
}

INSTANTIATE_TEST_SUITE_P(Tails, StartRequestTest, ::testing::ValuesIn(kTails),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
