#!/usr/bin/python3
"""Checks that the committed pictures are what resources/make-artwork.py draws today.

Redraws everything into a scratch folder and compares picture by picture: the same files, the
same sizes and the same pixels (within JPEG re-encoding noise). A hand-edited logo, a script
changed without regenerating, or a file the script no longer makes, all fail here.

Usage: check_artwork.py RESOURCES_DIR SCRATCH_DIR
Needs python3-pil and fonts-inter (run with /usr/bin/python3).
"""

import shutil
import subprocess
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageStat

GENERATED = ("Vexa32.jpg", "Vexa64.jpg", "icons")
# Another build of the JPEG and PNG libraries may move a pixel by a few levels; a change to
# the drawing moves many pixels by more.
PIXEL_TOLERANCE = 4  # levels out of 255, in any channel
MAX_CHANGED_SHARE = 0.005


def frames(path):
    """Every image in a file by its size: icon files hold several."""
    with Image.open(path) as image:
        sizes = image.info.get("sizes")
        if not sizes:
            return {image.size: image.convert("RGBA")}
    result = {}
    for size in sizes:
        with Image.open(path) as image:
            image.size = size
            image.load()
            result[size] = image.convert("RGBA")
    return result


def changed_share(a, b):
    channels = ImageChops.difference(a, b).split()
    largest = channels[0]
    for channel in channels[1:]:
        largest = ImageChops.lighter(largest, channel)
    changed = largest.point(lambda level: 255 if level > PIXEL_TOLERANCE else 0)
    return ImageStat.Stat(changed).mean[0] / 255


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

    failures = []
    committed, drawn = files(resources), files(scratch)
    if committed != drawn:
        failures.append(f"file lists differ: committed {committed}, drawn {drawn}")
    for relative in sorted(set(committed) & set(drawn)):
        old, new = frames(resources / relative), frames(scratch / relative)
        if sorted(old) != sorted(new):
            failures.append(f"{relative}: sizes {sorted(old)} committed, {sorted(new)} drawn")
            continue
        for size in old:
            share = changed_share(old[size], new[size])
            if share > MAX_CHANGED_SHARE:
                failures.append(f"{relative} {size}: {share:.1%} of the pixels changed")
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(committed)} files compared; {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
