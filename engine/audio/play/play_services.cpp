/*
 * Passes each member of one services bundle to its module's setter, so a single call installs or
 * replaces all four.
 */
#include "engine/audio/play/play_services.h"

#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_questions_ui.h"

void InstallPlayServices(const PlayServices& services) {
    SetPlayFrameCache(services.playFrameCache);
    SetMainFrameTimerWork(services.mainFrameTimerWork);
    SetPlaySinkFactory(services.playSinkFactory);
    SetPlayQuestionsUi(services.playQuestionsUi);
}
