#include "ui/windows/frame_style.h"

#include <typeinfo>

#include "platform/machine/heap.h"

namespace gasbox {

void* FrameStyle::operator new(std::size_t size) {
    return platform::heapAlloc(size);
}

void FrameStyle::operator delete(void* p, std::size_t size) {
    platform::heapFree(p, size);
}

void FrameStyle::draw(int16_t, int16_t, int16_t, int16_t) const {}
int16_t FrameStyle::topWidth() const {
    return 0;
}
int16_t FrameStyle::bottomWidth() const {
    return 0;
}
int16_t FrameStyle::leftWidth() const {
    return 0;
}
int16_t FrameStyle::rightWidth() const {
    return 0;
}

LineFrame::LineFrame(uint8_t colour) : FrameStyle(), lineColour(colour) {}

void LineFrame::draw(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const {
    const auto left = static_cast<int16_t>(x1 - 1);
    const auto right = static_cast<int16_t>(x2 + 1);
    const auto top = static_cast<int16_t>(y1 - 1);
    const auto bottom = static_cast<int16_t>(y2 + 1);
    gfx::setColour(lineColour);
    gfx::moveTo(left, top);
    gfx::lineTo(left, bottom);
    gfx::lineTo(right, bottom);
    gfx::lineTo(right, top);
    gfx::lineTo(left, top);
}

int16_t LineFrame::topWidth() const {
    return 1;
}
int16_t LineFrame::bottomWidth() const {
    return 1;
}
int16_t LineFrame::leftWidth() const {
    return 1;
}
int16_t LineFrame::rightWidth() const {
    return 1;
}

GapFrame::GapFrame(uint8_t colour, uint8_t width) : LineFrame(colour), hWidth(width) {}

int16_t GapFrame::leftWidth() const {
    return hWidth;
}
int16_t GapFrame::rightWidth() const {
    return hWidth;
}

DoubleFrame::DoubleFrame(uint8_t colour, uint8_t width, uint8_t height)
    : GapFrame(colour, width), vWidth(height) {}

void DoubleFrame::draw(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const {
    LineFrame::draw(x1, x2, y1, y2);
    LineFrame::draw(static_cast<int16_t>(x1 - hWidth + 1), static_cast<int16_t>(x2 + hWidth - 1),
                    static_cast<int16_t>(y1 - vWidth + 1), static_cast<int16_t>(y2 + vWidth - 1));
}

int16_t DoubleFrame::topWidth() const {
    return vWidth;
}
int16_t DoubleFrame::bottomWidth() const {
    return vWidth;
}

// The lookups compare the exact class: a DoubleFrame is also a LineFrame, but it must never
// be handed out as one.

FrameStyle* FrameStyles::plain() {
    for (FrameStyle* s = first_; s != nullptr; s = s->next) {
        if (typeid(*s) == typeid(FrameStyle)) return s;
    }
    return adopt(new FrameStyle());
}

LineFrame* FrameStyles::line(uint8_t colour) {
    for (FrameStyle* s = first_; s != nullptr; s = s->next) {
        if (typeid(*s) == typeid(LineFrame)) {
            auto* l = static_cast<LineFrame*>(s);
            if (l->lineColour == colour) return l;
        }
    }
    return adopt(new LineFrame(colour));
}

DoubleFrame* FrameStyles::doubleLine(uint8_t colour, uint8_t gapX, uint8_t gapY) {
    const auto h = static_cast<uint8_t>(gapX + 2);
    const auto v = static_cast<uint8_t>(gapY + 2);
    for (FrameStyle* s = first_; s != nullptr; s = s->next) {
        if (typeid(*s) == typeid(DoubleFrame)) {
            auto* d = static_cast<DoubleFrame*>(s);
            if (d->lineColour == colour && d->hWidth == h && d->vWidth == v) return d;
        }
    }
    return adopt(new DoubleFrame(colour, h, v));
}

DoubleFrame* FrameStyles::doubleLineAspect(uint8_t colour, uint8_t gap, gfx::AspectRatio aspect) {
    // 32-bit, truncating; a zero yasp would be a broken library, not a screen.
    const int32_t x = aspect.x;
    const int32_t y = aspect.y == 0 ? 1 : aspect.y;
    const int32_t gapY = (int32_t{gap} * x + x / 2) / y;
    return doubleLine(colour, gap, static_cast<uint8_t>(gapY));
}

void FrameStyles::destroy(FrameStyle* style, bool releaseMemory) {
    if (first_ == style) {
        first_ = style->next;
    } else {
        for (FrameStyle* s = first_; s != nullptr; s = s->next) {
            if (s->next == style) {
                s->next = style->next;
                break;
            }
        }
    }
    if (releaseMemory) {
        delete style;
    } else {
        style->~FrameStyle();
    }
}

void FrameStyles::release(FrameStyle* style) {
    style->refCount = static_cast<int16_t>(style->refCount - 1);
    if (style->refCount == 0) destroy(style, true);
}

}  // namespace gasbox
