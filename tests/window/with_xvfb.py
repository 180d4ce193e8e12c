"""Runs a command under a virtual X server of its own, as xvfb-run does, except that the server
picks a free display number itself (-displayfd): any number of these run side by side, from
one CTest or from several (the release and the sanitizer builds' tests at once).

    with_xvfb.py [Xvfb arguments...] -- command [arguments...]

Ends with the command's exit code; 1 when the server does not start (its messages follow)."""
import os
import subprocess
import sys
import tempfile


def main():
    sep = sys.argv.index("--")
    server_args, command = sys.argv[1:sep], sys.argv[sep + 1:]
    with tempfile.TemporaryFile() as log:
        r, w = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(w)] + server_args, pass_fds=(w,),
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        os.close(w)
        with os.fdopen(r) as ready:
            number = ready.readline().strip()
        try:
            if not number:
                server.wait(timeout=30)
                log.seek(0)
                sys.stderr.write("with_xvfb: Xvfb did not start:\n" +
                                 log.read().decode(errors="replace"))
                return 1
            return subprocess.call(command, env=dict(os.environ, DISPLAY=":" + number))
        finally:
            server.terminate()
            try:
                server.wait(timeout=30)
            except subprocess.TimeoutExpired:
                server.kill()
                server.wait()


if __name__ == "__main__":
    sys.exit(main())
