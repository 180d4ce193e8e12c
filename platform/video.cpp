/*
 * Emulates a display adapter in one shared Machine, whose picture lies either in four bit planes
 * or in a chunky array of one byte a pixel. Port writes set the registers that steer readVideo and
 * writeVideo, while the pixel and span functions change the same memory without looking at
 * registers or latches. Scan-out turns either layout into palette indices or 32-bit colours.
 * Entering a graphics mode clears memory and registers, so any register setup has to come after
 * it.
 */
#include "platform/video.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/adapter.h"
#include "platform/graphics.h"

namespace platform {

namespace {

constexpr std::size_t PLANE_SIZE = 0x10000;  // every 16-bit offset lands inside a plane
constexpr int BYTES_PER_ROW = 80;
constexpr int CHUNKY_SIZE = 720 * 348;  // the largest chunky screen (Hercules)

// Graphics controller registers.
constexpr int GC_SET_RESET = 0;
constexpr int GC_ENABLE_SET_RESET = 1;
constexpr int GC_COLOUR_COMPARE = 2;
constexpr int GC_DATA_ROTATE = 3;
constexpr int GC_READ_MAP = 4;
constexpr int GC_MODE = 5;
constexpr int GC_COLOUR_DONT_CARE = 7;
constexpr int GC_BIT_MASK = 8;
constexpr int SEQ_MAP_MASK = 2;

// Both memories are allocated at full size whatever the adapter or mode, so a mode change only
// clears them. The planes lie end to end: offset 5 of plane 2 is at 2 * PLANE_SIZE + 5.
struct Machine {
    Adapter adapter = Adapter::VGA;
    bool graphics = false;
    ModeInfo mode;
    std::vector<uint8_t> planes = std::vector<uint8_t>(4 * PLANE_SIZE);
    std::vector<uint8_t> chunky = std::vector<uint8_t>(CHUNKY_SIZE);
    std::array<uint8_t, 16> gc{};
    uint8_t gcIndex = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t seqIndex = 0;
    // One byte per plane, loaded by readVideo and merged into the planes by writeVideo.
    std::array<uint8_t, 4> latch{};
    uint64_t generation = 0;
};

// Built at the first call, so code that runs during static initialisation can use it too.
Machine& machine() {
    static Machine m;
    return m;
}

uint8_t* plane(Machine& m, int p) {
    return m.planes.data() + static_cast<std::size_t>(p) * PLANE_SIZE;
}

// The masks start open: with a zero map mask writeVideo would change no plane, and with a zero bit
// mask it would only put the latches back.
void powerOnRegisters(Machine& m) {
    m.gc.fill(0);
    m.gc[GC_COLOUR_DONT_CARE] = 0x0F;
    m.gc[GC_BIT_MASK] = 0xFF;
    m.gcIndex = 0;
    m.seq.fill(0);
    m.seq[SEQ_MAP_MASK] = 0x0F;
    m.seqIndex = 0;
    m.latch.fill(0);
}

void clearMemory(Machine& m) {
    std::fill(m.planes.begin(), m.planes.end(), uint8_t{0});
    std::fill(m.chunky.begin(), m.chunky.end(), uint8_t{0});
}

bool hasPlanes(const Machine& m) {
    return m.adapter == Adapter::VGA || m.adapter == Adapter::EGA;
}

bool onScreen(const Machine& m, int x, int y) {
    return x >= 0 && y >= 0 && x < m.mode.width && y < m.mode.height;
}

// Monochrome colours shrink to 0 or 1 so that XOR works: drawing colours 7 and 15 over each other
// gives 1 ^ 1 = 0, dark again, where the raw values would leave 8.
uint8_t chunkyValue(const ModeInfo& mode, uint8_t colour) {
    if (mode.monochrome) return colour != 0 ? 1 : 0;
    return colour & mode.colourMask;
}

// Eight pixels of one plane byte spread to eight bytes of 0/1, leftmost pixel (bit 7) first
// in memory.
constexpr std::array<uint64_t, 256> makeSpread() {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            const uint64_t bit = (static_cast<unsigned>(b) >> (7 - i)) & 1u;
            // The byte position depends on the machine's byte order, so that copying the word to
            // memory puts the leftmost pixel first on either kind.
            const int byteIndex = std::endian::native == std::endian::little ? i : 7 - i;
            v |= bit << (8 * byteIndex);
        }
        t[static_cast<std::size_t>(b)] = v;
    }
    return t;
}
constexpr std::array<uint64_t, 256> SPREAD = makeSpread();

// Indices of the eight pixels at one planar byte offset.
inline uint64_t planarByte(const uint8_t* p0, std::size_t off) {
    // Each spread byte is 0 or 1, so a shift of up to 3 stays inside its byte and every result is
    // 0 to 15. A pixel set in planes 0 and 2 gives 1 | 4 = 5.
    return SPREAD[p0[off]] | (SPREAD[p0[off + PLANE_SIZE]] << 1) |
           (SPREAD[p0[off + 2 * PLANE_SIZE]] << 2) | (SPREAD[p0[off + 3 * PLANE_SIZE]] << 3);
}

uint32_t rgbaWord(uint32_t rgb) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                              static_cast<uint8_t>(rgb), 0xFF};
    uint32_t w;
    std::memcpy(&w, bytes, 4);
    return w;
}

// The 16 colours a frame's pixel values show as.
std::array<uint32_t, 16> rgbaPalette(bool monochrome) {
    std::array<uint32_t, 16> pal{};
    const auto& std16 = standardPalette();
    for (std::size_t i = 0; i < 16; ++i)
        pal[i] = rgbaWord(monochrome ? (i == 0 ? 0u : MONOCHROME_INK) : std16[i]);
    return pal;
}

}  // namespace

void resetMachine(Adapter adapter) {
    Machine& m = machine();
    m.adapter = adapter;
    m.graphics = false;
    m.mode = ModeInfo{};
    clearMemory(m);
    powerOnRegisters(m);
    // Counted on rather than set back to zero, so that a host comparing with the number it last
    // saw notices the reset.
    ++m.generation;
    gfx::resetGraphics();
}

Adapter machineAdapter() {
    return machine().adapter;
}

void enterGraphicsMode(const ModeInfo& mode) {
    Machine& m = machine();
    m.mode = mode;
    // Keeps y * width + x inside the chunky array, on which the pixel functions rely: a width of
    // 1000 would be cut to 250 rows.
    if (m.mode.surface == Surface::Chunky && m.mode.width * m.mode.height > CHUNKY_SIZE)
        m.mode.height = CHUNKY_SIZE / std::max(m.mode.width, 1);  // no such mode exists
    m.graphics = true;
    clearMemory(m);
    powerOnRegisters(m);
    ++m.generation;
}

// Mode and memory stay as they are, so scanOut still delivers the last picture, and the pixel
// functions, which do not test the flag, still draw on it.
void leaveGraphicsMode() {
    Machine& m = machine();
    m.graphics = false;
    ++m.generation;
}

bool inGraphicsMode() {
    return machine().graphics;
}
const ModeInfo& screenMode() {
    return machine().mode;
}

// The index masks match the array sizes, 16 and 8, so a data write cannot land outside them. The
// generation stays the same, since registers alone do not alter the picture.
void outPort(uint16_t port, uint8_t value) {
    Machine& m = machine();
    switch (port) {
        case GC_INDEX_PORT:
            m.gcIndex = value & 0x0F;
            break;
        case GC_DATA_PORT:
            m.gc[m.gcIndex] = value;
            break;
        case SEQ_INDEX_PORT:
            m.seqIndex = value & 0x07;
            break;
        case SEQ_DATA_PORT:
            m.seq[m.seqIndex] = value;
            break;
        default:
            break;  // nothing else is wired
    }
}

uint8_t inPort(uint16_t port) {
    const Machine& m = machine();
    switch (port) {
        case GC_INDEX_PORT:
            return m.gcIndex;
        case GC_DATA_PORT:
            return m.gc[m.gcIndex];
        case SEQ_INDEX_PORT:
            return m.seqIndex;
        case SEQ_DATA_PORT:
            return m.seq[m.seqIndex];
        default:
            return 0xFF;  // an unconnected port reads all ones
    }
}

uint8_t readVideo(uint16_t segment, uint16_t offset) {
    Machine& m = machine();
    if (segment != VIDEO_SEGMENT || !hasPlanes(m)) return 0xFF;
    // The latches load in both read modes, before the result is worked out. A caller may read just
    // for this, to prepare the write that follows.
    for (int p = 0; p < 4; ++p) m.latch[static_cast<std::size_t>(p)] = plane(m, p)[offset];
    if (m.gc[GC_MODE] & 0x08) {
        // Read mode 1: a 1 for every pixel whose colour matches the compare colour in the
        // planes that count.
        uint8_t result = 0xFF;
        for (std::size_t p = 0; p < 4; ++p) {
            if (!((m.gc[GC_COLOUR_DONT_CARE] >> p) & 1)) continue;
            const uint8_t want = ((m.gc[GC_COLOUR_COMPARE] >> p) & 1) ? 0xFF : 0x00;
            // The inverted XOR leaves a 1 where the plane's bit equals the wanted one: latch 0xF0
            // against 0xFF gives 0xF0. Planes that do not count are skipped, so with none counting
            // the result is 0xFF.
            result &= static_cast<uint8_t>(~(m.latch[p] ^ want));
        }
        return result;
    }
    return m.latch[m.gc[GC_READ_MAP] & 3];
}

// The byte passes through rotation, set/reset, the logical function and the bit mask, in that
// order. Writing does not load the latches, so to keep a byte's other pixels the caller must first
// read the same offset.
void writeVideo(uint16_t segment, uint16_t offset, uint8_t value) {
    Machine& m = machine();
    if (segment != VIDEO_SEGMENT || !hasPlanes(m)) return;
    const int writeMode = m.gc[GC_MODE] & 3;
    const int rotate = m.gc[GC_DATA_ROTATE] & 7;
    const int function = (m.gc[GC_DATA_ROTATE] >> 3) & 3;
    // Rotates right: 0x81 by 1 becomes 0xC0. With a rotation of 0 the left shift by 8 falls
    // outside the byte and the value is unchanged.
    const uint8_t rotated =
        static_cast<uint8_t>(((value >> rotate) | (value << (8 - rotate))) & 0xFF);
    uint8_t mask = m.gc[GC_BIT_MASK];
    // In write mode 3 the program's byte selects pixels rather than colour, which comes from
    // set/reset below whatever the enable register says.
    if (writeMode == 3) mask &= rotated;
    for (int p = 0; p < 4; ++p) {
        if (!((m.seq[SEQ_MAP_MASK] >> p) & 1)) continue;
        const uint8_t latch = m.latch[static_cast<std::size_t>(p)];
        uint8_t data;
        // Write mode 1 copies the latches and ignores value, function and bit mask, so one read
        // and one write move eight pixels in all selected planes.
        if (writeMode == 1) {
            plane(m, p)[offset] = latch;
            continue;
        }
        // In write mode 2 the low four bits of the value are a colour: 5 fills planes 0 and 2 with
        // ones and the others with zeros.
        if (writeMode == 2)
            data = ((value >> p) & 1) ? 0xFF : 0x00;
        else if (writeMode == 3 || ((m.gc[GC_ENABLE_SET_RESET] >> p) & 1))
            data = ((m.gc[GC_SET_RESET] >> p) & 1) ? 0xFF : 0x00;
        else
            data = rotated;
        switch (function) {
            case 1:
                data &= latch;
                break;
            case 2:
                data |= latch;
                break;
            case 3:
                data ^= latch;
                break;
            default:
                break;
        }
        // Bits outside the mask come from the latch, not from the memory being written: data 0xFF,
        // mask 0x0F and latch 0xA0 store 0xAF.
        plane(m, p)[offset] = static_cast<uint8_t>((data & mask) | (latch & ~mask));
    }
    // Counts up even if the stored bytes come out the same; a host may then redraw needlessly but
    // misses no change.
    ++m.generation;
}

void writeScreenPixel(int x, int y, uint8_t colour) {
    Machine& m = machine();
    if (!onScreen(m, x, y)) return;
    if (m.mode.surface == Surface::Chunky) {
        m.chunky[static_cast<std::size_t>(y * m.mode.width + x)] = chunkyValue(m.mode, colour);
    } else {
        // Pixel (10, 2) is in byte 2 * 80 + 1 = 161, at bit 0x80 >> 2 = 0x20.
        const std::size_t off = static_cast<std::size_t>(y * BYTES_PER_ROW + x / 8);
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        for (int p = 0; p < 4; ++p) {
            uint8_t& b = plane(m, p)[off];
            // Clears the bit in planes where the colour has a 0, so the old colour does not show
            // through.
            b = ((colour >> p) & 1) ? (b | bit) : (b & ~bit);
        }
    }
    ++m.generation;
}

// Drawing the same colour twice restores the pixel, in either layout.
void xorScreenPixel(int x, int y, uint8_t colour) {
    Machine& m = machine();
    if (!onScreen(m, x, y)) return;
    if (m.mode.surface == Surface::Chunky) {
        m.chunky[static_cast<std::size_t>(y * m.mode.width + x)] ^= chunkyValue(m.mode, colour);
    } else {
        const std::size_t off = static_cast<std::size_t>(y * BYTES_PER_ROW + x / 8);
        const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        for (int p = 0; p < 4; ++p)
            if ((colour >> p) & 1) plane(m, p)[off] ^= bit;
    }
    ++m.generation;
}

uint8_t readScreenPixel(int x, int y) {
    Machine& m = machine();
    if (!onScreen(m, x, y)) return 0;
    if (m.mode.surface == Surface::Chunky)
        return m.chunky[static_cast<std::size_t>(y * m.mode.width + x)];
    const std::size_t off = static_cast<std::size_t>(y * BYTES_PER_ROW + x / 8);
    // The same bit as in writeScreenPixel, counted from the right so that it can be shifted down
    // to bit 0.
    const int shift = 7 - (x & 7);
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p) c |= static_cast<uint8_t>(((plane(m, p)[off] >> shift) & 1) << p);
    return c;
}

// Both ends belong to the span. It is clipped to the screen, and ends given in reverse order draw
// nothing rather than being swapped.
void fillScreenSpan(int x0, int x1, int y, uint8_t colour) {
    Machine& m = machine();
    if (y < 0 || y >= m.mode.height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m.mode.width - 1);
    if (x0 > x1) return;
    if (m.mode.surface == Surface::Chunky) {
        uint8_t* row = m.chunky.data() + static_cast<std::size_t>(y * m.mode.width);
        std::fill(row + x0, row + x1 + 1, chunkyValue(m.mode, colour));
    } else {
        const int first = x0 / 8, last = x1 / 8;
        for (int p = 0; p < 4; ++p) {
            uint8_t* row = plane(m, p) + static_cast<std::size_t>(y * BYTES_PER_ROW);
            const uint8_t fill = ((colour >> p) & 1) ? 0xFF : 0x00;
            for (int b = first; b <= last; ++b) {
                // Only the end bytes are cut: a span from 3 to 12 uses 0x1F in byte 0 and 0xF8 in
                // byte 1. When both ends share a byte, both cuts apply to it.
                uint8_t mask = 0xFF;
                if (b == first) mask &= static_cast<uint8_t>(0xFF >> (x0 & 7));
                if (b == last) mask &= static_cast<uint8_t>(0xFF << (7 - (x1 & 7)));
                row[b] = static_cast<uint8_t>((row[b] & ~mask) | (fill & mask));
            }
        }
    }
    ++m.generation;
}

void scanOut(IndexedFrame& frame) {
    const Machine& m = machine();
    frame.width = m.mode.width;
    frame.height = m.mode.height;
    frame.monochrome = m.mode.monochrome;
    frame.pixelAspect = m.mode.pixelAspect;
    const std::size_t count =
        static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
    frame.pixels.resize(count);
    if (count == 0) return;
    if (m.mode.surface == Surface::Chunky) {
        if (m.mode.monochrome) {
            std::copy(m.chunky.begin(), m.chunky.begin() + static_cast<std::ptrdiff_t>(count),
                      frame.pixels.begin());
        } else {
            // Chunky colour pixels are numbers 0 to 3 into the mode's own palette; they are
            // translated here so that the frame holds indices of the 16 standard colours.
            for (std::size_t i = 0; i < count; ++i)
                frame.pixels[i] = m.mode.palette[m.chunky[i] & 3];
        }
        return;
    }
    const uint8_t* p0 = m.planes.data();
    uint8_t* out = frame.pixels.data();
    // Pixels are written in whole groups of eight, so planar modes need a width that is a multiple
    // of 8, and at most 640 for the 80 bytes of a row.
    const int bytesWide = frame.width / 8;
    for (int y = 0; y < frame.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * BYTES_PER_ROW);
        for (int b = 0; b < bytesWide; ++b) {
            const uint64_t eight = planarByte(p0, row + static_cast<std::size_t>(b));
            std::memcpy(out, &eight, 8);
            out += 8;
        }
    }
}

IndexedFrame scanOut() {
    IndexedFrame f;
    scanOut(f);
    return f;
}

void toRgba(const IndexedFrame& frame, std::vector<uint32_t>& rgba) {
    const auto pal = rgbaPalette(frame.monochrome);
    const std::size_t n = frame.pixels.size();
    rgba.resize(n);
    const uint8_t* in = frame.pixels.data();
    uint32_t* out = rgba.data();
    std::size_t i = 0;
    // Eight at a time through a local copy, so the stores cannot be taken for changes to
    // the input bytes.
    for (; i + 8 <= n; i += 8) {
        uint8_t idx[8];
        std::memcpy(idx, in + i, 8);
        // The mask keeps the lookup inside the 16 entries whatever bytes a caller's frame holds.
        for (int k = 0; k < 8; ++k) out[i + static_cast<std::size_t>(k)] = pal[idx[k] & 0x0F];
    }
    // The last pixels when the count is no multiple of 8: of 20, two groups of eight go above and
    // four here.
    for (; i < n; ++i) out[i] = pal[in[i] & 0x0F];
}

void scanOutRgba(std::vector<uint32_t>& rgba, int& width, int& height) {
    const Machine& m = machine();
    width = m.mode.width;
    height = m.mode.height;
    // Chunky pixels still need the palette translation and the monochrome colours, so they take
    // the way through a frame.
    if (m.mode.surface == Surface::Chunky) {
        IndexedFrame f;
        scanOut(f);
        toRgba(f, rgba);
        return;
    }
    // The planar path always uses the standard colours and does not ask the mode whether it is
    // monochrome.
    const auto pal = rgbaPalette(false);
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const uint8_t* p0 = m.planes.data();
    uint32_t* out = rgba.data();
    const int bytesWide = width / 8;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y * BYTES_PER_ROW);
        for (int b = 0; b < bytesWide; ++b) {
            const uint64_t eight = planarByte(p0, row + static_cast<std::size_t>(b));
            uint8_t idx[8];
            std::memcpy(idx, &eight, 8);
            // No mask is needed here, as planarByte yields only 0 to 15.
            for (int i = 0; i < 8; ++i) out[i] = pal[idx[i]];
            out += 8;
        }
    }
}

uint64_t videoGeneration() {
    return machine().generation;
}

const std::array<uint32_t, 16>& standardPalette() {
    // Static, so the returned reference stays valid for the whole run.
    static constexpr std::array<uint32_t, 16> PALETTE = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return PALETTE;
}

}  // namespace platform
