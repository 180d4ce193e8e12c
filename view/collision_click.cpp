/*
 * Clicks by starting a tone, waiting out its length, then stopping it, whichever disks collided.
 */
#include "view/collision_click.h"

#include "platform/machine/speaker.h"

namespace gasbox {

void CollisionClick::pairCollision(int16_t a, int16_t b) {
    (void)a, (void)b;
    platform::sound(860);
    platform::delayMs(30);
    platform::noSound();
}

}  // namespace gasbox
