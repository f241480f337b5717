#!/usr/bin/env python3
"""Writes the swim path descriptions (*.txt here) that tools/pathtool packs
into default_path.path. Run it after changing a shape; the text files are the
build's input and are kept in the tree."""
import math
import os

W, H = 1280, 734          # the table's scene
M = 160                   # fish start and end this far outside the screen
BIG = 260                 # bosses need more room
HERE = os.path.dirname(os.path.abspath(__file__))


def line(x0, y0, x1, y1, step=None):
    if step is None:
        return [(x0, y0), (x1, y1)]
    n = max(1, int(math.hypot(x1 - x0, y1 - y0) // step))
    return [(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n) for i in range(n + 1)]


def bezier(p0, p1, p2, n=24):
    pts = []
    for i in range(n + 1):
        t = i / n
        a, b, c = (1 - t) ** 2, 2 * (1 - t) * t, t * t
        pts.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return pts


def cubic(p0, p1, p2, p3, n=28):
    pts = []
    for i in range(n + 1):
        t = i / n
        a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
        pts.append(tuple(a * p0[k] + b * p1[k] + c * p2[k] + d * p3[k] for k in range(2)))
    return pts


def wave(y, amplitude, wavelength, phase=0.0, x0=-M, x1=W + M, step=48):
    pts = []
    x = x0
    while x < x1 + step:
        xx = min(x, x1)
        pts.append((xx, y + amplitude * math.sin(2 * math.pi * (xx - x0) / wavelength + phase)))
        x += step
    return pts


def arc(cx, cy, rx, ry, a0, a1, n=28):
    return [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]


def ramp(pts, slow, fast):
    """Speeds that rise from slow at the ends to fast in the middle."""
    n = len(pts)
    if n == 1:
        return [fast]
    return [round(slow + (fast - slow) * math.sin(math.pi * i / (n - 1))) for i in range(n)]


def path_text(pid, name, pts, speeds, indent="", children=()):
    out = [f"{indent}path {pid} {name}"]
    if isinstance(speeds, int):
        speeds = [speeds] * len(pts)
    for (x, y), s in zip(pts, speeds):
        out.append(f"{indent}  node {round(x)} {round(y)} {s}")
    for child in children:
        out.append(child(indent + "  "))
    out.append(f"{indent}end")
    return "\n".join(out)


def write(name, header, blocks):
    with open(os.path.join(HERE, name), "w") as f:
        f.write(header.strip() + "\n\n" + "\n\n".join(blocks) + "\n")


def crossings():
    blocks = [path_text(0, "cross_lr_centre", line(-M, 367, W + M, 367), 90)]  # 0: through the middle
    for i in range(10):  # 1-10: left to right, one per band
        y = 90 + i * 62
        blocks.append(path_text(1 + i, f"cross_lr_{y}", line(-M, y, W + M, y), 90))
    for i in range(8):   # 11-18: top to bottom
        x = 160 + i * 137
        blocks.append(path_text(11 + i, f"cross_tb_{x}", line(x, -M, x, H + M), 75))
    diagonals = [  # 19-26: corner to corner and slanted crossings
        ((-M, -M), (W + M, H + M)), ((-M, H + M), (W + M, -M)),
        ((-M, 120), (W + M, 500)), ((-M, 614), (W + M, 250)),
        ((200, -M), (900, H + M)), ((1080, -M), (380, H + M)),
        ((-M, 300), (700, H + M)), ((-M, 434), (700, -M)),
    ]
    for i, ((x0, y0), (x1, y1)) in enumerate(diagonals):
        blocks.append(path_text(19 + i, f"diagonal_{i}", line(x0, y0, x1, y1), 85))
    write("crossings.txt", """
# Straight crossings. Ids 0-26.
#   0     left to right through the middle
#   1-10  left to right at y 90, 152, ... 648
#   11-18 top to bottom at x 160, 297, ... 1119
#   19-26 diagonals and slanted crossings
# Mirror codes turn each into its other directions (2: right to left, 0: bottom to top).
""", blocks)


def curves():
    blocks = []
    turns = [  # 27-34: enter at one edge, turn, leave by another
        ((-M, 200), (700, 200), (700, H + M)), ((-M, 534), (700, 534), (700, -M)),
        ((400, -M), (400, 367), (W + M, 367)), ((880, H + M), (880, 367), (-M, 367)),
        ((-M, 120), (1100, 60), (1000, H + M)), ((W + M, 614), (180, 680), (280, -M)),
        ((300, -M), (200, 600), (W + M, 500)), ((980, H + M), (1080, 130), (-M, 230)),
    ]
    for i, (a, b, c) in enumerate(turns):
        pts = bezier(a, b, c)
        blocks.append(path_text(27 + i, f"turn_{i}", pts, ramp(pts, 70, 110)))
    waves = [(200, 60, 640), (367, 60, 640), (534, 60, 640), (200, 120, 960), (367, 120, 960),
             (534, 120, 960), (280, 90, 800, math.pi), (454, 90, 800, math.pi),
             (367, 180, 1600), (367, 180, 1600, math.pi)]
    for i, w in enumerate(waves):  # 35-44: waves from left to right
        blocks.append(path_text(35 + i, f"wave_{i}", wave(*w), 85))
    arcs = [  # 45-50: half ellipses
        (640, H + 40, 800, 560, 180, 360), (640, -40, 800, 560, 180, 0),
        (640, H + 100, 800, 420, 180, 360), (640, -100, 800, 420, 180, 0),
        (-40, 367, 700, 520, -90, 90), (W + 40, 367, 700, 520, 270, 90),
    ]
    for i, a in enumerate(arcs):
        blocks.append(path_text(45 + i, f"arc_{i}", arc(*a), 80))
    scurves = [  # 51-54: S-curves
        ((-M, 150), (600, 150), (680, 584), (W + M, 584)), ((-M, 584), (600, 584), (680, 150), (W + M, 150)),
        ((250, -M), (250, 500), (1030, 234), (1030, H + M)), ((-M, 367), (420, -100), (860, 834), (W + M, 367)),
    ]
    for i, (a, b, c, d) in enumerate(scurves):
        pts = cubic(a, b, c, d)
        blocks.append(path_text(51 + i, f"s_curve_{i}", pts, ramp(pts, 70, 105)))
    bosses = [  # 55-58: slow, long crossings for the big kinds
        line(-BIG, 367, W + BIG, 367, step=120), wave(367, 80, 1200, 0, -BIG, W + BIG, 60),
        line(-BIG, 200, W + BIG, 450, step=120), line(-BIG, 534, W + BIG, 300, step=120),
    ]
    for i, pts in enumerate(bosses):
        blocks.append(path_text(55 + i, f"boss_{i}", pts, 45))
    write("curves.txt", """
# Curved paths. Ids 27-58.
#   27-34 enter at one edge, turn, leave by another
#   35-44 waves from left to right
#   45-50 half ellipses (rising, falling, from the left and right edges)
#   51-54 S-curves
#   55-58 slow long crossings for the big kinds
""", blocks)


def groups():
    blocks = []
    # 60-64: calm, wide-open lanes for the formations the server groups
    # around one spawn point (offsets up to 150 pixels in every direction).
    lanes = [line(-M - 100, 367, W + M + 100, 367), line(-M - 100, 260, W + M + 100, 260),
             line(-M - 100, 474, W + M + 100, 474), wave(367, 40, 1280, 0, -M - 100, W + M + 100, 64),
             line(640, -M - 100, 640, H + M + 100)]
    for i, pts in enumerate(lanes):
        blocks.append(path_text(60 + i, f"formation_{i}", pts, 70))

    # 70 and 80: a school as one path with parallel sub-paths, found by the
    # sub-path's own id.
    def school(pid, name, base, offsets, speed):
        kids = []
        for j, (dx, dy) in enumerate(offsets):
            pts = [(x + dx, y + dy) for x, y in base]
            kids.append(lambda ind, pid=pid, j=j, pts=pts: path_text(pid + 1 + j, f"{name}_{j}", pts, speed, ind))
        return path_text(pid, name, base, speed, "", kids)

    blocks.append(school(70, "school_lr", line(-M, 367, W + M, 367),
                         [(0, -120), (-60, -60), (-60, 60), (0, 120), (-120, 0)], 80))
    blocks.append(school(80, "school_diag", line(-M, -M, W + M, H + M),
                         [(-70, 70), (70, -70), (-140, 140), (140, -140)], 80))
    write("groups.txt", """
# Formation lanes and schools. Ids 60-64, 70-75, 80-84.
#   60-64 lanes for grouped spawns: centre, upper, lower, gentle wave, top to bottom
#   70    a school crossing left to right; 71-75 its members' lanes
#   80    a school crossing corner to corner; 81-84 its members' lanes
""", blocks)


if __name__ == "__main__":
    crossings()
    curves()
    groups()
