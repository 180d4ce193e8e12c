#pragma once
// The event-driven advance of the gas by one frame time.

#include <cstdint>

#include "sim/sim_state.h"

namespace gasbox {

// Moves the gas forward by t through every event in that time. predictedCount is 0 at the
// start of a run and n once every disk has a prediction.
void advanceFrame(int16_t n, DiskReals& posX, DiskReals& posY, DiskReals& velX, DiskReals& velY,
                  double t, int16_t& predictedCount);

// The steps of the advance; they act on the arrays handed to advanceFrame (the state's own
// arrays outside a call).
void freeFlight(int16_t n, double dt);
void reflectFromWall(int16_t n, int16_t k, int16_t code);
void collidePair(int16_t n, int16_t a, int16_t b);

}  // namespace gasbox
