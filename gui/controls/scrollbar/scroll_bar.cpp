/*
 * Runs a scroll bar that can hide its own window and show up to five parts instead, made as its
 * siblings in the parent: two arrow buttons, a fader between them and two labels outside them. The
 * hidden window still stores range, page and position; the fader mirrors them, upside down in a
 * vertical bar, where its maximum is the top. Buttons are made first because the fader fills the
 * gap they leave. Presses and drags arrive as listener calls and leave as scroll messages to the
 * owner and as notifications. Two free functions lay out and clip a host window around such bars.
 */
#include "gui/controls/scrollbar/scroll_bar.h"

#include <algorithm>
#include <cstdint>

#include "gui/controls/base/gui_utils.h"
#include "platform/desktop/painting.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CQZ_ScrollBar, CScrollBar)

void CQZ_ScrollBarListenerAccu::NotifyPosition(CQZ_Sender* sender, const SCROLLINFO* info) {
    // One flag covers both kinds of notification: while listeners are being told, a further event
    // from inside a listener is dropped and not queued. Without it a listener that moves the bar
    // on OnScrollBarPosition would be called again from within its own call.
    if (barNotifying_) return;
    barNotifying_ = true;
    NotifyEach(kPosition, [&](CQZ_ScrollBarListener& l) { l.OnScrollBarPosition(sender, info); });
    barNotifying_ = false;
}

void CQZ_ScrollBarListenerAccu::NotifyArrowButton(CQZ_Sender* sender, const SCROLLINFO* info, bool less) {
    if (barNotifying_) return;
    barNotifying_ = true;
    NotifyEach(kArrowButton, [&](CQZ_ScrollBarListener& l) { l.OnScrollBarArrowButton(sender, info, less); });
    barNotifying_ = false;
}

CQZ_ScrollBar::CQZ_ScrollBar() = default;

CQZ_ScrollBar::~CQZ_ScrollBar() {
    // The parts belong to the parent window, so destroying the bar's own window would not take
    // them along.
    DestroyParts(0);
    if (m_hWnd != nullptr) DestroyWindow();
}

namespace {

template <typename T>
T* PartAs(const std::unique_ptr<CWnd>& part) {
    return dynamic_cast<T*>(part.get());
}

bool HasWindow(const CWnd* w) { return w != nullptr && w->m_hWnd != nullptr; }

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

bool CQZ_ScrollBar::IsVertical() const {
    return m_hWnd != nullptr && (::GetWindowLongPtr(m_hWnd, GWL_STYLE) & SBS_VERT) != 0;
}

HWND CQZ_ScrollBar::GetOwnerWindow() const {
    if (m_hWnd == nullptr) return nullptr;
    // A handle set by SetOwnerWindow may have died since, so it is tested first. A child window
    // has no GW_OWNER, so the usual fallback is the parent.
    if (ownerWindow_ != nullptr && ::IsWindow(ownerWindow_)) return ownerWindow_;
    if (HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) return owner;
    return ::GetParent(m_hWnd);
}

CQZ_Sender CQZ_ScrollBar::Sender() const {
    return CQZ_Sender(const_cast<CQZ_ScrollBar*>(this), m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}

RECT CQZ_ScrollBar::RectInParent(HWND window) const {
    RECT r{0, 0, 0, 0};
    if (window == nullptr) return r;
    ::GetWindowRect(window, &r);
    HWND parent = ::GetParent(window);
    if (parent != nullptr) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int CQZ_ScrollBar::Create(CWnd* parent, UINT id, const QZScrollBarDesign* design) {
    if (parent == nullptr || parent->m_hWnd == nullptr || design == nullptr) return 0;
    const QZScrollBarDesign& d = *design;
    const uint32_t o = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((o & QZSB_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZSB_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr || !CScrollBar::Create(d.designer[0], rect, parent, id)) return 0;
    }
    if (m_hWnd == nullptr) return 0;
    if ((o & QZSB_OPT_MOVEWINDOW) != 0)
        ::SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOACTIVATE | SWP_NOZORDER);
    // Init has to come before the parts: CreatePart refuses as long as the bar is not skinned.
    if ((o & QZSB_OPT_INIT) != 0) Init(d.flags);

    // When set, the specs are turned into creation records and the parts get new ids; otherwise
    // the designs are used as they are, with the id from the spec.
    const bool fresh = (o & QZSB_OPT_CREATEQZCONTROLS) != 0;
    const uint32_t bits[5] = {QZSB_OPT_BUTTONLESS, QZSB_OPT_BUTTONMORE, QZSB_OPT_FADERSCROLL, QZSB_OPT_STATICS,
                              QZSB_OPT_STATICS};
    for (int index = 1; index <= 5; ++index) {
        if ((o & bits[index - 1]) == 0) continue;
        const QZChildControlSpec& e = d.parts[index - 1];
        auto record = std::make_unique<QZScrollBarPartRecord>();
        const RECT& r = e.rect;
        const auto words = [&](uint32_t* designer) {
            designer[0] = e.style;
            designer[1] = static_cast<uint32_t>(r.left);
            designer[2] = static_cast<uint32_t>(r.top);
            designer[3] = static_cast<uint32_t>(r.right);
            designer[4] = static_cast<uint32_t>(r.bottom);
        };
        if (index <= 2) {
            // The slot alone decides what type e.design is read as: slots 1 and 2 need a button
            // design, 3 a fader design, 4 and 5 a label design.
            if (e.design != nullptr) record->button = *static_cast<const QZUniButtonDesign*>(e.design);
            if (fresh) {
                record->button.options |= QZB_OPT_CREATE | QZB_OPT_STYLEEX;
                record->button.position = r;
                record->button.styleEx = e.exStyle;
            }
        } else if (index == 3) {
            if (e.design != nullptr) record->fader = *static_cast<const QZFaderDesign*>(e.design);
            if (fresh) {
                QZFaderDesign& f = record->fader;
                f.options |= QZF_OPT_CREATE | QZF_OPT_STYLEEX;
                words(f.designer);
                f.designer[5] = e.exStyle;
                f.flags |= QZF_NO_DEFAULT_VALUE_VIA_DBL_CLICK;
                // A start in the middle, 50 of 100; SetScrollInfo later replaces range, default
                // and position with the bar's own.
                f.range = 100;
                f.unset1[0] = 50;  // the default
                f.position = 50;
            }
        } else {
            if (e.design != nullptr) record->label = *static_cast<const QZStaticDesign*>(e.design);
            if (fresh) {
                record->label.options |= QZS_OPT_CREATE | 0x4;
                words(record->label.designer);
            }
        }
        // Asked for anew in every turn, when the part before already has its window and its id is
        // taken.
        const UINT partId = fresh ? FindFreeControlId(parent->m_hWnd) : e.id;
        CreatePart(index, partId, record.get(), &e.offset);
    }
    return 1;
}

void CQZ_ScrollBar::Init(uint32_t flags) {
    SetDesignStyle(flags);
    if (m_hWnd != nullptr) {
        if ((flags & QZSB_FLAG_HORIZONTAL) != 0) ModifyStyle(SBS_VERT, 0);
        if ((flags & QZSB_FLAG_VERTICAL) != 0) ModifyStyle(0, SBS_VERT);
    }
    if ((flags & QZSB_FLAG_USEQZCONTROLS) == 0) return;
    if (m_hWnd != nullptr) ::ShowWindow(m_hWnd, SW_HIDE);
    // Parts from an earlier Init go, and CreatePart has to make them again. The position noted
    // below is the start from which OnMove works out its first shift.
    DestroyParts(0);
    const RECT r = RectInParent(m_hWnd);
    lastPosition_ = POINT{r.left, r.top};
}

CWnd* CQZ_ScrollBar::GetPart(int index, bool create) {
    if (index < 1 || index > 5) return nullptr;
    std::unique_ptr<CWnd>& slot = parts_[static_cast<size_t>(index - 1)];
    // Listeners are attached once, when the object is made. The part has no window until
    // CreatePart gives it one, which is why other methods ask HasWindow.
    if (!slot && create) {
        if (index <= 2) {
            auto button = std::make_unique<CQZ_UniButton>();
            button->AddListenerForEvents(static_cast<CQZ_UniButtonListener*>(this), 0);
            slot = std::move(button);
        } else if (index == 3) {
            auto fader = std::make_unique<CQZ_Fader>();
            fader->AddListenerForEvents(static_cast<CQZ_FaderListener*>(this), 0);
            slot = std::move(fader);
        } else {
            slot = std::make_unique<CQZ_Static>();
        }
    }
    return slot.get();
}

CQZ_UniButton* CQZ_ScrollBar::GetButton(bool less) const {
    return PartAs<CQZ_UniButton>(parts_[less ? 0 : 1]);
}
CQZ_Fader* CQZ_ScrollBar::GetFader() const { return PartAs<CQZ_Fader>(parts_[2]); }
CQZ_Static* CQZ_ScrollBar::GetStatic(bool less) const { return PartAs<CQZ_Static>(parts_[less ? 3 : 4]); }

// Index 0 clears all five slots. Listeners are taken off before the window goes, so a part being
// destroyed does not call back into the bar; the destructor relies on this.
void CQZ_ScrollBar::DestroyParts(int index) {
    for (int i = 1; i <= 5; ++i) {
        if (index != 0 && index != i) continue;
        std::unique_ptr<CWnd>& slot = parts_[static_cast<size_t>(i - 1)];
        if (!slot) continue;
        if (auto* button = dynamic_cast<CQZ_UniButton*>(slot.get()))
            button->RemoveListenerIfSet(static_cast<CQZ_UniButtonListener*>(this));
        if (auto* fader = dynamic_cast<CQZ_Fader*>(slot.get()))
            fader->RemoveListenerIfSet(static_cast<CQZ_FaderListener*>(this));
        if (slot->m_hWnd != nullptr) slot->DestroyWindow();
        slot.reset();
    }
}

void CQZ_ScrollBar::CreatePart(int index, UINT id, QZScrollBarPartRecord* record, const RECT* offset) {
    if (index < 1 || index > 5 || record == nullptr || !IsSkinned() || m_hWnd == nullptr) return;
    HWND parentHandle = ::GetParent(m_hWnd);
    CWnd* parent = parentHandle != nullptr ? CWnd::FromHandle(parentHandle) : nullptr;
    if (parent == nullptr) return;
    const RECT off = offset != nullptr ? *offset : RECT{0, 0, 0, 0};
    const RECT b = RectInParent(m_hWnd);
    const bool vertical = IsVertical();
    // Moves without resizing: a button or label keeps the size it was created with, and its
    // position follows from the bar.
    const auto place = [](CWnd* part, int x, int y) {
        ::SetWindowPos(part->m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // A part whose window cannot be made is dropped: it stays missing.
    const auto drop = [&] { DestroyParts(index); };

    if (index <= 2) {
        auto* button = static_cast<CQZ_UniButton*>(GetPart(index, true));
        if (!button->Create(parent, id, &record->button) || button->m_hWnd == nullptr) return drop();
        // Measured after creation, as the far button is set back by its own size: a bar ending at
        // x = 300 and a button 16 wide give x = 284.
        const RECT self = RectInParent(button->m_hWnd);
        if (index == 1) {
            place(button, b.left + off.left, b.top + off.top);
        } else if (vertical) {
            place(button, b.left + off.left, b.bottom - Height(self) + off.top);
        } else {
            place(button, b.right - Width(self) + off.left, b.top + off.top);
        }
        return;
    }
    if (index == 3) {
        // Starts as the whole bar and is cut back by each button that exists. A vertical bar from
        // y = 20 to 120 with 16-pixel buttons leaves 36 to 104; a missing button leaves that end
        // at the bar's edge.
        RECT r = b;
        if (const CQZ_UniButton* less = GetButton(true); HasWindow(less)) {
            const RECT l = RectInParent(less->m_hWnd);
            if (vertical) {
                r.left = l.left;
                r.top = l.bottom;
            } else {
                r.left = l.right;
                r.top = l.top;
            }
        }
        if (const CQZ_UniButton* more = GetButton(false); HasWindow(more)) {
            const RECT m = RectInParent(more->m_hWnd);
            if (vertical) {
                r.right = m.right;
                r.bottom = m.top;
            } else {
                r.right = m.left;
                r.top = m.top;
            }
        }
        if ((vertical ? Height(r) : Width(r)) <= 0) return drop();
        QZFaderDesign& f = record->fader;
        f.designer[1] = static_cast<uint32_t>(r.left + off.left);
        f.designer[2] = static_cast<uint32_t>(r.top + off.top);
        f.designer[3] = static_cast<uint32_t>(r.right + off.right);
        f.designer[4] = static_cast<uint32_t>(r.bottom + off.bottom);
        if (Has(QZSB_FLAG_NO_QZCONTROL_MESSAGES)) f.flags |= QZF_DISABLE_MESSAGES;
        auto* fader = static_cast<CQZ_Fader*>(GetPart(3, true));
        if (fader->ApplyTemplate(parent, id, &f) == 0 || fader->m_hWnd == nullptr) return drop();
        return;
    }
    auto* label = static_cast<CQZ_Static*>(GetPart(index, true));
    if (label->Create(parent, id, &record->label) == 0 || label->m_hWnd == nullptr) return drop();
    const CQZ_UniButton* button = GetButton(index == kScrollBarLessStatic);
    if (!HasWindow(button)) return;
    const RECT br = RectInParent(button->m_hWnd);
    const RECT self = RectInParent(label->m_hWnd);
    // Labels sit outside the bar, beyond the button: the less one above or to the left, the more
    // one below or to the right.
    if (index == kScrollBarLessStatic) {
        if (vertical) place(label, br.left + off.left, br.top - Height(self) + off.top);
        else place(label, br.left - Width(self) + off.left, br.top + off.top);
    } else {
        if (vertical) place(label, br.left + off.left, br.bottom + off.top);
        else place(label, br.right + off.left, br.top + off.top);
    }
}

BOOL CQZ_ScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) {
    // The hidden bar takes the call first and is then read back in full, so an info with just some
    // fields set still gives the fader a complete state.
    const BOOL answer = CScrollBar::SetScrollInfo(info, redraw);
    CQZ_Fader* fader = GetFader();
    if (!IsSkinned() || !HasWindow(fader)) return answer;
    SCROLLINFO all{};
    all.cbSize = sizeof(all);
    all.fMask = SIF_ALL;
    CScrollBar::GetScrollInfo(&all, SIF_ALL);
    // In 64 bits: a range of the whole int span or a page above 42,949,672
    // would wrap in 32.
    const int64_t minimum = all.nMin;
    // The last position at which a full page still fits: 0 to 99 with a page of 10 gives 90. A
    // page larger than the range would give less than the minimum, so the minimum is the floor.
    const int64_t top = std::max<int64_t>(minimum, static_cast<int64_t>(all.nMax) - all.nPage + 1);
    const long faderMax = static_cast<long>(top);
    fader->SetRangeAndDefault(static_cast<long>(minimum), faderMax,
                              static_cast<long>(minimum + (top - minimum) / 2));
    // Turned upside down for a vertical bar: with 0 to 90, position 30 puts the fader at 60.
    fader->SetPosClamped(IsVertical() ? fader->GetMax() - all.nPos : all.nPos, false, false);
    const int64_t span = static_cast<int64_t>(all.nMax) - all.nMin + 1;
    // A page of 10 in a span of 100 gives a thumb of 10 percent. A page of 0 leaves thumb and page
    // size as they were.
    if (all.nPage != 0 && span != 0) {
        SetThumbSize(static_cast<float>(static_cast<double>(all.nPage) * 100.0 / static_cast<double>(span)));
        fader->SetPageSize(static_cast<long>(all.nPage));
    }
    return answer;
}

BOOL CQZ_ScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
    const BOOL answer = CScrollBar::GetScrollInfo(info, mask);
    const CQZ_Fader* fader = GetFader();
    // The hidden bar knows nothing of a drag on the fader, so the tracking position comes from
    // there, turned back for a vertical bar.
    if (answer && info != nullptr && IsSkinned() && HasWindow(fader))
        info->nTrackPos = static_cast<int>(IsVertical() ? fader->GetMax() - fader->GetPos() : fader->GetPos());
    return answer;
}

int CQZ_ScrollBar::SetScrollPos(int position, BOOL redraw) {
    if (!IsSkinned()) return CScrollBar::SetScrollPos(position, redraw);
    const int previous = CScrollBar::GetScrollPos();
    CQZ_Fader* fader = GetFader();
    if (!HasWindow(fader)) return previous;
    const long before = fader->GetPos();
    // Normally the fader answers through OnFaderValueChanged, and OnFaderPosition raises this
    // count. An unchanged count after a real move shows that the call never came, so it is made by
    // hand; a move clamped back to the same place reports nothing.
    const unsigned reports = positionReports_;
    fader->SetPosClamped(IsVertical() ? fader->GetMax() - position : position, true, false);
    // A change made while the fader is telling its listeners (a listener of
    // this bar moving it again) reaches nobody through the fader: the owner
    // and the hidden bar still have to hear it.
    if (fader->GetPos() != before && reports == positionReports_) OnFaderPosition(fader->GetPos());
    return previous;
}

void CQZ_ScrollBar::SetThumbSize(float percent) {
    CQZ_Fader* fader = GetFader();
    if (!IsSkinned() || !HasWindow(fader)) return;
    fader->SetThumbSizePercent(percent);
    if (Has(QZSB_FLAG_DYNAMICHIDE)) {
        // Reads the part's own style bit; IsWindowVisible would also say no while the parent is
        // hidden, and the parts would be shown again for nothing.
        const bool faderVisible = (::GetWindowLongPtr(fader->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
        if (percent >= 100.0f && faderVisible) ShowParts(SW_HIDE);
        else if (percent < 100.0f && !faderVisible) ShowParts(SW_SHOW);
    }
    fader->Refresh(true);
}

void CQZ_ScrollBar::ShowParts(int command) {
    bool anyVisible = false;
    for (const auto& part : parts_) {
        if (!HasWindow(part.get())) continue;
        ::ShowWindow(part->m_hWnd, command);
        if ((::GetWindowLongPtr(part->m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0) anyVisible = true;
    }
    partsVisible_ = anyVisible;
}

int CQZ_ScrollBar::Show(int command) {
    // Two kinds of answer: unskinned, what ShowWindow says about earlier visibility; skinned, the
    // command of the last Show. The skinned bar's own window stays hidden whatever the command.
    if (!IsSkinned()) return m_hWnd != nullptr ? ::ShowWindow(m_hWnd, command) : 0;
    if (m_hWnd != nullptr) ::ShowWindow(m_hWnd, SW_HIDE);
    const int previous = showCommand_;
    showCommand_ = command;
    ShowParts(command);
    return previous;
}

bool CQZ_ScrollBar::IsVisible() const {
    if (IsSkinned()) return partsVisible_;
    return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd);
}

POINT CQZ_ScrollBar::SetLineSteps(int horizontal, int vertical) {
    const POINT previous{lineStepH_, lineStepV_};
    lineStepH_ = horizontal;
    lineStepV_ = vertical;
    return previous;
}

void CQZ_ScrollBar::GetBoundingRect(RECT* rect) const {
    if (rect == nullptr) return;
    *rect = RECT{0, 0, 0, 0};
    if (m_hWnd == nullptr) return;
    ::GetWindowRect(m_hWnd, rect);
    if (!IsSkinned()) return;
    const bool vertical = IsVertical();
    // Across its length a skinned bar is as thick as its thickest part: a fader 12 wide between
    // buttons 16 wide gives 16. With no part window the thickness is 0, and a host reserves no
    // room.
    if (vertical) rect->right = rect->left;
    else rect->bottom = rect->top;
    for (const auto& part : parts_) {
        if (!HasWindow(part.get())) continue;
        RECT p{};
        ::GetWindowRect(part->m_hWnd, &p);
        if (vertical) rect->right = std::max<LONG>(rect->right, rect->left + Width(p));
        else rect->bottom = std::max<LONG>(rect->bottom, rect->top + Height(p));
    }
}

void CQZ_ScrollBar::SendScroll(UINT code, int position) {
    HWND owner = GetOwnerWindow();
    if (owner == nullptr || Has(QZSB_FLAG_NO_MESSAGES)) return;
    // The message has 16 bits for the position: 70000 arrives as 4464. SendMessage returns after
    // the owner has handled it, so the owner may have set a new scroll state before the caller
    // goes on.
    const WPARAM w = MAKEWPARAM(code, static_cast<uint16_t>(position));
    ::SendMessage(owner, IsVertical() ? WM_VSCROLL : WM_HSCROLL, w, reinterpret_cast<LPARAM>(m_hWnd));
}

bool CQZ_ScrollBar::FaderAtMaximum() const {
    const CQZ_Fader* fader = GetFader();
    return HasWindow(fader) && fader->GetPos() >= fader->GetMax();
}
bool CQZ_ScrollBar::FaderAtMinimum() const {
    const CQZ_Fader* fader = GetFader();
    return HasWindow(fader) && fader->GetPos() <= fader->GetMin();
}

void CQZ_ScrollBar::OnUniButtonDown(CQZ_Sender* sender, UINT, POINT*) { OnArrowButton(sender); }
// The second press of a quick pair comes as a double click; left out, fast clicking would lose
// steps.
void CQZ_ScrollBar::OnUniButtonDoubleClick(CQZ_Sender* sender, UINT, POINT*) { OnArrowButton(sender); }

void CQZ_ScrollBar::OnArrowButton(CQZ_Sender* sender) {
    const CQZ_UniButton* lessButton = GetButton(true);
    const CQZ_UniButton* moreButton = GetButton(false);
    const void* from = sender != nullptr ? sender->owner : nullptr;
    const bool less = HasWindow(lessButton) && from == lessButton->m_hWnd;
    const bool more = !less && HasWindow(moreButton) && from == moreButton->m_hWnd;
    const bool vertical = IsVertical();
    if (less || more) {
        if (!Has(QZSB_FLAG_NOINTERNALUPDATE)) {
            if (CQZ_Fader* fader = GetFader(); HasWindow(fader)) {
                // The step changes sign for less in a horizontal bar and for more in a vertical
                // one: with a step of 5, up in a vertical bar adds 5 to the fader.
                const long step = vertical ? lineStepV_ : lineStepH_;
                // Vertically the fader's maximum is the bar's top.
                const long delta = (less != vertical) ? -step : step;
                fader->SetPosClamped(fader->GetPos() + delta, true, false);
            }
        } else if (!vertical) {
            // Here the owner does the scrolling; the fader does not move until the owner sets the
            // bar's position.
            if (less) SendScroll(SB_LINELEFT, 0);
            else if (!FaderAtMaximum()) SendScroll(SB_LINERIGHT, 0);
        } else {
            if (less && !FaderAtMaximum()) SendScroll(SB_LINEUP, 0);
            else if (more && !FaderAtMinimum()) SendScroll(SB_LINEDOWN, 0);
        }
    }
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    GetScrollInfo(&info, SIF_ALL);
    CQZ_Sender self = Sender();
    NotifyArrowButton(&self, &info, less);
}

void CQZ_ScrollBar::OnFaderValueChanged(CQZ_Sender* sender, long value, int) {
    if (sender == nullptr || sender->owner != static_cast<void*>(GetFader())) return;
    OnFaderPosition(value);
}

void CQZ_ScrollBar::OnFaderPosition(long value) {
    ++positionReports_;
    const CQZ_Fader* fader = GetFader();
    HWND owner = GetOwnerWindow();
    long position = value;
    // The reverse of the sum in SetScrollInfo: fader 60 of 90 is bar position 30.
    if (owner != nullptr && IsVertical() && HasWindow(fader)) position = fader->GetMax() - value;
    SendScroll(SB_THUMBPOSITION, static_cast<int>(position));
    CScrollBar::SetScrollPos(static_cast<int>(position), TRUE);
    TellPosition();
}

void CQZ_ScrollBar::TellPosition() {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    GetScrollInfo(&info, SIF_ALL);
    CQZ_Sender self = Sender();
    NotifyPosition(&self, &info);
}

// The answer is reversed: false once the page has gone to the owner as a message, true when
// nothing was sent.
bool CQZ_ScrollBar::OnFaderPageStep(CQZ_Sender*, long step) { return !OnFaderPage(step); }

bool CQZ_ScrollBar::OnFaderPage(long step) {
    if (!Has(QZSB_FLAG_NOINTERNALUPDATE) || Has(QZSB_FLAG_NO_MESSAGES) || GetOwnerWindow() == nullptr) return false;
    if (IsVertical()) {
        // A positive step heads for the fader's maximum, which is the top of a vertical bar, hence
        // page up.
        if (step > 0) {
            if (FaderAtMaximum()) return false;
            SendScroll(SB_PAGEUP, 0);
        } else {
            if (FaderAtMinimum()) return false;
            SendScroll(SB_PAGEDOWN, 0);
        }
        return true;
    }
    if (step < 0) {
        SendScroll(SB_PAGELEFT, 0);
        return true;
    }
    if (FaderAtMaximum()) return false;
    SendScroll(SB_PAGERIGHT, 0);
    return true;
}

void CQZ_ScrollBar::OnMove(int x, int y) {
    if (!IsSkinned()) return;
    // The parts are siblings and do not move along by themselves, so they get the same shift: from
    // (20, 20) to (25, 20) is 5 to the right. Offsets between part and bar survive.
    const int dx = x - lastPosition_.x, dy = y - lastPosition_.y;
    for (const auto& part : parts_) {
        if (!HasWindow(part.get())) continue;
        const RECT r = RectInParent(part->m_hWnd);
        ::SetWindowPos(part->m_hWnd, nullptr, r.left + dx, r.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    lastPosition_ = POINT{x, y};
}

void CQZ_ScrollBar::OnSize() {
    CQZ_UniButton* less = GetButton(true);
    CQZ_UniButton* more = GetButton(false);
    CQZ_Fader* fader = GetFader();
    if (!IsSkinned() || !HasWindow(less) || !HasWindow(more) || !HasWindow(fader)) return;
    const bool horizontal = Has(QZSB_FLAG_HORIZONTAL), vertical = Has(QZSB_FLAG_VERTICAL);
    if (!horizontal && !vertical) return;
    RECT k{};
    ::GetClientRect(m_hWnd, &k);
    const RECT w = RectInParent(m_hWnd);
    const RECT l = RectInParent(less->m_hWnd), m = RectInParent(more->m_hWnd), f = RectInParent(fader->m_hWnd);
    // The less button stays put. A bar 200 wide with 16-pixel buttons gets a fader of 168, and the
    // more button starts at 184 from the bar's left. With both flags set the horizontal layout is
    // used.
    if (horizontal) {
        ::SetWindowPos(fader->m_hWnd, nullptr, f.left, f.top, Width(k) - Width(l) - Width(m), Height(f),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(more->m_hWnd, nullptr, w.left + Width(k) - Width(m), m.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        ::SetWindowPos(fader->m_hWnd, nullptr, f.left, f.top, Width(f), Height(k) - Height(l) - Height(m),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(more->m_hWnd, nullptr, m.left, w.top + Height(k) - Height(m), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The thumb is a share of the fader's length, so it is set again for the new one; a negative
    // share is left alone.
    const double percent = fader->GetThumbSizePercent();
    if (percent >= 0.0) fader->SetThumbSizePercent(percent);
}

LRESULT CQZ_ScrollBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOVE: {
            const LRESULT answer = CScrollBar::WindowProc(message, wParam, lParam);
            // The halves are signed: 0xFFFB is -5, a bar partly outside its parent, and not 65531.
            OnMove(static_cast<int16_t>(LOWORD(static_cast<DWORD>(lParam))),
                   static_cast<int16_t>(HIWORD(static_cast<DWORD>(lParam))));
            return answer;
        }
        case WM_SIZE:
            OnSize();
            return CScrollBar::WindowProc(message, wParam, lParam);
        default: return CScrollBar::WindowProc(message, wParam, lParam);
    }
}

bool LayoutHostScrollBars(CQZ_ScrollBar* horizontal, CQZ_ScrollBar* vertical, RECT* rect) {
    if (rect == nullptr) return false;
    RECT h{0, 0, 0, 0}, v{0, 0, 0, 0};
    if (horizontal != nullptr) horizontal->GetBoundingRect(&h);
    if (vertical != nullptr) vertical->GetBoundingRect(&v);
    // A missing bar has a zero rectangle and takes nothing. With the right edge at 200 and a
    // vertical bar 17 wide, the edge becomes 183 and the bar goes there. Both cuts come before the
    // moves, so with two bars the corner where they would meet stays free.
    rect->right -= Width(v);
    rect->bottom -= Height(h);
    bool moved = false;
    if (horizontal != nullptr && horizontal->m_hWnd != nullptr) {
        ::MoveWindow(horizontal->m_hWnd, rect->left, rect->bottom, Width(*rect), Height(h), TRUE);
        moved = true;
    }
    if (vertical != nullptr && vertical->m_hWnd != nullptr) {
        ::MoveWindow(vertical->m_hWnd, rect->right, rect->top, Width(v), Height(*rect), TRUE);
        moved = true;
    }
    return moved;
}

void ClipHostScrollBarArea(HWND host, int kind, const RECT& margins) {
    if (host == nullptr) return;
    RECT client{};
    ::GetClientRect(host, &client);
    RECT r{client.left - margins.left, client.top - margins.top, client.right + margins.right,
           client.bottom + margins.bottom};
    if (kind == 0 || kind == 3) r.bottom = client.bottom;
    if (kind == 1 || kind == 3) r.right = client.right;
    // Shifted so that the window's corner is 0, 0, as a window region needs: -1, -1, 183, 78
    // becomes 0, 0, 184, 79. Once set, the region belongs to the system, so it is not deleted
    // here.
    r = RECT{0, 0, r.right - r.left, r.bottom - r.top};
    ::SetWindowRgn(host, ::CreateRectRgn(r.left, r.top, r.right, r.bottom), TRUE);
}
