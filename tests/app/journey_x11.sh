#!/usr/bin/env bash
# The main road as a new user meets it, with the real program under a real X
# server and window manager: a fresh home with the shipped settings (the update
# check on) and no network, the sample borehole on the command line, the
# no-connection warning dismissed, Ctrl+L, Log Settings accepted, the log drawn,
# the log exported as PDF from the viewer's tool bar, a design item nudged with
# the arrow keys and its save question, one cell edited and saved twice, a
# description's Text Editor given Ctrl+V from an empty clipboard, the
# sample batch run from the project tree, the main window closed and the
# process gone. Screenshots of each step are kept in the work folder. Each step
# waits for what it needs on the screen or on disk (a window, the page in front,
# the selection drawn, a file written), never a fixed time, so a loaded machine
# only makes the journey slower. Every wait ends by the clock, whatever one try
# costs, and a check on the screen reads only the pixels it asks about: under
# load a try that turned a whole screenshot into text took seconds.
# Usage: journey_x11.sh <welmora executable> <staged program data> <source tree> <work folder>
set -euo pipefail
exe="$1"; staged="$2"; src="$3"; work="$4"
rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
step="setting up"
fail() { echo "FAIL ($step): $*" >&2; exit 1; }
for tool in Xvfb openbox xdotool import convert pdftoppm; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps.sh adds it)"; exit 77; }
done

home="$work/home"
data="$home/ProgramData/Dunmarch/Welmora"
mkdir -p "$data" "$home/Documents" "$home/LocalAppData" "$home/config" "$home/tmp" "$home/runtime"
chmod 700 "$home/runtime"
cp "$staged/Welmora8.wrkey" "$staged/Welmora8.DnPat" "$staged/dn_sym.Sym" "$data/"
# No settings file: a new user's. The update host is one whose name never
# resolves, so the machine is offline for the program whatever the network.
cp "$src/resources/samples/BH-101.ldat8" "$work/BH-101.ldat8"

export HOME="$home" WELMORA_DOCUMENTS="$home/Documents" WELMORA_PROGRAM_DATA="$home/ProgramData"
export WELMORA_LOCAL_APP_DATA="$home/LocalAppData" XDG_CONFIG_HOME="$home/config" TMPDIR="$home/tmp"
export XDG_RUNTIME_DIR="$home/runtime" CUPS_SERVER="$work/no-print-system.sock"
export WELMORA_INSTANCE_NAME="welmora-journey-$$" WELMORA_NO_SHELL=1 WELMORA_UPDATE_BASE="https://update.invalid/"
# The X session's own libraries (D-Bus among them) keep allocations to the end
# of the process; the offscreen tests look for our leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset WELMORA_NO_UPDATE_CHECK

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# shellcheck source=x11_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x11_session.sh"
start_x11_session

shot() { import -window root "$work/$1.png" 2>/dev/null || true; }
# The visible top-level windows of the program: mapped, with a title, made by it.
visible_windows() { xdotool search --all --onlyvisible --pid "$app" --name '.+' 2>/dev/null || true; }
one_window() { [ "$(visible_windows | wc -l)" -eq 1 ]; }
# Every mapped window of the program, menus and other popups without a title too.
mapped_windows() { xdotool search --all --onlyvisible --pid "$app" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(mapped_windows)" -gt "$1" ]; }
# The first visible window whose name matches, printed; false when there is none.
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 | grep .; }
no_window_named() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
wait_window() { wait_for "$2" window_named "$1"; } # name pattern, seconds

# ---- Roads of the designer's nudge and the data editor's two saves ----

# The pixels of one colour in an image, or in the part of it that the crop
# options given cut out, "x y" a line: ImageMagick itself drops every other
# pixel, so only the few asked about are written out as text.
colour_pixels() { # image, colour, crop options...
  local image="$1" colour="$2"; shift 2
  convert "$image" "$@" -fill black +opaque "$colour" -transparent black sparse-color:- |
    tr ' ' '\n' | awk -F, 'NF >= 2 { print $1, $2 }'
}

# The blue grab handles in a window image: a point inside a selected item
# (between two handles of the row holding most of them, above their middle
# row), the leftmost handle's x and the number of blue pixels: "x y left count".
handles() {
  colour_pixels "$1" 'rgb(0,0,255)' | sort -n -k1 | awk '
      { n++; row[$2]++; xs[$2] = xs[$2] " " $1 }
      END {
        best = -1; for (y in row) if (best < 0 || row[y] > row[best]) best = y
        k = split(xs[best], a, " "); c = 0; prev = -100
        for (i = 1; i <= k; i++) { if (a[i] - prev > 3) cl[c++] = a[i]; prev = a[i] }
        cx = -1; for (i = 0; i + 1 < c; i++) if (cl[i + 1] - cl[i] >= 20) { cx = int((cl[i] + cl[i + 1]) / 2); break }
        print cx, best - 30, cl[0], n }'
}

# Rows of the main window's image in one colour: the most pixels of that
# colour in any one row of the part the crop options cut out.
widest_row() { # image, colour, crop options...
  colour_pixels "$@" | awk '{ row[$2]++ } END { m = 0; for (y in row) if (row[y] > m) m = row[y]; print m }'
}
# The main window as it is now, kept under the name given.
window_shot() { import -window "$main" "$work/$1.png" 2>/dev/null; }
# The designer's page is in front when its yellow ruler runs across the top
# quarter of the window; no other page draws a row of that yellow so wide.
designer_in_front() { # image
  [ "$(widest_row "$work/$1.png" 'rgb(255,255,0)' -crop 100%x25%+0+0)" -gt 300 ]
}
designer_shown() { window_shot "$1" && designer_in_front "$1"; }
designer_gone() { window_shot "$1" && ! designer_in_front "$1"; }
# The handles of the selection, read from a new image of the window into
# cx cy left count (of the caller); true when an item's handles are drawn and
# the image before showed the same.
handles_settled() { # image name
  local before="$cx $cy $left $count"
  window_shot "$1" || return 1
  read -r cx cy left count < <(handles "$work/$1.png")
  [ "${count:-0}" -gt 0 ] && [ "$cx" -ge 0 ] && [ "$before" = "$cx $cy $left $count" ]
}
# The selection's left handle at the x given.
left_handle_at() { # image name, x
  window_shot "$1" || return 1
  read -r _ _ left _ < <(handles "$work/$1.png")
  [ "${left:-x}" = "$2" ]
}

# The designer's page (the first tab): every body item selected, one clicked
# (the click gives the section's scroll box the focus, as a user's does), ten
# Right arrows and a Down: the items move ten pixels right and not down, the
# view stays; the design is modified, so its New asks the save question, which
# is cancelled here (the close at the end answers it No).
road_designer_nudge() {
  step="designer nudge"
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+1
  wait_for 30 designer_shown 09-designer-front \
    || { shot fail-designer-tab; fail "Ctrl+1 did not bring the designer's page to the front"; }
  xdotool key --clearmodifiers ctrl+a
  local cx=-1 cy=-1 left=-1 count=0
  wait_for 30 handles_settled 09-designer-selected \
    || { shot fail-designer-selection; fail "no selected design item found on the designer's page"; }
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove "$((X + cx))" "$((Y + cy))" click 1
  # The click keeps the selection: its handles stay where they were drawn.
  wait_for 30 handles_settled 10-designer-clicked \
    || { shot fail-designer-click; fail "the click on a selected item lost the selection"; }
  local left0="$left"
  for _ in $(seq 10); do xdotool key --clearmodifiers Right; done
  xdotool key --clearmodifiers Down
  wait_for 30 left_handle_at 11-designer-nudged "$((left0 + 10))" \
    || fail "the selection's left handle went from x $left0 to $left, not 10 pixels right (a scrolled view moves it left)"
  xdotool key --clearmodifiers ctrl+n
  local q
  q="$(wait_window '^Confirm' 10)" || { shot fail-nudge-question; fail "no save question after the nudge"; }
  shot 12-designer-save-question
  xdotool windowactivate --sync "$q" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Escape
  wait_for 10 one_window || fail "$(visible_windows | wc -l) visible top-level windows after the save question, not 1"
}

# The data file as the file system has it: a save replaces it by a new file.
file_state() { stat -c '%i %s %y' "$1" 2>/dev/null; }
file_changed() { [ "$(file_state "$1")" != "$2" ]; }
# The Lithology grid is drawn once rows of its even colour run across the
# middle of the window.
lithology_shown() {
  window_shot "$1" && [ "$(widest_row "$work/$1.png" 'rgb(221,255,221)' -gravity center -crop 100%x50%+0+0)" -gt 300 ]
}
# The column widths of a data file, one table a line ("element widths..."),
# without the name column of the header texts and notes: it is fitted to the
# names when the page is filled, and the save writes what the page shows.
stored_widths() { # file
  awk '{ sub(/\r$/, "") }
       /^\t<[a-zA-Z]+>$/ { el = $0; gsub(/[\t<>]/, "", el); w = ""; n = 0 }
       /<columnWidth>/ { n++; v = $0; gsub(/[^0-9]/, "", v)
                         if (!((el == "text" || el == "note") && n == 1)) w = w " " v }
       /^\t<\/[a-zA-Z]+>$/ { if (n) print el w; n = 0 }' "$1"
}
# The width the first text table's name column was saved with.
name_column_width() { # file
  awk '{ sub(/\r$/, "") } /^\t<text>$/ { t = 1 } t && /<columnWidth>/ { gsub(/[^0-9]/, ""); print; exit }' "$1"
}

# The borehole's page (the second tab): one cell of its Lithology page typed
# over, Ctrl+S, Ctrl+S again: the two files the same but for the stamp, every
# column width as the sample stores it but the header texts' name column, which
# shows its names whole.
road_edit_save_twice() {
  step="edit and save twice"
  local file="$work/BH-101.ldat8" before
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+2
  wait_for 30 designer_gone 13-editor-front \
    || { shot fail-editor-tab; fail "Ctrl+2 did not bring the borehole's page to the front"; }
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The Lithology tab at the editor's left, then a Base cell of its grid.
  xdotool mousemove "$((X + 261))" "$((Y + 336))" click 1
  wait_for 30 lithology_shown 13-lithology \
    || { shot fail-lithology; fail "the Lithology page did not show its grid"; }
  xdotool mousemove "$((X + 396))" "$((Y + 120))" click 1
  xdotool type --delay 50 "0.65"
  xdotool key --clearmodifiers Return
  before="$(file_state "$file")"
  xdotool key --clearmodifiers ctrl+s
  wait_for 60 file_changed "$file" "$before" || { shot fail-save-1; fail "Ctrl+S wrote no file"; }
  shot 13-cell-edited-and-saved
  cp "$file" "$work/save-1.ldat8"
  before="$(file_state "$file")"
  xdotool key --clearmodifiers ctrl+s
  wait_for 60 file_changed "$file" "$before" || { shot fail-save-2; fail "the second Ctrl+S wrote no file"; }
  cp "$file" "$work/save-2.ldat8"
  cmp -s "$src/resources/samples/BH-101.ldat8" "$work/save-1.ldat8" && fail "the edited cell did not reach the file"
  diff <(grep -v '<modified>' "$work/save-1.ldat8") <(grep -v '<modified>' "$work/save-2.ldat8") >"$work/saves.diff" \
    || fail "the second save differs from the first: $(head -c 400 "$work/saves.diff")"
  [ -n "$(stored_widths "$work/save-1.ldat8")" ] || fail "no column widths found in the saved file"
  diff <(stored_widths "$src/resources/samples/BH-101.ldat8") <(stored_widths "$work/save-1.ldat8") >"$work/widths.diff" \
    || fail "saving changed column widths: $(head -c 400 "$work/widths.diff")"
  local names; names="$(name_column_width "$work/save-1.ldat8")"
  [ "${names:-0}" -gt 80 ] || fail "the header texts' names were saved $names pixels wide, cut at the stored 80"
  only_main_window "after the saves"
}

# The Lithology page's Text Editor for one description, Ctrl+V while no program
# owns the clipboard (a fresh X server, nothing copied on this road), then
# Escape: the keys reach the editor in order, so the editor closing with the
# program still running shows the paste was taken and did nothing harmful.
road_paste_empty_clipboard() {
  step="paste from an empty clipboard"
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The Description cell of the row edited above.
  xdotool mousemove "$((X + 635))" "$((Y + 120))" click --repeat 2 --delay 80 1
  local editor
  editor="$(wait_window '^Text Editor' 30)" || { shot fail-text-editor; fail "a double click on a description opened no Text Editor"; }
  shot 14a-text-editor
  xdotool windowactivate --sync "$editor" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers ctrl+v
  xdotool key --clearmodifiers Escape
  wait_for 30 no_window_named '^Text Editor' || { shot fail-text-editor-open; fail "the Text Editor stayed open after Ctrl+V and Escape"; }
  kill -0 "$app" 2>/dev/null || fail "the program ended at Ctrl+V with an empty clipboard: $(tail -c 400 "$work/welmora.out")"
  shot 14b-after-empty-paste
  only_main_window "after the empty paste"
}

window_names() { for w in $(visible_windows); do xdotool getwindowname "$w"; done | tr '\n' '|'; }
only_main_window() { # what was done
  local count; count="$(visible_windows | wc -l)"
  [ "$count" -eq 1 ] || fail "$count visible top-level windows $1, not 1: $(window_names)"
}

# Closes a window with a key and looks that the main window is left alone.
close_to_main() { # window, key, screenshot, what was done
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers "$2"
  wait_for 10 one_window || true
  shot "$3"
  only_main_window "$4"
}

# The first start offline: the main window and, once, the warning that there is
# no connection; no error box. Dismissed, the main window is left alone.
road_first_start_offline() {
  step="first start offline"
  local warning
  warning="$(wait_window '^Warning$' 60)" || { shot fail-no-warning; fail "no no-connection warning: $(window_names)"; }
  # Time for a second box, should one come.
  sleep 2
  shot 01-start-offline
  local names; names="$(window_names)"
  [ "$(visible_windows | wc -l)" -eq 2 ] || fail "not the main window and one warning after start: $names"
  case "$names" in *Error*) fail "an error box after start: $names" ;; esac
  close_to_main "$warning" Return 01b-warning-dismissed "after the no-connection warning was dismissed"
}

# The sample batch file run from the project tree (the samples folder is a new
# user's project folder): found by typing its name in the tree, opened from the
# tree's menu, "Compile Logs", the dialog closed; no window of it stays.
road_batch_from_tree() {
  step="batch from the tree"
  local mark="$work/before-batch" dialog pdf=""
  touch "$mark"
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  eval "$(xdotool getwindowgeometry --shell "$main")"
  # The tree fills the left of the window below the project folder's box.
  xdotool mousemove "$((X + 60))" "$((Y + HEIGHT - 60))" click 1
  xdotool type --delay 50 "BH-101.b"
  local mapped; mapped="$(mapped_windows)"
  xdotool key --clearmodifiers Menu
  # The keys go to the tree's menu only once it is on the screen.
  wait_for 10 more_windows_than "$mapped" || { shot fail-tree-menu; fail "the tree's menu did not open"; }
  xdotool key --clearmodifiers Down Return
  dialog="$(wait_window '^Batch Compile' 30)" || { shot fail-batch-dialog; fail "the batch file did not open from the tree: $(window_names)"; }
  sleep 0.5
  shot 14-batch-dialog
  xdotool windowactivate --sync "$dialog" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers Return
  # Done when the PDF is there and only the dialog stands over the main window.
  batch_done() {
    pdf="$(find "$home" -name 'BH-101.pdf' -newer "$mark" 2>/dev/null | head -n1)"
    [ -n "$pdf" ] && [ "$(visible_windows | wc -l)" -eq 2 ]
  }
  wait_for 120 batch_done || true
  sleep 1
  shot 15-batch-done
  [ -n "$pdf" ] || fail "the batch wrote no PDF: $(window_names)"
  [ "$(visible_windows | wc -l)" -eq 2 ] || fail "not the main window and the batch dialog after the run: $(window_names)"
  close_to_main "$dialog" Escape 16-after-batch "after the batch from the tree"
}

step="start"
QT_QPA_PLATFORM=xcb "$exe" "$work/BH-101.ldat8" </dev/null >"$work/welmora.out" 2>&1 &
app=$!; pids+=("$app")
# A sanitizer build starts slowly.
main="$(wait_window '^Welmora' 90)" || fail "no main window appeared"
road_first_start_offline
shot 02-borehole-open

step="Ctrl+L"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers ctrl+l
settings="$(wait_window '^Log Settings' 30)" || { shot fail-ctrl-l; fail "Log Settings did not open"; }
sleep 0.5
shot 03-log-settings

step="Log Settings"
xdotool windowactivate --sync "$settings" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
sleep 0.3
shot 04-during-compile
wait_for 60 no_window_named '^Log Settings' || { shot fail-settings; fail "Log Settings stayed open"; }

step="the log"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The page area: the right part of the window, below its bars. The compile and
# the first page's drawing are done once it shows the log's colours: the
# borehole's page before it, with its grey text, shows hardly any.
crop="$((WIDTH * 2 / 3))x$((HEIGHT / 2))+$((X + WIDTH / 3 - 10))+$((Y + HEIGHT / 4))"
coloured=0
# A coloured pixel is one whose brightest and darkest channels lie more than
# 102 apart (its chroma in HCL), counted by ImageMagick over the crop alone.
# The compile's status window stands over the page until it is done, and
# while the program is busy its pixels stay on the screen after it has gone;
# its blue title bar stays below that chroma.
log_drawn() {
  one_window || return 1
  shot 05-compiled-log
  coloured="$(convert "$work/05-compiled-log.png" -crop "$crop" +repage -colorspace HCL -channel G -separate +channel \
    -threshold 40% -format '%[fx:int(mean * w * h + 0.5)]' info:)"
  [ "${coloured:-0}" -gt 2000 ]
}
wait_for 120 log_drawn || fail "no log drawn ($coloured coloured pixels in $crop)"

step="PDF export"
# The viewer's "Export as PDF" button: the red label of its icon, the lowest
# red in the window's bars (the active tab's close box lies above it).
bars="$WIDTH"x110+"$X"+"$((Y + 30))"
at="$(convert "$work/05-compiled-log.png" -crop "$bars" +repage txt:- |
  awk -F'[,: ()]+' '/^[0-9]/ { if ($3 > 180 && $4 < 90 && $5 < 90) {
    if ($2 > maxy) { maxy = $2; n = 0; sx = 0 } if ($2 == maxy) { sx += $1; n++ } } }
    END { if (n) printf "%d %d\n", sx / n, maxy }')"
[ -n "$at" ] || fail "no Export as PDF button found in the viewer's tool bar"
read -r bx by <<<"$at"
xdotool mousemove "$((X + bx))" "$((Y + 30 + by - 3))" click 1
options="$(wait_window '^PDF Export Options' 30)" || { shot fail-pdf-options; fail "PDF Export Options did not open"; }
sleep 0.5
shot 06-pdf-options
xdotool windowactivate --sync "$options" >/dev/null 2>&1 || true
xdotool key --clearmodifiers Return
# The file is done when the progress window has gone; with no program to show
# it, one status line says where it is and no box is left open.
pdf=""
pdf_written() {
  no_window_named '^PDF Export Options' || return 1
  pdf="$(find "$home" "$work" -name '*.pdf' -newer "$work/05-compiled-log.png" 2>/dev/null | head -n1)"
  [ -n "$pdf" ] && [ "$(visible_windows | wc -l)" -eq 1 ]
}
wait_for 90 pdf_written || true
sleep 1
shot 07-after-pdf-export
[ -n "$pdf" ] || fail "no PDF was written"
count="$(visible_windows | wc -l)"
[ "$count" -eq 1 ] || fail "$count visible top-level windows after the export, not 1: $(for w in $(visible_windows); do xdotool getwindowname "$w"; done | tr '\n' '|')"
pages="$(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }')"
[ "${pages:-0}" -ge 1 ] || fail "$pdf is not a PDF with a page"
pdftoppm -r 24 -f 1 -l 1 -png "$pdf" "$work/pdf-page"
page_png="$(ls "$work"/pdf-page*.png | head -n1)"
colours="$(convert "$page_png" -format '%k' info:)"
[ "$colours" -gt 16 ] || fail "the PDF's first page is blank ($colours colours)"

road_designer_nudge
road_edit_save_twice
road_paste_empty_clipboard
road_batch_from_tree

step="close"
xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
xdotool key --clearmodifiers alt+F4
# A question about the unsaved log is answered No: the log is not kept. The
# process must be gone within 30 s.
status=""
closed() {
  if ! kill -0 "$app" 2>/dev/null; then
    wait "$app" && status=0 || status=$?
    return 0
  fi
  q="$(visible_windows | grep -v "^$main\$" | head -n1 || true)"
  if [ -n "$q" ]; then
    [ -e "$work/08-close-question.png" ] || shot 08-close-question
    xdotool windowactivate --sync "$q" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers alt+n
  fi
  return 1
}
wait_for 30 closed || true
[ -n "$status" ] || { shot fail-close; fail "the process still runs 30 s after the main window was closed"; }
[ "$status" -eq 0 ] || fail "the process ended with exit code $status"
echo "journey: started offline, compiled the sample log, exported it as PDF, nudged the design, saved an edit twice, ran the sample batch from the tree, closed; screenshots in $work"
