#include "platform/machine/graphics_controller.h"

#include "platform/machine/planar_surface.h"

namespace platform {

void GraphicsController::powerOn() {
    gc_.fill(0);
    gc_[GC_COLOUR_DONT_CARE] = 0x0F;
    gc_[GC_BIT_MASK] = 0xFF;
    gcIndex_ = 0;
    seq_.fill(0);
    seq_[SEQ_MAP_MASK] = 0x0F;
    seqIndex_ = 0;
    latch_.fill(0);
}

void GraphicsController::outPort(uint16_t port, uint8_t value) {
    switch (port) {
        case GC_INDEX_PORT:
            gcIndex_ = value & 0x0F;
            break;
        case GC_DATA_PORT:
            gc_[gcIndex_] = value;
            break;
        case SEQ_INDEX_PORT:
            seqIndex_ = value & 0x07;
            break;
        case SEQ_DATA_PORT:
            seq_[seqIndex_] = value;
            break;
        default:
            break;  // nothing else is wired
    }
}

uint8_t GraphicsController::inPort(uint16_t port) const {
    switch (port) {
        case GC_INDEX_PORT:
            return gcIndex_;
        case GC_DATA_PORT:
            return gc_[gcIndex_];
        case SEQ_INDEX_PORT:
            return seqIndex_;
        case SEQ_DATA_PORT:
            return seq_[seqIndex_];
        default:
            return 0xFF;  // an unconnected port reads all ones
    }
}

uint8_t GraphicsController::read(PlanarSurface& memory, uint16_t offset) {
    for (int p = 0; p < PLANE_COUNT; ++p)
        latch_[static_cast<std::size_t>(p)] = memory.plane(p)[offset];
    if (gc_[GC_MODE] & 0x08) {
        // Read mode 1: a 1 for every pixel whose colour matches the compare colour in the
        // planes that count.
        uint8_t result = 0xFF;
        for (std::size_t p = 0; p < PLANE_COUNT; ++p) {
            if (!((gc_[GC_COLOUR_DONT_CARE] >> p) & 1)) continue;
            const uint8_t want = ((gc_[GC_COLOUR_COMPARE] >> p) & 1) ? 0xFF : 0x00;
            result &= static_cast<uint8_t>(~(latch_[p] ^ want));
        }
        return result;
    }
    return latch_[gc_[GC_READ_MAP] & 3];
}

void GraphicsController::write(PlanarSurface& memory, uint16_t offset, uint8_t value) const {
    const int writeMode = gc_[GC_MODE] & 3;
    const int rotate = gc_[GC_DATA_ROTATE] & 7;
    const int function = (gc_[GC_DATA_ROTATE] >> 3) & 3;
    const uint8_t rotated =
        static_cast<uint8_t>(((value >> rotate) | (value << (8 - rotate))) & 0xFF);
    uint8_t mask = gc_[GC_BIT_MASK];
    if (writeMode == 3) mask &= rotated;
    for (int p = 0; p < PLANE_COUNT; ++p) {
        if (!((seq_[SEQ_MAP_MASK] >> p) & 1)) continue;
        const uint8_t latch = latch_[static_cast<std::size_t>(p)];
        uint8_t* plane = memory.plane(p);
        uint8_t data;
        if (writeMode == 1) {
            plane[offset] = latch;
            continue;
        }
        if (writeMode == 2)
            data = ((value >> p) & 1) ? 0xFF : 0x00;
        else if (writeMode == 3 || ((gc_[GC_ENABLE_SET_RESET] >> p) & 1))
            data = ((gc_[GC_SET_RESET] >> p) & 1) ? 0xFF : 0x00;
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
        plane[offset] = static_cast<uint8_t>((data & mask) | (latch & ~mask));
    }
}

}  // namespace platform
