// SPDX-License-Identifier: MIT

#include "platform/posix/Locks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>

namespace quorvane::platform::posix {
namespace {

// No NFS or CIFS mount can be made on the test machines, so the decision is checked
// from the errors such file systems give.
TEST(LockFailureMeansNoLocks, OnlyFileSystemsWithoutSuchLocksLetTheOpenGoAhead) {
    // Err is the error the lock call gave, Kind the lock asked for and AccessMode how the
    // descriptor was opened. NoLocks is true where the open may go ahead without a lock.
    struct Case {
        const char* What;
        int Err;
        int Kind;
        int AccessMode;
        bool NoLocks;
    };
    // EBADF is the one error here whose answer depends on the other two columns. NFS wants write
    // access for an exclusive lock and read access for a shared one, so LOCK_EX gives true with
    // O_RDONLY but false with O_RDWR. EWOULDBLOCK must stay false, or a file locked elsewhere
    // would be opened as if it were free.
    const Case cases[] = {
        {"NFS: exclusive lock on a read-only descriptor", EBADF, LOCK_EX, O_RDONLY, true},
        {"NFS: shared lock on a write-only descriptor", EBADF, LOCK_SH, O_WRONLY, true},
        {"no lock manager", ENOLCK, LOCK_EX, O_RDONLY, true},
        {"locks not supported", EOPNOTSUPP, LOCK_SH, O_WRONLY, true},
        {"not a lockable file", EINVAL, LOCK_EX, O_RDONLY, true},
        {"lock held through another open", EWOULDBLOCK, LOCK_EX, O_RDONLY, false},
        {"lock held through another open, shared", EWOULDBLOCK, LOCK_SH, O_WRONLY, false},
        {"EBADF where the access fits the lock", EBADF, LOCK_EX, O_RDWR, false},
        {"EBADF on a shared lock for reading", EBADF, LOCK_SH, O_RDONLY, false},
        {"EBADF on an exclusive lock for writing", EBADF, LOCK_EX, O_WRONLY, false},
        {"interrupted", EINTR, LOCK_EX, O_RDONLY, false},
        {"out of memory", ENOMEM, LOCK_EX, O_RDONLY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(LockFailureMeansNoLocks(c.Err, c.Kind, c.AccessMode), c.NoLocks);
    }
}

}  // namespace
}  // namespace quorvane::platform::posix
