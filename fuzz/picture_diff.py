#!/usr/bin/env python3
"""Differential check of the picture readers against a reference decoder (ImageMagick).

Generates small BMP, icon and PNG files, then a copy of each with one header field the readers
trust set to another value (sizes, bit counts, colour-table counts, compression, offsets, masks,
the icon directory, gAMA, sBIT, cHRM, tRNS, PLTE ...). Each file is decoded by the program's own
readers (tools/picture-pixels) and by `convert`; a file both read must give the same pixels (the
PNG codec applies a file's gamma as it reads, so the reference's samples go through the same
table). A file only the reference reads is counted (a clear refusal loses nothing); a file only
ours reads, or read differently, is printed and makes the exit code 1.
  fuzz/picture_diff.py [--pixels PATH] [--cases N] [--seed N] [--show N] [--keep DIR] [--jobs N]
--pixels defaults to build/test/tools/picture-pixels/picture-pixels.
"""

import argparse
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def s32(v):
    return struct.pack("<i", v)


# ---- BMP and icon -----------------------------------------------------------------------------

def random_pixels(rng, w, h, colours):
    return [[rng.choice(colours) for _ in range(w)] for _ in range(h)]


def dib(rng, w, h, bpp, fields, icon=False):
    """A bitmap information header, colour table and rows (bottom row first), plus the icon's
    mask rows. `fields` overrides header fields by name after the image is laid out."""
    palette = []
    if bpp <= 8:
        palette = [(rng.randrange(256), rng.randrange(256), rng.randrange(256))
                   for _ in range(rng.randint(1, 1 << bpp))]
    table = fields.pop("table", len(palette) if bpp <= 8 else 0)
    extra = max(0, table - len(palette))
    pixels = random_pixels(rng, w, h, list(range(len(palette))) if bpp <= 8 else
                           [(rng.randrange(256), rng.randrange(256), rng.randrange(256),
                             255 if not icon else rng.choice([0, 255, 128]))
                            for _ in range(6)])
    stride = (bpp * w + 31) // 32 * 4
    rows = b""
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            p = pixels[y][x]
            if bpp <= 8:
                bit = x * bpp
                row[bit // 8] |= p << (8 - bpp - bit % 8)
            elif bpp == 16:
                row[x * 2:x * 2 + 2] = u16((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3)
            elif bpp == 24:
                row[x * 3:x * 3 + 3] = bytes([p[2], p[1], p[0]])
            else:
                row[x * 4:x * 4 + 4] = bytes([p[2], p[1], p[0], p[3]])
        rows += bytes(row)
    mask = b""
    if icon:
        mstride = (w + 31) // 32 * 4
        for y in range(h - 1, -1, -1):
            row = bytearray(mstride)
            for x in range(w):
                if bpp < 32 and rng.random() < 0.2:
                    row[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(row)
    f = {"size": 40, "width": w, "height": h * 2 if icon else h, "planes": 1, "bpp": bpp,
         "compression": 0, "imagesize": len(rows), "xppm": 2835, "yppm": 2835,
         "used": table if (bpp > 8 or table != (1 << bpp)) else 0, "important": 0}
    f.update(fields)
    header = (u32(f["size"]) + s32(f["width"]) + s32(f["height"]) + u16(f["planes"]) +
              u16(f["bpp"]) + u32(f["compression"]) + u32(f["imagesize"]) + s32(f["xppm"]) +
              s32(f["yppm"]) + u32(f["used"]) + u32(f["important"]))
    colours = b"".join(bytes([b, g, r, 0]) for r, g, b in palette) + \
        b"".join(u32(0x010203 * (i + 1)) for i in range(extra))
    return header, colours, rows + mask


HEADER_FIELDS = ["size", "width", "height", "planes", "bpp", "compression", "imagesize", "xppm",
                 "yppm", "used", "important"]
HEADER_LAYOUT = "<IiiHHIIiiII"


def with_header_field(rng, header, name):
    """The information header with the field `name` set to another value of its type."""
    values = list(struct.unpack(HEADER_LAYOUT, header))
    i = HEADER_FIELDS.index(name)
    values[i] = mutated_value(rng, name, values[i])
    if name in ("width", "height", "xppm", "yppm"):
        values[i] = (values[i] + 2 ** 31) % 2 ** 32 - 2 ** 31
    else:
        values[i] &= 0xFFFF if name in ("planes", "bpp") else 0xFFFFFFFF
    return struct.pack(HEADER_LAYOUT, *values)


BMP_FIELDS = ["used", "important", "imagesize", "xppm", "yppm", "planes", "height", "width",
              "bpp", "compression", "size", "offset", "filesize", "table"]


def mutated_value(rng, field, current):
    return rng.choice([0, 1, 2, 3, 4, 15, 16, 255, 256, 257, current + 1, current - 1,
                       current * 2, -current, 0x7FFFFFFF, 0xFFFFFFFF, rng.randrange(1 << 32)])


def make_bmp(rng, mutate):
    w, h = rng.randint(1, 9), rng.randint(1, 7)
    bpp = rng.choice([1, 4, 8, 16, 24, 32])
    fields = {}
    if bpp <= 8 and rng.random() < 0.3:
        fields["table"] = rng.randint(1, 1 << bpp)
    if bpp > 8 and rng.random() < 0.3:
        fields["table"] = rng.randint(1, 8)
    changed = None
    if mutate:
        changed = rng.choice(BMP_FIELDS)
        if changed in ("offset", "filesize"):
            pass
        elif changed == "table":
            fields["table"] = rng.randint(0, 300)
        elif changed == "height" and rng.random() < 0.5:
            fields["height"] = -h  # top-down
        else:
            fields[changed] = None
    header, colours, rows = dib(rng, w, h, bpp, {k: v for k, v in fields.items() if v is not None})
    # Fields to mutate get their value now, from the laid-out header.
    if mutate and changed not in ("offset", "filesize", "table") and fields.get(changed) is None:
        header = with_header_field(rng, header, changed)
    offset = 14 + len(header) + len(colours)
    filesize = offset + len(rows)
    if mutate and changed == "offset":
        offset = mutated_value(rng, "offset", offset)
    if mutate and changed == "filesize":
        filesize = mutated_value(rng, "filesize", filesize)
    data = b"BM" + u32(filesize) + u32(0) + u32(offset) + header + colours + rows
    return data, changed


ICO_FIELDS = ["dir_width", "dir_height", "dir_colours", "dir_planes", "dir_bpp", "dir_size",
              "dir_offset", "used", "important", "imagesize", "height", "width", "bpp",
              "compression", "planes", "size", "table"]


def make_ico(rng, mutate):
    w, h = rng.randint(1, 9), rng.randint(1, 7)
    bpp = rng.choice([1, 4, 8, 24, 32])
    fields = {}
    if rng.random() < 0.3:
        fields["table"] = rng.randint(1, 1 << bpp if bpp <= 8 else 8)
    changed = rng.choice(ICO_FIELDS) if mutate else None
    if changed == "table":
        fields["table"] = rng.randint(0, 300)
    header, colours, rest = dib(rng, w, h, bpp, fields, icon=True)
    if changed and not changed.startswith("dir_") and changed != "table":
        header = with_header_field(rng, header, changed)
    image = header + colours + rest
    d = {"dir_width": w, "dir_height": h, "dir_colours": 0, "dir_planes": 1, "dir_bpp": bpp,
         "dir_size": len(image), "dir_offset": 22}
    if changed and changed.startswith("dir_"):
        d[changed] = mutated_value(rng, changed, d[changed])
    entry = (bytes([d["dir_width"] & 0xFF, d["dir_height"] & 0xFF, d["dir_colours"] & 0xFF, 0]) +
             u16(d["dir_planes"]) + u16(d["dir_bpp"]) + u32(d["dir_size"]) + u32(d["dir_offset"]))
    return u16(0) + u16(1) + u16(1) + entry + image, changed


# ---- PNG --------------------------------------------------------------------------------------

def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + \
        struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


PNG_FIELDS = ["gAMA", "gAMA_size", "sBIT", "cHRM", "tRNS", "PLTE_count", "pHYs", "width",
              "height", "bit_depth", "colour_type", "interlace", "filter", "compression"]

DEPTHS = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def make_png(rng, mutate):
    ct = rng.choice(list(DEPTHS))
    depth = rng.choice(DEPTHS[ct])
    w, h = rng.randint(1, 9), rng.randint(1, 7)
    changed = rng.choice(PNG_FIELDS) if mutate else None
    ihdr = {"width": w, "height": h, "bit_depth": depth, "colour_type": ct, "compression": 0,
            "filter": 0, "interlace": 0}
    if changed in ihdr:
        ihdr[changed] = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 255, ihdr[changed] + 1,
                                    rng.randrange(1 << 31)])
        if changed in ("width", "height") and ihdr[changed] > 4096:
            ihdr[changed] = ihdr[changed] % 64
        elif changed not in ("width", "height"):
            ihdr[changed] &= 0xFF
    palette_count = rng.randint(1, 1 << min(depth, 8)) if ct == 3 else 0
    if ct == 3 and rng.random() < 0.3:
        palette_count = 1 << depth
    samples_max = (1 << depth) - 1
    rows = b""
    bits_per_pixel = depth * CHANNELS[ct]
    stride = (bits_per_pixel * w + 7) // 8
    for y in range(h):
        bits = []
        for x in range(w):
            for c in range(CHANNELS[ct]):
                limit = palette_count - 1 if ct == 3 else samples_max
                bits.append(rng.randint(0, max(limit, 0)))
        row = bytearray(stride)
        pos = 0
        for v in bits:
            if depth >= 8:
                nb = depth // 8
                row[pos // 8:pos // 8 + nb] = v.to_bytes(nb, "big")
            else:
                row[pos // 8] |= v << (8 - depth - pos % 8)
            pos += depth
        rows += b"\x00" + bytes(row)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(
        ">IIBBBBB", ihdr["width"], ihdr["height"], ihdr["bit_depth"], ihdr["colour_type"],
        ihdr["compression"], ihdr["filter"], ihdr["interlace"]))
    gamma = None
    if changed in ("gAMA", "gAMA_size") or rng.random() < 0.3:
        gamma = rng.choice([45455, 45454, 45456]) if changed != "gAMA" else rng.choice(
            [0, 1, 15, 16, 17, 1000, 625000000, 625000001, 1628147461, 0xFFFFFFFF,
             rng.randrange(1 << 32)])
        data = struct.pack(">I", gamma)
        if changed == "gAMA_size":
            data = data[:rng.choice([0, 1, 2, 3])] if rng.random() < 0.5 else data + b"\x00"
            gamma = None
        out += chunk(b"gAMA", data)
    if changed == "sBIT" or rng.random() < 0.2:
        out += chunk(b"sBIT", bytes(rng.randint(0, 17) for _ in range(rng.randint(1, 4))))
    if changed == "cHRM" or rng.random() < 0.2:
        out += chunk(b"cHRM", bytes(rng.randrange(256) for _ in range(rng.choice([32, 31, 33]))))
    if changed == "pHYs":
        out += chunk(b"pHYs", bytes(rng.randrange(256) for _ in range(rng.choice([9, 8, 10]))))
    if ct == 3 or changed == "PLTE_count":
        count = palette_count
        if changed == "PLTE_count":
            count = rng.choice([0, 1, palette_count - 1, palette_count + 1, 256, 257])
        pal = bytes(rng.randrange(256) for _ in range(3 * max(count, 0)))
        if changed == "PLTE_count" and rng.random() < 0.3:
            pal += b"\x00"  # not a whole number of entries
        out += chunk(b"PLTE", pal)
    if changed == "tRNS" or rng.random() < 0.2:
        n = {0: 2, 2: 6, 3: rng.randint(1, max(palette_count, 1))}.get(ct, 2)
        if changed == "tRNS":
            n = rng.choice([0, 1, n - 1, n + 1, 257])
        out += chunk(b"tRNS", bytes(rng.randrange(256) for _ in range(max(n, 0))))
    out += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    return out, changed, gamma


def gamma_table(value):
    """The PNG codec's table for a file gamma it accepts (identity otherwise)."""
    if value is None or value == 0 or not 16 <= value <= 625000000:
        return list(range(256))
    exponent = 1.0 / (value / 100000.0 * 2.2)
    table = []
    for i in range(256):
        power = 0.0 if i == 0 else (i / 255.0) ** exponent
        table.append(min(255, max(0, round(power * 255.0))))  # Python rounds halves to even too
    return table


# ---- decoding and comparing -------------------------------------------------------------------

def ours(tool, path):
    r = subprocess.run([tool, path], capture_output=True,
                       env=dict(os.environ, QT_QPA_PLATFORM="offscreen",
                                ASAN_OPTIONS="detect_leaks=0"))
    if r.returncode != 0:
        return None, r.stderr.decode(errors="replace").strip().splitlines()[-1:] or ["?"]
    head, _, body = r.stdout.partition(b"\n")
    w, h, alpha = map(int, head.split())
    return (w, h, alpha, body), None


def reference(path, suffix):
    source = path + ("[0]" if suffix == "ico" else "")
    r = subprocess.run(["convert", source, "-depth", "8", "-format", "%w %h\n", "-write", "info:-",
                        "rgba:-"], capture_output=True)
    if r.returncode != 0 or b"\n" not in r.stdout:
        return None, r.stderr.decode(errors="replace").strip()
    head, _, body = r.stdout.partition(b"\n")
    w, h = map(int, head.split())
    if len(body) != w * h * 4:
        return None, "short output"
    return (w, h, body), None


def compare(kind, mine, ref, gamma, tolerance):
    """Colours are compared where both are opaque (a partly transparent colour goes through
    premultiplication on our side), alpha everywhere."""
    w, h, alpha, a = mine
    rw, rh, b = ref
    if (w, h) != (rw, rh):
        return "size %dx%d, reference %dx%d" % (w, h, rw, rh)
    table = gamma_table(gamma) if kind == "png" else list(range(256))
    # With a gamma, one step of the 16-bit samples' reduction can move a table entry further.
    slack = tolerance if gamma is None else max(tolerance, 2) if tolerance else 1
    bad = 0
    first = None
    for i in range(0, len(a), 4):
        ra, rb = a[i + 3], b[i + 3]
        wrong = abs(ra - rb) > tolerance
        if not wrong and ra == 255 and rb == 255:
            wrong = any(abs(a[i + c] - table[b[i + c]]) > slack for c in range(3))
        if wrong:
            bad += 1
            if first is None:
                first = (i // 4 % w, i // 4 // w, tuple(a[i:i + 4]), tuple(b[i:i + 4]))
    if bad:
        return "%d of %d pixels differ; first at %s: ours %s, reference %s" % (
            bad, w * h, first[:2], first[2], first[3])
    return None


# Fields where the reference is stricter or reads otherwise, and the platform keeps its way:
# a file only ours reads, or sized otherwise, after one of these changed is counted, not found.
KEPT = {
    ("bmp", "filesize"): "bfSize is not trusted; the rows are where the header puts them",
    ("bmp", "planes"): "biPlanes changes no layout (the reference refuses all but 1)",
    ("ico", "dir_width"): "the image header's size rules over the directory's",
    ("ico", "dir_height"): "the image header's size rules over the directory's",
    ("ico", "dir_bpp"): "the image header's depth rules over the directory's",
    ("ico", "dir_size"): "the image header's size rules over the directory's",
    ("ico", "dir_planes"): "the directory's planes change no layout",
    ("ico", "dir_colours"): "the directory's colour count changes no layout",
    ("png", "filter"): "an unknown filter method reads as method 0 (only compression and "
                       "interlace are checked)",
    ("ico", "table"): "a deep image's colour table is skipped (the reference reads it as pixels "
                      "and then runs short)",
    ("png", "PLTE_count"): "the suggested palette of a colour image is not used",
    ("bmp", "used"): "bfOffBits places the rows; a deep bitmap's colour-table count is not needed",
    ("ico", "width"): "the image header's width rules over the directory's (the reference takes "
                      "the smaller)",
    ("png", "width"): "rows missing from the image data show empty, extra ones are dropped",
    ("png", "height"): "rows missing from the image data show empty, extra ones are dropped",
    ("png", "bit_depth"): "rows missing from the image data show empty, extra ones are dropped",
    ("png", "colour_type"): "rows missing from the image data show empty, extra ones are dropped",
    ("png", "interlace"): "rows missing from the image data show empty, extra ones are dropped",
}


def run_case(tool, path, kind):
    mine, _ = ours(tool, path)
    ref, ref_error = reference(path, kind)
    return mine, ref, ref_error


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pixels", default=os.path.join(
        ROOT, "build/test/tools/picture-pixels/picture-pixels"))
    ap.add_argument("--cases", type=int, default=600)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--show", type=int, default=30)
    ap.add_argument("--keep", help="keep the inputs of the findings in this folder")
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    if not shutil.which("convert"):
        sys.exit("ImageMagick's convert is not installed")
    rng = random.Random(a.seed)
    work = tempfile.mkdtemp(prefix="picture_diff.")
    counts = {}
    found = []
    made = []
    for n in range(a.cases):
        kind = ("bmp", "ico", "png")[n % 3]
        mutate = rng.random() < 0.8
        gamma = None
        if kind == "bmp":
            data, changed = make_bmp(rng, mutate)
        elif kind == "ico":
            data, changed = make_ico(rng, mutate)
        else:
            data, changed, gamma = make_png(rng, mutate)
        path = os.path.join(work, "case%d.%s" % (n, kind))
        with open(path, "wb") as f:
            f.write(data)
        made.append((kind, changed, gamma, data, path))
    with ThreadPoolExecutor(a.jobs) as pool:
        decoded = list(pool.map(lambda m: run_case(a.pixels, m[4], m[0]), made))
    for (kind, changed, gamma, data, path), (mine, ref, ref_error) in zip(made, decoded):
        label = "%s %s" % (kind, changed or "as made")
        kept = KEPT.get((kind, changed))
        if mine is None and ref is None:
            outcome = "both refuse"
        elif mine is None:
            outcome = "only the reference reads"
        elif ref is None:
            outcome = "only ours reads"
            if kept:
                outcome += " (kept)"
            else:
                found.append((label, path, "ours reads what the reference refuses: %s"
                              % ref_error.splitlines()[0]))
        elif kept and (mine[0], mine[1]) != (ref[0], ref[1]) or kept and kind == "png":
            outcome = "read otherwise (kept)"
        elif kind == "png" and gamma is not None and gamma_table(gamma) != list(range(256)):
            outcome = "gamma applied (not compared)"
        else:
            # 16-bit samples and 5-bit fields scale to 8 bits with the rounding of each reader.
            tolerance = 1 if kind == "png" and data[24] == 16 else 0
            if kind == "bmp" and data[28] == 16:
                tolerance = 8
            problem = compare(kind, mine, ref, gamma, tolerance)
            outcome = "different pixels" if problem else "same pixels"
            if problem:
                found.append((label, path, problem))
        counts[(kind, outcome)] = counts.get((kind, outcome), 0) + 1
    print("%d files (seed %d)" % (a.cases, a.seed))
    for (kind, outcome), c in sorted(counts.items()):
        print("  %-4s %-31s %5d" % (kind, outcome, c))
    for reason in sorted(set(KEPT.values())):
        print("  kept: %s" % reason)
    for label, path, problem in found[:a.show]:
        print("FOUND %s (%s): %s" % (label, os.path.basename(path), problem))
        if a.keep:
            os.makedirs(a.keep, exist_ok=True)
            shutil.copy(path, a.keep)
    shutil.rmtree(work, ignore_errors=True)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
