// Stand-in for the multi-track description import until it is built: no
// file is taken as a description.
#include "model/open_file_by_type.h"

__attribute__((weak)) bool ImportMultiTrackDescription(const char* /*path*/, int /*mode*/) { return false; }
