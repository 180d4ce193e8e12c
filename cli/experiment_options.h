#pragma once
// The experiments of gasbox-sim's many-disk gas on the command line: kinds of disks, the
// divider, walls at a temperature, pistons, the starts, time run backwards, the series.

#include <string>
#include <vector>

namespace gasbox::cli {

struct SpeciesOption {
    long count = 0;
    double mass = 1.0, radius = 1.0;
};
struct ThermalOption {
    int wall = 0;  // 1..4 (the engine's numbers); 0: all four
    double kT = 1.0;
};
struct PistonOption {
    int wall = 0;
    double speed = 0.0;  // inward; negative: outward
    long from = 0, to = 0;
};

struct ExperimentOptions {
    std::vector<SpeciesOption> species;
    bool divider = false;
    double hole = 0.0;
    bool holeGiven = false;
    long removeDividerAt = -1;
    std::vector<ThermalOption> thermal;
    std::vector<PistonOption> pistons;
    std::string start = "equilibrium";
    bool startGiven = false;
    bool hotColdGiven = false;
    double hot = 1.0, cold = 1.0;
    long reverseAt = -1;
    std::string series;
    bool any = false;  // an option here besides --reverse-at was given
};

// Whether `arg` (before any "=value") is one of these options, and whether it takes a value.
bool isExperimentOption(const std::string& arg);
bool experimentOptionTakesValue(const std::string& arg);
// Reads one of them into `out`; empty, or the refusal in one line.
std::string parseExperimentOption(const std::string& arg, const std::string& value,
                                  ExperimentOptions& out);
// What they cannot be given with, once all options are read; empty, or the refusal.
struct OtherOptions {
    bool nGiven = false, radiusGiven = false, gravityGiven = false, periodic = false;
    double gravity = 0.0;
    long frames = 0;
};
std::string experimentContradiction(const ExperimentOptions& e, const OtherOptions& other);

// The --help lines.
const char* experimentUsage();

}  // namespace gasbox::cli
