#!/usr/bin/env python3
"""Include roots keep each layer to what it may include; a quoted include that climbs out of its
folder with "../" would get past them. This fails when one reaches another layer's files."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1]).resolve()
# Each layer's folder: a relative include must stay inside the folder of the file's layer.
layers = [root / "src/policy", root / "src/config", root / "src/host", root / "shell"]
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

problems = []
for layer in layers:
    for path in sorted(layer.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = include.match(line)
            if not match or ".." not in match.group(1):
                continue
            target = (path.parent / match.group(1)).resolve()
            if layer not in target.parents:
                problems.append(f"{path.relative_to(root)}:{number}: {match.group(1)} leaves "
                                f"{layer.relative_to(root)}/")
print("\n".join(problems) or "every relative include stays inside its layer")
sys.exit(1 if problems else 0)
