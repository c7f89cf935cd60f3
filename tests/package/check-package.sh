#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a scratch root and checks what a
# user would get: the files, the version, the desktop entry, the metainfo and
# the window's class. Needs an X display for the last check (run under xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/../.."

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package check failed: $*" >&2; exit 1; }

# The validators' findings stay in the log.
./scripts/package "$scratch/out" | tee "$scratch/package.log"
deb=$(tail -n 1 "$scratch/package.log")
[ -f "$deb" ] || fail "no package at '$deb'"

setting() { node -p "require('./build-settings.json').$1"; }
app_id=$(setting appId)
product=$(setting productName)
upstream=$(setting appVersion)

# Name, version and its ordering against the release it leads up to.
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "wendmoor_${version}_$(dpkg --print-architecture).deb" ] || fail "file name $(basename "$deb")"
[ "$version" = "${upstream/-/\~}" ] || fail "version $version for $upstream"
if [[ $upstream == *-* ]]; then
  dpkg --compare-versions "$version" lt "${upstream%%-*}" || fail "$version does not sort before ${upstream%%-*}"
fi
depends=$(dpkg-deb -f "$deb" Depends)
for library in libwebkit2gtk-4.1-0 libgtk-3-0 libbrotli1 libc6 libstdc++6; do
  [[ $depends == *"$library "* || $depends == *"$library," || $depends == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
expected=(
  usr/bin/wendmoor
  "usr/share/applications/$app_id.desktop"
  "usr/share/metainfo/$app_id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "usr/share/icons/hicolor/256x256/apps/$app_id.png"
  usr/share/man/man1/wendmoor.1.gz
  usr/share/doc/wendmoor/copyright
  usr/share/doc/wendmoor/changelog.gz
)
actual=$(cd "$root" && find . -type f -printf '%P\n' | sort)
[ "$actual" = "$(printf '%s\n' "${expected[@]}" | sort)" ] || fail "files differ:
$(diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$actual") || true)"
[ -x "$root/usr/bin/wendmoor" ] || fail "the binary is not executable"
file "$root/usr/bin/wendmoor" | grep -q ', stripped' || fail "the binary is not stripped"
identify -format '%m %wx%h' "$root/usr/share/icons/hicolor/256x256/apps/$app_id.png" | grep -qx 'PNG 256x256' ||
  fail "the PNG icon is not 256x256"
grep -q '^Files: bundled/npm/react/' "$root/usr/share/doc/wendmoor/copyright" || fail "copyright lacks the bundled packages"

# The installed binary answers with the version of the build setting.
home=$scratch/home
mkdir -p "$home"
answer=$(HOME=$home XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= "$root/usr/bin/wendmoor" --invoke 'plugin:app|version')
[ "$answer" = "\"$upstream\"" ] || fail "version answer $answer, expected \"$upstream\""

# Desktop entry: valid, named by the application id, pointing at the binary and icon.
entry=$root/usr/share/applications/$app_id.desktop
desktop-file-validate "$entry"
field() { sed -n "s/^$1=//p" "$entry"; }
[ "$(field Name)" = "$product" ] || fail "Name=$(field Name)"
[ "$(field Exec)" = wendmoor ] || fail "Exec=$(field Exec)"
[ "$(field Icon)" = "$app_id" ] || fail "Icon=$(field Icon)"
[ "$(field StartupWMClass)" = "$app_id" ] || fail "StartupWMClass=$(field StartupWMClass)"
[ "$(field Categories)" = 'Office;Calendar;' ] || fail "Categories=$(field Categories)"
[ -n "$(field 'Comment\[zh_CN\]')" ] || fail "no Chinese comment"

appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app_id.metainfo.xml"
grep -q "<release version=\"$upstream\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo release"

# The manual page renders without warnings and covers the options and folders.
manual=$(zcat "$root/usr/share/man/man1/wendmoor.1.gz" | LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l - 2>"$scratch/man.log")
[ ! -s "$scratch/man.log" ] || fail "manual page warnings: $(cat "$scratch/man.log")"
for word in --invoke --serve --automation XDG_DATA_HOME XDG_CONFIG_HOME XDG_STATE_HOME storage-location.json; do
  grep -q -- "$word" <<<"$manual" || fail "manual page lacks $word"
done

# The window's class is the one the desktop entry names, so the window groups
# under the launcher's icon; it also carries an icon of its own.
export NO_AT_BRIDGE=1
HOME=$home XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_STATE_HOME= "$root/usr/bin/wendmoor" >"$scratch/app.log" 2>&1 &
app=$!
window=
for _ in $(seq 1 120); do
  window=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || fail "the installed program ended: $(cat "$scratch/app.log")"
  sleep 0.5
done
[ -n "$window" ] || { kill "$app"; fail "no window within a minute"; }
class=$(xprop -id "$window" WM_CLASS)
icon=$(xprop -id "$window" -notype 32c _NET_WM_ICON | cut -c1-40)
kill "$app"
wait "$app" || true
[ "$class" = "WM_CLASS(STRING) = \"$app_id\", \"$app_id\"" ] || fail "window class: $class"
[[ $icon == "_NET_WM_ICON = 256, 256,"* ]] || fail "window icon: $icon"
echo "package $(basename "$deb") checked"
