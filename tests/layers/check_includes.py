#!/usr/bin/env python3
"""Include roots keep each layer to what it may include; a quoted include that climbs out of its
folder with "../" would get past them. This fails when one reaches another layer's files, and
when a window backend reaches past the window core's contract into the application state (a
backend sees the application through shell/src/backend_host.h only)."""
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
# The core's own headers a window backend may not include.
core_only = {root / "shell/src/app_state.h"}
for backend in (root / "shell/gtk", root / "shell/win32"):
    for path in sorted(backend.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".c"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = include.match(line)
            if match and (path.parent / match.group(1)).resolve() in core_only:
                problems.append(f"{path.relative_to(root)}:{number}: {match.group(1)} is the "
                                "core's own; a backend uses backend_host.h")
print("\n".join(problems) or "every relative include stays inside its layer")
sys.exit(1 if problems else 0)
