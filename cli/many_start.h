#pragma once
// What gasbox-sim checks of a many-disk start before its run, beyond what the engine refuses:
// room for the disks to move, frames that can end, and where the lattice start's limit lies.

#include <cstdint>
#include <string>

#include "cli/options.h"
#include "laws/start_checks.h"
#include "platform/base/result.h"

namespace gasbox::cli {

// The start as the checks see it, and the events a frame may take: the laws' own
// (laws/start_checks.h).
using laws::eventsPerTime;
using laws::ManyStart;
using laws::MAX_FRAME_EVENTS;

// The box as the command line made it, for the messages: "--box 300 x 200", "--packing 0.5".
std::string boxOrigin(const SimOptions& o);
// The box itself, of that origin: "the box 300 x 200 of --box", "the box of --packing 0.5
// (side 44.3)".
std::string boxPhrase(const SimOptions& o, double width, double height);

// Between walls the centres move over W - 2R and H - 2R: refused where that is nothing.
platform::Result<void> roomToMove(const SimOptions& o, const ManyStart& s);

// Refused, naming the value at fault, when one frame would take more than MAX_FRAME_EVENTS.
platform::Result<void> frameWorkload(const SimOptions& o, const ManyStart& s);

// The largest radius for which the lattice start holds n disks in a W x H box, and the largest
// packing for which it holds them in the square box --packing makes.
double latticeRadiusLimit(uint32_t n, double width, double height, bool periodic);
double latticePackingLimit(uint32_t n, bool periodic);

}  // namespace gasbox::cli
