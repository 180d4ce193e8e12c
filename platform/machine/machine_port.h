#pragma once
// Everything that leaves the emulated machine leaves through this one interface; the host
// side implements it. Keys come the other way only by a push into the keyboard buffer.

#include <cstdint>
#include <string>

#include "platform/base/result.h"

namespace platform {

class MachinePort {
  public:
    virtual ~MachinePort() = default;

    // A graphics mode begins: a display for this picture size. Refused (with the reason) when
    // none can be shown; graphics initialisation then fails.
    virtual Result<void> openDisplay(int width, int height, double pixelAspect) = 0;
    // Back to text mode.
    virtual void closeDisplay() = 0;
    // The program has finished a frame: a picture to present (scanOut gives it). The frame
    // is already counted in framesDone().
    virtual void frameDone() = 0;
    // At every key test, before the buffer is looked at: real keys go in by pushKey. False
    // when the user has closed the display; the machine then ends the program as End does.
    virtual bool pollKeys() = 0;
    // A counted key test found nothing. busy: the second in a row with no frame and no
    // drawing in between, so the program waits for a key in an editor. blocking: the test of
    // a read that does not return without a key.
    virtual void keyTestEmpty(bool busy, bool blocking) = 0;
    virtual void toneOn(uint16_t hz) = 0;
    virtual void toneOff() = 0;
    // The program's millisecond wait (with the tone on, the length of a click).
    virtual void delay(uint16_t ms) = 0;
    // The mouse driver was asked to show its pointer.
    virtual void pointerShown() = 0;
    // Whether the host shares its thread with its user, and so would hear of a frame's work
    // as it goes: the program then calls workInFrame every few events of the gas, where the
    // host may give the user a turn. The machine is left as it is.
    virtual bool wantsWorkInFrame() { return false; }
    virtual void workInFrame() {}
    // The process ends with this code; whatever the host must still do happens here.
    [[noreturn]] virtual void endProcess(int code) = 0;
};

// The machine on its own, as unit tests have it: every display opens and shows nothing,
// there is no sound and no time passes; a read that waits for a key that no recording can
// bring stops the test with a message, since it would never return.
class StandalonePort : public MachinePort {
  public:
    Result<void> openDisplay(int, int, double) override { return {}; }
    void closeDisplay() override {}
    void frameDone() override {}
    bool pollKeys() override { return true; }
    void keyTestEmpty(bool busy, bool blocking) override;
    void toneOn(uint16_t) override {}
    void toneOff() override {}
    void delay(uint16_t) override {}
    void pointerShown() override {}
    [[noreturn]] void endProcess(int code) override;
};

}  // namespace platform
