#pragma once
// What the window host's parts share of SDL's video: its start, its errors, the clock, the
// title, and what tells a software GL.

#include <SDL.h>

#include <string>

namespace platform {

std::string sdlError();
// Starts SDL's video on a driver that shows a window; false with the reasons when none can.
bool initVideo(std::string& why);
// Wall clock in milliseconds.
double wallMs();
// A graphics processor the GL could run on.
bool graphicsDeviceThere();
bool softwareRasteriser(const std::string& glRenderer);
// The title, its dash shown whatever the C library's locale.
void setTitle(SDL_Window* window, const std::string& title);

}  // namespace platform
