/*
 * Creating a control first makes sure the library is loaded and only then asks for the window; the
 * module handle sits in one function-local static that all controls share. Formats pass through a
 * stack copy in the engine's layout: setters convert before sending, getters convert the engine's
 * answer back. The selection and default variants differ only in the scope constant they hand to a
 * common pair of methods.
 */
#include "app/widgets/richedit/rich_edit_ex.h"

namespace {

// The program-wide state: the library, loaded at the first Create and freed
// at exit. User-interface thread only.
struct RichEditExState {
    HMODULE module = nullptr;
    ~RichEditExState() {
        if (module != nullptr) ::FreeLibrary(module);
    }
};
RichEditExState& State() {
    static RichEditExState state;
    return state;
}

}  // namespace

bool InitRichEdit2() {
    if (!AfxInitRichEdit2()) return false;
    RichEditExState& state = State();
    // LoadLibrary adds a reference on each successful call, so the null check keeps the count at
    // the one reference that the state's destructor gives back.
    if (state.module == nullptr) state.module = ::LoadLibrary("RICHED20.DLL");
    return state.module != nullptr;
}

HMODULE RichEdit2Module() { return State().module; }

CRichEditCtrlEx::~CRichEditCtrlEx() {
    // Skipped for a control whose Create failed or was never called, since its handle is null.
    if (m_hWnd != nullptr) DestroyWindow();
}

LRESULT CRichEditCtrlEx::SetAutoURLDetect(BOOL on) { return SendMessage(EM_AUTOURLDETECT, static_cast<WPARAM>(on)); }

BOOL CRichEditCtrlEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!InitRichEdit2()) return FALSE;
    // Goes past CRichEditCtrl to CWnd::Create, so that the window class can be named here.
    return CWnd::Create(RICHEDIT_CLASS, "", style, rect, parent, id);
}

LRESULT CRichEditCtrlEx::SetCharFormat2(UINT which, win::CHARFORMAT2& format) {
    format.cbSize = sizeof(win::CHARFORMAT2);
    // The message gets a converted copy, so the caller's record changes in nothing but cbSize.
    plat::richtext::CHARFORMAT2 engine = ToEngineCharFormat(format);
    return SendMessage(EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&engine));
}

LRESULT CRichEditCtrlEx::GetCharFormat2(UINT which, win::CHARFORMAT2& format) const {
    format.cbSize = sizeof(win::CHARFORMAT2);
    plat::richtext::CHARFORMAT2 engine{};
    const LRESULT result = SendMessage(EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&engine));
    // After an answer of 0 the caller's record keeps its old contents, apart from the cbSize set
    // above.
    if (result != 0) format = FromEngineCharFormat(engine);
    return result;
}

LRESULT CRichEditCtrlEx::SetDefaultCharFormat2(win::CHARFORMAT2& format) {
    return SetCharFormat2(plat::richtext::SCF_DEFAULT, format);
}
LRESULT CRichEditCtrlEx::SetSelectionCharFormat2(win::CHARFORMAT2& format) {
    return SetCharFormat2(plat::richtext::SCF_SELECTION, format);
}
LRESULT CRichEditCtrlEx::GetDefaultCharFormat2(win::CHARFORMAT2& format) const {
    return GetCharFormat2(plat::richtext::SCF_DEFAULT, format);
}
LRESULT CRichEditCtrlEx::GetSelectionCharFormat2(win::CHARFORMAT2& format) const {
    return GetCharFormat2(plat::richtext::SCF_SELECTION, format);
}

LRESULT CRichEditCtrlEx::GetParaFormat2(win::PARAFORMAT2& format) const {
    format.cbSize = sizeof(win::PARAFORMAT2);
    plat::richtext::PARAFORMAT2 engine{};
    const LRESULT result = SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&engine));
    if (result != 0) format = FromEngineParaFormat(engine);
    return result;
}

LRESULT CRichEditCtrlEx::SetParaFormat2(win::PARAFORMAT2& format) {
    format.cbSize = sizeof(win::PARAFORMAT2);
    plat::richtext::PARAFORMAT2 engine = ToEngineParaFormat(format);
    return SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&engine));
}
