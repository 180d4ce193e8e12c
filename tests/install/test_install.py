"""The program as a user installs it: `cmake --install` into a prefix that is then moved, and
the Debian package unpacked with dpkg -x. From another directory the installed gasbox finds its
font and its demo recordings and writes its snapshot; lintian accepts the package, appstreamcli
the metainfo, desktop-file-validate the desktop entry, and the man pages render without
warnings."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "support"))
import run_gasbox as u  # noqa: E402

BUILD = os.environ["GASBOX_BUILD_DIR"]
SOURCE = os.environ["GASBOX_SOURCE_DIR"]
CMAKE = os.environ.get("GASBOX_CMAKE", "cmake")
CPACK = os.environ.get("GASBOX_CPACK", "cpack")
FRAMES = "40"
METAINFO = "org.gasbox.gasbox.metainfo.xml"


def tool(*argv, cwd=None):
    p = subprocess.run(list(argv), cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=600)
    return p.returncode, p.stdout, p.stderr


def shipped_demos():
    return sorted(os.path.basename(p) for p in glob.glob(os.path.join(SOURCE, "data", "*.dem")))


def png_size(path):
    img = u.read_png(path)
    return (img.width, img.height)


def check_layout(root, what):
    """Every file in its place under the prefix root."""
    expected = ["bin/gasbox", "bin/gasbox-sim", "share/gasbox/FONTS.FNT",
                "share/man/man1/gasbox.1.gz", "share/man/man1/gasbox-sim.1.gz",
                "share/applications/gasbox.desktop", "share/metainfo/" + METAINFO,
                "share/doc/gasbox/copyright"]
    expected += ["share/gasbox/" + d for d in shipped_demos()]
    for rel in expected:
        u.check(os.path.isfile(os.path.join(root, rel)), "%s: %s installed" % (what, rel))
    for size in (64, 128, 256):
        icon = os.path.join(root, "share/icons/hicolor/%dx%d/apps/gasbox.png" % (size, size))
        u.check(os.path.isfile(icon) and png_size(icon) == (size, size),
                "%s: the %d px icon is a %d x %d PNG" % (what, size, size, size))


def demos_in(root):
    """The demos the installed tree holds: every one of data/ must be there."""
    demos = shipped_demos()
    u.check(demos, "data/ ships demo recordings")
    for name in demos:
        u.check(os.path.isfile(os.path.join(root, "share", "gasbox", name)),
                "%s is installed" % name)
    return demos


def check_runs(root, work, demos, what):
    """The installed program run from work, a directory of its own: snapshot written, the
    demos found by their bare names, the font read from root/share/gasbox."""
    binary = os.path.join(root, "bin", "gasbox")
    data = os.path.join(root, "share", "gasbox")
    shot = os.path.join(work, "shot.png")
    r = u.run(binary, env={"GASBOX_FRAMES": FRAMES, "GASBOX_SNAPSHOT": shot}, cwd=work)
    u.check(r.code == 0 and os.path.isfile(shot), "%s: runs headless, writes its snapshot" % what,
            r)
    ref = os.path.join(work, "ref.png")
    u.run(u.gasbox(), env={"GASBOX_FRAMES": FRAMES, "GASBOX_SNAPSHOT": ref}, cwd=work)
    u.check(os.path.isfile(shot) and u.same_picture(shot, ref),
            "%s: the same screen as the built program" % what)

    for demo in demos:
        shot = os.path.join(work, demo + ".png")
        r = u.run(binary, env={"GASBOX_PLAYBACK": demo, "GASBOX_FRAMES": FRAMES,
                               "GASBOX_SNAPSHOT": shot}, cwd=work)
        u.check(r.code == 0 and os.path.isfile(shot), "%s: plays %s by its name" % (what, demo), r)
        ref = os.path.join(work, demo + ".ref.png")
        u.run(u.gasbox(), env={"GASBOX_PLAYBACK": os.path.join(data, demo),
                               "GASBOX_FRAMES": FRAMES, "GASBOX_SNAPSHOT": ref}, cwd=work)
        u.check(os.path.isfile(shot) and u.same_picture(shot, ref),
                "%s: %s replays to the screen of the same recording" % (what, demo))

    r = u.run(os.path.join(root, "bin", "gasbox-sim"), args=["--frames", "1"], cwd=work)
    u.check(r.code == 0 and r.stdout.startswith("frame,disk,x,y,vx,vy\n"),
            "%s: gasbox-sim prints its CSV" % what, r)

    # Which font it read: a short one in the data directory stops it with 100 naming that file,
    # and none at all with 2 naming the data directory among the places.
    font = os.path.join(data, "FONTS.FNT")
    keep = os.path.join(work, "FONTS.keep")
    shutil.move(font, keep)
    with open(font, "wb") as f:
        f.write(b"\0" * 100)
    r = u.run(binary, env={"GASBOX_FRAMES": "1"}, cwd=work)
    u.check(r.code == 100 and font in r.stdout,
            "%s: the font is read from %s" % (what, font), r)
    os.remove(font)
    r = u.run(binary, env={"GASBOX_FRAMES": "1"}, cwd=work)
    u.check(r.code == 2 and ("looked in the current directory, %s, %s" %
                             (os.path.join(root, "bin"), data)) in r.stdout,
            "%s: a missing font names the places, the data directory among them" % what, r)
    shutil.move(keep, font)


def check_desktop_files(root, what):
    for page in ("gasbox.1.gz", "gasbox-sim.1.gz"):
        code, out, err = tool("man", "--warnings", "-l", os.path.join(root, "share/man/man1", page))
        u.check(code == 0 and out.strip() and not err.strip(),
                "%s: man --warnings -l %s renders cleanly" % (what, page), err)
    code, out, err = tool("appstreamcli", "validate", "--no-net",
                          os.path.join(root, "share/metainfo", METAINFO))
    print("appstreamcli validate:", out.strip(), err.strip())
    u.check(code == 0, "%s: appstreamcli validate accepts the metainfo" % what, out + err)
    code, out, err = tool("desktop-file-validate",
                          os.path.join(root, "share/applications/gasbox.desktop"))
    print("desktop-file-validate:", (out + err).strip())
    u.check(code == 0 and "error" not in (out + err),
            "%s: desktop-file-validate accepts the desktop entry" % what, out + err)


def main():
    for t in ("man", "appstreamcli", "desktop-file-validate", "lintian", "dpkg-deb"):
        if shutil.which(t) is None:
            u.fail("%s is missing: bash scripts/deps.sh test installs it" % t)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = os.path.realpath(tmp)  # the program names the places by their real paths
        work = os.path.join(tmp, "work")
        os.makedirs(work)

        # Installed, then moved: nothing may remember the prefix it was installed to.
        prefix = os.path.join(tmp, "prefix")
        code, out, err = tool(CMAKE, "--install", BUILD, "--prefix", prefix)
        if code != 0:
            u.fail("cmake --install failed: %s %s" % (out[-2000:], err[-2000:]))
        moved = os.path.join(tmp, "moved", "elsewhere")
        os.makedirs(os.path.dirname(moved))
        shutil.move(prefix, moved)
        check_layout(moved, "moved prefix")
        check_runs(moved, work, demos_in(moved), "moved prefix")
        check_desktop_files(moved, "moved prefix")

        # The Debian package.
        pkgdir = os.path.join(tmp, "pkg")
        code, out, err = tool(CPACK, "-G", "DEB", "--config",
                              os.path.join(BUILD, "CPackConfig.cmake"), "-B", pkgdir)
        debs = glob.glob(os.path.join(pkgdir, "*.deb"))
        if code != 0 or len(debs) != 1:
            u.fail("cpack -G DEB made no package: %s %s" % (out[-2000:], err[-2000:]))
        deb = debs[0]
        code, depends, err = tool("dpkg-deb", "-f", deb, "Depends")
        print("Depends:", depends.strip())
        for lib in ("libsdl2", "libpng"):
            u.check(lib in depends, "the package depends on the %s run-time library" % lib,
                    depends)
        code, out, err = tool("lintian", "--no-tag-display-limit", deb)
        print("lintian:\n" + out.strip())
        errors = [line for line in out.splitlines() if line.startswith("E:")]
        u.check(not errors and code == 0, "lintian: no errors", errors or err)

        unpacked = os.path.join(tmp, "deb")
        code, out, err = tool("dpkg", "-x", deb, unpacked)
        u.check(code == 0, "dpkg -x unpacks the package", err)
        root = os.path.join(unpacked, "usr")
        check_layout(root, "package")
        check_runs(root, work, demos_in(root), "package")
        check_desktop_files(root, "package")
    u.finish()


if __name__ == "__main__":
    main()
