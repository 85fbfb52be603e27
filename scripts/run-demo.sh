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
# With a display ($DISPLAY set) korva opens its 800 x 480 window and runs until closed; the
# operator plays the show from the panel. Without one it runs the demo player headless
# (korva --demo) on Qt's offscreen platform for the run time (default 20000 ms): the player
# logs on user "Demo", opens show "Demo" and takes its presets one after the other, each for
# its programmed duration. korva writes a picture of every page it passes through and of
# the live page every few seconds to the screenshot folder, headless Chromium (when
# installed) a picture of the panel, and the script ends with what the wall received: the
# takes ("1TK") and the commands (lines) of each unit and of the router.
#
# The demo's administrator password is the default one, "Tamarind". User "Demo" (no
# password) has show "Demo": a mixer wall of four Tern2 units that korva-sim simulates on
# 127.0.0.2 to 127.0.0.5, with four live sources and a preset for each (three seconds on
# air each), and a matrix router on 127.0.0.6 (Shows, Use or modify show, Open show; or
# hold Cancel and press Fade to black on the console to start the demo player, Save pauses
# it, Cancel stops it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVA_BUILD:-$root/build}
demo=${KORVA_DEMO:-$build/demo}
shots=$demo/screenshots
run_time=20000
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

# The demo show: the headless run always plays it as new; with a display it is written once
# (delete $demo/data/Demo to get it back as new), so that what the operator changed stays.
if [ -z "${DISPLAY:-}" ] || [ ! -d "$demo/data/Demo/Demo" ]; then
  "$build/tools/demo/korva-demo-show" "$demo/data" --first 127.0.0.2 --units 4 --port 10500
fi

# 4. The demo show's wall (four Tern2 units) and router, simulated until the demo ends; the
#    script asks them at the end what they received. Then the simulated console on a
#    pseudo-terminal; it ends when its standard input closes.
units="demo1 demo2 demo3 demo4 router"
fifos=$(mktemp -d)
mkfifo "$fifos/in" "$fifos/out"
"$build/tools/sim/korva-sim" devices --wall 4:127.0.0.2:10500:name=demo \
  --device matrix:tcp:127.0.0.6:10500:model=Extron_Matrix_Switcher_1616:name=router \
  <"$fifos/in" >"$fifos/out" 2>"$demo/devices.log" &
devices_pid=$!
exec {dev_in}>"$fifos/in" {dev_out}<"$fifos/out"
rm -rf "$fifos"
while read -r line <&"$dev_out"; do
  case "$line" in
    "ok ready"*) break ;;
    error*) echo "korva-sim devices: $line" >&2; exit 1 ;;
  esac
done
coproc SIM { exec "$build/tools/sim/korva-sim" console --quit-on-eof --log-file "$demo/console-frames.log" --panel "$panel"; }
sim_in=${SIM[1]}
cleanup() {
  { echo quit >&"$dev_in"; } 2>/dev/null || true
  exec {dev_in}>&- 2>/dev/null || true
  exec {sim_in}>&- 2>/dev/null || true
  wait "$SIM_PID" 2>/dev/null || true
  exec {dev_out}<&- 2>/dev/null || true
  wait "$devices_pid" 2>/dev/null || true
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

# A picture of the panel as a browser shows it (headless Chromium), when there is one.
panel_picture() {
  local browser
  browser=$(command -v chromium || command -v chromium-browser || true)
  if [ -z "$browser" ]; then
    echo "panel picture skipped: chromium is not installed"
    return
  fi
  local profile
  profile=$(mktemp -d)
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
  timeout 60 "$browser" "${sandbox[@]}" --headless=new --disable-gpu --no-first-run --hide-scrollbars \
    --user-data-dir="$profile" --window-size=1280,640 --virtual-time-budget=3000 \
    --screenshot="$shots/panel.png" "$panel_url" >/dev/null 2>&1 || true
  rm -rf "$profile"
  if [ -s "$shots/panel.png" ]; then echo "screenshot $shots/panel.png"; else echo "panel picture failed"; fi
}

# What each unit of the wall, and the router, received: takes ("1TK") and commands (lines).
wall_summary() {
  echo "what the wall received:"
  printf '  %-8s %6s %9s\n' unit takes commands
  local unit answer
  for unit in $units; do
    echo "received $unit" >&"$dev_in"
    read -r answer <&"$dev_out" || answer=""
    case "$answer" in
      ok*) ;;
      *) printf '  %-8s %s\n' "$unit" "no answer ($answer)"; continue ;;
    esac
    printf '%s\n' "${answer#ok }" >"$demo/received-$unit.txt"
    # A router's commands are lines; a Tern2 unit's end with their two-letter code (or are
    # the ping "?" and the read-back request "#"), one after the other.
    local commands
    if grep -q '\\n' <<<"$answer"; then
      commands=$(grep -o '\\n' <<<"$answer" | wc -l)
    else
      commands=$(grep -oE '[A-Za-z]{2}|[?#]' <<<"${answer#ok }" | wc -l)
    fi
    printf '  %-8s %6d %9d\n' "$unit" "$(grep -o '1TK' <<<"$answer" | wc -l)" "$commands"
  done
}

# 5. The console application.
export KORVA_INI=$demo/korva.ini
if [ -n "${DISPLAY:-}" ]; then
  echo "korva: in a window (close it to end the demo)"
  "$build/src/shell/korva"
else
  echo "korva: no display, the demo player runs offscreen for $run_time ms; pictures in $shots"
  rm -rf "$shots"
  mkdir -p "$shots"
  QT_QPA_PLATFORM=offscreen "$build/src/shell/korva" --demo --screenshots "$shots" --run-time "$run_time" &
  korva_pid=$!
  # The panel while the player takes presets.
  sleep $(((run_time / 2) / 1000))
  panel_picture
  wait "$korva_pid" || true
  ls -1 "$shots"
  wall_summary
  echo "the bytes each one received: $demo/received-*.txt"
fi
