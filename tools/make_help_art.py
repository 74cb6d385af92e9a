# Draws the pictures of the help pages as SVG: python3 tools/make_help_art.py resources/help
import math, os
import sys
OUT = sys.argv[1] if len(sys.argv) > 1 else 'resources/help'
FONT = 'Liberation Sans'

def svg(name, w, h, title, body, defs=''):
    d = f'  <defs>\n{defs}  </defs>\n' if defs else ''
    text = (f'<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'  <title>{title}</title>\n{d}{body}</svg>\n')
    open(os.path.join(OUT, name), 'w').write(text)

def lg(id, x1, y1, x2, y2, stops):
    s = ''.join(f'      <stop offset="{o}" stop-color="{c}"/>\n' for o, c in stops)
    return f'    <linearGradient id="{id}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" gradientUnits="userSpaceOnUse">\n{s}    </linearGradient>\n'

def f(v):
    return ('%.1f' % v).rstrip('0').rstrip('.')

def arrowhead(x, y, angle, size=5, color='#1d5694'):
    # a filled arrow head with its tip at (x, y) pointing along angle (degrees)
    a = math.radians(angle)
    bx, by = x - size * math.cos(a), y - size * math.sin(a)
    px, py = -math.sin(a) * size * 0.55, math.cos(a) * size * 0.55
    return f'<path d="M{f(x)} {f(y)} L{f(bx+px)} {f(by+py)} L{f(bx-px)} {f(by-py)} Z" fill="{color}"/>'

def text(x, y, s, size=9, weight='normal', anchor='start', color='#27313a'):
    w = '' if weight == 'normal' else f' font-weight="{weight}"'
    a = '' if anchor == 'start' else f' text-anchor="{anchor}"'
    return f'<text x="{f(x)}" y="{f(y)}" font-family="{FONT}" font-size="{size}"{w}{a} fill="{color}">{s}</text>'

# ---------------------------------------------------------------- slope triangles
def slope(name, rise, title):
    w, h = 44, 22
    base = h - 3
    x0, x1 = 3, 41
    top = base - rise
    body = (f'  <path d="M{x0} {base} L{x1} {base} L{x1} {f(top)} Z" fill="#e8f3dc" stroke="none"/>\n'
            f'  <path d="M{x0} {base} L{x1} {base} L{x1} {f(top)}" fill="none" stroke="#5f6b75" stroke-width="1.1" stroke-linecap="round" stroke-linejoin="round"/>\n'
            f'  <path d="M{x1-4} {base} L{x1-4} {base-4} L{x1} {base-4}" fill="none" stroke="#9aa6b0" stroke-width="0.8"/>\n'
            f'  <line x1="{x0}" y1="{base}" x2="{x1}" y2="{f(top)}" stroke="#3f8a32" stroke-width="1.8" stroke-linecap="round"/>\n')
    svg(name, w, h, title, body)

slope('slope_gentle.svg', 4, 'Gentle slope')
slope('slope_hilly.svg', 9, 'Hilly slope')
slope('slope_steep.svg', 17, 'Steep slope')

# ---------------------------------------------------------------- shape diagrams
def shape_line(name, y0, y1, title):
    body = (f'  <line x1="3" y1="{y0}" x2="41" y2="{y1}" stroke="#3f8a32" stroke-width="2" stroke-linecap="round"/>\n'
            f'  <path d="M3 {y0+0.5} L41 {y1+0.5} L41 21 L3 21 Z" fill="#e8f3dc"/>\n'
            f'  <line x1="3" y1="{y0}" x2="41" y2="{y1}" stroke="#3f8a32" stroke-width="2" stroke-linecap="round"/>\n')
    svg(name, 44, 22, title, body)

shape_line('shape_flat.svg', 13, 13, 'Flat ground')
shape_line('shape_uniform.svg', 4, 19, 'Uniform slope')

def fan(name, converging, title):
    # plan view: a contour arc and three flow lines that spread out or come together downhill
    body = ''
    if converging:
        contour = 'M6 3 C14 8 14 14 6 19'
        lines = [((8, 4), (38, 11)), ((11, 11), (38, 11)), ((8, 18), (38, 11))]
    else:
        contour = 'M10 3 C2 8 2 14 10 19'
        lines = [((8, 11), (38, 3.5)), ((8, 11), (39, 11)), ((8, 11), (38, 18.5))]
    body += f'  <path d="{contour}" fill="none" stroke="#86bd5f" stroke-width="1.6" stroke-linecap="round"/>\n'
    for (xa, ya), (xb, yb) in lines:
        ang = math.degrees(math.atan2(yb - ya, xb - xa))
        ex, ey = xb - 4 * math.cos(math.radians(ang)), yb - 4 * math.sin(math.radians(ang))
        body += f'  <line x1="{f(xa)}" y1="{f(ya)}" x2="{f(ex)}" y2="{f(ey)}" stroke="#2a6fb8" stroke-width="1.3" stroke-linecap="round"/>\n'
        if not converging or lines.index(((xa, ya), (xb, yb))) == 1:
            body += '  ' + arrowhead(xb, yb, ang, 5, '#2a6fb8') + '\n'
    if converging:
        body += f'  <circle cx="39" cy="11" r="1.6" fill="#1d5694"/>\n'
    else:
        body += f'  <circle cx="8" cy="11" r="1.6" fill="#1d5694"/>\n'
    svg(name, 44, 22, title, body)

fan('shape_diverging.svg', False, 'Diverging flow lines')
fan('shape_converging.svg', True, 'Converging flow lines')

# ---------------------------------------------------------------- hillslope views
SKY = lg('sky', 0, 0, 0, 70, [(0, '#8cc3e8'), (1, '#e4f2f9')])

def hillslope(name, converging, title):
    w, h = 249, 148
    defs = SKY + lg('hill', 0, 30, 0, 148, [(0, '#a2cf7d'), (1, '#5f9c42')])
    body = f'  <rect x="0" y="0" width="{w}" height="{h}" rx="6" fill="url(#sky)"/>\n'
    body += '  <g fill="#ffffff" fill-opacity="0.85">\n    <ellipse cx="46" cy="20" rx="16" ry="4.5"/>\n    <ellipse cx="52" cy="16" rx="8" ry="5"/>\n    <ellipse cx="196" cy="26" rx="12" ry="3.5"/>\n  </g>\n'
    body += '  <path d="M0 70 C40 58 80 60 124 64 C170 60 210 56 249 62 L249 142 C249 145.3 246.3 148 243 148 L6 148 C2.7 148 0 145.3 0 142 Z" fill="#a7c9b1"/>\n'
    if not converging:
        # a rounded spur coming toward the viewer
        body += '  <path d="M0 148 L0 120 C30 100 60 60 124 40 C188 60 218 100 249 120 L249 142 C249 145.3 246.3 148 243 148 L6 148 C2.7 148 0 145.3 0 142 Z" fill="url(#hill)"/>\n'
        contours = ['M20 132 C60 86 96 60 124 52 C152 60 188 86 228 132',
                    'M44 140 C74 100 102 76 124 70 C146 76 174 100 204 140',
                    'M72 146 C92 116 110 96 124 92 C138 96 156 116 176 146']
        flows = [((124, 58), (124, 140)), ((118, 60), (70, 136)), ((130, 60), (178, 136)),
                 ((112, 62), (34, 126)), ((136, 62), (214, 126))]
    else:
        # a hollow whose slopes all drain to one line in the middle
        body += '  <path d="M0 148 L0 50 C40 44 90 48 124 92 C158 48 208 44 249 50 L249 142 C249 145.3 246.3 148 243 148 L6 148 C2.7 148 0 145.3 0 142 Z" fill="url(#hill)"/>\n'
        contours = ['M4 70 C50 66 96 76 124 108 C152 76 198 66 245 70',
                    'M4 94 C50 92 96 102 124 124 C152 102 198 92 245 94',
                    'M4 118 C52 118 98 124 124 138 C150 124 196 118 245 118']
        flows = [((30, 58), (116, 136)), ((218, 58), (132, 136)), ((70, 54), (120, 132)),
                 ((178, 54), (128, 132)), ((10, 100), (112, 140)), ((239, 100), (136, 140))]
    for c in contours:
        body += f'  <path d="{c}" fill="none" stroke="#3f7d34" stroke-width="1" stroke-opacity="0.55"/>\n'
    if converging:
        body += '  <ellipse cx="124" cy="143" rx="22" ry="4" fill="#4b98cf"/>\n'
        body += '  <ellipse cx="124" cy="142.4" rx="15" ry="2" fill="#8cc6e8"/>\n'
    for (xa, ya), (xb, yb) in flows:
        ang = math.degrees(math.atan2(yb - ya, xb - xa))
        ex, ey = xb - 6 * math.cos(math.radians(ang)), yb - 6 * math.sin(math.radians(ang))
        body += f'  <line x1="{f(xa)}" y1="{f(ya)}" x2="{f(ex)}" y2="{f(ey)}" stroke="#2a6fb8" stroke-width="2" stroke-linecap="round"/>\n'
        body += '  ' + arrowhead(xb, yb, ang, 7, '#2a6fb8') + '\n'
    # a tree and a fence post or two for scale
    tx = 200 if not converging else 40
    body += f'  <rect x="{tx-1}" y="86" width="2.4" height="9" fill="#7a5433"/>\n  <ellipse cx="{tx+0.2}" cy="82" rx="7" ry="6.5" fill="#3f7d34"/>\n'
    svg(name, w, h, title, body, defs)

hillslope('hillslope_diverging.svg', False, 'Diverging hillslope')
hillslope('hillslope_converging.svg', True, 'Converging hillslope')

# ---------------------------------------------------------------- runoff feature diagrams
WATER = '#2a6fb8'
def wave(x0, x1, y, wavelength, amp):
    # a sine-like path from x0 to x1 built of quadratic halves
    d = f'M{f(x0)} {f(y)}'
    x, up = x0, True
    half = wavelength / 2
    while x + half <= x1 + 0.01:
        cx = x + half / 2
        cy = y - 2 * amp if up else y + 2 * amp
        d += f' Q{f(cx)} {f(cy)} {f(x + half)} {f(y)}'
        x += half; up = not up
    if x < x1:
        d += f' L{f(x1)} {f(y)}'
    return d

def runoff_base(body):
    return f'  <rect x="0" y="4" width="249" height="36" rx="4" fill="#eef6e6"/>\n' + body

def feature_block(x0, x1, kind):
    w = x1 - x0
    if kind == 'dam':
        return (f'  <path d="M{f(x0)} 8 L{f(x1)} 8 L{f(x1-3)} 36 L{f(x0+3)} 36 Z" fill="#a0713c" stroke="#7a5233" stroke-width="1"/>\n'
                f'  <rect x="{f(x0+4)}" y="12" width="{f(w-8)}" height="20" rx="2" fill="#4b98cf"/>\n'
                f'  <path d="M{f(x0+7)} 19 q3 -2 6 0 t6 0 t6 0 M{f(x0+9)} 26 q3 -2 6 0 t6 0" fill="none" stroke="#dff1fa" stroke-width="1"/>\n')
    if kind == 'strip':
        tufts = ''.join(f'M{f(x)} 34 L{f(x-2)} 27 M{f(x)} 34 L{f(x)} 25 M{f(x)} 34 L{f(x+2)} 27 ' for x in
                        [x0 + 6 + i * 7.5 for i in range(int((w - 8) // 7.5) + 1)])
        tufts2 = ''.join(f'M{f(x)} 20 L{f(x-2)} 13 M{f(x)} 20 L{f(x)} 11 M{f(x)} 20 L{f(x+2)} 13 ' for x in
                         [x0 + 9 + i * 7.5 for i in range(int((w - 12) // 7.5) + 1)])
        return (f'  <rect x="{f(x0)}" y="7" width="{f(w)}" height="30" rx="3" fill="#86bd5f" stroke="#3f8a32" stroke-width="1"/>\n'
                f'  <path d="{tufts}{tufts2}" fill="none" stroke="#2e6b27" stroke-width="1" stroke-linecap="round"/>\n')
    if kind == 'neutral':
        return (f'  <rect x="{f(x0)}" y="7" width="{f(w)}" height="30" rx="3" fill="#e2e7ea" stroke="#9aa6b0" stroke-width="1" stroke-dasharray="3 2"/>\n')
    if kind == 'drain':
        return (f'  <rect x="{f(x0)}" y="9" width="{f(w)}" height="26" rx="2" fill="#c9d1d7" stroke="#5f6b75" stroke-width="1"/>\n'
                f'  <rect x="{f(x0)}" y="16" width="{f(w)}" height="12" fill="#8cc6e8" stroke="#5f6b75" stroke-width="0.8"/>\n'
                f'  <path d="M{f(x0+5)} 22 L{f(x1-5)} 22" stroke="#2a6fb8" stroke-width="1.4" stroke-linecap="round"/>\n')

def runoff(name, title, fx0, fx1, kind, before, after):
    body = runoff_base('')
    body += feature_block(fx0, fx1, kind)
    body += before + after
    svg(name, 249, 44, title, body)

def stroke(d, width=2.2, color=WATER):
    return f'  <path d="{d}" fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>\n'

# Net Retention: a straight arrow that ends at the dam.
runoff('runoff_retention.svg', 'Runoff held on the farm', 158, 192, 'dam',
       stroke('M6 22 L148 22') + '  ' + arrowhead(156, 22, 0, 8, WATER) + '\n', '')
# Net Deceleration: tight waves before the buffer strip, wide ones after it.
runoff('runoff_deceleration.svg', 'Runoff slowed by a feature', 66, 101, 'strip',
       stroke(wave(6, 62, 22, 8, 3.2)),
       stroke(wave(105, 237, 22, 44, 3.2)) + '  ' + arrowhead(245, 22, 0, 8, WATER) + '\n')
# No features: the same waves before, across and after the feature.
runoff('runoff_nofeatures.svg', 'Runoff passing unchanged', 88, 122, 'neutral',
       stroke(wave(6, 237, 22, 22, 3.2)) + '  ' + arrowhead(245, 22, 0, 8, WATER) + '\n', '')
# Net Acceleration: gentle waves, then a drain, then a straight, fast, widening run with speed marks.
runoff('runoff_acceleration.svg', 'Runoff sped up by a feature', 82, 116, 'drain',
       stroke(wave(6, 78, 22, 22, 3.2)),
       '  <path d="M120 20 L226 16.5 L226 27.5 L120 24 Z" fill="#2a6fb8"/>\n' + '  ' + arrowhead(245, 22, 0, 19, WATER).replace('/>', '/>') + '\n'
       + stroke('M132 12 L150 11.4 M160 10.6 L182 9.8 M136 32 L154 32.6 M166 33.4 L190 34.2', 1.2, '#6cb4ea'))

# ---------------------------------------------------------------- waterway
def waterway():
    w, h = 249, 108
    defs = lg('river', 0, 0, 249, 0, [(0, '#8cc6e8'), (1, '#4b98cf')])
    body = f'  <rect x="0" y="0" width="{w}" height="{h}" rx="5" fill="#a2cf7d"/>\n'
    # paddocks, fenced, in plan view
    pads = [(8, 8, 66, 40, '#b9dc95'), (80, 8, 74, 40, '#a9d488'), (8, 54, 66, 46, '#a9d488'),
            (80, 54, 74, 46, '#c6e3a6')]
    for x, y, pw, ph, c in pads:
        body += f'  <rect x="{x}" y="{y}" width="{pw}" height="{ph}" fill="{c}" stroke="#8a5f33" stroke-width="1.2" stroke-dasharray="4 1.5"/>\n'
    # the assessed paddock
    ax, ay, aw, ah = 80, 54, 74, 46
    body += f'  <rect x="{ax}" y="{ay}" width="{aw}" height="{ah}" fill="#f3e7a8" stroke="#c08a1e" stroke-width="1.8"/>\n'
    mx, my = ax + aw / 2, ay + ah / 2
    # river along the right, meandering
    body += '  <path d="M190 0 C176 20 206 36 192 56 C180 74 204 92 196 108 L249 108 L249 0 Z" fill="#74ac50"/>\n'
    body += '  <path d="M200 0 C186 20 216 36 202 56 C190 74 214 92 206 108 L226 108 C234 92 210 74 222 56 C236 36 206 20 220 0 Z" fill="url(#river)" stroke="#2a6fb8" stroke-width="1"/>\n'
    body += '  <path d="M207 14 q4 -2 8 0 M203 48 q4 -2 8 0 M210 84 q4 -2 8 0" fill="none" stroke="#dff1fa" stroke-width="1.1" stroke-linecap="round"/>\n'
    # trees along the bank
    for tx, ty in [(184, 14), (180, 44), (190, 92), (236, 28), (238, 70)]:
        body += f'  <circle cx="{tx}" cy="{ty}" r="5" fill="#3f7d34"/>\n'
    # distance from the midpoint to the river
    rx = 203.5
    body += f'  <line x1="{f(mx)}" y1="{f(my)}" x2="{f(rx-6)}" y2="{f(my)}" stroke="#c8553a" stroke-width="1.6" stroke-dasharray="4 2.5"/>\n'
    body += '  ' + arrowhead(rx, my, 0, 7, '#c8553a') + '\n'
    body += f'  <circle cx="{f(mx)}" cy="{f(my)}" r="3.2" fill="#c8553a" stroke="#ffffff" stroke-width="1"/>\n'
    body += '  ' + text(mx, ay + 14, 'paddock', 8.5, 'bold', 'middle', '#6b4a1a') + '\n'
    body += '  ' + text(mx, ay + 42, 'midpoint', 7.5, 'normal', 'middle', '#6b4a1a') + '\n'
    body += '  ' + text(234, 104, 'river', 8, 'bold', 'middle', '#1d5694') + '\n'
    svg('waterway.svg', w, h, 'Distance from the paddock midpoint to the river', body, defs)

waterway()

# ---------------------------------------------------------------- soil profiles
# Each profile is a column of soil under a strip of pasture, with a depth scale in cm at the left.
PW, PH = 112, 136
TOP, BOTTOM = 18, 130          # soil surface and the bottom of the drawn column (0 to 120 cm)
X0, X1 = 27, 107               # the column

def depth(cm):
    return TOP + (BOTTOM - TOP) * cm / 120.0

def grains(x0, y0, x1, y1, n, color, r=0.9, seed=1):
    import random
    rnd = random.Random(seed)
    out = ''
    for _ in range(n):
        out += f'<circle cx="{f(rnd.uniform(x0+2, x1-2))}" cy="{f(rnd.uniform(y0+2, y1-2))}" r="{f(r * rnd.uniform(0.7, 1.3))}"/>'
    return f'  <g fill="{color}">{out}</g>\n'

def peds(x0, y0, x1, y1, size, color, seed=2):
    import random
    rnd = random.Random(seed)
    out = ''
    y = y0 + 1
    row = 0
    while y < y1 - 2:
        x = x0 + (size / 2 if row % 2 else 0) + 1
        hh = min(size * 0.8, y1 - y - 1)
        while x < x1 - 2:
            ww = min(size * rnd.uniform(0.8, 1.1), x1 - x - 1)
            out += f'<rect x="{f(x)}" y="{f(y)}" width="{f(ww-1.4)}" height="{f(hh-1.4)}" rx="1.5"/>'
            x += ww
        y += hh; row += 1
    return f'  <g fill="none" stroke="{color}" stroke-width="0.7" stroke-opacity="0.8">{out}</g>\n'

def cracks(x0, y0, x1, y1, color, seed=3):
    import random
    rnd = random.Random(seed)
    out = ''
    for x in range(int(x0) + 10, int(x1) - 4, 16):
        d = f'M{x} {f(y0)}'
        yy = y0
        xx = x
        while yy < y1:
            yy = min(y1, yy + rnd.uniform(6, 10)); xx += rnd.uniform(-2.5, 2.5)
            d += f' L{f(xx)} {f(yy)}'
        out += f'<path d="{d}"/>'
    return f'  <g fill="none" stroke="{color}" stroke-width="1.1" stroke-linecap="round">{out}</g>\n'

def mottles(x0, y0, x1, y1, color, seed=4):
    import random
    rnd = random.Random(seed)
    out = ''.join(f'<ellipse cx="{f(rnd.uniform(x0+4, x1-4))}" cy="{f(rnd.uniform(y0+3, y1-3))}" rx="{f(rnd.uniform(2, 4))}" ry="{f(rnd.uniform(1.2, 2.4))}"/>' for _ in range(int((x1-x0)*(y1-y0)/140)))
    return f'  <g fill="{color}" fill-opacity="0.7">{out}</g>\n'

def down_arrows(ys, xs, length, color='#2a6fb8'):
    out = ''
    for x in xs:
        for y in ys:
            out += stroke(f'M{f(x)} {f(y)} L{f(x)} {f(y+length-5)}', 1.6, color)
            out += '  ' + arrowhead(x, y + length, 90, 5.5, color) + '\n'
    return out

def side_arrow(x, y, length, color='#2a6fb8'):
    return stroke(f'M{f(x)} {f(y)} L{f(x+length-5)} {f(y)}', 1.6, color) + '  ' + arrowhead(x + length, y, 0, 5.5, color) + '\n'

def profile(name, title, layers, extras='', surface_water=False):
    body = f'  <rect x="0" y="0" width="{PW}" height="{PH}" fill="#ffffff"/>\n'
    # depth scale
    body += f'  <line x1="19" y1="{TOP}" x2="19" y2="{BOTTOM}" stroke="#5f6b75" stroke-width="0.8"/>\n'
    for cm in (0, 50, 100):
        y = depth(cm)
        body += f'  <line x1="16" y1="{f(y)}" x2="19" y2="{f(y)}" stroke="#5f6b75" stroke-width="0.8"/>\n'
        body += '  ' + text(15, y + 3, str(cm), 7, 'normal', 'end', '#5f6b75') + '\n'
    body += '  ' + text(15, BOTTOM + 3, 'cm', 6.5, 'normal', 'end', '#5f6b75') + '\n'
    # layers: (from cm, to cm, fill, label, texture)
    for top_cm, bottom_cm, fill, label, texture in layers:
        y0, y1 = depth(top_cm), depth(bottom_cm)
        body += f'  <rect x="{X0}" y="{f(y0)}" width="{X1-X0}" height="{f(y1-y0)}" fill="{fill}"/>\n'
        body += texture(X0, y0, X1, y1) if texture else ''
    for top_cm, bottom_cm, fill, label, texture in layers:
        y0, y1 = depth(top_cm), depth(bottom_cm)
        if top_cm > 0:
            body += f'  <line x1="{X0}" y1="{f(y0)}" x2="{X1}" y2="{f(y0)}" stroke="#5a3c22" stroke-width="0.8" stroke-opacity="0.6"/>\n'
        if label:
            body += f'  <rect x="{X1-15}" y="{f((y0+y1)/2-6)}" width="12" height="12" rx="2" fill="#ffffff" fill-opacity="0.85"/>\n'
            body += '  ' + text(X1 - 9, (y0 + y1) / 2 + 3.5, label, 8.5, 'bold', 'middle', '#27313a') + '\n'
    body += f'  <rect x="{X0}" y="{TOP}" width="{X1-X0}" height="{BOTTOM-TOP}" fill="none" stroke="#5a3c22" stroke-width="1"/>\n'
    # pasture on top
    blades = ''.join(f'M{X0+3+i*4} {TOP} L{X0+1+i*4} {TOP-6} M{X0+3+i*4} {TOP} L{X0+4+i*4} {TOP-8} ' for i in range((X1-X0-2)//4))
    body += f'  <path d="{blades}" fill="none" stroke="#4e8d38" stroke-width="1.1" stroke-linecap="round"/>\n'
    if surface_water:
        body += f'  <path d="M{X0} {TOP} L{X0+4} {TOP-5} L{X1-4} {TOP-5} L{X1} {TOP} Z" fill="#4b98cf" fill-opacity="0.8"/>\n'
        body += f'  <path d="M{X0+10} {TOP-2.5} q4 -1.6 8 0 M{X0+40} {TOP-2.5} q4 -1.6 8 0 M{X0+64} {TOP-2.5} q4 -1.6 8 0" fill="none" stroke="#dff1fa" stroke-width="0.9" stroke-linecap="round"/>\n'
    body += extras
    svg(name, PW, PH, title, body)

sand = lambda x0, y0, x1, y1: grains(x0, y0, x1, y1, int((x1-x0)*(y1-y0)/22), '#b58a4a', 0.9, 7)
loam = lambda x0, y0, x1, y1: grains(x0, y0, x1, y1, int((x1-x0)*(y1-y0)/45), '#5a3c22', 0.8, 8)
crumb = lambda x0, y0, x1, y1: peds(x0, y0, x1, y1, 7, '#6b4a2c', 9)
blocky = lambda x0, y0, x1, y1: peds(x0, y0, x1, y1, 12, '#7a4a22', 10)
clay_mottled = lambda x0, y0, x1, y1: mottles(x0, y0, x1, y1, '#c0793a', 11) + cracks(x0, y0 + 4, x1, y1, '#5c5a52', 12)
clay_dark = lambda x0, y0, x1, y1: cracks(x0, y0, x1, y1, '#2f2d28', 13)
bleached = lambda x0, y0, x1, y1: grains(x0, y0, x1, y1, int((x1-x0)*(y1-y0)/30), '#c9b89a', 0.8, 14)

MID = (X0 + X1) / 2 - 6
profile('soil_a1.svg', 'Deep sand', [
    (0, 15, '#8a6a45', 'A', sand), (15, 120, '#e3c48c', None, sand)],
    down_arrows([depth(20), depth(62)], [X0 + 16, MID + 4], 30))
profile('soil_a2.svg', 'Well structured uniform profile', [
    (0, 25, '#6e4a2c', 'A', crumb), (25, 120, '#a5592f', 'B', crumb)],
    down_arrows([depth(20), depth(62)], [X0 + 16, MID + 4], 30))
profile('soil_b.svg', 'Deep A horizon over a structured B horizon', [
    (0, 60, '#7a5233', 'A', loam), (60, 120, '#b86e36', 'B', blocky)],
    down_arrows([depth(12)], [X0 + 16, MID + 4], 30) + down_arrows([depth(64)], [X0 + 16, MID + 4], 18))
profile('soil_c1.svg', 'Sand over heavy clay', [
    (0, 10, '#7f6548', None, sand), (10, 38, '#e8d6ae', 'A', sand), (38, 120, '#9a9a86', 'B', clay_mottled)],
    side_arrow(X0 + 8, depth(33), 44) +
    f'  <rect x="{X0}" y="{f(depth(30))}" width="{X1-X0}" height="{f(depth(38)-depth(30))}" fill="#4b98cf" fill-opacity="0.45"/>\n')
profile('soil_c2.svg', 'Loam over heavy clay', [
    (0, 18, '#6b5038', 'A', loam), (18, 36, '#d9ccb2', None, bleached), (36, 120, '#a3793e', 'B', clay_mottled)],
    side_arrow(X0 + 8, depth(31), 44) +
    f'  <rect x="{X0}" y="{f(depth(28))}" width="{X1-X0}" height="{f(depth(36)-depth(28))}" fill="#4b98cf" fill-opacity="0.45"/>\n')
profile('soil_d1.svg', 'Heavy clay', [
    (0, 120, '#5e5a50', None, clay_dark)],
    '  ' + text(X1 - 9, depth(60) + 3.5, '', 8, 'bold', 'middle') + '\n', True)
profile('soil_d2.svg', 'Hard-setting surface over clay', [
    (0, 5, '#b59a74', None, None), (5, 30, '#8d6b4a', 'A', None), (30, 120, '#7a6a58', 'B', clay_dark)],
    side_arrow(X0 + 24, 6, 50), True)

# ---------------------------------------------------------------- P buffering swatches (finest texture binds most P)
def swatch(name, title, fill, texture):
    body = f'  <rect x="1" y="1" width="20" height="20" rx="3" fill="{fill}" stroke="#5a3c22" stroke-width="1"/>\n' + texture
    svg(name, 22, 22, title, body)

swatch('pbi_veryhigh.svg', 'Clay', '#8e5a3a',
       '  <path d="M4 6 L18 6 M4 10 L18 10 M4 14 L18 14 M4 18 L18 18" stroke="#6b3f26" stroke-width="1.2"/>\n')
swatch('pbi_high.svg', 'Clay loam', '#a8703f',
       '  <path d="M4 7 L18 7 M4 12 L18 12 M4 17 L18 17" stroke="#7d4f2a" stroke-width="1.1"/>\n'
       + grains(2, 2, 20, 20, 6, '#7d4f2a', 0.8, 21))
swatch('pbi_medium.svg', 'Sandy loam', '#c99a5c', grains(2, 2, 20, 20, 16, '#8a6234', 0.9, 22))
swatch('pbi_low.svg', 'Sand', '#ecd49c', grains(2, 2, 20, 20, 22, '#b88a45', 1.0, 23))

# ---------------------------------------------------------------- drawn tables
BORDER = '#2a6fb8'
HEAD = '#2a6fb8'
HEAD_LIGHT = '#e3eff8'
STRIPE = '#f4f8fb'

def table(name, title, widths, heights, cells, group=None, band_colours=None):
    """cells: rows of strings; row 0 is the header. group: (first col, last col, text) over the header."""
    W, H = sum(widths), sum(heights) + (heights[0] if group else 0)
    body = f'  <rect x="0.5" y="0.5" width="{W-1}" height="{H-1}" rx="4" fill="#ffffff" stroke="{BORDER}" stroke-width="1"/>\n'
    xs = [0]
    for w in widths:
        xs.append(xs[-1] + w)
    y = 0
    if group:
        c0, c1, label = group
        gh = heights[0]
        body += f'  <path d="M{xs[c0]} {gh} L{xs[c0]} 4 Q{xs[c0]} 0.5 {xs[c0]+4} 0.5 L{xs[c1+1]-4} 0.5 Q{xs[c1+1]-0.5} 0.5 {xs[c1+1]-0.5} 4 L{xs[c1+1]-0.5} {gh} Z" fill="{HEAD_LIGHT}"/>\n' if c1 + 1 == len(widths) else \
                f'  <rect x="{xs[c0]}" y="0.5" width="{xs[c1+1]-xs[c0]}" height="{gh-0.5}" fill="{HEAD_LIGHT}"/>\n'
        body += '  ' + text((xs[c0] + xs[c1 + 1]) / 2, gh / 2 + 4, label, 10, 'bold', 'middle', '#1d5694') + '\n'
        body += f'  <line x1="{xs[c0]}" y1="{gh}" x2="{xs[c1+1]}" y2="{gh}" stroke="{BORDER}" stroke-width="0.8"/>\n'
        body += f'  <line x1="{xs[c0]}" y1="0.5" x2="{xs[c0]}" y2="{gh}" stroke="{BORDER}" stroke-width="0.8"/>\n'
        y = gh
    # header row
    hh = heights[0]
    top_round = not group
    if top_round:
        body += f'  <path d="M0.5 {hh} L0.5 4.5 Q0.5 0.5 4.5 0.5 L{W-4.5} 0.5 Q{W-0.5} 0.5 {W-0.5} 4.5 L{W-0.5} {hh} Z" fill="{HEAD}"/>\n'
    else:
        first = 1
        body += f'  <path d="M0.5 {y+hh} L0.5 4.5 Q0.5 0.5 4.5 0.5 L{xs[1]} 0.5 L{xs[1]} {y} L{W-0.5} {y} L{W-0.5} {y+hh} Z" fill="{HEAD}"/>\n'
    for i, label in enumerate(cells[0]):
        hy = (y + hh / 2 + 4) if (top_round or i > 0) else (hh + hh / 2 + 4 - hh / 2) if False else ((y + hh) / 2 + 4)
        fill_col = '#ffffff'
        if band_colours and i > 0 and band_colours[i - 1]:
            body += f'  <rect x="{xs[i]+4}" y="{y+hh-4}" width="{widths[i]-8}" height="2.5" rx="1" fill="{band_colours[i-1]}"/>\n'
        body += '  ' + text((xs[i] + xs[i + 1]) / 2 if i > 0 else xs[i] + 10, hy, label, 10, 'bold', 'middle' if i > 0 else 'start', fill_col) + '\n'
    y += hh
    for r, row in enumerate(cells[1:]):
        rh = heights[r + 1]
        if r % 2 == 1:
            last = r == len(cells) - 2
            if last:
                body += f'  <path d="M0.5 {y} L{W-0.5} {y} L{W-0.5} {y+rh-4.5} Q{W-0.5} {y+rh-0.5} {W-4.5} {y+rh-0.5} L4.5 {y+rh-0.5} Q0.5 {y+rh-0.5} 0.5 {y+rh-4.5} Z" fill="{STRIPE}"/>\n'
            else:
                body += f'  <rect x="0.5" y="{y}" width="{W-1}" height="{rh}" fill="{STRIPE}"/>\n'
        if r > 0:
            body += f'  <line x1="0.5" y1="{y}" x2="{W-0.5}" y2="{y}" stroke="#c5d6e4" stroke-width="0.8"/>\n'
        for i, label in enumerate(row):
            weight = 'bold' if i == 0 else 'normal'
            body += '  ' + text((xs[i] + xs[i + 1]) / 2 if i > 0 else xs[i] + 10, y + rh / 2 + 4, label, 10, weight, 'middle' if i > 0 else 'start', '#27313a') + '\n'
        y += rh
    for i in range(1, len(widths)):
        top = heights[0] if group else 0
        body += f'  <line x1="{xs[i]}" y1="{top if i > 0 else 0}" x2="{xs[i]}" y2="{H-0.5}" stroke="#c5d6e4" stroke-width="0.8"/>\n'
    body += f'  <rect x="0.5" y="0.5" width="{W-1}" height="{H-1}" rx="4" fill="none" stroke="{BORDER}" stroke-width="1"/>\n'
    svg(name, W, H, title, body)

LEVELS = ['#8cc6e8', '#5fa84a', '#e0b040', '#c8553a']
table('colwell_table.svg', 'Colwell P (mg P/kg soil) by soil class',
      [113, 78, 78, 78, 78], [26, 30, 30, 30],
      [['Soil class', 'Low', 'Medium', 'High', 'Very high'],
       ['Light soils', '&lt;6', '6 - 18', '18 - 30', '&gt;30'],
       ['Medium soils', '&lt;12', '12 - 35', '35 - 60', '&gt;60'],
       ['Heavy soils', '&lt;18', '18 - 50', '50 - 90', '&gt;90']],
      group=(1, 4, 'Colwell P (mg P/kg soil)'), band_colours=LEVELS)
table('olsen_table.svg', 'Olsen P (mg P/kg soil) by sample depth',
      [95, 77, 77], [25, 25, 25, 25, 25],
      [['Category', '0-10', '0-7.5'],
       ['Low', '&lt;7', '&lt;9'],
       ['Medium', '7-15', '9-19'],
       ['High', '16-25', '20-30'],
       ['Very high', '&gt;25', '&gt;30']],
      group=(1, 2, 'Sample depth (cm)'))
table('stocking_table.svg', 'Stocking rate per hectare by kind of stock',
      [95, 110, 110, 110], [30, 26, 26, 26, 26],
      [['Category', 'Milking cows', 'Beef cattle', 'Sheep (DSE)'],
       ['Low', '1.5 or less', 'less than 1', '8 or less'],
       ['Medium', '1.5-2.5', '1-1.5', '9-13'],
       ['High', '2.5-3.5', '1.5-2', '14-24'],
       ['Very high', '3.5 or more', 'more than 2', '25 or more']])

# ---------------------------------------------------------------- step numbers
for n in range(1, 5):
    defs = lg('numFill', 2, 16, 16, 2, [(0, '#3f8a32'), (1, '#8cc765')])
    body = ('  <circle cx="9" cy="9" r="8.2" fill="url(#numFill)" stroke="#2e6b27" stroke-width="0.9"/>\n'
            '  ' + text(9, 13.2, str(n), 11.5, 'bold', 'middle', '#ffffff') + '\n')
    svg(f'number{n}.svg', 18, 18, f'Step {n}', body, defs)

# ---------------------------------------------------------------- the factor help window's own picture
def backdrop():
    w, h = 276, 246
    defs = (lg('bdSky', 0, 0, 0, 130, [(0, '#8cc3e8'), (1, '#e4f2f9')])
            + lg('bdField', 0, 120, 0, 246, [(0, '#a2cf7d'), (1, '#74ac50')])
            + lg('bdCreek', 0, 130, 0, 246, [(0, '#8cc6e8'), (1, '#4b98cf')])
            + '    <radialGradient id="bdBadge" cx="214" cy="46" r="34" gradientUnits="userSpaceOnUse">\n'
              '      <stop offset="0" stop-color="#6cb4ea"/>\n      <stop offset="1" stop-color="#2a6fb8"/>\n'
              '    </radialGradient>\n')
    body = f'  <rect x="0" y="0" width="{w}" height="{h}" rx="8" fill="url(#bdSky)"/>\n'
    body += '  <g fill="#ffffff" fill-opacity="0.85">\n    <ellipse cx="58" cy="40" rx="24" ry="6"/>\n    <ellipse cx="66" cy="34" rx="12" ry="7"/>\n    <ellipse cx="120" cy="70" rx="16" ry="4"/>\n  </g>\n'
    body += '  <path d="M0 118 C50 96 110 100 160 112 C200 104 240 100 276 106 L276 238 C276 242.4 272.4 246 268 246 L8 246 C3.6 246 0 242.4 0 238 Z" fill="#a7c9b1"/>\n'
    body += '  <path d="M0 140 C60 126 140 128 276 146 L276 238 C276 242.4 272.4 246 268 246 L8 246 C3.6 246 0 242.4 0 238 Z" fill="url(#bdField)"/>\n'
    # a creek winding down to the front
    body += '  <path d="M150 134 C140 150 176 160 150 180 C126 198 150 222 128 246 L170 246 C186 222 162 200 180 182 C204 160 166 150 170 134 Z" fill="url(#bdCreek)"/>\n'
    body += '  <path d="M156 160 q5 -2 10 0 M146 206 q5 -2 10 0 M150 232 q5 -2 10 0" fill="none" stroke="#dff1fa" stroke-width="1.2" stroke-linecap="round"/>\n'
    # trees along the creek
    for tx, ty, r in [(126, 150, 8), (196, 160, 9), (112, 196, 10), (200, 214, 11)]:
        body += f'  <rect x="{tx-1.3}" y="{ty+r-3}" width="2.6" height="{r}" fill="#7a5433"/>\n  <circle cx="{tx}" cy="{ty}" r="{r}" fill="#3f7d34"/>\n  <circle cx="{tx-2}" cy="{ty-2}" r="{r*0.6}" fill="#539a43"/>\n'
    # a fence across the paddock
    body += '  <g stroke="#8a5f33" stroke-linecap="round" fill="none">\n'
    body += '    <path d="M8 186 L96 172" stroke-width="1.4"/>\n    <path d="M8 196 L96 181" stroke-width="1.4"/>\n'
    for x, y0, y1 in [(12, 178, 202), (40, 174, 196), (68, 170, 191), (94, 166, 186)]:
        body += f'    <line x1="{x}" y1="{y0}" x2="{x}" y2="{y1}" stroke-width="2.2"/>\n'
    body += '  </g>\n'
    # the help badge in the sky
    body += '  <circle cx="214" cy="48" r="30" fill="url(#bdBadge)" stroke="#ffffff" stroke-width="2.5"/>\n'
    body += '  <g transform="translate(184 18) scale(3)">\n    <path d="M7.1 7.7 C7.1 5.9 8.4 4.8 10.1 4.8 C11.8 4.8 13 5.9 13 7.4 C13 8.7 12.2 9.3 11.3 9.9 C10.5 10.4 10.1 10.9 10.1 12" fill="none" stroke="#ffffff" stroke-width="2.1" stroke-linecap="round" stroke-linejoin="round"/>\n    <circle cx="10.1" cy="15.2" r="1.3" fill="#ffffff"/>\n  </g>\n'
    svg('backdrop.svg', w, h, 'Paddock beside a creek', body, defs)

backdrop()
