#!/bin/sh
# Fails on an include that points up the folder graph:
#   platform                 -> platform
#   console                  -> console, platform
#   watch                    -> watch, console, platform
#   serial                   -> serial, platform
#   gatewright               -> gatewright (the kit's public face: installed
#                               alone, so it stands on nothing else)
#   gatewright/testkit       -> gatewright/testkit (the test kit's headers)
#   testkit                  -> gatewright/testkit (the test kit's sources)
#   door, term               -> gatewright, door, term, watch, console, serial, platform
#   game                     -> game, gatewright, door, term, watch, console, serial, platform
#   tools/topwipe            -> the score record header, platform
#   tools/lfall-watch        -> watch, console, platform
# Only project includes ("folder/name.h") are checked; tests and benchmarks
# may include anything.
# Usage: check_includes.sh [source root]
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# Includes that still point up, one "file -> header" a line, each to leave
# the list when it goes (the check fails on an entry no longer seen).
known=''

allowed() {
    case $1 in
        platform) echo "platform" ;;
        console) echo "console platform" ;;
        watch) echo "watch console platform" ;;
        serial) echo "serial platform" ;;
        gatewright) echo "gatewright" ;;
        gatewright/testkit|testkit) echo "gatewright/testkit" ;;
        door|term) echo "gatewright door term watch console serial platform" ;;
        game) echo "game gatewright door term watch console serial platform" ;;
        tools/topwipe) echo "platform" ;;
        tools/lfall-watch) echo "watch console platform" ;;
    esac
}

status=0
seen_known=''
for folder in platform console watch serial gatewright gatewright/testkit testkit door term game tools/topwipe tools/lfall-watch; do
    [ -d "$folder" ] || continue
    ok=$(allowed "$folder")
    for file in $(find "$folder" -maxdepth 1 -name '*.cpp' -o -maxdepth 1 -name '*.h' | sort); do
        for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
            case $header in */*) ;; *) continue ;; esac
            target=${header%/*}
            pass=no
            for a in $ok; do [ "$target" = "$a" ] && pass=yes; done
            [ "$folder" = tools/topwipe ] && [ "$header" = game/score_record.h ] && pass=yes
            [ $pass = yes ] && continue
            if printf '%s\n' "$known" | grep -qxF "$file -> $header"; then
                seen_known="$seen_known$file -> $header
"
                continue
            fi
            echo "$file: includes $header, which is above $folder"
            status=1
        done
    done
done
# A known violation that is gone must leave the list too.
printf '%s\n' "$known" | while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    printf '%s' "$seen_known" | grep -qxF "$entry" || { echo "known violation gone, remove it from the list: $entry"; exit 1; }
done || status=1
exit $status
