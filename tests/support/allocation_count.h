// The number of allocations the test program has made so far. The count comes from a
// replacement operator new, which takes over allocation for the whole program: only the
// runner that owns the allocation tests links it.
#pragma once

namespace linefit::test {

long allocations_so_far();

}  // namespace linefit::test
