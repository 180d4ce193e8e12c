#pragma once
// The sampled frames of a run, handed from the engine's thread to a thread of the analysis's,
// so that the engine runs at its own speed. The analysis takes the frames strictly in the order
// they were run, each frame's wall hits and collisions in the order they came, so every sum is
// made as it would be on one thread. With one processor the frames go straight to the analysis.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/run_analysis.h"

namespace gasbox::cli {

class FramePipeline {
  public:
    // n: disks a frame holds. threaded: whether a thread of its own may take the frames (it
    // takes them only where more than one processor is there).
    FramePipeline(RunAnalysis& analysis, size_t n, bool threaded = true);
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;
    // Abandons what is left when finish was not called.
    ~FramePipeline();

    // The engine's side, during a sampled frame: what its observer saw, in order.
    void wallHit(int wall, double normalBefore, double normalAfter) {
        if (!threaded_) {
            analysis_.wallHit(wall, normalBefore, normalAfter);
            return;
        }
        slot().hits.push_back({normalBefore, normalAfter, wall});
    }
    void collision(double dj) {
        if (!threaded_) {
            analysis_.collision(dj);
            return;
        }
        slot().collisions.push_back(dj);
    }
    // The end of a sampled frame: the disks' heights and velocities (n each) and the time it
    // advanced.
    void endFrame(const double* y, const double* vx, const double* vy, double elapsed);
    // Or the frame's own arrays, for an engine that copies its state out anyway: filled before
    // endFrame(elapsed).
    double* frameY();
    double* frameVx();
    double* frameVy();
    void endFrame(double elapsed);

    // Every frame handed over is in the analysis, and its thread is gone.
    void finish();
    // The thread stops at once and is gone; frames not yet taken are dropped (an interrupted
    // or failed run, whose analysis nobody reads).
    void abandon();

    bool threaded() const { return threaded_; }

  private:
    struct Hit {
        double before, after;
        int wall;
    };
    struct AlignedDelete {
        void operator()(double* p) const;
    };
    struct FrameEnd {
        double elapsed;
        size_t hits, collisions;  // the slot's hits and collisions up to this frame's end
    };
    // Frames handed over together: one synchronisation for many small frames. A slot's lines
    // are its own: the engine writes the one it fills while the analysis reads another.
    struct alignas(64) Slot {
        // Each frame's y, vx and vy, one after another, each on whole cache lines (stride_
        // doubles); its pages taken as the engine first writes them.
        std::unique_ptr<double[], AlignedDelete> states;
        std::vector<FrameEnd> frames;
        std::vector<Hit> hits;
        std::vector<double> collisions;
    };

    RunAnalysis& analysis_;
    size_t n_;
    size_t stride_ = 0;  // n rounded up to whole cache lines
    bool threaded_;
    size_t capacity_ = 1;  // frames in a slot
    std::vector<Slot> ring_;
    std::vector<double> own_;  // the frame's arrays without a thread

    // The engine's side.
    Slot* filling_ = nullptr;
    uint64_t written_ = 0;   // slots handed over
    uint64_t seenFree_ = 0;  // the analysis's count as last read
    // Each counter on a line of its own: one side writes it, the other reads it.
    alignas(64) std::atomic<uint64_t> published_{0};
    alignas(64) std::atomic<uint64_t> consumed_{0};
    alignas(64) std::atomic<bool> closed_{false};
    std::atomic<bool> abandoned_{false};
    std::atomic<bool> consumerAsleep_{false};
    std::atomic<bool> producerAsleep_{false};
    std::mutex mutex_;
    std::condition_variable dataReady_, spaceFree_;
    std::thread thread_;

    Slot& slot() { return filling_ != nullptr ? *filling_ : acquire(); }
    Slot& acquire();
    void publish();
    void stop(bool drain);
    void consume();
    void analyse(const Slot& s);
};

// Processors this process may run on.
int availableProcessors();

}  // namespace gasbox::cli
