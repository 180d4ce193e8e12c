#!/usr/bin/env bash
# Lists the program's mutable variables at file scope and its function-local statics (the
# module state a test has to reset), one a line, "<source>: <variable>", as the compiler left
# them: the objects of a build that live in writable memory (.data, .bss and their
# thread-local kin; a read-only table, a vtable or a string is not there). The objects are the
# program's own (not the tests' or the benchmarks'); a WebAssembly build (build/web) is read
# from its data segments.
#   scripts/mutable-globals.sh [build dir...]          (default build/release) | wc -l
#   scripts/mutable-globals.sh --check [build dir...]  fails naming any in app/, ui/ or charts/,
#                                                      which keep none
set -euo pipefail
check=no
if [ "${1:-}" = --check ]; then
  check=yes
  shift
fi
[ $# -gt 0 ] || set -- "$(dirname "$0")/../build/release"

# The writable objects of one ELF object file, one name a line. A static's guard variable, the
# exception personality's reference and the address sanitizer's marks are the compiler's.
elf_writable() {
  objdump -t -C "$1" | awk '
    /^[0-9a-f]+ / {
      flags = substr($0, length($1) + 2, 7)
      rest = substr($0, length($1) + 10)
      split(rest, f, "\t")
      section = f[1]
      name = substr(f[2], index(f[2], " ") + 1)
      sub(/^\.hidden /, "", name)
      # objects; a thread-local one has no type letter of its own
      if (flags ~ /[dfF]/ || (flags !~ /O/ && section !~ /^\.t(data|bss)/)) next
      if (section !~ /^\.(data|bss|tdata|tbss)(\.|$)/ || section ~ /^\.data\.rel\.ro/) next
      if (name ~ /^(guard variable for |DW\.ref\.|__odr_asan[._]|___asan_gen_)/) next
      print name
    }'
}

# The same for a WebAssembly object: its data segments are named after the section and the
# variable (.bss.<mangled name>).
wasm_writable() {
  llvm-readobj --sections "$1" |
    sed -nE 's/^ *Name: \.(data|bss|tdata|tbss)\.(.+)$/\2/p' |
    grep -vE '^(_ZGV|DW\.ref\.)' | c++filt || true
}

for build in "$@"; do
  build=${build%/}
  [ -d "$build" ] || { echo "no build folder $build (build it first)" >&2; exit 2; }
  find "$build" -name '*.o' -path '*/CMakeFiles/*.dir/*' \
    ! -path "$build/tests/*" ! -path "$build/bench/*" ! -path '*/_deps/*' | sort |
    while read -r object; do
      rel=${object#"$build"/}
      folder=${rel%%/CMakeFiles/*}
      source=${rel#*/CMakeFiles/*.dir/}
      if [ "$(head -c 4 "$object" | od -An -c | tr -d ' ')" = '\0asm' ]; then
        wasm_writable "$object"
      else
        elf_writable "$object"
      fi | sed "s|^|$folder/${source%.o}: |"
    done
done | sort -u | {
  if [ $check = no ]; then
    cat
  else
    kept=$(grep -E '^(app|ui|charts)/' || true)
    if [ -n "$kept" ]; then
      echo "module state in app/, ui/ or charts/ (the program object owns its state):"
      echo "$kept"
      exit 1
    fi
    echo "no module state in app/, ui/ or charts/"
  fi
}
