#pragma once
// Environment settings of a run (all optional).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/result.h"
#include "platform/machine/adapter.h"
#include "platform/machine/language.h"

namespace platform {

struct Settings {
    std::string display = "window";    // GASBOX_DISPLAY: window | headless
    Adapter adapter = Adapter::VGA;    // GASBOX_ADAPTER: vga | ega | hercules | cga
    std::string playback;              // GASBOX_PLAYBACK: recording to replay
    std::string snapshot;              // GASBOX_SNAPSHOT: PNG written at the end
    std::optional<uint64_t> frames;    // GASBOX_FRAMES: end after this many frames
    std::optional<int> fps;            // GASBOX_FPS: frame-rate cap (0 = unpaced)
    std::optional<int> scale;          // GASBOX_SCALE: window scale factor
    uint32_t heap = 400u * 1024u;      // GASBOX_HEAP: free heap in bytes
    Language language = Language::RU;  // GASBOX_LANG: ru | en; unset, the locale's
};

// Parses the environment; refused with a message naming the variable when a value is bad.
Result<Settings> readSettings();
// The settings' lines of the usage, one variable after another, each with what it means.
std::string settingsHelp(Language language);
// The desktop's language, as Unix programs find it: the first of LC_ALL, LC_MESSAGES and LANG
// that is set and not empty decides; Russian for a Russian locale (ru, ru_RU.UTF-8, ...),
// English for any other and for none. GASBOX_LANG, when set, overrides it.
Language localeLanguage();
// GASBOX_LANG alone, for what is printed before the other settings are read (the usage):
// ru or en, and the locale's language for any other value or none.
Language languageFromEnvironment();
// A value as a message may show it: control characters escaped (\x1b), and cut after
// SHOWN_VALUE_BYTES with its length said, so no setting can drive the terminal or flood it.
inline constexpr std::size_t SHOWN_VALUE_BYTES = 200;
std::string shownValue(std::string_view value);

// The settings in force (set by startHost; defaults before).
const Settings& settings();
void setSettings(const Settings& s);

}  // namespace platform
