/*
 * Passes each exporter call on to a replaceable target through eight interface pointers, which
 * SetExporter fills by querying the new target once. The same pointers decide what QueryInterface
 * offers and whether Forward makes the call or answers E_FAIL, so a null pointer means that the
 * target lacks the interface. Each non-null pointer owns one reference, given back by
 * ReleaseTarget on a change of target and in the destructor. Only the reference count is atomic;
 * the pointers are plain fields, so SetExporter must not run while another thread is inside a
 * forwarded call. The proxy stores no call arguments and replays nothing to a new target.
 */
#include "engine/video/export/export_proxy.h"

#include <new>

namespace {

// The call on the target's interface, or E_FAIL without one.
template <class Interface, class Call>
HRESULT Forward(Interface* target, Call call) {
    // The target's result is returned unchanged. Without a target the call is not made, so the
    // caller's output parameters keep whatever they held. The lambdas may capture by reference
    // because they run before Forward returns.
    return target != nullptr ? call(target) : E_FAIL;
}

// Takes the pointer by reference and clears it, so that a second ReleaseTarget, as in the
// destructor after SetExporter with null, does not release again.
template <class Interface>
void Drop(Interface*& pointer) {
    if (pointer != nullptr) pointer->Release();
    pointer = nullptr;
}

// Stores the interface with the reference QueryInterface added, so no further AddRef is needed. On
// failure the pointer is left alone, which is why it must already be null. The compiler cannot
// check that iid belongs to the pointer's type; a mismatched pair would send calls through the
// wrong table.
template <class Interface>
void Ask(IQZVideoExport* exporter, REFIID iid, Interface*& pointer) {
    void* out = nullptr;
    if (SUCCEEDED(exporter->QueryInterface(iid, &out)) && out != nullptr) pointer = static_cast<Interface*>(out);
}

}  // namespace

// The count starts at 1, so the caller owns the new object without an AddRef and ends it with
// Release.
CExportProxy* CExportProxy::Create() { return new (std::nothrow) CExportProxy(); }

// Runs when the last reference to the proxy goes, and gives up the target's references with it.
CExportProxy::~CExportProxy() { ReleaseTarget(); }

ULONG CExportProxy::Release() {
    // The count is kept in a local, because the members are gone after the delete. The atomic
    // decrement lets just one thread see it reach 0.
    const int32_t left = --refs_;
    if (left <= 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT CExportProxy::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is answered even without a target, and through one fixed base: each of the eight
    // bases has its own IUnknown, and COM identity needs the same pointer every time. The other
    // interfaces depend on the present target, so the answers can change after SetExporter. A
    // pointer obtained earlier stays usable while its reference is held, but its calls answer
    // E_FAIL once the new target lacks that interface.
    if (iid == IID_IUnknown) *out = static_cast<IQZVideoExport*>(this);
    else if (iid == IID_IQZVideoExport && export_ != nullptr) *out = static_cast<IQZVideoExport*>(this);
    else if (iid == IID_IQZStatus && status_ != nullptr) *out = static_cast<IQZStatus*>(this);
    else if (iid == IID_IQZExportSettings && settings_ != nullptr) *out = static_cast<IQZExportSettings*>(this);
    else if (iid == IID_IQZExportFileSplitter && splitter_ != nullptr) *out = static_cast<IQZExportFileSplitter*>(this);
    else if (iid == IID_IQZParameter && parameter_ != nullptr) *out = static_cast<IQZParameter*>(this);
    else if (iid == IID_IQZColorFormatSupport && colour_ != nullptr) *out = static_cast<IQZColorFormatSupport*>(this);
    else if (iid == IID_IQZCaptureVideoExportProxy && capture_ != nullptr)
        *out = static_cast<IQZCaptureVideoExportProxy*>(this);
    else if (iid == IID_IQZBitrateInfoAndControl && bitrate_ != nullptr)
        *out = static_cast<IQZBitrateInfoAndControl*>(this);
    if (*out == nullptr) return E_NOINTERFACE;
    // One count serves all eight interfaces, so any of the pointers handed out can be released to
    // balance this.
    AddRef();
    return S_OK;
}

// A target with all the interfaces is held by eight references, and all must go before the proxy
// has let go of it. This does not close a writer that is still open.
void CExportProxy::ReleaseTarget() {
    Drop(export_);
    Drop(status_);
    Drop(settings_);
    Drop(splitter_);
    Drop(parameter_);
    Drop(colour_);
    Drop(capture_);
    Drop(bitrate_);
}

HRESULT CExportProxy::SetExporter(IQZVideoExport* exporter, uint32_t) {
    // The new target is taken before the old one goes: it may be the same object.
    if (exporter != nullptr) exporter->AddRef();
    // Clears all eight pointers before the queries below, so an interface the new target lacks
    // cannot keep pointing to the old one.
    ReleaseTarget();
    if (exporter == nullptr) return S_OK;
    // The reference taken at the top now belongs to export_; the companions below bring their own.
    export_ = exporter;
    // The answers are a snapshot. If the target is itself a proxy whose own target changes later,
    // the pointers held here stay as they were found now. A missing companion is no error, and the
    // result is still S_OK.
    Ask(exporter, IID_IQZStatus, status_);
    Ask(exporter, IID_IQZExportSettings, settings_);
    Ask(exporter, IID_IQZExportFileSplitter, splitter_);
    Ask(exporter, IID_IQZParameter, parameter_);
    Ask(exporter, IID_IQZColorFormatSupport, colour_);
    Ask(exporter, IID_IQZCaptureVideoExportProxy, capture_);
    Ask(exporter, IID_IQZBitrateInfoAndControl, bitrate_);
    return S_OK;
}

// --- IQZVideoExport -----------------------------------------------------------

HRESULT CExportProxy::SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                                PrivateBlockDescriptor* block) {
    // The source goes only to the present target; after a change of exporter the caller has to
    // call SetSource again for the new one.
    return Forward(export_, [&](IQZVideoExport* t) { return t->SetSource(source, size, option, exporterFlags, block); });
}
HRESULT CExportProxy::GetSubObjects(void* proposal, uint32_t reserved) {
    return Forward(export_, [&](IQZVideoExport* t) { return t->GetSubObjects(proposal, reserved); });
}
HRESULT CExportProxy::GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) {
    return Forward(export_, [&](IQZVideoExport* t) { return t->GetExportInfo(info, block); });
}
HRESULT CExportProxy::InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                                 const AudioWaveFormat* audio, uint32_t exporterFlags) {
    // The proxy does not note that a writer is open. After a SetExporter between InitWriter and
    // CloseWriter, the remaining calls reach the new target, which has seen no InitWriter through
    // this proxy.
    return Forward(export_, [&](IQZVideoExport* t) { return t->InitWriter(fileName, video, frames, audio, exporterFlags); });
}
HRESULT CExportProxy::CloseWriter() {
    return Forward(export_, [&](IQZVideoExport* t) { return t->CloseWriter(); });
}
HRESULT CExportProxy::WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                                      uint32_t flags) {
    // bytesWritten is not set to 0 when there is no target, so the caller must look at the result
    // before using it.
    return Forward(export_,
                   [&](IQZVideoExport* t) { return t->WriteVideoFrame(unit, frame, bitmap, bytesWritten, flags); });
}
HRESULT CExportProxy::WriteAudioBuffer(uint32_t unit, int64_t position, const void* samples, uint32_t count,
                                       uint32_t* bytesWritten, uint32_t flags) {
    return Forward(export_, [&](IQZVideoExport* t) {
        return t->WriteAudioBuffer(unit, position, samples, count, bytesWritten, flags);
    });
}
HRESULT CExportProxy::WriteFrameData(uint32_t unit, int64_t frame, const void* data, uint32_t size, uint32_t flags) {
    return Forward(export_, [&](IQZVideoExport* t) { return t->WriteFrameData(unit, frame, data, size, flags); });
}
HRESULT CExportProxy::ShowResult() {
    return Forward(export_, [&](IQZVideoExport* t) { return t->ShowResult(); });
}

// --- The companion interfaces -------------------------------------------------

HRESULT CExportProxy::GetStatus(void* block, int64_t* size, uint32_t flags) {
    // From here on each group depends on its own pointer, so these calls can answer E_FAIL while
    // the IQZVideoExport calls still work.
    return Forward(status_, [&](IQZStatus* t) { return t->GetStatus(block, size, flags); });
}
HRESULT CExportProxy::SetStatus(const void* block, int64_t size, uint32_t flags) {
    return Forward(status_, [&](IQZStatus* t) { return t->SetStatus(block, size, flags); });
}
HRESULT CExportProxy::SetNotify(const void* block) {
    // The notify block is handed to the present target only and has to be set again after a change
    // of exporter.
    return Forward(status_, [&](IQZStatus* t) { return t->SetNotify(block); });
}
HRESULT CExportProxy::GetDiagnostic(int32_t item, void* data, int32_t size) {
    return Forward(status_, [&](IQZStatus* t) { return t->GetDiagnostic(item, data, size); });
}
HRESULT CExportProxy::DoWithSettings(ExportFormatSettings* settings, uint32_t code) {
    return Forward(settings_, [&](IQZExportSettings* t) { return t->DoWithSettings(settings, code); });
}
HRESULT CExportProxy::ShowSettingsDialog(void* parent, void* block, uint32_t size, uint32_t reserved) {
    return Forward(settings_, [&](IQZExportSettings* t) { return t->ShowSettingsDialog(parent, block, size, reserved); });
}
HRESULT CExportProxy::SetSplitSize(uint64_t bytes, uint32_t mode) {
    // The split size is kept by the target, not here, so a new target does not inherit it.
    return Forward(splitter_, [&](IQZExportFileSplitter* t) { return t->SetSplitSize(bytes, mode); });
}
HRESULT CExportProxy::ClearFiles() {
    return Forward(splitter_, [&](IQZExportFileSplitter* t) { return t->ClearFiles(); });
}
HRESULT CExportProxy::GetSplitSize(uint64_t* bytes) {
    return Forward(splitter_, [&](IQZExportFileSplitter* t) { return t->GetSplitSize(bytes); });
}
HRESULT CExportProxy::SplitNow() {
    return Forward(splitter_, [&](IQZExportFileSplitter* t) { return t->SplitNow(); });
}
HRESULT CExportProxy::GetFileCount(uint32_t* count) {
    return Forward(splitter_, [&](IQZExportFileSplitter* t) { return t->GetFileCount(count); });
}
HRESULT CExportProxy::GetFileInfo(uint32_t index, uint64_t* size, char* name, uint32_t* length) {
    return Forward(splitter_, [&](IQZExportFileSplitter* t) { return t->GetFileInfo(index, size, name, length); });
}
HRESULT CExportProxy::GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t flags) {
    return Forward(parameter_, [&](IQZParameter* t) { return t->GetParameter(id, type, value, size, flags); });
}
HRESULT CExportProxy::SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size, uint32_t flags) {
    return Forward(parameter_, [&](IQZParameter* t) { return t->SetParameter(id, type, value, size, flags); });
}
HRESULT CExportProxy::IsColorFormatSupported(GUID subtype, int32_t width, uint32_t flags) {
    // E_FAIL here can also mean that the target has no IQZColorFormatSupport at all, not that it
    // refuses the format.
    return Forward(colour_, [&](IQZColorFormatSupport* t) { return t->IsColorFormatSupported(subtype, width, flags); });
}
HRESULT CExportProxy::GetVideoRate(double* rate, uint32_t reserved) {
    // This and the calls down to GetTolerances reach the target's own IQZCaptureVideoExportProxy.
    // SetExporter of the same interface is the exception: it acts on this proxy and is not passed
    // on.
    return Forward(capture_, [&](IQZCaptureVideoExportProxy* t) { return t->GetVideoRate(rate, reserved); });
}
HRESULT CExportProxy::GetAudioRate(double* rate, uint32_t reserved) {
    return Forward(capture_, [&](IQZCaptureVideoExportProxy* t) { return t->GetAudioRate(rate, reserved); });
}
HRESULT CExportProxy::GetStartTime(int64_t* time, uint32_t reserved) {
    return Forward(capture_, [&](IQZCaptureVideoExportProxy* t) { return t->GetStartTime(time, reserved); });
}
HRESULT CExportProxy::GetDuration(int64_t* duration, uint32_t reserved) {
    return Forward(capture_, [&](IQZCaptureVideoExportProxy* t) { return t->GetDuration(duration, reserved); });
}
HRESULT CExportProxy::SetTolerances(int32_t first, int32_t second, uint32_t reserved) {
    return Forward(capture_, [&](IQZCaptureVideoExportProxy* t) { return t->SetTolerances(first, second, reserved); });
}
HRESULT CExportProxy::GetTolerances(int32_t* first, int32_t* second, uint32_t reserved) {
    return Forward(capture_, [&](IQZCaptureVideoExportProxy* t) { return t->GetTolerances(first, second, reserved); });
}
HRESULT CExportProxy::GetBitrate(uint32_t* current, uint32_t* defaultValue, uint32_t* minimum, uint32_t* maximum,
                                 uint32_t code) {
    // Without the interface none of the four values is written, so a caller must not read them
    // after a failure.
    return Forward(bitrate_,
                   [&](IQZBitrateInfoAndControl* t) { return t->GetBitrate(current, defaultValue, minimum, maximum, code); });
}
HRESULT CExportProxy::SetBitrateControl(uint32_t value, uint32_t code) {
    return Forward(bitrate_, [&](IQZBitrateInfoAndControl* t) { return t->SetBitrateControl(value, code); });
}
