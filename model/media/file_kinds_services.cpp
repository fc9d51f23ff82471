// Default answers of the file kind services: the built-in recognition.

#include "model/media/file_kinds_services.h"

#include <atomic>

#include "model/media/file_kinds.h"

namespace {

std::atomic<IFileKindServices*> g_installed{nullptr};

IFileKindServices& DefaultServices() {
    static IFileKindServices services;
    return services;
}

}  // namespace

int32_t IFileKindServices::QueryFileKind(const std::string& path, GUID* moduleId, uint32_t /*flags*/) {
    if (moduleId != nullptr) *moduleId = GUID_NULL;
    return RecognizeFileKind(path).kind;
}

int IFileKindServices::GetImportInfoMode(const std::string& path, bool /*force*/) {
    const RecognizedFile file = RecognizeFileKind(path);
    // Only a wave file's header tells the channels here; other media count as
    // plain stereo until the media import answers for them.
    if (file.kind != kFileKindWave || file.channels <= 0) return 2;
    return file.channels >= 3 ? 3 : file.channels;
}

IFileKindServices& FileKindServices() {
    IFileKindServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetFileKindServices(IFileKindServices* services) { g_installed.store(services, std::memory_order_release); }
