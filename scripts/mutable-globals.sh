#!/usr/bin/env bash
# Lists the program's mutable variables at file scope and its function-local statics (the
# module state a test has to reset), one a line: scripts/mutable-globals.sh [tree] | wc -l
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
{
  grep -rnE '^(static +|extern +)?[A-Za-z_][A-Za-z0-9_:<>, *()]* +[A-Za-z_][A-Za-z0-9_:]*( *=[^=].*| *\{.*\})?;$' \
    --include=*.cpp --include=*.h platform ui app charts sim |
    grep -vE '\btypedef\b' |
    grep -vE ':\s*(return|using|typedef|namespace|class|struct|enum|friend|template)\b' |
    grep -vE '\b(const|constexpr)\b' | grep -v '^[^:]*:[0-9]*:extern' |
    grep -vE '[a-z][A-Za-z0-9_]*\([^()]*=[^()]*\);$' || true
  grep -rnE '^\s+static +[A-Za-z_][A-Za-z0-9_:<>, *()]* +[A-Za-z_][A-Za-z0-9_:]*( *=[^=].*| *\{.*\})?;$' \
    --include=*.cpp --include=*.h platform ui app charts sim | grep -vE '\b(const|constexpr)\b' || true
} | sort -u
