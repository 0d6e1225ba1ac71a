-- Wireshark dissector for the Zendrika discovery protocol, UDP port 24776.
--
-- Names the four datagrams (search request "q", search reply "R"/"r", set request "s",
-- acknowledgement "A"/"a"), shows the device record (MAC, IP address, mask, host name as Latin-1)
-- and says, as expert info, where Zendrika's own decoder would read a datagram differently from
-- what it looks like: Zendrika reads at most 1,024 bytes, ignores anything shorter than a device
-- record, recognises the protocol by the eight magic characters appearing anywhere before the
-- first zero byte (in any order), trusts the length byte only as far as bytes arrived, and drops
-- the last byte of an acknowledgement's host-name field whatever its value.
--
-- Installed into Wireshark's global plugin folder; for a single run:
--   tshark -X lua_script:zendrika.lua -r capture.pcapng

local PORT = 24776
local MAGIC = "Kestrova"
local RECEIVE_BUFFER = 1024 -- Zendrika's receive buffer: longer datagrams are cut to it
local RECORD_END = 24 -- the host-name field starts here; shorter datagrams are ignored

local zendrika = Proto("zendrika", "Zendrika discovery protocol")

local letters = {
    [0x71] = "Search request",
    [0x52] = "Search reply",
    [0x72] = "Search reply",
    [0x73] = "Set request",
    [0x41] = "Acknowledgement",
    [0x61] = "Acknowledgement",
}

local f = {
    kind = ProtoField.string("zendrika.kind", "Kind"),
    ignored = ProtoField.bool("zendrika.ignored", "Ignored by Zendrika's receiver"),
    magic = ProtoField.string("zendrika.magic", "Magic"),
    magic_in_order = ProtoField.bool("zendrika.magic_in_order", "Magic in order at the start"),
    command = ProtoField.uint8("zendrika.command", "Command letter", base.HEX, letters),
    length = ProtoField.uint8("zendrika.length", "Length", base.DEC),
    mac = ProtoField.ether("zendrika.mac", "MAC address"),
    ip = ProtoField.ipv4("zendrika.ip", "IP address"),
    mask = ProtoField.ipv4("zendrika.mask", "Subnet mask"),
    hostname = ProtoField.string("zendrika.hostname", "Host name"),
    terminator = ProtoField.uint8("zendrika.terminator", "Terminator", base.HEX),
    trailing = ProtoField.bytes("zendrika.trailing", "Bytes past the length"),
}
zendrika.fields = {
    f.kind, f.ignored, f.magic, f.magic_in_order, f.command, f.length, f.mac, f.ip, f.mask, f.hostname,
    f.terminator, f.trailing,
}

local e = {
    rejected = ProtoExpert.new("zendrika.expert.rejected", "Not accepted by Zendrika",
        expert.group.MALFORMED, expert.severity.WARN),
    scattered = ProtoExpert.new("zendrika.expert.scattered_magic", "Magic not in order at the start",
        expert.group.PROTOCOL, expert.severity.NOTE),
    short = ProtoExpert.new("zendrika.expert.short", "Datagram too short",
        expert.group.MALFORMED, expert.severity.WARN),
    length_beyond = ProtoExpert.new("zendrika.expert.length_beyond", "Length beyond the datagram",
        expert.group.MALFORMED, expert.severity.WARN),
    length_short = ProtoExpert.new("zendrika.expert.length_short", "Bytes past the length",
        expert.group.PROTOCOL, expert.severity.NOTE),
    unknown_letter = ProtoExpert.new("zendrika.expert.unknown_letter", "Unknown command letter",
        expert.group.MALFORMED, expert.severity.WARN),
    no_terminator = ProtoExpert.new("zendrika.expert.no_terminator", "Missing terminator",
        expert.group.PROTOCOL, expert.severity.WARN),
    oversize = ProtoExpert.new("zendrika.expert.oversize", "Longer than Zendrika reads",
        expert.group.MALFORMED, expert.severity.WARN),
}
zendrika.experts = {
    e.rejected, e.scattered, e.short, e.length_beyond, e.length_short, e.unknown_letter,
    e.no_terminator, e.oversize,
}

-- Zendrika's acceptance test: every magic character, same case, somewhere before the first zero
-- byte. Returns the first missing character, or nil when the datagram passes.
local function missing_magic_character(bytes)
    local zero = bytes:find("\0", 1, true)
    local stretch = zero and bytes:sub(1, zero - 1) or bytes
    for i = 1, #MAGIC do
        local c = MAGIC:sub(i, i)
        if not stretch:find(c, 1, true) then
            return c
        end
    end
    return nil
end

-- Bytes as text for the tree and the Info column: Latin-1 made UTF-8, control bytes as \xNN.
local function latin1_text(bytes)
    return (bytes:gsub("[%z\1-\31\127-\255]", function(c)
        local b = c:byte()
        if b < 0x20 or b == 0x7f then
            return string.format("\\x%02x", b)
        elseif b < 0xa0 then
            return string.format("\\x%02x", b) -- C1 controls
        end
        return string.char(0xc0 + math.floor(b / 64), 0x80 + b % 64)
    end))
end

local function mac_text(range)
    local octets = {}
    for i = 0, 5 do
        octets[#octets + 1] = string.format("%02X", range(i, 1):uint())
    end
    return table.concat(octets, ":")
end

local function printable(byte)
    if byte >= 0x20 and byte < 0x7f then
        return string.format("'%s' (0x%02x)", string.char(byte), byte)
    end
    return string.format("0x%02x", byte)
end

function zendrika.dissector(tvb, pinfo, tree)
    local size = tvb:reported_length_remaining()
    if size == 0 then
        return 0
    end
    pinfo.cols.protocol = "Zendrika"
    local root = tree:add(zendrika, tvb())

    local read = size
    if size > RECEIVE_BUFFER then
        root:add_proto_expert_info(e.oversize, string.format(
            "%d bytes: Zendrika reads only the first %d", size, RECEIVE_BUFFER))
        read = RECEIVE_BUFFER
    end
    read = math.min(read, tvb:len()) -- what the capture kept

    local bytes = tvb:raw(0, read)
    local letter = read > 8 and tvb(8, 1):uint() or nil
    local kind = letter and letters[letter] or nil

    local missing = missing_magic_character(bytes)
    -- What Zendrika's decoder takes: an accepted reply or acknowledgement with a whole record.
    local taken = not missing and read >= RECORD_END and (letter == 0x52 or letter == 0x72
        or letter == 0x41 or letter == 0x61)
    root:add(f.ignored, not taken):set_generated()
    if read >= 8 then
        root:add(f.magic, tvb(0, 8), latin1_text(tvb:raw(0, 8)))
        local in_order = tvb:raw(0, 8) == MAGIC
        root:add(f.magic_in_order, in_order):set_generated()
        if not missing and not in_order then
            root:add_proto_expert_info(e.scattered,
                "The magic characters are not in order at the start; Zendrika accepts the datagram "
                .. "because all eight appear before the first zero byte")
        end
    end
    if missing then
        root:add_proto_expert_info(e.rejected, string.format(
            "'%s' of the magic does not appear before the first zero byte: Zendrika ignores "
            .. "the datagram", missing))
    end

    if letter == nil then
        root:add(f.kind, "Unknown"):set_generated()
        root:add_proto_expert_info(e.short, string.format(
            "%d bytes: too short for the command letter", size))
        pinfo.cols.info = "Zendrika, too short"
        return size
    end
    root:add(f.command, tvb(8, 1))
    if not kind then
        root:add(f.kind, "Unknown"):set_generated()
        root:add_proto_expert_info(e.unknown_letter, string.format(
            "Command letter %s is none of q, R, r, s, A, a: Zendrika ignores the datagram",
            printable(letter)))
        pinfo.cols.info = "Zendrika, unknown command " .. printable(letter)
        return size
    end
    root:add(f.kind, kind):set_generated()
    root:append_text(", " .. kind)
    pinfo.cols.info = "Zendrika " .. kind

    if read < 10 then
        root:add_proto_expert_info(e.short, string.format(
            "%d bytes: too short for the length byte", size))
        return size
    end
    local length_item = root:add(f.length, tvb(9, 1))
    local length = tvb(9, 1):uint()
    if letter == 0x71 then
        -- The search request carries no record; its length byte is always 10.
        if length ~= 10 then
            length_item:add_proto_expert_info(e.length_short, string.format(
                "A search request is 10 bytes; the length byte says %d", length))
        end
        if read > 10 then
            root:add(f.trailing, tvb(10, read - 10))
        end
        return size
    end

    if read < RECORD_END then
        root:add_proto_expert_info(e.short, string.format(
            "%d bytes, fewer than the %d of a device record: Zendrika ignores the datagram",
            size, RECORD_END))
        return size
    end
    root:add(f.mac, tvb(10, 6))
    root:add(f.ip, tvb(16, 4))
    root:add(f.mask, tvb(20, 4))

    local field_end = length
    if length > read then
        length_item:add_proto_expert_info(e.length_beyond, string.format(
            "The length byte says %d bytes, only %d arrived: the host name ends with the datagram",
            length, read))
        field_end = read
    elseif math.max(length, RECORD_END) < read then
        local used = math.max(length, RECORD_END)
        root:add(f.trailing, tvb(used, read - used))
        length_item:add_proto_expert_info(e.length_short, string.format(
            "%d bytes past the length: Zendrika does not read them", read - used))
    end
    local field_len = math.max(field_end - RECORD_END, 0)

    local name_len
    local terminator_at
    if letter == 0x52 or letter == 0x72 then
        -- A reply's name ends at its first zero byte or with the field; both are in use.
        local zero = field_len > 0 and tvb:raw(RECORD_END, field_len):find("\0", 1, true) or nil
        name_len = zero and zero - 1 or field_len
        terminator_at = zero and RECORD_END + name_len or nil
        if not zero and field_len > 0 then
            root:add_proto_expert_info(e.no_terminator,
                "No zero byte ends the host name: the whole field is the name")
        end
    else
        -- A set request and its acknowledgement end the field with one terminating byte, which
        -- Zendrika drops from an acknowledgement whatever its value.
        name_len = math.max(field_len - 1, 0)
        terminator_at = field_len > 0 and RECORD_END + name_len or nil
    end

    local name = name_len > 0 and latin1_text(tvb:raw(RECORD_END, name_len)) or ""
    local name_item = root:add(f.hostname, tvb(RECORD_END, name_len), name)
    if terminator_at then
        local terminator = tvb(terminator_at, 1):uint()
        local item = root:add(f.terminator, tvb(terminator_at, 1))
        if terminator ~= 0 then
            item:add_proto_expert_info(e.no_terminator, string.format(
                "The last byte, %s, stands where the zero terminator belongs: Zendrika drops it "
                .. "from the name", printable(terminator)))
        end
    elseif letter ~= 0x52 and letter ~= 0x72 then
        name_item:add_proto_expert_info(e.no_terminator,
            "The host-name field is empty: there is no terminating byte")
    end

    pinfo.cols.info = string.format("Zendrika %s %s %s/%s %s%s", kind, mac_text(tvb(10, 6)),
        tostring(tvb(16, 4):ipv4()), tostring(tvb(20, 4):ipv4()), name,
        (taken or letter == 0x73) and "" or " (ignored)")
    return size
end

DissectorTable.get("udp.port"):add(PORT, zendrika)
