// The batch program's entry.
#include "batch/batch_run.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    // A write past a file size limit is a failure the run reports, not the end of the process.
    linefit::platform::ignore_file_size_limit();
    return linefit::batch::run_batch(argc, argv);
}
