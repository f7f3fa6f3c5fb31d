#!/usr/bin/env bash
# Checks the layering of the program over every #include "..." of the tree.
# From the top down:
#
#   app/                          the frame
#   tools/ browser/ output/ slides/ resources/   the subsystems, in this order
#   core/                         what every subsystem shares
#   decoders/                     the image decoders and their codecs
#   platform/                     window, graphics, file, profile, help services
#   platform/view/qt/, platform/view/headless/   the views
#
# A file may include its own folder's headers and those of any folder below
# its own; never a folder above it.  The platform's services and its views
# meet only in the view interface (pmvx/view.h): nothing in platform/ outside
# platform/view/ includes a view, the Qt view includes only its own headers
# and the platform's public ones (platform/include/), and the two views never
# include each other.  The headless view, which also carries the tests'
# automation, may read the platform's internals.
# cli/, programs/, support/, tests/, bench/ and fuzz/ stand on top and may
# include anything; nothing of the program includes them.
#
# It also checks that the README's layout section names every top-level
# folder.
#
# Usage: scripts/check-layers.sh [SOURCE_DIR]   (exit status 1 on a violation)
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root" || exit 2

# The layer of a path below the root: a rank (higher includes lower), or
# "top" for the programs and their helpers, or "unknown".
layer_of() {
  case $1 in
    app/*) echo 9 ;;
    tools/*) echo 8 ;;
    browser/*) echo 7 ;;
    output/*) echo 6 ;;
    slides/*) echo 5 ;;
    resources/*) echo 4 ;;
    core/*) echo 3 ;;
    decoders/*) echo 2 ;;
    platform/view/qt/*) echo view_qt ;;
    platform/view/headless/*) echo view_headless ;;
    platform/*) echo 1 ;;
    cli/* | programs/* | support/* | tests/* | bench/* | fuzz/* | cmake/*) echo top ;;
    *) echo unknown ;;
  esac
}

# Where an include names a file: beside the including file, then from the
# root, then from the platform's folders and the tests' folder, as the build's
# include paths find them.  Empty when it is not a file of the tree.
resolve() {
  local from_dir=$1 name=$2 c
  for c in "$from_dir/$name" "$name" "platform/$name" "platform/include/$name" "tests/$name"; do
    if [[ -f $c ]]; then
      if [[ $c == *..* ]]; then realpath --relative-to="$root" "$c"; else echo "$c"; fi
      return
    fi
  done
}

if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git -C "$root" ls-files --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print | sed 's#^\./##')
fi

bad=0
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  src=$(layer_of "$f")
  if [[ $src == unknown ]]; then
    echo "$f: the folder has no place in the layering (add it to scripts/check-layers.sh and the README)"
    bad=1
    continue
  fi
  [[ $src == top ]] && continue
  while IFS=: read -r line inc; do
    [[ $inc =~ \"([^\"]+)\" ]] || continue
    target=$(resolve "${f%/*}" "${BASH_REMATCH[1]}")
    [[ -n $target ]] || continue
    dst=$(layer_of "$target")
    ok=1
    case $src:$dst in
      view_qt:view_headless | view_headless:view_qt) ok=0 ;;
      view_qt:1) [[ $target == platform/include/* ]] || ok=0 ;;
      view_headless:1) ;;
      view_*:view_*) ;;
      *:view_*) ok=0 ;;
      view_*:*) ok=0 ;;
      *:top | *:unknown) ok=0 ;;
      *) ((dst <= src)) || ok=0 ;;
    esac
    if ((!ok)); then
      echo "$f:$line: includes $target, a folder above or beside its own"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$f")
done

# The README's layout section names every top-level folder.
if [[ -f README.md ]]; then
  layout=$(sed -n '/^## Layout/,/^## /p' README.md)
  for d in */; do
    d=${d%/}
    [[ $d == build* ]] && continue
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
      [[ -n $(git -C "$root" ls-files -- "$d" | head -1) ]] || continue
    fi
    if ! grep -qF "\`$d/" <<<"$layout"; then
      echo "README.md: the layout section does not name the folder $d/"
      bad=1
    fi
  done
fi

if ((bad)); then
  echo "check-layers: the layering is broken (the rules are at the top of scripts/check-layers.sh)"
  exit 1
fi
echo "check-layers: every include keeps to the layering"
