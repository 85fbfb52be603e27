#!/usr/bin/env bash
# Runs the Korva console application against the simulated console (korva-sim) with a demo
# data folder, on a fresh machine: installs what is missing, builds, then starts both.
#
#   bash scripts/run-demo.sh [--screenshots FOLDER] [--run-time MS] [--panel [ADDRESS:]PORT]
#
# The simulated console serves its web panel (default: 127.0.0.1 on a free port); the script
# prints its address with the token, to open in a browser and operate the console from there.
# Another machine (a tablet) reaches it when --panel names this machine's network address,
# for example --panel 192.168.1.20:8080.
#
# With a display ($DISPLAY set) korva opens its 800 x 480 window and runs until closed.
# Without one it runs on Qt's offscreen platform, writes a picture of every page it passes
# through (splash, home page, log-on dialog, ...) to the screenshot folder, and ends after
# the run time (default 8000 ms). The demo's administrator password is the default one,
# "Tamarind". User "Demo" (no password) has show "Demo": a mixer wall of four Tern2 units that
# korva-sim simulates on 127.0.0.2 to 127.0.0.5, with four live sources and a preset for each,
# ready to take (Shows, Use or modify show, Open show).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVA_BUILD:-$root/build}
demo=${KORVA_DEMO:-$build/demo}
shots=$demo/screenshots
run_time=8000
panel=127.0.0.1:0
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshots) shots=$2; shift 2 ;;
    --run-time) run_time=$2; shift 2 ;;
    --panel) panel=$2; shift 2 ;;
    *) echo "usage: $0 [--screenshots FOLDER] [--run-time MS] [--panel [ADDRESS:]PORT]" >&2; exit 2 ;;
  esac
done

# 1. What the build needs.
if ! command -v cmake >/dev/null || ! pkg-config --exists Qt6Widgets libsodium libarchive 2>/dev/null; then
  if [ "$(id -u)" -eq 0 ]; then bash "$root/scripts/install-deps.sh"; else sudo bash "$root/scripts/install-deps.sh"; fi
fi

# 2. The two programs.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target korva korva-sim korva-demo-show

# 3. A demo data folder. The setup keeps the PC's network address as it is (127.0.0.1 is
#    never applied), so the demo changes nothing on this machine.
mkdir -p "$demo/data" "$demo/usb"
if [ ! -f "$demo/data/Setup.xml" ]; then
  printf '<?xml version="1.0"?>\n<Korva><Setup><IpAddress>127.0.0.1</IpAddress></Setup></Korva>\n' >"$demo/data/Setup.xml"
fi

# The demo show, written once (delete $demo/data/Demo to get it back as new).
if [ ! -d "$demo/data/Demo/Demo" ]; then
  "$build/tools/demo/korva-demo-show" "$demo/data" --first 127.0.0.2 --units 4 --port 10500
fi

# 4. The simulated console on a pseudo-terminal; it ends when its standard input closes.
#    The demo show's four Tern2 units run beside it until the demo ends.
"$build/tools/sim/korva-sim" devices --no-stdin --wall 4:127.0.0.2:10500:name=demo >"$demo/devices.log" 2>&1 &
devices_pid=$!
coproc SIM { exec "$build/tools/sim/korva-sim" console --quit-on-eof --log-file "$demo/console-frames.log" --panel "$panel"; }
sim_in=${SIM[1]}
cleanup() {
  kill "$devices_pid" 2>/dev/null || true
  exec {sim_in}>&- 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
}
trap cleanup EXIT
read -r first_line <&"${SIM[0]}"
port=${first_line#port }
read -r panel_line <&"${SIM[0]}"
panel_url=${panel_line#panel }
echo "korva-sim console on $port"
echo "console panel: $panel_url"

cat >"$demo/korva.ini" <<INI
; Demo settings: everything lives below $demo
[RUN]
On_Board=false
[PATH]
Data=$demo/data
Usb_Root=$demo/usb
[COM]
Port=$port
INI

# 5. The console application.
export KORVA_INI=$demo/korva.ini
if [ -n "${DISPLAY:-}" ]; then
  echo "korva: in a window (close it to end the demo)"
  "$build/src/shell/korva"
else
  echo "korva: no display, offscreen for $run_time ms; pictures in $shots"
  rm -rf "$shots"
  QT_QPA_PLATFORM=offscreen "$build/src/shell/korva" --screenshots "$shots" --run-time "$run_time"
  ls -1 "$shots"
fi
