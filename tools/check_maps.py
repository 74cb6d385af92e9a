#!/usr/bin/python3
"""Checks the map artwork in resources/maps against layout.json and prints a summary.

For every picture: the SVG parses, its size and viewBox equal its rectangle, and its drawn
shape stays inside the rectangle. For every screen: no two shapes overlap, each "inside"
point lies at least 3 px deep in its own shape and in no other, every region has a 6 x 6 px
square to click, and the town labels stay inside the window. With --preview DIR it also
renders each screen and the map of Australia to PNG files (needs rsvg-convert).

Needs Debian's python3-shapely. Usage: tools/check_maps.py [--preview DIR]
Exit status 1 when a check fails.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

from shapely import affinity
from shapely.geometry import Point, Polygon, box
from shapely.ops import unary_union

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAPS = os.path.join(REPO, 'resources', 'maps')
SVG_NS = '{http://www.w3.org/2000/svg}'
CLIENT_W, CLIENT_H = 792, 546
OVERLAP_TOLERANCE = 0.05      # px2; shared edges computed twice differ in the last digits

REGIONS = {
    'QLD': {1: 'Coastal South East', 2: 'Darling Downs and Burnett', 3: 'Wet Tropical Coast', 4: 'Dry Subtropics'},
    'NSW': {5: 'Northern Tablelands', 6: 'Northern Slopes and Plains', 7: 'North Coast',
            8: 'Southern Slopes and Plains', 9: 'South Coast', 10: 'Central and Southern Tablelands'},
    'VIC': {11: 'South West', 12: 'Wimmera', 13: 'Central and North East', 14: 'North Central',
            15: 'East Gippsland', 16: 'West Gippsland'},
    'TAS': {17: 'North East', 18: 'North West', 19: 'Midlands/East Coast', 20: 'North', 21: 'South'},
    'SA': {22: 'South East', 23: 'Lower Murray', 24: 'Adelaide Hills', 25: 'Kangaroo Island'},
    'WA': {26: 'South West', 27: 'South Coast', 28: 'Great Southern', 29: 'West Midlands'},
}
TOWNS = {
    'QLD': [('Cairns', False), ('Townsville', False), ('Mackay', False), ('Rockhampton', False), ('Brisbane', True)],
    'NSW': [('Coffs Harbour', False), ('Newcastle', False), ('Sydney', True), ('Bega', False)],
    'VIC': [],
    'TAS': [('Smithton', False), ('Burnie', False), ('Launceston', False), ('Hamilton', False), ('Hobart', True)],
    'SA': [('Adelaide', True), ('Murray Bridge', False), ('Mt. Gambier', False), ('Kangaroo Is.', False)],
    'WA': [('Perth', True), ('Geraldton', False), ('Pemberton', False), ('Albany', False)],
}
STATE_KEYS = ['WA', 'NT', 'SA', 'QLD', 'NSW', 'VIC', 'TAS']


class Failures:
    def __init__(self):
        self.items = []

    def check(self, condition, message):
        if not condition:
            self.items.append(message)
        return condition


def parse_path(d):
    """Polygons of an SVG path made of absolute M, L and Z commands, combined even-odd."""
    tokens = re.findall(r'[A-Za-z]|-?\d*\.?\d+(?:[eE][-+]?\d+)?', d)
    rings, current, numbers = [], [], []
    for tok in tokens:
        if tok.isalpha():
            if tok not in 'MLZ':
                raise ValueError('path command %s is not used by the map artwork' % tok)
            if tok in 'MZ' and current:
                rings.append(current)
                current = []
            continue
        numbers.append(float(tok))
        if len(numbers) == 2:
            current.append(tuple(numbers))
            numbers = []
    if current:
        rings.append(current)
    shape = Polygon()
    for ring in rings:
        if len(ring) >= 3:
            shape = shape.symmetric_difference(Polygon(ring).buffer(0))
    return shape


def load_picture(path, rect, fails):
    """The picture's filled shape in screen coordinates, or None."""
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as err:
        fails.check(False, '%s: does not parse (%s)' % (path, err))
        return None
    l, t, w, h = rect
    name = os.path.relpath(path, MAPS)
    fails.check(root.get('width') == str(w) and root.get('height') == str(h),
                '%s: size %sx%s, rectangle %dx%d' % (name, root.get('width'), root.get('height'), w, h))
    fails.check(root.get('viewBox') == '0 0 %d %d' % (w, h), '%s: viewBox %s' % (name, root.get('viewBox')))
    fills = [p for p in root.iter(SVG_NS + 'path') if p.get('fill', 'black') != 'none']
    if not fails.check(fills, '%s: nothing filled' % name):
        return None
    try:
        shape = unary_union([parse_path(p.get('d', '')) for p in fills])
    except ValueError as err:
        fails.check(False, '%s: %s' % (name, err))
        return None
    fails.check(shape.within(box(0, 0, w, h).buffer(1e-6)), '%s: drawn outside its rectangle' % name)
    for text in root.iter(SVG_NS + 'text'):
        fails.check(text.get('font-family') == 'Liberation Sans', '%s: text not in Liberation Sans' % name)
    return affinity.translate(shape, l, t)


def check_group(title, pictures, fails, square=()):
    """pictures: list of (label, shape, inside); the labels in `square` must also have a 6 x 6
    px square around their inside point."""
    for i, (a, sa, _) in enumerate(pictures):
        for b, sb, _ in pictures[i + 1:]:
            overlap = sa.intersection(sb).area
            fails.check(overlap <= OVERLAP_TOLERANCE, '%s: %s and %s overlap by %.2f px2' % (title, a, b, overlap))
    for label, shape, inside in pictures:
        x, y = inside
        pt = Point(x, y)
        fails.check(shape.contains(pt) and pt.distance(shape.boundary) >= 3,
                    '%s: inside point %s of %s is not 3 px deep in it' % (title, inside, label))
        for other, so, _ in pictures:
            if other != label:
                fails.check(not so.contains(pt), '%s: inside point of %s lies in %s' % (title, label, other))
        if label in square:
            fails.check(box(x - 3, y - 3, x + 3, y + 3).within(shape),
                        '%s: %s has no 6 x 6 square around its inside point' % (title, label))


def check_australia(layout, fails):
    aus = layout['australia']
    fails.check(aus['size'] == [360, 320], 'australia: size %s' % aus['size'])
    keys = [s['key'] for s in aus['states']]
    fails.check(keys == STATE_KEYS, 'australia: states %s' % keys)
    pictures = []
    for state in aus['states']:
        l, t, w, h = state['rect']
        fails.check(l >= 0 and t >= 0 and l + w <= 360 and t + h <= 320, 'australia: %s outside the map' % state['key'])
        shape = load_picture(os.path.join(MAPS, state['file']), state['rect'], fails)
        if shape is not None:
            pictures.append((state['key'], shape, state['inside']))
    check_group('australia', pictures, fails)
    whole = unary_union([s for _, s, _ in pictures])
    return '%d states, %.0f px2 of land drawn' % (len(pictures), whole.area)


def check_screen(key, screen, fails):
    pictures = []
    numbers = {}
    for region in screen['regions']:
        numbers.setdefault(region['no'], region['name'])
        shape = load_picture(os.path.join(MAPS, region['file']), region['rect'], fails)
        if shape is not None:
            pictures.append((os.path.basename(region['file']), shape, region['inside']))
    fails.check(numbers == REGIONS[key], '%s: regions %s' % (key, numbers))
    np_ = screen['nonpasture']
    regions = [label for label, _, _ in pictures]
    shape = load_picture(os.path.join(MAPS, np_['file']), np_['rect'], fails)
    if shape is not None:
        pictures.append(('nonpasture.svg', shape, np_['inside']))
    check_group(key, pictures, fails, square=regions)
    # 7 px a character is wider than any of these names in 9 pt Liberation Sans
    labels = [box(t['x'], t['y'], t['x'] + 7 * len(t['text']) + 2, t['y'] + 13) for t in screen['towns']]
    for label, _, inside in pictures:
        fails.check(not any(lb.contains(Point(*inside)) for lb in labels),
                    '%s: inside point of %s lies under a town label' % (key, label))
    towns = [(t['text'], t['bold']) for t in screen['towns']]
    fails.check(towns == TOWNS[key], '%s: towns %s' % (key, towns))
    for town, lb in zip(screen['towns'], labels):
        fails.check(lb.within(box(0, 0, CLIENT_W, CLIENT_H)), '%s: label %s leaves the window' % (key, town['text']))
    for entry in screen['regions'] + [np_]:
        l, t, w, h = entry['rect']
        fails.check(box(l, t, l + w, t + h).within(box(0, 0, CLIENT_W, CLIENT_H)),
                    '%s: %s lies outside the window' % (key, entry['file']))
    smallest = min((p for p in pictures if p[0] in regions), key=lambda p: p[1].area)
    return '%d region pictures, smallest %s (%.0f px2), %d town labels' % (
        len(regions), smallest[0], smallest[1].area, len(towns))


# ----------------------------------------------------------------------------------------------
# Previews

def svg_body(path):
    with open(path, encoding='utf-8') as f:
        text = f.read()
    return re.sub(r'^.*?<svg[^>]*>|</svg>\s*$', '', text, flags=re.S)


def nested(entry):
    l, t, w, h = entry['rect']
    return '<svg x="%d" y="%d" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>' % (
        l, t, w, h, w, h, svg_body(os.path.join(MAPS, entry['file'])))


def render(svg_text, png_path):
    svg_path = png_path[:-4] + '.svg'
    with open(svg_path, 'w', encoding='utf-8') as f:
        f.write(svg_text)
    subprocess.run(['rsvg-convert', '-o', png_path, svg_path], check=True)


def preview(layout, folder):
    os.makedirs(folder, exist_ok=True)
    aus = layout['australia']
    w, h = aus['size']
    parts = ['<rect width="%d" height="%d" fill="#ece9e4"/>' % (w, h)]
    parts += [nested(s) for s in aus['states']]
    render('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (w, h, ''.join(parts)),
           os.path.join(folder, 'australia.png'))
    for key, screen in layout['screens'].items():
        parts = ['<rect width="%d" height="%d" fill="#f0f0f0"/>' % (CLIENT_W, CLIENT_H),
                 '<text x="396" y="36" text-anchor="middle" font-family="Liberation Sans" font-size="24" '
                 'font-weight="bold" fill="#0000c0">%s</text>' % screen['heading']]
        parts.append(nested(screen['nonpasture']))
        parts += [nested(r) for r in screen['regions']]
        for town in screen['towns']:
            parts.append('<text x="%d" y="%.1f" font-family="Liberation Sans" font-size="10.67" %s fill="#000">'
                         '%s</text>' % (town['x'] + 1, town['y'] + 10.5, 'font-weight="bold"' if town['bold'] else '',
                            town['text']))
        render('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>'
               % (CLIENT_W, CLIENT_H, ''.join(parts)), os.path.join(folder, key + '.png'))
        # the same with every picture's rectangle and inside point, to judge the fit
        for entry in screen['regions'] + [screen['nonpasture']]:
            l, t, w, h = entry['rect']
            name = os.path.basename(entry['file'])[:-4]
            parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#d00000" stroke-width="0.6" '
                         'stroke-dasharray="3 2"/><text x="%d" y="%d" font-family="Liberation Sans" font-size="7" '
                         'fill="#d00000">%s</text><circle cx="%d" cy="%d" r="1.5" fill="#d00000"/>'
                         % (l, t, w, h, l + 2, t + 8, name, entry['inside'][0], entry['inside'][1]))
        render('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>'
               % (CLIENT_W, CLIENT_H, ''.join(parts)), os.path.join(folder, key + '-rectangles.png'))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--preview', metavar='DIR', help='also render PNG previews into DIR')
    args = parser.parse_args()
    with open(os.path.join(MAPS, 'layout.json'), encoding='utf-8') as f:
        layout = json.load(f)
    fails = Failures()
    print('australia: ' + check_australia(layout, fails))
    fails.check(sorted(layout['screens']) == sorted(REGIONS), 'screens %s' % sorted(layout['screens']))
    for key, screen in layout['screens'].items():
        print('%s: %s' % (key, check_screen(key, screen, fails)))
    if args.preview:
        preview(layout, args.preview)
        print('previews written to ' + args.preview)
    for message in fails.items:
        print('FAIL ' + message)
    print('%s: %d problem(s)' % ('FAILED' if fails.items else 'OK', len(fails.items)))
    return 1 if fails.items else 0


if __name__ == '__main__':
    sys.exit(main())
