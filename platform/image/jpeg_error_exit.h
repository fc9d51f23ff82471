#pragma once
// The error manager every libjpeg user of this tree installs: fatal errors
// jump back to the setjmp of the call that set up the codec (error_exit must
// not return), messages are not printed, warnings are counted and data that
// ended before the picture did is noted.

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vidcraft::image {

struct JpegErrorExit {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  bool ran_out = false;  // the library met the end of the data early
};

// Points cinfo->err at `err`. The codec object must not outlive `err`.
void InstallJpegErrorExit(JpegErrorExit& err, j_common_ptr cinfo);

}  // namespace vidcraft::image
