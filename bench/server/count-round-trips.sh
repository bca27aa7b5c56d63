#!/usr/bin/env bash
# The server statements of one save, counted from the server's own log: a throwaway cluster with
# log_statement=all, a small estate on it (bench_server setup), then a gate pass in and a fee receipt run
# by one workstation through the program (bench_server cell) at two numbers of saves; the difference of
# the statements logged, divided by the difference of the saves, leaves out what opening a connection
# and preparing its kept statements costs once. Each logged statement (a simple query or an EXECUTE of a
# prepared one) is one round trip of the connection. Usage:
#   bench/server/count-round-trips.sh [BUILD_DIR]        (default build-release; bench_server built there)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-build-release}
server="$root/$build/bench/server/bench_server"
[ -x "$server" ] || { echo "$server is not built (cmake --build $build --target bench_server)" >&2; exit 1; }
pgDir=${BENCH_PG_DIR:-/tmp/korvane-rt-pg-$$}
work=$(mktemp -d)
trap 'rm -rf "$work"; "$root/scripts/pg-cluster.sh" stop "$pgDir" >/dev/null 2>&1 || true; rm -rf "$pgDir"' EXIT
PG_EXTRA_OPTS="-c log_statement=all" "$root/scripts/pg-cluster.sh" start "$pgDir" >/dev/null
"$server" setup "$work/file" "$work/server" "host=$pgDir user=postgres" 200 2000 >/dev/null
log="$pgDir/server.log"
statements() { grep -cE 'LOG:  (statement|execute [^:]*):' "$log" || true; }

count() { # operation, saves: statements logged while one workstation does that many saves
    local before after
    before=$(statements)
    "$server" cell "$work/server" "$1" program 1 "$2" >/dev/null
    sleep 0.5 # the server's log writer catches up
    after=$(statements)
    echo $((after - before))
}

for op in gate fee; do
    small=$(count "$op" 20)
    large=$(count "$op" 60)
    per=$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%.1f", (b - a) / 40 }')
    name=$([ "$op" = gate ] && echo "gate pass in" || echo "fee receipt with a \"01\" line")
    printf '%s\t%s statements a save (%s for 20 saves, %s for 60, each run with its connection)\n' \
        "$name" "$per" "$small" "$large"
done
if [ -n "${BENCH_RT_SHOW:-}" ]; then
    # One save's statements, as the server logged them: the last ones of the last run.
    grep -E 'LOG:  (statement|execute [^:]*):' "$log" | tail -n "$BENCH_RT_SHOW" | sed 's/^.*LOG:  //'
fi
