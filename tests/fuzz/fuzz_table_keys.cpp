// Random key streams through the table editor on the emulated VGA machine: whatever is typed,
// no crash, no hang, no out-of-bounds access, every stored real finite and within the reals,
// every cell showing the value its variable holds, nothing drawn outside the value cells, and
// the editor leaves the table and the line editor as it found them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "platform/host/headless_host.h"
#include "platform/host/host.h"
#include "platform/machine/graphics.h"
#include "platform/machine/heap.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/process.h"
#include "platform/machine/video.h"
#include "ui/input/key_source.h"
#include "ui/input/line_editor.h"
#include "ui/input/number_format.h"
#include "ui/table/param_table.h"
#include "ui/table/table_draw.h"
#include "ui/table/table_edit.h"
#include "ui/text/font.h"
#include "ui/windows/frame_style.h"
#include "ui/windows/screen.h"
#include "ui/windows/window.h"

namespace {

using namespace gasbox;
using namespace platform::keys;

// Keys a user can reach in the table. The recording start is left out: it would write files.
constexpr KeyCode ALPHABET[32] = {
    '0',      '1',     '5',         '9',        '-',       '.',      'E',           'e',
    '+',      'a',     ' ',         0xE0,       KEY_ENTER, KEY_ESC,  KEY_BACKSPACE, KEY_TAB,
    KEY_HOME, KEY_END, KEY_LEFT,    KEY_RIGHT,  KEY_UP,    KEY_DOWN, KEY_INS,       KEY_DEL,
    KEY_F1,   KEY_F10, KEY_ALT_F10, KEY_ALT_F8, '7',       '3',      KEY_ENTER,     KEY_DEL,
};

struct Variables {
    double radius, frameTime, gravity, plain;
    int16_t particleCount, soundOn, histMode;
    uint8_t byte;
    uint16_t word;
    uint8_t index;
    platform::PString text;
};

Variables vars;
const uint8_t CHOICES[15] = {3, 'o', 'n', 'e', 0, 4, 'f', 'o', 'u', 'r', 2, 'n', 'o', 0, 0};
ChoiceValue choice{&vars.index, CHOICES, 3};

// What the table editor works with, made once on the one machine.
struct Editing {
    Screen screen;
    KeySource keys;
    Font font;
    std::optional<LineEditor> editor;  // made afresh for every input
    Window* tableWindow = nullptr;
    std::optional<ParamTable> table;
};
Editing* editing = nullptr;
Window* tableWindow = nullptr;
ParamTable* table = nullptr;
std::vector<uint8_t> aroundCells;  // the screen around the value cells, as first drawn

void resetVariables() {
    vars = Variables{20, 1.5, 1, 3, 5, 0, 1, 7, 1000, 0, platform::PString("ab")};
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "table editor: %s\n", what);
    std::abort();
}

// The screen with every value cell blanked out, to compare what lies around the cells.
std::vector<uint8_t> withoutValueCells(const platform::IndexedFrame& f) {
    std::vector<uint8_t> p = f.pixels;
    for (const TableRow& e : table->rows) {
        const int left = tableWindow->innerLeft + table->valueX;
        const int right = std::min(left + 8 * e.width + 2 * TEXT_MARGIN_X, f.width);
        const int top = tableWindow->innerTop + e.y;
        for (int y = top; y < top + FONT_HEIGHT + 2 * TEXT_MARGIN_Y && y < f.height; ++y)
            std::memset(p.data() + y * f.width + left, 0xFF,
                        static_cast<std::size_t>(right - left));
    }
    return p;
}

void setUp() {
    platform::resetMachine(platform::Adapter::VGA);
    platform::setHeapSize(platform::DEFAULT_HEAP_SIZE);
    // With a headless host installed, an editor that waits once every key is used up ends the
    // process (code 0) instead of waiting for ever.
    platform::installHost(platform::makeHeadlessHost());
    // Nothing the table does may end the program.
    platform::setExitHandler([](int code) {
        if (code == 0) fail("still waiting for a key after the closing keys");
        std::fprintf(stderr, "process ended with code %d\n", code);
        std::abort();
    });
    editing = new Editing;
    Font& font = editing->font;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i)
        font.glyphs[i] = static_cast<uint8_t>(i * 37 + 11);
    Screen& screen = editing->screen;
    tableWindow = screen.createAndOpen(Rect{467, 639, 0, 467}, screen.styles().line(14), 1,
                                       WindowOptions{.fill = true});
    table = &editing->table.emplace(*tableWindow, 14, 0x0E01, 0x0E01, 0x0B05);
    table->add(&vars.radius, platform::PString("R="), 8, 5, true, 0);
    table->add(&vars.frameTime, platform::PString("t="), 8, 5, true, 1);
    table->add(&vars.gravity, platform::PString("g="), 8, 5, true, 2);
    table->add(&vars.particleCount, platform::PString("n="), 6, 0, true, 3);
    table->add(&vars.soundOn, platform::PString("Sound="), 6, 0, true, 4);
    table->add(&vars.histMode, platform::PString("ih="), 6, 0, true, 5);
    table->add(&vars.plain, platform::PString("x="), 8, 5, false, 6);
    table->add(&vars.byte, platform::PString("b="), 3, 0, true, 7);
    table->add(&vars.word, platform::PString("w="), 5, 0, true, 8);
    table->add(&choice, platform::PString("c="), 4, 0, true, 9);
    table->add(&vars.text, platform::PString("s="), 10, 0, true, 10);
    resetVariables();
    drawTable(screen, font, *table);
    aroundCells = withoutValueCells(platform::scanOut());
}

// The value of a cell as its text reads back: integers exactly, reals within the last digit.
void checkShown(const TableRow& e) {
    const platform::PString shown = formatValue(e.value, e.width, e.decimals);
    const auto integer = [&](int32_t v) {
        const IntegerResult r = parseInteger(shown);
        if (!r.ok || r.value != v) fail("an integer cell does not show its value");
    };
    if (const auto* p = std::get_if<int16_t*>(&e.value)) integer(**p);
    if (const auto* p = std::get_if<uint8_t*>(&e.value)) integer(**p);
    if (const auto* p = std::get_if<uint16_t*>(&e.value)) integer(**p);
    if (const auto* p = std::get_if<double*>(&e.value)) {
        const double v = **p;
        const RealResult r = parseReal(shown);
        if (!r.ok) {
            if (std::fabs(v) < 1e38) fail("a real cell shows no number");
            return;
        }
        // 8 characters with 5 decimals: at worst two significant digits are shown.
        if (!(std::fabs(r.value - v) <= std::fabs(v) * 0.05 + 0.5e-5))
            fail("a real cell shows another value");
    }
}

bool finiteReal(double v) {
    return std::isfinite(v) && std::fabs(v) <= REAL_MAX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static bool ready = (setUp(), true);
    (void)ready;
    if (size > 4096) return 0;
    resetVariables();
    // A huge or strange value shown and edited now and then.
    if (size > 0 && data[0] == 0xFF) vars.radius = 1e300;
    if (size > 0 && data[0] == 0xFE) vars.frameTime = std::nan("");
    table->current = 0;
    platform::clearKeyboard();
    LineEditor& editor = editing->editor.emplace(editing->screen, editing->keys, editing->font);
    const uint32_t heapBefore = platform::largestFreeBlock();

    for (std::size_t i = 0; i < size; ++i) platform::pushKey(ALPHABET[data[i] & 31]);
    // Whatever state the keys leave: an empty cell, a digit and Esc leave any row. An editor
    // still waiting once these are used up ends the process (the exit handler reports it).
    platform::pushKey(KEY_HOME);
    for (int i = 0; i < 12; ++i) platform::pushKey(KEY_DEL);
    platform::pushKey('1');
    platform::pushKey(KEY_ESC);
    do {
        editing->screen.select(*tableWindow);
        drawTable(editing->screen, editing->font, *table);
        editTable(editor, *table);
    } while (platform::keyWaiting());

    if (!finiteReal(vars.radius) && vars.radius != 1e300) fail("R not a real");
    if (!finiteReal(vars.gravity)) fail("g not a real");
    if (vars.plain != 3) fail("a plain row was edited");
    if (vars.index >= 3) fail("choice index beyond the list");
    if (vars.text.length() > 10) fail("text longer than its cell");
    if (!table->current || !table->rows[*table->current].editable) fail("current row not editable");
    if (editor.isExitKey(KEY_UP) || editor.isExitKey(KEY_DOWN) || !editor.isExitKey(KEY_ESC))
        fail("exit keys not restored");
    if (&editing->screen.current() != tableWindow) fail("table window not current");
    if (gfx::writeMode() != gfx::COPY_WRITE) fail("write mode left in exclusive-or");
    if (platform::largestFreeBlock() != heapBefore) fail("edit windows leaked heap");

    // The screen as the editor left it: outside the value cells as before, and every cell as
    // drawing the table afresh shows it, so each cell shows what its variable now holds.
    const platform::IndexedFrame after = platform::scanOut();
    if (withoutValueCells(after) != aroundCells) fail("drawn outside the value cells");
    drawTable(editing->screen, editing->font, *table);
    if (platform::scanOut().pixels != after.pixels) fail("a cell does not show its value");
    for (const TableRow& e : table->rows) checkShown(e);
    return 0;
}
