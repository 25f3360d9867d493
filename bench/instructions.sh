#!/usr/bin/env bash
# The instructions of the DADS-U import (bench_dadsu 13: 19 704 persons) and
# of the IFC and medal valuations (bench_valorisation 10000), counted by
# valgrind --tool=callgrind, beside those of commit 67c1f4f6 counted the same
# way: the goal is at most as many. Prints each count, the reference and
# whether the goal is met; exit status 2 when one is not, 1 when a count
# cannot be read (a bench missing or failing, a function not found).
#
#   bench/instructions.sh [build folder]     (default: build-dev, else build)
#
# The import's count is its whole process (the largest of the bench's
# processes; it includes the file's generation, done before it forks); the
# valuations' are CalculeIFCSalaries (its two runs) and
# CalculeMedaillesSalaries alone (--toggle-collect).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-dev}"
[ $# -eq 0 ] && [ ! -d "$build" ] && build="$root/build"
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 77; }
for programme in bench_dadsu bench_valorisation; do
  [ -x "$build/$programme" ] || { echo "$build/$programme: no such program (build the benches first)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Commit 67c1f4f6's counts, measured the same way (instructions).
readonly AVANT_IMPORT=5314781203 AVANT_IFC=1681695943 AVANT_MEDAILLES=858769555

statut=0
verdict() { # name count reference what-it-was-read-from
  if ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "$1: no instruction count could be read from $4:" >&2
    tail -20 "$4" >&2
    exit 1
  fi
  local texte="$1: $(($2 / 1000000)) M instructions, commit 67c1f4f6 $(($3 / 1000000)) M"
  if (($2 <= $3)); then echo "$texte: goal met"
  else echo "$texte: goal NOT MET"; statut=2; fi
}

valgrind --tool=callgrind --callgrind-out-file="$work/import.%p" "$build/bench_dadsu" 13 "$work/dadsu" >"$work/import.log" 2>&1 || true
import=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/import.log" | sort -n | tail -1)
verdict "DADS-U import, 13 MB" "$import" "$AVANT_IMPORT" "$work/import.log"

valgrind --tool=callgrind --callgrind-out-file="$work/valo.out" --toggle-collect='CalculeIFCSalaries*' \
  --toggle-collect='CalculeMedaillesSalaries*' "$build/bench_valorisation" 10000 "$work/valo" >"$work/valo.log" 2>&1 || true
# A function's inclusive count, its source shown as "???" (no debug
# information) or as its file, whichever the build gives.
callgrind_annotate --inclusive=yes "$work/valo.out" >"$work/valo.annotate" 2>&1 || cat "$work/valo.log" >>"$work/valo.annotate"
inclusif() { sed -n "s/^ *\([0-9,]*\) .*[ :]$1.*/\1/p" "$work/valo.annotate" | head -1 | tr -d ,; }
verdict "IFC valuation, two runs" "$(inclusif 'CalculeIFCSalaries()')" "$AVANT_IFC" "$work/valo.annotate"
verdict "medal valuation" "$(inclusif 'CalculeMedaillesSalaries(')" "$AVANT_MEDAILLES" "$work/valo.annotate"
exit $statut
