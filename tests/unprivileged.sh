#!/bin/sh
# Runs test functions of one QtTest program as an unprivileged user. Root
# writes through any file permission, so where the suite runs as root (as
# CI does) the rows that a read-only file or folder must stop would only
# skip. The program is copied to a folder that user can reach, with the
# default tileset beside it when --share names it.
#   unprivileged.sh PROGRAM [--share DIR] FUNCTION...
# Exits 77 (skipped) when not run as root: the rows ran in the suite itself.
set -eu
program=$1
shift
share=
if [ "${1:-}" = "--share" ]; then
    share=$2
    shift 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "not running as root: these rows ran with the program's own test"
    exit 77
fi

user=65534
work=$(mktemp -d /tmp/qx-unprivileged.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir "$work/bin" "$work/share" "$work/home"
cp "$program" "$work/bin/"
if [ -n "$share" ]; then
    cp -r "$share" "$work/share/"
fi
chmod -R a+rX "$work/bin" "$work/share"
chown "$user:$user" "$work/home"

# The sanitizers' suppressions, where the user can read them.
case "${LSAN_OPTIONS:-}" in
*suppressions=*)
    supp=$(printf '%s\n' "$LSAN_OPTIONS" | sed -n 's/.*suppressions=\([^:]*\).*/\1/p')
    cp "$supp" "$work/lsan.supp"
    chmod a+r "$work/lsan.supp"
    LSAN_OPTIONS=$(printf '%s\n' "$LSAN_OPTIONS" | sed "s#suppressions=[^:]*#suppressions=$work/lsan.supp#")
    export LSAN_OPTIONS
    ;;
esac

status=0
output=$(cd "$work/home" && setpriv --reuid=$user --regid=$user --clear-groups \
    env HOME="$work/home" TMPDIR="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_RUNTIME_DIR="$work/home/.runtime" QT_QPA_PLATFORM=offscreen \
        "$work/bin/$(basename "$program")" "$@" 2>&1) || status=$?
printf '%s\n' "$output"
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
# Skipped here, a row would not have been tried at all.
if printf '%s\n' "$output" | grep -q '^SKIP'; then
    echo "a row skipped even without root's rights" >&2
    exit 1
fi
