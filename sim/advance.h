#pragma once
// The event-driven advance of the gas by one frame time.

#include "sim/gas.h"

namespace gasbox {

// Moves the gas forward by gas.frameTime through every event in that time, predicting the
// disks first at a run start and after a change of gravity.
void advanceFrame(Gas& gas);

}  // namespace gasbox
