# Local HTTPS download service for the Windows tests. Sourced (not run) by
# scripts/wine-env.sh once the Wine prefix is up, with the build folder in
# $build_dir. It makes a test CA and a server certificate for "localhost" once
# per build folder (kept in $build_dir/test-ca), imports the CA into the
# prefix's current-user root store (the machine's trusted certificates are left
# alone), starts tests/net/https_server.py over $build_dir/https-root and
# exports:
#   KANDREL_TEST_HTTPS_PORT   the port it listens on (127.0.0.1, name localhost)
#   KANDREL_TEST_HTTPS_ROOT   Unix path of the served folder
#   KANDREL_TEST_HTTPS_LOG    Unix path of the request log (JSON lines)
# and defines kandrel_stop_https_server, which ends it. With
# KANDREL_TEST_SERVICE=0 the CA is made and imported but no service starts (the
# demo runs its own).

kandrel_https_ca_dir="$build_dir/test-ca"
kandrel_https_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/https_server.py"

# The CA may sign certificates for "localhost" only: a leaked key is no use
# against any other name, in the prefix or anywhere else.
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
    -addext "keyUsage=critical,keyCertSign,cRLSign" \
    -addext "nameConstraints=critical,permitted;DNS:localhost" >/dev/null 2>&1 &&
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
  # The CA's key is not kept: nothing signs with it again. The server files go
  # last: their presence marks a complete set.
  cp "$work/ca.pem" "$dir/" &&
  cp "$work/server.key" "$work/server.pem" "$dir/"
  local status=$?
  rm -rf "$work"
  return $status
}

# Writes the registry file that puts the CA into the current user's root store:
# key = SHA-1 of the DER certificate in upper-case hex, value "Blob" = the
# certificate property (id 32, reserved 1, length, all little-endian 32-bit
# words) followed by the DER bytes.
kandrel_write_ca_reg() {
  python3 - "$1" "$2" <<'PY'
import base64, hashlib, struct, sys
pem = open(sys.argv[1], encoding="ascii").read()
body = pem.split("-----BEGIN CERTIFICATE-----")[1].split("-----END CERTIFICATE-----")[0]
der = base64.b64decode("".join(body.split()))
blob = struct.pack("<III", 32, 1, len(der)) + der
key = "HKEY_CURRENT_USER\\Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\" + hashlib.sha1(der).hexdigest().upper()
text = "REGEDIT4\r\n\r\n[%s]\r\n\"Blob\"=hex:%s\r\n" % (key, ",".join("%02x" % b for b in blob))
open(sys.argv[2], "w", encoding="ascii", newline="").write(text)
PY
}

# Imports the CA into the prefix unless it already holds this very CA (the
# prefix outlives runs; the CA folder may be made again).
kandrel_trust_test_ca() {
  local stamp="$WINEPREFIX/.kandrel-test-ca.pem"
  cmp -s "$kandrel_https_ca_dir/ca.pem" "$stamp" && return 0
  local reg="$WINEPREFIX/kandrel-test-ca.reg"
  kandrel_write_ca_reg "$kandrel_https_ca_dir/ca.pem" "$reg" &&
    wine regedit "$reg" >/dev/null 2>&1 &&
    cp "$kandrel_https_ca_dir/ca.pem" "$stamp" || {
    echo "server-env: could not import the test CA into the Wine prefix" >&2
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
if kandrel_make_test_ca && kandrel_trust_test_ca && [ "${KANDREL_TEST_SERVICE:-1}" != 0 ]; then
  kandrel_start_https_server || true
fi
