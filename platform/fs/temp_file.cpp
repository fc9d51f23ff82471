/*
 * Builds a name template from folder, prefix and suffix, lets mkostemps complete and open it, and
 * hands the new descriptor to a File.
 */
#include "platform/fs/temp_file.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>

namespace plat {

File CreateTempFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                    std::string* path, int* err) {
    if (path) path->clear();
    if (prefix.find('/') != std::string::npos || suffix.find('/') != std::string::npos) {
        if (err) *err = EINVAL;
        return File();
    }
    std::string name = (folder.empty() ? std::string(".") : folder);
    if (name.back() != '/') name += '/';
    name += prefix + "XXXXXX" + suffix;
    // The suffix length tells mkostemps where the six X's end; it overwrites them inside name.
    const int fd = ::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = errno;
        return File();
    }
    if (path) *path = name;
    if (err) *err = 0;
    return File::Adopt(fd);
}

}  // namespace plat
