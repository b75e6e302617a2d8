#!/usr/bin/env bash
# Runs the README's line that starts a VNC desktop (on a free display and port, with a password file of its
# own) and checks what it promises: it listens on the loopback interface only and asks for a password.
set -u
readme=$1
command -v Xvnc >/dev/null && command -v vncpasswd >/dev/null && command -v ss >/dev/null ||
  { echo "Xvnc, vncpasswd or ss is missing (scripts/deps.sh tigervnc-standalone-server tigervnc-tools)"; exit 77; }
line=$(grep -m1 '^Xvnc :5 ' "$readme") || { echo "FAIL: the README has no line starting Xvnc :5"; exit 1; }
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT

port=
for candidate in $(shuf -i 20000-60000 -n 20); do
  ss -Htln "sport = :$candidate" | grep -q . || { port=$candidate; break; }
done
[ -n "$port" ] || { echo "FAIL: no free port found"; exit 1; }
printf 'tarvolen\n' | vncpasswd -f >"$work/passwd"
command=$(sed -e 's/^Xvnc :5 /Xvnc -displayfd 3 /' -e "s/-rfbport 5905/-rfbport $port/" \
              -e "s|~/.vnc/tarvolen.passwd|$work/passwd|" -e 's/ *&.*$//' <<<"$line")
grep -q -- "-rfbport $port" <<<"$command" || { echo "FAIL: the README's line has no -rfbport 5905: $line"; exit 1; }
echo "running: $command"
eval "exec $command" 3>"$work/display" >"$work/log" 2>&1 &
pid=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvnc did not start"; cat "$work/log"; exit 1; }
for _ in $(seq 100); do ss -Htln "sport = :$port" | grep -q . && break; sleep 0.1; done

failures=0
listening=$(ss -Htln "sport = :$port" | awk '{print $4}')
echo "listening on: $listening"
[ -n "$listening" ] || { echo "FAIL: nothing listens on port $port"; failures=$((failures + 1)); }
for address in $listening; do
  case $address in
    127.0.0.1:$port | "[::1]:$port") ;;
    *) echo "FAIL: listens on $address, not on the loopback interface only"; failures=$((failures + 1)) ;;
  esac
done
# The server's greeting, then the security types it offers: only 2, VNC authentication (a password).
exec 4<>"/dev/tcp/127.0.0.1/$port"
read -r -n 12 greeting <&4
printf '%s\n' "$greeting" >&4
types=$(head -c 2 <&4 | od -An -tu1 | tr -s ' ')
exec 4<&-
echo "greeting: $greeting; security types (count, types):$types"
[ "$types" = " 1 2" ] || { echo "FAIL: the server does not ask for a password only"; failures=$((failures + 1)); }
exit $((failures != 0))
