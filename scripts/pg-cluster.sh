#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benchmarks: initdb in DIR, listening on a Unix socket
# in DIR only (no TCP), local connections trusted. As root it runs as the postgres user, since initdb
# refuses root. Usage: scripts/pg-cluster.sh start|stop|status|kill|promote|restart DIR
# PG_EXTRA_OPTS (optional) is added after the settings below and so overrides them, e.g. for a benchmark
# that needs the disk flushes: PG_EXTRA_OPTS="-c fsync=on -c synchronous_commit=on -c full_page_writes=on".
# For the failover tests: "standby DIR PRIMARY_DIR" makes DIR a streaming standby of the running cluster in
# PRIMARY_DIR (pg_basebackup -R, its own socket in DIR, PG_EXTRA_OPTS as above), "kill DIR" ends a cluster
# as a power cut would (pg_ctl -m immediate, the folder kept), "promote DIR" makes a standby the primary.
# "restart DIR" stops a cluster as an administrator would (pg_ctl -m fast) and starts it again on its data.
set -euo pipefail
cmd=${1:?start, stop, status, standby, kill or promote}
dir=${2:?cluster folder}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server programs are not installed" >&2; exit 1; }
as=()
if [ "$(id -u)" -eq 0 ]; then
  as=(runuser -u postgres --)
fi

# Starts the cluster in $dir/data on its own socket (fsync off: it lives for one test run, unless
# PG_EXTRA_OPTS says otherwise).
serve() {
  "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=400 -c fsync=off -c synchronous_commit=off -c full_page_writes=off ${PG_EXTRA_OPTS:-}" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
}

case $cmd in
start)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ ${#as[@]} -gt 0 ]; then chown postgres: "$dir"; fi
  "${as[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  serve
  echo "host=$dir user=postgres dbname=postgres"
  ;;
restart)
  "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
  serve
  ;;
standby)
  primary=${3:?the primary cluster folder}
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ ${#as[@]} -gt 0 ]; then chown postgres: "$dir"; fi
  # The standby names itself "standby" to the primary, as synchronous_standby_names may name it.
  "${as[@]}" "$bindir/pg_basebackup" -D "$dir/data" -R -X stream \
    -d "host=$primary user=postgres application_name=standby" >"$dir/basebackup.log" 2>&1 ||
    { cat "$dir/basebackup.log" >&2; exit 1; }
  "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c max_connections=400 -c fsync=off -c full_page_writes=off ${PG_EXTRA_OPTS:-}" \
    start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "host=$dir user=postgres dbname=postgres"
  ;;
kill)
  "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null
  ;;
promote)
  "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -w -t 60 promote >/dev/null
  ;;
stop)
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
status)
  "${as[@]}" "$bindir/pg_ctl" -D "$dir/data" status
  ;;
*)
  echo "usage: $0 start|stop|status|kill|promote|restart DIR, or $0 standby DIR PRIMARY_DIR" >&2
  exit 2
  ;;
esac
