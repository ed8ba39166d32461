"""Makes the made-up fabric photos of the README's picture with photos, docs/photos/*.jpg: six
prints drawn with PIL from a fixed seed, each 400 x 300 pixels like a photo, so that quiltsvg crops
it. Run with Debian's python3, which has PIL: /usr/bin/python3 docs/fabricphotos.py
"""
import os
import random

from PIL import Image, ImageDraw, ImageFilter

SIZE = (400, 300)
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'photos')


def woven(colour, rng, grain=0.18):
    """A plain cloth of a colour with the noise of its weave and of the camera."""
    noise = Image.frombytes('L', SIZE, rng.randbytes(SIZE[0] * SIZE[1])).convert('RGB')
    return Image.blend(Image.new('RGB', SIZE, colour), noise, grain).filter(ImageFilter.SMOOTH)


def batik(rng):
    im = woven((40, 70, 40), rng)
    d = ImageDraw.Draw(im)
    for _ in range(70):
        x, y, r = rng.randrange(SIZE[0]), rng.randrange(SIZE[1]), rng.randrange(6, 30)
        d.ellipse([x - r, y - r // 2, x + r, y + r // 2], fill=(90 + rng.randrange(40), 130, 60))
    return im.filter(ImageFilter.GaussianBlur(1.5))


def dots(rng):
    im = woven((180, 70, 20), rng)
    d = ImageDraw.Draw(im)
    for y in range(10, SIZE[1], 28):
        for x in range(10 + (y // 28 % 2) * 14, SIZE[0], 28):
            d.ellipse([x - 5, y - 5, x + 5, y + 5], fill=(240, 225, 190))
    return im


def stripes(rng):
    im = woven((30, 40, 100), rng)
    d = ImageDraw.Draw(im)
    for x in range(0, SIZE[0], 24):
        d.rectangle([x, 0, x + 7, SIZE[1]], fill=(225, 225, 235))
    return im.rotate(8, fillcolor=(30, 40, 100))


def plaid(rng):
    im = woven((220, 170, 40), rng)
    over = Image.new('RGB', SIZE, (40, 90, 60))
    mask = Image.new('L', SIZE, 0)
    d = ImageDraw.Draw(mask)
    for k in range(0, max(SIZE), 50):
        d.rectangle([k, 0, k + 12, SIZE[1]], fill=110)
        d.rectangle([0, k, SIZE[0], k + 12], fill=110)
    return Image.composite(over, im, mask)


def floral(rng):
    im = woven((200, 120, 150), rng)
    d = ImageDraw.Draw(im)
    for _ in range(30):
        x, y = rng.randrange(SIZE[0]), rng.randrange(SIZE[1])
        for k in range(5):
            dx, dy = [(0, -9), (9, -3), (6, 8), (-6, 8), (-9, -3)][k]
            d.ellipse([x + dx - 6, y + dy - 6, x + dx + 6, y + dy + 6], fill=(245, 220, 225))
        d.ellipse([x - 4, y - 4, x + 4, y + 4], fill=(230, 180, 40))
    return im


def muslin(rng):
    return woven((236, 228, 208), rng, grain=0.1)


PRINTS = [('moss-batik', batik), ('rust-dots', dots), ('navy-stripe', stripes), ('gold-plaid', plaid),
          ('rose-floral', floral), ('muslin', muslin)]


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, make in PRINTS:
        rng = random.Random(name)
        make(rng).save(os.path.join(HERE, name + '.jpg'), quality=80)


if __name__ == '__main__':
    main()
