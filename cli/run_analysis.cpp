#include "cli/run_analysis.h"

#include <cmath>
#include <system_error>
#include <thread>

#include "cli/frame_pipeline.h"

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
    : setup_(setup),
      laws_(setup),
      sampler_(laws_, bins),
      pressure_(sampledFrames),
      virial_(sampledFrames) {}

const QuantityStats& RunAnalysis::stats(Quantity q) const {
    if (!stats_) {
        stats_.emplace();
        // Each quantity's distances weigh the law at every fine edge: the five side by side,
        // where there are processors for them, each on its own quantity.
        sampler_.settle();
        const auto measure = [this](Quantity each) {
            (*stats_)[static_cast<size_t>(each)] = sampler_.stats(each);
        };
        std::vector<std::thread> helpers;
        const int processors = sampler_.samples() > 0 ? availableProcessors() : 1;
        for (Quantity each : ALL_QUANTITIES) {
            if (each == Quantity::Vx) continue;  // this thread's
            if (static_cast<int>(helpers.size()) + 1 < processors) {
                try {
                    helpers.emplace_back(measure, each);
                    continue;
                } catch (const std::system_error&) {
                    // No thread to be had: measured here.
                }
            }
            measure(each);
        }
        measure(Quantity::Vx);
        for (std::thread& t : helpers) t.join();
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
    if (setup_.periodic) {
        double k = 0.0;
        for (int i = 0; i < n; ++i) k += vx[i] * vx[i] + vy[i] * vy[i];
        virial_.endFrame(elapsed, k / 2);
    }
}

double RunAnalysis::packing() const {
    if (setup_.many)
        return setup_.n * PI * setup_.radius * setup_.radius / (setup_.boxWidth * setup_.boxSize);
    return setup_.n * PI * setup_.radius * setup_.radius / (setup_.boxSize * setup_.boxSize);
}

double RunAnalysis::wallLength() const {
    const double r = setup_.radius > 0 ? setup_.radius : 0.0;
    return (setup_.many ? setup_.boxWidth : setup_.boxSize) - 2 * r;
}

double RunAnalysis::uprightLength() const {
    const double r = setup_.radius > 0 ? setup_.radius : 0.0;
    return setup_.boxSize - 2 * r;
}

double RunAnalysis::area() const {
    if (setup_.periodic) return setup_.boxWidth * setup_.boxSize;
    return wallLength() * uprightLength();
}

PressureResult RunAnalysis::pressure() const {
    if (setup_.many)
        return pressure_.result(wallLength(), uprightLength(), setup_.n * setup_.gravity);
    return pressure_.result(wallLength(), setup_.n * setup_.gravity);
}

void RunAnalysis::writeManyPressure(const std::function<void(const std::string&)>& line) const {
    const double n = setup_.n;
    const double kT = sampler_.temperature();
    const double ideal = n * kT / area();
    const double eta = packing();
    const double henderson = hardDiskCompressibility(eta), luding = ludingCompressibility(eta);
    const std::string laws = " ideal=" + num(ideal) + " henderson=" + num(ideal * henderson) +
                             " luding=" + num(ideal * luding);
    const std::string zLaws =
        " Z_henderson=" + num(henderson) + " Z_luding=" + num(luding) + " packing=" + num(eta);
    if (setup_.periodic) {
        const VirialPressure::Result v = virial_.result();
        line("pressure: virial P=" + num(v.z * ideal) + " P_err=" + num(v.zError * ideal) + laws +
             " Z=" + num(v.z) + " Z_err=" + num(v.zError) + zLaws);
        if (v.collisions == 0)
            line("note: no collision in the sampled frames: no Z measured (run longer)");
        return;
    }
    const PressureResult p = pressure();
    std::string text = "pressure: walls left=" + num(p.pressure[LEFT]) +
                       " right=" + num(p.pressure[RIGHT]) + " bottom=" + num(p.pressure[BOTTOM]) +
                       " top=" + num(p.pressure[TOP]) + " left_err=" + num(p.error[LEFT]) +
                       " right_err=" + num(p.error[RIGHT]) + " bottom_err=" + num(p.error[BOTTOM]) +
                       " top_err=" + num(p.error[TOP]);
    // Without a hit the walls measured nothing: no Z.
    const double measured = p.hits > 0 ? 1.0 : NAN;
    if (setup_.gravity == 0) {
        text += " P=" + num(p.mean) + " P_err=" + num(p.meanError) + laws +
                " Z=" + num(measured * p.mean / ideal) +
                " Z_err=" + num(measured * p.meanError / ideal) + zLaws;
    } else {
        text += " ideal=" + num(ideal);
    }
    line(text);
    if (p.hits == 0) line("note: no wall hit in the sampled frames: no Z measured (run longer)");
    line("pressure_balance: left_minus_right=" + num(p.sideBalance) +
         " side_error=" + num(p.sideBalanceError) + " bottom_minus_top_times_width_minus_ng=" +
         num(p.verticalBalance) + " vertical_error=" + num(p.verticalBalanceError) +
         " width=" + num(wallLength()) + " ng=" + num(n * setup_.gravity));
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
                           (laws_.countsTails() ? " outside=" + std::to_string(st.outside) : "") +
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

    if (setup_.many) {
        writeManyPressure(line);
        if (!laws_.hasFiniteN()) line("note: no finite-n law: " + laws_.finiteNReason());
        return ok;
    }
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
