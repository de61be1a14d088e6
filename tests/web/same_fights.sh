#!/usr/bin/env bash
# The web build plays the same fights as the desktop build: the autopilot's headless run of
# the same seeds, once natively and once as WebAssembly in node, must write the same report
# line for line (level, scene, result, coins, game seconds, frames, hit points left).
#
#   tests/web/same_fights.sh build/release/pillowbrawl build/web/pillowbrawl-node.js
set -euo pipefail
native=$1
web=$2
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs
passed=0 failed=0
# (seed, fights): a seed that starts with the first-launch fight and plays on through the
# menu's upgrades, and one that plays longer.
for run in "3 4" "11 6"; do
  read -r seed levels <<<"$run"
  for build in native web; do
    cmd=("$native")
    [[ $build == web ]] && cmd=(node "$web")
    "${cmd[@]}" --headless --autoplay --levels "$levels" --seed "$seed" --assets-dir assets \
      --data-dir "$work/$build-$seed" --report "$work/$build-$seed.jsonl" >"$work/$build-$seed.log" 2>&1 ||
      { echo "FAILED: the $build run of seed $seed exited with $?"; tail -n 5 "$work/$build-$seed.log"; failed=$((failed + 1)); continue 2; }
  done
  lines=$(wc -l <"$work/native-$seed.jsonl")
  if [[ $lines -eq $levels ]] && cmp -s "$work/native-$seed.jsonl" "$work/web-$seed.jsonl"; then
    echo "ok: seed $seed: the web build's $lines fights are the desktop build's"
    passed=$((passed + 1))
  else
    echo "FAILED: seed $seed: the reports differ ($lines fights natively)"
    diff "$work/native-$seed.jsonl" "$work/web-$seed.jsonl" | head -n 10 || true
    failed=$((failed + 1))
  fi
done
echo "same fights: $passed passed, $failed failed"
((failed == 0))
