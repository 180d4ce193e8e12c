#pragma once
// The click of the gas: a short tone on the speaker for every collision of two disks.

#include "sim/gas_observer.h"

namespace gasbox {

class CollisionClick final : public GasObserver {
  public:
    // 860 Hz for 30 ms.
    void pairCollision(int16_t a, int16_t b) override;
};

}  // namespace gasbox
