#!/usr/bin/python3
"""Draws the Vexa mark and writes every picture made from it.

The mark: two overlapping circles, the two tests, whose shared area stands for what they
have in common; the larger carries the name, the smaller the root sign of the formula.

Writes, relative to this folder:
  Vexa32.jpg, Vexa64.jpg                         logos, twice the size of the canvases
                                                 that show them (139x135, 262x266)
  icons/hicolor/NxN/apps/<app id>.png            freedesktop icons, 16 to 256 px
  icons/Vexa.ico                                 Windows icon group: 48, 32, 16 px paletted,
                                                 256, 48, 32, 16 px with alpha
  icons/Vexa.icns                                macOS icon, 32 to 1024 px

Needs Debian's python3-pil and fonts-inter. The outputs are committed: the build never runs
this; after redrawing them with another fonts-inter, set FONT_PACKAGE_VERSION to its version.
Usage: resources/make-artwork.py [output folder]
"""

import io
import struct
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFont

APP_ID = "org.vexacalc.Vexa"
FONT = "/usr/share/fonts/opentype/inter/InterDisplay-Bold.otf"
# The version of Debian's fonts-inter (Debian 12's) that drew the committed pictures: another
# version's glyphs differ a little, which the check tells apart from a change of the drawing.
FONT_PACKAGE_VERSION = "4.0~beta7+ds-1"

BLUE = (30, 76, 143)
TEAL = (34, 176, 160)
LENS = (20, 104, 128)
WHITE = (255, 255, 255)

# Geometry in units of the mark's square side, y downwards.
BIG = (0.40, 0.40, 0.38)  # centre x, centre y, radius
SMALL = (0.715, 0.715, 0.265)
SUPERSAMPLE = 4

LOGOS = {"Vexa32.jpg": (278, 270), "Vexa64.jpg": (524, 532)}
HICOLOR_SIZES = (16, 32, 48, 64, 128, 256)
# (size, bits per pixel) in the order the icon directory lists them.
ICO_IMAGES = ((48, 8), (32, 8), (16, 8), (256, 32), (48, 32), (32, 32), (16, 32))
ICNS_SIZES = (32, 64, 128, 256, 512, 1024)


def circle_mask(side, circle):
    cx, cy, r = (v * side for v in circle)
    mask = Image.new("L", (side, side), 0)
    ImageDraw.Draw(mask).ellipse((cx - r, cy - r, cx + r, cy + r), fill=255)
    return mask


def root_sign_mask(side, weight):
    """The root sign inside the small circle, as a stroked polyline."""
    cx, cy, r = SMALL
    points = [(-0.56, 0.06), (-0.40, -0.04), (-0.14, 0.48), (0.14, -0.44), (0.62, -0.44)]
    # Kept in the part of the small circle that the big one leaves free.
    dx, dy, scale = 0.12, 0.08, 0.9
    mask = Image.new("L", (side, side), 0)
    draw = ImageDraw.Draw(mask)
    scaled = [((cx + (dx + x * scale) * r) * side, (cy + (dy + y * scale) * r) * side)
              for x, y in points]
    width = round(weight * side)
    draw.line(scaled, fill=255, width=width, joint="curve")
    for x, y in (scaled[0], scaled[-1]):  # round caps
        draw.ellipse((x - width / 2, y - width / 2, x + width / 2, y + width / 2), fill=255)
    return mask


def name_mask(side, text, width, shift):
    """The name, centred in the part of the big circle clear of the overlap."""
    cx, cy, r = BIG
    font = ImageFont.truetype(FONT, round(0.30 * side))
    left, _, right, _ = font.getbbox(text)
    font = ImageFont.truetype(FONT, round(0.30 * side * width * r * side / (right - left)))
    mask = Image.new("L", (side, side), 0)
    ImageDraw.Draw(mask).text(
        ((cx + shift[0] * r) * side, (cy + shift[1] * r) * side),
        text, font=font, fill=255, anchor="mm",
    )  # fmt: skip
    return mask


def mark(side):
    """The mark on a transparent square of the given side, drawn supersampled."""
    big_side = side * SUPERSAMPLE
    big = circle_mask(big_side, BIG)
    small = circle_mask(big_side, SMALL)
    lens = ImageChops.multiply(big, small)
    if side >= 64:
        name = name_mask(big_side, "Vexa", width=1.30, shift=(-0.05, -0.18))
        white = ImageChops.lighter(name, root_sign_mask(big_side, weight=0.045))
    else:
        # Too small for the word to be read: its initial, and a heavier root sign.
        name = name_mask(big_side, "V", width=0.75, shift=(-0.12, -0.14))
        white = ImageChops.lighter(name, root_sign_mask(big_side, weight=0.075))

    picture = Image.new("RGBA", (big_side, big_side), (0, 0, 0, 0))
    for colour, mask in ((BLUE, big), (TEAL, small), (LENS, lens), (WHITE, white)):
        picture.paste(Image.new("RGBA", picture.size, colour + (255,)), mask=mask)
    alpha = ImageChops.lighter(big, small)
    picture.putalpha(alpha)
    return picture.resize((side, side), Image.Resampling.BOX)


def logo(width, height):
    side = min(width, height)
    square = mark(round(side * 0.94))
    canvas = Image.new("RGB", (width, height), WHITE)
    canvas.paste(square, ((width - square.width) // 2, (height - square.height) // 2), square)
    return canvas


def bmp_entry(image, bits):
    """One icon image as a DIB: XOR bitmap (32-bit BGRA or 8-bit paletted) and AND mask."""
    side = image.width
    alpha = image.getchannel("A")
    opaque = alpha.point(lambda a: 255 if a >= 128 else 0)
    if bits == 32:
        b, g, r, a = image.convert("RGBA").split()[2::-1] + (alpha,)
        rows = Image.merge("RGBA", (b, g, r, a)).tobytes()
        stride = side * 4
        palette = b""
    else:
        # Paletted images have no alpha: edges are blended onto white, the mask cuts the rest.
        flat = Image.new("RGB", image.size, WHITE)
        flat.paste(image, mask=image)
        indexed = flat.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=0)
        colours = indexed.getpalette()[: 256 * 3]
        colours += [0] * (256 * 3 - len(colours))
        palette = b"".join(
            bytes((colours[i + 2], colours[i + 1], colours[i], 0)) for i in range(0, 768, 3)
        )
        stride = (side + 3) // 4 * 4
        data = indexed.tobytes()
        rows = b"".join(data[y * side : (y + 1) * side].ljust(stride, b"\0") for y in range(side))
    xor = b"".join(rows[y * stride : (y + 1) * stride] for y in reversed(range(side)))
    mask_stride = (side + 31) // 32 * 4
    mask_rows = []
    for y in reversed(range(side)):
        bits_row = 0
        for x in range(side):
            bits_row = (bits_row << 1) | (0 if opaque.getpixel((x, y)) else 1)
        row = bits_row << (mask_stride * 8 - side)
        mask_rows.append(row.to_bytes(mask_stride, "big"))
    and_mask = b"".join(mask_rows)
    header = struct.pack(
        "<IiiHHIIiiII",
        40, side, side * 2, 1, bits, 0, len(xor) + len(and_mask), 0, 0,
        256 if bits == 8 else 0, 0,
    )  # fmt: skip
    return header + palette + xor + and_mask


def ico(images):
    """An icon file; the 256 px image is stored as PNG, as Windows expects at that size."""
    blobs = []
    for side, bits in ICO_IMAGES:
        if side == 256:
            png = io.BytesIO()
            images[side].save(png, "PNG", optimize=True)
            blobs.append(png.getvalue())
        else:
            blobs.append(bmp_entry(images[side], bits))
    out = struct.pack("<HHH", 0, 1, len(ICO_IMAGES))
    offset = 6 + 16 * len(ICO_IMAGES)
    for (side, bits), blob in zip(ICO_IMAGES, blobs):
        out += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, bits, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blobs)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    for name, size in LOGOS.items():
        logo(*size).save(out / name, "JPEG", quality=92, subsampling=0, optimize=True)

    icons = {side: mark(side) for side in set(HICOLOR_SIZES + ICNS_SIZES)}
    for side in HICOLOR_SIZES:
        folder = out / "icons" / "hicolor" / f"{side}x{side}" / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        icons[side].save(folder / f"{APP_ID}.png", optimize=True)
    (out / "icons" / "Vexa.ico").write_bytes(ico(icons))
    largest = icons[max(ICNS_SIZES)]
    largest.save(out / "icons" / "Vexa.icns", append_images=[icons[s] for s in ICNS_SIZES])


if __name__ == "__main__":
    main()
