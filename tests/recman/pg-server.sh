#!/usr/bin/env bash
# A private PostgreSQL server for the tests, never the machine's own: its cluster, its log and
# its Unix socket all live in FOLDER, and it listens on no network but 127.0.0.1.
#
#   pg-server.sh start FOLDER   makes a new cluster in FOLDER/data and starts it
#   pg-server.sh stop FOLDER    stops it (nothing to do when it is not running)
#   pg-server.sh restart FOLDER stops it and starts it again on the same cluster and port, as
#                               an administrator's restart does under running clients
#
# Clients reach it with PGHOST=FOLDER/sock PGPORT=$(cat FOLDER/port) PGDATABASE=tagdesk_test
# (start prints these, and writes them to FOLDER/env for `.`), or over TCP at
# 127.0.0.1:$(cat FOLDER/port): a free port is picked at each start.
#
# The server cannot run as root: started by root it runs as the system user tagdesk-pg, made
# when missing (started by anyone else, as that user). Its superuser role is named after the
# user who started it, root for the tests, since libpq names the role after the user of the
# process: the tests connect without naming one. A second role, nobody, may log in and make
# tables of its own in tagdesk_test but owns nothing else; it is there for processes that the
# tests run as uid 65534. Every connection is trusted (no password): the socket folder and the
# loopback port are reachable from this machine only.
#
# fsync stays on, as on a real server: some tests kill programs mid-write.
set -euo pipefail

server_user=tagdesk-pg
database=tagdesk_test

usage() {
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
}

fail() {
    echo "pg-server.sh: $*" >&2
    exit 1
}

[ $# -eq 2 ] || usage
action=$1
folder=$2

# The newest PostgreSQL installed beside the machine's packages.
bindir() {
    local newest
    newest=$(ls -d /usr/lib/postgresql/*/bin/pg_ctl 2>/dev/null | sort -V | tail -n 1)
    [ -n "$newest" ] || fail "no PostgreSQL server under /usr/lib/postgresql (run scripts/deps.sh)"
    dirname "$newest"
}

# Runs a command as the server's user.
as_server() {
    if [ "$(id -u)" -eq 0 ]; then
        setpriv --reuid="$server_user" --regid="$server_user" --init-groups --reset-env -- "$@"
    else
        "$@"
    fi
}

ensure_user() {
    [ "$(id -u)" -eq 0 ] || return 0
    local tries=0
    until id -u "$server_user" >/dev/null 2>&1; do
        # Two test runs may start at once: the second one's useradd finds the user made or
        # /etc/passwd locked; both end well on the next look.
        useradd --system --user-group --no-create-home --home-dir /nonexistent \
            --shell /usr/sbin/nologin --comment "tagdesk test database server" \
            "$server_user" 2>/dev/null || true
        tries=$((tries + 1))
        [ $tries -lt 20 ] || fail "could not make the user $server_user"
        id -u "$server_user" >/dev/null 2>&1 || sleep 0.5
    done
}

# The id of the postmaster that runs on FOLDER/data, or nothing. The pid file of a killed run
# may name a process id that has since gone to another program: only a postgres process whose
# data folder is ours counts.
running_pid() {
    local pidfile=$folder/data/postmaster.pid
    [ -f "$pidfile" ] || return 0
    local pid
    pid=$(head -n 1 "$pidfile" 2>/dev/null || true)
    case $pid in
    '' | *[!0-9]*) return 0 ;;
    esac
    [ -r "/proc/$pid/cmdline" ] || return 0
    local cmdline
    cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || true)
    case $cmdline in
    *postgres*" -D $folder/data "*)
        echo "$pid"
        ;;
    esac
}

stop() {
    [ -d "$folder" ] || return 0
    folder=$(cd "$folder" && pwd)
    local pid
    pid=$(running_pid)
    [ -n "$pid" ] || return 0
    local bin
    bin=$(bindir)
    # Fast: open sessions are ended, their transactions rolled back, the cluster shut down
    # cleanly.
    as_server "$bin/pg_ctl" stop -D "$folder/data" -m fast -w -t 60 >/dev/null 2>&1 || true
    # A server that would not stop is killed; its sessions end by themselves when they see
    # it gone. (A dead process may stay a zombie for a while: only a live postgres counts.)
    if [ -n "$(running_pid)" ]; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    local tries=0
    while [ -n "$(running_pid)" ] && [ $tries -lt 100 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
}

# A TCP port that nothing listens on now, from the range above the well-known servers.
free_port() {
    local listening=" " hex port
    # Column 2 of /proc/net/tcp* is the local address (port in hex), column 4 the state (0A:
    # listening).
    for hex in $(awk 'NR > 1 && $4 == "0A" { n = split($2, a, ":"); print a[n] }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null); do
        listening+="$((16#$hex)) "
    done
    while :; do
        port=$((20000 + RANDOM % 30000))
        [[ $listening == *" $port "* ]] || break
    done
    echo "$port"
}

start() {
    ensure_user
    mkdir -p "$folder"
    folder=$(cd "$folder" && pwd)
    stop
    local bin
    bin=$(bindir)

    # The socket's path must fit a sockaddr_un (107 bytes) with its name, .s.PGSQL.NNNNN.
    [ ${#folder} -le 80 ] || fail "folder path too long for a Unix socket: $folder"
    rm -rf "$folder/data" "$folder/sock" "$folder/log" "$folder/port" "$folder/env"
    mkdir -p "$folder/data" "$folder/sock" "$folder/log"
    if [ "$(id -u)" -eq 0 ]; then
        chown "$server_user:$server_user" "$folder/data" "$folder/sock" "$folder/log"
    fi
    chmod 0700 "$folder/data"
    chmod 0755 "$folder" "$folder/sock"
    as_server test -x "$folder/sock" ||
        fail "the server's user cannot reach $folder: a folder above it is closed to others"

    # The cluster: UTF-8 without the machine's locale, every connection trusted.
    local superuser
    superuser=$(id -un)
    (cd "$folder" && as_server "$bin/initdb" -D "$folder/data" -U "$superuser" -E UTF8 \
        --no-locale --auth=trust >"$folder/log/initdb.log" 2>&1) ||
        { cat "$folder/log/initdb.log" >&2; fail "initdb failed"; }
    cat >"$folder/data/pg_hba.conf" <<HBA
# type  database  user  address       method
local   all       all                 trust
host    all       all   127.0.0.1/32  trust
HBA

    local tries=0 port
    while :; do
        port=$(free_port)
        cat >"$folder/data/postgresql.auto.conf" <<CONF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$folder/sock'
unix_socket_permissions = 0777
max_connections = 60
shared_buffers = 16MB
fsync = on
synchronous_commit = on
full_page_writes = on
logging_collector = off
log_min_messages = warning
log_line_prefix = '%m [%p] %u@%d '
CONF
        # pg_ctl gives the server its own session and sends its outputs to the log, so the
        # caller's pipes close when this script ends.
        if (cd "$folder" && as_server "$bin/pg_ctl" start -D "$folder/data" -w -t 60 \
            -l "$folder/log/postgres.log" >/dev/null 2>&1); then
            break
        fi
        tries=$((tries + 1))
        # Another program may have taken the port between the look and the start.
        if [ $tries -ge 5 ] || ! grep -q "could not bind\|could not create any TCP" \
            "$folder/log/postgres.log" 2>/dev/null; then
            cat "$folder/log/postgres.log" >&2 2>/dev/null || true
            stop
            fail "the server did not start; see $folder/log/postgres.log"
        fi
    done

    local psql=("$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$folder/sock" -p "$port" -U "$superuser")
    "${psql[@]}" -d postgres >/dev/null <<SQL
CREATE DATABASE $database;
DO \$\$ BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'nobody') THEN
        CREATE ROLE nobody LOGIN;
    END IF;
END \$\$;
GRANT CONNECT, TEMPORARY ON DATABASE $database TO nobody;
SQL
    "${psql[@]}" -d "$database" >/dev/null <<SQL
GRANT USAGE, CREATE ON SCHEMA public TO nobody;
SQL

    echo "$port" >"$folder/port"
    cat >"$folder/env" <<ENV
PGHOST=$folder/sock
PGPORT=$port
PGDATABASE=$database
ENV
    chmod 0644 "$folder/port" "$folder/env"
    echo "PGHOST=$folder/sock PGPORT=$port PGDATABASE=$database"
}

restart() {
    folder=$(cd "$folder" && pwd)
    [ -n "$(running_pid)" ] || fail "no server runs on $folder"
    local bin
    bin=$(bindir)
    (cd "$folder" && as_server "$bin/pg_ctl" restart -D "$folder/data" -m fast -w -t 60 \
        -l "$folder/log/postgres.log" >/dev/null 2>&1) || fail "the server did not restart"
}

case $action in
start) start ;;
stop) stop ;;
restart) restart ;;
*) usage ;;
esac
