#pragma once
// The PC speaker and the millisecond wait.

#include <cstdint>
#include <vector>

namespace platform {

void sound(uint16_t hz);   // tone on
void noSound();            // tone off
void delayMs(uint16_t ms); // blocks the program

// Where the speaker's requests go: the host installs one; tests install a recorder.
class SpeakerSink {
public:
    virtual ~SpeakerSink() = default;
    virtual void toneOn(uint16_t hz) = 0;
    virtual void toneOff() = 0;
    virtual void wait(uint16_t ms) = 0;
};
// nullptr: silent, and waits return at once.
void setSpeakerSink(SpeakerSink* sink);

// Test double: remembers every request in order.
class RecordingSpeaker : public SpeakerSink {
public:
    enum class Kind { Tone, Off, Wait };
    struct Request {
        Kind kind;
        uint16_t value;  // hz for Tone, ms for Wait, 0 for Off
        bool operator==(const Request&) const = default;
    };
    void toneOn(uint16_t hz) override { requests.push_back({Kind::Tone, hz}); }
    void toneOff() override { requests.push_back({Kind::Off, 0}); }
    void wait(uint16_t ms) override { requests.push_back({Kind::Wait, ms}); }
    std::vector<Request> requests;
};

}  // namespace platform
