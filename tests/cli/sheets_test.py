#!/usr/bin/env python3
"""mulsheet check, export and preview from the outside, on drawings made by
the fixture generator: each finding on a drawing made to show it, a clean
drawing, a two-sheet export read back with poppler's tools, and the drawings
made by Jw_cad itself (skipped when absent).

usage: sheets_test.py MULSHEET REAL_DRAWINGS_FOLDER
"""

import json
import math
import os
import resource
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import jwwgen  # noqa: E402

MULSHEET = ""
REAL = ""
# 10 dots per millimetre: A4 portrait, no margins; and with margins of 5 mm.
A4 = "254,2100,2970,0,0,2100,2970"
A4_MARGINS = "254,2100,2970,50,50,2000,2870"


def model(entities, hidden_layers=(), defs=(), version=600):
    m = jwwgen.new_model()
    for row in m["LayerGroups"]:
        row["State"] = 2
    for row in m["Layers"]:
        row["State"] = 2
    for layer in hidden_layers:
        m["Layers"][layer]["State"] = 0
    m["entities"] = list(entities)
    m["BlockDefs"] = list(defs)
    return m


def mark(text, x, y, **a):
    a.setdefault("PenColor", 9)
    return jwwgen.text(x, y, text, **a)


def sheet(x, y, text="【印刷原点】", content=True):
    """A mark at (x, y) and, with content, a box well inside its A4 frame."""
    out = [mark(text, x, y)]
    if content:
        out.append(jwwgen.line(x + 20, y + 20, x + 190, y + 20))
        out.append(jwwgen.line(x + 190, y + 20, x + 190, y + 277))
    return out


def pdf_names(pdf):
    """What a viewer names in a PDF: its title and creator (pdfinfo), its
    bookmarks as [(title, page from 1, [kids])] and each page's label (qpdf)."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    tree = json.loads(subprocess.run(["qpdf", "--json", "--json-key=outlines", "--json-key=pages", pdf],
                                     capture_output=True, check=True).stdout)

    def items(outlines):
        return [(o["title"], o["destpageposfrom1"], items(o["kids"])) for o in outlines]

    def label(page, at):
        # A range's label at its first page: its prefix, then its first
        # number when it numbers; no range is the page's number.
        if not page["label"]:
            return str(at + 1)
        number = str(page["label"].get("/St", 1)) if "/S" in page["label"] else ""
        return page["label"].get("/P", "u:")[2:] + number
    return {"title": fields.get("Title", "").strip(), "creator": fields.get("Creator", "").strip(),
            "outline": items(tree["outlines"]), "labels": [label(p, i) for i, p in enumerate(tree["pages"])]}


class Sheets(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.dir = tmp.name

    def write(self, name, m, version=600):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(jwwgen.write_drawing(m, version))
        return path

    def tool(self, *args):
        return subprocess.run([MULSHEET, *args], capture_output=True, timeout=120)

    def check(self, path, caps=A4):
        r = self.tool("check", path, "--json", "--printer-caps", caps)
        self.assertIn(r.returncode, (0, 1), r.stderr)
        return r.returncode, json.loads(r.stdout)

    def test_clean_drawing(self):
        d = self.write("clean.jww", model(sheet(0, 0, "【印刷原点】N:1") + sheet(500, 0, "【印刷原点】50% 回転 N:2")))
        rc, out = self.check(d, A4_MARGINS)
        self.assertEqual(rc, 0)
        self.assertEqual(out["findings"], [])
        self.assertEqual(out["printer"]["paperWidthMM"], 210)
        self.assertEqual(out["printer"]["pageHeightMM"], 287)
        self.assertEqual([(s["key"], s["scale"], s["rotation"]) for s in out["sheets"]], [("1", 100, 0), ("2", 50, 1)])
        self.assertEqual(out["sheets"][0]["frame"], [0, 0, 210, 297])
        self.assertEqual(out["sheets"][0]["printable"], [5, 5, 205, 292])
        # Turned at 50 %: the paper lies across, twice as large.
        self.assertEqual(out["sheets"][1]["frame"], [500, 0, 500 + 594, 420])
        plain = self.tool("check", d, "--printer-caps", A4_MARGINS)
        self.assertEqual((plain.returncode, plain.stdout), (0, b""))

    def test_each_finding(self):
        block = jwwgen.block_def(1, "枠", [mark("【印刷原点】N:9", 0, 0)])
        cases = [
            ("duplicate-key", sheet(0, 0, "【印刷原点】N:4") + sheet(500, 0, "【印刷原点】N:4"),
             {}, [["5"]], 1, [500, 0], "印刷原点の番号「4」はすでに使われているため、この用紙は「5」として一覧に入ります。"),
            ("mark-ignored", sheet(0, 0, "【印刷原点】N:1") + [
                mark("【印刷原点】N:2", 500, 0, PenColor=3),
                mark("【印刷原点】N:3", 600, 0, Layer=5),
                mark("【印刷原点】N:4", float("nan"), 0),
                mark("図面の印刷原点", 800, 0),
                jwwgen.block(900, 50, 1)],
             {"hidden_layers": [5], "defs": [block]}, [[]] * 5, 1, [500, 0],
             "印刷原点の文字が色番号3で書かれているため一覧に入りません（色番号9で書いてください）。"),
            ("key-not-a-file-name", sheet(0, 0, "【印刷原点】N:A*B") + sheet(500, 0, "【印刷原点】N:C?") +
             sheet(1000, 0, "【印刷原点】N:表"),
             {}, [["A*B"], ["C?"]], 1, [0, 0],
             "用紙「A*B」の番号にファイル名に使えない文字（\\ / : * ? \" < > | や制御文字）があるため、この用紙は印刷できません。"),
            ("copy-name-collision", sheet(0, 0, "【印刷原点】N:a") + sheet(500, 0, "【印刷原点】N:A"),
             {}, [["a", "A"]], 1, [500, 0], None),
            ("frames-overlap", sheet(0, 0, "【印刷原点】N:1", content=False) +
             sheet(150, 100, "【印刷原点】N:2", content=False) + [jwwgen.line(170, 120, 200, 120)],
             {}, [["1", "2"]], 1, [180, 198.5], None),
            ("cut-by-frame", sheet(0, 0, "【印刷原点】N:1") + [jwwgen.line(100, 100, 300, 100),
                                                             jwwgen.arc(0, 150, 10)],
             {}, [["1"]], 2, [210, 100], "用紙「1」の印刷範囲の端で2個の要素が切れます。"),
            ("empty-sheet", sheet(0, 0, "【印刷原点】N:1") + sheet(500, 0, "【印刷原点】N:2", content=False),
             {}, [["2"]], 0, [605, 148.5], "用紙「2」の印刷範囲には何もありません。"),
            ("outside-every-frame", sheet(0, 0, "【印刷原点】N:1") + [jwwgen.line(5000, 5000, 5100, 5000),
                                                                    jwwgen.text(-300, 0, "外")],
             {}, [[]], 2, None, "どの用紙の印刷範囲にも入らない要素が2個あります。"),
        ]
        for kind, entities, extra, sheets, count, at, message in cases:
            with self.subTest(kind):
                rc, out = self.check(self.write(kind + ".jww", model(entities, **extra)))
                self.assertEqual(rc, 1)
                found = out["findings"]
                self.assertEqual({f["kind"] for f in found}, {kind}, found)
                self.assertEqual([f["sheets"] for f in found], sheets)
                self.assertEqual(found[0]["count"], count)
                if at is not None:
                    self.assertEqual(found[0]["at"], at)
                if message is not None:
                    self.assertEqual(found[0]["message"], message)
        # Every reason a print-origin text is left out of the list, in text order.
        _, out = self.check(os.path.join(self.dir, "mark-ignored.jww"))
        self.assertEqual([f["message"] for f in out["findings"]], [
            "印刷原点の文字が色番号3で書かれているため一覧に入りません（色番号9で書いてください）。",
            "印刷原点の文字が非表示レイヤにあるため一覧に入りません。",
            "印刷原点の文字の位置が数値ではないため一覧に入りません。",
            "文字の先頭が【印刷原点】ではないため一覧に入りません。",
            "印刷原点の文字がブロック「枠」の中にあるため一覧に入りません。"])
        self.assertEqual(out["findings"][4]["at"], [900, 50])
        self.assertEqual(out["findings"][2]["at"], [None, 0])  # JSON has no number for NaN
        plain = self.tool("check", os.path.join(self.dir, "cut-by-frame.jww"), "--printer-caps", A4)
        self.assertEqual(plain.returncode, 1)
        self.assertEqual(plain.stdout.decode(), "cut-by-frame: 用紙「1」の印刷範囲の端で2個の要素が切れます。 (X210 Y100)\n")

    def test_marks_behind_blanks_and_at_no_number(self):
        inf = float("inf")
        d = self.write("marks.jww", model(sheet(0, 0, "　 　【印刷原点】N:1") + sheet(500, 0, "\t【印刷原点】N:2") + [
            mark("【印刷原点】N:3", inf, inf), mark("【印刷原点】", -inf, 0)]))
        rc, out = self.check(d)
        self.assertEqual(rc, 1)
        self.assertEqual([s["key"] for s in out["sheets"]], ["1", "2"])
        self.assertEqual([(f["kind"], f["at"]) for f in out["findings"]],
                         [("mark-ignored", [None, None]), ("mark-ignored", [None, 0])])
        plain = self.tool("check", d, "--printer-caps", A4)
        self.assertEqual(plain.stdout.decode().splitlines(),
                         ["mark-ignored: 印刷原点の文字の位置が数値ではないため一覧に入りません。"] * 2)
        listed = self.tool("list", d, "--work-dir", os.path.join(self.dir, "work"))
        self.assertEqual(listed.returncode, 0, listed.stderr)
        self.assertEqual([line.split(":")[0] for line in listed.stdout.decode().splitlines()], ["1", "2"])

    def test_read_in_part(self):
        d = self.write("part.jww", model(sheet(0, 0, "【印刷原点】N:1") + sheet(500, 0, "【印刷原点】N:2")))
        with open(d, "rb") as f:
            data = f.read()
        with open(d, "wb") as f:
            f.write(data[:-30])
        info = json.loads(self.tool("info", d).stdout)
        failure = info["loadFailure"]
        rc, out = self.check(d)
        self.assertEqual(rc, 1)
        self.assertEqual((out["loaded"], out["loadFailure"]), (False, failure))
        first = out["findings"][0]
        self.assertEqual((first["kind"], first["sheets"], first["at"]), ("read-in-part", [], [None, None]))
        self.assertEqual(first["message"], "図面ファイルは途中までしか読めていません（%d バイト目の「%s: %s」が読めません）。"
                         "読めたところまでを点検しました。" % (failure["offset"], failure["what"], failure["reason"]))
        self.assertEqual([f["kind"] for f in out["findings"]].count("read-in-part"), 1)
        plain = self.tool("check", d, "--printer-caps", A4)
        self.assertEqual(plain.returncode, 1)
        self.assertEqual(plain.stdout.decode().splitlines()[0], "read-in-part: " + first["message"])

    def test_bad_arguments(self):
        d = self.write("d.jww", model(sheet(0, 0)))
        for args in (["check"], ["check", os.path.join(self.dir, "missing.jww")], ["check", d, "--printer-caps", "1,2"],
                     ["preview", d], ["preview", d, "-o", os.path.join(self.dir, "x.gif")],
                     ["preview", d, "-o", os.path.join(self.dir, "x.png"), "--width", "0"],
                     ["export", d, "-o", os.path.join(self.dir, "x.png")],
                     ["export", d, "-o", os.path.join(self.dir, "x.pdf"), "--sheets", "7"]):
            with self.subTest(args):
                r = self.tool(*args)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertTrue(r.stderr.decode().startswith("mulsheet: "), r.stderr)

    def test_export_two_sheets(self):
        thick = dict(PenColor=2)
        m = model(sheet(0, 0, "【印刷原点】回転 N:1", content=False) + [
            jwwgen.text(30, 30, "第一図", size=(10.0, 10.0)),
            mark("【印刷原点】50% N:2", 1000, 0),
            jwwgen.text(1050, 400, "第二図", size=(10.0, 10.0)),
            jwwgen.line(1100, 297, 1300, 297, **thick)])
        m["Pens"][2].update(PrinterWidth=200)  # 2 mm
        d = self.write("two.jww", m)
        out = os.path.join(self.dir, "two.pdf")
        r = self.tool("export", d, "-o", out, "--printer-caps", A4_MARGINS)
        self.assertEqual(r.returncode, 0, r.stderr)
        info = subprocess.run(["pdfinfo", out], capture_output=True, text=True).stdout
        self.assertIn("Pages:           2", info)
        sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", "2", out], capture_output=True, text=True).stdout
        pages = [line.split()[3:6] for line in sizes.splitlines() if line.startswith("Page") and "size" in line]
        self.assertEqual(pages, [["841.89", "x", "595.276"], ["595.276", "x", "841.89"]])  # turned, then upright

        def text(page):
            return subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), out, "-"],
                                  capture_output=True, text=True).stdout
        self.assertIn("第一図", text(1))
        self.assertNotIn("第二図", text(1))
        self.assertIn("第二図", text(2))
        self.assertNotIn("第一図", text(2))

        # The thick line of sheet 2 at 50 %: 50..150 mm from the left,
        # 148.5 mm from the bottom of the 297 mm page.
        gray = self.raster(out, 2)
        def dark(x_mm, y_mm_from_top):
            return gray[(round(y_mm_from_top * 10), round(x_mm * 10))] < 128
        self.assertTrue(dark(100, 297 - 148.5))
        self.assertTrue(dark(60, 297 - 148.5 + 0.8))
        self.assertFalse(dark(100, 297 - 148.5 - 2))
        self.assertFalse(dark(160, 297 - 148.5))

        # One sheet by its key.
        r = self.tool("export", d, "-o", out, "--sheets", "2", "--printer-caps", A4_MARGINS)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("Pages:           1", subprocess.run(["pdfinfo", out], capture_output=True, text=True).stdout)

        # The drawing's name over its sheets' keys, each naming its page.
        if not shutil.which("qpdf"):
            self.skipTest("qpdf is not installed")
        r = self.tool("export", d, "-o", out, "--printer-caps", A4_MARGINS)
        self.assertEqual(r.returncode, 0, r.stderr)
        version = self.tool("--version").stdout.decode().split()[-1]
        self.assertEqual(pdf_names(out), {"title": "two.jww", "creator": "Mulsheet " + version,
                                          "outline": [("two.jww", 1, [("1", 1, []), ("2", 2, [])])],
                                          "labels": ["1", "2"]})

    def test_export_texts_as_printed(self):
        texts = ["図面：&f", "%f", "=F", "&f =f", "m^u2", "H^d2O", "〇^oア", "□^w99"]
        m = model([mark("【印刷原点】N:1", 0, 0)] + [
            # m^u2 wider than its characters, for the 2 to be told from the m.
            jwwgen.text(20, 270 - 12 * i, t, size=(5.0, 5.0), end=(38, 270 - 12 * i) if t == "m^u2" else None)
            for i, t in enumerate(texts)])
        d = self.write("平面図.jww", m)
        saved = time.mktime((2026, 3, 5, 9, 7, 0, 0, 0, -1))  # local time, as the tool reads it
        os.utime(d, (saved, saved))
        out = os.path.join(self.dir, "texts.pdf")
        r = self.tool("export", d, "-o", out, "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        text = subprocess.run(["pdftotext", out, "-"], capture_output=True, text=True).stdout
        self.assertIn("図面：平面図", text)
        self.assertIn("平面図.jww", text)
        self.assertIn("2026/03/05 09:07", text)
        self.assertIn("&f =f", text)  # two codes: as written
        title = subprocess.run(["pdfinfo", out], capture_output=True, text=True).stdout
        self.assertIn("Title:           平面図.jww\n", title)  # the Shift_JIS name, as UTF-8
        self.assertNotIn("^", text)
        # The raised 2 of m²: its ink ends higher than the m's, and it is
        # smaller. Rows counted from the page's top, 10 to the millimetre.
        gray = self.raster(out, 1)

        def ink_rows(x1_mm, x2_mm, y_mm):
            rows = [r for r in range(round((297 - y_mm - 7) * 10), round((297 - y_mm + 1) * 10))
                    if any(gray[(r, c)] < 128 for c in range(round(x1_mm * 10), round(x2_mm * 10)))]
            return (min(rows), max(rows)) if rows else None
        base = 270 - 12 * texts.index("m^u2")
        m_rows = ink_rows(20, 30, base)
        two_rows = ink_rows(33, 38, base)
        self.assertIsNotNone(m_rows)
        self.assertIsNotNone(two_rows)
        self.assertLess(two_rows[1], m_rows[1] - 10)  # its bottom over the m's by more than a millimetre
        self.assertLess(two_rows[1] - two_rows[0], 0.8 * 50)  # less than 4 of the 5 mm

    def test_export_without_marks(self):
        """A drawing without marks goes whole on one page, turned to lie
        across; a solid pasted many times over itself is drawn (once)."""
        square = jwwgen.solid([(0.0, 0.0), (400.0, 0.0), (400.0, 200.0), (0.0, 200.0)], PenColor=1)
        d = self.write("whole.jww", model([jwwgen.line(0, -50, 400, -50)] + [square] * 300 +
                                          [jwwgen.text(20, 250, "全体図", size=(10.0, 10.0))]))
        out = os.path.join(self.dir, "whole.pdf")
        r = self.tool("export", d, "-o", out, "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"no print-origin marks; the whole drawing goes on one page", r.stderr)
        info = subprocess.run(["pdfinfo", out], capture_output=True, text=True).stdout
        self.assertIn("Pages:           1", info)
        self.assertIn("841.89 x 595.276", info)
        self.assertIn("全体図", subprocess.run(["pdftotext", out, "-"], capture_output=True, text=True).stdout)
        gray = self.raster(out, 1)
        self.assertLess(gray[(1050, 1485)], 250)  # the middle of the page, in the solid
        self.assertEqual(gray[(5, 5)], 255)
        # No sheet: the drawing's bookmark alone, the page its number.
        if not shutil.which("qpdf"):
            self.skipTest("qpdf is not installed")
        names = pdf_names(out)
        self.assertEqual((names["title"], names["outline"], names["labels"]),
                         ("whole.jww", [("whole.jww", 1, [])], ["1"]))

    def raster(self, pdf, page):
        """The page at 10 pixels to the millimetre, grey: {(row, column): value}."""
        base = os.path.join(self.dir, "page")
        subprocess.run(["pdftoppm", "-gray", "-r", "254", "-f", str(page), "-l", str(page), "-singlefile",
                        pdf, base], check=True)
        with open(base + ".pgm", "rb") as f:
            data = f.read()
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        width, height = int(fields[1]), int(fields[2])
        pixels = data[at + 1:]

        class Pixels:
            def __getitem__(self, rc):
                r, c = rc
                return pixels[r * width + c]
        self.assertGreater(height, 0)
        return Pixels()

    def test_carried_picture(self):
        def bmp(width, height, rgb):
            row = bytes(rgb[::-1]) * width + b"\0" * ((4 - width * 3 % 4) % 4)
            pixels = row * height
            header = b"BM" + (54 + len(pixels)).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
            info = (40).to_bytes(4, "little") + width.to_bytes(4, "little") + height.to_bytes(4, "little") + \
                (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(24)
            return header + info + pixels
        m = model([mark("【印刷原点】N:1", 0, 0),
                   jwwgen.text(50, 50, "^@BM%temp%photo.bmp,40,30,0,0,1,0", end=(90, 50)),
                   jwwgen.text(50, 150, "^@BM%temp%photo.bmp,40,30,5,5,2,0", end=(90, 150))])
        m["images"] = [jwwgen.image("Photo.BMP", bmp(8, 6, (0, 0, 0)))]
        d = self.write("picture.jww", m, version=700)
        out = os.path.join(self.dir, "picture.pdf")
        r = self.tool("export", d, "-o", out, "--printer-caps", A4)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn("photo.bmp", subprocess.run(["pdftotext", out, "-"], capture_output=True, text=True).stdout)
        gray = self.raster(out, 1)
        # The picture fills the box 40 x 30 mm above (50, 50); the trimmed
        # one above (50, 150) is only outlined and named.
        self.assertLess(gray[(round((297 - 70) * 10), 800)], 64)
        self.assertGreater(gray[(round((297 - 170) * 10), 800)], 192)

    def test_preview_formats(self):
        d = self.write("p.jww", model(sheet(0, 0, "【印刷原点】N:1") + sheet(100, 0, "【印刷原点】N:2")))
        for name in ("p.png", "p.svg", "p.PDF"):
            with self.subTest(name):
                out = os.path.join(self.dir, name)
                r = self.tool("preview", d, "-o", out, "--width", "400", "--printer-caps", A4)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(out, "rb") as f:
                    head = f.read(8)
                self.assertTrue(head.startswith({"png": b"\x89PNG", "svg": b"<?xml", "pdf": b"%PDF"}[name[-3:].lower()]))
        with open(os.path.join(self.dir, "p.png"), "rb") as f:
            png = f.read()
        self.assertEqual(int.from_bytes(png[16:20], "big"), 400)

    def test_failed_write_keeps_the_old_file(self):
        """A picture or document that cannot be written whole fails with
        exit 1 and leaves the file it would have replaced as it was, with
        nothing beside it."""
        d = self.write("w.jww", model(sheet(0, 0, "【印刷原点】N:1") + sheet(300, 0, "【印刷原点】N:2")))

        def cut_at_2k():
            # The tool itself turns the size-limit signal into a failed write.
            resource.setrlimit(resource.RLIMIT_FSIZE, (2048, 2048))

        for command, name in (("preview", "w.png"), ("preview", "w.svg"), ("preview", "w.pdf"), ("export", "e.pdf")):
            with self.subTest(command=command, name=name):
                out = os.path.join(self.dir, name)
                args = [MULSHEET, command, d, "-o", out, "--printer-caps", A4]
                r = subprocess.run(args, capture_output=True, timeout=120)
                self.assertEqual(r.returncode, 0, r.stderr)
                with open(out, "rb") as f:
                    good = f.read()
                self.assertGreater(len(good), 2048)
                before = sorted(os.listdir(self.dir))

                r = subprocess.run(args, capture_output=True, timeout=120, preexec_fn=cut_at_2k)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(f"mulsheet: {out}: cannot be written: File too large", r.stderr.decode())
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), good)
                self.assertEqual(sorted(os.listdir(self.dir)), before)

                # A device cannot be replaced: refused before anything is drawn.
                full = os.path.join(self.dir, "full" + name[-4:])
                os.symlink("/dev/full", full)
                r = self.tool(command, d, "-o", full, "--printer-caps", A4)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn("not a regular file", r.stderr.decode())
                self.assertEqual(os.readlink(full), "/dev/full")
                self.assertTrue(stat.S_ISCHR(os.stat("/dev/full").st_mode))
                self.assertEqual([f for f in os.listdir("/dev") if f.startswith("full.")], [])
                os.remove(full)

    def test_real_drawings(self):
        if not os.path.isdir(REAL):
            self.skipTest("the drawings made by Jw_cad are not here")
        for name in ("walls-v700.jww", "scaffold-v700.jww"):
            path = os.path.join(REAL, name)
            with self.subTest(name):
                r = self.tool("preview", path, "-o", os.path.join(self.dir, name + ".png"))
                self.assertEqual(r.returncode, 0, r.stderr)
                r = self.tool("export", path, "-o", os.path.join(self.dir, name + ".pdf"))
                self.assertEqual(r.returncode, 0, r.stderr)
                r = self.tool("check", path, "--json")
                self.assertEqual(r.returncode, 1)  # no marks: nothing would print
                self.assertEqual([f["kind"] for f in json.loads(r.stdout)["findings"]], ["outside-every-frame"])


if __name__ == "__main__":
    MULSHEET = os.path.abspath(sys.argv[1])
    REAL = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
