#pragma once
// The many-disk gas: a thousand to a million hard disks of one radius and one mass, moved
// exactly from event to event, in a box with walls under a uniform pull or in a periodic box.
// The few-disk gas of the program (sim/gas.h) is the other engine; this one scales.
//
// Methods (the code and its words are ours):
// - one event per disk, its own clock, stale pair events recognised by collision counters,
//   neighbour lists with a shell rebuilt when a disk leaves it and a cell grid used only for
//   those rebuilds: F. Smallenburg, Eur. Phys. J. E 45, 22 (2022); the shells after
//   A. Donev, S. Torquato, F. H. Stillinger, J. Comput. Phys. 202, 737 (2005);
// - the event calendar of time blocks (the current block's few events side by side, scanned
//   for the earliest; unsorted lists for the later ones; an overflow list): after G. Paul,
//   J. Comput. Phys. 221, 615 (2007).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace gasbox::many {

// The walls, numbered as the few-disk gas numbers them (sim/gas_observer.h).
inline constexpr int WALL_LEFT = 1;
inline constexpr int WALL_RIGHT = 2;
inline constexpr int WALL_BOTTOM = 3;
inline constexpr int WALL_TOP = 4;
// The divider's two faces, and the two edges of its hole (points a disk can hit).
inline constexpr int WALL_DIVIDER = 5;
inline constexpr int WALL_HOLE_LOW = 6;
inline constexpr int WALL_HOLE_HIGH = 7;

// One kind of disk: how many, their mass and radius.
struct Species {
    uint32_t count = 0;
    double mass = 1.0;
    double radius = 1.0;
};

// How a run's velocities (and, for LeftHalf, its disks) start.
enum class StartKind {
    Equilibrium,  // Gaussian components, no net momentum, a mean kinetic energy of kT a disk
    EqualSpeed,   // one speed for every disk whatever its mass, random directions
    Jet,          // every disk moving along +x at one speed
    LeftHalf,     // the disks in the left half of the box, at equilibrium
    HotCold,      // the left half's disks at kTLeft, the right half's at kTRight
};
// Where the kinds go on the start's lattice.
enum class Placement { Mixed, Halves };

// Told of every wall hit and collision while a frame runs. Disks are named by their stable
// numbers 0..n-1 (the order of positions()), whatever order the engine keeps them in.
class ManyObserver {
  public:
    virtual ~ManyObserver() = default;

    // Disk `disk` has been reflected by `wall` (WALL_...). The velocity component along the
    // wall's outward normal just before and just after: the wall took mass * (before - after).
    virtual void wallHit(uint32_t disk, int wall, double normalBefore, double normalAfter) {
        (void)disk, (void)wall, (void)normalBefore, (void)normalAfter;
    }
    // (The divider's hits are not told: they are counted in ManyGas::wallImpulse.)
    // Disks a and b have collided. (jx, jy) is the momentum b received (a received its
    // negative); (dx, dy) is the centre of b less the centre of a at contact (the nearest
    // image in a periodic box), of length 2R. dx * jx + dy * jy > 0 is the collision's share
    // of the virial: over a time T in an area A, P A = N kT + sum(d . j) / (2 T).
    virtual void pairCollision(uint32_t a, uint32_t b, double jx, double jy, double dx, double dy) {
        (void)a, (void)b, (void)jx, (void)jy, (void)dx, (void)dy;
    }
    // An event (a wall hit or a collision) has been carried out and counted.
    virtual void afterEvent() {}
};

// Everything a run starts from.
struct ManyGasDef {
    uint32_t n = 1000;
    double radius = 1.0;
    double mass = 1.0;
    // The box is [0, width] x [0, height]. A width or height of 0 takes the side of a square
    // box that holds the disks at `packing` (boxSideFor).
    double width = 0.0;
    double height = 0.0;
    double packing = 0.5;
    // Periodic in both directions (no pull), or four hard walls under `gravity` (downward for
    // g > 0, upward for g < 0, none for 0).
    bool periodic = true;
    double gravity = 0.0;
    double frameTime = 1.0;
    // Velocities are drawn from this seed (the engine's own generator), the total momentum
    // taken out (n >= 2), and scaled to a mean kinetic energy of kT per disk, or, when
    // kineticEnergy > 0, to that total kinetic energy.
    uint64_t seed = 1;
    double kT = 1.0;
    double kineticEnergy = 0.0;
    ManyObserver* observer = nullptr;
    // At most this many events in a frame; then the frame ends at the last one (counted in
    // ManyStats::framesCutShort). 0: EVENTS_PER_DISK_PER_FRAME events a disk, and at least
    // MIN_EVENTS_PER_FRAME.
    uint64_t maxEventsPerFrame = 0;

    // Kinds of disks: when given, they replace n, radius and mass (n is their total).
    std::vector<Species> species;
    Placement placement = Placement::Mixed;
    StartKind startKind = StartKind::Equilibrium;
    double kTLeft = 1.0, kTRight = 1.0;  // HotCold
    // A divider at x = width / 2 (walls only, no gravity), with a hole of this width centred
    // on its middle (0: none).
    bool divider = false;
    double hole = 0.0;
};

inline constexpr uint64_t EVENTS_PER_DISK_PER_FRAME = 10000;
inline constexpr uint64_t MIN_EVENTS_PER_FRAME = 1000000;
// A piston stops where the disks on its side would cover more than this of their area.
inline constexpr double PISTON_MAX_PACKING = 0.8;

// Why a start was refused.
enum class StartError {
    None,
    NoDisks,    // n is 0, or more than MAX_DISKS
    BadRadius,  // not finite, or not > 0
    BadMass,    // not finite, or not > 0
    BadBox,     // a side not finite, or not > 0 (after packing), or packing not in (0, 1)
    // Periodic: fewer than three cells of the neighbour grid along a side. Walls: a side of
    // 2R or less, or a lattice whose disks touch (no room to move).
    BoxTooSmall,
    // The disks do not fit on a lattice in the box without overlapping. A square box takes
    // up to a packing of about 0.86 at n = 1000, 0.90 at 10^4 and beyond (0.9069 is close
    // packing), less for a few disks between walls.
    TooDense,
    BadTemperature,  // kT or kineticEnergy not finite, or negative
    BadGravity,      // not finite, or not 0 in a periodic box
    BadFrameTime,    // not finite, or negative
    BadSpecies,      // a kind with no disks, or more than 255 kinds
    BadDivider,      // in a periodic box or under gravity, or a hole not in [0, height)
};
const char* startErrorText(StartError error);

inline constexpr uint32_t MAX_DISKS = 16u * 1024u * 1024u;

// The side of a square box in which n disks of radius R cover `packing` of the area:
// sqrt(n pi R^2 / packing). 0 for values without such a box.
double boxSideFor(uint32_t n, double radius, double packing);

// One disk as seen now: its centre and velocity at the gas's current time.
struct DiskNow {
    double x, y, vx, vy;
};

// What the run has done since its start.
struct ManyStats {
    uint64_t events = 0;          // everything the calendar carried out, bookkeeping included
    uint64_t pairCollisions = 0;  // collisions carried out
    uint64_t wallHits = 0;        // wall reflections carried out
    uint64_t staleEvents = 0;     // pair events found stale and predicted afresh
    uint64_t listRebuilds = 0;    // a disk leaving its shell, its neighbour list rebuilt
    uint64_t resyncs = 0;         // all disks brought to one time and renumbered
    uint64_t framesCutShort = 0;  // frames ended early by maxEventsPerFrame
    double time = 0.0;            // simulated time
};

class ManyGas {
  public:
    ManyGas();
    ~ManyGas();
    ManyGas(ManyGas&&) noexcept;
    ManyGas& operator=(ManyGas&&) noexcept;
    ManyGas(const ManyGas&) = delete;
    ManyGas& operator=(const ManyGas&) = delete;

    // Starts a run from `def`: the disks on a triangular lattice filling the box (thinned
    // evenly where n does not fill it), velocities from the seed. On a refusal the gas is
    // left empty (size() 0) and advanceFrame does nothing.
    StartError start(const ManyGasDef& def);

    // Moves the gas forward by frameTime() through every event in that time. The same start
    // and the same calls give the same trajectory, bit for bit, on one build.
    void advanceFrame();

    // Between frames. Each returns false and changes nothing for a value the run cannot take
    // (not finite; a negative frame time; gravity in a periodic box).
    bool scaleSpeeds(double factor);
    bool setGravity(double gravity);
    bool setFrameTime(double frameTime);
    void setObserver(ManyObserver* observer);

    // The experiments, between frames (walls only; false and nothing changed otherwise).
    // A wall's speed along its inward normal (negative: outward; 0 stops it).
    bool setWallSpeed(int wall, double speed);
    // A wall kept at kT (a heat bath: a disk leaves it with a velocity drawn from the wall's
    // flux law), or elastic for 0.
    bool setWallTemperature(int wall, double kT);
    // Takes the divider out, or puts it back (refused while a disk straddles it, or where the
    // run has none).
    enum class DividerChange { Done, NoDivider, Straddled };
    DividerChange setDivider(bool present);
    bool dividerPresent() const;
    // Every velocity reversed: the run goes back the way it came.
    void reverse();

    // A wall's position (its line, x for left and right, y for bottom and top) and speed.
    double wallPosition(int wall) const;
    double wallSpeed(int wall) const;
    // Set when a piston stopped itself short of close packing (see PISTON_MAX_PACKING).
    bool wallStopped(int wall) const;
    double wallTemperature(int wall) const;
    // Sums since the start: the momentum the wall took along its outward normal, the work it
    // did on the gas, the heat it gave it.
    double wallImpulse(int wall) const;
    double wallImpulseOfKind(int wall, uint32_t kind) const;  // WALL_LEFT..WALL_TOP
    double work() const;
    double heat() const;

    // Kinds: how many, and each disk's (stable number), mass and radius of each.
    uint32_t kinds() const;
    uint8_t kindOf(uint32_t i) const;
    const Species& species(uint32_t kind) const;
    double kineticEnergyOfKind(uint32_t kind) const;

    // The run's values.
    uint32_t size() const;
    double radius() const;  // the largest radius
    double mass() const;    // the first kind's mass
    double width() const;
    double height() const;
    bool periodic() const;
    double gravity() const;
    double frameTime() const;
    const ManyStats& stats() const;

    // Disk i (stable number 0..size()-1) at the current time.
    DiskNow disk(uint32_t i) const;
    // All disks at the current time in stable order, size() values into each array.
    void positions(double* x, double* y) const;
    void positions(float* x, float* y) const;
    void velocities(double* vx, double* vy) const;
    void velocities(float* vx, float* vy) const;

    // Sums over the disks: mass * v^2 / 2, and mass * g * (y - R) (heights from the bottom
    // line of the centres, the box's bottom as it started; 0 without gravity).
    double kineticEnergy() const;
    double potentialEnergy() const;
    // The memory the run's state takes (all its arrays), in bytes.
    std::size_t memoryBytes() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace gasbox::many
