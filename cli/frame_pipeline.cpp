#include "cli/frame_pipeline.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gasbox::cli {

namespace {

// A slot holds about this much of the disks' states, the ring at most this much in all (a
// frame of a million disks is 24 MB): small frames go over many at a time, and the ring holds
// milliseconds of the engine's frames, so that an analysis that loses its processor for a
// while seldom holds the engine up.
constexpr size_t SLOT_BYTES = 64 * 1024;
constexpr size_t RING_BYTES = 64 * 1024 * 1024;
constexpr size_t MAX_SLOTS = 64;
constexpr size_t MAX_FRAMES_PER_SLOT = 1024;
// Waits spin only briefly before they sleep: a long pause loop on a shared or virtual machine
// gives the processor away. Either side wakes the other only past half the ring, so that a
// sleeper has half a ring to take in at once; the analysis also wakes by itself, often enough
// that the engine seldom has to wake it.
constexpr int PRODUCER_SPINS = 256;
constexpr int CONSUMER_SPINS = 64;
constexpr auto CONSUMER_NAP = std::chrono::microseconds(1000);
constexpr auto PRODUCER_NAP = std::chrono::milliseconds(1);

constexpr size_t LINE = 64;
constexpr size_t LINE_DOUBLES = LINE / sizeof(double);

// A frame's array into the ring past the cache: the lines go out whole, without being read in
// first, and the analysis takes them from the shared cache. n of `from`, zeros after it up to
// `stride` (whole lines), `to` on a line's start.
inline void stream(double* to, const double* from, size_t n, size_t stride) {
#if defined(__SSE2__)
    size_t i = 0;
    for (; i + 2 <= n; i += 2) _mm_stream_pd(to + i, _mm_loadu_pd(from + i));
    if (i < n) {
        _mm_stream_pd(to + i, _mm_set_pd(0.0, from[i]));
        i += 2;
    }
    for (; i < stride; i += 2) _mm_stream_pd(to + i, _mm_setzero_pd());
#else
    std::memcpy(to, from, n * sizeof(double));
    (void)stride;
#endif
}

inline void streamed() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The pipeline whose thread must be gone before the program's exit: a failed write of the
// states ends the program from inside the frame loop.
std::atomic<FramePipeline*> running{nullptr};

void abandonAtExit() {
    if (FramePipeline* p = running.exchange(nullptr)) p->abandon();
}

}  // namespace

int availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

FramePipeline::FramePipeline(RunAnalysis& analysis, size_t n, bool threaded)
    : analysis_(analysis), n_(n), threaded_(threaded && n > 0 && availableProcessors() > 1) {
    if (!threaded_) {
        own_.resize(3 * n_);
        return;
    }
    stride_ = (n_ + LINE_DOUBLES - 1) / LINE_DOUBLES * LINE_DOUBLES;
    const size_t frameBytes = 3 * stride_ * sizeof(double);
    capacity_ = std::clamp<size_t>(SLOT_BYTES / frameBytes, 1, MAX_FRAMES_PER_SLOT);
    const size_t slots = std::clamp<size_t>(RING_BYTES / (capacity_ * frameBytes), 2, MAX_SLOTS);
    ring_.resize(slots);
    for (Slot& s : ring_) {
        s.states.reset(static_cast<double*>(
            ::operator new[](3 * capacity_ * stride_ * sizeof(double), std::align_val_t{LINE})));
        s.frames.reserve(capacity_);
        s.hits.reserve(4 * capacity_);
    }
    static const bool registered = std::atexit(abandonAtExit) == 0;
    (void)registered;
    // SIGINT and SIGTERM go to the engine's thread, which ends the run between frames.
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    try {
        thread_ = std::thread([this] { consume(); });
    } catch (const std::system_error&) {
        // No thread to be had: the frames go straight to the analysis.
        threaded_ = false;
        ring_.clear();
        own_.resize(3 * n_);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (threaded_) running.store(this);
}

FramePipeline::~FramePipeline() {
    abandon();
}

void FramePipeline::AlignedDelete::operator()(double* p) const {
    ::operator delete[](p, std::align_val_t{LINE});
}

double* FramePipeline::frameY() {
    if (!threaded_) return own_.data();
    return slot().states.get() + 3 * filling_->frames.size() * stride_;
}

double* FramePipeline::frameVx() {
    if (!threaded_) return own_.data() + n_;
    return frameY() + stride_;
}

double* FramePipeline::frameVy() {
    if (!threaded_) return own_.data() + 2 * n_;
    return frameY() + 2 * stride_;
}

void FramePipeline::endFrame(const double* y, const double* vx, const double* vy, double elapsed) {
    if (!threaded_) {
        analysis_.endFrame(y, vx, vy, static_cast<int>(n_), elapsed);
        return;
    }
    double* to = frameY();
    stream(to, y, n_, stride_);
    stream(to + stride_, vx, n_, stride_);
    stream(to + 2 * stride_, vy, n_, stride_);
    endFrame(elapsed);
}

void FramePipeline::endFrame(double elapsed) {
    if (!threaded_) {
        const double* y = own_.data();
        analysis_.endFrame(y, y + n_, y + 2 * n_, static_cast<int>(n_), elapsed);
        return;
    }
    Slot& s = slot();
    s.frames.push_back({elapsed, s.hits.size(), s.collisions.size()});
    if (s.frames.size() == capacity_) publish();
}

FramePipeline::Slot& FramePipeline::acquire() {
    const uint64_t size = ring_.size();
    for (int spin = 0; written_ - seenFree_ >= size; ++spin) {
        seenFree_ = consumed_.load(std::memory_order_acquire);
        if (written_ - seenFree_ < size) break;
        if (spin < PRODUCER_SPINS) {
            relax();
            continue;
        }
        // The analysis is behind (or has no processor now): sleep until it frees half the ring.
        // The flag and the count are read in the opposite order on the other side
        // (sequentially consistent both): one of the two sees the other.
        std::unique_lock<std::mutex> lock(mutex_);
        producerAsleep_.store(true);
        if (written_ - consumed_.load() >= size) spaceFree_.wait_for(lock, PRODUCER_NAP);
        producerAsleep_.store(false, std::memory_order_relaxed);
    }
    filling_ = &ring_[written_ % size];
    filling_->frames.clear();
    filling_->hits.clear();
    filling_->collisions.clear();
    return *filling_;
}

void FramePipeline::publish() {
    streamed();  // the streamed lines before the count that hands them over
    filling_ = nullptr;
    published_.store(++written_);
    // A sleeping analysis wakes by itself soon; woken early only when the ring fills.
    const uint64_t half = (ring_.size() + 1) / 2;
    if (written_ - seenFree_ >= half && consumerAsleep_.load()) {
        seenFree_ = consumed_.load(std::memory_order_acquire);
        if (written_ - seenFree_ >= half) {
            std::lock_guard<std::mutex> lock(mutex_);
            dataReady_.notify_one();
        }
    }
}

void FramePipeline::finish() {
    stop(true);
}

void FramePipeline::abandon() {
    stop(false);
}

void FramePipeline::stop(bool drain) {
    if (!thread_.joinable()) return;
    if (drain) {
        if (filling_ != nullptr && !filling_->frames.empty()) publish();
    } else {
        abandoned_.store(true);
    }
    closed_.store(true);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dataReady_.notify_one();
    }
    thread_.join();
    filling_ = nullptr;
    FramePipeline* self = this;
    running.compare_exchange_strong(self, nullptr);
}

void FramePipeline::consume() {
    const uint64_t size = ring_.size();
    uint64_t done = 0;
    int spin = 0;
    bool preparing = true;
    for (;;) {
        if (abandoned_.load(std::memory_order_acquire)) return;
        const uint64_t ready = published_.load(std::memory_order_acquire);
        if (ready != done) {
            spin = 0;
            analyse(ring_[done % size]);
            consumed_.store(++done);
            if (producerAsleep_.load() &&
                published_.load(std::memory_order_relaxed) - done <= size / 2) {
                std::lock_guard<std::mutex> lock(mutex_);
                spaceFree_.notify_one();
            }
            continue;
        }
        // Nothing new: the last slot comes before the close, so a close seen means none will.
        if (closed_.load(std::memory_order_acquire)) {
            if (published_.load(std::memory_order_acquire) == done) return;
            continue;
        }
        // Time to spare: what the end of the run would otherwise wait for.
        if (preparing && (preparing = analysis_.prepareSome())) continue;
        if (spin++ < CONSUMER_SPINS) {
            relax();
            continue;
        }
        spin = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        consumerAsleep_.store(true);
        if (published_.load() == done && !closed_.load()) dataReady_.wait_for(lock, CONSUMER_NAP);
        consumerAsleep_.store(false, std::memory_order_relaxed);
    }
}

void FramePipeline::analyse(const Slot& s) {
    size_t h = 0, c = 0;
    const int n = static_cast<int>(n_);
    for (size_t j = 0; j < s.frames.size(); ++j) {
        const FrameEnd& f = s.frames[j];
        for (; h < f.hits; ++h)
            analysis_.wallHit(s.hits[h].wall, s.hits[h].before, s.hits[h].after);
        for (; c < f.collisions; ++c) analysis_.collision(s.collisions[c]);
        const double* y = s.states.get() + 3 * j * stride_;
        analysis_.endFrame(y, y + stride_, y + 2 * stride_, n, f.elapsed);
    }
}

}  // namespace gasbox::cli
