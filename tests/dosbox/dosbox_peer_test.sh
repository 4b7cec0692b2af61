#!/usr/bin/env bash
# TVK.EXE for DOS on a peer PC: DOSBox 0.74 under a virtual X display, with real key
# events. Shows that tvk installs with its messages, that a Ctrl tap switches to Cyrillic
# so that the next keys reach a program reading INT 16h as the driver's Cyrillic codes,
# that the 26th line shows the clock, and that a second start finds the resident copy.
# Then TVKCFG.EXE for DOS, run in DOSBox with real keys, saves Russian JCUKEN as the
# custom table into the file: the file is the one the same keys save in the virtual PC,
# and the next start on DOSBox gives the keys the virtual PC gives with it. Exits 77
# (skipped) when dosbox, Xvfb or xdotool is missing.
#
#   dosbox_peer_test.sh DOS_DRIVE_DIR PROGRAMS_DIR WORK_DIR TAVRIK
# (DOS_DRIVE_DIR holds TVK.EXE and TVKCFG.EXE for DOS and RUJCUKEN.TBL.)
set -euo pipefail

drive=$1
programs=$2
work=$3
tavrik=$4

for tool in dosbox Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed (tools/install-deps.sh --tests installs it)"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work/c" "$work/captures"
cp "$drive/TVK.EXE" "$work/c/TVK.EXE"
cp "$programs/KEYS16.COM" "$programs/SCRDUMP.COM" "$work/c/"

xvfb_pid=""
dosbox_pid=""
cleanup() {
  [ -n "$dosbox_pid" ] && kill "$dosbox_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own for each DOSBox session (this Xvfb can stop answering once a
# client has gone): a free number from 90 on, tried until one answers (other tests start
# displays too, and one can take a number between the look and the start).
start_display() {
  local display_up=0 display
  for display in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
      if DISPLAY=":$display" xdotool getmouselocation >/dev/null 2>&1; then
        display_up=1
        break
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ "$display_up" = 1 ] && break
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  done
  if [ "$display_up" != 1 ]; then
    echo "no virtual display would start"; cat "$work/xvfb.log"; exit 1
  fi
  export DISPLAY=":$display"
}

stop_display() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
}

# XTEST events; a single modifier by its keycode (Control_L in Xvfb's default keymap),
# so that only the left Ctrl is pressed.
ctrl_keycode=37
tap_ctrl() {
  xdotool keydown "$ctrl_keycode"
  sleep 0.1
  xdotool keyup "$ctrl_keycode"
  sleep 0.3
}

# write_conf NAME COMMANDS...: the DOSBox configuration that runs the commands on drive
# C: and exits.
write_conf() {
  local name=$1
  shift
  {
    printf '[sdl]\noutput=surface\n[dosbox]\ncaptures=%s\n' "$work/captures"
    printf '[cpu]\ncore=normal\ncputype=386\ncycles=20000\n[mixer]\nnosound=true\n'
    printf '[dos]\nkeyboardlayout=none\n[autoexec]\nmount c %s\nc:\n' "$work/c"
    printf '%s\n' "$@" exit
  } >"$work/$name.conf"
}

# start_dosbox NAME: DOSBox with NAME's configuration, on a display of its own; returns
# once its window is there and the file NAME.TXT on drive C: (which the commands make
# just before the program that is to get keys), with the window focused.
start_dosbox() {
  local name=$1
  start_display
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy dosbox -conf "$work/$name.conf" >"$work/$name.log" 2>&1 &
  dosbox_pid=$!
  local window=""
  # Waits end as soon as what they wait for is there; the bounds only catch a DOSBox
  # that never gets there.
  for _ in $(seq 300); do
    window=$(xdotool search --class dosbox 2>/dev/null | head -1 || true)
    [ -n "$window" ] && [ -e "$work/c/$name.TXT" ] && break
    sleep 0.1
  done
  if [ -z "$window" ] || [ ! -e "$work/c/$name.TXT" ]; then
    echo "DOSBox did not reach the program for the keys"; tail -5 "$work/$name.log"; exit 1
  fi
  sleep 1
  xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# end_dosbox: waits for DOSBox to leave (its last command is "exit").
end_dosbox() {
  for _ in $(seq 300); do
    kill -0 "$dosbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$dosbox_pid" 2>/dev/null || true
  dosbox_pid=""
  stop_display
}

# A screenshot of what a user sees, kept in the test's folder. DOSBox keeps F5 for itself
# and hands the program the Ctrl press and release, the driver's Cyrillic switch; a
# second Ctrl tap switches back to Latin for the next keys.
screenshot_in_latin() {
  xdotool key ctrl+F5
  sleep 0.5
  tap_ctrl
}

# session NAME COMMANDS...: DOSBox runs the commands on drive C: and exits; KEYS16's
# output goes to NAME.TXT, and it gets q w, a Ctrl tap, q w, a Ctrl tap and Esc.
session() {
  local name=$1
  write_conf "$@"
  start_dosbox "$name"
  xdotool key --delay 150 q w
  sleep 0.3
  tap_ctrl
  xdotool key --delay 150 q w
  sleep 0.3
  tap_ctrl
  # The screen as a user sees it, kept for whoever reads the test's folder.
  xdotool key ctrl+F5
  sleep 1
  xdotool key Escape
  end_dosbox
}

text_of() {
  tr -d '\r' <"$work/c/$1" 2>/dev/null || true
}

failed=0
session KEYS "TVK > INSTALL.TXT" "KEYS16 > KEYS.TXT" SCRDUMP "TVK > AGAIN.TXT"

install=$(text_of INSTALL.TXT)
for line in "Tavrik Cyrillic driver, version 1.0" "VGA Color video"; do
  if ! grep -qxF "$line" <<<"$install"; then
    echo "TVK did not say \"$line\"; it said:"; echo "$install"; failed=1
  fi
done
# Latin q and w, then the same keys in the Cyrillic layout the configured TVK.EXE starts
# with, as the virtual PC's run of the same keys shows them (e2e/guest_keys16).
keys=$(text_of KEYS.TXT | tr -d '\n')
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
if ! grep -qxF "Already installed" <<<"$(text_of AGAIN.TXT)"; then
  echo "a second TVK did not find the resident one; it said:"; text_of AGAIN.TXT; failed=1
fi

# TVKCFG.EXE for DOS saves a change in DOSBox, with the driver resident as on the virtual
# PC's ready drive: Keyboard Translate, load the custom table from RUJCUKEN.TBL, leave,
# save. The same keys in the virtual PC (TVKCFG.EXE for DOS as guest code there) save the
# same file; the virtual PC and DOSBox then read the same keys through the driver
# started from it.
cp "$drive/TVKCFG.EXE" "$drive/RUJCUKEN.TBL" "$work/c/"
cp "$drive/TVK.EXE" "$work/c/TVK.EXE"
write_conf CONFIG "TVK > NUL" "ECHO ready > CONFIG.TXT" TVKCFG
start_dosbox CONFIG
sleep 1
xdotool key --delay 300 5 3 4
sleep 1
xdotool type --delay 150 RUJCUKEN.TBL
xdotool key Return
sleep 1
screenshot_in_latin
xdotool key --delay 300 0 0
sleep 2
screenshot_in_latin
xdotool key y
sleep 3
end_dosbox
if cmp -s "$drive/TVK.EXE" "$work/c/TVK.EXE"; then
  echo "TVKCFG in DOSBox saved no change into TVK.EXE"; failed=1
fi
mkdir -p "$work/tavrik"
cp -r "$drive" "$work/tavrik/drive"
cp "$programs/KEYS16.COM" "$work/tavrik/drive/"
printf '%s\n' "run tvkcfg" "key 5" "key 3" "key 4" idle "type RUJCUKEN.TBL\\r" idle \
  "key 0" "key 0" "type y" idle >"$work/tavrik/save.tvs"
printf '%s\n' "run keys16" "type qw" "tap lctrl" "type qw" "tap lctrl" "key esc" idle screen \
  >"$work/tavrik/keys.tvs"
"$tavrik" --headless --drive "$work/tavrik/drive" --script "$work/tavrik/save.tvs" \
  >"$work/tavrik/save.txt" 2>&1
if ! cmp "$work/tavrik/drive/TVK.EXE" "$work/c/TVK.EXE"; then
  echo "TVKCFG saved a different TVK.EXE in DOSBox than in the virtual PC"; failed=1
fi
cp "$work/c/TVK.EXE" "$work/tavrik/drive/TVK.EXE"
expected=$("$tavrik" --headless --drive "$work/tavrik/drive" --script "$work/tavrik/keys.tvs" |
           grep -E '^71 77 ' | head -1 || true)
if [ -z "$expected" ] || [ "$(sed 's/ *$//' <<<"$expected")" = "71 77 BF A2" ]; then
  echo "the configurator's change did not reach the virtual PC's keys: '$expected'"; failed=1
fi
session SAVED "TVK > INSTALL2.TXT" "KEYS16 > SAVED.TXT"
# The virtual PC's screen drops trailing blanks: so do both.
saved=$(text_of SAVED.TXT | tr -d '\n' | sed 's/ *$//')
expected=$(sed 's/ *$//' <<<"$expected")
if [ "$saved" != "$expected" ]; then
  echo "after the saved change DOSBox read '$saved', the virtual PC '$expected'"; failed=1
fi
ls "$work/captures"/*.png >/dev/null 2>&1 || echo "note: no screenshot was captured"
exit $failed
