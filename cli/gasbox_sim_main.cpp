// gasbox-sim: the gas without a screen. Runs what the run loop does to the disks and prints
// their states as CSV, for scripts, teaching material and checking the core from outside; on
// request it also measures the distributions of one disk's quantities against Maxwell and the
// exact law of n disks, and the pressure on the walls. `gasbox-sim --help` says it all.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/run_analysis.h"
#include "cli/run_io.h"
#include "cli/series.h"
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

void printFrame(long frame, const gasbox::Gas& gas) {
    const gasbox::DiskState& d = gas.disks;
    for (int16_t i = 1; i <= gas.n; ++i)
        std::printf("%ld,%d,%.17g,%.17g,%.17g,%.17g\n", frame, i, d.posX[i], d.posY[i], d.velX[i],
                    d.velY[i]);
}

// Wall hits of the sampled frames go to the pressure.
class WallListener : public gasbox::GasObserver {
  public:
    explicit WallListener(gasbox::cli::RunAnalysis& analysis) : analysis_(analysis) {}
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
    gasbox::cli::RunAnalysis& analysis_;
};

// Files the run will write, their temporaries made before it starts, so that a bad place costs
// nothing and a run that fails or is killed leaves the old files as they were.
struct Outputs {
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
    if (!o.histograms.empty()) {
        if (!out.histograms.open(o.histograms) || (out.csv = out.histograms.stream()) == nullptr)
            quit(1, "cannot write --histograms '" + o.histograms + "': " + why());
        out.csvPath = out.histograms.writePath();
    }
    if (o.plot.empty()) return;
    std::string error;
    if (!gasbox::cli::findPlotter(programPath, out.plotter, error)) quit(2, "--plot: " + error);
    // The picture's place must take a file: its temporary is made there now.
    if (!out.picture.open(o.plot, suffixOf(o.plot)))
        quit(1, "cannot write --plot '" + o.plot + "': " + why());
    if (gasbox::cli::runProgram({out.plotter.python, out.plotter.script, "--check"}) != 0)
        quit(2, "--plot needs Python 3 with matplotlib (" + out.plotter.python +
                    " could not load it; on Debian: apt-get install python3-matplotlib)");
    if (out.csv == nullptr) {
        if (!gasbox::cli::makeScratchFile(".csv", out.scratch, out.csv))
            quit(1, "cannot make a temporary file for the plot's data: " + why());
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
        const bool written = analysis.sampler().writeCsv(out.csv);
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
}

void statesFailed() {
    quit(1, "cannot write the states to standard output: " + why());
}

// The many-disk gas: its own observer gives the wall hits and the collisions' virial.
class ManyListener : public gasbox::many::ManyObserver {
  public:
    explicit ManyListener(gasbox::cli::RunAnalysis& analysis) : analysis_(analysis) {}
    void wallHit(uint32_t disk, int wall, double before, double after) override {
        (void)disk;
        if (sampling) analysis_.wallHit(wall, before, after);
    }
    void pairCollision(uint32_t a, uint32_t b, double jx, double jy, double dx,
                       double dy) override {
        (void)a, (void)b;
        if (sampling) analysis_.collision(dx * jx + dy * jy);
    }
    bool sampling = false;

  private:
    gasbox::cli::RunAnalysis& analysis_;
};

// What either engine checks before its run, in this order, and the files it then opens: a
// motion the numbers cannot hold (2), an output that is an input (2), states with no place to
// go (1).
void prepareRun(const gasbox::cli::MotionStart& motion, const SimOptions& o,
                const char* programPath, bool stdoutClosed, Outputs& out) {
    const std::string overflow = gasbox::cli::motionOverflow(motion);
    if (!overflow.empty()) quit(2, overflow);
    sameFileRefused(o);
    if (stdoutClosed && o.every > 0)
        quit(1, "standard output is closed: no place for the states (--every 0 writes none)");
    openOutputs(o, programPath, out);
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
    many::ManyGas gas;
    const many::StartError started = gas.start(def);
    if (started != many::StartError::None) {
        char box[96];
        std::snprintf(box, sizeof box, "%g x %g", def.width > 0 ? def.width : 0.0,
                      def.height > 0 ? def.height : 0.0);
        quit(2, std::string("the many-disk gas cannot start: ") + many::startErrorText(started) +
                    " (" + std::to_string(o.n) + " disks of R = " + std::to_string(o.radius) +
                    (o.packing > 0 ? ", packing " + std::to_string(o.packing)
                                   : ", box " + std::string(box)) +
                    ")");
    }
    const uint32_t n = gas.size();
    const double r = gas.radius(), w = gas.width(), h = gas.height();
    double hottest = gas.kineticEnergy() / n;
    for (const gasbox::cli::ThermalOption& t : e.thermal) {
        hottest = std::max(hottest, t.kT);
        for (int wall = many::WALL_LEFT; wall <= many::WALL_TOP; ++wall)
            if (t.wall == 0 || t.wall == wall) gas.setWallTemperature(wall, t.kT);
    }
    gasbox::cli::MotionStart motion;
    motion.n = n;
    motion.kinetic = gas.kineticEnergy();
    motion.gravity = gas.gravity();
    motion.contact = 4 * r * r;
    motion.xMin = o.periodic ? 0 : r;
    motion.xMax = o.periodic ? w : w - r;
    motion.yMin = o.periodic ? 0 : r;
    motion.yMax = o.periodic ? h : h - r;
    Outputs out;
    prepareRun(motion, o, programPath, stdoutClosed, out);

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
    setup.energy = totalEnergy() + n * gas.gravity() * r;
    const long sampled = o.frames > o.skip ? o.frames - o.skip : 0;
    gasbox::cli::RunAnalysis analysis(setup, static_cast<int>(o.bins),
                                      static_cast<uint64_t>(sampled));
    ManyListener listener(analysis);
    gas.setObserver(&listener);

    std::vector<double> x(n), y(n), vx(n), vy(n);
    const bool kinds = gas.kinds() >= 2;
    const auto print = [&](long frame) {
        gas.positions(x.data(), y.data());
        gas.velocities(vx.data(), vy.data());
        for (uint32_t i = 0; i < n; ++i) {
            if (kinds) {
                std::printf("%ld,%u,%u,%.17g,%.17g,%.17g,%.17g\n", frame, i + 1,
                            static_cast<unsigned>(gas.kindOf(i)), x[i], y[i], vx[i], vy[i]);
            } else {
                std::printf("%ld,%u,%.17g,%.17g,%.17g,%.17g\n", frame, i + 1, x[i], y[i], vx[i],
                            vy[i]);
            }
        }
        if (std::ferror(stdout)) statesFailed();
    };
    if (o.every > 0) {
        std::printf(kinds ? "frame,disk,kind,x,y,vx,vy\n" : "frame,disk,x,y,vx,vy\n");
        print(0);
    }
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
        if (listener.sampling) {
            gas.positions(x.data(), y.data());
            gas.velocities(vx.data(), vy.data());
            analysis.endFrame(y.data(), vx.data(), vy.data(), static_cast<int>(n),
                              gas.stats().time - before);
        }
        if (o.every > 0 && f % o.every == 0) print(f);
        progress.update(f, gas.stats().events);
    }
    progress.finish();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) statesFailed();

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

    std::string error;
    const auto parsed = gasbox::cli::parseOptions(argc, argv, defaults, error);
    if (!parsed) quit(2, error);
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
    Outputs out;
    prepareRun(motion, o, argv[0], stdoutClosed, out);

    gasbox::cli::GasSetup setup;
    setup.n = gas.n;
    setup.radius = gas.radius;
    setup.gravity = gas.gravity;
    setup.boxSize = gas.box.xMax - gas.box.xMin;
    setup.energy = energy(gas);
    const long sampled = o.frames > o.skip ? o.frames - o.skip : 0;
    gasbox::cli::RunAnalysis analysis(setup, static_cast<int>(o.bins),
                                      static_cast<uint64_t>(sampled));
    WallListener listener(analysis);
    gas.observer = &listener;

    if (o.every > 0) {
        std::printf("frame,disk,x,y,vx,vy\n");
        printFrame(0, gas);
        if (std::ferror(stdout)) statesFailed();
    }
    const double e0 = setup.energy;  // the start's energy, which the drift is measured from
    gasbox::cli::Progress progress(gasbox::cli::stderrIsTerminal(), o.frames);
    for (long f = 1; f <= o.frames; ++f) {
        listener.sampling = f > o.skip;
        const double before = gas.stats.elapsedTime;
        if (o.experiment.reverseAt == f - 1) gasbox::reverseVelocities(gas);
        gasbox::advanceFrame(gas);
        if (listener.sampling)
            analysis.endFrame(gas.disks.posY.data(), gas.disks.velX.data(), gas.disks.velY.data(),
                              gas.n, gas.stats.elapsedTime - before);
        if (o.every > 0 && f % o.every == 0) {
            printFrame(f, gas);
            // A full disk or a reader gone: stop now, not after the whole run.
            if (std::ferror(stdout)) statesFailed();
        }
        progress.update(f, gas.stats.eventCount);
    }
    progress.finish();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) statesFailed();

    RunEnd end;
    end.events = gas.stats.eventCount;
    end.time = gas.stats.elapsedTime;
    const double e1 = energy(gas);
    end.drift = e0 != 0 ? (e1 - e0) / std::fabs(e0) : e1 - e0;
    end.collisions = listener.collisions;
    end.cutShort = gas.stats.framesCutShort;
    return finishRun(o, out, analysis, sampled, end);
}
