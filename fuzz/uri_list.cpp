// File lists other programs put on the clipboard or drop on our windows
// ("text/uri-list"): every path read is absolute and whole, and a list
// written from the paths reads back as the same paths.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/x11/uri_list.h"

namespace fuzz_uri_list {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> paths = plat::x11::ParseUriList(bytes);
    for (const std::string& p : paths)
        if (p.empty() || p.front() != '/' || p.find('\0') != std::string::npos) std::abort();
    if (plat::x11::ParseUriList(plat::x11::MakeUriList(paths)) != paths) std::abort();
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {plat::x11::MakeUriList({"/clips/take 1.avi", "/m\xC3\xBCsik/b%.wav"}),
            "# comment\r\nfile://localhost/a\nfile:/b\r\nfile://host/c\r\nhttp://x/y\r\n",
            "file:///bad%2\r\nfile:///nul%00\r\nfile:///%41%42"};
}

}  // namespace fuzz_uri_list

VIDCRAFT_FUZZ_TARGET(uri_list)
