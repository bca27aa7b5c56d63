#!/usr/bin/env bash
# The server table over a network link with a delay: the server in a network namespace of its own, the
# workstations (and the file, on local disk) in another, joined by two vde switches with wirefilter
# between them delaying every frame DELAY_MS each way. Everything is made here and removed at the end;
# traffic stays inside these namespaces. Needs root, /dev/net/tun, vde2 and iproute2 (scripts/deps.sh).
# Usage: bench/server/over-link.sh [SAVES] [ROUNDS] [DELAY_MS]   (default 96 1 1; build-release)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
saves=${1:-96} rounds=${2:-1} delay=${3:-1}
server="$root/${BENCH_BUILD:-build-release}/bench/server/bench_server"
[ -x "$server" ] || { echo "$server is not built" >&2; exit 1; }
tag=kv$$
srv=${tag}srv ws=${tag}ws
dir=$(mktemp -d)
chmod 755 "$dir" # the cluster runs as the postgres user
pg="$dir/pg"
cleanup() {
    ip netns exec "$srv" "$root/scripts/pg-cluster.sh" stop "$pg" >/dev/null 2>&1 || true
    for p in wf plugSrv plugWs swSrv swWs; do
        [ -f "$dir/$p.pid" ] && kill "$(cat "$dir/$p.pid")" 2>/dev/null || true
    done
    sleep 0.3
    ip netns del "$srv" 2>/dev/null || true
    ip netns del "$ws" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
ip netns add "$srv"
ip netns add "$ws"
vde_switch -s "$dir/swSrv" -d -p "$dir/swSrv.pid"
vde_switch -s "$dir/swWs" -d -p "$dir/swWs.pid"
for side in "$srv:10.77.0.1:swSrv:plugSrv" "$ws:10.77.0.2:swWs:plugWs"; do
    IFS=: read -r ns addr sw plug <<<"$side"
    ip netns exec "$ns" ip tuntap add tap0 mode tap
    ip netns exec "$ns" ip addr add "$addr/24" dev tap0
    ip netns exec "$ns" ip link set tap0 up
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" vde_plug2tap -s "$dir/$sw" -d -P "$dir/$plug.pid" tap0
done
wirefilter -v "$dir/swWs:$dir/swSrv" -d "$delay" --daemon --pidfile "$dir/wf.pid"
# The cluster with the disk flushes on, listening on its namespace's address too.
PG_EXTRA_OPTS="-c fsync=on -c synchronous_commit=on -c full_page_writes=on -c listen_addresses='10.77.0.1'" \
    ip netns exec "$srv" "$root/scripts/pg-cluster.sh" start "$pg" >/dev/null
echo "host all all 10.77.0.0/24 trust" >>"$pg/data/pg_hba.conf"
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
as=()
[ "$(id -u)" -eq 0 ] && as=(runuser -u postgres --)
"${as[@]}" "$bindir/pg_ctl" -D "$pg/data" reload >/dev/null
ip netns exec "$ws" "$server" setup "$dir/file" "$dir/server" "host=10.77.0.1 user=postgres" 1000 5000 >/dev/null
echo "link: ${delay} ms each way (wirefilter between two vde switches), server in its own network namespace"
ip netns exec "$ws" "$server" table "$dir/file" "$dir/server" "$saves" "$rounds" "1 4 16" 2>/dev/null |
    grep '^SRV	' | cut -f2-
