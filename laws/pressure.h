#pragma once
// The push of the gas on each wall: impulse taken per unit time and per unit length of the
// line the disks touch, with its sampling error from blocks of frames.

#include <array>
#include <cstdint>
#include <vector>

namespace gasbox::laws {

enum Wall { LEFT = 0, RIGHT = 1, BOTTOM = 2, TOP = 3 };

struct PressureResult {
    uint64_t hits = 0;                 // wall hits over the run
    std::array<double, 4> pressure{};  // by Wall
    std::array<double, 4> error{};     // standard error of each
    // left - right, and (bottom - top) * length - n g: both zero in equilibrium.
    double sideBalance = 0.0, sideBalanceError = 0.0;
    double verticalBalance = 0.0, verticalBalanceError = 0.0;
    double mean = 0.0, meanError = 0.0;  // of the four walls
    int blocks = 0;
};

// The pressure of a periodic gas from its collisions (the virial): over a time T in an area A,
// P A = K + sum(d . j) / (2 T), K the kinetic energy, d the contact vector of a collision and j
// the momentum it moved. Z = P A / (N kT) with kT = K / N, and its error from blocks of frames.
class VirialPressure {
  public:
    explicit VirialPressure(uint64_t frames, int blocks = 32);
    void collision(double dj) {
        frameVirial_ += dj;
        ++collisions_;
    }
    // Ends a sampled frame of `elapsed` time, its kinetic energy K.
    void endFrame(double elapsed, double kinetic);

    // Without a collision, or in times too short for a finite quotient, no Z (NaN).
    struct Result {
        double z = 0.0, zError = 0.0;
        int blocks = 0;
        uint64_t collisions = 0;
    };
    Result result() const;

  private:
    struct Block {
        double virial = 0.0, kineticTime = 0.0;  // sum of d.j, and of K dt
    };
    uint64_t frames_;
    uint64_t done_ = 0;
    uint64_t collisions_ = 0;
    double frameVirial_ = 0.0;
    std::vector<Block> blocks_;
};

class WallPressure {
  public:
    // frames: how many frames will be sampled, cut into `blocks` blocks for the errors.
    explicit WallPressure(uint64_t frames, int blocks = 32);

    // One hit: unit mass, velocity normal to the wall before and after.
    void hit(int wall, double normalBefore, double normalAfter);
    // Ends a sampled frame that let `elapsed` time pass.
    void endFrame(double elapsed);

    // length: of each wall's contact line (the box side less two radii); nG = n * g. A
    // pressure that is not a finite number (hits in a time too short to divide by) is NaN.
    PressureResult result(double length, double nG) const;
    // A box of other width than height: the floor and ceiling lines `across` long, the side
    // walls' `upright`. The mean of the four with its error (of the blocks' means) as well.
    PressureResult result(double across, double upright, double nG) const;

  private:
    struct Block {
        std::array<double, 4> impulse{};
        double time = 0.0;
    };
    uint64_t frames_;
    uint64_t done_ = 0;
    std::array<double, 4> frameImpulse_{};
    std::vector<Block> blocks_;
    uint64_t hits_ = 0;
};

}  // namespace gasbox::laws
