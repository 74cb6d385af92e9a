#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests and the benchmarks, from Debian's postgresql package.
#
#   scripts/test-postgres.sh start DIR    a fresh server with its data folder in DIR/data
#   scripts/test-postgres.sh stop DIR     stops it and removes its data (DIR/server.log stays)
#
# The server listens on a Unix socket only (no TCP port), in DIR/socket, or in a short folder under /tmp when
# that path is too long for a socket; DIR/host names the folder. It runs as an unprivileged user, since the
# server refuses to run as root: as the caller when the caller is not root, otherwise as the system user
# quorlan-pg, created here when missing. Roles:
#   quorlan_admin    superuser, trusted on the socket (tests create and drop their databases with it)
#   quorlan          the advisers' role, password in DIR/pgpass (a ~/.pgpass file; point PGPASSFILE at it)
#   quorlan_reader   a second role with a password in DIR/pgpass and no rights on the store's tables
# Each start begins from an empty data folder; a server left running in DIR by an earlier run is stopped first.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2
case "$action" in start | stop) ;; *) usage ;; esac

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "$0: PostgreSQL's server programs are missing; scripts/install-deps.sh installs the postgresql package" >&2
  exit 1
fi

server_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  server_user=quorlan-pg
fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u "$server_user" -- "$@"
  else
    "$@"
  fi
}

data=$dir/data

stop_server() {
  if [ -f "$data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$data" -m fast -w -t 60 stop >/dev/null 2>&1 ||
      as_server "$bindir/pg_ctl" -D "$data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  fi
  if [ -f "$dir/host" ]; then
    host=$(cat "$dir/host")
    case "$host" in /tmp/quorlan-pg.*) rm -rf "$host" ;; esac
  fi
  rm -rf "$data" "$dir/socket" "$dir/host" "$dir/pgpass"
}

if [ "$action" = stop ]; then
  [ -d "$dir" ] && stop_server
  exit 0
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data=$dir/data
stop_server

if [ "$(id -u)" -eq 0 ]; then
  if ! id -u "$server_user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$server_user"
  fi
  # The server user reaches its folder through every folder above it.
  path=$dir
  while [ "$path" != / ]; do
    path=$(dirname "$path")
    if ! runuser -u "$server_user" -- test -x "$path"; then
      echo "$0: letting $server_user pass through $path (chmod o+x)" >&2
      chmod o+x "$path"
    fi
  done
fi

socket=$dir/socket
if [ ${#socket} -gt 90 ]; then
  socket=$(mktemp -d /tmp/quorlan-pg.XXXXXX)
fi
mkdir -p "$data" "$socket"
touch "$dir/server.log"
chmod 700 "$data"
chmod 755 "$socket"
if [ "$(id -u)" -eq 0 ]; then
  chown "$server_user:" "$data" "$socket" "$dir/server.log"
fi

as_server "$bindir/initdb" -D "$data" -U quorlan_admin --auth=trust -E UTF8 --locale=C.UTF-8 --no-sync \
  --no-instructions >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}
cat >>"$data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$socket'
port = 5432
max_connections = 100
EOF
cat >"$data/pg_hba.conf" <<EOF
local all quorlan_admin trust
local all all scram-sha-256
EOF

if ! as_server "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
  tail -n 20 "$dir/server.log" >&2
  exit 1
fi

password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
reader_password=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
"$bindir/psql" -X -q -h "$socket" -U quorlan_admin -d postgres -v ON_ERROR_STOP=1 >/dev/null <<EOF
CREATE ROLE quorlan LOGIN PASSWORD '$password';
CREATE ROLE quorlan_reader LOGIN PASSWORD '$reader_password';
EOF

printf '%s\n' "$socket" >"$dir/host"
# libpq reads a password file only when no one else may read it.
(
  umask 077
  printf '*:*:*:quorlan:%s\n*:*:*:quorlan_reader:%s\n' "$password" "$reader_password" >"$dir/pgpass"
)
