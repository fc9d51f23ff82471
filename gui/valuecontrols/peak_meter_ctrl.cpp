#include "gui/valuecontrols/peak_meter_ctrl.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/base/performance_counter.h"
#include "platform/ui/message_queue.h"

IMPLEMENT_DYNAMIC(CQZ_PeakMeterCtrl, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_PeakMeterCtrl, CQZ_SimpleControl)
ON_MESSAGE(WM_PAINT, OnPaintMeter)
ON_MESSAGE(WM_TIMER, OnTimerMeter)
ON_MESSAGE(WM_DESTROY, OnDestroyMeter)
ON_MESSAGE(WM_SIZE, OnSizeMeter)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSizeMeter)
END_MESSAGE_MAP()

CQZ_PeakMeterCtrl::CQZ_PeakMeterCtrl() : drawing_(std::make_unique<CQZ_PeakMeterCtrlGUIBase>()) {}

CQZ_PeakMeterCtrl::~CQZ_PeakMeterCtrl() {
    if (m_hWnd != nullptr) DestroyWindow();
    drawing_.reset();
}

void CQZ_PeakMeterCtrl::SetDrawingObject(std::unique_ptr<CQZ_PeakMeterCtrlGUIBase> drawing) {
    drawing_ = std::move(drawing);
}

bool CQZ_PeakMeterCtrl::CreateMeter(CWnd* parent, const RECT& rect, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr || m_hWnd != nullptr) return false;
    if (!CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return false;
    SetId(id);
    return true;
}

int CQZ_PeakMeterCtrl::ApplyTemplate(CWnd* parent, UINT id, const QZPeakMeterDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return 0;
    const QZPeakMeterDesign& d = *record;
    const uint32_t mask = d.options;
    const RECT rect{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]),
                    static_cast<LONG>(d.designer[3]), static_cast<LONG>(d.designer[4])};
    if ((mask & QZPM_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((mask & QZPM_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr) return 0;
        if (!CreateEx(0, "Static", "", d.designer[0], rect.left, rect.top, rect.right - rect.left,
                      rect.bottom - rect.top, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
        SetId(id);
    }
    if ((mask & QZPM_OPT_MOVEWINDOW) != 0) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    if (drawing_ && (mask & QZPM_OPT_PREGENERIC) != 0) {
        SmartPointer<QZBitmapPlacement> generic(new QZBitmapPlacement(*drawing_->GetGenericPlacement()));
        generic->borders = d.genericOffset;
        generic->type = static_cast<uint16_t>(d.genericType);
        drawing_->SetGenericPlacement(generic);
    }
    if (drawing_ && (mask & QZPM_OPT_PREGENERICSTRUCT) != 0)
        drawing_->SetGenericPlacement(SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(d.generic)));
    if ((mask & QZPM_OPT_INIT) != 0) {
        const float range = d.range != 0.0f ? d.range : range_;
        if (Init(id, range, d.background, d.led, d.flags, d.placement, false) == 0) return 0;
    }
    if (drawing_ && (mask & QZPM_OPT_MAXCOLOR) != 0) drawing_->SetPeakColor(d.maxColor, d.maxThickness, d.maxGap);
    if (drawing_ && (mask & QZPM_OPT_MAXGAPS) != 0)
        drawing_->SetPeakMarkInsets(d.maxDeflate.left, d.maxDeflate.top, d.maxDeflate.right, d.maxDeflate.bottom);
    if ((mask & QZPM_OPT_SETBARS) != 0)
        SetBars(d.barCount, d.barThickness, d.barDistance, d.barOffset, d.barSeparationColor);
    if ((mask & QZPM_OPT_HIGHLOWPOS) != 0) SetHighLow(d.headBuffer, d.highPos, d.lowPos, d.highLevel, d.lowLevel);
    if ((mask & QZPM_OPT_RECOILPARAMETERS) != 0)
        SetRecoil(static_cast<DWORD>(d.recoilDelayLevel), static_cast<DWORD>(d.recoilAccelerationLevel),
                  static_cast<DWORD>(d.recoilDelayPeak), static_cast<DWORD>(d.recoilAccelerationPeak));
    MarkDesignDirty();
    return 1;
}

int CQZ_PeakMeterCtrl::Init(UINT /*id*/, float range, const CQZ_DIB* background, const CQZ_DIB* led, uint32_t flags,
                            const RECT& placement, bool markDirty) {
    SetDesignStyle(flags);
    if (!drawing_) return 0;
    if (!drawing_->SetBarSource(CQZ_PeakMeterCtrlGUIBase::kBackgroundSource, background, placement, *this) ||
        !drawing_->SetBarSource(CQZ_PeakMeterCtrlGUIBase::kBarSource, led, placement, *this))
        return 0;
    if (std::isfinite(range)) range_ = std::fabs(range);  // else the range before stays
    if (!Has(QZP_VOLTMETER)) {
        const CQZSize<int> size = GetSize();
        drawing_->SetLength(Has(QZP_HORIZONTAL) ? size.cx : size.cy);
        // Equal shares of the cross size.
        for (int ch = 0; ch < channels_; ++ch)
            drawing_->SetBarShare(ch, 100.0f / static_cast<float>(channels_), channels_, this);
    }
    if (Has(QZP_TIMED_RECOIL)) {
        if (m_hWnd != nullptr) timerRunning_ = ::SetTimer(m_hWnd, kPeakMeterTimer, kPeakMeterInterval, nullptr) != 0;
        barFallStart_ = peakFallStart_ = ::timeGetTime();
    }
    if (Has(QZP_NO_PROGRESS_FRAME) && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (markDirty) MarkDesignDirty();
    return 1;
}

int CQZ_PeakMeterCtrl::ChannelOf(int channel) const {
    const auto index = static_cast<int16_t>(static_cast<uint32_t>(channel) & 0xFFFF);
    if (index < 0 || index >= channels_) return -1;
    return index;
}

void CQZ_PeakMeterCtrl::AssertOwnerThread() const {
    // Levels come from the audio side; a feeder on another thread posts them here.
    assert(m_hWnd == nullptr || ::GetWindowThreadProcessId(m_hWnd, nullptr) == plat::ui::CurrentThreadId());
}

void CQZ_PeakMeterCtrl::Invalidate(const RECT* rect, bool erase) {
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, rect, erase ? TRUE : FALSE);
}

float CQZ_PeakMeterCtrl::SetChannelLevel(float level, bool resetPeak, int channel, bool invalidate) {
    AssertOwnerThread();
    const int ch = ChannelOf(channel);
    if (ch < 0 || !drawing_) return 0.0f;
    const CQZSize<int> size = GetSize();
    RECT change{0, 0, size.cx, size.cy};
    if (Has(QZP_REDUCTION)) level += range_ * 0.5f;
    if (Has(QZP_NEGATIVE)) level += range_;
    tagsQZPMBAR& record = records_[ch];
    record.level = level;
    bool repaint = false;
    if (resetPeak) {
        SetChannelPeak(ch, 0.0f);
        if (Has(QZP_DRAWPEAKMAX)) repaint = true;
    }
    const bool timed = Has(QZP_TIMED_RECOIL);
    if (timed && (level >= record.peak || barFallStart_ == 0)) peakFallStart_ = ::timeGetTime();
    if (level > record.peak) SetChannelPeak(ch, level);
    if (!Has(QZP_VOLTMETER)) {
        const int current = drawing_->GetBarLength(ch);
        const int wanted = drawing_->LevelToPixels(level, *this);
        bool update = current != wanted;
        if (timed) {
            if (wanted >= current || barFallStart_ == 0) barFallStart_ = ::timeGetTime();
            // Lower levels leave the bars lit: the timer lets them fall.
            if (current >= wanted) return GetChannelPeak(ch);
            update = true;
        }
        if (update) {
            drawing_->SetBarLength(ch, wanted);
            drawing_->GetBarUpdateRect(ch, wanted, current, change, *this);
            repaint = true;
        }
    }
    if (invalidate && repaint) Invalidate(&change, false);
    return GetChannelPeak(ch);
}

float CQZ_PeakMeterCtrl::GetChannelLevel(int channel) const {
    const int ch = ChannelOf(channel);
    if (ch < 0) return 0.0f;
    return Has(QZP_NEGATIVE) ? records_[ch].level - range_ : records_[ch].level;
}

float CQZ_PeakMeterCtrl::GetChannelPeak(int channel) const {
    const int ch = ChannelOf(channel);
    if (ch < 0) return 0.0f;
    return Has(QZP_NEGATIVE) ? records_[ch].peak - range_ : records_[ch].peak;
}

void CQZ_PeakMeterCtrl::SetChannelPeak(int channel, float value) {
    const int ch = ChannelOf(channel);
    if (ch < 0) return;
    records_[ch].peak = value;
    // A moved peak mark is a new picture, also where no bar changed.
    if (drawing_ && Has(QZP_DRAWPEAKMAX)) drawing_->InvalidatePicture();
}

void CQZ_PeakMeterCtrl::SetMeterRange(float value) {
    const float range = std::fabs(value);
    if (range == range_ || !std::isfinite(range)) return;  // a range read from a template may be anything
    range_ = range;
    Invalidate(nullptr, true);
}

void CQZ_PeakMeterCtrl::SetDisplayLevels(float lower, float upper) {
    lowerDisplay_ = lower;
    upperDisplay_ = upper;
    Invalidate(nullptr, true);
}

void CQZ_PeakMeterCtrl::SetBars(int count, int thickness, int distance, int offset, COLORREF color) {
    if (count < 1 || count > kPeakMeterChannels || !drawing_) return;
    channels_ = count;
    for (tagsQZPMBAR& record : records_) record = tagsQZPMBAR{};
    for (int ch = 0; ch < count; ++ch) drawing_->SetBar(ch, thickness, distance, offset);
    drawing_->InvalidatePicture();
    SetBarColor(color);
    Invalidate(nullptr, true);
}

COLORREF CQZ_PeakMeterCtrl::SetBarColor(COLORREF color) {
    if (!drawing_) return static_cast<COLORREF>(-1);
    const RGBAColor<short> c = drawing_->GetSeparationColor();
    const COLORREF previous = RGB(c.red & 0xFF, c.green & 0xFF, c.blue & 0xFF);
    if (color != static_cast<COLORREF>(-1))
        drawing_->SetSeparationColor(static_cast<short>(color & 0xFF), static_cast<short>((color >> 8) & 0xFF),
                                      static_cast<short>((color >> 16) & 0xFF), 255);
    return previous;
}

int CQZ_PeakMeterCtrl::GetChannelBarCount(int channel) const {
    const int ch = ChannelOf(channel);
    if (ch < 0 || !drawing_) return 0;
    return drawing_->GetLength();
}

void CQZ_PeakMeterCtrl::SetHighLow(int headBuffer, int highPos, int lowPos, int highLevel, int lowLevel) {
    if (drawing_) {
        drawing_->SetOverloadLength(headBuffer);
        drawing_->SetUpperKneeOffset(highPos);
        drawing_->SetLowerKneeOffset(lowPos);
    }
    highLevel_ = highLevel;
    lowLevel_ = lowLevel;
}

void CQZ_PeakMeterCtrl::SetRecoil(DWORD barDelay, DWORD barEnable, DWORD peakHold, DWORD peakAcceleration) {
    barFallDelay_ = barDelay;
    barFallEnable_ = barEnable;
    peakHold_ = peakHold;
    peakAcceleration_ = peakAcceleration;
}

void CQZ_PeakMeterCtrl::SetDecayFrozen(bool frozen, bool peaks) {
    bool& flag = peaks ? peakFallFrozen_ : barFallFrozen_;
    if (flag == frozen) return;
    flag = frozen;
    if (!frozen) (peaks ? peakFallStart_ : barFallStart_) = ::timeGetTime();
}

void CQZ_PeakMeterCtrl::FallBack() {
    const DWORD now = ::timeGetTime();
    const DWORD barStart = barFallStart_;
    if (drawing_ && !barFallFrozen_ && barStart != 0 && barFallEnable_ != 0 && now - barStart > barFallDelay_) {
        // Every channel falls by the time since the one start, even once an
        // earlier channel has ended the fall.
        const double t = static_cast<double>(now - barFallDelay_ - barStart);
        for (int ch = 0; ch < channels_; ++ch) {
            const int current = drawing_->GetBarLength(ch);
            const int target = drawing_->LevelToPixels(GetChannelLevel(ch), *this);
            const double fallen = current - t * 0.0125 * current * 0.1;
            const int lit = static_cast<int>(std::trunc(std::max(static_cast<double>(target), fallen)));
            if (lit <= target) barFallStart_ = 0;
            if (lit != current) {
                drawing_->SetBarLength(ch, lit);
                const CQZSize<int> size = GetSize();
                RECT changed{0, 0, size.cx, size.cy};
                drawing_->GetBarUpdateRect(ch, lit, current, changed, *this);
                Invalidate(&changed, false);
            }
        }
    }
    const DWORD peakStart = peakFallStart_;
    if (peakStart != 0 && !peakFallFrozen_ && peakAcceleration_ != 0 && now - peakStart > peakHold_) {
        const double t = static_cast<double>(now - peakHold_ - peakStart) / 1000.0;
        const double fall = 0.5 * (static_cast<double>(peakAcceleration_) / 1000.0 * range_) * t * t;
        for (int ch = 0; ch < channels_; ++ch) {
            const float peak = GetChannelPeak(ch);
            auto fallen = static_cast<float>(peak - fall);
            const float level = GetChannelLevel(ch);
            if (level > fallen) {
                fallen = level;
                peakFallStart_ = 0;
            }
            if (fallen == level) peakFallStart_ = 0;
            if (fallen != peak) {
                // Stored as read, without the range of a QZP_NEGATIVE meter.
                SetChannelPeak(ch, fallen);
                Invalidate(nullptr, false);
            }
        }
    }
}

void CQZ_PeakMeterCtrl::MarkDesignDirty() {
    CQZ_SimpleControl::MarkDesignDirty();
    const CQZSize<int> size = GetSize();
    rc_.SetSize(size.cx, size.cy);
}

void CQZ_PeakMeterCtrl::PaintTo(CDC* dc) {
    if (!drawing_ || IsDesignDirty() == 0 || dc == nullptr) return;
    rc_.BeginDraw(dc);
    if ((GetDesignState() & kSimpleControlEnabled) != 0) drawing_->ShowNormal(rc_, *this);
    else drawing_->ShowDisabled(rc_, *this);
    rc_.EndDraw();
    const CQZSize<int> size = GetSize();
    const RECT whole{0, 0, size.cx, size.cy};
    const QZBlendParams copy;
    rc_.Draw(dc, &whole, &copy);
}

LRESULT CQZ_PeakMeterCtrl::OnPaintMeter(WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    PaintTo(CDC::FromHandle(hdc));
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CQZ_PeakMeterCtrl::OnTimerMeter(WPARAM wParam, LPARAM lParam) {
    if (wParam != kPeakMeterTimer) return DefWindowProc(WM_TIMER, wParam, lParam);
    if (!Has(QZP_VOLTMETER)) FallBack();
    return 0;
}

LRESULT CQZ_PeakMeterCtrl::OnDestroyMeter(WPARAM wParam, LPARAM lParam) {
    if (timerRunning_ && m_hWnd != nullptr) ::KillTimer(m_hWnd, kPeakMeterTimer);
    timerRunning_ = false;
    return DefWindowProc(WM_DESTROY, wParam, lParam);
}

LRESULT CQZ_PeakMeterCtrl::OnSizeMeter(WPARAM wParam, LPARAM lParam) {
    const LRESULT answer = OnSizeMessage(wParam, lParam);
    const CQZSize<int> size = GetSize();
    rc_.SetSize(size.cx, size.cy);
    if (drawing_) {
        // The bars follow the new length; the resized context holds no picture yet.
        drawing_->Invalidate(*this);
        drawing_->InvalidatePicture();
    }
    return answer;
}

LRESULT CQZ_PeakMeterCtrl::OnNcCalcSizeMeter(WPARAM wParam, LPARAM lParam) {
    // Without a frame the client area is the whole window.
    if (Has(QZP_NO_PROGRESS_FRAME)) return 0;
    return DefWindowProc(WM_NCCALCSIZE, wParam, lParam);
}
