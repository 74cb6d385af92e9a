#!/usr/bin/env python3
"""Write data/coefficients.sql: the regional weights of the seven loss pathways.

Every table starts from one default profile. The surplus water profile and a
few named regional adjustments scale single weights and shift the transport
multiplier; each block of weights is then renormalised to sum to exactly 1 and
rounded to thousandths (see round_block). data/README.md gives the reasons.

The invariants are asserted in exact rational arithmetic before anything is
written: coefficients non-negative with at most three decimals, source +
transport multiplier = 1, the source weights sum to 1 and the transport
weights sum to 1 (the six weights of n_gaseous likewise). Each score is then a
weighted average of codes in 0..8 and stays in 0..8; all codes 1 score 1 and
all codes 8 score 8. The same sums are also checked as the program forms them
(doubles, added in its order), so that those equalities hold exactly there too.

Usage: python3 tools/make_coefficients.py [--scenarios]
    --scenarios  also print the seven scores and ranks of a few typical
                 paddocks in every region (a calibration aid; writes nothing else).
"""

import sys
from decimal import Decimal
from fractions import Fraction
from pathlib import Path

OUTPUT = Path(__file__).resolve().parent.parent / "data" / "coefficients.sql"

THOUSANDTH = Fraction(1, 1000)

# Region number, state, region name, surplus water score.
REGIONS = [
    (1, "Queensland", "Coastal South East", 4),
    (2, "Queensland", "Darling Downs and Burnett", 2),
    (3, "Queensland", "Wet Tropical Coast", 8),
    (4, "Queensland", "Dry Subtropics", 4),
    (5, "New South Wales", "Northern Tablelands", 4),
    (6, "New South Wales", "Northern Slopes and Plains", 2),
    (7, "New South Wales", "North Coast", 8),
    (8, "New South Wales", "Southern Slopes and Plains", 1),
    (9, "New South Wales", "South Coast", 4),
    (10, "New South Wales", "Central and Southern Tablelands", 1),
    (11, "Victoria", "South West", 4),
    (12, "Victoria", "Wimmera", 2),
    (13, "Victoria", "Central and North East", 4),
    (14, "Victoria", "North Central", 2),
    (15, "Victoria", "East Gippsland", 4),
    (16, "Victoria", "West Gippsland", 8),
    (17, "Tasmania", "North East", 4),
    (18, "Tasmania", "North West", 8),
    (19, "Tasmania", "Midlands/East Coast", 4),
    (20, "Tasmania", "North", 8),
    (21, "Tasmania", "South", 4),
    (22, "South Australia", "South East", 4),
    (23, "South Australia", "Lower Murray", 1),
    (24, "South Australia", "Adelaide Hills", 1),
    (25, "South Australia", "Kangaroo Island", 1),
    (26, "Western Australia", "South West", 8),
    (27, "Western Australia", "South Coast", 8),
    (28, "Western Australia", "Great Southern", 1),
    (29, "Western Australia", "West Midlands", 8),
]


def F(text):
    return Fraction(text)


# Default profile of each table. Columns are listed in the store's column
# order; each weight names its block ("S" source, "T" transport).
# "transport" is the default transport multiplier (the source multiplier is
# its complement); n_gaseous has no multipliers, only one block of weights.
TABLES = {
    "n_runoff": {
        "transport": F("0.55"),
        "columns": [
            ("w_slope", "T", F("0.18")),
            ("w_soil", "T", F("0.12")),
            ("w_feature", "T", F("0.08")),
            ("w_shape", "T", F("0.08")),
            ("w_rainfall", "T", F("0.16")),
            ("w_waterlogged", "T", F("0.08")),
            ("w_cover_transport", "T", F("0.12")),
            ("w_distance", "T", F("0.12")),
            ("w_dominant", "T", F("0.06")),
            ("w_timing", "S", F("0.20")),
            ("w_cover_source", "S", F("0.10")),
            ("w_nsourcerate", "S", F("0.35")),
            ("w_rate", "S", F("0.10")),
            ("w_effluenttiming", "S", F("0.10")),
            ("w_hotspot", "S", F("0.15")),
        ],
    },
    "n_subsurface": {
        "transport": F("0.50"),
        "columns": [
            ("w_rainfall", "T", F("0.40")),
            ("w_soil", "T", F("0.30")),
            ("w_distance", "T", F("0.15")),
            ("w_dominant", "T", F("0.15")),
            ("w_timing", "S", F("0.25")),
            ("w_hotspot", "S", F("0.15")),
            ("w_nsourcerate", "S", F("0.40")),
            ("w_rate", "S", F("0.20")),
        ],
    },
    "n_drainage": {
        "transport": F("0.50"),
        "columns": [
            ("w_rainfall", "T", F("0.35")),
            ("w_dominant", "T", F("0.20")),
            ("w_groundwater", "T", F("0.20")),
            ("w_soilinverse", "T", F("0.25")),
            ("w_timing", "S", F("0.25")),
            ("w_hotspot", "S", F("0.20")),
            ("w_nsourcerate", "S", F("0.40")),
            ("w_rate", "S", F("0.15")),
        ],
    },
    "n_gaseous": {
        "transport": None,
        "columns": [
            ("w_timing", "W", F("0.20")),
            ("w_effluenttiming", "W", F("0.10")),
            ("w_hotspot", "W", F("0.20")),
            ("w_nsourcerate", "W", F("0.25")),
            ("w_rate", "W", F("0.10")),
            ("w_waterlogged", "W", F("0.15")),
        ],
    },
    "p_runoff": {
        "transport": F("0.55"),
        "columns": [
            ("w_timing", "S", F("0.15")),
            ("w_spt", "S", F("0.25")),
            ("w_hotspot", "S", F("0.10")),
            ("w_psourcerate", "S", F("0.15")),
            ("w_cover_source", "S", F("0.10")),
            ("w_pbiinverse", "S", F("0.10")),
            ("w_effluenttiming", "S", F("0.05")),
            ("w_rate", "S", F("0.10")),
            ("w_slope", "T", F("0.18")),
            ("w_soil", "T", F("0.12")),
            ("w_feature", "T", F("0.10")),
            ("w_shape", "T", F("0.08")),
            ("w_rainfall", "T", F("0.16")),
            ("w_waterlogged", "T", F("0.06")),
            ("w_cover_transport", "T", F("0.14")),
            ("w_distance", "T", F("0.12")),
            ("w_dominant", "T", F("0.04")),
        ],
    },
    "p_subsurface": {
        "transport": F("0.45"),
        "columns": [
            ("w_rainfall", "T", F("0.40")),
            ("w_soil", "T", F("0.30")),
            ("w_distance", "T", F("0.15")),
            ("w_dominant", "T", F("0.15")),
            ("w_timing", "S", F("0.15")),
            ("w_psourcerate", "S", F("0.20")),
            ("w_rate", "S", F("0.10")),
            ("w_spt", "S", F("0.25")),
            ("w_hotspot", "S", F("0.10")),
            ("w_pbi", "S", F("0.20")),
        ],
    },
    "p_drainage": {
        "transport": F("0.50"),
        "columns": [
            ("w_rainfall", "T", F("0.30")),
            ("w_dominant", "T", F("0.10")),
            ("w_groundwater", "T", F("0.25")),
            ("w_soilinverse", "T", F("0.35")),
            ("w_timing", "S", F("0.15")),
            ("w_psourcerate", "S", F("0.15")),
            ("w_rate", "S", F("0.10")),
            ("w_spt", "S", F("0.25")),
            ("w_hotspot", "S", F("0.10")),
            ("w_pbi", "S", F("0.25")),
        ],
    },
}

# The order in which the program adds up each block of a table's weights.
SUM_ORDER = {
    "n_runoff": {
        "T": ["w_slope", "w_soil", "w_feature", "w_shape", "w_rainfall", "w_waterlogged", "w_cover_transport",
              "w_distance", "w_dominant"],
        "S": ["w_timing", "w_cover_source", "w_nsourcerate", "w_rate", "w_hotspot", "w_effluenttiming"],
    },
    "n_subsurface": {
        "S": ["w_hotspot", "w_timing", "w_nsourcerate", "w_rate"],
        "T": ["w_rainfall", "w_soil", "w_distance", "w_dominant"],
    },
    "n_drainage": {
        "T": ["w_rainfall", "w_dominant", "w_groundwater", "w_soilinverse"],
        "S": ["w_hotspot", "w_timing", "w_nsourcerate", "w_rate"],
    },
    "n_gaseous": {
        "W": ["w_hotspot", "w_timing", "w_nsourcerate", "w_rate", "w_waterlogged", "w_effluenttiming"],
    },
    "p_runoff": {
        "T": ["w_slope", "w_soil", "w_feature", "w_shape", "w_rainfall", "w_waterlogged", "w_cover_transport",
              "w_distance", "w_dominant"],
        "S": ["w_timing", "w_spt", "w_hotspot", "w_psourcerate", "w_cover_source", "w_pbiinverse", "w_rate",
              "w_effluenttiming"],
    },
    "p_subsurface": {
        "S": ["w_timing", "w_psourcerate", "w_rate", "w_spt", "w_hotspot", "w_pbi"],
        "T": ["w_rainfall", "w_soil", "w_distance", "w_dominant"],
    },
    "p_drainage": {
        "S": ["w_timing", "w_psourcerate", "w_rate", "w_spt", "w_hotspot", "w_pbi"],
        "T": ["w_rainfall", "w_dominant", "w_groundwater", "w_soilinverse"],
    },
}

TABLE_ORDER = ["n_runoff", "n_subsurface", "n_drainage", "n_gaseous", "p_runoff", "p_subsurface", "p_drainage"]
RUNOFF = ["n_runoff", "p_runoff"]
DRAINAGE = ["n_drainage", "p_drainage"]

# Surplus water profile, applied to every region by its surplus water score:
# wetter regions lean on transport and weight surplus water more, drier ones
# lean on the nutrient source. The surplus water weight is never lowered in dry
# regions, so that irrigation (which raises the code there) keeps its full say.
SURPLUS_TRANSPORT_SHIFT = {1: F("-0.10"), 2: F("-0.05"), 4: F("0"), 8: F("0.10")}
SURPLUS_RAINFALL_FACTOR = {1: F("1"), 2: F("1"), 4: F("1.1"), 8: F("1.3")}


def each(tables, **factors):
    return {t: dict(factors) for t in tables}


# Named regional adjustments: which regions, which weights are scaled (by
# table), and which transport multipliers are shifted (by table).
ADJUSTMENTS = [
    {
        "name": "Hilly, high-relief country",
        "regions": [5, 16, 18, 24],
        "weights": each(RUNOFF, w_slope=F("1.5"), w_shape=F("1.3"), w_cover_transport=F("1.3")),
        "transport": {t: F("0.05") for t in RUNOFF},
    },
    {
        "name": "Sandy coastal plains",
        "regions": [22, 26, 27, 29],
        "weights": {
            "n_drainage": {"w_soilinverse": F("1.5"), "w_groundwater": F("1.4")},
            "p_drainage": {"w_soilinverse": F("1.5"), "w_groundwater": F("1.4"), "w_pbi": F("1.4")},
        },
        "transport": {t: F("0.05") for t in DRAINAGE},
    },
    {
        "name": "Waterlogging-prone",
        "regions": [3, 7, 11, 16, 18, 20, 22, 26, 27, 29],
        "weights": {
            "n_gaseous": {"w_waterlogged": F("1.4")},
            "n_runoff": {"w_waterlogged": F("1.3")},
            "p_runoff": {"w_waterlogged": F("1.3")},
        },
        "transport": {},
    },
    {
        "name": "Dairying districts",
        "regions": [3, 7, 9, 11, 13, 16, 18, 20, 26],
        "weights": {
            "n_runoff": {"w_hotspot": F("1.4"), "w_effluenttiming": F("1.6")},
            "n_subsurface": {"w_hotspot": F("1.4")},
            "n_drainage": {"w_hotspot": F("1.4")},
            "n_gaseous": {"w_hotspot": F("1.4"), "w_effluenttiming": F("1.6")},
            "p_runoff": {"w_hotspot": F("1.4"), "w_effluenttiming": F("1.5")},
            "p_subsurface": {"w_hotspot": F("1.4")},
            "p_drainage": {"w_hotspot": F("1.4")},
        },
        "transport": {},
    },
    {
        "name": "Summer storm rainfall",
        "regions": [1, 2, 3, 4, 6],
        "weights": each(RUNOFF + ["n_gaseous"], w_timing=F("1.3")),
        "transport": {},
    },
    {
        "name": "Annual pastures, winter rainfall",
        "regions": [12, 14, 23, 25, 27, 28, 29],
        "weights": {
            "n_subsurface": {"w_dominant": F("1.3")},
            "n_drainage": {"w_dominant": F("1.4")},
        },
        "transport": {},
    },
]


def double_sum(weights, order):
    """Add up weights as the program does: as doubles, left to right in its order."""
    total = 0.0
    for column in order:
        total += float(weights[column])
    return total


def round_block(raw, names, order):
    """Scale raw weights to sum 1 and round them to thousandths.

    The thousandths sum to exactly 1 (largest remainder, ties to the earlier
    column). Where the program's double sum of that rounding misses 1.0 by an
    ulp, the nearest rounding within two thousandths moved between weights
    that adds up to exactly 1.0 is taken instead, so that a paddock with every
    code equal to c scores exactly c in the program too.
    """
    total = sum(raw)
    exact = [w / total / THOUSANDTH for w in raw]
    base = [int(e) for e in exact]
    order_of_rest = sorted(range(len(raw)), key=lambda i: (-(exact[i] - base[i]), i))
    for i in order_of_rest[: 1000 - sum(base)]:
        base[i] += 1

    def deviation(units):
        return sum(abs(u - e) for u, e in zip(units, exact))

    def moved(units):
        for i in range(len(units)):
            for j in range(len(units)):
                if i != j and units[i] > 1:
                    result = list(units)
                    result[i] -= 1
                    result[j] += 1
                    yield result

    near = {tuple(base)}
    for _ in range(2):
        near |= {tuple(m) for units in near for m in moved(units)}
    for units in sorted(near, key=lambda units: (deviation(units), units != tuple(base), units)):
        weights = [u * THOUSANDTH for u in units]
        if double_sum(dict(zip(names, weights)), order) == 1.0:
            return weights
    raise AssertionError(f"no rounding of {names} adds up to 1.0 in doubles")


def region_row(table, number, surplus):
    profile = TABLES[table]
    names = [c[0] for c in profile["columns"]]
    blocks = [c[1] for c in profile["columns"]]
    raw = [c[2] for c in profile["columns"]]
    transport = profile["transport"]

    if transport is not None:
        transport += SURPLUS_TRANSPORT_SHIFT[surplus]
        raw[names.index("w_rainfall")] *= SURPLUS_RAINFALL_FACTOR[surplus]
    for adj in ADJUSTMENTS:
        if number not in adj["regions"]:
            continue
        for column, factor in adj["weights"].get(table, {}).items():
            raw[names.index(column)] *= factor
        if table in adj["transport"]:
            transport += adj["transport"][table]

    weights = [None] * len(raw)
    for block, order in SUM_ORDER[table].items():
        idx = [i for i, b in enumerate(blocks) if b == block]
        rounded = round_block([raw[i] for i in idx], [names[i] for i in idx], order)
        for i, w in zip(idx, rounded):
            weights[i] = w

    values = {}
    if transport is not None:
        values["source"] = 1 - transport
        values["transport"] = transport
    values.update(zip(names, weights))
    return values


def check_row(table, values):
    for column, value in values.items():
        assert value >= 0, (table, column, value)
        assert (value / THOUSANDTH).denominator == 1, (table, column, value)
    blocks = {}
    for column, block, _ in TABLES[table]["columns"]:
        blocks.setdefault(block, Fraction(0))
        blocks[block] += values[column]
    for block, total in blocks.items():
        assert total == 1, (table, block, total)
    assert set(blocks) == set(SUM_ORDER[table]), table
    for block, order in SUM_ORDER[table].items():
        assert sorted(order) == sorted(c for c, b, _ in TABLES[table]["columns"] if b == block), (table, block)
        assert double_sum(values, order) == 1.0, (table, block)
    if TABLES[table]["transport"] is not None:
        assert values["source"] + values["transport"] == 1, table
        assert float(values["source"]) + float(values["transport"]) == 1.0, table


def check_defaults():
    """Each default profile is itself a valid row, kept verbatim where no adjustment applies."""
    for table, profile in TABLES.items():
        for block, order in SUM_ORDER[table].items():
            weights = {c: w for c, b, w in profile["columns"] if b == block}
            assert sum(weights.values()) == 1, (table, block)
            assert double_sum(weights, order) == 1.0, (table, block)


def build():
    check_defaults()
    rows = {}
    for table in TABLE_ORDER:
        rows[table] = []
        for number, _, name, surplus in REGIONS:
            values = region_row(table, number, surplus)
            check_row(table, values)
            rows[table].append((number, name, values))
    assert [r[0] for r in REGIONS] == list(range(1, 30))
    return rows


def sql_text(value):
    return "'" + value.replace("'", "''") + "'"


def sql_number(value):
    exact = Decimal(value.numerator) / Decimal(value.denominator)
    assert exact == exact.quantize(Decimal("0.001")), value
    return format(exact, ".3f")


def render(rows):
    lines = [
        "-- Regional coefficients of the seven loss pathways, one row per region (ID = region number).",
        "-- Generated by tools/make_coefficients.py; edit that script and run it again instead of this file.",
    ]
    for table in TABLE_ORDER:
        lines.append("")
        lines.append(f"-- {table}")
        for number, name, values in rows[table]:
            columns = ", ".join(["ID", "region"] + list(values))
            data = ", ".join([str(number), sql_text(name)] + [sql_number(v) for v in values.values()])
            lines.append(f"INSERT INTO {table} ({columns}) VALUES ({data});")
    return "\n".join(lines) + "\n"


# --- calibration aid -------------------------------------------------------

RANK_BANDS = {
    "prunoff": (3.0, 3.3),
    "nrunoff": (3.0, 3.3),
    "psubsurface": (3.5, 4.1),
    "nsubsurface": (4.6, 4.9),
    "pdrainage": (3.1, 5.9),
    "ndrainage": (2.9, 3.2),
    "nemission": (2.0, 4.0),
}

PATHWAY_OF = {
    "n_runoff": "nrunoff",
    "n_subsurface": "nsubsurface",
    "n_drainage": "ndrainage",
    "n_gaseous": "nemission",
    "p_runoff": "prunoff",
    "p_subsurface": "psubsurface",
    "p_drainage": "pdrainage",
}

# Which code each weight column multiplies, by block.
CODE_OF = {
    ("w_cover_transport", "T"): "cover",
    ("w_cover_source", "S"): "cover",
    "w_slope": "slope",
    "w_soil": "soil",
    "w_feature": "feature",
    "w_shape": "shape",
    "w_rainfall": "rainfall",
    "w_waterlogged": "waterlogged",
    "w_distance": "distance",
    "w_dominant": "dominant",
    "w_timing": "timing",
    "w_nsourcerate": "nSourceRate",
    "w_psourcerate": "pSourceRate",
    "w_rate": "rate",
    "w_effluenttiming": "effluenttiming",
    "w_hotspot": "hotspot",
    "w_spt": "spt",
    "w_pbi": "pbi",
    "w_pbiinverse": "pbiInverse",
    "w_groundwater": "groundwater",
    "w_soilinverse": "soilInverse",
}

INVERSE = {1: 8, 2: 4, 4: 2, 8: 1}

SCENARIOS = {
    "all codes 2": dict(
        slope=2, shape=2, waterlogged=2, feature=2, distance=2, soil=2, groundwater=2, pbi=2, spt=2,
        prate=2, nrate=2, hotspot=2, timing=2, effluentrate=2, effluenttiming=2, rate=2, dominant=2, cover=2,
    ),
    "all codes 4": dict(
        slope=4, shape=4, waterlogged=4, feature=4, distance=4, soil=4, groundwater=4, pbi=4, spt=4,
        prate=4, nrate=4, hotspot=4, timing=4, effluentrate=4, effluenttiming=4, rate=4, dominant=4, cover=4,
    ),
    "sheep, gentle, low input": dict(
        slope=2, shape=2, waterlogged=1, feature=4, distance=2, soil=2, groundwater=1, pbi=2, spt=2,
        prate=2, nrate=1, hotspot=2, timing=2, effluentrate=0, effluenttiming=0, rate=2, dominant=8, cover=2,
    ),
    "beef, hilly, moderate": dict(
        slope=4, shape=4, waterlogged=2, feature=4, distance=4, soil=4, groundwater=1, pbi=4, spt=4,
        prate=2, nrate=2, hotspot=2, timing=0, effluentrate=0, effluenttiming=0, rate=4, dominant=4, cover=2,
    ),
    "wet dairy paddock": dict(
        slope=2, shape=4, waterlogged=4, feature=4, distance=4, soil=4, groundwater=8, pbi=4, spt=8,
        prate=4, nrate=4, hotspot=4, timing=2, effluentrate=2, effluenttiming=4, rate=8, dominant=4, cover=2,
    ),
    "dairy on sand, shallow water table": dict(
        slope=1, shape=1, waterlogged=2, feature=2, distance=2, soil=1, groundwater=8, pbi=8, spt=4,
        prate=4, nrate=4, hotspot=4, timing=2, effluentrate=2, effluenttiming=2, rate=4, dominant=4, cover=2,
    ),
    "irrigated dairy paddock": dict(
        slope=1, shape=1, waterlogged=4, feature=4, distance=4, soil=4, groundwater=8, pbi=4, spt=4,
        prate=4, nrate=4, hotspot=4, timing=2, effluentrate=4, effluenttiming=4, rate=8, dominant=4, cover=1,
        irrigated=True,
    ),
}


def scenario_codes(base, surplus):
    codes = dict(base)
    irrigated = codes.pop("irrigated", False)
    codes["rainfall"] = surplus * 2 if irrigated and surplus < 8 else surplus
    codes["soilInverse"] = INVERSE[codes["soil"]]
    codes["pbiInverse"] = INVERSE[codes["pbi"]]
    codes["nSourceRate"] = max(codes["nrate"], codes["effluentrate"])
    codes["pSourceRate"] = max(codes["prate"], codes["effluentrate"])
    return codes


def score(table, values, codes):
    sums = {}
    for block, order in SUM_ORDER[table].items():
        sums[block] = 0.0
        for column in order:
            sums[block] += float(values[column]) * codes[CODE_OF.get((column, block), CODE_OF.get(column))]
    if "W" in sums:
        return sums["W"]
    return float(values["transport"]) * sums["T"] + float(values["source"]) * sums["S"]


def rank(pathway, s):
    lo, hi = RANK_BANDS[pathway]
    if s <= lo:
        return "L"
    if s < hi:
        return "M"
    if s <= 6.0:
        return "H"
    return "V"


def print_scenarios(rows):
    for title, base in SCENARIOS.items():
        print(f"\n== {title} ==")
        print(f"{'No':>2} {'region':<32} " + " ".join(f"{PATHWAY_OF[t]:>12}" for t in TABLE_ORDER))
        tally = {t: {"L": 0, "M": 0, "H": 0, "V": 0} for t in TABLE_ORDER}
        for number, _, name, surplus in REGIONS:
            codes = scenario_codes(base, surplus)
            cells = []
            for table in TABLE_ORDER:
                values = rows[table][number - 1][2]
                s = score(table, values, codes)
                r = rank(PATHWAY_OF[table], s)
                tally[table][r] += 1
                cells.append(f"{s:10.2f} {r}")
            print(f"{number:>2} {name:<32} " + " ".join(cells))
        print(f"{'':>2} {'ranks L/M/H/V':<32} " + " ".join(
            f"{'/'.join(str(tally[t][k]) for k in 'LMHV'):>12}" for t in TABLE_ORDER))


def main(argv):
    rows = build()
    OUTPUT.write_text(render(rows), encoding="utf-8", newline="\n")
    print(f"wrote {OUTPUT}")
    if "--scenarios" in argv[1:]:
        print_scenarios(rows)


if __name__ == "__main__":
    main(sys.argv)
