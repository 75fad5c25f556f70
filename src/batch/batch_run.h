// A whole run of the batch program: the command line, a fit for each input in order, the
// records in the chosen format, and the exit status: 0 when every input (and group) was
// fitted, 1 when any could not be read or fitted (the others are still fitted and written),
// 2 for a usage error. Every message on standard error starts with "linefit-batch: " or with
// "FILE:LINE: ".
#pragma once

namespace linefit::batch {

int run_batch(int argc, const char* const* argv);

}  // namespace linefit::batch
