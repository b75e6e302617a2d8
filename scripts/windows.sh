#!/usr/bin/env bash
# Builds the Windows program on this Debian machine: Qt for Windows (once, from Debian's own source of the
# Qt the Linux build uses, into a cache outside the work tree), then the editor, the companion and the
# tests with mingw-w64 into build-win/, and packs build-win/tarvolen-editor-<version>-win64.zip and an
# NSIS installer.
#   scripts/windows.sh          build and pack
#   scripts/windows.sh test     also run every test program and the end-to-end run under Wine
# Environment: TARVOLEN_WIN_CACHE (default ${XDG_CACHE_HOME:-$HOME/.cache}/tarvolen-win),
# JOBS (default: nproc). The tests run in Wine prefixes of their own in that cache.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
cache=${TARVOLEN_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvolen-win}
toolchain=$root/cmake/mingw-w64-x86_64.cmake

scripts/deps.sh g++-mingw-w64-x86-64-posix ninja-build wine wine64 nsis dpkg-dev xz-utils fonts-wqy-microhei locales

# Qt for Windows ---------------------------------------------------------------------------------------
# The Qt of the Linux build, so the host tools (moc, rcc, uic) of Debian's Qt match the libraries.
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    # Modules the editor does not use.
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_androiddeployqt=OFF
    -DFEATURE_jpeg=OFF
    # The source package lacks the wintab headers. OpenGL and Direct2D stay on: the Windows platform
    # plugin of this version does not link without them.
    -DFEATURE_tabletevent=OFF -DFEATURE_zstd=OFF
    # Qt's bundled copies, never the mingw sysroot's: the DLLs to ship are then Qt's alone.
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF
)
recipe="qt6-base $qt_version
$(x86_64-w64-mingw32-g++-posix --version | head -1)
${qt_options[*]}
$(cat "$toolchain")"
qt=$cache/qt-$qt_version
recipe_hash=$(printf '%s' "$recipe" | sha256sum | cut -d' ' -f1)

build_qt() {
    echo "Building Qt $qt_version for Windows into $qt (once; this takes a while)"
    local work=$cache/work
    rm -rf "$work" "$qt"
    mkdir -p "$work/apt/sources.list.d" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
    # The source entry is made from the machine's own apt sources, for apt of this script alone.
    local sources
    for sources in /etc/apt/sources.list.d/*.sources; do
        [ -e "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" >"$work/apt/sources.list.d/${sources##*/}"
    done
    if [ -e /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$work/apt/sources.list"
    else
        : >"$work/apt/sources.list"
    fi
    local apt=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/sources.list.d"
               -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt[@]}" -qq update
    (cd "$work" && apt-get "${apt[@]}" -qq source --download-only "qt6-base=$qt_version" &&
        dpkg-source -x ./*.dsc qtbase >/dev/null)
    # The Qt build keeps a copy of the toolchain, so a later clone elsewhere still finds one.
    mkdir -p "$qt"
    cp "$toolchain" "$qt/mingw-w64-x86_64.cmake"
    cmake -G Ninja -S "$work/qtbase" -B "$work/build" -DCMAKE_TOOLCHAIN_FILE="$qt/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt" "${qt_options[@]}" >"$work/configure.log"
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build" >/dev/null
    printf '%s' "$recipe_hash" >"$qt/.recipe"
    rm -rf "$work"
}
if [ "$(cat "$qt/.recipe" 2>/dev/null)" != "$recipe_hash" ]; then
    time build_qt
fi

# The program -------------------------------------------------------------------------------------------
# A build folder made with another Qt starts afresh.
if [ "$(cat build-win/tarvolen-qt.txt 2>/dev/null)" != "$qt $recipe_hash" ]; then
    rm -rf build-win
fi
"$qt/bin/qt-cmake" -G Ninja -S . -B build-win -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
    >/dev/null
echo "$qt $recipe_hash" >build-win/tarvolen-qt.txt
cmake --build build-win --parallel "$jobs"
(cd build-win && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
ls -l build-win/tarvolen-editor-*-win64.zip build-win/tarvolen-editor-*-win64.exe

[ "${1:-}" = test ] || exit 0

# Under Wine --------------------------------------------------------------------------------------------
export TARVOLEN_WIN_QT=$qt
# Prefixes of the tests' own, never a player's (which may hold the game and its settings).
export WINEPREFIX=$cache/wineprefix
e2e=$cache/e2e
stop_wine() {
    wineserver -k 2>/dev/null || true
    WINEPREFIX=$e2e/prefix wineserver -k 2>/dev/null || true
}
trap stop_wine EXIT
# A display of the tests' own: its number written to FILE, its server's process id in $xvfb.
start_display() { # FILE
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$1" 2>/dev/null &
    xvfb=$!
    local deadline=$((SECONDS + 120))
    until [ -s "$1" ]; do
        if ! kill -0 $xvfb 2>/dev/null || [ $SECONDS -ge $deadline ]; then
            kill $xvfb 2>/dev/null || true
            echo "Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
}
# Every test program, from the build folder; Qt and the mingw runtime come from their own places.
scripts/wine-run.sh --init
ctest --test-dir build-win --output-on-failure -j"$jobs" --timeout 300 ${TARVOLEN_WIN_CTEST_EXCLUDE:+-E "$TARVOLEN_WIN_CTEST_EXCLUDE"}

# The program's own look whatever the desktop's theme: every window pictured in a prefix of Wine's own look,
# then again once the prefix has a dark colour scheme and large bold fonts, on a display of the test's own
# (Windows gives a program its theme when the program starts, so the two pictures come from two runs).
look=$cache/look
dark_large_theme() { # in $WINEPREFIX, as a player's theme sets it
    local colours=(
        ActiveBorder '60 60 60' ActiveTitle '30 30 30' AppWorkSpace '40 40 40' Background '20 20 20'
        ButtonAlternateFace '60 60 60' ButtonDkShadow '10 10 10' ButtonFace '53 53 53' ButtonHilight '90 90 90'
        ButtonLight '70 70 70' ButtonShadow '30 30 30' ButtonText '255 255 255' GradientActiveTitle '30 30 30'
        GradientInactiveTitle '50 50 50' GrayText '127 127 127' Hilight '42 130 218' HilightText '0 0 0'
        HotTrackingColor '80 160 255' InactiveBorder '60 60 60' InactiveTitle '50 50 50'
        InactiveTitleText '160 160 160' InfoText '255 255 255' InfoWindow '35 35 35' Menu '45 45 45'
        MenuBar '45 45 45' MenuHilight '42 130 218' MenuText '255 255 255' Scrollbar '45 45 45'
        TitleText '255 255 255' Window '35 35 35' WindowFrame '10 10 10' WindowText '255 255 255')
    local i
    for ((i = 0; i < ${#colours[@]}; i += 2)); do
        wine reg add 'HKCU\Control Panel\Colors' /v "${colours[i]}" /t REG_SZ /d "${colours[i + 1]}" /f
    done
    # Windows' dark mode for programs, too.
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme \
        /t REG_DWORD /d 0 /f
    # Every font of the desktop 14-point bold serif: a LOGFONTW of height -19 (pixels at 96 dpi), weight 700,
    # the default character set and the face's name in UTF-16. The display's scale (LogPixels) stays: Qt
    # scales whole windows by it, pictures and all, as every program aware of it does.
    local font= n
    for n in -19 0 0 0 700; do
        font+=$(printf '%08x' $(((n + 4294967296) % 4294967296)) | sed 's/\(..\)\(..\)\(..\)\(..\)/\4\3\2\1/')
    done
    font+=0000000100000000$(printf 'DejaVu Serif' | iconv -t UTF-16LE | od -An -tx1 -v | tr -d ' \n')
    while [ ${#font} -lt 184 ]; do font+=0; done
    for n in CaptionFont SmCaptionFont MenuFont StatusFont MessageFont IconFont; do
        wine reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v $n /t REG_BINARY /d "$font" /f
    done
}
(
    export WINEPREFIX=$look/prefix LC_CTYPE=C.UTF-8
    rm -rf "$look"
    mkdir -p "$look"
    start_display "$look/display"
    trap 'wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
    export DISPLAY=:$(cat "$look/display")
    scripts/wine-run.sh --init-desktop
    # The program's findings on its standard output, Wine's and Qt's chatter on its error output.
    pictures=build-win/tests/LookPictures.exe
    windows_folder() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
    scripts/wine-run.sh "$pictures" "$(windows_folder "$look/wine-theme")" >"$look/wine-theme.log" 2>"$look/wine-theme.err" ||
        { cat "$look/wine-theme.log" >&2; echo "the windows could not be pictured under Wine's theme" >&2; exit 1; }
    dark_large_theme >/dev/null 2>&1
    wineserver -w
    if ! scripts/wine-run.sh "$pictures" "$(windows_folder "$look/dark-large")" "$(windows_folder "$look/wine-theme")" \
        >"$look/dark-large.log" 2>"$look/dark-large.err"; then
        cat "$look/dark-large.log" >&2
        echo "a window looks different under a dark theme with large fonts; pictures in $look" >&2
        exit 1
    fi
    grep '^plain:' "$look/dark-large.log"
    echo "every window looks the same under Wine's theme and under a dark one with large fonts"
)

# The player's way: the zip unpacked onto drive C: of a fresh prefix, the editor on the test's own display,
# then the command-line companion. The prefix loses its drive Z: (all of Linux), so the program sees what a
# Windows machine has. The Linux build has the driving test.
scripts/build.sh
rm -rf "$e2e"
WINEPREFIX=$e2e/prefix scripts/wine-run.sh --init-desktop
WINEPREFIX=$e2e/prefix wineserver -w
rm -f "$e2e/prefix/dosdevices/z:"
(cd "$e2e/prefix/drive_c" && cmake -E tar xf "$root"/build-win/tarvolen-editor-*-win64.zip)
# The notes for the player lie beside the program, as written.
notes_beside() { # FOLDER WHAT
    local source
    for source in build-win/player-notes.md packaging/windows/说明.txt; do
        cmp -s "$source" "$1/${source##*/}" || { echo "$2 holds no ${source##*/} as written" >&2; exit 1; }
    done
}
notes_beside "$(dirname "$(ls "$e2e"/prefix/drive_c/*/tarvolen-editor.exe)")" "the zip"
WINEPREFIX=$e2e/prefix TARVOLEN_E2E_WINE_EXE=$(ls "$e2e"/prefix/drive_c/*/tarvolen-editor.exe) \
    build/tests/e2e/TestEndToEnd

# The companion's Chinese, in a console and redirected to a file. A terminal stands in for the console:
# Wine gives a program started on one a console in the code page of the prefix's language (936 here).
companion_check() { # OUTPUT-FILE WHAT ARGUMENTS...
    local out=$1 what=$2
    shift 2
    if [ "$what" = console ]; then
        # script's own command line is a shell's, so the arguments travel in the environment.
        TOOL_ARGS=$(printf '%q ' "$@") script -qec 'eval wine $TOOL_ARGS' /dev/null >"$out" || true
    else
        wine "$@" >"$out" 2>&1 </dev/null || true
    fi
    tr -d '\r' <"$out" >"$out.lf"
}
(
    export WINEPREFIX=$e2e/prefix LANG=zh_CN.UTF-8 LC_CTYPE=C.UTF-8 WINEDEBUG=-all
    cd "$e2e/prefix/drive_c"
    tool=$(ls -d "$e2e"/prefix/drive_c/*/tarvolen-save.exe)
    for what in console file; do
        companion_check "$e2e/dump-$what" $what "$tool" dump 'C:\Zz塔沃伦存档\2.RPG'
        companion_check "$e2e/refusal-$what" $what "$tool" set 'C:\Zz塔沃伦存档\2.RPG' funds -1
        grep -qF '"file": "C:\\Zz塔沃伦存档\\2.RPG"' "$e2e/dump-$what.lf" &&
            grep -qF '不能把 funds 设为“-1”' "$e2e/refusal-$what.lf" || {
            echo "the companion's Chinese is garbled in a $what:" >&2
            head -3 "$e2e/dump-$what.lf" "$e2e/refusal-$what.lf" >&2
            exit 1
        }
    done
    # Redirected, the bytes are UTF-8 as they are, without a byte-order mark.
    head -c 1 "$e2e/dump-file" | grep -q '{' || { echo "the companion's file output does not start with its JSON" >&2; exit 1; }
    echo "the companion's Chinese reads right in a console and in a file"
)

# The installer, silent as an administrator would run it: files, Start-menu entry, then the uninstaller.
prefix_c=$e2e/prefix/drive_c
installed="$prefix_c/Program Files/Tarvolen Editor"
cp build-win/tarvolen-editor-*-win64.exe "$prefix_c/setup.exe"
export WINEPREFIX=$e2e/prefix
scripts/wine-run.sh 'C:\setup.exe' /S
wineserver -w
for file in tarvolen-editor.exe tarvolen-save.exe Qt6Core.dll platforms/qwindows.dll Uninstall.exe; do
    [ -f "$installed/$file" ] || { echo "the installer did not install $file" >&2; exit 1; }
done
notes_beside "$installed" "the installed folder"
# Every Start-menu entry starts what it names, as a click on it does: the editor shows its first window, the
# uninstaller its own, on a display of the test's own.
start_display "$e2e/display"
trap 'stop_wine; kill $xvfb 2>/dev/null || true' EXIT
start_entry() { # LINK WINDOW-TITLE (a regular expression)
    DISPLAY=:$(cat "$e2e/display") LC_CTYPE=C.UTF-8 WINEDEBUG=-all \
        WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe=' wine start /unix "$1" </dev/null >/dev/null 2>&1
    local deadline=$((SECONDS + 180))
    until DISPLAY=:$(cat "$e2e/display") xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
        if [ $SECONDS -ge $deadline ]; then
            echo "the Start-menu entry ${1##*/} showed no window \"$2\"" >&2
            exit 1
        fi
        sleep 0.2
    done
    wineserver -k
    wineserver -w
    echo "the Start-menu entry ${1##*/} shows \"$2\""
}
entries=0
for link in "$prefix_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"*/*.lnk; do
    [ -f "$link" ] || { echo "the installer made no Start-menu entry" >&2; exit 1; }
    case ${link##*/} in
    *卸载* | *Uninstall*) start_entry "$link" 'Tarvolen修改器 1' ;; # the uninstaller's own window, in the system's language
    *) start_entry "$link" '^使用提示$' ;;
    esac
    entries=$((entries + 1))
done
[ $entries -ge 2 ] || { echo "the installer made $entries Start-menu entries, not the editor's and the uninstaller's" >&2; exit 1; }
expect_installed() { # WHEN
    local file
    for file in tarvolen-editor.exe tarvolen-save.exe Qt6Core.dll platforms/qwindows.dll Uninstall.exe; do
        [ -f "$installed/$file" ] || { echo "$1, $file is missing" >&2; exit 1; }
    done
    ls "$prefix_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"*/Tarvolen修改器.lnk >/dev/null ||
        { echo "$1, the Start-menu entry is missing" >&2; exit 1; }
}
# Installed again over the installed copy, and a third time but left while its first page shows: the
# program is there either way.
scripts/wine-run.sh 'C:\setup.exe' /S
wineserver -w
expect_installed "installed over an installed copy"
# A Chinese player's system: its pages are in Chinese (the licence page too), which their caption shows.
locales=$cache/locales
[ -d "$locales/zh_CN.UTF-8" ] || { mkdir -p "$locales" && localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8"; } ||
    [ -d "$locales/zh_CN.UTF-8" ]
DISPLAY=:$(cat "$e2e/display") LOCPATH=$locales LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 scripts/wine-run.sh 'C:\setup.exe' &
setup=$!
deadline=$((SECONDS + 180))
until DISPLAY=:$(cat "$e2e/display") xdotool search --onlyvisible --name 'Tarvolen修改器 1.0 安装' >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || { echo "the installer showed no window in Chinese" >&2; exit 1; }
    sleep 0.2
done
wineserver -k
wait $setup || true
expect_installed "after an installer left on its first page"
scripts/wine-run.sh 'C:\Program Files\Tarvolen Editor\Uninstall.exe' /S
wineserver -w
if [ -e "$installed" ] || ls "$prefix_c/ProgramData/Microsoft/Windows/Start Menu/Programs/"Tarvolen* >/dev/null 2>&1; then
    echo "the uninstaller left the program behind" >&2
    exit 1
fi
for key in 'HKLM\Software\Tarvolen editor developers' 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvolen Editor'; do
    if scripts/wine-run.sh reg query "$key" >/dev/null 2>&1; then
        echo "the uninstaller left the registry key $key" >&2
        exit 1
    fi
done
echo "Windows: every test program, the end-to-end run and the installer passed under Wine"
