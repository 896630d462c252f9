#!/usr/bin/env bash
# A private PostgreSQL server for the tests: a temporary data folder, the loopback address, a
# free port, a random password, run as an unprivileged user. Source this file, then
#   pg_server_start   exports ORV_PG_CONNECTION (an ADO-style connection string to the server's
#                     "postgres" database, whose user may create databases)
#   pg_server_stop    stops the server and removes its folder
# A machine without PostgreSQL gets no server and no ORV_PG_CONNECTION; the tests that need one
# then say they were skipped.

pg_server_start() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1) || true
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "pg_server: PostgreSQL is not installed; its tests are skipped" >&2
    return 0
  fi
  PG_SERVER_DIR=$(mktemp -d "${TMPDIR:-/tmp}/orv-pg.XXXXXX")
  PG_SERVER_BIN=$bin
  # The server refuses to run as root: then it runs as the postgres user (or nobody).
  PG_SERVER_AS=()
  if [ "$(id -u)" -eq 0 ]; then
    local user=postgres
    id "$user" >/dev/null 2>&1 || user=nobody
    chown "$user" "$PG_SERVER_DIR"
    chmod 700 "$PG_SERVER_DIR"
    PG_SERVER_AS=(runuser -u "$user" --)
  fi
  local password port
  password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${PG_SERVER_AS[@]}" sh -c "printf '%s\n' '$password' > '$PG_SERVER_DIR/pw'"
  if ! "${PG_SERVER_AS[@]}" "$bin/initdb" -D "$PG_SERVER_DIR/data" -U orvantis \
      --auth=scram-sha-256 --pwfile="$PG_SERVER_DIR/pw" -E UTF8 --no-locale \
      >"$PG_SERVER_DIR/initdb.log" 2>&1; then
    cat "$PG_SERVER_DIR/initdb.log" >&2
    return 1
  fi
  if ! "${PG_SERVER_AS[@]}" "$bin/pg_ctl" -D "$PG_SERVER_DIR/data" -l "$PG_SERVER_DIR/server.log" \
      -o "-h 127.0.0.1 -p $port -k $PG_SERVER_DIR -c fsync=off" -w start >/dev/null; then
    cat "$PG_SERVER_DIR/server.log" >&2
    return 1
  fi
  export ORV_PG_CONNECTION="Provider=PostgreSQL;Data Source=127.0.0.1:$port;Initial Catalog=postgres;User ID=orvantis;Password=$password"
}

pg_server_stop() {
  [ -n "${PG_SERVER_DIR:-}" ] || return 0
  "${PG_SERVER_AS[@]}" "$PG_SERVER_BIN/pg_ctl" -D "$PG_SERVER_DIR/data" -m fast -w stop \
    >/dev/null 2>&1 || true
  rm -rf "$PG_SERVER_DIR"
  unset PG_SERVER_DIR ORV_PG_CONNECTION
}
