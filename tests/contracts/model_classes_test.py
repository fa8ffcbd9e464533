#!/usr/bin/env python3
"""The load-and-order data model's class list (tests/contracts/data/model_classes.tsv: each
member-carrying class with its element class, XML type, array members with their item elements
and the envelope members the operations read) agrees with the contract's data files, line by line.

Usage: model_classes_test.py ROOT
"""

import csv
import os
import sys

ROOT = sys.argv[1]
DATA = os.path.join(ROOT, "contracts", "freight", "data")
SCALARS = {"Integer": "int", "string": "string", "Boolean": "boolean"}


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def pairs(text):
    return [tuple(p.split("=", 1)) for p in text.split(";")] if text else []


types = {r["class"]: r for r in read(os.path.join(DATA, "types.tsv"))}
enums = {r["enumeration"]: r["xml_name"] for r in read(os.path.join(DATA, "enumerations.tsv"))}
members = {}
for r in read(os.path.join(DATA, "members.tsv")):
    members.setdefault(r["class"], []).append(r)
lines = read(os.path.join(ROOT, "tests", "contracts", "data", "model_classes.tsv"))

failures = []
seen = set()
for line in lines:
    c = line["class"]
    t = types.get(c)
    if t is None:
        failures.append(f"{c}: not a class of the data files")
        continue
    seen.add(c)
    if (t["element_class"], t["xml_name"]) != (line["element_class"], line["xml_type"]):
        failures.append(f"{c}: element class/XML type {t['element_class']}/{t['xml_name']}, the model has "
                        f"{line['element_class']}/{line['xml_type']}")
    ms = members.get(c, [])
    arrays = [(m["member"], m["item_name"]) for m in ms if m["type"] == "array"]
    if arrays != pairs(line["array_members"]):
        failures.append(f"{c}: array members {arrays}, the model has {pairs(line['array_members'])}")
    by_name = {m["member"]: m for m in ms}
    for name, want in pairs(line["touched_members"]):
        m = by_name.get(name)
        if m is None:
            failures.append(f"{c}.{name}: missing")
            continue
        if want in SCALARS:
            got = m["type"] == SCALARS[want]
        elif m["type"] == "class":
            got = types[m["referenced"]]["xml_name"] == want
        elif m["type"] == "enumeration":
            got = enums[m["referenced"]] == want
        elif m["type"] == "array":
            got = m["array"] == want
        else:
            got = False
        if not got:
            failures.append(f"{c}.{name}: {m['type']} {m['referenced']} {m['array']}, the model has {want}")
missing = sorted(set(types) - seen)
if missing:
    failures.append(f"classes of the data files the model does not list: {missing}")
if len(lines) != len(seen):
    failures.append(f"{len(lines)} model lines for {len(seen)} classes")

for f in failures:
    print("FAIL", f)
print(f"model_classes_test: {'failed' if failures else 'passed'} ({len(lines)} lines)")
sys.exit(1 if failures else 0)
