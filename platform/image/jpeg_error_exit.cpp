/*
 * Routes libjpeg's error callbacks into a JpegErrorExit: fatal errors long-jump to the codec
 * user's setjmp, warnings are counted, and message text is dropped.
 */
#include "platform/image/jpeg_error_exit.h"

#include <jerror.h>

namespace vidcraft::image {

namespace {

[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  // The cast works because `base` is the first member of JpegErrorExit.
  std::longjmp(reinterpret_cast<JpegErrorExit*>(cinfo->err)->jump, 1);
}

void CountWarning(j_common_ptr cinfo, int level) {
  auto* err = reinterpret_cast<JpegErrorExit*>(cinfo->err);
  // Negative levels are warnings; the others are trace messages.
  if (level < 0) {
    ++err->base.num_warnings;
    if (err->base.msg_code == JWRN_JPEG_EOF) err->ran_out = true;
  }
}

void Silent(j_common_ptr) {}

}  // namespace

void InstallJpegErrorExit(JpegErrorExit& err, j_common_ptr cinfo) {
  err.ran_out = false;
  // jpeg_std_error fills the whole callback table, so the replacements must follow it.
  cinfo->err = jpeg_std_error(&err.base);
  err.base.error_exit = JumpBack;
  err.base.emit_message = CountWarning;
  err.base.output_message = Silent;
}

}  // namespace vidcraft::image
