/*
 * Parses the experiment options of a command line one at a time into an ExperimentOptions, then
 * checks them against each other. isExperimentOption tells whether an argument belongs here and
 * experimentOptionTakesValue whether a value goes with it; parseExperimentOption then judges that
 * option alone, or against earlier uses of the same one. experimentContradiction compares
 * different options, so it belongs after the last of them has been parsed. Both report an error as
 * a message and success as an empty string.
 */
#include "cli/experiment_options.h"

#include <cstddef>

#include "cli/options.h"

namespace gasbox::cli {

namespace {

// Empty parts are kept: "a,,b" gives three, a trailing separator adds an empty last one, and an
// empty string gives one empty part. A colon too many therefore shows up in the field counts
// checked below.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = s.find(sep, begin);
        parts.push_back(s.substr(begin, at == std::string::npos ? std::string::npos : at - begin));
        if (at == std::string::npos) return parts;
        begin = at + 1;
    }
}

// left, right, bottom, top as the engine numbers them; "all" as 0; -1 for anything else.
int wallNamed(const std::string& name, bool allowAll) {
    if (name == "left") return 1;
    if (name == "right") return 2;
    if (name == "bottom") return 3;
    if (name == "top") return 4;
    if (allowAll && name == "all") return 0;
    return -1;
}

// Indexed by what wallNamed returns, so the order has to follow its numbers; -1 must be refused
// before it gets here.
const char* const WALL_NAMES[] = {"all", "left", "right", "bottom", "top"};

}  // namespace

// Each name here needs its own branch in parseExperimentOption, where whatever matches none is
// taken as --series.
bool isExperimentOption(const std::string& arg) {
    return arg == "--species" || arg == "--divider" || arg == "--hole" ||
           arg == "--remove-divider-at" || arg == "--thermal" || arg == "--piston" ||
           arg == "--start" || arg == "--hot-cold" || arg == "--reverse-at" || arg == "--series";
}

// True for a name it does not know as well, so the answer means something only once
// isExperimentOption has said yes.
bool experimentOptionTakesValue(const std::string& arg) {
    return arg != "--divider";
}

// Repeating --thermal or --piston adds to its list; for the other options with a value the later
// one replaces the earlier. When an error comes back, out may already be changed: any is set
// before the value is looked at, --species has cleared the old kinds, and --hole stores its number
// before the sign check.
std::string parseExperimentOption(const std::string& arg, const std::string& value,
                                  ExperimentOptions& out) {
    // A reversal works with either engine, as the usage text says, so by itself it does not set
    // any.
    if (arg != "--reverse-at") out.any = true;
    const auto bad = [&](const std::string& form) {
        return "bad value for " + arg + ": '" + value + "' (" + form + ")";
    };
    if (arg == "--divider") {
        out.divider = true;
        return "";
    }
    if (arg == "--species") {
        out.species.clear();
        for (const std::string& kind : split(value, ',')) {
            const std::vector<std::string> f = split(kind, ':');
            SpeciesOption s;
            if (f.size() != 3 || !parseInteger(f[0], s.count) || !parseDecimal(f[1], s.mass) ||
                !parseDecimal(f[2], s.radius))
                return bad("COUNT:MASS:RADIUS for each kind, such as 1000:1:1,1000:4:1");
            if (s.count < 1) return "--species: every kind needs at least one disk";
            // Negated comparisons, so that a NaN would be refused like 0 or a negative number.
            if (!(s.mass > 0) || !(s.radius > 0))
                return "--species: masses and radii must be above 0";
            out.species.push_back(s);
        }
        if (out.species.size() > 255) return "--species: at most 255 kinds";
        return "";
    }
    if (arg == "--hole") {
        if (!parseDecimal(value, out.hole)) return bad("a width, such as 2.5");
        if (out.hole < 0) return "--hole must not be negative";
        // Recorded apart from the width, so that --hole 0 still counts as given when
        // experimentContradiction looks for --divider.
        out.holeGiven = true;
        return "";
    }
    if (arg == "--remove-divider-at" || arg == "--reverse-at") {
        long frame = 0;
        if (!parseInteger(value, frame)) return bad("a frame number");
        // Frame 0 is a valid choice; experimentContradiction reads a removeDividerAt of 0 or more
        // as given.
        if (frame < 0) return arg + " must not be negative";
        (arg == "--reverse-at" ? out.reverseAt : out.removeDividerAt) = frame;
        return "";
    }
    if (arg == "--thermal") {
        const std::vector<std::string> f = split(value, ':');
        ThermalOption t;
        if (f.size() != 2 || (t.wall = wallNamed(f[0], true)) < 0 || !parseDecimal(f[1], t.kT))
            return bad("WALL:T, WALL left, right, bottom, top or all");
        if (!(t.kT > 0)) return "--thermal: a wall's temperature must be above 0";
        // "all" (0) covers the four walls, so it clashes with any other entry, whichever came
        // first: left:1 then right:2 passes, left:1 then all:2 is refused.
        for (const ThermalOption& o : out.thermal)
            if (o.wall == t.wall || o.wall == 0 || t.wall == 0)
                return std::string("--thermal gives the ") + WALL_NAMES[t.wall] +
                       " wall two temperatures";
        out.thermal.push_back(t);
        return "";
    }
    if (arg == "--piston") {
        const std::vector<std::string> f = split(value, ':');
        PistonOption p;
        if (f.size() != 4 || (p.wall = wallNamed(f[0], false)) < 0 ||
            !parseDecimal(f[1], p.speed) || !parseInteger(f[2], p.from) ||
            !parseInteger(f[3], p.to))
            return bad("WALL:SPEED:FROM:TO, such as right:0.01:0:500");
        if (p.from < 0 || p.to <= p.from) return "--piston: frames FROM:TO need 0 <= FROM < TO";
        // Frame ranges are half-open. After right:0.01:0:500, a second right piston over 500:900
        // passes because 500 < 500 is false, while 400:900 overlaps (400 < 500 and 0 < 900) and is
        // refused. Different walls may move at once.
        for (const PistonOption& o : out.pistons)
            if (o.wall == p.wall && p.from < o.to && o.from < p.to)
                return std::string("--piston moves the ") + WALL_NAMES[p.wall] +
                       " wall twice in the same frames";
        out.pistons.push_back(p);
        return "";
    }
    if (arg == "--start") {
        if (value != "equilibrium" && value != "equal-speed" && value != "jet" &&
            value != "left-half" && value != "hot-cold")
            return bad("equilibrium, equal-speed, jet, left-half or hot-cold");
        out.start = value;
        out.startGiven = true;
        return "";
    }
    if (arg == "--hot-cold") {
        const std::vector<std::string> f = split(value, ':');
        if (f.size() != 2 || !parseDecimal(f[0], out.hot) || !parseDecimal(f[1], out.cold))
            return bad("T1:T2, the left half's and the right half's temperatures");
        if (!(out.hot > 0) || !(out.cold > 0)) return "--hot-cold: temperatures must be above 0";
        out.hotColdGiven = true;
        return "";
    }
    // --series
    if (value.empty()) return "option --series needs a file name";
    out.series = value;
    return "";
}

std::string experimentContradiction(const ExperimentOptions& e, const OtherOptions& o) {
    if (!e.species.empty() && (o.nGiven || o.radiusGiven))
        return "--species gives each kind's count and radius: give it or --n/--radius, not both";
    if ((e.holeGiven || e.removeDividerAt >= 0) && !e.divider)
        return std::string(e.holeGiven ? "--hole" : "--remove-divider-at") + " needs --divider";
    if (o.periodic && (e.divider || !e.thermal.empty() || !e.pistons.empty()))
        return "a periodic box has no walls: --divider, --thermal and --piston need walls";
    if (e.divider && o.gravityGiven && o.gravity != 0)
        return "--divider needs --gravity 0 (the divider's edges are met on straight paths)";
    // One test for both halves of the pair: they must come together or not at all, and
    // hotColdGiven then tells which one is lacking.
    if (e.hotColdGiven != (e.start == "hot-cold"))
        return e.hotColdGiven ? "--hot-cold needs --start hot-cold"
                              : "--start hot-cold needs --hot-cold T1:T2";
    // In a run of 500 frames FROM = 499 passes and 500 is refused. TO may lie past the end, and a
    // frame count of 0 or less turns the check off.
    for (const PistonOption& p : e.pistons)
        if (p.from >= o.frames && o.frames > 0)
            return "--piston starts at frame " + std::to_string(p.from) + ", after the run's " +
                   std::to_string(o.frames) + " frames";
    return "";
}

const char* experimentUsage() {
    return "\n"
           "Experiments (the many-disk gas in a box with walls):\n"
           "  --species N:M:R[,N:M:R...]  kinds of disks: count, mass, radius of each\n"
           "                    (instead of --n and --radius)\n"
           "  --divider         a wall at x = W/2; --hole WIDTH opens its middle\n"
           "  --remove-divider-at FRAME  take the divider out after that frame\n"
           "  --thermal WALL:T  keep a wall (left, right, bottom, top or all) at kT = T\n"
           "  --piston WALL:SPEED:FROM:TO  move a wall inward at SPEED (negative: outward)\n"
           "                    from frame FROM to frame TO; repeatable\n"
           "  --start equilibrium|equal-speed|jet|left-half|hot-cold  the velocities' start\n"
           "  --hot-cold T1:T2  the left half at kT = T1, the right at T2 (--start hot-cold)\n"
           "  --reverse-at FRAME  every velocity reversed after that frame (either engine)\n"
           "                    (without --gravity, these run without gravity)\n"
           "  --series FILE     one CSV row per frame: frame,time,energy,work,heat,width,\n"
           "                    height,kT,kT_0..,p_left,p_right,p_bottom,p_top,H,H_eq,left_0..\n"
           "                    (a kT_k and a left_k per kind: its temperature and its share in\n"
           "                    the left half; H is Boltzmann's H, H_eq Maxwell's at that energy)\n"
           "  With them the report gains contacts: (over R_i + R_j), energy: (start, end,\n"
           "  work, heat) and, with two kinds or more, kind_K: (its kT, its share of each\n"
           "  wall's pressure, its speeds' Kolmogorov distance to its own Maxwell law).\n";
}

}  // namespace gasbox::cli
