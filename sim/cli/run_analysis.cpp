#include "sim/cli/run_analysis.h"

#include <cmath>

namespace gasbox::cli {

namespace {

constexpr double PI = 3.14159265358979323846;

// Numbers on the statistics lines: n/a where there is none.
std::string num(double v) {
    if (std::isnan(v)) return "n/a";
    char text[40];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

}  // namespace

RunAnalysis::RunAnalysis(const GasSetup& setup, int bins, uint64_t sampledFrames)
    : setup_(setup), laws_(setup), sampler_(laws_, bins), pressure_(sampledFrames) {}

const QuantityStats& RunAnalysis::stats(Quantity q) const {
    if (!stats_) {
        stats_.emplace();
        for (Quantity each : ALL_QUANTITIES)
            (*stats_)[static_cast<size_t>(each)] = sampler_.stats(each);
    }
    return (*stats_)[static_cast<size_t>(q)];
}

void RunAnalysis::wallHit(int wall, double normalBefore, double normalAfter) {
    pressure_.hit(wall - 1, normalBefore, normalAfter);
}

void RunAnalysis::endFrame(const double* y, const double* vx, const double* vy, int n,
                           double elapsed) {
    sampler_.add(y, vx, vy, n);
    pressure_.endFrame(elapsed);
}

double RunAnalysis::packing() const {
    return setup_.n * PI * setup_.radius * setup_.radius / (setup_.boxSize * setup_.boxSize);
}

double RunAnalysis::wallLength() const {
    const double r = setup_.radius > 0 ? setup_.radius : 0.0;
    return setup_.boxSize - 2 * r;
}

PressureResult RunAnalysis::pressure() const {
    return pressure_.result(wallLength(), setup_.n * setup_.gravity);
}

bool RunAnalysis::writeStatistics(std::FILE* out) const {
    bool ok = true;
    const auto line = [&](const std::string& text) {
        ok = std::fprintf(out, "%s\n", text.c_str()) > 0 && ok;
    };
    for (Quantity q : ALL_QUANTITIES) {
        const QuantityStats& st = stats(q);
        std::string text = std::string(quantityName(q)) +
                           ": samples=" + std::to_string(st.samples) +
                           " ks_maxwell=" + num(st.ksMaxwell) + " ks_finite_n=" + num(st.ksFiniteN);
        if (q == Quantity::Vx || q == Quantity::Vy)
            text += " excess_kurtosis=" + num(sampler_.excessKurtosis(q)) +
                    " finite_n=" + num(laws_.hasFiniteN() ? laws_.finiteNExcessKurtosis() : NAN) +
                    " maxwell=0";
        line(text);
    }
    const double n = setup_.n;
    line("energy_ratio: mean_e2_over_mean_e_squared=" + num(sampler_.energyRatio()) +
         " finite_n=" + num(laws_.hasFiniteN() ? laws_.finiteNEnergyRatio() : NAN) + " maxwell=2");
    const double kT = sampler_.temperature();
    line("temperature: kT=" + num(kT) + " energy_above_ground=" + num(laws_.energyAboveGround()));

    const PressureResult p = pressure();
    const double length = wallLength();
    const double ideal = n * kT / (length * length);
    std::string text = "pressure: left=" + num(p.pressure[LEFT]) +
                       " right=" + num(p.pressure[RIGHT]) + " bottom=" + num(p.pressure[BOTTOM]) +
                       " top=" + num(p.pressure[TOP]) + " ideal=" + num(ideal);
    if (setup_.gravity == 0) {
        text += " hard_disks=" + num(ideal * hardDiskCompressibility(packing()));
    }
    line(text);
    line("pressure_balance: left_minus_right=" + num(p.sideBalance) +
         " side_error=" + num(p.sideBalanceError) + " bottom_minus_top_times_width_minus_ng=" +
         num(p.verticalBalance) + " vertical_error=" + num(p.verticalBalanceError) +
         " width=" + num(length) + " ng=" + num(n * setup_.gravity));
    if (!laws_.hasFiniteN()) line("note: no finite-n law: " + laws_.finiteNReason());
    return ok;
}

std::vector<std::string> RunAnalysis::plotArguments(const std::string& title) const {
    std::vector<std::string> args;
    if (!title.empty()) {
        args.push_back("--title");
        args.push_back(title);
    }
    // The numbers of the statistics lines that tell the laws apart, for the picture's own panel.
    char line[200];
    const auto text = [&args, &line] {
        args.push_back("--text");
        args.push_back(line);
    };
    const bool finite = laws_.hasFiniteN();
    std::snprintf(line, sizeof line, "<e^2>/<e>^2 = %.4f (finite n %s, Maxwell 2)",
                  sampler_.energyRatio(), finite ? num(laws_.finiteNEnergyRatio()).c_str() : "n/a");
    text();
    std::snprintf(line, sizeof line, "excess kurtosis of vx = %.3f (finite n %s, Maxwell 0)",
                  sampler_.excessKurtosis(Quantity::Vx),
                  finite ? num(laws_.finiteNExcessKurtosis()).c_str() : "n/a");
    text();
    std::snprintf(line, sizeof line, "kT = %.4g, energy above the ground state %.4g",
                  sampler_.temperature(), laws_.energyAboveGround());
    text();
    const PressureResult p = pressure();
    std::snprintf(line, sizeof line, "pressure: left %.4g, right %.4g", p.pressure[LEFT],
                  p.pressure[RIGHT]);
    text();
    std::snprintf(line, sizeof line, "  bottom %.4g, top %.4g", p.pressure[BOTTOM],
                  p.pressure[TOP]);
    text();
    const double length = wallLength();
    const double ideal = setup_.n * sampler_.temperature() / (length * length);
    if (setup_.gravity == 0) {
        std::snprintf(line, sizeof line, "  ideal gas %.4g, hard disks %.4g", ideal,
                      ideal * hardDiskCompressibility(packing()));
    } else {
        std::snprintf(line, sizeof line, "  ideal gas %.4g", ideal);
    }
    text();
    std::snprintf(line, sizeof line, "(bottom - top) x width = %.4g, n g = %.4g",
                  (p.pressure[BOTTOM] - p.pressure[TOP]) * length, setup_.n * setup_.gravity);
    text();
    if (!finite) {
        std::snprintf(line, sizeof line, "no finite-n law: %s", laws_.finiteNReason().c_str());
        text();
    }
    for (Quantity q : ALL_QUANTITIES) {
        const QuantityStats& st = stats(q);
        char ks[96];
        std::snprintf(ks, sizeof ks, "%s=%.17g,%.17g", quantityName(q), st.ksMaxwell, st.ksFiniteN);
        args.push_back("--ks");
        args.push_back(ks);
    }
    return args;
}

}  // namespace gasbox::cli
