// The batch program's entry.
#include "batch/batch_run.h"

int main(int argc, char** argv) {
    return linefit::batch::run_batch(argc, argv);
}
