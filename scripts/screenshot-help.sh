#!/bin/sh
# Takes docs/screenshots/help-window.png: pmvx on an Xvfb screen, the logo
# answered, F1 pressed on the main window.  Needs xvfb-run, xdotool and
# ImageMagick's import; run from the repository after a build in build/.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/docs/screenshots/help-window.png}
inner=$(mktemp)
cat >"$inner" <<'INNER'
#!/bin/sh
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
cd "$(mktemp -d)"
"$PMVX" &
pid=$!
sleep 3
xdotool key Return                       # the logo's OK
sleep 1.5
w=$(xdotool search --name "^PM Vexa$" | head -1)
xdotool windowfocus "$w"
xdotool key F1                           # help for the main window
sleep 1.5
import -window root "$OUT"
kill "$pid"
INNER
chmod +x "$inner"
PMVX="$root/build/pmvx" OUT="$out" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" "$inner"
rm -f "$inner"
echo "$out"
