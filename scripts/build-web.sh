#!/usr/bin/env bash
# Builds gasbox for the web page: a folder of static files (index.html, gasbox.js, gasbox.wasm
# with FONTS.FNT inside, and the page's scripts) that any static web server can serve.
#
# Usage: scripts/build-web.sh [build dir]        (default build/web; the page lands in <dir>/site)
#
# To try it locally:
#   scripts/build-web.sh
#   python3 -m http.server 8000 --directory build/web/site
#   then open http://localhost:8000/ (http://localhost:8000/?egalo for the EGA mode;
#   ?record starts with a recording from the first frame, ready for "Download UNKNOWN.DEM").
# The page needs a web server: browsers do not load WebAssembly from file:// addresses.
#
# Needs Debian's emscripten package (installed here when missing). Its emcc runs under
# Node.js; when the machine's Node.js is not Debian's, NODE_PATH must point at Debian's
# Node modules, which this script does.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/web}

bash scripts/deps.sh web-build
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# A new build folder is built by Ninja when it is there (one configured before keeps its own).
command -v ninja >/dev/null && export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}

# The web preset of CMakePresets.json, in the given folder: the classic page and the classroom view.
emcmake cmake --preset web -B "$dir" >/dev/null
cmake --build "$dir" -j"${GASBOX_JOBS:-$(nproc)}" --target gasbox_site gasbox_classroom_site
echo "the page: $dir/site"
ls -l "$dir/site"
