#!/usr/bin/env bash
# Remakes the onboarding's clips and picture from quorbel itself, recorded on a private X
# server:
#   resources/videos/console-running.gif   a terminal logging to the journal (419x203 view)
#   resources/videos/running-tile.gif      a live tile window following a file (527x188 view)
#   resources/images/simple-window-info.png  a tile window of quorbel, annotated (450 wide)
# Needs: a built quorbel (BUILD_DIR, default build), Xvfb, xterm, xdotool, ffmpeg, ImageMagick.
# DISPLAY_NUMBER picks the X display (default 34).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${BUILD_DIR:-build}
display=":${DISPLAY_NUMBER:-34}"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
    rm -f "${TMPDIR:-/tmp}/myapp.log"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display

encode() { # region x y w h, seconds, output
    ffmpeg -loglevel error -y -f x11grab -framerate 15 -video_size "$3x$4" -i "$display+$1,$2" \
        -t "$5" -an -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -movflags +faststart \
        "$6"
}

# The clips ship as animated GIFs that play once (no loop count): Qt reads them frame by frame
# without a media pipeline, and the step's view starts each next round itself.
to_gif() { # input, output
    ffmpeg -loglevel error -y -i "$1" -vf "split[a][b];[a]palettegen=stats_mode=diff[p];[b][p]paletteuse=dither=bayer:bayer_scale=4:diff_mode=rectangle" \
        -loop -1 "$2"
}

# --- a terminal that logs to the journal ---
cat >"$work/console.sh" <<'SCRIPT'
#!/usr/bin/env bash
type_line() {
    printf '\e[1;32m$\e[0m '
    local text=$1
    for ((i = 0; i < ${#text}; i += 3)); do printf '%s' "${text:i:3}"; sleep 0.03; done
    printf '\n'
    eval "$text" >/dev/null 2>&1 || true
    sleep 0.3
}
clear
sleep 0.3
type_line 'echo "temperature: 41" | systemd-cat -t MyApp'
type_line 'echo "status: ready" | systemd-cat -t MyApp'
type_line 'logger --journald <<< $'"'"'MESSAGE=cpu: 12%\nSYSLOG_IDENTIFIER=MyApp'"'"
type_line 'echo "temperature: 43" | systemd-cat -t MyApp'
sleep 10
SCRIPT
chmod +x "$work/console.sh"
xterm -geometry 52x12+0+0 -fa 'DejaVu Sans Mono' -fs 10 -bg '#1E1E24' -fg '#E8E8EE' \
    -b 8 -xrm 'XTerm*cursorColor: #E8E8EE' -e "$work/console.sh" &
pids+=($!)
sleep 0.2
encode 0 0 420 204 6 "$work/console.mp4"
mkdir -p resources/videos resources/images
to_gif "$work/console.mp4" resources/videos/console-running.gif

# --- a live tile window of quorbel following a file ---
home="$work/home"
mkdir -p "$home/data/quorbel/tile-storage" "$home/config" "$home/runtime"
chmod 700 "$home/runtime"
echo false >"$home/data/quorbel/tile-storage/defaults-isFirstRun.json"
# A short path: the tile window shows it.
log="${TMPDIR:-/tmp}/myapp.log"
: >"$log"
XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
    QUORBEL_INSTANCE_SOCKET="$home/runtime/sock" QUORBEL_APPEARANCE=light \
    "$build/src/quorbel" "$log" >/dev/null 2>&1 &
pids+=($!)
feed() {
    local n=0
    while true; do
        n=$((n + 1))
        echo "cpu: $((20 + (n * 37) % 60))" >>"$log"
        echo "progress: $(((n * 7) % 100))%" >>"$log"
        [ $((n % 3)) -eq 0 ] && echo "status: $([ $((n % 2)) -eq 0 ] && echo ready || echo busy)" >>"$log"
        sleep 0.3
    done
}
feed &
pids+=($!)
window=""
for _ in $(seq 50); do
    window=$(xdotool search --name '^Tile:' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no tile window appeared" >&2; exit 1; }
sleep 4 # the automatic tiles appear and fill
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "tile window at $X,$Y size ${WIDTH}x$HEIGHT"
import -window root -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$work/window.png"
# The clip is 527x188 on screen: scale the window to that width and keep its top rows.
encode "$X" "$Y" $((WIDTH / 2 * 2)) $((HEIGHT / 2 * 2)) 5 "$work/tile-raw.mp4"
ffmpeg -loglevel error -y -i "$work/tile-raw.mp4" \
    -vf "scale=528:-2:flags=lanczos,crop=528:188:0:0" -an -c:v libx264 -preset veryslow -crf 30 \
    -pix_fmt yuv420p -movflags +faststart "$work/tile.mp4"
to_gif "$work/tile.mp4" resources/videos/running-tile.gif

# --- the annotated picture of a tile window ---
# Numbered marks on the middle tile of the top row (tiles are 200 wide, rows 167 high under the
# menu bar), explained in the empty cell below it.
scale() { echo $(($1 * 450 / WIDTH)); }
args=()
mark() { # x y number, in window coordinates
    local x y
    x=$(scale "$1")
    y=$(scale "$2")
    args+=(-fill white -stroke '#8D5BD1' -strokewidth 2 -draw "circle $x,$y $((x + 9)),$y"
        -stroke none -fill '#8D5BD1' -annotate "+$((x - 4))+$((y - 8))" "$3")
}
mark 330 77 1
mark 355 122 2
mark 288 178 3
mark 362 32 4
convert "$work/window.png" -resize 450x -gravity NorthWest \
    -font DejaVu-Sans-Bold -pointsize 13 "${args[@]}" \
    -font DejaVu-Sans -pointsize 13 -fill white -stroke none \
    -annotate "+$(scale 215)+$(scale 215)" "1  the latest value of a line
2  how many lines updated it
3  the pattern that feeds it
4  its menu: size, colour, chart" \
    resources/images/simple-window-info.png
ls -l resources/videos resources/images
