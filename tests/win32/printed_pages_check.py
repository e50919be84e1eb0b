#!/usr/bin/env python3
"""The pages Wine sent to the test printer for the sample's three sheets
(PRINTED/sample-job.ps, PostScript, left there by the DirectPrint Windows
test) against the PDF export of the same sheets for the same printer
(REFERENCE/page-N.pgm, made by gdi_pages_reference.sh). Both at 100 dpi in
grey: the paper of each page, and at least 97 % of each side's ink with ink
of the other within 2 pixels.

A sheet turned a quarter is a landscape page in the export; the Windows job
draws it turned on the printer's upright paper (its top along the paper's
left edge), so the reference page is turned the same way before comparing.

usage: printed_pages_check.py PRINTED REFERENCE
"""

import os
import subprocess
import sys
import tempfile

INK_BELOW = 224
REACH = 2


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P5":
        raise ValueError(f"{path}: not a binary grey PGM")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:pos + 1 + width * height]
    return width, height, pixels


def ink_rows(width, height, pixels):
    """Each row as an integer with a bit per pixel, set where it is ink."""
    table = bytes(ord("1") if v < INK_BELOW else ord("0") for v in range(256))
    return [int(pixels[y * width:(y + 1) * width].translate(table), 2) for y in range(height)]


def turned(width, height, pixels):
    """The page turned so that its top runs up the paper's left edge:
    page (x, y) lands at paper (y, width - 1 - x)."""
    out = bytearray(width * height)
    for x in range(width):
        column = pixels[x::width]  # page column x, top to bottom
        out[(width - 1 - x) * height:(width - x) * height] = column
    return height, width, bytes(out)


def near(rows, reach):
    grown = []
    for m in rows:
        g = m
        for d in range(1, reach + 1):
            g |= (m << d) | (m >> d)
        grown.append(g)
    out = []
    for y in range(len(grown)):
        g = 0
        for dy in range(-reach, reach + 1):
            if 0 <= y + dy < len(grown):
                g |= grown[y + dy]
        out.append(g)
    return out


def found_in(a, b):
    """The share of a's ink with ink of b within REACH pixels."""
    total = sum(m.bit_count() for m in a)
    if total == 0:
        return 1.0
    wide = near(b, REACH)
    hit = sum((m & wide[y]).bit_count() if y < len(wide) else 0 for y, m in enumerate(a))
    return hit / total


def main():
    printed, reference = sys.argv[1:3]
    job = os.path.join(printed, "sample-job.ps")
    if not os.path.exists(job):
        sys.exit(f"no job at {job} (the DirectPrint Windows test leaves it)")
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", "-r100",
                        "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                        "-sOutputFile=" + os.path.join(tmp, "job-%d.pgm"), job], check=True)
        pages = sorted(f for f in os.listdir(tmp) if f.startswith("job-"))
        if len(pages) != 3:
            sys.exit(f"the job holds {len(pages)} pages, not 3")
        for n in range(1, 4):
            jw, jh, jp = read_pgm(os.path.join(tmp, f"job-{n}.pgm"))
            rw, rh, rp = read_pgm(os.path.join(reference, f"page-{n}.pgm"))
            turn = rw > rh
            if turn:
                rw, rh, rp = turned(rw, rh, rp)
            line = f"page {n}: job {jw}x{jh}, export {rw}x{rh}{' (turned)' if turn else ''}"
            if abs(jw - rw) > 1 or abs(jh - rh) > 1:
                failures.append(line + ": the paper differs")
                print(line)
                continue
            a, b = ink_rows(jw, jh, jp), ink_rows(rw, rh, rp)
            ab, ba = found_in(a, b), found_in(b, a)
            line += f", job ink near the export's {ab:.1%}, export ink near the job's {ba:.1%}"
            print(line)
            if ab < 0.97 or ba < 0.97:
                failures.append(line)
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
