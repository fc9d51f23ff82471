// Pictures drawn into a memory render context set the context's alpha from the
// picture and land in the context's own picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "gui/rendering/render_context_drawing.h"

namespace gui_render_context_drawing_test {

// A 4 × 4 picture of one colour: 32-bit premultiplied with half alpha, or 24-bit.
void Fill(CQZ_DIB& image, int bits) {
    ASSERT_NE(image.CreateFromParams(4, 4, bits, 0), 0);
    uint8_t* p = image.GetBits();
    ASSERT_NE(p, nullptr);
    const int bytes = bits / 8;
    const int stride = (4 * bytes + 3) & ~3;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            uint8_t* pixel = p + row * stride + column * bytes;
            pixel[0] = 0xFF;  // blue
            pixel[1] = 0;
            pixel[2] = 0;
            if (bytes == 4) pixel[3] = 0x80;
        }
    }
    if (bits == 32) {
        ASSERT_TRUE(image.PremultiplyAlpha());
    }
}

// Each form, in turn, on a fresh 8 × 8 context.
enum class Form { kDraw, kPart, kStretch, kPlaced };

bool DrawBy(Form form, const CQZ_DIB& image, IQZMemoryRC* context) {
    switch (form) {
        case Form::kDraw: return Draw(image, context, 0, 0) != 0;
        case Form::kPart: return DrawPart(image, context, 0, 0, 4, 4, 0, 0) != 0;
        case Form::kStretch: return StretchDraw(image, context, 0, 0, 4, 4, 0, 0, 4, 4) != 0;
        case Form::kPlaced: {
            QZBitmapPlacement placement;
            return DrawPlaced(image, context, RECT{0, 0, 4, 4}, placement);
        }
    }
    return false;
}

TEST(RenderContextDrawing, EveryFormTellsTheContextThePicturesAlphaAndDrawsIntoIt) {
    CQZ_DIB alpha, opaque;
    Fill(alpha, 32);
    Fill(opaque, 24);
    ASSERT_TRUE(alpha.HasAlpha());
    ASSERT_FALSE(opaque.HasAlpha());
    for (Form form : {Form::kDraw, Form::kPart, Form::kStretch, Form::kPlaced}) {
        SCOPED_TRACE(static_cast<int>(form));
        for (const CQZ_DIB* image : {&alpha, &opaque}) {
            CQZControlRC context;
            context.SetSize(8, 8);
            context.SetAlpha(!image->HasAlpha());  // the opposite of what the picture needs
            ASSERT_NE(context.GetDC(), nullptr);
            ASSERT_NE(context.Pixels(), nullptr);
            std::memset(context.Pixels(), 0, 8 * 8 * 4);
            DrawBy(form, *image, &context);
            EXPECT_EQ(context.HasAlpha(), image->HasAlpha());
            // The picture is in the context's top-left corner and nowhere else.
            uint32_t drawn = 0, outside = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const uint32_t pixel = context.Pixels()[y * 8 + x];
                    if (x < 4 && y < 4) drawn += (pixel & 0xFF) != 0 ? 1 : 0;
                    else outside += pixel != 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(drawn, 16u);
            EXPECT_EQ(outside, 0u);
        }
    }
}

TEST(RenderContextDrawing, WithoutAContextNothingIsDrawn) {
    CQZ_DIB image;
    Fill(image, 24);
    IQZMemoryRC* none = nullptr;
    EXPECT_EQ(Draw(image, none, 0, 0), 0);
    EXPECT_EQ(DrawPart(image, none, 0, 0, 4, 4, 0, 0), 0);
    EXPECT_EQ(StretchDraw(image, none, 0, 0, 4, 4, 0, 0, 4, 4), 0);
    EXPECT_FALSE(DrawPlaced(image, none, RECT{0, 0, 4, 4}, QZBitmapPlacement{}));
}

}  // namespace gui_render_context_drawing_test
