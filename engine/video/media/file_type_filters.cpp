/*
 * Builds the filter texts of media file dialogs and passes them to a replaceable dialog host. A
 * template comes from the string table, the import modules are asked for their kinds and
 * extensions, and the resulting list takes the place of the template's percent sign. Nothing is
 * cached, so each call walks the module table again. The host pointer is shared state held in an
 * atomic, and while it is null a built-in default host answers.
 */
#include "engine/video/media/file_type_filters.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "core/text/string_table.h"
#include "engine/video/import_table/file_import_controller.h"
#include "platform/com/com_runtime.h"

namespace {

// Masks tested against a module's kind bits. One shared bit is enough to include a module, and one
// excluded bit rules it out even when it is included.
struct FilterKinds {
    uint32_t include;  // 0: any kind
    uint32_t exclude;
    std::vector<const char*> fixed;  // extensions listed before the modules'
};

FilterKinds KindsOf(long identifier) {
    switch (identifier) {
    case kFilterMoviesAndVideo: return {0, IMK_PROBE, {".ZUZ"}};
    case kFilterAudio: return {IMK_AUDIO, 0, {}};
    case kFilterVideo: return {0, IMK_PROBE, {}};
    case kFilterPictures: return {IMK_EXCLUDE, IMK_AUDIO, {}};
    case kFilterAudioNoCd: return {IMK_AUDIO, IMK_CDAUDIO, {}};
    case kFilterMoviesProjectsAndVideo: return {0, IMK_PROBE, {".ZUZ", ".MVP"}};
    // Other identifiers take every module that is not marked IMK_NOFILTER. The combined pictures
    // and video identifier does not arrive here, because ExtensionList splits it first.
    default: return {0, 0, {}};
    }
}

// The "|"-separated items of a module's list; empty items are skipped.
void AppendItems(const char* list, std::vector<std::string>& items) {
    std::string item;
    for (const char* p = list;; ++p) {
        // The terminator shares the separator's branch so that the last item is stored too:
        // "avi||mov" gives "avi" and "mov".
        if (*p == '|' || *p == '\0') {
            if (!item.empty()) items.push_back(item);
            item.clear();
            if (*p == '\0') return;
        } else {
            item += *p;
        }
    }
}

std::string ExtensionList(const FileImportController& controller, long identifier) {
    std::string fixed;
    std::vector<std::string> items;
    // The combined filter makes two passes over the modules, pictures first. Repeats are not
    // removed, so an extension reported in both passes is listed twice.
    const std::vector<long> gathered =
        identifier == kFilterPicturesAndVideo ? std::vector<long>{kFilterPictures, kFilterVideo}
                                              : std::vector<long>{identifier};
    int32_t count = 0;
    controller.GetModuleCount(&count);
    for (const long id : gathered) {
        const FilterKinds kinds = KindsOf(id);
        if (!kinds.fixed.empty()) {
            fixed.clear();
            items.clear();
            // Fixed entries already carry their dot, and each ends in a semicolon so that module
            // items can follow directly: "*.ZUZ;*.MVP;".
            for (const char* e : kinds.fixed) fixed += std::string("*") + e + ";";
        }
        for (int32_t i = 0; i < count; ++i) {
            IUnknown* module = nullptr;
            IQZVideoImportPlugIn* plugIn = nullptr;
            if (FAILED(controller.GetModule(i, &module)) || module == nullptr ||
                FAILED(module->QueryInterface(IID_IQZVideoImportPlugIn, reinterpret_cast<void**>(&plugIn))))
                continue;
            // Zeroed so that pointers the module does not fill stay null, which CoTaskMemFree
            // accepts.
            ImportModuleInfo info{};
            info.cbSize = sizeof info;
            if (SUCCEEDED(plugIn->GetModuleInfo(&info))) {
                const uint32_t kind = info.kind;
                // A list of one character or none is treated as no list.
                const bool listed = info.extensions != nullptr && std::strlen(info.extensions) > 1;
                const bool included = kinds.include == 0 || (kind & kinds.include) != 0;
                const bool excluded = (kind & kinds.exclude) != 0 || (kind & IMK_NOFILTER) != 0;
                if (listed && included && !excluded) AppendItems(info.extensions, items);
                // The strings are freed whether or not the module was listed. AppendItems has
                // copied what it needs by now, so this must stay after it.
                CoTaskMemFree(info.excludeExtensions);
                CoTaskMemFree(info.extensions);
                CoTaskMemFree(info.displayName);
            }
            plugIn->Release();
        }
    }
    std::string list = fixed;
    // Module items come without a dot, so "avi" and "mov" become "*.avi;*.mov".
    for (size_t i = 0; i < items.size(); ++i) list += (i > 0 ? ";*." : "*.") + items[i];
    // With no module items the fixed part would end in a stray semicolon: "*.ZUZ;" becomes
    // "*.ZUZ".
    if (items.empty() && !list.empty() && list.back() == ';') list.pop_back();
    return list;
}

IFileDialogHost g_defaultHost;
std::atomic<IFileDialogHost*> g_host{nullptr};

}  // namespace

std::string BuildFileFilterString(long identifier) {
    std::string text = LoadStringLogged(identifier);
    const FileImportController* controller = GetFileImportController();
    const std::string list = controller != nullptr ? ExtensionList(*controller, identifier) : std::string();
    const size_t percent = text.find('%');
    // Only the first percent sign is replaced. An empty list simply removes it, and a template
    // without one is returned unchanged.
    if (percent != std::string::npos) text.replace(percent, 1, list);
    return text;
}

IFileDialogHost& FileDialogHost() {
    IFileDialogHost* host = g_host.load(std::memory_order_acquire);
    return host != nullptr ? *host : g_defaultHost;
}

// The release store pairs with the acquire load in FileDialogHost, so a thread that sees the
// pointer also sees the host set up before it. Only the pointer is kept: the host must outlive its
// use here.
void SetFileDialogHost(IFileDialogHost* host) { g_host.store(host, std::memory_order_release); }

int RunFileDialogForType(std::string& fileName, const std::string& title, const std::string& folder, long identifier,
                         int32_t value1, int32_t value2) {
    // Cleared first so that a name from an earlier call is not mistaken for a choice when the
    // dialog returns 0.
    fileName.clear();
    return FileDialogHost().ShowFileDialog(fileName, title, folder, BuildFileFilterString(identifier), 1, value1,
                                           value2);
}

int AddFileTypeFilter(void* list, long descriptionId, int32_t value1, int32_t value2, long filterId, int32_t value3,
                      int32_t value4) {
    return FileDialogHost().AddFileDialogFilter(list, LoadStringLogged(descriptionId), value1, value2,
                                                BuildFileFilterString(filterId), value3, value4);
}
