// The system layer: the reasons the system gives for a failed call, as the runtime sees them.
#include "platform/system.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace linefit {
namespace {

TEST(SystemErrors, MapTheSystemsReasons) {
    using platform::SystemError;
    struct Case {
        int error;
        SystemError expected;
    };
    for (const Case& k :
         {Case{ENOENT, SystemError::not_found}, Case{ENOTDIR, SystemError::not_found},
          Case{ELOOP, SystemError::not_found}, Case{EACCES, SystemError::access_denied},
          Case{EPERM, SystemError::access_denied}, Case{EROFS, SystemError::access_denied},
          Case{ETXTBSY, SystemError::access_denied}, Case{EISDIR, SystemError::access_denied},
          Case{EMFILE, SystemError::no_more_handles}, Case{ENFILE, SystemError::no_more_handles},
          Case{EINVAL, SystemError::invalid}, Case{ENOSPC, SystemError::device_full},
          Case{EPIPE, SystemError::other}, Case{EIO, SystemError::other}}) {
        EXPECT_EQ(platform::system_error_from_errno(k.error), k.expected) << k.error;
    }
}

}  // namespace
}  // namespace linefit
