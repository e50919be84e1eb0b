#!/usr/bin/env python3
"""mulsheet print --direct against a private CUPS daemon of the test's own:
a raw queue whose backend (a script of ours) keeps every job's document,
copies and title. The document must hold the same pages as `export`.
Skipped, saying why, when the daemon cannot be started here.

usage: direct_print_test.py MULSHEET
"""

import glob
import os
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
            f.write(f"Listen {self.sock}\nLogLevel debug\nWebInterface No\nBrowsing No\n"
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


class DirectPrint(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("cupsd", "lpadmin", "pdfinfo", "pdftoppm"):
            if not shutil.which(tool):
                raise unittest.SkipTest(f"{tool} is not installed")
        if os.geteuid() != 0:
            raise unittest.SkipTest("the private CUPS daemon's backend must run as root")
        cls.tmp = tempfile.mkdtemp(prefix="mulsheet-cups-")
        cls.cups = Cups(cls.tmp)
        if not cls.cups.ready():
            log = cls.cups.log()
            cls.cups.stop()
            shutil.rmtree(cls.tmp, ignore_errors=True)
            raise unittest.SkipTest("the private CUPS daemon did not start here:\n" + log)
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
                with open(os.path.join(self.dir, "Mulsheet.log"), encoding="utf-8-sig") as f:
                    self.assertIn("\t送信\t", f.read())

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


if __name__ == "__main__":
    MULSHEET = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
