#!/usr/bin/env python3
"""Writes the stored-object fixtures into testdata/: each object as a raw compound file (*.cfb)
and in the template's property form (*.ole: "BDOC", aspect, length, the file), plus
manifest.txt with the size and FNV-1a 64 hash of every stream for the reader's tests.

Version 3 files with 512-byte sectors; streams under 4096 bytes go to the mini stream as real
writers put them, larger ones to regular sectors. The output is the same on every run.

    python3 platform/ole/tests/make_fixtures.py
"""

import os
import struct

SECTOR = 512
MINI = 64
CUTOFF = 4096
FREESECT = 0xFFFFFFFF
ENDOFCHAIN = 0xFFFFFFFE
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF
SIGNATURE = bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1])

CF_METAFILEPICT = 3
CF_DIB = 8
CF_ENHMETAFILE = 14

# Our drawing server's class id {6C756D65-7472-6144-7261-77696E673031}, in stored byte order.
CLSID = struct.pack("<IHH8s", 0x6C756D65, 0x7472, 0x6144, bytes.fromhex("7261 77696E673031"))


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def stream(name, data):
    return {"name": name, "type": 2, "data": bytes(data)}


def storage(name, children, clsid=bytes(16)):
    return {"name": name, "type": 1, "children": children, "clsid": clsid}


def sort_key(node):
    # The directory's order: shorter names first, then by upper-cased UTF-16 code units.
    return (len(node["name"]), node["name"].upper())


def compound_file(children, clsid, cut_last_sector=False):
    root = {"name": "Root Entry", "type": 5, "children": children, "clsid": clsid}
    nodes = []

    def number(node):
        node["index"] = len(nodes)
        nodes.append(node)
        for child in node.get("children", []):
            number(child)

    number(root)
    for node in nodes:
        node.setdefault("left", NOSTREAM)
        node.setdefault("right", NOSTREAM)
        node.setdefault("child", NOSTREAM)

    def balanced(items):
        if not items:
            return NOSTREAM
        mid = len(items) // 2
        top = items[mid]
        top["left"] = balanced(items[:mid])
        top["right"] = balanced(items[mid + 1:])
        return top["index"]

    for node in nodes:
        if "children" in node:
            node["child"] = balanced(sorted(node["children"], key=sort_key))

    # The mini stream: small streams, each from a whole mini sector.
    mini = bytearray()
    mini_fat = []
    for node in nodes:
        if node["type"] == 2 and len(node["data"]) < CUTOFF:
            count = (len(node["data"]) + MINI - 1) // MINI
            first = len(mini) // MINI
            node["start"] = first if count else ENDOFCHAIN
            mini_fat += [first + i + 1 for i in range(count - 1)] + ([ENDOFCHAIN] if count else [])
            mini += node["data"] + bytes(count * MINI - len(node["data"]))

    def sectors(size):
        return (size + SECTOR - 1) // SECTOR

    big = [n for n in nodes if n["type"] == 2 and len(n["data"]) >= CUTOFF]
    dir_count = sectors(len(nodes) * 128)
    mini_fat_count = sectors(len(mini_fat) * 4)
    mini_count = sectors(len(mini))
    big_count = sum(sectors(len(n["data"])) for n in big)
    fat_count = 1
    while fat_count * SECTOR // 4 < fat_count + dir_count + mini_fat_count + mini_count + big_count:
        fat_count += 1
    assert fat_count <= 109

    fat = [FATSECT] * fat_count
    runs = []  # (first sector, bytes) in file order

    def allocate(data, count):
        first = len(fat)
        fat.extend(first + i + 1 for i in range(count - 1))
        fat.append(ENDOFCHAIN)
        runs.append((first, data))
        return first

    entries = bytearray()
    first_dir = len(fat)
    fat.extend(first_dir + i + 1 for i in range(dir_count - 1))
    fat.append(ENDOFCHAIN)
    runs.append((first_dir, None))  # filled once the entries are known
    first_mini_fat = ENDOFCHAIN
    if mini_fat:
        table = b"".join(u32(v) for v in mini_fat)
        table += u32(FREESECT) * ((mini_fat_count * SECTOR - len(table)) // 4)
        first_mini_fat = allocate(table, mini_fat_count)
    root["start"], root["size"] = ENDOFCHAIN, 0
    if mini:
        root["start"], root["size"] = allocate(bytes(mini), mini_count), len(mini)
    for node in big:
        node["start"] = allocate(node["data"], sectors(len(node["data"])))

    for node in nodes:
        name = node["name"].encode("utf-16-le")
        entries += name + bytes(64 - len(name))
        entries += u16(len(name) + 2) + bytes([node["type"], 1])
        entries += u32(node["left"]) + u32(node["right"]) + u32(node["child"])
        entries += node.get("clsid", bytes(16)) + u32(0) + bytes(16)
        if node["type"] == 2:
            size = len(node["data"])
            entries += u32(node["start"] if size else ENDOFCHAIN) + u32(size) + u32(0)
        else:
            entries += u32(node.get("start", 0)) + u32(node.get("size", 0)) + u32(0)
    while len(entries) < dir_count * SECTOR:
        entries += bytes(66) + bytes([0, 0]) + u32(NOSTREAM) * 3 + bytes(128 - 80)
    runs[0] = (first_dir, bytes(entries))

    fat += [FREESECT] * (fat_count * SECTOR // 4 - len(fat))

    header = bytearray(SIGNATURE) + bytes(16) + u16(0x3E) + u16(3) + u16(0xFFFE) + u16(9)
    header += u16(6) + bytes(6) + u32(0) + u32(fat_count) + u32(first_dir) + u32(0)
    header += u32(CUTOFF) + u32(first_mini_fat) + u32(mini_fat_count)
    header += u32(ENDOFCHAIN) + u32(0)
    header += b"".join(u32(i) for i in range(fat_count))
    header += u32(FREESECT) * (109 - fat_count)
    assert len(header) == 512

    body = bytearray(b"".join(u32(v) for v in fat))
    for first, data in runs:
        assert len(body) == first * SECTOR
        body += data + bytes(-len(data) % SECTOR)
    out = bytes(header + body)
    if cut_last_sector:
        # Real writers sometimes leave the final sector without its padding.
        last_first, last_data = runs[-1]
        out = out[: SECTOR + last_first * SECTOR + len(last_data)]
    return out, nodes


def comp_obj():
    def text(s):
        b = s.encode("ascii") + b"\0"
        return u32(len(b)) + b

    return (u32(0xFFFE0001) + u32(0x00000A03) + u32(0xFFFFFFFF) + CLSID +
            text("Lumetra Drawing") + u32(0) + text("Lumetra.Drawing.1") + u32(0x71B239F4))


def ole_stream():
    return u32(0x02000001) + bytes(16)


def presentation(fmt, width, height, data):
    return (u32(0xFFFFFFFF) + u32(fmt) + u32(4) + u32(1) + u32(0xFFFFFFFF) + u32(2) + u32(0) +
            u32(width) + u32(height) + u32(len(data)) + data)


def dib(width, height, pixel):
    """A bottom-up 24-bit DIB; pixel(x, y) gives (r, g, b) with y counted from the top."""
    row = (width * 3 + 3) & ~3
    bits = bytearray()
    for y in reversed(range(height)):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes([b, g, r])
        bits += line + bytes(row - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 3780, 3780, 0, 0)
    return info + bits


def red_blue(width):
    return lambda x, y: (255, 0, 0) if x < width // 2 else (0, 0, 255)


def wmf():
    def record(function, *words):
        return u32(3 + len(words)) + u16(function) + b"".join(struct.pack("<h", w) for w in words)

    records = (
        record(0x020B, 0, 0)  # SetWindowOrg y, x
        + record(0x020C, 100, 200)  # SetWindowExt y, x
        + u32(7) + u16(0x02FC) + u16(0) + u32(0x0000FF00) + u16(0)  # solid green brush: 0
        + u32(8) + u16(0x02FA) + u16(5) + u16(0) + u16(0) + u32(0)  # null pen: 1
        + record(0x012D, 0) + record(0x012D, 1)  # SelectObject
        + record(0x041B, 100, 200, 0, 0)  # Rectangle bottom, right, top, left
        + record(0x0000))
    words = (18 + len(records)) // 2
    longest = max(8, 7, 3)
    return u16(1) + u16(9) + u16(0x0300) + u32(words) + u16(2) + u32(longest) + u16(0) + records


def emf():
    records = (
        u32(39) + u32(24) + u32(1) + u32(0) + u32(0x0000FFFF) + u32(0)  # yellow brush: 1
        + u32(37) + u32(12) + u32(1)  # SelectObject brush
        + u32(37) + u32(12) + u32(0x80000008)  # SelectObject stock null pen
        + u32(43) + u32(24) + struct.pack("<4i", 0, 0, 100, 100)  # Rectangle
        + u32(14) + u32(20) + u32(0) + u32(16) + u32(20))  # EOF
    header_size = 108
    total = header_size + len(records)
    # 2000 pixels on 529 mm: the 100-unit picture is exactly 26.45 mm wide.
    header = (u32(1) + u32(header_size) + struct.pack("<4i", 0, 0, 99, 99) +
              struct.pack("<4i", 0, 0, 2645, 2645) + u32(0x464D4520) + u32(0x10000) +
              u32(total) + u32(6) + u16(2) + u16(0) + u32(0) + u32(0) + u32(0) +
              struct.pack("<2i", 2000, 2000) + struct.pack("<2i", 529, 529) + u32(0) + u32(0) +
              u32(0) + struct.pack("<2i", 529000, 529000))
    assert len(header) == header_size
    return header + records


def contents(n):
    return bytes((7 * i + 3) & 0xFF for i in range(n))


def ole_object(pres=None, extra=()):
    children = [stream("\x01CompObj", comp_obj()), stream("\x01Ole", ole_stream())]
    if pres is not None:
        children.append(stream("\x02OlePres000", pres))
    children.append(stream("CONTENTS", contents(100)))
    children.extend(extra)
    return children


def fixtures():
    yield "dib", ole_object(presentation(CF_DIB, 1058, 529, dib(40, 20, red_blue(40)))), False
    yield "wmf", ole_object(presentation(CF_METAFILEPICT, 5292, 2646, wmf())), False
    yield "emf", ole_object(presentation(CF_ENHMETAFILE, 2645, 2645, emf())), False
    yield "nopres", ole_object(), False
    # The big presentation sits in regular sectors, the rest in the mini stream; a nested
    # storage and a missing final padding show the reader's other paths.
    nested = storage("Data", [stream("Part", contents(10)), stream("Empty", b"")])
    yield ("big", ole_object(presentation(CF_DIB, 1852, 926, dib(70, 35, red_blue(70))),
                             [nested]), True)


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def escaped(name):
    return "".join("\\x%02X" % ord(c) if ord(c) < 0x20 else c for c in name)


def main():
    out_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), "testdata")
    os.makedirs(out_dir, exist_ok=True)
    manifest = ["# file entry name size fnv1a64 (streams only; written by make_fixtures.py)"]
    for name, children, cut in fixtures():
        data, nodes = compound_file(children, CLSID, cut)
        with open(os.path.join(out_dir, name + ".cfb"), "wb") as f:
            f.write(data)
        with open(os.path.join(out_dir, name + ".ole"), "wb") as f:
            f.write(b"BDOC" + u32(1) + u32(len(data)) + data)
        for node in nodes:
            if node["type"] == 2:
                manifest.append("%s.cfb %d %s %d %016x" % (
                    name, node["index"], escaped(node["name"]), len(node["data"]),
                    fnv1a64(node["data"])))
    with open(os.path.join(out_dir, "manifest.txt"), "w") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
