// The laws and the analysis for Python: gasbox-sim's own functions of laws/ over numpy arrays
// (Maxwell, barometric, the finite-n law, the hard-disk equations of state, the histograms
// with their Kolmogorov distances, the closest pair). Nothing here writes a law again.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "laws/contact_check.h"
#include "laws/distributions.h"
#include "laws/entropy.h"
#include "laws/sampler.h"
#include "python/bindings.h"

namespace gasbox::python {

namespace {

using laws::GasLaws;
using laws::Quantity;

using Reals = py::array_t<double, py::array::c_style | py::array::forcecast>;

// f over every element of x, in x's shape; a float for a scalar.
template <class F>
py::object mapReals(const Reals& x, F f) {
    // The flags on Reals turn lists, integers and strided views into contiguous doubles in C
    // order, so the output needs only the same shape for index i to mean the same element in both
    // arrays.
    Reals out(std::vector<py::ssize_t>(x.shape(), x.shape() + x.ndim()));
    const double* in = x.data();
    double* o = out.mutable_data();
    // One flat loop covers any number of dimensions: a (2, 3) array is walked as 6 values. An
    // empty array skips the loop and comes back empty in its own shape.
    for (py::ssize_t i = 0; i < x.size(); ++i) o[i] = f(in[i]);
    // A Python number arrives as an array of no dimensions, which still has size 1, so o[0] has
    // been filled by the loop.
    if (x.ndim() == 0) return py::float_(o[0]);
    return out;
}

// A density at a point from the law's distribution function: its average over a bin of
// 1e-4 of the law's scale around the point (laws::binAverage), within about 1e-9 of the
// density where it is smooth; half of it at an edge where the density jumps.
constexpr double PDF_BIN = 1e-4;

// The scale of Maxwell's law of q at kT (heights: the span of the centres' lines).
double maxwellScale(const GasLaws& l, Quantity q, double kT) {
    // Velocities spread as sqrt(kT) for unit mass, and the energy as kT. At kT = 4 the scale is 2
    // for vx, vy and speed but 4 for the energy, so the bins of PDF_BIN become 2e-4 and 4e-4 wide.
    // The height branch does not use kT.
    switch (q) {
        case Quantity::Energy:
            return kT;
        case Quantity::Height:
            return std::fabs(l.ceilingLine() - l.floorLine());
        default:
            return std::sqrt(kT);
    }
}

// The test is written as !(kT > 0) so that NaN, which fails every comparison, is refused along
// with zero and negative values; isfinite then refuses infinity. The bindings call it before any
// law is evaluated, so Python gets a ValueError even when x is empty.
void requireTemperature(double kT) {
    if (!(kT > 0) || !std::isfinite(kT)) throw py::value_error("kT must be finite and above 0");
}

// Laws for the components, the speed and the energy alone: they need no box.
const GasLaws& freeLaws() {
    // Built on the first call and shared by all later ones; C++ makes the initialisation of a
    // local static happen once even with several threads. The setup keeps its default values, so
    // nothing that depends on a box may be asked of it.
    static const GasLaws laws{laws::GasSetup{}};
    return laws;
}

// Guards the module-level functions, which work on freeLaws() and so have no box of the caller's.
// An unknown name already throws inside quantityFrom; a height is a known name, but it is refused
// here with a pointer to the method that can answer.
Quantity componentOrEnergy(const std::string& name) {
    const Quantity q = quantityFrom(name);
    if (q == Quantity::Height)
        throw py::value_error(
            "heights follow the barometric law of a box: Laws(...).barometric_cdf");
    return q;
}

py::tuple rangeOf(const GasLaws& l, const std::string& name) {
    const laws::Range r = l.range(quantityFrom(name));
    return py::make_tuple(r.lo, r.hi);
}

// A sampler with the laws it compares with (the sampler keeps a reference to them).
struct Sampler {
    // The order of these two members matters: members are built in the order of declaration, and
    // the sampler must be given laws that already exist. It is handed this member and not the
    // constructor's argument, which may be a temporary. A copied or moved Sampler would risk a
    // reference to the old object's laws, so the bindings build it on the heap.
    GasLaws laws;
    laws::DistributionSampler sampler;
    Sampler(const GasLaws& l, int bins) : laws(l), sampler(laws, bins) {}
};

// Returns its argument so that it can sit inside the constructor call: a count of zero or less
// throws before any Sampler is built.
int checkedBins(int bins) {
    if (bins < 1) throw py::value_error("bins must be at least 1");
    return bins;
}

// gasbox-sim's --histograms CSV, from the sampler's own writer.
std::string csvText(const laws::DistributionSampler& s) {
    // open_memstream allocates and grows this buffer itself; the caller owns it afterwards and
    // must release it with free, not delete.
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    if (out == nullptr) throw std::runtime_error("no memory for the histograms' text");
    // The result is only kept here and acted on at the end, so that a failed write still closes
    // the stream and frees the buffer before the exception leaves.
    const bool written = s.writeCsv(out);
    // The buffer and its size are only settled once the stream is flushed or closed, so this has
    // to come before the string is made from them.
    std::fclose(out);
    // Copies the text with its explicit length, which must happen before the buffer is freed.
    std::string text(buffer != nullptr ? buffer : "", size);
    std::free(buffer);
    if (!written) throw std::runtime_error("the histograms could not be written");
    return text;
}

// One quantity's rows of that CSV as arrays: lo, hi, count, density, maxwell, finite_n (NaN
// where the column is empty).
py::dict histogram(const laws::DistributionSampler& s, const std::string& name) {
    // Going through quantityFrom and back refuses an unknown name before any CSV is written, so a
    // wrong name cannot come back as empty arrays.
    const std::string wanted = laws::quantityName(quantityFrom(name));
    // The whole CSV is produced and read back for one quantity, so the arrays hold the numbers as
    // the writer prints them and agree with csv().
    const std::string text = csvText(s);
    std::vector<double> cols[6];
    size_t at = text.find('\n');  // past the header
    // At the top of each turn, at stands on the newline before the next line. The second condition
    // ends the loop at the text's final newline, where no further line begins.
    while (at != std::string::npos && at + 1 < text.size()) {
        const size_t start = at + 1;
        at = text.find('\n', start);
        // For a last line without a newline, npos is passed as the length, which takes everything
        // up to the end.
        const std::string line = text.substr(start, at == std::string::npos ? at : at - start);
        const size_t comma = line.find(',');
        // Compares the whole first field and not just a prefix, so a name that merely begins with
        // the wanted one does not match. A blank line fails the comparison as well.
        if (line.compare(0, comma, wanted) != 0) continue;
        size_t pos = comma + 1;
        // Six fields follow the name. In "vx,-1,0,3,0.5,0.4," pos starts at 3 and the fields read
        // are -1, 0, 3, 0.5, 0.4 and an empty one, which becomes NaN in the last column.
        for (auto& col : cols) {
            const size_t next = line.find(',', pos);
            const std::string field =
                line.substr(pos, next == std::string::npos ? next : next - pos);
            col.push_back(field.empty() ? NAN : std::strtod(field.c_str(), nullptr));
            // After the last field pos rests on the line's length, where substr still gives an
            // empty string; one step further it would throw. A short line is thus padded with NaN,
            // and the six columns stay equally long.
            pos = next == std::string::npos ? line.size() : next + 1;
        }
    }
    static const char* names[6] = {"lo", "hi", "count", "density", "maxwell", "finite_n"};
    py::dict d;
    for (int c = 0; c < 6; ++c) {
        // The count was parsed as a double like the other fields and is turned back into an
        // integer here; doubles hold whole numbers exactly up to 2^53.
        if (c == 2) {
            py::array_t<int64_t> counts(static_cast<py::ssize_t>(cols[c].size()));
            for (size_t j = 0; j < cols[c].size(); ++j)
                counts.mutable_at(static_cast<py::ssize_t>(j)) = static_cast<int64_t>(cols[c][j]);
            d[names[c]] = counts;
        } else {
            // Without a base object the array copies the data, so it stays valid after cols is
            // destroyed on return.
            d[names[c]] =
                py::array_t<double>(static_cast<py::ssize_t>(cols[c].size()), cols[c].data());
        }
    }
    return d;
}

}  // namespace

// Turns a Python name into the enum by comparing it with the names the laws themselves use, so
// both spellings come from one place. The match is exact and case-sensitive: 'Vx' throws. The
// per-quantity bindings pass through here, and the lookup is done once per call, not per element.
Quantity quantityFrom(const std::string& name) {
    for (Quantity q : laws::ALL_QUANTITIES)
        if (name == laws::quantityName(q)) return q;
    throw py::value_error("quantity must be one of vx, vy, speed, height, energy, not '" + name +
                          "'");
}

// Registers the bindings on the module. Laws comes before Sampler so that Sampler's signatures,
// which mention it, show the Python name. The lambdas check their arguments and then hand the
// arithmetic to laws/.
void bindLaws(py::module_& m) {
    py::class_<GasLaws>(m, "Laws", R"doc(
The laws one disk's vx, vy, speed, height and kinetic energy follow in equilibrium, for a gas
of n disks of radius R under gravity g in its box with a total energy E per unit mass (the sum
of v^2 / 2 + g y): Maxwell and barometric (infinitely many disks at kT), and the exact law of n
disks sharing E (laws/finite_n_law.md). gasbox-sim's own functions; gas.laws() makes the one a
gas follows. Quantities are named as in gasbox-sim's CSV: 'vx', 'vy', 'speed', 'height',
'energy'. Every function takes a number or an array and answers in kind.
)doc")
        .def(py::init([](int n, double radius, double gravity, double box, double energy,
                         std::optional<double> boxWidth, bool periodic) {
                 if (n < 1) throw py::value_error("n must be at least 1");
                 laws::GasSetup s;
                 s.n = n;
                 s.radius = radius;
                 s.gravity = gravity;
                 s.boxSize = box;
                 s.energy = energy;
                 // These three fields are touched only when a width or periodic walls are asked
                 // for; otherwise they keep their defaults. With box = 256 and periodic = True
                 // alone, the width becomes 256. Giving box_width = 256 explicitly also sets many,
                 // although leaving it out describes a box of the same size.
                 if (boxWidth || periodic) {
                     s.many = true;
                     s.boxWidth = boxWidth ? *boxWidth : box;
                     s.periodic = periodic;
                 }
                 return GasLaws(s);
             }),
             py::arg("n") = 5, py::arg("radius") = 20.0, py::arg("gravity") = 1.0,
             py::arg("box") = 256.0, py::arg("energy") = 0.0, py::arg("box_width") = py::none(),
             py::arg("periodic") = false,
             "The laws of n disks of radius R under gravity g in a box `box` high (and as\n"
             "wide, or box_width), total energy `energy` (sum of v^2 / 2 + g y).")
        .def(
            "maxwell_cdf",
            [](const GasLaws& l, const std::string& q, const Reals& x, double kT) {
                requireTemperature(kT);
                // Resolved outside the lambda so that a wrong name throws at once, even for an
                // empty x, and the string comparison is not repeated for each value.
                const Quantity qq = quantityFrom(q);
                return mapReals(x, [&](double v) { return l.maxwellCdf(qq, v, kT); });
            },
            py::arg("quantity"), py::arg("x"), py::arg("kT"),
            "P(value <= x) under Maxwell's law at kT (heights: barometric).")
        .def(
            "maxwell_pdf",
            [](const GasLaws& l, const std::string& q, const Reals& x, double kT) {
                requireTemperature(kT);
                const Quantity qq = quantityFrom(q);
                // The bin is h wide and centred on the point. For vx at kT = 4 the scale is 2, so
                // h = 2e-4 and the CDF is averaged from v - 1e-4 to v + 1e-4. Tying h to the scale
                // keeps the relative resolution the same at any temperature.
                const double h = PDF_BIN * maxwellScale(l, qq, kT);
                return mapReals(x, [&](double v) {
                    return laws::binAverage([&](double u) { return l.maxwellCdf(qq, u, kT); },
                                            v - h / 2, v + h / 2);
                });
            },
            py::arg("quantity"), py::arg("x"), py::arg("kT"),
            "Maxwell's (heights: barometric) density at x: the CDF averaged over a bin of\n"
            "1e-4 of the law's scale around x.")
        .def(
            "maxwell_density",
            [](const GasLaws& l, const std::string& q, const Reals& edges, double kT) {
                requireTemperature(kT);
                const Quantity qq = quantityFrom(q);
                // N edges make N - 1 bins, so fewer than two edges would ask for an output of size
                // 0 or -1. The edges [0, 1, 3] give two values, one for 0..1 and one for 1..3; the
                // bins may differ in width.
                if (edges.ndim() != 1 || edges.size() < 2)
                    throw py::value_error("edges must be a 1-d array of at least two values");
                py::array_t<double> out(edges.size() - 1);
                for (py::ssize_t j = 0; j + 1 < edges.size(); ++j)
                    out.mutable_at(j) =
                        laws::binAverage([&](double u) { return l.maxwellCdf(qq, u, kT); },
                                         edges.at(j), edges.at(j + 1));
                return out;
            },
            py::arg("quantity"), py::arg("edges"), py::arg("kT"),
            "Maxwell's density averaged over each bin between consecutive edges, as the\n"
            "histograms' maxwell column.")
        .def(
            "finite_n_cdf",
            [](const GasLaws& l, const std::string& q, const Reals& x) {
                // No temperature is asked for: this law is fixed by the n, energy and box the Laws
                // object was built with.
                const Quantity qq = quantityFrom(q);
                return mapReals(x, [&](double v) { return l.finiteNCdf(qq, v); });
            },
            py::arg("quantity"), py::arg("x"),
            "P(value <= x) under the exact law of n disks; NaN where the gas does not follow\n"
            "it (finite_n_reason).")
        .def(
            "finite_n_pdf",
            [](const GasLaws& l, const std::string& q, const Reals& x) {
                const Quantity qq = quantityFrom(q);
                const laws::Range r = l.range(qq);
                // With no kT to set a scale, the bin is taken from the span of values a disk can
                // reach: a range of -10..10 gives h = 2e-3.
                const double h = PDF_BIN * (r.hi - r.lo);
                return mapReals(x, [&](double v) {
                    return laws::binAverage([&](double u) { return l.finiteNCdf(qq, u); },
                                            v - h / 2, v + h / 2);
                });
            },
            py::arg("quantity"), py::arg("x"),
            "The finite-n law's density at x: its CDF averaged over a bin of 1e-4 of the\n"
            "quantity's range around x.")
        .def(
            "finite_n_density",
            [](const GasLaws& l, const std::string& q, const Reals& edges) {
                const Quantity qq = quantityFrom(q);
                // The same contract as maxwell_density: a flat list of N edges, N - 1 averages
                // returned.
                if (edges.ndim() != 1 || edges.size() < 2)
                    throw py::value_error("edges must be a 1-d array of at least two values");
                py::array_t<double> out(edges.size() - 1);
                for (py::ssize_t j = 0; j + 1 < edges.size(); ++j)
                    out.mutable_at(j) =
                        laws::binAverage([&](double u) { return l.finiteNCdf(qq, u); }, edges.at(j),
                                         edges.at(j + 1));
                return out;
            },
            py::arg("quantity"), py::arg("edges"),
            "The finite-n law's density averaged over each bin between consecutive edges.")
        .def(
            "barometric_cdf",
            [](const GasLaws& l, const Reals& y, double kT) {
                requireTemperature(kT);
                // The same function as maxwell_cdf with 'height' fixed, so the two cannot
                // disagree.
                return mapReals(y, [&](double v) { return l.maxwellCdf(Quantity::Height, v, kT); });
            },
            py::arg("y"), py::arg("kT"),
            "P(centre height <= y) under the barometric law at kT, between the centres' floor\n"
            "and ceiling lines (uniform without gravity).")
        .def(
            "barometric_pdf",
            [](const GasLaws& l, const Reals& y, double kT) {
                requireTemperature(kT);
                const double h = PDF_BIN * maxwellScale(l, Quantity::Height, kT);
                return mapReals(y, [&](double v) {
                    return laws::binAverage(
                        [&](double u) { return l.maxwellCdf(Quantity::Height, u, kT); }, v - h / 2,
                        v + h / 2);
                });
            },
            py::arg("y"), py::arg("kT"), "The barometric density of centre heights at y.")
        .def("range", &rangeOf, py::arg("quantity"),
             "(lo, hi): the values a disk can take (the histograms' range).")
        .def_property_readonly("finite_n_reason", &GasLaws::finiteNReason,
                               "'' when the finite-n law holds, else why not.")
        .def_property_readonly("has_finite_n", &GasLaws::hasFiniteN)
        .def_property_readonly("energy_above_ground", &GasLaws::energyAboveGround,
                               "The energy above every disk lying on its floor line.")
        .def_property_readonly("alpha", &GasLaws::alpha, "The finite-n law's exponent base.")
        .def_property_readonly("floor_line", &GasLaws::floorLine)
        .def_property_readonly("ceiling_line", &GasLaws::ceilingLine)
        .def_property_readonly("finite_n_energy_ratio", &GasLaws::finiteNEnergyRatio,
                               "<e^2>/<e>^2 of one disk's energy under the finite-n law.")
        .def_property_readonly("finite_n_excess_kurtosis", &GasLaws::finiteNExcessKurtosis,
                               "Excess kurtosis of a component under the finite-n law.");

    // The module-level versions take x first and default to a component at kT = 1, so a plain
    // array of velocities is enough; the methods of Laws take the quantity first.
    m.def(
        "maxwell_cdf",
        [](const Reals& x, double kT, const std::string& q) {
            requireTemperature(kT);
            const Quantity qq = componentOrEnergy(q);
            return mapReals(x, [&](double v) { return freeLaws().maxwellCdf(qq, v, kT); });
        },
        py::arg("x"), py::arg("kT") = 1.0, py::arg("quantity") = "vx",
        "P(value <= x) under Maxwell's law at kT for 'vx', 'vy', 'speed' or 'energy'.");
    m.def(
        "maxwell_pdf",
        [](const Reals& x, double kT, const std::string& q) {
            requireTemperature(kT);
            const Quantity qq = componentOrEnergy(q);
            // componentOrEnergy has already refused heights, so the scale here is sqrt(kT) or kT
            // and does not depend on the box in freeLaws().
            const double h = PDF_BIN * maxwellScale(freeLaws(), qq, kT);
            return mapReals(x, [&](double v) {
                return laws::binAverage([&](double u) { return freeLaws().maxwellCdf(qq, u, kT); },
                                        v - h / 2, v + h / 2);
            });
        },
        py::arg("x"), py::arg("kT") = 1.0, py::arg("quantity") = "vx",
        "Maxwell's density at x for 'vx', 'vy', 'speed' or 'energy' (its CDF averaged over a\n"
        "bin of 1e-4 of sqrt(kT), or of kT for the energy, around x).");
    m.def(
        "henderson_z",
        [](const Reals& eta) { return mapReals(eta, laws::hardDiskCompressibility); },
        py::arg("packing"),
        "Henderson's equation of state of hard disks: P A / (N kT) at packing fraction eta.");
    m.def(
        "luding_z", [](const Reals& eta) { return mapReals(eta, laws::ludingCompressibility); },
        py::arg("packing"),
        "Luding's correction of Henderson's Z (within about 0.1 % of simulation up to 0.65).");
    m.def(
        "hard_disk_adiabat",
        [](double kT, double area, const Reals& eta) {
            // Only the packing may be an array; kT and the area are single numbers shared by all
            // its elements.
            return mapReals(eta, [&](double e) { return laws::hardDiskAdiabat(kT, area, e); });
        },
        py::arg("kT"), py::arg("area"), py::arg("packing"),
        "kT A exp(-S_ex(eta)), Henderson's hard disks' excess entropy per disk taken out: what\n"
        "an insulated, slow compression keeps (kT A for an ideal gas).");
    m.def(
        "incomplete_beta",
        [](const Reals& x, double a, double b) {
            // As with the temperature, the negated comparisons refuse NaN too. The parameters are
            // checked once, before the loop.
            if (!(a > 0) || !(b > 0)) throw py::value_error("a and b must be above 0");
            return mapReals(x, [&](double v) {
                // Checked for each element as it is reached. One value outside 0..1, or a NaN,
                // throws out of mapReals, so the call returns no partial array.
                if (!(v >= 0 && v <= 1)) throw py::value_error("x must be in 0..1");
                return laws::incompleteBeta(v, a, b);
            });
        },
        py::arg("x"), py::arg("a"), py::arg("b"), "The regularised incomplete beta I_x(a, b).");
    m.def(
        "closest_pair",
        [](const Reals& positions, double radius, std::pair<double, double> box, bool periodic,
           double tolerance) {
            // The number of dimensions is tested first, because asking for shape(1) of a flat
            // array would raise pybind11's own index error in place of this message.
            if (positions.ndim() != 2 || positions.shape(1) != 2)
                throw py::value_error("positions must be an (n, 2) array");
            const auto n = static_cast<size_t>(positions.shape(0));
            // closestPair takes x and y as separate columns, whereas the array holds them
            // interleaved as rows, so they are split into two vectors that live until the call
            // returns. An array of shape (0, 2) passes the check and gives n = 0.
            std::vector<double> x(n), y(n);
            for (size_t i = 0; i < n; ++i)
                x[i] = positions.at(static_cast<py::ssize_t>(i), 0),
                y[i] = positions.at(static_cast<py::ssize_t>(i), 1);
            const laws::Closest c = laws::closestPair(x.data(), y.data(), n, radius, box.first,
                                                      box.second, periodic, tolerance);
            return py::make_tuple(c.overContact, c.closer);
        },
        py::arg("positions"), py::arg("radius"), py::arg("box"), py::arg("periodic") = false,
        py::arg("tolerance") = 1e-9,
        "(closest distance of two centres over 2R, pairs nearer than 2R (1 - tolerance)),\n"
        "measured from the positions alone, as gasbox-sim's contacts: line.");

    py::class_<Sampler>(m, "Sampler", R"doc(
Histograms of one disk's vx, vy, speed, height and kinetic energy over frames, compared with
the laws as gasbox-sim's --histograms does: the same bins over the range each can take, the
Kolmogorov distances to Maxwell's and the finite-n law (from finer bins), the moments.
)doc")
        .def(py::init([](const GasLaws& l, int bins) {
                 // The Laws object is copied into the Sampler, so the Python original may be
                 // dropped while the sampler is in use. pybind11 tries the overloads in the order
                 // they are registered, this one first and then the one that takes a gas.
                 return std::make_unique<Sampler>(l, checkedBins(bins));
             }),
             py::arg("laws"), py::arg("bins") = 40, "A sampler against these laws.")
        .def(py::init([](GasSource& gas, int bins) {
                 // The laws are built from the gas's setup at this moment and then kept. The
                 // temporary GasLaws is copied into the member before it dies, and the sampler
                 // refers to the member.
                 return std::make_unique<Sampler>(GasLaws(gas.setup()), checkedBins(bins));
             }),
             py::arg("gas"), py::arg("bins") = 40, "A sampler against the laws of this gas.")
        .def(
            "add",
            [](Sampler& s, GasSource& gas) {
                // The horizontal position is left out, as none of the five quantities depends on
                // it; speed and energy follow from vx and vy. The columns are fetched anew for
                // each frame and not kept by this binding.
                const DiskColumns c = gas.columns();
                s.sampler.add(c.y, c.vx, c.vy, c.n);
            },
            py::arg("gas"), "Adds every disk of the gas as it is now (one frame).")
        .def(
            "add",
            [](Sampler& s, const Reals& y, const Reals& vx, const Reals& vy) {
                // The sampler receives one count for three bare pointers, so unequal lengths would
                // make it read past the end of the shorter array: 100 heights with 99 velocities
                // must be stopped here.
                if (y.ndim() != 1 || vx.ndim() != 1 || vy.ndim() != 1 || vx.size() != y.size() ||
                    vy.size() != y.size())
                    throw py::value_error("y, vx and vy must be 1-d arrays of one length");
                s.sampler.add(y.data(), vx.data(), vy.data(), static_cast<int>(y.size()));
            },
            py::arg("y"), py::arg("vx"), py::arg("vy"),
            "Adds disks given by their centre heights and velocities.")
        .def_property_readonly("samples", [](const Sampler& s) { return s.sampler.samples(); })
        .def_property_readonly("bins", [](const Sampler& s) { return s.sampler.bins(); })
        .def_property_readonly(
            "laws", [](const Sampler& s) { return s.laws; }, "The laws it compares with.")
        .def_property_readonly(
            "temperature", [](const Sampler& s) { return s.sampler.temperature(); },
            "kT of the samples: the mean kinetic energy of one disk.")
        .def_property_readonly(
            "energy_ratio", [](const Sampler& s) { return s.sampler.energyRatio(); },
            "<e^2>/<e>^2 of one disk's kinetic energy (Maxwell: 2).")
        .def(
            "excess_kurtosis",
            [](const Sampler& s, const std::string& q) {
                const Quantity qq = quantityFrom(q);
                // Kurtosis is offered for the two signed components alone; 'speed', 'height' and
                // 'energy' are valid names elsewhere but raise a ValueError here.
                if (qq != Quantity::Vx && qq != Quantity::Vy)
                    throw py::value_error("excess_kurtosis is of a component: 'vx' or 'vy'");
                return s.sampler.excessKurtosis(qq);
            },
            py::arg("quantity") = "vx", "Excess kurtosis of a velocity component (Maxwell: 0).")
        .def(
            "ks",
            [](const Sampler& s, const std::string& q) {
                // All three entries come from one call to stats, so they describe the same set of
                // samples.
                const laws::QuantityStats st = s.sampler.stats(quantityFrom(q));
                py::dict d;
                d["samples"] = st.samples;
                d["maxwell"] = st.ksMaxwell;
                d["finite_n"] = st.ksFiniteN;
                return d;
            },
            py::arg("quantity"),
            "{'samples', 'maxwell', 'finite_n'}: the Kolmogorov distances of the quantity's\n"
            "samples to Maxwell's (heights: barometric) law at their kT and to the finite-n\n"
            "law (NaN without one).")
        .def(
            "range", [](const Sampler& s, const std::string& q) { return rangeOf(s.laws, q); },
            py::arg("quantity"), "(lo, hi) of the quantity's bins.")
        .def(
            "histogram",
            [](const Sampler& s, const std::string& q) { return histogram(s.sampler, q); },
            py::arg("quantity"),
            "The quantity's bins as arrays: {'lo', 'hi', 'count', 'density', 'maxwell',\n"
            "'finite_n'}, the columns of gasbox-sim's --histograms CSV.")
        .def(
            "csv", [](const Sampler& s) { return csvText(s.sampler); },
            "The whole of gasbox-sim's --histograms CSV, header first.");
}

}  // namespace gasbox::python
