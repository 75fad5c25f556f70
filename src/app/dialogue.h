// The program itself: the banner, the question whether the points come from a file, keyboard
// entry or file loading of at most 1000 points, the count, the fit and the two results. One
// fixed sequence of statements; every statement but the data-file read ends the run itself
// when it fails.
#pragma once

#include <array>

#include "numeric/real.h"

namespace linefit {

struct Runtime;

inline constexpr Integer MAX_POINTS = 1000;
inline constexpr int FILE_NAME_LENGTH = 40;
inline constexpr Integer DATA_UNIT = 1;

// All of the program's own data, zeroed (numbers 0, texts blank) before the dialogue starts.
// Point i (counted from 1, as the prompts show it) is at index i - 1.
struct DialogueData {
    std::array<Real, MAX_POINTS> point_x{};
    std::array<Real, MAX_POINTS> point_y{};
    Integer point_count = 0;
    Integer point_index = 0;
    std::array<char, 1> mode_reply{' '};
    std::array<char, 1> more_reply{' '};
    std::array<char, FILE_NAME_LENGTH> data_file_name{};
    Real intercept = 0.0f;
    Real slope = 0.0f;

    DialogueData() { data_file_name.fill(' '); }
};

// Runs the dialogue on data; returning from it is the normal end of the run.
void run_dialogue(Runtime& rt, DialogueData& data);

}  // namespace linefit
