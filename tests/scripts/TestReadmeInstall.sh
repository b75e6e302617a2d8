#!/usr/bin/env bash
# The README's install commands must work for root without sudo and for a user with sudo: each command
# that needs root begins with $as_root, and the README's own line for as_root gives "" to root and
# "sudo" to anyone else.
set -u
readme=$1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Inside the README's shell blocks, a command run through a bare sudo fails where root has no sudo.
bare=$(awk '/^```sh/{on=1; next} /^```/{on=0} on' "$readme" | grep -nE '(^|[;&|(] *)sudo ')
[ -z "$bare" ] || fail "commands that need sudo: $bare"
needs_root=$(awk '/^```sh/{on=1; next} /^```/{on=0} on' "$readme" |
  grep -E '(apt-get|apt|dpkg) +(install|remove|purge|-i)' | grep -v '^\$as_root ')
[ -z "$needs_root" ] || fail "commands that need root without \$as_root: $needs_root"

line=$(grep -m1 '^as_root=' "$readme") || { fail "the README does not set as_root"; exit 1; }
as_root=unset
eval "$line"
if [ "$(id -u)" = 0 ]; then
  [ -z "$as_root" ] || fail "as root, as_root is \"$as_root\", not empty"
  other=$(su nobody -s /bin/bash -c "$line"'; printf %s "$as_root"') || other="(su failed: $other)"
  [ "$other" = sudo ] || fail "for another user, as_root is \"$other\", not sudo"
else
  [ "$as_root" = sudo ] || fail "for a user, as_root is \"$as_root\", not sudo"
fi
[ "$failures" = 0 ] && echo "README install lines: all checks passed"
exit $((failures != 0))
