// Exchanging an object's media, sound pool variants and tempo-adapted
// lengths (see the header).

#include "app/arranger/media/object_media_exchange.h"

#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>
#include <algorithm>

#include "app/arranger/arranger_display_services.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/media/media_processing.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/text/numeric_helpers.h"
#include "core/text/round_to_int.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/video/vfx_chains/object_effect_commands.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/import/load_file_as_object_services.h"
#include "model/loading/project_loader.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_close.h"
#include "model/undo/undo_history.h"
#include "platform/text/utf8.h"

namespace {

// Material words of the settings copy.
constexpr uint32_t kVisualMaterial = 0x32010;
constexpr uint32_t kSoundMaterial = 0x802B;
// Flag word bits that follow the source.
constexpr uint32_t kWordAFromSource = 0x80008000u;
// The four words below merge the flag words in ApplySettings: bits taken exactly from the source,
// then bits set in the result whatever either side holds.
constexpr uint32_t kWordBFromSource = 0x2000u;
constexpr uint32_t kWordAAlways = 0x62007C00u;
constexpr uint32_t kWordCAlways = 0x3000u;
// Taken from the source in the last step. The bits do not overlap kWordAAlways, so neither step
// undoes the other.
constexpr uint32_t kWordAFinal = 0x90000000u;
constexpr uint32_t kWordBFinal = 0x80000000u;
// The whole tempo factor of an object.
constexpr uint32_t kWholeTempoFactor = 256;
constexpr int kLoadForObject = 1;
constexpr float kLoadTempo = 120.0f;
// Bars and beats.
constexpr int32_t kMusicalGrid = 6;

// Gives 0 for an object without media, so every material test on it fails and a settings copy
// moves neither picture values nor sound chains.
uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

// True only for a regular file; a directory of that name does not count as a variant.
bool FileExists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Takes at most kPleNameSize - 2 bytes and writes the terminator itself. A longer name is cut at a
// character boundary, so no half UTF-8 sequence is left at the end.
void SetName(PlayListEntry* object, const std::string& name) {
    const size_t cut = plat::Utf8CutPoint(name, static_cast<size_t>(kPleNameSize - 2));
    std::memcpy(object->ple_Name, name.data(), cut);
    object->ple_Name[cut] = '\0';
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The virtual project's only object, else null.
PlayListEntry* SingleObjectOf(ProjektInfo* clip) {
    PlayListEntry* only = nullptr;
    for (auto* si = ListFirstAs<SampleInfo>(&clip->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            // A second object makes the clip ambiguous, so two or more give null just as an empty
            // clip does.
            if (only != nullptr) return nullptr;
            only = o;
        }
    return only;
}

// A project this exchange loaded and no longer needs: a clip is closed once
// its object has handed over, a media project only while nothing plays it.
void CloseIfLoadedHere(ProjektInfo* loaded, bool wasLoaded) {
    // A project that was open before the exchange, or that is shown in a view, belongs to someone
    // else and stays.
    if (wasLoaded || loaded == nullptr || loaded->pi_View != nullptr) return;
    if (loaded->pi_Type == PI_TYPE_WAVE)
        for (auto* si = ListFirstAs<SampleInfo>(&loaded->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            if (si->si_Users > 0) return;
    CloseProjekt(loaded);
}

// Loop bounds again from their values before the tempo factor, when the
// object's tempo already is the project's.
void RestoreLoopFromOriginal(ProjektInfo* pi, PlayListEntry* object) {
    // When the adaption reports that it did its work, the loop is left to it; the rest handles
    // only the case where it changed nothing.
    if (AdaptObjectToProjektTempo(pi, object, true)) return;
    const double x = GetPlayListEntryTempoFactor(object, kWholeTempoFactor, pi);
    // Within a millionth of 1 the original values are taken over unrounded. The negated test also
    // catches a factor that is zero, negative or not a number, so the division below never sees
    // one.
    if (std::fabs(x - 1.0) <= 1e-6 || !(x > 0.0)) {
        object->ple_LoopStart = object->ple_OrigLoopStart;
        object->ple_LoopEnd = object->ple_OrigLoopEnd;
    } else {
        // The original bounds are divided by the factor: an original loop start of 44100 with a
        // factor of 1.5 becomes 29400.
        object->ple_LoopStart = RoundToInt(object->ple_OrigLoopStart / x, 0.5);
        object->ple_LoopEnd = RoundToInt(object->ple_OrigLoopEnd / x, 0.5);
    }
    RepairObjectOriginalPositions(pi, object, x);
}

// Walks the source's curves, finds or makes the matching one in the target and copies the
// contents. Target curves without a counterpart in the source are not touched. It stops at the
// first failure, and curves copied up to then stay in the target.
bool CopyCurvesWithSwitches(PlayListEntry* target, const PlayListEntry* source) {
    auto* curves = const_cast<NodeList*>(&source->ple_CurveList);
    for (ListNode* c = ListFirst(curves); c != nullptr; c = ListNext(c)) {
        void* copy = ORFXFindCurveLike(target, c);
        if (copy == nullptr || !ORFXCopyCurve(copy, c)) return false;
        const auto* curve = reinterpret_cast<const ObjectCurve*>(c);
        // The on/off state of an effect is kept apart from its curve, so it is read from the
        // source and set on the target under the same effect id and keys. Without this a copied
        // curve could sit on an effect that is switched off.
        const bool on = ORFXIsActive(source, curve->oc_EffectId, curve->oc_Key1.data(), curve->oc_Key2.data());
        ORFXSetActive(target, curve->oc_EffectId, on, curve->oc_Key1.data(), curve->oc_Key2.data());
    }
    return true;
}

}  // namespace

// Splits a path such as "loops/bass1.wav" into the stem "loops/bass", the variant 1 and the
// extension ".wav". The outputs may be null and are written only on success. MakeVariantFileName
// joins the same parts again.
bool ParseVariantFileName(const std::string& path, std::string* stem, int* variant, std::string* extension) {
    const size_t slash = path.find_last_of('/');
    const size_t titleStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension: for "my.dir/bass1" the title ends at the end of the
    // path and the extension is empty.
    if (dot == std::string::npos || dot < titleStart) dot = path.size();
    // The digit needs a title character before it that is not a digit.
    if (dot < titleStart + 2) return false;
    const char digit = path[dot - 1];
    const char before = path[dot - 2];
    // Only a single digit counts. "take12.wav" is refused because the 2 follows another digit, and
    // a 0 is refused as well.
    if (digit < '1' || digit > '0' + kHighestVariant || std::isdigit(static_cast<unsigned char>(before))) return false;
    if (stem != nullptr) *stem = path.substr(0, dot - 1);
    if (variant != nullptr) *variant = digit - '0';
    if (extension != nullptr) *extension = path.substr(dot);
    return true;
}

std::string MakeVariantFileName(int variant, const std::string& stem, const std::string& extension) {
    return stem + std::to_string(variant) + extension;
}

// Returns the number in the name itself, or 0 if it has none, while `highest` comes from the files
// on disk. The two are independent: the named file need not exist, and `highest` stays 0 when no
// variant does.
int GetVariantNumbers(const std::string& path, int* highest) {
    std::string stem, extension;
    int variant = 0;
    if (highest != nullptr) *highest = 0;
    if (!ParseVariantFileName(path, &stem, &variant, &extension)) return 0;
    if (highest != nullptr)
        for (int n = kHighestVariant; n >= 1; --n)
            if (FileExists(MakeVariantFileName(n, stem, extension))) {
                *highest = n;
                break;
            }
    return variant;
}

namespace {

// The sound chains a settings copy gives the target, made before anything
// changes, so that a copy that cannot be made leaves the target as it was.
struct ChainCopy {
    // Owned by whoever holds this struct until ApplySettings hands it to the target. There is no
    // destructor, so a path that leaves before ApplySettings must free it.
    void* chains = nullptr;
    int32_t count = 0;
    // False means the target keeps the chains it has.
    bool wanted = false;
};

// Returns false only when a needed copy failed. Nothing to copy is a success with `wanted` left
// false.
bool PrepareChainCopy(uint32_t targetMaterial, const PlayListEntry* source, ChainCopy* out) {
    const uint32_t s = MaterialOf(source);
    // Picture material on both sides takes precedence: ApplySettings then copies the picture
    // values and no sound chains, even if both also carry sound.
    const bool visual = (targetMaterial & kVisualMaterial) != 0 && (s & kVisualMaterial) != 0;
    if (visual || (targetMaterial & kSoundMaterial) == 0 || (s & kSoundMaterial) == 0 ||
        source->ple_pAudioFXChains == nullptr)
        return true;
    out->wanted = true;
    out->count = source->ple_AudioFXChainCount;
    out->chains = CopyObjectRecord(ObjectRecordKind::kObjectAudioFxChains, source->ple_pAudioFXChains, out->count, 0);
    if (out->chains != nullptr) return true;
    TraceLevel(4, "CopyObjectSettings: the sound effects could not be copied\n");
    return false;
}

// The picture effects' values and words, or the prepared chains; then the curves.
bool ApplySettings(PlayListEntry* target, const PlayListEntry* source, ChainCopy& chains) {
    const uint32_t t = MaterialOf(target), s = MaterialOf(source);
    if ((t & kVisualMaterial) != 0 && (s & kVisualMaterial) != 0) {
        std::memcpy(target->ple_KeyingParams, source->ple_KeyingParams, sizeof target->ple_KeyingParams);
        std::memcpy(target->ple_FXValues, source->ple_FXValues, sizeof target->ple_FXValues);
        target->ple_ActiveFXFlags = source->ple_ActiveFXFlags;
        uint32_t a = target->ple_KeyingFlags, b = target->ple_EffectFlagsB, c = target->ple_EffectFlagsC;
        // Bits in the FromSource masks are cleared first, so the source can switch them off. The
        // remaining bits are ORed below and can only be added. For word B, a target of 0x2001 and
        // a source of 0x0004 give 0x0005: 0x2000 goes, 1 stays, 4 is added.
        a = (a & ~kWordAFromSource) | (source->ple_KeyingFlags & kWordAFromSource);
        b = (b & ~kWordBFromSource) | (source->ple_EffectFlagsB & kWordBFromSource);
        a = (a & ~kWordAAlways) | source->ple_KeyingFlags | kWordAAlways;
        b |= source->ple_EffectFlagsB;
        c = (c & ~kWordCAlways) | source->ple_EffectFlagsC | kWordCAlways;
        a = (a & ~kWordAFinal) | (source->ple_KeyingFlags & kWordAFinal);
        b = (b & ~kWordBFinal) | (source->ple_EffectFlagsB & kWordBFinal);
        target->ple_KeyingFlags = a;
        target->ple_EffectFlagsB = b;
        target->ple_EffectFlagsC = c;
    } else if (chains.wanted) {
        // The target's old chains are freed with their old count, so this must come before both
        // fields are overwritten.
        FreeObjectRecord(ObjectRecordKind::kObjectAudioFxChains, &target->ple_pAudioFXChains,
                         target->ple_AudioFXChainCount);
        target->ple_pAudioFXChains = chains.chains;
        target->ple_AudioFXChainCount = chains.count;
        // The target owns the chains now; clearing the pointer keeps the release below from
        // freeing them.
        chains.chains = nullptr;
    }
    if (chains.chains != nullptr)
        FreeObjectRecord(ObjectRecordKind::kObjectAudioFxChains, &chains.chains, chains.count);
    if (CopyCurvesWithSwitches(target, source)) return true;
    TraceLevel(4, "CopyObjectSettings: a curve could not be copied\n");
    return false;
}

}  // namespace

// False after a failed chain copy leaves the target unchanged. False after a failed curve does
// not: the values, flags or chains have been applied by then.
bool CopyObjectSettings(PlayListEntry* target, const PlayListEntry* source) {
    if (target == nullptr || source == nullptr) return false;
    ChainCopy chains;
    if (!PrepareChainCopy(MaterialOf(target), source, &chains)) return false;
    return ApplySettings(target, source, chains);
}

// Loads the file and points the object at its media. A wave project is used directly; a virtual
// project must hold exactly one object, whose media and settings are taken over. `refreshEffects`
// matters only for a wave project, since a clip brings its own effects. Marking the project
// changed and making the undo step are left to the caller.
bool ReplaceObjectMedia(PlayListEntry* object, const char* path, ProjektInfo* pi, bool refreshEffects, bool redraw,
                        bool takeName) {
    if (object == nullptr || path == nullptr || path[0] == '\0' || pi == nullptr) return false;
    // The object keeps its file's name whole, or not at all.
    if (std::strlen(path) >= static_cast<size_t>(kPleSourceFileNameSize)) {
        TraceLevel(4, "ReplaceObjectMedia: path too long (%zu characters)\n", std::strlen(path));
        return false;
    }
    // The projects loaded before: one of them is kept whatever happens.
    std::vector<ProjektInfo*> before;
    if (SampleBase* root = GetSampleBase())
        for (NodeList* list : {&root->sb_ProjektList, &root->sb_PLProjektList})
            for (auto* p = ListFirstAs<ProjektInfo>(list); p != nullptr; p = ListNextAs(p)) before.push_back(p);
    ProjektInfo* loaded = LoadProject(path, kLoadForObject, pi, 0, 0, -1, kLoadTempo, nullptr);
    if (loaded == nullptr) {
        TraceLevel(4, "ReplaceObjectMedia: %s cannot be loaded\n", path);
        return false;
    }
    // The loader may hand back a project that was already open. Comparing with the list taken
    // before the load tells the two apart, and only a newly loaded one may be closed again.
    const bool wasLoaded = std::find(before.begin(), before.end(), loaded) != before.end();
    bool ok = false;
    if (loaded->pi_Type == PI_TYPE_WAVE) {
        // Without a request the positions are only limited to a shorter media. A result of 0 means
        // nothing in the object changed, so leaving here is a clean refusal.
        if (RepointProcessedObject(object, loaded, nullptr, 0) == 0) {
            CloseIfLoadedHere(loaded, wasLoaded);
            return false;
        }
        if (refreshEffects) {
            ResetObjectEffects(object, false);
            UpdateObjectAudioChain(object, pi);
        }
        // Fits because the length was checked on entry, leaving room for the terminator.
        std::strcpy(object->ple_SourceFileName, path);
        if (takeName) SetName(object, FileNameOf(loaded->pi_FileName));
        ok = true;
    } else if (loaded->pi_Type == PI_TYPE_VIRTUAL) {
        PlayListEntry* clipObject = SingleObjectOf(loaded);
        // The object takes the clip object's material: its chains are copied
        // before anything changes.
        ChainCopy chains;
        if (clipObject == nullptr || clipObject->ple_Projekt == nullptr) {
            TraceLevel(4, "ReplaceObjectMedia: %s holds not exactly one object with media\n", path);
            CloseIfLoadedHere(loaded, wasLoaded);
            return false;
        }
        if (!PrepareChainCopy(MaterialOf(clipObject), clipObject, &chains)) {
            CloseIfLoadedHere(loaded, wasLoaded);
            return false;
        }
        // The object is pointed at the media the clip's object plays, not at the virtual project
        // that was loaded.
        if (RepointProcessedObject(object, clipObject->ple_Projekt, nullptr, 0) == 0) {
            if (chains.chains != nullptr)
                FreeObjectRecord(ObjectRecordKind::kObjectAudioFxChains, &chains.chains, chains.count);
            CloseIfLoadedHere(loaded, wasLoaded);
            return false;
        }
        std::strcpy(object->ple_SourceFileName, path);
        if (takeName) SetName(object, clipObject->ple_Name);
        // The object has its new media now: a curve that could not follow is
        // logged, and the change still counts (its undo step covers it).
        ApplySettings(object, clipObject, chains);
        ok = true;
        // Must come last: the clip object belongs to this project, and its name, values and curves
        // are read above.
        CloseIfLoadedHere(loaded, wasLoaded);
    } else {
        TraceLevel(4, "ReplaceObjectMedia: %s holds no media for an object\n", path);
        return false;
    }
    // Runs after the object has its new media, because the tempo factor is asked for the object as
    // it is now.
    RestoreLoopFromOriginal(pi, object);
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    if (ok && redraw) DrawInvalidatedTracks(pi);
    return ok;
}

// Changes only the digit in the object's source file name, keeping folder, stem and extension. An
// object already on that variant gives false and is not loaded again.
bool ReplaceObjectWithVariant(PlayListEntry* object, ProjektInfo* pi, int variant) {
    if (object == nullptr || variant < 1 || variant > kHighestVariant) return false;
    std::string stem, extension;
    int current = 0;
    if (!ParseVariantFileName(object->ple_SourceFileName, &stem, &current, &extension)) return false;
    if (current == variant) return false;
    const std::string path = MakeVariantFileName(variant, stem, extension);
    return ReplaceObjectMedia(object, path.c_str(), pi, true, true, true);
}

// Each selected object keeps its own stem: asked for variant 2, "bass1.wav" goes to "bass2.wav"
// and "drum1.wav" to "drum2.wav". Objects that cannot follow are passed over, and all changes
// share one undo step. If none changed, there is no step and no changed mark.
bool ReplaceSelectedWithVariant(ProjektInfo* pi, int variant) {
    if (pi == nullptr) return false;
    bool any = false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsSelectedObject(o) && ReplaceObjectWithVariant(o, pi, variant)) any = true;
    if (!any) return false;
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    return true;
}

// The current object decides the number, and every selected object is then set to it.
bool StepObjectVariant(ProjektInfo* pi, int step) {
    PlayListEntry* current = pi != nullptr ? GetCurrentObject(pi) : nullptr;
    if (current == nullptr) return false;
    int highest = 0;
    const int v = GetVariantNumbers(current->ple_SourceFileName, &highest);
    if (v <= 0 || highest <= 0) return false;
    const int next = v + step;
    // Wraps at both ends: with 4 as the highest, a step of +1 from 4 gives 1, and -1 from 1 gives
    // 4. A larger step past the end also lands on 1, with no remainder carried over.
    const int target = next > highest ? 1 : next >= 1 ? next : highest;
    return ReplaceSelectedWithVariant(pi, target);
}

// One existing variant file is enough, even if it is the object's own.
bool HasObjectVariants(ProjektInfo* pi) {
    PlayListEntry* current = pi != nullptr ? GetCurrentObject(pi) : nullptr;
    if (current == nullptr) return false;
    int highest = 0;
    return GetVariantNumbers(current->ple_SourceFileName, &highest) > 0 && highest > 0;
}

// Converts a length at the project's tempo into one covering the same number of beats at `tempo`:
// 44100 at 120 BPM becomes 52920 at 100 BPM. Whenever a condition is not met, the length comes
// back unchanged.
int32_t AdaptLengthToTempo(ProjektInfo* pi, double tempo, int32_t length) {
    if (pi == nullptr || pi->pi_GridMode != kMusicalGrid) return length;
    const double own = pi->pi_BPM;
    if (!IsValidBPM(own) || !IsValidBPM(tempo) || own == tempo) return length;
    // Applies only while the arrangement has no audible objects.
    if (CountAudibleObjects(pi) != 0) return length;
    const double scaled = std::trunc(static_cast<double>(length) * own / tempo);
    // Checked before the cast, since converting a double outside the int32_t range is undefined in
    // C++.
    if (!(scaled >= INT32_MIN && scaled <= INT32_MAX)) return length;
    return static_cast<int32_t>(scaled);
}

// Asks the file first and a loaded project of the same source second. If neither yields a valid
// tempo, AdaptLengthToTempo returns the length as it is.
int32_t AdaptLengthToFileTempo(ProjektInfo* pi, const char* path, int32_t length) {
    if (path == nullptr || path[0] == '\0') return length;
    double tempo = LoadFileServices().GetSoundFileTempo(path);
    // A loaded media file's tempo is the base tempo of its tempo record: the
    // working tempo every project has (120 unless set) is none of the file's.
    if (!IsValidBPM(tempo))
        if (ProjektInfo* media = FindWaveProjektBySource(path, nullptr)) tempo = GetTempoInfoBPM(media, 0);
    return AdaptLengthToTempo(pi, tempo, length);
}

int32_t AdaptLengthToSourceTempo(ProjektInfo* pi, ProjektInfo* source, int32_t length) {
    if (source == nullptr) return length;
    return AdaptLengthToTempo(pi, GetTempoInfoBPM(source, 0), length);
}

// ---- The document's sound pool commands -------------------------------------------------

namespace {

// Wraps the display services installed before: mouse state calls pass through, while the two sound
// pool calls are answered from the variant functions here. It holds only a reference, so the
// wrapped services must outlive it.
class SoundPoolVariantAnswers final : public IArrangerDisplayServices {
public:
    explicit SoundPoolVariantAnswers(IArrangerDisplayServices& before) : before_(before) {}
    IArrangerDisplayServices& Before() { return before_; }
    int MouseOperationState() override { return before_.MouseOperationState(); }
    void SetMouseOperationState(int state) override { before_.SetMouseOperationState(state); }
    bool IsSoundPoolItemObject(ProjektInfo* pi) override { return HasObjectVariants(pi); }
    void StepSoundPoolVariant(ProjektInfo* pi, int step) override { StepObjectVariant(pi, step); }

private:
    IArrangerDisplayServices& before_;
};

SoundPoolVariantAnswers* g_answers = nullptr;

}  // namespace

void InstallObjectMediaExchange() {
    // A second call must not wrap the wrapper: Before() would then return this object's own kind
    // instead of the original services.
    if (g_answers != nullptr) return;
    g_answers = new SoundPoolVariantAnswers(ArrangerDisplayServices());
    SetArrangerDisplayServices(g_answers);
}

void UninstallObjectMediaExchange() {
    if (g_answers == nullptr) return;
    // The earlier services go back in before the delete, so the installed pointer never refers to
    // a freed object.
    SetArrangerDisplayServices(&g_answers->Before());
    delete g_answers;
    g_answers = nullptr;
}
