#include "gui/controls/uni_button.h"

IMPLEMENT_DYNAMIC(CQZ_UniButton, CStatic)

BEGIN_MESSAGE_MAP(CQZ_UniButton, CStatic)
ON_CONTROL_REFLECT_EX(STN_CLICKED, OnClickedReflect)
END_MESSAGE_MAP()

CQZ_UniButton::~CQZ_UniButton() {
    if (m_hWnd != nullptr) DestroyWindow();
}

bool CQZ_UniButton::CreateButton(const RECT& rect, CWnd* parent, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr || m_hWnd != nullptr) return false;
    if (!CStatic::Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, parent, id)) return false;
    SetId(id);
    return true;
}

bool CQZ_UniButton::Create(CWnd* parent, UINT id, const QZUniButtonDesign& design) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return false;
    if ((design.options & QZB_BUILD_SUBCLASS) != 0) {
        if (m_hWnd == nullptr && !SubclassDlgItem(id, parent)) return false;
    } else if ((design.options & QZB_BUILD_CREATE) != 0) {
        if (m_hWnd == nullptr) {
            const RECT r = (design.options & QZB_BUILD_POSITION) != 0 ? design.position : RECT{0, 0, 0, 0};
            if (!CStatic::Create(design.text, WS_CHILD | WS_VISIBLE | SS_NOTIFY, r, parent, id)) return false;
        }
    } else {
        return false;
    }
    if (design.text[0] != '\0') SetWindowText(design.text);
    SetId(id);
    KeepDesign(design);
    return true;
}

void CQZ_UniButton::KeepDesign(const QZUniButtonDesign& design) {
    design_ = design;
    SetDesignStyleEx(design.extendedFlags);
    SetDesignOptions(design.options);
}

void CQZ_UniButton::Click() {
    CQZ_Sender sender(m_hWnd, m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
    POINT centre{0, 0};
    if (m_hWnd != nullptr) {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        centre = POINT{client.right / 2, client.bottom / 2};
    }
    NotifyClicked(&sender, 0, &centre);
}

BOOL CQZ_UniButton::OnClickedReflect() {
    Click();
    return TRUE;
}
