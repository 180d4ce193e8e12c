// gasbox-sim: the gas without a screen. Runs what the run loop does to the disks and prints
// their states as CSV, for scripts, teaching material and checking the core from outside; on
// request it also measures the distributions of one disk's quantities against Maxwell and the
// exact law of n disks, and the pressure on the walls. `gasbox-sim --help` says it all.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sim/advance.h"
#include "sim/cli/options.h"
#include "sim/cli/run_analysis.h"
#include "sim/cli/run_io.h"
#include "sim/gas.h"
#include "sim/start_limits.h"

namespace {

using gasbox::cli::SimOptions;

// Files this run made that a failed run must not leave behind: the plot's temporary CSV, and
// the empty picture made to find out whether its place takes a file.
std::string madeTemporary;
std::string madePicture;

[[noreturn]] void quit(int code, const std::string& message) {
    if (!madeTemporary.empty()) unlink(madeTemporary.c_str());
    if (!madePicture.empty()) unlink(madePicture.c_str());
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
    bool sampling = false;

  private:
    gasbox::cli::RunAnalysis& analysis_;
};

// Files the run will write, opened (or tried) before it starts, so that a bad name costs
// nothing.
struct Outputs {
    std::FILE* histograms = nullptr;
    std::string histogramsPath;  // where the CSV goes, a temporary file for a plot alone
    gasbox::cli::Plotter plotter;
};

Outputs openOutputs(const SimOptions& o, const char* programPath) {
    Outputs out;
    if (!o.histograms.empty()) {
        out.histograms = std::fopen(o.histograms.c_str(), "w");
        if (out.histograms == nullptr)
            quit(2, "cannot write --histograms '" + o.histograms + "': " + why());
        out.histogramsPath = o.histograms;
    }
    if (o.plot.empty()) return out;
    std::string error;
    if (!gasbox::cli::findPlotter(programPath, out.plotter, error)) quit(2, "--plot: " + error);
    // The picture's place must take a file; the script overwrites what this leaves.
    const bool existed = access(o.plot.c_str(), F_OK) == 0;
    const int fd = open(o.plot.c_str(), O_WRONLY | O_CREAT, 0666);
    if (fd < 0) quit(2, "cannot write --plot '" + o.plot + "': " + why());
    close(fd);
    if (!existed) madePicture = o.plot;
    if (gasbox::cli::runProgram({out.plotter.python, out.plotter.script, "--check"}) != 0)
        quit(2, "--plot needs Python 3 with matplotlib (" + out.plotter.python +
                    " could not load it; on Debian: apt-get install python3-matplotlib)");
    if (out.histograms == nullptr) {
        const char* dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/gasbox-sim-XXXXXX.csv";
        std::vector<char> buf(name.begin(), name.end());
        buf.push_back('\0');
        const int tmp = mkstemps(buf.data(), 4);
        if (tmp < 0) quit(2, "cannot make a temporary file for the plot's data: " + why());
        out.histograms = fdopen(tmp, "w");
        out.histogramsPath = buf.data();
        madeTemporary = out.histogramsPath;
    }
    return out;
}

std::string plotTitle(const SimOptions& o, uint64_t samples) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "n = %ld, R = %g, g = %g, frames %ld..%ld of time %g (%llu samples)", o.n,
                  o.radius, o.gravity, o.skip + 1, o.frames, o.frameTime,
                  static_cast<unsigned long long>(samples));
    return text;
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
    if (stdoutClosed && o.every > 0)
        quit(1, "standard output is closed: no place for the states (--every 0 writes none)");
    Outputs out = openOutputs(o, argv[0]);

    gasbox::GasDef def;
    def.n = static_cast<int16_t>(o.n);
    def.radius = o.radius;
    def.gravity = o.gravity;
    def.frameTime = o.frameTime;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);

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

    const auto statesFailed = [] {
        quit(1, "cannot write the states to standard output: " + why());
    };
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

    if (out.histograms != nullptr) {
        const bool written = analysis.sampler().writeCsv(out.histograms);
        const bool closed = std::fclose(out.histograms) == 0;
        if (!written || !closed)
            quit(1, "cannot write the histograms to '" + out.histogramsPath + "': " + why());
    }
    const double e1 = energy(gas);
    const double drift = e0 != 0 ? (e1 - e0) / std::fabs(e0) : e1 - e0;
    if (sampled > 0) analysis.writeStatistics(stderr);
    if (!o.plot.empty()) {
        std::vector<std::string> args = {out.plotter.python, out.plotter.script, out.histogramsPath,
                                         o.plot};
        for (const std::string& a :
             analysis.plotArguments(plotTitle(o, analysis.sampler().samples())))
            args.push_back(a);
        const int status = gasbox::cli::runProgram(args);
        if (status == 0) madePicture.clear();
        if (status != 0)
            quit(1, "the plot script could not draw '" + o.plot + "' (exit status " +
                        std::to_string(status) + ")");
    }
    if (!madeTemporary.empty()) unlink(madeTemporary.c_str());
    if (gas.stats.framesCutShort > 0)
        std::fprintf(stderr, "frames cut short by the event guards: %llu\n",
                     static_cast<unsigned long long>(gas.stats.framesCutShort));
    std::fprintf(stderr, "events=%llu frames=%ld time=%.17g energy_drift=%.6g\n",
                 static_cast<unsigned long long>(gas.stats.eventCount), o.frames,
                 gas.stats.elapsedTime, drift);
    return 0;
}
