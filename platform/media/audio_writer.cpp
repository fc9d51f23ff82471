/*
 * Passes each call on to a container output and an audio encoder stream, which is handed that
 * output whenever it opens, writes or flushes; Open must succeed before Write or Finish.
 */
#include "platform/media/audio_writer.h"

#include "platform/media/mux.h"

namespace plat::media {

struct AudioWriter::Impl {
    detail::Output out;
    detail::AudioEncoderStream audio;
};

AudioWriter::AudioWriter() = default;
AudioWriter::~AudioWriter() = default;

MediaError AudioWriter::Open(const std::string& path, const AudioWriteOptions& o) {
    // Opening again drops the previous output and encoder first. If a later step fails, impl_
    // stays set, so Write and Finish also check out.Open().
    impl_ = std::make_unique<Impl>();
    if (MediaError e = impl_->out.Choose(path, o.container)) return e;
    if (MediaError e = impl_->audio.Open(impl_->out, o)) return e;
    impl_->out.SetTags(o.tags);
    return impl_->out.Begin();
}

MediaError AudioWriter::Write(const void* samples, int frames) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    return impl_->audio.Write(impl_->out, samples, frames);
}

MediaError AudioWriter::Finish(bool replace) {
    if (!impl_ || !impl_->out.Open()) return MakeMediaError(MediaErrc::InvalidArgument, {}, "writer is not open");
    // A failed flush returns before End, so the file does not get its name here.
    if (MediaError e = impl_->audio.Flush(impl_->out)) return e;
    return impl_->out.End(replace);
}

MediaError AudioWriter::Rename(const std::string& path, bool replace) {
    // Unlike Write, this does not require an open output.
    if (!impl_) return MakeMediaError(MediaErrc::InvalidArgument, path, "no complete file to name");
    return impl_->out.Rename(path, replace);
}

void AudioWriter::Abort() {
    if (impl_) impl_->out.Abandon();
}

int64_t AudioWriter::BytesWritten() const { return impl_ ? impl_->out.BytesWritten() : 0; }

}  // namespace plat::media
