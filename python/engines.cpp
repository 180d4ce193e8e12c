// The two engines for Python: the program's exact gas and the many-disk gas, each with its
// counters, its disks as numpy arrays, what every frame did to the walls, and runs that let go
// of the interpreter and stop at Ctrl-C between frames.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "laws/distributions.h"
#include "laws/entropy.h"
#include "laws/pressure.h"
#include "laws/start_checks.h"
#include "python/bindings.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "sim/many/many_gas.h"
#include "sim/start_limits.h"

namespace gasbox::python {

namespace {

// Used for the packing fraction, n pi R^2 over the box's area, in both measurePressure methods.
// Five disks of R = 20 in a box of side 256 give 5 * 3.1416 * 400 / 65536, about 0.096.
constexpr double PI = 3.14159265358979323846;

// What one frame did: its time, the momentum each wall took, its collisions, and the sum of
// d . j over them (the many-disk gas's virial; 0 for the exact gas, which does not report it).
struct FrameRecord {
    // Numbered from 1: step() raises the gas's own counter before copying it here, so 0 marks a
    // record that no frame has filled yet.
    uint64_t frame = 0;
    // The difference of the engine's clock before and after the frame, not a copy of the frame
    // time that was asked for.
    double elapsed = 0.0;
    // Index 0 to 3 is the engine's wall number less 1. The observer's wallHit adds to it during
    // the frame, and step() adds the finished sums to the gas's totals.
    std::array<double, 4> impulse{};  // left, right, bottom, top
    uint64_t collisions = 0;
    double virial = 0.0;
    // The moving walls' work and the heat baths' heat (the many-disk gas's; 0 in the exact).
    double work = 0.0;
    double heat = 0.0;
};

// What measure_pressure found: each wall's push with its error and the balances (walls), or
// Z from the virial (periodic), beside the hard-disk equations of state.
struct PressureReport {
    // Tells which of the fields below were measured. "virial" leaves pressure and error at zero
    // and the two balances at NaN; "walls" fills them all except z and zError, which need zero
    // gravity.
    std::string method;  // "walls" or "virial"
    uint64_t frames = 0;
    int blocks = 0;
    std::array<double, 4> pressure{};
    std::array<double, 4> error{};
    // NaN stands for "not measured" here and below, so a reader cannot take a missing value for a
    // measured 0.
    double sideBalance = NAN, sideBalanceError = NAN;
    double verticalBalance = NAN, verticalBalanceError = NAN;
    double p = NAN, pError = NAN;
    double kT = NAN, ideal = NAN;
    // Stays NaN for a gas between walls under gravity, where measurePressure does not divide the
    // mean wall pressure by the ideal one.
    double z = NAN, zError = NAN;
    double packing = NAN, zHenderson = NAN, zLuding = NAN;
};

// A Python callable told of each collision (disks by their 0-based numbers). Its first
// exception is kept and raised once the frame is whole; it is not called again in that frame.
struct CollisionCallback {
    py::object fn;
    std::optional<py::error_already_set> error;
    // The engine calls this from inside a frame, through pairCollision. An exception let through
    // here would leave the engine halfway through its event, so it is stored and the engine
    // finishes the frame. It touches Python objects, so the interpreter lock must be held, which
    // is why runFrames keeps the lock when a callback is set.
    void call(uint32_t a, uint32_t b) {
        if (error) return;
        try {
            fn(a, b);
        } catch (py::error_already_set& e) {
            error = std::move(e);
        }
    }
    // Called between frames, when the engine is whole again. The kept error is moved out and
    // cleared before the throw; otherwise call() would stay silent in later frames and the same
    // exception would be raised again after each of them.
    void raiseKept() {
        if (!error) return;
        py::error_already_set e = std::move(*error);
        error.reset();
        throw e;
    }
};

// Sampling a pressure: the laws' own accumulators, attached for the sampled frames.
struct PressureSampling {
    // Both accumulators are built for the same number of frames and blocks, but a measurement
    // reads one of them: walls for a box with walls, virial for a periodic one.
    laws::WallPressure walls;
    laws::VirialPressure virial;
    // Divided by frames at the end to give the measured kT. Per-disk energies of 1.0, 1.2 and 1.1
    // over three frames add up to 3.3 and give kT = 1.1.
    double kineticSum = 0.0;  // sum over the sampled frames of K / n
    uint64_t frames = 0;
    PressureSampling(uint64_t f, int blocks) : walls(f, blocks), virial(f, blocks) {}
};

// An array over memory the gas owns: it copies nothing and keeps the gas alive; numpy may not
// write through it.
py::array readOnlyView(const py::dtype& dtype, std::vector<py::ssize_t> shape,
                       std::vector<py::ssize_t> strides, const void* data, py::handle base) {
    // The base handle does two jobs: pybind11 copies the data when no base is given, and with one
    // numpy holds a reference to it, so the memory outlives the array even if the caller drops the
    // gas.
    py::array a(dtype, std::move(shape), std::move(strides), data, base);
    // pybind11 marks an array over foreign memory writeable unless its base is an array that is
    // not, so the flag is cleared by hand. A write from Python would otherwise change the engine's
    // own numbers behind its back.
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
    return a;
}

// A read-only (n,) view of a vector that `owner` keeps alive: no copy.
template <typename T>
py::array vectorView(const std::vector<T>& v, py::handle owner) {
    // The view keeps the owner alive but not the vector's buffer: a vector that is resized after a
    // view was handed out would leave that view pointing at freed memory. The vectors passed here
    // are sized in ManyGasPy's constructor and keep that size.
    return readOnlyView(py::dtype::of<T>(), {static_cast<py::ssize_t>(v.size())},
                        {py::ssize_t{sizeof(T)}}, v.data(), owner);
}

// For an array that owns its data, which has to be filled through mutable_data() first: pybind11
// refuses mutable access once the flag is gone.
void setReadOnly(py::array& a) {
    py::detail::array_proxy(a.ptr())->flags &= ~py::detail::npy_api::NPY_ARRAY_WRITEABLE_;
}

// A refusal of the start checks as Python's ValueError, in their words.
void refuseIf(const platform::Result<void>& r) {
    // pybind11 turns py::value_error into ValueError. Thrown from a constructor it means that no
    // gas object comes into being, so Python does not see a half-started one.
    if (!r) throw py::value_error(r.message());
}

// The exact gas's one kind of disk.
const int32_t KIND_ZERO = 0;

// The stream's default format, six significant digits without trailing zeros: 20.0 becomes "20"
// and 0.25 becomes "0.25", where std::to_string would write "20.000000".
std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The run loop both gases share. Without a collision callback the interpreter is let go for
// the run; it is taken back briefly every 20,000 events or 4,096 frames to look for Ctrl-C
// (KeyboardInterrupt), which stops the run between two frames. With a callback the run keeps
// it and looks after every frame.
template <class G>
void runFrames(G& g, long long frames) {
    // Zero frames are allowed and do nothing; measurePressure relies on that for its default skip
    // of 0.
    if (frames < 0) throw py::value_error("frames must not be negative");
    // The test and the setting of the flag just below both happen with the interpreter lock held,
    // so two Python threads cannot both pass here. The loser gets a RuntimeError instead of
    // advancing the same engine at the same time.
    if (g.running) throw std::runtime_error("the gas is running (another thread runs it)");
    // Clears the flag on every way out, exceptions included. Without it a KeyboardInterrupt or a
    // failing callback would leave the gas marked as running, and later runs and setters would be
    // refused for good.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(g.running);
    // Looked at once for the whole run. The on_collision setter refuses while the running flag is
    // set, so the callback cannot be replaced or removed under this loop, not even by itself, and
    // the dereference after each step stays valid.
    if (g.callback) {
        for (long long f = 0; f < frames; ++f) {
            g.step();
            // The callback's own exception goes first, then Ctrl-C. Both are looked at after
            // step() has returned, so the gas stands at the end of a complete frame when either is
            // raised.
            g.callback->raiseKept();
            if (PyErr_CheckSignals() != 0) throw py::error_already_set();
        }
        return;
    }
    // Carries the result out of the block below. The exception cannot be thrown from inside it,
    // because building py::error_already_set needs the interpreter lock, which is back only when
    // the block has ended.
    bool interrupted = false;
    {
        // From here to the end of the block no Python object may be touched unless the lock is
        // taken again. Other threads run meanwhile, and the running flag is what keeps them from
        // changing this gas.
        py::gil_scoped_release free;
        uint64_t lastEvents = g.events();
        unsigned framesSince = 0;
        for (long long f = 0; f < frames; ++f) {
            g.step();
            // Two limits, since frames differ widely in cost. With 5,000 events a frame the event
            // limit is met after 4 frames; with 2 events a frame the frame limit comes first,
            // after 4,096 frames and 8,192 events. Taking the lock after each frame would slow
            // down short ones.
            if (g.events() - lastEvents >= 20000 || ++framesSince >= 4096) {
                lastEvents = g.events();
                framesSince = 0;
                // Held for the signal test alone and given back at the end of this if block.
                py::gil_scoped_acquire held;
                // A nonzero result means a signal handler raised, and the exception is now pending
                // in this thread's Python state. It survives the release of the lock and is picked
                // up after the loop. Python runs signal handlers in its main thread, so a run in
                // another thread does not see Ctrl-C here.
                interrupted = PyErr_CheckSignals() != 0;
            }
            // Leaves before the next step, so the frame just done is the last one and its record
            // is complete.
            if (interrupted) break;
        }
    }
    // Takes the pending exception out of the interpreter and raises it in the caller. The lock is
    // held again at this point.
    if (interrupted) throw py::error_already_set();
}

// The exact gas: gasbox-sim's exact engine, started and advanced as gasbox-sim does it.
class ExactGas : public GasSource, private GasObserver {
  public:
    // Refuses bad values before the engine sees them, starts the engine, then tests the started
    // gas. The count check has to come before the cast to int16_t, which would otherwise turn a
    // large n into some other, acceptable-looking number.
    ExactGas(long n, double radius, double gravity, double frameTime) {
        // gasbox-sim's checks, in its order: the engine's own limits, then the laws'.
        refuseIf(checkExactCount(n, "n", " for the exact gas (ManyGas takes more)"));
        if (!std::isfinite(radius)) throw py::value_error("radius must be a finite number");
        refuseIf(checkExactRadius(radius, n, "radius"));
        refuseIf(laws::notNegative(radius, "radius"));
        GasDef def;
        def.n = static_cast<int16_t>(n);
        def.radius = radius;
        def.gravity = gravity;
        def.frameTime = frameTime;
        // The engine keeps reporting to this very object through wallHit and pairCollision, which
        // is why the class cannot be copied.
        def.observer = this;
        startGas(gas_, def);
        // The engine's own checks of a pull and a frame time (they set the same values).
        if (!setGravity(gas_, gravity)) throw py::value_error("gravity must be a finite number");
        // Starting has already put this value in; the call is repeated for its verdict, which
        // startGas does not give here.
        if (!setFrameTime(gas_, frameTime))
            throw py::value_error("frame_time must be finite and not negative");
        // Filled from the started gas, not from the arguments, since the kinetic energy, the
        // contact distance and the range of the centres exist only once the disks have been
        // placed.
        laws::MotionStart motion;
        motion.n = gas_.n;
        motion.kinetic = kinetic();
        motion.gravity = gas_.gravity;
        motion.contact = gas_.contactDistSq;
        motion.xMin = gas_.centreXMin;
        motion.xMax = gas_.centreXMax;
        motion.yMin = gas_.centreYMin;
        motion.yMax = gas_.centreYMax;
        motion.gravityName = "gravity";
        refuseIf(laws::motionOverflow(motion));
    }
    // gas_ holds a pointer to this object as its observer. A copy's engine would go on reporting
    // its wall hits and collisions to the original.
    ExactGas(const ExactGas&) = delete;
    ExactGas& operator=(const ExactGas&) = delete;

    // One frame: clear the record, let the engine advance while wallHit and pairCollision fill the
    // record, then add the frame's time and number. Totals and sampling are brought up to date
    // from the finished record, and last_ is set at the end, so last_frame shows a whole frame.
    void step() {
        current_ = FrameRecord{};
        // The engine keeps a running total, so the frame's share is the difference.
        const double before = gas_.stats.elapsedTime;
        advanceFrame(gas_);
        current_.elapsed = gas_.stats.elapsedTime - before;
        current_.frame = ++frame_;
        for (int w = 0; w < 4; ++w) impulseTotal_[w] += current_.impulse[w];
        // True only inside measurePressure. The wall hits have already reached the accumulator
        // during the frame; endFrame closes the frame with the time that passed, and the kinetic
        // energy is taken once per frame at its end.
        if (sampling_) {
            sampling_->walls.endFrame(current_.elapsed);
            sampling_->kineticSum += kinetic() / gas_.n;
            ++sampling_->frames;
        }
        last_ = current_;
    }
    // The same name and meaning as in ManyGasPy, as runFrames calls it on either gas to decide
    // when to look for Ctrl-C.
    uint64_t events() const { return gas_.stats.eventCount; }

    // Disks count from 1 in this engine. The squares are summed first and halved once; masses do
    // not enter, as they are all 1. A single disk at velocity (3, 4) gives (9 + 16) / 2 = 12.5.
    double kinetic() const {
        const DiskState& d = gas_.disks;
        double e = 0.0;
        for (int16_t i = 1; i <= gas_.n; ++i) e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i];
        return e / 2;
    }
    // gasbox-sim's: the sum of v^2 / 2 + g y, unit masses.
    double energy() const {
        // The potential term is doubled inside the sum because the whole sum is halved at the end.
        // A disk at velocity (3, 4) and height 10 under g = 1 gives (25 + 20) / 2 = 22.5, which is
        // 12.5 + 10.
        const DiskState& d = gas_.disks;
        double e = 0.0;
        for (int16_t i = 1; i <= gas_.n; ++i)
            e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * gas_.gravity * d.posY[i];
        return e / 2;
    }

    // Hands out pointers into the engine's own rows, so the caller sees later frames through them
    // and must not keep them longer than the gas. A running gas is refused because another thread
    // would be changing the rows during the read.
    DiskColumns columns() override {
        if (running) throw std::runtime_error("the gas is running (another thread)");
        return {gas_.n, gas_.disks.posY.data(), gas_.disks.velX.data(), gas_.disks.velY.data()};
    }
    // A snapshot: the energy is worked out from the disks as they are now, so laws taken before
    // scale_speeds or a change of gravity do not follow the gas.
    laws::GasSetup setup() const override {
        laws::GasSetup s;
        s.n = gas_.n;
        s.radius = gas_.radius;
        s.gravity = gas_.gravity;
        s.boxSize = gas_.box.xMax - gas_.box.xMin;
        s.energy = energy();
        return s;
    }

    // Runs the skipped frames, attaches an accumulator, runs the measured frames through the
    // ordinary step(), then turns the sums into pressures and compares them with the hard-disk
    // equations of state. The gas really advances by skip + frames frames and stays there.
    PressureReport measurePressure(long long frames, long long skip, int blocks) {
        // At least one frame is needed because the mean kinetic energy below is divided by the
        // number of sampled frames.
        if (frames < 1) throw py::value_error("frames must be at least 1");
        if (skip < 0) throw py::value_error("skip must not be negative");
        if (blocks < 1) throw py::value_error("blocks must be at least 1");
        runFrames(*this, skip);
        // Made after the skipped frames, so nothing from them enters the sums. From here on step()
        // and wallHit feed it.
        sampling_.emplace(static_cast<uint64_t>(frames), blocks);
        // Detaches the accumulator on every way out. When Ctrl-C or a callback's exception ends
        // the run early, later frames would otherwise still be added to a measurement nobody will
        // read.
        struct Detach {
            std::optional<PressureSampling>& s;
            ~Detach() { s.reset(); }
        };
        PressureReport r;
        {
            Detach detach{sampling_};
            runFrames(*this, frames);
            // The line the centres can touch is shorter than the wall by one radius at each end:
            // with side 256 and R = 20 it is 216. Wall pressures and the ideal pressure both use
            // this length, so their ratio compares like with like.
            const double length = gas_.box.xMax - gas_.box.xMin - 2 * gas_.radius;
            const double n = gas_.n;
            // The second argument is the weight of the gas, n g with unit masses. The vertical
            // balance needs it because the bottom wall carries that weight on top of what the top
            // wall takes.
            const laws::PressureResult p = sampling_->walls.result(length, n * gas_.gravity);
            r.method = "walls";
            r.frames = sampling_->frames;
            r.blocks = p.blocks;
            r.pressure = p.pressure;
            r.error = p.error;
            r.sideBalance = p.sideBalance, r.sideBalanceError = p.sideBalanceError;
            r.verticalBalance = p.verticalBalance, r.verticalBalanceError = p.verticalBalanceError;
            r.p = p.mean, r.pError = p.meanError;
            r.kT = sampling_->kineticSum / static_cast<double>(sampling_->frames);
            r.ideal = n * r.kT / (length * length);
            // The packing fraction uses the full side of the box, not the shortened line above, as
            // the equations of state below are functions of the covered share of the box.
            const double side = gas_.box.xMax - gas_.box.xMin;
            r.packing = n * PI * gas_.radius * gas_.radius / (side * side);
            r.zHenderson = laws::hardDiskCompressibility(r.packing);
            r.zLuding = laws::ludingCompressibility(r.packing);
            // Under gravity the pressure changes with height and one Z has no meaning, so z keeps
            // its NaN. Without it a mean of 0.06 against an ideal 0.05 gives z = 1.2, and the
            // error is divided by the same number.
            if (gas_.gravity == 0) r.z = p.mean / r.ideal, r.zError = p.meanError / r.ideal;
        }
        return r;
    }

    // This and the members down to running are public because the binding lambdas read them
    // directly, and bindCommon and runFrames expect the same names in ManyGasPy.
    Gas gas_;
    uint64_t frame_ = 0;
    // The record of the last whole frame, as opposed to current_, which the observer is still
    // filling while the engine advances.
    FrameRecord last_;
    std::array<double, 4> impulseTotal_{};
    uint64_t collisions_ = 0;
    std::optional<CollisionCallback> callback;
    // Set and cleared by runFrames with the interpreter lock held, and tested by the setters under
    // the same lock, so a plain bool is enough.
    bool running = false;

  private:
    // Scratch record of the frame in progress; valid for readers only after step() has copied it
    // to last_.
    FrameRecord current_;
    // Empty except during the measured part of measurePressure. Its presence is the switch that
    // makes step() and wallHit sample.
    std::optional<PressureSampling> sampling_;

    // Called by the engine during advanceFrame. Walls count from 1 and the arrays from 0, in the
    // order left, right, bottom, top. The momentum is mass times the change of normal velocity:
    // before 3 and after -3 add 6 for a unit mass.
    void wallHit(int16_t disk, int16_t wall, double before, double after) override {
        current_.impulse[wall - 1] += gas_.disks.mass[disk] * (before - after);
        if (sampling_) sampling_->walls.hit(wall - 1, before, after);
    }
    // The counters are raised before the callback is told, so a callback that reads collisions
    // already finds its own collision counted. The engine's disks count from 1; Python gets row
    // numbers from 0, so the pair (1, 5) is reported as (0, 4).
    void pairCollision(int16_t a, int16_t b) override {
        ++collisions_;
        ++current_.collisions;
        if (callback) callback->call(static_cast<uint32_t>(a - 1), static_cast<uint32_t>(b - 1));
    }
};

// What a ManyGas is started from: gasbox-sim's many-disk options, by their Python names.
struct ManyArgs {
    // An empty optional here and below means that Python did not give the value. The constructor
    // has to tell that from a default given by hand: n and radius exclude species, and a missing
    // gravity becomes 1 or 0 depending on the other options.
    std::optional<long long> n;
    std::optional<double> radius;
    std::optional<std::pair<double, double>> box;
    std::optional<double> packing;
    bool periodic = false;
    std::optional<double> gravity;
    double frameTime = 1.5;
    long long seed = 1;
    std::optional<double> kT, energy;
    std::optional<std::vector<std::tuple<long long, double, double>>> species;
    std::string start = "equilibrium";
    std::optional<std::pair<double, double>> hotCold;
    // Needed for hole, which is refused without it. Unless start is "left-half" it also puts each
    // kind into its own half of the box.
    bool divider = false;
    std::optional<double> hole;
};

// The walls by name, in the engine's numbers; "all" as 0 where it is allowed.
int wallNumber(const std::string& name, bool allowAll) {
    // The names become the engine's numbers, which run from 1 for left to 4 for top. That leaves 0
    // free to mean all the walls; a caller that cannot handle 0 passes allowAll = false and gets a
    // ValueError for "all".
    if (name == "left") return many::WALL_LEFT;
    if (name == "right") return many::WALL_RIGHT;
    if (name == "bottom") return many::WALL_BOTTOM;
    if (name == "top") return many::WALL_TOP;
    if (allowAll && name == "all") return 0;
    throw py::value_error("wall must be 'left', 'right', 'bottom' or 'top'" +
                          std::string(allowAll ? " (or 'all')" : "") + ", not '" + name + "'");
}

// The many-disk gas, started from gasbox-sim's options.
class ManyGasPy : public GasSource, private many::ManyObserver {
  public:
    // Works in stages whose order matters: options that contradict each other, then the values
    // together, then the engine's definition, the engine's start, and last the checks that need
    // the started gas's real size and energy. A refusal at any stage throws, so no gas is left
    // behind.
    explicit ManyGasPy(const ManyArgs& a) {
        if (a.species && (a.n || a.radius))
            throw py::value_error(
                "species gives each kind's count and radius: give it or n/radius, not both");
        if (!a.species && !a.n) throw py::value_error("give n (and radius) or species");
        if (a.hole && !a.divider) throw py::value_error("hole needs divider");
        // The position in this list is cast to many::StartKind further down, so the order must be
        // the enum's. "jet" is found at index 2 and starts as the enum's value 2.
        static const char* const STARTS[] = {"equilibrium", "equal-speed", "jet", "left-half",
                                             "hot-cold"};
        int startKind = -1;
        for (int k = 0; k < 5; ++k)
            if (a.start == STARTS[k]) startKind = k;
        if (startKind < 0)
            throw py::value_error(
                "start must be equilibrium, equal-speed, jet, left-half or "
                "hot-cold, not '" +
                a.start + "'");
        // Refuses both mismatches with one comparison: temperatures without the hot-cold start,
        // and that start without temperatures. The message depends on which of the two was given.
        if (a.hotCold.has_value() != (a.start == "hot-cold"))
            throw py::value_error(a.hotCold ? "hot_cold needs start='hot-cold'"
                                            : "start='hot-cold' needs hot_cold=(T1, T2)");
        // The seed is cast to uint64_t below, where a negative one would silently become a huge
        // number.
        if (a.seed < 0) throw py::value_error("seed must not be negative");
        // Decides the default pull. With n alone the gas falls at gravity 1; the same n with
        // species, a divider or a start other than equilibrium gets 0 unless gravity is given.
        const bool experiment = a.species || a.divider || a.start != "equilibrium";
        many::ManyGasDef def;
        long long n = a.n.value_or(0);
        double radius = a.radius.value_or(20.0);
        if (a.species) {
            // n and radius are rebuilt from the kinds: the sum of the counts and the largest
            // radius. Species of 5 disks with R = 10 and 7 disks with R = 20 give n = 12 and
            // radius = 20 for the checks that follow.
            n = 0;
            radius = 0;
            for (const auto& [count, mass, r] : *a.species) {
                if (count < 1) throw py::value_error("species: every kind needs at least one disk");
                // Written as "not above 0" instead of "at or below 0" so that NaN is refused too:
                // each comparison with NaN is false.
                if (!(mass > 0) || !(r > 0))
                    throw py::value_error("species: masses and radii must be above 0");
                // Each count is cut to one above the limit before it is added. The sum cannot
                // overflow for huge counts, yet a single count that is too large still takes n
                // past the limit, where the check below refuses it.
                n += std::min<long long>(count, laws::MAX_MANY_DISKS + 1);
                radius = std::max(radius, r);
                def.species.push_back(many::Species{
                    static_cast<uint32_t>(std::min<long long>(count, many::MAX_DISKS)), mass, r});
            }
            // A kind's number is kept in a uint8_t, here when the disks are read back and again in
            // seriesRow.
            if (def.species.size() > 255) throw py::value_error("species: at most 255 kinds");
        }
        // gasbox-sim's own checks of the values together (laws/start_checks.h).
        laws::ManyRequest request;
        // Brings any count into the range of long without making a wrong one look right: a
        // negative n becomes -1 and a huge one becomes the limit plus 1, both still out of range
        // for the check.
        request.n = static_cast<long>(std::clamp<long long>(n, -1, laws::MAX_MANY_DISKS + 1));
        request.radius = radius;
        // The Given flags travel beside the values because the values below are filled with
        // defaults. Without the flags a kT of 1.0 given by the caller would look the same as none.
        request.packingGiven = a.packing.has_value();
        request.boxGiven = a.box.has_value();
        request.packing = a.packing.value_or(0.0);
        request.periodic = a.periodic;
        // A missing pull counts as 0 here. The default of 1 is chosen later, once periodic and the
        // experiments are known.
        request.gravity = a.gravity.value_or(0.0);
        request.kTGiven = a.kT.has_value();
        request.energyGiven = a.energy.has_value();
        request.kT = a.kT.value_or(1.0);
        request.energy = a.energy.value_or(0.0);
        request.names = {"n", "radius", "packing", "box", "periodic", "gravity", "kT", "energy"};
        // Has to come before the cast of n to uint32_t on the next line, which would make a
        // negative or huge count look like an ordinary one.
        refuseIf(laws::checkManyRequest(request));
        def.n = static_cast<uint32_t>(n);
        def.radius = radius;
        // Kept in the caller's own terms, such as "packing 0.5" or "box (100, 50)", because after
        // the start the engine knows just a width and a height.
        std::string origin;  // the box as it was asked for, for the refusals
        if (a.packing) {
            def.packing = *a.packing;
            origin = "packing " + numberText(*a.packing);
        } else if (a.box) {
            def.width = a.box->first;
            def.height = a.box->second;
            // A side of 0 would mean "from the packing" to the engine: it is no box here.
            if (!(def.width > 0)) def.width = NAN;
            // As with the width, the negated test also catches NaN. A side turned into NaN then
            // fails the "above 0" test before roomToMove, so the early check is passed over and
            // the judgement is left to gas_.start.
            if (!(def.height > 0)) def.height = NAN;
            origin = "box (" + numberText(a.box->first) + ", " + numberText(a.box->second) + ")";
        } else {
            def.width = def.height = 256;  // the program's box
            origin = "the 256 x 256 box";
        }
        def.periodic = a.periodic;
        // gasbox-sim's defaults: a pull of 1 between walls, none with the experiments.
        def.gravity = a.gravity ? *a.gravity : (a.periodic || experiment ? 0.0 : 1.0);
        def.frameTime = a.frameTime;
        def.seed = static_cast<uint64_t>(a.seed);
        def.kT = request.kT;
        // 0 when no energy was given, in which case kT beside it holds the given value or 1.
        def.kineticEnergy = request.energy;
        def.divider = a.divider;
        def.hole = a.hole.value_or(0.0);
        // As gasbox-sim starts them: behind a divider each kind in its own half.
        if (a.divider && a.start != "left-half") def.placement = many::Placement::Halves;
        def.startKind = static_cast<many::StartKind>(startKind);
        if (a.hotCold) def.kTLeft = a.hotCold->first, def.kTRight = a.hotCold->second;
        // The engine keeps this pointer and reports wall hits and collisions to it in every frame,
        // so this object must not move or be copied.
        def.observer = this;
        // A first test of the room between walls, made before the start so that a box too small is
        // refused in terms of what was asked for. With a packing the sides are not known yet; that
        // case is covered by the second test after the start, which uses the engine's own sides.
        laws::ManyStart room;
        room.radius = radius;
        room.width = def.width;
        room.height = def.height;
        if (!a.periodic && def.width > 0 && def.height > 0)
            refuseIf(laws::roomToMove(room, origin));
        // Places the disks and draws their velocities. It returns a code instead of throwing, and
        // the code is turned into a ValueError that names the count, the radius and the box or
        // packing.
        const many::StartError started = gas_.start(def);
        if (started != many::StartError::None) {
            std::string where =
                a.packing ? ", packing " + numberText(*a.packing)
                          : ", box " + numberText(def.width) + " x " + numberText(def.height);
            throw py::value_error(std::string("the many-disk gas cannot start: ") +
                                  many::startErrorText(started) + " (" + std::to_string(n) +
                                  " disks of R = " + numberText(radius) + where + ")");
        }
        // Read back from the engine because the sides of a box asked for by packing are known only
        // now. The checks below use these, not the arguments.
        const double w = gas_.width(), h = gas_.height(), r = gas_.radius();
        laws::ManyStart checked;
        checked.n = gas_.size();
        checked.radius = r;
        checked.width = w;
        checked.height = h;
        checked.periodic = a.periodic;
        checked.gravity = gas_.gravity();
        checked.frameTime = gas_.frameTime();
        checked.kinetic = gas_.kineticEnergy();
        checked.potential = gas_.potentialEnergy();
        refuseIf(laws::roomToMove(checked, origin));
        // Tests the started gas for speeds and distances whose collision arithmetic would
        // overflow. It needs the real kinetic energy, so it cannot be made before the start.
        laws::MotionStart motion =
            laws::boxMotion(gas_.size(), gas_.kineticEnergy(), gas_.gravity(), r, w, h, a.periodic);
        // As gasbox-sim names it: the side of a packing's box to three figures.
        char side[32];
        std::snprintf(side, sizeof side, "%.3g", w);
        motion.box = a.packing
                         ? "the box of packing " + numberText(*a.packing) + " (side " + side + ")"
                         : "the box " + numberText(w) + " x " + numberText(h);
        motion.gravityName = "gravity";
        refuseIf(laws::motionOverflow(motion));
        // The names let a refusal speak of the argument that caused it: kT or energy is filled in
        // only if the caller gave it.
        laws::WorkloadNames names;
        if (a.kT) names.kT = "kT", names.kTValue = *a.kT;
        if (a.energy) names.energy = "energy", names.energyValue = *a.energy;
        names.frameTime = "frame_time";
        names.box = origin;
        names.frameTimeSetter = "frame_time";
        // The last refusal, for frames that would take too many events. It needs the frame time,
        // the energy and the size together, hence a started gas.
        refuseIf(laws::frameWorkload(checked, names));
        radiusCell = r;
        massCell = gas_.mass();
        // Copies of each disk's kind, radius and mass, in the stable disk numbering. The numpy
        // views of radii, masses and kinds point straight into these vectors, so they must not be
        // resized after the constructor. wallHit reads masses_, so it has to be filled before the
        // first frame.
        const uint32_t count = gas_.size();
        kind_.resize(count);
        radii_.resize(count);
        masses_.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t k = gas_.kindOf(i);
            kind_[i] = k;
            radii_[i] = gas_.species(k).radius;
            masses_[i] = gas_.species(k).mass;
        }
        // One mass per kind, as a plain array for laws::kindsFrame in seriesRow.
        for (uint32_t k = 0; k < gas_.kinds(); ++k) kindMass_.push_back(gas_.species(k).mass);
        // The mean kinetic energy per disk at the start sets the reach of the velocity grid.
        // set_wall_temperature may raise it before the first frame; after that it stays, so H in
        // different rows is counted on one grid.
        hottest_ = gas_.kineticEnergy() / count;
        // Fixed at the start, so the left shares in the series refer to the same line even after a
        // piston has moved a wall. Walls at 0 and 256 put it at 128.
        middle_ = (gas_.wallPosition(many::WALL_LEFT) + gas_.wallPosition(many::WALL_RIGHT)) / 2;
        for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w)
            impulseBefore_[w] = gas_.wallImpulse(w);
    }
    // The engine holds a pointer to this object as its observer; a copy's engine would report to
    // the original.
    ManyGasPy(const ManyGasPy&) = delete;
    ManyGasPy& operator=(const ManyGasPy&) = delete;

    // One frame, in the same steps as ExactGas::step. The engine keeps running totals of time,
    // work, heat and wall impulse, so those are noted first and the frame's share is the
    // difference. Collisions, virial and the record's impulses arrive through the observer while
    // the engine advances.
    void step() {
        current_ = FrameRecord{};
        const double before = gas_.stats().time;
        const double workBefore = gas_.work(), heatBefore = gas_.heat();
        for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w)
            impulseBefore_[w] = gas_.wallImpulse(w);
        gas_.advanceFrame();
        current_.elapsed = gas_.stats().time - before;
        current_.frame = ++frame_;
        current_.work = gas_.work() - workBefore;
        current_.heat = gas_.heat() - heatBefore;
        for (int w = 0; w < 4; ++w) impulseTotal_[w] += current_.impulse[w];
        if (sampling_) {
            sampling_->walls.endFrame(current_.elapsed);
            const double k = gas_.kineticEnergy();
            // The virial stands in for the wall pressure when there are no walls; its accumulator
            // also gets the frame's kinetic energy, which Z is measured against.
            if (gas_.periodic()) sampling_->virial.endFrame(current_.elapsed, k);
            sampling_->kineticSum += k / gas_.size();
            ++sampling_->frames;
        }
        last_ = current_;
    }
    // runFrames compares this count between frames to decide when to look for Ctrl-C.
    uint64_t events() const { return gas_.stats().events; }
    // Potential energy is the engine's, with heights counted from the lowest line the centres can
    // reach. setup() shifts it to heights from the bottom of the box.
    double energy() const { return gas_.kineticEnergy() + gas_.potentialEnergy(); }

    // The engine keeps its disks in an order of its own, each on its own clock: a copy is made
    // at the first read after an advance, and every read until the next is a view of it. Its
    // two columns are the rows of one (2, n) block.
    py::array positionsArray() {
        // Checked before the engine is read: a run in another thread lets go of the interpreter,
        // so this code could otherwise copy disks that are moving.
        notRunning();
        refresh(positions_, positionsFrame_, true);
        return transposed(positions_);
    }
    py::array velocitiesArray() {
        notRunning();
        refresh(velocities_, velocitiesFrame_, false);
        return transposed(velocities_);
    }

    // The samplers want separate columns, so the pointers go into the two (2, n) blocks: row 0
    // holds x or vx, row 1, n doubles further on, y or vy. They stay good as long as the blocks
    // do; a refresh for a later frame replaces those.
    DiskColumns columns() override {
        notRunning();
        refresh(positions_, positionsFrame_, true);
        refresh(velocities_, velocitiesFrame_, false);
        const auto n = static_cast<py::ssize_t>(gas_.size());
        return {static_cast<int>(n), positions_.data() + n, velocities_.data(),
                velocities_.data() + n};
    }
    // Unlike the exact gas's square box this one has two sides: boxSize carries the height and
    // boxWidth the width. The energy is shifted by n g R to heights from the floor: 10 disks of R
    // = 20 under g = 1 add 200.
    laws::GasSetup setup() const override {
        laws::GasSetup s;
        s.n = static_cast<int>(gas_.size());
        s.radius = gas_.radius();
        s.gravity = gas_.gravity();
        s.boxSize = gas_.height();
        s.boxWidth = gas_.width();
        s.many = true;
        s.periodic = gas_.periodic();
        // The sum of v^2 / 2 + g y: the engine's heights count from the centres' bottom line.
        s.energy = energy() + s.n * gas_.gravity() * gas_.radius();
        return s;
    }

    // The same procedure as the exact gas's, with two ways to the pressure. Between walls it comes
    // from the momentum the walls took; in a periodic box, where nothing is hit, Z comes from the
    // collisions' virial and the pressure follows from it.
    PressureReport measurePressure(long long frames, long long skip, int blocks) {
        if (frames < 1) throw py::value_error("frames must be at least 1");
        if (skip < 0) throw py::value_error("skip must not be negative");
        if (blocks < 1) throw py::value_error("blocks must be at least 1");
        runFrames(*this, skip);
        sampling_.emplace(static_cast<uint64_t>(frames), blocks);
        // Drops the accumulator on return and on an exception alike, so frames run after an
        // interrupted measurement are not sampled.
        struct Detach {
            std::optional<PressureSampling>& s;
            ~Detach() { s.reset(); }
        };
        PressureReport r;
        {
            Detach detach{sampling_};
            runFrames(*this, frames);
            const double n = gas_.size(), radius = gas_.radius();
            const double w = gas_.width(), h = gas_.height();
            r.frames = sampling_->frames;
            r.kT = sampling_->kineticSum / static_cast<double>(sampling_->frames);
            // Counts the disks as all of the gas's one radius against the full area of the box.
            r.packing = n * PI * radius * radius / (w * h);
            r.zHenderson = laws::hardDiskCompressibility(r.packing);
            r.zLuding = laws::ludingCompressibility(r.packing);
            if (gas_.periodic()) {
                const laws::VirialPressure::Result v = sampling_->virial.result();
                r.method = "virial";
                r.blocks = v.blocks;
                // In a periodic box the centres reach the whole area, so nothing is taken off the
                // sides here, unlike the branch with walls.
                r.ideal = n * r.kT / (w * h);
                r.z = v.z, r.zError = v.zError;
                // Z is the measured quantity here and the pressure is derived from it: z = 1.5
                // with an ideal pressure of 0.02 gives p = 0.03. Between walls it is the other way
                // round.
                r.p = v.z * r.ideal, r.pError = v.zError * r.ideal;
            } else {
                // The centres keep one radius away from each wall, so both sides lose 2 R. A 256 x
                // 128 box with R = 4 leaves 248 x 120.
                const double across = w - 2 * radius, upright = h - 2 * radius;
                const laws::PressureResult p =
                    sampling_->walls.result(across, upright, n * gas_.gravity());
                r.method = "walls";
                r.blocks = p.blocks;
                r.pressure = p.pressure;
                r.error = p.error;
                r.sideBalance = p.sideBalance, r.sideBalanceError = p.sideBalanceError;
                r.verticalBalance = p.verticalBalance;
                r.verticalBalanceError = p.verticalBalanceError;
                r.ideal = n * r.kT / (across * upright);
                r.p = p.mean, r.pError = p.meanError;
                // Without gravity alone, as in the exact gas; otherwise z and zError keep their
                // NaN.
                if (gas_.gravity() == 0) r.z = p.mean / r.ideal, r.zError = p.meanError / r.ideal;
            }
        }
        return r;
    }

    // Public, like the members below, for the binding lambdas; bindCommon and runFrames use
    // frame_, last_, impulseTotal_, callback and running under the same names as in ExactGas.
    many::ManyGas gas_;
    uint64_t frame_ = 0;
    FrameRecord last_;
    std::array<double, 4> impulseTotal_{};
    std::optional<CollisionCallback> callback;
    bool running = false;
    // What the stride-0 arrays of radii and masses point at.
    double radiusCell = 0.0, massCell = 1.0;
    // Each disk's kind, radius and mass (stable numbers), and each kind's mass.
    std::vector<int32_t> kind_;
    std::vector<double> radii_, masses_, kindMass_;
    // The series: the hottest temperature its velocity grid reaches (fixed from the first
    // frame on), the line its left half ends at, the walls' impulses before the last frame.
    double hottest_ = 0.0, middle_ = 0.0;
    // Indexed by the engine's wall number from 1 to 4, so element 0 stays unused. Filled in the
    // constructor and again at the start of each step().
    double impulseBefore_[5] = {};

    // Throws RuntimeError in Python. The flag changes only under the interpreter lock, which the
    // caller holds, so the answer cannot go stale before the caller itself lets the lock go.
    void notRunning() const {
        if (running) throw std::runtime_error("the gas is running (another thread)");
    }

    // Reads the disks afresh from the engine into local columns, lets laws::kindsFrame count them
    // by kind, and adds the engine's totals. The frame's pressures come from the difference
    // between the walls' impulses now and those noted at the start of the last step().
    py::dict seriesRow() {
        notRunning();
        const uint32_t n = gas_.size();
        const uint32_t kinds = gas_.kinds();
        const double kinetic = gas_.kineticEnergy();
        const double w = gas_.width(), h = gas_.height();
        const laws::VelocityGrid grid = laws::seriesGrid(hottest_);
        std::vector<double> x(n), y(n), vx(n), vy(n);
        // The laws take kinds as bytes, whereas kind_ is int32 for numpy; with at most 255 kinds
        // the numbers fit.
        std::vector<uint8_t> kind(kind_.begin(), kind_.end());
        gas_.positions(x.data(), y.data());
        gas_.velocities(vx.data(), vy.data());
        const laws::KindsFrame f =
            laws::kindsFrame(x.data(), vx.data(), vy.data(), kind.data(), n, kindMass_.data(),
                             kindMass_.size(), middle_, grid);
        py::dict row;
        row["frame"] = frame_;
        row["time"] = gas_.stats().time;
        row["energy"] = kinetic + gas_.potentialEnergy();
        row["work"] = gas_.work();
        row["heat"] = gas_.heat();
        row["width"] = w;
        row["height"] = h;
        row["kT"] = kinetic / n;
        for (uint32_t k = 0; k < kinds; ++k)
            row[py::str("kT_" + std::to_string(k))] = gas_.kineticEnergyOfKind(k) / f.count[k];
        static const char* const WALLS[] = {"", "p_left", "p_right", "p_bottom", "p_top"};
        // 0 before the first frame, and also after a frame that took no time, for instance with a
        // frame time of 0. Either way the pressures below become NaN instead of a division by
        // zero.
        const double span = frame_ > 0 ? last_.elapsed : 0.0;
        for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall) {
            // The left and right walls come first in the numbering and are as long as the box is
            // high; the bottom and top are as long as it is wide.
            const double length = wall <= many::WALL_RIGHT ? h : w;
            // The start took no time: no pressures.
            row[WALLS[wall]] =
                span > 0 ? laws::wallPressure(gas_.wallImpulse(wall) - impulseBefore_[wall], length,
                                              span)
                         : NAN;
        }
        row["H"] = f.h;
        // Maxwell's value at the gas's present kT on the same grid as H above, so the two can be
        // compared directly.
        row["H_eq"] = laws::boltzmannHMaxwell(kinetic / n, grid);
        for (uint32_t k = 0; k < kinds; ++k)
            row[py::str("left_" + std::to_string(k))] = static_cast<double>(f.left[k]) / f.count[k];
        return row;
    }

  private:
    // Filled by the observer during a frame and copied to last_ when the frame is whole.
    FrameRecord current_;
    // Present only while measurePressure samples; step(), wallHit and pairCollision test it before
    // they add anything.
    std::optional<PressureSampling> sampling_;
    py::array_t<double> positions_, velocities_;
    // The frame each block was made at. The largest value is no real frame number, so the first
    // read makes a block even at frame 0.
    uint64_t positionsFrame_ = UINT64_MAX, velocitiesFrame_ = UINT64_MAX;

    // Makes a new block when frame_ has moved on since the last one was made. A fresh array is
    // allocated instead of overwriting the old: arrays handed out earlier hold a reference to
    // their block and so keep the numbers of their own frame.
    void refresh(py::array_t<double>& block, uint64_t& madeAt, bool positions) {
        if (madeAt == frame_ && block) return;
        const auto n = static_cast<py::ssize_t>(gas_.size());
        block = py::array_t<double>({py::ssize_t{2}, n});
        double* data = block.mutable_data();
        if (positions)
            gas_.positions(data, data + n);
        else
            gas_.velocities(data, data + n);
        // Comes after the fill, since mutable_data() needs a writeable array.
        setReadOnly(block);
        madeAt = frame_;
    }
    // Shows the (2, n) block as (n, 2) by strides alone: one disk on is 8 bytes, from x to y is a
    // whole row of 8n bytes. With n = 3, y of disk 1 lies at 8 + 24 = 32 bytes, the block's
    // element 4. The block is the view's base and lives as long as the view.
    py::array transposed(const py::array_t<double>& block) {
        const auto n = static_cast<py::ssize_t>(gas_.size());
        return readOnlyView(py::dtype::of<double>(), {n, 2},
                            {py::ssize_t{sizeof(double)}, n * py::ssize_t{sizeof(double)}},
                            block.data(), block);
    }

    // Disks count from 0 in this engine, so the number indexes masses_ directly; walls still count
    // from 1. The divider has numbers above the top wall's and would index past the four impulses,
    // so it has to be turned away first.
    void wallHit(uint32_t disk, int wall, double before, double after) override {
        if (wall > many::WALL_TOP) return;  // the divider's (not told so far)
        current_.impulse[wall - 1] += masses_[disk] * (before - after);
        if (sampling_) sampling_->walls.hit(wall - 1, before, after);
    }
    void pairCollision(uint32_t a, uint32_t b, double jx, double jy, double dx,
                       double dy) override {
        // The dot product of the separation and the impulse, although the engine passes the
        // impulse first. With d = (40, 0) and j = (2, 1) it is 80. The sum goes into the frame's
        // virial and, while a pressure is being sampled, into the accumulator.
        const double dj = dx * jx + dy * jy;
        ++current_.collisions;
        current_.virial += dj;
        if (sampling_) sampling_->virial.collision(dj);
        // Told last, when the counters already include this collision. The numbers need no shift
        // here: they are the rows of positions.
        if (callback) callback->call(a, b);
    }
};

// Copies into a new array that Python owns and may change. A view would change under its reader,
// because the totals grow with each frame.
py::array impulseArray(const std::array<double, 4>& a) {
    py::array_t<double> out(4);
    for (int i = 0; i < 4; ++i) out.mutable_at(i) = a[static_cast<size_t>(i)];
    return out;
}

// The properties and methods both gases have, in the same words.
template <class G, class Cls>
void bindCommon(Cls& cls) {
    // Instantiated for both gases, so each of them needs public members frame_, last_,
    // impulseTotal_, callback and running, and the methods step, events, measurePressure and
    // setup. A rename in one class breaks the build here.
    cls.def(
           "run", [](G& g, long long frames) { runFrames(g, frames); }, py::arg("frames"),
           "Advances the gas `frames` frames. The interpreter is let go for the run (other\n"
           "threads go on); Ctrl-C stops it between two frames with KeyboardInterrupt, the gas\n"
           "whole at the last frame done. With a collision callback the run keeps the\n"
           "interpreter and raises the callback's first exception after that frame.")
        .def(
            "advance",
            [](G& g) {
                // Refuses a gas that another thread is running. A single frame then goes straight
                // to step() with the interpreter lock kept throughout, so no signal check or
                // release is made.
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                g.step();
                if (g.callback) g.callback->raiseKept();
            },
            "Advances the gas one frame.")
        .def_property_readonly(
            "frame", [](const G& g) { return g.frame_; }, "Frames advanced since the start.")
        .def_property_readonly(
            "last_frame", [](const G& g) { return g.last_; },
            "What the last frame did (a Frame): its time, the wall impulses, collisions.")
        .def_property_readonly(
            "wall_impulses", [](const G& g) { return impulseArray(g.impulseTotal_); },
            "Momentum each wall (left, right, bottom, top) took since the start, a new array.")
        .def_property(
            "on_collision",
            [](const G& g) -> py::object { return g.callback ? g.callback->fn : py::none(); },
            [](G& g, py::object fn) {
                // Also stops a callback from replacing itself during run(): the loop there counts
                // on the callback staying in place until it returns.
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                if (fn.is_none()) {
                    g.callback.reset();
                    return;
                }
                // Tested at assignment, so a wrong object is reported to the line that set it
                // instead of at the first collision of some later run.
                if (!PyCallable_Check(fn.ptr()))
                    throw py::type_error("on_collision must be callable or None");
                // A new callback starts without a kept error, whatever happened to the one before.
                g.callback = CollisionCallback{std::move(fn), std::nullopt};
            },
            "None, or a callable f(a, b) told of each collision of disks a and b (0-based rows\n"
            "of positions). It slows the run down: the interpreter is kept for it.")
        .def(
            "measure_pressure",
            [](G& g, long long frames, long long skip, int blocks) {
                // Needs no test of the running flag of its own: the first thing it does after
                // checking its arguments is a call to runFrames, which makes that test even for 0
                // skipped frames.
                return g.measurePressure(frames, skip, blocks);
            },
            py::arg("frames"), py::arg("skip") = 0, py::arg("blocks") = 32,
            "Runs `skip` frames, then `frames` frames measured as gasbox-sim measures them\n"
            "(its laws: impulse on each wall per time and per length of the line the centres\n"
            "touch, or in a periodic box the collisions' virial), errors from `blocks` blocks\n"
            "of frames. Returns a Pressure.")
        .def(
            "laws", [](const G& g) { return laws::GasLaws(g.setup()); },
            "The laws this gas follows now (a Laws, from its n, R, g, box and energy).");
}

}  // namespace

// Registers the plain result types first, then the common base, then the two gases. pybind11 needs
// a base class registered before a class that names it as its base; otherwise the import of the
// module fails.
void bindEngines(py::module_& m) {
    py::class_<FrameRecord>(m, "Frame", "What one frame did to the walls and the disks.")
        .def_readonly("frame", &FrameRecord::frame, "The frame's number (1 for the first).")
        .def_readonly("elapsed", &FrameRecord::elapsed, "Simulated time the frame advanced.")
        .def_property_readonly(
            "impulses", [](const FrameRecord& f) { return impulseArray(f.impulse); },
            "Momentum each wall (left, right, bottom, top) took in the frame: mass times the\n"
            "normal velocity before less after, summed over its hits.")
        .def_readonly("collisions", &FrameRecord::collisions, "Pair collisions in the frame.")
        .def_readonly("virial", &FrameRecord::virial,
                      "Sum of d . j over the frame's collisions (ManyGas; 0 for ExactGas).")
        .def_readonly("work", &FrameRecord::work, "Work the moving walls did in the frame.")
        .def_readonly("heat", &FrameRecord::heat, "Heat the walls at a temperature gave.")
        .def("__repr__", [](const FrameRecord& f) {
            // snprintf cuts the text at the buffer's size instead of running past it. The 64-bit
            // counters are cast because uint64_t is not the same type as unsigned long long on all
            // platforms, and %llu expects the latter.
            char text[256];
            std::snprintf(text, sizeof text,
                          "Frame(frame=%llu, elapsed=%g, impulses=[%g, %g, %g, %g], "
                          "collisions=%llu)",
                          static_cast<unsigned long long>(f.frame), f.elapsed, f.impulse[0],
                          f.impulse[1], f.impulse[2], f.impulse[3],
                          static_cast<unsigned long long>(f.collisions));
            return std::string(text);
        });

    py::class_<PressureReport>(m, "Pressure",
                               "A pressure measured over frames, with its errors and the "
                               "hard-disk equations of state.")
        .def_readonly("method", &PressureReport::method, "'walls' or 'virial' (periodic box).")
        .def_readonly("frames", &PressureReport::frames, "Frames measured.")
        .def_readonly("blocks", &PressureReport::blocks, "Blocks the errors come from.")
        .def_property_readonly(
            "walls", [](const PressureReport& r) { return impulseArray(r.pressure); },
            "Each wall's pressure (left, right, bottom, top); zeros for the virial.")
        .def_property_readonly(
            "wall_errors", [](const PressureReport& r) { return impulseArray(r.error); },
            "Their standard errors.")
        .def_readonly("side_balance", &PressureReport::sideBalance, "left - right.")
        .def_readonly("side_balance_error", &PressureReport::sideBalanceError)
        .def_readonly("vertical_balance", &PressureReport::verticalBalance,
                      "(bottom - top) x width - n g, 0 in equilibrium.")
        .def_readonly("vertical_balance_error", &PressureReport::verticalBalanceError)
        .def_readonly("p", &PressureReport::p,
                      "The pressure: the four walls' mean, or P "
                      "from the virial.")
        .def_readonly("p_error", &PressureReport::pError, "Its standard error.")
        .def_readonly("kT", &PressureReport::kT, "Mean kinetic energy per disk, measured.")
        .def_readonly("ideal", &PressureReport::ideal, "N kT / A, the ideal gas's pressure.")
        .def_readonly("z", &PressureReport::z, "P A / (N kT); NaN under gravity.")
        .def_readonly("z_error", &PressureReport::zError, "Its standard error.")
        .def_readonly("packing", &PressureReport::packing, "Share of the box the disks cover.")
        .def_readonly("z_henderson", &PressureReport::zHenderson, "Henderson's Z there.")
        .def_readonly("z_luding", &PressureReport::zLuding, "Luding's Z there.")
        .def("__repr__", [](const PressureReport& r) {
            // Fields that were not measured print as nan, as z does under gravity.
            char text[256];
            std::snprintf(text, sizeof text,
                          "Pressure(method='%s', p=%.6g, p_error=%.3g, z=%.6g, z_error=%.3g, "
                          "z_henderson=%.6g, z_luding=%.6g, packing=%.6g, kT=%.6g)",
                          r.method.c_str(), r.p, r.pError, r.z, r.zError, r.zHenderson, r.zLuding,
                          r.packing, r.kT);
            return std::string(text);
        });

    // Bound without a constructor, so Python cannot create one. It exists so that functions taking
    // a GasSource accept either gas.
    py::class_<GasSource>(m, "Gas", "What both gases have in common (not made directly).");

    py::class_<ExactGas, GasSource> exact(m, "ExactGas", R"doc(
The program's gas: 1 to 25 hard disks of radius R in the 256 x 256 box under gravity g, from
the program's starting grid, moved exactly from event to event; frame after frame the same
bits as gasbox-sim (and the program) with the same n, R, g and frame time.

Arrays are read-only numpy views of the engine's own rows: they copy nothing, keep the gas
alive, and show the disks as they are now (an advance changes what they show; np.array(...)
keeps a frame). positions and velocities are (n, 2) with strides (8, 256): x and y are two
rows of the engine, 256 bytes apart. Disk i of gasbox-sim's CSV is row i - 1. While another
thread runs the gas, what they show changes under the reader.
)doc");
    exact
        .def(py::init<long, double, double, double>(), py::arg("n") = 5, py::arg("radius") = 20.0,
             py::arg("gravity") = 1.0, py::arg("frame_time") = 1.5,
             "A run from the program's start: n disks of radius R (0 up to the limit of the\n"
             "starting grid), gravity g (downward; negative pulls up), frame_time per frame.\n"
             "ValueError for values the start cannot take.")
        .def_property_readonly(
            "n", [](const ExactGas& g) { return g.gas_.n; }, "Disks.")
        .def_property_readonly("radius", [](const ExactGas& g) { return g.gas_.radius; })
        .def_property(
            "gravity", [](const ExactGas& g) { return g.gas_.gravity; },
            [](ExactGas& g, double v) {
                // The engine advances without the interpreter lock during a run, so a setter
                // called from another thread would change values in the middle of a frame. The
                // other setters below refuse for the same reason.
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                if (!setGravity(g.gas_, v)) throw py::value_error("gravity must be finite");
            },
            "The pull; a new one acts from the next frame.")
        .def_property(
            "frame_time", [](const ExactGas& g) { return g.gas_.frameTime; },
            [](ExactGas& g, double v) {
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                if (!setFrameTime(g.gas_, v))
                    throw py::value_error("frame_time must be finite and not negative");
            },
            "Simulated time per frame; a new one acts from the next frame.")
        .def(
            "scale_speeds",
            [](ExactGas& g, double f) {
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                if (!scaleSpeeds(g.gas_, f)) throw py::value_error("factor must be finite");
            },
            py::arg("factor"), "Every velocity times factor (heating, cooling).")
        .def_property_readonly(
            "box",
            [](const ExactGas& g) {
                return py::make_tuple(g.gas_.box.xMax - g.gas_.box.xMin,
                                      g.gas_.box.yMax - g.gas_.box.yMin);
            },
            "(width, height) of the box, whose corner is (0, 0).")
        .def_property_readonly("periodic", [](const ExactGas&) { return false; })
        .def_property_readonly(
            "time", [](const ExactGas& g) { return g.gas_.stats.elapsedTime; },
            "Simulated time since the start.")
        .def_property_readonly(
            "events", [](const ExactGas& g) { return g.gas_.stats.eventCount; },
            "Events (wall hits and collisions) carried out since the start.")
        .def_property_readonly(
            "collisions", [](const ExactGas& g) { return g.collisions_; },
            "Pair collisions since the start.")
        .def_property_readonly(
            "frames_cut_short", [](const ExactGas& g) { return g.gas_.stats.framesCutShort; },
            "Frames the event guards ended early.")
        .def_property_readonly(
            "work", [](const ExactGas&) { return 0.0; },
            "Work of moving walls on the gas: 0, the program's walls stand still.")
        .def_property_readonly(
            "heat", [](const ExactGas&) { return 0.0; },
            "Heat from the walls: 0, the program's walls are elastic.")
        .def(
            "reverse",
            [](ExactGas& g) {
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                reverseVelocities(g.gas_);
            },
            "Reverses every velocity: the gas goes back the way it came.")
        .def_property_readonly("energy", &ExactGas::energy,
                               "Total energy, the sum of v^2 / 2 + g y (unit masses), as "
                               "gasbox-sim's drift measures it.")
        .def_property_readonly(
            "positions",
            [](py::object self) {
                // The property takes the Python object itself instead of a C++ reference, since
                // the view needs that object as the base that keeps the gas alive.
                ExactGas& g = self.cast<ExactGas&>();
                const DiskState& d = g.gas_.disks;
                // The distance in bytes from the x row to the y row becomes the stride between the
                // two columns, so the view follows the engine's layout. It works because both rows
                // lie in the same DiskState.
                const auto rows = reinterpret_cast<const char*>(d.posY.data()) -
                                  reinterpret_cast<const char*>(d.posX.data());
                return readOnlyView(py::dtype::of<double>(), {g.gas_.n, 2},
                                    {py::ssize_t{sizeof(double)}, rows}, d.posX.data(), self);
            },
            "(n, 2) read-only view of the centres (x, y); y upwards. No copy.")
        .def_property_readonly(
            "velocities",
            [](py::object self) {
                ExactGas& g = self.cast<ExactGas&>();
                const DiskState& d = g.gas_.disks;
                // The same device for velocities: the column stride is the distance from the vx
                // row to the vy row.
                const auto rows = reinterpret_cast<const char*>(d.velY.data()) -
                                  reinterpret_cast<const char*>(d.velX.data());
                return readOnlyView(py::dtype::of<double>(), {g.gas_.n, 2},
                                    {py::ssize_t{sizeof(double)}, rows}, d.velX.data(), self);
            },
            "(n, 2) read-only view of the velocities (vx, vy). No copy.")
        .def_property_readonly(
            "masses",
            [](py::object self) {
                ExactGas& g = self.cast<ExactGas&>();
                return readOnlyView(py::dtype::of<double>(), {g.gas_.n},
                                    {py::ssize_t{sizeof(double)}}, g.gas_.disks.mass.data(), self);
            },
            "(n,) read-only view of the masses (all 1). No copy.")
        .def_property_readonly(
            "radii",
            [](py::object self) {
                ExactGas& g = self.cast<ExactGas&>();
                // With stride 0 each of the n elements reads the same address, the gas's single
                // radius. No array of equal numbers has to be made, and the view shows that one
                // cell directly.
                return readOnlyView(py::dtype::of<double>(), {g.gas_.n}, {0}, &g.gas_.radius, self);
            },
            "(n,) read-only view of the radii: the run's one radius, stride 0. No copy.")
        .def_property_readonly(
            "kinds",
            [](py::object self) {
                ExactGas& g = self.cast<ExactGas&>();
                // Points at a constant with static storage, which would not need an owner. The
                // base is passed all the same, because without one pybind11 would read the data
                // into a copy.
                return readOnlyView(py::dtype::of<int32_t>(), {g.gas_.n}, {0}, &KIND_ZERO, self);
            },
            "(n,) int32 kind of each disk: 0, the one kind (kind_names), stride 0.")
        .def_property_readonly(
            "kind_names", [](const ExactGas&) { return std::vector<std::string>{"disk"}; },
            "The kinds' names, by kind number.")
        .def("__repr__", [](const ExactGas& g) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "ExactGas(n=%d, radius=%g, gravity=%g, frame_time=%g) at frame %llu",
                          g.gas_.n, g.gas_.radius, g.gas_.gravity, g.gas_.frameTime,
                          static_cast<unsigned long long>(g.frame_));
            return std::string(text);
        });
    bindCommon<ExactGas>(exact);

    py::class_<ManyGasPy, GasSource> manyGas(m, "ManyGas", R"doc(
The many-disk gas: up to a million hard disks of one kind (unit mass) or of several kinds
(species), from a triangular lattice filling the box, velocities drawn from the seed (the
total momentum taken out) and scaled to kT per disk or to a total kinetic energy, or one of
the starts away from equilibrium; four walls under gravity, or periodic. The same options,
defaults and start checks as gasbox-sim's many-disk gas.

Between frames, its experiments: walls that move (set_wall_speed, a piston: its work is in
work), walls at a temperature (set_wall_temperature, a heat bath: its heat is in heat), the
divider taken out and put back, every velocity reversed (reverse). series() is the row of
gasbox-sim's --series for the frame just done.

positions and velocities are copies: the engine keeps its disks in an order of its own, each
on its own clock, so a copy is made at the first read after an advance (one (2, n) block,
seen as (n, 2) with strides (8, 8n)), and every read until the next advance is a read-only
view of that same copy; arrays from earlier frames keep their frame. While another thread
runs the gas they cannot be read (RuntimeError). Row i is disk i, the numbering the collision callback uses.
)doc");
    manyGas
        .def(
            py::init([](std::optional<long long> n, std::optional<double> radius,
                        std::optional<std::pair<double, double>> box, std::optional<double> packing,
                        bool periodic, std::optional<double> gravity, double frameTime,
                        long long seed, std::optional<double> kT, std::optional<double> energy,
                        std::optional<std::vector<std::tuple<long long, double, double>>> species,
                        std::string start, std::optional<std::pair<double, double>> hotCold,
                        bool divider, std::optional<double> hole) {
                // Collects the arguments by name, so that the constructor is not handed a row of
                // optionals of the same type that are easy to swap.
                ManyArgs a;
                a.n = n, a.radius = radius, a.box = box, a.packing = packing;
                a.periodic = periodic, a.gravity = gravity, a.frameTime = frameTime;
                a.seed = seed, a.kT = kT, a.energy = energy, a.species = std::move(species);
                a.start = std::move(start), a.hotCold = hotCold, a.divider = divider;
                a.hole = hole;
                // Built on the heap and handed over as a pointer: the class can be neither copied
                // nor moved, since its engine points back at it.
                return std::make_unique<ManyGasPy>(a);
            }),
            py::arg("n") = py::none(), py::arg("radius") = py::none(), py::arg("box") = py::none(),
            py::arg("packing") = py::none(), py::arg("periodic") = false,
            py::arg("gravity") = py::none(), py::arg("frame_time") = 1.5, py::arg("seed") = 1,
            py::arg("kT") = py::none(), py::arg("energy") = py::none(), py::kw_only(),
            py::arg("species") = py::none(), py::arg("start") = "equilibrium",
            py::arg("hot_cold") = py::none(), py::arg("divider") = false,
            py::arg("hole") = py::none(),
            "n disks of radius R (default 20), or `species`, a list of (count, mass, radius)\n"
            "of each kind, in a box (W, H), or in the square box they cover to `packing` of,\n"
            "or else the program's 256 x 256 box; periodic (no walls, no gravity) or walls\n"
            "under `gravity` (default 1; 0 when periodic or with species, a divider or a start\n"
            "other than equilibrium); velocities from `seed` at a mean kinetic energy kT per\n"
            "disk (default 1) or a total `energy`. `start`: 'equilibrium', 'equal-speed' (one\n"
            "speed, random directions), 'jet' (all along +x), 'left-half' (the disks in the\n"
            "left half) or 'hot-cold' (hot_cold=(T_left, T_right)). divider=True puts a wall\n"
            "at x = W/2 with a hole of width `hole` in its middle; each kind then starts in\n"
            "its own half (the first on the left), unless start='left-half'.\n"
            "ValueError, in gasbox-sim's words, for a start it refuses: up to 1,000,000\n"
            "disks, a packing below 0.9069, room to move between the walls, a frame of at\n"
            "most 1e9 events, speeds whose collision tests stay finite.")
        .def_property_readonly("n", [](const ManyGasPy& g) { return g.gas_.size(); })
        .def_property_readonly("radius", [](const ManyGasPy& g) { return g.gas_.radius(); })
        .def_property(
            "gravity", [](const ManyGasPy& g) { return g.gas_.gravity(); },
            [](ManyGasPy& g, double v) {
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                // The engine itself decides and returns false for a value it cannot take, leaving
                // this code to raise the ValueError.
                if (!g.gas_.setGravity(v))
                    throw py::value_error("gravity must be finite, and 0 in a periodic box");
            },
            "The pull; a new one acts from the next frame.")
        .def_property(
            "frame_time", [](const ManyGasPy& g) { return g.gas_.frameTime(); },
            [](ManyGasPy& g, double v) {
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                if (!g.gas_.setFrameTime(v))
                    throw py::value_error("frame_time must be finite and not negative");
            },
            "Simulated time per frame.")
        .def(
            "scale_speeds",
            [](ManyGasPy& g, double f) {
                if (g.running) throw std::runtime_error("the gas is running (another thread)");
                if (!g.gas_.scaleSpeeds(f)) throw py::value_error("factor must be finite");
            },
            py::arg("factor"), "Every velocity times factor.")
        .def_property_readonly(
            "box",
            [](const ManyGasPy& g) { return py::make_tuple(g.gas_.width(), g.gas_.height()); },
            "(width, height) of the box, whose corner is (0, 0).")
        .def_property_readonly("periodic", [](const ManyGasPy& g) { return g.gas_.periodic(); })
        .def_property_readonly(
            "time", [](const ManyGasPy& g) { return g.gas_.stats().time; },
            "Simulated time since the start.")
        .def_property_readonly(
            "events", [](const ManyGasPy& g) { return g.gas_.stats().events; },
            "Events the calendar carried out since the start, its bookkeeping included.")
        .def_property_readonly(
            "collisions", [](const ManyGasPy& g) { return g.gas_.stats().pairCollisions; },
            "Pair collisions since the start.")
        .def_property_readonly(
            "wall_hits", [](const ManyGasPy& g) { return g.gas_.stats().wallHits; },
            "Wall reflections since the start.")
        .def_property_readonly("energy", &ManyGasPy::energy,
                               "Kinetic plus potential energy, heights from the centres' bottom "
                               "line.")
        .def_property_readonly(
            "memory_bytes", [](const ManyGasPy& g) { return g.gas_.memoryBytes(); },
            "The memory the run's state takes.")
        .def_property_readonly("positions", &ManyGasPy::positionsArray,
                               "(n, 2) read-only copy of the centres, made once per frame.")
        .def_property_readonly("velocities", &ManyGasPy::velocitiesArray,
                               "(n, 2) read-only copy of the velocities, made once per frame.")
        .def_property_readonly(
            "masses",
            [](py::object self) { return vectorView(self.cast<ManyGasPy&>().masses_, self); },
            "(n,) read-only masses of the disks (their kinds'). No copy.")
        .def_property_readonly(
            "radii",
            [](py::object self) { return vectorView(self.cast<ManyGasPy&>().radii_, self); },
            "(n,) read-only radii of the disks (their kinds'). No copy.")
        .def_property_readonly(
            "kinds",
            [](py::object self) { return vectorView(self.cast<ManyGasPy&>().kind_, self); },
            "(n,) int32 kind of each disk, 0.. in the order of species (kind_names).")
        .def_property_readonly(
            "kind_names",
            [](const ManyGasPy& g) {
                // One kind is a disk; several are A, B, ... (kind26 on past Z).
                std::vector<std::string> names;
                const uint32_t kinds = g.gas_.kinds();
                // A gas of one kind gets the same name as the exact gas, "disk". Three kinds are
                // A, B and C; with 27 or more the letters run out and all the names change form,
                // from kind0 on.
                if (kinds == 1) return std::vector<std::string>{"disk"};
                for (uint32_t k = 0; k < kinds; ++k)
                    names.push_back(kinds <= 26 ? std::string(1, static_cast<char>('A' + k))
                                                : "kind" + std::to_string(k));
                return names;
            },
            "The kinds' names, by kind number: 'disk' for one kind, else 'A', 'B', ...\n"
            "('kind0', 'kind1', ... past 26 kinds). write_gsd writes them as the types.")
        .def_property_readonly(
            "kind_count", [](const ManyGasPy& g) { return g.gas_.kinds(); }, "Kinds of disks.")
        .def_property_readonly(
            "species",
            [](const ManyGasPy& g) {
                py::list out;
                for (uint32_t k = 0; k < g.gas_.kinds(); ++k) {
                    // Read back from the engine, so a gas started with n and radius also reports
                    // its one kind here.
                    const many::Species& sp = g.gas_.species(k);
                    out.append(py::make_tuple(sp.count, sp.mass, sp.radius));
                }
                return out;
            },
            "(count, mass, radius) of each kind.")
        .def(
            "kT_of",
            [](const ManyGasPy& g, long kind) {
                // The argument is a signed long so that kind = -1 is refused with an IndexError;
                // taken as unsigned it would wrap to a large number and hide the mistake.
                if (kind < 0 || kind >= static_cast<long>(g.gas_.kinds()))
                    throw py::index_error("kind must be 0.." + std::to_string(g.gas_.kinds() - 1));
                const auto k = static_cast<uint32_t>(kind);
                return g.gas_.kineticEnergyOfKind(k) / g.gas_.species(k).count;
            },
            py::arg("kind"), "The mean kinetic energy of a disk of that kind now.")
        .def_property_readonly(
            "kT_kinds",
            [](const ManyGasPy& g) {
                py::array_t<double> out(g.gas_.kinds());
                for (uint32_t k = 0; k < g.gas_.kinds(); ++k)
                    out.mutable_at(k) = g.gas_.kineticEnergyOfKind(k) / g.gas_.species(k).count;
                return out;
            },
            "Each kind's mean kinetic energy per disk now, a new array.")
        .def_property_readonly(
            "kT", [](const ManyGasPy& g) { return g.gas_.kineticEnergy() / g.gas_.size(); },
            "The mean kinetic energy per disk now.")
        .def_property_readonly(
            "width", [](const ManyGasPy& g) { return g.gas_.width(); },
            "The box's width now (a piston moves it).")
        .def_property_readonly(
            "height", [](const ManyGasPy& g) { return g.gas_.height(); }, "The box's height now.")
        .def_property_readonly(
            "work", [](const ManyGasPy& g) { return g.gas_.work(); },
            "Work the moving walls did on the gas since the start.")
        .def_property_readonly(
            "heat", [](const ManyGasPy& g) { return g.gas_.heat(); },
            "Heat the walls at a temperature gave the gas since the start.")
        .def_property_readonly(
            "frames_cut_short", [](const ManyGasPy& g) { return g.gas_.stats().framesCutShort; },
            "Frames the per-frame event guard ended early.")
        .def(
            "set_wall_speed",
            [](ManyGasPy& g, const std::string& wall, double speed) {
                // Comes first, before the engine is touched, since it may be advancing in another
                // thread without the interpreter lock.
                g.notRunning();
                if (!g.gas_.setWallSpeed(wallNumber(wall, false), speed))
                    throw py::value_error(
                        "a wall's speed needs walls (not a periodic box) and "
                        "a finite speed");
            },
            py::arg("wall"), py::arg("speed"),
            "Moves a wall ('left', 'right', 'bottom', 'top') at `speed` along its inward\n"
            "normal from the next frame (negative: outward; 0 stops it): a piston. It stops\n"
            "itself where the disks on its side would cover 0.8 of their area (wall_stopped).")
        .def(
            "set_wall_temperature",
            [](ManyGasPy& g, const std::string& wall, std::optional<double> kT) {
                g.notRunning();
                // 0 stands for "all", which the loop below turns into each of the four walls in
                // turn.
                const int number = wallNumber(wall, true);
                // The engine takes 0 to mean an elastic wall, so None is passed on as 0.
                const double t = kT.value_or(0.0);
                // A 0 given as a number is refused, because the engine would read it as "elastic"
                // and not as a very cold wall. The negated comparison refuses NaN as well.
                if (kT && !(t > 0))
                    throw py::value_error("a wall's temperature must be above 0 (None: elastic)");
                for (int w = many::WALL_LEFT; w <= many::WALL_TOP; ++w)
                    if ((number == 0 || number == w) && !g.gas_.setWallTemperature(w, t))
                        throw py::value_error(
                            "a wall's temperature needs walls (not a periodic "
                            "box) and a finite value");
                // Before the first frame a hotter wall widens the series' velocity grid, as
                // gasbox-sim's --thermal does.
                if (g.frame_ == 0 && kT) g.hottest_ = std::max(g.hottest_, t);
            },
            py::arg("wall"), py::arg("kT"),
            "Keeps a wall ('left', 'right', 'bottom', 'top' or 'all') at temperature kT: a disk\n"
            "leaves it with a velocity drawn from the wall's flux law (a heat bath). None makes\n"
            "it elastic again.")
        .def(
            "wall_position",
            [](const ManyGasPy& g, const std::string& wall) {
                return g.gas_.wallPosition(wallNumber(wall, false));
            },
            py::arg("wall"), "The wall's line: x for left and right, y for bottom and top.")
        .def(
            "wall_speed",
            [](const ManyGasPy& g, const std::string& wall) {
                return g.gas_.wallSpeed(wallNumber(wall, false));
            },
            py::arg("wall"), "The wall's speed along its inward normal.")
        .def(
            "wall_stopped",
            [](const ManyGasPy& g, const std::string& wall) {
                return g.gas_.wallStopped(wallNumber(wall, false));
            },
            py::arg("wall"), "Whether the piston stopped itself short of close packing.")
        .def(
            "wall_temperature",
            [](const ManyGasPy& g, const std::string& wall) -> std::optional<double> {
                const double t = g.gas_.wallTemperature(wallNumber(wall, false));
                // The reverse of the setter's translation: the engine's 0 comes back to Python as
                // None.
                if (t == 0) return std::nullopt;
                return t;
            },
            py::arg("wall"), "The wall's temperature, or None for an elastic wall.")
        .def(
            "remove_divider",
            [](ManyGasPy& g) {
                g.notRunning();
                // Taking the divider out has one failure to report, a gas that was started without
                // one.
                if (g.gas_.setDivider(false) == many::ManyGas::DividerChange::NoDivider)
                    throw py::value_error("the gas has no divider (divider=True makes one)");
            },
            "Takes the divider out from the next frame.")
        .def(
            "put_divider",
            [](ManyGasPy& g) {
                g.notRunning();
                // Three outcomes: Done returns, NoDivider raises at once, and Straddled leaves the
                // switch for the error after it.
                switch (g.gas_.setDivider(true)) {
                    case many::ManyGas::DividerChange::Done:
                        return;
                    case many::ManyGas::DividerChange::NoDivider:
                        throw py::value_error("the gas has no divider (divider=True makes one)");
                    case many::ManyGas::DividerChange::Straddled:
                        break;
                }
                // Reached when a disk lies across the divider's line. The caller can advance the
                // gas some frames and try again.
                throw py::value_error("the divider cannot be put back while a disk straddles it");
            },
            "Puts the divider back; ValueError while a disk straddles its line.")
        .def_property_readonly(
            "divider", [](const ManyGasPy& g) { return g.gas_.dividerPresent(); },
            "Whether the divider stands now.")
        .def(
            "reverse",
            [](ManyGasPy& g) {
                g.notRunning();
                g.gas_.reverse();
            },
            "Reverses every velocity: the gas goes back the way it came.")
        .def("series", &ManyGasPy::seriesRow,
             "The row of gasbox-sim's --series for the gas now (after the last frame), a dict:\n"
             "frame, time, energy, work, heat, width, height, kT, kT_0.. (each kind's), p_left,\n"
             "p_right, p_bottom, p_top (the last frame's; NaN at the start), H and H_eq\n"
             "(Boltzmann's H of the velocities scaled to unit mass, and Maxwell's at that\n"
             "energy), left_0.. (each kind's share left of the middle). The same laws\n"
             "functions as gasbox-sim's: at the same start and calls, the same numbers.")
        .def("__repr__", [](const ManyGasPy& g) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "ManyGas(n=%u, radius=%g, box=(%g, %g), periodic=%s, gravity=%g) at "
                          "frame %llu",
                          g.gas_.size(), g.gas_.radius(), g.gas_.width(), g.gas_.height(),
                          g.gas_.periodic() ? "True" : "False", g.gas_.gravity(),
                          static_cast<unsigned long long>(g.frame_));
            return std::string(text);
        });
    // Adds run, advance, the callback, the pressure measurement and the laws under the same names
    // as for ExactGas, so a script can use either gas.
    bindCommon<ManyGasPy>(manyGas);
}

}  // namespace gasbox::python
