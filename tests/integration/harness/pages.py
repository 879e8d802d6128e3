"""Pages that the test server serves as the brand's web application and as off-brand sites.

Each page fills the window with a colour of its own, so a screenshot tells which page the window
shows (Image.dominant_color) without reading any text."""

import hashlib
import html
import json

REPORT_PATH = "/__report"


def color_for(host, path):
    """The background colour ('#rrggbb') of the default page for host and path: stable, and far
    from the start page's dark blue."""
    h = hashlib.sha1(f"{host}{path}".encode()).digest()
    r, g, b = (64 + h[0] % 160, 64 + h[1] % 160, 64 + h[2] % 160)
    return f"#{r:02x}{g:02x}{b:02x}"


def page(title, color, body="", script=""):
    """A whole-window page of one colour with a line of text (so it is never one flat colour)."""
    return (
        "<!doctype html><html><head><meta charset=utf-8>"
        f"<title>{html.escape(title)}</title><style>html,body{{margin:0;height:100%;"
        f"background:{color};color:#fff;font:16px sans-serif}}p{{margin:0;padding:8px}}</style></head>"
        f"<body><p>{html.escape(title)}</p>{body}"
        + (f"<script>{script}</script>" if script else "")
        + "</body></html>"
    )


def default_page(host, path):
    return page(f"{host}{path}", color_for(host, path))


def navigating_page(target, color, title="navigates away"):
    """Once shown, tries to move its own top frame to `target`."""
    return page(title, color,
                script=f"addEventListener('load',()=>setTimeout(()=>{{top.location.href={json.dumps(target)}}},100));")


def iframe_page(src, color, title="with an iframe"):
    return page(title, color, body=f'<iframe src="{html.escape(src)}" width="600" height="300"></iframe>')


def link_page(href, color, target="_blank", title="a link"):
    """One link that covers the whole window, so a click anywhere follows it."""
    tgt = f' target="{html.escape(target)}"' if target else ""
    return page(title, color, body=(
        f'<a id="l" href="{html.escape(href)}"{tgt} style="position:fixed;left:0;top:0;'
        f'width:100%;height:100%;display:block"></a>'))


def window_open_page(url, color, title="window.open on click"):
    """A click anywhere calls window.open(url): with the user gesture the engine requires."""
    return page(title, color, script=(
        f"addEventListener('click',()=>{{window.open({json.dumps(url)})}});"))


def reporting_page(name, promise_js, color, title="reports back"):
    """Runs `promise_js` (an expression giving a promise) once loaded and reports its outcome to
    the server as a request of REPORT_PATH?name=..&outcome=resolved|rejected&detail=..

    The hook for page-bridge tests: the page side of the bridge is whatever the shell documents."""
    script = (
        "function rep(o,d){fetch(" + json.dumps(REPORT_PATH) + "+'?name='+encodeURIComponent("
        + json.dumps(name) + ")+'&outcome='+o+'&detail='+encodeURIComponent(String(d)),"
        "{cache:'no-store'})}"
        "addEventListener('load',()=>{let p;try{p=Promise.resolve(" + promise_js + ")}"
        "catch(e){p=Promise.reject(e)}"
        "p.then(v=>rep('resolved',JSON.stringify(v)),e=>rep('rejected',e&&e.message||e))});"
    )
    return page(title, color, script=script)


def parse_report(path):
    """The fields of a REPORT_PATH request, or None for any other path."""
    from urllib.parse import parse_qs, urlsplit

    parts = urlsplit(path)
    if parts.path != REPORT_PATH:
        return None
    return {k: v[0] for k, v in parse_qs(parts.query, keep_blank_values=True).items()}
