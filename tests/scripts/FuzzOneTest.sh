#!/usr/bin/env bash
# fuzz-one <fuzzer> ...: a clean target says ok; a target that finds an
# input fails and prints that input whole, in base64, and no earlier find.
set -euo pipefail
FUZZ_ONE="$1"; WORK="$2"
rm -rf "$WORK"; mkdir -p "$WORK"
fail() { echo "FAIL: $*"; exit 1; }

# Fake targets: both take libFuzzer's -artifact_prefix=.
cat >"$WORK/clean" <<'SH'
#!/bin/sh
echo "Done 10 runs"
SH
cat >"$WORK/finds" <<'SH'
#!/bin/sh
for a in "$@"; do case "$a" in -artifact_prefix=*) prefix="${a#-artifact_prefix=}";; esac; done
printf '<a>\000\377</a/>' > "${prefix}crash-0123"
echo "==1==ERROR: deadly signal"
exit 1
SH
chmod +x "$WORK/clean" "$WORK/finds"

out=$("$FUZZ_ONE" "$WORK/clean" "$WORK" "$WORK/clean.log" 1) || fail "a clean target failed: $out"
[ "$out" = "fuzz clean: ok" ] || fail "clean target said: $out"

# An input left from an earlier run must not be reported as this one's.
printf 'old' > "$WORK/fuzz-finds-crash-old"
if out=$("$FUZZ_ONE" "$WORK/finds" "$WORK" "$WORK/finds.log" 1); then fail "a find passed"; fi
grep -q "fuzz finds: FAILED" <<<"$out" || fail "no FAILED line: $out"
grep -q "deadly signal" <<<"$out" || fail "no log tail: $out"
grep -q "crash-old" <<<"$out" && fail "an earlier run's input reported: $out"
b64=$(sed -n '/input fuzz-finds-crash-0123 (10 bytes, base64):/,$p' <<<"$out" | tail -n +2)
[ -n "$b64" ] || fail "no input printed: $out"
base64 -d <<<"$b64" > "$WORK/replayed"
cmp -s "$WORK/replayed" "$WORK/fuzz-finds-crash-0123" || fail "printed input differs from the find"
echo "ok"
