#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests:
#   scripts/test-cupsd.sh start DIR   configuration, spool and queues under DIR
#   scripts/test-cupsd.sh stop DIR    stops the scheduler started there, by its pid
# It listens only on DIR/cups.sock (tests set CUPS_SERVER to it) and has two
# queues writing to files: "colour" (the generic PostScript driver), the
# default, into DIR/out/colour.ps, and "mono" (the same driver saying it has
# no colour) into DIR/out/mono.ps.  cupsd runs filters as lp, so it needs
# root; without it, or without cupsd, start says why and leaves no socket,
# and the tests that need the scheduler skip.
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
}

if [[ $cmd == stop ]]; then
  stop
  exit 0
fi
[[ $cmd == start ]] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

stop
rm -rf "$dir"
mkdir -p "$dir"
if [[ $(id -u) -ne 0 ]]; then
  echo "test-cupsd: not root, so no private cupsd (it runs its filters as lp)"
  exit 0
fi
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
if [[ ! -x $cupsd ]]; then
  echo "test-cupsd: cupsd is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi
mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,out}
chmod 755 "$dir" "$dir"/out
chown lp "$dir"/out "$dir"/spool/tmp 2>/dev/null
cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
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
cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
User lp
Group lp
CONF
"$cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER=$dir/cups.sock
for _ in $(seq 100); do
  [[ -S $dir/cups.sock ]] && lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "test-cupsd: cupsd did not start; see $dir/log"
  stop
  rm -f "$dir/cups.sock"
  exit 0
fi
lpadmin -p colour -E -v "file://$dir/out/colour.ps" -m drv:///sample.drv/generic.ppd &&
  sed 's/^\*ColorDevice:.*/*ColorDevice: False/' "$dir/etc/ppd/colour.ppd" >"$dir/mono.ppd" &&
  lpadmin -p mono -E -v "file://$dir/out/mono.ps" -P "$dir/mono.ppd" &&
  lpadmin -d colour || { echo "test-cupsd: the queues could not be made"; stop; rm -f "$dir/cups.sock"; exit 0; }
echo "test-cupsd: cupsd $(cat "$dir/cupsd.pid") on $dir/cups.sock"
