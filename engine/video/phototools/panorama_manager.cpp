/*
 * Joins exported pictures into one panorama through a dynamically loaded library and saves it as
 * JPEG. The constructor loads the library and exchanges function pointers with it. CreatePanorama
 * then empties the temporary folder, exports and hands over each picture, asks for the result size
 * and lets the library pull row buffers through OnRow. The static callbacks reach their object
 * through g_current, so they serve the manager constructed last. Folder, cache and picture source
 * settings are shared by the process and guarded by one mutex.
 */
#include "engine/video/phototools/panorama_manager.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "platform/fs/special_folders.h"
#include "platform/module/module.h"

namespace {

std::mutex g_settingsLock;
std::vector<std::string> g_moduleFolders;
std::string g_cacheRoot;
PanoramaPictureSource g_pictureSource;

// The living manager: the library's callbacks carry no context of theirs.
std::atomic<CPanoramaManager*> g_current{nullptr};
std::atomic<bool> g_absenceLogged{false};

// Compared with the size at 4 bytes a pixel: 16384 x 8192 x 4 is exactly 512 MiB and still passes
// this test.
constexpr int64_t kMaxResultBytes = int64_t{512} << 20;

const struct {
    int32_t id;
    const char* text;
} kProgressTexts[] = {
    {6000, "Deform image %d..."},
    {6001, "Search for image overlap %d and %d..."},
    {6007, "Search for image overlap %d and %d..."},
    {6004, "Approximate focal length..."},
    {6011, "Transition for image %d and image %d..."},
    {6012, "Detail adjustment for image %d and %d..."},
    {6013, "Prepare panorama..."},
    {6014, "Cut..."},
};

// Stops at one character, so "/" stays "/" while "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A private folder of this user: made 0700, or an existing real folder of
// ours set to 0700. False for a link, another file or someone else's folder.
bool MakePrivateFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat examines the entry itself, so a link to a folder fails the directory test. The mode is
    // changed only once the type and owner have been checked.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    return (st.st_mode & 0777) == 0700 || ::chmod(path.c_str(), 0700) == 0;
}

// Creates each level in turn: "/a/b" makes "/a", then "/a/b". Levels that already exist keep their
// mode. The closing stat is needed because EEXIST is also reported when a plain file has the name.
bool MakeFolders(const std::string& path) {
    std::string sofar;
    size_t at = 0;
    while (at != std::string::npos) {
        at = path.find('/', at + 1);
        sofar = path.substr(0, at);
        if (sofar.empty()) continue;
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// lstat also finds a link whose target is missing, so an export does not pick that name.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

void SetPanoramaModuleFolders(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> hold(g_settingsLock);
    g_moduleFolders = std::move(folders);
}

std::vector<std::string> GetPanoramaModuleFolders() {
    {
        std::lock_guard<std::mutex> hold(g_settingsLock);
        if (!g_moduleFolders.empty()) return g_moduleFolders;
    }
    const std::string program = WithoutTrailingSlash(GetProgramFolder());
    return {program, program + "/Plugins"};
}

void SetPanoramaCacheRoot(std::string root) {
    std::lock_guard<std::mutex> hold(g_settingsLock);
    g_cacheRoot = std::move(root);
}

void SetPanoramaPictureSource(PanoramaPictureSource source) {
    std::lock_guard<std::mutex> hold(g_settingsLock);
    g_pictureSource = std::move(source);
}

// The source is copied under the lock and called after it is released, so it may use the settings
// functions itself without deadlock. The caller releases the returned frame.
IQZVideoFrame* GetPanoramaPicture(PlayListEntry* object) {
    PanoramaPictureSource source;
    {
        std::lock_guard<std::mutex> hold(g_settingsLock);
        source = g_pictureSource;
    }
    return source ? source(object) : GetPictureObjectFrame(object);
}

CPanoramaManager::CPanoramaManager() {
    // Registered before InitPano runs, so callbacks made during initialisation already find this
    // object.
    g_current.store(this);
    for (const std::string& folder : GetPanoramaModuleFolders()) {
        auto module = std::make_unique<plat::Module>();
        if (!module->Load(folder, "panokit.dll")) continue;
        auto init = module->Function<PanoInitFunction>("InitPano");
        if (init == nullptr) continue;
        record_.progressStep = &OnProgressStep;
        record_.progressEnd = &OnProgressEnd;
        record_.progressEnd2 = &OnProgressEnd;
        record_.setProgressText = &OnProgressText;
        record_.nothing = &OnNothing;
        record_.getTempFolder = &OnGetTempFolder;
        // A non-zero return is not enough: all five library functions must be present, since later
        // calls use them unchecked. A rejected record is cleared so that no pointer from it
        // reaches the next candidate.
        if (init(&record_) == 0 || record_.setText == nullptr || record_.addImage == nullptr ||
            record_.compute == nullptr || record_.render == nullptr || record_.exit == nullptr) {
            record_ = PanoInterface{};
            continue;
        }
        for (const auto& t : kProgressTexts) record_.setText(t.id, t.text);
        // The module is kept as long as the manager, because the pointers in record_ lead into its
        // code.
        library_ = std::move(module);
        usable_ = true;
        return;
    }
    // Absence is the normal state of this build: said once, then only "Create" tells the user.
    if (!g_absenceLogged.exchange(true)) TraceLevel(3, "CPanoramaManager: no panorama library (panokit) in the program's module folders\n");
}

CPanoramaManager::~CPanoramaManager() {
    // exit must run while the module is still held, and g_current is cleared last so callbacks
    // during exit still work. The compare-exchange leaves a manager registered later in place.
    if (usable_ && record_.exit != nullptr) record_.exit();
    library_.reset();
    CPanoramaManager* self = this;
    g_current.compare_exchange_strong(self, nullptr);
}

// The first success is remembered, so a later change of the cache root does not move this
// manager's folder. A failure is not remembered, and the next call tries again.
std::string CPanoramaManager::GetTempFolder() {
    if (!tempFolder_.empty()) return tempFolder_;
    std::string root;
    {
        std::lock_guard<std::mutex> hold(g_settingsLock);
        root = g_cacheRoot;
    }
    if (root.empty()) root = plat::CacheHome() + "/vidcraft";
    root = WithoutTrailingSlash(root);
    const std::string folder = root + "/PanTool";
    if (!MakeFolders(root) || !MakePrivateFolder(folder)) {
        TraceLevel(3, "CPanoramaManager: the temporary folder %s cannot be made private\n", folder.c_str());
        return "";
    }
    tempFolder_ = folder;
    return tempFolder_;
}

void CPanoramaManager::ClearTempFolder() {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return;
    // Listing and deletion both go through this descriptor, so they stay in the opened folder even
    // if its path is replaced meanwhile.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    // On success the DIR owns the descriptor and closedir closes it; only on failure must it be
    // closed here.
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    // Names are gathered first so that the folder is not changed while it is being read.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        struct stat st {};
        // Files and links go (a link itself, never what it points to); folders stay.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) names.push_back(e->d_name);
    }
    for (const std::string& name : names) ::unlinkat(fd, name.c_str(), 0);
    ::closedir(dir);
}

bool CPanoramaManager::ExportObjectPicture(PlayListEntry* object, std::string* path) {
    const std::string folder = GetTempFolder();
    if (object == nullptr || path == nullptr || folder.empty()) return false;
    IQZVideoFrame* frame = GetPanoramaPicture(object);
    if (frame == nullptr) return false;
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    bool written = false;
    // Only 24-bit frames with pixels are exported. Others give false, and the frame is released
    // either way.
    if (header != nullptr && header->biBitCount == 24 && frame->GetBits() != nullptr) {
        std::string base = "picture";
        if (const ProjektInfo* media = object->ple_Projekt; media != nullptr && media->pi_FileName[0] != '\0') {
            base = media->pi_FileName;
            // "trip.jpg" becomes "trip", while a name whose only dot comes first is kept whole.
            // Slashes turn into underscores so that the file stays directly in the folder.
            const size_t dot = base.rfind('.');
            if (dot != std::string::npos && dot > 0) base.resize(dot);
            std::replace(base.begin(), base.end(), '/', '_');
        }
        std::string candidate = folder + "/" + base + ".bmp";
        // Two objects of the same media get separate files: "trip.bmp", then "trip_1.bmp".
        for (int n = 1; Exists(candidate); ++n) candidate = folder + "/" + base + "_" + std::to_string(n) + ".bmp";
        written = vidcraft::video::SaveDIBAsBMPFile(candidate, header, static_cast<const uint8_t*>(frame->GetBits())) == 0;
        if (written) *path = candidate;
    }
    frame->Release();
    return written;
}

bool CPanoramaManager::CreatePanorama(const std::vector<PlayListEntry*>& objects, const std::string& destination) {
    if (!usable_ || objects.empty() || destination.empty()) return false;
    bool ok = false;
    try {
        ClearTempFolder();
        // The limit counts list places, so an entry skipped for having no media still uses one of
        // the six.
        const size_t count = std::min<size_t>(objects.size(), 6);
        bool accepted = true;
        for (size_t i = 0; i < count && accepted; ++i) {
            PlayListEntry* object = objects[i];
            if (object == nullptr || object->ple_Projekt == nullptr) continue;
            std::string path;
            accepted = ExportObjectPicture(object, &path) && record_.addImage(path.c_str()) != 0;
            // Marks what addImage accepted; the result is not known yet.
            if (accepted) object->ple_Flags |= kPlePanoramaMark;
        }
        int32_t w = 0, h = 0;
        // The 64-bit product keeps the size check from overflowing, and the sides must be positive
        // before they are used for buffers.
        if (accepted && record_.compute(&w, &h) != 0 && w > 0 && h > 0 && w <= kMaxDibSide && h <= kMaxDibSide &&
            int64_t(w) * h * 4 <= kMaxResultBytes) {
            width_ = w;
            height_ = h;
            // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes
            // 16.
            const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
            result_.assign(stride * size_t(h), 0);
            rowBuffer_.assign(size_t(w) * 4, 0);
            pendingRow_ = -1;
            requestedRows_.clear();
            record_.render(this, &OnRow);
            // A row is stored when the next one is requested, so the last row has to be stored
            // here.
            StorePendingRow();
            // The positive height declares the rows as bottom-up, matching how StorePendingRow
            // fills them.
            const BitmapInfoHeader header{40, w, h, 1, 24, kBiRgb, uint32_t(result_.size()), 0, 0, 0, 0};
            ok = vidcraft::video::SaveDIBAsJPEGFile(destination, &header, result_.data(), 85);
        }
    } catch (const std::exception& e) {
        TraceLevel(3, "CPanoramaManager::CreatePanorama: %s\n", e.what());
        ok = false;
    }
    // Reached after success, refusal or a caught exception alike. The emptied row buffer also
    // makes OnRow return null outside a render.
    result_ = {};
    rowBuffer_ = {};
    ClearTempFolder();
    return ok;
}

// Copies the finished row to its bottom-up place, dropping the fourth byte of each pixel. With
// height 10, row 0 goes to stored row 9. Resetting the pending row prevents a second copy.
void CPanoramaManager::StorePendingRow() {
    if (pendingRow_ < 0 || pendingRow_ >= height_) return;
    const size_t stride = (size_t(width_) * 3 + 3) & ~size_t(3);
    uint8_t* out = result_.data() + size_t(height_ - 1 - pendingRow_) * stride;
    for (int32_t x = 0; x < width_; ++x) std::memcpy(out + x * 3, rowBuffer_.data() + x * 4, 3);
    pendingRow_ = -1;
}

// The library fills the buffer after this returns, so the previous row must be saved before the
// same buffer is handed out again. A row outside the picture is recorded but gets null.
uint8_t* CPanoramaManager::OnRow(int32_t row) {
    CPanoramaManager* m = g_current.load();
    if (m == nullptr || m->rowBuffer_.empty()) return nullptr;
    m->StorePendingRow();
    m->requestedRows_.push_back(row);
    if (row < 0 || row >= m->height_) return nullptr;
    m->pendingRow_ = row;
    return m->rowBuffer_.data();
}

void CPanoramaManager::OnProgressStep(int32_t step, int32_t) {
    CPanoramaManager* m = g_current.load();
    if (m == nullptr) return;
    if (!m->progressOpen_ || step < m->lastStep_) m->progressOpen_ = true;
    m->lastStep_ = step;
}

void CPanoramaManager::OnProgressEnd() {
    if (CPanoramaManager* m = g_current.load()) m->progressOpen_ = false;
}

void CPanoramaManager::OnNothing() {}

void CPanoramaManager::OnProgressText(const char* text) {
    // The text is copied, so the library need not keep its own alive.
    if (CPanoramaManager* m = g_current.load()) m->progressText_ = text != nullptr ? text : "";
}

const char* CPanoramaManager::OnGetTempFolder() {
    CPanoramaManager* m = g_current.load();
    if (m == nullptr) return "";
    // Called only to fill tempFolder_. The returned pointer must come from the member, because the
    // string returned by value is gone at the end of the statement. On failure the member stays
    // empty and the library gets "".
    m->GetTempFolder();
    return m->tempFolder_.c_str();
}
