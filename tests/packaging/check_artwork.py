#!/usr/bin/python3
"""Checks that the committed pictures are what resources/make-artwork.py draws today.

Redraws everything into a scratch folder and compares picture by picture: the same files, the
same sizes and the same pixels (within JPEG re-encoding noise). A hand-edited logo, a script
changed without regenerating, or a file the script no longer makes, all fail here.

With a fonts-inter other than the one that drew the pictures (Debian 13's 4.1 against Debian
12's 4.0 beta), the glyphs of the name differ by up to 4.5 % of a picture's pixels. There the
pixels around the name (where the script's drawing with and without it differ, widened by a
sixty-fourth of the side) are compared blurred, which a moved, resized or other name still
fails (one letter changed: 6.7 % of them against at most 3.0 % for the font alone), and every
other pixel as strictly as ever.

Usage: check_artwork.py RESOURCES_DIR SCRATCH_DIR
Needs python3-pil and fonts-inter (run with /usr/bin/python3).
"""

import importlib.util
import shutil
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageFilter, ImageStat

GENERATED = ("Vexa32.jpg", "Vexa64.jpg", "icons")
# Another build of the JPEG and PNG libraries may move a pixel by a few levels; a change to
# the drawing moves many pixels by more.
PIXEL_TOLERANCE = 4  # levels out of 255, in any channel
MAX_CHANGED_SHARE = 0.005
# Around the name, drawn with another version of the font: blurred by this radius, a pixel that
# moves by more than this many levels has changed, and this share of them may.
NAME_BLUR = 2
NAME_TOLERANCE = 96
NAME_MAX_CHANGED_SHARE = 0.05


def frames(path):
    """Every image in a file by its size: icon files hold several, each read from the file's own
    directory (choosing one by setting the image's size goes away in Pillow 12)."""
    with Image.open(path) as image:
        sizes = image.info.get("sizes")
        if not sizes:
            return {image.size: image.convert("RGBA")}
        directory = image.icns if hasattr(image, "icns") else image.ico
        return {size: directory.getimage(size).convert("RGBA") for size in sizes}


def changed(a, b, tolerance=PIXEL_TOLERANCE):
    """A mask of the pixels that differ by more than tolerance in any channel."""
    channels = ImageChops.difference(a, b).split()
    largest = channels[0]
    for channel in channels[1:]:
        largest = ImageChops.lighter(largest, channel)
    return largest.point(lambda level: 255 if level > tolerance else 0)


def share(mask, within=None):
    """The share of within's pixels (every pixel's by default) that mask has."""
    if within is None:
        return ImageStat.Stat(mask).mean[0] / 255
    count = within.histogram()[255]
    return ImageChops.multiply(mask, within).histogram()[255] / count if count else 0.0


def on_white(image):
    canvas = Image.new("RGBA", image.size, (255, 255, 255, 255))
    canvas.alpha_composite(image)
    return canvas.convert("RGB")


def font_package_version():
    found = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "fonts-inter"],
                           capture_output=True, text=True)  # fmt: skip
    return found.stdout if found.returncode == 0 else None


def draw_without_name(script, scratch):
    """The script's pictures with the name left out, to find where the name is drawn."""
    found = importlib.util.spec_from_file_location("make_artwork", script)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    module.name_mask = lambda side, *_args, **_kwargs: Image.new("L", (side, side), 0)
    scratch.mkdir(parents=True)
    arguments, sys.argv = sys.argv, [str(script), str(scratch)]
    try:
        module.main()
    finally:
        sys.argv = arguments
    return module.FONT_PACKAGE_VERSION


def differences_beside_the_font(committed, drawn, unnamed):
    """What differs between two drawings of the mark beyond what another font's glyphs make:
    strictly away from the name, blurred around it. Empty when only the glyphs differ."""
    committed, drawn, unnamed = on_white(committed), on_white(drawn), on_white(unnamed)
    widen = 2 * max(1, min(drawn.size) // 64) + 1
    name = changed(drawn, unnamed).filter(ImageFilter.MaxFilter(widen))
    failures = []
    away = ImageChops.subtract(changed(committed, drawn), name)
    if share(away) > MAX_CHANGED_SHARE:
        failures.append(f"{share(away):.1%} of the pixels away from the name changed")
    blurred = changed(committed.filter(ImageFilter.GaussianBlur(NAME_BLUR)),
                      drawn.filter(ImageFilter.GaussianBlur(NAME_BLUR)), NAME_TOLERANCE)
    if share(blurred, name) > NAME_MAX_CHANGED_SHARE:
        failures.append(f"{share(blurred, name):.1%} of the pixels around the name changed"
                        " beyond another font's glyphs")
    return failures


def main():
    resources, scratch = Path(sys.argv[1]), Path(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    subprocess.run([sys.executable, str(resources / "make-artwork.py"), str(scratch)], check=True)

    def files(root):
        found = []
        for name in GENERATED:
            path = root / name
            found += [path] if path.is_file() else [p for p in path.rglob("*") if p.is_file()]
        return sorted(p.relative_to(root) for p in found)

    unnamed = scratch / "without-name"
    drawn_with = draw_without_name(resources / "make-artwork.py", unnamed)
    installed = font_package_version()
    other_font = installed != drawn_with
    if other_font:
        print(f"fonts-inter {installed} installed, the pictures drawn with {drawn_with}: the"
              " name's glyphs may differ, the pixels around it are compared blurred")

    failures = []
    font_only = 0
    committed, drawn = files(resources), files(scratch)
    if committed != drawn:
        failures.append(f"file lists differ: committed {committed}, drawn {drawn}")
    for relative in sorted(set(committed) & set(drawn)):
        old, new = frames(resources / relative), frames(scratch / relative)
        if sorted(old) != sorted(new):
            failures.append(f"{relative}: sizes {sorted(old)} committed, {sorted(new)} drawn")
            continue
        without_name = frames(unnamed / relative)
        for size in old:
            strict = share(changed(old[size], new[size]))
            if strict <= MAX_CHANGED_SHARE:
                continue
            beyond = (differences_beside_the_font(old[size], new[size], without_name[size])
                      if other_font else [])  # fmt: skip
            if other_font and not beyond:
                font_only += 1
                continue
            failures += [f"{relative} {size}: {strict:.1%} of the pixels changed"] + [
                f"{relative} {size}: {failure}" for failure in beyond]
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(committed)} files compared; {len(failures)} differences"
          + (f"; {font_only} pictures differ in the name's glyphs alone" if font_only else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
