// The program itself: the banner, the question whether the points come from a file, keyboard
// entry or file loading of at most 1000 points, the count, the fit and the two results. One
// fixed sequence of statements; every statement but the data-file read ends the run when it
// fails.
#pragma once

#include <array>

#include "numeric/real.h"
#include "runtime/loading/point_loading.h"

namespace linefit {

struct Runtime;

inline constexpr int FILE_NAME_LENGTH = 40;

// All of the program's own data, zeroed (numbers 0, texts blank) before the dialogue starts.
// Point i (counted from 1, as the prompts show it) is at index i - 1.
struct DialogueData {
    PointColumn point_x{};
    PointColumn point_y{};
    Integer point_count = 0;
    Integer point_index = 0;
    std::array<char, 1> mode_reply{' '};
    std::array<char, 1> more_reply{' '};
    std::array<char, FILE_NAME_LENGTH> data_file_name{};
    Real intercept = 0.0f;
    Real slope = 0.0f;

    DialogueData() { data_file_name.fill(' '); }
};

// Runs the dialogue on data; returning from it is the normal end of the run, and a report
// ends it by throwing to the run's protected call (runtime/run/protected_run.h).
void run_dialogue(Runtime& rt, DialogueData& data);

}  // namespace linefit
