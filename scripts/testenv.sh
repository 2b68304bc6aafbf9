# What ./test and scripts/bench share, sourced by both from the repository's root:
# the test build folder, set up the same way, and a throwaway PostgreSQL server.

test_build=build/test

# Installs what is missing, configures build/test and builds the given targets
# (everything when none is given).
build_test_folder() {
  scripts/deps.sh
  # Line tables only (-g1): a backtrace still names file and line, while objects
  # and the hundred-odd test programs take a fifth of the disk and link faster.
  cmake -S . -B "$test_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRACKWELL_WERROR=ON \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build "$test_build" --target "$@"
  else
    cmake --build "$test_build"
  fi
}

# Starts a PostgreSQL cluster in a temporary folder and exports the variables
# the tests and benchmarks find it by. It listens on a Unix socket in that
# folder and, for the tests of a login, on a free TCP port of 127.0.0.1, where
# one role must give its password (scram-sha-256) while every other connection
# is trusted. It speaks German where that locale is installed, as a desk's
# server does. It is stopped and removed when the calling script exits, also
# on failure.
start_test_postgres() {
  local me pguser port messages
  me=$(basename "$0")
  test_pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  test_pgdir=$(mktemp -d /tmp/brackwell-pg.XXXXXX)
  test_pg_as=()
  pguser=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    # initdb refuses to run as root; the cluster belongs to the postgres user.
    chown postgres: "$test_pgdir"
    test_pg_as=(runuser -u postgres --)
    pguser=postgres
  fi
  trap stop_test_postgres EXIT

  messages=C.UTF-8
  if have_desk_locale; then messages=de_DE.UTF-8; fi
  "${test_pg_as[@]}" "$test_pgbin/initdb" -D "$test_pgdir/data" -A trust -U "$pguser" -E UTF8 --locale=C.UTF-8 \
    --lc-messages="$messages" >"$test_pgdir/initdb.log" 2>&1 ||
    { cat "$test_pgdir/initdb.log"; echo "$me: initdb failed"; exit 1; }
  # The first line that matches decides: the login role's before initdb's.
  "${test_pg_as[@]}" sed -i "1i host all $test_pg_login_role 127.0.0.1/32 scram-sha-256" "$test_pgdir/data/pg_hba.conf"
  # Several clusters may run on this machine at once, each on a free port of
  # its own; another may take the port between the choice and the start.
  local attempt
  for attempt in 1 2 3 4 5; do
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    if "${test_pg_as[@]}" "$test_pgbin/pg_ctl" -D "$test_pgdir/data" -l "$test_pgdir/server.log" -w \
      -o "-k $test_pgdir -c listen_addresses=127.0.0.1 -p $port -c fsync=off -c max_connections=200" start >/dev/null
    then
      break
    fi
    [ "$attempt" -lt 5 ] || { cat "$test_pgdir/server.log"; echo "$me: PostgreSQL did not start"; exit 1; }
  done
  "$test_pgbin/psql" -X -q -h "$test_pgdir" -p "$port" -U "$pguser" -d postgres -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE $test_pg_login_role LOGIN PASSWORD '$test_pg_login_password'" >/dev/null ||
    { echo "$me: the login role could not be made"; exit 1; }

  export BRACKWELL_TEST_PGHOST="$test_pgdir"
  export BRACKWELL_TEST_PGPORT="$port"
  export BRACKWELL_TEST_PGUSER="$pguser"
  export BRACKWELL_TEST_PGLOGIN="$test_pg_login_role"
  export BRACKWELL_TEST_PGLOGIN_PASSWORD="$test_pg_login_password"
}

# The role that must log in with a password over TCP, and its password.
test_pg_login_role=brackwell_login
test_pg_login_password=brackwell-test-login

# Whether the German locale of the desks is installed (scripts/deps.sh makes it).
have_desk_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'
}

# Runs what follows under the German locale, as the desks do; a missing locale
# fails under CI and is only told otherwise.
use_desk_locale() {
  if have_desk_locale; then
    export LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8
  elif [ "${CI:-}" = true ]; then
    echo "$(basename "$0"): the locale de_DE.UTF-8 is missing (scripts/deps.sh makes it)"
    exit 1
  else
    echo "$(basename "$0"): the locale de_DE.UTF-8 is missing; the tests run under the current locale" >&2
  fi
}

stop_test_postgres() {
  "${test_pg_as[@]}" "$test_pgbin/pg_ctl" -D "$test_pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$test_pgdir"
}
