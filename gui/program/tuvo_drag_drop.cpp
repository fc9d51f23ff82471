/*
 * Turns what a drag carries into typed drop data for the program's windows, settles which effect a
 * window offers, and runs a window's own drag. QueryDragEnterEffect stores the window's answer and
 * QueryDragOverEffect starts from it, so an enter query has to come before the over queries.
 * RunTuvoDrag sets the drag state which the enter query reads, and so a window can tell its own
 * drag from a foreign one. The shared drop source sits in a file-level pointer, made on demand and
 * deleted when a drag has run.
 */
#include "gui/program/tuvo_drag_drop.h"

#include <new>

#include "core/memory/node_list.h"
#include "gui/program/smart_preview_object.h"
#include "gui/program/tuvo_drag_data.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/desktop/input.h"

namespace {

CQZTuvo_DropSource* g_dropSource = nullptr;

template <typename T>
std::vector<T*> PointersAs(const std::vector<void*>& pointers) {
    std::vector<T*> typed;
    typed.reserve(pointers.size());
    for (void* p : pointers) typed.push_back(static_cast<T*>(p));
    return typed;
}

bool HasFlags(const SampleInfo* si, uint32_t mask) { return si != nullptr && (si->si_Flags & mask) != 0; }

}  // namespace

HRESULT CQZTuvo_DragDrop::QueryDragEnterEffect(DWORD keyState, IDropData* data, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    if ((dragState_ == kTuvoDragStateDragging && !AcceptsOwnDrag()) || data == nullptr) {
        *effect = DROPEFFECT_NONE;
        rememberedEffect_ = DROPEFFECT_NONE;
        return S_OK;
    }
    // The hook sees the effect the caller passed in. A window that leaves it alone thereby has the
    // caller's effect remembered, whatever result the hook returns.
    const HRESULT result = OnDragEnterEffect(keyState, data, effect);
    rememberedEffect_ = *effect;
    return result;
}

HRESULT CQZTuvo_DragDrop::QueryDragOverEffect(DWORD keyState, LONG x, LONG y, DWORD* effect, IDropData* data) {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = rememberedEffect_;
    // Refused at enter means refused for the whole hover: the window's hook is not asked again
    // until another enter query. A change the hook makes to the effect below is not stored, so the
    // next query starts from the enter effect again.
    if (rememberedEffect_ == DROPEFFECT_NONE) return E_FAIL;
    return OnDragOverEffect(keyState, x, y, effect, data);
}

bool CQZTuvo_DragDrop::ExtractDropData(IDataObject* data, IDropData** dropData) {
    if (dropData == nullptr) return false;
    // The caller's earlier object is released here, so the pointer must be null or a live
    // reference on entry.
    if (*dropData != nullptr) (*dropData)->Release();
    *dropData = nullptr;
    if (data == nullptr) return false;
    std::vector<uint8_t> bytes;
    TuvoDragRecord record;
    // Projects win when both formats are present. A block that is no valid record of this process
    // does not end the search; the next format is tried.
    if (GetDataObjectBytes(data, TuvoProjectsClipboardFormat(), &bytes) &&
        ReadTuvoDragRecord(bytes.data(), bytes.size(), &record)) {
        *dropData = new (std::nothrow) CDroppedPI(PointersAs<ProjektInfo>(record.pointers), record.code);
        return *dropData != nullptr;
    }
    if (GetDataObjectBytes(data, TuvoObjectsClipboardFormat(), &bytes) &&
        ReadTuvoDragRecord(bytes.data(), bytes.size(), &record)) {
        *dropData = new (std::nothrow) CDroppedPLE(PointersAs<PlayListEntry>(record.pointers), record.code);
        return *dropData != nullptr;
    }
    return CQzDragDrop::ExtractDropData(data, dropData);
}

bool CQZTuvo_DragDrop::AcceptsDropData(IDropData* data) {
    if (data == nullptr) return false;
    switch (data->GetKind()) {
        case kDropDataFiles:
            for (const std::string& file : static_cast<CDroppedFiles*>(data)->GetFiles()) {
                // One acceptable file is enough, and an empty list is refused.
                if (AcceptsFile(file)) return true;
            }
            return false;
        case kDropDataProjects: {
            const auto* projects = static_cast<CDroppedPI*>(data);
            // The count test must come first, since front() on an empty list is undefined. Just
            // the first project is checked for being the smart preview; a drag with code 1 from
            // the project bin is accepted without that check.
            if (projects->GetCount() == 0 || projects->GetSourceCode() != kTuvoDragFromArrangerProjects ||
                !IsSmartPreviewProject(projects->GetProjects().front())) {
                return true;
            }
            std::string file;
            return SmartPreviewObject().GetFileName(&file) && AcceptsFile(file);
        }
        case kDropDataObjects: return true;
        default: return false;
    }
}

// Any shared bit counts: flags 4 match mask 6, because 4 & 6 is 4, while a mask of 0 matches
// nothing. Kinds other than projects and objects give false.
bool CQZTuvo_DragDrop::DropDataHasSampleFlags(IDropData* data, uint32_t mask) {
    if (data == nullptr) return false;
    if (data->GetKind() == kDropDataProjects) {
        for (ProjektInfo* pi : static_cast<CDroppedPI*>(data)->GetProjects()) {
            if (pi == nullptr || pi->pi_SampleInfoCount <= 0) continue;
            auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
            if (track == nullptr || track->si_PlayListEntryCount <= 0) continue;
            const auto* first = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList);
            // A project whose first object lacks the flags does not settle the answer; the loop
            // goes on to the next project.
            if (first != nullptr && HasFlags(first->ple_SampleInfo, mask)) return true;
        }
        return false;
    }
    if (data->GetKind() == kDropDataObjects) {
        for (const PlayListEntry* ple : static_cast<CDroppedPLE*>(data)->GetObjects()) {
            if (ple != nullptr && HasFlags(ple->ple_SampleInfo, mask)) return true;
        }
    }
    return false;
}

HRESULT CQZTuvo_DropSource::GiveFeedback(DROPEFFECT) {
    return useDefaultCursors ? DRAGDROP_S_USEDEFAULTCURSORS : S_OK;
}

CQZTuvo_DropSource* GetTuvoDropSource() {
    // A failed allocation leaves the pointer null, so a later call tries again.
    if (g_dropSource == nullptr) g_dropSource = new (std::nothrow) CQZTuvo_DropSource();
    return g_dropSource;
}

void ReleaseTuvoDropSource() {
    delete g_dropSource;
    g_dropSource = nullptr;
}

CQZTuvo_DropSource* GetTuvoDropSourceWithCursors(bool ownCursors) {
    CQZTuvo_DropSource* source = GetTuvoDropSource();
    // The choice stays on the shared source until it is changed or the source is released; a new
    // source starts with the default cursors.
    if (source != nullptr) source->useDefaultCursors = !ownCursors;
    return source;
}

void PostLButtonUpAtScreenPoint(CWnd* window, int x, int y) {
    if (window == nullptr || !::IsWindow(window->GetSafeHwnd())) return;
    POINT p{x, y};
    ::ScreenToClient(window->GetSafeHwnd(), &p);
    // The casts keep the low 16 bits, so a release left of the client area survives: x = -5 is
    // sent as 0xFFFB, which reads back as -5 when taken as a signed 16-bit value.
    window->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

DROPEFFECT RunTuvoDrag(CWnd* window, CQZTuvo_DragDrop* ownTarget, const std::function<void(COleDataSource*)>& put) {
    auto* source = new (std::nothrow) COleDataSource();
    if (source == nullptr) return DROPEFFECT_NONE;
    CQZTuvo_DropSource* dropSource = GetTuvoDropSource();
    if (dropSource == nullptr) {
        delete source;
        return DROPEFFECT_NONE;
    }
    if (put) put(source);
    // The state must be set before DoDragDrop, which returns when the drag is over; the enter
    // queries of the window's own target arrive during that call.
    if (ownTarget != nullptr) ownTarget->SetDragState(kTuvoDragStateDragging);
    const DROPEFFECT effect =
        source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, nullptr, dropSource);
    if (ownTarget != nullptr) ownTarget->SetDragState(kTuvoDragStateDragged);
    POINT released{};
    ::GetCursorPos(&released);
    PostLButtonUpAtScreenPoint(window, released.x, released.y);
    delete source;
    ReleaseTuvoDropSource();
    return effect;
}
