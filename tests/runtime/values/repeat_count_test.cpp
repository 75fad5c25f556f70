// The repeat count texts of the reference cases: the count, or the failure and its number.
#include "runtime/values/repeat_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/json_lines.h"

namespace linefit {
namespace {

// The repeat count texts of the reference cases.
TEST(RepeatCount, ReferenceCases) {
    int checked = 0;
    for (const nlohmann::json& r :
         test::read_json_lines(std::string(LINEFIT_TEST_DATA) + "/vectors/repeat.jsonl")) {
        if (r.value("ambiguous", false)) continue;
        std::uint16_t count = 0;
        IoFailure failure = read_repeat_count(r.at("text").get<std::string>(), count);
        if (failure == IoFailure::none && count == 0) failure = IoFailure::zero_repeat_count;
        if (r.at("result").get<std::string>() == "ok") {
            EXPECT_EQ(failure, IoFailure::none) << r.dump();
            EXPECT_EQ(count, r.at("count").get<long long>()) << r.dump();
        } else {
            EXPECT_EQ(io_failure_number(failure), r.at("code").get<long long>()) << r.dump();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace linefit
