#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests:
#   scripts/test-cupsd.sh start DIR   a scheduler whose socket, output, spool
#                                     and logs are reachable under DIR
#   scripts/test-cupsd.sh stop DIR    stops the scheduler started there, by its pid
# It listens only on DIR/cups.sock (tests set CUPS_SERVER to it) and has two
# queues writing to files: "colour" (the generic PostScript driver), the
# default, into DIR/out/colour.ps, and "mono" (the same driver saying it has
# no colour) into DIR/out/mono.ps.  cupsd runs its filters as lp, who must
# reach the spool, so the scheduler's own folder is a fresh one in /tmp
# (DIR may lie below a folder only root enters) and DIR holds links to it.
# Without root, or without cupsd, start says why and leaves no socket, and
# the tests that need the scheduler skip.
set -uo pipefail
cmd=${1:-}
dir=${2:-}
[[ -n $cmd && -n $dir ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop() {
  if [[ -f $dir/cupsd.pid ]]; then
    pid=$(cat "$dir/cupsd.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    rm -f "$dir/cupsd.pid"
  fi
  if [[ -f $dir/root ]]; then
    real=$(cat "$dir/root")
    [[ $real == /tmp/pmvx-cupsd-* ]] && rm -rf "$real"
    rm -f "$dir/root"
  fi
}

# Leaves DIR without a socket, so the tests skip or fail with the reason.
give_up() {
  echo "test-cupsd: $1"
  stop
  rm -f "$dir/cups.sock"
  exit 0
}

if [[ $cmd == stop ]]; then
  stop
  exit 0
fi
[[ $cmd == start ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop
rm -rf "$dir"
mkdir -p "$dir"
[[ $(id -u) -eq 0 ]] || give_up "not root, so no private cupsd (it runs its filters as lp)"
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
[[ -x $cupsd ]] || give_up "cupsd is not installed (scripts/install-deps.sh installs it)"
real=$(mktemp -d /tmp/pmvx-cupsd-XXXXXX) || give_up "no folder in /tmp"
echo "$real" >"$dir/root"
chmod 755 "$real"
mkdir -p "$real"/{etc/ppd,spool/tmp,cache,state,log,out}
chown lp "$real"/out "$real"/spool/tmp 2>/dev/null
for name in cups.sock out spool log; do ln -s "$real/$name" "$dir/$name"; done
cat >"$real/etc/cupsd.conf" <<CONF
Listen $real/cups.sock
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$real/etc/cups-files.conf" <<CONF
ServerRoot $real/etc
RequestRoot $real/spool
CacheDir $real/cache
StateDir $real/state
TempDir $real/spool/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $real/log/access_log
ErrorLog $real/log/error_log
PageLog $real/log/page_log
FileDevice Yes
User lp
Group lp
CONF
"$cupsd" -f -c "$real/etc/cupsd.conf" -s "$real/etc/cups-files.conf" >"$real/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER=$real/cups.sock
for _ in $(seq 100); do
  [[ -S $real/cups.sock ]] && lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || give_up "cupsd did not start: $(tail -3 "$real/log/cupsd.out" "$real/log/error_log" 2>/dev/null)"
{ lpadmin -p colour -E -v "file://$real/out/colour.ps" -m drv:///sample.drv/generic.ppd &&
  sed 's/^\*ColorDevice:.*/*ColorDevice: False/' "$real/etc/ppd/colour.ppd" >"$real/mono.ppd" &&
  lpadmin -p mono -E -v "file://$real/out/mono.ps" -P "$real/mono.ppd" &&
  lpadmin -d colour; } 2>&1 | grep -v 'drivers are deprecated' || true
[[ $(lpstat -d 2>/dev/null) == *colour* ]] || give_up "the queues could not be made"
echo "test-cupsd: cupsd $(cat "$dir/cupsd.pid") on $dir/cups.sock"
