// The picture-edit engine session.

#include "engine/video/jpx/jpx_session.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "core/config/program_folders.h"
#include "engine/video/frames/frame_allocator.h"
#include "engine/video/geometry/object_geometry.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/records/project_paths.h"

namespace vidcraft::video::jpx {

namespace {

constexpr const char* kModuleName = "QzJpx";
// ple_EffectFlagsB: the object keeps its picture as it is.
constexpr uint32_t kObjectRefusesJPX = 0x8000000;
// ple_FXDisabledFeatures: source corrections.
constexpr uint32_t kSourceCorrectionFeature = 0x20000000;

std::mutex g_moduleLock;  // guards the module and its folder
std::string g_moduleFolder;
plat::Module g_module;
// Set by the first attempt whether or not it succeeds, so a missing module costs one search and
// not one for each picture.
bool g_moduleTried = false;

// Zero until SetJPXOptions is called, so picture edits are off by default.
std::atomic<uint32_t> g_options{0};

std::mutex g_sessionsLock;  // guards g_sessions
// At most one session for each project address. The map takes over the reference that comes with
// CreateJPXSession and adds none of its own.
std::map<const ProjektInfo*, CJPXSession*> g_sessions;

std::atomic<IJPXCaptionTitles*> g_captionTitles{nullptr};

// The program's default pool for the engine's output frames.
struct DefaultFramePool final : IJpxFramePool {
    IQZVideoFrame* AllocFrame(int32_t width, int32_t height) override {
        VideoFrameFormat format;
        // Cleared first so that the fields not set below hold no stray values.
        format.Clear();
        format.subtype = MEDIASUBTYPE_RGB24;
        format.width = width;
        format.height = height;
        return AllocVideoFrame(format, 0, "JPX");
    }
};
// Static, so the pointer given to an engine through SetFramePool stays valid for as long as that
// engine lives.
DefaultFramePool g_framePool;

std::string SourcePath(const PlayListEntry* object) {
    // Without a project the path is empty, which OpenJPXFile turns down.
    if (object == nullptr || object->ple_Projekt == nullptr) return {};
    return JoinProjektPath(object->ple_Projekt->pi_DirName, object->ple_Projekt->pi_FileName);
}

// Reads a property of the item into `bytes` (slot 9).
HRESULT ReadProperty(IJpxEngine* engine, const JpxItemHandle& item, const GUID& property, void* bytes, uint32_t size) {
    // The slot takes the buffer pointer and the size by address; local copies keep whatever it
    // writes to them away from the caller.
    void* buffer = bytes;
    uint32_t got = size;
    return engine->ExchangeProperty(item, property, kJpxTypeBytes, &buffer, &got);
}

HRESULT ReadParameter(IJpxEngine* engine, const JpxItemHandle& item, const GUID& group, const GUID& property,
                      uint32_t type, void* buffer, uint32_t size) {
    // The record fills in its own size by default and only points at the caller's buffer, so
    // `size` must not exceed what that buffer holds.
    JpxParameterRecord record;
    record.type = type;
    record.bufferSize = size;
    record.buffer = buffer;
    return engine->ExchangeParameter(item, group, property, 2, 0, &record);
}

// Either output may be null, which skips its query; with both null the answer is S_OK. The values
// pass through locals, so a failed query leaves its own output as it was. The angle is read first
// and stays written even if the rectangle then fails.
HRESULT ReadGeometry(IJpxEngine* engine, const JpxItemHandle& item, double* angle, int32_t* rect) {
    HRESULT hr = S_OK;
    if (angle != nullptr) {
        double a = 0.0;
        hr = ReadParameter(engine, item, kJpxGroupPicture, kJpxPropertyRotation, kJpxTypeDouble, &a, sizeof a);
        if (FAILED(hr)) return hr;
        *angle = a;
    }
    if (rect != nullptr) {
        int32_t r[4];
        // The rectangle goes in as well as out: it starts from the caller's values, so the caller
        // must have set all four, and they remain if the engine succeeds without writing.
        std::memcpy(r, rect, sizeof r);
        hr = ReadParameter(engine, item, kJpxGroupPicture, kJpxPropertyCropRect, kJpxTypeRect, r, sizeof r);
        if (FAILED(hr)) return hr;
        std::memcpy(rect, r, sizeof r);
    }
    return hr;
}

// A temporary engine with the file open and option D on, for one query.
class TemporaryItem {
public:
    // Each failure leaves engine_ null, and users must test Engine() before they touch Item().
    // When the open fails only the engine is released here, because OpenJPXFile has already closed
    // an item it could not name.
    explicit TemporaryItem(const std::string& path) {
        if (!IsJPXEnabled()) return;
        engine_ = CreateJPXEngine(LoadJPXModule());
        if (engine_ == nullptr) return;
        if (FAILED(OpenJPXFile(engine_, &item_, path))) {
            engine_->Release();
            engine_ = nullptr;
            return;
        }
        engine_->SetOption(item_, kJpxGroupPicture, kJpxOptionD, 0, 0, 1);
    }
    ~TemporaryItem() {
        if (engine_ == nullptr) return;
        // The item is closed through the engine, so this must come before the engine's release.
        engine_->CloseItem(item_, 0);
        engine_->Release();
    }
    // A copy would close the same item and release the same engine a second time.
    TemporaryItem(const TemporaryItem&) = delete;
    TemporaryItem& operator=(const TemporaryItem&) = delete;
    IJpxEngine* Engine() const { return engine_; }
    const JpxItemHandle& Item() const { return item_; }

private:
    IJpxEngine* engine_ = nullptr;
    JpxItemHandle item_;
};

// The object's session when it has an engine and an item.
struct ObjectSession {
    // GetObjectJPXSession hands over a reference that the destructor gives back. Holding it keeps
    // the engine alive during a query even if another thread drops the project's session
    // meanwhile.
    explicit ObjectSession(const PlayListEntry* object) : session(GetObjectJPXSession(object)) {}
    ~ObjectSession() {
        if (session != nullptr) session->Release();
    }
    ObjectSession(const ObjectSession&) = delete;
    ObjectSession& operator=(const ObjectSession&) = delete;
    bool Usable() const { return session != nullptr && session->Engine() != nullptr && !session->Item().IsZero(); }
    CJPXSession* session;
};

bool SourceCorrectionsOn(const PlayListEntry* object, uint32_t mode) {
    // The bit marks a disabled feature, hence the negation: bit set means corrections are off.
    return !PLEHasOptionBits(object, kSourceCorrectionFeature, mode);
}

}  // namespace

void SetJPXModuleFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_moduleLock);
    g_moduleFolder = folder;
    // With no module loaded this allows a fresh attempt in the new folder. A loaded module stays
    // in use, and the new folder counts only after UnloadJPXModule.
    g_moduleTried = g_module.IsLoaded();
}

plat::Module* LoadJPXModule() {
    std::lock_guard<std::mutex> hold(g_moduleLock);
    if (!g_moduleTried) {
        g_moduleTried = true;
        // An empty folder stands for the program's own folder. Success is not tested here, as
        // IsLoaded below gives the answer on this call and on later ones.
        g_module.Load(g_moduleFolder.empty() ? GetProgramFolder() : g_moduleFolder, kModuleName);
    }
    return g_module.IsLoaded() ? &g_module : nullptr;
}

// Release the sessions and engines made from the module before calling this: their code lives
// inside it, and a later call through them would run into unmapped memory.
void UnloadJPXModule() {
    std::lock_guard<std::mutex> hold(g_moduleLock);
    if (g_module.IsLoaded()) {
        // The export is optional, so it is looked up before it is called.
        if (auto canUnload = g_module.Function<JpxCanUnloadNowFn>("CanUnloadNow")) canUnload();
        g_module.Unload();
    }
    // Lets the next LoadJPXModule try again.
    g_moduleTried = false;
}

// Answers null when the module is absent, lacks the export or fails to create. Otherwise the
// caller owns the engine and must release it.
IJpxEngine* CreateJPXEngine(plat::Module* module) {
    if (module == nullptr) return nullptr;
    auto create = module->Function<JpxCreateEngineFn>("CreateEngine");
    if (create == nullptr) return nullptr;
    IJpxEngine* engine = nullptr;
    if (FAILED(create(0, &engine))) return nullptr;
    return engine;
}

// Creates the item first and then gives it its file name. On failure no item is left open, so the
// caller must not close one; on success the caller closes it before releasing the engine.
HRESULT OpenJPXFile(IJpxEngine* engine, JpxItemHandle* out, const std::string& path) {
    if (engine == nullptr || out == nullptr || path.empty() || path.size() > kMaxJPXPath) return E_INVALIDARG;
    HRESULT result = S_OK;
    HRESULT hr = engine->CreateItem(JpxItemHandle{}, out, kJpxClassFileItem, 0, &result);
    if (FAILED(hr)) return hr;
    // One byte longer than the longest accepted path and filled with zeros, so a path of exactly
    // kMaxJPXPath bytes still ends in a zero. The size passed below is that of the whole buffer,
    // not the length of the name.
    char name[kMaxJPXPath + 1] = {};
    std::memcpy(name, path.data(), path.size());
    void* buffer = name;
    uint32_t size = sizeof name;
    hr = engine->ExchangeProperty(*out, kJpxPropertyFileName, kJpxTypeFileName, &buffer, &size);
    if (FAILED(hr)) engine->CloseItem(*out, 0);
    return hr;
}

unsigned long CJPXSession::Release() {
    // Kept in a local because the member is gone once the object has deleted itself.
    const unsigned long left = --refs_;
    if (left == 0) delete this;
    return left;
}

CJPXSession::~CJPXSession() {
    if (engine_ == nullptr) return;
    engine_->CloseItem(item_, 0);
    engine_->Release();
}

CJPXSession* CreateJPXSession(const std::string& path) {
    if (path.empty()) return nullptr;
    IJpxEngine* engine = CreateJPXEngine(LoadJPXModule());
    if (engine == nullptr) return nullptr;
    JpxItemHandle item;
    if (FAILED(OpenJPXFile(engine, &item, path))) {
        engine->Release();
        return nullptr;
    }
    engine->SetOption(item, kJpxGroupPicture, kJpxOptionD, 0, 0, 1);
    // The session takes over both the engine and the item; its destructor closes and releases
    // them.
    return new CJPXSession(engine, item);
}

void CreateProjectJPXSession(ProjektInfo* project) {
    if (project == nullptr || !IsJPXEnabled()) return;
    const std::string path = JoinProjektPath(project->pi_DirName, project->pi_FileName);
    // The file is opened before the lock is taken, so look-ups by other threads do not wait for
    // it. If it fails, a session the project already has stays in place.
    CJPXSession* session = CreateJPXSession(path);
    if (session == nullptr) return;
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    CJPXSession*& slot = g_sessions[project];
    // Opening a project again replaces its session. Anyone still holding a reference to the old
    // one can finish with it.
    if (slot != nullptr) slot->Release();
    slot = session;
}

namespace {

// A project freed without its session released: the session goes with it, so
// that a project made later at the same address does not find it.
void ForgetProjectJPXSession(const ProjektInfo* project) {
    // The entry leaves the map under the lock, so nobody can find it any more, and is released
    // after the lock is dropped, because the last release calls into the engine.
    CJPXSession* session = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_sessionsLock);
        const auto it = g_sessions.find(project);
        if (it == g_sessions.end()) return;
        session = it->second;
        g_sessions.erase(it);
    }
    session->Release();
}

// Only the initialiser matters: it registers the hook during static initialisation, before any
// project can be freed by the running program.
[[maybe_unused]] const bool g_sessionsReleased = AddProjektReleaseHook(&ForgetProjectJPXSession);

}  // namespace

void AddRefProjectJPXSession(ProjektInfo* project) {
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    const auto it = g_sessions.find(project);
    if (it != g_sessions.end()) it->second->AddRef();
}

// Takes the session out of the map as well as dropping a reference, so later look-ups find none
// even while another holder keeps it alive.
void ReleaseProjectJPXSession(ProjektInfo* project) { ForgetProjectJPXSession(project); }

CJPXSession* GetObjectJPXSession(const PlayListEntry* object) {
    if (object == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(g_sessionsLock);
    const auto it = g_sessions.find(object->ple_Projekt);
    if (it == g_sessions.end()) return nullptr;
    // Added while the lock is held; otherwise the session could be deleted between the look-up and
    // this line. The caller must call Release.
    it->second->AddRef();
    return it->second;
}

void SetJPXOptions(uint32_t programOptions) { g_options.store(programOptions); }

bool IsJPXEnabled() { return (g_options.load() & kJPXEnabledOption) != 0; }

bool JPXAppliesToObject(const PlayListEntry* object) {
    return object != nullptr && object->ple_SampleInfo != nullptr &&
           (object->ple_SampleInfo->si_Flags & SI_FLAG_PICTURE) != 0 &&
           (object->ple_EffectFlagsB & kObjectRefusesJPX) == 0 && IsJPXEnabled();
}

// The cheap flag tests come first, since JPXSessionHasEdits queries the engine and switches
// options of the shared session while it does so.
bool NeedsJPXCorrection(const PlayListEntry* object, uint32_t activityMode) {
    return JPXAppliesToObject(object) && SourceCorrectionsOn(object, activityMode) && JPXSessionHasEdits(object);
}

vidcraft::video::vfx::IJpxCorrections& SessionJpxCorrections() {
    struct Corrections final : vidcraft::video::vfx::IJpxCorrections {
        bool NeedsJPXCorrection(const PlayListEntry* ple, uint32_t mode) override {
            // The qualifier reaches the free function; the bare name would find this method and
            // recurse without end.
            return jpx::NeedsJPXCorrection(ple, mode);
        }
    };
    // Lives until the program ends, so its address can stay installed in a seam.
    static Corrections corrections;
    return corrections;
}

// Asks the engine for edits with option F switched off in both groups, then puts the options back.
// If the picture group had the option on and no edit was reported, a rotation counts as one too:
// picture = 1, edits = 0 and an angle of 90 give true, while picture = 0 with the same answer
// gives false without reading the angle.
bool JPXSessionHasEdits(const PlayListEntry* object) {
    ObjectSession s(object);
    if (!s.Usable()) return false;
    IJpxEngine* engine = s.session->Engine();
    const JpxItemHandle& item = s.session->Item();
    // Zero in advance, so an option that cannot be read counts as off and is neither changed nor
    // restored.
    uint32_t annotations = 0;
    uint32_t picture = 0;
    engine->GetOption(item, kJpxGroupAnnotations, kJpxOptionF, 0, 0, &annotations);
    engine->GetOption(item, kJpxGroupPicture, kJpxOptionF, 0, 0, &picture);
    if (annotations != 0) engine->SetOption(item, kJpxGroupAnnotations, kJpxOptionF, 0, 0, 0);
    if (picture != 0) engine->SetOption(item, kJpxGroupPicture, kJpxOptionF, 0, 0, 0);
    uint32_t edits = 0;
    bool answer = SUCCEEDED(ReadProperty(engine, item, kJpxPropertyHasEdits, &edits, sizeof edits)) && edits != 0;
    // The session is shared by all users of the project, so the exact earlier values go back,
    // whether or not the query succeeded.
    if (annotations != 0) engine->SetOption(item, kJpxGroupAnnotations, kJpxOptionF, 0, 0, annotations);
    if (picture != 0) engine->SetOption(item, kJpxGroupPicture, kJpxOptionF, 0, 0, picture);
    if (picture != 0 && !answer) {
        // Read only after the options are restored, so the angle is the one that applies with the
        // picture group's option on.
        double angle = 0.0;
        answer = SUCCEEDED(ReadGeometry(engine, item, &angle, nullptr)) && angle != 0.0;
    }
    return answer;
}

// Answers null when the object needs no correction or any step up to TakeFrame fails. `sizeOut`
// may be null; it is written only if the size can be read, and a frame is returned even when it
// cannot, so callers should preset it.
IQZVideoFrame* RenderJPXFrame(IQZVideoFrame* frame, const PlayListEntry* object, int32_t* sizeOut) {
    if (frame == nullptr || object == nullptr || object->ple_Projekt == nullptr || !NeedsJPXCorrection(object, 0))
        return nullptr;
    // Works on an engine of its own, so the source frame, pool and option set below never touch
    // the project's shared session.
    TemporaryItem t(SourcePath(object));  // option D of the picture group on
    IJpxEngine* engine = t.Engine();
    if (engine == nullptr) return nullptr;
    const JpxItemHandle& item = t.Item();
    IQZVideoFrame* result = nullptr;
    engine->SetOption(item, kJpxGroupAnnotations, kJpxOptionF, 0, 0, 0);
    if (SUCCEEDED(engine->SetSourceFrame(item, 0, kJpxClassFileItem, frame))) {
        int32_t dimensions[2] = {0, 0};
        frame->GetDimensions(dimensions);
        // The order matters: the pool must be known before Process needs an output frame, and
        // TakeFrame has nothing to fetch until Process has run.
        if (SUCCEEDED(engine->SetFramePool(item, &g_framePool, 0)) &&
            SUCCEEDED(engine->Process(item, 0, kJpxClassFileItem)) &&
            SUCCEEDED(engine->TakeFrame(item, 0, &result)) && result != nullptr && sizeOut != nullptr) {
            int32_t size[2] = {0, 0};
            if (SUCCEEDED(ReadProperty(engine, item, kJpxPropertyPictureSize, size, sizeof size)))
                std::memcpy(sizeOut, size, sizeof size);
        }
    }
    return result;  // the item is closed and the engine released on the way out
}

// `format96` must have room for 96 bytes, and `capacity` includes the closing zero. A capacity of
// 0 is refused because capacity - 1 would wrap around. If the format cannot be read the text stays
// untouched; if only the text fails, the format is already filled.
HRESULT GetJPXCaption(const PlayListEntry* object, uint8_t* format96, char* text, uint32_t capacity) {
    if (object == nullptr || format96 == nullptr || text == nullptr || capacity == 0) return E_INVALIDARG;
    if (!JPXAppliesToObject(object)) return E_FAIL;
    ObjectSession s(object);
    if (!s.Usable()) return E_FAIL;
    HRESULT hr = ReadParameter(s.session->Engine(), s.session->Item(), kJpxGroupAnnotations, kJpxPropertyCaptionFormat,
                               kJpxTypeBinary, format96, 96);
    if (FAILED(hr)) return hr;
    hr = ReadParameter(s.session->Engine(), s.session->Item(), kJpxGroupAnnotations, kJpxPropertyCaptionText,
                       kJpxTypeText, text, capacity);
    text[capacity - 1] = '\0';  // whatever the engine wrote, the text ends inside the buffer
    return hr;
}

// `box40` must have room for 40 bytes.
HRESULT GetJPXCaptionBox(const PlayListEntry* object, uint8_t* box40) {
    if (object == nullptr || box40 == nullptr) return E_INVALIDARG;
    if (!JPXAppliesToObject(object)) return E_FAIL;
    ObjectSession s(object);
    if (!s.Usable()) return E_FAIL;
    return ReadParameter(s.session->Engine(), s.session->Item(), kJpxGroupAnnotations, kJpxPropertyCaptionBox,
                         kJpxTypeBinary, box40, 40);
}

// Reads from the project's open session, so it fails when none exists, whereas ReadJPXFileGeometry
// opens the file for itself. Set `rect` before the call, as its values are passed in.
HRESULT QueryJPXSessionGeometry(const PlayListEntry* object, double* angle, int32_t* rect) {
    if (object == nullptr) return E_INVALIDARG;
    ObjectSession s(object);
    if (!s.Usable()) return E_FAIL;
    return ReadGeometry(s.session->Engine(), s.session->Item(), angle, rect);
}

bool GetJPXCropRect(PlayListEntry* object, uint32_t activityMode, int32_t* rect) {
    if (rect == nullptr) return false;
    // Cleared before any test, so every later false leaves 0, 0, 0, 0 behind.
    std::fill(rect, rect + 4, 0);
    if (!JPXAppliesToObject(object) || !SourceCorrectionsOn(object, activityMode)) return false;
    const FrameSize source = GetObjectSourceSize(object);
    if (source.width <= 0 || source.height <= 0) return false;
    const int32_t full[4] = {0, 0, source.width, source.height};
    // Starts from the whole picture, so an engine that succeeds without writing a rectangle reads
    // as no crop. For a 4000 x 3000 source, {0, 0, 4000, 3000} gives false and {100, 0, 4000,
    // 3000} gives true.
    int32_t crop[4] = {full[0], full[1], full[2], full[3]};
    if (FAILED(QueryJPXSessionGeometry(object, nullptr, crop))) return false;
    if (std::equal(crop, crop + 4, full)) return false;
    std::copy(crop, crop + 4, rect);
    return true;
}

HRESULT ReadJPXFileGeometry(const std::string& path, double* angle, int32_t* rect) {
    if (path.empty()) return E_INVALIDARG;
    if (path.size() > kMaxJPXPath) return E_INVALIDARG;
    TemporaryItem t(path);
    // Also the case when picture edits are switched off or the module is missing, not just when
    // the file fails to open.
    if (t.Engine() == nullptr) return E_FAIL;
    return ReadGeometry(t.Engine(), t.Item(), angle, rect);
}

// Rounds the angle to the nearest quarter: 90 gives 1, 135 still 1, 136 gives 2, 315 gives 3 and
// 316 gives 0 again. A file that cannot be read gives 0 as well, the same as an unrotated one.
int GetJPXFileQuarterTurns(const std::string& path) {
    double a = 0.0;
    if (FAILED(ReadJPXFileGeometry(path, &a, nullptr))) return 0;
    if (a > 45.0 && a <= 135.0) return 1;
    if (a > 135.0 && a <= 225.0) return 2;
    if (a > 225.0 && a <= 315.0) return 3;
    return 0;
}

HRESULT ReadJPXFileSize(const std::string& path, int32_t* size) {
    if (path.empty() || size == nullptr || path.size() > kMaxJPXPath) return E_INVALIDARG;
    TemporaryItem t(path);
    if (t.Engine() == nullptr) return E_FAIL;
    // Read into a local so that `size` changes only on success.
    int32_t got[2] = {0, 0};
    const HRESULT hr = ReadProperty(t.Engine(), t.Item(), kJpxPropertyPictureSize, got, sizeof got);
    if (SUCCEEDED(hr)) std::memcpy(size, got, sizeof got);
    return hr;
}

HRESULT GetObjectJPXSize(const PlayListEntry* object, int32_t* size) {
    if (object == nullptr || size == nullptr || object->ple_Projekt == nullptr) return E_INVALIDARG;
    // Opens the file afresh instead of using the session, so it works for a project that has none.
    return ReadJPXFileSize(SourcePath(object), size);
}

std::string MakeJPXFileName(const std::string& path) {
    // Only the last extension is exchanged: a.b.jpg becomes a.b.jpx, and a name without one gains
    // it.
    return std::filesystem::path(path).replace_extension(".jpx").string();
}

bool IsUsablePath(const std::string& path) { return !path.empty(); }

void SetJPXCaptionTitles(IJPXCaptionTitles* titles) { g_captionTitles.store(titles); }

// Answers 0 unless the object is a picture, edits are enabled, the side file exists, bit 0x80 of
// `flags` is set and a title builder is installed; then the builder's own answer is passed on.
int ApplyPictureSideFile(PlayListEntry* object, uint32_t flags, uint32_t argument) {
    if (object == nullptr || object->ple_SampleInfo == nullptr ||
        (object->ple_SampleInfo->si_Flags & SI_FLAG_PICTURE) == 0 || !IsJPXEnabled())
        return 0;
    const std::string side = MakeJPXFileName(SourcePath(object));
    // Chooses the overload that reports through a code, so an unreachable path counts as no side
    // file instead of throwing.
    std::error_code ec;
    if (!IsUsablePath(side) || !std::filesystem::is_regular_file(side, ec) || (flags & 0x80) == 0) return 0;
    // Loaded once, so the null test and the call use the same pointer even if the seam is changed
    // in between.
    IJPXCaptionTitles* titles = g_captionTitles.load();
    return titles != nullptr ? titles->BuildCaptionTitleFromJPX(object, side, argument) : 0;
}

}  // namespace vidcraft::video::jpx
