#pragma once
// What gasbox-sim checks of a many-disk start before its run, beyond what the engine refuses:
// room for the disks to move, frames that can end, and where the lattice start's limit lies.

#include <cstdint>
#include <string>

#include "cli/options.h"
#include "platform/base/result.h"

namespace gasbox::cli {

// A started many-disk gas, as the checks see it.
struct ManyStart {
    double n = 0;
    double radius = 0.0;
    double width = 0.0, height = 0.0;
    bool periodic = false;
    double gravity = 0.0;
    double frameTime = 0.0;
    double kinetic = 0.0;    // sum of v^2 / 2, unit masses
    double potential = 0.0;  // sum of g (y - R)
};

// More events than this in one frame are refused before the run: minutes of work at a few
// million events a second.
inline constexpr double MAX_FRAME_EVENTS = 1e9;

// The box as the command line made it, for the messages: "--box 300 x 200", "--packing 0.5".
std::string boxOrigin(const SimOptions& o);
// The box itself, of that origin: "the box 300 x 200 of --box", "the box of --packing 0.5
// (side 44.3)".
std::string boxPhrase(const SimOptions& o, double width, double height);

// Between walls the centres move over W - 2R and H - 2R: refused where that is nothing.
platform::Result<void> roomToMove(const SimOptions& o, const ManyStart& s);

// Collisions and wall hits per unit time once the start's energy is shared out, estimated: the
// collision rate of hard disks at their density (Henderson's contact value; under a pull, in the
// column whose pressure holds their weight) and the flux of disks onto the walls. Within a few
// percent of the engine's in equilibrium.
double eventsPerTime(const ManyStart& s);
// Refused, naming the value at fault, when one frame would take more than MAX_FRAME_EVENTS.
platform::Result<void> frameWorkload(const SimOptions& o, const ManyStart& s);

// The largest radius for which the lattice start holds n disks in a W x H box, and the largest
// packing for which it holds them in the square box --packing makes.
double latticeRadiusLimit(uint32_t n, double width, double height, bool periodic);
double latticePackingLimit(uint32_t n, bool periodic);

}  // namespace gasbox::cli
