#include "app/screen_layout.h"

#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "platform/machine/process.h"
#include "ui/text/font.h"
#include "ui/windows/exit_codes.h"
#include "ui/windows/frame_style.h"

namespace gasbox {

namespace {

// The two texts of a language are equally long: the key names fill the blanks of the explanations.
constexpr const char* HELP_TEXT =
    "    -переход к таблице;      -выход из нее;      -очистить экран;      -конец.";
constexpr const char* HELP_KEYS =
    "Tab                      Esc                 Del                   End        ";
constexpr const char* HELP_TEXT_EN =
    "    -edit the table;      -leave it;      -clear the screen;      -quit.";
constexpr const char* HELP_KEYS_EN =
    "Tab                   Esc             Del                     End       ";

}  // namespace

Palette paletteFor(gfx::Driver driver) {
    switch (driver) {
        case gfx::DRIVER_EGA:
        case gfx::DRIVER_VGA:
            return {0, 1, 14, COLOURS_CELL_COLOUR, COLOURS_EDIT_COLOUR};
        case gfx::DRIVER_HERCULES:
            return {0, 0, 1, COLOURS_CELL_MONO, COLOURS_EDIT_MONO};
        default:
            gfx::closeGraphics();
            platform::consoleWriteLine(
                platform::localCp866("Имеющийся графический адаптер не поддерживается ZUV",
                                     "The graphics adapter present is not supported ZUV"));
            platform::hintLine(
                "опыту нужен экран VGA, EGA или Hercules: запустите программу без слова режима "
                "или со словом egalo, при GASBOX_ADAPTER=vga, ega или hercules",
                "the experiment needs a VGA, EGA or Hercules screen: start the program without "
                "a display-mode word or with egalo, with GASBOX_ADAPTER=vga, ega or hercules");
            platform::exitProcess(EXIT_UNSUPPORTED_ADAPTER);
    }
}

ScreenLayout::ScreenLayout(Screen& screen) {
    helpHeight = 2 * TEXT_MARGIN_Y + 8 + 2;
    const gfx::AspectRatio aspect = gfx::aspectRatio();
    mainBottom = static_cast<int16_t>(screen.maxY() - helpHeight);
    mainRight = static_cast<int16_t>(static_cast<int32_t>(mainBottom) * aspect.y / aspect.x);
    palette = paletteFor(screen.driver());

    const int16_t m = mainRight;
    const int16_t b = mainBottom;
    const int16_t maxX = screen.maxX();
    const int16_t maxY = screen.maxY();
    const auto half = [](int16_t v) { return static_cast<int16_t>(v / 2); };
    const auto less2 = [](int16_t v) { return static_cast<int16_t>(v - 2); };
    FrameStyles& styles = screen.styles();
    const WindowOptions filled{.fill = true};
    // A chart is painted out when closed: Del leaves the experiment area black.
    const WindowOptions chart{.clearOnClose = true};

    mainWindow = screen.createAndOpen(Rect{0, m, 0, b},
                                      styles.doubleLineAspect(palette.frameColour, 1, aspect),
                                      palette.mainColour, {});
    tableWindow = screen.createAndOpen(Rect{m, maxX, 0, b}, styles.line(palette.frameColour),
                                       palette.panelColour, filled);
    table.emplace(*tableWindow, palette.frameColour, palette.cells, palette.cells,
                  palette.editCell);
    scatterWindow = createWindow(Rect{half(m), less2(m), 2, half(b)},
                                 styles.line(CHART_FRAME_COLOUR), 0, chart);
    boxWindow =
        createWindow(Rect{2, half(m), 2, half(b)}, styles.line(CHART_FRAME_COLOUR), 0, chart);
    yHistWindow = createWindow(Rect{half(m), less2(m), half(b), less2(b)},
                               styles.line(CHART_FRAME_COLOUR), 0, chart);
    vxHistWindow = createWindow(Rect{2, half(m), half(b), less2(b)},
                                styles.line(CHART_FRAME_COLOUR), 0, chart);
    helpWindow = screen.createAndOpen(Rect{0, maxX, b, maxY}, styles.line(palette.frameColour),
                                      palette.panelColour,
                                      WindowOptions{.fill = true, .clearOnClose = true});

    screen.select(*helpWindow);
    gfx::setColour(palette.frameColour);
    gfx::outTextAt(2, 2, platform::localCp866(HELP_TEXT, HELP_TEXT_EN));
    gfx::setColour(HELP_KEY_COLOUR);
    gfx::outTextAt(2, 2, platform::localCp866(HELP_KEYS, HELP_KEYS_EN));

    screen.select(*mainWindow);
}

}  // namespace gasbox
