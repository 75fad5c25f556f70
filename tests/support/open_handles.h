// Whether a handle of the system seam is still open, on either system.
#pragma once

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#endif

namespace linefit::test {

inline bool is_open_handle(int handle) {
#ifdef _WIN32
    return ::_get_osfhandle(handle) != -1;
#else
    return ::fcntl(handle, F_GETFD) != -1;
#endif
}

}  // namespace linefit::test
