#!/usr/bin/env bash
# Seeds of the annotation fuzz target: the first byte chooses the attribute
# (even: the program's own, odd: the file managers' comment), the rest is
# its value.  Numbers in values are little-endian 16-bit words.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p annotation
# Two lines, as the annotator writes them: EAT_MVMT, code page 0, 2 entries of EAT_ASCII.
printf '\x00\xdf\xff\x00\x00\x02\x00\xfd\xff\x05\x00first\xfd\xff\x06\x00second' > annotation/two_lines.bin
# The empty annotation: no entries.
printf '\x00\xdf\xff\x00\x00\x00\x00' > annotation/empty.bin
# One EAT_ASCII value of another program, with a line break inside.
printf '\x00\xfd\xff\x08\x00one\r\ntwo' > annotation/ascii_crlf.bin
# EAT_MVST: one type for both entries.
printf '\x00\xde\xff\x00\x00\x02\x00\xfd\xff\x01\x00a\x02\x00bc' > annotation/mvst.bin
# A count and a length that promise more than the value holds.
printf '\x00\xdf\xff\x00\x00\x05\x00\xfd\xff\x40\x00ok' > annotation/short.bin
# The file managers' comment alone.
printf '\x01seen\nin a\r\nfile manager' > annotation/comment.bin
