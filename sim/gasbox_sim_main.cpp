// gasbox-sim: the gas without a screen. Runs what the run loop does to the disks and prints
// their states as CSV, for scripts, teaching material and checking the core from outside.
//
//   gasbox-sim [--n N] [--radius R] [--gravity G] [--frame-time T] [--frames F] [--every K]

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/advance.h"
#include "sim/gas.h"

namespace {

// The program's own start values, so the command line defaults to the run the screen shows.
const gasbox::GasDef programDefaults{};

struct Options {
    long n = programDefaults.n;
    double radius = programDefaults.radius;
    double gravity = programDefaults.gravity;
    double frameTime = programDefaults.frameTime;
    long frames = 100;
    long every = 1;
};

[[noreturn]] void refuse(const std::string& message) {
    std::fprintf(stderr, "gasbox-sim: %s\n", message.c_str());
    std::exit(2);
}

double parseReal(const std::string& option, const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v))
        refuse("bad value for " + option + ": '" + text + "' (a finite real number is needed)");
    return v;
}

long parseInt(const std::string& option, const std::string& text) {
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE)
        refuse("bad value for " + option + ": '" + text + "' (an integer is needed)");
    return v;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        std::string value;
        bool haveValue = false;
        const auto eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            haveValue = true;
        }
        const bool known = arg == "--n" || arg == "--radius" || arg == "--gravity" ||
                           arg == "--frame-time" || arg == "--frames" || arg == "--every";
        if (!known) refuse("unknown option '" + std::string(argv[a]) + "'");
        if (!haveValue) {
            if (a + 1 >= argc) refuse("option " + arg + " needs a value");
            value = argv[++a];
        }
        if (arg == "--n") o.n = parseInt(arg, value);
        if (arg == "--radius") o.radius = parseReal(arg, value);
        if (arg == "--gravity") o.gravity = parseReal(arg, value);
        if (arg == "--frame-time") o.frameTime = parseReal(arg, value);
        if (arg == "--frames") o.frames = parseInt(arg, value);
        if (arg == "--every") o.every = parseInt(arg, value);
    }
    // What the core does not run as given (it would confine or freeze it): refuse instead.
    if (o.n < 1 || o.n > gasbox::MAX_PARTICLES) refuse("--n must be 1..25");
    if (o.radius < 0) refuse("--radius must not be negative");
    if (!(o.radius < 128)) refuse("--radius must be below 128: no room in the 256 x 256 box");
    if (o.frameTime < 0) refuse("--frame-time must not be negative");
    if (o.frames < 0) refuse("--frames must not be negative");
    if (o.every < 1) refuse("--every must be at least 1");
    return o;
}

double energy(const gasbox::Gas& gas) {
    const gasbox::DiskState& d = gas.disks;
    double e = 0.0;
    for (int16_t i = 1; i <= gas.n; ++i)
        e += d.velX[i] * d.velX[i] + d.velY[i] * d.velY[i] + 2 * gas.gravity * d.posY[i];
    return e;
}

void printFrame(long frame, const gasbox::Gas& gas) {
    const gasbox::DiskState& d = gas.disks;
    for (int16_t i = 1; i <= gas.n; ++i)
        std::printf("%ld,%d,%.17g,%.17g,%.17g,%.17g\n", frame, i, d.posX[i], d.posY[i], d.velX[i],
                    d.velY[i]);
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseOptions(argc, argv);

    gasbox::GasDef def;
    def.n = static_cast<int16_t>(o.n);
    def.radius = o.radius;
    def.gravity = o.gravity;
    def.frameTime = o.frameTime;
    gasbox::Gas gas;
    gasbox::startGas(gas, def);

    std::printf("frame,disk,x,y,vx,vy\n");
    printFrame(0, gas);
    const double e0 = energy(gas);
    for (long f = 1; f <= o.frames; ++f) {
        gasbox::advanceFrame(gas);
        if (f % o.every == 0) printFrame(f, gas);
    }
    std::fflush(stdout);
    const double e1 = energy(gas);
    const double drift = e0 != 0 ? (e1 - e0) / std::fabs(e0) : e1 - e0;
    if (gas.stats.framesCutShort > 0)
        std::fprintf(stderr, "frames cut short by the event guards: %llu\n",
                     static_cast<unsigned long long>(gas.stats.framesCutShort));
    std::fprintf(stderr, "events=%llu frames=%ld time=%.17g energy_drift=%.6g\n",
                 static_cast<unsigned long long>(gas.stats.eventCount), o.frames,
                 gas.stats.elapsedTime, drift);
    return 0;
}
