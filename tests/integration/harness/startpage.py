"""What the built-in start page looks like from outside, and the page itself for the floor.

The page paints its background #0B1B33; its logo holds a 16 × 16 (CSS px) square of #1F4FD8 and the
offline panel's "Try again" button is a larger rounded area of the same blue. So a screenshot tells
the panels apart without reading text: the button is the biggest blue area, below the logo."""

import os
import re

from .build import SOURCE_DIR, read_cache
from .image import hex_color

BACKGROUND = hex_color("#0B1B33")
BLUE = hex_color("#1F4FD8")
TILE = hex_color("#112442")


def blue_areas(image):
    """Bounding boxes of the blue areas big enough to matter (the logo's square, the button)."""
    return image.regions(BLUE, min_pixels=150)


def is_start_page(image):
    return image.dominant_color() == BACKGROUND and bool(image.matching(TILE))


def retry_button(image):
    """The "Try again" button's box (x, y, w, h) when the offline panel shows, else None.

    The logo's square is square; the button is wider than tall and lies below the logo."""
    areas = blue_areas(image)
    logo = [b for b in areas if abs(b[2] - b[3]) <= 2]
    wide = [b for b in areas if b[2] > b[3] * 1.5]
    if not logo or not wide:
        return None
    below = [b for b in wide if b[1] > logo[0][1] + logo[0][3]]
    return below[0] if below else None


def center(box):
    x, y, w, h = box
    return (x + w // 2, y + h // 2)


def page_file(out_path, app_host=None, build_dir=None):
    """Writes the start page as the client serves it and returns out_path: the build tree's page
    (the host already written in) when it is current, else dist-funded/index.html with its
    @PRIMARY_HOST@ placeholder filled in."""
    build_dir = build_dir or os.path.join(SOURCE_DIR, "build", "release")
    host = app_host or read_cache(build_dir).get("ORVANE_FUNDED_APP_HOST") or "app.talvernfunded.com"
    src = os.path.join(SOURCE_DIR, "dist-funded", "index.html")
    built = os.path.join(build_dir, "src", "config", "generated", "index.html")
    if not app_host and os.path.exists(built) and os.path.getmtime(built) >= os.path.getmtime(src):
        src = built
    with open(src, encoding="utf-8") as f:
        text = f.read().replace("@PRIMARY_HOST@", host)
    if f"https://{host}/" not in text:
        raise ValueError(f"{src} does not name https://{host}/")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write(text)
    return out_path
