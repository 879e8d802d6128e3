#!/usr/bin/env python3
"""The portable zip: make_zip.py <zip> <folder> <entry>...

Each entry is a path below <folder> (named in the zip as it is given), in the order given, with a
fixed time and permissions and no extra fields: the same files give the same zip, byte for byte.
"""
import sys
import zipfile
from pathlib import Path

out, root, entries = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3:]
partial = out.with_name(out.name + ".partial")
with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for entry in entries:
        info = zipfile.ZipInfo(entry, date_time=(2000, 1, 1, 0, 0, 0))
        info.create_system = 3  # Unix, so that the permissions below are read
        executable = entry.lower().endswith((".exe", ".dll"))
        info.external_attr = (0o100755 if executable else 0o100644) << 16
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, (root / entry).read_bytes(), compresslevel=9)
partial.replace(out)
