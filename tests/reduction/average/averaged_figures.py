#!/usr/bin/env python3
"""Figures of two different sources and of their average, worked out apart from the program.

Each source is reduced as a lab does by hand: the calculated blank of the penetrometer (no
equilibration term), taken off the measured volume in mL; per gram of sample; plus the sample's
compressibility, linear in the pressure. The averaged sample holds the mean of the sources'
corrected volumes in mL over the mean sample mass, is weighed at the mean masses and reduced at
the mean mercury temperature, and takes no correction again. Run it to print the figures that
T2SampleAverageTest.cpp checks.
"""

PRESSURES = [10.0, 100.0, 1000.0, 10000.0, 30000.0]  # psia
COMPRESSIBILITY = 2e-6  # mL/g per psia
# Mercury density (g/mL) of the program's default table at the temperatures used.
DENSITY = {19.0: 13.5487, 20.0: 13.5462, 21.0: 13.5438}

SOURCES = [
    # sample g, empty penetrometer g, penetrometer mL, assembly g, temperature C, volumes mL
    dict(mass=1.0, pen=66.0, pen_volume=6.0, assembly=137.0, temperature=19.0,
         volumes=[0.0, 0.05, 0.20, 0.35, 0.40]),
    dict(mass=2.0, pen=67.0, pen_volume=6.2, assembly=137.0, temperature=21.0,
         volumes=[0.0, 0.10, 0.30, 0.50, 0.60]),
]


def densities(mass, pen, pen_volume, assembly, rho, total_per_gram):
    bulk_volume = pen_volume - (assembly - mass - pen) / rho
    bulk = mass / bulk_volume
    apparent = mass / (bulk_volume - total_per_gram * mass)
    return bulk, apparent, (1 - bulk / apparent) * 100


def corrected(source):
    rho = DENSITY[source["temperature"]]
    mercury = source["assembly"] - source["mass"] - source["pen"]
    linear = 1.23e-7 + 1.64e-7 * (mercury / rho) - 1.78e-7 * source["pen_volume"]
    return [(v - linear * p) / source["mass"] + COMPRESSIBILITY * p
            for p, v in zip(PRESSURES, source["volumes"])]


def main():
    per_gram = []
    for n, s in enumerate(SOURCES):
        c = corrected(s)
        per_gram.append(c)
        b, a, phi = densities(s["mass"], s["pen"], s["pen_volume"], s["assembly"],
                              DENSITY[s["temperature"]], c[-1])
        print(f"source {n}: total {c[-1]:.6f} mL/g bulk {b:.6f} apparent {a:.6f} porosity {phi:.4f} %")
    count = len(SOURCES)
    mean = {k: sum(s[k] for s in SOURCES) / count for k in ("mass", "pen", "pen_volume", "assembly", "temperature")}
    volumes = [sum(s["mass"] * c[j] for s, c in zip(SOURCES, per_gram)) / count / mean["mass"]
               for j in range(len(PRESSURES))]
    b, a, phi = densities(mean["mass"], mean["pen"], mean["pen_volume"], mean["assembly"],
                          DENSITY[mean["temperature"]], volumes[-1])
    print("averaged volumes mL/g:", ", ".join(f"{v:.6f}" for v in volumes))
    print(f"averaged: temperature {mean['temperature']:.1f} C bulk {b:.6f} apparent {a:.6f} porosity {phi:.4f} %")


if __name__ == "__main__":
    main()
