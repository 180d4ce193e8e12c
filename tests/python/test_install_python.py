"""The module as installed: `cmake --install` puts the package where that prefix's Python finds
it (Debian's dist-packages under /usr, Python's site-packages elsewhere), the Debian package
carries it, and the installed copy imports and runs from another directory with its stubs."""

import glob
import os
import subprocess
import sys

import pytest

BUILD = os.environ["GASBOX_BUILD_DIR"]
CMAKE = os.environ.get("GASBOX_CMAKE", "cmake")
CPACK = os.environ.get("GASBOX_CPACK", "cpack")
VERSION = "%d.%d" % sys.version_info[:2]
PACKAGE_FILES = ["__init__.py", "trajectory.py", "_gasbox.pyi", "py.typed"]


def tool(*argv, env=None, cwd=None):
    p = subprocess.run(list(argv), capture_output=True, text=True, timeout=600, env=env, cwd=cwd,
                       stdin=subprocess.DEVNULL)
    assert p.returncode == 0, "%s failed: %s %s" % (argv[0], p.stdout[-2000:], p.stderr[-2000:])
    return p.stdout


def check_package(site):
    folder = os.path.join(site, "gasbox")
    for f in PACKAGE_FILES:
        assert os.path.isfile(os.path.join(folder, f)), f
    assert len(glob.glob(os.path.join(folder, "_gasbox.cpython-*.so"))) == 1


def imports_from(site, cwd):
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PYTHONPATH"] = site
    return tool(sys.executable, "-c", "import gasbox; g = gasbox.ExactGas(); g.run(10); "
                "print(gasbox.__file__, gasbox.__version__, g.events)", env=env, cwd=cwd)


@pytest.mark.parametrize("prefix,site", [
    ("/usr", "lib/python3/dist-packages"),
    ("/usr/local", "lib/python%s/dist-packages" % VERSION),
    ("/opt/gasbox", "lib/python%s/site-packages" % VERSION),
])
def test_install_puts_it_on_that_prefixs_python_path(tmp_path, prefix, site):
    dest = tmp_path / "dest"
    env = dict(os.environ, DESTDIR=str(dest))
    tool(CMAKE, "--install", BUILD, "--prefix", prefix, env=env)
    root = str(dest) + prefix
    check_package(os.path.join(root, site))
    out = imports_from(os.path.join(root, site), str(tmp_path))
    assert out.startswith(os.path.join(root, site, "gasbox", "__init__.py"))


def test_debian_package_carries_it(tmp_path):
    tool(CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B",
         str(tmp_path / "pkg"))
    debs = glob.glob(str(tmp_path / "pkg" / "*.deb"))
    assert len(debs) == 1
    assert "python3-numpy" in tool("dpkg-deb", "-f", debs[0], "Recommends")
    tool("dpkg", "-x", debs[0], str(tmp_path / "deb"))
    site = str(tmp_path / "deb" / "usr" / "lib" / "python3" / "dist-packages")
    check_package(site)
    imports_from(site, str(tmp_path))
