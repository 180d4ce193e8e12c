/*
 * Hands tone and wait requests to the one installed sink, which is borrowed and not deleted here.
 */
#include "platform/speaker.h"

namespace platform {

namespace {
SpeakerSink* speakerSink = nullptr;
}

void setSpeakerSink(SpeakerSink* sink) { speakerSink = sink; }

void sound(uint16_t hz) {
    if (speakerSink) speakerSink->toneOn(hz);
}

void noSound() {
    if (speakerSink) speakerSink->toneOff();
}

void delayMs(uint16_t ms) {
    if (speakerSink) speakerSink->wait(ms);
}

}  // namespace platform
