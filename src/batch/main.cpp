// The batch program's entry.
#include <new>

#include "batch/batch_run.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    // A write past a file size limit is a failure the run reports, not the end of the process.
    linefit::platform::ignore_file_size_limit();
    // Memory is bounded by the input's longest line, but a system may still refuse it: the run
    // then ends with a message and status 1, not an abort. The message is built without
    // allocating.
    try {
        return linefit::batch::run_batch(argc, argv);
    } catch (const std::bad_alloc&) {
        static constexpr char MESSAGE[] = "linefit-batch: out of memory\n";
        (void)linefit::platform::write_bytes(linefit::platform::STANDARD_ERROR, MESSAGE,
                                             sizeof MESSAGE - 1);
        return 1;
    }
}
