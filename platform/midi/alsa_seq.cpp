/*
 * Lists ALSA sequencer ports and opens them for sending or receiving. Each opened port has a
 * sequencer client of its own, which its object closes. Sending encodes one message into an event
 * and passes it to the port's subscribers; receiving runs a thread that polls the client, decodes
 * events to bytes, joins SysEx pieces and calls the callback on that thread. The open functions
 * set up client, port, connection and coder before they build the object, so a failure has only
 * the client to close.
 */
#include "platform/midi/alsa_seq.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <atomic>
#include <thread>

#include "platform/base/clock.h"

namespace plat::midi {

using namespace plat::audio;

namespace {

// The encoder and decoder hold a whole SysEx of up to this size.
constexpr size_t kSysExMax = 2 * 1024;

// The caller owns the handle and must close it. Null means no sequencer could be opened, which
// callers report as an empty list, false or kNoDriver.
snd_seq_t* OpenClient(int mode) {
    snd_seq_t* seq = nullptr;
    if (snd_seq_open(&seq, "default", mode, 0) < 0) return nullptr;
    snd_seq_set_client_name(seq, "vidcraft");
    return seq;
}

// Walks the clients and, within each, its ports, keeping those that have every capability bit in
// need. The list is a snapshot: ports may come and go afterwards.
std::vector<SeqPort> Ports(unsigned need) {
    std::vector<SeqPort> out;
    snd_seq_t* seq = OpenClient(SND_SEQ_OPEN_DUPLEX);
    if (!seq) return out;
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client;
    snd_seq_port_info_t* port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    // The query moves to the next higher number, so -1 makes it begin with client 0; the ports
    // below start the same way.
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        const int id = snd_seq_client_info_get_client(client);
        // Leaves out the client opened for this listing and the sequencer's own system client.
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM) continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            // One bit is not enough: a port that can be read but not subscribed to is skipped.
            if ((snd_seq_port_info_get_capability(port) & need) != need) continue;
            out.push_back({std::to_string(id) + ":" + std::to_string(snd_seq_port_info_get_port(port)),
                           std::string(snd_seq_client_info_get_name(client)) + ": " +
                               snd_seq_port_info_get_name(port)});
        }
    }
    snd_seq_close(seq);
    return out;
}

// Owns the client and the encoder; a null seq_ marks it closed, after which Send answers
// kInvalidHandle to a valid message.
class SeqOut final : public MidiOut {
public:
    SeqOut(snd_seq_t* seq, int port, snd_midi_event_t* encoder) : seq_(seq), port_(port), encoder_(encoder) {}
    ~SeqOut() override { Close(); }

    MMRESULT Send(const uint8_t* bytes, size_t count) override {
        if (!IsWholeMessage(bytes, count)) return kInvalidParam;
        if (!seq_) return kInvalidHandle;
        // Forgets running status and any half-encoded message, so each Send stands alone.
        snd_midi_event_reset_encode(encoder_);
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        // The encoder must take every byte and produce an event; with the type still NONE it is
        // waiting for more bytes.
        if (snd_midi_event_encode(encoder_, bytes, static_cast<long>(count), &ev) != static_cast<long>(count) ||
            ev.type == SND_SEQ_EVENT_NONE)
            return kInvalidParam;
        snd_seq_ev_set_source(&ev, port_);
        // No destination is named here: the connection made when opening decides who receives the
        // event.
        snd_seq_ev_set_subs(&ev);
        snd_seq_ev_set_direct(&ev);
        // Goes past the client's output buffer, so no drain call is needed.
        return snd_seq_event_output_direct(seq_, &ev) < 0 ? kNoDriver : kOk;
    }

    void Close() override {
        if (!seq_) return;
        snd_midi_event_free(encoder_);
        snd_seq_close(seq_);
        seq_ = nullptr;
    }

private:
    snd_seq_t* seq_;
    int port_;
    snd_midi_event_t* encoder_;
};

// The thread runs from construction until Close; Start and Stop only decide whether what it reads
// is delivered.
class SeqIn final : public MidiIn {
public:
    SeqIn(snd_seq_t* seq, snd_midi_event_t* decoder, Callback callback)
        : seq_(seq), decoder_(decoder), callback_(std::move(callback)), thread_([this] { Receive(); }) {}
    ~SeqIn() override { Close(); }

    MMRESULT Start() override {
        // Set before started_, so that a message let through by the new start is not timed from
        // the previous one.
        startTick_ = clock::TickCount();
        started_ = true;
        return kOk;
    }
    MMRESULT Stop() override {
        started_ = false;
        return kOk;
    }
    void Close() override {
        // Only the first call tears down; the destructor's call after an explicit Close returns
        // here.
        if (closed_.exchange(true)) return;
        // The thread uses the decoder and the client, so it must end before they are freed. Close
        // must not be called from the callback, which runs on this very thread.
        thread_.join();
        snd_midi_event_free(decoder_);
        snd_seq_close(seq_);
    }

private:
    void Receive() {
        const int n = snd_seq_poll_descriptors_count(seq_, POLLIN);
        std::vector<pollfd> fds(static_cast<size_t>(n));
        snd_seq_poll_descriptors(seq_, fds.data(), static_cast<unsigned>(n), POLLIN);
        std::vector<uint8_t> sysex;
        while (!closed_) {
            // Nothing wakes the poll on closing, so the 50 ms timeout bounds how long closed_ goes
            // unseen while idle.
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            snd_seq_event_t* ev = nullptr;
            // The client is non-blocking, so an empty queue gives a negative result and ends this
            // loop; a blocking read would keep Close waiting in join.
            while (snd_seq_event_input(seq_, &ev) >= 0 && ev) {
                uint8_t buf[kSysExMax];
                const long len = snd_midi_event_decode(decoder_, buf, sizeof buf, ev);
                // Events with no MIDI form decode to an error. Those arriving while stopped are
                // still read, so they do not pile up for the next Start.
                if (len <= 0 || !started_) continue;
                // A long SysEx comes in pieces; it is delivered whole.
                if (ev->type == SND_SEQ_EVENT_SYSEX) {
                    sysex.insert(sysex.end(), buf, buf + len);
                    // Without the closing F7 more pieces follow, so the bytes wait in sysex.
                    if (sysex.back() != 0xF7) continue;
                    Deliver(sysex);
                    sysex.clear();
                    continue;
                }
                Deliver(std::vector<uint8_t>(buf, buf + len));
            }
        }
    }
    void Deliver(std::vector<uint8_t> bytes) {
        MidiMessage m;
        m.bytes = std::move(bytes);
        m.timeMs = clock::TickCount() - startTick_;
        if (callback_) callback_(m);
    }

    snd_seq_t* seq_;
    snd_midi_event_t* decoder_;
    Callback callback_;
    std::atomic<bool> started_{false};
    std::atomic<bool> closed_{false};
    std::atomic<DWORD> startTick_{0};
    // Declared last: the thread starts during construction and uses the members above, which must
    // be initialised first.
    std::thread thread_;
};

bool ParseAddress(snd_seq_t* seq, const std::string& address, snd_seq_addr_t& out) {
    return snd_seq_parse_address(seq, &out, address.c_str()) >= 0;
}

}  // namespace

bool SequencerAvailable() {
    snd_seq_t* seq = OpenClient(SND_SEQ_OPEN_DUPLEX);
    if (!seq) return false;
    snd_seq_close(seq);
    return true;
}

// Capabilities are seen from the other program: our inputs are ports it lets others read from.
std::vector<SeqPort> SequencerInputs() { return Ports(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ); }
std::vector<SeqPort> SequencerOutputs() { return Ports(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE); }

MMRESULT OpenSequencerOut(const std::string& address, std::unique_ptr<MidiOut>& out) {
    snd_seq_t* seq = OpenClient(SND_SEQ_OPEN_OUTPUT);
    if (!seq) return kNoDriver;
    snd_seq_addr_t dest;
    // Readable, because the destination subscribes to this port to get our events.
    const int port = snd_seq_create_simple_port(seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    snd_midi_event_t* encoder = nullptr;
    // The encoder is created last, so no failure leaves one to free; closing the client removes
    // its port and connection too.
    if (port < 0 || !ParseAddress(seq, address, dest) || snd_seq_connect_to(seq, port, dest.client, dest.port) < 0 ||
        snd_midi_event_new(kSysExMax, &encoder) < 0) {
        snd_seq_close(seq);
        return kNoDriver;
    }
    out = std::make_unique<SeqOut>(seq, port, encoder);
    return kOk;
}

MMRESULT OpenSequencerIn(const std::string& address, MidiIn::Callback callback, std::unique_ptr<MidiIn>& in,
                         std::string* ownAddress) {
    snd_seq_t* seq = OpenClient(SND_SEQ_OPEN_DUPLEX);
    if (!seq) return kNoDriver;
    // Receive relies on this to notice an empty queue.
    snd_seq_nonblock(seq, 1);
    const int port = snd_seq_create_simple_port(seq, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    snd_seq_addr_t source;
    snd_midi_event_t* decoder = nullptr;
    // With an empty address nothing is parsed or connected, and the port waits for others to
    // subscribe.
    if (port < 0 || (!address.empty() && (!ParseAddress(seq, address, source) ||
                                          snd_seq_connect_from(seq, port, source.client, source.port) < 0)) ||
        snd_midi_event_new(kSysExMax, &decoder) < 0) {
        snd_seq_close(seq);
        return kNoDriver;
    }
    snd_midi_event_no_status(decoder, 1);  // every message with its status byte
    if (ownAddress) *ownAddress = std::to_string(snd_seq_client_id(seq)) + ":" + std::to_string(port);
    in = std::make_unique<SeqIn>(seq, decoder, std::move(callback));
    return kOk;
}

}  // namespace plat::midi
