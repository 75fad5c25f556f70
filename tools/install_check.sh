#!/usr/bin/env bash
# Checks the install paths as a new user takes them, each in a fresh copy of the source with
# no build folder, so that nothing an earlier build left behind can stand in for a missing
# piece:
#   deb      cmake --workflow --preset default, then cmake --install build --prefix DIR and
#            cpack --preset deb; the files of both are checked, and the installed program run
#   windows  cmake --workflow --preset windows (which runs the tests under Wine), then
#            cpack --preset windows; the zip's files are checked, and its program run
# The copy holds the files git knows of (tracked, and new ones not ignored) as they are in
# the working tree. The programs come from cmake/packaging.cmake's list.
#
# Usage: tools/install_check.sh [deb] [windows]   (both when none is named)
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
kinds=("$@")
((${#kinds[@]})) || kinds=(deb windows)

read -r -a programs < <(sed -n 's/^set(LINEFIT_PROGRAMS \(.*\))$/\1/p' \
    "$source/cmake/packaging.cmake")
((${#programs[@]})) || { echo "no programs found in cmake/packaging.cmake" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/linefit-install-check.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
    echo "install_check: $*" >&2
    exit 1
}

# A copy of the source with no build folder in it.
fresh_copy() {
    local copy=$work/$1
    mkdir -p "$copy"
    git -C "$source" ls-files -z --cached --others --exclude-standard |
        (cd "$source" && xargs -0 cp --parents -t "$copy" 2>/dev/null || true)
    # A file git knows of but deleted in the working tree is not copied; nothing else may be
    # missing.
    [ -f "$copy/CMakePresets.json" ] || fail "the copy of the source is incomplete"
    echo "$copy"
}

# expect_files <listing> <path>...: each path is in the listing (one path a line).
expect_files() {
    local listing=$1
    shift
    for path in "$@"; do
        grep -qxF "$path" <<<"$listing" || fail "missing: $path"$'\n'"in:"$'\n'"$listing"
    done
}

# The points example run by a program command: the fit it prints must be the README's.
expect_points_fit() {
    local output
    output=$(printf '\n\n' | "$@" | tr -d '\r' | tail -n 2)
    [ "$output" = $' intercept =    2.399991E-01\n slope =            1.960000' ] ||
        fail "the installed program's fit is not the expected one: $output"
}

# The points example fitted by a batch program command: its intercept and slope, exact.
expect_batch_points_fit() {
    local output
    output=$("$@" --format csv | tail -n 1 | cut -d, -f6,7)
    [ "$output" = "0.24,1.96" ] ||
        fail "the installed batch program's fit is not the expected one: $output"
}

check_deb() {
    local copy prefix files page listing unpacked
    copy=$(fresh_copy deb)
    echo "== deb: in $copy"
    # Where ccache keeps objects, paths below the copy count as relative, so that another
    # tree's build of the same sources finds them.
    export CCACHE_BASEDIR=$copy CCACHE_NOHASHDIR=true
    (cd "$copy" && cmake --workflow --preset default)

    prefix=$work/prefix
    (cd "$copy" && cmake --install build --prefix "$prefix")
    files=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
    local expected=(share/doc/linefit/copyright share/doc/linefit/README.md
                    share/doc/linefit/examples/points.dat)
    for program in "${programs[@]}"; do
        expected+=("bin/$program" "share/man/man1/$program.1.gz")
        page=$(gzip -dc "$prefix/share/man/man1/$program.1.gz")
        grep -q '^\.TH ' <<<"$page" || fail "$program.1.gz is not a manual page"
        ! grep -qF '\n[windows]' <<<"$page" || fail "$program.1.gz holds a system's block"
        ! grep -qiE 'PowerShell|Ctrl\+Z and Enter' <<<"$page" ||
            fail "$program.1.gz is the Windows manual"
    done
    expect_files "$files" "${expected[@]}"
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
        "$prefix/share/doc/linefit/copyright" || fail "copyright is not in Debian's format"
    grep -qx 'License: MIT' "$prefix/share/doc/linefit/copyright" ||
        fail "copyright names no MIT licence"
    expect_points_fit "$prefix/bin/linefit" "$prefix/share/doc/linefit/examples/points.dat"
    expect_batch_points_fit "$prefix/bin/linefit-batch" \
        "$prefix/share/doc/linefit/examples/points.dat"
    echo "install: $(wc -l <<<"$files") files in $prefix"

    (cd "$copy" && cpack --preset deb)
    local deb=$copy/build/packages/linefit_1.0_amd64.deb
    [ -f "$deb" ] || fail "no package $deb"
    listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' | grep -v '/$' | sort)
    expect_files "$listing" "${expected[@]/#/usr/}"
    unpacked=$work/deb
    dpkg-deb -x "$deb" "$unpacked"
    expect_points_fit "$unpacked/usr/bin/linefit" "$unpacked/usr/share/doc/linefit/examples/points.dat"
    expect_batch_points_fit "$unpacked/usr/bin/linefit-batch" \
        "$unpacked/usr/share/doc/linefit/examples/points.dat"
    echo "deb: $deb"
    dpkg-deb -c "$deb"
}

check_windows() {
    local copy listing top unpacked zip
    copy=$(fresh_copy windows)
    echo "== windows: in $copy"
    export CCACHE_BASEDIR=$copy CCACHE_NOHASHDIR=true
    (cd "$copy" && cmake --workflow --preset windows && cpack --preset windows)
    zip=$copy/build-windows/packages/linefit-1.0-windows-x86_64.zip
    [ -f "$zip" ] || fail "no package $zip"
    top=linefit-1.0-windows-x86_64
    listing=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
    local expected=("$top/LICENSE.txt" "$top/README.md" "$top/examples/points.dat")
    for program in "${programs[@]}"; do
        expected+=("$top/$program.exe" "$top/$program.txt")
    done
    expect_files "$listing" "${expected[@]}"

    unpacked=$work/zip
    unzip -q "$zip" -d "$unpacked"
    for program in "${programs[@]}"; do
        local manual=$unpacked/$top/$program.txt
        grep -q $'\r$' "$manual" || fail "$program.txt has no CR LF line ends"
        grep -q 'Ctrl+Z and' "$manual" || fail "$program.txt is not the Windows manual"
        ! grep -qE '/dev/null|Ctrl\+D|printf' "$manual" || fail "$program.txt speaks of Linux"
        "$source/cmake/wine-run" "$unpacked/$top/$program.exe" --help |
            grep -qF "$program.txt" || fail "$program.exe --help does not name $program.txt"
    done
    (cd "$unpacked/$top" && expect_points_fit "$source/cmake/wine-run" linefit.exe \
        'examples\points.dat')
    (cd "$unpacked/$top" && expect_batch_points_fit "$source/cmake/wine-run" linefit-batch.exe \
        'examples\points.dat')
    grep -q $'\r$' "$unpacked/$top/LICENSE.txt" || fail "LICENSE.txt has no CR LF line ends"
    echo "windows: $zip"
    unzip -l "$zip"
}

for kind in "${kinds[@]}"; do
    case $kind in
        deb) check_deb ;;
        windows) check_windows ;;
        *) fail "no such check: $kind (deb or windows)" ;;
    esac
done
echo "install_check: ${kinds[*]}: all install paths work"
