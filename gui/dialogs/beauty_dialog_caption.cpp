// The skinned dialog's bitmap-font caption.
#include "gui/dialogs/beauty_dialog.h"

// The caption is drawn with the library's bitmap fonts; until they are part
// of the library a caption font cannot be applied and nothing is drawn.
bool CQZ_BeautyDialog::ApplyCaptionBitmapFont(const QZCaptionFontRequest* request) {
    if (request == nullptr) return false;
    captionFont_.reset();
    return false;
}

int CQZ_BeautyDialog::DrawCaptionText(CDC*) { return 0; }

void CQZ_BeautyDialog::RefreshCaptionColours(bool) {}
