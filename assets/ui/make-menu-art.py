#!/usr/bin/python3
"""Makes the title screen's pictures (Debian's python3-pil and rsvg-convert;
for making these files only, building and testing never run it).

    /usr/bin/python3 assets/ui/make-menu-art.py SHOT.png

SHOT.png is a screenshot of the house taken in the game itself (see
README.md); from it come the first map page's picture and the blurred,
darkened backdrop behind the whole menu. The rest is drawn here, with fixed
noise seeds, so two runs give the same files.
"""
import os
import random
import subprocess
import sys

from PIL import Image, ImageChops, ImageDraw, ImageEnhance, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#ebe4d2"  # the icons' bone-coloured ink


def svg_icon(name, body, size=96):
    svg = f"""<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 100 100">
  <defs><filter id="halo"><feGaussianBlur stdDeviation="3"/></filter></defs>
  <g filter="url(#halo)" opacity="0.8">{body.replace('INK', '#000')}</g>
  {body.replace('INK', INK)}
</svg>"""
    path = os.path.join(HERE, name)
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", path], input=svg.encode(), check=True)


def icons():
    star = ("<polygon points='50,8 61,38 93,38 67,57 77,89 50,70 23,89 33,57 7,38 39,38' "
            "fill='INK' stroke='INK' stroke-width='3' stroke-linejoin='round'/>")
    svg_icon("star.png", star)
    coin = ("<circle cx='50' cy='50' r='40' fill='none' stroke='INK' stroke-width='9'/>"
            "<circle cx='50' cy='50' r='24' fill='none' stroke='INK' stroke-width='5'/>"
            "<rect x='45' y='32' width='10' height='36' fill='INK'/>")
    svg_icon("coin.png", coin)
    # The previous-page arrow is the next-page one turned round.
    Image.open(os.path.join(HERE, "resume.png")).transpose(Image.FLIP_LEFT_RIGHT).save(os.path.join(HERE, "arrow-left.png"))


def vignette(w=320, h=180):
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        for x in range(w):
            dx = (x + 0.5) / w * 2 - 1
            dy = (y + 0.5) / h * 2 - 1
            d = min(1.0, (dx * dx * 0.8 + dy * dy) ** 0.5 / 1.2)
            a = d * d * (3 - 2 * d)  # smooth from the middle to the corners
            a = max(a, (y / h) ** 3 * 0.6)  # and heavier towards the floor
            px[x, y] = (0, 0, 0, int(235 * min(1.0, a)))
    img.save(os.path.join(HERE, "vignette.png"), optimize=True)


def fog(w=640, h=360, seed=7):
    """A page still to come: cold fog over nothing."""
    rnd = random.Random(seed)
    small = Image.new("L", (w // 16, h // 16))
    small.putdata([rnd.randint(0, 255) for _ in range(small.width * small.height)])
    cloud = small.resize((w, h), Image.BICUBIC).filter(ImageFilter.GaussianBlur(18))
    grain = Image.new("L", (w, h))
    grain.putdata([rnd.randint(0, 40) for _ in range(w * h)])
    base = ImageChops.add(ImageEnhance.Contrast(cloud).enhance(1.6), grain, scale=1.2)
    tint = Image.merge("RGB", [base.point(lambda v: v * 0.30), base.point(lambda v: v * 0.33), base.point(lambda v: v * 0.40)])
    # The ground: the fog fades into darkness towards the bottom.
    mask = Image.new("L", (w, h))
    mask.putdata([int(255 * max(0.0, (y / h - 0.55) / 0.45) ** 1.5) for y in range(h) for _ in range(w)])
    tint = Image.composite(Image.new("RGB", (w, h), (5, 5, 7)), tint, mask)
    tint.save(os.path.join(HERE, "map-soon.jpg"), quality=85)


def logo(w=1024, h=256, seed=13):
    """The title: ZIRNA in a heavy serif, blood red, worn at the edges and running at the foot."""
    from PIL import ImageFont
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Bold.ttf", 190)
    ink = Image.new("L", (w, h))
    d = ImageDraw.Draw(ink)
    d.text((22, 8), "ZIRNA", font=font, fill=255)
    rnd = random.Random(seed)
    box = ink.getbbox()
    # Drips from the foot of the letters.
    for _ in range(14):
        x = rnd.randint(box[0] + 10, box[2] - 10)
        foot = max((y for y in range(box[1], box[3]) if ink.getpixel((x, y)) > 128), default=None)
        if foot is None:
            continue
        length = rnd.randint(12, 46)
        width = rnd.randint(3, 6)
        d.rounded_rectangle([x - width // 2, foot - 4, x + width // 2, foot + length], radius=width // 2, fill=255)
        d.ellipse([x - width, foot + length - width, x + width, foot + length + width], fill=255)
    # Wear: small bites out of the ink.
    wear = Image.new("L", (w // 4, h // 4))
    wear.putdata([255 if rnd.random() < 0.06 else 0 for _ in range(wear.width * wear.height)])
    wear = wear.resize((w, h), Image.BICUBIC).filter(ImageFilter.GaussianBlur(1.5)).point(lambda v: 255 if v > 110 else 0)
    ink = ImageChops.subtract(ink, wear)
    red = Image.new("RGBA", (w, h), (176, 14, 10, 255))
    glyphs = Image.new("RGBA", (w, h))
    glyphs.paste(red, mask=ink)
    halo = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    halo.paste(Image.new("RGBA", (w, h), (0, 0, 0, 230)), mask=ink.filter(ImageFilter.GaussianBlur(7)))
    out = Image.alpha_composite(halo, glyphs)
    out.crop((0, 0, min(w, box[2] + 30), h)).save(os.path.join(HERE, "logo.png"), optimize=True)


def from_shot(shot):
    img = Image.open(shot).convert("RGB")
    w, h = img.size
    # 16:9 from the middle of the shot, 1024 wide (the page shows it at up to 985 pixels).
    cw = min(w, h * 16 // 9)
    ch = cw * 9 // 16
    img = img.crop(((w - cw) // 2, (h - ch) // 2, (w + cw) // 2, (h + ch) // 2)).resize((1024, 576), Image.LANCZOS)
    img.save(os.path.join(HERE, "menu-house.jpg"), quality=88)
    back = img.filter(ImageFilter.GaussianBlur(6))
    back = ImageEnhance.Brightness(back).enhance(0.55)
    back = ImageEnhance.Color(back).enhance(0.6)
    back.save(os.path.join(HERE, "menu-backdrop.jpg"), quality=82)


if __name__ == "__main__":
    icons()
    vignette()
    fog()
    logo()
    if len(sys.argv) > 1:
        from_shot(sys.argv[1])
