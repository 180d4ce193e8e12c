"""The line on stderr that tells a user what to do, where the program's own line does not: the
refused adapter, a mode the emulated adapter cannot show, a missing or short FONTS.FNT, an
UNKNOWN.DEM that cannot be created, the emulated heap exhausted, and a headless run with neither
a frame limit nor a recording. The program's own line stays as it was, on stdout; the hint is
one line after "gasbox: ", in the language of GASBOX_LANG. Runs that end well get no hint."""
import os
import re
import shutil

import pytest

import run_gasbox as u

CYRILLIC = re.compile("[а-яА-ЯёЁ]")
REFUSAL = {"ru": "Имеющийся графический адаптер не поддерживается ZUV",
           "en": "The graphics adapter present is not supported ZUV"}


def short_font(d):
    with open(os.path.join(d, "FONTS.FNT"), "wb") as f:
        f.write(bytes(1000))


def recording_blocked(d):
    os.mkdir(os.path.join(d, "UNKNOWN.DEM"))  # a directory cannot be created as the file
    u.write_playback(os.path.join(d, "keys.dem"), [(0, u.KEY_ALT_F5)])


def ran_out(d):
    u.write_playback(os.path.join(d, "keys.dem"), [(0, u.KEY_SPACE)])


def runtime_line(number, where):
    return lambda out, lang: (len(out.splitlines()) == 1 and
                              out.startswith("Runtime error %d at %s" % (number, where)))


# name, arguments, settings, preparation of the work directory, exit code, the program's own
# stdout (a check of it), words the hint must hold (None: no hint at all)
CASES = [
    ("refused adapter", ["cga"], {"GASBOX_FRAMES": 1}, None, 2,
     lambda out, lang: out == REFUSAL[lang] + "\n", ["GASBOX_ADAPTER", "egalo"]),
    ("detection finds CGA", ["x"], {"GASBOX_ADAPTER": "cga", "GASBOX_FRAMES": 1}, None, 2,
     lambda out, lang: out == REFUSAL[lang] + "\n", ["GASBOX_ADAPTER", "vga"]),
    ("a mode the adapter cannot show", [], {"GASBOX_ADAPTER": "ega", "GASBOX_FRAMES": 1}, None,
     1, lambda out, lang: out == "The display adapter cannot show the display mode asked for\n",
     ["GASBOX_ADAPTER", "egalo"]),
    ("missing font", [], {"GASBOX_FRAMES": 1}, "no font", 2,
     runtime_line(2, "FONTS.FNT"), ["data/FONTS.FNT"]),
    ("short font", [], {"GASBOX_FRAMES": 1}, short_font, 100,
     runtime_line(100, "read FONTS.FNT"), ["3584", "data/FONTS.FNT"]),
    ("UNKNOWN.DEM cannot be created", [], {"GASBOX_FRAMES": 5, "GASBOX_PLAYBACK": "keys.dem"},
     recording_blocked, 5, runtime_line(5, "create UNKNOWN.DEM"), ["UNKNOWN.DEM"]),
    ("heap exhausted", [], {"GASBOX_FRAMES": 1, "GASBOX_HEAP": 10}, None, 203,
     runtime_line(203, "heap allocation"), ["GASBOX_HEAP", "(10 "]),
    ("headless without frame limit or recording", [], {}, None, 0,
     lambda out, lang: out == "", ["GASBOX_FRAMES", "GASBOX_PLAYBACK"]),
    # No hint where nothing went wrong.
    ("headless with a frame limit", [], {"GASBOX_FRAMES": 2}, None, 0,
     lambda out, lang: out == "", None),
    ("headless with a recording used up", [], {"GASBOX_PLAYBACK": "keys.dem"}, ran_out, 0,
     lambda out, lang: out == "", None),
]


def font_installed():
    installed = u.installed_data_dir()
    return installed is not None and os.path.isfile(os.path.join(installed, "FONTS.FNT"))


@pytest.mark.parametrize("lang", ["ru", "en"])
@pytest.mark.parametrize("name, args, env, prepare, code, own, words", CASES,
                         ids=[c[0].replace(" ", "_") for c in CASES])
def test_hint(name, args, env, prepare, code, own, words, lang, tmp_path):
    if prepare == "no font" and font_installed():
        pytest.skip("a font is installed in %s" % u.installed_data_dir())
    tmp = str(tmp_path)
    what = "%s (%s)" % (name, lang)
    d = os.path.join(tmp, "work")
    os.makedirs(d)
    binary = u.gasbox()
    if prepare == "no font":
        # A copy of the program with no font beside it.
        bindir = os.path.join(tmp, "bin")
        os.makedirs(bindir)
        binary = os.path.join(bindir, "gasbox")
        shutil.copy2(u.gasbox(), binary)
    else:
        shutil.copy2(os.path.join(u.source_dir(), "data", "FONTS.FNT"), os.path.join(d, "FONTS.FNT"))
        if prepare:
            prepare(d)
    r = u.run(binary, args, env=dict(env, GASBOX_LANG=lang, LANG="C.UTF-8"), cwd=d)
    u.check(r.code == code, what + ": exit code %d" % code, r)
    u.check(own(r.stdout, lang), what + ": the program's own line, unchanged", r)
    lines = r.stderr.splitlines()
    if words is None:
        u.check(r.stderr == "", what + ": no hint", r)
        return
    hint = lines[0] if len(lines) == 1 else ""
    u.check(len(lines) == 1 and hint.startswith("gasbox: "),
            what + ": one hint line on stderr", r)
    missing = [w for w in words if w not in hint]
    u.check(not missing, what + ": the hint says what to do", (missing, hint))
    u.check(bool(CYRILLIC.search(hint)) == (lang == "ru"),
            what + ": the hint is in the chosen language", hint)
