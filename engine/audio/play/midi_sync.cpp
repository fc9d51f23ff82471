/*
 * Converts between milliseconds and MIDI time code, filters thru messages and runs MIDI sync in
 * both directions. For output, Set stores the options, StartOut prepares the clock and the first
 * time code, and repeated Pump calls send what is due until StopOut. For input, OnMidiIn gathers
 * quarter frames or clock messages and reports through post_, while CheckTimeout notices time code
 * that has stopped. Both directions share flags_ and its running bit.
 */
#include "engine/audio/play/midi_sync.h"

#include <algorithm>

namespace {

constexpr uint8_t kQuarterFrame = 0xF1;

// Part frames are cut and hours wrap at 24: 1500 ms at 25 fps gives 1 second and 500 * 25 / 1000 =
// 12 frames.
plat::midi::TimeCode TimeCodeAt(int64_t ms, int32_t type) {
    const int32_t fps = TimeCodeFps(type);
    plat::midi::TimeCode tc;
    tc.rate = TimeCodeRate(type);
    const int64_t seconds = ms / 1000;
    tc.frames = static_cast<uint8_t>((ms % 1000) * fps / 1000);
    tc.seconds = static_cast<uint8_t>(seconds % 60);
    tc.minutes = static_cast<uint8_t>(seconds / 60 % 60);
    tc.hours = static_cast<uint8_t>(seconds / 3600 % 24);
    return tc;
}

int32_t TypeOfRateBits(int32_t bits) {
    switch (bits) {
    case 0: return kTimeCode24;
    case 1: return kTimeCode25;
    case 2: return kTimeCode30Drop;
    default: return kTimeCode30;
    }
}

}  // namespace

int32_t TimeCodeFps(int32_t type) {
    switch (type) {
    case kTimeCode24: return 24;
    case kTimeCode25: return 25;
    // Drop frame also counts 30, as it skips frame numbers and not pictures; AdvanceTimeCode does
    // the skipping.
    default: return 30;
    }
}

plat::midi::MtcRate TimeCodeRate(int32_t type) {
    switch (type) {
    case kTimeCode24: return plat::midi::MtcRate::Fps24;
    case kTimeCode25: return plat::midi::MtcRate::Fps25;
    case kTimeCode30Drop: return plat::midi::MtcRate::Fps30Drop;
    default: return plat::midi::MtcRate::Fps30;
    }
}

void AdvanceTimeCode(plat::midi::TimeCode& tc, int32_t type, int32_t frames) {
    const int32_t fps = TimeCodeFps(type);
    int32_t f = tc.frames + frames;
    // Remembers a minute change for the drop-frame step below: 00:00:59:28 plus 2 frames carries
    // to 00:01:00:00 and becomes 00:01:00:02.
    bool newMinute = false;
    while (f >= fps) {
        f -= fps;
        if (++tc.seconds >= 60) {
            tc.seconds = 0;
            newMinute = true;
            if (++tc.minutes >= 60) {
                tc.minutes = 0;
                tc.hours = static_cast<uint8_t>((tc.hours + 1) % 24);
            }
        }
    }
    // Drop frame: frames 0 and 1 do not exist at the start of a minute, except every tenth.
    if (type == kTimeCode30Drop && newMinute && tc.seconds == 0 && tc.minutes % 10 != 0 && f < 2) f += 2;
    tc.frames = static_cast<uint8_t>(f);
}

// Gives the start of the frame, so time cut by TimeCodeAt does not come back: 1 second and 12
// frames at 25 fps are 1480 ms.
int64_t TimeCodeToMs(const plat::midi::TimeCode& tc, int32_t type) {
    const int64_t seconds = (static_cast<int64_t>(tc.hours) * 60 + tc.minutes) * 60 + tc.seconds;
    return seconds * 1000 + static_cast<int64_t>(tc.frames) * 1000 / TimeCodeFps(type);
}

// A time far before the reference is taken to lie past midnight and moves on by a day; one at most
// kNextDayThresholdMs earlier stays as it is.
int64_t ReceivedTimeMs(int64_t timeMs, int64_t referenceMs) {
    return timeMs < referenceMs - kNextDayThresholdMs ? timeMs + kDayMs : timeMs;
}

// Packs the status into the lowest byte and the data bytes above it: 0x90, 60, 100 becomes
// 0x643C90. No value means the channel filter dropped the message.
std::optional<uint32_t> ThruMessage(const ThruRoute& route, uint8_t status, uint8_t data1, uint8_t data2) {
    // System messages carry no channel, so neither filter nor transposition applies to them.
    if (status >= 0xF0) return status | data1 << 8 | data2 << 16;
    const int ch = status & 0x0F;
    if (route.channelFilter != 0xFFFF && (route.channelFilter & (1u << ch)) == 0) return std::nullopt;
    const uint8_t kind = status & 0xF0;
    // Note-off and note-on shift alike so that a note's end still matches its start; keys are held
    // within 0 to 127.
    if (route.keepChannel && (kind == 0x80 || kind == 0x90))
        data1 = static_cast<uint8_t>(std::clamp(data1 + route.transpose[ch], 0, 127));
    return status | data1 << 8 | data2 << 16;
}

void MidiSync::Set(uint32_t flags, double bpm, int32_t type, int64_t startMs) {
    std::lock_guard lock(mutex_);
    // The running bit is cleared, which keeps Pump silent until StartOut sets it again.
    flags_ = flags & ~kSyncRunning;
    bpm_ = bpm > 0 ? bpm : 120;
    type_ = type;
    startMs_ = startMs;
    expectPiece_ = 0;
    recvTc_ = {};
    lastReceivedMs_ = -1;
    clocksIn_ = 0;
}

void MidiSync::StartOut(plat::midi::MidiOut* out, uint32_t nowMs) {
    std::lock_guard lock(mutex_);
    out_ = out;
    if (out_ == nullptr) return;
    const uint32_t flags = flags_.load();
    if ((flags & kSyncSendClock) != 0) {
        clock_.emplace(*out_);
        clock_->SetTempo(bpm_);
        clock_->Start(nowMs);
    }
    // The first quarter frame is due at once, and piece 0 must come first because a receiver
    // assembles the code from there.
    if ((flags & kSyncSendTimeCode) != 0) {
        sendTc_ = TimeCodeAt(startMs_, type_);
        sendPiece_ = 0;
        nextQuarterMs_ = nowMs;
    }
    if ((flags & (kSyncSendClock | kSyncSendTimeCode)) != 0) flags_ |= kSyncRunning;
}

// Needs mutex_ held and out_ set, as Pump ensures.
void MidiSync::SendQuarterFrame() {
    const uint8_t bytes[2] = {kQuarterFrame, plat::midi::MtcQuarterFrame(sendTc_, sendPiece_)};
    out_->Send(bytes, 2);
    // Eight pieces carry one time code and take two frames to send, so the next code lies two
    // frames on.
    if (++sendPiece_ == 8) {
        sendPiece_ = 0;
        AdvanceTimeCode(sendTc_, type_, 2);
    }
}

int MidiSync::Pump(uint32_t nowMs) {
    const uint32_t flags = flags_.load();
    if ((flags & kSyncRunning) == 0 || (flags & kSyncPaused) != 0) return 0;
    std::lock_guard lock(mutex_);
    // Checked again under the lock, because StopOut may have cleared the output since the flags
    // were read.
    if (out_ == nullptr) return 0;
    int sent = clock_ ? clock_->Pump(nowMs) : 0;
    if ((flags & kSyncSendTimeCode) != 0) {
        const double step = plat::midi::MtcQuarterFrameMs(TimeCodeRate(type_));
        // More than a second behind: give up the missed quarter frames.
        if (nowMs - nextQuarterMs_ > plat::midi::kClockGiveUpMs) nextQuarterMs_ = nowMs;
        // Catches up on everything due since the last call, so the pump may run less often than
        // quarter frames fall due.
        while (nextQuarterMs_ <= nowMs) {
            SendQuarterFrame();
            nextQuarterMs_ += step;
            ++sent;
        }
    }
    return sent;
}

void MidiSync::StopOut() {
    std::lock_guard lock(mutex_);
    // The clock was built on the output, so it is stopped and destroyed before out_ is cleared.
    if (clock_) clock_->Stop();
    clock_.reset();
    out_ = nullptr;
    flags_ &= ~kSyncRunning;
}

// Falls back to 0 after StopOut, which destroys the clock together with its count.
uint64_t MidiSync::ClocksSent() const {
    std::lock_guard lock(mutex_);
    return clock_ ? clock_->TicksSent() : 0;
}

void MidiSync::OnMidiIn(const plat::midi::MidiMessage& msg, uint32_t nowMs) {
    if (msg.bytes.empty()) return;
    const uint8_t status = msg.bytes[0];
    const uint32_t flags = flags_.load();
    if (status == kQuarterFrame && msg.bytes.size() >= 2) {
        std::lock_guard lock(mutex_);
        // Forgetting the progress makes a later switch to slave mode start cleanly at piece 0.
        if ((flags & kSyncTimeCodeSlave) == 0) {
            expectPiece_ = 0;
            return;
        }
        const int piece = msg.bytes[1] >> 4;
        const int nibble = msg.bytes[1] & 0x0F;
        // Taken before the order check, so out-of-step pieces also hold off the timeout.
        lastArrivalMs_ = nowMs;
        if (piece != expectPiece_) {  // out of step: wait for the next piece 0
            expectPiece_ = 0;
            if (piece != 0) return;
        }
        // Pieces come low nibble first for frames, seconds, minutes and hours; masking replaces
        // just the bits a piece carries.
        switch (piece) {
        case 0: recvTc_.frames = static_cast<uint8_t>((recvTc_.frames & 0x10) | nibble); break;
        case 1: recvTc_.frames = static_cast<uint8_t>((recvTc_.frames & 0x0F) | (nibble & 1) << 4); break;
        case 2: recvTc_.seconds = static_cast<uint8_t>((recvTc_.seconds & 0x30) | nibble); break;
        case 3: recvTc_.seconds = static_cast<uint8_t>((recvTc_.seconds & 0x0F) | (nibble & 3) << 4); break;
        case 4: recvTc_.minutes = static_cast<uint8_t>((recvTc_.minutes & 0x30) | nibble); break;
        case 5: recvTc_.minutes = static_cast<uint8_t>((recvTc_.minutes & 0x0F) | (nibble & 3) << 4); break;
        case 6: recvTc_.hours = static_cast<uint8_t>((recvTc_.hours & 0x10) | nibble); break;
        default: recvTc_.hours = static_cast<uint8_t>((recvTc_.hours & 0x0F) | (nibble & 1) << 4); break;
        }
        expectPiece_ = piece + 1;
        if (piece != 7) return;
        expectPiece_ = 0;
        // Piece 7 holds the top hour bit in bit 0 and the rate in bits 1 and 2: nibble 3 adds 16
        // hours and selects 25 fps.
        const int32_t type = TypeOfRateBits((nibble >> 1) & 3);
        plat::midi::TimeCode tc = recvTc_;
        AdvanceTimeCode(tc, type, 2);  // the code names the time of piece 0, two frames ago
        const int64_t ms = ReceivedTimeMs(TimeCodeToMs(tc, type), referenceMs_.load());
        lastReceivedMs_ = ms;
        flags_ |= kSyncRunning;
        // Posted with mutex_ still held, so post_ must not wait for another thread that needs this
        // lock.
        if (post_) post_(kMsgTimeCodeReceived, type, ms);
        return;
    }
    if ((flags & kSyncClockSlave) == 0) return;
    switch (status) {
    case 0xF8: {
        const uint64_t n = ++clocksIn_;
        if (post_) post_(kMsgMidiSyncStatus, status, static_cast<int64_t>(n));
        break;
    }
    // Start and continue both restart the clock count, so the next clock is reported as number 1.
    case 0xFA:
    case 0xFB:
        clocksIn_ = 0;
        flags_ |= kSyncRunning;
        if (post_) post_(kMsgMidiSyncStatus, status, 0);
        break;
    case 0xFC:
        flags_ &= ~kSyncRunning;
        if (post_) post_(kMsgMidiSyncStatus, status, 0);
        break;
    default: break;
    }
}

// Reports lost time code once: clearing the running bit ends further checks until a complete code
// sets it again. A gap of exactly kTimeCodeTimeoutMs still counts as present.
void MidiSync::CheckTimeout(uint32_t nowMs) {
    const uint32_t flags = flags_.load();
    if ((flags & kSyncTimeCodeSlave) == 0 || (flags & kSyncRunning) == 0 || (flags & kSyncPaused) != 0) return;
    if (nowMs - lastArrivalMs_.load() <= kTimeCodeTimeoutMs) return;
    flags_ &= ~kSyncRunning;
    lastReceivedMs_ = -1;
    if (post_) post_(kMsgTimeCodeLost, 0, 0);
}
