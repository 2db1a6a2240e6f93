-- Wireshark dissector for the NQ48 protocol: the datagrams on UDP port 5003 (search,
-- configuration write, factory reset, firmware announcement, pin reports) and the
-- firmware stream on TCP port 5005.
--
--   tshark -X lua_script:nq48.lua -r capture.pcap
--   or copy this file into Wireshark's personal Lua plugins folder.
--
-- Passwords (the search password of a request and both passwords of the device
-- information block) are masked unless the preference nq48.reveal_passwords is set:
-- captures get mailed around.
--
-- Written for the Lua API of Wireshark 4.0 (Lua 5.2).

local UDP_PORT = 5003
local TCP_PORT = 5005
local BLOCK_SIZE = 187
local TAG_SIZE = 4
local MASK = "<masked>"
local PT_TCP = 2 -- pinfo.port_type of a TCP segment
local MAX_ANSWER = 2047 -- the tool's receive limit; a longer answer fails the receive

local nq48 = Proto("nq48", "NQ48 Protocol")

nq48.prefs.reveal_passwords = Pref.bool("Reveal passwords", false,
    "Show the search and connection passwords in the clear instead of masked")

-- ---------------------------------------------------------------------------------------
-- Fields

local OperationModes = { [0] = "TCP Client", [1] = "Mixed (server and client)", [2] = "TCP Server" }
local BaudRates = {
    [0xA0] = 1200, [0xD0] = 2400, [0xE8] = 4800, [0xF4] = 9600,
    [0xFA] = 19200, [0xFD] = 38400, [0xFE] = 57600, [0xFF] = 115200,
}
local BaudRateTexts = {}
for code, baud in pairs(BaudRates) do BaudRateTexts[code] = baud .. " baud" end
local Parities = { [0] = "none", [1] = "odd", [2] = "even" }
local FlowControls = { [0] = "none", [1] = "XON/XOFF", [2] = "CTS/RTS", [3] = "DSR/DTR" }
local OnOff = { "on", "off" }

local Kinds = {
    FOND = { name = "search request", size = 12, request = true },
    IAMI = { name = "search answer", size = BLOCK_SIZE, block = true, answers = "FOND" },
    SETS = { name = "configuration write", size = BLOCK_SIZE, block = true, request = true },
    SETI = { name = "configuration write answer", size = BLOCK_SIZE, block = true, answers = "SETS" },
    REST = { name = "factory reset request", size = 10, request = true },
    REOK = { name = "factory reset answer", size = 10, answers = "REST" },
    FIRM = { name = "firmware announcement", size = BLOCK_SIZE, block = true },
    SCPS = { name = "pin report", size = 8 },
}
local TagOrder = { "FOND", "IAMI", "SETS", "SETI", "REST", "REOK", "FIRM", "SCPS" }

local f = {
    tag = ProtoField.string("nq48.tag", "tag"),
    prefix = ProtoField.bytes("nq48.prefix", "bytes before the tag"),
    searchPassword = ProtoField.string("nq48.searchPassword", "searchPassword"),
    -- No value of its own: a bytes field would carry the passwords inside it.
    block = ProtoField.none("nq48.block", "DeviceInfoBlock"),

    macAddress = ProtoField.ether("nq48.macAddress", "macAddress"),
    operationMode = ProtoField.uint8("nq48.operationMode", "operationMode", base.DEC, OperationModes),
    ipAddress = ProtoField.ipv4("nq48.ipAddress", "ipAddress"),
    subnetMask = ProtoField.ipv4("nq48.subnetMask", "subnetMask"),
    defaultGateway = ProtoField.ipv4("nq48.defaultGateway", "defaultGateway"),
    localPort = ProtoField.uint16("nq48.localPort", "localPort", base.DEC),
    serverIpAddress = ProtoField.ipv4("nq48.serverIpAddress", "serverIpAddress"),
    serverPort = ProtoField.uint16("nq48.serverPort", "serverPort", base.DEC),
    baudRateCode = ProtoField.uint8("nq48.baudRateCode", "baudRateCode", base.HEX, BaudRateTexts),
    baudRate = ProtoField.uint32("nq48.baudRate", "baud rate", base.DEC),
    dataBits = ProtoField.uint8("nq48.dataBits", "dataBits", base.DEC),
    parity = ProtoField.uint8("nq48.parity", "parity", base.DEC, Parities),
    stopBits = ProtoField.uint8("nq48.stopBits", "stopBits", base.DEC),
    flowControl = ProtoField.uint8("nq48.flowControl", "flowControl", base.DEC, FlowControls),
    packetCharacter = ProtoField.uint8("nq48.packetCharacter", "packetCharacter", base.HEX),
    packetSize = ProtoField.uint16("nq48.packetSize", "packetSize", base.DEC),
    packetTime = ProtoField.uint16("nq48.packetTime", "packetTime", base.DEC),
    disconnectTime = ProtoField.uint16("nq48.disconnectTime", "disconnectTime", base.DEC),
    debugOff = ProtoField.bool("nq48.debugOff", "debugOff", base.NONE,
        { "debug mode off", "debug mode on" }),
    firmwareMajor = ProtoField.uint8("nq48.firmwareMajor", "firmwareMajor", base.DEC),
    firmwareMinor = ProtoField.uint8("nq48.firmwareMinor", "firmwareMinor", base.DEC),
    firmwareVersion = ProtoField.string("nq48.firmwareVersion", "firmware version"),
    dhcpEnabled = ProtoField.bool("nq48.dhcpEnabled", "dhcpEnabled", base.NONE, OnOff),
    udpMode = ProtoField.bool("nq48.udpMode", "udpMode", base.NONE, OnOff),
    deviceType = ProtoField.uint8("nq48.deviceType", "deviceType", base.DEC),
    dnsConnect = ProtoField.bool("nq48.dnsConnect", "dnsConnect", base.NONE, OnOff),
    dnsServer = ProtoField.ipv4("nq48.dnsServer", "dnsServer"),
    domainName = ProtoField.string("nq48.domainName", "domainName"),
    serialConfigMode = ProtoField.bool("nq48.serialConfigMode", "serialConfigMode", base.NONE, OnOff),
    triggerCode = ProtoField.bytes("nq48.triggerCode", "triggerCode", base.SPACE),
    reserved1 = ProtoField.bytes("nq48.reserved1", "reserved1"),
    connectPasswordEnabled = ProtoField.bool("nq48.connectPasswordEnabled",
        "connectPasswordEnabled", base.NONE, OnOff),
    connectPassword = ProtoField.string("nq48.connectPassword", "connectPassword"),
    reserved2 = ProtoField.bytes("nq48.reserved2", "reserved2"),
    keepAliveInterval = ProtoField.uint16("nq48.keepAliveInterval", "keepAliveInterval", base.DEC),
    remotePeerIpAddress = ProtoField.ipv4("nq48.remotePeerIpAddress", "remotePeerIpAddress"),

    cts = ProtoField.char("nq48.cts", "CTS", base.HEX),
    dsr = ProtoField.char("nq48.dsr", "DSR", base.HEX),
    ri = ProtoField.char("nq48.ri", "RI", base.HEX),
    dcd = ProtoField.char("nq48.dcd", "DCD", base.HEX),

    extraBytes = ProtoField.bytes("nq48.extraBytes", "extra bytes"),
    incomplete = ProtoField.bytes("nq48.incomplete", "incomplete field"),

    responseIn = ProtoField.framenum("nq48.response_in", "Answer in", base.NONE, frametype.RESPONSE),
    requestIn = ProtoField.framenum("nq48.request_in", "Request in", base.NONE, frametype.REQUEST),
    responseTime = ProtoField.relative_time("nq48.response_time", "Response time"),

    fwLength = ProtoField.uint32("nq48.firmware.length", "image length", base.DEC),
    fwImage = ProtoField.bytes("nq48.firmware.image", "image"),
    fwImageBytes = ProtoField.uint32("nq48.firmware.image_bytes", "image bytes in the stream", base.DEC),
    fwTrailing = ProtoField.bytes("nq48.firmware.trailing", "bytes after the image"),
    fwFromUnit = ProtoField.bytes("nq48.firmware.from_unit", "data from the unit"),
}
local fieldList = {}
for _, field in pairs(f) do fieldList[#fieldList + 1] = field end
nq48.fields = fieldList

local e = {
    noTag = ProtoExpert.new("nq48.no_tag", "No NQ48 tag", expert.group.PROTOCOL, expert.severity.WARN),
    tagOffset = ProtoExpert.new("nq48.tag_offset", "Tag not at offset 0",
        expert.group.PROTOCOL, expert.severity.WARN),
    short = ProtoExpert.new("nq48.short", "Datagram shorter than its kind needs",
        expert.group.PROTOCOL, expert.severity.WARN),
    deviceType = ProtoExpert.new("nq48.device_type", "deviceType other than 2 or 3",
        expert.group.PROTOCOL, expert.severity.NOTE),
    oversize = ProtoExpert.new("nq48.oversize", "Answer longer than the tool receives",
        expert.group.PROTOCOL, expert.severity.WARN),
    macMismatch = ProtoExpert.new("nq48.mac_mismatch", "Answer for another MAC address",
        expert.group.SEQUENCE, expert.severity.WARN),
    noAnswer = ProtoExpert.new("nq48.no_answer", "No answer in the capture",
        expert.group.SEQUENCE, expert.severity.NOTE),
    fwBadLength = ProtoExpert.new("nq48.firmware.bad_length", "Image length out of range",
        expert.group.PROTOCOL, expert.severity.WARN),
    fwShort = ProtoExpert.new("nq48.firmware.short_stream", "Firmware stream ended short of its length",
        expert.group.SEQUENCE, expert.severity.WARN),
    fwTrailing = ProtoExpert.new("nq48.firmware.trailing_bytes", "Bytes after the image",
        expert.group.PROTOCOL, expert.severity.WARN),
}
nq48.experts = { e.noTag, e.tagOffset, e.short, e.deviceType, e.oversize, e.macMismatch, e.noAnswer,
    e.fwBadLength, e.fwShort, e.fwTrailing }

-- Offsets count from the first byte of the tag.
local Block = {
    { "macAddress", 4, 6, "mac" },
    { "operationMode", 10, 1 },
    { "ipAddress", 11, 4 },
    { "subnetMask", 15, 4 },
    { "defaultGateway", 19, 4 },
    { "localPort", 23, 2 },
    { "serverIpAddress", 25, 4 },
    { "serverPort", 29, 2 },
    { "baudRateCode", 31, 1, "baud" },
    { "dataBits", 32, 1 },
    { "parity", 33, 1 },
    { "stopBits", 34, 1 },
    { "flowControl", 35, 1 },
    { "packetCharacter", 36, 1 },
    { "packetSize", 37, 2 },
    { "packetTime", 39, 2, "ms" },
    { "disconnectTime", 41, 2, "s" },
    { "debugOff", 43, 1 },
    { "firmwareMajor", 44, 1 },
    { "firmwareMinor", 45, 1, "version" },
    { "dhcpEnabled", 46, 1 },
    { "udpMode", 47, 1 },
    { "deviceType", 48, 1, "type" },
    { "dnsConnect", 49, 1 },
    { "dnsServer", 50, 4 },
    { "domainName", 54, 32, "text" },
    { "serialConfigMode", 86, 1 },
    { "triggerCode", 87, 3 },
    { "reserved1", 90, 64 },
    { "connectPasswordEnabled", 154, 1 },
    { "connectPassword", 155, 8, "password" },
    { "reserved2", 163, 10 },
    { "searchPassword", 173, 8, "password" },
    { "keepAliveInterval", 181, 2, "s" },
    { "remotePeerIpAddress", 183, 4 },
}

-- ---------------------------------------------------------------------------------------
-- State kept across packets. Filled on the first pass only, read on every pass, so a
-- packet looks the same whenever it is dissected again.

local requestsByEndpoint -- "tag|pc address|pc port" -> frame numbers of requests, in order
local requestOf          -- answer frame -> request frame
local answersOf          -- request frame -> answer frames
local frameTimes         -- frame -> seconds since the first frame
local requestMacs        -- request frame -> target MAC bytes
local streams            -- PC address and port -> the stream on them now:
                         -- { firstFrame, firstSeq, length, doneFrame, endFrame, sent }
local streamRoles        -- frame -> "after" when it carries bytes past a complete image
local streamEnds         -- frame of a stream's FIN or RST -> its stream

local function resetState()
    requestsByEndpoint, requestOf, answersOf, frameTimes, requestMacs = {}, {}, {}, {}, {}
    streams, streamRoles, streamEnds = {}, {}, {}
end
resetState()
nq48.init = resetState

-- The state is filled from the packet's own bytes, not from field extractors: a first
-- pass that builds no tree (tshark -2 without a filter) fills no fields.
local function streamKey(pinfo)
    return tostring(pinfo.src) .. ":" .. pinfo.src_port .. ">" .. tostring(pinfo.dst) .. ":"
        .. pinfo.dst_port
end

-- The TCP header of the frame, found behind the IPv4 header that carries the packet's
-- addresses, whatever the link layer before it: { seq, len, fin, reset }, or nil.
local function tcpHeader(frame, pinfo)
    local src, dst = tostring(pinfo.src), tostring(pinfo.dst)
    local captured = frame:len()
    for ip = 0, math.min(captured - 40, 64) do
        local first = frame(ip, 1):uint()
        local ipLength = (first % 16) * 4
        if math.floor(first / 16) == 4 and ipLength >= 20 and frame(ip + 9, 1):uint() == 6
            and tostring(frame(ip + 12, 4):ipv4()) == src
            and tostring(frame(ip + 16, 4):ipv4()) == dst then
            local tcp = ip + ipLength
            if tcp + 20 > captured or frame(tcp, 2):uint() ~= pinfo.src_port
                or frame(tcp + 2, 2):uint() ~= pinfo.dst_port then
                return nil
            end
            local tcpLength = math.floor(frame(tcp + 12, 1):uint() / 16) * 4
            local flags = frame(tcp + 13, 1):uint()
            local total = frame(ip + 2, 2):uint()
            -- A capture of segmentation offload may show a total length of 0.
            if total == 0 then total = frame:reported_len() - ip end
            return {
                seq = frame(tcp + 4, 4):uint(),
                len = math.max(total - ipLength - tcpLength, 0),
                fin = flags % 2 == 1,
                reset = math.floor(flags / 4) % 2 == 1,
            }
        end
    end
    return nil
end

-- ---------------------------------------------------------------------------------------
-- Helpers

local function macText(bytes)
    return string.format("%02X:%02X:%02X:%02X:%02X:%02X", bytes:byte(1, 6))
end

-- How the tool reads a text field: bytes outside printable ASCII count as blanks,
-- trailing blanks (and for domainName leading ones) are dropped.
local function textValue(raw, trimLeading)
    local text = raw:gsub("[^\32-\126]", " "):gsub("%s+$", "")
    if trimLeading then text = text:gsub("^%s+", "") end
    return text
end

local function addPassword(tree, field, range)
    local value = textValue(range:raw())
    if nq48.prefs.reveal_passwords then
        return tree:add(field, range, value)
    end
    local item = tree:add(field, range, MASK)
    item:append_text(value == "" and " (blank)" or " (set; preference nq48.reveal_passwords shows it)")
    return item
end

-- Bytes that may hold (part of) a password go in as a bare text item, so that no field
-- value carries them.
local function addBytes(tree, field, label, range, secret)
    if secret and not nq48.prefs.reveal_passwords then
        return tree:add(range, string.format("%s: %s (%d bytes that may hold a password)",
            label, MASK, range:len()))
    end
    return tree:add(field, range)
end

local function seconds(value)
    local whole = math.floor(value)
    return NSTime.new(whole, math.floor((value - whole) * 1e9 + 0.5))
end

-- The earliest known tag in text, as (tag, 1-based position).
local function findTag(text)
    local best, bestAt
    for _, tag in ipairs(TagOrder) do
        local at = text:find(tag, 1, true)
        if at and (not bestAt or at < bestAt) then best, bestAt = tag, at end
    end
    return best, bestAt
end

-- ---------------------------------------------------------------------------------------
-- Datagrams on UDP 5003

-- Adds the block fields that lie wholly inside the captured bytes.
local function addBlock(tree, tvb, base, avail, info)
    local length = math.min(BLOCK_SIZE, avail - base)
    local sub = tree:add(f.block, tvb(base, length))
    sub:set_text(string.format("DeviceInfoBlock (%d of %d bytes)", length, BLOCK_SIZE))
    local covered, cutSecret = TAG_SIZE, false
    for _, entry in ipairs(Block) do
        local name, offset, width, kind = entry[1], entry[2], entry[3], entry[4]
        if offset + width > length then
            cutSecret = kind == "password"
            break
        end
        local range = tvb(base + offset, width)
        covered = offset + width
        if kind == "password" then
            addPassword(sub, f[name], range)
        elseif kind == "text" then
            local text = textValue(range:raw(), name == "domainName")
            local item = sub:add(f[name], range, text)
            if text == "" then item:append_text("(blank)") end
        elseif kind == "mac" then
            sub:add(f[name], range)
            info.mac = macText(range:raw())
        else
            local item = sub:add(f[name], range)
            if kind == "ms" then
                item:append_text(" ms")
            elseif kind == "s" then
                item:append_text(" s")
            elseif kind == "baud" then
                local baud = BaudRates[range:uint()]
                if baud then
                    sub:add(f.baudRate, range, baud):set_generated()
                else
                    item:append_text(" (not a known code; the tool shows 57600)")
                end
            elseif kind == "version" then
                info.version = string.format("%d.%d", tvb(base + 44, 1):uint(), range:uint())
                sub:add(f.firmwareVersion, tvb(base + 44, 2), info.version):set_generated()
            elseif kind == "type" then
                info.deviceType = range:uint()
            end
        end
        if name == "ipAddress" then info.ip = tostring(range:ipv4()) end
    end
    if covered < length then
        addBytes(sub, f.incomplete, "incomplete field", tvb(base + covered, length - covered), cutSecret)
    end
end

local function matchRequest(pinfo, tag, kind, base, tvb, avail)
    if kind.request then
        local key = tag .. "|" .. tostring(pinfo.src) .. "|" .. pinfo.src_port
        local list = requestsByEndpoint[key] or {}
        requestsByEndpoint[key] = list
        if list[#list] ~= pinfo.number then list[#list + 1] = pinfo.number end
        frameTimes[pinfo.number] = pinfo.rel_ts
        if tag ~= "FOND" and avail - base >= 10 then
            requestMacs[pinfo.number] = tvb(base + 4, 6):raw()
        end
    elseif kind.answers and not requestOf[pinfo.number] then
        local key = kind.answers .. "|" .. tostring(pinfo.dst) .. "|" .. pinfo.dst_port
        local list = requestsByEndpoint[key]
        if not list then return end
        for i = #list, 1, -1 do
            if list[i] < pinfo.number then
                requestOf[pinfo.number] = list[i]
                frameTimes[pinfo.number] = pinfo.rel_ts
                local answers = answersOf[list[i]] or {}
                answersOf[list[i]] = answers
                answers[#answers + 1] = pinfo.number
                return
            end
        end
    end
end

local function addMatching(tree, pinfo, tag, kind, base, tvb, avail)
    if kind.request and pinfo.visited then
        local answers = answersOf[pinfo.number]
        if answers then
            for _, frame in ipairs(answers) do
                tree:add(f.responseIn, frame):set_generated()
            end
        else
            tree:add_proto_expert_info(e.noAnswer,
                "No " .. tag .. " answer to this " .. kind.name .. " in the capture")
        end
    elseif kind.answers then
        local request = requestOf[pinfo.number]
        if not request then return end
        tree:add(f.requestIn, request):set_generated()
        tree:add(f.responseTime, seconds(frameTimes[pinfo.number] - frameTimes[request])):set_generated()
        local wanted = requestMacs[request]
        if wanted and avail - base >= 10 and tvb(base + 4, 6):raw() ~= wanted then
            tree:add_proto_expert_info(e.macMismatch, string.format(
                "MAC address differs from the request's %s: the tool ignores this answer",
                macText(wanted)))
        end
    end
end

local function dissectDatagram(tvb, pinfo, tree)
    local avail = tvb:len()
    local reported = tvb:reported_len()
    if avail == 0 then return 0 end
    pinfo.cols.protocol = "NQ48"
    local raw = tvb:raw(0, avail)
    local zero = raw:find("\0", 1, true)
    local tag, at = findTag(zero and raw:sub(1, zero - 1) or raw)
    local root = tree:add(nq48, tvb())

    if not tag then
        local hidden, hiddenAt = findTag(raw)
        if hidden then
            root:add_proto_expert_info(e.noTag, string.format(
                "Tag %s only after a zero byte (offset %d): the tool does not see it",
                hidden, hiddenAt - 1))
        else
            root:add_proto_expert_info(e.noTag, "No NQ48 tag before the first zero byte")
        end
        root:append_text(": no tag")
        local secret = hidden == "FOND" or (hidden and Kinds[hidden].block)
        addBytes(root, f.extraBytes, "extra bytes", tvb(), secret)
        pinfo.cols.info = "NQ48 datagram without a tag"
        return avail
    end

    local base = at - 1
    local kind = Kinds[tag]
    local embedded = pinfo.in_error_pkt
    root:append_text(": " .. tag .. " " .. kind.name)
    if embedded then root:append_text(" (quoted in an ICMP error)") end
    if base > 0 then
        root:add(f.prefix, tvb(0, base))
        root:add_proto_expert_info(e.tagOffset, string.format(
            "Tag %s at offset %d, not 0: the bytes before it are not part of the message", tag, base))
    end
    local tagItem = root:add(f.tag, tvb(base, TAG_SIZE))
    tagItem:append_text(" (" .. kind.name .. ")")

    local size = reported - base
    if size < kind.size then
        root:add_proto_expert_info(e.short, string.format(
            "%s needs %d bytes from its tag; this one has %d", tag, kind.size, size))
    end
    if kind.answers and reported > MAX_ANSWER then
        root:add_proto_expert_info(e.oversize, string.format(
            "%d bytes: the tool receives at most %d, so it never reads this answer", reported, MAX_ANSWER))
    end

    local info = {}
    if kind.block then
        if avail - base > TAG_SIZE then addBlock(root, tvb, base, avail, info) end
        if info.deviceType and kind.answers and size >= kind.size
            and info.deviceType ~= 2 and info.deviceType ~= 3 then
            root:add_proto_expert_info(e.deviceType,
                "deviceType " .. info.deviceType .. ": the tool ignores this answer")
        end
    elseif tag == "FOND" then
        if avail - base >= 12 then addPassword(root, f.searchPassword, tvb(base + 4, 8)) end
    elseif tag == "REST" or tag == "REOK" then
        if avail - base >= 10 then
            root:add(f.macAddress, tvb(base + 4, 6))
            info.mac = macText(tvb(base + 4, 6):raw())
        end
    elseif tag == "SCPS" then
        if avail - base >= 8 then
            local states = {}
            for i, name in ipairs({ "cts", "dsr", "ri", "dcd" }) do
                local range = tvb(base + 3 + i, 1)
                root:add(f[name], range)
                local byte = range:uint()
                states[i] = (byte >= 32 and byte <= 126) and string.char(byte)
                    or string.format("\\x%02x", byte)
            end
            info.pins = string.format("CTS=%s DSR=%s RI=%s DCD=%s", states[1], states[2],
                states[3], states[4])
        end
    end
    local used = base + math.min(kind.size, size)
    if size < kind.size then
        -- Whatever of a cut field is there.
        if not kind.block and avail > base + TAG_SIZE then
            addBytes(root, f.incomplete, "incomplete field",
                tvb(base + TAG_SIZE, avail - base - TAG_SIZE), tag == "FOND")
        end
    elseif avail > used then
        local extra = root:add(f.extraBytes, tvb(used, avail - used))
        extra:append_text(kind.block and " (past the 187-byte block)" or " (not read by the tool)")
    end

    -- An ICMP error quotes a datagram that was already seen on its own.
    if not embedded then
        if not pinfo.visited then matchRequest(pinfo, tag, kind, base, tvb, avail) end
        addMatching(root, pinfo, tag, kind, base, tvb, avail)
    end

    local text = tag .. " " .. kind.name
    if info.mac then text = text .. " " .. info.mac end
    if size < kind.size then
        text = text .. string.format(" [short: %d of %d bytes]", size, kind.size)
    else
        if info.ip and kind.answers then text = text .. " " .. info.ip end
        if info.version and kind.answers then text = text .. " firmware " .. info.version end
        if info.pins then text = text .. " " .. info.pins end
    end
    if base > 0 then text = text .. string.format(" [tag at offset %d]", base) end
    pinfo.cols.info = text
    return avail
end

-- ---------------------------------------------------------------------------------------
-- Firmware stream on TCP 5005: a 4-byte big-endian image length, then the image.

local function trailingBytes(root, range)
    root:add(f.fwTrailing, range)
    root:add_proto_expert_info(e.fwTrailing, "Bytes after the whole image: the unit does not expect them")
end

local function dissectStream(tvb, pinfo, tree)
    local avail = tvb:len()
    if avail == 0 then return 0 end
    pinfo.cols.protocol = "NQ48"
    if pinfo.src_port == TCP_PORT and pinfo.dst_port ~= TCP_PORT then
        local root = tree:add(nq48, tvb(), "NQ48 firmware stream, from the unit")
        root:add(f.fwFromUnit, tvb()):append_text(" (the tool reads none)")
        pinfo.cols.info = "Firmware stream: " .. avail .. " bytes from the unit"
        return avail
    end

    local key = streamKey(pinfo)
    local state = streams[key]
    if not pinfo.visited then
        if not state or state.endFrame then
            -- The first call of a stream has the first segment's own bytes, so the
            -- post-dissector takes this frame's sequence number as where it begins.
            state = { firstFrame = pinfo.number }
            streams[key] = state
        elseif state.doneFrame and pinfo.number > state.doneFrame then
            streamRoles[pinfo.number] = "after"
        elseif pinfo.can_desegment == 0 and pinfo.number ~= state.firstFrame then
            streamRoles[pinfo.number] = "part"
        end
    end

    local role = streamRoles[pinfo.number]
    if role == "after" then
        trailingBytes(tree:add(nq48, tvb(), "NQ48 firmware stream"), tvb())
        pinfo.cols.info = "Firmware stream: " .. avail .. " bytes after the image"
        return avail
    elseif role == "part" then
        -- TCP reassembly is switched off, so this is a piece of the image as it came.
        local root = tree:add(nq48, tvb(), "NQ48 firmware stream, not reassembled")
        root:add(f.fwImage, tvb())
        pinfo.cols.info = "Firmware stream: " .. avail .. " more image bytes"
        return avail
    end

    if avail < 4 and pinfo.can_desegment > 0 then
        pinfo.desegment_offset = 0
        pinfo.desegment_len = DESEGMENT_ONE_MORE_SEGMENT
        return
    end
    if avail < 4 then
        tree:add(nq48, tvb(), "NQ48 firmware stream"):add(f.incomplete, tvb())
        pinfo.cols.info = "Firmware stream: part of the image length"
        return avail
    end
    local length = tvb(0, 4):uint()
    if state and not pinfo.visited then state.length = state.length or length end
    local valid = length > 0 and length < 0x80000000
    if valid and avail < 4 + length and tvb:reported_len() == avail and pinfo.can_desegment > 0 then
        pinfo.desegment_offset = 0
        pinfo.desegment_len = 4 + length - avail
        return
    end

    local root = tree:add(nq48, tvb(), "NQ48 firmware stream")
    local lengthItem = root:add(f.fwLength, tvb(0, 4))
    lengthItem:append_text(" bytes")
    if not valid then
        lengthItem:add_proto_expert_info(e.fwBadLength,
            "Image length " .. length .. ": the tool sends 1 to 2147483647 bytes")
    end
    local image = valid and math.min(avail - 4, length) or avail - 4
    if image > 0 then root:add(f.fwImage, tvb(4, image)) end
    root:add(f.fwImageBytes, image):set_generated()
    if valid and 4 + length <= avail then
        if state and not pinfo.visited then state.doneFrame = pinfo.number end
        if avail > 4 + length then trailingBytes(root, tvb(4 + length)) end
        pinfo.cols.info = string.format("Firmware stream: image of %d bytes", length)
    else
        pinfo.cols.info = string.format("Firmware stream: %d of %d image bytes", image, length)
    end
    return avail
end

function nq48.dissector(tvb, pinfo, tree)
    if pinfo.port_type == PT_TCP then
        return dissectStream(tvb, pinfo, tree)
    end
    return dissectDatagram(tvb, pinfo, tree)
end

DissectorTable.get("udp.port"):add(UDP_PORT, nq48)
DissectorTable.get("tcp.port"):add(TCP_PORT, nq48)

-- ---------------------------------------------------------------------------------------
-- The end of a firmware stream carries no payload, so the TCP dissector never hands it
-- to nq48; this post-dissector looks at the FIN or RST from the PC's side and says how
-- much of the announced image went out before it.

local streamEnd = Proto("nq48_stream_end", "NQ48 firmware stream end")

function streamEnd.dissector(tvb, pinfo, tree)
    if not pinfo.visited and pinfo.port_type == PT_TCP and pinfo.dst_port == TCP_PORT
        and pinfo.src_port ~= TCP_PORT then
        local state = streams[streamKey(pinfo)]
        local header = state and not state.endFrame and tcpHeader(tvb, pinfo)
        if header then
            if state.firstFrame == pinfo.number then state.firstSeq = header.seq end
            if (header.fin or header.reset) and state.firstSeq then
                state.endFrame = pinfo.number
                -- A FIN may carry the last bytes itself.
                state.sent = (header.seq + header.len - state.firstSeq) % 0x100000000
                streamEnds[pinfo.number] = state
            end
        end
    end
    local state = streamEnds[pinfo.number]
    if not state then return end
    local root = tree:add(nq48, tvb(0, 0), "NQ48 firmware stream end")
    local image = state.sent - 4
    local text
    if not state.length then
        text = string.format("ended after %d bytes, before its 4-byte image length", state.sent)
    elseif image >= state.length then
        root:append_text(string.format(": all %d image bytes sent", state.length))
        return
    else
        text = string.format("ended after %d of %d image bytes (%d short)",
            math.max(image, 0), state.length, state.length - math.max(image, 0))
    end
    root:append_text(": " .. text)
    root:add_proto_expert_info(e.fwShort, "Firmware stream " .. text)
    pinfo.cols.info:append(" [NQ48 firmware stream " .. text .. "]")
end

register_postdissector(streamEnd)
