/*
 * Shows video through a filter graph: the base mode owns the graph and a message window, and the
 * renderer mode adds a renderer that draws the frames handed to it. Initialize comes first and
 * builds graph, message window and renderer in that order. Painting and format calls then reach
 * the renderer through a brief input reference taken under the mode lock. Close travels as a
 * message to the initialising thread, where CloseStages stops the graph and drops the parts its
 * flag bits name.
 */
#include "engine/video/modes/dshow_video_mode.h"

#include "engine/video/modes/mode_helpers.h"

#include <algorithm>

#include "engine/video/modes/software_renderer.h"
#include "engine/video/modes/video_mode_lock.h"
#include "engine/video/modes/video_mode_trace.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

using video_modes::Height;
using video_modes::Query;
using video_modes::Width;

namespace {

constexpr UINT kCloseMessage = WM_USER + 1;
constexpr UINT kTimerMessage = WM_USER + 3;

// The helper window, made on the thread that first initialises a mode.
HWND g_helperWindow = nullptr;

// The IsWindow test catches a handle whose window was destroyed elsewhere; a new window is then
// made.
void MakeHelperWindow() {
    if (g_helperWindow != nullptr && IsWindow(g_helperWindow)) return;
    static bool registered = plat::ui::RegisterWindowClass("QzVideoModeWindow", CS_DBLCLKS, &DefWindowProc);
    (void)registered;
    g_helperWindow = CreateWindowEx(0, "QzVideoModeWindow", "vidcraft", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr);
}


}  // namespace

// The user data is null until Initialize stores the mode and again once CloseStages clears it, so
// messages sent during creation or that teardown go to DefWindowProc. Only an answer of 1 counts
// as handled; a failed close answers 0 and falls through.
LRESULT CQzDShowVideoModeBase::MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* mode = reinterpret_cast<CQzDShowVideoModeBase*>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (mode != nullptr && mode->OnModeWindowMessage(message, wParam, lParam) == 1) return 1;
    return DefWindowProc(window, message, wParam, lParam);
}

HWND VideoModeHelperWindow() { return g_helperWindow; }

// Clearing the handle makes a second call harmless and lets the next Initialize create a new
// window.
void DestroyVideoModeHelperWindow() {
    if (g_helperWindow != nullptr) DestroyWindow(g_helperWindow);
    g_helperWindow = nullptr;
}

CQzDShowVideoModeBase::~CQzDShowVideoModeBase() {
    if (renderer_ != nullptr) renderer_->Release();
    if (graph_ != nullptr) graph_->Release();
    if (messageWindow_ != nullptr) DestroyWindow(messageWindow_);
}

HRESULT CQzDShowVideoModeBase::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IQzDShowVideoMode) {
        *out = static_cast<IQzDShowVideoMode*>(this);
        AddRef();
        return S_OK;
    }
    return CQzVideoModeBase::QueryInterface(iid, out);
}

RECT CQzDShowVideoModeBase::GetHelperWindowRect() {
    // A 3840 by 1080 desktop gives left and top 30000; one 40000 pixels wide gives left 40000.
    const int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    return RECT{std::max(w, 30000), std::max(h, 30000), 0, 0};
}

HRESULT CQzDShowVideoModeBase::Initialize(const VideoModeParams* params, void* reserved, IQzVideoModeLock* lock) {
    HRESULT hr = CQzVideoModeBase::Initialize(params, reserved, lock);
    if (FAILED(hr)) return hr;
    // A graph already here, from SetGraph or an earlier call, is kept. A failure to create one
    // stays in hr to the end, so the caller sees it although the windows are still made.
    if (graph_ == nullptr) {
        hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IQzFilterGraph,
                              reinterpret_cast<void**>(&graph_));
        if (FAILED(hr))
            VideoModeTrace("QzVideoMode: Failed at file: %s, line: %ld, errorcode: 0x%X\n", kVideoModeSource,
                           static_cast<long>(__LINE__), static_cast<unsigned>(hr));
    }
    if (messageWindow_ == nullptr) {
        static const bool registered =
            plat::ui::RegisterWindowClass("QzVMMsgWindow", CS_HREDRAW | CS_VREDRAW, &MessageWindowProc);
        (void)registered;
        messageWindow_ = CreateWindowEx(WS_EX_TOOLWINDOW, "QzVMMsgWindow", "QzVMMsgWindow", WS_POPUPWINDOW, 0, 0, 0,
                                        0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        // MessageWindowProc casts this value back to CQzDShowVideoModeBase, so exactly that
        // pointer type must go in; another base's address could differ.
        if (messageWindow_ != nullptr)
            SetWindowLongPtr(messageWindow_, GWLP_USERDATA,
                             reinterpret_cast<intptr_t>(static_cast<CQzDShowVideoModeBase*>(this)));
    }
    MakeHelperWindow();
    if (g_helperWindow == nullptr) return hr;
    const RECT park = GetHelperWindowRect();
    SetWindowPos(g_helperWindow, nullptr, park.left, park.top, Width(park), Height(park),
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    ShowWindow(g_helperWindow, SW_SHOWNOACTIVATE);
    return hr;
}

// SendMessage waits until the window's thread has run the stages; nonzero means they succeeded.
// With no window, or an answer of 0, they run on the calling thread, which is how flags of 0 come
// back as E_UNEXPECTED. A caller on another thread must not hold the mode lock, because the
// renderer mode's stages take it while the caller waits.
HRESULT CQzDShowVideoModeBase::Close(uint32_t flags) {
    if (messageWindow_ != nullptr && IsWindow(messageWindow_)) {
        if (SendMessage(messageWindow_, kCloseMessage, 0, static_cast<LPARAM>(flags)) != 0) return S_OK;
    }
    return CloseStages(flags);
}

HRESULT CQzDShowVideoModeBase::Refresh(uint32_t) { return S_OK; }

LRESULT CQzDShowVideoModeBase::OnModeWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCloseMessage) {
        KillTimer(messageWindow_, 1);
        return SUCCEEDED(CloseStages(static_cast<uint32_t>(lParam))) ? 1 : 0;
    }
    if (message == kTimerMessage) {
        if (wParam != 0)
            SetTimer(messageWindow_, 1, 100, nullptr);
        else
            KillTimer(messageWindow_, 1);
        return 1;
    }
    return 0;
}

// Each bit acts alone: 0x4 drops the graph and keeps the message window, 0xC takes both. A stage
// whose object is already gone is skipped, so closing again still answers S_OK.
HRESULT CQzDShowVideoModeBase::CloseStages(uint32_t flags) {
    if (flags == 0) return E_UNEXPECTED;
    if ((flags & kCloseReleaseGraph) != 0 && graph_ != nullptr) {
        graph_->Release();
        graph_ = nullptr;
    }
    if ((flags & kCloseMessageWindow) != 0 && messageWindow_ != nullptr) {
        HWND window = messageWindow_;
        // Detach first: DestroyWindow sends messages before it returns, and with the user data
        // cleared they no longer reach the mode.
        messageWindow_ = nullptr;
        SetWindowLongPtr(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    return S_OK;
}

HRESULT CQzDShowVideoModeBase::GetGraph(VideoModeGraphRecord* record) {
    if (record == nullptr) return E_POINTER;
    // Bit 0 asks for the graph, which comes back with a reference for the caller to release.
    // Without it the record is left alone and the answer is S_OK.
    if ((record->flags & 1) != 0) {
        if (graph_ == nullptr) return E_POINTER;
        graph_->AddRef();
        record->graph = graph_;
    }
    return S_OK;
}

HRESULT CQzDShowVideoModeBase::SetGraph(const VideoModeGraphRecord* record) {
    if (record == nullptr) return E_POINTER;
    if ((record->flags & 1) != 0) {
        if (record->graph == nullptr) return E_POINTER;
        // Taking the new reference before dropping the old one keeps the graph alive when the same
        // graph is set again.
        record->graph->AddRef();
        if (graph_ != nullptr) graph_->Release();
        graph_ = record->graph;
    }
    graphRecord_ = *record;
    return S_OK;
}

HRESULT CQzDShowVideoModeBase::GetInputFilter(IUnknown** filter) { return GetRendererFilter(filter); }

HRESULT CQzDShowVideoModeBase::GetRendererFilter(IUnknown** filter) {
    if (filter == nullptr) return E_POINTER;
    if (renderer_ == nullptr) return E_FAIL;
    renderer_->AddRef();
    *filter = renderer_;
    return S_OK;
}

HRESULT CQzDShowVideoModeBase::PrepareConnection(int32_t) { return S_OK; }

HRESULT CQzDShowVideoModeBase::RunGraph(uint32_t flags) {
    VideoModeLockHold hold(lock_);
    if ((flags & 1) == 0 || graph_ == nullptr) return E_FAIL;
    int32_t state = kGraphStopped;
    const HRESULT before = graph_->GetState(100, &state);
    if (FAILED(before))
        VideoModeTrace("%s(%ld): pMediaControl->GetState returns an error (0x%08lx)\n", kVideoModeSource,
                       static_cast<long>(__LINE__), static_cast<unsigned long>(static_cast<uint32_t>(before)));
    const HRESULT run = graph_->Run();
    // A graph that runs at once has started as well as one that gets there in time.
    if (run == S_OK) return S_OK;
    // S_FALSE means the start is still under way, so the state is asked for with a 100 ms wait. A
    // graph still paused (1) after that gives E_FAIL.
    if (run == S_FALSE && SUCCEEDED(graph_->GetState(100, &state)) && state == kGraphRunning) return S_OK;
    return E_FAIL;
}

HRESULT CQzDShowVideoModeBase::StopGraph() {
    VideoModeLockHold hold(lock_);
    if (graph_ == nullptr) return E_FAIL;
    const HRESULT stop = graph_->Stop();
    if (stop == S_OK) return S_OK;
    // Starting from running means a GetState that succeeds without writing a state is not taken
    // for a stop.
    int32_t state = kGraphRunning;
    if (stop == S_FALSE && SUCCEEDED(graph_->GetState(100, &state)) && state == kGraphStopped) return S_OK;
    return E_FAIL;
}

// ---------------------------------------------------------------------------

CQzDShowRendererVideoMode::CQzDShowRendererVideoMode() { InitDefaultParams(&params_); }

HRESULT CQzDShowRendererVideoMode::InitDefaultParams(VideoModeParams* params) {
    const HRESULT hr = CQzVideoModeBase::InitDefaultParams(params);
    if (FAILED(hr)) return hr;
    params->kind = kVideoModeRenderer;
    params->graphKind = kGraphKindDirect;
    params->usage = kUsageCapture;
    return S_OK;
}

HRESULT CQzDShowRendererVideoMode::Initialize(const VideoModeParams* params, void* reserved,
                                              IQzVideoModeLock* lock) {
    HRESULT hr = CQzDShowVideoModeBase::Initialize(params, reserved, lock);
    if (FAILED(hr)) return hr;
    // The caller's own record must name the graph kind; the default in params_ does not stand in
    // for a missing mask bit. The base step has already run, so on this failure the graph exists
    // and still has to be closed or released.
    if ((params->mask & VMP_GRAPH_KIND) == 0 || params->graphKind != kGraphKindDirect) return E_FAIL;
    if (graph_ == nullptr) return E_FAIL;
    hr = CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(&renderer_));
    // No renderer class registered: the in-process one.
    if (hr == REGDB_E_CLASSNOTREG)
        hr = CreateSoftwareVideoRenderer(nullptr, IID_IUnknown, reinterpret_cast<void**>(&renderer_));
    // If adding fails, renderer_ keeps its reference until the close stages or the destructor
    // release it.
    if (SUCCEEDED(hr)) hr = graph_->AddFilter(renderer_, "Video Renderer");
    if (FAILED(hr))
        VideoModeTrace("QzVideoMode: Failed at file: %s, line: %ld, errorcode: 0x%X\n", kVideoModeSource,
                       static_cast<long>(__LINE__), static_cast<unsigned>(hr));
    if (FAILED(hr)) return hr;
    // A record with a window is shown there; one without (a capture graph's
    // mode) waits for its window.
    VideoModeLockHold hold(lock_);
    // A failed connection is only traced and Initialize still succeeds. ApplyParams can connect
    // later while the renderer reports itself unconnected.
    if (IQzVideoRendererInput* input = RendererInput()) {
        if (params_.window != 0) {
            VideoModeParams p = params_;
            p.mask = VMP_ALL;
            const HRESULT connected = input->Connect(&p, lock_);
            if (FAILED(connected))
                VideoModeTrace("%s(%ld): the renderer cannot draw into its window (0x%08lx)\n", kVideoModeSource,
                               static_cast<long>(__LINE__), static_cast<unsigned long>(static_cast<uint32_t>(connected)));
        }
        input->Release();
    }
    return hr;
}

HRESULT CQzDShowRendererVideoMode::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IQzPlaybackVideoMode) {
        *out = static_cast<IQzPlaybackVideoMode*>(this);
        AddRef();
        return S_OK;
    }
    return CQzDShowVideoModeBase::QueryInterface(iid, out);
}

IQzVideoRendererInput* CQzDShowRendererVideoMode::RendererInput() {
    if (renderer_ == nullptr) return nullptr;
    IQzVideoRendererInput* input = nullptr;
    // Whether the renderer answers this interface decides if it can take frames; success adds a
    // reference that each caller here releases.
    if (FAILED(renderer_->QueryInterface(IID_IQzVideoRendererInput, reinterpret_cast<void**>(&input)))) return nullptr;
    return input;
}

HWND CQzDShowRendererVideoMode::RendererWindow() {
    VideoModeLockHold hold(lock_);
    IQzVideoRendererInput* input = RendererInput();
    if (input == nullptr) return nullptr;
    HWND window = input->OutputWindow();
    input->Release();
    return window;
}

HRESULT CQzDShowRendererVideoMode::PaintFrame(IQZVideoFrame* frame, uint32_t flags) {
    if (frame == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    // The timing pair brackets failed paints too. The lock is held across all three steps and
    // Handle_DoPaintVideo takes it again, so it must let the same thread in twice.
    BeginSendTiming(frame, flags);
    const HRESULT hr = Handle_DoPaintVideo(frame, flags);
    EndSendTiming(frame, flags);
    return hr;
}

HRESULT CQzDShowRendererVideoMode::Handle_DoPaintVideo(IQZVideoFrame* frame, uint32_t) {
    VideoModeLockHold hold(lock_);
    IQzVideoRendererInput* input = RendererInput();
    if (input == nullptr) return E_FAIL;
    const HRESULT hr = input->ReceiveFrame(frame);
    input->Release();
    return hr;
}

HRESULT CQzDShowRendererVideoMode::GetFrameFormat(VideoFrameFormat* format) {
    if (format == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    IQzVideoRendererInput* input = RendererInput();
    if (input == nullptr) return E_FAIL;
    // The format is read from the renderer, where SetRenderDescription puts it; the mode keeps no
    // copy.
    const HRESULT hr = input->GetFormat(format);
    input->Release();
    return hr;
}

HRESULT CQzDShowRendererVideoMode::SetRenderDescription(const VideoFrameFormat* format, uint32_t flags) {
    if (format == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    IQzVideoRendererInput* input = RendererInput();
    if (input == nullptr) return E_FAIL;
    const HRESULT hr = input->SetFormat(format, flags);
    input->Release();
    return hr;
}

HRESULT CQzDShowRendererVideoMode::SetPlayState(int32_t state) {
    playState_ = state;
    return S_OK;
}

HRESULT CQzDShowRendererVideoMode::ApplyParams(const VideoModeParams* params) {
    if (params == nullptr) return E_POINTER;
    VideoModeLockHold hold(lock_);
    IQzVideoRendererInput* input = RendererInput();
    if (input == nullptr) return S_OK;
    HRESULT hr = S_OK;
    // A connected renderer takes the change directly. Otherwise only a nonzero window flagged in
    // the mask connects it: a record with just VMP_WINDOW_RECT before that answers S_OK, and its
    // rectangle is not kept here.
    if (input->IsConnected()) {
        hr = input->ApplyOutput(params);
    } else if ((params->mask & VMP_WINDOW) != 0 && params->window != 0) {
        // The first window of a mode made without one.
        VideoModeParams p = params_;
        // Connect gets a full record built from params_ plus the new window; of the caller's other
        // fields only a flagged rectangle is used.
        p.mask = VMP_ALL;
        p.window = params->window;
        if ((params->mask & VMP_WINDOW_RECT) != 0) p.windowRect = params->windowRect;
        hr = input->Connect(&p, lock_);
    }
    input->Release();
    return hr;
}

HRESULT CQzDShowRendererVideoMode::GetInfo(VideoModeInfoQuery* query) {
    return AnswerInfoQuery(query, kCapsCapturePreview, MEDIASUBTYPE_RGB24);
}

HRESULT CQzDShowRendererVideoMode::CloseStages(uint32_t flags) {
    if (flags == 0) return E_UNEXPECTED;
    // Any nonzero flags stop the graph first. The result is ignored because a missing graph
    // answers E_FAIL and must not block the close.
    StopGraph();
    // This takes the renderer out of the graph but leaves renderer_ set; 0x1 alone stops there,
    // while 0x5 goes on to disconnect and release it.
    if ((flags & kCloseRemoveRenderer) != 0 && graph_ != nullptr && renderer_ != nullptr)
        graph_->RemoveFilter(renderer_);
    if ((flags & kCloseReleaseGraph) != 0 && renderer_ != nullptr) {
        // A painter holds the mode lock while it hands a frame over.
        VideoModeLockHold hold(lock_);
        if (IQzVideoRendererInput* input = RendererInput()) {
            input->Disconnect();
            input->Release();
        }
        renderer_->Release();
        // Nulled under the lock, so a painter waiting for it finds no input afterwards and answers
        // E_FAIL.
        renderer_ = nullptr;
    }
    // The base goes last because it releases graph_, which the stop and the removal above still
    // need.
    return CQzDShowVideoModeBase::CloseStages(flags);
}
