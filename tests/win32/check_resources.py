#!/usr/bin/env python3
"""Reads the executable's resources back from Linux, with icoutils and pefile, and checks them:

    check_resources.py <exe> <icon.ico> <manifest> [<dll that must not be imported>...]

- subsystem GUI, main-thread stack 1 MiB;
- icon group 32512: six 32-bit PNG images, 32, 16, 24, 48, 64 and 256 px, in that order, the
  same bytes as in the icon file;
- version information: fixed version 1.0.0.0, VFT_APP, VOS_NT_WINDOWS32, and the six strings;
- one manifest, the packaging file's text: only the Common-Controls 6.0.0.0 dependency.
"""

import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
SIZES = [32, 16, 24, 48, 64, 256]
PNG = b"\x89PNG\r\n\x1a\n"
STRINGS = {
    "CompanyName": "Talvern Funded",
    "FileDescription": "Talvern Funded",
    "ProductName": "Talvern Funded",
    "FileVersion": "1.0.0",
    "ProductVersion": "1.0.0",
}

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print(f"FAILED: {what}", file=sys.stderr)


def resources(pe):
    """{type id: {name id: [data of each language]}}"""
    out = {}
    for t in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for n in t.directory.entries:
            for lang in n.directory.entries:
                rva, size = lang.data.struct.OffsetToData, lang.data.struct.Size
                out.setdefault(t.id, {}).setdefault(n.id if n.id is not None else str(n.name), [])
                out[t.id][n.id if n.id is not None else str(n.name)].append(
                    pe.get_data(rva, size))
    return out


def png_size(data):
    # IHDR follows the signature: length, "IHDR", width, height, bit depth, colour type.
    w, h, depth, colour = struct.unpack(">IIBB", data[16:26])
    return w, h, depth, colour


def ico_images(path):
    d = Path(path).read_bytes()
    _, _, n = struct.unpack("<HHH", d[:6])
    images = []
    for i in range(n):
        _, _, _, _, _, _, size, off = struct.unpack("<BBBBHHII", d[6 + 16 * i:22 + 16 * i])
        images.append(d[off:off + size])
    return images


def check_icons(res, icon_file):
    groups = res.get(RT_GROUP_ICON, {})
    check(list(groups) == [32512], f"icon groups {list(groups)}, want [32512]")
    if 32512 not in groups:
        return
    group = groups[32512][0]
    _, kind, count = struct.unpack("<HHH", group[:6])
    check(kind == 1 and count == 6, f"group type {kind}, {count} images")
    source = ico_images(icon_file)
    for i in range(count):
        w, h, _, _, planes, bits, size, ident = struct.unpack("<BBBBHHIH",
                                                              group[6 + 14 * i:20 + 14 * i])
        want = SIZES[i] if i < len(SIZES) else None
        entry = f"image {i + 1}"
        check((w or 256, h or 256) == (want, want), f"{entry}: {w}x{h} in the group, want {want}")
        check(bits == 32 and planes == 1, f"{entry}: {bits} bits, {planes} planes")
        data = res.get(RT_ICON, {}).get(ident, [b""])[0]
        check(data.startswith(PNG), f"{entry}: not a PNG")
        if data.startswith(PNG):
            pw, ph, depth, colour = png_size(data)
            check((pw, ph) == (want, want), f"{entry}: PNG is {pw}x{ph}")
            check(depth == 8 and colour == 6, f"{entry}: PNG is not 8-bit RGBA")
        check(len(data) == size and i < len(source) and data == source[i],
              f"{entry}: not the icon file's image")
    print("icon group 32512:", count, "images")


def check_icons_with_icoutils(exe):
    listing = subprocess.run(["wrestool", "-l", exe], capture_output=True, text=True, check=True)
    groups = [l for l in listing.stdout.splitlines() if "--type=14" in l]
    check(len(groups) == 1 and "--name=32512" in groups[0], f"wrestool: {groups}")
    with tempfile.TemporaryDirectory() as tmp:
        ico = Path(tmp) / "group.ico"
        with open(ico, "wb") as f:
            subprocess.run(["wrestool", "-x", "--type=14", "--name=32512", exe], stdout=f,
                           check=True)
        shown = subprocess.run(["icotool", "-l", str(ico)], capture_output=True, text=True,
                               check=True).stdout.splitlines()
    widths = [int(l.split("--width=")[1].split()[0]) for l in shown]
    depths = {l.split("--bit-depth=")[1].split()[0] for l in shown}
    print("icotool:", widths, "bit depths", sorted(depths))
    check(widths == SIZES, f"icotool widths {widths}")
    check(depths == {"32"}, f"icotool bit depths {depths}")


def check_version(pe):
    fixed = pe.VS_FIXEDFILEINFO[0]
    check((fixed.FileVersionMS, fixed.FileVersionLS) == (0x00010000, 0), "FILEVERSION")
    check((fixed.ProductVersionMS, fixed.ProductVersionLS) == (0x00010000, 0), "PRODUCTVERSION")
    check(fixed.FileType == 0x1, f"FileType {fixed.FileType:#x}, want VFT_APP")
    check(fixed.FileOS == 0x40004, f"FileOS {fixed.FileOS:#x}, want VOS_NT_WINDOWS32")
    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    print("version strings:", strings)
    copyright = strings.pop("LegalCopyright", "")
    check(strings == STRINGS, f"version strings {strings}")
    check(copyright.startswith("Copyright") and "Talvern Funded" in copyright,
          f"LegalCopyright {copyright!r}")


def check_manifest(res, manifest_file):
    manifests = res.get(RT_MANIFEST, {})
    check(list(manifests) == [1] and len(manifests[1]) == 1, f"manifests {list(manifests)}")
    if 1 not in manifests:
        return
    text = manifests[1][0]
    check(text == Path(manifest_file).read_bytes(), "manifest is not the packaging file")
    asm = "{urn:schemas-microsoft-com:asm.v1}"
    root = ET.fromstring(text)
    children = [c.tag for c in root]
    check(children == [asm + "dependency"], f"manifest holds {children}")
    ids = root.findall(f"{asm}dependency/{asm}dependentAssembly/{asm}assemblyIdentity")
    check(len(ids) == 1, f"{len(ids)} dependencies")
    if ids:
        a = ids[0].attrib
        want = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df",
                "language": "*"}
        check(a == want, f"assemblyIdentity {a}")
    print("manifest:", ids[0].attrib if ids else None)


def main():
    exe, icon_file, manifest_file = sys.argv[1:4]
    pe = pefile.PE(exe)
    # DLLs loaded at run time only (LoadLibraryExW), never by the system loader at start.
    imported = {e.dll.decode().lower() for e in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])}
    for dll in sys.argv[4:]:
        check(dll.lower() not in imported, f"{dll} is in the import table")
    subsystem = pe.OPTIONAL_HEADER.Subsystem
    check(subsystem == pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
          f"subsystem {subsystem}, want GUI")
    check(pe.OPTIONAL_HEADER.SizeOfStackReserve == 1 << 20,
          f"stack reserve {pe.OPTIONAL_HEADER.SizeOfStackReserve:#x}, want 1 MiB")
    # The hardening MinGW's linker offers: loaded anywhere (with the relocations that takes),
    # with 64-bit address entropy, data pages not executable.
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    for name in ("IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE", "IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA",
                 "IMAGE_DLLCHARACTERISTICS_NX_COMPAT"):
        check(flags & pefile.DLL_CHARACTERISTICS[name], f"{name} not set ({flags:#06x})")
    relocs = pe.OPTIONAL_HEADER.DATA_DIRECTORY[
        pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
    check(relocs.Size > 0, "no base relocations: a dynamic base cannot move it")
    res = resources(pe)
    check_icons(res, icon_file)
    check_icons_with_icoutils(exe)
    check_version(pe)
    check_manifest(res, manifest_file)
    if failures:
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
