#pragma once
// What gasbox-sim does around the run: its standard streams, the progress line on a terminal,
// and the plot script it hands the histograms to.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace gasbox::cli {

// Puts /dev/null on any of the descriptors 0..2 that is closed, so that no file opened later
// takes its number (a CSV would then receive the states or the messages). True when standard
// output itself was closed.
bool guardStandardStreams();

// One line on a terminal: frames done, events per second, time left; gone at the end.
class Progress {
  public:
    Progress(bool enabled, long frames);
    ~Progress();
    // Cheap when called every frame: it redraws a few times a second.
    void update(long frame, uint64_t events);
    // Clears the line.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    bool shown_ = false;
    long frames_;
    Clock::time_point start_;
    Clock::time_point next_;
};

// True when standard error is a terminal (and TERM is not "dumb").
bool stderrIsTerminal();

// The plot script and the Python that runs it; refused with what is missing.
struct Plotter {
    std::string python;
    std::string script;
};
platform::Result<Plotter> findPlotter(const std::string& programPath);

// Runs a program with these arguments, its standard output sent to standard error; returns its
// exit status (-1 when it could not run, 128 + n when a signal n ended it).
int runProgram(const std::vector<std::string>& argv);

}  // namespace gasbox::cli
