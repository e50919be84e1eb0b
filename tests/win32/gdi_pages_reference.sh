#!/bin/sh
# The reference the GDI pages are held against: the sample's sheets
# exported to PDF by the native `mulsheet` and rasterized at 100 dpi in
# grey (OUT/page-1.pgm, ...). The printer's figures must be those
# gdi_pages_test.cpp frames the sheets with.
# Usage: gdi_pages_reference.sh MULSHEET SAMPLE.jww OUT
set -eu
tool=$1 sample=$2 out=$3
if [ ! -x "$tool" ]; then
    echo "no native mulsheet at $tool: build the native preset first" >&2
    exit 1
fi
rm -rf "$out"
mkdir -p "$out"
cd "$out"
"$tool" export "$sample" -o sheets.pdf --printer-caps 600,4960,7016,100,100,4760,6816
pdftoppm -r 100 -gray sheets.pdf page
