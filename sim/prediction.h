#pragma once
// Prediction of each disk's next event: a wall, or another disk.

#include <cstdint>

#include "sim/sim_state.h"

namespace gasbox {

// Time until disk i reaches a wall line, and which wall; stored in eventTime[i] and
// eventPartner[i] (code n + WALL_...).
void predictWallEvent(int16_t n, int16_t i);
// Time until disks i and j touch, or NO_EVENT.
double predictPairEvent(int16_t n, int16_t i, int16_t j);
// The full prediction of disk i: its wall event, replaced by a strictly earlier pair event.
void predictDisk(int16_t n, int16_t i);

}  // namespace gasbox
