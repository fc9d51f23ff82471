// "text/uri-list" as the X selections and drag and drop carry file names:
// lines of percent-encoded file URIs ending in CR LF, "#" lines comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat::x11 {

// The local paths of the list's file URIs ("file:///p", "file://localhost/p"
// or "file:/p"). Lines naming another host, another scheme, a bad escape or
// a NUL byte are left out.
std::vector<std::string> ParseUriList(std::string_view list);
// The list of `paths` (absolute), each line ended by CR LF.
std::string MakeUriList(const std::vector<std::string>& paths);

}  // namespace plat::x11
