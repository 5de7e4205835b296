#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: made in a folder of its own with initdb, started
# and stopped with pg_ctl, listening on a Unix socket in that folder only (no TCP port),
# with fsync off since its data is thrown away. The server's binaries refuse to run as
# root, so under root they run as the user "postgres" (which Debian's server package makes).
#
#   pg-test-server.sh start DIR     makes DIR (if needed) and starts the server there
#   pg-test-server.sh stop DIR      stops it and removes DIR
#   pg-test-server.sh restart DIR   restarts it as an administrator does (pg_ctl restart -m fast:
#                                   every session ended), for the tests of a broken link
#   pg-test-server.sh halt DIR      stops it (-m fast) and keeps DIR
#   pg-test-server.sh resume DIR    starts the halted server again
#
# The tests reach it as postgresql:///postgres?host=DIR&user=velmar (trust on the socket).
# One role is asked for its password (scram-sha-256), for the tests of the password:
# velmar_pw, password "velmar-pw-test", a member of velmar (so it reads velmar's tables).
set -euo pipefail

action=${1:-}
dir=${2:-}
usage="usage: $0 start|stop|restart|halt|resume DIR"
if [[ -z "$action" || -z "$dir" ]]; then
    echo "$usage" >&2
    exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z "$bindir" || ! -x "$bindir/initdb" || ! -x "$bindir/pg_ctl" ]]; then
    echo "PostgreSQL server binaries not found (/usr/lib/postgresql/*/bin): install the package postgresql" >&2
    exit 1
fi

as_server_user() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

start_server() {
    as_server_user "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
        -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c unix_socket_permissions=0777 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100" \
        start >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
}

case "$action" in
start)
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        as_server_user "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [[ $(id -u) -eq 0 ]]; then
        chown postgres: "$dir"
    fi
    chmod 755 "$dir"
    as_server_user "$bindir/initdb" -D "$dir/data" -U velmar --auth=trust -E UTF8 --locale=C.UTF-8 \
        >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    # Ahead of initdb's trust lines, which would let the role in without its password.
    hba="$dir/data/pg_hba.conf"
    { echo "local all velmar_pw scram-sha-256"; cat "$hba"; } >"$hba.new"
    cat "$hba.new" >"$hba"
    rm -f "$hba.new"
    start_server
    as_server_user "$bindir/psql" -h "$dir" -U velmar -d postgres -q -v ON_ERROR_STOP=1 \
        -c "CREATE ROLE velmar_pw LOGIN PASSWORD 'velmar-pw-test' IN ROLE velmar" >/dev/null
    echo "PostgreSQL test server on the socket in $dir"
    ;;
stop)
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        as_server_user "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    fi
    rm -rf "$dir"
    ;;
restart)
    as_server_user "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 30 restart >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    ;;
halt)
    as_server_user "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    ;;
resume)
    start_server
    ;;
*)
    echo "$usage" >&2
    exit 2
    ;;
esac
