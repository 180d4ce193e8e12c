#pragma once
// Prediction of each disk's next event: a wall, or another disk.

#include <cstdint>

#include "sim/gas.h"

namespace gasbox {

// Disk numbers outside 1..MAX_PARTICLES predict nothing (NO_EVENT for a pair).
// Time until disk i reaches a wall line, and which wall; stored in its prediction slot.
void predictWallEvent(Gas& gas, int16_t i);
// Time until disks i and j touch, or NO_EVENT: the same routine the full prediction runs.
double pairContactTime(const Gas& gas, int16_t i, int16_t j);
// The full prediction of disk i: its wall event, replaced by a strictly earlier pair event.
void predictDisk(Gas& gas, int16_t i);
// Disks 1..MAX_PARTICLES (bit disk - 1) each predicted as predictDisk predicts it, two at a time
// where they can share one pass over the partners.
void predictDisks(Gas& gas, uint32_t disks);

}  // namespace gasbox
