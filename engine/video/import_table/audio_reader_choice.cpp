/*
 * Picks an object that can read the sound of a file and tells whether a usable one exists.
 * CreateAudioReaderForFile asks the import controller first and falls back on a factory chosen by
 * the extension and the mode word. CanReadAudioFile runs that choice on a copy of the path, tries
 * the reader and releases it. The factories are shared between threads under a lock, and the mode
 * word is atomic.
 */
#include "engine/video/import_table/audio_reader_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/files/path_helpers_names.h"
#include "engine/video/readers/audio/acm_reader.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/audio/mp3_reader.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "model/media/file_kinds.h"

std::atomic<uint32_t> ReadingModeWord{0};

namespace {
std::mutex g_factoryLock;  // guards g_factories
AudioReaderFactories g_factories = OwnAudioReaderFactories();

IQZBasicAudioReader* Make(AudioReaderFactory factory) { return factory != nullptr ? factory() : nullptr; }

// Up to four characters of the extension, upper case, with its dot.
std::string ExtensionKey(const char* path) {
    const char* dot = std::strrchr(path, '.');
    const char* slash = std::strrchr(path, '/');
    // A dot in a folder name starts no extension: "/a.b/song" gives an empty key.
    if (dot == nullptr || (slash != nullptr && dot < slash)) return std::string();
    // Four characters with the dot, so "x.wave" gives ".WAV" and counts as wave.
    std::string key(dot, std::min<size_t>(4, std::strlen(dot)));
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}
}  // namespace

AudioReaderFactories OwnAudioReaderFactories() { return {CreateOGGReader, CreateACMReader, CreateMP3Reader}; }

void SetAudioReaderFactories(const AudioReaderFactories& factories) {
    std::lock_guard<std::mutex> hold(g_factoryLock);
    g_factories = factories;
}

IQZBasicAudioReader* CreateAudioReaderForFile(char* path, size_t pathSize, int32_t* formatKind) {
    if (path == nullptr) return nullptr;
    // Read once, so that the renaming and the choice further down go by the same mode.
    const uint32_t mode = ReadingModeWord.load(std::memory_order_relaxed);
    if ((mode & 1) != 0) ChangeExtension(path, pathSize, ".OGG", true);

    // The import module that takes the file.
    GUID module = GUID_NULL;
    const FileImportController* controller = GetFileImportController();
    if (controller != nullptr && GetFileKindInfo(path, __FILE__, __LINE__, &module) > 0 &&
        module != GUID_NULL) {
        IUnknown* object = nullptr;
        if (SUCCEEDED(controller->CreateReader(module, &object, 2)) && object != nullptr) {
            IQZBasicAudioReader* reader = nullptr;
            object->QueryInterface(IID_IQZBasicAudioReader, reinterpret_cast<void**>(&reader));
            // The reader holds its own reference from QueryInterface, so the object's can go.
            object->Release();
            if (reader != nullptr) {
                if (formatKind != nullptr) *formatKind = 0;
                return reader;
            }
        }
    }

    AudioReaderFactories factories;
    {
        // Copied under the lock, so the factory itself runs outside it.
        std::lock_guard<std::mutex> hold(g_factoryLock);
        factories = g_factories;
    }
    const std::string key = ExtensionKey(path);
    IQZBasicAudioReader* reader = nullptr;
    int32_t kind = 0;
    // Mode 8, for example, lets Ogg and MP3 files through but no wave file, since 8 & 2 is 0.
    if (key == ".OGG" && (mode & 0xF) != 0) {
        reader = Make(factories.ogg);
        kind = 6;
    } else if (key == ".WAV" && (mode & 2) != 0) {
        reader = Make(factories.wave);
        kind = 0;
    } else if (key == ".MP3" && (mode & 0xA) != 0) {
        reader = Make(factories.mp3);
        kind = 1;
    }
    if (reader != nullptr && formatKind != nullptr) *formatKind = kind;
    return reader;
}

bool CanReadAudioFile(const char* path) {
    if (path == nullptr) return false;
    char buffer[4096];
    // The choice may rewrite the extension, so it gets a copy, and the reader is then tried on the
    // copy's name.
    std::snprintf(buffer, sizeof buffer, "%s", path);
    int32_t kind = -1;
    IQZBasicAudioReader* reader = CreateAudioReaderForFile(buffer, sizeof buffer, &kind);
    if (reader == nullptr) return false;
    bool ok = false;
    // Kind 0, a wave or module reader, must also open before it is asked for its format; the
    // others are asked after the probe alone.
    if (reader->Probe(buffer) == S_OK && (kind != 0 || reader->Open(buffer, nullptr, 0, nullptr) == S_OK)) {
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        ok = reader->GetInfo(&info, 0) == S_OK && info.format.channels >= 1;
        reader->Close();
    }
    reader->Release();
    return ok;
}
