/*
 * Adapts a memory render context to the surface interface of the controls: a control sizes it,
 * draws between Begin and End, then copies the result out.
 */
#include "gui/controls/install/control_surfaces.h"

#include "gui/rendering/memory_render_context.h"

namespace {

class RenderContextSurface : public IQZControlSurface {
public:
    void Resize(int cx, int cy) override { context_.SetSize(cx, cy); }
    IQZMemoryRC& Begin(CDC* dc) override {
        context_.BeginDraw(dc);
        open_ = true;
        return context_;
    }
    void End() override {
        context_.EndDraw();
        open_ = false;
    }
    CDC* ContextDC(const IQZMemoryRC* context) override {
        // The device context is handed out only between Begin and End, and only for this surface's
        // own context.
        return open_ && context == &context_ ? context_.GetDC() : nullptr;
    }
    void CopyTo(CDC* dc, const RECT& rect) override { context_.Draw(dc, &rect, nullptr); }

private:
    CQZControlRC context_;
    bool open_ = false;
};

}  // namespace

std::unique_ptr<IQZControlSurface> MakeRenderContextSurface() { return std::make_unique<RenderContextSurface>(); }
