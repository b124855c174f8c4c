#!/usr/bin/env python3
"""Writes a random job shop in the Taillard layout: n jobs through m machines
in random order, durations 1 to 99, as gen<n>x<m>.txt in the current directory.
The same sizes always give the same file.

    makeTaillardJobShop.py <jobs> <machines>
"""
import random
import sys

n, m = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(7000 + n * 100 + m)
with open(f"gen{n}x{m}.txt", "w") as f:
    f.write("Nb of jobs, Nb of Machines, Time seed, Machine seed, Upper bound, Lower bound\n")
    f.write(f" {n} {m} 1 1 0 0\nTimes\n")
    for _ in range(n):
        f.write(" ".join(str(rng.randint(1, 99)) for _ in range(m)) + "\n")
    f.write("Machines\n")
    for _ in range(n):
        machines = list(range(1, m + 1))
        rng.shuffle(machines)
        f.write(" ".join(map(str, machines)) + "\n")
