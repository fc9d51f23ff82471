// The add-file family: class identifiers and modes, the factory, and the adds
// for the current project at its play cursor.

#include "model/insert/add_file.h"

#include <new>

#include "model/insert/add_file_classes.h"
#include "model/insert/add_file_replace.h"
#include "model/insert/add_file_template.h"
#include "model/markers/play_cursor.h"
#include "model/placement/add_file_log.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"

// {1ED0414F-C23F-4522-9D3E-E37E7C85AB62}
const CLSID CLSID_AddFileAppend = {0x1ED0414F, 0xC23F, 0x4522, {0x9D, 0x3E, 0xE3, 0x7E, 0x7C, 0x85, 0xAB, 0x62}};
// {16A273A5-627A-4351-86D2-DC43CDB7D622}
const CLSID CLSID_AddFileInsert = {0x16A273A5, 0x627A, 0x4351, {0x86, 0xD2, 0xDC, 0x43, 0xCD, 0xB7, 0xD6, 0x22}};
// {4BBC0BA2-8697-473D-A09E-B11AB9FBCD6E}
const CLSID CLSID_AddFileInsertTrack = {0x4BBC0BA2, 0x8697, 0x473D, {0xA0, 0x9E, 0xB1, 0x1A, 0xB9, 0xFB, 0xCD, 0x6E}};
// {50978C60-370A-4085-974E-7AF5C716FA30}
const CLSID CLSID_AddFileInsertRange = {0x50978C60, 0x370A, 0x4085, {0x97, 0x4E, 0x7A, 0xF5, 0xC7, 0x16, 0xFA, 0x30}};
// {6A9488BD-A07D-467E-8211-5913FFEEA2D6}
const CLSID CLSID_AddFileReplace = {0x6A9488BD, 0xA07D, 0x467E, {0x82, 0x11, 0x59, 0x13, 0xFF, 0xEE, 0xA2, 0xD6}};
// {45050617-15B1-4655-83D5-28360EF73ECC}
const CLSID CLSID_AddFileOverwrite = {0x45050617, 0x15B1, 0x4655, {0x83, 0xD5, 0x28, 0x36, 0x0E, 0xF7, 0x3E, 0xCC}};
// {3E0801A3-1687-4EB1-B4BE-5444C1450A2A}
const CLSID CLSID_AddFileTemplate = {0x3E0801A3, 0x1687, 0x4EB1, {0xB4, 0xBE, 0x54, 0x44, 0xC1, 0x45, 0x0A, 0x2A}};
// {24A557D7-AE6A-41DC-B695-0B86B2034885}
const CLSID CLSID_InsertFileIntoArrangement = {
    0x24A557D7, 0xAE6A, 0x41DC, {0xB6, 0x95, 0x0B, 0x86, 0xB2, 0x03, 0x48, 0x85}};

namespace {

// Indexed by mode minus 1, so the order must follow the kInsertMode constants: Append (1) at index
// 0, Template (7) at index 6. Both conversions below read this table, so moving an entry changes
// both directions. CLSID_InsertFileIntoArrangement is left out because no mode maps to it.
const CLSID* const kModeClassIds[] = {&CLSID_AddFileAppend,     &CLSID_AddFileInsert,  &CLSID_AddFileInsertTrack,
                                      &CLSID_AddFileInsertRange, &CLSID_AddFileReplace, &CLSID_AddFileOverwrite,
                                      &CLSID_AddFileTemplate};
// Bounds both the range check and the search, so it has to match the number of table entries.
constexpr int32_t kModeCount = 7;

}  // namespace

// The mode is checked before the pointer, so a bad mode gives E_FAIL even with a null pointer.
// Mode 5 reads index 4, the Replace identifier. On failure *classId stays untouched.
HRESULT CAddFileToArrangement::ModeToClassID(CLSID* classId, int32_t mode) {
    if (mode < 1 || mode > kModeCount) {
        INSERT_MODE_LOG("%s(%ld) CAddFileToArrangement::ModeToClassID:  ERROR invalid mode: %d\n", mode);
        return E_FAIL;
    }
    if (classId == nullptr) return E_POINTER;
    *classId = *kModeClassIds[mode - 1];
    return S_OK;
}

// Linear search through the same table; a match at index 5 gives mode 6, Overwrite. A null pointer
// is noticed only after a match, so an unknown identifier gives E_FAIL either way.
HRESULT CAddFileToArrangement::ClassIDtoMode(int32_t* mode, REFCLSID classId) {
    for (int32_t m = 1; m <= kModeCount; ++m) {
        if (*kModeClassIds[m - 1] != classId) continue;
        if (mode == nullptr) return E_POINTER;
        *mode = m;
        return S_OK;
    }
    INSERT_MODE_LOG("%s(%ld) CAddFileToArrangement::ClassIDtoMode:  ERROR invalid class ID: %s\n",
                    plat::GuidToString(classId).c_str());
    return E_FAIL;
}

HRESULT CreateAddFileToArrangement(REFCLSID classId, IAddFileToArrangement** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Held as the common base so that all branches share the memory check and the first reference
    // at the end.
    CAddFileToArrangementBase* object = nullptr;
    if (classId == CLSID_AddFileAppend) {
        object = new (std::nothrow) CAppendFileToArrangement();
    } else if (classId == CLSID_InsertFileIntoArrangement) {
        object = new (std::nothrow) CInsertFileIntoArrangement();
    } else if (classId == CLSID_AddFileInsert || classId == CLSID_AddFileInsertTrack ||
               classId == CLSID_AddFileInsertRange || classId == CLSID_AddFileOverwrite) {
        // The constructor cannot return a result, so it reports a refused identifier here. If the
        // allocation fails, no constructor runs, this stays S_OK and the shared null check gives
        // E_OUTOFMEMORY.
        HRESULT accepted = S_OK;
        auto* clip = new (std::nothrow) CAddFileToArrangementVirtClip(classId, &accepted);
        // The object still has reference count 0 and nobody else holds it, so it is deleted
        // directly instead of released.
        if (clip != nullptr && FAILED(accepted)) {
            delete clip;
            return E_INVALIDARG;
        }
        object = clip;
    } else if (classId == CLSID_AddFileReplace) {
        object = new (std::nothrow) CAddFileToArrangementReplace();
    } else if (classId == CLSID_AddFileTemplate) {
        object = new (std::nothrow) CAddFileToTemplateArrangement();
    } else {
        return E_INVALIDARG;
    }
    if (object == nullptr) return E_OUTOFMEMORY;
    // Takes the count from 0 to 1; that reference belongs to the caller. The cast below selects
    // the interface part of an object with two bases.
    object->NonDelegatingAddRef();
    *out = static_cast<IAddFileToArrangement*>(object);
    return S_OK;
}

// Answers only for the add-file interface; other identifiers go to CUnknown.
HRESULT CAddFileToArrangementBase::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IAddFileToArrangement) return GetInterface(static_cast<IAddFileToArrangement*>(this), out);
    return CUnknown::NonDelegatingQueryInterface(iid, out);
}

// Fills in project, cursor position and track, then calls the five-argument Add, which is virtual
// and so runs the placement of the concrete class.
HRESULT CAddFileToArrangementAtStartMarkerBase::Add(const FileToAdd& file, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    return Add(file, pi, GetPlayCursorPosition(pi), TrackIndexForFile(pi, file.path.c_str()), flags);
}

HRESULT CAddFileToArrangementAtStartMarkerBase::Add(std::span<const std::string> paths, uint32_t flags) {
    // Must come before paths.front() below, which is undefined on an empty span.
    if (paths.empty()) return S_FALSE;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // The first file alone decides the track passed on for the whole list.
    return Add(paths, pi, GetPlayCursorPosition(pi), TrackIndexForFile(pi, paths.front().c_str()), flags);
}
