"""Screenshots as pixels, for checks that look at what the window shows.

Captures come from ImageMagick's `import` as binary PPM, parsed here: no imaging library needed."""

import collections


class Image:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_ppm(cls, data):
        """Parses a binary (P6, 8-bit) PPM."""
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos : pos + 1].isspace():
                pos += 1
            if data[pos : pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end : end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        rgb = data[pos + 1 : pos + 1 + 3 * width * height]
        if len(rgb) != 3 * width * height:
            raise ValueError("truncated PPM")
        return cls(width, height, rgb)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.rgb[i : i + 3])

    def colors(self, step=4):
        """Counts of the colours on a grid of every `step`-th pixel, most common first."""
        counts = collections.Counter()
        for y in range(0, self.height, step):
            row = 3 * y * self.width
            for x in range(0, self.width, step):
                i = row + 3 * x
                counts[self.rgb[i : i + 3]] += 1
        return [(tuple(c), n) for c, n in counts.most_common()]

    def dominant_color(self):
        return self.colors()[0][0]

    def is_blank(self):
        """True when the image is one flat colour: nothing has been drawn into it yet."""
        return len(self.colors(step=8)) <= 1

    def matching(self, color):
        """Indices (y * width + x) of the pixels of exactly `color`."""
        target, found, pos = bytes(color), set(), 0
        while True:
            pos = self.rgb.find(target, pos)
            if pos < 0:
                return found
            if pos % 3:
                pos += 1
                continue
            found.add(pos // 3)
            pos += 3

    def regions(self, color, min_pixels=1):
        """Bounding boxes (x, y, w, h) of the 4-connected areas of exactly `color`, largest first."""
        left = self.matching(color)
        boxes = []
        while left:
            stack, n = [left.pop()], 0
            x0, y0, x1, y1 = self.width, self.height, -1, -1
            while stack:
                p = stack.pop()
                n += 1
                x, y = p % self.width, p // self.width
                x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
                near = [p - self.width, p + self.width]
                if x > 0:
                    near.append(p - 1)
                if x + 1 < self.width:
                    near.append(p + 1)
                for q in near:
                    if q in left:
                        left.remove(q)
                        stack.append(q)
            if n >= min_pixels:
                boxes.append(((x0, y0, x1 - x0 + 1, y1 - y0 + 1), n))
        boxes.sort(key=lambda b: -b[1])
        return [box for box, _ in boxes]

    def write_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.rgb)


def hex_color(text):
    """'#1F4FD8' -> (31, 79, 216)."""
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) for i in (0, 2, 4))
