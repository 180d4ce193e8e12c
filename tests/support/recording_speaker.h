#pragma once
// A port for tests that remembers every speaker request in order.

#include <cstdint>
#include <vector>

#include "platform/machine/machine_port.h"

namespace platform {

class RecordingSpeaker : public StandalonePort {
  public:
    enum class Kind { Tone, Off, Wait };
    struct Request {
        Kind kind;
        uint16_t value;  // hz for Tone, ms for Wait, 0 for Off
        bool operator==(const Request&) const = default;
    };
    void toneOn(uint16_t hz) override { requests.push_back({Kind::Tone, hz}); }
    void toneOff() override { requests.push_back({Kind::Off, 0}); }
    void delay(uint16_t ms) override { requests.push_back({Kind::Wait, ms}); }
    std::vector<Request> requests;
};

}  // namespace platform
