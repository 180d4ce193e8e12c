/*
 * Plain functions over the current machine's video adapter. Calls look the adapter up through
 * machine() each time instead of keeping a reference, so they follow whichever machine is current.
 * The bounds checks and the change counter live in the adapter, not here.
 */
#include "platform/machine/video.h"

#include "platform/machine/adapter.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {
VideoAdapter& video() {
    return machine().video;
}
}  // namespace

Adapter machineAdapter() {
    return video().adapter();
}

void enterGraphicsMode(const ModeInfo& mode) {
    video().enterGraphicsMode(mode);
}
void leaveGraphicsMode() {
    video().leaveGraphicsMode();
}
bool inGraphicsMode() {
    return video().inGraphicsMode();
}
// The reference points into the adapter, so its contents change at the next enterGraphicsMode.
const ModeInfo& screenMode() {
    return video().mode();
}

void outPort(uint16_t port, uint8_t value) {
    video().outPort(port, value);
}
uint8_t inPort(uint16_t port) {
    return video().inPort(port);
}
uint8_t readVideo(uint16_t segment, uint16_t offset) {
    return video().readVideo(segment, offset);
}
void writeVideo(uint16_t segment, uint16_t offset, uint8_t value) {
    video().writeVideo(segment, offset, value);
}

void writeScreenPixel(int x, int y, uint8_t colour) {
    video().writePixel(x, y, colour);
}
void xorScreenPixel(int x, int y, uint8_t colour) {
    video().xorPixel(x, y, colour);
}
uint8_t readScreenPixel(int x, int y) {
    return video().readPixel(x, y);
}
void fillScreenSpan(int x0, int x1, int y, uint8_t colour) {
    video().fillSpan(x0, x1, y, colour);
}

void scanOut(IndexedFrame& frame) {
    video().scanOut(frame);
}
// Allocates a fresh pixel buffer on each call, unlike the overload that fills the caller's frame.
IndexedFrame scanOut() {
    IndexedFrame f;
    scanOut(f);
    return f;
}
uint64_t videoGeneration() {
    return video().generation();
}

}  // namespace platform
