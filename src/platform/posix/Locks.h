// SPDX-License-Identifier: MIT

#pragma once

namespace quorvane::platform::posix {

// Whether a failed flock() means only that the file system keeps no such locks, so
// that the open goes ahead without one (the locks only keep this program's own opens
// apart). `err` is the errno of the failure, `kind` LOCK_EX or LOCK_SH, `accessMode`
// the descriptor's O_RDONLY, O_WRONLY or O_RDWR. Besides the plain refusals (ENOLCK,
// EINVAL, EOPNOTSUPP), NFS, and CIFS since Linux 5.5, emulate flock() with byte-range
// locks, which need write access for an exclusive lock and read access for a shared
// one: they refuse those with EBADF.
bool LockFailureMeansNoLocks(int err, int kind, int accessMode);

}  // namespace quorvane::platform::posix
