/*
 * Turns the frames of a gas run into distributions, temperature and pressures, and writes them as
 * statistics lines, histogram CSV and plot arguments. endFrame feeds one sampler or, once setKinds
 * has been given two or more kinds, one sampler per kind. Hits arrive through wallHit, for walls
 * of fixed length, or through boxHit, which divides by the length of the moment and whose frames
 * boxFrame closes. setKinds belongs before the first frame because it builds its samplers anew;
 * the statistics belong after the last, because stats and kindStats keep their first answer.
 */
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

// Starts as a gas of one kind with the setup's radius and mass; the kind lists stay empty until
// setKinds is called.
RunAnalysis::RunAnalysis(const GasSetup& setup, int bins, uint64_t sampledFrames)
    : setup_(setup),
      laws_(setup),
      sampler_(laws_, bins),
      pressure_(sampledFrames),
      virial_(sampledFrames),
      boxPressure_(sampledFrames) {}

namespace {

// kT of a mixture that shares `energy` above the ground: per disk kT of motion and, under a
// pull g between lines `span` apart, kT - m g L / (e^(m g L / kT) - 1) of height.
double mixtureTemperature(const std::vector<DiskKind>& kinds, double energy, double g,
                          double boxHeight, bool periodic) {
    // Solves for kT by bisection, because the height term has no closed inverse. Without a pull
    // the energy per disk is kT itself. The test is written as !(perDisk > 0) so that NaN, too, is
    // returned as it came.
    double n = 0;
    for (const DiskKind& k : kinds) n += k.count;
    const double perDisk = energy / n;
    if (g == 0 || !(perDisk > 0)) return perDisk;
    // Energy of the whole mixture at kT: kT of motion plus the height term, for each disk. With m
    // g L = 1 and kT = 1 one disk holds 2 - 1 / (e - 1) = 1.418. expm1 keeps the quotient accurate
    // when m g L is small against kT.
    const auto total = [&](double kT) {
        double sum = 0;
        for (const DiskKind& k : kinds) {
            const double mgL = k.mass * std::fabs(g) * (boxHeight - (periodic ? 0 : 2 * k.radius));
            sum += k.count * (2 * kT - mgL / std::expm1(mgL / kT));
        }
        return sum;
    };
    // The height term lies between 0 (weak pull) and kT (strong pull), so a disk's energy is
    // between kT and 2 kT, and kT between half of perDisk and perDisk. The total rises with kT,
    // which lets each step drop the wrong half; a hundred halvings exhaust the precision of a
    // double.
    double lo = perDisk / 2, hi = perDisk;
    for (int step = 0; step < 100; ++step) {
        const double kT = (lo + hi) / 2;
        (total(kT) < energy ? lo : hi) = kT;
    }
    return (lo + hi) / 2;
}

}  // namespace

void RunAnalysis::setKinds(const std::vector<DiskKind>& kinds, const std::vector<uint8_t>& kindOf,
                           double energyAboveGround) {
    kindList_ = kinds;
    kindOf_ = kindOf;
    // The engine counts heights from the largest radius's floor line; a smaller disk's lies lower.
    double below = 0;
    // Each smaller disk can sink further by the difference of the radii, and that height is added
    // to its energy. With a setup radius of 20, three disks of radius 10 and mass 2 under gravity
    // 1 add 3 * 2 * 1 * 10 = 60. A periodic box has no floor line to correct for.
    if (!setup_.periodic)
        for (const DiskKind& k : kinds)
            below += k.count * k.mass * std::fabs(setup_.gravity) * (setup_.radius - k.radius);
    mixtureEnergy_ = energyAboveGround + below;
    kinds_.clear();
    // A single kind needs no samplers of its own: endFrame goes on using sampler_. Its entry in
    // kindList_ stays, though, and gives boxHit and boxFrame the mass and radius.
    if (kinds.size() < 2) return;
    const double kT =
        mixtureTemperature(kinds, mixtureEnergy_, setup_.gravity, setup_.boxSize, setup_.periodic);
    for (const DiskKind& k : kinds) {
        auto kind = std::make_unique<Kind>();
        kind->setup = setup_;
        kind->setup.n = static_cast<int>(k.count);
        kind->setup.radius = k.radius;
        kind->setup.mass = k.mass;
        // With no energy to share the solved kT is not positive, and the kind's laws are built for
        // 1.0 instead.
        kind->setup.kT = kT > 0 ? kT : 1.0;
        kind->laws = std::make_unique<GasLaws>(kind->setup);
        kind->sampler = std::make_unique<DistributionSampler>(*kind->laws, sampler_.bins());
        kinds_.push_back(std::move(kind));
    }
    for (size_t i = 0; i < kindOf.size(); ++i)
        if (kindOf[i] < kinds_.size()) kinds_[kindOf[i]]->disks.push_back(static_cast<int>(i));
    // The gathering buffers get their size once here, so that endFrame need not allocate in each
    // frame.
    for (auto& kind : kinds_) {
        kind->y.resize(kind->disks.size());
        kind->vx.resize(kind->disks.size());
        kind->vy.resize(kind->disks.size());
    }
}

// The radii are compared exactly. An empty list counts as one radius, and front() is not reached
// for it.
bool RunAnalysis::oneRadius() const {
    for (const DiskKind& k : kindList_)
        if (k.radius != kindList_.front().radius) return false;
    return true;
}

// Share of the full box covered by disks, not of the area open to their centres. Ten disks of
// radius 1 and five of radius 2 in a 20 by 20 box cover 30 pi of 400, or 0.236.
double RunAnalysis::kindsPacking(double width, double height) const {
    if (kindList_.empty()) return setup_.n * PI * setup_.radius * setup_.radius / (width * height);
    double covered = 0;
    for (const DiskKind& k : kindList_) covered += k.count * PI * k.radius * k.radius;
    return covered / (width * height);
}

// Walls count from 1; 1 and 2 are the upright ones, so their length comes from the height. Mass 2
// arriving at speed 3 on a wall of height 14 with radius 2 gives 2 * 3 / (14 - 4) = 0.6. Dividing
// at once is what lets hits from different box sizes and radii be summed.
void RunAnalysis::boxHit(uint8_t kind, int wall, double normalBefore, double normalAfter,
                         double width, double height) {
    const bool listed = kind < kindList_.size();
    const double m = listed ? kindList_[kind].mass : setup_.mass;
    const double r = setup_.periodic ? 0.0 : (listed ? kindList_[kind].radius : setup_.radius);
    // The line this disk's centre touches along the wall, as long as the wall is now.
    const double length = (wall <= 2 ? height : width) - 2 * r;
    boxPressure_.hit(wall - 1, m * normalBefore / length, m * normalAfter / length);
}

// Adds up each quantity times the frame's duration, so that a division by box_.time later gives
// the time average. Floor lines of 10 for one time unit and 14 for three average (10 + 42) / 4 =
// 13.
void RunAnalysis::boxFrame(double elapsed, double widthBefore, double heightBefore, double width,
                           double height, double kinetic) {
    boxPressure_.endFrame(elapsed);
    // The box over the frame: halfway between its start and its end.
    const double w = (widthBefore + width) / 2, h = (heightBefore + height) / 2;
    // In two dimensions a disk's mean kinetic energy is kT, so no factor of one half appears.
    const double kT = kinetic / setup_.n;
    double ideal = 0;
    if (kindList_.empty()) {
        const double r = setup_.periodic ? 0.0 : setup_.radius;
        ideal = setup_.n * kT / ((w - 2 * r) * (h - 2 * r));
    }
    for (const DiskKind& k : kindList_) {
        // Each kind's centres keep their own radius from the walls.
        const double r = setup_.periodic ? 0.0 : k.radius;
        ideal += k.count * kT / ((w - 2 * r) * (h - 2 * r));
    }
    const double eta = kindsPacking(w, h);
    box_.time += elapsed;
    box_.ideal += ideal * elapsed;
    // The compressibility is weighted with this frame's ideal pressure, because the sum stands for
    // the law's pressure. writeManyPressure divides it by box_.ideal to get back a Z.
    box_.henderson += ideal * hardDiskCompressibility(eta) * elapsed;
    box_.luding += ideal * ludingCompressibility(eta) * elapsed;
    box_.packing += eta * elapsed;
    box_.floorLine += (w - 2 * (setup_.periodic ? 0.0 : setup_.radius)) * elapsed;
}

// Each kind counts by its samples: 100 at kT 1.0 and 300 at 1.2 give (100 + 360) / 400 = 1.15. A
// kind without samples is passed over, and with no samples at all the answer is NaN, printed as
// n/a.
double RunAnalysis::temperature() const {
    if (kinds_.empty()) return sampler_.temperature();
    double energy = 0, samples = 0;
    for (const auto& k : kinds_) {
        const double s = static_cast<double>(k->sampler->samples());
        if (s > 0) energy += k->sampler->temperature() * s;
        samples += s;
    }
    return samples > 0 ? energy / samples : NAN;
}

bool RunAnalysis::writeHistograms(std::FILE* out) const {
    if (kinds_.empty()) return sampler_.writeCsv(out);
    bool ok = DistributionSampler::writeKindCsvHeader(out);
    // The rows are written before ok is looked at, so one failed kind does not keep the following
    // ones from being tried, and the failure is still returned.
    for (size_t k = 0; k < kinds_.size(); ++k)
        ok = kinds_[k]->sampler->writeKindCsvRows(out, static_cast<unsigned>(k)) && ok;
    return ok;
}

// The first request settles the sampler and fills in all quantities of this kind; later requests
// read the stored values. Frames added afterwards would not show in them.
const QuantityStats& RunAnalysis::kindStats(const Kind& k, Quantity q) const {
    if (!k.stats) {
        k.stats.emplace();
        k.sampler->settle();
        for (Quantity each : ALL_QUANTITIES)
            (*k.stats)[static_cast<size_t>(each)] = k.sampler->stats(each);
    }
    return (*k.stats)[static_cast<size_t>(q)];
}

const QuantityStats& RunAnalysis::stats(Quantity q) const {
    if (!stats_) {
        stats_.emplace();
        // Each quantity's distances weigh the law at every fine edge: the five side by side,
        // where there are processors for them, each on its own quantity.
        sampler_.settle();
        // Each call writes its own element of an array that exists before the first helper starts,
        // so the threads need no lock.
        const auto measure = [this](Quantity each) {
            (*stats_)[static_cast<size_t>(each)] = sampler_.stats(each);
        };
        std::vector<std::thread> helpers;
        // Without samples there is nothing worth a thread, and all is measured here.
        const int processors = sampler_.samples() > 0 ? availableProcessors() : 1;
        for (Quantity each : ALL_QUANTITIES) {
            if (each == Quantity::Vx) continue;  // this thread's
            // The one added is the calling thread. With three processors two quantities go to
            // helpers and the others are measured here one after the other, Vx last.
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
        // The joins come before the return because the helpers write into stats_ and use this
        // object.
        for (std::thread& t : helpers) t.join();
    }
    return (*stats_)[static_cast<size_t>(q)];
}

// Takes the normal velocities without a mass or a length; pressure() brings in the wall lengths at
// the end. The accumulator counts walls from 0, hence the minus one.
void RunAnalysis::wallHit(int wall, double normalBefore, double normalAfter) {
    pressure_.hit(wall - 1, normalBefore, normalAfter);
}

void RunAnalysis::endFrame(const double* y, const double* vx, const double* vy, int n,
                           double elapsed) {
    if (!kinds_.empty()) {
        // Each kind's disks gathered, to its own histograms; the kinetic energy from the masses.
        double kinetic = 0;
        // A kind's squared speeds are summed first and multiplied by its mass once, giving the sum
        // of m v^2 / 2 over all kinds for the virial.
        for (size_t k = 0; k < kinds_.size(); ++k) {
            Kind& kind = *kinds_[k];
            const size_t count = kind.disks.size();
            double v2 = 0;
            for (size_t j = 0; j < count; ++j) {
                const int i = kind.disks[j];
                if (i >= n) break;
                kind.y[j] = y[i];
                kind.vx[j] = vx[i];
                kind.vy[j] = vy[i];
                v2 += vx[i] * vx[i] + vy[i] * vy[i];
            }
            kind.sampler->add(kind.y.data(), kind.vx.data(), kind.vy.data(),
                              static_cast<int>(count));
            kinetic += kindList_[k].mass * v2 / 2;
        }
        pressure_.endFrame(elapsed);
        if (setup_.periodic) virial_.endFrame(elapsed, kinetic);
        return;
    }
    sampler_.add(y, vx, vy, n);
    pressure_.endFrame(elapsed);
    // Only a periodic box uses the virial, having no walls to measure the pressure on.
    if (setup_.periodic) {
        double k = 0.0;
        for (int i = 0; i < n; ++i) k += vx[i] * vx[i] + vy[i] * vy[i];
        virial_.endFrame(elapsed, setup_.mass * k / 2);
    }
}

// The many-disk box may be oblong, with boxSize as its height; the exact gas has a square box, so
// boxSize serves for both sides.
double RunAnalysis::packing() const {
    if (setup_.many)
        return setup_.n * PI * setup_.radius * setup_.radius / (setup_.boxWidth * setup_.boxSize);
    return setup_.n * PI * setup_.radius * setup_.radius / (setup_.boxSize * setup_.boxSize);
}

// Length of the line that disk centres can touch along the floor or the top: a box of 256 and
// radius 20 leave 216. A radius that is not positive counts as a point.
double RunAnalysis::wallLength() const {
    const double r = setup_.radius > 0 ? setup_.radius : 0.0;
    return (setup_.many ? setup_.boxWidth : setup_.boxSize) - 2 * r;
}

double RunAnalysis::uprightLength() const {
    const double r = setup_.radius > 0 ? setup_.radius : 0.0;
    return setup_.boxSize - 2 * r;
}

// The area open to the centres, which the ideal gas law needs. Across periodic edges the centres
// go everywhere, so nothing is taken off for the radius.
double RunAnalysis::area() const {
    if (setup_.periodic) return setup_.boxWidth * setup_.boxSize;
    return wallLength() * uprightLength();
}

PressureResult RunAnalysis::pressure() const {
    if (setup_.many)
        return pressure_.result(wallLength(), uprightLength(), setup_.n * setup_.gravity);
    return pressure_.result(wallLength(), setup_.n * setup_.gravity);
}

// Three cases share this: the virial in a periodic box, walls at rest, and the averages gathered
// by boxHit and boxFrame. A value that does not exist is carried as NaN through the products and
// comes out of num as n/a.
void RunAnalysis::writeManyPressure(const std::function<void(const std::string&)>& line) const {
    // A mixture's weight: each kind's mass.
    double weight = setup_.n * setup_.mass;
    if (!kindList_.empty()) {
        weight = 0;
        for (const DiskKind& k : kindList_) weight += k.count * k.mass;
    }
    const double ng = weight * setup_.gravity;
    const double n = setup_.n;
    const double kT = temperature();
    // Walls that moved, or masses: the time averages of each frame's box (boxFrame).
    const bool boxed = boxed_ && !setup_.periodic;
    const bool sized = boxed && box_.time > 0;
    const double ideal = boxed ? (sized ? box_.ideal / box_.time : NAN) : n * kT / area();
    const double eta =
        boxed ? (sized ? box_.packing / box_.time : NAN)
              : (kindList_.size() >= 2 ? kindsPacking(setup_.boxWidth, setup_.boxSize) : packing());
    // Henderson's and Luding's laws are of one radius: none for a mixture of radii.
    const bool oneLaw = oneRadius();
    double henderson = oneLaw ? hardDiskCompressibility(eta) : NAN;
    double luding = oneLaw ? ludingCompressibility(eta) : NAN;
    // Frames with ideal pressures 1 and 3 and Z of 2 and 1.5, equally long, give Z = (2 + 4.5) / 4
    // = 1.625. Times the mean ideal pressure 2 that is 3.25, exactly the mean of the two frames'
    // pressures; a plain mean of Z would miss it.
    if (boxed && oneLaw) {
        // Each frame's packing weighed with its ideal pressure.
        henderson = sized && box_.ideal > 0 ? box_.henderson / box_.ideal : NAN;
        luding = sized && box_.ideal > 0 ? box_.luding / box_.ideal : NAN;
    }
    const std::string laws = " ideal=" + num(ideal) + " henderson=" + num(ideal * henderson) +
                             " luding=" + num(ideal * luding);
    const std::string zLaws =
        " Z_henderson=" + num(henderson) + " Z_luding=" + num(luding) + " packing=" + num(eta);
    std::string radii;
    if (!oneLaw) {
        for (const DiskKind& k : kindList_) radii += (radii.empty() ? "" : ", ") + num(k.radius);
        radii = "note: Henderson's and Luding's laws are of disks of one radius: none for radii " +
                radii;
    }
    // The virial yields Z directly, and the pressure is Z times the ideal one. No wall lines or
    // balance follow, so this case ends here.
    if (setup_.periodic) {
        const VirialPressure::Result v = virial_.result();
        line("pressure: virial P=" + num(v.z * ideal) + " P_err=" + num(v.zError * ideal) + laws +
             " Z=" + num(v.z) + " Z_err=" + num(v.zError) + zLaws);
        if (!radii.empty()) line(radii);
        if (v.collisions == 0)
            line("note: no collision in the sampled frames: no Z measured (run longer)");
        return;
    }
    // In a box that moved each hit is already over its contact line's length.
    const PressureResult p = boxed ? boxPressure_.result(1.0, 1.0, 0.0) : pressure();
    std::string text = "pressure: walls left=" + num(p.pressure[LEFT]) +
                       " right=" + num(p.pressure[RIGHT]) + " bottom=" + num(p.pressure[BOTTOM]) +
                       " top=" + num(p.pressure[TOP]) + " left_err=" + num(p.error[LEFT]) +
                       " right_err=" + num(p.error[RIGHT]) + " bottom_err=" + num(p.error[BOTTOM]) +
                       " top_err=" + num(p.error[TOP]);
    // Without a hit the walls measured nothing: no Z.
    const double measured = p.hits > 0 ? 1.0 : NAN;
    // One P and one Z describe the gas only without a pull. Under gravity the pressure changes
    // with height, so the walls are listed next to the ideal value alone.
    if (setup_.gravity == 0) {
        text += " P=" + num(p.mean) + " P_err=" + num(p.meanError) + laws +
                " Z=" + num(measured * p.mean / ideal) +
                " Z_err=" + num(measured * p.meanError / ideal) + zLaws;
    } else {
        text += " ideal=" + num(ideal);
    }
    line(text);
    if (!radii.empty()) line(radii);
    if (p.hits == 0) line("note: no wall hit in the sampled frames: no Z measured (run longer)");
    if (!boxed) {
        line("pressure_balance: left_minus_right=" + num(p.sideBalance) +
             " side_error=" + num(p.sideBalanceError) + " bottom_minus_top_times_width_minus_ng=" +
             num(p.verticalBalance) + " vertical_error=" + num(p.verticalBalanceError) +
             " width=" + num(wallLength()) + " ng=" + num(n * setup_.gravity));
        return;
    }
    // (bottom - top) per block times the floor's mean line: of one radius only, each kind's
    // line being its own.
    const double width = oneLaw && sized ? box_.floorLine / box_.time : NAN;
    // The accumulator was given unit lengths and no weight, so its vertical balance is the bare
    // difference of bottom and top. A difference of 0.5 over a floor line of 200 carries a weight
    // of 100, and the balance is then 0.
    line("pressure_balance: left_minus_right=" + num(p.sideBalance) +
         " side_error=" + num(p.sideBalanceError) +
         " bottom_minus_top_times_width_minus_ng=" + num(p.verticalBalance * width - ng) +
         " vertical_error=" + num(p.verticalBalanceError * width) + " width=" + num(width) +
         " ng=" + num(ng));
}

// The finite_n fields are fixed at n/a, which keeps the lines in the same form as those of a gas
// of one kind.
void RunAnalysis::writeKindStatistics(const std::function<void(const std::string&)>& line) const {
    for (size_t k = 0; k < kinds_.size(); ++k) {
        const Kind& kind = *kinds_[k];
        const std::string which = "kind=" + std::to_string(k) + " mass=" + num(kind.setup.mass) +
                                  " radius=" + num(kind.setup.radius);
        for (Quantity q : ALL_QUANTITIES) {
            const QuantityStats& st = kindStats(kind, q);
            std::string text = std::string(quantityName(q)) + ": " + which +
                               " samples=" + std::to_string(st.samples) +
                               " outside=" + std::to_string(st.outside) +
                               " ks_maxwell=" + num(st.ksMaxwell) + " ks_finite_n=n/a";
            if (q == Quantity::Vx || q == Quantity::Vy)
                text += " excess_kurtosis=" + num(kind.sampler->excessKurtosis(q)) +
                        " finite_n=n/a maxwell=0";
            line(text);
        }
        line("energy_ratio: " + which + " mean_e2_over_mean_e_squared=" +
             num(kind.sampler->energyRatio()) + " finite_n=n/a maxwell=2");
    }
    // The shared kT comes first, then one per kind under its number, so that a mixture not yet in
    // equilibrium shows as kinds with differing temperatures.
    std::string text = "temperature: kT=" + num(temperature());
    for (size_t k = 0; k < kinds_.size(); ++k)
        text += " kT_" + std::to_string(k) + "=" + num(kinds_[k]->sampler->temperature());
    line(text + " energy_above_ground=" + num(mixtureEnergy_));
}

bool RunAnalysis::writeStatistics(std::FILE* out) const {
    bool ok = true;
    const auto line = [&](const std::string& text) {
        // One failed line makes the result false for good, while the remaining lines are still
        // attempted.
        ok = std::fprintf(out, "%s\n", text.c_str()) > 0 && ok;
    };
    // A mixture is finished within this block; sampler_, which the lines further down read, gets
    // no frames from endFrame when there are kinds.
    if (!kinds_.empty()) {
        // Each kind against the laws of its own mass; the finite-n law is of one kind.
        writeKindStatistics(line);
        writeManyPressure(line);
        line("note: no finite-n law: " + kinds_.front()->laws->finiteNReason());
        return ok;
    }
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
    line("temperature: kT=" + num(kT) +
         " energy_above_ground=" + num(setup_.mass * laws_.energyAboveGround()));

    if (setup_.many) {
        writeManyPressure(line);
        if (!laws_.hasFiniteN()) line("note: no finite-n law: " + laws_.finiteNReason());
        return ok;
    }
    // From here on it is the exact gas in its square box, which is why one length squared serves
    // as the area.
    const PressureResult p = pressure();
    const double length = wallLength();
    const double ideal = n * kT / (length * length);
    std::string text = "pressure: left=" + num(p.pressure[LEFT]) +
                       " right=" + num(p.pressure[RIGHT]) + " bottom=" + num(p.pressure[BOTTOM]) +
                       " top=" + num(p.pressure[TOP]) + " ideal=" + num(ideal);
    // The hard-disk value takes one packing for the whole box, which holds only where no pull
    // makes the density vary with height.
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
    // The argument list stores a copy as a string, so the one buffer can be filled again for the
    // next line. Each snprintf must be followed by text() before the next one.
    const auto text = [&args, &line] {
        args.push_back("--text");
        args.push_back(line);
    };
    const bool finite = laws_.hasFiniteN();
    // The string made by num lives until the end of the whole call, long enough for snprintf to
    // read its characters.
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
    // Floor and top together hold up the gas, so over a long run the two numbers should agree.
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
        // Seventeen significant digits let the reader of the arguments recover the same double.
        // Each number takes at most 24 characters, so two of them and a short name fit the buffer.
        std::snprintf(ks, sizeof ks, "%s=%.17g,%.17g", quantityName(q), st.ksMaxwell, st.ksFiniteN);
        args.push_back("--ks");
        args.push_back(ks);
    }
    return args;
}

}  // namespace gasbox::cli
