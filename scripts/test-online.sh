#!/usr/bin/env bash
# Online play between real processes: two headless runners over loopback UDP
# (IPv4 and IPv6), then two in network namespaces of their own joined by a
# virtual cable, where nftables drops 10 % of the UDP datagrams each way (and
# netem adds delay where the kernel has it). Every run is bounded by a
# timeout and the peers end by themselves; the namespaces go at exit.
#
#   bash scripts/test-online.sh        (as root: namespaces need it)
#
# Expects the native build in build/ (scripts/test.sh makes it first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-missing.sh nftables iproute2
runner=build/bin/tivolux-headless
[ -x "$runner" ] || TIVOLUX_TARGETS="tivolux-headless tivolux_data" bash scripts/build.sh native
out=$(mktemp -d /tmp/tivolux-online.XXXXXX)

echo "== online: two processes over loopback, IPv4 and IPv6"
bash scripts/online-pair.sh --port 27971 "$out/loopback4" "$runner" "$runner"
bash scripts/online-pair.sh --port 27972 --address "[::1]" "$out/loopback6" "$runner" "$runner"

echo "== online: two network namespaces, 10 % of the datagrams dropped each way"
if [ "$(id -u)" -ne 0 ]; then
  echo "test-online: network namespaces need root" >&2
  exit 1
fi
host_ns=tivolux-host-$$ guest_ns=tivolux-guest-$$
cleanup() {
  ip netns del "$host_ns" 2>/dev/null || true
  ip netns del "$guest_ns" 2>/dev/null || true
}
trap cleanup EXIT
ip netns add "$host_ns"
ip netns add "$guest_ns"
ip link add tvx-host netns "$host_ns" type veth peer name tvx-guest netns "$guest_ns"
configure() { # NAMESPACE DEVICE IPV4 IPV6
  ip -n "$1" link set lo up
  ip -n "$1" addr add "$3/24" dev "$2"
  ip -n "$1" addr add "$4/64" dev "$2" nodad
  ip -n "$1" link set "$2" up
  ip netns exec "$1" nft -f - <<'NFT'
table inet tivolux_loss {
  chain out {
    type filter hook output priority 0; policy accept;
    meta l4proto udp numgen random mod 100 < 10 drop
  }
}
NFT
  # 40 ms each way with jitter, where the kernel has netem; loss is nftables' alone.
  tc -n "$1" qdisc add dev "$2" root netem delay 40ms 10ms 2>/dev/null ||
    echo "test-online: no netem here; the namespaces add loss only"
}
configure "$host_ns" tvx-host 10.213.0.1 fd42:213::1
configure "$guest_ns" tvx-guest 10.213.0.2 fd42:213::2
bash scripts/online-pair.sh --port 27973 --address 10.213.0.1 "$out/netns4" \
  "ip netns exec $host_ns $runner" "ip netns exec $guest_ns $runner" "$runner"
bash scripts/online-pair.sh --port 27974 --address "[fd42:213::1]" "$out/netns6" \
  "ip netns exec $host_ns $runner" "ip netns exec $guest_ns $runner" "$runner"
dropped=$(ip netns exec "$host_ns" nft list ruleset | grep -c drop || true)
echo "test-online: all pairs confirmed the same frames (runs in $out; loss rules: $dropped per side)"
