#include "app/screen_layout.h"

#include "app/command_keys.h"
#include "platform/machine/console.h"
#include "platform/machine/graphics.h"
#include "platform/machine/language.h"
#include "platform/machine/process.h"
#include "ui/text/font.h"
#include "ui/windows/exit_codes.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/graphics_startup.h"

namespace gasbox {

Window* mainWindow = nullptr;
Window* tableWindow = nullptr;
Window* helpWindow = nullptr;
Window* boxWindow = nullptr;
Window* scatterWindow = nullptr;
Window* vxHistWindow = nullptr;
Window* yHistWindow = nullptr;
ParamTable* paramTable = nullptr;

int16_t helpHeight = 0;
int16_t mainBottom = 0;
int16_t mainRight = 0;
uint8_t mainColour = 0;
uint8_t panelColour = 0;
uint8_t frameColour = 0;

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

void layoutScreen() {
    helpHeight = 2 * TEXT_MARGIN_Y + 8 + 2;
    pollCount = 0;
    tableRedrawPeriod = 1000;

    uint16_t xasp = 0;
    uint16_t yasp = 0;
    gfx::aspectRatio(xasp, yasp);

    mainBottom = static_cast<int16_t>(screenMaxY - helpHeight);
    mainRight = static_cast<int16_t>(static_cast<int32_t>(mainBottom) * yasp / xasp);

    ColourPair cells = 0;
    ColourPair editCell = 0;
    switch (graphDriver) {
        case gfx::DRIVER_EGA:
        case gfx::DRIVER_VGA:
            mainColour = 0;
            panelColour = 1;
            frameColour = 14;
            cells = COLOURS_CELL_COLOUR;
            editCell = COLOURS_EDIT_COLOUR;
            break;
        case gfx::DRIVER_HERCULES:
            mainColour = 0;
            panelColour = 0;
            frameColour = 1;
            cells = COLOURS_CELL_MONO;
            editCell = COLOURS_EDIT_MONO;
            break;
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

    const int16_t m = mainRight;
    const int16_t b = mainBottom;
    const auto half = [](int16_t v) { return static_cast<int16_t>(v / 2); };
    const auto less2 = [](int16_t v) { return static_cast<int16_t>(v - 2); };

    createAndOpen(mainWindow, 0, m, 0, b, doubleFrameAspect(frameColour, 1), mainColour, false,
                  false, false);
    createAndOpen(tableWindow, m, screenMaxX, 0, b, lineFrame(frameColour), panelColour, false,
                  true, false);
    createTable(paramTable, tableWindow, frameColour, cells, cells, editCell);
    createWindow(scatterWindow, half(m), less2(m), 2, half(b), lineFrame(CHART_FRAME_COLOUR), 0,
                 false, false, true);
    createWindow(boxWindow, 2, half(m), 2, half(b), lineFrame(CHART_FRAME_COLOUR), 0, false, false,
                 true);
    createWindow(yHistWindow, half(m), less2(m), half(b), less2(b), lineFrame(CHART_FRAME_COLOUR),
                 0, false, false, true);
    createWindow(vxHistWindow, 2, half(m), half(b), less2(b), lineFrame(CHART_FRAME_COLOUR), 0,
                 false, false, true);
    createAndOpen(helpWindow, 0, screenMaxX, b, screenMaxY, lineFrame(frameColour), panelColour,
                  false, true, true);

    selectWindow(*helpWindow);
    gfx::setColour(frameColour);
    gfx::outTextAt(2, 2, platform::localCp866(HELP_TEXT, HELP_TEXT_EN));
    gfx::setColour(HELP_KEY_COLOUR);
    gfx::outTextAt(2, 2, platform::localCp866(HELP_KEYS, HELP_KEYS_EN));

    selectWindow(*mainWindow);
}

}  // namespace gasbox
