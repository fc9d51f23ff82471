/*
 * Reads a path's timestamp with statx and folds it into one nanosecond count.
 */
#include "platform/fs/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace plat {

int64_t FileCreationTime(const std::string& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &st) != 0) return 0;
    // The returned mask says whether a birth time was really filled in.
    const statx_timestamp t = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime : st.stx_mtime;
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace plat
