# Local HTTPS download service for the Windows tests. Sourced (not run) by
# scripts/wine-env.sh before the test command, with the build folder in
# $build_dir. It makes a test CA and a server certificate for "localhost" once
# (kept under the dependency cache), has the system trust the CA so that Wine's
# TLS accepts the server, starts tests/net/https_server.py over
# $build_dir/https-root and exports:
#   KANDREL_TEST_HTTPS_PORT   the port it listens on (127.0.0.1, name localhost)
#   KANDREL_TEST_HTTPS_ROOT   Unix path of the served folder
#   KANDREL_TEST_HTTPS_LOG    Unix path of the request log (JSON lines)
# and defines kandrel_stop_https_server, which ends it.

kandrel_https_ca_dir="${KANDREL_DEPS_CACHE:-/var/cache/kandrel-deps}/test-ca"
kandrel_https_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/https_server.py"
kandrel_https_trusted=/usr/local/share/ca-certificates/kandrel-test-ca.crt

kandrel_make_test_ca() {
  local dir=$kandrel_https_ca_dir
  if [ -s "$dir/ca.pem" ] && [ -s "$dir/server.pem" ] && [ -s "$dir/server.key" ]; then
    return 0
  fi
  mkdir -p "$dir"
  local work
  work=$(mktemp -d)
  openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 3650 \
    -keyout "$work/ca.key" -out "$work/ca.pem" -subj "/CN=Kandrel Test CA" \
    -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" >/dev/null 2>&1 &&
  openssl req -newkey rsa:2048 -nodes -sha256 \
    -keyout "$work/server.key" -out "$work/server.csr" -subj "/CN=localhost" >/dev/null 2>&1 &&
  printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n' \
    > "$work/server.ext" &&
  openssl x509 -req -sha256 -days 3650 -in "$work/server.csr" \
    -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
    -extfile "$work/server.ext" -out "$work/server.pem" >/dev/null 2>&1 || {
    echo "server-env: could not make the test certificates" >&2
    rm -rf "$work"
    return 1
  }
  cp "$work/ca.pem" "$work/ca.key" "$work/server.pem" "$work/server.key" "$dir/"
  rm -rf "$work"
}

kandrel_trust_test_ca() {
  cmp -s "$kandrel_https_ca_dir/ca.pem" "$kandrel_https_trusted" && return 0
  cp "$kandrel_https_ca_dir/ca.pem" "$kandrel_https_trusted" &&
    update-ca-certificates >/dev/null 2>&1 || {
    echo "server-env: could not add the test CA to the system's trusted roots (root needed)" >&2
    return 1
  }
}

kandrel_start_https_server() {
  local root="$build_dir/https-root"
  local port_file="$build_dir/https-port"
  mkdir -p "$root"
  rm -f "$port_file"
  export KANDREL_TEST_HTTPS_ROOT=$root
  export KANDREL_TEST_HTTPS_LOG="$build_dir/https-requests.log"
  : > "$KANDREL_TEST_HTTPS_LOG"
  python3 "$kandrel_https_script" --root "$root" \
    --cert "$kandrel_https_ca_dir/server.pem" --key "$kandrel_https_ca_dir/server.key" \
    --log "$KANDREL_TEST_HTTPS_LOG" --port-file "$port_file" &
  kandrel_https_pid=$!
  local tries
  for tries in $(seq 100); do
    [ -s "$port_file" ] && break
    kill -0 "$kandrel_https_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$port_file" ]; then
    echo "server-env: the HTTPS test service did not start" >&2
    kandrel_stop_https_server
    return 1
  fi
  export KANDREL_TEST_HTTPS_PORT
  KANDREL_TEST_HTTPS_PORT=$(cat "$port_file")
}

kandrel_stop_https_server() {
  if [ -n "${kandrel_https_pid:-}" ]; then
    kill "$kandrel_https_pid" 2>/dev/null || true
    wait "$kandrel_https_pid" 2>/dev/null || true
    kandrel_https_pid=
  fi
}

# A service that cannot start leaves the variables unset: the network tests then
# report themselves skipped and everything else still runs.
if kandrel_make_test_ca && kandrel_trust_test_ca; then
  kandrel_start_https_server || true
fi
