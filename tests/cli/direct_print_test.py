#!/usr/bin/env python3
"""mulsheet print --direct against a private CUPS daemon of the test's own:
a raw queue whose backend (a script of ours) keeps every job's document,
copies and title. The document must hold the same pages as `export`.
Then queues made from vendor descriptions of Japanese A3 office printers
(openprinting-ppds) with the same backend, so that every job passes CUPS's
own filters: each command frames the sheets on the named queue's own paper,
and the PostScript the filters make prints what `export` draws.
Skipped, saying why, when the daemon cannot be started here or the vendor
descriptions are not installed.

usage: direct_print_test.py MULSHEET
"""

import glob
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
import jwwgen  # noqa: E402

MULSHEET = ""
QUEUE = "keep"

BACKEND = """#!/bin/sh
# Device discovery asks with no arguments.
[ $# -eq 0 ] && { echo 'direct keepjobs "Unknown" "Keeps jobs"'; exit 0; }
dir=${DEVICE_URI#keepjobs:}
echo "$4" > "$dir/job-$1.copies"
echo "$3" > "$dir/job-$1.title"
if [ -n "$6" ]; then cat "$6" > "$dir/job-$1.tmp"; else cat > "$dir/job-$1.tmp"; fi
mv "$dir/job-$1.tmp" "$dir/job-$1.out"
"""


def model(entities):
    m = jwwgen.new_model()
    for row in m["LayerGroups"] + m["Layers"]:
        row["State"] = 2
    m["entities"] = list(entities)
    m["BlockDefs"] = []
    return m


def sheet(x, y, text):
    return [jwwgen.text(x, y, text, PenColor=9),
            jwwgen.line(x + 20, y + 20, x + 190, y + 20),
            jwwgen.line(x + 190, y + 20, x + 190, y + 277),
            jwwgen.text(x + 30, y + 60, "ABC", PenColor=1)]


class Cups:
    """cupsd -f with its own configuration, spool, state and backend folder."""

    def __init__(self, root):
        self.root = root
        self.sock = os.path.join(root, "cups.sock")
        self.jobs = os.path.join(root, "jobs")
        conf, spool, serverbin = (os.path.join(root, n) for n in ("conf", "spool", "serverbin"))
        for d in (conf, spool, os.path.join(spool, "tmp"), self.jobs, os.path.join(root, "cache"),
                  os.path.join(root, "state"), os.path.join(root, "log"), os.path.join(serverbin, "backend")):
            os.makedirs(d, exist_ok=True)
        os.chmod(root, 0o755)
        os.chmod(self.jobs, 0o777)
        # Our backend beside links to the system's helpers.
        for name in ("daemon", "filter", "notifier", "cgi-bin", "monitor", "driver"):
            if os.path.exists(os.path.join("/usr/lib/cups", name)):
                os.symlink(os.path.join("/usr/lib/cups", name), os.path.join(serverbin, name))
        backend = os.path.join(serverbin, "backend", "keepjobs")
        with open(backend, "w") as f:
            f.write(BACKEND)
        os.chmod(backend, 0o700)  # run as root, so it may write anywhere
        with open(os.path.join(conf, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.sock}\nLogLevel debug\nMaxLogSize 0\nWebInterface No\nBrowsing No\n"
                    "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                    "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n")
        with open(os.path.join(conf, "cups-files.conf"), "w") as f:
            f.write(f"User lp\nGroup lp\nServerRoot {conf}\nRequestRoot {spool}\nTempDir {spool}/tmp\n"
                    f"CacheDir {root}/cache\nStateDir {root}/state\nServerBin {serverbin}\n"
                    f"ErrorLog {root}/log/error_log\nAccessLog {root}/log/access_log\n"
                    f"PageLog {root}/log/page_log\nFileDevice Yes\n")
        self.env = dict(os.environ, CUPS_SERVER=self.sock, HOME=root)
        self.proc = subprocess.Popen(["cupsd", "-f", "-c", os.path.join(conf, "cupsd.conf"),
                                      "-s", os.path.join(conf, "cups-files.conf")],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def ready(self):
        for _ in range(50):
            if self.proc.poll() is not None:
                return False
            if os.path.exists(self.sock) and self.run("lpstat", "-r").returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def run(self, *args):
        return subprocess.run([args[0], "-h", self.sock, *args[1:]], env=self.env, capture_output=True, timeout=30)

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def log(self):
        try:
            with open(os.path.join(self.root, "log", "error_log"), errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""


def start_cups(test_class):
    """A private daemon for the class, or SkipTest saying why not."""
    for tool in ("cupsd", "lpadmin"):
        if not shutil.which(tool):
            raise unittest.SkipTest(f"{tool} is not installed")
    if os.geteuid() != 0:
        raise unittest.SkipTest("the private CUPS daemon's backend must run as root")
    test_class.tmp = tempfile.mkdtemp(prefix="mulsheet-cups-")
    test_class.cups = Cups(test_class.tmp)
    if not test_class.cups.ready():
        log = test_class.cups.log()
        test_class.cups.stop()
        shutil.rmtree(test_class.tmp, ignore_errors=True)
        raise unittest.SkipTest("the private CUPS daemon did not start here:\n" + log)


class DirectPrint(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("pdfinfo", "pdftoppm"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is not installed")
        start_cups(cls)
        r = cls.cups.run("lpadmin", "-p", QUEUE, "-E", "-v", "keepjobs:" + cls.cups.jobs, "-m", "raw")
        r2 = cls.cups.run("lpadmin", "-d", QUEUE)
        if r.returncode != 0 or r2.returncode != 0:
            cls.tearDownClass()
            raise unittest.SkipTest("no raw queue in the private CUPS daemon: " + (r.stderr + r2.stderr).decode())
        cls.drawing = os.path.join(cls.tmp, "d.jww")
        with open(cls.drawing, "wb") as f:
            f.write(jwwgen.write_drawing(model(sheet(0, 0, "【印刷原点】N:1") +
                                               sheet(500, 0, "【印刷原点】50% 回転 N:2")), 600))

    @classmethod
    def tearDownClass(cls):
        cls.cups.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=self.tmp)
        self.cups.run("cupsenable", QUEUE)
        self.cups.run("cancel", "-a", QUEUE)

    def tool(self, *args, env=None):
        return subprocess.run([MULSHEET, *args], capture_output=True, timeout=120, env=env or self.cups.env)

    def direct(self, *args):
        return self.tool("print", self.drawing, "--direct", "--yes", "--work-dir", self.dir, *args)

    def jobs(self):
        return sorted(glob.glob(os.path.join(self.cups.jobs, "job-*.out")))

    def new_job(self, before):
        """The document of the one job kept after `before`."""
        for _ in range(200):
            new = [j for j in self.jobs() if j not in before]
            if new:
                self.assertEqual(len(new), 1)
                return new[0]
            time.sleep(0.1)
        self.fail("no job reached the backend:\n" + self.cups.log())

    def pages(self, pdf):
        """Each page's size and rotation, and its picture at 100 dpi."""
        info = subprocess.run(["pdfinfo", "-f", "1", "-l", "999", pdf], capture_output=True, text=True).stdout
        sizes = [line.split(":", 1)[1].strip() for line in info.splitlines()
                 if line.startswith("Page") and ("size" in line or "rot" in line)]
        out = tempfile.mkdtemp(dir=self.dir)
        subprocess.run(["pdftoppm", "-r", "100", pdf, os.path.join(out, "p")], check=True)
        pictures = []
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as f:
                pictures.append(f.read())
        return sizes, pictures

    def names(self, pdf):
        """The PDF's title and creator, and its bookmarks when mutool is there."""
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        kept = [line for line in info.splitlines() if line.startswith(("Title:", "Creator:"))]
        outline = ""
        if shutil.which("mutool"):
            outline = subprocess.run(["mutool", "show", pdf, "outline"], capture_output=True, text=True).stdout
        return kept, outline

    def exported(self, *args):
        pdf = os.path.join(self.dir, "export.pdf")
        r = self.tool("export", self.drawing, "-o", pdf, *args)
        self.assertEqual(r.returncode, 0, r.stderr)
        return self.pages(pdf)

    def test_one_job_with_the_pages_of_export(self):
        for what, args in (("all sheets", ()), ("one sheet", ("--sheets", "2"))):
            with self.subTest(what):
                before = self.jobs()
                r = self.direct(*args)
                self.assertEqual(r.returncode, 0, r.stderr)
                job = self.new_job(before)
                sizes, pictures = self.pages(job)
                want_sizes, want_pictures = self.exported(*args)
                self.assertEqual(sizes, want_sizes)
                self.assertEqual(len(pictures), 1 if args else 2)
                self.assertTrue(pictures == want_pictures, "the printed pages differ from the export's")
                with open(job[:-4] + ".title") as f:
                    self.assertEqual(f.read().strip(), "d.jww")
                # The job's PDF is titled and bookmarked as the export is.
                names = self.names(job)
                self.assertIn("Title:           d.jww", names[0])
                self.assertEqual(names, self.names(os.path.join(self.dir, "export.pdf")))
                with open(os.path.join(self.dir, "Mulsheet.log"), encoding="utf-8-sig") as f:
                    self.assertIn("\t送信\t", f.read())

    def test_a_set_as_one_job(self):
        """Two drawings that each have a sheet "1": one job, in the set's order,
        its pages and bookmarks those of the set's export."""
        other = os.path.join(self.dir, "立面図.jww")
        with open(other, "wb") as f:
            f.write(jwwgen.write_drawing(model(sheet(0, 0, "【印刷原点】N:1")), 600))
        before = self.jobs()
        r = self.tool("print", other, self.drawing, "--direct", "--yes", "--work-dir", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        job = self.new_job(before)
        pdf = os.path.join(self.dir, "set.pdf")
        r = self.tool("export", other, self.drawing, "-o", pdf)
        self.assertEqual(r.returncode, 0, r.stderr)
        sizes, pictures = self.pages(job)
        self.assertEqual(len(pictures), 3)
        self.assertEqual((sizes, pictures), self.pages(pdf), "the printed pages differ from the export's")
        self.assertEqual(self.names(job)[1], self.names(pdf)[1])
        if shutil.which("mutool"):
            self.assertIn('"立面図.jww"', self.names(job)[1])
        with open(job[:-4] + ".title") as f:
            self.assertEqual(f.read().strip(), "立面図.jww")  # named after its first drawing
        with open(os.path.join(self.dir, "Mulsheet.log"), encoding="utf-8-sig") as f:
            rows = [line.split("\t") for line in f.read().splitlines()[1:]]
        self.assertEqual([(row[1], row[2], row[4]) for row in rows],
                         [(other, "1", "送信"), (self.drawing, "1", "送信"), (self.drawing, "2", "送信")])

    def test_copies_and_waiting_for_the_job(self):
        before = self.jobs()
        r = self.direct("--copies", "3", "--wait")
        self.assertEqual(r.returncode, 0, r.stderr)
        job = self.new_job(before)
        with open(job[:-4] + ".copies") as f:
            self.assertEqual(f.read().strip(), "3")

    def test_no_printer_sends_nothing(self):
        before = self.jobs()
        no_server = dict(self.cups.env, CUPS_SERVER=os.path.join(self.dir, "no.sock"))
        for what, args, env in (("an unknown destination", ("--printer-name", "nope"), None),
                                ("no CUPS server", (), no_server)):
            with self.subTest(what):
                r = self.tool("print", self.drawing, "--direct", "--yes", "--work-dir", self.dir, *args, env=env)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(b"no printer", r.stderr)
        time.sleep(0.5)
        self.assertEqual(self.jobs(), before)

    def test_jwcad_options_refused(self):
        for option in (["--prefix", "Z"], ["--suffix", "Z"], ["--in-order"], ["--wait-limit", "3"],
                       ["--keep-copies"], ["--jwcad", "/bin/true"]):
            with self.subTest(option[0]):
                self.assertEqual(self.direct(*option).returncode, 2)
        r = self.tool("print", self.drawing, "--copies", "2", "--yes", "--work-dir", self.dir)
        self.assertEqual(r.returncode, 2)

    def test_a_stopped_queue(self):
        self.cups.run("cupsdisable", QUEUE)
        before = self.jobs()
        # Queued: sent, so the command succeeds; nothing printed yet.
        r = self.direct()
        self.assertEqual(r.returncode, 0, r.stderr)
        # Waiting: the job does not end; Ctrl+C ends the wait, and the
        # command fails.
        p = subprocess.Popen([MULSHEET, "print", self.drawing, "--direct", "--yes", "--wait",
                              "--work-dir", self.dir], env=self.cups.env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(3)
        p.send_signal(signal.SIGINT)
        _, err = p.communicate(timeout=30)
        self.assertEqual(p.returncode, 1, err)
        self.assertIn(b"stopped waiting", err)
        self.assertEqual(self.jobs(), before)


DRIVER = "/usr/lib/cups/driver/openprinting-ppds"
PT = 25.4 / 72


def ppd_paper(ppd, size):
    """The paper SIZE of a PPD in millimetres: width, height and the left,
    top, right and bottom margins of its imageable area."""
    with open(ppd, encoding="latin-1") as f:
        text = f.read()

    def numbers(keyword):
        m = re.search(r"^\*" + keyword + " " + size + r'(?:/[^:]*)?:\s*"([^"]+)"', text, re.M)
        return [float(v) for v in m.group(1).split()]

    w, h = numbers("PaperDimension")
    left, bottom, right, top = numbers("ImageableArea")
    return [v * PT for v in (w, h, left, h - top, w - right, bottom)]


def turned(paper):
    """The paper as a landscape setting reports it: the page's top along the
    portrait paper's left edge."""
    w, h, left, top, right, bottom = paper
    return [h, w, bottom, left, top, right]


def rasters(path, dpi, folder):
    """Each page drawn by ghostscript in gray: (width, height, bytes). Pictures
    are interpolated, so that a page the filters made into one fine picture
    keeps its thin lines at a coarse resolution."""
    out = tempfile.mkdtemp(dir=folder)
    subprocess.run(["gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pgmraw", f"-r{dpi}",
                    "-dDOINTERPOLATE", "-sOutputFile=" + os.path.join(out, "p%03d.pgm"), path],
                   check=True, capture_output=True)
    pages = []
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), "rb") as f:
            data = f.read()
        m = re.match(rb"P5\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+\d+\s", data)
        w, h = int(m.group(1)), int(m.group(2))
        pages.append((w, h, data[m.end():m.end() + w * h]))
    return pages


def ink(page):
    w, _, px = page
    return {(i % w, i // w) for i, v in enumerate(px) if v < 250}


def share_near(a, b, reach=2):
    """The share of the ink a that has ink of b within reach pixels."""
    if not a:
        return 1.0 if not b else 0.0
    near = sum(1 for x, y in a if any((x + dx, y + dy) in b
                                      for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)))
    return near / len(a)


def longest_run(page, rows, gap=2):
    """The longest horizontal run of ink, in pixels, among the rows; gaps of
    up to gap pixels count as ink."""
    w, _, px = page
    best = 0
    for y in rows:
        xs = [x for x in range(w) if px[y * w + x] < 250]
        start = prev = None
        for x in xs:
            if start is None or x - prev > gap + 1:
                start = x
            prev = x
            best = max(best, x - start + 1)
    return best


# Queues from vendor descriptions: (queue, description, lpadmin options, the
# user's own lpoptions for it or None, the PPD's size, landscape).
EPSON = "エプソンLP-9100"
KONICA = "コニカC451"
VENDOR_QUEUES = (
    (EPSON, "openprinting-ppds:0/ppd/openprinting/Epson/eplp9100.ppd", ("-o", "PageSize=A3")),
    (KONICA, "openprinting-ppds:0/ppd/openprinting/KONICA_MINOLTA/KOC451JX.ppd", ()),
    ("コニカC451横", "openprinting-ppds:0/ppd/openprinting/KONICA_MINOLTA/KOC451JX.ppd",
     ("-o", "orientation-requested-default=4")),
)


class VendorQueues(unittest.TestCase):
    """Queues of vendor descriptions and no default destination: a named
    queue's own paper frames the sheets, and its filtered job prints them as
    the export draws them."""

    @classmethod
    def setUpClass(cls):
        if not os.access(DRIVER, os.X_OK):
            raise unittest.SkipTest("the vendor printer descriptions (openprinting-ppds) are not installed")
        listed = subprocess.run([DRIVER, "list"], capture_output=True, text=True).stdout
        for _, uri, _ in VENDOR_QUEUES:
            if f'"{uri}"' not in listed:
                raise unittest.SkipTest(f"openprinting-ppds has no {uri}")
        start_cups(cls)
        cls.ppds = {}
        for queue, uri, options in VENDOR_QUEUES:
            ppd = os.path.join(cls.tmp, queue + ".ppd")
            with open(ppd, "wb") as f:
                f.write(subprocess.run([DRIVER, "cat", uri], capture_output=True, check=True).stdout)
            cls.ppds[queue] = ppd
            r = cls.cups.run("lpadmin", "-p", queue, "-E", "-v", "keepjobs:" + cls.cups.jobs, "-P", ppd, *options)
            if r.returncode != 0:
                cls.tearDownClass()
                raise RuntimeError(f"no queue {queue} in the private CUPS daemon: " + r.stderr.decode())
        cls.drawing = os.path.join(cls.tmp, "d.jww")
        # One sheet at 100 %: its origin is the paper's lower left corner.
        # A 100 mm line, a 120 mm circle, a rectangle 1 mm inside an A4
        # paper (on A4 in the unprintable margin) and a line across every
        # paper's edges.
        with open(cls.drawing, "wb") as f:
            f.write(jwwgen.write_drawing(model([
                jwwgen.text(0, 0, "【印刷原点】N:1", PenColor=9),
                jwwgen.line(20, 100, 120, 100),
                jwwgen.arc(100, 200, 60),
                jwwgen.line(1, 1, 209, 1), jwwgen.line(209, 1, 209, 296),
                jwwgen.line(209, 296, 1, 296), jwwgen.line(1, 296, 1, 1),
                jwwgen.line(170, -500, 170, 500)]), 600))

    @classmethod
    def tearDownClass(cls):
        cls.cups.stop()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def setUp(self):
        self.dir = tempfile.mkdtemp(dir=self.tmp)

    def tool(self, *args, env=None):
        return subprocess.run([MULSHEET, *args], capture_output=True, timeout=120, env=env or self.cups.env)

    def printer(self, queue, env=None):
        r = self.tool("check", self.drawing, "--json", "--printer-name", queue, env=env)
        self.assertIn(r.returncode, (0, 1), r.stderr)
        return json.loads(r.stdout)["printer"]

    def job_of(self, queue):
        before = set(glob.glob(os.path.join(self.cups.jobs, "job-*.out")))
        r = self.tool("print", self.drawing, "--direct", "--yes", "--wait", "--work-dir", self.dir,
                      "--printer-name", queue)
        self.assertEqual(r.returncode, 0, r.stderr.decode() + self.cups.log())
        for _ in range(100):
            new = set(glob.glob(os.path.join(self.cups.jobs, "job-*.out"))) - before
            if new:
                self.assertEqual(len(new), 1)
                return new.pop()
            time.sleep(0.1)
        self.fail("no job reached the backend:\n" + self.cups.log())

    def test_check_reports_the_queue_paper(self):
        own_choice = os.path.join(self.dir, "home")
        os.makedirs(os.path.join(own_choice, ".cups"))
        with open(os.path.join(own_choice, ".cups", "lpoptions"), "w") as f:
            f.write(f"Dest {KONICA} PageSize=B4\n")
        cases = (
            ("A3 set on the queue", EPSON, None, ppd_paper(self.ppds[EPSON], "A3")),
            ("the description's A4", KONICA, None, ppd_paper(self.ppds[KONICA], "A4")),
            ("the user's B4", KONICA, dict(self.cups.env, HOME=own_choice), ppd_paper(self.ppds[KONICA], "B4")),
            ("landscape by default", "コニカC451横", None, turned(ppd_paper(self.ppds[KONICA], "A4"))),
        )
        for what, queue, env, (w, h, left, top, right, bottom) in cases:
            with self.subTest(what):
                p = self.printer(queue, env)
                self.assertEqual(p["name"], queue)
                got = [p["paperWidthMM"], p["paperHeightMM"], p["offsetXMM"], p["offsetYMM"],
                       p["pageWidthMM"], p["pageHeightMM"]]
                want = [w, h, left, top, w - left - right, h - top - bottom]
                for name, g, e in zip(("paper width", "paper height", "left", "top", "page width",
                                       "page height"), got, want):
                    self.assertAlmostEqual(g, e, delta=0.3, msg=f"{name}: {got} against {want}")
        # Without a name: no default destination, so the stated default.
        r = self.tool("check", self.drawing, "--json")
        self.assertEqual(json.loads(r.stdout)["printer"]["name"], "Mulsheet default printer")

    def test_the_filtered_job_prints_the_export(self):
        # The landscape queue's filters turn the landscape page onto the
        # portrait paper a quarter counter-clockwise, as a landscape printer
        # prints: its export is held against the job turned so.
        for queue, landscape in ((EPSON, False), (KONICA, False), ("コニカC451横", True)):
            with self.subTest(queue):
                pdf = os.path.join(self.dir, queue + ".pdf")
                r = self.tool("export", self.drawing, "-o", pdf, "--printer-name", queue)
                self.assertEqual(r.returncode, 0, r.stderr)
                job = self.job_of(queue)
                with open(job, "rb") as f:
                    self.assertTrue(f.read(4) == b"%!PS", "the filters made no PostScript")
                exported, printed = rasters(pdf, 50, self.dir), rasters(job, 50, self.dir)
                self.assertEqual(len(printed), len(exported))
                for e, p in zip(exported, printed):
                    a, b = ink(e), ink(p)
                    size = (e[0], e[1])
                    if landscape:
                        a = {(y, e[0] - 1 - x) for x, y in a}
                        size = (e[1], e[0])
                    self.assertLessEqual(abs(size[0] - p[0]) + abs(size[1] - p[1]), 2, "the job's paper is another")
                    alike = min(share_near(a, b), share_near(b, a))
                    print(f"{queue}: paper {p[0]} x {p[1]} px at 50 dpi, ink alike {alike:.4f}", file=sys.stderr)
                    self.assertGreaterEqual(alike, 0.97)
                if landscape:
                    continue
                # The 100 mm line, 100 mm above the paper's lower edge.
                dpi = 200
                page = rasters(job, dpi, self.dir)[0]
                line_row = page[1] - round(100 / 25.4 * dpi)
                length = longest_run(page, range(line_row - 8, line_row + 9)) * 25.4 / dpi
                print(f"{queue}: the 100 mm line is {length:.2f} mm on the job", file=sys.stderr)
                self.assertAlmostEqual(length, 100, delta=0.5)

    def test_an_unknown_printer_draws_and_sends_nothing(self):
        before = glob.glob(os.path.join(self.cups.jobs, "job-*"))
        no_server = dict(self.cups.env, CUPS_SERVER=os.path.join(self.dir, "no.sock"))
        out = os.path.join(self.dir, "out")
        commands = (("check", self.drawing), ("check", self.drawing, "--json"),
                    ("export", self.drawing, "-o", out + ".pdf"), ("preview", self.drawing, "-o", out + ".png"),
                    ("print", self.drawing, "--yes", "--jwcad", "/bin/true", "--work-dir", self.dir),
                    ("print", self.drawing, "--direct", "--yes", "--work-dir", self.dir))
        for what, name, env in (("unknown", "ない印刷機", None), ("no server", KONICA, no_server)):
            for command in commands:
                with self.subTest(what=what, command=" ".join(command[:1] + command[2:3])):
                    r = self.tool(*command, "--printer-name", name, env=env)
                    self.assertEqual(r.returncode, 1, r.stderr)
                    self.assertIn(f"no printer '{name}'", r.stderr.decode())
                    self.assertEqual(r.stdout, b"")
                    self.assertFalse(glob.glob(out + "*"))
        self.assertFalse(os.path.exists(os.path.join(self.dir, "Mulsheet.log")))
        time.sleep(0.5)
        self.assertEqual(glob.glob(os.path.join(self.cups.jobs, "job-*")), before)


if __name__ == "__main__":
    MULSHEET = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
