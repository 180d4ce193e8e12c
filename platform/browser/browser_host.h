#pragma once
// The host of the web page: the screen on a canvas, keys from the page, the click through
// Web Audio. Built only for WebAssembly; the page's side is web/gasbox-page.js.

namespace platform {

// Makes the browser host the display that GASBOX_DISPLAY=window (the default) opens.
void registerBrowserHost();

}  // namespace platform
