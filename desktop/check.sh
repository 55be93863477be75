#!/usr/bin/env bash
# The desktop's files tested with the desktop's own tools, on the build
# tree's layout of them or on an installation:
#
#     bash desktop/check.sh ROOT PFSCONV
#
# ROOT is the prefix the files lie under (build/default/desktop/root, or
# /usr for the installed package, whose database dpkg's triggers updated);
# PFSCONV the converter. The MIME types by update-mime-database, xdg-mime,
# gio and mimetype; the magic fragment by file; thumbnails by tumbler under
# dbus-run-session; the viewer's desktop entry by desktop-file-validate,
# xdg-mime and its Exec line with a stand-in xdg-open; Recoll's filter by
# recollindex and recollq. No display is needed. Exits 77 when a tool is
# missing (tools/install-deps.sh desktop installs them), 1 on a failure.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${1:?usage: check.sh ROOT PFSCONV}" && pwd)
pfsconv=$(realpath "${2:?usage: check.sh ROOT PFSCONV}")
share=$root/share
installed=false
[ "$root" = /usr ] && installed=true

for tool in update-mime-database xdg-mime gio mimetype file dbus-run-session dbus-monitor \
    gdbus desktop-file-validate update-desktop-database recollindex recollq /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (bash tools/install-deps.sh desktop)"
        exit 77
    fi
done
[ -x /usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd ] || [ -n "$(ls /usr/lib/*/tumbler-1/tumblerd 2>/dev/null)" ] || {
    echo "SKIP: tumbler is missing (bash tools/install-deps.sh desktop)"
    exit 77
}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Each part says ok when it added no failure.
mark=0
pass() {
    [ "$failures" -eq "$mark" ] && echo "ok: $*"
    mark=$failures
}

work=$(mktemp -d /tmp/pfs-desktop.XXXXXX)
trap 'rm -rf "$work"' EXIT
# A private desktop: nothing of the user's configuration is read or changed.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
export XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime XDG_DATA_DIRS=/usr/share
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_CURRENT_DESKTOP
export PATH=$(dirname "$pfsconv"):$PATH
$installed || export PATH=$root/bin:$PATH

# The documents: every example, the real document when the corpus is there,
# an extension-less copy and a .FC3-named copy, a damaged (cut) copy, and
# LibreOffice's Word document.
docs=$work/docs
mkdir -p "$docs"
if $installed; then examples=/usr/share/doc/pfsconv/examples; else examples=$here/../examples; fi
cp "$examples"/*.doc "$docs"/
corpus=${PFS_CORPUS_DIR:-$here/../../shared/corpus}
for real in "$corpus"/*.pw; do
    [ -f "$real" ] && cp "$real" "$docs"/ && cp "$real" "$docs/real-without-extension"
done
cp "$examples/first_choice_3.doc" "$docs/LETTER.FC3"
head -c 1500 "$examples/write_b.doc" >"$docs/cut.doc"
cp "$here/tests/word.doc" "$docs/word.doc"
echo "Plain words in a text file." >"$work/notes.txt"

# What the family table says of a document: its MIME type and format name.
field() { "$pfsconv" --identify --json "$2" | sed -n "s/.*\"$1\":\"\([^\"]*\)\".*/\1/p"; }
pfs_docs=()
for d in "$docs"/*; do
    case $d in */word.doc | */cut.doc) ;; *) pfs_docs+=("$d") ;; esac
done

# --- MIME types ---------------------------------------------------------
if $installed; then
    db_note="the system's database"
else
    mkdir -p "$XDG_DATA_HOME/mime/packages"
    cp "$share/mime/packages/pfsfilter.xml" "$XDG_DATA_HOME/mime/packages/"
    update-mime-database "$XDG_DATA_HOME/mime" || fail "update-mime-database"
    db_note="a private database"
fi
mime_of() {
    case $1 in
    xdg-mime) xdg-mime query filetype "$2" ;;
    gio) gio info -a standard::content-type "$2" | sed -n 's/^ *standard::content-type: //p' ;;
    mimetype) mimetype -b "$2" ;;
    esac
}
for d in "${pfs_docs[@]}" "$docs/word.doc" "$work/notes.txt"; do
    case $d in
    */word.doc) want=application/msword ;;
    */notes.txt) want=text/plain ;;
    *) want=$(field mime "$d") ;;
    esac
    [ -n "$want" ] || fail "pfsconv does not identify $d"
    for tool in xdg-mime gio mimetype; do
        got=$(mime_of "$tool" "$d")
        [ "$got" = "$want" ] || fail "$tool calls $(basename "$d") $got, not $want"
    done
done
pass "xdg-mime, gio and mimetype name every document with $db_note"

# --- magic ----------------------------------------------------------------
system_magic=/usr/share/misc/magic
for fragment in "$share/pfsfilter/pfsfilter.magic.mgc" "$share/pfsfilter/magic"; do
    [ -f "$fragment" ] || { fail "no $fragment"; continue; }
    for d in "${pfs_docs[@]}"; do
        want="$(field format "$d") document"
        got=$(file -b -m "$fragment:$system_magic" "$d")
        [ "$got" = "$want" ] || fail "file -m $(basename "$fragment") calls $(basename "$d") '$got'"
        got=$(file -b --mime-type -m "$fragment:$system_magic" "$d")
        [ "$got" = "$(field mime "$d")" ] || fail "file --mime-type calls $(basename "$d") $got"
    done
    got=$(file -b -m "$fragment:$system_magic" "$work/notes.txt")
    [ "$got" = "ASCII text" ] || fail "file -m $(basename "$fragment") calls a text file '$got'"
done
# As a user's ~/.magic.mgc, read before the system's database.
cp "$share/pfsfilter/pfsfilter.magic.mgc" "$HOME/.magic.mgc"
got=$(file -b "$docs/write_b.doc")
[ "$got" = "PFS: WRITE B document" ] || fail "with ~/.magic.mgc, file calls write_b.doc '$got'"
rm "$HOME/.magic.mgc"
pass "file -m names every document and leaves a text file ASCII text; so does ~/.magic.mgc"

# --- thumbnails -----------------------------------------------------------
if ! $installed; then
    mkdir -p "$XDG_DATA_HOME/thumbnailers"
    cp "$share/thumbnailers/pfsfilter.thumbnailer" "$XDG_DATA_HOME/thumbnailers/"
fi
uris=() mimes=()
for d in "${pfs_docs[@]}"; do
    uris+=("'file://$d'")
    mimes+=("'$(field mime "$d")'")
done
cat >"$work/thumbnails.sh" <<EOS
# tumblerd is started by D-Bus activation on the private session bus.
dbus-monitor --session "type='signal',interface='org.freedesktop.thumbnails.Thumbnailer1'" \
    >"$work/signals" 2>/dev/null &
monitor=\$!
sleep 1
# On a loaded machine tumblerd can start slower than gdbus waits for the
# activation: the call is made again until tumbler has taken the request.
for attempt in 1 2 3; do
    gdbus call --session --timeout 120 --dest org.freedesktop.thumbnails.Thumbnailer1 \
        --object-path /org/freedesktop/thumbnails/Thumbnailer1 \
        --method org.freedesktop.thumbnails.Thumbnailer1.Queue \
        "[$(IFS=,; echo "${uris[*]}")]" "[$(IFS=,; echo "${mimes[*]}")]" normal default 0 \
        >/dev/null && break
    echo "gdbus Queue, attempt \$attempt, failed" >&2
    sleep 2
done
for _ in \$(seq 2400); do
    grep -q 'member=Finished' "$work/signals" && break
    sleep 0.1
done
kill \$monitor
EOS
timeout 420 dbus-run-session -- bash "$work/thumbnails.sh" >"$work/dbus.log" 2>&1
if ! grep -q 'member=Ready' "$work/signals"; then
    fail "tumbler sent no Ready: $(grep -A3 'member=Error' "$work/signals"; tail -n 5 "$work/dbus.log")"
fi
for d in "${pfs_docs[@]}"; do
    uri="file://$d"
    png=$XDG_CACHE_HOME/thumbnails/normal/$(printf '%s' "$uri" | md5sum | cut -d' ' -f1).png
    if [ ! -f "$png" ]; then
        fail "no thumbnail of $(basename "$d"): $(grep -A6 'member=Error' "$work/signals" | grep -F -A3 "$uri")"
        continue
    fi
    /usr/bin/python3 - "$png" "$uri" "$(stat -c %Y "$d")" <<'PY' || fail "the thumbnail of $(basename "$d")"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
texts, pos = {}, 8
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    if kind == b"tEXt":
        key, _, value = data[pos + 8:pos + 8 + length].partition(b"\0")
        texts[key.decode()] = value.decode()
    pos += 12 + length
width, height = struct.unpack(">II", data[16:24])
assert max(width, height) == 128, (width, height)
assert texts.get("Thumb::URI") == sys.argv[2], texts
# tumbler writes the seconds with their fraction.
assert int(float(texts.get("Thumb::MTime", "-1"))) == int(sys.argv[3]), texts
PY
done
pass "tumbler made a thumbnail of every document, with its URI and MTime"
[ -n "${PFS_THUMBNAILS_TO:-}" ] && cp "$XDG_CACHE_HOME"/thumbnails/normal/*.png "$PFS_THUMBNAILS_TO"/

# --- double-click to view -------------------------------------------------
entry=$share/applications/pfsfilter-view.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
if ! $installed; then
    mkdir -p "$XDG_DATA_HOME/applications"
    cp "$entry" "$XDG_DATA_HOME/applications/"
    update-desktop-database "$XDG_DATA_HOME/applications"
fi
for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
    got=$(xdg-mime query default "$type")
    [ "$got" = pfsfilter-view.desktop ] || fail "xdg-mime query default $type: '$got'"
done
# The thumbnailer and the entry name the family's types, every one of them.
family=$(for d in "${pfs_docs[@]}"; do field mime "$d"; done | sort -u | tr '\n' ' ')
for f in "$entry" "$share/thumbnailers/pfsfilter.thumbnailer"; do
    listed=$(sed -n 's/^MimeType=//p' "$f" | tr ';' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ')
    [ "$listed" = "$family" ] || fail "$(basename "$f") lists '$listed', not '$family'"
done
# The Exec line as a desktop runs it, with a stand-in xdg-open that records
# what it was given.
mkdir -p "$work/stand-in"
cat >"$work/stand-in/xdg-open" <<EOS
#!/bin/sh
cp "\$1" "$work/opened.\${1##*.}"
echo "\$1" >>"$work/opened"
EOS
chmod +x "$work/stand-in/xdg-open"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
view() { PATH=$work/stand-in:$PATH sh -c "${exec_line//%f/\"\$1\"}" view "$1"; }
view "$docs/write_b.doc" || fail "the viewer on write_b.doc"
first=$(tail -n 1 "$work/opened" 2>/dev/null)
grep -q '<html' "$work/opened.html" 2>/dev/null || fail "no PDF viewer: the viewer did not open HTML"
# With a PDF viewer registered, a PDF; the first run's folder is gone.
mkdir -p "$XDG_DATA_HOME/applications"
cat >"$XDG_DATA_HOME/applications/pdf-reader.desktop" <<EOS
[Desktop Entry]
Type=Application
Name=PDF reader
Exec=true %f
MimeType=application/pdf;
EOS
update-desktop-database "$XDG_DATA_HOME/applications"
view "$docs/cut.doc" || fail "the viewer on a damaged document"
head -c 5 "$work/opened.pdf" 2>/dev/null | grep -q '%PDF-' || fail "the viewer did not open a PDF"
[ ! -e "$first" ] && [ ! -d "$(dirname "$first")" ] || fail "the first run's folder is left: $first"
[ "$(ls -d "$XDG_RUNTIME_DIR"/pfsfilter-view.* | wc -l)" -eq 1 ] || fail "old viewer folders left"
pass "the desktop entry is every type's default and its Exec line opens HTML, then PDF"

# --- Recoll ---------------------------------------------------------------
export RECOLL_CONFDIR=$work/recoll
mkdir -p "$RECOLL_CONFDIR"
echo "topdirs = $docs" >"$RECOLL_CONFDIR/recoll.conf"
sh "$share/pfsfilter/recoll/add-to-recoll" >/dev/null || fail "add-to-recoll"
sh "$share/pfsfilter/recoll/add-to-recoll" >/dev/null # a second run changes nothing
[ "$(grep -c '^\[index\]' "$RECOLL_CONFDIR/mimeconf")" -eq 1 ] || fail "add-to-recoll added twice"
recollindex -z >"$work/recollindex.log" 2>&1 || fail "recollindex: $(tail -n 3 "$work/recollindex.log")"
# hits WORD: "MIME FILE" of each document that recollq finds for WORD.
hits() { recollq -q "$1" 2>/dev/null | sed -n 's/^\([^\t]*\)\t\[file:\/\/[^]]*\/\([^]/]*\)\].*/\1 \2/p' | sort; }
# found WORD: the same for every document whose text (rclpfs's) has WORD.
found() {
    for d in "${pfs_docs[@]}" "$docs/cut.doc"; do
        if sh "$share/pfsfilter/recoll/rclpfs" "$d" 2>/dev/null | grep -qiw "$1"; then
            echo "$(field mime "$d") $(basename "$d")"
        fi
    done | sort
}
# Words of the examples, one after the cut, one of the real document.
for word in Whitaker skip controller; do
    [ "$(hits "$word")" = "$(found "$word")" ] ||
        fail "recollq $word: $(hits "$word" | tr '\n' ,) against $(found "$word" | tr '\n' ,)"
done
[ -n "$(hits Whitaker | grep cut.doc)" ] || fail "the damaged document's words are not indexed"
[ "$(hits GERBILDOC)" = "" ] || fail "recollq found the signature's bytes: $(hits GERBILDOC)"
[ "$(hits missing)" = "" ] || fail "recollq found our note on the damage: $(hits missing)"
[ "$(hits word.doc)" = "application/msword word.doc" ] || fail "recollq word.doc: $(hits word.doc)"
# The running lines once, not once a page (write_b.doc has two).
header=$("$pfsconv" -t text "$docs/write_b.doc" | head -n 1)
count=$(sh "$share/pfsfilter/recoll/rclpfs" "$docs/write_b.doc" | grep -cxF "$header")
[ "$count" -eq 1 ] || fail "rclpfs prints the header $count times"
sh "$share/pfsfilter/recoll/rclpfs" "$docs/cut.doc" >/dev/null 2>&1 || fail "rclpfs fails on a damaged document"
pass "Recoll indexes the PFS documents' words under their types, Word's under its own"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "the desktop files work with the desktop's tools"
