// The frames handed to the analysis's thread are analysed as they would be on the engine's: the
// same statistics and histograms to the last digit, whether the frames are small (many to a
// slot, the ring going round many times) or large (one to a slot), with the wall hits and the
// collisions of each frame in its own frame.

#include "cli/frame_pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace gasbox::cli {
namespace {

// What a run reports: the statistics lines and the histogram CSV.
std::string report(const RunAnalysis& a) {
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(a.writeStatistics(f));
    EXPECT_TRUE(a.sampler().writeCsv(f));
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// Frames of n disks with a few wall hits and collisions each, the same for every way of
// handing them over.
struct Frames {
    struct Frame {
        std::vector<double> y, vx, vy;
        std::vector<int> walls;
        std::vector<double> before, after, dj;
        double elapsed = 0.0;
    };
    std::vector<Frame> frames;
    Frames(size_t n, int count, uint32_t seed) {
        std::mt19937_64 rng(seed);
        std::normal_distribution<double> v(0.0, 3.0);
        std::uniform_real_distribution<double> h(5.0, 250.0), u(0.0, 1.0);
        for (int f = 0; f < count; ++f) {
            Frame fr;
            for (size_t i = 0; i < n; ++i) {
                fr.y.push_back(h(rng));
                fr.vx.push_back(v(rng));
                fr.vy.push_back(v(rng));
            }
            const int hits = static_cast<int>(rng() % 6);  // none in some frames
            for (int k = 0; k < hits; ++k) {
                fr.walls.push_back(1 + static_cast<int>(rng() % 4));
                fr.before.push_back(v(rng));
                fr.after.push_back(v(rng));
            }
            const int collisions = static_cast<int>(rng() % 4);
            for (int k = 0; k < collisions; ++k) fr.dj.push_back(u(rng));
            fr.elapsed = 1.0 + u(rng);
            frames.push_back(fr);
        }
    }
};

GasSetup setupOf(size_t n, bool periodic) {
    GasSetup s;
    s.n = static_cast<int>(n);
    s.radius = 2;
    s.gravity = periodic ? 0.0 : 1.0;
    s.boxSize = 256;
    s.boxWidth = 256;
    s.energy = 9.0 * static_cast<double>(n);
    s.many = periodic;
    s.periodic = periodic;
    return s;
}

// The frames straight into the analysis, as one thread does it.
std::string direct(const Frames& in, size_t n, bool periodic) {
    RunAnalysis a(setupOf(n, periodic), 40, in.frames.size());
    for (const Frames::Frame& f : in.frames) {
        for (size_t k = 0; k < f.walls.size(); ++k) a.wallHit(f.walls[k], f.before[k], f.after[k]);
        for (double dj : f.dj) a.collision(dj);
        a.endFrame(f.y.data(), f.vx.data(), f.vy.data(), static_cast<int>(n), f.elapsed);
    }
    return report(a);
}

// Through the pipeline: copied from the engine's arrays, or written into the frame's own.
std::string piped(const Frames& in, size_t n, bool periodic, bool threaded, bool ownArrays) {
    RunAnalysis a(setupOf(n, periodic), 40, in.frames.size());
    {
        FramePipeline p(a, n, threaded);
        if (threaded && availableProcessors() > 1) {
            EXPECT_TRUE(p.threaded());
        }
        for (const Frames::Frame& f : in.frames) {
            for (size_t k = 0; k < f.walls.size(); ++k)
                p.wallHit(f.walls[k], f.before[k], f.after[k]);
            for (double dj : f.dj) p.collision(dj);
            if (ownArrays) {
                double *y = p.frameY(), *vx = p.frameVx(), *vy = p.frameVy();
                for (size_t i = 0; i < n; ++i) y[i] = f.y[i], vx[i] = f.vx[i], vy[i] = f.vy[i];
                p.endFrame(f.elapsed);
            } else {
                p.endFrame(f.y.data(), f.vx.data(), f.vy.data(), f.elapsed);
            }
        }
        p.finish();
        p.finish();  // a second time changes nothing
    }
    return report(a);
}

TEST(FramePipeline, AnalysesTheFramesAsOneThreadWould) {
    struct Case {
        size_t n;
        int frames;
        bool periodic;
    };
    // Small frames fill many slots, the ring going round; 3000 disks take a slot of their own.
    for (const Case c : {Case{1, 20000, false}, Case{25, 5000, false}, Case{25, 3001, true},
                         Case{3000, 40, true}, Case{7, 1, false}}) {
        const Frames in(c.n, c.frames, static_cast<uint32_t>(c.n * 31 + c.frames));
        const std::string expected = direct(in, c.n, c.periodic);
        for (bool threaded : {true, false})
            for (bool own : {false, true})
                EXPECT_EQ(piped(in, c.n, c.periodic, threaded, own), expected)
                    << "n " << c.n << ", frames " << c.frames << (threaded ? ", threaded" : "")
                    << (own ? ", the frame's own arrays" : "");
    }
}

TEST(FramePipeline, AbandonedItStopsAtOnceAndLeavesNoThread) {
    const size_t n = 25;
    const Frames in(n, 4000, 5);
    RunAnalysis a(setupOf(n, false), 40, in.frames.size());
    {
        FramePipeline p(a, n);
        for (const Frames::Frame& f : in.frames) {
            for (size_t k = 0; k < f.walls.size(); ++k)
                p.wallHit(f.walls[k], f.before[k], f.after[k]);
            p.endFrame(f.y.data(), f.vx.data(), f.vy.data(), f.elapsed);
        }
        p.abandon();
        p.finish();  // nothing left to finish
    }
    // Whatever it took in before it stopped, in order: never more frames than were handed over.
    EXPECT_LE(a.sampler().samples(), in.frames.size() * n);
    EXPECT_EQ(a.sampler().samples() % n, 0u);
    {
        // Destroyed without finish: it abandons by itself.
        FramePipeline p(a, n);
        p.endFrame(in.frames[0].y.data(), in.frames[0].vx.data(), in.frames[0].vy.data(), 1.0);
    }
}

}  // namespace
}  // namespace gasbox::cli
