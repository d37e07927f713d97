#!/bin/sh
# Fails on an include that points up the folder graph. Every folder of the
# tree that holds C or C++ sources is on a floor; a subfolder is on its
# folder's floor unless it has one of its own, and a folder on no floor
# fails the check, so a new folder must be given its place here:
#   platform                 -> platform
#   console                  -> console, platform
#   watch                    -> watch, console, platform
#   serial                   -> serial, platform
#   gatewright               -> gatewright (the kit's public face: installed
#                               alone, so it stands on nothing else)
#   gatewright/testkit       -> gatewright/testkit (the test kit's headers)
#   testkit                  -> gatewright/testkit (the test kit's sources)
#   session                  -> gatewright, session, serial, platform
#   term                     -> gatewright, term, session, watch, console, serial, platform
#   door                     -> gatewright, door, term, session, watch, console, serial, platform
#   game                     -> game, gatewright, door, term, session, watch, console, serial,
#                               platform
#   tools/topwipe            -> the score record and store headers, platform
#   tools/lfall-watch        -> watch, console, platform
#   examples                 -> gatewright, gatewright/testkit (doors on the
#                               installed kit alone)
#   tests, bench, fuzz       -> anything
# Inside the library (session, term, door) a public header of gatewright/
# stands on the floor whose sources define what it declares, so session and
# term cannot reach the floors above them through the kit's face:
#   gatewright/fixed_text.h, session.h                        -> session
#   gatewright/output.h, codes.h, input.h, display.h, status.h,
#   sysop_key.h                                               -> term
#   gatewright/door.h, failure_report.h, gatewright.h         -> door
# A new public header must be given its floor here too.
# Project includes are checked, "folder/name.h" and <folder/name.h> alike
# (an include whose folder is on no floor is a system header); build trees
# (build*) are not part of the source.
# Usage: check_includes.sh [source root]
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# Includes that still point up, one "file -> header" a line, each to leave
# the list when it goes (the check fails on an entry no longer seen).
known=''

# The floor a folder is on: the longest listed folder it is in; none when it
# is in no listed folder.
floor_of() {
    folder=$1
    while :; do
        case $folder in
            platform|console|watch|serial|gatewright|gatewright/testkit|testkit|session|term|door|game|\
            tools/topwipe|tools/lfall-watch|examples|tests|bench|fuzz)
                echo "$folder"; return ;;
        esac
        case $folder in */*) folder=${folder%/*} ;; *) return ;; esac
    done
}

# The floor of a public header of gatewright/, for the library's own floors.
public_floor() {
    case $1 in
        gatewright/fixed_text.h|gatewright/session.h) echo session ;;
        gatewright/output.h|gatewright/codes.h|gatewright/input.h|gatewright/display.h|\
        gatewright/status.h|gatewright/sysop_key.h) echo term ;;
        gatewright/door.h|gatewright/failure_report.h|gatewright/gatewright.h) echo door ;;
    esac
}

# The floors a floor may include; "any" for anything.
allowed() {
    case $1 in
        platform) echo "platform" ;;
        console) echo "console platform" ;;
        watch) echo "watch console platform" ;;
        serial) echo "serial platform" ;;
        gatewright) echo "gatewright" ;;
        gatewright/testkit|testkit) echo "gatewright/testkit" ;;
        session) echo "gatewright session serial platform" ;;
        term) echo "gatewright term session watch console serial platform" ;;
        door) echo "gatewright door term session watch console serial platform" ;;
        game) echo "game gatewright door term session watch console serial platform" ;;
        tools/topwipe) echo "platform" ;;
        tools/lfall-watch) echo "watch console platform" ;;
        examples) echo "gatewright gatewright/testkit" ;;
        tests|bench|fuzz) echo "any" ;;
    esac
}

status=0
seen_known=''
files=$(find . -mindepth 1 \( -name 'build*' -o -name '.*' \) -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print |
        sed 's|^\./||' | sort)
for file in $files; do
    case $file in */*) folder=${file%/*} ;; *) folder=. ;; esac
    floor=$(floor_of "$folder")
    if [ -z "$floor" ]; then
        echo "$file: its folder $folder is on no floor; give it one in tools/check_includes.sh"
        status=1
        continue
    fi
    ok=$(allowed "$floor")
    [ "$ok" = any ] && continue
    for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' "$file"); do
        case $header in */*) ;; *) continue ;; esac
        target=$(floor_of "${header%/*}")
        [ -n "$target" ] || continue
        case $floor in
            session|term|door)
                if [ "$target" = gatewright ]; then
                    target=$(public_floor "$header")
                    if [ -z "$target" ]; then
                        echo "$file: includes $header, a public header on no floor; give it one in tools/check_includes.sh"
                        status=1
                        continue
                    fi
                fi ;;
        esac
        pass=no
        for a in $ok; do [ "$target" = "$a" ] && pass=yes; done
        [ "$floor" = tools/topwipe ] && case $header in game/score_record.h|game/score_store.h) pass=yes ;; esac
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
# A known violation that is gone must leave the list too.
printf '%s\n' "$known" | while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    printf '%s' "$seen_known" | grep -qxF "$entry" || { echo "known violation gone, remove it from the list: $entry"; exit 1; }
done || status=1
exit $status
