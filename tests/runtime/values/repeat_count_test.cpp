// The repeat count texts of the reference cases: the count, or the failure and its number.
#include "runtime/values/repeat_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/jsonl.h"

namespace linefit {
namespace {

// The repeat count texts of the reference cases.
TEST(RepeatCount, ReferenceCases) {
    int checked = 0;
    for (const test::JsonRecord& r :
         test::read_jsonl(std::string(LINEFIT_TEST_DATA) + "/vectors/repeat.jsonl")) {
        if (r.flag("ambiguous")) continue;
        std::uint16_t count = 0;
        IoFailure failure = read_repeat_count(r.str("text"), count);
        if (failure == IoFailure::none && count == 0) failure = IoFailure::zero_repeat_count;
        if (r.str("result") == "ok") {
            EXPECT_EQ(failure, IoFailure::none) << r.line();
            EXPECT_EQ(count, r.integer("count")) << r.line();
        } else {
            EXPECT_EQ(io_failure_number(failure), r.integer("code")) << r.line();
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace linefit
