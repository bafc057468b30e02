#!/usr/bin/env bash
# Recording cost of quorvane in command-line mode, side by side with a plain
# socket-to-file copy (bash /dev/tcp + cat) and Debian's streamripper in its
# single-file mode without silence search, all three reading the same fast
# local ICY stream (bench/icy_mp3_server.py on 127.0.0.1: valid MP3 frames,
# metaint 8192, a new title every 40 intervals, served as fast as loopback
# allows). Prints CPU seconds (user + system), peak memory (max RSS) and
# wall time of each, medians over the runs, and the ratios
# quorvane/plain and quorvane/streamripper. Start-up is included.
#
#   bench/record_compare.sh [--mib N] [--runs N] [--no-build] [--no-streamripper]
#
#   --mib N     audio served per connection, in MiB (default 1024)
#   --runs N    runs of each recorder (default 3); the order rotates
#   --no-build  use the quorvane already built
#   --no-streamripper  leave streamripper out (neither installed nor run)
#
# Environment: QUORVANE_BUILD_DIR (default <repo>/build, configured Release),
# TMPDIR (where the recordings go; needs room for two of them).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QUORVANE_BUILD_DIR:-$root/build}"
mib=1024
runs=3
do_build=1
with_sr=1
while [ $# -gt 0 ]; do
  case "$1" in
    --mib) mib="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --no-streamripper) with_sr=0; shift ;;
    -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "record_compare: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ "$mib" =~ ^[1-9][0-9]*$ && "$runs" =~ ^[1-9][0-9]*$ ]] || {
  echo "record_compare: --mib and --runs take a positive number" >&2; exit 2; }

metaint=8192
title_every=40
bytes=$((mib * 1048576))
# Like the other two, the program records until the server closes the
# stream (its megabyte limit, the largest there is, stays out of the way);
# that end of a command-line recording is its exit status 1 with the
# reason on standard error.
limit_mb=32767
run_timeout=$((60 + mib))   # seconds; generous even on a slow machine

# --- what the benchmark needs --------------------------------------------
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi
need=()
[ "$with_sr" -eq 0 ] || command -v streamripper >/dev/null 2>&1 || need+=(streamripper)
[ -x /usr/bin/time ] || need+=(time)
command -v python3 >/dev/null 2>&1 || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  echo "record_compare: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -qq
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

if [ "$do_build" -eq 1 ]; then
  "$root/scripts/install-deps"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1
  fi
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
  [ "$type" = Release ] || echo "record_compare: warning: $build is a '$type' build, not Release" >&2
  cmake --build "$build" --target quorvane -j8 >"$build/record_compare_build.log" 2>&1 ||
    { cat "$build/record_compare_build.log" >&2; exit 1; }
fi
quorvane="$build/bin/quorvane"
[ -x "$quorvane" ] || { echo "record_compare: no $quorvane (build it or drop --no-build)" >&2; exit 1; }
server="$root/bench/icy_mp3_server.py"

# --- temporary folder, server, clean-up ----------------------------------
tmp="$(mktemp -d "${TMPDIR:-/tmp}/record_compare.XXXXXX")"
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

python3 "$server" --bytes "$bytes" --metaint "$metaint" --title-every "$title_every" \
  >"$tmp/server.out" 2>"$tmp/server.err" &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$tmp/server.out")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "record_compare: the server did not start" >&2; cat "$tmp/server.err" >&2; exit 1; }
url="http://127.0.0.1:$port/"

echo "stream: $mib MiB audio, metaint $metaint, a title every $title_every intervals, $url"
echo "quorvane: $quorvane -b $limit_mb (records until the server closes)"
echo "runs: $runs of each; CPU = user + system seconds, peak = max RSS"
echo

# Each runner leaves "<user> <system> <maxrss KiB> <wall>" in $tmp/time and
# the size of what it wrote in $tmp/size.
timed() {
  /usr/bin/time -o "$tmp/time" -f "%U %S %M %e" timeout "$run_timeout" "$@"
}

run_plain() {
  local out="$tmp/plain.bin"
  timed bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1"
printf "GET / HTTP/1.0\r\nHost: 127.0.0.1:%s\r\nIcy-MetaData: 1\r\n\r\n" "$1" >&3
exec cat <&3 >"$2"' _ "$port" "$out"
  stat -c %s "$out" >"$tmp/size"
  rm -f "$out"
}

run_streamripper() {
  local dir="$tmp/sr"
  rm -rf "$dir"; mkdir "$dir"
  # It reports the server's close as a receive error and still exits 0.
  (cd "$dir" && timed streamripper "$url" -a bench.mp3 -A --xs-none -c -d "$dir" -s --quiet \
     >"$tmp/sr.log" 2>&1) || { echo "record_compare: streamripper failed:" >&2; cat "$tmp/sr.log" >&2; return 1; }
  stat -c %s "$dir/bench.mp3" >"$tmp/size"
  rm -rf "$dir"
}

run_quorvane() {
  local h="$tmp/qv"
  rm -rf "$h"; mkdir -p "$h/home" "$h/data" "$h/config" "$h/runtime"; chmod 700 "$h/runtime"
  local status=0
  (cd "$h" && HOME="$h/home" XDG_DATA_HOME="$h/data" XDG_CONFIG_HOME="$h/config" \
     XDG_RUNTIME_DIR="$h/runtime" QT_QPA_PLATFORM=offscreen QUORVANE_POWER_LOG="$h/power.log" \
     timed "$quorvane" -s ./bench.mp3 -a "$url" -w Bench -b "$limit_mb" >"$tmp/qv.log" 2>&1) || status=$?
  if [ "$status" -ne 1 ] || ! grep -q "quorvane: Radio Station closed the connection." "$tmp/qv.log"; then
    echo "record_compare: quorvane did not end with the end of the stream (exit $status):" >&2
    cat "$tmp/qv.log" >&2; return 1
  fi
  local file="$h/data/PelmoQuorvane/Rec/bench.mp3"
  [ -f "$file" ] || { echo "record_compare: quorvane wrote no $file" >&2; return 1; }
  local size
  size=$(stat -c %s "$file")
  echo "$size" >"$tmp/size"
  # What it wrote must be the audio sent, from its first byte on.
  if ! python3 "$server" --bytes "$bytes" --audio-only | cmp -s -n "$size" - "$file"; then
    echo "record_compare: quorvane's recording differs from the audio sent" >&2; return 1
  fi
  if [ "$size" -ne "$bytes" ]; then
    echo "record_compare: warning: quorvane wrote $size bytes, expected all $bytes" >&2
  fi
  [ ! -s "$h/power.log" ] || echo "record_compare: warning: a power action was asked: $(cat "$h/power.log")" >&2
  rm -rf "$h"
}

if [ "$with_sr" -eq 1 ]; then names=(plain streamripper quorvane); else names=(plain quorvane); fi
count=${#names[@]}
declare -A cpu_list rss_list wall_list
for r in $(seq 0 $((runs - 1))); do
  for k in $(seq 0 $((count - 1))); do
    name=${names[$(((k + r) % count))]}
    "run_$name"
    # (time writes a line about a non-zero exit status first)
    read -r u s m e < <(tail -n 1 "$tmp/time")
    cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
    printf 'run %d %-12s cpu %6.2f s (user %5.2f, sys %5.2f)  peak %7.1f MB  wall %6.2f s  wrote %d bytes\n' \
      $((r + 1)) "$name" "$cpu" "$u" "$s" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')" "$e" "$(cat "$tmp/size")"
    cpu_list[$name]+="$cpu "
    rss_list[$name]+="$m "
    wall_list[$name]+="$e "
  done
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{ v[NR] = $1 } END { printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A cpu_med rss_med wall_med
echo
echo "medians of $runs runs:"
for name in "${names[@]}"; do
  cpu_med[$name]=$(median <<<"${cpu_list[$name]}")
  rss_med[$name]=$(awk -v k="$(median <<<"${rss_list[$name]}")" 'BEGIN { printf "%.1f", k / 1024 }')
  wall_med[$name]=$(median <<<"${wall_list[$name]}")
  printf '  %-12s cpu %6.2f s  peak %7.1f MB  wall %6.2f s\n' "$name" "${cpu_med[$name]}" "${rss_med[$name]}" "${wall_med[$name]}"
done
echo "  (quorvane's wall time includes its 3 s wait before it starts recording)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }
within() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }' && echo met || echo MISSED; }
q=${cpu_med[quorvane]}
echo
echo "ratios (CPU):"
echo "  quorvane / plain        $(ratio "$q" "${cpu_med[plain]}")   goal <= 1.30: $(within "$(ratio "$q" "${cpu_med[plain]}")" 1.30)"
if [ "$with_sr" -eq 1 ]; then
  echo "  quorvane / streamripper $(ratio "$q" "${cpu_med[streamripper]}")   goal <= 1.00: $(within "$q" "${cpu_med[streamripper]}")"
else
  echo "  quorvane / streamripper (left out: --no-streamripper)"
fi
echo "  quorvane peak memory    ${rss_med[quorvane]} MB   goal < 120 MB: $(awk -v m="${rss_med[quorvane]}" 'BEGIN { exit !(m < 120) }' && echo met || echo MISSED)"
