#pragma once
// The laws that one disk's velocity, speed, height and kinetic energy follow in equilibrium:
// Maxwell and barometric (infinitely many disks at the run's temperature) and the exact law of
// n disks sharing a fixed energy. Derivations and assumptions: finite_n_law.md beside this file.

#include <array>
#include <string>

namespace gasbox::laws {

enum class Quantity { Vx, Vy, Speed, Height, Energy };
inline constexpr int QUANTITY_COUNT = 5;
inline constexpr std::array<Quantity, QUANTITY_COUNT> ALL_QUANTITIES = {
    Quantity::Vx, Quantity::Vy, Quantity::Speed, Quantity::Height, Quantity::Energy};

// The name used in the CSV and on the statistics lines.
const char* quantityName(Quantity q);

// What a run conserves and the box it runs in; unit masses.
struct GasSetup {
    int n = 5;
    double radius = 20.0;
    double gravity = 1.0;
    double boxSize = 256.0;
    // Total energy per unit mass: the sum of v^2 / 2 + g y over the disks.
    double energy = 0.0;
    // The many-disk gas: its box may be wider than high (boxSize is then the height), and
    // periodic.
    bool many = false;
    double boxWidth = 0.0;  // 0: boxSize
    bool periodic = false;
    // One kind of a mixture of kinds: these disks' mass (energy stays per unit mass), and the
    // temperature the whole mixture shares, which their laws take (0: a gas of one kind).
    double mass = 1.0;
    double kT = 0.0;
    // Walls that move or keep a temperature: the energy is not the start's.
    bool energyChanges = false;
};

struct Range {
    double lo = 0.0;
    double hi = 0.0;
};

// What follows from a setup: the lines the centres touch, the energy above the ground state
// (every disk lying on its floor line), and the shape of the finite-n law.
class GasLaws {
  public:
    explicit GasLaws(const GasSetup& setup);

    // The values a disk can take: a component up to all the energy above the ground in it, heights
    // between the floor line and as high as that energy lifts it (and not past the ceiling).
    // Of the many-disk gas, whose one disk could take nearly all of it, only the spread the
    // Maxwell and barometric laws give at the equilibrium temperature (tails of e^-18: six
    // standard deviations of a component), within those bounds.
    Range range(Quantity q) const;
    // Whether values outside range() are counted apart rather than in the edge bins: the
    // many-disk gas's tails.
    bool countsTails() const { return s_.many; }
    // kT in equilibrium: the energy above the ground shared by the velocities and, under a pull,
    // the heights between floor and ceiling.
    double equilibriumTemperature() const;

    // Probability that one disk's value is at most x, in the finite-n law; NaN where the
    // run does not follow it (see finiteNReason).
    double finiteNCdf(Quantity q, double x) const;
    // Maxwell (components, speed, energy) or barometric (height) law at temperature kT.
    double maxwellCdf(Quantity q, double x, double kT) const;

    // Empty when the finite-n law holds for this run; else why not, in a few words.
    const std::string& finiteNReason() const { return reason_; }
    bool hasFiniteN() const { return reason_.empty(); }

    // <e^2> / <e>^2 of one disk's kinetic energy under the finite-n law (2n/(n+1) without
    // gravity); 2 for Maxwell.
    double finiteNEnergyRatio() const;
    // Excess kurtosis of one velocity component under the finite-n law; 0 for Maxwell.
    double finiteNExcessKurtosis() const;

    // Energy above the ground state, and the exponent base alpha: the number of quadratic
    // velocity terms halved plus the number of heights the energy reaches (n or 2n).
    double energyAboveGround() const { return aboveGround_; }
    double alpha() const { return alpha_; }
    double floorLine() const { return floor_; }
    double ceilingLine() const { return ceiling_; }
    double mass() const { return s_.mass; }

  private:
    GasSetup s_;
    double floor_ = 0.0;    // the line the pull presses the centres toward
    double ceiling_ = 0.0;  // the opposite line
    double lower_ = 0.0;    // centreYMin and centreYMax of the box
    double upper_ = 0.0;
    double aboveGround_ = 0.0;
    double alpha_ = 0.0;
    std::string reason_;

    // Height of a centre y above the floor line.
    double heightAbove(double y) const;
    // The values the energy above the ground lets one disk reach.
    Range reachable(Quantity q) const;
};

// Bin average of a law: (F(hi) - F(lo)) / (hi - lo).
template <typename Cdf>
double binAverage(Cdf&& cdf, double lo, double hi) {
    return (cdf(hi) - cdf(lo)) / (hi - lo);
}

// The regularised incomplete beta function I_x(a, b), for a, b > 0 and 0 <= x <= 1.
double incompleteBeta(double x, double a, double b);

// The two-dimensional hard-disk compressibility P A / (N kT) at packing fraction eta:
// Henderson's closed form.
double hardDiskCompressibility(double eta);
// Luding's correction of it (2001), within about 0.1 % of simulation over the fluid up to
// eta ~ 0.65: Henderson's less 0.043 eta^4 / (1 - eta)^3.
double ludingCompressibility(double eta);

}  // namespace gasbox::laws
