#!/usr/bin/env bash
# Regenerates every fixture: runs each make_*.sh beside this script.  The
# fixtures are committed; run this only to remake them.
set -euo pipefail
cd "$(dirname "$0")"
for s in make_*.sh; do
  [[ $s == make_all.sh ]] && continue
  echo "== $s"
  bash "$s"
done
