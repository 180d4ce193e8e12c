// gasbox-sim: the gas without a screen. Runs what the run loop does to the disks and prints
// their states as CSV, for scripts, teaching material and checking the core from outside; on
// request it also measures the distributions of one disk's quantities against Maxwell and the
// exact law of n disks, and the pressure on the walls. `gasbox-sim --help` says it all.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/frame_pipeline.h"
#include "cli/many_start.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/run_analysis.h"
#include "cli/run_io.h"
#include "cli/series.h"
#include "cli/states.h"
#include "laws/contact_check.h"
#include "sim/advance.h"
#include "sim/gas.h"
#include "sim/many/many_gas.h"
#include "sim/start_limits.h"

namespace {

using gasbox::cli::SimOptions;

[[noreturn]] void quit(int code, const std::string& message) {
    // The temporaries this run made go at exit (output_file.h).
    std::fprintf(stderr, "gasbox-sim: %s\n", message.c_str());
    std::exit(code);
}

std::string format(const char* fmt, double v) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, v);
    return text;
}

std::string why() {
    return std::strerror(errno);
}

// Total energy with unit masses: the sum of v^2 / 2 + g y.
double energy(const gasbox::Gas& gas) {
    const gasbox::DiskState& d = gas.disks;
    double e = 0.0;
    for (int16_t i = 1; i <= gas.n; ++i)
        e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * gas.gravity * d.posY[i];
    return e / 2;
}

double kinetic(const gasbox::Gas& gas) {
    const gasbox::DiskState& d = gas.disks;
    double e = 0.0;
    for (int16_t i = 1; i <= gas.n; ++i) e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i];
    return e / 2;
}

// Wall hits of the sampled frames go to the pressure.
class WallListener : public gasbox::GasObserver {
  public:
    explicit WallListener(gasbox::cli::FramePipeline& analysis) : analysis_(analysis) {}
    void wallHit(int16_t disk, int16_t wall, double before, double after) override {
        (void)disk;
        if (sampling) analysis_.wallHit(wall, before, after);
    }
    void pairCollision(int16_t a, int16_t b) override {
        (void)a, (void)b;
        ++collisions;
    }
    bool sampling = false;
    uint64_t collisions = 0;  // all of the run's, sampled or not

  private:
    gasbox::cli::FramePipeline& analysis_;
};

// Files the run will write, their temporaries made before it starts, so that a bad place costs
// nothing and a run that fails or is killed leaves the old files as they were.
struct Outputs {
    gasbox::cli::ReplacingFile xyz;
    std::FILE* xyzStream = nullptr;  // the states go here, not to standard output
    gasbox::cli::ReplacingFile histograms;
    gasbox::cli::ReplacingFile picture;
    std::FILE* csv = nullptr;
    std::string csvPath;  // what the plot script reads
    std::string scratch;  // the CSV's temporary name for a plot alone
    gasbox::cli::Plotter plotter;
};

std::string suffixOf(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

void openOutputs(const SimOptions& o, const char* programPath, Outputs& out) {
    if (!o.xyz.empty() && (!out.xyz.open(o.xyz) || (out.xyzStream = out.xyz.stream()) == nullptr))
        quit(1, "cannot write --xyz '" + o.xyz + "': " + why());
    if (!o.histograms.empty()) {
        if (!out.histograms.open(o.histograms) || (out.csv = out.histograms.stream()) == nullptr)
            quit(1, "cannot write --histograms '" + o.histograms + "': " + why());
        out.csvPath = out.histograms.writePath();
    }
    if (o.plot.empty()) return;
    platform::Result<gasbox::cli::Plotter> plotter = gasbox::cli::findPlotter(programPath);
    if (!plotter) quit(2, "--plot: " + plotter.message());
    out.plotter = *plotter;
    // The picture's place must take a file: its temporary is made there now.
    if (!out.picture.open(o.plot, suffixOf(o.plot)))
        quit(1, "cannot write --plot '" + o.plot + "': " + why());
    if (gasbox::cli::runProgram({out.plotter.python, out.plotter.script, "--check"}) != 0)
        quit(2, "--plot needs Python 3 with matplotlib (" + out.plotter.python +
                    " could not load it; on Debian: apt-get install python3-matplotlib)");
    if (out.csv == nullptr) {
        platform::Result<gasbox::cli::ScratchFile> scratch = gasbox::cli::makeScratchFile(".csv");
        if (!scratch)
            quit(1, "cannot make a temporary file for the plot's data: " + scratch.message());
        out.scratch = scratch->path;
        out.csv = scratch->stream;
        out.csvPath = out.scratch;
    }
}

std::string plotTitle(const SimOptions& o, uint64_t samples) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "n = %ld, R = %g, g = %g, frames %ld..%ld of time %g (%llu samples)", o.n,
                  o.radius, o.gravity, o.skip + 1, o.frames, o.frameTime,
                  static_cast<unsigned long long>(samples));
    return text;
}

// How a run ended, for the last line.
struct RunEnd {
    uint64_t events = 0;
    double time = 0.0;
    double drift = 0.0;
    uint64_t collisions = 0;
    uint64_t cutShort = 0;
    std::string extraLines;  // statistics of this engine's own, before the last line
};

// The same for both engines once the frames are done: the histograms put in place, the
// statistics, the picture, the last line.
int finishRun(const SimOptions& o, Outputs& out, gasbox::cli::RunAnalysis& analysis, long sampled,
              const RunEnd& end) {
    if (out.csv != nullptr) {
        const bool written = analysis.writeHistograms(out.csv);
        bool kept = written;
        if (!o.histograms.empty()) {
            kept = out.histograms.commit() && written;
            out.csvPath = o.histograms;
        } else {
            kept = std::fclose(out.csv) == 0 && written;
        }
        out.csv = nullptr;
        if (!kept) quit(1, "cannot write the histograms to '" + out.csvPath + "': " + why());
    }
    if (sampled > 0) analysis.writeStatistics(stderr);
    std::fputs(end.extraLines.c_str(), stderr);
    if (!o.plot.empty()) {
        std::vector<std::string> args = {out.plotter.python, out.plotter.script};
        for (const std::string& a :
             analysis.plotArguments(plotTitle(o, analysis.sampler().samples())))
            args.push_back(a);
        // Names after "--": a picture called -x.png is a name, not an option.
        args.insert(args.end(), {"--", out.csvPath, out.picture.writePath()});
        const int status = gasbox::cli::runProgram(args);
        gasbox::cli::removeScratchFile(out.scratch);
        if (status != 0)
            quit(1, "the plot script could not draw '" + o.plot + "' (exit status " +
                        std::to_string(status) + ")");
        if (!out.picture.commit()) quit(1, "cannot write --plot '" + o.plot + "': " + why());
    }
    if (end.cutShort > 0)
        std::fprintf(stderr, "frames cut short by the event guards: %llu\n",
                     static_cast<unsigned long long>(end.cutShort));
    std::fprintf(stderr, "events=%llu frames=%ld time=%.17g energy_drift=%.6g collisions=%llu\n",
                 static_cast<unsigned long long>(end.events), o.frames, end.time, end.drift,
                 static_cast<unsigned long long>(end.collisions));
    // The report is all on standard error: a report lost is a failed run.
    if (std::fflush(stderr) != 0 || std::ferror(stderr)) return 1;
    return 0;
}

void sameFileRefused(const SimOptions& o) {
    if (!o.histograms.empty() && !o.plot.empty() && gasbox::cli::sameFile(o.histograms, o.plot))
        quit(2, "--histograms and --plot name the same file '" + o.plot +
                    "': the picture would replace the CSV");
    for (const std::string* other : {&o.histograms, &o.plot})
        if (!o.xyz.empty() && !other->empty() && gasbox::cli::sameFile(o.xyz, *other))
            quit(2, "--xyz and --" + std::string(other == &o.plot ? "plot" : "histograms") +
                        " name the same file '" + o.xyz + "'");
}

// A signal asked the run to end: the states written so far end on a whole line, and the report
// says so before the signal ends the program.
void endIfInterrupted(long frame, const SimOptions& o, gasbox::cli::Progress& progress) {
    const int sig = gasbox::cli::interruption();
    if (sig == 0) return;
    progress.finish();
    std::fflush(stdout);
    const char* name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal";
    std::string states = "no states written";
    if (!o.xyz.empty())
        states = "--xyz '" + o.xyz + "' left as it was";
    else if (o.every > 0)
        states = "the states end on a whole line, with frame " +
                 std::to_string(frame / o.every * o.every);
    std::fprintf(stderr,
                 "gasbox-sim: interrupted by %s after frame %ld of %ld: %s; no histograms, "
                 "no report\n",
                 name, frame, o.frames, states.c_str());
    std::fflush(stderr);
    gasbox::cli::endByInterruption();
}

void statesFailed() {
    quit(1, "cannot write the states to standard output: " + why());
}

// The states of a chosen frame: CSV rows on standard output, or a frame of --xyz.
void writeStates(const SimOptions& o, Outputs& out, long frame, const gasbox::cli::FrameStates& s) {
    if (out.xyzStream != nullptr) {
        if (!gasbox::cli::writeXyzFrame(out.xyzStream, s))
            quit(1, "cannot write --xyz '" + o.xyz + "': " + why());
        return;
    }
    // A kind column only where there are kinds: one kind's states stay as they always were.
    if (frame == 0)
        std::printf(s.kind != nullptr ? "frame,disk,kind,x,y,vx,vy\n" : "frame,disk,x,y,vx,vy\n");
    for (size_t i = 0; i < s.n; ++i) {
        if (s.kind != nullptr)
            std::printf("%ld,%zu,%u,%.17g,%.17g,%.17g,%.17g\n", frame, i + 1, unsigned{s.kind[i]},
                        s.x[i], s.y[i], s.vx[i], s.vy[i]);
        else
            std::printf("%ld,%zu,%.17g,%.17g,%.17g,%.17g\n", frame, i + 1, s.x[i], s.y[i], s.vx[i],
                        s.vy[i]);
    }
    // A full disk or a reader gone: stop now, not after the whole run.
    if (std::ferror(stdout)) statesFailed();
}

// The states' stream at the end: standard output flushed, --xyz put in place.
void finishStates(const SimOptions& o, Outputs& out) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) statesFailed();
    if (out.xyzStream == nullptr) return;
    out.xyzStream = nullptr;
    if (!out.xyz.commit()) quit(1, "cannot write --xyz '" + o.xyz + "': " + why());
}

// The many-disk gas: its own observer gives the wall hits and the collisions' virial.
class ManyListener : public gasbox::many::ManyObserver {
  public:
    ManyListener(gasbox::cli::FramePipeline& analysis, gasbox::cli::RunAnalysis& walls,
                 const gasbox::many::ManyGas& gas)
        : analysis_(analysis), walls_(walls), gas_(gas) {}
    void wallHit(uint32_t disk, int wall, double before, double after) override {
        if (!sampling) return;
        // Walls that move, or masses: each hit with its disk's kind and the box as it is now.
        if (boxed)
            walls_.boxHit(gas_.kindOf(disk), wall, before, after, gas_.width(), gas_.height());
        else
            analysis_.wallHit(wall, before, after);
    }
    void pairCollision(uint32_t a, uint32_t b, double jx, double jy, double dx,
                       double dy) override {
        (void)a, (void)b;
        if (sampling) analysis_.collision(dx * jx + dy * jy);
    }
    bool sampling = false;
    bool boxed = false;

  private:
    gasbox::cli::FramePipeline& analysis_;
    gasbox::cli::RunAnalysis& walls_;
    const gasbox::many::ManyGas& gas_;
};

// What either engine checks before its run once its own start is checked (a motion the numbers
// cannot hold, 2), in this order, and the files it then opens: an output that is an input (2),
// states with no place to go (1).
void prepareRun(const SimOptions& o, const char* programPath, bool stdoutClosed, Outputs& out) {
    sameFileRefused(o);
    if (stdoutClosed && o.every > 0 && o.xyz.empty())
        quit(1, "standard output is closed: no place for the states (--every 0 writes none)");
    openOutputs(o, programPath, out);
    gasbox::cli::deferInterrupts();
}

// Why the many-disk gas did not start, with what would: the lattice start's own limit where the
// disks do not fit, and the radius the command line did not give.
std::string startRefusal(const SimOptions& o, const gasbox::many::ManyGasDef& def,
                         gasbox::many::StartError started) {
    namespace many = gasbox::many;
    char box[96];
    std::snprintf(box, sizeof box, "%g x %g", def.width > 0 ? def.width : 0.0,
                  def.height > 0 ? def.height : 0.0);
    std::string text =
        std::string("the many-disk gas cannot start: ") + many::startErrorText(started) + " (" +
        std::to_string(o.n) + " disks of R = " + std::to_string(o.radius) +
        (o.packing > 0 ? ", packing " + std::to_string(o.packing) : ", box " + std::string(box)) +
        ")";
    if (started != many::StartError::TooDense) return text;
    char limit[160];
    if (o.packing > 0) {
        std::snprintf(limit, sizeof limit, ": the lattice start holds %ld disks up to packing %.4f",
                      o.n, gasbox::cli::latticePackingLimit(def.n, def.periodic));
    } else {
        std::snprintf(limit, sizeof limit,
                      ": the lattice start holds %ld disks in it up to R = %.4g", o.n,
                      gasbox::cli::latticeRadiusLimit(def.n, def.width, def.height, def.periodic));
    }
    text += limit;
    // A packing fits whatever the radius.
    if (o.packing == 0 && !o.wasGiven("--radius"))
        text += ", and R = " + format("%g", o.radius) + " is the exact gas's own: --radius sets it";
    return text;
}

int runMany(const SimOptions& o, const char* programPath, bool stdoutClosed) {
    namespace many = gasbox::many;
    many::ManyGasDef def;
    def.n = static_cast<uint32_t>(o.n);
    def.radius = o.radius;
    def.width = o.boxWidth;
    def.height = o.boxHeight;
    if (o.packing > 0) {
        def.packing = o.packing;
    } else if (o.boxWidth == 0) {
        def.width = def.height = 256;  // the program's box
    }
    def.periodic = o.periodic;
    def.gravity = o.gravity;
    def.frameTime = o.frameTime;
    def.seed = static_cast<uint64_t>(o.seed);
    def.kT = o.kT;
    def.kineticEnergy = o.energy;
    const gasbox::cli::ExperimentOptions& e = o.experiment;
    for (const gasbox::cli::SpeciesOption& k : e.species)
        def.species.push_back(many::Species{static_cast<uint32_t>(k.count), k.mass, k.radius});
    def.divider = e.divider;
    def.hole = e.hole;
    // Behind a divider each kind starts in its own half (the first on the left).
    if (e.divider && e.start != "left-half") def.placement = many::Placement::Halves;
    def.kTLeft = e.hot;
    def.kTRight = e.cold;
    if (e.start == "equal-speed") def.startKind = many::StartKind::EqualSpeed;
    if (e.start == "jet") def.startKind = many::StartKind::Jet;
    if (e.start == "left-half") def.startKind = many::StartKind::LeftHalf;
    if (e.start == "hot-cold") def.startKind = many::StartKind::HotCold;
    // A box given side by side with the disks: its own words before the engine's.
    if (!o.periodic && def.width > 0 && def.height > 0) {
        gasbox::cli::ManyStart box;
        box.radius = o.radius;
        box.width = def.width;
        box.height = def.height;
        if (const auto room = gasbox::cli::roomToMove(o, box); !room) quit(2, room.message());
    }
    many::ManyGas gas;
    const many::StartError started = gas.start(def);
    if (started != many::StartError::None) quit(2, startRefusal(o, def, started));
    const uint32_t n = gas.size();
    const double r = gas.radius(), w = gas.width(), h = gas.height();
    gasbox::cli::ManyStart checked;
    checked.n = n;
    checked.radius = r;
    checked.width = w;
    checked.height = h;
    checked.periodic = o.periodic;
    checked.gravity = gas.gravity();
    checked.frameTime = gas.frameTime();
    checked.kinetic = gas.kineticEnergy();
    checked.potential = gas.potentialEnergy();
    if (const auto room = gasbox::cli::roomToMove(o, checked); !room) quit(2, room.message());
    double hottest = gas.kineticEnergy() / n;
    for (const gasbox::cli::ThermalOption& t : e.thermal) {
        hottest = std::max(hottest, t.kT);
        for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall)
            if (t.wall == 0 || t.wall == wall) gas.setWallTemperature(wall, t.kT);
    }
    gasbox::cli::MotionStart motion =
        gasbox::laws::boxMotion(n, gas.kineticEnergy(), gas.gravity(), r, w, h, o.periodic);
    motion.box = gasbox::cli::boxPhrase(o, w, h);
    if (const platform::Result<void> finite = gasbox::cli::motionOverflow(motion); !finite)
        quit(2, finite.message());
    // The picture is of one kind's histograms; each kind's are the CSV's.
    if (!o.plot.empty() && gas.kinds() >= 2)
        quit(2,
             "--plot draws the histograms of one kind of disks: with two kinds or more "
             "--histograms writes each kind's, in a column kind");
    if (o.frames > 0)
        if (const auto work = gasbox::cli::frameWorkload(o, checked); !work)
            quit(2, work.message());
    Outputs out;
    prepareRun(o, programPath, stdoutClosed, out);

    const auto totalEnergy = [&gas] { return gas.kineticEnergy() + gas.potentialEnergy(); };
    gasbox::cli::GasSetup setup;
    setup.n = static_cast<int>(n);
    setup.radius = r;
    setup.gravity = gas.gravity();
    setup.boxSize = h;
    setup.boxWidth = w;
    setup.many = true;
    setup.periodic = o.periodic;
    // The sum of v^2 / 2 + g y: the engine's heights count from the centres' bottom line.
    setup.mass = gas.species(0).mass;
    setup.energyChanges = !e.pistons.empty() || !e.thermal.empty();
    setup.energy = totalEnergy() / setup.mass + n * gas.gravity() * r;
    const long sampled = o.frames > o.skip ? o.frames - o.skip : 0;
    gasbox::cli::RunAnalysis analysis(setup, static_cast<int>(o.bins),
                                      static_cast<uint64_t>(sampled));
    if (!e.species.empty()) {
        std::vector<gasbox::cli::DiskKind> kindList;
        for (uint32_t k = 0; k < gas.kinds(); ++k)
            kindList.push_back({gas.species(k).count, gas.species(k).mass, gas.species(k).radius});
        std::vector<uint8_t> kindOfDisk(n);
        for (uint32_t i = 0; i < n; ++i) kindOfDisk[i] = gas.kindOf(i);
        analysis.setKinds(kindList, kindOfDisk, totalEnergy());
    }
    const bool boxed = !o.periodic && (gas.kinds() >= 2 || setup.mass != 1.0 ||
                                       !e.pistons.empty() || !e.thermal.empty());
    if (boxed) analysis.measureWallsAsTheyAre();
    // The sampled frames go to the analysis on a thread of its own.
    gasbox::cli::FramePipeline pipeline(analysis, n, sampled > 0);
    ManyListener listener(pipeline, analysis, gas);
    listener.boxed = boxed;
    gas.setObserver(&listener);

    std::vector<double> x(n), y(n), vx(n), vy(n);
    const bool kinds = gas.kinds() >= 2;
    std::vector<unsigned char> kindOf(kinds ? n : 0);
    for (uint32_t i = 0; i < kindOf.size(); ++i) kindOf[i] = gas.kindOf(i);
    const auto print = [&](long frame) {
        gas.positions(x.data(), y.data());
        gas.velocities(vx.data(), vy.data());
        writeStates(o, out, frame,
                    {n, x.data(), y.data(), vx.data(), vy.data(), w, h, gas.stats().time,
                     kinds ? kindOf.data() : nullptr});
    };
    if (o.every > 0) print(0);
    gasbox::cli::ReplacingFile seriesFile;
    std::FILE* seriesOut = nullptr;
    gasbox::cli::Series series(gas, hottest);
    if (!e.series.empty()) {
        if (!seriesFile.open(e.series) || (seriesOut = seriesFile.stream()) == nullptr)
            quit(1, "cannot write --series '" + e.series + "': " + why());
        series.header(seriesOut);
        series.row(seriesOut, 0, 0.0);
    }
    gasbox::cli::KindSpeeds kindSpeeds(gas);
    bool stopTold[5] = {};
    const char* const wallNames[] = {"", "left", "right", "bottom", "top"};
    const double e0 = totalEnergy();
    gasbox::cli::Progress progress(gasbox::cli::stderrIsTerminal(), o.frames);
    for (long f = 1; f <= o.frames; ++f) {
        listener.sampling = f > o.skip;
        const double before = gas.stats().time;
        const double widthBefore = gas.width(), heightBefore = gas.height();
        // Between frames f - 1 and f: the pistons' speeds, the divider, time turned round.
        for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall) {
            bool listed = false;
            double speed = 0;
            for (const gasbox::cli::PistonOption& p : e.pistons) {
                if (p.wall != wall) continue;
                listed = true;
                if (p.from < f && f <= p.to) speed = p.speed;
            }
            if (listed && !(gas.wallStopped(wall) && speed != 0 && gas.wallSpeed(wall) == 0))
                gas.setWallSpeed(wall, speed);
        }
        if (e.removeDividerAt == f - 1) gas.setDivider(false);
        if (e.reverseAt == f - 1) gas.reverse();
        gas.advanceFrame();
        for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall) {
            if (gas.wallStopped(wall) && !stopTold[wall]) {
                stopTold[wall] = true;
                std::fprintf(stderr,
                             "the %s wall stopped at %.9g in frame %ld: the disks on its side "
                             "would pass a packing of %g\n",
                             wallNames[wall], gas.wallPosition(wall), f, many::PISTON_MAX_PACKING);
            }
        }
        if (seriesOut != nullptr) series.row(seriesOut, f, gas.stats().time - before);
        if (kinds && listener.sampling) kindSpeeds.sample();
        if (boxed && listener.sampling)
            analysis.boxFrame(gas.stats().time - before, widthBefore, heightBefore, gas.width(),
                              gas.height(), gas.kineticEnergy());
        if (listener.sampling) {
            gas.positions(x.data(), pipeline.frameY());
            gas.velocities(pipeline.frameVx(), pipeline.frameVy());
            pipeline.endFrame(gas.stats().time - before);
        }
        if (o.every > 0 && f % o.every == 0) print(f);
        progress.update(f, gas.stats().events);
        if (gasbox::cli::interruption() != 0) pipeline.abandon();
        endIfInterrupted(f, o, progress);
    }
    progress.finish();
    pipeline.finish();
    finishStates(o, out);

    if (seriesOut != nullptr && !seriesFile.commit())
        quit(1, "cannot write --series '" + e.series + "': " + why());

    RunEnd end;
    end.events = gas.stats().events;
    end.time = gas.stats().time;
    const double e1 = totalEnergy();
    end.drift = e0 != 0 ? (e1 - e0) / std::fabs(e0) : e1 - e0;
    end.collisions = gas.stats().pairCollisions;
    end.cutShort = gas.stats().framesCutShort;
    // Whether any two disks overlap at the end, from the positions alone.
    gas.positions(x.data(), y.data());
    const double tolerance = 1e-9;
    if (e.any) {
        // Kinds of their own radii, walls that moved: the check for disks of any radii, and the
        // energy's account.
        std::vector<double> radii(n);
        for (uint32_t i = 0; i < n; ++i) radii[i] = gas.species(gas.kindOf(i)).radius;
        const gasbox::laws::Closest closest =
            gasbox::laws::closestPairRadii(x.data(), y.data(), radii.data(), n, tolerance);
        char line[320];
        std::snprintf(line, sizeof line,
                      "contacts: closest_over_ri_rj=%.12g closer_than_ri_rj_1e-9=%llu\n"
                      "energy: start=%.17g end=%.17g work=%.17g heat=%.17g "
                      "end-start-work-heat=%.6g\n",
                      closest.overContact, static_cast<unsigned long long>(closest.closer), e0, e1,
                      gas.work(), gas.heat(), e1 - e0 - gas.work() - gas.heat());
        end.extraLines = line;
        if (kinds) {
            // Each kind's share of each wall's pressure over the whole run, and its temperature
            // at the end.
            const double span = gas.stats().time;
            for (uint32_t k = 0; k < gas.kinds(); ++k) {
                char row[320];
                const double wNow = gas.width(), hNow = gas.height();
                auto p = [&](int wall) {
                    const double length = wall <= many::WALL_RIGHT ? hNow : wNow;
                    return span > 0 ? gas.wallImpulseOfKind(wall, k) / (length * span) : 0.0;
                };
                std::snprintf(row, sizeof row,
                              "kind_%u: count=%u mass=%.9g radius=%.9g kT=%.9g p_left=%.9g "
                              "p_right=%.9g p_bottom=%.9g p_top=%.9g ks_speed_maxwell=%.6g\n",
                              k, gas.species(k).count, gas.species(k).mass, gas.species(k).radius,
                              gas.kineticEnergyOfKind(k) / gas.species(k).count, p(many::WALL_LEFT),
                              p(many::WALL_RIGHT), p(many::WALL_BOTTOM), p(many::WALL_TOP),
                              kindSpeeds.distance(k));
                end.extraLines += row;
            }
        }
        return finishRun(o, out, analysis, sampled, end);
    }
    const gasbox::cli::Closest closest =
        gasbox::cli::closestPair(x.data(), y.data(), n, r, w, h, o.periodic, tolerance);
    char line[160];
    std::snprintf(line, sizeof line, "contacts: closest_over_2r=%.12g closer_than_2r_1e-9=%llu\n",
                  closest.overContact, static_cast<unsigned long long>(closest.closer));
    end.extraLines = line;
    return finishRun(o, out, analysis, sampled, end);
}

}  // namespace

int main(int argc, char** argv) {
    const bool stdoutClosed = gasbox::cli::guardStandardStreams();

    const gasbox::GasDef programDefaults{};
    gasbox::cli::OptionDefaults defaults;
    defaults.n = programDefaults.n;
    defaults.radius = programDefaults.radius;
    defaults.gravity = programDefaults.gravity;
    defaults.frameTime = programDefaults.frameTime;
    defaults.radiusLimit = gasbox::radiusLimit;

    const platform::Result<SimOptions> parsed = gasbox::cli::parseOptions(argc, argv, defaults);
    if (!parsed) quit(2, parsed.message());
    const SimOptions& o = *parsed;
    if (o.help) {
        const std::string text = gasbox::cli::usageText(defaults);
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
            quit(1, "cannot write the usage: " + why());
        return 0;
    }
    if (o.version) {
        if (std::fputs("gasbox-sim " GASBOX_VERSION "\n", stdout) < 0 || std::fflush(stdout) != 0)
            quit(1, "cannot write the version: " + why());
        return 0;
    }

    if (o.many) return runMany(o, argv[0], stdoutClosed);

    gasbox::GasDef def;
    def.n = static_cast<int16_t>(o.n);
    def.radius = o.radius;
    def.gravity = o.gravity;
    def.frameTime = o.frameTime;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);
    gasbox::cli::MotionStart motion;
    motion.n = gas.n;
    motion.kinetic = kinetic(gas);
    motion.gravity = gas.gravity;
    motion.contact = gas.contactDistSq;
    motion.xMin = gas.centreXMin;
    motion.xMax = gas.centreXMax;
    motion.yMin = gas.centreYMin;
    motion.yMax = gas.centreYMax;
    if (const platform::Result<void> finite = gasbox::cli::motionOverflow(motion); !finite)
        quit(2, finite.message());
    Outputs out;
    prepareRun(o, argv[0], stdoutClosed, out);

    gasbox::cli::GasSetup setup;
    setup.n = gas.n;
    setup.radius = gas.radius;
    setup.gravity = gas.gravity;
    setup.boxSize = gas.box.xMax - gas.box.xMin;
    setup.energy = energy(gas);
    const long sampled = o.frames > o.skip ? o.frames - o.skip : 0;
    gasbox::cli::RunAnalysis analysis(setup, static_cast<int>(o.bins),
                                      static_cast<uint64_t>(sampled));
    // The sampled frames go to the analysis on a thread of its own.
    gasbox::cli::FramePipeline pipeline(analysis, static_cast<size_t>(gas.n), sampled > 0);
    WallListener listener(pipeline);
    gas.observer = &listener;

    const auto print = [&](long frame) {
        const gasbox::DiskState& d = gas.disks;
        writeStates(
            o, out, frame,
            {static_cast<size_t>(gas.n), d.posX.data(), d.posY.data(), d.velX.data(), d.velY.data(),
             gas.box.xMax - gas.box.xMin, gas.box.yMax - gas.box.yMin, gas.stats.elapsedTime});
    };
    if (o.every > 0) print(0);
    const double e0 = setup.energy;  // the start's energy, which the drift is measured from
    gasbox::cli::Progress progress(gasbox::cli::stderrIsTerminal(), o.frames);
    for (long f = 1; f <= o.frames; ++f) {
        listener.sampling = f > o.skip;
        const double before = gas.stats.elapsedTime;
        if (o.experiment.reverseAt == f - 1) gasbox::reverseVelocities(gas);
        gasbox::advanceFrame(gas);
        if (listener.sampling)
            pipeline.endFrame(gas.disks.posY.data(), gas.disks.velX.data(), gas.disks.velY.data(),
                              gas.stats.elapsedTime - before);
        if (o.every > 0 && f % o.every == 0) print(f);
        progress.update(f, gas.stats.eventCount);
        if (gasbox::cli::interruption() != 0) pipeline.abandon();
        endIfInterrupted(f, o, progress);
    }
    progress.finish();
    pipeline.finish();
    finishStates(o, out);

    RunEnd end;
    end.events = gas.stats.eventCount;
    end.time = gas.stats.elapsedTime;
    const double e1 = energy(gas);
    end.drift = e0 != 0 ? (e1 - e0) / std::fabs(e0) : e1 - e0;
    end.collisions = listener.collisions;
    end.cutShort = gas.stats.framesCutShort;
    return finishRun(o, out, analysis, sampled, end);
}
