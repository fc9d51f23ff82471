#pragma once
// One libavfilter graph (buffer source(s) -> filter -> buffer sink) on a
// single thread, fed the same frame again and again: the peer the frame
// effects are measured against.

#include <cstdint>
#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

class AvFilterPeer {
public:
    // `filter`: the filter chain between the inputs and the sink ("lutrgb=..."),
    // taking `inputs` (1 or 2) frames of the size and pixel format.
    AvFilterPeer(int width, int height, AVPixelFormat format, const std::string& filter, int inputs = 1) {
        graph_ = avfilter_graph_alloc();
        graph_->nb_threads = 1;
        std::string desc;
        for (int i = 0; i < inputs; ++i) {
            desc += "buffer@in" + std::to_string(i) + "=video_size=" + std::to_string(width) + "x" +
                    std::to_string(height) + ":pix_fmt=" + av_get_pix_fmt_name(format) +
                    ":time_base=1/25:pixel_aspect=1/1[i" + std::to_string(i) + "];";
        }
        for (int i = 0; i < inputs; ++i) desc += "[i" + std::to_string(i) + "]";
        desc += filter + ",buffersink@out";
        AVFilterInOut* in = nullptr;
        AVFilterInOut* out = nullptr;
        ok_ = avfilter_graph_parse2(graph_, desc.c_str(), &in, &out) >= 0 && avfilter_graph_config(graph_, nullptr) >= 0;
        avfilter_inout_free(&in);
        avfilter_inout_free(&out);
        for (int i = 0; ok_ && i < inputs; ++i) {
            sources_[i] = avfilter_graph_get_filter(graph_, ("buffer@in" + std::to_string(i)).c_str());
            frames_[i] = av_frame_alloc();
            frames_[i]->width = width;
            frames_[i]->height = height;
            frames_[i]->format = format;
            ok_ = sources_[i] != nullptr && av_frame_get_buffer(frames_[i], 64) >= 0;
            if (ok_) {
                // Noise, like the effect benchmarks' frames.
                uint32_t x = 1u + static_cast<uint32_t>(i);
                for (int p = 0; p < 4 && frames_[i]->data[p] != nullptr; ++p)
                    for (int y = 0; y < height; ++y)
                        for (int b = 0; b < frames_[i]->linesize[p]; ++b)
                            frames_[i]->data[p][y * frames_[i]->linesize[p] + b] = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
            }
        }
        inputs_ = inputs;
        sink_ = avfilter_graph_get_filter(graph_, "buffersink@out");
        result_ = av_frame_alloc();
        ok_ = ok_ && sink_ != nullptr;
    }
    ~AvFilterPeer() {
        for (AVFrame*& f : frames_) av_frame_free(&f);
        av_frame_free(&result_);
        avfilter_graph_free(&graph_);
    }
    AvFilterPeer(const AvFilterPeer&) = delete;
    AvFilterPeer& operator=(const AvFilterPeer&) = delete;

    bool Ok() const { return ok_; }
    // The frame the last Run gave out (valid until the next Run).
    const AVFrame* Result() const { return result_; }
    // One frame through the graph; false when none came out.
    // A one-input graph gets the frame it gave back last time, the only
    // reference to it, so a filter that can works in place as the effects do.
    bool Run() {
        if (!ok_) return false;
        if (inputs_ == 1 && result_->buf[0] == nullptr && av_frame_ref(result_, frames_[0]) >= 0)
            av_frame_make_writable(result_);
        for (int i = 0; i < inputs_; ++i) {
            AVFrame* f = inputs_ == 1 ? result_ : frames_[i];
            f->pts = pts_;
            if (av_buffersrc_add_frame_flags(sources_[i], f, inputs_ == 1 ? 0 : AV_BUFFERSRC_FLAG_KEEP_REF) < 0)
                return false;
        }
        ++pts_;
        const bool got = av_buffersink_get_frame(sink_, result_) >= 0;
        if (inputs_ > 1) av_frame_unref(result_);
        return got;
    }

private:
    AVFilterGraph* graph_ = nullptr;
    AVFilterContext* sources_[2] = {nullptr, nullptr};
    AVFilterContext* sink_ = nullptr;
    AVFrame* frames_[2] = {nullptr, nullptr};
    AVFrame* result_ = nullptr;
    int inputs_ = 1;
    int64_t pts_ = 0;
    bool ok_ = false;
};
