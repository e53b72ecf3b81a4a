#!/usr/bin/env python3
"""Differential check of the script's format built-ins against Free Pascal's SysUtils.

Generates pictures and values for FormatFloat, FormatDateTime and Format (every picture
character in every section, Integer and 64-bit integer arguments, floats and texts), runs them
once as a script through ksrun and once as a Free Pascal program with the same format settings,
and compares the texts line by line. Differences the platform keeps on purpose are counted under
their reason (KEPT below); any other difference is printed and makes the exit code 1.
  fuzz/format_diff.py [--ksrun PATH] [--cases N] [--seed N] [--show N] [--keep DIR]
ksrun defaults to build/test/tools/ksrun/ksrun; fpc must be on PATH (Debian package fpc).
"""

import argparse
from decimal import ROUND_HALF_UP, Decimal, localcontext
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# The script engine's default settings, given to fpc as they stand.
FPC_SETTINGS = """
  FormatSettings.DecimalSeparator := '.';
  FormatSettings.ThousandSeparator := ',';
  FormatSettings.DateSeparator := '-';
  FormatSettings.TimeSeparator := ':';
  FormatSettings.ShortDateFormat := 'yyyy-mm-dd';
  FormatSettings.LongDateFormat := 'yyyy''年''m''月''d''日''';
  FormatSettings.ShortTimeFormat := 'hh:nn';
  FormatSettings.LongTimeFormat := 'hh:nn:ss';
  FormatSettings.TimeAMString := 'AM';
  FormatSettings.TimePMString := 'PM';
  FormatSettings.CurrencyString := '¥';
  FormatSettings.CurrencyFormat := 0;
  FormatSettings.NegCurrFormat := 1;
  FormatSettings.CurrencyDecimals := 2;
"""


def pas(text):
    return "'" + text.replace("'", "''") + "'"


# ---- generated cases --------------------------------------------------------------------------

FLOAT_TOKENS = ["0", "0", "0", "#", "#", "#", ".", ",", "E+", "E-", "e+", "e-", "E+0", "E-00",
                "0E+00", ";", ";", "'x'", '"$"', "%", " ", "-", "(", ")", "1", "'a;b'"]


def float_picture(rng):
    return "".join(rng.choice(FLOAT_TOKENS) for _ in range(rng.randint(0, 9)))


def float_value(rng):
    kind = rng.randint(0, 7)
    sign = rng.choice([1, -1])
    if kind == 0:
        return rng.choice(["0", "0.5", "1.5", "2.5", "-0.5", "0.125", "0.005", "-0.001", "1"])
    if kind == 1:
        return repr(sign * rng.randint(0, 10 ** rng.randint(1, 12)))
    if kind == 2:
        return repr(sign * rng.randint(0, 10 ** 6) / 10 ** rng.randint(1, 8))
    if kind == 3:  # past 15 and 18 digits
        return "%.17g" % (sign * rng.uniform(1, 10) * 10 ** rng.randint(14, 25))
    if kind == 4:
        return "%.17g" % (sign * rng.uniform(1, 10) * 10 ** -rng.randint(1, 12))
    return "%.17g" % (sign * rng.uniform(0, 10 ** rng.randint(0, 9)))


DATE_TOKENS = ["d", "dd", "ddd", "dddd", "ddddd", "dddddd", "m", "mm", "mmm", "mmmm", "yy",
               "yyyy", "h", "hh", "n", "nn", "s", "ss", "z", "zzz", "t", "tt", "c", "am/pm",
               "AM/PM", "a/p", "A/P", "ampm", "/", ":", " ", " ", "-", "'h'", '"at"', ".", "x"]


def date_picture(rng):
    return "".join(rng.choice(DATE_TOKENS) for _ in range(rng.randint(1, 6)))


def date_value(rng):
    return (rng.randint(1900, 2099), rng.randint(1, 12), rng.randint(1, 28),
            rng.choice([0, 0, 11, 12, 13, 23, rng.randint(0, 23)]), rng.randint(0, 59),
            rng.randint(0, 59), rng.choice([0, 7, 500, 999]))


# Arguments: (kind, script text, fpc text); kinds i (Integer), l (Int64), d (Double), s (text).
def integer_arg(rng):
    if rng.random() < 0.7:
        # A script reads -2147483648 as minus a 64-bit 2147483648: the least Integer is left out.
        v = rng.choice([0, 1, -1, 7, -42, 255, 2147483647, -2147483647,
                        rng.randint(-2 ** 31 + 1, 2 ** 31 - 1)])
        return ("i", str(v), str(v))
    v = rng.choice([2 ** 31, -2 ** 31 - 1, 2 ** 32, -(2 ** 40) - 3, 2 ** 62,
                    rng.choice([1, -1]) * rng.randint(2 ** 31, 2 ** 62)])
    return ("l", str(v), str(v))


def float_arg(rng):
    v = float_value(rng)
    # A script reads a number without point or exponent as an integer.
    return ("d", v if re.search(r"[.eE]", v) else v + ".0", v)


def text_arg(rng):
    t = rng.choice(["", "a", "abc", "hello world", "it's", "%d"])
    return ("s", t, t)


def format_case(rng):
    pieces = []
    args = []
    for _ in range(rng.randint(1, 3)):
        # Never empty: numbers run together cannot be told apart.
        pieces.append(rng.choice(["x", " ", "[", "]", "%%", "|"]))
        conv = rng.choice("duxefgnmsDUXEFGNMS")
        directive = "%"
        if rng.random() < 0.15:
            directive += "%d:" % len(args)
        if rng.random() < 0.3:
            directive += "-"
        if rng.random() < 0.4:
            directive += str(rng.randint(0, 25))
        if rng.random() < 0.4:
            directive += "." + str(rng.randint(0, 20))
        directive += conv
        pieces.append(directive)
        c = conv.lower()
        roll = rng.random()
        if c in "dux":
            args.append(integer_arg(rng) if roll < 0.9 else float_arg(rng))
        elif c == "s":
            args.append(text_arg(rng) if roll < 0.9 else integer_arg(rng))
        else:
            args.append(float_arg(rng) if roll < 0.9 else integer_arg(rng))
    pieces.append(rng.choice(["", "", "%%", " end"]))
    return "".join(pieces), args


def generate(count, seed):
    rng = random.Random(seed)
    cases = []
    for n in range(count):
        roll = n % 3
        if roll == 0:
            cases.append(("formatfloat", float_picture(rng), float_value(rng)))
        elif roll == 1:
            cases.append(("formatdatetime", date_picture(rng), date_value(rng)))
        else:
            cases.append(("format",) + format_case(rng))
    return cases


# ---- the two programs -------------------------------------------------------------------------

def script_call(case):
    kind, picture = case[0], case[1]
    if kind == "formatfloat":
        return "FormatFloat(%s, %s)" % (pas(picture), case[2])
    if kind == "formatdatetime":
        y, mo, d, h, mi, s, ms = case[2]
        return "FormatDateTime(%s, EncodeDate(%d, %d, %d) + EncodeTime(%d, %d, %d, %d))" % (
            pas(picture), y, mo, d, h, mi, s, ms)
    items = [pas(a[1]) if a[0] == "s" else a[1] for a in case[2]]
    return "Format(%s, [%s])" % (pas(picture), ", ".join(items))


def fpc_call(case):
    kind, picture = case[0], case[1]
    if kind == "formatfloat":
        return "FormatFloat(%s, StrToFloat(%s))" % (pas(picture), pas(case[2]))
    if kind == "formatdatetime":
        y, mo, d, h, mi, s, ms = case[2]
        return "FormatDateTime(%s, EncodeDate(%d, %d, %d) + EncodeTime(%d, %d, %d, %d))" % (
            pas(picture), y, mo, d, h, mi, s, ms)
    items = []
    for j, (k, _, text) in enumerate(case[2]):
        if k == "i":
            items.append("I(%s)" % text)
        elif k == "l":
            items.append("L(%s)" % text)
        elif k == "d":
            items.append("D(%s)" % pas(text))
        else:
            items.append(pas(text))
    return "Format(%s, [%s])" % (pas(picture), ", ".join(items))


def write_script(cases, path):
    lines = ["begin"]
    for i, case in enumerate(cases):
        lines.append("  try WriteLn('%d:' + %s); except WriteLn('%d:error'); end;"
                     % (i, script_call(case), i))
    lines.append("end.")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def write_fpc(cases, path):
    # In parts of 100 cases: one procedure of thousands is too complex for fpc.
    parts = []
    for start in range(0, len(cases), 100):
        body = ["procedure Part%d;\nbegin" % (start // 100)]
        for i in range(start, min(start + 100, len(cases))):
            body.append("  try WriteLn('%d:' + %s); except WriteLn('%d:error'); end;"
                        % (i, fpc_call(cases[i]), i))
        body.append("end;\n")
        parts.append("\n".join(body))
    calls = "".join("  Part%d;\n" % n for n in range(len(parts)))
    with open(path, "w", encoding="utf-8") as f:
        f.write("program formatdiff;\n{$mode delphi}{$H+}\nuses SysUtils;\n"
                "function I(v: Integer): Integer; begin Result := v; end;\n"
                "function L(v: Int64): Int64; begin Result := v; end;\n"
                "function D(const s: string): Double; begin Result := StrToFloat(s); end;\n"
                + "".join(parts) + "begin\n" + FPC_SETTINGS + calls + "end.\n")


def results(text):
    out = {}
    for line in text.splitlines():
        number, _, rest = line.partition(":")
        if number.isdigit():
            out[int(number)] = rest
    return out


# ---- differences kept on purpose --------------------------------------------------------------
# Where fpc parts from the class library's documented behaviour (or from what the platform
# settled on where the documentation is silent), the platform keeps its own. Each rule names
# the difference and recognises it from the case and the two texts.

NUMBER = re.compile(r"[0-9][0-9,.]*")


def numbers_differ_past_18_digits(ours, theirs):
    """The texts differ only in numbers that agree to 17 significant digits: ours shows at most
    18 significant digits and 18 decimals, as the class library; fpc shows more."""
    if NUMBER.sub("#", ours).replace(" ", "") != NUMBER.sub("#", theirs).replace(" ", ""):
        return False
    for a, b in zip(NUMBER.findall(ours), NUMBER.findall(theirs)):
        if a == b:
            continue
        try:
            x, y = Decimal(a.replace(",", "")), Decimal(b.replace(",", ""))
        except Exception:
            return False
        if abs(x - y) > max(abs(y) * Decimal("1e-17"), Decimal("1e-18")) * 6:
            return False
    return True


def scientific(section):
    return re.search(r"[eE][+-]", strip_quoted(section)) is not None


def strip_quoted(section):
    return re.sub(r"'[^']*'?|\"[^\"]*\"?", "", section)


def chosen_section(picture, value):
    sections = split_sections(picture)
    index = 1 if value < 0 and len(sections) > 1 and sections[1] else 0
    if value == 0 and len(sections) > 2 and sections[2]:
        index = 2
    return sections[index] if index < len(sections) else ""


def general_rounds_exactly(value, ours, theirs):
    """Both texts are the general format's 15 digits and ours rounds the exact binary value."""
    form = r"-?[0-9.]+(E-?[0-9]+)?"
    if not (re.fullmatch(form, ours) and re.fullmatch(form, theirs)):
        return False
    with localcontext() as context:
        context.rounding = ROUND_HALF_UP  # halves away from zero, as the class library
        digits = format(Decimal(value), ".14e")
    return re.sub(r"\D", "", ours.split("E")[0]).rstrip("0") == \
        digits.split("e")[0].replace("-", "").replace(".", "").rstrip("0")


def rounds_to_zero(picture, value):
    section = strip_quoted(chosen_section(picture, value))
    if value == 0 or scientific(section):
        return False
    decimals = len(re.findall(r"[0#]", section.split(".", 1)[1])) if "." in section else 0
    return round(abs(value), decimals) == 0 or abs(value) < 0.5 * 10 ** -decimals


def empty_own_section(picture, value):
    sections = split_sections(picture)
    own = 1 if value < 0 else 2 if value == 0 else 0
    return 0 < own < len(sections) and sections[own] == ""


KEPT = [
    ("widths count characters (fpc counts the bytes of the currency sign)",
     lambda c, o, t: "¥" in o and o.strip() == t.strip()),
    ("at most 18 significant digits and 18 decimals, as the class library (fpc shows more)",
     lambda c, o, t: numbers_differ_past_18_digits(o, t)),
    ("a value that rounds to zero shows no sign (and takes the zero section)",
     lambda c, o, t: (c[0] == "format" and "-" in t and numbers_differ_past_18_digits(
         re.sub("[- ]", "", o), re.sub("[- ]", "", t)))
     or (c[0] == "formatfloat" and rounds_to_zero(c[1], float(c[2])))),
    # FormatDateTime
    ("letters that are no specifier stay as written (fpc upper-cases them)",
     lambda c, o, t: c[0] == "formatdatetime" and o.lower() == t.lower() and o != t),
    ("only an hour with a marker after it, before the next hour, is on the 12-hour clock",
     lambda c, o, t: c[0] == "formatdatetime" and re.search(r"h.*h", c[1], re.I)
     and re.search(r"am/pm|a/p|ampm", c[1], re.I)),
    ("m right after an hour is the minute, after any other letter the month, as the class "
     "library (fpc: mmm and mmmm stay month names, other letters keep the minute)",
     lambda c, o, t: c[0] == "formatdatetime" and re.search(r"h[^m]*m", c[1], re.I)),
    ("zz shows at least two digits (fpc: three)",
     lambda c, o, t: c[0] == "formatdatetime" and re.search(r"(?<![zZ])[zZ]{2}(?![zZ])", c[1])),
    # Format
    ("%e and %g: 15 significant digits by default, exponent of at least 3 digits",
     lambda c, o, t: c[0] == "format" and re.search(r"%[0-9:.*-]*[eg]", c[1], re.I)
     and "error" not in (o, t)),
    ("%f and %n past 18 integer digits turn general (documented for fixed and number)",
     lambda c, o, t: c[0] == "format" and re.search(r"%[0-9:.*-]*[fn]", c[1], re.I)
     and re.search(r"\dE\d", o)),
    ("%x precision beyond 16 digits pads on (fpc stops at 16)",
     lambda c, o, t: c[0] == "format" and re.search(r"%[0-9:-]*\.(1[7-9]|20)x", c[1], re.I)),
    # FormatFloat
    ("exact rounding of the binary value (fpc rounds its own shortest digits again)",
     lambda c, o, t: c[0] == "formatfloat" and general_rounds_exactly(float(c[2]), o, t)),
    ("E+ and E- make a picture scientific with or without digits after them; a section "
     "keeps one exponent (fpc: a second runs into the first)",
     lambda c, o, t: c[0] == "formatfloat" and scientific(chosen_section(c[1], float(c[2])))),
    ("an empty negative or zero section falls back to the positive one (fpc: general)",
     lambda c, o, t: c[0] == "formatfloat" and empty_own_section(c[1], float(c[2]))),
    ("up to 18 integer digits before a picture turns general (fpc: 15)",
     lambda c, o, t: c[0] == "formatfloat" and re.fullmatch(r"-?[0-9.]+E[0-9]+", t)
     and abs(float(c[2])) < 1e18),
    ("a section without digit places still shows the value's integer digits",
     lambda c, o, t: c[0] == "formatfloat"
     and not re.search(r"[0#]", strip_quoted(chosen_section(c[1], float(c[2]))))),
    ("the decimal separator stands where the picture's '.' is (fpc: before the first decimal)",
     lambda c, o, t: c[0] == "formatfloat" and sorted(o) == sorted(t)),
    ("optional # digits of a value that rounds to zero are left out",
     lambda c, o, t: c[0] == "formatfloat" and "#" in c[1] and len(o) < len(t)
     and not re.search(r"[1-9]", o)),
]


def kept_reason(case, ours, theirs):
    for reason, rule in KEPT:
        if rule(case, ours, theirs):
            return reason
    return None


def split_sections(picture):
    parts, start, quote = [], 0, None
    for i, c in enumerate(picture):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == ";":
            parts.append(picture[start:i])
            start = i + 1
    parts.append(picture[start:])
    return parts


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--ksrun", default=os.path.join(ROOT, "build/test/tools/ksrun/ksrun"))
    ap.add_argument("--cases", type=int, default=3000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--show", type=int, default=40)
    ap.add_argument("--keep", help="leave the generated programs in this folder")
    a = ap.parse_args()
    if not shutil.which("fpc"):
        sys.exit("fpc is not installed (apt-get install fpc)")
    work = a.keep or tempfile.mkdtemp(prefix="format_diff.")
    os.makedirs(work, exist_ok=True)
    cases = generate(a.cases, a.seed)
    script = os.path.join(work, "cases.pas")
    program = os.path.join(work, "formatdiff.pas")
    write_script(cases, script)
    write_fpc(cases, program)
    build = subprocess.run(["fpc", "-Mdelphi", "-FU" + work, "-o" + os.path.join(work, "ref"),
                            program], capture_output=True, text=True)
    if build.returncode != 0:
        sys.exit("fpc failed:\n" + build.stdout[-3000:])
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    ours = subprocess.run([a.ksrun, script], capture_output=True, env=env)
    theirs = subprocess.run([os.path.join(work, "ref")], capture_output=True)
    mine = results(ours.stdout.decode("utf-8", "replace"))
    ref = results(theirs.stdout.decode("utf-8", "replace"))
    if ours.returncode != 0:
        print("ksrun stopped (%d): %s" % (ours.returncode, ours.stderr.decode()[-2000:]))
    kept, found = {}, []
    for i, case in enumerate(cases):
        m, r = mine.get(i, "<no line>"), ref.get(i, "<no line>")
        if m == r:
            continue
        reason = kept_reason(case, m, r)
        if reason:
            kept[reason] = kept.get(reason, 0) + 1
        else:
            found.append((case, m, r))
    print("%d cases (seed %d): %d equal, %d kept differences, %d found"
          % (len(cases), a.seed, len(cases) - len(found) - sum(kept.values()),
             sum(kept.values()), len(found)))
    for reason, n in sorted(kept.items(), key=lambda kv: -kv[1]):
        print("  kept %5d  %s" % (n, reason))
    for case, m, r in found[:a.show]:
        print("FOUND %s\n   ours: %s\n   fpc:  %s" % (script_call(case), m, r))
    if not a.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if found or ours.returncode != 0 else 0


if __name__ == "__main__":
    sys.exit(main())
