/*
 * Keeps one shared record for the process, made on demand under a mutex, with the module taken
 * from the first folder where it loads. The mutex guards the holder pointer alone: the reference
 * from GetMpegPropsModule is used outside it, so FreeMpegPropsModule has to come after the last
 * use. Lookups read the cache and never call the module's function.
 */
#include "engine/video/media/mpeg_props_module.h"

#include <mutex>

#include "engine/video/media/l3codec_loader.h"  // GetCodecModuleFolders
#include "platform/module/module.h"

namespace {

std::mutex g_holderLock;
std::unique_ptr<MpegPropsModule> g_holder;  // under g_holderLock

}  // namespace

MpegPropsModule::MpegPropsModule() = default;
MpegPropsModule::~MpegPropsModule() { ReleaseMpegPropsModule(this); }

std::unique_ptr<MpegPropsModule> CreateMpegPropsModule() {
    auto record = std::make_unique<MpegPropsModule>();
    for (const std::string& folder : GetCodecModuleFolders()) {
        auto module = std::make_unique<plat::Module>();
        if (!module->Load(folder, kMpegPropsModuleName)) continue;
        record->getMpegProps = module->Symbol("GetMpegProps");
        record->module = std::move(module);
        break;
    }
    return record;
}

void ReleaseMpegPropsModule(MpegPropsModule* record) {
    if (record == nullptr) return;
    // The symbol points into the module, so it goes before Unload. A second call finds null and an
    // empty cache, which lets the destructor follow an explicit release.
    record->getMpegProps = nullptr;
    if (record->module != nullptr) record->module->Unload();
    record->module.reset();
    std::map<std::string, MpegProps>().swap(record->cache);
}

void DeleteMpegPropsModule(MpegPropsModule* record) { delete record; }

MpegPropsModule& GetMpegPropsModule() {
    std::lock_guard<std::mutex> lock(g_holderLock);
    if (g_holder == nullptr) g_holder = CreateMpegPropsModule();
    return *g_holder;
}

bool HasMpegPropsModule() {
    std::lock_guard<std::mutex> lock(g_holderLock);
    return g_holder != nullptr;
}

void FreeMpegPropsModule() {
    std::unique_ptr<MpegPropsModule> record;
    {
        std::lock_guard<std::mutex> lock(g_holderLock);
        // Only the pointer moves under the lock. The record is destroyed on return, when the inner
        // block has already let go of g_holderLock, so unloading does not hold it.
        record = std::move(g_holder);
    }
}

bool LookupMpegProps(MpegPropsModule& record, const std::string& path, MpegProps* props) {
    if (record.module == nullptr || record.getMpegProps == nullptr) return false;
    const auto it = record.cache.find(path);
    if (it == record.cache.end()) return false;
    if (props != nullptr) *props = it->second;
    return true;
}
