"""The program's language on the real program: the desktop's locale as Unix programs take it
(LC_ALL, then LC_MESSAGES, then LANG, the first set and not empty deciding; Russian for a
Russian locale, English otherwise), GASBOX_LANG over it. Seen in the usage and in the hint of a
headless run without a frame limit, which the program prints after its settings are read."""
import sys

import pytest

import run_gasbox as u

USAGE = {"ru": "Запуск: gasbox", "en": "Usage: gasbox"}
HINT = {"ru": "без окна, без GASBOX_FRAMES", "en": "headless with neither GASBOX_FRAMES"}

# (GASBOX_LANG, LC_ALL, LC_MESSAGES, LANG, the language); None leaves a variable unset.
CASES = [
    (None, None, None, "en_US.UTF-8", "en"),
    (None, None, None, "ru_RU.UTF-8", "ru"),
    (None, None, None, None, "en"),
    (None, None, None, "C", "en"),
    (None, None, "ru_RU.UTF-8", "en_US.UTF-8", "ru"),
    (None, "en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", "en"),
    (None, "", "", "ru_RU.UTF-8", "ru"),
    ("ru", None, None, "en_US.UTF-8", "ru"),
    ("en", "ru_RU.UTF-8", None, None, "en"),
]


def env_of(gasbox_lang, lc_all, lc_messages, lang):
    # Every one named, so none is the harness's.
    return {"GASBOX_LANG": gasbox_lang, "LC_ALL": lc_all, "LC_MESSAGES": lc_messages,
            "LANG": lang}


@pytest.mark.parametrize("gasbox_lang, lc_all, lc_messages, lang, want", CASES)
def test_language_of_the_usage_and_the_run(gasbox_lang, lc_all, lc_messages, lang, want,
                                           tmp_path):
    env = env_of(gasbox_lang, lc_all, lc_messages, lang)
    name = " ".join("%s=%s" % kv for kv in env.items() if kv[1] is not None) or "no locale"
    r = u.run(u.gasbox(), ["--help"], env=env, cwd=str(tmp_path))
    u.check(r.code == 0 and r.stdout.startswith(USAGE[want]), "%s: the usage in %s" % (name, want),
            r)
    r = u.run(u.gasbox(), env=env, cwd=str(tmp_path))
    u.check(r.code == 0 and HINT[want] in r.stderr, "%s: the hint in %s" % (name, want), r)


def test_an_unknown_gasbox_lang_leaves_the_usage_to_the_locale(tmp_path):
    for lang, want in (("en_US.UTF-8", "en"), ("ru_RU.UTF-8", "ru")):
        env = env_of("de", None, None, lang)
        r = u.run(u.gasbox(), ["-h"], env=env, cwd=str(tmp_path))
        u.check(r.code == 0 and r.stdout.startswith(USAGE[want]),
                "GASBOX_LANG=de, LANG=%s: the usage in %s" % (lang, want), r)
        r = u.run(u.gasbox(), env=env, cwd=str(tmp_path))
        u.check(r.code == 2 and "GASBOX_LANG=de" in r.stderr,
                "GASBOX_LANG=de, LANG=%s: refused for a run" % lang, r)


if __name__ == "__main__":
    sys.exit(pytest.main([__file__, "-q"]))
