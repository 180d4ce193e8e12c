#include "app/usage.h"

#include <string>
#include <string_view>

#include "platform/machine/console.h"

#ifndef GASBOX_VERSION
#define GASBOX_VERSION "unknown"
#endif

namespace gasbox {

namespace {

constexpr std::string_view USAGE_EN = R"(Usage: gasbox [egalo | cga | cgahi | other word]
       gasbox --help | -h | --version

A gas of 1 to 25 hard disks in a box under gravity, moved exactly from collision to
collision, beside a velocity scatter, a histogram of vx with the Maxwell curve and one of
heights with the barometric curve, and a table of parameters edited from the keyboard.

Display mode, the first word of the command line (only the first counts):
  (none)         VGA 640 x 480, 16 colours
  egalo          EGA 640 x 200, 16 colours
  cga, cgahi     CGA 320 x 200 and 640 x 200: refused by the layout, exit code 2
  any other      the adapter found, in its best mode

Keys while it runs:
  Tab            edit the table (Enter, Up, Down move between rows; Esc leaves it)
  Space          redraw the table
  Del            clear the experiment area
  End            quit, exit code 0
  Alt-F5, Alt-F8 start, stop recording the keys into UNKNOWN.DEM
  Pause          halt everything until the next key, which is swallowed
  Alt-Enter      full screen on and off (window)
  Print Screen   save the screen as gasbox-NNNN.png (window)

The table: R disk radius, t time per frame, g gravity, n disks (1..25), Sound (1 = a click
on every collision, from the next restart), ih histograms (1 = of each frame, 2 = summed
from now on, with the theory curves). A change of R or n restarts the run.

Settings (environment, all optional):
@SETTINGS@
A bad value is reported and the program ends with exit code 2.

Exit codes: 0 End, the frame limit or a closed window; 1 graphics could not start; 2 the
font FONTS.FNT is missing, the adapter is refused, a setting is bad or the snapshot could
not be written; 100 the font is short; 10 a fatal error of the program; 203 the emulated
machine's heap is exhausted; 3, 5, 101 UNKNOWN.DEM could not be written; 130, 143
Ctrl-C or SIGTERM.
)";

constexpr std::string_view USAGE_RU = R"(Запуск: gasbox [egalo | cga | cgahi | другое слово]
        gasbox --help | -h | --version
(GASBOX_LANG=en gasbox --help: the same in English)

Газ из 1..25 твёрдых дисков в ящике под действием тяжести, точно от столкновения к
столкновению; рядом разброс скоростей, гистограмма vx с кривой Максвелла, гистограмма
высот с барометрической кривой и таблица параметров, которую правят с клавиатуры.

Режим экрана, первое слово командной строки (важно только первое):
  (нет)          VGA 640 x 480, 16 цветов
  egalo          EGA 640 x 200, 16 цветов
  cga, cgahi     CGA 320 x 200 и 640 x 200: разметка экрана их не принимает, код 2
  любое другое   найденный адаптер в его лучшем режиме

Клавиши во время опыта:
  Tab            правка таблицы (Enter, Up, Down - по строкам; Esc - выход из нее)
  Space          перерисовать таблицу
  Del            очистить поле опыта
  End            конец, код выхода 0
  Alt-F5, Alt-F8 начать, кончить запись клавиш в UNKNOWN.DEM
  Pause          остановить всё до следующей клавиши, которая никуда не идёт
  Alt-Enter      во весь экран и обратно (в окне)
  Print Screen   сохранить экран в gasbox-NNNN.png (в окне)

Таблица: R радиус дисков, t время на кадр, g ускорение тяжести, n число дисков (1..25),
Sound (1 = щелчок при каждом столкновении, со следующего перезапуска), ih гистограммы
(1 = каждого кадра, 2 = копить с этого кадра, с кривыми теории). Правка R или n начинает
опыт заново.

Настройки (переменные окружения, все необязательны):
@SETTINGS@
О плохом значении сказано, и программа кончается с кодом 2.

Коды выхода: 0 End, предел кадров или закрытое окно; 1 графика не запустилась; 2 нет
шрифта FONTS.FNT, адаптер не принят, плохая настройка или снимок экрана не записан;
100 шрифт короче нужного; 10 ошибка программы (ОШИБКА: ...); 203 куча машины исчерпана;
3, 5, 101 UNKNOWN.DEM не записывается; 130, 143 Ctrl-C или SIGTERM.
)";

}  // namespace

bool printInformation(int argc, char** argv, platform::Language language,
                      std::string_view settingsHelp) {
    if (argc < 2) return false;
    const std::string_view word = argv[1];
    if (word == "--help" || word == "-h") {
        // The settings' lines come from the settings' own table.
        std::string text(language == platform::Language::EN ? USAGE_EN : USAGE_RU);
        const std::string marker = "@SETTINGS@\n";
        text.replace(text.find(marker), marker.size(), settingsHelp);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        platform::consoleWriteUtf8Line(text);
        return true;
    }
    if (word == "--version") {
        platform::consoleWriteUtf8Line("gasbox " GASBOX_VERSION);
        return true;
    }
    return false;
}

}  // namespace gasbox
