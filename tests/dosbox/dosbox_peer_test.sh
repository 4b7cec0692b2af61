#!/usr/bin/env bash
# TVK.EXE for DOS on a peer PC: DOSBox 0.74 under a virtual X display, with real key
# events. Shows that tvk installs with its messages, that a Ctrl tap switches to Cyrillic
# so that the next keys reach a program reading INT 16h as the driver's Cyrillic codes,
# that the 26th line shows the clock, and that a second start finds the resident copy.
# Exits 77 (skipped) when dosbox, Xvfb or
# xdotool is missing.
#
#   dosbox_peer_test.sh TVK_EXE PROGRAMS_DIR WORK_DIR
set -euo pipefail

tvk=$1
programs=$2
work=$3

for tool in dosbox Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (tools/install-deps.sh --tests installs it)"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work/c" "$work/captures"
cp "$tvk" "$work/c/TVK.EXE"
cp "$programs/KEYS16.COM" "$programs/SCRDUMP.COM" "$work/c/"

cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
captures=$work/captures
[cpu]
core=normal
cputype=386
cycles=20000
[mixer]
nosound=true
[dos]
keyboardlayout=none
[autoexec]
mount c $work/c
c:
TVK > INSTALL.TXT
KEYS16 > KEYS.TXT
SCRDUMP
TVK > AGAIN.TXT
exit
CONF

xvfb_pid=""
dosbox_pid=""
cleanup() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own: the first free number from 90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do
  xdotool getmouselocation >/dev/null 2>&1 && break
  sleep 0.1
done

SDL_AUDIODRIVER=dummy dosbox -conf "$work/dosbox.conf" >"$work/dosbox.log" 2>&1 &
dosbox_pid=$!

# The window, then the program waiting for keys (its output file appears when it starts).
window=""
for _ in $(seq 100); do
  window=$(xdotool search --class dosbox 2>/dev/null | head -1 || true)
  [ -n "$window" ] && [ -e "$work/c/KEYS.TXT" ] && break
  sleep 0.1
done
if [ -z "$window" ] || [ ! -e "$work/c/KEYS.TXT" ]; then
  echo "DOSBox did not reach the key reader"; cat "$work/dosbox.log"; exit 1
fi
sleep 1
xdotool windowfocus --sync "$window" 2>/dev/null || true
# XTEST events; a single modifier by its keycode (Control_L in Xvfb's default keymap),
# so that only the left Ctrl is pressed.
ctrl_keycode=37
tap_ctrl() {
  xdotool keydown "$ctrl_keycode"
  sleep 0.1
  xdotool keyup "$ctrl_keycode"
  sleep 0.3
}
xdotool key --delay 150 q w
sleep 0.3
tap_ctrl
xdotool key --delay 150 q w
sleep 0.3
tap_ctrl
# The 26th line as a user sees it, kept for whoever reads the test's folder.
xdotool key ctrl+F5
sleep 1
xdotool key Escape

for _ in $(seq 100); do
  kill -0 "$dosbox_pid" 2>/dev/null || break
  sleep 0.1
done
dosbox_pid=""

failed=0
install=$(tr -d '\r' <"$work/c/INSTALL.TXT")
for line in "Tavrik Cyrillic driver, version 1.0" "VGA Color video"; do
  if ! grep -qxF "$line" <<<"$install"; then
    echo "TVK did not say \"$line\"; it said:"; echo "$install"; failed=1
  fi
done
# Latin q and w, then the same keys in the Cyrillic layout the configured TVK.EXE starts
# with, as the virtual PC's run of the same keys shows them (e2e/guest_keys16).
keys=$(tr -d '\r\n' <"$work/c/KEYS.TXT")
if [ "$keys" != "71 77 BF A2 " ]; then
  echo "keys read through INT 16h: '$keys', expected '71 77 BF A2 '"; failed=1
fi
if [ ! -s "$work/c/SCREEN.BIN" ]; then
  echo "SCRDUMP wrote no SCREEN.BIN"; failed=1
else
  # Row 26: every other byte is a character; the clock reads hh:mm:ss.
  line26=$(tail -c 160 "$work/c/SCREEN.BIN" | od -An -v -tu1 | tr -s ' ' '\n' | sed -n '2~2p' |
           awk '{printf "%c", ($1 >= 32 && $1 < 127) ? $1 : 46}')
  if ! grep -qE '[ 0-9][0-9]:[0-5][0-9]:[0-5][0-9] [ap]m' <<<"$line26"; then
    echo "the 26th line shows no clock: '$line26'"; failed=1
  fi
fi
again=$(tr -d '\r' <"$work/c/AGAIN.TXT" 2>/dev/null || true)
if ! grep -qxF "Already installed" <<<"$again"; then
  echo "a second TVK did not find the resident one; it said:"; echo "$again"; failed=1
fi
ls "$work/captures"/*.png >/dev/null 2>&1 || echo "note: no screenshot was captured"
exit $failed
