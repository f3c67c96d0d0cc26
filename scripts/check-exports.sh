#!/usr/bin/env bash
# Usage: check-exports.sh LIBRARY VERSION_SCRIPT
# Fails when the library exports a name its version script does not list, or misses one it lists.
set -euo pipefail
lib=$1
script=$2
expected=$(sed -e 's#//.*##' -e 's#/\*.*\*/##' "$script" | tr -d ' \t' | awk '
  /^global:/ {on=1; sub(/^global:/, "")}
  /^local:/ {on=0}
  on && NF { n=split($0, parts, ";"); for (i=1;i<=n;i++) if (parts[i] != "" && parts[i] != "}" ) print parts[i] }' | sort -u)
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWiu]$/ {print $3}' | sed 's/@.*//' | sort -u)
missing=$(comm -23 <(echo "$expected") <(echo "$actual"))
extra=$(comm -13 <(echo "$expected") <(echo "$actual"))
status=0
if [ -n "$missing" ]; then echo "listed but not exported:"; echo "$missing"; status=1; fi
if [ -n "$extra" ]; then echo "exported but not listed:"; echo "$extra"; status=1; fi
[ $status -eq 0 ] && echo "$(echo "$expected" | grep -c .) exports match $(basename "$script")"
exit $status
