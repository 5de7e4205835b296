#!/usr/bin/env bash
# A PostgreSQL cluster set up as Debian's postgresql package sets up its own, for the test
# that walks the server's setup of docs/postgresql.md as written: the system user that runs
# the server is its superuser (peer on the Unix socket, no password), a password is asked on
# TCP (scram-sha-256), TLS is on with a self-signed certificate, and the server listens on
# localhost until postgresql.conf says otherwise. Unlike Debian's, it keeps its socket in
# DIR and listens on the port given (a free one), and skips the flushes to disk, since its
# data is thrown away. Settings go into DIR/data/postgresql.conf, so that lines added there
# later (listen_addresses) take effect at the restart, as on a server.
#
#   pg-debian-like-cluster.sh start DIR PORT   makes the cluster in DIR and starts it
#   pg-debian-like-cluster.sh restart DIR      restarts it (what "systemctl restart postgresql" does)
#   pg-debian-like-cluster.sh admin DIR CMD…   runs CMD as the server's administrator (what
#                                              "sudo -u postgres CMD" does on the server)
#   pg-debian-like-cluster.sh stop DIR         stops it and removes DIR
#
# The server's binaries refuse to run as root, so under root the cluster belongs to the
# user "postgres" (which Debian's server package makes), as on Debian; otherwise to the
# user who runs this, whose role of the same name is then the superuser.
set -euo pipefail

action=${1:-}
dir=${2:-}
if [[ -z "$action" || -z "$dir" ]]; then
    echo "usage: $0 start DIR PORT | restart DIR | admin DIR CMD... | stop DIR" >&2
    exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z "$bindir" || ! -x "$bindir/initdb" || ! -x "$bindir/pg_ctl" ]]; then
    echo "PostgreSQL server binaries not found (/usr/lib/postgresql/*/bin): install the package postgresql" >&2
    exit 1
fi

if [[ $(id -u) -eq 0 ]]; then
    administrator=postgres
else
    administrator=$(id -un)
fi

as_administrator() {
    if [[ $(id -u) -eq 0 ]]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    port=${3:-}
    if [[ -z "$port" ]]; then
        echo "usage: $0 start DIR PORT" >&2
        exit 2
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    if [[ $(id -u) -eq 0 ]]; then
        chown postgres: "$dir"
    fi
    chmod 755 "$dir"
    echo "$port" >"$dir/port"
    as_administrator "$bindir/initdb" -D "$dir/data" -U "$administrator" --auth-local=peer \
        --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    # Debian's snake-oil certificate: self-signed, for the server's own name.
    as_administrator openssl req -new -x509 -days 30 -nodes -subj "/CN=$(hostname)" \
        -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
        -keyout "$dir/data/server.key" -out "$dir/data/server.crt" >/dev/null 2>&1
    chmod 600 "$dir/data/server.key"
    cat >>"$dir/data/postgresql.conf" <<EOF
# As Debian's cluster: TLS on with the self-signed certificate, localhost only.
ssl = on
ssl_cert_file = 'server.crt'
ssl_key_file = 'server.key'
listen_addresses = 'localhost'
port = $port
unix_socket_directories = '$dir'
# The test's data is thrown away.
fsync = off
synchronous_commit = off
full_page_writes = off
EOF
    as_administrator "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 start >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    echo "PostgreSQL cluster like Debian's in $dir, port $port"
    ;;
restart)
    as_administrator "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -m fast -w -t 30 restart >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    ;;
admin)
    shift 2
    # The cluster's own binaries first: its version's, without Debian's wrappers between.
    as_administrator env PATH="$bindir:$PATH" PGHOST="$dir" PGPORT="$(cat "$dir/port")" "$@"
    ;;
stop)
    if [[ -f "$dir/data/postmaster.pid" ]]; then
        as_administrator "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null
    fi
    rm -rf "$dir"
    ;;
*)
    echo "usage: $0 start DIR PORT | restart DIR | admin DIR CMD... | stop DIR" >&2
    exit 2
    ;;
esac
