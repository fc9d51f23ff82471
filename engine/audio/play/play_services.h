#pragma once
// The index of the playback library's seams: what the play units ask of the
// frame cache, the main frame and the user. The program's start-up installs
// them all through InstallPlayServices.

#include <functional>

#include "engine/audio/play/play_unit.h"     // PlaySinkFactory

class IPlayFrameCache;
class IPlayQuestionsUi;

// One member per seam of the library; empty leaves the head-less default.
struct PlayServices {
    IPlayFrameCache* playFrameCache = nullptr;  // engine/audio/play/frame_cache_seam.h
    std::function<void()> mainFrameTimerWork;  // engine/audio/play/play_display.h
    PlaySinkFactory playSinkFactory;  // engine/audio/play/play_unit.h
    IPlayQuestionsUi* playQuestionsUi = nullptr;  // engine/audio/play/play_questions_ui.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the empty members. Installing an empty record resets them.
void InstallPlayServices(const PlayServices& services);
