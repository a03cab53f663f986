#!/usr/bin/env bash
# Runs store_bench on label files kept on a private PostgreSQL server, started for the run and
# stopped after it (tests/recman/pg-server.sh; its cluster, socket and log in SERVER_FOLDER).
#
#   bench/pg-bench.sh STORE_BENCH [labels] [folder] [more store_bench options]
#
#   STORE_BENCH     the store_bench program (build/bench/store_bench, say)
#   SERVER_FOLDER   where the server lives (environment; /tmp/tagdesk-pg-bench when unset)
#
# The server is the test suites' own, fsync on as on a real one; the run builds its files with
# fsync off (--fast-build) and measures with it on.
set -euo pipefail

[ $# -ge 1 ] || {
    echo "usage: $0 STORE_BENCH [labels] [folder] [store_bench options]" >&2
    exit 2
}
bench=$1
shift
[ -x "$bench" ] || {
    echo "pg-bench.sh: $bench is not a program" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
server=$here/../tests/recman/pg-server.sh
folder=${SERVER_FOLDER:-/tmp/tagdesk-pg-bench}

"$server" start "$folder" >/dev/null
trap '"$server" stop "$folder"' EXIT
set -a
# shellcheck disable=SC1091
. "$folder/env"
set +a

"$bench" "$@" --backend postgresql --fast-build
