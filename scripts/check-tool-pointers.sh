#!/usr/bin/env bash
# Shows each tool's mouse pointer over the slides as the X server has it
# (screenshots leave the pointer out): pmvx under Xvfb with openbox on the
# bundled samples, each tool chosen by its key (Alt+B, Alt+A, Alt+D, Alt+4),
# the mouse moved over the first slide, the pointer read through XFixes.
# Prints the size, hot spot and a hash of each and writes it as a PNG into
# the output folder; exits 1 when a tool shows the arrow or two tools share a
# pointer.  Needs xvfb, openbox, xdotool, gcc, libx11-dev, libxfixes-dev and
# imagemagick.
# Usage: scripts/check-tool-pointers.sh [build dir] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pmvx=$(cd "${1:-$root/build}" && pwd)/pmvx
out=${2:-$(mktemp -d)}
work=$(mktemp -d)
trap 'kill ${pids:-} 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=:123 XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_DATA_HOME=$work/data
chmod 700 "$work"
mkdir -p "$XDG_CONFIG_HOME/pmvx" "$work/x/pics" "$out"
printf '[PM_ControlPanel]\nLogoDisplayTime=0\n' > "$XDG_CONFIG_HOME/pmvx/settings.ini"
cp "$root"/samples/* "$work/x/pics/"

cat > "$work/cursor.c" <<'EOF'
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
/* The current cursor: "WxH hot X,Y hash H", and its pels as a PAM file. */
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  XFixesCursorImage* c = d ? XFixesGetCursorImage(d) : NULL;
  if (!c) return 2;
  unsigned long h = 5381;
  FILE* f = argc > 1 ? fopen(argv[1], "wb") : NULL;
  if (f) fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", c->width, c->height);
  for (int i = 0; i < c->width * c->height; i++) {
    unsigned long p = c->pixels[i];
    unsigned char px[4] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p, (unsigned char)(p >> 24)};
    h = (h * 33 + (p & 0xffffffffUL)) & 0xffffffffUL;
    if (f) fwrite(px, 1, 4, f);
  }
  if (f) fclose(f);
  printf("%dx%d hot %d,%d hash %08lx\n", c->width, c->height, c->xhot, c->yhot, h);
  return 0;
}
EOF
gcc -O2 -o "$work/cursor" "$work/cursor.c" -lX11 -lXfixes

Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 & pids="$!"
sleep 1
openbox >/dev/null 2>&1 & pids="$pids $!"
sleep 1
(cd "$work/x" && exec "$pmvx" pics) & pids="$pids $!"
sleep 3
w=$(xdotool search --name '^PM Vexa$' | head -1)
xdotool windowactivate --sync "$w"
eval "$(xdotool getwindowgeometry --shell "$w")"
# The first slide: a short slide group sits at the bottom left of the window.
px=$((X + 80)) py=$((Y + HEIGHT - 110))

bad=0
declare -A seen
for tool in B:browser A:annotator D:deleter 4:external; do
  key=${tool%%:*} name=${tool#*:}
  xdotool key "alt+${key,,}"; sleep 0.5
  xdotool mousemove $((px + 10)) $((py + 10)); sleep 0.2
  xdotool mousemove "$px" "$py"; sleep 0.5
  line=$("$work/cursor" "$work/$name.pam")
  convert "$work/$name.pam" "$out/pointer-$name.png"
  echo "$name: $line"
  hash=${line##* }
  if [[ $line == 24x24* ]]; then echo "  $name shows the arrow"; bad=1; fi
  if [[ -n ${seen[$hash]:-} ]]; then echo "  $name shows the pointer of ${seen[$hash]}"; bad=1; fi
  seen[$hash]=$name
done
echo "pointers written to $out"
exit $bad
