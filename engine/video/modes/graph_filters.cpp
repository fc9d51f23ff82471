/*
 * Passes questions about filter connections to one installed object, and gives fixed answers while
 * none is installed. That pointer is shared by all callers and can be swapped at run time.
 * Creating and removing filters does not need it: those calls go straight to the class table and
 * the graph.
 */
#include "engine/video/modes/graph_filters.h"

#include <atomic>

#include "core/log/absent_note.h"
#include "platform/com/class_table.h"

namespace {

// Borrowed: the installer must keep the object alive while calls may use it.
std::atomic<IQzGraphConnections*> g_connections{nullptr};
std::atomic<bool> g_noted{false};

IQzGraphConnections* Connections(const char* call) {
    // One load serves both the test and the use, so a swap in between cannot yield null.
    IQzGraphConnections* c = g_connections.load();
    if (c == nullptr) NoteAbsentOnce(g_noted, "Filter graph connections", call);
    return c;
}

}  // namespace

void SetGraphConnections(IQzGraphConnections* connections) { g_connections.store(connections); }

HRESULT ConnectFilterPair(IQzFilterGraph* graph, IUnknown* from, IUnknown* to) {
    if (graph == nullptr || from == nullptr || to == nullptr) return E_POINTER;
    IQzGraphConnections* c = Connections("ConnectFilterPair");
    return c != nullptr ? c->ConnectFilterPair(graph, from, to) : E_NOTIMPL;
}

bool AreFiltersConnected(IUnknown* from, IUnknown* to) {
    if (from == nullptr || to == nullptr) return false;
    IQzGraphConnections* c = Connections("AreFiltersConnected");
    return c != nullptr && c->AreFiltersConnected(from, to);
}

HRESULT DisconnectFilterPins(IUnknown* filter) {
    if (filter == nullptr) return S_OK;
    IQzGraphConnections* c = Connections("DisconnectFilterPins");
    return c != nullptr ? c->DisconnectFilterPins(filter) : E_NOTIMPL;
}

HRESULT CreateAndAddFilter(IQzFilterGraph* graph, REFCLSID clsid, const char* name, IUnknown** filter) {
    if (filter == nullptr) return E_POINTER;
    *filter = nullptr;
    if (graph == nullptr) return E_FAIL;
    IUnknown* made = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&made));
    if (FAILED(hr)) return hr;
    hr = graph->AddFilter(made, name);
    // The graph refused it, so the reference made here is dropped and the caller's pointer stays
    // null.
    if (FAILED(hr)) {
        made->Release();
        return hr;
    }
    *filter = made;
    return S_OK;
}

HRESULT RemoveFilterFromGraph(IQzFilterGraph* graph, IUnknown* filter) {
    // S_FALSE still passes SUCCEEDED, so a missing graph or filter does not read as a failure.
    if (graph == nullptr || filter == nullptr) return S_FALSE;
    return graph->RemoveFilter(filter);
}
