#include "platform/sdl/sdl_tone.h"

#include <cstdio>

#include "platform/sdl/quiet_alsa.h"
#include "platform/sdl/sdl_video.h"

namespace platform {

namespace {

constexpr int16_t TONE_AMPLITUDE = 6000;
// Time the program spends with the tone on outside its waits shorter than this is only the
// call between the wait and the tone's end, not sound.
constexpr double TONE_GAP_MS = 2.0;

}  // namespace

bool SdlTone::open() {
    if (tried_) return device_ != 0;
    tried_ = true;
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "gasbox: no sound: %s\n", sdlError().c_str());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = nullptr;  // samples are queued, no callback
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::fprintf(stderr, "gasbox: no sound: %s\n", sdlError().c_str());
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlTone::queue(double ms) {
    if (!device_) return;
    const std::size_t n = wave_.samplesFor(ms);
    if (n == 0) return;
    samples_.resize(n);
    wave_.generate(samples_.data(), n, TONE_AMPLITUDE);
    SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(n * sizeof(int16_t)));
}

void SdlTone::on(uint16_t hz, double nowMs) {
    if (!open()) return;
    if (on_) {
        if (hz == hz_) return;
        if (nowMs - queuedToMs_ >= TONE_GAP_MS) queue(nowMs - queuedToMs_);
    }
    on_ = true;
    hz_ = hz;
    wave_.setFrequency(hz);
    wave_.restart();
    queuedToMs_ = nowMs;
}

void SdlTone::off(double nowMs) {
    if (!on_) return;
    if (nowMs - queuedToMs_ >= TONE_GAP_MS) queue(nowMs - queuedToMs_);
    on_ = false;
}

void SdlTone::beforeWait(int ms) {
    if (on_) queue(ms);
}

void SdlTone::afterWait(double nowMs) {
    if (on_) queuedToMs_ = nowMs;
}

void SdlTone::drain() {
    if (!device_) return;
    // A stuck device is not waited for long.
    for (int waited = 0; waited < 1000 && SDL_GetQueuedAudioSize(device_) > 0; waited += 5)
        SDL_Delay(5);
    // The device's last buffer still has to be played.
    SDL_Delay(50);
}

void SdlTone::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    tried_ = false;
}

}  // namespace platform
