# shellcheck shell=bash
# What the screenshot scripts of this folder share; each sources it as
#   . "$(dirname "$0")/screen.sh" DISPLAY "$@"
# with a display number of its own (PMVX_SHOTS_DISPLAY overrides it) and
# its arguments (the first names the build folder, default build/).
# It sets root, build, pmvx, out (the pictures' folder, PMVX_SHOTS
# overrides it) and work (a private folder removed at the end, with the
# program's settings: the logo is skipped unless keep_logo=1 was set before),
# and gives:
#   copy_samples PICS    copies the bundled samples to $work/PICS
#   start_screen         starts Xvfb and openbox
#   shot NAME [CROP]     the screen cropped (default the main window's place,
#                        770x580+125+92) into $out/NAME.png
# A script that has more to end sets on_exit to a command run first.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${2:-$root/build}" && pwd)
# shellcheck disable=SC2034  # the scripts' own
pmvx=$build/pmvx
out=${PMVX_SHOTS:-$root/docs/screenshots}
work=$(mktemp -d)
pids=
on_exit=
trap 'eval "$on_exit"; kill $pids 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/rt"
export DISPLAY=${PMVX_SHOTS_DISPLAY:-$1} XDG_RUNTIME_DIR=$work/rt XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/pmvx" "$out"
[[ ${keep_logo:-0} == 1 ]] || printf '[PM_ControlPanel]\nLogoDisplayTime=0\n' >"$XDG_CONFIG_HOME/pmvx/settings.ini"

copy_samples() {
  mkdir -p "$work/$1"
  cp "$root"/samples/* "$work/$1/"
}

start_screen() {
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -noreset >/dev/null 2>&1 &
  pids="$pids $!"
  sleep 1
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    pids="$pids $!"
    sleep 1
  fi
}

shot() {
  import -window root "$work/full.png"
  convert "$work/full.png" -crop "${2:-770x580+125+92}" +repage -colors 192 "PNG8:$out/$1.png"
}
