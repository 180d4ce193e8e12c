"""gasbox-sim's outputs and start values: its version, the exit codes of outputs it cannot
write, one file named for two outputs, a lost report, start values whose motion overflows, and
files that are replaced whole or left as they were (a failed or killed run keeps the old one).
"""
import os
import re
import signal
import stat
import subprocess
import time

import pytest

import run_gasbox as u

FINAL = re.compile(r"^events=\d+ frames=\d+ time=(\S+) energy_drift=(\S+)")
OLD = "old content, to be kept\n"


sim = u.run_sim


def leftovers(folder, keep):
    return sorted(set(os.listdir(folder)) - set(keep))


def test_version_agrees_with_gasbox():
    r = sim(["--version"])
    assert r.code == 0 and r.stderr == ""
    version = subprocess.run([u.gasbox(), "--version"], capture_output=True, text=True,
                             env=u.program_env(None, None, True)).stdout.split()[-1]
    assert r.stdout == "gasbox-sim %s\n" % version
    # It wins over values that would be refused, as --help does.
    assert sim(["--bins", "0", "--version"]).code == 0
    assert "--version" in sim(["--help"]).stdout


def test_energy_above_the_ground_is_named_so():
    r = sim(["--frames", 20, "--every", 0])
    assert r.code == 0
    line = [x for x in r.stderr.splitlines() if x.startswith("temperature:")][0]
    # The start's energy above every disk lying on the floor, by hand: v = (i, i/2) and the
    # centres of row (i div 5) + 1 at height 41 (i div 5) + 21, the floor line at 20; g = 1.
    above = sum(1.25 * i * i / 2 + 41 * (i // 5) + 1 for i in range(1, 6))
    m = re.search(r" energy_above_ground=(\S+)$", line)
    assert m and float(m.group(1)) == pytest.approx(above, rel=1e-6), line
    assert "free_energy" not in r.stderr


@pytest.mark.parametrize("option,name", [("--plot", "x.png"), ("--histograms", "x.csv")])
def test_an_output_with_no_place_exits_1_before_the_run(tmp_path, option, name):
    t0 = time.monotonic()
    r = sim(["--frames", 10 ** 9, option, tmp_path / "no-such-dir" / name], timeout=30)
    assert r.code == 1 and r.stdout == ""
    assert r.stderr.startswith("gasbox-sim: cannot write %s" % option)
    assert time.monotonic() - t0 < 10
    # --help and the man page give the same meaning to 1.
    assert "1 output could not be written or drawn" in sim(["--help"]).stdout
    with open(os.path.join(u.source_dir(), "packaging", "gasbox-sim.1")) as f:
        page = f.read()
    assert re.search(r"\.B 1\n[^\n]*could not be written", page)


def same_file_cases(tmp_path):
    keep = tmp_path / "keep.png"
    keep.write_text(OLD)
    os.link(keep, tmp_path / "hard.png")
    os.symlink("keep.png", tmp_path / "soft.png")
    (tmp_path / "sub").mkdir()
    return {
        "one name": ("keep.png", "keep.png"),
        "dot path": ("./keep.png", "sub/../keep.png"),
        "hard link": ("keep.png", "hard.png"),
        "symbolic link": ("soft.png", "keep.png"),
        "new file": ("new.png", "./new.png"),
    }


@pytest.mark.parametrize("case", ["one name", "dot path", "hard link", "symbolic link",
                                  "new file"])
def test_one_file_named_twice_is_refused(tmp_path, case):
    hist, plot = same_file_cases(tmp_path)[case]
    r = sim(["--frames", 10 ** 9, "--histograms", hist, "--plot", plot], cwd=tmp_path,
            timeout=30)
    assert r.code == 2 and "name the same file" in r.stderr, r
    assert (tmp_path / "keep.png").read_text() == OLD
    assert not (tmp_path / "new.png").exists()


def test_a_picture_named_like_an_option_is_drawn(tmp_path):
    r = sim(["--frames", 300, "--every", 0, "--plot", "-x.png"], cwd=tmp_path)
    assert r.code == 0, r
    with open(tmp_path / "-x.png", "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
    assert leftovers(tmp_path, ["-x.png"]) == []


def test_a_report_lost_on_standard_error_fails_the_run():
    with open("/dev/full", "w") as full:
        p = subprocess.run([u.gasbox_sim(), "--frames", "50"], stdout=subprocess.DEVNULL,
                           stderr=full, timeout=60)
    assert p.returncode == 1


@pytest.mark.parametrize("args", [
    ["--gravity", "1e306"],
    ["--gravity", "-1e306"],
    ["--gravity", "1e308"],
    ["--gravity", "1e300"],
    ["--n", 25, "--radius", 0, "--gravity", "1e299"],
])
def test_start_values_whose_motion_overflows_are_refused(args):
    r = sim(["--frames", 10 ** 9] + args, timeout=30)
    assert r.code == 2 and r.stdout == "", r
    assert len(r.stderr.splitlines()) == 1 and "too strong" in r.stderr


@pytest.mark.parametrize("g", ["1e290", "-1e290", "1e-320"])
def test_strong_and_faint_pulls_that_stay_finite_run(g):
    r = sim(["--frames", 20, "--every", 1, "--gravity", g])
    assert r.code == 0, r
    m = FINAL.match(r.stderr.splitlines()[-1])
    assert m and all(v not in ("inf", "-inf", "nan", "-nan") for v in m.groups()), r.stderr
    assert "nan" not in r.stdout and "inf" not in r.stdout


def test_a_run_replaces_the_file_whole_and_keeps_its_mode(tmp_path):
    keep = tmp_path / "keep.csv"
    keep.write_text(OLD)
    os.chmod(keep, 0o640)
    r = sim(["--frames", 50, "--every", 0, "--histograms", "keep.csv"], cwd=tmp_path)
    assert r.code == 0, r
    assert keep.read_text().startswith("quantity,lo,hi,count,density,maxwell,finite_n\n")
    assert stat.S_IMODE(os.stat(keep).st_mode) == 0o640
    assert leftovers(tmp_path, ["keep.csv"]) == []
    # Not a regular file: written in place, as before.
    assert sim(["--frames", 5, "--every", 0, "--histograms", "/dev/null"]).code == 0


def run_killed(tmp_path, args):
    argv = [u.gasbox_sim(), "--n", 25, "--radius", 5, "--frames", 10 ** 8, "--every", 0] + args
    p = subprocess.Popen([str(a) for a in argv], cwd=tmp_path, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    time.sleep(1.0)
    p.send_signal(signal.SIGTERM)
    p.communicate(timeout=30)
    return p.returncode


@pytest.mark.parametrize("option,name", [("--histograms", "keep.csv"), ("--plot", "keep.png")])
def test_a_killed_run_keeps_the_old_file(tmp_path, option, name):
    (tmp_path / name).write_text(OLD)
    assert run_killed(tmp_path, [option, name]) == -signal.SIGTERM
    assert (tmp_path / name).read_text() == OLD
    assert leftovers(tmp_path, [name]) == []


def test_a_failed_run_keeps_the_old_file(tmp_path):
    keep = tmp_path / "keep.csv"
    keep.write_text(OLD)
    with open("/dev/full", "w") as full:
        p = subprocess.run([u.gasbox_sim(), "--frames", "2000", "--histograms", "keep.csv"],
                           cwd=tmp_path, stdout=full, stderr=subprocess.PIPE, timeout=60)
    assert p.returncode == 1
    assert keep.read_text() == OLD
    assert leftovers(tmp_path, ["keep.csv"]) == []
