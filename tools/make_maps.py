#!/usr/bin/python3
"""Builds the map artwork: the map of Australia on Farm Information and the six state maps.

The state outlines come from Natural Earth (public domain, longitude/latitude). They are
projected equirectangularly (longitude scaled by the cosine of the mid-latitude), simplified
with Douglas-Peucker along shared arcs (so neighbouring states keep identical borders) and
written as SVG pictures, one per clickable widget, together with resources/maps/layout.json,
which tells the program where each picture goes, where to click it and where the town
labels go.

On a state map every picture has a fixed rectangle. The state is scaled and placed so that
it fits the union of that screen's rectangles as well as possible (see fit_projection). The
outline is then divided among the pictures on a fine raster: each cell goes to the region
whose seed towns are nearest, among the regions whose rectangles contain it, with a penalty
near a rectangle's edge and a gentle wobble so that borders look drawn rather than ruled.
The raster borders are traced, simplified and cut with the outline; leftovers and thin
spikes go to a neighbour whose rectangle holds them. Every piece thus lies inside its own
rectangle and no two pieces overlap. Each picture paints only inside its shape (its stroke
is drawn on the inner side), because the program uses the painted alpha as the click mask.

Needs Debian's python3-shapely and python3-numpy. Usage (from the repository root):
    tools/make_maps.py [path/to/australia-states-ne50.geojson]
The default source is ../shared/data/australia-states-ne50.geojson. The output is
deterministic; tools/check_maps.py verifies it.
"""

import argparse
import json
import math
import os
import re
import sys
from collections import defaultdict

import numpy as np
from shapely import affinity
from shapely.geometry import LineString, MultiLineString, MultiPolygon, Point, Polygon, box, shape
from shapely.ops import linemerge, polygonize, polylabel, unary_union
from shapely.validation import make_valid

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SOURCE = os.path.join(os.path.dirname(REPO), 'shared', 'data', 'australia-states-ne50.geojson')
OUT = os.path.join(REPO, 'resources', 'maps')

CLIENT_W, CLIENT_H = 792, 546
AUSTRALIA_SIZE = (360, 320)
FIT_WEIGHTS = {'iou': 2.0, 'lost': 1.0, 'coast': 3.0, 'bbox': 2.0, 'anchor': 1.0}
ANCHOR_MARGIN = 3.0
RASTER = 0.5                  # px per cell of the raster that divides a state into regions
EDGE_RAMP = (1.5, 16.0)       # penalty slope and largest width (px) near a rectangle's edge
WOBBLE = 5.0                  # px
SPIKE_WIDTH = 4.0             # px; narrower bits of a region are handed to a neighbour
ARC_TOLERANCE = 0.8           # px, Douglas-Peucker on the borders between regions
LABEL_TOP_LIMIT = 52          # keep town labels clear of the screen heading
LABEL_PT = 9                  # town labels are 8-9 pt; place them for the larger size
PX_PER_PT = 96 / 72

NONPASTURE_NAME = 'Not a pasture based grazing region'
NONPASTURE_FILL = '#c8c8c8'
TEXT_COLOUR = '#202020'

# Flat, light tones of green, ochre and blue; neighbours get different entries.
REGION_PALETTE = ['#9cc47c', '#e2bd72', '#8cbdd3', '#c9d88f', '#d39a6a', '#79ad92', '#ead59c', '#a9bde0']

STATE_FILLS = {
    'WA': '#e0bb73', 'NT': '#cdc6b6', 'SA': '#a3c784', 'QLD': '#ecd59b',
    'NSW': '#8fbdd3', 'VIC': '#d59d6c', 'TAS': '#7fb395',
}
STATE_NAMES = {
    'WA': 'Western Australia', 'NT': 'Northern Territory', 'SA': 'South Australia', 'QLD': 'Queensland',
    'NSW': 'New South Wales', 'VIC': 'Victoria', 'TAS': 'Tasmania',
}
STATE_ORDER = ['WA', 'NT', 'SA', 'QLD', 'NSW', 'VIC', 'TAS']

# Each state screen: its regions with their pictures' rectangles (left, top, width, height in
# client pixels) and, per picture, seed towns (longitude, latitude) that pull the region's
# share of the outline towards them; the non-pasture rectangle and its seeds; anchors, places
# that must land inside a given picture's rectangle when the state is fitted to the screen;
# the town labels (text, longitude, latitude, bold, region that holds the town's dot) and,
# for Victoria, the town names drawn inside the region pictures.
SCREENS = {
    'WA': {
        'heading': 'Western Australia',
        'anchors': [(115.14, -34.37, 'region26'), (115.00, -33.55, 'region26'), (117.88, -35.02, 'region27'),
                    (121.89, -33.86, 'region27'), (117.55, -33.69, 'region28'), (115.86, -31.95, 'region29'),
                    (115.05, -30.30, 'region29')],
        'regions': [
            (26, 'South West', [(333, 456, 46, 39)], [[
                (116.03, -34.44), (115.64, -33.33), (115.35, -33.65), (115.07, -33.95), (116.15, -34.24),
                (116.14, -33.96), (116.73, -34.98), (115.20, -34.30)]]),
            (27, 'South Coast', [(375, 446, 106, 48)], [[
                (117.88, -35.02), (121.89, -33.86), (120.05, -33.58), (118.92, -33.94), (117.35, -34.96),
                (120.13, -33.95), (123.00, -33.90)]]),
            (28, 'Great Southern', [(355, 439, 64, 39)], [[
                (117.55, -33.69), (117.18, -32.93), (117.34, -33.31), (117.15, -33.83), (118.46, -33.10),
                (116.88, -33.03)]]),
            (29, 'West Midlands', [(320, 392, 43, 71)], [[
                (116.00, -31.30), (115.86, -31.95), (116.00, -30.64), (116.67, -31.65), (115.72, -32.53),
                (115.89, -33.08), (115.04, -30.30), (116.77, -31.89)]]),
        ],
        'nonpasture': ((280, 82, 268, 376), [
            (114.61, -28.78), (121.47, -30.75), (119.33, -31.23), (113.66, -24.88), (118.50, -26.60),
            (121.78, -32.20), (123.80, -31.00), (117.50, -29.50), (116.00, -29.00), (119.80, -32.50)]),
        'towns': [('Perth', 115.86, -31.95, True, 29), ('Geraldton', 114.61, -28.78, False, None),
                  ('Pemberton', 116.03, -34.44, False, 26), ('Albany', 117.88, -35.02, False, 27)],
    },
    'SA': {
        'heading': 'South Australia',
        'anchors': [(136.60, -35.95, 'region25'), (138.05, -35.75, 'region25'), (140.78, -37.83, 'region22'),
                    (139.27, -35.12, 'region23'), (138.60, -34.93, 'region24'), (138.62, -35.55, 'region24')],
        'regions': [
            (22, 'South East', [(484, 420, 51, 82)], [[
                (140.78, -37.83), (140.74, -36.96), (140.35, -37.60), (139.85, -36.83), (140.35, -36.10),
                (139.76, -37.16), (140.84, -37.38), (140.77, -36.31)]]),
            (23, 'Lower Murray', [(488, 384, 12, 24)], [[(139.27, -35.12), (139.46, -35.25), (139.31, -34.91)]]),
            (24, 'Adelaide Hills', [(453, 379, 32, 40)], [[
                (138.86, -35.07), (138.60, -34.93), (138.62, -35.55), (139.05, -34.77), (138.89, -35.26),
                (138.35, -35.46)]]),
            (25, 'Kangaroo Island', [(400, 416, 47, 21)], [[(137.25, -35.80), (137.64, -35.66), (136.80, -35.90)]]),
        ],
        'nonpasture': ((192, 96, 361, 332), [
            (138.00, -33.00), (140.75, -34.17), (140.90, -35.26), (137.60, -34.50), (135.80, -34.00),
            (136.00, -30.00), (131.00, -28.00), (139.50, -34.50), (139.00, -33.50), (140.20, -35.40)]),
        'island_labels': ['Kangaroo Is.'],
        'towns': [('Adelaide', 138.60, -34.93, True, 24), ('Murray Bridge', 139.27, -35.12, False, 23),
                  ('Mt. Gambier', 140.78, -37.83, False, 22), ('Kangaroo Is.', 137.25, -35.80, False, 25)],
    },
    'TAS': {
        'heading': 'Tasmania',
        'anchors': [(143.95, -39.85, 'region18'), (148.00, -40.00, 'region17'), (147.85, -39.80, 'region17'),
                    (145.12, -40.84, 'region18'), (147.14, -41.44, 'region17'), (148.30, -41.87, 'region19'),
                    (146.93, -43.16, 'region21'), (146.35, -41.18, 'region20')],
        'regions': [
            (17, 'North East', [(400, 156, 132, 183)], [[
                (147.52, -41.16), (147.14, -41.44), (148.24, -41.32), (147.39, -41.00), (146.82, -41.10),
                (148.00, -40.00), (147.97, -41.64), (147.12, -41.60), (147.80, -40.70)]]),
            (18, 'North West', [(237, 125, 108, 156)], [[
                (145.12, -40.84), (143.95, -39.85), (145.30, -40.76), (145.72, -40.99), (144.71, -40.91)]]),
            (19, 'Midlands/East Coast', [(372, 308, 142, 127)], [[
                (147.49, -42.03), (147.37, -42.30), (148.07, -42.12), (147.01, -42.38), (148.30, -41.87),
                (147.87, -42.56), (147.56, -42.78), (147.85, -43.05), (146.83, -42.55)]]),
            (20, 'North', [(326, 241, 79, 116)], [[
                (146.16, -41.16), (146.35, -41.18), (145.91, -41.05), (146.34, -41.38), (146.00, -41.55)]]),
            (21, 'South', [(377, 382, 61, 95)], [[
                (147.05, -43.03), (146.93, -43.16), (147.07, -43.15), (147.01, -43.31), (147.33, -42.88),
                (147.06, -42.78)]]),
        ],
        'nonpasture': ((280, 256, 138, 232), [
            (145.56, -42.08), (145.33, -42.15), (145.34, -41.88), (146.17, -42.10), (146.00, -43.00),
            (145.90, -43.30), (145.21, -41.50), (146.50, -41.90), (145.95, -41.68), (146.40, -42.70)]),
        'towns': [('Smithton', 145.12, -40.84, False, 18), ('Burnie', 145.91, -41.05, False, 20),
                  ('Launceston', 147.14, -41.44, False, 17), ('Hamilton', 146.83, -42.55, False, 19),
                  ('Hobart', 147.33, -42.88, True, None)],
    },
    'NSW': {
        'heading': 'New South Wales',
        'anchors': [(153.63, -28.64, 'region7'), (153.11, -30.30, 'region7'), (149.84, -36.67, 'region9'),
                    (149.97, -37.50, 'region9'), (146.92, -36.08, 'region8'), (151.67, -30.51, 'region5'),
                    (149.72, -34.75, 'region10'), (150.25, -30.98, 'region6'), (141.47, -31.95, 'nonpasture')],
        'regions': [
            (5, 'Northern Tablelands', [(435, 157, 119, 122)], [[
                (151.67, -30.51), (152.02, -29.05), (151.74, -29.74), (151.59, -30.98), (151.11, -29.77),
                (151.65, -30.10)]]),
            (6, 'Northern Slopes and Plains', [(334, 153, 174, 148)], [[
                (149.78, -30.33), (149.84, -29.47), (150.25, -30.98), (150.93, -31.09), (149.27, -31.27),
                (148.12, -30.02), (148.39, -30.95), (148.66, -31.71)]]),
            (7, 'North Coast', [(446, 153, 136, 193)], [[
                (153.11, -30.30), (153.28, -28.81), (152.93, -29.69), (152.83, -31.08), (152.91, -31.43),
                (152.46, -31.91), (151.78, -32.93), (151.55, -32.73), (150.89, -32.26), (151.95, -32.40)]]),
            (8, 'Southern Slopes and Plains', [(232, 264, 184, 188)], [[
                (147.37, -35.11), (146.04, -34.29), (144.85, -34.50), (144.96, -35.53), (146.92, -36.08),
                (148.01, -33.38), (147.20, -33.92), (147.15, -33.09), (146.55, -34.75), (148.30, -34.31),
                (147.19, -31.56), (143.56, -34.64)]]),
            (9, 'South Coast', [(395, 334, 91, 152)], [[
                (149.84, -36.67), (149.13, -36.24), (150.08, -35.91), (150.60, -34.88), (149.24, -36.91),
                (150.89, -34.42), (148.62, -36.42)]]),
            (10, 'Central and Southern Tablelands', [(371, 268, 101, 203)], [[
                (149.58, -33.42), (149.10, -33.28), (149.59, -32.60), (149.72, -34.75), (148.91, -34.84),
                (149.13, -35.28), (150.16, -33.48), (148.22, -35.30)]]),
        ],
        'nonpasture': ((160, 144, 270, 229), [
            (141.47, -31.95), (145.94, -30.09), (143.38, -31.56), (142.01, -29.43), (145.84, -31.50),
            (144.30, -32.90), (141.90, -34.10), (146.86, -29.96), (142.42, -32.39), (142.57, -33.38)]),
        'towns': [('Coffs Harbour', 153.11, -30.30, False, 7), ('Newcastle', 151.78, -32.93, False, 7),
                  ('Sydney', 151.21, -33.87, True, None), ('Bega', 149.84, -36.67, False, 9)],
    },
    'VIC': {
        'heading': 'Victoria',
        'anchors': [(142.48, -38.38, 'region11'), (142.20, -36.71, 'region12'), (144.28, -36.76, 'region14'),
                    (147.61, -37.82, 'region15'), (149.97, -37.50, 'region15'), (146.54, -38.20, 'region16'),
                    (146.40, -39.10, 'region16'), (146.31, -36.36, 'region13c'), (142.16, -34.19, 'nonpasture'),
                    (140.97, -35.50, 'nonpasture')],
        'regions': [
            (11, 'South West', [(157, 320, 227, 137)], [[
                (142.48, -38.38), (142.02, -37.74), (141.60, -38.34), (143.58, -38.34), (144.36, -38.15),
                (143.85, -37.56), (143.15, -38.23), (141.40, -37.58), (142.35, -37.65), (143.38, -37.43),
                (141.69, -37.60)]]),
            (12, 'Wimmera', [(160, 243, 148, 107)], [[
                (142.20, -36.71), (141.65, -36.33), (142.78, -37.06), (141.24, -36.38), (142.40, -36.25),
                (141.29, -37.04), (143.26, -36.62), (142.98, -36.37)]]),
            (13, 'Central and North East', [(331, 337, 150, 53), (385, 304, 124, 41), (448, 264, 116, 106)], [
                [(145.37, -37.66), (144.59, -37.49), (145.52, -37.65), (145.69, -37.75), (144.96, -37.81)],
                [(145.71, -37.19), (145.14, -37.03), (145.43, -37.21), (146.08, -37.05), (146.60, -37.20)],
                [(146.31, -36.36), (146.72, -36.56), (146.96, -36.73), (147.60, -37.10), (146.69, -36.36),
                 (147.90, -36.20)]]),
            (14, 'North Central', [(293, 192, 179, 169)], [[
                (144.28, -36.76), (144.75, -36.14), (143.55, -35.34), (143.92, -35.73), (144.22, -37.07),
                (143.74, -37.05), (145.40, -36.38), (145.05, -36.32), (145.65, -35.92), (145.16, -36.79),
                (145.23, -36.44)]]),
            (15, 'East Gippsland', [(488, 336, 167, 83)], [[
                (147.61, -37.82), (148.46, -37.70), (147.98, -37.88), (149.75, -37.55), (149.15, -37.57),
                (148.17, -37.50)]]),
            (16, 'West Gippsland', [(360, 339, 178, 148)], [[
                (146.54, -38.20), (145.93, -38.16), (145.95, -38.48), (146.20, -38.65), (145.59, -38.60),
                (145.49, -38.07), (146.68, -38.56), (146.38, -39.00), (145.21, -37.99)]]),
        ],
        'nonpasture': ((163, 104, 152, 150), [
            (142.16, -34.19), (142.32, -35.07), (142.85, -35.50), (142.37, -35.73), (141.18, -35.26),
            (142.77, -34.58)]),
        'towns': [],
        'inner_labels': [('Warrnambool', 142.48, -38.38, False, 11), ('Horsham', 142.20, -36.71, False, 12),
                         ('Wangaratta', 146.31, -36.36, False, 13), ('Bendigo', 144.28, -36.76, False, 14),
                         ('Bairnsdale', 147.61, -37.82, False, 15), ('Traralgon', 146.54, -38.20, False, 16),
                         ('Melbourne', 144.96, -37.81, True, None)],
    },
    'QLD': {
        'heading': 'Queensland',
        'anchors': [(145.77, -16.92, 'region3'), (149.19, -21.14, 'region4'), (153.03, -27.47, 'region1'),
                    (151.95, -27.56, 'region2'), (142.50, -10.70, 'nonpasture')],
        'regions': [
            (1, 'Coastal South East', [(474, 370, 47, 95)], [[
                (153.03, -27.47), (152.67, -26.19), (152.35, -24.87), (153.40, -28.02), (152.96, -26.63),
                (152.70, -25.54)]]),
            (2, 'Darling Downs and Burnett', [(426, 358, 72, 117)], [[
                (151.95, -27.56), (151.26, -27.18), (151.84, -26.54), (150.31, -28.55), (152.03, -28.21),
                (150.51, -24.40), (151.12, -24.86), (150.19, -26.66)]]),
            (3, 'Wet Tropical Coast', [(383, 200, 32, 82)], [[
                (145.77, -16.92), (145.25, -15.47), (145.48, -17.27), (146.03, -17.52), (146.16, -18.65)]]),
            (4, 'Dry Subtropics', [(395, 276, 89, 98)], [[
                (148.24, -20.01), (146.82, -19.26), (147.40, -19.57), (146.26, -20.08), (149.19, -21.14),
                (148.05, -22.00), (148.16, -23.53), (150.51, -23.38), (147.64, -22.82)]]),
        ],
        'nonpasture': ((265, 119, 206, 348), [
            (141.87, -12.63), (143.20, -13.95), (141.08, -17.67), (143.55, -18.29), (139.49, -20.73),
            (144.20, -20.85), (143.04, -22.39), (144.25, -23.44), (146.24, -26.40), (145.68, -28.07),
            (145.29, -23.55), (146.26, -24.88), (148.00, -26.00), (144.50, -15.50)]),
        'towns': [('Cairns', 145.77, -16.92, False, 3), ('Townsville', 146.82, -19.26, False, 4),
                  ('Mackay', 149.19, -21.14, False, 4), ('Rockhampton', 150.51, -23.38, False, 4),
                  ('Brisbane', 153.03, -27.47, True, 1)],
    },
}
SCREEN_ORDER = ['WA', 'SA', 'TAS', 'NSW', 'VIC', 'QLD']

# Advance widths of Liberation Sans (metric-compatible with Arial), per 1000 units of the em.
_REGULAR = dict(zip(' .abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ',
                    [278, 278, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, 556,
                     556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 667, 667, 722, 722, 667, 611, 778, 722,
                     278, 500, 667, 556, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611]))
_BOLD = dict(zip(' .abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ',
                 [278, 278, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611, 611,
                  611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 722, 722, 722, 722, 667, 611, 778, 722,
                  278, 556, 722, 611, 833, 722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611]))


def text_width(text, size_px, bold=False):
    table = _BOLD if bold else _REGULAR
    return sum(table.get(ch, 600) for ch in text) * size_px / 1000.0


# ----------------------------------------------------------------------------------------------
# Geometry helpers

def polygons(geom):
    """The polygons of any geometry, in a stable order."""
    if geom is None or geom.is_empty:
        return []
    if isinstance(geom, Polygon):
        return [geom]
    if hasattr(geom, 'geoms'):
        out = []
        for g in geom.geoms:
            out.extend(polygons(g))
        return out
    return []


def as_multipolygon(geom):
    polys = [p for p in polygons(geom) if p.area > 0]
    return MultiPolygon(polys) if polys else MultiPolygon()


def clean(geom):
    if not geom.is_valid:
        geom = make_valid(geom)
    return as_multipolygon(geom.buffer(0))


def douglas_peucker(points, tol):
    """Douglas-Peucker on an open polyline; both ends are kept. A closed polyline (first point
    equal to last) is split at the point farthest from its start."""
    n = len(points)
    if n < 3:
        return list(points)
    keep = [False] * n
    keep[0] = keep[-1] = True
    stack = [(0, n - 1)]
    while stack:
        a, b = stack.pop()
        if b <= a + 1:
            continue
        ax, ay = points[a]
        bx, by = points[b]
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        best, index = -1.0, -1
        for i in range(a + 1, b):
            px, py = points[i]
            d = math.hypot(px - ax, py - ay) if length == 0 else abs(dx * (py - ay) - dy * (px - ax)) / length
            if d > best:
                best, index = d, i
        if best > tol:
            keep[index] = True
            stack.append((a, index))
            stack.append((index, b))
    return [p for p, k in zip(points, keep) if k]


class Projection:
    """Equirectangular: x grows east by scale*cos(lat0) per degree, y grows south by scale."""

    def __init__(self, lat0, lon_mid, lat_mid, scale, cx, cy):
        self.c = math.cos(math.radians(lat0))
        self.lon_mid, self.lat_mid = lon_mid, lat_mid
        self.scale, self.cx, self.cy = scale, cx, cy

    def __call__(self, lon, lat):
        return (self.scale * self.c * (lon - self.lon_mid) + self.cx,
                -self.scale * (lat - self.lat_mid) + self.cy)

    def geometry(self, geom):
        s, c = self.scale, self.c
        return affinity.affine_transform(
            geom, [s * c, 0, 0, -s, self.cx - s * c * self.lon_mid, self.cy + s * self.lat_mid])


def simplify_shared(states, project, tol):
    """Projects and simplifies several MultiPolygons (lon/lat) at once. Rings are cut into arcs
    wherever the set of states along them changes; each arc is simplified once, so a border
    shared by two states stays identical in both."""
    owners = defaultdict(set)
    neighbours = defaultdict(set)
    for key, geom in states.items():
        for poly in polygons(geom):
            for ring in [poly.exterior] + list(poly.interiors):
                pts = list(ring.coords)
                for a, b in zip(pts, pts[1:]):
                    owners[(a, b) if a < b else (b, a)].add(key)
                    neighbours[a].add(b)
                    neighbours[b].add(a)
    cache = {}

    def arc_points(arc, tolerance):
        forward = arc[0] < arc[-1] or (arc[0] == arc[-1] and arc[1] <= arc[-2])
        canon = tuple(arc) if forward else tuple(reversed(arc))
        if (canon, tolerance) not in cache:
            cache[(canon, tolerance)] = douglas_peucker([project(*p) for p in canon], tolerance)
        out = cache[(canon, tolerance)]
        return out if forward else out[::-1]

    def ring_points(ring, tolerance):
        pts = list(ring.coords)[:-1]
        n = len(pts)

        def edge_owner(i):
            a, b = pts[i % n], pts[(i + 1) % n]
            return frozenset(owners[(a, b) if a < b else (b, a)])

        nodes = [i for i in range(n) if len(neighbours[pts[i]]) > 2 or edge_owner(i - 1) != edge_owner(i)]
        if not nodes:
            nodes = [min(range(n), key=lambda i: pts[i])]
        out = []
        for j, start in enumerate(nodes):
            end = nodes[(j + 1) % len(nodes)]
            span = (end - start) % n or n
            out.extend(arc_points([pts[(start + k) % n] for k in range(span + 1)], tolerance)[:-1])
        out.append(out[0])
        return out

    for tolerance in (tol, tol / 2, tol / 4, 0.0):
        result, ok = {}, True
        for key, geom in states.items():
            polys = []
            for poly in polygons(geom):
                shell = ring_points(poly.exterior, tolerance)
                if len(shell) < 4:
                    continue
                holes = [h for h in (ring_points(r, tolerance) for r in poly.interiors) if len(h) >= 4]
                p = Polygon(shell, holes)
                if not p.is_valid:
                    ok = False
                if p.area > 0:
                    polys.append(p)
            result[key] = MultiPolygon(polys)
        if ok:
            return result
    return {k: clean(v) for k, v in result.items()}


def interior_point(geom, half=3.0, avoid=None):
    """A point whose surrounding (2*half) square lies inside geom, as deep inside as found and
    clear of `avoid` (the town labels, which would catch a click); None when there is none.
    Integer coordinates."""
    avoid = avoid.buffer(2) if avoid is not None and not avoid.is_empty else None
    best, best_depth = None, -1.0
    for poly in sorted(polygons(geom), key=lambda p: -p.area):
        p = polylabel(poly, tolerance=0.05)
        candidates = [(round(p.x), round(p.y))]
        minx, miny, maxx, maxy = poly.bounds
        step = max(1, int(min(maxx - minx, maxy - miny) / 24))
        for x in range(int(minx), int(maxx) + 1, step):
            for y in range(int(miny), int(maxy) + 1, step):
                candidates.append((x, y))
        boundary = poly.boundary
        for x, y in candidates:
            pt = Point(x, y)
            if not poly.contains(pt) or (avoid is not None and avoid.contains(pt)):
                continue
            if not box(x - half, y - half, x + half, y + half).within(poly):
                continue
            depth = pt.distance(boundary)
            if depth > best_depth + 1e-9:
                best, best_depth = (x, y), depth
        if best is not None:
            return best
    return best


# ----------------------------------------------------------------------------------------------
# Source data

def load_states(path):
    with open(path, encoding='utf-8') as f:
        data = json.load(f)
    parts = defaultdict(list)
    for feature in data['features']:
        parts[feature['properties']['id']].append(shape(feature['geometry']))
    return {key: as_multipolygon(unary_union(geoms)) for key, geoms in parts.items()}


def drop_small_islands(geom, project, min_area):
    projected = project.geometry(geom)
    keep = [p for p, q in zip(polygons(geom), polygons(projected)) if q.area >= min_area]
    return MultiPolygon(keep)


# ----------------------------------------------------------------------------------------------
# SVG output

def fmt(v):
    s = '%.2f' % v
    s = s.rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


def path_data(geom, dx, dy):
    parts = []
    for poly in polygons(geom):
        for ring in [poly.exterior] + list(poly.interiors):
            pts = list(ring.coords)[:-1]
            parts.append('M' + 'L'.join('%s,%s' % (fmt(x - dx), fmt(y - dy)) for x, y in pts) + 'Z')
    return ''.join(parts)


def line_data(lines, dx, dy):
    parts = []
    for line in lines:
        pts = list(line.coords)
        if len(pts) < 2:
            continue
        closed = pts[0] == pts[-1]
        if closed:
            pts = pts[:-1]
        parts.append('M' + 'L'.join('%s,%s' % (fmt(x - dx), fmt(y - dy)) for x, y in pts) + ('Z' if closed else ''))
    return ''.join(parts)


def darker(colour, factor=0.58):
    r, g, b = (int(colour[i:i + 2], 16) for i in (1, 3, 5))
    return '#%02x%02x%02x' % (int(r * factor), int(g * factor), int(b * factor))


def stroke_lines(shape_, width, hidden=None):
    """The outline stroke is drawn just inside the shape, so that nothing is painted outside it
    (the painted alpha is the click mask). Edges along `hidden` (a geometry) are left out."""
    inner = shape_.buffer(-width / 2, join_style=2, mitre_limit=3)
    lines = []
    for poly in polygons(inner):
        for ring in [poly.exterior] + list(poly.interiors):
            lines.append(LineString(ring.coords))
    if hidden is not None and not hidden.is_empty and lines:
        cut = MultiLineString(lines).difference(hidden.buffer(width * 1.5))
        lines = [g for g in getattr(cut, 'geoms', [cut]) if isinstance(g, LineString) and not g.is_empty]
    return lines


def write_svg(path, rect, shape_, fill, extra='', hidden_edges=None, stroke_width=0.8):
    l, t, w, h = rect
    body = ['<path d="%s" fill="%s" fill-rule="evenodd" stroke="none"/>' % (path_data(shape_, l, t), fill)]
    lines = stroke_lines(shape_, stroke_width, hidden_edges)
    if lines:
        body.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
                    % (line_data(lines, l, t), darker(fill), fmt(stroke_width)))
    if extra:
        body.append(extra)
    doc = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n'
           % (w, h, w, h, '\n'.join(body)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(doc)


# ----------------------------------------------------------------------------------------------
# Map of Australia

def make_australia(states):
    width, height = AUSTRALIA_SIZE
    margin = 2
    # islands under 4 px2 at about the final scale are left out
    kept = {k: drop_small_islands(g, Projection(-27, 0, 0, 9.6, 0, 0), 4.0) for k, g in states.items()}
    allgeom = unary_union(list(kept.values()))
    minx, miny, maxx, maxy = allgeom.bounds
    lat0 = (miny + maxy) / 2
    probe = Projection(lat0, 0, 0, 1, 0, 0)
    w_deg, h_deg = (maxx - minx) * probe.c, maxy - miny
    scale = min((width - 2 * margin) / w_deg, (height - 2 * margin) / h_deg)
    proj = Projection(lat0, (minx + maxx) / 2, (miny + maxy) / 2, scale, width / 2, height / 2)
    shapes = simplify_shared(kept, proj, 0.35)
    entries = []
    for key in STATE_ORDER:
        geom = shapes[key]
        x0, y0, x1, y1 = geom.bounds
        l, t = max(0, math.floor(x0)), max(0, math.floor(y0))
        r, b = min(width, math.ceil(x1)), min(height, math.ceil(y1))
        rect = (l, t, r - l, b - t)
        write_svg(os.path.join(OUT, 'australia', key + '.svg'), rect, geom, STATE_FILLS[key])
        entries.append({'key': key, 'tooltip': STATE_NAMES[key], 'rect': list(rect),
                        'file': 'australia/%s.svg' % key, 'inside': list(interior_point(geom))})
    return {'size': [width, height], 'states': entries}


# ----------------------------------------------------------------------------------------------
# State maps

class Picture:
    def __init__(self, ident, no, name, rect, seeds, group):
        self.ident, self.no, self.name = ident, no, name
        self.rect = rect
        self.box = box(rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3])
        self.seeds_ll = seeds
        self.group = group           # pictures of one region share a group (and a colour)
        self.shape = MultiPolygon()
        self.seeds = []


def screen_pictures(cfg):
    pics = []
    for no, name, rects, seed_lists in cfg['regions']:
        for i, (rect, seeds) in enumerate(zip(rects, seed_lists)):
            suffix = 'abc'[i] if len(rects) > 1 else ''
            pics.append(Picture('region%d%s' % (no, suffix), no, name, rect, seeds, no))
    rect, seeds = cfg['nonpasture']
    pics.append(Picture('nonpasture', None, NONPASTURE_NAME, rect, seeds, 0))
    return pics


def fit_projection(outline, coast, pics, anchors):
    """Scale and offset that make the projected outline fit the union of the rectangles: high
    overlap, little coast cut off by the rectangles (a straight land border may be trimmed a
    little without showing), land reaching the edges of each region's rectangle, and the anchor
    places (capes, islands, towns) inside their pictures' rectangles."""
    union = unary_union([p.box for p in pics])
    ux0, uy0, ux1, uy1 = union.bounds
    minx, miny, maxx, maxy = outline.bounds
    lat0 = (miny + maxy) / 2
    c = math.cos(math.radians(lat0))
    coarse = outline.simplify(0.02)
    coast = coast.simplify(0.02)
    base = min((ux1 - ux0) / ((maxx - minx) * c), (uy1 - uy0) / (maxy - miny))
    lon_mid, lat_mid = (minx + maxx) / 2, (miny + maxy) / 2
    ucx, ucy = (ux0 + ux1) / 2, (uy0 + uy1) / 2
    rects = {p.ident: p.rect for p in pics}
    regions = [p for p in pics if p.no is not None]

    def projection(params):
        k, dx, dy = params
        return Projection(lat0, lon_mid, lat_mid, base * k, ucx + dx, ucy + dy)

    def cost(params):
        proj = projection(params)
        shape_ = proj.geometry(coarse)
        inter = shape_.intersection(union).area
        lost = (shape_.area - inter) / shape_.area
        iou = inter / shape_.union(union).area
        shore = proj.geometry(coast)
        coast_lost = shore.difference(union).length / shore.length
        # a region's rectangle is meant to be the bounding box of its land
        misfit = 0.0
        for pic in regions:
            l, t, w, h = pic.rect
            part = shape_.intersection(pic.box)
            if part.is_empty:
                misfit += 2.0
                continue
            x0, y0, x1, y1 = part.bounds
            misfit += (abs(x0 - l) + abs(y0 - t) + abs(l + w - x1) + abs(t + h - y1)) / (w + h)
        misfit /= len(regions)
        penalty = 0.0
        for lon, lat, ident in anchors:
            x, y = proj(lon, lat)
            l, t, w, h = rects[ident]
            m = ANCHOR_MARGIN
            ddx = max(l + m - x, 0, x - (l + w - m))
            ddy = max(t + m - y, 0, y - (t + h - m))
            penalty += ddx * ddx + ddy * ddy
        return (FIT_WEIGHTS['iou'] * (1 - iou) + FIT_WEIGHTS['lost'] * lost + FIT_WEIGHTS['coast'] * coast_lost
                + FIT_WEIGHTS['bbox'] * misfit + FIT_WEIGHTS['anchor'] * penalty / (100.0 * len(anchors)))

    # coarse grid first (the cost has local minima), then a pattern search from the best point
    best, params = None, None
    for k in [0.84 + 0.03 * i for i in range(11)]:
        for dx in range(-36, 37, 6):
            for dy in range(-36, 37, 6):
                value = cost([k, dx, dy])
                if best is None or value < best - 1e-12:
                    best, params = value, [k, dx, dy]
    steps = [0.015, 3.0, 3.0]
    while steps[1] > 0.1:
        improved = False
        for i in range(3):
            for sign in (1, -1):
                trial = list(params)
                trial[i] += sign * steps[i]
                value = cost(trial)
                if value < best - 1e-9:
                    params, best, improved = trial, value, True
        if not improved:
            steps = [s / 2 for s in steps]
    return projection(params)


def picture_groups(pics):
    """Pictures of one region side by side (region 13 has three), the non-pasture area last."""
    groups = []
    for pic in pics:
        if groups and pic.no is not None and groups[-1][0].group == pic.group:
            groups[-1].append(pic)
        else:
            groups.append([pic])
    return groups


def wobble(g, x, y):
    """A smooth field of a few pixels, different for every region, that gives the borders
    between regions a natural, hand-drawn course."""
    tau = 2 * math.pi
    p = 1.7 * g + 0.3
    return WOBBLE * (0.6 * np.sin(tau * x / 47 + p) * np.cos(tau * y / 39 + 2.3 * p)
                     + 0.4 * np.sin(tau * (x + 0.6 * y) / 23 + 3.1 * p))


def label_raster(groups, bounds):
    """For every raster cell: the group with the lowest score among the groups whose
    rectangles contain the cell (-1 where none does). The score is the distance to the
    group's nearest seed, plus a ramp that keeps borders off the rectangles' edges, plus the
    wobble."""
    x0, y0, x1, y1 = bounds
    r = RASTER
    nx, ny = int(round((x1 - x0) / r)), int(round((y1 - y0) / r))
    xs = x0 + r * (np.arange(nx) + 0.5)
    ys = y0 + r * (np.arange(ny) + 0.5)
    X, Y = np.meshgrid(xs, ys)
    best = np.full(X.shape, np.inf)
    label = np.full(X.shape, -1, dtype=int)
    for g, group in enumerate(groups):
        depth = np.full(X.shape, -np.inf)
        ramp = np.zeros(X.shape)
        for pic in group:
            l, t, w, h = pic.rect
            d = np.minimum.reduce([X - l, l + w - X, Y - t, t + h - Y])
            width = min(EDGE_RAMP[1], min(w, h) / 5)
            ramp = np.where(d > depth, EDGE_RAMP[0] * np.maximum(0, width - d), ramp)
            depth = np.maximum(depth, d)
        dist = np.full(X.shape, np.inf)
        for sx, sy in [s for pic in group for s in pic.seeds]:
            dist = np.minimum(dist, np.hypot(X - sx, Y - sy))
        score = dist + ramp + wobble(g, X, Y)
        better = (depth > 0) & (score < best)
        best[better] = score[better]
        label[better] = g
    return label


def raster_to_polygons(label, bounds, count):
    """Polygons of each label. The borders between labels are traced as arcs, each arc is
    simplified once (so neighbours keep one common border) and the faces are rebuilt."""
    x0, y0, _, _ = bounds
    r = RASTER
    ny, nx = label.shape
    padded = np.full((ny + 2, nx + 2), -1, dtype=int)
    padded[1:-1, 1:-1] = label
    segments = defaultdict(list)
    # horizontal borders: between padded rows j and j+1, at y0 + j*r
    for j in range(ny + 1):
        above, below = padded[j, 1:-1], padded[j + 1, 1:-1]
        diff = np.nonzero(above != below)[0]
        for i in diff:
            a, b = above[i], below[i]
            segments[(min(a, b), max(a, b))].append(((x0 + i * r, y0 + j * r), (x0 + (i + 1) * r, y0 + j * r)))
    for i in range(nx + 1):
        left, right = padded[1:-1, i], padded[1:-1, i + 1]
        diff = np.nonzero(left != right)[0]
        for j in diff:
            a, b = left[j], right[j]
            segments[(min(a, b), max(a, b))].append(((x0 + i * r, y0 + j * r), (x0 + i * r, y0 + (j + 1) * r)))
    arcs = []
    for pair in sorted(segments):
        merged = linemerge(MultiLineString(segments[pair]))
        for line in getattr(merged, 'geoms', [merged]):
            arcs.append(line.simplify(ARC_TOLERANCE, preserve_topology=False))
    faces = polygonize(unary_union(arcs))
    shapes = [[] for _ in range(count)]
    for face in faces:
        pt = face.representative_point()
        i = min(nx - 1, max(0, int((pt.x - x0) / r)))
        j = min(ny - 1, max(0, int((pt.y - y0) / r)))
        if label[j, i] >= 0:
            shapes[label[j, i]].append(face)
    return [clean(unary_union(f)) if f else MultiPolygon() for f in shapes]


def partition(outline, pics):
    """Divides the outline among the pictures: each region takes what is nearest to its seeds
    within its own rectangle(s). A region drawn as several pictures is split among them along
    its rectangles' edges, which lie on whole pixels, so no seam shows between its pictures."""
    groups = picture_groups(pics)
    bounds = unary_union([p.box for p in pics]).bounds
    label = label_raster(groups, bounds)
    shapes = raster_to_polygons(label, bounds, len(groups))
    for group, shape_ in zip(groups, shapes):
        area = unary_union([p.box for p in group])
        region = clean(outline.intersection(shape_).intersection(area))
        taken = MultiPolygon()
        for pic in reversed(group):
            pic.shape = clean(region.intersection(pic.box).difference(taken))
            taken = unary_union([taken, pic.box])


def shared_length(a, b):
    if a.is_empty or b.is_empty or a.distance(b) > 1e-6:
        return 0.0
    return a.boundary.intersection(b.buffer(1e-6)).length


def give_away(part, pics, owner):
    """Hands a loose bit of land to the neighbour whose rectangle contains it and that shares
    the longest edge with it, else to the non-pasture area, else drops it."""
    nonpasture = pics[-1]
    target, best = None, 0.0
    for q in pics:
        if q is owner or not part.within(q.box.buffer(1e-6)):
            continue
        length = shared_length(part, q.shape)
        if length > best:
            target, best = q, length
    if target is None and nonpasture is not owner and part.within(nonpasture.box.buffer(1e-6)):
        target = nonpasture
    if target is not None:
        target.shape = clean(unary_union([target.shape, part]))


def tidy(outline, pics, min_island):
    """Fills the gaps left between pictures, then lets each picture keep its largest piece and
    its own islands; loose fragments are handed to neighbours."""
    land = clean(outline.intersection(unary_union([p.box for p in pics])))
    gaps = land.difference(unary_union([p.shape for p in pics]))
    for part in sorted(polygons(gaps), key=lambda p: -p.area):
        if part.area > 1e-4:
            give_away(part, pics, None)
    islands = polygons(outline)
    for _ in range(8):
        moved = False
        for pic in pics:
            parts = sorted(polygons(pic.shape), key=lambda p: -p.area)
            if len(parts) <= 1:
                continue
            keep, loose = [parts[0]], []
            others = [q for q in pics if q is not pic and not q.shape.is_empty]
            for part in parts[1:]:
                touches = any(part.distance(q.shape) < 1e-6 for q in others)
                whole_island = any(part.symmetric_difference(isl).area < 0.5 for isl in islands)
                if (whole_island or not touches) and part.area >= min_island:
                    keep.append(part)
                else:
                    loose.append(part)
            if loose:
                moved = True
                pic.shape = clean(MultiPolygon(keep))
                for part in loose:
                    give_away(part, pics, pic)
        if not moved:
            break
    trim_spikes(pics)


def trim_spikes(pics):
    """Narrow spikes of a region (under SPIKE_WIDTH px across) that run along a neighbour go
    to that neighbour; spikes that only face the sea stay, so the coast keeps its capes."""
    r = SPIKE_WIDTH / 2
    for pic in pics:
        if pic.no is None or pic.shape.is_empty:
            continue
        opened = pic.shape.buffer(-r, join_style=2).buffer(r, join_style=2)
        for part in polygons(pic.shape.difference(opened)):
            if part.area < 1.0:
                continue
            neighbours = [q for q in pics if q is not pic and part.within(q.box.buffer(1e-6))]
            best = max(neighbours, key=lambda q: shared_length(part, q.shape), default=None)
            if best is None or shared_length(part, best.shape) < 0.25 * part.length:
                continue
            pic.shape = clean(pic.shape.difference(part))
            best.shape = clean(unary_union([best.shape, part]))


def colour_distance(c1, c2):
    return math.dist([int(c1[i:i + 2], 16) for i in (1, 3, 5)], [int(c2[i:i + 2], 16) for i in (1, 3, 5)])


def colour_regions(pics):
    """A colour of its own for every region of the screen, as unlike its neighbours' as the
    palette allows."""
    groups = sorted({p.group for p in pics if p.no is not None})
    colours = {}
    for g in groups:
        members = [p for p in pics if p.group == g]
        near = [colours[q.group] for q in pics
                if q.group in colours and any(shared_length(m.shape, q.shape) > 1.5 for m in members)]
        free = [c for c in REGION_PALETTE if c not in colours.values()]
        colours[g] = max(free, key=lambda c: (min([colour_distance(c, n) for n in near] or [0]),
                                              -REGION_PALETTE.index(c)))
    return colours


def nudge_inside(shape_, x, y, depth):
    """(x, y) moved, if needed, to the nearest point at least `depth` inside shape_."""
    pt = Point(x, y)
    core = shape_.buffer(-depth)
    if core.is_empty or core.contains(pt):
        return x, y
    ring = min((p.exterior for p in polygons(core)), key=lambda r: r.distance(pt))
    q = ring.interpolate(ring.project(pt))
    return q.x, q.y


def dot_svg(x, y, l, t):
    return '<circle cx="%s" cy="%s" r="1.6" fill="%s"/>' % (fmt(x - l), fmt(y - t), TEXT_COLOUR)


def place_inner_label(shape_, text, bold, x, y, size):
    """A text box inside shape_ next to the dot at (x, y): returns (left, baseline)."""
    w = text_width(text, size, bold)
    ascent, descent = 0.74 * size, 0.22 * size
    room = shape_.buffer(-1.2)
    gap = 3.0
    mid = 0.36 * size                    # half the cap height: centres the text on the dot
    offsets = [(gap, mid), (-gap - w, mid), (-w / 2, -gap - descent), (-w / 2, gap + ascent)]
    # right beside the dot first, then ever further away
    candidates = [(x + ox, y + oy) for ox, oy in offsets]
    for r in range(2, 40, 2):
        for ox, oy in offsets:
            for ddx, ddy in ((0, -r), (0, r), (-r, 0), (r, 0), (-r, -r), (r, -r), (-r, r), (r, r)):
                candidates.append((x + ox + ddx, y + oy + ddy))
    for left, base in candidates:
        textbox = box(left - 0.5, base - ascent - 0.5, left + w + 0.5, base + descent + 0.5)
        if textbox.within(room) and not textbox.intersects(Point(x, y).buffer(2.2)):
            return left, base
    return None


def place_town_label(text, bold, target, pics, taken):
    """Top-left corner for a town label beside `target` (the town's dot, or a whole island),
    preferring the sea, then the grey area, then a region, and staying close."""
    size = LABEL_PT * PX_PER_PT
    w = text_width(text, size, bold) + 2
    h = 13.0
    gap = 2.5
    x0, y0, x1, y1 = target.bounds
    xm, ym = (x0 + x1) / 2, (y0 + y1) / 2
    spots = [(x1 + gap, ym - h / 2), (x0 - gap - w, ym - h / 2), (xm - w / 2, y0 - gap - h), (xm - w / 2, y1 + gap),
             (x1 + gap - 1, y0 - h), (x1 + gap - 1, y1), (x0 - w - gap + 1, y0 - h), (x0 - w - gap + 1, y1)]
    regions = unary_union([p.shape for p in pics if p.no is not None])
    grey = pics[-1].shape
    best = None
    for order, (sx0, sy0) in enumerate(spots):
        for shift in range(0, 25, 3):
            for sx, sy in ((0, 0), (shift, 0), (-shift, 0), (0, shift), (0, -shift)):
                if shift and (sx, sy) == (0, 0):
                    continue
                left, top = round(sx0 + sx), round(sy0 + sy)
                lb = box(left, top, left + w, top + h)
                if left < 2 or top < LABEL_TOP_LIMIT or left + w > CLIENT_W - 2 or top + h > CLIENT_H - 2:
                    continue
                if any(lb.intersects(o) for o in taken) or lb.intersects(target):
                    continue
                # over the sea is best, over the grey area fair, over a region worst; near the dot
                cost = (30 * lb.intersection(regions).area + 6 * lb.intersection(grey).area) / lb.area
                cost += order + 1.5 * shift
                if best is None or cost < best[0]:
                    best = (cost, left, top, lb)
    return best


def make_screen(key, cfg, states):
    pics = screen_pictures(cfg)
    state = states[key]
    # rocks too small to matter would only disturb the fit; islands too small to show go later
    probe = Projection((state.bounds[1] + state.bounds[3]) / 2, 0, 0, 30, 0, 0)
    state = drop_small_islands(state, probe, 0.5)
    others = unary_union([g for k, g in states.items() if k != key])
    coast = state.boundary.difference(others.buffer(1e-7))
    proj = fit_projection(state, coast, pics, cfg['anchors'])
    state = drop_small_islands(state, proj, 12.0)
    outline = simplify_shared({key: state}, proj, 0.45)[key]
    outline = clean(outline)
    for pic in pics:
        pic.seeds = []
        for lon, lat in pic.seeds_ll:
            x, y = proj(lon, lat)
            while (x, y) in [s for q in pics for s in q.seeds]:
                x += 0.01
            pic.seeds.append((x, y))
    partition(outline, pics)
    tidy(outline, pics, 10.0)
    colours = colour_regions(pics)

    extras = defaultdict(list)
    towns_out, taken = [], []
    for text, lon, lat, bold, group in cfg['towns']:
        x, y = proj(lon, lat)
        candidates = [p for p in pics if group is None or p.group == group]
        holder = min(candidates, key=lambda p: p.shape.distance(Point(x, y)))
        if text in cfg.get('island_labels', ()):
            target = max(polygons(holder.shape), key=lambda p: p.area)
            x, y = target.centroid.x, target.centroid.y
        else:
            x, y = nudge_inside(holder.shape, x, y, 2.2)
            extras[holder.ident].append(dot_svg(x, y, holder.rect[0], holder.rect[1]))
            target = Point(x, y).buffer(2.5)
        placed = place_town_label(text, bold, target, pics, taken)
        if placed is None:
            sys.exit('%s: no place for the label %s' % (key, text))
        _, left, top, lb = placed
        taken.append(lb)
        towns_out.append({'text': text, 'x': int(left), 'y': int(top), 'bold': bold,
                          'anchor': [round(x, 1), round(y, 1)]})

    for text, lon, lat, bold, group in cfg.get('inner_labels', []):
        x, y = proj(lon, lat)
        size = 9.5 if bold else 9.0
        candidates = [p for p in pics if p.no is not None and (group is None or p.group == group)]
        holder = min(candidates, key=lambda p: p.shape.distance(Point(x, y)))
        x, y = nudge_inside(holder.shape, x, y, 3.0)
        spot = place_inner_label(holder.shape, text, bold, x, y, size)
        if spot is None:
            sys.exit('%s: no room for the name %s in %s' % (key, text, holder.ident))
        left, base = spot
        l, t = holder.rect[0], holder.rect[1]
        extras[holder.ident].append(dot_svg(x, y, l, t))
        extras[holder.ident].append(
            '<text x="%s" y="%s" font-family="Liberation Sans" font-size="%s"%s fill="%s">%s</text>'
            % (fmt(left - l), fmt(base - t), fmt(size), ' font-weight="bold"' if bold else '', TEXT_COLOUR, text))

    regions_out = []
    nonpasture_out = None
    for pic in pics:
        siblings = [q.shape for q in pics if q is not pic and q.group == pic.group and pic.no is not None]
        hidden = unary_union(siblings) if siblings else None
        fill = colours[pic.group] if pic.no is not None else NONPASTURE_FILL
        filename = '%s/%s.svg' % (key, pic.ident)
        write_svg(os.path.join(OUT, filename), pic.rect, pic.shape, fill, '\n'.join(extras[pic.ident]), hidden)
        inside = interior_point(pic.shape, 3.0, unary_union(taken))
        if inside is None:
            sys.exit('%s: %s has no 6 x 6 px square to click' % (key, pic.ident))
        entry = {'rect': list(pic.rect), 'file': filename, 'inside': list(inside)}
        if pic.no is None:
            nonpasture_out = entry
        else:
            regions_out.append(dict([('no', pic.no), ('name', pic.name)] + list(entry.items())))
    report = fit_report(key, proj, outline, pics)
    return {'heading': cfg['heading'], 'regions': regions_out, 'nonpasture': nonpasture_out,
            'towns': towns_out}, report


def fit_report(key, proj, outline, pics):
    """How well the state fits its rectangles: land left out, and per picture how much of its
    rectangle it fills and the bounding box actually drawn."""
    lines = ['%s: scale %.2f px/deg' % (key, proj.scale)]
    covered = unary_union([p.shape for p in pics])
    lost = outline.area - covered.area
    lines.append('  land drawn %.0f px2, left out %.0f px2 (%.1f%%)'
                 % (covered.area, lost, 100 * lost / outline.area))
    for pic in pics:
        l, t, w, h = pic.rect
        x0, y0, x1, y1 = pic.shape.bounds if not pic.shape.is_empty else (0, 0, 0, 0)
        lines.append('  %-12s rect %-22s fill of rect %3.0f%%  drawn bbox %s'
                     % (pic.ident, pic.rect, 100 * pic.shape.area / (w * h),
                        [round(x0), round(y0), round(x1), round(y1)]))
    return '\n'.join(lines)


def write_layout(layout):
    text = json.dumps(layout, indent=2, ensure_ascii=False)
    # keep short number lists on one line
    text = re.sub(r'\[\s*([-0-9.,\s]+?)\s*\]', lambda m: '[' + re.sub(r'\s+', ' ', m.group(1)).replace(', ', ',') + ']',
                  text)
    with open(os.path.join(OUT, 'layout.json'), 'w', encoding='utf-8', newline='\n') as f:
        f.write(text + '\n')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('source', nargs='?', default=DEFAULT_SOURCE, help='Natural Earth states GeoJSON')
    parser.add_argument('--quiet', action='store_true')
    args = parser.parse_args()
    states = load_states(args.source)
    layout = {'australia': make_australia(states), 'screens': {}}
    for key in SCREEN_ORDER:
        layout['screens'][key], report = make_screen(key, SCREENS[key], states)
        if not args.quiet:
            print(report)
    write_layout(layout)


if __name__ == '__main__':
    main()
