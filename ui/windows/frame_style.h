#pragma once
// Frame styles: how wide a window's frame is on each side and how it is drawn. Styles are
// immutable and shared; a screen's registry finds them by their parameters, the windows count
// them.

#include <cstddef>
#include <cstdint>

#include "platform/machine/graphics.h"

namespace gasbox {

// No frame at all. The base of the family; it also keeps the registry link.
class FrameStyle {
  public:
    FrameStyle() = default;
    FrameStyle(const FrameStyle&) = delete;
    FrameStyle& operator=(const FrameStyle&) = delete;
    virtual ~FrameStyle() = default;

    // Draws the frame around the inner rectangle x1..x2, y1..y2 (both x first).
    virtual void draw(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const;
    virtual int16_t topWidth() const;
    virtual int16_t bottomWidth() const;
    virtual int16_t leftWidth() const;
    virtual int16_t rightWidth() const;

    // Styles live on the program's heap, so running out of it stops with error 203.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    int16_t refCount = 0;
    FrameStyle* next = nullptr;
};

// One solid line on the window's outer edge.
class LineFrame : public FrameStyle {
  public:
    explicit LineFrame(uint8_t colour);
    void draw(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const override;
    int16_t topWidth() const override;
    int16_t bottomWidth() const override;
    int16_t leftWidth() const override;
    int16_t rightWidth() const override;

    uint8_t lineColour;
};

// A line frame whose left and right sides are hWidth wide. Only DoubleFrame builds on it.
class GapFrame : public LineFrame {
  public:
    GapFrame(uint8_t colour, uint8_t hWidth);
    int16_t leftWidth() const override;
    int16_t rightWidth() const override;

    uint8_t hWidth;
};

// Two lines with a gap between them: widths are the gap plus one pixel for each line.
class DoubleFrame : public GapFrame {
  public:
    DoubleFrame(uint8_t colour, uint8_t hWidth, uint8_t vWidth);
    void draw(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const override;
    int16_t topWidth() const override;
    int16_t bottomWidth() const override;

    uint8_t vWidth;
};

// Every live style of a screen, newest first. The lookups find or make a style and leave its
// reference count alone.
class FrameStyles {
  public:
    FrameStyles() = default;
    FrameStyles(const FrameStyles&) = delete;
    FrameStyles& operator=(const FrameStyles&) = delete;

    FrameStyle* first() const { return first_; }

    FrameStyle* plain();
    LineFrame* line(uint8_t colour);
    DoubleFrame* doubleLine(uint8_t colour, uint8_t gapX, uint8_t gapY);
    // The vertical gap scaled by the display's aspect ratio, so both gaps look equally wide.
    DoubleFrame* doubleLineAspect(uint8_t colour, uint8_t gap, gfx::AspectRatio aspect);

    // Takes the style out of the registry (a style not in it is left alone), then runs its
    // destructor, and frees its memory when asked to.
    void destroy(FrameStyle* style, bool releaseMemory);
    // One window fewer uses the style; the last one takes it along.
    void release(FrameStyle* style);

  private:
    template <typename Style>
    Style* adopt(Style* style) {
        style->next = first_;
        first_ = style;
        return style;
    }

    FrameStyle* first_ = nullptr;
};

}  // namespace gasbox
