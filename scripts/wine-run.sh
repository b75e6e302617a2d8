#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, headless and without ever asking a person anything:
#   scripts/wine-run.sh --init        makes the Wine prefix for the test programs (offscreen) when missing
#   scripts/wine-run.sh --init-desktop  makes a prefix whose programs show their windows on $DISPLAY
#   scripts/wine-run.sh PROGRAM ARGS  runs PROGRAM with Qt's and the mingw runtime's DLLs on its path
# WINEPREFIX defaults to a prefix in the Windows build's cache, never in the work tree; TARVOLEN_WIN_QT
# names Qt for Windows (default: the newest in that cache).
set -eu
cache=${TARVOLEN_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarvolen-win}
export WINEPREFIX=${WINEPREFIX:-$cache/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs, no desktop integration (menu entries, file associations).
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}
export WINEARCH=win64
qt=${TARVOLEN_WIN_QT:-$(ls -d "$cache"/qt-* 2>/dev/null | tail -1)}
gcc_dlls=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
# Wine sees the Linux root as drive Z:.
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }
export WINEPATH="$(windows_path "$qt/bin");$(windows_path "$gcc_dlls");$(windows_path /usr/x86_64-w64-mingw32/lib)"

init() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i </dev/null >/dev/null 2>&1
        wineserver -w
    fi
    # Wine hands no QT_ variable of Linux to a Windows program; the prefix's own environment gives them.
    # Qt writes its messages and test logs to the Windows debugger unless a console is attached, and the
    # tests' runner reads them from the standard streams. The test programs run headless.
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /t REG_SZ /d 1 /f </dev/null >/dev/null 2>&1
    if [ "$1" = offscreen ]; then
        wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d offscreen /f </dev/null >/dev/null 2>&1
    fi
    # The windows ask for 宋体 and its Windows fallbacks; Wine has none of them, so they stand for a
    # Chinese font of the Linux machine, which Wine reads through fontconfig. WenQuanYi Micro Hei asks for
    # grey-scale smoothing at every size and its Latin letters are hinted: WenQuanYi Zen Hei's outline cut
    # asks for none from 9 to 16 pixels, so Wine draws the windows' 9 points in black and white with strokes
    # missing, and its bitmap cut has whole Chinese but broken Latin letters at those sizes.
    local font="WenQuanYi Micro Hei" name
    fc-list -q "$font" || { echo "wine-run: the font $font is missing (scripts/windows.sh installs it)" >&2; exit 1; }
    for name in SimSun 宋体 NSimSun 新宋体 "Microsoft YaHei" 微软雅黑; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$name" /t REG_SZ /d "$font" /f \
            </dev/null >/dev/null 2>&1
    done
    wineserver -w
}

case "${1:-}" in
--init) init offscreen; exit 0 ;;
--init-desktop) init desktop; exit 0 ;;
esac
exec wine "$@" </dev/null
