"""What the Python module's tests share: gasbox-sim, run beside the module to compare with."""

import os
import subprocess

import pytest

SIM = os.path.join(os.environ.get("GASBOX_SIM_BIN_DIR", ""), "gasbox-sim")


def run_sim(*args, timeout=300):
    """gasbox-sim with these arguments: (exit code, stdout, stderr)."""
    p = subprocess.run([SIM, *map(str, args)], capture_output=True, text=True, timeout=timeout,
                       stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout, p.stderr


def last_line_fields(stderr):
    """The numbers of gasbox-sim's last line, events=... frames=... time=... collisions=..."""
    line = stderr.strip().splitlines()[-1]
    return dict(field.split("=", 1) for field in line.split())


@pytest.fixture(scope="session")
def sim():
    if not os.access(SIM, os.X_OK):
        pytest.fail("gasbox-sim is not built at %s (GASBOX_SIM_BIN_DIR)" % SIM)
    return run_sim
