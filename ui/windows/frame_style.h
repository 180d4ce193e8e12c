#pragma once
// Frame styles: how wide a window's frame is on each side and how it is drawn. Styles are
// immutable and shared; the registry finds them by their parameters, the windows count them.

#include <cstddef>
#include <cstdint>

namespace gasbox {

// No frame at all. The base of the family; it also keeps the registry links.
class FrameStyle {
  public:
    FrameStyle();
    FrameStyle(const FrameStyle&) = delete;
    FrameStyle& operator=(const FrameStyle&) = delete;
    // Leaves the registry. `delete` also releases the memory; destroy(false) does not.
    virtual ~FrameStyle();

    // Draws the frame around the inner rectangle x1..x2, y1..y2 (both x first).
    virtual void draw(int16_t x1, int16_t x2, int16_t y1, int16_t y2) const;
    virtual int16_t topWidth() const;
    virtual int16_t bottomWidth() const;
    virtual int16_t leftWidth() const;
    virtual int16_t rightWidth() const;

    // The destructor, with or without release of the object's memory.
    void destroy(bool releaseMemory);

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

// Every live style, newest first.
extern FrameStyle* frameRegistry;

// Find or make; the reference count is left alone.
FrameStyle* plainFrame();
LineFrame* lineFrame(uint8_t colour);
DoubleFrame* doubleFrame(uint8_t colour, uint8_t gapX, uint8_t gapY);
// The vertical gap scaled by the display's aspect ratio, so both gaps look equally wide.
DoubleFrame* doubleFrameAspect(uint8_t colour, uint8_t gap);

}  // namespace gasbox
