/*
 * Hands out the installed services object, or a static default when none is installed. The pointer
 * is atomic, with release and acquire ordering, because the watching thread asks for it as well as
 * the user-interface thread.
 */
#include "engine/video/extraction/extraction_services.h"

#include <atomic>

#include "core/dialogs/requester_questions.h"

namespace {

constexpr long kInterruptRestorationText = 3960;
constexpr long kContinueButtonText = 1633;
constexpr long kCancelButtonText = 1583;

IAudioExtractionServices g_defaults;
std::atomic<IAudioExtractionServices*> g_installed{nullptr};

}  // namespace

bool IAudioExtractionServices::KeepRestoring() {
    // Button 1 is the continue button; another answer interrupts.
    return AskTwoButtonsByIDs(kInterruptRestorationText, kContinueButtonText, kCancelButtonText) == 1;
}

IAudioExtractionServices& AudioExtractionServices() {
    IAudioExtractionServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetAudioExtractionServices(IAudioExtractionServices* services) {
    g_installed.store(services, std::memory_order_release);
}

bool ClassifyErrorCodeAsProtected(HRESULT /*code*/) { return false; }
