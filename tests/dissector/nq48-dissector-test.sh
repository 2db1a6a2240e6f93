#!/usr/bin/env bash
# Checks the NQ48 Wireshark dissector with tshark: on a capture of nq48ctl talking to
# nq48-sim in the lab (search, show, set, firmware, monitor, reset, then crafted faulty
# datagrams and a firmware stream cut short), and on the fixture captures kept beside
# this script.
#
#   nq48-dissector-test.sh --ctl NQ48CTL --sim NQ48SIM --dissector nq48.lua [options]
#     --fixtures DIR      where the fixture captures live (default: this script's folder)
#     --make-fixtures     write the new captures there as the fixtures
#     --keep DIR          keep the captures and tshark outputs in DIR
#
# The lab part runs in the "pc" namespace of tests/netns/nq48-netns-run --lab and
# captures only on its veth interface; without the lab only the fixtures are checked.
# Exit status 77 (skipped) when tshark is missing.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
ctl="" sim="" lua="" fixtures=$here keep="" make_fixtures=0
while [[ $# -gt 0 ]]; do
    case $1 in
    --ctl) ctl=$2; shift 2 ;;
    --sim) sim=$2; shift 2 ;;
    --dissector) lua=$2; shift 2 ;;
    --fixtures) fixtures=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --make-fixtures) make_fixtures=1; shift ;;
    *) echo "usage: $0 --ctl NQ48CTL --sim NQ48SIM --dissector nq48.lua [--fixtures DIR] [--make-fixtures] [--keep DIR]" >&2
       exit 2 ;;
    esac
done
[[ -n $lua && -f $lua ]] || { echo "nq48-dissector-test: no dissector at '$lua'" >&2; exit 2; }
if ! command -v tshark >/dev/null; then
    echo "nq48-dissector-test: tshark is not installed; skipped" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/nq48-dissector.XXXXXX")
capture_pid="" sim_pid=""
cleanup() {
    [[ -n $capture_pid ]] && kill "$capture_pid" 2>/dev/null
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null
    wait 2>/dev/null
    if [[ -n $keep ]]; then
        mkdir -p "$keep" && cp -r "$work"/. "$keep"/
    fi
    rm -rf "$work"
}
trap cleanup EXIT
# Neither nq48ctl's settings store nor Wireshark's personal preferences and plugins
# (which may hold another copy of the dissector) come from the user running this.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config
mkdir -p "$XDG_CONFIG_HOME"

failures=0 checks=0
pass() { checks=$((checks + 1)); }
fail() {
    checks=$((checks + 1)) failures=$((failures + 1))
    echo "FAIL: $*" >&2
}
# expect NAME ACTUAL EXPECTED
expect() {
    if [[ $2 == "$3" ]]; then pass; else fail "$1: got '$2', expected '$3'"; fi
}
# expect_match NAME TEXT PATTERN (grep -E)
expect_match() {
    if grep -qE -- "$3" <<<"$2"; then pass; else fail "$1: no match for '$3' in: $2"; fi
}
expect_no_match() {
    if grep -qE -- "$3" <<<"$2"; then fail "$1: unexpected match for '$3'"; else pass; fi
}

tsh() {
    local file=$1
    shift
    tshark -n -X lua_script:"$lua" -r "$file" "$@" 2>>"$work/tshark.err"
}

Mac=02:48:00:00:00:01
Password=nq48pass
ConnectPassword=cpw-1234
ImageLength=1500

# ---------------------------------------------------------------------------------------
# Lab: capture a full run and a run of faulty traffic.

capture_start() {
    local file=$1
    rm -f "$work/capture.err"
    # -Z root: the file is written in a folder only root may enter.
    # Immediate mode: nothing waits in the kernel's ring when the capture stops.
    tcpdump -i "$NQ48_PC_IF" -Z root -U --immediate-mode -s 0 -w "$file" \
        'udp port 5003 or tcp port 5005 or icmp' 2>"$work/capture.err" &
    capture_pid=$!
    for _ in $(seq 100); do
        grep -q "listening on" "$work/capture.err" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "nq48-dissector-test: tcpdump did not start: $(cat "$work/capture.err")" >&2
    return 1
}

capture_stop() {
    # Late answers and pin reports still in flight belong to the capture.
    sleep 0.3
    kill -INT "$capture_pid" 2>/dev/null
    wait "$capture_pid" 2>/dev/null
    capture_pid=""
}

# Short retry settings: every search is over in well under a second.
Quick=(--send-count 2 --recv-count 10 --recv-delay 16)
ctl_run() {
    local name=$1
    shift
    NQ48_SEARCH_PASSWORD=$Password "$ctl" "${Quick[@]}" "$@" >"$work/$name.out" 2>"$work/$name.err"
    local status=$?
    expect "nq48ctl $name exit status" "$status" 0
    [[ $status == 0 ]] || cat "$work/$name.err" >&2
}

lab_run() {
    [[ -x $ctl && -x $sim ]] || { fail "nq48ctl ($ctl) or nq48-sim ($sim) missing"; return; }
    if ! command -v tcpdump >/dev/null; then
        fail "tcpdump is not installed"
        return
    fi
    # MaskSetting lets set write the connection password, so it crosses the wire too.
    mkdir -p "$XDG_CONFIG_HOME/Pluvo Systems"
    printf '[Setting]\nMaskSetting=1\n' >"$XDG_CONFIG_HOME/Pluvo Systems/NQ48ConfigTool.conf"
    printf '%s\n' "$ConnectPassword" >"$work/connect-password"
    { printf 'NQ48'; head -c "$ImageLength" /dev/zero | tr '\0' 'F'; } >"$work/firmware.bin"

    capture_start "$work/run.pcap" || { fail "capture of the run"; return; }
    coproc SIM {
        exec ip netns exec "$NQ48_NETNS_DEV" "$sim" --log "$work/sim-log.jsonl" \
            --device "mac=$Mac,ip=$NQ48_DEV_ADDR,password=$Password,pins=400"
    }
    sim_pid=$SIM_PID
    local ready=""
    read -r -t 10 ready <&"${SIM[0]}"
    if [[ $ready != READY ]]; then
        fail "nq48-sim did not start"
        return
    fi

    ctl_run search search
    ctl_run show --mac "$Mac" show
    ctl_run set --mac "$Mac" set localPort=4001 baudRate=115200 parity=even \
        connectPassword=@"$work/connect-password"
    ctl_run firmware --mac "$Mac" firmware "$work/firmware.bin"
    : >"$work/monitor.out"
    NQ48_SEARCH_PASSWORD=$Password "$ctl" "${Quick[@]}" --mac "$Mac" monitor \
        >"$work/monitor.out" 2>"$work/monitor.err" &
    local monitor=$!
    # Two pin reports at least.
    for _ in $(seq 60); do
        [[ $(wc -l <"$work/monitor.out") -ge 2 ]] && break
        sleep 0.05
    done
    kill -INT "$monitor"
    wait "$monitor"
    expect "nq48ctl monitor exit status" "$?" 0
    expect_match "nq48ctl monitor output" "$(cat "$work/monitor.out")" "CTS="
    ctl_run reset reset "$Mac"
    capture_stop

    capture_start "$work/faults.pcap" || { fail "capture of the faults"; return; }
    local dev=$NQ48_DEV_ADDR pc=$NQ48_PC_ADDR
    # To the unit: a search request cut short, a request behind two junk bytes, junk.
    printf 'FONDabc' >"/dev/udp/$dev/5003"
    printf 'xyREST\x02\x48\x00\x00\x00\x01' >"/dev/udp/$dev/5003"
    printf 'no tag in here, just noise' >"/dev/udp/$dev/5003"
    # From the unit: a pin report and a search answer cut short, a tag behind a zero
    # byte. Each printf is one write, so one datagram.
    local zeros
    zeros=$(printf '\\x00%.0s' $(seq 90))
    ip netns exec "$NQ48_NETNS_DEV" bash -c "
        printf 'SCPS101' >/dev/udp/$pc/5003
        printf 'IAMI\x02\x48\x00\x00\x00\x01$zeros' >/dev/udp/$pc/5003
        printf '\x00SCPS1010' >/dev/udp/$pc/5003"
    # A firmware stream that announces 1000 image bytes and ends after 10.
    (
        exec 3<>"/dev/tcp/$dev/5005" || exit 1
        printf '\x00\x00\x03\xe8' >&3
        sleep 0.2
        printf '0123456789' >&3
        sleep 0.2
    ) || fail "firmware connection to $dev:5005"
    capture_stop

    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
    sim_pid=""
}

# ---------------------------------------------------------------------------------------
# Checks on a capture.

# The first value of each FIELD in the frames that FILTER selects, one line per frame
# (two passes, so requests know their answers).
values() {
    local file=$1 filter=$2
    shift 2
    local args=()
    for field in "$@"; do args+=(-e "$field"); done
    tsh "$file" -2 -Y "$filter" -T fields -E occurrence=f "${args[@]}"
}

# No dissector error, no malformed packet.
check_clean() {
    local file=$1 label=$2
    expect_no_match "$label: no error in the tree" "$(tsh "$file" -2 -V)" \
        "Malformed Packet|Lua Error|Dissector bug|Exception occurred"
    expect "$label: no malformed or Lua error field" \
        "$(tsh "$file" -2 -Y '_ws.malformed || _ws.lua.error' | wc -l)" 0
}

# TEXT's bytes in hexadecimal, as a field shows them: 6e:71 or 6e71.
hex() {
    local plain
    plain=$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')
    printf '%s|%s' "$plain" "$(sed 's/../&:/g; s/:$//' <<<"$plain")"
}

count() {
    tsh "$1" -2 -Y "$2" | wc -l
}

check_run() {
    local file=$1 label=$2 tab=$'\t'
    check_clean "$file" "$label"
    expect "$label: no NQ48 expert note" "$(count "$file" 'nq48.short || nq48.no_tag ||
        nq48.tag_offset || nq48.mac_mismatch || nq48.device_type || nq48.no_answer ||
        nq48.firmware.short_stream || nq48.firmware.bad_length || nq48.firmware.trailing_bytes')" 0

    expect "$label: tags" "$(values "$file" 'nq48.tag && !icmp' nq48.tag | sort -u | tr '\n' ' ')" \
        "FIRM FOND IAMI REOK REST SCPS SETI SETS "

    # The first answer shows the factory settings of the simulated unit.
    expect "$label: IAMI block" "$(values "$file" 'nq48.tag == "IAMI"' nq48.macAddress \
        nq48.operationMode nq48.ipAddress nq48.subnetMask nq48.defaultGateway nq48.localPort \
        nq48.serverIpAddress nq48.serverPort nq48.baudRateCode nq48.baudRate nq48.dataBits \
        nq48.parity nq48.stopBits nq48.flowControl nq48.packetCharacter nq48.packetSize \
        nq48.packetTime nq48.keepAliveInterval nq48.debugOff nq48.firmwareVersion \
        nq48.deviceType nq48.triggerCode | head -1)" \
        "$Mac${tab}2${tab}10.48.0.2${tab}255.255.255.0${tab}10.48.0.1${tab}10001${tab}10.48.0.1${tab}10002${tab}0xf4${tab}9600${tab}8${tab}0${tab}1${tab}0${tab}0x0d${tab}255${tab}100${tab}60${tab}1${tab}1.23${tab}2${tab}2b 2b 2b"
    expect "$label: every IAMI answers a FOND" \
        "$(count "$file" 'nq48.tag == "IAMI" && !icmp && !nq48.request_in')" 0
    local fond iami
    read -r iami fond < <(values "$file" 'nq48.tag == "IAMI" && !icmp' frame.number nq48.request_in | head -1)
    expect "$label: IAMI $iami answers" "$(values "$file" "frame.number == $fond" nq48.tag)" FOND
    expect "$label: FOND $fond answered in" "$(values "$file" "frame.number == $fond" nq48.response_in)" "$iami"
    expect_match "$label: IAMI response time" \
        "$(values "$file" "frame.number == $iami" nq48.response_time)" '^0\.[0-9]+$'

    # The write: what was set goes out, and the answer is linked to it.
    local sets
    sets=$(values "$file" 'nq48.tag == "SETS"' frame.number | head -1)
    expect "$label: SETS fields" "$(values "$file" "frame.number == $sets" nq48.macAddress \
        nq48.localPort nq48.baudRate nq48.parity)" "$Mac${tab}4001${tab}115200${tab}2"
    expect "$label: SETI fields" "$(values "$file" 'nq48.tag == "SETI"' nq48.macAddress \
        nq48.ipAddress nq48.localPort nq48.baudRate nq48.parity nq48.request_in | head -1)" \
        "$Mac${tab}10.48.0.2${tab}4001${tab}115200${tab}2${tab}$sets"
    expect "$label: SETS answered" "$(values "$file" "frame.number == $sets" nq48.response_in)" \
        "$(values "$file" 'nq48.tag == "SETI"' frame.number | head -1)"
    expect "$label: FIRM block" "$(values "$file" 'nq48.tag == "FIRM"' nq48.macAddress \
        nq48.ipAddress nq48.localPort)" "$Mac${tab}10.48.0.2${tab}4001"

    # Firmware: the length and the image, reassembled from the two segments.
    expect "$label: firmware stream" "$(values "$file" 'nq48.firmware.length' \
        nq48.firmware.length nq48.firmware.image_bytes tcp.reassembled.length)" \
        "$ImageLength${tab}$ImageLength${tab}$((ImageLength + 4))"
    expect_match "$label: firmware stream end" \
        "$(tsh "$file" -Y 'tcp.flags.fin == 1 && nq48' -O nq48 -V)" "all $ImageLength image bytes sent"
    # Two passes without a filter: the first builds no tree, so it fills no fields.
    expect_match "$label: firmware stream end, two passes" "$(tsh "$file" -2 -V)" \
        "NQ48 firmware stream end: all $ImageLength image bytes sent"
    expect "$label: firmware stream items, two passes" \
        "$(tsh "$file" -2 -V | grep -c 'firmware stream')" "$(tsh "$file" -V | grep -c 'firmware stream')"

    expect "$label: REST and REOK" "$(values "$file" 'nq48.tag == "REST" || nq48.tag == "REOK"' \
        nq48.tag nq48.macAddress | tr '\t\n' '  ')" "REST $Mac REOK $Mac "
    local rest
    rest=$(values "$file" 'nq48.tag == "REST"' frame.number)
    expect "$label: REOK answers REST" "$(values "$file" 'nq48.tag == "REOK"' nq48.request_in)" "$rest"

    local pins
    pins=$(values "$file" 'nq48.tag == "SCPS" && !icmp' nq48.cts nq48.dsr nq48.ri nq48.dcd)
    expect_match "$label: pin reports" "$pins" "^'[01]'$tab'[01]'$tab'[01]'$tab'[01]'$"
    [[ $(wc -l <<<"$pins") -ge 2 ]] && pass || fail "$label: fewer than 2 pin reports"

    # Passwords: masked in every kind of message unless the preference reveals them,
    # neither as text nor as bytes in a field of the dissector.
    local shown
    shown=$(tsh "$file" -2 -V; tsh "$file" -T json -J nq48)
    expect_no_match "$label: passwords masked" "$shown" \
        "$Password|$ConnectPassword|$(hex "$Password")|$(hex "$ConnectPassword")"
    expect_match "$label: masked search password" "$shown" "searchPassword: <masked>"
    expect "$label: FOND password masked" \
        "$(values "$file" 'nq48.tag == "FOND"' nq48.searchPassword | sort -u)" "<masked>"
    expect "$label: FOND password revealed" "$(tsh "$file" -o nq48.reveal_passwords:TRUE \
        -Y 'nq48.tag == "FOND"' -T fields -e nq48.searchPassword | sort -u)" "$Password"
    expect "$label: SETS passwords revealed" "$(tsh "$file" -o nq48.reveal_passwords:TRUE \
        -Y 'nq48.tag == "SETS"' -T fields -e nq48.searchPassword -e nq48.connectPassword)" \
        "$Password$tab$ConnectPassword"
}

check_faults() {
    local file=$1 label=$2
    check_clean "$file" "$label"
    local notes
    notes=$(values "$file" 'nq48 && !icmp' nq48.tag _ws.expert.message)
    expect_match "$label: short FOND" "$notes" "^FOND	FOND needs 12 bytes from its tag; this one has 7$"
    expect_match "$label: short SCPS" "$notes" "^SCPS	SCPS needs 8 bytes from its tag; this one has 7$"
    expect_match "$label: short IAMI" "$notes" "^IAMI	IAMI needs 187 bytes from its tag; this one has 100$"
    expect_match "$label: tag not at offset 0" "$notes" "^REST	Tag REST at offset 2, not 0"
    expect_match "$label: junk" "$notes" "^	No NQ48 tag before the first zero byte$"
    expect_match "$label: tag behind a zero byte" "$notes" "^	Tag SCPS only after a zero byte"
    expect "$label: expert notes" "$(count "$file" '(nq48.short || nq48.no_tag || nq48.tag_offset) && !icmp')" 6
    expect "$label: REST behind junk" "$(values "$file" 'nq48.tag_offset' nq48.macAddress)" "$Mac"
    # What there is of the short search request's password stays masked too.
    expect_match "$label: short FOND masked" "$(tsh "$file" -Y 'nq48.tag == "FOND"' -O nq48 -V)" \
        "incomplete field: <masked> \(3 bytes"
    expect_match "$label: firmware stream cut short" \
        "$(tsh "$file" -Y 'nq48.firmware.short_stream' -T fields -e _ws.expert.message)" \
        "Firmware stream ended after 10 of 1000 image bytes \(990 short\)"
    expect_match "$label: firmware stream cut short, two passes" "$(tsh "$file" -2 -V)" \
        "NQ48 firmware stream end: ended after 10 of 1000 image bytes \(990 short\)"
}

run_checks() {
    local dir=$1 label=$2
    [[ -f $dir/nq48-run.pcap ]] && check_run "$dir/nq48-run.pcap" "$label run" ||
        fail "$label: no capture $dir/nq48-run.pcap"
    [[ -f $dir/nq48-faults.pcap ]] && check_faults "$dir/nq48-faults.pcap" "$label faults" ||
        fail "$label: no capture $dir/nq48-faults.pcap"
}

if [[ -n ${NQ48_NETNS_DEV:-} && -n ${NQ48_PC_IF:-} ]]; then
    lab_run
    mkdir -p "$work/lab"
    [[ -f $work/run.pcap ]] && cp "$work/run.pcap" "$work/lab/nq48-run.pcap"
    [[ -f $work/faults.pcap ]] && cp "$work/faults.pcap" "$work/lab/nq48-faults.pcap"
    run_checks "$work/lab" "lab"
    if [[ $make_fixtures == 1 && $failures == 0 ]]; then
        cp "$work/lab/nq48-run.pcap" "$work/lab/nq48-faults.pcap" "$fixtures/"
        echo "nq48-dissector-test: fixtures written to $fixtures"
    fi
elif [[ $make_fixtures == 1 ]]; then
    echo "nq48-dissector-test: --make-fixtures needs the lab (nq48-netns-run --lab)" >&2
    exit 2
else
    echo "nq48-dissector-test: not in the lab; checking the fixtures only" >&2
fi
run_checks "$fixtures" "fixture"

if [[ -s $work/tshark.err ]]; then
    grep -v 'Running as user "root"' "$work/tshark.err" | sort -u | head -20 >&2
fi
echo "$((checks - failures)) passed, $failures failed"
[[ $failures == 0 ]]
