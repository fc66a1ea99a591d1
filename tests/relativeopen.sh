#!/usr/bin/env bash
# A map named relative to the folder the command runs in opens from there:
# the program puts the opened map at the top of its recent files.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/maps" "$work/home"
cp "$top/tests/data/programs/first.q2m" "$work/maps/first.q2m"
script=$(realpath --relative-to="$work/maps" "$top/dev.sh")
(cd "$work/maps" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_QPA_PLATFORM=offscreen \
    exec "$script" tesslar first.q2m) &
pid=$!
conf=$work/home/.config/Quarnex/Tesslar.conf
for _ in $(seq 120); do
    if grep -qF "=$work/maps/first.q2m" "$conf" 2>/dev/null; then
        echo "dev.sh tesslar opened first.q2m from $work/maps as $script"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
done
echo "dev.sh tesslar did not open first.q2m from the folder it was run in" >&2
exit 1
